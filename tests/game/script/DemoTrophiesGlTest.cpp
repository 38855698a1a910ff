// The trophies and the corner notifications in the demo, as a player meets
// them: the first mixture's trophy announced in its corner and shown won on
// the trophies tab, described on a click, kept by the profile across new
// games and absent from another profile; objects and medicines announced on
// the right.
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "ScreenReadable.h"
#include "app/Application.h"
#include "core/KaLua.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaScrollingLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

class DemoTrophiesTest : public katest::DemoGameApiTest
{
protected:
    void SetUp() override
    {
        DemoGameApiTest::SetUp();
        if (HasFatalFailure())
            return;
        // What the start announced goes first.
        ASSERT_TRUE(settle());
    }

    static Notify& notify() { return warp().notify; }
    static bool runLua(const char* chunk)
    {
        lua_State* L = warp().scriptContext.luaState();
        if (luaL_dostring(L, chunk) == 0)
            return true;
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }

    // Frames until no notification shows (at most 30 s).
    bool settle()
    {
        for (int i = 0; i < 1800 && notify().isShowing(); ++i)
            if (!game->step())
                return false;
        return !notify().isShowing();
    }

    // A text layout keeps what it shows, without its markup.
    static std::string plain(const KaString& text) { return text.c_str(); }

    // The area on screen, its text and its icon ("-" when none shows).
    std::string shown()
    {
        for (const char* area : {"Left", "Right", "Score"}) {
            KaILayout* layout = notify().gui.layout(KaString("notify") + area);
            if (!layout || !layout->visible())
                continue;
            KaITextLayout* text = notify().gui.textLayout(KaString("text") + area);
            KaSpriteLayout* icon = notify().gui.spriteLayout(KaString("objectSprite") + area);
            return std::string(area) + " " + (text ? plain(text->text()) : "") + " " +
                   (icon ? icon->surface->path().c_str() : "");
        }
        return "-";
    }

    // Every notification shown from now until none shows, once each.
    std::vector<std::string> announced()
    {
        std::vector<std::string> seen;
        for (int i = 0; i < 1800 && notify().isShowing(); ++i) {
            const std::string now = shown();
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
            if (!game->step())
                break;
        }
        return seen;
    }

    bool clickButton(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }
};

TEST_F(DemoTrophiesTest, TheFirstMixturesTrophyIsAnnouncedShownWonAndKeptByTheProfile)
{
    // The story's answer to the first mixture (the combination itself is
    // the bag's): points, then the trophy.
    ASSERT_TRUE(runLua("OnCombinationFinished('LightTheLamp')"));
    ASSERT_TRUE(notify().isShowing());
    KaLuaGUI::ColorAnimation* fadeIn = notify().gui.colorLinearAnimation("fadeIn");
    KaLuaGUI::ColorAnimation* hold = notify().gui.colorLinearAnimation("visible");
    KaLuaGUI::ColorAnimation* fadeOut = notify().gui.colorLinearAnimation("fadeOut");
    ASSERT_TRUE(fadeIn && hold && fadeOut);
    EXPECT_FALSE(fadeIn->timer.stopped);
    ASSERT_TRUE(game->run(500000));
    EXPECT_FALSE(hold->timer.stopped);
    ASSERT_TRUE(game->run(2000000));
    EXPECT_FALSE(fadeOut->timer.stopped);
    EXPECT_EQ(shown(), "Score +5 ");
    EXPECT_EQ(announced(), (std::vector<std::string>{
                               "Score +5 ",
                               "Left Let there be light TrophiesBrowser/Trophies/trophy_lamp_success.png"}));
    EXPECT_TRUE(bar().trophiesBrowser.isTrophyWon("I_trophy_002"));

    // The trophies tab: won, with its success picture and the win format.
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickButton(bar().gui, "trophiesButton"));
    ASSERT_TRUE(game->run(100000));
    TrophiesBrowser& page = bar().trophiesBrowser;
    ASSERT_TRUE(page.worldVisible());
    ASSERT_EQ(page.mTrophyButtons.size(), page.mTrophies.size());
    ASSERT_GE(page.mTrophyButtons.size(), 5u);
    Trophy& lamp = *page.mTrophyButtons[1];
    ASSERT_EQ(lamp.id, "I_trophy_002");
    EXPECT_TRUE(lamp.won);
    EXPECT_EQ(std::string(lamp.mGui.spriteLayout("sprite")->surface->path().c_str()),
              "TrophiesBrowser/Trophies/trophy_lamp_success.png");
    EXPECT_EQ(plain(lamp.mGui.textLayout("text")->text()), "Let there be light");
    EXPECT_FALSE(page.mTrophyButtons[0]->won);

    // Its description on a click; the secret one tells the default.
    ASSERT_TRUE(game->click(&lamp));
    KaITextLayout* text = page.gui.textLayout("text");
    EXPECT_EQ(plain(text->text()), "You made your first mixture: the lamp, wired to the battery, glows again.");
    Trophy& secret = *page.mTrophyButtons[3];
    ASSERT_EQ(secret.id, "I_trophy_004");
    warp().winTrophy("I_trophy_004");
    EXPECT_TRUE(secret.won);
    secret.onValidatedSignal.call();
    EXPECT_EQ(plain(text->text()), "Win this trophy to read what it was for.");

    // Out to the main menu (the bar closes first), then a new game: still
    // won.
    ASSERT_TRUE(clickButton(bar().gui, "quitButton"));
    ASSERT_TRUE(game->run(600000));
    ASSERT_FALSE(bar().isOpened());
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->shows("menu"));
    EXPECT_EQ(Application::trophiesCount(1), 2);
    ASSERT_TRUE(game->click("newGameButton"));
    if (game->shows("confirm")) {
        ASSERT_TRUE(game->click("yes"));
    }
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(warp().inGame);
    EXPECT_TRUE(bar().trophiesBrowser.isTrophyWon("I_trophy_002"));
    EXPECT_TRUE(bar().trophiesBrowser.isTrophyWon("I_trophy_004"));

    // Another profile has none.
    EXPECT_EQ(Application::trophiesCount(2), 0);
    Application::instance()->setCurrentProfileIndex(2);
    bar().trophiesBrowser.loadFromBackup("trophies.xml");
    EXPECT_FALSE(bar().trophiesBrowser.isTrophyWon("I_trophy_002"));
    Application::instance()->setCurrentProfileIndex(1);
    bar().trophiesBrowser.loadFromBackup("trophies.xml");
    EXPECT_TRUE(bar().trophiesBrowser.isTrophyWon("I_trophy_002"));
}

