// The keeper's scene of the demo, as a player meets it in the library
// through the warp script and the game's Lua interface: the objective
// added on arrival, the three lines in order with "OnDialogFinished" once
// for each, the question's two answers (the popup's quit button hidden until
// one is chosen), the chosen answer reaching "OnAnswered" and its reply,
// the letter given and opened without the bag, its button filling the
// diary and completing the objective, then saying the notes are kept; the
// notes' buttons on the diary's page each showing a note; talking
// again, the answer chosen before shaded; and the letter read again from
// the bar's documents tab in the hall, over the closed bar.
#include <algorithm>
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"

namespace {

class DemoConversationGlTest : public katest::DemoScriptTest
{
protected:
    static Dialog2& dialog() { return warp().dialog; }
    static Question2& question() { return warp().question; }
    static DocumentsViewer& viewer() { return warp().documentsViewer; }

    // A click on the object itself, the view turned (as the player drags
    // it) until the object is under the window's centre.
    void clickObject(const char* name)
    {
        const KaVector3f32 size = KaMainWindow::instance()->size();
        const int x = int(size.x / 2), y = int(size.y / 2);
        for (float pitch : {0.0f, -10.0f, -20.0f, 10.0f}) {
            for (float yaw = -180.0f; yaw < 180.0f; yaw += 10.0f) {
                warp().setPitch(pitch);
                warp().setYaw(yaw);
                game->moveMouse(x, y);
                if (warp().globalWarp.pickedObjectName() != name)
                    continue;
                // Held still, so that a press drags nothing.
                ASSERT_TRUE(game->run(100000));
                game->pressMouse(x, y);
                game->releaseMouse(x, y);
                return;
            }
        }
        FAIL() << "no object " << name << " in sight";
    }

    // The texts appear in the log in this order from 'from' on.
    void expectInOrder(std::initializer_list<std::string> texts, size_t from)
    {
        EXPECT_TRUE(game->loggedInOrder(texts, from));
    }


    // The keeper's question is up with its two answers.
    bool answersOffered()
    {
        return game->until([] { return question().answers.size() == 2 && question().isLockButtonVisible(); }, 20000000);
    }

    bool clickAnswer(unsigned int index)
    {
        KaButtonLayout* button = question().answers[index]->answerLayout();
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }
};

TEST_F(DemoConversationGlTest, TheKeeperTalksAsksHandsOverTheLetterAndItsButtonFillsTheDiary)
{
    // Into the library: its objective is added and announced.
    play("PlayTutorial(false)");
    warp().warpTutorial.hideTutorial();
    clickMarker("3D\\Library");
    ASSERT_TRUE(game->run(600000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
    EXPECT_EQ(objectives(), "objective.keeper\n");

    // The keeper: three lines, each ended before the next one starts.
    size_t before = game->log().size();
    clickObject("keeper");
    ASSERT_TRUE(dialog().isLockButtonVisible());
    EXPECT_EQ(dialog().backgroundName, "Dialogs/LibraryRoom");
    ASSERT_TRUE(answersOffered());
    // Each line's end is heard once the next one has started.
    expectInOrder({"[Library] hit keeper\n", "[Library] the keeper talks\n",
                   "[Dialog2] launchNextDialog - id: dialog.keeper.1\n",
                   "[Dialog2] launchNextDialog - id: dialog.keeper.2\n", "[Library] line dialog.keeper.1 over\n",
                   "[Dialog2] launchNextDialog - id: dialog.keeper.3\n", "[Library] line dialog.keeper.2 over\n",
                   "[Library] line dialog.keeper.3 over\n"},
                  before);
    const std::string log = game->log().substr(before);
    for (const char* line : {"dialog.keeper.1", "dialog.keeper.2", "dialog.keeper.3"}) {
        SCOPED_TRACE(line);
        const std::string over = std::string("[Library] line ") + line + " over\n";
        const size_t first = log.find(over);
        EXPECT_NE(first, std::string::npos);
        EXPECT_EQ(log.find(over, first + 1), std::string::npos);
    }
    // The portrait of character 1 and the keeper's talking head.
    EXPECT_EQ(dialog().current.character, 1);
    EXPECT_EQ(dialog().current.media, "Keeper");
    EXPECT_TRUE(dialog().current.question);
    // No way out but an answer.
    KaILayout* quit = question().gui.layout("quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->visible());
    EXPECT_FALSE(question().answers[0]->called);

    // The first answer: its reply, then the dialog closes and the letter
    // opens without the bag.
    before = game->log().size();
    ASSERT_TRUE(clickAnswer(0));
    EXPECT_TRUE(quit->visible());
    ASSERT_TRUE(game->until([] { return viewer().hasDocument(); }, 20000000));
    expectInOrder({"[Library] answered answer.keeper.book\n", "[Dialog2] launchNextDialog - id: dialog.keeper.book\n",
                   "[Library] line dialog.keeper.book over\n"},
                  before);
    EXPECT_EQ(game->log().find("dialog.keeper.light", before), std::string::npos);
    EXPECT_FALSE(dialog().isLockButtonVisible());
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(viewer().worldVisible());
    EXPECT_EQ(viewer().name, "letter");
    EXPECT_EQ(viewer().parent(),
              dynamic_cast<KaI3DObject2*>(warp().inGameGui.layout("documentViewerWithoutInventoryAccess")));
    ASSERT_EQ(warp().inventoryMenu.documentsBrowser.documents().size(), 1u);

    // A click turns to the second image; its button keeps the notes.
    game->moveMouse(20, 20);
    game->pressMouse(20, 20);
    game->releaseMouse(20, 20);
    ASSERT_TRUE(game->run(250000));
    ASSERT_EQ(viewer().level, 1);
    ASSERT_TRUE(game->until([] { return !warp().notify.isShowing() && warp().notify.queue.size() == 0; }));
    KaButtonLayout* keep = viewer().documentGui.buttonLayout("button0");
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(keep)));
    Diary& diary = warp().inventoryMenu.diary;
    ASSERT_EQ(diary.pages.size(), 3u);
    EXPECT_EQ(objectives(), "-objective.keeper\n");
    // The diary's notification, then the objective's.
    ASSERT_EQ(warp().notify.queue.size(), 1u);
    EXPECT_EQ(warp().notify.queue[0].id, "NotifyCompleteObjective");
    ASSERT_TRUE(game->until([] { return !warp().notify.isShowing() && warp().notify.queue.size() == 0; }));

    // The button again: the diary holds the notes; it says so.
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(keep)));
    EXPECT_EQ(diary.pages.size(), 3u);
    seeNotification("These notes are already in the diary");
    EXPECT_EQ(objectives(), "-objective.keeper\n");
    play("AddDiaryPage('notes')");
    EXPECT_EQ(warp().notify.queue.size(), 0u);

