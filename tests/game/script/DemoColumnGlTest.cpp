// The library's column and the countdown played on the demo: the column's
// marker opens it, its pins turn at a click to the pattern chalked on the
// wall, the solved column falls back and opens 3 s after the last turn;
// skipped, it opens all the same, and its pins are in the saved game either
// way; opened either way, it says so in the dialog box. The clock's first
// winding says so too once its film is over. A saved game that recorded a
// running countdown, written here as a
// player's earlier session would have, comes back with it: shown, its gauge
// cut, "PuzzleTimerEnd" at its end. The scripts set its duration and stop
// it.
#include <string>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleColonne.h"

namespace {

// The pattern on the wall: the pins' positions from the top.
const int kSolution[8] = {1, 3, 0, 2, 2, 0, 3, 1};

class DemoColumnGlTest : public katest::DemoScriptTest
{
protected:
    bool enterLibrary()
    {
        return jumpTo("Library", false);
    }
    // The new game's panels read out, as a player in the library has
    // read them: they would stand over the dialog box.
    bool tutorialRead()
    {
        return game->until([&] { return !game->shows("tutorialUp"); }, 30000000);
    }

    // A click on the column itself, the view turned to it first; false when
    // no point of the screen picks it or the column does not show.
    bool openColumn()
    {
        return katest::clickWarpObject(*game, "column", {180.0f, 160.0f, 200.0f}, {0.0f, 20.0f, -20.0f}) &&
               game->shows("pin0");
    }

    void turn(int pin, int clicks)
    {
        for (int i = 0; i < clicks; ++i)
            ASSERT_TRUE(game->click("pin" + std::to_string(pin)));
    }

    // The column's element as the saved game "0.xml" keeps it.
    std::string savedColumn()
    {
        warp().saveAs("0.xml");
        const std::string save = game->saveFile("Profile1/0.xml");
        const size_t at = save.find("<PuzzleColonne ");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("/>", at) + 2 - at);
    }
};

TEST_F(DemoColumnGlTest, ThePatternOnTheWallOpensTheColumnThreeSecondsAfterTheLastTurn)
{
    ASSERT_TRUE(enterLibrary());
    EXPECT_EQ(savedColumn(), "(none)");
    ASSERT_TRUE(openColumn()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    EXPECT_FALSE(warp().isScreenFree(false));
    for (int pin = 0; pin < 7; ++pin)
        ASSERT_NO_FATAL_FAILURE(turn(pin, kSolution[pin]));
    EXPECT_EQ(savedColumn(), "<PuzzleColonne playedTime=\"0\" states=\"1-3-0-2-2-0-3-0\" />");
    ASSERT_NO_FATAL_FAILURE(turn(7, 1));
    ASSERT_TRUE(game->run(2200000));
    EXPECT_FALSE(global("columnOpen"));
    EXPECT_EQ(std::string(warp().puzzle<PuzzleColonne>().statesText().c_str()), "0-0-0-0-0-0-0-0");
    ASSERT_TRUE(game->run(1000000));
    EXPECT_NE(game->log().find("[Library] the column opens, tries 1\n"), std::string::npos);
    EXPECT_TRUE(global("columnSolved"));
    EXPECT_FALSE(game->shows("pin0"));
    ASSERT_TRUE(tutorialRead());
    ASSERT_NO_FATAL_FAILURE(hearLine("The column's pins are set: the column opens."));
    EXPECT_TRUE(warp().isScreenFree(false));
    const PuzzleTimeHandler::PuzzleTimeData* record = warp().puzzleTimeHandler.findRecord("PuzzleColonne");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(savedColumn(), "<PuzzleColonne playedTime=\"" + std::to_string(record->played) +
                                 "\" states=\"0-0-0-0-0-0-0-0\" />");
    EXPECT_FALSE(openColumn());
}

TEST_F(DemoColumnGlTest, AGameLeftInTheVictoryDelayNeverWinsLater)
{
    ASSERT_TRUE(enterLibrary());
    ASSERT_TRUE(openColumn());
    for (int pin = 0; pin < 8; ++pin)
        ASSERT_NO_FATAL_FAILURE(turn(pin, kSolution[pin]));
    ASSERT_TRUE(game->run(1000000));
    warp().unloadInGameGui();
    EXPECT_FALSE(warp().puzzle<PuzzleColonne>().isRunning());
    EXPECT_EQ(warp().puzzle<PuzzleColonne>().parent(), nullptr);
    ASSERT_TRUE(game->run(3000000));
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    ASSERT_TRUE(warp().load("save.xml"));
    ASSERT_TRUE(game->run(4000000));
    EXPECT_EQ(game->log().find("[Library] the column opens"), std::string::npos);
    EXPECT_EQ(warp().puzzleTimeHandler.findRecord("PuzzleColonne"), nullptr);
}

TEST_F(DemoColumnGlTest, SkippedTheColumnOpensAndItsPinsComeBackWithTheSave)
{
    app().options().difficulty = false;
    ASSERT_TRUE(enterLibrary());
    ASSERT_TRUE(openColumn());
    turn(2, 3);
    turn(5, 1);
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(game->shows("pin0"));
    EXPECT_TRUE(global("columnSkipped"));
    EXPECT_TRUE(global("columnOpen"));
    ASSERT_TRUE(tutorialRead());
    ASSERT_NO_FATAL_FAILURE(hearLine("The column's pins are set: the column opens."));
    const std::string saved = savedColumn();
    EXPECT_NE(saved.find("states=\"0-0-3-0-0-1-0-0\""), std::string::npos) << saved;

    // A new game forgets the pins; the save brings them back.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_EQ(std::string(warp().puzzle<PuzzleColonne>().statesText().c_str()), "0-0-0-0-0-0-0-0");
    ASSERT_TRUE(warp().load("0.xml"));
    EXPECT_EQ(std::string(warp().puzzle<PuzzleColonne>().statesText().c_str()), "0-0-3-0-0-1-0-0");
    EXPECT_TRUE(warp().puzzleTimeHandler.findRecord("PuzzleColonne")->skipped);
}

TEST_F(DemoColumnGlTest, TheClockWoundSaysSoOnceItsFilmIsOverAndOnlyTheFirstTime)
{
    ASSERT_TRUE(enterLibrary());
    ASSERT_TRUE(tutorialRead());
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        const size_t before = game->log().size();
        ASSERT_TRUE(katest::clickWarpObject(*game, "clock", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, 15.0f, -15.0f}));
        ASSERT_TRUE(game->until(
            [&] { return game->log().find("[Library] the film Movies/Clock.ogv is over\n", before) != std::string::npos; },
            10000000));
        if (click == 0) {
            ASSERT_NO_FATAL_FAILURE(hearLine("The clock is wound: it keeps time again."));
        } else {
            ASSERT_TRUE(game->run(1000000));
            EXPECT_FALSE(warp().dialog.isLockButtonVisible());
            EXPECT_EQ(game->log().find("[Dialog2] pushDialog - id: library.clockWound", before), std::string::npos);
        }
    }
}