// The two pages whose lists scroll while an arrow is held say so in their
// resting line, which reads whole beside the arrows; held, Down shows more.
TEST_F(DemoTrophiesTest, TheScrollingPagesSayToHoldTheirArrowsAndHeldDownShowsMore)
{
    const struct
    {
        const char* tab;
        MenuPage* page;
        const char* list;
        const char* words;
    } pages[] = {{"posologyButton", &bar().posology, "scrollLayoutPosology",
                  "The mixtures you have found. Hold Up or Down to see more."},
                 {"trophiesButton", &bar().trophiesBrowser, "scrollLayoutTrophies",
                  "Trophies of this profile. Hold Up or Down to see more."}};
    ASSERT_TRUE(game->click("inventoryButton"));
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab);
        ASSERT_TRUE(clickButton(bar().gui, p.tab));
        ASSERT_TRUE(game->run(100000));
        ASSERT_TRUE(p.page->worldVisible());
        KaLuaGUI& gui = p.page->gui;
        KaLayout* line = dynamic_cast<KaLayout*>(gui.textLayout("text"));
        EXPECT_TRUE(katest::saysWholeAndClear(
            p.page, line, p.words,
            {static_cast<KaLayout*>(gui.buttonLayout("flecheUp")), static_cast<KaLayout*>(gui.buttonLayout("flecheDown"))}));
        KaScrollingLayout* list = gui.scrollingLayout(p.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->scrollPosition().y, 0.0f);
        const KaVector2s32 down = game->centre(static_cast<KaLayout*>(gui.buttonLayout("flecheDown")));
        game->moveMouse(down.x, down.y);
        game->pressMouse(down.x, down.y);
        ASSERT_TRUE(game->run(1500000));
        game->releaseMouse(down.x, down.y);
        ASSERT_TRUE(game->step());
        EXPECT_GT(list->scrollPosition().y, 0.0f);
    }
}

TEST_F(DemoTrophiesTest, ObjectsAndMedicinesAreAnnouncedOnTheRight)
{
    warp().addToBag("battery");
    warp().addToFirstAidKit("aspirin");
    EXPECT_EQ(announced(), (std::vector<std::string>{"Right Battery Inventory/Objects/battery.png",
                                                     "Right Aspirin FirstAidKit/Objects/aspirin.png"}));
}

} // namespace
