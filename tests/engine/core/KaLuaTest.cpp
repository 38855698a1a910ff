// The Lua host: variants, contexts, scripts and coroutines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/KaCore.h"
#include "core/KaLua.h"
#include "foundation/KaPath.h"
#include "foundation/KaString.h"
#include "core/KaVariant.h"

namespace {

// Runs every test from the data folder so chunk names are short and exact.
class KaLuaTest : public ::testing::Test
{
protected:
    // An ASSERT here ends SetUp early, and gtest then skips the test body but still runs TearDown.
    // KA_TEST_DATA must therefore name an existing folder that holds the lua/ files.
    void SetUp() override
    {
        KaCore::instance(); // its creation logs; keep that out of the captures
        // Called with a null buffer, getcwd allocates the result itself, so it is copied into
        // m_oldDir and then given to free.
        char* cwd = getcwd(nullptr, 0);
        m_oldDir = cwd ? cwd : ".";
        std::free(cwd);
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(chdir(data), 0);
        // The list of live threads is shared by the whole process, so tests compare its size with
        // this baseline and not with zero.
        m_threadsBefore = KaLuaThread::liveThreads().size();
    }

    // Going back to the old folder lets a relative KA_TEST_DATA resolve again when the next test
    // of this process enters SetUp.
    void TearDown() override
    {
        EXPECT_EQ(chdir(m_oldDir.c_str()), 0);
        KaCore::deleteInstance();
    }

    // gtest allows one stdout capture at a time, so each capture() has to be ended by captured()
    // before the next one starts.
    static void capture() { ::testing::internal::CaptureStdout(); }
    static std::string captured() { return ::testing::internal::GetCapturedStdout(); }

    // Running the file's top level defines the functions that tests then call by name. The context
    // must be attached before execute(), which does nothing without one.
    static void loadCalls(KaLuaContext& context, KaLuaScript& script)
    {
        script.load("lua/calls.lua");
        script.attachToContext(&context);
        script.execute();
    }

    // Just the pointer's value is handed to the search and nothing is read through it here, so a
    // test may ask about a thread that has already been deleted.
    static bool isLive(const KaLuaThread* thread)
    {
        return KaLuaThread::liveThreads().find(const_cast<KaLuaThread*>(thread), nullptr);
    }

    std::string m_oldDir;
    unsigned m_threadsBefore = 0;
};

double numberGlobal(KaLuaContext& context, const char* name)
{
    return context.global(name).toDouble();
}

// The text is copied into a std::string before the temporary variant goes away. A number gives ""
// here, not its digits.
std::string stringGlobal(KaLuaContext& context, const char* name)
{
    return context.global(name).toString().c_str();
}

} // namespace

// ---------------------------------------------------------------------------
// KaVariant

