// The menu bar in the demo, as a player meets it: the bag button of a new
// game opens it over the frozen panorama, its tabs switch the eight pages,
// its quit button tells the warp script before it closes, and its main-menu
// button saves the game and goes back to the main menu.
#include <string>
#include <gtest/gtest.h>

#include "DemoGameTest.h"
#include "ui/KaButtonLayout.h"

namespace {

class DemoInventoryMenuTest : public katest::DemoGameTest
{
protected:
    static bool runLua(const char* chunk) { return luaL_dostring(warp().scriptContext.luaState(), chunk) == 0; }

    int shownPage()
    {
        MenuPage* const pages[] = {&bar().inventory,       &bar().firstAidKit,    &bar().posology,
                                   &bar().trophiesBrowser, &bar().diary,          &bar().dialogsBrowser,
                                   &bar().documentsBrowser, &bar().objectivesBrowser};
        int shown = -1;
        for (int i = 0; i < 8; ++i)
            if (pages[i]->visible())
                shown = shown == -1 ? i : -2;
        return shown;
    }
};

TEST_F(DemoInventoryMenuTest, TheBagButtonOpensTheBarWhoseTabsSwitchThePages)
{
    EXPECT_FALSE(bar().isOpened());
    ASSERT_TRUE(game->click("inventoryButton"));
    EXPECT_TRUE(bar().isOpened());
    EXPECT_TRUE(game->shows("inventoryMenu"));
    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(warp().inGame);

    struct Step
    {
        const char* tab;
        int page;
        bool inGame;
    };
    const Step steps[] = {
        {"trophiesButton", 3, false},
        // The trophies page is left after the inventory has been entered:
        // the game runs behind the open bar.
        {"inventoryButton", 0, true},
        {"firstAidKitButton", 1, false},
        {"posologyButton", 2, false},
        {"diaryButton", 4, false},
        {"dialogsButton", 5, false},
        {"documentsButton", 6, false},
        {"objectivesButton", 7, false},
        {"trophiesButton", 3, false},
    };
    const char* const tabs[] = {"inventoryButton", "firstAidKitButton", "posologyButton", "trophiesButton",
                                "diaryButton",     "dialogsButton",     "documentsButton", "objectivesButton"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tab);
        ASSERT_TRUE(clickBar(step.tab));
        EXPECT_EQ(shownPage(), step.page);
        EXPECT_EQ(warp().inGame, step.inGame);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(bar().gui.buttonLayout(tabs[i])->state(),
                      i == step.page ? KaButtonLayout::Disabled : KaButtonLayout::Up)
                << tabs[i];
    }
    // The bar shows the score in three digits and the heroine in good
    // health.
    EXPECT_TRUE(game->shows("scoreCentaine"));
    EXPECT_TRUE(game->shows("avatarJauge"));

    // The quit button: the warp script hears it while the bar is still
    // open, then the game runs again.
    ASSERT_TRUE(runLua("closed = ''\n"
                       "function OnInventoryClosed() closed = closed .. 'closed' end"));
    ASSERT_TRUE(clickBar("quitButton"));
    EXPECT_EQ(std::string(warp().scriptContext.global("closed").toString().c_str()), "closed");
    EXPECT_FALSE(bar().isOpened());
    EXPECT_EQ(shownPage(), -1);
    EXPECT_TRUE(warp().inGame);

    // Opened again, it comes back on the last tab chosen.
    ASSERT_TRUE(game->click("inventoryButton"));
    EXPECT_EQ(shownPage(), 3);
}

TEST_F(DemoInventoryMenuTest, TheMainMenuButtonSavesLeavesTheGameAndShowsTheMainMenu)
{
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(bar().isOpened());
    ASSERT_TRUE(clickBar("mainMenuButton"));
    ASSERT_TRUE(game->run(1500000));
    EXPECT_TRUE(game->hasSaveFile("Profile1/save.xml"));
    EXPECT_FALSE(warp().inGameGui.loaded);
    EXPECT_FALSE(bar().isOpened());
    EXPECT_TRUE(game->shows("newGameButton"));
}

} // namespace
