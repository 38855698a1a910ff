#include "KaLua.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/KaLog.h"
#include "KaFile.h"
#include "KaPathResolver.h"
#include "foundation/KaPath.h"

namespace {

KaArray<KaLuaThread*>& liveThreadList()
{
    static KaArray<KaLuaThread*> list;
    return list;
}

// States whose closing waits for one of their coroutines to return.
KaArray<lua_State*>& pendingCloses()
{
    static KaArray<lua_State*> list;
    return list;
}

KaLuaContext::GameApiOpener g_gameApiOpener = nullptr;

// Text of a value for a log line: strings and numbers only, as Lua gives them.
const char* valueText(lua_State* state, int index)
{
    const int type = lua_type(state, index);
    const char* text = nullptr;
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
        text = lua_tostring(state, index);
    return text ? text : "(null)";
}

// Compiled scripts by the name they were loaded under, with the text they
// came from: a file read again unchanged is loaded from its bytecode instead
// of being compiled again (a page builds many small GUIs from one script).
// Bytecode keeps the debug information, so errors read the same.
struct CompiledChunk
{
    std::string source;
    std::string bytecode;
};

const size_t kMaxCompiledSource = 256 * 1024;
const size_t kMaxCompiledChunks = 256;

std::mutex& compiledChunksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, CompiledChunk>& compiledChunks()
{
    static std::unordered_map<std::string, CompiledChunk>* chunks =
        new std::unordered_map<std::string, CompiledChunk>();
    return *chunks;
}

int appendBytecode(lua_State*, const void* block, size_t size, void* bytecode)
{
    static_cast<std::string*>(bytecode)->append(static_cast<const char*>(block), size);
    return 0;
}

// A script file whole; a file that cannot be opened is logged.
bool readScript(const KaPath& path, std::string& text)
{
    KaFile file;
    if (!file.open(path, 1))
    {
        KaLog("KaLuaThread::executeFile: File %s can't be opened", path.c_str());
        return false;
    }
    const uint32_t size = file.size();
    text.assign(size, '\0');
    const uint32_t read = size ? file.readData(&text[0], size) : 0;
    text.resize(read);
    file.close();
    return true;
}

// The texts that someone holds, by the file their path reaches.
struct SharedTexts
{
    std::mutex mutex;
    std::unordered_map<std::string, std::weak_ptr<const std::string>> byFile;
};

SharedTexts& sharedTexts()
{
    static SharedTexts* texts = new SharedTexts();
    return *texts;
}

// luaL_loadbufferx of the text, through the compiled copy when the same
// name last compiled the same text.
int loadChunk(lua_State* thread, const char* text, size_t size, const char* name)
{
    std::string bytecode;
    {
        std::lock_guard<std::mutex> lock(compiledChunksMutex());
        const auto it = compiledChunks().find(name);
        if (it != compiledChunks().end() && it->second.source.size() == size &&
            std::memcmp(it->second.source.data(), text, size) == 0)
            bytecode = it->second.bytecode;
    }
    if (!bytecode.empty())
        return luaL_loadbufferx(thread, bytecode.data(), bytecode.size(), name, "b");
    const int status = luaL_loadbufferx(thread, text, size, name, nullptr);
    if (status != LUA_OK || size > kMaxCompiledSource)
        return status;
    CompiledChunk chunk;
    chunk.source.assign(text, size);
    if (lua_dump(thread, appendBytecode, &chunk.bytecode) != 0 || chunk.bytecode.empty())
        return status;
    std::lock_guard<std::mutex> lock(compiledChunksMutex());
    if (compiledChunks().size() >= kMaxCompiledChunks)
        compiledChunks().clear();
    compiledChunks()[name] = std::move(chunk);
    return status;
}

// dofile's continuations: what the chunk returned, above the file name; or
// everything Lua's own dofile returned.
int dofileResults(lua_State* state)
{
    return lua_gettop(state) - 1;
}

int forwardedResults(lua_State* state)
{
    return lua_gettop(state);
}

// The text of a script file for dofile, within the size kept compiled;
// false when it can't be read or is larger.
bool readScript(const char* name, std::string& text)
{
    std::FILE* file = std::fopen(name, "rb");
    if (!file)
        return false;
    char block[4096];
    size_t got = 0;
    while (text.size() <= kMaxCompiledSource && (got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    const bool read = !std::ferror(file) && text.size() <= kMaxCompiledSource;
    std::fclose(file);
    return read;
}

// dofile through the compiled copies: every small GUI of a page starts with
// the same style file, compiled once that way. A text Lua's loader would
// read differently (a first line "#...", a byte-order mark, bytecode), no
// name, or a file that can't be read goes to Lua's own dofile, kept as the
// upvalue, so its results and errors stay Lua's.
int keptDofile(lua_State* state)
{
    if (lua_type(state, 1) == LUA_TSTRING)
    {
        lua_settop(state, 1);
        const char* name = lua_tostring(state, 1);
        std::string text;
        if (readScript(name, text) &&
            (text.empty() || (text[0] != '#' && text[0] != '\xEF' && text[0] != LUA_SIGNATURE[0])))
        {
            lua_pushfstring(state, "@%s", name);
            const int status = loadChunk(state, text.data(), text.size(), lua_tostring(state, 2));
            lua_remove(state, 2);
            // Nothing of ours to free when Lua leaves this call.
            std::string().swap(text);
            if (status != LUA_OK)
                return lua_error(state);
            lua_callk(state, 0, LUA_MULTRET, 0, dofileResults);
            return dofileResults(state);
        }
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_callk(state, lua_gettop(state) - 1, LUA_MULTRET, 0, forwardedResults);
    return forwardedResults(state);
}

lua_State* newLuaState()
{
    lua_State* state = luaL_newstate();
    if (!state)
    {
        KaLog("KaLuaContext: a Lua state can't be created\n");
        return nullptr;
    }
    // Before the libraries, so that a failure while opening them is logged too.
    lua_atpanic(state, KaLuaPanic);
    // The libraries make no garbage: collecting while they open only walks
    // them again and again (a page makes a state for each of its items).
    lua_gc(state, LUA_GCSTOP, 0);
    luaL_openlibs(state);
    lua_gc(state, LUA_GCRESTART, 0);
    lua_getglobal(state, "dofile");
    lua_pushcclosure(state, keptDofile, 1);
    lua_setglobal(state, "dofile");
    return state;
}

} // namespace

int KaLuaPanic(lua_State* state)
{
    // Through the log so that the line is flushed before Lua aborts.
    KaLog("Lua: %s\n", valueText(state, -1));
    lua_pop(state, 1);
    return 1;
}

namespace
{
int fetchGlobal(lua_State* state)
{
    lua_getglobal(state, lua_tostring(state, 1));
    return 1;
}

// Pushes the global, or nil when reading it raises an error (a metatable on
// the globals can run script code): outside a protected call that error
// would end in the panic handler.
void pushGlobalProtected(lua_State* state, const char* name)
{
    lua_pushcfunction(state, fetchGlobal);
    lua_pushstring(state, name);
    if (lua_pcall(state, 1, 1, 0) != LUA_OK)
    {
        KaLog("KaLuaContext: global \"%s\" can't be read: %s\n", name, valueText(state, -1));
        lua_pop(state, 1);
        lua_pushnil(state);
    }
}
} // namespace

// ---------------------------------------------------------------------------
// KaLuaContextImplementation

KaLuaContextImplementation::KaLuaContextImplementation() : luaState(newLuaState())
{
}

KaLuaContextImplementation::~KaLuaContextImplementation()
{
    close();
}

void KaLuaContextImplementation::create()
{
    close();
    luaState = newLuaState();
}

void KaLuaContextImplementation::close()
{
    if (!luaState)
        return;
    lua_State* state = luaState;
    luaState = nullptr;
    KaLuaThread::closeState(state);
}

void KaLuaContextImplementation::setGlobal(const KaString& name, const KaString& value)
{
    if (!luaState)
        return;
    lua_pushstring(luaState, value.c_str());
    lua_setglobal(luaState, name.c_str());
}

void KaLuaContextImplementation::setGlobal(const KaString& name, const char* value)
{
    if (!luaState)
        return;
    lua_pushstring(luaState, value ? value : "");
    lua_setglobal(luaState, name.c_str());
}

void KaLuaContextImplementation::setGlobal(const KaString& name, int32_t value)
{
    if (!luaState)
        return;
    lua_pushnumber(luaState, value);
    lua_setglobal(luaState, name.c_str());
}

void KaLuaContextImplementation::setGlobal(const KaString& name, bool value)
{
    if (!luaState)
        return;
    lua_pushboolean(luaState, value ? 1 : 0);
    lua_setglobal(luaState, name.c_str());
}

void KaLuaContextImplementation::removeGlobal(const KaString& name)
{
    if (!luaState)
        return;
    lua_pushnil(luaState);
    lua_setglobal(luaState, name.c_str());
}

void KaLuaContextImplementation::registerCFunction(const KaString& name, lua_CFunction function)
{
    if (!luaState)
        return;
    lua_pushcfunction(luaState, function);
    lua_setglobal(luaState, name.c_str());
}

// ---------------------------------------------------------------------------
// KaLuaContext

KaLuaContext::KaLuaContext() : m_holder(new KaCountedLuaContext)
{
}

KaLuaContext::~KaLuaContext()
{
    close();
}

KaLuaContextImplementation* KaLuaContext::implementation() const
{
    return m_holder.get();
}

void KaLuaContext::close()
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->close();
}

bool KaLuaContext::isValid() const
{
    return luaState() != nullptr;
}

lua_State* KaLuaContext::luaState() const
{
    KaLuaContextImplementation* impl = implementation();
    return impl ? impl->luaState : nullptr;
}

void KaLuaContext::create()
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->create();
}

void KaLuaContext::setGlobal(const KaString& name, const KaString& value)
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->setGlobal(name, value);
}

