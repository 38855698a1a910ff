// What a player meets twice in the demo agrees with itself: the keeper has
// one name in the dialog box and in the dialogs book, the load page's
// title names the slot chosen, a continued game keeps its facing, the
// prologue's points show before its end counts them, the letter takes its
// marker cursor with it, every way out of a page of the menu bar leaves a
// page on it, and the bag's lesson leaves the bar's tabs answering.
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ScreenRects.h"
#include "journal/DialogsBrowser.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaTextLayout.h"

namespace {

class DemoConsistencyGlTest : public katest::DemoScriptTest
{
protected:
    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static DocumentsViewer& viewer() { return warp().documentsViewer; }

    // A button, clicked where the player sees it.
    bool clickButton(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }

    // Into the library, the keeper clicked, her question answered with the
    // first answer; her letter is then up, without the bag.
    void meetTheKeeper()
    {
        play("PlayTutorial(false)");
        warp().warpTutorial.hideTutorial();
        clickMarker("3D\\Library");
        ASSERT_TRUE(game->run(600000));
        ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
        ASSERT_TRUE(katest::clickWarpObject(*game, "keeper", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -10.0f, 10.0f}));
        Question2& question = warp().question;
        ASSERT_TRUE(game->until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); },
                                20000000));
        KaButtonLayout* answer = question.answers[0]->answerLayout();
        ASSERT_TRUE(answer && game->click(static_cast<KaLayout*>(answer)));
        ASSERT_TRUE(game->until([] { return viewer().hasDocument(); }, 20000000));
        ASSERT_TRUE(game->step());
    }

    // Two clicks on the viewer, away from its buttons, 0.1 s apart.
    void closeDocument()
    {
        for (int i = 0; i < 2; ++i) {
            game->moveMouse(20, 20);
            game->pressMouse(20, 20);
            game->releaseMouse(20, 20);
            if (i == 0) {
                ASSERT_TRUE(game->run(100000));
            }
        }
        ASSERT_TRUE(game->step());
        ASSERT_FALSE(viewer().hasDocument());
    }

    // The page of the bar that shows, by its node's name; "" for none.
    static std::string shownPage()
    {
        MenuPage* const pages[] = {&bar().inventory,       &bar().firstAidKit, &bar().posology,
                                   &bar().trophiesBrowser, &bar().diary,       &bar().dialogsBrowser,
                                   &bar().documentsBrowser, &bar().objectivesBrowser};
        for (MenuPage* page : pages)
            if (page->worldVisible())
                return page->name().c_str();
        return "";
    }
};

TEST_F(DemoConsistencyGlTest, TheKeeperHasOneNameInTheDialogBoxAndTheDialogsBook)
{
    meetTheKeeper();
    // Her portrait in the box is the one that reads "Keeper".
    EXPECT_EQ(warp().dialog.current.character, 1);
    closeDocument();
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickButton(bar().gui, "dialogsButton"));
    ASSERT_TRUE(game->step());
    DialogsBrowser& book = bar().dialogsBrowser;
    std::vector<std::string> lines;
    for (const book::PrintedLayouts* side : {&book.leftLayouts, &book.rightLayouts})
        for (unsigned int i = 0; i < side->size(); ++i)
            lines.push_back((*side)[i]->text().c_str());
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("Keeper : Ah, a visitor."), std::string::npos) << all;
    EXPECT_NE(all.find("Keeper : Then you have come to the right place."), std::string::npos) << all;
    EXPECT_EQ(all.find("guide"), std::string::npos) << all;
}