TEST_F(DemoColumnGlTest, ASavedRunningCountdownComesBackInTheLibraryAndRunsOut)
{
    katest::writeFile(game->saveFolder() + "/Profile1/timer.xml",
                      "<?xml version=\"1.0\" ?>\n<PuzzleTimer><PuzzleEnCours value=\"1\" /><TimeLeft value=\"4\" />"
                      "</PuzzleTimer>\n<WarpName name=\"3D/Library.wp\" />\n");
    ASSERT_TRUE(warp().load("timer.xml"));
    PuzzleTimer& countdown = warp().puzzleTimer;
    ASSERT_EQ(countdown.running, 1);
    ASSERT_TRUE(game->until([&] { return warp().currentWarpName() == "3D/Library.wp"; }, 60000000));
    EXPECT_TRUE(game->shows("PuzzleTimer"));
    EXPECT_TRUE(game->shows("JaugeFg"));
    EXPECT_FALSE(warp().isScreenFree(false));
    // Under the planks.
    KaArray<KaI3DObject2*>& layers = app().orientationLayout().children();
    const KaI3DObject2* overlay = countdown.gui.layout("PuzzleTimer");
    for (unsigned int i = 0; i < layers.size(); ++i)
        if (layers[i] == overlay) {
            ASSERT_LT(i + 1, layers.size());
            EXPECT_EQ(layers[i + 1], static_cast<KaI3DObject2*>(&app().rotationAnim()));
        }
    ASSERT_TRUE(game->until([&] { return countdown.timeLeft == 3; }, 60000000));
    // The demo's countdown lasts 20 s.
    EXPECT_FLOAT_EQ(countdown.gui.spriteLayout("JaugeFg")->surface->topCropping, 0.85f);
    ASSERT_TRUE(game->until([&] { return countdown.running == 0; }, 60000000));
    EXPECT_NE(game->log().find("[Library] the time is up\n"), std::string::npos);
    EXPECT_FALSE(game->shows("PuzzleTimer"));
    EXPECT_TRUE(warp().isScreenFree(false));
    play("ended = timeUp == 1");
    EXPECT_TRUE(global("ended"));

    // The scripts: a new duration while it counts, and its stop, twice.
    ASSERT_TRUE(warp().load("timer.xml"));
    ASSERT_TRUE(game->until([&] { return warp().currentWarpName() == "3D/Library.wp"; }, 60000000));
    play("PuzzleTimerSetDifficulty(30)");
    EXPECT_EQ(countdown.timeLeft, 30);
    ASSERT_TRUE(game->until([&] { return countdown.timeLeft == 29; }, 60000000));
    play("PuzzleTimerExit() PuzzleTimerExit()");
    EXPECT_EQ(countdown.running, 0);
    EXPECT_FALSE(game->shows("PuzzleTimer"));
    ASSERT_TRUE(game->run(2000000));
    EXPECT_EQ(countdown.timeLeft, 29);
}

} // namespace