void KaLuaContext::setGlobal(const KaString& name, const char* value)
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->setGlobal(name, value);
}

void KaLuaContext::setGlobal(const KaString& name, int32_t value)
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->setGlobal(name, value);
}

void KaLuaContext::setGlobal(const KaString& name, bool value)
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->setGlobal(name, value);
}

void KaLuaContext::removeGlobal(const KaString& name)
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->removeGlobal(name);
}

void KaLuaContext::registerCFunction(const KaString& name, lua_CFunction function)
{
    if (KaLuaContextImplementation* impl = implementation())
        impl->registerCFunction(name, function);
}

KaVariant KaLuaContext::global(const KaString& name) const
{
    lua_State* state = luaState();
    if (!state)
        return KaVariant();
    pushGlobalProtected(state, name.c_str());
    KaVariant result;
    switch (lua_type(state, -1))
    {
    case LUA_TBOOLEAN:
        result = KaVariant(lua_toboolean(state, -1) != 0);
        break;
    case LUA_TNUMBER:
        result = KaVariant(static_cast<double>(lua_tonumber(state, -1)));
        break;
    case LUA_TSTRING:
        result = KaVariant(KaString(lua_tostring(state, -1)));
        break;
    default:
        break;
    }
    lua_pop(state, 1);
    return result;
}

