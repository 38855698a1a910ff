#pragma once
// What the dialogs book and the objectives book share: the text of a
// printed line, how the lines of a stored page fill a printed page, how
// what does not fit moves on to a later stored page, and the book itself
// (its stored pages, the double page shown and its turns). Recording only
// appends; a stored page is split when it is shown.
#include <functional>

#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaTextLayout.h"

namespace book {

// The indentation of one step: three no-break spaces, which keep a line
// from wrapping or losing its indent.
extern const char* const kIndent;

// A heard line: indented unless it opens its dialog, then the speaker's
// name (its text when it has one, else the key itself) and the line's
// text. A line without text prints only its indent and dash; a missing
// speaker counts as empty.
KaString dialogLine(bool first, const KaString* text, const KaString* speaker, const KaString* speakerName);
// An objective: one indent per level, then its text (nothing without one).
KaString objectiveLine(int depth, const KaString* text);

// The running height of a printed page: it starts at the spacer's height;
// each printed line adds its own, and half again when asked. The first
// printed line always stays, however tall, so that a page never ends up
// empty while its line moves on forever.
class PageFit
{
public:
    PageFit(float pageHeight, float spacerHeight);
    // Whether the line fits below those before it; a line that does not
    // fit leaves the height as it was.
    bool take(float lineHeight, bool extraHalf);
    unsigned int printed() const { return m_printed; }
    float height() const { return m_height; }

private:
    float m_pageHeight;
    float m_height;
    unsigned int m_printed;
};

// Moves the lines of 'from' at 'at' and after to the end of 'to', in
// order, by position: repeated ids move as they stand.
template <class Line>
void moveTail(KaArray<Line>& from, unsigned int at, KaArray<Line>& to)
{
    for (unsigned int i = at; i < from.size(); ++i)
        to.pushBack(from[i]);
    if (at < from.size())
        from.resize(at);
}

// One line as a book prints it.
struct PrintLine
{
    KaString text;
    // Where it sits below its predecessor, in predecessor heights.
    float offset;
    // Counts half its height again in the running height.
    bool extraHalf;
    bool underline;
};

// The printed lines of one side of the open book, owned by the book.
typedef KaArray<KaTextLayout*> PrintedLayouts;

// Destroys the side's printed lines (the spacer heads their chain).
void clearSide(KaLuaGUI& gui, const char* pageName, PrintedLayouts& layouts);

// The page numbers of the double page at p (p + 1 and p + 2).
void showPageNumbers(KaLuaGUI& gui, unsigned int p);

// Prints the lines that 'line' gives (false for a line not printed) on
// the side 'pageName', below a spacer line; the turn buttons follow the
// stored page's index. Returns the index of the first line that did not
// fit, the count when all did.
unsigned int printPage(KaLuaGUI& gui, const char* pageName, unsigned int index, PrintedLayouts& layouts,
                       unsigned int count, const std::function<bool(unsigned int, PrintLine&)>& line);

} // namespace book

// A book of the menu bar: its stored pages of Line, the double page shown
// (stored pages currentPage and currentPage + 1) and its turns. Each book
// says how one of its lines prints.
template <class StoredPage, class Line>
class Book : public MenuPage
{
public:
    Book(GameContext& context, const MenuPageTraits& traits) : MenuPage(context, traits), currentPage(0) {}
    ~Book() override
    {
        clearPrinted();
        clearPages();
    }

    // Nothing unless shown: the printed lines go, then the book is left.
    void leave()
    {
        if (!visible())
            return;
        clearPrinted();
        MenuPage::leave();
    }

    // Buttons: the tutorial event, then the button's work.
    bool onQuit()
    {
        tutorialEvent("Quit");
        leave();
        return false;
    }
    bool onNextPage()
    {
        tutorialEvent("NextPage");
        if (currentPage + 2 < pages.size())
            currentPage += 2;
        showCurrentPages(currentPage);
        return false;
    }
    bool onPreviousPage()
    {
        tutorialEvent("PreviousPage");
        if (currentPage >= 2)
            currentPage -= 2;
        showCurrentPages(currentPage);
        return false;
    }

    // The double page whose left side is stored page p (made even); the
    // stored pages shown are split on the way.
    void showCurrentPages(unsigned int p)
    {
        if (!gui.loaded)
            return;
        p -= p % 2;
        clearPrinted();
        book::showPageNumbers(gui, p);
        if (p < pages.size())
            layoutPage(p, leftLayouts);
        // The left side may have added a page.
        if (p + 1 < pages.size())
            layoutPage(p + 1, rightLayouts);
    }

    book::PrintedLayouts leftLayouts;
    book::PrintedLayouts rightLayouts;
    // Owned; what does not fit a shown page moves to the last one.
    KaArray<StoredPage*> pages;
    // The stored page shown on the left.
    unsigned int currentPage;

protected:
    // The printed form of a line; false for a line not printed.
    virtual bool printLine(const Line& line, book::PrintLine& printed) = 0;

    // The book's load: its GUI and turns bound, hidden, nothing stored.
    template <class Page>
    void loadPages(Page* page)
    {
        loadBook(page, "quitButton");
        clearPages();
        clearPrinted();
        currentPage = 0;
    }
    // The game is left: the book is left and its GUI and pages go.
    void unloadPages()
    {
        if (!gui.loaded)
            return;
        leave();
        clearPrinted();
        unloadGui();
        clearPages();
    }
    void clearPages()
    {
        for (unsigned int i = 0; i < pages.size(); ++i)
            delete pages[i];
        pages.clear();
    }
    void clearPrinted()
    {
        book::clearSide(gui, "leftPage", leftLayouts);
        book::clearSide(gui, "rightPage", rightLayouts);
    }

private:
    // Prints stored page index on its side; what does not fit goes to the
    // end of the last stored page (a new one when index is the last).
    void layoutPage(unsigned int index, book::PrintedLayouts& layouts)
    {
        const KaArray<Line>& lines = pages[index]->lines;
        const unsigned int fit =
            book::printPage(gui, index % 2 ? "rightPage" : "leftPage", index, layouts, lines.size(),
                            [&](unsigned int i, book::PrintLine& printed) { return printLine(lines[i], printed); });
        if (fit < lines.size()) {
            if (index + 1 == pages.size())
                pages.pushBack(new StoredPage());
            book::moveTail(pages[index]->lines, fit, pages[pages.size() - 1]->lines);
        }
        if (index + 1 == pages.size())
            guiSetVisible(gui, "nextPage", false);
    }
};
