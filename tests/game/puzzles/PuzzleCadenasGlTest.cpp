// The padlock on a window of its own: digits to wheel positions and
// pictures, a solve whose win comes only after its delay, the record's
// flags, two visits, the skip and the exit, no script state, a win that
// waits in its coroutine, a padlock solved as it opens, the hint, and a GUI
// script that lacks its widgets.
#include <string>
#include <gtest/gtest.h>

#include "PuzzleGlFixture.h"
#include "core/KaLua.h"
#include "puzzles/PuzzleCadenas.h"

namespace {

using katest::quietly;

// The returned text sets the wheels' picture prefixes, the hint and the skip delay as Lua globals,
// takes "init" and "solution" from the arguments, then builds the widgets. The prefixes mix
// separators on purpose: "W\\\\c" in C++ reaches the file as W\\c and Lua reads it as W\c. The
// wheel() helper names the button "molette" plus the index and its sprite the same with "Sprite"
// added.
std::string padlockScript(const char* init, const char* solution)
{
    return std::string("molette0 = 'W/a'\nmolette1 = 'W/b'\nmolette2 = 'W\\\\c'\nmolette3 = 'W//d'\n"
                       "chiffres = 'padlock.hint'\nskipDelay = '5'\n") +
           "init = '" + init + "'\nsolution = '" + solution + "'\n" +
           "local function wheel(i) return KaButtonLayout{name = 'molette' .. i, sizeType = Percent,\n"
           "  size = {0.1, 0.1}, KaSpriteLayout{name = 'molette' .. i .. 'Sprite'}} end\n"
           "KaButtonLayout{name = 'PuzzleCadenas', sizeType = Percent, size = {1, 1},\n"
           "  wheel(0), wheel(1), wheel(2), wheel(3),\n"
           "  KaButtonLayout{name = 'chiffres'}, KaButtonLayout{name = 'quit'}}\n";
}

// Each test starts with a padlock made but not yet entered, so it can still choose whether to
// attach a script state or to write another puzzle file.
class PuzzleCadenasGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // has to be asked for before going on.
        if (HasFatalFailure())
            return;
        writeScript("0-0-0-0", "1-2-3-4");
        padlock = make<PuzzleCadenas>();
    }

    void writeScript(const char* init, const char* solution)
    {
        // The puzzle file takes effect at enter(), so a test may replace it after SetUp and before
        // the visit.
        katest::writeFile(work + "Puzzles/PuzzleCadenas/PuzzleCadenas.lua", padlockScript(init, solution));
    }
    void enter()
    {
        quietly([&] { padlock->enter(); });
    }
    // Presses on the wheel; false when one was refused.
    bool turn(int wheel, int presses)
    {
        // The wheel buttons are "molette0" to "molette3". The loop stops at the first refused
        // press, so a false result can leave the wheel partly turned.
        const std::string name = "molette" + std::to_string(wheel);
        for (int i = 0; i < presses; ++i)
            if (!press(padlock->gui, name.c_str()))
                return false;
        return true;
    }
    // Holds for wheels that start at "0-0-0-0", position 9, with the solution "1-2-3-4", positions
    // 0 to 3. Wheel 0 needs one press (9 to 0), wheel 3 needs four (9, 0, 1, 2, 3). The && stops
    // at the first refusal, and the last press on wheel 3 is the one that solves.
    bool solve() { return turn(0, 1) && turn(1, 2) && turn(2, 3) && turn(3, 4); }

    PuzzleCadenas* padlock = nullptr;
};