bool KaLuaContext::getGlobalBool(const KaString& name, bool& value) const
{
    lua_State* state = luaState();
    if (!state)
        return false;
    pushGlobalProtected(state, name.c_str());
    bool found = false;
    if (lua_type(state, -1) == LUA_TBOOLEAN)
    {
        value = lua_toboolean(state, -1) != 0;
        found = true;
    }
    lua_pop(state, 1);
    return found;
}

void KaLuaContext::registerGameApi()
{
    lua_State* state = luaState();
    if (!state)
        return;
    if (!g_gameApiOpener)
    {
        KaLog("KaLuaContext::registerGameApi: no game script interface\n");
        return;
    }
    g_gameApiOpener(state);
}

void KaLuaContext::setGameApiOpener(GameApiOpener opener)
{
    g_gameApiOpener = opener;
}

KaLuaContext::GameApiOpener KaLuaContext::gameApiOpener()
{
    return g_gameApiOpener;
}

void KaLuaContext::loadVarsEntry(TiXmlNode* parent)
{
    if (lua_State* state = luaState())
        loadVars(state, parent);
}

void KaLuaContext::saveVarsEntry(TiXmlNode* parent)
{
    if (lua_State* state = luaState())
        saveVars(state, parent);
}

// ---------------------------------------------------------------------------
// KaLuaScript

