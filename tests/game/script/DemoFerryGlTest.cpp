// The river's ferry played on the demo as a player plays it: from the hall
// to the garden and down to the river bank, a click on the moored ferry
// opens the crossing over the frozen bank. The paddles take the boat along
// the channels of the map: the narrows swap the algae over, the shallows
// let the water fall so that the way up opens, the cliff's stone gives the
// weight the last channel wants, and the move off the map lands the player
// on the far bank 4 s later. A second stone sinks the boat and the crossing
// starts over. Skipped, the player lands on the far bank all the same;
// left by "quit", the ferry stays moored and its three sounds stop. Each
// visit's record counts that visit's seconds. The map's corner says what
// the screen is and what to do, clear of the controls.
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenReadable.h"
#include "ScreenRects.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzlePasseur.h"

namespace {

class DemoFerryGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzlePasseur& ferry() { return warp().puzzle<PuzzlePasseur>(); }

    // From the hall to the garden, then down to the river bank.
    void walkToTheRiver()
    {
        ASSERT_TRUE(walkInto("Garden"));
        ASSERT_TRUE(walkInto("RiverBank"));
    }
    // A click on the ferry, the crossing up over the bank.
    bool openFerry() { return player->clickObject("ferry") && game->step() && ferry().isRunning(); }

    KaLayout* widget(const char* name) { return dynamic_cast<KaLayout*>(ferry().gui.layout(name)); }
    // The paddle clicked, then the boat at rest again.
    void paddle(const char* name)
    {
        KaButtonLayout* button = ferry().gui.buttonLayout(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        ASSERT_TRUE(player->click(button)) << name;
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(ferry().isBusy()) << name;
        ASSERT_TRUE(game->until([] { return !ferry().isBusy(); }, 10000000)) << name;
    }
    bool at(int row, int column) { return ferry().currentRow == row && ferry().currentColumn == column; }
    // The route from the near bank to the last channel: the narrows, the
    // shallows, up, and the stone's cell.
    void paddleToTheLastChannel()
    {
        for (const char* name : {"paddleRight", "paddleRight"})
            ASSERT_NO_FATAL_FAILURE(paddle(name));
        ASSERT_TRUE(at(1, 2));
        // The narrows swapped the algae over: the map shows the other set.
        EXPECT_EQ(ferry().algaeSet, 1);
        EXPECT_FALSE(game->shows("obstacle0"));
        EXPECT_TRUE(game->shows("obstacle1"));
        ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
        ASSERT_TRUE(at(1, 3));
        // Straight on, the algae turn the boat back.
        ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
        EXPECT_TRUE(at(1, 3));
        ASSERT_NO_FATAL_FAILURE(paddle("paddleDown"));
        // The shallows let the water fall, which opens the way up.
        ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
        ASSERT_TRUE(at(2, 4));
        EXPECT_FALSE(ferry().waterHigh);
        ASSERT_NO_FATAL_FAILURE(paddle("paddleUp"));
        ASSERT_TRUE(at(1, 4));
        ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
        ASSERT_TRUE(at(1, 5));
        EXPECT_EQ(ferry().stoneCount, 1u);
        ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
        ASSERT_TRUE(at(1, 6));
    }
    // Among the sound manager's musics, and playing (a looping one stays
    // listed once stopped).
    static bool listed(KaMusic* music)
    {
        const KaLinkedList<KaMusic*>& musics = KaSoundManager::instance()->musics();
        for (auto it = musics.begin(); it != musics.end(); ++it)
            if (*it == music)
                return music->isPlaying();
        return false;
    }
    const PuzzleTimeHandler::PuzzleTimeData* record()
    {
        return warp().puzzleTimeHandler.findRecord("PuzzlePasseur");
    }
    std::string savedRecord()
    {
        const std::string save = (warp().saveAs("0.xml"), game->saveFile("Profile1/0.xml"));
        const size_t at = save.find("<Puzzle name=\"PuzzlePasseur\"");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("/>", at) + 2 - at);
    }
};

