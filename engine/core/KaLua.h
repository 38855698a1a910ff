#pragma once
// The engine's host around Lua 5.2: states, scripts and coroutines.
#include <cstdint>
#include <memory>
#include <string>

#include <lua.hpp>

#include "foundation/KaArray.h"
#include "foundation/KaSmartPointer.h"
#include "foundation/KaString.h"
#include "KaVariant.h"

class KaPath;
class TiXmlNode;

// Installed on every state the engine creates: logs the error and lets Lua
// end the program.
int KaLuaPanic(lua_State* state);

// Registers the game's script functions in a state. Defined by the game's
// script interface; the engine reaches it only through the opener installed
// with KaLuaContext::setGameApiOpener, so the engine links without the game.
void luaopenGameScriptApi(lua_State* state);

// Owner of one Lua state.
class KaLuaContextImplementation
{
public:
    KaLuaContextImplementation();
    virtual ~KaLuaContextImplementation();

    // Gives this object a fresh state. The previous one is closed (once a
    // coroutine of it that is running returns): its released threads are
    // deleted, the others keep no coroutine.
    void create();
    void close();

    void setGlobal(const KaString& name, const KaString& value);
    void setGlobal(const KaString& name, const char* value);
    void setGlobal(const KaString& name, int32_t value);
    void setGlobal(const KaString& name, bool value);
    void removeGlobal(const KaString& name);
    void registerCFunction(const KaString& name, lua_CFunction function);

    lua_State* luaState;

private:
    KaLuaContextImplementation(const KaLuaContextImplementation&) = delete;
    KaLuaContextImplementation& operator=(const KaLuaContextImplementation&) = delete;
};

// The shared, counted form held by KaLuaContext.
class KaCountedLuaContext : public KaLuaContextImplementation, public KaReferencesCounter
{
public:
    KaCountedLuaContext() {}
    ~KaCountedLuaContext() override {}
};

// A handle on a Lua state; copies share the state.
class KaLuaContext
{
public:
    typedef void (*GameApiOpener)(lua_State*);

    KaLuaContext();
    KaLuaContext(const KaLuaContext& other) = default;
    KaLuaContext& operator=(const KaLuaContext& other) = default;
    // Closes the state, also for the copies that share it.
    virtual ~KaLuaContext();

    void close();
    bool isValid() const;
    lua_State* luaState() const;
    KaLuaContextImplementation* implementation() const;
    // Fresh state for this context (see KaLuaContextImplementation::create).
    void create();

    void setGlobal(const KaString& name, const KaString& value);
    void setGlobal(const KaString& name, const char* value);
    void setGlobal(const KaString& name, int32_t value);
    void setGlobal(const KaString& name, bool value);
    void removeGlobal(const KaString& name);
    void registerCFunction(const KaString& name, lua_CFunction function);

    KaVariant global(const KaString& name) const;
    bool getGlobalBool(const KaString& name, bool& value) const;

    // Runs the game's script-interface opener on the state.
    void registerGameApi();
    static void setGameApiOpener(GameApiOpener opener);
    // The opener installed; null when there is none.
    static GameApiOpener gameApiOpener();

    void loadVarsEntry(TiXmlNode* parent);
    void saveVarsEntry(TiXmlNode* parent);
    // Script globals in a save document (KaLuaConvert.cpp): children of an
    // element, or top-level nodes of a document.
    static void saveVars(lua_State* state, TiXmlNode* parent);
    static void loadVars(lua_State* state, TiXmlNode* parent);

private:
    KaSmartPointer<KaCountedLuaContext> m_holder;
};

// The text of a script file, shared by whoever holds it: a load of the same
// file while another holder keeps it takes that text instead of reading
// the file again (a bag's many objects build their GUIs from one script).
// Once no one holds it, the next load reads the file afresh, changes and
// all. Null when the file cannot be opened (logged).
typedef std::shared_ptr<const std::string> KaLuaText;
KaLuaText KaLuaSharedText(const KaPath& path);

// A script file bound to a context.
class KaLuaScript
{
public:
    KaLuaScript();
    virtual ~KaLuaScript();

    void load(const KaString& path);
    void attachToContext(KaLuaContext* context);
    void unload();

    // Runs the whole file in a fresh coroutine. False when there is no
    // state, the file cannot be opened or the script fails.
    bool execute();
    // The same with the file's text read already.
    bool executeText(const std::string& text);
    // Calls a global function in a fresh coroutine.
    void execute(const KaString& name);
    void execute(const KaString& name, const KaVariant& argument);
    void execute(const KaString& name, const KaVariant& argument1, const KaVariant& argument2);

    const KaString& path() const { return m_path; }
    KaLuaContext* context() const { return m_context; }
    bool isLoaded() const { return m_loaded; }

private:
    KaString m_path;
    KaLuaContext* m_context;
    bool m_loaded;
};

// One coroutine of a context.
class KaLuaThread
{
public:
    explicit KaLuaThread(const KaLuaContext& context);
    virtual ~KaLuaThread();

    static KaLuaThread* create(const KaLuaContext& context);

    void Execute(const KaString& name);
    void Execute(const KaString& name, const KaVariant& argument);
    void Execute(const KaString& name, const KaVariant& argument1, const KaVariant& argument2);
    // False when the file cannot be opened, does not compile or fails
    // while it runs (a yield is no failure).
    bool executeFile(const KaPath& path);
    // The same with the file's text read already.
    bool executeFile(const KaPath& path, const std::string& text);

    // Hands the deletion over: now when the coroutine is not suspended,
    // otherwise when a later resume ends without yielding.
    void release();

    // Runs the coroutine with the top n values as arguments; may delete this
    // thread when it is released. Returns the resume status.
    int _resume(int argumentCount);
    void pushValue(const KaVariant& value);

    int32_t status() const { return m_status; }
    lua_State* thread() const { return m_thread; }
    int32_t reference() const { return m_reference; }
    uint32_t resumeCount() const { return m_resumeCount; }
    bool autoDelete() const { return m_autoDelete; }

    // Every thread alive, in no particular order.
    static const KaArray<KaLuaThread*>& liveThreads();

    // Called before a state is closed: released threads on it are deleted,
    // the others lose their coroutine. Returns false when a coroutine of the
    // state is running, in which case the state must be closed later
    // (closeState does that).
    static bool endThreadsOf(lua_State* mainState);
    // Closes a state, at once or, while one of its coroutines runs, as soon
    // as the outermost one returns.
    static void closeState(lua_State* mainState);

private:
    KaLuaThread(const KaLuaThread&) = delete;
    KaLuaThread& operator=(const KaLuaThread&) = delete;

    void callFunction(const KaString& name, const KaVariant* arguments, int count);
    void forgetState();
    void prepareForCall();
    static void closePendingStates();

    int32_t m_status;
    lua_State* m_thread;
    int32_t m_reference;
    uint32_t m_resumeCount;
    bool m_autoDelete;
    lua_State* m_mainState;
    bool m_running;
};
