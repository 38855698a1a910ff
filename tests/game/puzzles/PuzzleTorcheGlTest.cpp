// The torch sequence on a window of its own with the test clock: the mask
// up and down by the delays and the end, a second run after a full one, a
// restart in the middle, a stop that leaves no step behind, delays that are
// no numbers, a restart past the delays, the two pictures, a second start.
#include <string>
#include <gtest/gtest.h>

#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleTorche.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// The overlay's script with that "delay" line (Lua, as it stands).
std::string torchScript(const std::string& delayLine)
{
    return "spriteTorche = 'T\\\\torch.png'\nspriteNightmare = 'T//nightmare.png'\n" + delayLine + "\n" +
           "KaLayout{name = 'PuzzleTorche', sizeType = Percent, size = {1, 1},\n"
           "  KaSpriteLayout{name = 'spriteTorche', sizeType = Percent, size = {1, 1}},\n"
           "  KaSpriteLayout{name = 'cache', sizeType = Percent, size = {1, 1}}}\n";
}

const char* const kExitScript = "exits = 0\n"
                                "function PuzzleTorcheExit()\n"
                                "  exits = exits + 1\n"
                                "  calls = calls .. 'PuzzleTorcheExit;'\n"
                                "end\n";

class PuzzleTorcheGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript("delay = '500,1000,250'");
        torch = attach(new PuzzleTorche(context), &PuzzleTorche::stop);
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kExitScript), 0);
    }

    void writeScript(const std::string& delayLine)
    {
        katest::writeFile(work + "Puzzles/PuzzleTorche/PuzzleTorche.lua", torchScript(delayLine));
    }
    std::string enter(bool flag = true)
    {
        return katest::capturedStdout([&] { torch->enter(flag); });
    }
    std::string restart()
    {
        return katest::capturedStdout([&] { torch->restartStep(); });
    }
    // 'U' mask up, 'D' mask down, 'C' closed.
    char state() const
    {
        if (!torch->isRunning())
            return 'C';
        KaILayout* cache = torch->gui.layout("cache");
        return cache && cache->visible() ? 'U' : 'D';
    }
    // Frames of 10 ms for that long: each state with the milliseconds it
    // lasted, "U500 D1000 U250 C"; the last one open-ended.
    std::string trace(int milliseconds)
    {
        std::string out;
        char current = state();
        int since = 0;
        for (int t = 10; t <= milliseconds; t += 10) {
            run(10);
            const char now = state();
            if (now != current) {
                out += std::string(1, current) + std::to_string(t - since) + " ";
                current = now;
                since = t;
            }
        }
        return out + current;
    }
    int exits() { return int(lua.global("exits").toDouble()); }

    PuzzleTorche* torch = nullptr;
};

TEST_F(PuzzleTorcheGlTest, ThreeDelaysGiveMaskUpDownUpThenTheExitAndTheOverlayCloses)
{
    enter();
    ASSERT_TRUE(torch->isRunning());
    EXPECT_EQ(torch->name(), "puzzleTorche");
    EXPECT_EQ(torch->delays.size(), 3u);
    // Black, and no step until the script starts one.
    EXPECT_EQ(torch->gui.layout("cache")->color(), KaColor(0, 0, 0, 255));
    run(2000);
    EXPECT_EQ(exits(), 0);
    EXPECT_EQ(torch->stepIndex, 0);
    EXPECT_TRUE(torch->isRunning());

    restart();
    EXPECT_EQ(trace(2000), "U500 D1000 U250 C");
    EXPECT_EQ(scriptCalls(), "PuzzleTorcheExit;");
    EXPECT_EQ(torch->stepIndex, 3);
    KaObject::deletePendingObjects();
    EXPECT_EQ(torch->children().size(), 0u);
    EXPECT_FALSE(torch->stepTimer.alarmArmed);
}

TEST_F(PuzzleTorcheGlTest, ASecondRunAppendsTheDelaysAndFollowsTheWholeListsParity)
{
    enter();
    run(10);
    restart();
    ASSERT_EQ(trace(2000), "U500 D1000 U250 C");
    enter();
    EXPECT_EQ(torch->delays.size(), 6u);
    EXPECT_EQ(torch->stepIndex, 3);
    // The first frame after the timer's start counts no time.
    run(10);
    restart();
    // Steps 3, 4 and 5: up (restarted), up (even), down (odd).
    EXPECT_EQ(trace(2000), "U1500 D250 C");
    EXPECT_EQ(exits(), 2);
}

TEST_F(PuzzleTorcheGlTest, ARestartInTheMiddleShowsTheMaskAndRunsTheStepAgain)
{
    enter();
    restart();
    run(700);
    ASSERT_EQ(state(), 'D');
    ASSERT_EQ(torch->stepIndex, 1);
    restart();
    EXPECT_EQ(state(), 'U');
    // Step 1's whole second again, then step 2 (up) for its quarter.
    run(980);
    EXPECT_EQ(torch->stepIndex, 1);
    run(40);
    EXPECT_EQ(torch->stepIndex, 2);
    EXPECT_EQ(trace(400), "U230 C");
}

