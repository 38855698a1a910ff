// The document, diary and objective functions of the warp scripts on the
// demo data: the letter shown in either holder and scripted on its second
// image (its layouts moved, hidden, disabled, its sprites changed and
// faded), documents collected, the diary's pages added with and without
// their notification, chosen and shown, and objectives added and completed
// in the tree, with the notifications that go with them.
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

class JournalFunctionsGlTest : public katest::DemoScriptTest
{
protected:
    void SetUp() override
    {
        DemoScriptTest::SetUp();
        if (HasFatalFailure())
            return;
        // The panels of the first warp and their voices are left out.
        play("PlayTutorial(false) OnDocumentOpened = function(name) opened = (opened or '') .. name .. ';' end");
        warp().warpTutorial.hideTutorial();
        ASSERT_TRUE(quiet());
    }

    static DocumentsViewer& viewer() { return warp().documentsViewer; }
    static Diary& diary() { return warp().inventoryMenu.diary; }
    static Notify& notify() { return warp().notify; }

    // No notification shows or waits, after letting the ones there end.
    bool quiet()
    {
        return game->until([] { return !notify().isShowing() && notify().queue.size() == 0; });
    }
    // A notification shows or waits.
    static bool notifying() { return notify().isShowing() || notify().queue.size() > 0; }

    // The objectives as the book lists them: "id depth" each, a "-" before
    // a completed one.
    static std::string objectives()
    {
        std::string out;
        const KaArray<ObjectifData> lines = warp().inventoryMenu.objectivesBrowser.root.collectLines(0);
        for (unsigned int i = 0; i < lines.size(); ++i)
            out += std::string(lines[i].visible ? "" : "-") + lines[i].id.c_str() + " " +
                   std::to_string(lines[i].depth) + "\n";
        return out;
    }
};

