// The hall's padlock played on the demo as a player plays it: the chest's
// marker opens it, its wheels turn at a click, solved it opens the chest
// 2 s later; left by "quit" it stays shut; skipped through the delayed
// skip button and its pop-up it opens all the same. The warp script's
// globals and the saved game's time records tell what happened, and the
// start function refuses an argument.
#include <memory>
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "GameHarness.h"
#include "KaTestSupport.h"
#include "PlayerGestures.h"
#include "app/Application.h"
#include "script/GameScriptApi.h"
#include "ui/KaButtonLayout.h"
#include "puzzles/PuzzleCadenas.h"

namespace {

class DemoPadlockGlTest : public katest::DemoScriptTest
{
protected:
    // A click on the chest itself, the view turned to it first; false when
    // no point of the screen picks it or the padlock does not show.
    bool openChest()
    {
        return katest::clickWarpObject(*game, "chest", {90.0f, -90.0f, 0.0f, 180.0f}, {0.0f, 15.0f, -15.0f}) &&
               game->shows("molette0");
    }

    // That many clicks on the wheel.
    void turn(int wheel, int clicks)
    {
        for (int i = 0; i < clicks; ++i)
            ASSERT_TRUE(game->click("molette" + std::to_string(wheel)));
    }

    const PuzzleTimeHandler::PuzzleTimeData* record()
    {
        return warp().puzzleTimeHandler.findRecord("PuzzleCadenas");
    }