TEST(PuzzleCadenasRulesTest, DigitsAreWheelPositionsAndPositionsPicturesNumberedFromOne)
{
    struct Case
    {
        int digit;
        int position;
        const char* picture;
    };
    // The position is the digit plus 9, modulo 10: 1 gives 0, 0 gives 9, and digits out of range
    // wrap, so -1 gives 8 and 11 gives 0. The picture's number is the position plus one on four
    // figures, and the doubled backslash of the prefix comes out as a single slash.
    const Case cases[] = {{1, 0, "W/x0001.png"}, {9, 8, "W/x0009.png"}, {0, 9, "W/x0010.png"},
                          {3, 2, "W/x0003.png"}, {-1, 8, "W/x0009.png"}, {11, 0, "W/x0001.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        const int position = PuzzleCadenas::digitToPosition(c.digit);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(PuzzleCadenas::wheelPicture("W\\\\x", position), c.picture);
    }
}

TEST_F(PuzzleCadenasGlTest, SolvedItDisablesEverythingAtOnceAndWinsTwoSecondsLater)
{
    startScript();
    enter();
    ASSERT_TRUE(padlock->isRunning());
    EXPECT_EQ(context.calls, std::vector<std::string>{"setCursor 2D/arrow6.png"});
    // "init" is 0-0-0-0, and the digit 0 sits at position 9.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(padlock->values[i], 9);
    // The solution is held in positions too: its digits 1 and 4 become 0 and 3.
    EXPECT_EQ(padlock->solution[0], 0);
    EXPECT_EQ(padlock->solution[3], 3);

    // Ten presses bring a wheel back.
    ASSERT_TRUE(turn(2, 10));
    EXPECT_EQ(padlock->values[2], 9);

    // The first frame after the start counts no time.
    run(4010);
    ASSERT_TRUE(solve());
    for (const char* name : {"molette0", "molette1", "molette2", "molette3", "quit"})
        EXPECT_EQ(padlock->gui.buttonLayout(name)->state(), KaButtonLayout::Disabled) << name;
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    // A press in the delay does nothing.
    EXPECT_FALSE(turn(0, 1));
    EXPECT_EQ(padlock->values[0], 0);

    // 1950 ms stays just short of the two-second delay, and the 60 ms that follow pass it.
    run(1950);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(padlock->isRunning());
    run(60);
    EXPECT_EQ(scriptCalls(), "PuzzleCadenasWin;");
    EXPECT_FALSE(padlock->isRunning());
    // The runs add up to 4010 + 1950 + 60 = 6020 ms, so the delay before the win counts as played
    // time and the total is kept in whole seconds.
    EXPECT_EQ(padlock->playedTime, 6);
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleCadenas");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_FALSE(record->skipped);
    EXPECT_EQ(record->played, 6);
    EXPECT_EQ(record->tries, 1);
    EXPECT_FALSE(timeHandler.overlayShown);
    // Objects queued for deletion are flushed first, so the count shows what the closed padlock
    // really keeps.
    KaObject::deletePendingObjects();
    EXPECT_EQ(padlock->children().size(), 0u);
}

TEST_F(PuzzleCadenasGlTest, TwoVisitsCountTwoTriesAndCarryTheTimeTheExitAndTheSkipMarkTheirOwn)
{
    startScript();
    enter();
    ASSERT_TRUE(turn(0, 3));
    run(10010);
    ASSERT_TRUE(click(padlock->gui, "quit"));
    EXPECT_EQ(scriptCalls(), "PuzzleCadenasExit;");
    // 10010 ms make 10 whole seconds. The second visit adds its 6 to them, which gives the 16
    // checked below.
    EXPECT_EQ(padlock->playedTime, 10);
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleCadenas");
    EXPECT_FALSE(record->won);
    EXPECT_FALSE(record->skipped);

    // Every visit starts from "init".
    enter();
    EXPECT_EQ(padlock->values[0], 9);
    EXPECT_EQ(timeHandler.tries("PuzzleCadenas"), 2);
    run(6010);
    // The signal is raised directly, so the test does not depend on the skip button being on
    // screen.
    timeHandler.skipSignal.call();
    EXPECT_EQ(scriptCalls(), "PuzzleCadenasExit;PuzzleCadenasSkip;");
    EXPECT_EQ(padlock->playedTime, 16);
    record = timeHandler.findRecord("PuzzleCadenas");
    EXPECT_TRUE(record->skipped);
    EXPECT_FALSE(record->won);
    EXPECT_EQ(record->played, 16);
}

TEST_F(PuzzleCadenasGlTest, WithoutAScriptStateTheOutcomesCloseThePadlockAndCallNothing)
{
    // startScript() is left out here, so there is no state in which an end function or its
    // coroutine could run.
    enter();
    ASSERT_TRUE(solve());
    run(2100);
    EXPECT_FALSE(padlock->isRunning());
    EXPECT_TRUE(timeHandler.findRecord("PuzzleCadenas")->won);
    EXPECT_EQ(KaLuaThread::liveThreads().size(), 0u);
}

TEST_F(PuzzleCadenasGlTest, AWinThatWaitsKeepsItsCoroutineUntilItEnds)
{
    startScript();
    // The flag is a global of the script state, so it can be set only after startScript() has
    // created that state.
    lua.setGlobal("waitOnWin", true);
    const unsigned int before = KaLuaThread::liveThreads().size();
    enter();
    ASSERT_TRUE(solve());
    run(2100);
    EXPECT_EQ(scriptCalls(), "PuzzleCadenasWin;");
    ASSERT_EQ(KaLuaThread::liveThreads().size(), before + 1);
    // A new thread is added at the end of the list, so the old size is the index of the one the
    // win started.
    KaLuaThread* waiting = KaLuaThread::liveThreads()[before];
    EXPECT_EQ(waiting->status(), LUA_YIELD);
    EXPECT_TRUE(waiting->autoDelete());
    // Resumed, it ends and deletes itself.
    waiting->_resume(0);
    EXPECT_EQ(KaLuaThread::liveThreads().size(), before);
}

TEST_F(PuzzleCadenasGlTest, APadlockSolvedAsItOpensRunsItsVictoryOnceTheOverlayIsUp)
{
    startScript();
    // This replaces the file written in SetUp, so the wheels stand on the solution before any
    // press.
    writeScript("1-2-3-4", "1-2-3-4");
    enter();
    EXPECT_TRUE(timeHandler.overlayShown);
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    // A padlock that opens solved must not offer the skip during its victory delay.
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
    EXPECT_EQ(padlock->gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    run(2010);
    EXPECT_EQ(scriptCalls(), "PuzzleCadenasWin;");
}

TEST_F(PuzzleCadenasGlTest, TheHintSpeaksTheScriptsLineWithItsVoice)
{
    enter();
    // enter() has already recorded its cursor call, so the list is emptied to leave the hint's
    // call alone.
    context.calls.clear();
    ASSERT_TRUE(click(padlock->gui, "chiffres"));
    EXPECT_EQ(context.calls,
              std::vector<std::string>{"launchDialog padlock.hint padlock.hint.ogg 0 [||] 0"});
}

TEST_F(PuzzleCadenasGlTest, AScriptWithoutItsWidgetsAndValuesIsLoggedAndThePadlockStillWorks)
{
    startScript();
    // Only the root and one wheel button exist, without sprites, "quit" or any of the text values,
    // so each lookup has to cope with a missing entry.
    katest::writeFile(work + "Puzzles/PuzzleCadenas/PuzzleCadenas.lua",
                      "KaButtonLayout{name = 'PuzzleCadenas', KaButtonLayout{name = 'molette0'}}\n");
    const std::string log = katest::capturedStdout([&] { padlock->enter(); });
    EXPECT_NE(log.find("has no button \"quit\""), std::string::npos) << log;
    EXPECT_NE(log.find("has no sprite \"molette1Sprite\""), std::string::npos) << log;
    EXPECT_NE(log.find("has no text value \"init\""), std::string::npos) << log;
    ASSERT_TRUE(padlock->isRunning());
    // Without "init" or "solution" the reset positions are turned as
    // digits: 0 is position 9 on every wheel, and the padlock is solved.
    EXPECT_EQ(padlock->values[0], 9);
    run(2010);
    EXPECT_EQ(scriptCalls(), "PuzzleCadenasWin;");
}

} // namespace