TEST(KaVariantTest, TagsAndAccessorsWithoutConversion)
{
    struct Case
    {
        KaVariant value;
        uint32_t type;
        bool b;
        int32_t s32;
        uint32_t u32;
        int64_t s64;
        uint64_t u64;
        float f32;
        double f64;
        const char* text;
    };
    const Case cases[] = {
        {KaVariant(), 0, false, 0, 0, 0, 0, 0.0f, 0.0, ""},
        {KaVariant(true), 1, true, 0, 0, 0, 0, 0.0f, 0.0, ""},
        {KaVariant(int32_t(-7)), 2, false, -7, 0, 0, 0, 0.0f, 0.0, ""},
        {KaVariant(uint32_t(7)), 3, false, 0, 7, 0, 0, 0.0f, 0.0, ""},
        {KaVariant(int64_t(-8)), 4, false, 0, 0, -8, 0, 0.0f, 0.0, ""},
        {KaVariant(uint64_t(8)), 5, false, 0, 0, 0, 8, 0.0f, 0.0, ""},
        {KaVariant(1.5f), 6, false, 0, 0, 0, 0, 1.5f, 0.0, ""},
        {KaVariant(2.5), 7, false, 0, 0, 0, 0, 0.0f, 2.5, ""},
        {KaVariant(KaString("abc")), 9, false, 0, 0, 0, 0, 0.0f, 0.0, "abc"},
        {KaVariant("lit"), 9, false, 0, 0, 0, 0, 0.0f, 0.0, "lit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(c.value.toBool(), c.b);
        EXPECT_EQ(c.value.toInt32(), c.s32);
        EXPECT_EQ(c.value.toUInt32(), c.u32);
        EXPECT_EQ(c.value.toInt64(), c.s64);
        EXPECT_EQ(c.value.toUInt64(), c.u64);
        EXPECT_EQ(c.value.toFloat(), c.f32);
        EXPECT_EQ(c.value.toDouble(), c.f64);
        EXPECT_STREQ(c.value.toString().c_str(), c.text);
    }
}

TEST(KaVariantTest, StringCopiesAreIndependentAndClearEmpties)
{
    KaVariant a(KaString("one"));
    KaVariant b(a);
    KaVariant c;
    c = a;
    // Changing the source after both kinds of copy shows that neither the copy constructor nor
    // assignment shares its text.
    a = KaVariant(KaString("two"));
    EXPECT_STREQ(a.toString().c_str(), "two");
    EXPECT_STREQ(b.toString().c_str(), "one");
    EXPECT_STREQ(c.toString().c_str(), "one");

    // Assigning a variant to itself keeps its string alive.
    KaVariant& self = c;
    c = self;
    EXPECT_STREQ(c.toString().c_str(), "one");

    // Replacing a string by a number must change the tag as well as the value; a plain int literal
    // picks the Int32 tag.
    c = KaVariant(3);
    EXPECT_EQ(c.type(), KaVariant::Int32);
    b.clear();
    EXPECT_EQ(b.type(), KaVariant::Empty);
    EXPECT_STREQ(b.toString().c_str(), "");
}

// ---------------------------------------------------------------------------
// KaLuaContext

TEST_F(KaLuaTest, GlobalsComeBackAsVariants)
{
    KaLuaContext context;
    ASSERT_TRUE(context.isValid());
    context.setGlobal("s", KaString("text"));
    context.setGlobal("lit", "literal");
    context.setGlobal("i", int32_t(-4));
    context.setGlobal("flag", true);
    // The quoted '3' has to stay a string although Lua could coerce it to a number.
    ASSERT_EQ(luaL_dostring(context.luaState(), "three = 3 strThree = '3' tbl = {} fn = print"), 0);

    EXPECT_EQ(context.global("unset").type(), KaVariant::Empty);
    EXPECT_EQ(context.global("three").type(), KaVariant::Double);
    EXPECT_EQ(context.global("three").toDouble(), 3.0);
    // A Lua number is a double: read as any other tag it gives 0, since the
    // accessors convert nothing; callers read numbers with toDouble.
    EXPECT_EQ(context.global("three").toFloat(), 0.0f);
    EXPECT_EQ(context.global("three").toInt32(), 0);
    EXPECT_EQ(context.global("strThree").type(), KaVariant::String);
    EXPECT_EQ(stringGlobal(context, "strThree"), "3");
    // Tables and functions have no variant tag, so they read as Empty, just like an unset global.
    // The type alone can't tell a caller which of these it met.
    EXPECT_EQ(context.global("tbl").type(), KaVariant::Empty);
    EXPECT_EQ(context.global("fn").type(), KaVariant::Empty);
    EXPECT_EQ(stringGlobal(context, "s"), "text");
    EXPECT_EQ(stringGlobal(context, "lit"), "literal");
    // The value went in as an int32 but comes back as a double, the form of every number read from
    // Lua here.
    EXPECT_EQ(numberGlobal(context, "i"), -4.0);
    EXPECT_TRUE(context.global("flag").toBool());

    bool value = false;
    EXPECT_TRUE(context.getGlobalBool("flag", value));
    EXPECT_TRUE(value);
    // The output is preset to the opposite of what a careless write would leave, so the check
    // below shows that a failed read does not touch it.
    value = true;
    EXPECT_FALSE(context.getGlobalBool("three", value));
    EXPECT_TRUE(value); // left alone

    context.removeGlobal("flag");
    EXPECT_EQ(context.global("flag").type(), KaVariant::Empty);
    // The reads above must pop whatever they pushed, also for values they can't convert, or the
    // host's stack would grow with use.
    EXPECT_EQ(lua_gettop(context.luaState()), 0);
}

TEST_F(KaLuaTest, GlobalsGuardedByAFailingMetatableReadAsEmpty)
{
    // A script can make reading any unset global raise an error; the host
    // must log it rather than reach the panic handler.
    KaLuaContext context;
    // Lua calls __index just for keys absent from the table itself. Reading "kept" therefore still
    // works, while any unset name raises the error.
    ASSERT_EQ(luaL_dostring(context.luaState(),
                            "kept = 2 setmetatable(_G, {__index = function() error('no such global') end})"),
              0);
    capture();
    EXPECT_EQ(context.global("missing").type(), KaVariant::Empty);
    bool value = true;
    EXPECT_FALSE(context.getGlobalBool("missing", value));
    EXPECT_NE(captured().find("global \"missing\" can't be read"), std::string::npos);
    EXPECT_EQ(context.global("kept").toDouble(), 2.0);
    // A failed protected read leaves an error message on the Lua stack, and that has to be popped
    // too.
    EXPECT_EQ(lua_gettop(context.luaState()), 0);

    KaLuaScript script;
    script.attachToContext(&context);
    capture();
    // No file is loaded here: a call by name needs just the attached context. Looking up the
    // function must be guarded in the same way as global().
    script.execute("OnWarpEnter");
    EXPECT_NE(captured().find("global \"OnWarpEnter\" can't be read"), std::string::npos);
}

TEST_F(KaLuaTest, RegisteredFunctionIsCallable)
{
    KaLuaContext context;
    // A lambda without captures converts to the plain function pointer that Lua wants. Its return
    // value is the number of results left on the stack, here one.
    context.registerCFunction("twice", [](lua_State* state) -> int {
        lua_pushnumber(state, 2 * luaL_checknumber(state, 1));
        return 1;
    });
    ASSERT_EQ(luaL_dostring(context.luaState(), "r = twice(21)"), 0);
    EXPECT_EQ(numberGlobal(context, "r"), 42.0);
}

TEST_F(KaLuaTest, CopiesShareTheStateAndDestructionClosesIt)
{
    KaLuaContext first;
    {
        KaLuaContext copy(first);
        EXPECT_EQ(copy.luaState(), first.luaState());
        copy.setGlobal("shared", int32_t(1));
        // Both objects hold the same lua_State, so what one sets the other reads.
        EXPECT_EQ(numberGlobal(first, "shared"), 1.0);
    }
    // The copy's end closed the shared state: the others see none.
    EXPECT_FALSE(first.isValid());
    // Without a state, reads give Empty and writes are dropped. create() then gives this context a
    // state to work with again.
    EXPECT_EQ(first.global("shared").type(), KaVariant::Empty);
    first.setGlobal("ignored", true);
    first.create();
    EXPECT_TRUE(first.isValid());
}

TEST_F(KaLuaTest, GameApiRunsThroughTheInstalledOpener)
{
    KaLuaContext context;
    capture();
    context.registerGameApi();
    EXPECT_EQ(captured(), "KaLuaContext::registerGameApi: no game script interface\n");

    EXPECT_EQ(KaLuaContext::gameApiOpener(), nullptr);
    // An opener should leave the stack as it found it: lua_setglobal pops the boolean pushed
    // before it.
    const KaLuaContext::GameApiOpener opener = [](lua_State* state) {
        lua_pushboolean(state, 1);
        lua_setglobal(state, "apiOpened");
    };
    KaLuaContext::setGameApiOpener(opener);
    EXPECT_EQ(KaLuaContext::gameApiOpener(), opener);
    context.registerGameApi();
    // The opener is static and would outlive this test, while the first half of the test relies on
    // none being installed, for instance when tests are repeated in one process.
    KaLuaContext::setGameApiOpener(nullptr);
    EXPECT_TRUE(context.global("apiOpened").toBool());
}

// ---------------------------------------------------------------------------
// Calls by name

TEST_F(KaLuaTest, MissingFunctionsAreLoggedExceptUpdateHooks)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);
    ASSERT_TRUE(script.isLoaded());

    struct Case
    {
        const char* name;
        const char* log;
    };
    // The exemption is case-sensitive: "Update" and "OnWarpUpdate" stay silent, "onupdate" is
    // reported. An empty name is looked up and reported like any other.
    const Case cases[] = {
        {"OnWarpEnter", "[KaLuaThread::Execute] La fonction : \"OnWarpEnter\" n'existe pas.\n"},
        {"NotAFunction", "[KaLuaThread::Execute] La fonction : \"NotAFunction\" n'existe pas.\n"},
        {"", "[KaLuaThread::Execute] La fonction : \"\" n'existe pas.\n"},
        {"OnWarpUpdate", ""},
        {"Update", ""},
        {"onupdate", "[KaLuaThread::Execute] La fonction : \"onupdate\" n'existe pas.\n"},
    };
    for (const Case& c : cases)
    {
        capture();
        script.execute(c.name);
        EXPECT_EQ(captured(), c.log) << c.name;
    }
    // A call that finds no function must not leave its thread in the live list.
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

