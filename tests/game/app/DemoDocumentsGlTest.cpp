// The letter and the diary in the demo, as a player meets them: the letter
// given and opened full screen through the game controller, turned by a
// single click, its button heard by the warp script, closed by a double
// click with its sound; its titled icon on the documents tab opening it
// again, over the closed bar; the diary's pages read two at a time with their buttons; and both
// kept by the save.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "ScreenRects.h"
#include "app/Application.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::GameHarness;
using katest::drawnOver;
using katest::screenRect;

const char* const kCloseSound = "Sounds/SFX/Clic_News-GPS.ogg";

class DemoDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.reset(new GameHarness(KA_DEMO_DIR, katest::freshDir(katest::testName())));
        ASSERT_TRUE(game->startNewGame());
        ASSERT_TRUE(warp().inGame);
        listen();
    }

    void TearDown() override { game.reset(); }

    static GameWarp& warp() { return Application::instance()->gameWarp(); }
    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static DocumentsViewer& viewer() { return warp().documentsViewer; }

    // The warp script's callbacks of the documents and the diary, heard in
    // the global "heard", one line each.
    static void listen()
    {
        ASSERT_EQ(luaL_dostring(warp().scriptContext.luaState(),
                                "heard = ''\n"
                                "local function hear(name)\n"
                                "  return function(...)\n"
                                "    heard = heard .. name\n"
                                "    for _, v in ipairs({...}) do heard = heard .. ' ' .. tostring(v) end\n"
                                "    heard = heard .. '\\n'\n"
                                "  end\n"
                                "end\n"
                                "OnDocumentOpened = hear('OnDocumentOpened')\n"
                                "OnDocumentClosed = hear('OnDocumentClosed')\n"
                                "OnShowedDocumentButtonValidated = hear('OnShowedDocumentButtonValidated')\n"
                                "OnDiaryPageOpened = hear('OnDiaryPageOpened')\n"
                                "OnDiaryPageButtonValidated = hear('OnDiaryPageButtonValidated')\n"),
                  0);
    }

    // What the script heard since the last call.
    static std::string heard()
    {
        const std::string text = warp().scriptContext.global("heard").toString().c_str();
        luaL_dostring(warp().scriptContext.luaState(), "heard = ''");
        return text;
    }

    // A button, clicked where the player sees it.
    bool clickButton(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }

    // The picture the viewer shows.
    static std::string picture()
    {
        KaSpriteLayout* sprite = viewer().gui.spriteLayout("zoomedSprite");
        return sprite && sprite->surface ? sprite->surface->path().c_str() : "";
    }

    // A click on the viewer away from the image's buttons.
    bool clickViewer()
    {
        KaLayout* background = dynamic_cast<KaLayout*>(viewer().gui.layout("documentsBackground"));
        if (!background)
            return false;
        const KaVector2s32 corner(20, 20);
        game->moveMouse(corner.x, corner.y);
        game->pressMouse(corner.x, corner.y);
        game->releaseMouse(corner.x, corner.y);
        return true;
    }

    std::unique_ptr<GameHarness> game;
};

TEST_F(DemoDocumentsTest, TheLetterOpensFullScreenTurnsOnASingleClickAndClosesOnADoubleClick)
{
    bar().documentsBrowser.addDocument("letter");
    warp().showDocument(false, "letter");
    ASSERT_TRUE(game->run(50000));
    EXPECT_TRUE(viewer().worldVisible());
    EXPECT_EQ(viewer().parent(), dynamic_cast<KaI3DObject2*>(warp().inGameGui.layout("documentViewerWithoutInventoryAccess")));
    EXPECT_EQ(picture(), "DocumentsBrowser/Documents/letter_zoomed_0.png");
    EXPECT_EQ(heard(), "OnDocumentOpened letter\n");

    // A single click: the next image, 0.2 s on, with its button.
    ASSERT_TRUE(clickViewer());
    ASSERT_TRUE(game->run(250000));
    EXPECT_EQ(viewer().level, 1);
    EXPECT_EQ(picture(), "DocumentsBrowser/Documents/letter_zoomed_1.png");
    EXPECT_EQ(heard(), "OnDocumentOpened letter\n");
    ASSERT_TRUE(clickButton(viewer().documentGui, "button0"));
    EXPECT_EQ(heard().rfind("OnShowedDocumentButtonValidated letter_zoomed_1 button0\n", 0), 0u);
    ASSERT_TRUE(game->run(300000));
    heard();

    // Two clicks 0.15 s apart close it with the click sound.
    ASSERT_TRUE(clickViewer());
    ASSERT_TRUE(game->run(100000));
    ASSERT_TRUE(clickViewer());
    EXPECT_EQ(heard(), "OnDocumentClosed letter\n");
    EXPECT_TRUE(GameHarness::soundStarted(kCloseSound));
    EXPECT_FALSE(viewer().visible());
    EXPECT_FALSE(viewer().hasDocument());
    ASSERT_TRUE(game->run(300000));
    EXPECT_EQ(heard(), "");

    // The documents tab shows the titled icon, which opens it again.
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickButton(bar().gui, "documentsButton"));
    ASSERT_EQ(bar().documentsBrowser.documents().size(), 1u);
    Document& icon = *bar().documentsBrowser.documents()[0];
    EXPECT_TRUE(icon.worldVisible());
    EXPECT_EQ(std::string(icon.gui.textLayout("text")->text().c_str()), "A letter");
    ASSERT_TRUE(clickButton(icon.gui, "object"));
    ASSERT_TRUE(game->run(50000));
    EXPECT_TRUE(viewer().worldVisible());
    EXPECT_EQ(std::string(viewer().name.c_str()), "letter");
    EXPECT_EQ(viewer().level, 0);
    EXPECT_EQ(viewer().parent(), dynamic_cast<KaI3DObject2*>(warp().inGameGui.layout("documentViewerWithoutInventoryAccess")));
    EXPECT_EQ(heard().rfind("OnDocumentOpened letter\n", 0), 0u);
    // The bar closed: the letter is seen at once, nothing of the bar over it.
    EXPECT_FALSE(bar().isOpened());
    KaLayout* paper = dynamic_cast<KaLayout*>(viewer().gui.layout("zoomedSprite"));
    ASSERT_NE(paper, nullptr);
    std::vector<std::string> over = drawnOver(paper, screenRect(paper));
    over.erase(std::remove(over.begin(), over.end(), "mouseCursor"), over.end());
    EXPECT_EQ(over, std::vector<std::string>());
    // Closed, it leaves the player in the room.
    ASSERT_TRUE(clickViewer());
    ASSERT_TRUE(game->run(100000));
    ASSERT_TRUE(clickViewer());
    ASSERT_TRUE(game->run(300000));
    EXPECT_FALSE(viewer().hasDocument());
    EXPECT_TRUE(warp().inGame);
}