    // The record as the saved game "0.xml" keeps it.
    std::string savedRecord()
    {
        warp().saveAs("0.xml");
        const std::string save = game->saveFile("Profile1/0.xml");
        const size_t at = save.find("<Puzzle name=\"PuzzleCadenas\"");
        return at == std::string::npos ? save : save.substr(at, save.find("/>", at) + 2 - at);
    }

};

TEST_F(DemoPadlockGlTest, TheCombinationOpensTheChestTwoSecondsAfterTheLastTurn)
{
    ASSERT_TRUE(openChest()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    EXPECT_FALSE(warp().isScreenFree(false));
    // 1-9-3-0 from 0-0-0-0.
    turn(0, 1);
    turn(1, 9);
    ASSERT_NO_FATAL_FAILURE(turn(2, 2));
    EXPECT_TRUE(warp().puzzle<PuzzleCadenas>().isRunning());
    ASSERT_NO_FATAL_FAILURE(turn(2, 1));
    EXPECT_EQ(warp().puzzle<PuzzleCadenas>().gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    ASSERT_TRUE(game->run(1500000));
    EXPECT_FALSE(global("chestOpen"));
    ASSERT_TRUE(game->run(700000));
    EXPECT_NE(game->log().find("[Hall] the padlock opens, tries 1\n"), std::string::npos) << game->log();
    EXPECT_TRUE(global("chestOpen"));
    EXPECT_TRUE(global("padlockSolved"));
    EXPECT_FALSE(game->shows("molette0"));
    EXPECT_TRUE(warp().isScreenFree(false));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_EQ(savedRecord(), "<Puzzle name=\"PuzzleCadenas\" played=\"" + std::to_string(record()->played) +
                                 "\" try=\"1\" skip=\"0\" win=\"1\" />");
    // The chest has no marker any more.
    EXPECT_FALSE(openChest());
}

TEST_F(DemoPadlockGlTest, QuitLeavesTheChestShutAndTheSkipButtonOpensItInCasualPlay)
{
    Application::instance()->options().difficulty = false;
    ASSERT_TRUE(openChest());
    EXPECT_TRUE(game->shows("PuzzleCadenas"));
    turn(0, 4);
    ASSERT_TRUE(game->click("quit"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(game->shows("molette0"));
    // The puzzle's layout stays in the in-game screen, empty.
    EXPECT_NE(game->layout("PuzzleCadenas"), nullptr);
    EXPECT_FALSE(game->shows("PuzzleCadenas"));
    EXPECT_FALSE(global("chestOpen"));
    bool left = false;
    ASSERT_EQ(luaL_dostring(warp().scriptContext.luaState(), "leftOnce = padlockExits == 1"), 0);
    EXPECT_TRUE(warp().scriptContext.getGlobalBool("leftOnce", left) && left);

    // Again: the skip button after its 30 s, out, asked, confirmed.
    ASSERT_TRUE(openChest());
    EXPECT_EQ(warp().puzzle<PuzzleCadenas>().values[0], 9);
    EXPECT_FALSE(game->shows("skip"));
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->shows("skip"));
    ASSERT_TRUE(game->run(600000));
    ASSERT_TRUE(game->click("skip"));
    ASSERT_TRUE(game->shows("popup"));
    ASSERT_TRUE(game->click("yes"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(game->shows("molette0"));
    EXPECT_TRUE(global("padlockSkipped"));
    EXPECT_TRUE(global("chestOpen"));
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->tries, 2);
    EXPECT_TRUE(record()->skipped);
    EXPECT_FALSE(record()->won);
    EXPECT_NE(savedRecord().find("try=\"2\" skip=\"1\" win=\"0\""), std::string::npos) << savedRecord();

    // The records come back with the saved game.
    warp().puzzleTimeHandler.records.clear();
    ASSERT_TRUE(warp().load("0.xml"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_EQ(record()->tries, 2);
}

// The slid-out tab asks before a skip wherever it is clicked: near its left
// edge, in its middle, on its word, near its right edge, each point where
// the tab is drawn. Each time "no" sends it back to its tab, and a click on
// the tab brings it out again.
TEST_F(DemoPadlockGlTest, AClickAnywhereOnTheSlidOutTabAsksBeforeASkip)
{
    Application::instance()->options().difficulty = false;
    ASSERT_TRUE(openChest());
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->shows("skip"));
    ASSERT_TRUE(game->run(600000));
    katest::PlayerGestures player(*game);
    KaLayout* tab = game->layout("skip");
    ASSERT_NE(tab, nullptr);
    PuzzleTimeHandler& handler = warp().puzzleTimeHandler;
    const struct
    {
        const char* where;
        float x; // share of the tab's width from its left edge
    } points[] = {{"left", 0.06f}, {"middle", 0.35f}, {"word", 0.56f}, {"right", 0.92f}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.where);
        if (handler.skipState != 2) {
            // Back to its tab: the strip that shows at the right edge.
            ASSERT_EQ(handler.skipState, 1);
            ASSERT_TRUE(player.clickAt(player.pointIn(tab, 0.06f, 0.5f)));
            ASSERT_TRUE(game->run(400000));
        }
        ASSERT_EQ(handler.skipState, 2);
        // Where the player aims, the tab is drawn: its blue, above the word.
        const KaVector2s32 drawn = player.pointIn(tab, p.x, 0.12f);
        const uint32_t c = game->pixel(drawn.x, drawn.y);
        const int r = int(c >> 24), b = int((c >> 8) & 0xFF);
        EXPECT_TRUE(b >= 80 && b > r + 30) << std::hex << c;
        ASSERT_TRUE(player.clickAt(player.pointIn(tab, p.x, 0.5f)));
        EXPECT_TRUE(game->shows("popup"));
        ASSERT_TRUE(player.click("no"));
        EXPECT_FALSE(game->shows("popup"));
        ASSERT_TRUE(game->run(400000));
    }
    EXPECT_FALSE(global("padlockSkipped"));
}

TEST_F(DemoPadlockGlTest, TheStartFunctionRefusesAnArgumentAndScriptsReadTheRecords)
{
    lua_State* state = warp().scriptContext.luaState();
    ASSERT_EQ(luaL_dostring(state, "ok, message = pcall(PuzzleCadenasStart, 1)"), 0);
    EXPECT_NE(std::string(warp().scriptContext.global("message").toString().c_str())
                  .find("error in function 'PuzzleCadenasStart'."),
              std::string::npos);
    EXPECT_FALSE(warp().puzzle<PuzzleCadenas>().isRunning());
    ASSERT_EQ(luaL_dostring(state, "PuzzleCadenasStart()"), 0);
    EXPECT_TRUE(warp().puzzle<PuzzleCadenas>().isRunning());
    ASSERT_TRUE(game->click("quit"));
    ASSERT_EQ(luaL_dostring(state, "tries = tostring(NbPuzzleTries('PuzzleCadenas')) "
                                   "won = IsPuzzleWon('PuzzleCadenas')"),
              0);
    EXPECT_EQ(warp().scriptContext.global("tries").toString(), "1");
    bool won = true;
    EXPECT_TRUE(warp().scriptContext.getGlobalBool("won", won));
    EXPECT_FALSE(won);

    // Leaving the game with the padlock open closes it without a call.
    ASSERT_EQ(luaL_dostring(state, "PuzzleCadenasStart()"), 0);
    ASSERT_TRUE(warp().puzzle<PuzzleCadenas>().isRunning());
    warp().unloadInGameGui();
    EXPECT_FALSE(warp().puzzle<PuzzleCadenas>().isRunning());
    EXPECT_FALSE(warp().puzzleTimeHandler.overlayShown);
    EXPECT_EQ(warp().puzzle<PuzzleCadenas>().parent(), nullptr);
}

} // namespace