KaLuaScript::KaLuaScript() : m_context(nullptr), m_loaded(false)
{
}

KaLuaScript::~KaLuaScript()
{
    unload();
}

KaLuaText KaLuaSharedText(const KaPath& path)
{
    // The file itself is the key: the language and the variants a path
    // reaches may change between two loads.
    const std::string file = KaResolvePath(path).c_str();
    SharedTexts& shared = sharedTexts();
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        const auto it = shared.byFile.find(file);
        if (it != shared.byFile.end())
            if (KaLuaText held = it->second.lock())
                return held;
    }
    std::string text;
    if (!readScript(path, text))
        return nullptr;
    KaLuaText made = std::make_shared<const std::string>(std::move(text));
    std::lock_guard<std::mutex> lock(shared.mutex);
    // The texts no one holds any more go as new ones come.
    for (auto it = shared.byFile.begin(); it != shared.byFile.end();)
        it = it->second.expired() ? shared.byFile.erase(it) : std::next(it);
    shared.byFile[file] = made;
    return made;
}

void KaLuaScript::load(const KaString& path)
{
    unload();
    m_path = path;
}

void KaLuaScript::attachToContext(KaLuaContext* context)
{
    m_context = context;
}

void KaLuaScript::unload()
{
    m_path.clear();
    m_loaded = false;
}

bool KaLuaScript::execute()
{
    if (!m_context || !m_context->isValid())
        return false;
    KaLuaThread* thread = KaLuaThread::create(*m_context);
    const bool ran = thread->executeFile(KaPath(m_path));
    thread->release();
    m_loaded = true;
    return ran;
}

bool KaLuaScript::executeText(const std::string& text)
{
    if (!m_context || !m_context->isValid())
        return false;
    KaLuaThread* thread = KaLuaThread::create(*m_context);
    const bool ran = thread->executeFile(KaPath(m_path), text);
    thread->release();
    m_loaded = true;
    return ran;
}

void KaLuaScript::execute(const KaString& name)
{
    if (!m_context || !m_context->isValid())
        return;
    KaLuaThread* thread = KaLuaThread::create(*m_context);
    thread->Execute(name);
    thread->release();
}

void KaLuaScript::execute(const KaString& name, const KaVariant& argument)
{
    if (!m_context || !m_context->isValid())
        return;
    KaLuaThread* thread = KaLuaThread::create(*m_context);
    thread->Execute(name, argument);
    thread->release();
}

void KaLuaScript::execute(const KaString& name, const KaVariant& argument1, const KaVariant& argument2)
{
    if (!m_context || !m_context->isValid())
        return;
    KaLuaThread* thread = KaLuaThread::create(*m_context);
    thread->Execute(name, argument1, argument2);
    thread->release();
}

// ---------------------------------------------------------------------------
// KaLuaThread