TEST_F(DemoConsistencyGlTest, TheLoadPagesTitleNamesTheSlotChosen)
{
    // The key writes "0.xml", the library "1.xml", a little later.
    clickMarker("key");
    ASSERT_TRUE(game->run(1000000));
    clickMarker("3D\\Library");
    ASSERT_TRUE(game->run(600000));
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->click("loadGameButton"));
    ASSERT_TRUE(game->run(1100000));
    LoadingMenu& loading = app().loadingMenu();
    ASSERT_EQ(loading.saveButtons.size(), 6u);
    ASSERT_EQ(loading.saveButtons[1]->name, "1");
    KaITextLayout* title = loading.gui.textLayout("text");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->text().c_str()), "Saved game 1");

    // The slot beside the focus, clicked: the question is about it, and so
    // is the title.
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(loading.saveButtons[1]->button)));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(game->shows("confirm"));
    EXPECT_EQ(std::string(loading.selectedSave.c_str()), "1.xml");
    EXPECT_EQ(std::string(title->text().c_str()), "Saved game 2");
}

TEST_F(DemoConsistencyGlTest, AContinuedGameFacesTheWayItWasSavedAndStaysSo)
{
    play("PlayTutorial(false)");
    warp().warpTutorial.hideTutorial();
    // A drag to the left turns the view; then it rests.
    game->moveMouse(900, 360);
    game->pressMouse(900, 360);
    for (int x = 860; x >= 500; x -= 40)
        game->moveMouse(x, 360);
    game->releaseMouse(500, 360);
    ASSERT_TRUE(game->run(2000000));
    const float yaw = warp().yaw;
    ASSERT_GT(std::abs(yaw), 20.0f);

    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_NEAR(warp().yaw, yaw, 1.0f);
    ASSERT_TRUE(game->run(2000000));
    EXPECT_NEAR(warp().yaw, yaw, 1.0f);
}

TEST_F(DemoConsistencyGlTest, TheProloguesPointsShowBeforeItEndsAndItsBestCountsThem)
{
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->click("prologueButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Attic.wp");
    ASSERT_TRUE(katest::clickWarpObject(*game, "chest", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -15.0f, 15.0f}));

    // The points announced in their corner while the attic is still there.
    ASSERT_TRUE(game->until([&] { return game->shows("notifyScore"); }, 2000000));
    EXPECT_FALSE(game->shows("endPrologueMenu"));
    EXPECT_EQ(warp().score, 20u);
    ASSERT_TRUE(game->until([&] { return game->shows("endPrologueMenu"); }, 5000000));
    EXPECT_NE(game->saveFile("Profile1/prologue_best_score.xml").find("value=\"20\""), std::string::npos);
}

TEST_F(DemoConsistencyGlTest, TheLettersMarkerCursorGoesWithTheLetter)
{
    // The option of the pointer that shows what a click does.
    app().options().contextualCursor = true;
    meetTheKeeper();
    // Its second image: the pointer over its button is the button's marker.
    game->moveMouse(20, 20);
    game->pressMouse(20, 20);
    game->releaseMouse(20, 20);
    ASSERT_TRUE(game->run(300000));
    ASSERT_EQ(viewer().level, 1);
    const KaVector2s32 at = game->centre(static_cast<KaLayout*>(viewer().documentGui.buttonLayout("button0")));
    game->moveMouse(at.x, at.y);
    ASSERT_EQ(std::string(warp().cursorImageName.c_str()), "DocumentsBrowser/Documents/letter_marker.png");

    closeDocument();
    EXPECT_EQ(std::string(warp().cursorImageName.c_str()), "2D/arrow6.png");
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->run(100000));
    EXPECT_EQ(std::string(warp().cursorImageName.c_str()), "2D/arrow6.png");
}

