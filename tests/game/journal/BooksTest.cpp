// The dialogs book and the objectives book on the menu bar's fixture: what
// they record, how their stored pages print and split on two facing pages,
// the page turns, and their saved elements.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestCapture.h"
#include "KaTestXml.h"

#include "MenuPagesFixture.h"
#include "ui/KaTextLayout.h"

namespace {

using katest::quietly;

// Fills the two journal books of the menu fixture by calls or from XML, enters them so that their
// stored pages are laid out on a left and a right side, and compares the outcome. A stored page
// holds ids and flags, while a side holds text layouts, and entering a book can split the stored
// pages, so several tests look at both. Helpers turn pages, layouts and saves into plain strings,
// so that one comparison covers content, order and count. What is recorded or loaded has to come
// before enter(), and leave() empties the printed sides but keeps the pages.
class BooksTest : public katest::MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        std::filesystem::create_directories("Fonts");
        // Without options copy_file throws when the target exists, so every test has to start in a
        // directory that does not hold this font yet.
        std::filesystem::copy_file(KA_TEST_FONT, "Fonts/DejaVuSans.ttf");
    }

    // The ids of every stored page, pages split by "|".
    static std::string stored(const DialogsBrowser& book)
    {
        // Each id and each separator brings its own leading space, so two pages of one line read "
        // d.hello | d.bye", and a book without pages gives an empty string.
        std::string text;
        for (unsigned int p = 0; p < book.pages.size(); ++p) {
            if (p)
                text += " |";
            for (unsigned int i = 0; i < book.pages[p]->lines.size(); ++i)
                text += std::string(" ") + book.pages[p]->lines[i].id.c_str();
        }
        return text;
    }

    // The printed texts of a side, without markup; the spacer first.
    static std::vector<std::string> printed(const book::PrintedLayouts& layouts)
    {
        // The texts are copied out, so the result stays valid after leave() has emptied the
        // layouts. A side with two printed lines gives three strings.
        std::vector<std::string> texts;
        for (unsigned int i = 0; i < layouts.size(); ++i)
            texts.push_back(plain(layouts[i]->text().c_str()));
        return texts;
    }

    // A missing layout reads "(none)", which makes the comparison fail with a message instead of
    // dereferencing null.
    static std::string numberOf(KaLuaGUI& gui, const char* name)
    {
        KaITextLayout* text = gui.textLayout(name);
        return text ? text->text().c_str() : "(none)";
    }

    static std::string saved(const DialogsBrowser& book)
    {
        TiXmlDocument document;
        book.saveState(&document);
        return katest::printedXml(document);
    }

    // The assertion ends this helper alone when the text has no root element; the calling test
    // goes on with the book as it was.
    static void load(DialogsBrowser& book, const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << text;
        book.loadState(document.RootElement());
    }

    bool shown(KaLuaGUI& gui, const char* button)
    {
        KaButtonLayout* b = gui.buttonLayout(button);
        return b && b->visible();
    }

    // References into the fixture's menu, so they name the same two books before and after
    // menu.unload() and Load().
    DialogsBrowser& dialogs() { return menu.dialogsBrowser; }
    ObjectivesBrowser& objectives() { return menu.objectivesBrowser; }
};