TEST_F(DemoFerryGlTest, TheRouteTakesTheAlgaeAndTheWaterAndLandsOnTheFarBank)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheRiver());
    ASSERT_TRUE(openFerry());
    EXPECT_FALSE(warp().inGame);
    EXPECT_TRUE(at(1, 0));
    EXPECT_TRUE(game->shows("waterBarque1"));
    EXPECT_TRUE(listed(&ferry().waterBackgroundSound));
    ASSERT_NO_FATAL_FAILURE(paddleToTheLastChannel());
    ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
    ASSERT_TRUE(at(1, 7));

    // Off the map to the jetty: 4 s, the paddles and "quit" grey meanwhile.
    ASSERT_TRUE(player->click(widget("paddleRight")));
    ASSERT_TRUE(game->run(3800000));
    EXPECT_TRUE(ferry().isRunning());
    EXPECT_TRUE(listed(&ferry().boatSound));
    for (const char* name : {"paddleUp", "paddleDown", "paddleLeft", "paddleRight", "quit"})
        EXPECT_EQ(ferry().gui.buttonLayout(name)->state(), KaButtonLayout::Disabled) << name;
    EXPECT_FALSE(global("riverCrossed"));
    ASSERT_TRUE(game->until([] { return !ferry().isRunning(); }, 400000));
    EXPECT_NE(game->log().find("[RiverBank] across the river, tries 1\n"), std::string::npos);
    EXPECT_TRUE(global("riverCrossed"));
    ASSERT_TRUE(game->until([] { return warp().currentWarpName() == "3D/FarBank.wp"; }, 60000000));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_EQ(savedRecord(), "<Puzzle name=\"PuzzlePasseur\" played=\"" + std::to_string(record()->played) +
                                 "\" try=\"1\" skip=\"0\" win=\"1\" />");
    EXPECT_EQ(savedElement("PuzzlePasseur"), "(none)");
}

TEST_F(DemoFerryGlTest, ASecondStoneSinksTheBoatAndTheCrossingStartsOver)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheRiver());
    ASSERT_TRUE(openFerry());
    ASSERT_NO_FATAL_FAILURE(paddleToTheLastChannel());
    KaSpriteLayout* nearBoat = ferry().gui.spriteLayout("waterBarque0");
    ASSERT_NE(nearBoat, nullptr);
    const float afloat = nearBoat->userPosition().y;
    // Up under the second cliff: its stone lands, then the boat goes down.
    ASSERT_TRUE(player->click(widget("paddleUp")));
    ASSERT_TRUE(game->until([] { return ferry().stoneCount == 2; }, 5000000));
    EXPECT_TRUE(at(0, 6));
    ASSERT_TRUE(game->run(700000));
    EXPECT_GT(nearBoat->userPosition().y, afloat + 0.1f);
    EXPECT_EQ(ferry().gui.buttonLayout("paddleDown")->state(), KaButtonLayout::Disabled);
    // "reset" waits for the boat at the bottom.
    ASSERT_TRUE(player->click(widget("reset")));
    ASSERT_TRUE(game->until([] { return !ferry().isBusy(); }, 3000000));
    EXPECT_TRUE(at(1, 0));
    EXPECT_EQ(ferry().stoneCount, 0u);
    EXPECT_TRUE(ferry().waterHigh);
    EXPECT_EQ(ferry().algaeSet, 0);
    EXPECT_NEAR(nearBoat->userPosition().y, afloat, 1e-4);
    EXPECT_TRUE(game->shows("obstacle0"));
    EXPECT_TRUE(game->shows("waterBarque1"));
    EXPECT_FALSE(game->shows("waterBarque0"));
    EXPECT_NE(game->log().find("[PuzzlePasseur] restart - the boat is not at rest: \"reset\" is ignored"),
              std::string::npos);
    EXPECT_TRUE(ferry().isRunning());
    EXPECT_FALSE(global("riverCrossed"));
    // And across from the start again.
    ASSERT_NO_FATAL_FAILURE(paddleToTheLastChannel());
    ASSERT_NO_FATAL_FAILURE(paddle("paddleRight"));
    EXPECT_TRUE(at(1, 7));
}

TEST_F(DemoFerryGlTest, SkippedThePlayerLandsOnTheFarBank)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(walkToTheRiver());
    ASSERT_TRUE(openFerry());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !ferry().isRunning(); }));
    EXPECT_NE(game->log().find("[RiverBank] the crossing is skipped\n"), std::string::npos);
    EXPECT_TRUE(global("riverSkipped"));
    EXPECT_FALSE(global("riverCrossed"));
    ASSERT_TRUE(game->until([] { return warp().currentWarpName() == "3D/FarBank.wp"; }, 60000000));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_NE(savedRecord().find("try=\"1\" skip=\"1\" win=\"0\""), std::string::npos) << savedRecord();
}

// In a player's wide window the skip tab, once out in the top corner,
// leaves every paddle free to be seen and clicked.
TEST_F(DemoFerryGlTest, TheSkipTabOutLeavesThePaddlesFreeInAWideWindow)
{
    ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(walkToTheRiver());
    ASSERT_TRUE(openFerry());
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->shows("skip"));
    ASSERT_TRUE(game->run(600000));
    const katest::ScreenRect tab = katest::screenRect(game->layout("skip"));
    ASSERT_FALSE(tab.empty());
    for (const char* paddle : {"paddleUp", "paddleDown", "paddleLeft", "paddleRight"})
        EXPECT_FALSE(tab.overlaps(katest::screenRect(widget(paddle)))) << paddle << " " << tab;
}

