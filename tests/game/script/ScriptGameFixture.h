#pragma once
// A game on the fixture warps with the game's interface installed, and a
// way to run script code in it as the warp script's callbacks run: in a
// coroutine of its state.
#include <string>
#include <gtest/gtest.h>

#include "app/WarpGameFixture.h"
#include "script/GameScriptApi.h"

namespace katest {

class ScriptGameTest : public WarpGameTest
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
        WarpGameTest::SetUp();
        if (!HasFatalFailure())
            startGame();
    }

    // Runs the code; returns the log lines it wrote.
    std::string script(const std::string& code)
    {
        const size_t before = harness->log().size();
        lua_State* state = game().scriptContext.luaState();
        EXPECT_EQ(luaL_loadbuffer(state, code.data(), code.size(), "=step"), LUA_OK);
        lua_setglobal(state, "TestStep");
        game().warpScript.execute("TestStep");
        return logSince(before);
    }
    // The same, for code that must run without a script error.
    void play(const std::string& code)
    {
        const std::string log = script(code);
        EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
    }
    // What the expression gives, through tostring.
    std::string value(const std::string& expression)
    {
        scriptNotes().clear();
        play("Note(tostring(" + expression + "))");
        return scriptNotes().empty() ? std::string("(no value)") : scriptNotes().back();
    }
};

} // namespace katest
