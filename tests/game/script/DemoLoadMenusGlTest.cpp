// The demo's load-game page, prologue page and end-of-prologue page as a
// player meets them: the saves strip sorted by played time, moved by its
// arrows and by drags, a slot confirmed into its game (or back to the page
// when its save is corrupt); the prologue continued or restarted; the end
// of the prologue with its score trophy, its new game and its restart.
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "app/Application.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaLayout.h"

namespace {

const int64_t kWipe = 1500000;

std::string save(const char* warp, const char* playedTime)
{
    return std::string("<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n<WarpName name=\"") + warp +
           "\" />\n<PlayedTime value=\"" + playedTime + "\" />\n";
}

class DemoLoadMenusTest : public katest::DemoHarnessApiTest
{
protected:
    static LoadingMenu& loading() { return app().loadingMenu(); }

    std::string strip() const
    {
        std::string names;
        for (unsigned i = 0; i < loading().saveButtons.size(); ++i)
            names += loading().saveButtons[i]->name.c_str();
        return names;
    }
    std::string title() const { return loading().gui.textLayout("text")->text().c_str(); }
    KaButtonLayout::State stateOf(const char* name) const
    {
        KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(game->layout(name));
        return button ? button->state() : KaButtonLayout::State(-1);
    }
    size_t logAt(const std::string& text, size_t from = 0) const { return game->log().find(text, from); }

    void toLoadPage()
    {
        ASSERT_TRUE(game->startAtMainMenu());
        ASSERT_TRUE(game->click("loadGameButton"));
        ASSERT_TRUE(game->run(kWipe));
        ASSERT_TRUE(loading().gui.loaded);
    }