// The map's empty top left corner says what the screen is and what to do,
// readable and clear of every control in either shape of window.
TEST_F(DemoFerryGlTest, TheMapSaysWhatToDoClearOfTheControls)
{
    // Where the picture (640 x 360) writes its title and instruction.
    const katest::ScreenRect title{28.0f, 12.0f, 160.0f, 30.0f};
    const katest::ScreenRect instruction{28.0f, 31.0f, 330.0f, 46.0f};
    auto ink = [](int r, int g, int b) { return r < 90 && g < 70 && b < 50; };
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        // Casual play: the skip tab comes too.
        app().options().difficulty = false;
        ASSERT_NO_FATAL_FAILURE(walkToTheRiver());
        ASSERT_TRUE(openFerry());
        ASSERT_TRUE(game->run(31000000, 100000));
        ASSERT_TRUE(game->shows("skip"));
        ASSERT_TRUE(game->run(600000));
        const katest::ScreenRect back = katest::screenRect(widget("back"));
        // Dark letters on the map's tan: none there without the words.
        EXPECT_GT(katest::pixelsIn(*game, katest::onPicture(back, 640.0f, 360.0f, title), ink), 100);
        EXPECT_GT(katest::pixelsIn(*game, katest::onPicture(back, 640.0f, 360.0f, instruction), ink), 200);
        std::vector<KaLayout*> controls = {widget("reset"), widget("quit"), game->layout("skip")};
        for (const char* paddle : {"paddleUp", "paddleDown", "paddleLeft", "paddleRight"})
            controls.push_back(widget(paddle));
        for (const katest::ScreenRect& area : {title, instruction}) {
            const katest::ScreenRect drawn = katest::onPicture(back, 640.0f, 360.0f, area);
            for (KaLayout* control : controls) {
                ASSERT_NE(control, nullptr);
                EXPECT_FALSE(katest::screenRect(control).overlaps(drawn))
                    << control->name().c_str() << " " << katest::screenRect(control) << " over " << drawn;
            }
        }
    }
}

TEST_F(DemoFerryGlTest, QuitStopsTheSoundsAndTheNextVisitCountsItsOwnSeconds)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheRiver());
    ASSERT_TRUE(openFerry());
    // The water falling, the paddling going on: all three sounds play.
    for (const char* name : {"paddleRight", "paddleRight", "paddleRight", "paddleDown"})
        ASSERT_NO_FATAL_FAILURE(paddle(name));
    ASSERT_TRUE(player->click(widget("paddleRight")));
    ASSERT_TRUE(game->until([] { return listed(&ferry().waterSound); }, 3000000));
    EXPECT_TRUE(listed(&ferry().waterBackgroundSound));
    ASSERT_TRUE(game->until([] { return !ferry().isBusy(); }, 3000000));
    ASSERT_TRUE(game->run(4000000));
    ASSERT_TRUE(player->click(widget("paddleLeft")));
    ASSERT_TRUE(game->run(300000));
    EXPECT_TRUE(listed(&ferry().boatSound));
    // "quit" is grey while the boat moves.
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(ferry().isRunning());
    ASSERT_TRUE(game->until([] { return !ferry().isBusy(); }, 3000000));
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !ferry().isRunning() && warp().inGame; }));
    for (KaMusic* music : {&ferry().boatSound, &ferry().waterSound, &ferry().waterBackgroundSound})
        EXPECT_FALSE(listed(music));
    EXPECT_NE(game->log().find("[RiverBank] the ferry stays moored, left 1 times\n"), std::string::npos);
    EXPECT_EQ(warp().currentWarpName(), "3D/RiverBank.wp");
    ASSERT_NE(record(), nullptr);
    const int firstVisit = record()->played;
    EXPECT_GE(firstVisit, 8);

    // Again: from the start, high water, the seconds of this visit alone.
    ASSERT_TRUE(openFerry());
    EXPECT_TRUE(at(1, 0));
    EXPECT_TRUE(ferry().waterHigh);
    EXPECT_EQ(ferry().algaeSet, 0);
    EXPECT_EQ(record()->tries, 2);
    ASSERT_TRUE(game->run(2000000));
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !ferry().isRunning(); }));
    EXPECT_LT(record()->played, firstVisit);
    EXPECT_NE(savedRecord().find("played=\"" + std::to_string(record()->played) + "\" try=\"2\""),
              std::string::npos)
        << savedRecord();
}

TEST_F(DemoFerryGlTest, TheStartFunctionRefusesAnArgumentAndOpensNothing)
{
    expectArgumentErrors({{"PuzzlePasseurStart(1)", "PuzzlePasseurStart", 1, "number", "(null)"}});
    EXPECT_FALSE(ferry().isRunning());
    EXPECT_EQ(record(), nullptr);
    EXPECT_TRUE(warp().inGame);
}

} // namespace