TEST_F(KaLuaTest, RuntimeErrorIsLoggedAndTheNextCallWorks)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);

    capture();
    script.execute("Fail");
    // The path inside [string "..."] is the chunk name, which is why the tests run from the data
    // folder. The 6 is the line of the failing statement in calls.lua, so moving that line means
    // changing this text.
    EXPECT_EQ(captured(), "KaLuaThread::_resume: [string \"lua/calls.lua\"]:6: boom\n");
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);

    capture();
    script.execute("Record", KaVariant(int32_t(5)));
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(numberGlobal(context, "calls"), 1.0);
    EXPECT_EQ(numberGlobal(context, "argA"), 5.0);
}

TEST_F(KaLuaTest, ArgumentsArriveWithTheirLuaTypes)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);

    struct Case
    {
        KaVariant value;
        const char* luaType;
        const char* text; // tostring() of the value in Lua
    };
    // The uint32 row pins a wrap: 0x80000000 is 2147483648, but it reaches Lua as a signed 32-bit
    // value, 2147483648 - 4294967296 = -2147483648. The int64 row, 2^40, is beyond 32 bits but
    // exact in a double. 0.5f is exact in binary and so prints short, whereas 0.1f would show its
    // rounding error.
    const Case cases[] = {
        {KaVariant(true), "boolean", "true"},
        {KaVariant(int32_t(-3)), "number", "-3"},
        {KaVariant(uint32_t(0x80000000u)), "number", "-2147483648"},
        {KaVariant(int64_t(1) << 40), "number", "1099511627776"},
        {KaVariant(uint64_t(5)), "number", "5"},
        {KaVariant(0.5f), "number", "0.5"},
        {KaVariant(0.25), "number", "0.25"},
        {KaVariant(KaString("text")), "string", "text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The fixed second argument shows that the type of the first never shifts what follows it.
        script.execute("Record", c.value, KaVariant(int32_t(1)));
        EXPECT_EQ(stringGlobal(context, "typeA"), c.luaType);
        ASSERT_EQ(luaL_dostring(context.luaState(), "textA = tostring(argA)"), 0);
        EXPECT_EQ(stringGlobal(context, "textA"), c.text);
        EXPECT_EQ(numberGlobal(context, "argB"), 1.0);
    }
}