TEST_F(JournalFunctionsGlTest, ShowDocumentOpensTheLetterInTheHolderItsSecondArgumentChooses)
{
    struct Case
    {
        const char* call;
        const char* holder;
    };
    const Case cases[] = {
        {"ShowDocument('letter')", "documentViewerWithoutInventoryAccess"},
        {"ShowDocument('letter', true)", "documentViewerWithInventoryAccess"},
        {"ShowDocument('letter', nil)", "documentViewerWithoutInventoryAccess"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        play(c.call);
        ASSERT_TRUE(game->step());
        EXPECT_TRUE(viewer().worldVisible());
        EXPECT_EQ(viewer().name, "letter");
        EXPECT_EQ(viewer().parent(), dynamic_cast<KaI3DObject2*>(warp().inGameGui.layout(c.holder)));
        play("HideDocument()");
        EXPECT_FALSE(viewer().hasDocument());
        EXPECT_FALSE(viewer().visible());
    }
    EXPECT_EQ(warp().scriptContext.global("opened").toString(), "letter;letter;letter;");
}

TEST_F(JournalFunctionsGlTest, TheShownDocumentsLayoutsAndSpritesAreScripted)
{
    play("ShowDocument('letter')");
    viewer().showDocument("letter", 1);
    KaLuaGUI& gui = viewer().documentGui;
    KaButtonLayout* button = gui.buttonLayout("button0");
    KaSpriteLayout* marker = gui.spriteLayout("marker0");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(marker, nullptr);

    play("SetDocumentLayoutPosition('button0', 0.25, '0.75')");
    EXPECT_EQ(static_cast<KaLayout*>(button)->userPosition().x, 0.25f);
    EXPECT_EQ(static_cast<KaLayout*>(button)->userPosition().y, 0.75f);
    // Names the GUI lacks are left alone, without an error.
    play("SetDocumentLayoutPosition('nothing', 1, 2) SetDocumentLayoutVisible('nothing', false)"
         " SetDocumentLayoutEnable('nothing', false) SetDocumentSpriteImage('nothing', 'a.png')"
         " SetDocumentSpritePlay('nothing', true) SetDocumentSpriteFade('nothing', 0, 255, 100)");

    play("SetDocumentLayoutEnable('button0', false)");
    EXPECT_EQ(button->state(), KaButtonLayout::Disabled);
    play("SetDocumentLayoutEnable('button0', true)");
    EXPECT_EQ(button->state(), KaButtonLayout::Up);
    play("SetDocumentLayoutVisible('button0', false)");
    EXPECT_FALSE(static_cast<KaLayout*>(button)->visible());
    play("SetDocumentLayoutVisible('button0', true)");
    EXPECT_TRUE(static_cast<KaLayout*>(button)->visible());

    // The image is a path: backslashes become slashes.
    play("SetDocumentSpriteImage('marker0', 'DocumentsBrowser\\\\Documents\\\\letter_button.png')");
    ASSERT_NE(marker->surface, nullptr);
    EXPECT_EQ(marker->surface->path(), "DocumentsBrowser/Documents/letter_button.png");
    play("SetDocumentSpritePlay('marker0', true) SetDocumentSpritePlay('marker0', false)");

    // Fades: hidden first, the sprite shows with the fade; a start of 256
    // is alpha 0.
    struct Fade
    {
        const char* call;
        int first;
        int half;
        int last;
    };
    const Fade fades[] = {
        {"SetDocumentSpriteFade('marker0', 255, 0, 500)", 255, 128, 0},
        {"SetDocumentSpriteFade('marker0', 256, 255, 500)", 0, 128, 255},
        {"SetDocumentSpriteFade('marker0', 0, -1, '500')", 0, 128, 255},
    };
    for (const Fade& f : fades) {
        SCOPED_TRACE(f.call);
        play("SetDocumentLayoutVisible('marker0', false)");
        EXPECT_FALSE(marker->visible());
        play(f.call);
        EXPECT_TRUE(marker->visible());
        ASSERT_TRUE(game->step());
        EXPECT_NEAR(int(marker->color().a), f.first, 12);
        ASSERT_TRUE(game->run(234000));
        EXPECT_NEAR(int(marker->color().a), f.half, 16);
        ASSERT_TRUE(game->run(300000));
        EXPECT_EQ(int(marker->color().a), f.last);
    }

    // Without a document, nothing is there to change.
    play("HideDocument() SetDocumentLayoutVisible('button0', false) SetDocumentSpriteFade('marker0', 0, 255, 10)");
    EXPECT_FALSE(viewer().hasDocument());
}

TEST_F(JournalFunctionsGlTest, DocumentsAreCollectedAndTheImportantOnesChangeNothing)
{
    DocumentsBrowser& browser = warp().inventoryMenu.documentsBrowser;
    play("AddDocument('letter')");
    ASSERT_EQ(browser.documents().size(), 1u);
    // No test for a name held already.
    play("AddDocument('letter')");
    EXPECT_EQ(browser.documents().size(), 2u);
    const std::string log = script("SetImportantDocument('letter') ClearImportantDocuments() SetImportantDocument(7)");
    EXPECT_EQ(log, "");
    EXPECT_EQ(browser.documents().size(), 2u);
    EXPECT_FALSE(viewer().hasDocument());
    EXPECT_FALSE(notifying());
}

TEST_F(JournalFunctionsGlTest, DiaryPagesAreAnnouncedOnceAndFoundByPartOfTheirNames)
{
    KaArray<KaString>& pages = diary().pages;
    play("AddDiaryPage('notes')");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2], "notes_2");
    EXPECT_TRUE(notifying());
    ASSERT_TRUE(quiet());

    // The diary holds them: nothing is added, nothing announced.
    struct Case
    {
        const char* call;
    };
    const Case silent[] = {{"AddDiaryPage('notes')"},
                           {"AddDiaryPage('note')"},
                           {"AddDiaryPageWithoutNotification('notes')"},
                           {"AddDiaryPageWithoutNotification('nothing')"}};
    for (const Case& c : silent) {
        SCOPED_TRACE(c.call);
        play(c.call);
        EXPECT_EQ(pages.size(), 3u);
        EXPECT_FALSE(notifying());
    }

    play("SetDiaryPage('notes_2')");
    EXPECT_EQ(diary().currentPage, 2u);
    play("SetDiaryPage('nothing')");
    EXPECT_EQ(diary().currentPage, 2u);
    play("ShowDiaryPage('s_1')");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(diary().shown);
    EXPECT_TRUE(diary().worldVisible());
    EXPECT_EQ(diary().currentPage, 1u);
    KaILayout* button = diary().rightPageGui.layout("button1");
    ASSERT_NE(button, nullptr);
    play("SetDiaryPageLayoutVisible('notes_0', 'button1', false)");
    EXPECT_TRUE(button->visible());
    play("SetDiaryPageLayoutVisible('notes_1', 'button1', false)");
    EXPECT_FALSE(button->visible());
    play("SetDiaryPageLayoutVisible('notes', 'button1', true)");
    EXPECT_TRUE(button->visible());

    // A diary notification of the script's own: its text as it is, never
    // taken for a text id; only the empty one is the default text.
    struct Shown
    {
        const char* call;
        const char* text;
    };
    const Shown notes[] = {{"NotifyDiary('notify.diary')", "notify.diary"},
                           {"NotifyDiary('Nora found a key')", "Nora found a key"},
                           {"NotifyDiary('')", "Nora wrote in her diary"}};
    for (const Shown& n : notes) {
        SCOPED_TRACE(n.call);
        ASSERT_TRUE(quiet());
        play(n.call);
        EXPECT_TRUE(notifying());
        KaITextLayout* text = notify().gui.textLayout("textLeft");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->text().c_str()), n.text);
    }
}

TEST_F(JournalFunctionsGlTest, ObjectivesAreAddedAndCompletedInTheirTree)
{
    play("AddObjective('find')");
    EXPECT_TRUE(notifying());
    ASSERT_TRUE(quiet());
    // Held already: nothing added, but announced all the same.
    play("AddObjective('find')");
    EXPECT_TRUE(notifying());
    ASSERT_TRUE(quiet());
    play("AddObjectiveWithoutNotification('search') AddObjectiveWithoutNotification('lamp', 'find')"
         " AddObjectiveWithoutNotification('lamp', 'search') AddObjectiveWithoutNotification('key', 'find')"
         " AddObjectiveWithoutNotification('lost', 'nowhere')");
    EXPECT_FALSE(notifying());
    EXPECT_EQ(objectives(), "find 0\nlamp 1\nkey 1\nsearch 0\nlamp 1\n");

    // Under the named parent only.
    play("CompleteObjective('lamp', 'find')");
    EXPECT_TRUE(notifying());
    EXPECT_EQ(objectives(), "find 0\n-lamp 1\nkey 1\nsearch 0\nlamp 1\n");
    play("CompleteObjective('lamp')");
    EXPECT_EQ(objectives(), "find 0\n-lamp 1\nkey 1\n-search 0\n-lamp 1\n");
    play("CompleteObjective('nothing')");
    EXPECT_EQ(objectives(), "find 0\n-lamp 1\nkey 1\n-search 0\n-lamp 1\n");
}

} // namespace