KaLuaThread::KaLuaThread(const KaLuaContext& context)
    : m_status(LUA_OK),
      m_thread(nullptr),
      m_reference(LUA_NOREF),
      m_resumeCount(0),
      m_autoDelete(false),
      m_mainState(context.luaState()),
      m_running(false)
{
    if (m_mainState)
    {
        m_thread = lua_newthread(m_mainState);
        // The registry keeps the coroutine from being collected.
        m_reference = luaL_ref(m_mainState, LUA_REGISTRYINDEX);
    }
    liveThreadList().pushBack(this);
}

KaLuaThread::~KaLuaThread()
{
    KaArray<KaLuaThread*>& list = liveThreadList();
    unsigned index = 0;
    if (list.find(this, &index))
    {
        const unsigned last = list.size() - 1;
        if (index != last)
            list[index] = list[last];
        list.resize(last);
    }
    forgetState();
}

KaLuaThread* KaLuaThread::create(const KaLuaContext& context)
{
    return new KaLuaThread(context);
}

const KaArray<KaLuaThread*>& KaLuaThread::liveThreads()
{
    return liveThreadList();
}

void KaLuaThread::forgetState()
{
    if (m_mainState && m_reference >= 0)
        luaL_unref(m_mainState, LUA_REGISTRYINDEX, m_reference);
    m_reference = LUA_NOREF;
    m_thread = nullptr;
    m_mainState = nullptr;
}

void KaLuaThread::prepareForCall()
{
    if (lua_status(m_thread) != LUA_OK && lua_status(m_thread) != LUA_YIELD)
    {
        // A script error killed the coroutine: a thread kept for several
        // calls goes on with a new one.
        lua_State* mainState = m_mainState;
        forgetState();
        m_mainState = mainState;
        m_thread = lua_newthread(m_mainState);
        m_reference = luaL_ref(m_mainState, LUA_REGISTRYINDEX);
        m_status = LUA_OK;
    }
    else if (m_status != LUA_YIELD)
    {
        // What earlier calls left (results, error values) would otherwise
        // pile up on a thread used more than once.
        lua_settop(m_thread, 0);
    }
}

void KaLuaThread::Execute(const KaString& name)
{
    callFunction(name, nullptr, 0);
}

void KaLuaThread::Execute(const KaString& name, const KaVariant& argument)
{
    callFunction(name, &argument, 1);
}

void KaLuaThread::Execute(const KaString& name, const KaVariant& argument1, const KaVariant& argument2)
{
    const KaVariant arguments[2] = {argument1, argument2};
    callFunction(name, arguments, 2);
}

void KaLuaThread::callFunction(const KaString& name, const KaVariant* arguments, int count)
{
    if (!m_thread)
        return;
    if (m_running)
    {
        KaLog("[KaLuaThread::Execute] \"%s\" : the thread is already running.\n", name.c_str());
        return;
    }
    prepareForCall();
    if (!m_thread)
        return;
    if (!lua_checkstack(m_thread, count + 2))
    {
        KaLog("[KaLuaThread::Execute] \"%s\" : Lua stack overflow.\n", name.c_str());
        return;
    }
    pushGlobalProtected(m_thread, name.c_str());
    if (lua_type(m_thread, -1) == LUA_TFUNCTION)
    {
        for (int i = 0; i < count; ++i)
            pushValue(arguments[i]);
        _resume(count);
        return;
    }
    // Per-frame hooks are optional in scripts.
    if (name.length() == 0 || !std::strstr(name.c_str(), "Update"))
        KaLog("[KaLuaThread::Execute] La fonction : \"%s\" n'existe pas.\n", name.c_str());
    lua_pop(m_thread, 1);
}

