// The diary on the menu bar's fixture: pages found by their files, shown two
// at a time, turned, opened by name from a script, their buttons reaching
// the script, and the saved element.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestCapture.h"
#include "KaTestXml.h"
#include "MenuPagesFixture.h"
#include "core/KaXml.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

// Gives the tests short ways to read the diary owned by the fixture's menu: the page names it
// holds, what each half of the book displays, the state of its turn buttons, its saved text and
// the script calls made when pages open. The helpers go through the real gui and save code, so
// most tests set currentPage or call a diary method and then compare plain strings.
class DiaryTest : public katest::MenuPagesTest
{
protected:
    Diary& diary() { return menu.diary; }

    // Copies the names into std::string so that a test can compare the whole list, order included,
    // in one expectation.
    std::vector<std::string> pages()
    {
        std::vector<std::string> names;
        for (unsigned int i = 0; i < diary().pages.size(); ++i)
            names.push_back(diary().pages[i].c_str());
        return names;
    }

    // The page root shown in "leftPage" or "rightPage"; "" when none.
    std::string shownIn(const char* holder)
    {
        // A missing holder gives a text of its own, so it can't pass for an empty half, which
        // gives "".
        KaSpriteLayout* sprite = diary().gui.spriteLayout(holder);
        if (!sprite)
            return "(no holder)";
        // Names are joined with "+", so a page left behind under a new one shows up as "p_2+p_4"
        // and fails the comparison. Children that are not layouts are passed over.
        std::string names;
        for (int i = 0; i < sprite->childCount(); ++i)
            if (KaLayout* layout = dynamic_cast<KaLayout*>(sprite->child(i)))
                names += (names.empty() ? "" : "+") + std::string(layout->name().c_str());
        return names;
    }

    // The button must exist in the diary's gui, since the result is dereferenced directly.
    bool shows(const char* button) { return diary().gui.buttonLayout(button)->visible(); }

    std::string saved()
    {
        TiXmlDocument document;
        diary().saveState(&document);
        return katest::printedXml(document);
    }

    // The xml must be well formed. A failed ASSERT_TRUE returns from this helper alone, and the
    // calling test carries on. The element handed to loadState belongs to the local document and
    // is gone once this returns.
    void load(const std::string& xml)
    {
        TiXmlDocument document;
        ASSERT_TRUE(KaXmlParse(document, xml.c_str()));
        diary().loadState(document.RootElement());
    }


    // The pages' openings the script heard while f ran.
    template <class F>
    katest::Calls openings(F&& f)
    {
        katest::Calls heard;
        for (std::string call : during(f)) {
            // rfind with position 0 looks at the start of the text only, so this is a prefix test.
            if (call.rfind("OnDiaryPageOpened", 0) != 0)
                continue;
            // Cuts the call at " (open)", so "OnDiaryPageOpened p (open)" is compared as
            // "OnDiaryPageOpened p".
            const size_t open = call.find(" (open)");
            heard.push_back(open == std::string::npos ? call : call.substr(0, open));
        }
        return heard;
    }
};

TEST_F(DiaryTest, PagesAreFoundByTheirFilesOnceEach)
{
    std::string log = capturedStdout([&] { diary().addPage("q"); });
    EXPECT_EQ(pages(), (std::vector<std::string>{"q_0", "q_1", "q_2"}));
    EXPECT_EQ(log, "[Diary] addPage - adding q_0\n[Diary] addPage - adding q_1\n[Diary] addPage - adding q_2\n");
    // A name already added, a name without files and an empty name all leave the list as it was
    // and print nothing.
    log = capturedStdout([&] {
        diary().addPage("q");
        diary().addPage("none");
        diary().addPage("");
    });
    EXPECT_EQ(pages().size(), 3u);
    EXPECT_EQ(log, "");
    // Adding while the diary is hidden loads no page.
    EXPECT_FALSE(diary().leftPageGui.loaded);
    EXPECT_EQ(diary().currentPage, 0u);
}