TEST_F(KaLuaTest, UnknownTagPushesNilAndKeepsTheArgumentCount)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);

    capture();
    // An Empty variant has no Lua counterpart. Pushing nil keeps its slot, so 9 still arrives as
    // argB; pushing nothing would make it argA.
    script.execute("Record", KaVariant(), KaVariant(int32_t(9)));
    EXPECT_EQ(captured(), "KaLuaThread::pushValue: Unknown type");
    EXPECT_EQ(stringGlobal(context, "typeA"), "nil");
    EXPECT_EQ(numberGlobal(context, "argB"), 9.0);
    EXPECT_EQ(numberGlobal(context, "calls"), 1.0);
}

TEST_F(KaLuaTest, CoroutineYieldsAndResumes)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);

    KaLuaThread* thread = KaLuaThread::create(context);
    EXPECT_TRUE(isLive(thread));
    // Runs until the script's first yield. The coroutine keeps its place, and step shows how far
    // it got.
    thread->Execute("Pause");
    EXPECT_EQ(thread->status(), LUA_YIELD);
    EXPECT_EQ(numberGlobal(context, "step"), 1.0);

    // Released while suspended: it stays until a resume ends without yielding.
    thread->release();
    ASSERT_TRUE(isLive(thread));
    EXPECT_TRUE(thread->autoDelete());
    // Still 1, from Execute: release() marks the thread for deletion without resuming it.
    EXPECT_EQ(thread->resumeCount(), 1u);
    // The pointer dangles after this call, so from here on just the list size is checked.
    EXPECT_EQ(thread->_resume(0), LUA_OK); // deletes the thread
    EXPECT_EQ(numberGlobal(context, "step"), 2.0);
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