void KaLuaThread::pushValue(const KaVariant& value)
{
    if (!m_thread)
        return;
    switch (value.type())
    {
    case KaVariant::Bool:
        lua_pushboolean(m_thread, value.toBool() ? 1 : 0);
        break;
    case KaVariant::Int32:
        lua_pushinteger(m_thread, value.toInt32());
        break;
    case KaVariant::UInt32:
        lua_pushinteger(m_thread, static_cast<int32_t>(value.toUInt32()));
        break;
    case KaVariant::Int64:
        lua_pushnumber(m_thread, static_cast<lua_Number>(value.toInt64()));
        break;
    case KaVariant::UInt64:
        lua_pushnumber(m_thread, static_cast<lua_Number>(static_cast<int64_t>(value.toUInt64())));
        break;
    case KaVariant::Float:
        lua_pushnumber(m_thread, value.toFloat());
        break;
    case KaVariant::Double:
        lua_pushnumber(m_thread, value.toDouble());
        break;
    case KaVariant::String:
        lua_pushstring(m_thread, value.toString().c_str());
        break;
    default:
        KaLog("KaLuaThread::pushValue: Unknown type");
        // Keeps the argument count the function is resumed with.
        lua_pushnil(m_thread);
        break;
    }
}

int KaLuaThread::_resume(int argumentCount)
{
    if (!m_thread)
        return m_status;
    ++m_resumeCount;
    m_running = true;
    m_status = lua_resume(m_thread, nullptr, argumentCount);
    m_running = false;
    const int status = m_status;
    if (status != LUA_OK && status != LUA_YIELD)
        KaLog("KaLuaThread::_resume: %s\n", valueText(m_thread, -1));
    if (status != LUA_YIELD && m_autoDelete)
        delete this;
    // A state replaced while this coroutine ran can be closed now.
    closePendingStates();
    return status;
}

bool KaLuaThread::executeFile(const KaPath& path)
{
    std::string text;
    return readScript(path, text) && executeFile(path, text);
}

bool KaLuaThread::executeFile(const KaPath& path, const std::string& text)
{
    if (!m_thread)
        return false;
    if (m_running)
    {
        KaLog("KaLuaThread::executeFile: %s : the thread is already running.\n", path.c_str());
        return false;
    }
    prepareForCall();
    if (!m_thread)
        return false;
    m_status = loadChunk(m_thread, text.data(), text.size(), path.c_str());
    if (m_status != LUA_OK)
    {
        // The chunk did not compile: there is nothing to run.
        KaLog("KaLuaThread::executeFile: %s\n", valueText(m_thread, -1));
        return false;
    }
    // The thread may be gone after the resume: only its answer is read.
    const int status = _resume(0);
    return status == LUA_OK || status == LUA_YIELD;
}

void KaLuaThread::release()
{
    m_autoDelete = true;
    // Released from inside its own run: the resume deletes it on return.
    if (m_running)
        return;
    // A thread without a coroutine can never be resumed again.
    if (m_status != LUA_YIELD || !m_thread)
        delete this;
}

bool KaLuaThread::endThreadsOf(lua_State* mainState)
{
    KaArray<KaLuaThread*>& list = liveThreadList();
    std::vector<KaLuaThread*> threads;
    for (unsigned i = 0; i < list.size(); ++i)
    {
        KaLuaThread* thread = static_cast<const KaArray<KaLuaThread*>&>(list)[i];
        if (thread->m_mainState != mainState)
            continue;
        if (thread->m_running)
            return false;
        threads.push_back(thread);
    }
    for (KaLuaThread* thread : threads)
    {
        if (thread->m_autoDelete)
            delete thread;
        else
            thread->forgetState();
    }
    return true;
}

void KaLuaThread::closeState(lua_State* mainState)
{
    if (!mainState)
        return;
    KaArray<lua_State*>& pending = pendingCloses();
    if (endThreadsOf(mainState))
    {
        pending.remove(mainState);
        lua_close(mainState);
    }
    else if (!pending.find(mainState, nullptr))
        pending.pushBack(mainState);
}

void KaLuaThread::closePendingStates()
{
    KaArray<lua_State*>& pending = pendingCloses();
    unsigned i = 0;
    while (i < pending.size())
    {
        lua_State* state = static_cast<const KaArray<lua_State*>&>(pending)[i];
        if (endThreadsOf(state))
        {
            pending.remove(i);
            lua_close(state);
        }
        else
            ++i;
    }
}