// Over a marker's thing the pointer takes the marker's look and stands as
// the marker does, its middle on the point aimed at, not hung beside it
// like a second marker.
TEST_F(DemoConsistencyGlTest, ThePointerWithAMarkersLookStandsOnThePointItAims)
{
    app().options().contextualCursor = true;
    play("PlayTutorial(false)");
    warp().warpTutorial.hideTutorial();
    ASSERT_TRUE(game->run(600000));
    KaMarker3* shown = nullptr;
    KaWarp3* room = warp().globalWarp.currentWarp();
    for (unsigned int i = 0; room && !shown && i < room->markers.size(); ++i) {
        KaMarker3* marker = room->markers[i];
        if (marker && marker->button && marker->button->worldVisible() && marker->name.c_str()[0] != '3')
            shown = marker;
    }
    ASSERT_NE(shown, nullptr);
    // On its thing, beside the marker's own button.
    const KaVector2s32 centre = game->centre(static_cast<KaLayout*>(shown->button));
    KaVector2s32 at = centre;
    for (const KaVector2s32 step : {KaVector2s32(0, 45), KaVector2s32(0, -45), KaVector2s32(45, 0), KaVector2s32(-45, 0)}) {
        at = KaVector2s32(centre.x + step.x, centre.y + step.y);
        game->moveMouse(at.x, at.y);
        ASSERT_TRUE(game->run(100000));
        if (warp().cursorImageName == shown->visualPath())
            break;
    }
    ASSERT_EQ(std::string(warp().cursorImageName.c_str()), std::string(shown->visualPath().c_str()));
    const katest::ScreenRect pointer = katest::screenRect(&app().mouseCursor());
    EXPECT_NEAR((pointer.left + pointer.right) / 2.0f, float(at.x), 2.0f);
    EXPECT_NEAR((pointer.top + pointer.bottom) / 2.0f, float(at.y), 2.0f);

    // A click there takes the thing: the pointer, not moved, leaves its
    // look with it rather than stand where the thing was like a marker.
    game->pressMouse(at.x, at.y);
    game->releaseMouse(at.x, at.y);
    ASSERT_TRUE(game->run(100000));
    EXPECT_EQ(std::string(warp().cursorImageName.c_str()), "2D/arrow6.png");
}

TEST_F(DemoConsistencyGlTest, EveryWayOutOfAPageLeavesAPageOnTheBar)
{
    struct Case
    {
        const char* tab;
        MenuPage* page;
        // The page's own way out; null: the bar's buttons close it.
        const char* close;
    };
    const Case cases[] = {
        {"inventoryButton", &bar().inventory, nullptr},
        {"firstAidKitButton", &bar().firstAidKit, nullptr},
        {"posologyButton", &bar().posology, nullptr},
        {"trophiesButton", &bar().trophiesBrowser, nullptr},
        {"diaryButton", &bar().diary, "quit"},
        {"dialogsButton", &bar().dialogsBrowser, "quitButton"},
        {"documentsButton", &bar().documentsBrowser, "quitButton"},
        {"objectivesButton", &bar().objectivesBrowser, "quitButton"},
    };
    ASSERT_TRUE(game->click("inventoryButton"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(clickButton(bar().gui, c.tab));
        ASSERT_TRUE(game->step());
        MenuPage* page = c.page;
        ASSERT_TRUE(page->worldVisible());
        // No "Close" that would leave the bar empty.
        for (const char* name : {"exit", "quit", "quitButton"}) {
            KaButtonLayout* button = page->gui.buttonLayout(name);
            if (!c.close || std::string(name) != c.close) {
                EXPECT_FALSE(button && button->worldVisible()) << name;
            }
        }
        if (!c.close)
            continue;
        ASSERT_TRUE(clickButton(page->gui, c.close));
        ASSERT_TRUE(game->step());
        // The bar comes back on the last of its own pages chosen.
        EXPECT_TRUE(bar().isOpened());
        EXPECT_EQ(shownPage(), "TrophiesBrowser");
    }
}

TEST_F(DemoConsistencyGlTest, DuringTheBagsLessonTheBarsTabsStillAnswer)
{
    clickMarker("key");
    ASSERT_TRUE(game->step());
    ASSERT_EQ(warp().currentTutorialId, "tutorial.inventory");
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(shownPage(), "inventory");
    ASSERT_TRUE(clickButton(bar().gui, "firstAidKitButton"));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(shownPage(), "firstAidKit");
    // Another page ends the lesson: everything answers again.
    EXPECT_EQ(warp().currentTutorialId, "");
    ASSERT_TRUE(clickButton(bar().gui, "diaryButton"));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(shownPage(), "diary");
}

} // namespace