TEST_F(KaLuaTest, ThreadUsedForSeveralCallsKeepsWorking)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);

    KaLuaThread thread(context);
    capture();
    // Lua can't resume a coroutine that ended in an error, so the same object must recover before
    // the calls that follow. They pass 0 to 99, which leaves calls at 100 and argA at 99.
    thread.Execute("Fail");
    for (int i = 0; i < 100; ++i)
        thread.Execute("Record", KaVariant(int32_t(i)));
    const std::string log = captured();
    // Equal first and last positions mean one match or none at all; the next check rules out none.
    EXPECT_EQ(log.find("boom"), log.rfind("boom")); // the failed call is reported once
    EXPECT_NE(log.find("boom"), std::string::npos);
    EXPECT_EQ(numberGlobal(context, "calls"), 100.0);
    EXPECT_EQ(numberGlobal(context, "argA"), 99.0);
}

TEST_F(KaLuaTest, LiveThreadListSwapsTheLastIntoTheGap)
{
    KaLuaContext context;
    KaLuaThread* a = KaLuaThread::create(context);
    KaLuaThread* b = KaLuaThread::create(context);
    KaLuaThread* c = KaLuaThread::create(context);
    // This is a reference to the live list, so the later checks see each change without fetching
    // it again.
    const KaArray<KaLuaThread*>& list = KaLuaThread::liveThreads();
    ASSERT_EQ(list.size(), m_threadsBefore + 3);
    EXPECT_GE(a->reference(), 0);
    delete a;
    ASSERT_EQ(list.size(), m_threadsBefore + 2);
    // The slots held a, b, c. Removing a moves c into its place and leaves b where it was, giving
    // c, b. Code that walks the list while threads are deleted can't rely on creation order.
    EXPECT_EQ(list[m_threadsBefore], c);
    EXPECT_EQ(list[m_threadsBefore + 1], b);
    // These threads never ran, so there is no suspended call to wait for and release() deletes
    // them at once.
    b->release();
    c->release();
    EXPECT_EQ(list.size(), m_threadsBefore);
}

// ---------------------------------------------------------------------------
// Script files