    // The last page says how it closes, under its button, and a double
    // click closes it.
    ASSERT_TRUE(game->step());
    // The page's picture (4:3) fills 0.9 of the window, letterboxed.
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const float h = std::min(0.9f * window.y, 0.9f * window.x * 3.0f / 4.0f), w = h * 4.0f / 3.0f;
    const katest::ScreenRect page{(window.x - w) / 2.0f, (window.y - h) / 2.0f, (window.x + w) / 2.0f,
                                  (window.y + h) / 2.0f};
    int ink = 0;
    for (int y = int(page.top + h * 500.0f / 576.0f); y < int(page.top + h * 522.0f / 576.0f); y += 2)
        for (int x = int(page.left + w * 0.25f); x < int(page.left + w * 0.75f); x += 2) {
            const uint32_t c = game->pixel(x, y);
            ink += int(c >> 24) < 170 && int((c >> 16) & 0xFF) < 150 ? 1 : 0;
        }
    EXPECT_GT(ink, 20);
    game->pressMouse(20, 20);
    game->releaseMouse(20, 20);
    game->pressMouse(20, 20);
    game->releaseMouse(20, 20);
    ASSERT_TRUE(game->until([] { return !viewer().hasDocument(); }, 2000000));

    // The notes in the diary: each of their two buttons shows its own note
    // on the page, one at a time.
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->until([] { return bar().isOpened(); }));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(bar().gui.buttonLayout("diaryButton"))));
    KaILayout* letter = diary.rightPageGui.layout("notes_1Letter");
    KaILayout* thought = diary.rightPageGui.layout("notes_1Thought");
    ASSERT_TRUE(letter && thought);
    EXPECT_FALSE(letter->visible());
    EXPECT_FALSE(thought->visible());
    const auto note = [](KaILayout* layout) {
        return katest::plainText(dynamic_cast<KaITextLayout*>(layout)->text().c_str());
    };
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(diary.rightPageGui.buttonLayout("button0"))));
    EXPECT_TRUE(letter->worldVisible());
    EXPECT_FALSE(thought->visible());
    EXPECT_EQ(note(letter), "The letter: \"the house keeps its secrets better than any of us.\"");
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(diary.rightPageGui.buttonLayout("button1"))));
    EXPECT_FALSE(letter->visible());
    EXPECT_TRUE(thought->worldVisible());
    EXPECT_EQ(note(thought), "The keeper gave me the letter: she knows more than she says.");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); },
                                       dynamic_cast<KaLayout*>(thought)));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(bar().gui.buttonLayout("quitButton"))));
    ASSERT_TRUE(game->until([] { return !bar().isOpened() && warp().inGame; }));

    // Talking again: the answer chosen before is shaded, the other not.
    clickObject("keeper");
    ASSERT_TRUE(answersOffered());
    EXPECT_TRUE(question().answers[0]->called);
    EXPECT_TRUE(question().answers[0]->gui.layout("shadow")->visible());
    EXPECT_FALSE(question().answers[1]->called);
    before = game->log().size();
    ASSERT_TRUE(clickAnswer(1));
    ASSERT_TRUE(game->until([] { return !dialog().isLockButtonVisible(); }, 20000000));
    expectInOrder({"[Library] answered answer.keeper.light\n", "[Library] line dialog.keeper.light over\n"}, before);
    // The letter is given once.
    EXPECT_FALSE(viewer().hasDocument());
    EXPECT_EQ(warp().inventoryMenu.documentsBrowser.documents().size(), 1u);

    // Read again from the bar in the hall: its icon on the documents tab
    // opens it at once, the bar closed, and its button still answers.
    ASSERT_TRUE(walkInto("Hall"));
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->until([] { return bar().isOpened(); }));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(bar().gui.buttonLayout("documentsButton"))));
    ASSERT_TRUE(game->run(300000));
    Document& icon = *warp().inventoryMenu.documentsBrowser.documents()[0];
    ASSERT_TRUE(icon.worldVisible());
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(icon.gui.buttonLayout("object"))));
    ASSERT_TRUE(game->until([] { return viewer().hasDocument() && viewer().worldVisible(); }));
    EXPECT_FALSE(bar().isOpened());
    game->moveMouse(20, 20);
    game->pressMouse(20, 20);
    game->releaseMouse(20, 20);
    ASSERT_TRUE(game->until([] { return viewer().level == 1; }));
    ASSERT_TRUE(game->run(300000));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(viewer().documentGui.buttonLayout("button0"))));
    seeNotification("These notes are already in the diary");
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();
}

} // namespace