TEST_F(PuzzleTorcheGlTest, AStopInTheMiddleLeavesNoStepAndALaterStartResumesThere)
{
    enter();
    restart();
    run(700);
    ASSERT_EQ(torch->stepIndex, 1);
    torch->stop();
    EXPECT_FALSE(torch->isRunning());
    EXPECT_FALSE(torch->stepTimer.alarmArmed);
    EXPECT_TRUE(torch->stepTimer.stopped);

    // Started again, it waits for the script however long it takes.
    enter();
    run(3000);
    EXPECT_EQ(torch->stepIndex, 1);
    EXPECT_EQ(exits(), 0);
    EXPECT_TRUE(torch->isRunning());
    // Resumed at step 1: its second, then steps 2 to 5.
    restart();
    EXPECT_EQ(trace(4000), "U1250 D500 U1000 D250 C");
    EXPECT_EQ(exits(), 1);
    // Stopping a closed sequence does nothing.
    torch->stop();
    torch->restartStep();
    EXPECT_FALSE(torch->isRunning());
    EXPECT_FALSE(torch->stepTimer.alarmArmed);
}

TEST_F(PuzzleTorcheGlTest, DelaysThatAreNoNumbersRepeatTheOneBefore)
{
    struct Case
    {
        const char* line;
        std::vector<int> delays;
        const char* logged;
    };
    const Case cases[] = {
        {"delay = '300,x,,200,y'", {300, 300, 300, 200, 200}, "delay \"x\" is no number: 300 ms again"},
        {"delay = 'a,40'", {0, 40}, "delay \"a\" is no number: 0 ms again"},
        {"delay = '-5,20'", {0, 20}, "delay -5 ms taken as 0"},
        {"delay = '12abc,7'", {0, 7}, "delay \"12abc\" is no number: 0 ms again"},
        {"delay = '40, 12 ,7'", {40, 12, 7}, ""},
        {"delay = 500", {}, "\"delay\" gives no delay"},
        {"delay = ''", {}, "\"delay\" gives no delay"},
        {"", {}, "\"delay\" gives no delay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        torch->stop();
        torch->delays.clear();
        writeScript(c.line);
        const std::string log = enter();
        ASSERT_EQ(torch->delays.size(), c.delays.size());
        for (unsigned int i = 0; i < c.delays.size(); ++i)
            EXPECT_EQ(torch->delays[i], c.delays[i]) << i;
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("[PuzzleTorche]"), std::string::npos) << log;
    }
}

TEST_F(PuzzleTorcheGlTest, ARestartPastTheDelaysDoesNothingButTheLogLine)
{
    writeScript("delay = '100'");
    enter();
    run(10);
    restart();
    ASSERT_EQ(trace(300), "U100 C");
    // A start whose "delay" gives no number: the index stays past the list.
    writeScript("delay = ''");
    enter();
    ASSERT_EQ(torch->stepIndex, 1);
    ASSERT_EQ(torch->delays.size(), 1u);
    const std::string log = restart();
    EXPECT_NE(log.find("[PuzzleTorche] restartStep - step 1 is past the 1 delays\n"), std::string::npos) << log;
    EXPECT_FALSE(torch->stepTimer.alarmArmed);
    run(500);
    EXPECT_TRUE(torch->isRunning());
    EXPECT_EQ(exits(), 1);
}

TEST_F(PuzzleTorcheGlTest, TheFlagPicksTheTorchOrTheNightmarePicture)
{
    struct Case
    {
        bool flag;
        const char* picture;
    };
    for (const Case& c : {Case{true, "T/torch.png"}, Case{false, "T/nightmare.png"}}) {
        SCOPED_TRACE(c.picture);
        quietly([&] { torch->enter(c.flag); });
        KaSpriteLayout* sprite = torch->gui.spriteLayout("spriteTorche");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(std::string(sprite->surface->path().c_str()), c.picture);
        torch->stop();
    }
    // Without the value: logged, nothing loaded.
    katest::writeFile(work + "Puzzles/PuzzleTorche/PuzzleTorche.lua",
                      "delay = '1'\nKaLayout{name = 'PuzzleTorche', KaSpriteLayout{name = 'spriteTorche'},\n"
                      "  KaSpriteLayout{name = 'cache'}}\n");
    const std::string log = enter(false);
    EXPECT_NE(log.find("[PuzzleTorche] enter - \"spriteNightmare\" names no picture\n"), std::string::npos) << log;
    EXPECT_TRUE(torch->isRunning());
}

TEST_F(PuzzleTorcheGlTest, ASecondStartWhileOpenIsLoggedAndChangesNothing)
{
    enter();
    run(10);
    restart();
    run(200);
    const std::string log = enter(false);
    EXPECT_NE(log.find("[PuzzleTorche] enter - the sequence is on screen already\n"), std::string::npos) << log;
    EXPECT_EQ(torch->delays.size(), 3u);
    EXPECT_EQ(trace(2000), "U300 D1000 U250 C");
    // Without its root layout it stays closed.
    katest::writeFile(work + "Puzzles/PuzzleTorche/PuzzleTorche.lua", "delay = '1'\n");
    const std::string missing = enter();
    EXPECT_FALSE(torch->isRunning());
    EXPECT_NE(missing.find("PuzzleTorche stays closed without its root layout"), std::string::npos) << missing;
}

} // namespace