TEST_F(KaLuaTest, MissingScriptFileIsLoggedAndCountsAsLoaded)
{
    KaLuaContext context;
    KaLuaScript script;
    script.load("lua/none.lua");
    script.attachToContext(&context);
    capture();
    script.execute();
    // The file layer logs its own line first; nothing is resumed after ours.
    const std::string log = captured();
    const std::string line = "KaLuaThread::executeFile: File lua/none.lua can't be opened";
    // Guards the subtraction below, which is unsigned and would wrap around for a log shorter than
    // the expected line.
    ASSERT_GE(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << log;
    EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
    // The flag tells that the load was attempted, not that the file was found.
    EXPECT_TRUE(script.isLoaded());
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

TEST_F(KaLuaTest, ScriptWithoutContextDoesNothing)
{
    KaLuaScript script;
    script.load("lua/calls.lua");
    capture();
    script.execute();
    script.execute("Record");
    EXPECT_EQ(captured(), "");
    // Setting a path alone does not make a script loaded; that takes an execute() with a context
    // attached.
    EXPECT_FALSE(script.isLoaded());
    EXPECT_STREQ(script.path().c_str(), "lua/calls.lua");
    script.unload();
    EXPECT_STREQ(script.path().c_str(), "");
}

TEST_F(KaLuaTest, SyntaxErrorIsLoggedOnceAndNothingRuns)
{
    KaLuaContext context;
    KaLuaThread* thread = KaLuaThread::create(context);
    capture();
    thread->executeFile("lua/syntax.lua");
    // The prefix is executeFile and not _resume because the text fails to compile. No resume is
    // counted for the same reason.
    EXPECT_EQ(captured(), "KaLuaThread::executeFile: [string \"lua/syntax.lua\"]:2: unexpected symbol near '='\n");
    EXPECT_EQ(thread->status(), LUA_ERRSYNTAX);
    EXPECT_EQ(thread->resumeCount(), 0u);
    thread->release();
    // Lua compiles a whole chunk before it runs any of it, so statements ahead of the faulty line
    // have no effect either.
    EXPECT_EQ(context.global("ran").type(), KaVariant::Empty);
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

TEST_F(KaLuaTest, AFileRunAgainRunsItsCurrentTextWithTheSameErrors)
{
    // The process id keeps test processes that run side by side from sharing a file.
    const std::string path = "/tmp/ka_lua_rerun_" + std::to_string(getpid()) + ".lua";
    const auto write = [&](const char* text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    // Run in a fresh state each time: the log and the global it leaves.
    const auto run = [&](std::string& log) {
        KaLuaContext context;
        KaLuaThread* thread = KaLuaThread::create(context);
        capture();
        thread->executeFile(KaPath(path.c_str()));
        log = captured();
        // The global belongs to the context's state and not to the thread, so it can still be read
        // after the release.
        thread->release();
        return context.global("n").toDouble();
    };
    write("n = 1\nlocal t = {}\nt.x.y = 2\n");
    const std::string error =
        "KaLuaThread::_resume: [string \"" + path + "\"]:3: attempt to index field 'x' (a nil value)\n";
    // The second pass must report the same line number and field name. Lua takes both from the
    // chunk's debug information, so a compiled copy stripped of it would change the message.
    for (int i = 0; i < 2; ++i) {
        std::string log;
        EXPECT_EQ(run(log), 1.0) << i;
        EXPECT_EQ(log, error) << i;
    }
    // Changed, also keeping its length: the new text runs.
    const struct
    {
        const char* text;
        double n;
    } changes[] = {{"n = 42\n", 42.0}, {"n = 43\n", 43.0}, {"n = 7 + 1\n", 8.0}};
    // The first two texts are both 7 bytes long, so a check of the file size alone would miss the
    // change from 42 to 43.
    for (const auto& change : changes) {
        write(change.text);
        std::string log;
        EXPECT_EQ(run(log), change.n) << change.text;
        EXPECT_EQ(log, "") << change.text;
    }
    std::remove(path.c_str());
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

// ---------------------------------------------------------------------------
// dofile

// What a chunk running dofile on the file gives back, as "|"-joined text:
// through a pcall, or from a coroutine resumed twice (its file yields).
std::string dofileOutcome(lua_State* state, const std::string& path, bool yields)
{
    // select('#', ...) also counts trailing nils, which the length of a table would not do
    // reliably. A file returning 1, 'two', nil gives "true|1|two|nil" through pcall.
    const std::string describe =
        "local function describe(...) local t = {} for i = 1, select('#', ...) do "
        "t[#t + 1] = tostring((select(i, ...))) end return table.concat(t, '|') end\n";
    // The path is pasted between single quotes, so it must hold no quote or backslash. If this Lua
    // lets a file yield through dofile, the coroutine form gives "true|out/true|42", as 41 becomes
    // the result of the yield. If not, resume reports false with an error, and both sides still
    // have to agree.
    const std::string run = yields ? "local co = coroutine.create(function() return dofile('" + path +
                                         "') end)\n"
                                         "out = describe(coroutine.resume(co)) .. '/' .. "
                                         "describe(coroutine.resume(co, 41))\n"
                                   : "out = describe(pcall(dofile, '" + path + "'))\n";
    // Errors in the file are caught by pcall or resume and become part of the outcome. This prefix
    // marks a failure of the surrounding chunk itself.
    if (luaL_dostring(state, (describe + run).c_str()) != LUA_OK)
        return std::string("chunk failed: ") + lua_tostring(state, -1);
    lua_getglobal(state, "out");
    const char* out = lua_tostring(state, -1);
    // Copy the text before the pop: once off the stack, the string may be collected.
    const std::string text = out ? out : "(no outcome)";
    lua_pop(state, 1);
    return text;
}

TEST_F(KaLuaTest, DofileGivesWhatLuasOwnGivesAndRunsTheFilesCurrentText)
{
    const std::string path = "/tmp/ka_lua_dofile_" + std::to_string(getpid()) + ".lua";
    const auto write = [&](const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    // Lua's own dofile, in a bare state.
    lua_State* bare = luaL_newstate();
    ASSERT_NE(bare, nullptr);
    luaL_openlibs(bare);
    // The rows cover several results with a trailing nil, a compile error, a runtime error, a '#'
    // first line, a byte order mark, an empty file, a yield and a missing file. No outcome is
    // written down; what the bare state gives is the expected value.
    const struct
    {
        const char* text; // null: no such file
        bool yields;
    } cases[] = {
        {"return 1, 'two', nil\n", false},
        {"x = 1\n= 2\n", false},
        {"local t = {}\nreturn t.a.b\n", false},
        {"#!/usr/bin/lua\nreturn 3\nerror('line three')\n", false},
        {"\xEF\xBB\xBFreturn 4\n", false},
        {"", false},
        {"return coroutine.yield('out') + 1\n", true},
        {nullptr, false},
    };
    KaLuaContext context;
    for (const auto& c : cases) {
        // Removing the file first means that the row with null text really finds none.
        std::remove(path.c_str());
        if (c.text)
            write(c.text);
        const std::string expected = dofileOutcome(bare, path, c.yields);
        EXPECT_EQ(expected.find("chunk failed"), std::string::npos) << expected;
        // Twice: the second run may come from a kept compiled copy.
        for (int run = 0; run < 2; ++run) {
            // Both a long-used state and a new one are asked, so a copy kept from one state must
            // also work in another. The text may be null here, which gtest prints as (null).
            EXPECT_EQ(dofileOutcome(context.luaState(), path, c.yields), expected) << c.text << " run " << run;
            KaLuaContext fresh;
            EXPECT_EQ(dofileOutcome(fresh.luaState(), path, c.yields), expected) << c.text << " run " << run;
        }
    }
    // Changed, also keeping its length: the new text runs.
    for (const char* text : {"return 42\n", "return 43\n", "return 7+1\n"}) {
        write(text);
        EXPECT_EQ(dofileOutcome(context.luaState(), path, false), dofileOutcome(bare, path, false)) << text;
    }
    // The file still holds "return 7+1". A literal answer is needed because the comparisons above
    // would also pass if both sides failed alike.
    EXPECT_EQ(dofileOutcome(context.luaState(), path, false), "true|8");
    std::remove(path.c_str());
    lua_close(bare);
}

// ---------------------------------------------------------------------------
// State replacement

TEST_F(KaLuaTest, ReplacingTheStateEndsItsThreads)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);
    KaLuaContext other;
    // A thread on another state, to show that replacing one state leaves threads of the others
    // alone.
    KaLuaThread onOther(other);

    // A released, suspended thread and one its owner still holds.
    KaLuaThread* suspended = KaLuaThread::create(context);
    suspended->Execute("Pause");
    suspended->release();
    KaLuaThread held(context);
    ASSERT_TRUE(isLive(suspended));

    // The two threads of the old state end differently: the released one is deleted, while the
    // held one stays valid for its owner but loses its coroutine and its registry reference.
    context.create();
    EXPECT_TRUE(context.isValid());
    EXPECT_FALSE(isLive(suspended));
    EXPECT_TRUE(isLive(&held));
    EXPECT_EQ(held.thread(), nullptr);
    EXPECT_EQ(held.reference(), LUA_NOREF);
    EXPECT_NE(onOther.thread(), nullptr);

    capture();
    // Calls on a detached thread are silent and do nothing. In particular they must not run in the
    // new state, which the last check confirms.
    held.Execute("Record");
    held.executeFile("lua/calls.lua");
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(context.global("calls").type(), KaVariant::Empty); // a fresh state
}

TEST_F(KaLuaTest, ScriptsLeftSuspendedEndWithTheirContext)
{
    {
        KaLuaContext context;
        KaLuaScript script;
        script.load("lua/toplevel_yield.lua");
        script.attachToContext(&context);
        script.execute();
        EXPECT_TRUE(context.global("before").toBool());
        EXPECT_EQ(context.global("after").type(), KaVariant::Empty);
        // The file yields at its top level, so its thread stays suspended in the list after
        // execute() returns. The end of the block must remove it.
        EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore + 1);
    }
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

namespace {
// Lua takes a plain C function, which can't capture the context, so the test passes it through
// this global.
KaLuaContext* g_replacedContext = nullptr;
}

TEST_F(KaLuaTest, StateReplacedByItsOwnScriptClosesAfterTheCall)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);
    g_replacedContext = &context;
    context.registerCFunction("replaceStateFromScript", [](lua_State*) -> int {
        // This runs inside a call on the very state being replaced. Closing that state at once
        // would free the stack the script is still running on, so the close has to wait until the
        // call returns.
        g_replacedContext->create();
        return 0;
    });
    lua_State* before = context.luaState();

    capture();
    script.execute("ReplaceState");
    EXPECT_EQ(captured(), "");
    // Compare the old pointer by value only, since its state is closed by now. The addresses
    // differ because the old state was still open when the new one was allocated.
    EXPECT_NE(context.luaState(), before);
    EXPECT_EQ(context.global("afterReplace").type(), KaVariant::Empty);
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);

    // The new state works.
    script.execute();
    script.execute("Record", KaVariant(int32_t(2)));
    EXPECT_EQ(numberGlobal(context, "calls"), 1.0);
    g_replacedContext = nullptr;
}

namespace {
KaLuaThread* g_runningThread = nullptr;
}

TEST_F(KaLuaTest, ThreadReleasedWhileRunningIsDeletedWhenItReturns)
{
    KaLuaContext context;
    KaLuaScript script;
    loadCalls(context, script);
    context.registerCFunction("releaseRunningThread", [](lua_State*) -> int {
        // Released from within its own call, the thread must live until that call ends, because
        // the coroutine is still executing on it.
        g_runningThread->release();
        return 0;
    });
    g_runningThread = KaLuaThread::create(context);
    g_runningThread->Execute("ReleaseSelf");
    // The thread was deleted as Execute ended, so the pointer is cleared and not used again.
    g_runningThread = nullptr;
    // Shows that the script went on normally after the release.
    EXPECT_TRUE(context.global("afterRelease").toBool());
    EXPECT_EQ(KaLuaThread::liveThreads().size(), m_threadsBefore);
}

// ---------------------------------------------------------------------------
// Panic

TEST(KaLuaPanicDeathTest, PanicIsLoggedThroughTheFlushingLog)
{
    // In this style the child process starts the test binary anew and runs just this test, so it
    // doesn't inherit a half-copied set of threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH matches what the child writes to stderr, hence the dup2 that points stdout
    // there. The one log line is far below the 64 KiB buffer and would be lost in the abort unless
    // flushed. lua_error is raised outside any protected call, which sends it to the panic
    // handler.
    EXPECT_DEATH(
        {
            // Fully buffered output on the death test's channel: only an
            // explicit flush gets the line out before the abort.
            std::fflush(stdout);
            std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
            dup2(2, 1);
            KaLuaContext context;
            lua_State* state = context.luaState();
            lua_pushstring(state, "unprotected failure");
            lua_error(state);
        },
        "Lua: unprotected failure\n");
}