// The left half takes the even index of the pair. With five pages, current 1 shows 0 and 1,
// current 2 shows 2 and 3, and current 4 shows page 4 beside an empty half, because index 5 is
// past the end.
TEST_F(DiaryTest, TheDoublePageOfTheCurrentPageShowsWithTheTurnsThatLeadSomewhere)
{
    startGame();
    quietly([&] { diary().addPage("p"); });
    ASSERT_EQ(pages().size(), 5u);
    struct Row
    {
        uint32_t current;
        const char* left;
        const char* right;
        bool previous;
        bool next;
        // One call for each page shown, carrying the base name "p" and not the full page name.
        katest::Calls opened;
    };
    const Row rows[] = {
        {4, "p_4", "", true, false, {"OnDiaryPageOpened p"}},
        {2, "p_2", "p_3", true, true, {"OnDiaryPageOpened p", "OnDiaryPageOpened p"}},
        {1, "p_0", "p_1", false, true, {"OnDiaryPageOpened p", "OnDiaryPageOpened p"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.current);
        // The book is left before currentPage is written directly, so that enter() has to build
        // the double page from the new index.
        quietly([&] { diary().leave(); });
        diary().currentPage = row.current;
        const katest::Calls calls = openings([&] { quietly([&] { diary().enter(); }); });
        EXPECT_EQ(shownIn("leftPage"), row.left);
        EXPECT_EQ(shownIn("rightPage"), row.right);
        EXPECT_EQ(shows("previousPage"), row.previous);
        EXPECT_EQ(shows("nextPage"), row.next);
        EXPECT_EQ(calls, row.opened);
    }
    // From pages 2 and 3 a next turn shows page 4 and nothing.
    quietly([&] { diary().leave(); });
    diary().currentPage = 2;
    quietly([&] { diary().enter(); });
    click(diary().gui, "nextPage");
    EXPECT_EQ(diary().currentPage, 4u);
    EXPECT_EQ(shownIn("leftPage"), "p_4");
    EXPECT_EQ(shownIn("rightPage"), "");
    // The right half held p_3 before the turn, so it must have been unloaded and not just left
    // without a successor.
    EXPECT_FALSE(diary().rightPageGui.loaded);
}

TEST_F(DiaryTest, APreviousTurnOnTheFirstDoublePageDoesNothing)
{
    startGame();
    quietly([&] { diary().addPage("p"); });
    // Both indexes lie on the first double page. Index 1 must stay 1 after the click and not be
    // rounded down to 0.
    for (uint32_t current : {0u, 1u}) {
        SCOPED_TRACE(current);
        quietly([&] { diary().leave(); });
        diary().currentPage = current;
        quietly([&] { diary().enter(); });
        // An empty list means that not even a page opening was heard, so the pages were not loaded
        // again.
        EXPECT_TRUE(during([&] { click(diary().gui, "previousPage"); }).empty());
        EXPECT_EQ(diary().currentPage, current);
        EXPECT_EQ(shownIn("leftPage"), "p_0");
    }
}

TEST_F(DiaryTest, ThePagesButtonsReachTheScriptWithTheFullPageName)
{
    startGame();
    quietly([&] {
        diary().addPage("p");
        diary().currentPage = 2;
        diary().enter();
    });
    // With currentPage 2 the right half is p_3. A button call carries that full name, unlike the
    // opening call, which carries "p".
    EXPECT_EQ(during([&] { click(diary().rightPageGui, "button2"); }),
              (katest::Calls{"OnDiaryPageButtonValidated p_3 button2"}));
    EXPECT_EQ(during([&] { click(diary().rightPageGui, "button0"); }),
              (katest::Calls{"OnDiaryPageButtonValidated p_3 button0"}));
}

TEST_F(DiaryTest, APageButtonWhosePageIsGoneCallsNothing)
{
    startGame();
    quietly([&] {
        diary().addPage("p");
        diary().currentPage = 2;
        diary().enter();
    });
    // Moved while shown onto the last double page, whose right half is
    // past the pages: the button still on screen has no page.
    diary().setCurrentPage("p_4");
    EXPECT_EQ(diary().currentPage, 4u);
    // The clicked button was loaded with p_3, but the right half now stands for index 5 of a list
    // ending at 4.
    EXPECT_TRUE(during([&] { click(diary().rightPageGui, "button1"); }).empty());
}

TEST_F(DiaryTest, ShowPageWithNoMatchShowsTheEmptyBookAndLeavingRestoresTheGame)
{
    startGame();
    quietly([&] { diary().addPage("p"); });
    // Set beforehand so that leaving has a true value to restore.
    context.inGameFlag = true;
    const katest::Calls calls = during([&] { quietly([&] { diary().showPage("nothing"); }); });
    // The exact list also shows that no page opening reached the script, although pages exist.
    EXPECT_EQ(calls, (katest::Calls{"setInGame 0"}));
    EXPECT_TRUE(diary().visible());
    EXPECT_TRUE(diary().shown);
    EXPECT_FALSE(diary().leftPageGui.loaded);
    EXPECT_EQ(diary().currentPage, 0u);
    EXPECT_EQ(during([&] { quietly([&] { diary().leave(); }); }), (katest::Calls{"setInGame 1"}));
    // Leaving the diary closes the menu as well.
    EXPECT_FALSE(menu.isOpened());
}

// The second showPage finds the flag already false. If it stored that value, leave() would restore
// false and the game would stay out of play.
TEST_F(DiaryTest, ShowPageAgainWhileShownKeepsTheFlagFoundAtTheFirstOpening)
{
    startGame();
    quietly([&] { diary().addPage("p"); });
    context.inGameFlag = true;
    quietly([&] {
        diary().showPage("p_2");
        diary().showPage("p_4");
    });
    EXPECT_EQ(shownIn("leftPage"), "p_4");
    EXPECT_FALSE(context.inGameFlag);
    quietly([&] { diary().leave(); });
    EXPECT_TRUE(context.inGameFlag);
}

TEST_F(DiaryTest, ScriptsFindPagesByAnyPartOfTheirName)
{
    quietly([&] {
        diary().addPage("p");
        diary().addPage("q");
    });
    EXPECT_TRUE(diary().hasPage("q_1"));
    // The underscore is part of each page name, so it matches as a fragment.
    EXPECT_TRUE(diary().hasPage("_"));
    EXPECT_FALSE(diary().hasPage("r"));
    diary().setCurrentPage("q");
    // The p pages take indexes 0 to 4, so the first name containing "q" is q_0 at index 5. A
    // search that fails afterwards leaves this index alone.
    EXPECT_EQ(diary().currentPage, 5u);
    diary().setCurrentPage("r");
    EXPECT_EQ(diary().currentPage, 5u);
    // Shown while the book is hidden: nothing loads until it is opened.
    EXPECT_FALSE(diary().leftPageGui.loaded);
}

TEST_F(DiaryTest, APageLayoutChangesOnlyOnTheDisplayedPageThatMatches)
{
    startGame();
    quietly([&] {
        diary().addPage("p");
        diary().currentPage = 2;
        diary().enter();
        // Of these three calls just the first takes effect: p_3 is on the right half, p_4 is not
        // displayed, and p_2 is displayed but has no layout called "nothing".
        diary().setPageLayoutVisible("p_3", "sketch", false);
        diary().setPageLayoutVisible("p_4", "sketch", false);
        diary().setPageLayoutVisible("p_2", "nothing", false);
    });
    EXPECT_TRUE(diary().leftPageGui.layout("sketch")->visible());
    EXPECT_FALSE(diary().rightPageGui.layout("sketch")->visible());
}

// Cutting at the last underscore handles numbers of any length: "x_10" gives "x" and "a_b_123"
// gives "a_b". A name without an underscore gives an empty base, not the name itself.
TEST_F(DiaryTest, TheBaseNameIsTheTextBeforeTheLastUnderscore)
{
    const struct
    {
        const char* page;
        const char* base;
    } rows[] = {{"x_0", "x"}, {"x_9", "x"}, {"x_10", "x"}, {"a_b_123", "a_b"}, {"x", ""}, {"", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(std::string(Diary::baseName(row.page).c_str()), row.base) << row.page;
    // The full page name appears twice, as the folder and as the file.
    EXPECT_EQ(std::string(Diary::pageFile("x_10").c_str()), "Diary/Pages/x_10/x_10.lua");
}

TEST_F(DiaryTest, ThePageTenAndOnTellsTheScriptAndTheSaveTheNameItWasAddedUnder)
{
    startGame();
    quietly([&] { diary().addPage("x"); });
    ASSERT_EQ(pages().size(), 11u);
    diary().currentPage = 10;
    // Index 10 is the last of eleven pages and falls on the left half, so a single opening is
    // heard.
    EXPECT_EQ(openings([&] { quietly([&] { diary().enter(); }); }), (katest::Calls{"OnDiaryPageOpened x"}));
    EXPECT_EQ(saved(), "<Diary currentPage=\"10\"><Page id=\"x\" /></Diary>");
    // A save of before, with the id "x_" beside "x", loads the same pages.
    quietly([&] {
        diary().leave();
        load("<Diary currentPage=\"10\"><Page id=\"x\"/><Page id=\"x_\"/></Diary>");
    });
    EXPECT_EQ(pages().size(), 11u);
}

TEST_F(DiaryTest, TheSaveHoldsOnePagePerNameAndLoadingAddsEveryPageAgain)
{
    quietly([&] {
        diary().addPage("p");
        diary().addPage("q");
        diary().currentPage = 3;
    });
    const std::string text = saved();
    EXPECT_EQ(text, "<Diary currentPage=\"3\"><Page id=\"p\" /><Page id=\"q\" /></Diary>");
    // Unloading and loading the menu empties the list, so the pages found below come from the
    // saved text.
    quietly([&] {
        menu.unload();
        menu.Load();
    });
    EXPECT_TRUE(pages().empty());
    quietly([&] { load(text); });
    EXPECT_EQ(pages(), (std::vector<std::string>{"p_0", "p_1", "p_2", "p_3", "p_4", "q_0", "q_1", "q_2"}));
    EXPECT_EQ(diary().currentPage, 3u);
    // Other elements are skipped; a missing page number is 0.
    quietly([&] { load("<Diary><Other id=\"q\"/><Page id=\"q\"/><Page/></Diary>"); });
    // The eight pages loaded before are gone: loading replaces the list and does not append to it.
    // The Page without an id adds nothing.
    EXPECT_EQ(pages(), (std::vector<std::string>{"q_0", "q_1", "q_2"}));
    EXPECT_EQ(diary().currentPage, 0u);
}

// A missing value gives 0 silently, while a negative number, a word or trailing letters give 0
// with a message. Spaces around the number are accepted, and a value too large becomes 2147483647
// without a message. No pages are loaded here, so the index is not limited by the page count.
TEST_F(DiaryTest, TheSavedCurrentPageIsAnIndexOrTheFirstPage)
{
    const struct
    {
        const char* xml;
        uint32_t current;
        bool logged;
    } rows[] = {
        {"<Diary currentPage=\"5\"/>", 5u, false},
        {"<Diary/>", 0u, false},
        {"<Diary currentPage=\"-7\"/>", 0u, true},
        {"<Diary currentPage=\"page\"/>", 0u, true},
        {"<Diary currentPage=\"5x\"/>", 0u, true},
        {"<Diary currentPage=\" 5 \"/>", 5u, false},
        {"<Diary currentPage=\"99999999999\"/>", 2147483647u, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        // Starts from a value that no row expects, so a result of 0 was really written by the
        // load.
        diary().currentPage = 3;
        const std::string log = capturedStdout([&] { load(row.xml); });
        EXPECT_EQ(diary().currentPage, row.current);
        EXPECT_EQ(log.find("is not a page index, 0 is used") != std::string::npos, row.logged) << log;
    }
}

TEST_F(DiaryTest, ASavedIdThatLeavesThePagesFolderIsLoggedAndSkipped)
{
    const std::string log = capturedStdout(
        [&] { load("<Diary currentPage=\"0\"><Page id=\"../Pages/p\"/><Page id=\"a/b\"/><Page id=\"a\\b\"/>"
                   "<Page id=\"c:d\"/><Page id=\"..\"/><Page id=\"q\"/></Diary>"); });
    // The valid id comes last, so this also shows that a skipped id does not stop the load.
    EXPECT_EQ(pages(), (std::vector<std::string>{"q_0", "q_1", "q_2"}));
    for (const char* id : {"../Pages/p", "a/b", "a\\b", "c:d", ".."})
        EXPECT_NE(log.find(std::string("[Diary] loadState - skipping page \"") + id + "\""), std::string::npos) << id;
}

} // namespace