// The steps build on each other: the last field is everything stored so far, not what the step
// added. The two refused ids come first, so they are checked against an empty book.
TEST_F(BooksTest, TheDialogsBookRecordsHeardLinesWithASpeakerAndEveryAnswerChosen)
{
    struct Step
    {
        const char* what;
        const char* id;
        const char* after;
    };
    const Step steps[] = {
        // No speaker, or no entry: nothing.
        {"dialog", "d.mute", ""},
        {"dialog", "nowhere", ""},
        {"dialog", "d.hello", " d.hello"},
        {"answer", "a.yes", " d.hello a.yes"},
        {"answer", "a.yes", " d.hello a.yes a.yes"},
        {"dialog", "d.bob", " d.hello a.yes a.yes d.bob"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        // Wrapped in a string because comparing two char pointers would compare addresses, not
        // letters.
        if (std::string(s.what) == "dialog")
            dialogs().addDialog(true, s.id);
        else
            dialogs().addAnswer(s.id);
        EXPECT_EQ(stored(dialogs()), s.after);
    }
    // Answers count as dialogs in this lookup, and the letter case of the id matters.
    EXPECT_FALSE(dialogs().hasDialog("d.mute"));
    EXPECT_TRUE(dialogs().hasDialog("a.yes"));
    EXPECT_FALSE(dialogs().hasDialog("A.YES"));

    // Four stored lines print as the spacer and two texts, since both a.yes are skipped. The
    // expected literals are cut after \xA0 because a hex escape takes every hex digit that
    // follows: the A of Ann or the b of bob would become part of it.
    quietly([&] { dialogs().enter(); });
    // Answers are remembered, not printed; a speaker without a name of its
    // own shows its key.
    EXPECT_EQ(printed(dialogs().leftLayouts),
              (std::vector<std::string>{"\xA0", "-\xA0"
                                                    "Ann : Hello there",
                                        "-\xA0"
                                        "bob : Hi"}));
    // With one stored page the right side gets no layouts at all, not even the spacer, though its
    // page number is still written.
    EXPECT_TRUE(dialogs().rightLayouts.isEmpty());
    EXPECT_EQ(numberOf(dialogs().gui, "leftPageNumber"), "[ -1 -]");
    EXPECT_EQ(numberOf(dialogs().gui, "rightPageNumber"), "[ -2 -]");
    quietly([&] { dialogs().leave(); });
    EXPECT_TRUE(dialogs().leftLayouts.isEmpty());
}

// Three stored pages of one line each fill one and a half double pages. A side with its page
// therefore has two layouts, spacer and line, and a side without one has none.
TEST_F(BooksTest, PagesTurnByTwoWithinTheStoredPages)
{
    load(dialogs(), "<DialogsBrowser currentPage=\"0\"><Page><Played id=\"d.hello\" first=\"1\" show=\"1\"/></Page>"
                    "<Page><Played id=\"d.bye\" first=\"0\" show=\"1\"/></Page>"
                    "<Page><Played id=\"d.bob\" first=\"1\" show=\"1\"/></Page></DialogsBrowser>");
    ASSERT_EQ(dialogs().pages.size(), 3u);
    quietly([&] { dialogs().enter(); });
    EXPECT_FALSE(shown(dialogs().gui, "previousPage"));
    EXPECT_TRUE(shown(dialogs().gui, "nextPage"));
    struct Step
    {
        const char* button;
        unsigned int page;
        const char* left;
        const char* right;
        size_t leftLines;
        size_t rightLines;
    };
    // Each row is the state after its click. Turning on from page 0 lands on index 2, shown as 3
    // and 4; turning on again would need index 4, which is not stored, so the page stays.
    const Step steps[] = {
        {"nextPage", 2, "[ -3 -]", "[ -4 -]", 2, 0},
        // No stored page after: nothing changes.
        {"nextPage", 2, "[ -3 -]", "[ -4 -]", 2, 0},
        {"previousPage", 0, "[ -1 -]", "[ -2 -]", 2, 2},
        {"previousPage", 0, "[ -1 -]", "[ -2 -]", 2, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        click(dialogs().gui, s.button);
        EXPECT_EQ(dialogs().currentPage, s.page);
        EXPECT_EQ(numberOf(dialogs().gui, "leftPageNumber"), s.left);
        EXPECT_EQ(numberOf(dialogs().gui, "rightPageNumber"), s.right);
        EXPECT_EQ(dialogs().leftLayouts.size(), s.leftLines);
        EXPECT_EQ(dialogs().rightLayouts.size(), s.rightLines);
        EXPECT_EQ(shown(dialogs().gui, "previousPage"), s.page >= 2);
    }
    // An odd page shows the double page it belongs to.
    quietly([&] { dialogs().showCurrentPages(3); });
    // Page 3 belongs to the pair 2 and 3, so the numbers read 3 and 4. No page 3 is stored, and
    // asking for it must not add one, as the last check shows.
    EXPECT_EQ(numberOf(dialogs().gui, "leftPageNumber"), "[ -3 -]");
    ASSERT_EQ(dialogs().leftLayouts.size(), 2u);
    EXPECT_EQ(plain(dialogs().leftLayouts[1]->text().c_str()), "-\xA0"
                                                                "bob : Hi");
    EXPECT_FALSE(shown(dialogs().gui, "nextPage"));
    EXPECT_EQ(dialogs().pages.size(), 3u);
}

TEST_F(BooksTest, ALongPageSplitsWhenShownKeepingEveryLineOnceEvenWithRepeatedAnswers)
{
    // Each dialog's line, then the same answer chosen again and again.
    std::string expected;
    // The 24 rounds store 48 lines: d.hello on even rounds, d.bye on odd ones, each followed by
    // a.yes. Every third round is marked as the first line of a dialog.
    for (int i = 0; i < 24; ++i) {
        dialogs().addDialog(i % 3 == 0, i % 2 ? "d.bye" : "d.hello");
        dialogs().addAnswer("a.yes");
        expected += i % 2 ? " d.bye a.yes" : " d.hello a.yes";
    }
    // Recording alone never splits here: all 48 lines lie on one page until the book is entered.
    ASSERT_EQ(dialogs().pages.size(), 1u);
    quietly([&] { dialogs().enter(); });
    // Both shown pages were split: a third one holds the rest.
    EXPECT_GE(dialogs().pages.size(), 3u);
    std::string all = stored(dialogs());
    std::string joined;
    for (char c : all)
        if (c != '|')
            joined += c;
    // Spaces doubled at the page breaks.
    std::string squeezed;
    // A break such as "a.yes | d.bye" loses its bar and keeps two spaces. Dropping a space that is
    // followed by another leaves one, so the text can be compared with the unsplit order.
    for (size_t i = 0; i < joined.size(); ++i)
        if (!(joined[i] == ' ' && i + 1 < joined.size() && joined[i + 1] == ' '))
            squeezed += joined[i];
    EXPECT_EQ(squeezed, expected);
    // What each side printed: the lines its stored page kept.
    for (unsigned int side = 0; side < 2; ++side) {
        // The book is entered on page 0, so the left side prints stored page 0 and the right side
        // page 1.
        const book::PrintedLayouts& layouts = side ? dialogs().rightLayouts : dialogs().leftLayouts;
        unsigned int shownLines = 0;
        for (unsigned int i = 0; i < dialogs().pages[side]->lines.size(); ++i)
            shownLines += dialogs().pages[side]->lines[i].show ? 1 : 0;
        // The extra layout is the spacer. Hidden answers stay on their stored page but get no
        // layout, so they are left out of the count.
        EXPECT_EQ(layouts.size(), shownLines + 1);
        EXPECT_GE(shownLines, 2u);
    }
    // The split pages are what a save holds, and read back the same.
    const std::string text = saved(dialogs());
    EXPECT_NE(text.find("</Page><Page>"), std::string::npos);
    const unsigned int pages = dialogs().pages.size();
    // The menu goes down and up again before the save is read, so equal text afterwards comes from
    // the elements and not from pages still in memory.
    quietly([&] { menu.unload(); });
    quietly([&] { menu.Load(); });
    load(dialogs(), text);
    EXPECT_EQ(dialogs().pages.size(), pages);
    EXPECT_EQ(saved(dialogs()), text);
}

TEST_F(BooksTest, ALineTallerThanThePageStaysOnItAndTurnsAddNoPage)
{
    // A height of 5 is less than any of these lines needs, so each page keeps its first line by
    // rule and passes on the rest: page 0 keeps d.hello, page 1 keeps d.bye, and d.bob lands on
    // page 2.
    for (const char* name : {"leftPage", "rightPage"})
        dialogs().gui.layout(name)->setSize(KaVector3f32(420, 5, 0));
    dialogs().addDialog(true, "d.hello");
    dialogs().addDialog(false, "d.bye");
    dialogs().addDialog(true, "d.bob");
    quietly([&] { dialogs().enter(); });
    EXPECT_EQ(stored(dialogs()), " d.hello | d.bye | d.bob");
    EXPECT_EQ(dialogs().leftLayouts.size(), 2u);
    EXPECT_EQ(dialogs().rightLayouts.size(), 2u);
    // Each round shows every stored page again and also leaves and enters the book. A page added
    // by any of these would appear as one more bar in the stored text.
    for (int turn = 0; turn < 3; ++turn) {
        click(dialogs().gui, "nextPage");
        click(dialogs().gui, "previousPage");
        quietly([&] { dialogs().leave(); });
        quietly([&] { dialogs().enter(); });
    }
    EXPECT_EQ(stored(dialogs()), " d.hello | d.bye | d.bob");
}

TEST_F(BooksTest, TheDialogsSaveWritesEveryLineAndReadsOnlyOneAsTrue)
{
    dialogs().addDialog(true, "d.hello");
    dialogs().addAnswer("a.yes");
    // Written as it stands, although only one page is stored: saving does not limit the number to
    // the pages there are.
    dialogs().currentPage = 2;
    EXPECT_EQ(saved(dialogs()), "<DialogsBrowser currentPage=\"2\"><Page>"
                                "<Played id=\"d.hello\" first=\"1\" show=\"1\" />"
                                "<Played id=\"a.yes\" first=\"0\" show=\"0\" /></Page></DialogsBrowser>");
    // The book still holds the two lines recorded above, so the result also shows that loading
    // replaces the pages. Flags of "2" and "yes" or a missing flag read as false, a missing id as
    // empty; unknown elements are skipped, but an empty page is kept.
    load(dialogs(), "<DialogsBrowser><Page><Played first=\"2\" show=\"yes\"/><Other id=\"x\"/>"
                    "<Played id=\"d.bye\" first=\"1\"/></Page><Page/><Other/></DialogsBrowser>");
    EXPECT_EQ(dialogs().currentPage, 0u);
    EXPECT_EQ(saved(dialogs()), "<DialogsBrowser currentPage=\"0\"><Page>"
                                "<Played id=\"\" first=\"0\" show=\"0\" />"
                                "<Played id=\"d.bye\" first=\"1\" show=\"0\" /></Page><Page /></DialogsBrowser>");
}

TEST_F(BooksTest, TheDialogsSaveNumbersAreWholeOrLoggedAndZero)
{
    struct Case
    {
        const char* value;
        bool number;
        int read; // the number, when it is one
    };
    // Too large a number is still a number and is clamped to INT_MAX, and spaces around the digits
    // are accepted. Trailing letters, a lone minus and an empty value count as no number and read
    // as 0.
    const Case cases[] = {
        {"1abc", false, 0}, {"99999999999", true, INT_MAX}, {"-", false, 0}, {"", false, 0}, {" 1 ", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string value = std::string("\"") + c.value + "\"";
        const std::string log = katest::capturedStdout([&] {
            load(dialogs(), "<DialogsBrowser currentPage=" + value + "><Page><Played id=\"d.hello\" first=" + value +
                                " show=" + value + "/></Page></DialogsBrowser>");
        });
        EXPECT_EQ(dialogs().currentPage, unsigned(c.read));
        ASSERT_EQ(dialogs().pages.size(), 1u);
        ASSERT_EQ(dialogs().pages[0]->lines.size(), 1u);
        // The clamped INT_MAX is a valid page number but not 1, so both flags stay false for it.
        EXPECT_EQ(dialogs().pages[0]->lines[0].first, c.read == 1);
        EXPECT_EQ(dialogs().pages[0]->lines[0].show, c.read == 1);
        // Both sides are booleans: the log must hold a message such as first "1abc" is no number
        // exactly when the value is not one. The quotes are already part of the value.
        for (const char* name : {"currentPage", "first", "show"})
            EXPECT_EQ(log.find(std::string(name) + " " + value + " is no number") != std::string::npos, !c.number)
                << log;
    }
}

TEST_F(BooksTest, TheObjectivesBookPrintsTheTreeIndentedWithCompletedLinesUnderlined)
{
    objectives().addObjective("o.light", "");
    objectives().addObjective("o.battery", "o.light");
    objectives().addObjective("o.none", "");
    // Only the battery is completed by name, yet the parent line is expected underlined too, as
    // its one child is done.
    objectives().completeObjective("o.battery", "o.light");
    quietly([&] { objectives().enter(); });
    const book::PrintedLayouts& left = objectives().leftLayouts;
    EXPECT_EQ(printed(left), (std::vector<std::string>{"\xA0", "-\xA0"
                                                                   "Find a light",
                                                       "\xA0\xA0\xA0-\xA0"
                                                       "Find a battery",
                                                       "-\xA0"}));
    ASSERT_EQ(left.size(), 4u);
    const bool underlined[] = {false, true, true, false};
    // The vertical offset depends on the level: 1.2 for the two top lines, 1.0 for the indented
    // one, 0 for the spacer.
    const float offsets[] = {0.0f, 1.2f, 1.0f, 1.2f};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(left[i]->underline(), underlined[i]);
        EXPECT_FLOAT_EQ(left[i]->userPosition().y, offsets[i]);
    }
    EXPECT_FALSE(shown(objectives().gui, "nextPage"));
    quietly([&] { objectives().leave(); });
    EXPECT_TRUE(objectives().leftLayouts.isEmpty());
    // Not part of the tree's save, which stays.
    quietly([&] { menu.unload(); });
    // Two and not three, because the battery hangs below o.light and not below the root.
    EXPECT_EQ(objectives().root.children.size(), 2u);
}

TEST_F(BooksTest, EnteringOnALaterPageSplitsEveryPageBeforeIt)
{
    for (int i = 0; i < 60; ++i)
        objectives().addObjective(("o" + std::to_string(i)).c_str(), "");
    // Set before anything has been split. To know where page 4 begins, entering has to lay out
    // pages 0 to 3 first.
    objectives().currentPage = 4;
    quietly([&] { objectives().enter(); });
    EXPECT_EQ(objectives().currentPage, 4u);
    // Indices 4 and 5 are the two shown sides, so at least six pages must exist.
    ASSERT_GE(objectives().pages.size(), 6u);
    EXPECT_EQ(numberOf(objectives().gui, "leftPageNumber"), "[ -5 -]");
    EXPECT_EQ(numberOf(objectives().gui, "rightPageNumber"), "[ -6 -]");
    // Page 4 starts where the four pages before it ended.
    unsigned int before = 0;
    for (unsigned int p = 0; p < 4; ++p)
        before += objectives().pages[p]->lines.size();
    ASSERT_GE(objectives().leftLayouts.size(), 2u);
    EXPECT_EQ(plain(objectives().leftLayouts[1]->text().c_str()), "-\xA0");
    // The ids are numbered in the order they were added, so the count of earlier lines names the
    // first id here: with 40 lines on pages 0 to 3 it would be o40.
    EXPECT_STREQ(objectives().pages[4]->lines[0].id.c_str(), ("o" + std::to_string(before)).c_str());
    EXPECT_TRUE(shown(objectives().gui, "previousPage"));
    // Every objective once, in order.
    unsigned int index = 0;
    for (unsigned int p = 0; p < objectives().pages.size(); ++p)
        for (unsigned int i = 0; i < objectives().pages[p]->lines.size(); ++i, ++index)
            EXPECT_STREQ(objectives().pages[p]->lines[i].id.c_str(), ("o" + std::to_string(index)).c_str());
    // Together with the ids compared in order, the total proves that no objective was lost or
    // doubled at a page break.
    EXPECT_EQ(index, 60u);
}

} // namespace