TEST_F(DemoDocumentsTest, WithTheContextualCursorTheButtonsMarkerIsTheCursorOverIt)
{
    Application::instance()->options().contextualCursor = true;
    warp().showDocument(false, "letter");
    viewer().showDocument("letter", 1);
    KaLuaGUI& gui = viewer().documentGui;
    ASSERT_NE(gui.spriteLayout("marker0"), nullptr);
    EXPECT_FALSE(gui.spriteLayout("marker0")->visible());
    game->moveMouse(game->centre(static_cast<KaLayout*>(gui.buttonLayout("button0"))).x,
                    game->centre(static_cast<KaLayout*>(gui.buttonLayout("button0"))).y);
    EXPECT_EQ(std::string(warp().cursorImageName.c_str()), "DocumentsBrowser/Documents/letter_marker.png");
    // Hidden, the button takes the arrow back.
    viewer().setLayoutVisible("button0", false);
    EXPECT_EQ(std::string(warp().cursorImageName.c_str()), "2D/arrow6.png");
    viewer().showMarkerCursor(0);
    EXPECT_EQ(std::string(warp().cursorImageName.c_str()), "2D/arrow6.png");
}

TEST_F(DemoDocumentsTest, TheDiaryShowsTwoPagesWhoseButtonsReachTheScriptAndTheSaveKeepsBoth)
{
    bar().documentsBrowser.addDocument("letter");
    bar().documentsBrowser.addDocument("letter");
    bar().diary.addPage("notes");
    ASSERT_EQ(bar().diary.pages.size(), 3u);
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickButton(bar().gui, "diaryButton"));
    Diary& diary = bar().diary;
    EXPECT_TRUE(diary.worldVisible());
    EXPECT_EQ(heard(), "OnDiaryPageOpened notes\nOnDiaryPageOpened notes\n");
    ASSERT_NE(diary.leftPageGui.layout("notes_0"), nullptr);
    ASSERT_NE(diary.rightPageGui.layout("notes_1"), nullptr);
    EXPECT_TRUE(diary.leftPageGui.layout("notes_0")->worldVisible());
    EXPECT_TRUE(diary.rightPageGui.layout("notes_1")->worldVisible());
    ASSERT_TRUE(clickButton(diary.rightPageGui, "button1"));
    EXPECT_EQ(heard(), "OnDiaryPageButtonValidated notes_1 button1\n");
    ASSERT_TRUE(clickButton(diary.gui, "nextPage"));
    EXPECT_EQ(diary.currentPage, 2u);
    EXPECT_TRUE(diary.leftPageGui.layout("notes_2")->worldVisible());
    EXPECT_FALSE(diary.rightPageGui.loaded);

    // The bar's main-menu button saves and leaves; continuing loads it all.
    ASSERT_TRUE(clickButton(bar().gui, "mainMenuButton"));
    ASSERT_TRUE(game->run(1500000));
    const std::string saved = game->saveFile("Profile1/save.xml");
    EXPECT_NE(saved.find("<DocumentsBrowser>\n    <Page>\n        <Slot>\n            <Document id=\"letter\" />\n"
                         "        </Slot>\n        <Slot>\n            <Document id=\"letter\" />\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<Diary currentPage=\"2\">\n    <Page id=\"notes\" />\n</Diary>"), std::string::npos);
    EXPECT_FALSE(warp().inGameGui.loaded);
    Application::instance()->mainMenu().continueGame();
    ASSERT_TRUE(warp().inGame);
    ASSERT_TRUE(game->run(1500000));
    ASSERT_EQ(bar().documentsBrowser.documents().size(), 2u);
    EXPECT_EQ(bar().documentsBrowser.documents()[1]->parent(),
              dynamic_cast<KaI3DObject2*>(bar().documentsBrowser.gui.layout("page0Slot1")));
    ASSERT_EQ(diary.pages.size(), 3u);
    EXPECT_EQ(std::string(diary.pages[2].c_str()), "notes_2");
    EXPECT_EQ(diary.currentPage, 2u);
}

} // namespace