    // Finishes the prologue from the attic's chest, then lets the end page
    // come up and the game's picture fade.
    void finishPrologue()
    {
        ASSERT_TRUE(game->click("prologueButton"));
        ASSERT_TRUE(game->run(kWipe));
        ASSERT_EQ(warp().currentWarpName(), "3D/Attic.wp");
        // As a click on the chest calls it.
        warp().warpScript.execute("OnWarpObjectHit", KaVariant(KaString("chest")));
        ASSERT_TRUE(game->step());
        // The chest's points show first.
        ASSERT_TRUE(game->until([&] { return game->shows("endPrologueMenu"); }, 5000000));
        ASSERT_TRUE(game->run(1100000));
    }
};

TEST_F(DemoLoadMenusTest, TheStripSortsTheSavesAndMovesByArrowsAndDrags)
{
    writeProfileFile("0.xml", save("3D/Library.wp", "300"));
    writeProfileFile("1.xml", save("3D/Hall.wp", "100"));
    toLoadPage();
    EXPECT_EQ(strip(), "102345");
    EXPECT_EQ(stateOf("2"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf("0"), KaButtonLayout::Up);
    EXPECT_EQ(title(), "Saved game 2");

    ASSERT_TRUE(game->click("rightButton"));
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(loading().currentIndex, 1u);
    EXPECT_EQ(title(), "Saved game 1");
    ASSERT_TRUE(game->click("rightButton"));
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(loading().currentIndex, 2u);
    EXPECT_EQ(title(), "");
    ASSERT_TRUE(game->click("leftButton"));
    ASSERT_TRUE(game->run(500000));
    ASSERT_TRUE(game->click("leftButton"));
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(loading().currentIndex, 0u);

    // Drags to the left: less than a tenth of the strip nothing, a little
    // more one slot, going on with the same drag nothing more; no slot is
    // chosen by it.
    const float width = dynamic_cast<KaLayout*>(loading().gui.layout("slots"))->size().x;
    const KaVector2s32 at = game->centre("slideButton");
    const int tenth = int(width / 10.0f);
    game->moveMouse(at.x, at.y);
    game->pressMouse(at.x, at.y);
    game->moveMouse(at.x - tenth, at.y);
    EXPECT_EQ(loading().currentIndex, 0u);
    game->moveMouse(at.x - tenth - 2, at.y);
    EXPECT_EQ(loading().currentIndex, 1u);
    game->moveMouse(at.x - 3 * tenth, at.y);
    ASSERT_TRUE(game->run(500000));
    game->moveMouse(at.x - 5 * tenth, at.y);
    EXPECT_EQ(loading().currentIndex, 1u);
    game->releaseMouse(at.x - 5 * tenth, at.y);
    EXPECT_FALSE(game->shows("confirm"));

    // Two quick clicks move one slot.
    ASSERT_TRUE(game->click("leftButton"));
    ASSERT_TRUE(game->click("leftButton"));
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(loading().currentIndex, 0u);

    // A slot, "no": the page stays; "yes": into the saved warp.
    ASSERT_TRUE(game->click("1"));
    ASSERT_TRUE(game->shows("confirm"));
    ASSERT_TRUE(game->click("no"));
    EXPECT_FALSE(game->shows("confirm"));
    EXPECT_TRUE(loading().gui.loaded);
    EXPECT_EQ(loading().currentIndex, 0u);
    ASSERT_TRUE(game->click("1"));
    ASSERT_TRUE(game->click("yes"));
    EXPECT_FALSE(loading().gui.loaded);
    EXPECT_FALSE(app().globalMenu().gui.loaded);
    EXPECT_TRUE(warp().inGame);
    EXPECT_FALSE(warp().prologue);
    EXPECT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_TRUE(game->shows("menuTransition"));
    ASSERT_TRUE(game->run(1100000));
    EXPECT_FALSE(game->shows("menuTransition"));
}

TEST_F(DemoLoadMenusTest, ACorruptSaveBringsThePageBackAndQuitCrossFadesToTheMainMenu)
{
    writeProfileFile("0.xml", "<?xml version=\"1.0\" ?>\n<PlayedTime value=\"5\" />\n");
    toLoadPage();
    EXPECT_EQ(strip(), "012345");
    ASSERT_TRUE(game->click("0"));
    const size_t before = game->log().size();
    ASSERT_TRUE(game->click("yes"));
    EXPECT_NE(logAt("error : no WarpName", before), std::string::npos);
    EXPECT_NE(logAt("[LoadingMenu] the game could not start, back to the menu\n", before), std::string::npos);
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(game->layout("inGame"));
    EXPECT_TRUE(loading().gui.loaded);
    // The strip on screen, the button that slides it up over it; the
    // button itself draws nothing.
    EXPECT_TRUE(game->shows("slots"));
    ASSERT_NE(game->layout("slideButton"), nullptr);
    EXPECT_TRUE(game->layout("slideButton")->worldVisible());
    ASSERT_TRUE(game->run(1100000));

    ASSERT_TRUE(game->click("quitButton"));
    EXPECT_FALSE(loading().gui.loaded);
    EXPECT_TRUE(game->shows("newGameButton"));
    EXPECT_TRUE(game->shows("menuTransition"));
    ASSERT_TRUE(game->run(1100000));
    EXPECT_FALSE(game->shows("menuTransition"));
}

TEST_F(DemoLoadMenusTest, TheProloguePageContinuesOrRestartsThePrologue)
{
    struct Case
    {
        const char* button;
        const char* warp;
        bool saveKept;
    };
    const Case cases[] = {{"continueButton", "3D/Hall.wp", true}, {"restartButton", "3D/Attic.wp", false}};
    ASSERT_TRUE(game->startAtMainMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        writeProfileFile("prologue_save.xml", save("3D/Hall.wp", "10"));
        ASSERT_TRUE(game->click("prologueButton"));
        ASSERT_TRUE(game->run(kWipe));
        ASSERT_TRUE(game->shows("prologueMenu"));
        ASSERT_TRUE(game->click(c.button));
        EXPECT_TRUE(warp().inGame);
        EXPECT_TRUE(warp().prologue);
        EXPECT_EQ(warp().currentWarpName(), c.warp);
        EXPECT_EQ(hasProfileFile("prologue_save.xml"), c.saveKept);
        EXPECT_FALSE(game->layout("prologueMenu"));
        restartAtMainMenu();
    }
    // The profile corner leads to the profile page.
    writeProfileFile("prologue_save.xml", save("3D/Hall.wp", "10"));
    ASSERT_TRUE(game->click("prologueButton"));
    ASSERT_TRUE(game->run(kWipe));
    ASSERT_TRUE(game->click("profilButton"));
    ASSERT_TRUE(game->run(kWipe));
    EXPECT_FALSE(game->layout("prologueMenu"));
    EXPECT_TRUE(game->shows("profileMenu"));
}

TEST_F(DemoLoadMenusTest, TheEndOfThePrologueAwardsTheScoreTrophyOnceThenLeadsIntoTheGame)
{
    writeProfileFile("best_score.xml", "<BestScore value=\"200\" />\n");
    writeProfileFile("prologue_best_score.xml", "<BestScore value=\"100\" />\n");
    ASSERT_TRUE(game->startAtMainMenu());
    finishPrologue();
    EXPECT_TRUE(game->shows("newGameButton"));
    EXPECT_FALSE(game->shows("continueButton"));
    EXPECT_TRUE(warp().notify.isShowing());
    EXPECT_NE(profileFile("trophies.xml").find("I_trophy_001"), std::string::npos);

    // Again: won already, no notification; listed once.
    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->run(kWipe));
    EXPECT_TRUE(game->shows("newGameButton"));
    finishPrologue();
    EXPECT_FALSE(warp().notify.isShowing());
    const std::string trophies = profileFile("trophies.xml");
    EXPECT_EQ(trophies.find("I_trophy_001"), trophies.rfind("I_trophy_001")) << trophies;

    // Restart: the prologue from its first warp, its combinations cleared.
    ASSERT_TRUE(game->click("restartButton"));
    EXPECT_TRUE(warp().prologue);
    EXPECT_FALSE(warp().afterPrologue);
    EXPECT_EQ(warp().currentWarpName(), "3D/Attic.wp");
    restartAtMainMenu();

    // New game: the main game's saves go but the 31st, and it starts in the
    // hall with the prologue's combinations.
    for (const char* name : {"0.xml", "29.xml", "30.xml"})
        writeProfileFile(name, save("3D/Library.wp", "3"));
    finishPrologue();
    ASSERT_TRUE(game->click("newGameButton"));
    EXPECT_FALSE(hasProfileFile("0.xml"));
    EXPECT_FALSE(hasProfileFile("29.xml"));
    EXPECT_TRUE(hasProfileFile("30.xml"));
    EXPECT_FALSE(warp().prologue);
    EXPECT_TRUE(warp().afterPrologue);
    EXPECT_EQ(warp().currentWarpName(), "3D/Hall.wp");
}

TEST_F(DemoLoadMenusTest, BelowThreeHundredPointsTheEndOfThePrologueAwardsNothing)
{
    writeProfileFile("best_score.xml", "<BestScore value=\"199\" />\n");
    writeProfileFile("prologue_best_score.xml", "<BestScore value=\"100\" />\n");
    writeProfileFile("save.xml", save("3D/Library.wp", "3"));
    ASSERT_TRUE(game->startAtMainMenu());
    finishPrologue();
    EXPECT_FALSE(warp().notify.isShowing());
    if (hasProfileFile("trophies.xml")) {
        EXPECT_EQ(profileFile("trophies.xml").find("I_trophy_001"), std::string::npos);
    }
    // With a main game saved: continue resumes it.
    EXPECT_FALSE(game->shows("newGameButton"));
    ASSERT_TRUE(game->click("continueButton"));
    EXPECT_FALSE(warp().prologue);
    EXPECT_TRUE(warp().afterPrologue);
    EXPECT_EQ(warp().currentWarpName(), "3D/Library.wp");
}

} // namespace
