/*
 * Turns stored lines into text layouts on one side of an open book. printPage hangs a spacer on
 * the page and each further line on the one before it, while PageFit keeps the running height and
 * refuses the first line that goes past the page. The index of that line goes back to the caller,
 * which can move the rest to another stored page. clearSide has to run before a side is printed
 * again, because printPage appends to the list it is given.
 */
#include "BookPrint.h"

#include "base/GuiLookup.h"
#include "media/KaFormat.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

namespace book {

const char* const kIndent = "&#160;&#160;&#160;";

namespace {

const char* const kDash = "-&#160;";
// The text size of the printed lines follows this width.
const int kReferenceWidth = 420;

// A line layout of the books: as wide as the page, its text size
// proportional to the reference width.
KaTextLayout* newLine(const KaString& text, const KaVector3f32& anchor, const KaVector3f32& size,
                      const KaVector3f32& position, bool underline)
{
    KaTextLayout* layout = new KaTextLayout();
    layout->setText(text);
    layout->setAnchor(anchor);
    layout->setSizeType(KaILayout::Percent);
    layout->setPositionType(KaILayout::Percent);
    layout->setSize(size);
    layout->setPosition(position);
    if (underline)
        layout->setUnderline(true);
    layout->setTextSizeType(KaITextLayout::Proportional);
    layout->setTextSizeProportionalToWidth(kReferenceWidth);
    return layout;
}

} // namespace

// A later line with the text "Hello" and the speaker name "Ana" gives the indent, the dash, then
// "Ana : Hello".
KaString dialogLine(bool first, const KaString* text, const KaString* speaker, const KaString* speakerName)
{
    KaString line;
    if (!first)
        line.append(kIndent);
    line.append(kDash);
    if (text) {
        if (speakerName)
            line.append(*speakerName);
        else if (speaker)
            line.append(*speaker);
        line.append(" : ");
        line.append(*text);
    }
    return line;
}

KaString objectiveLine(int depth, const KaString* text)
{
    KaString line;
    for (int d = 0; d < depth; ++d)
        line.append(kIndent);
    line.append(kDash);
    if (text)
        line.append(*text);
    return line;
}

PageFit::PageFit(float pageHeight, float spacerHeight) : m_pageHeight(pageHeight), m_height(spacerHeight), m_printed(0)
{
}

bool PageFit::take(float lineHeight, bool extraHalf)
{
    // On a page of 100 with 70 used, a line of 40 with the extra half needs 130 and is refused,
    // and 70 stays; a line of 30 makes exactly 100 and fits.
    const float height = m_height + lineHeight + (extraHalf ? lineHeight * 0.5f : 0.0f);
    if (m_pageHeight < height && m_printed > 0)
        return false;
    m_height = height;
    ++m_printed;
    return true;
}

void clearSide(KaLuaGUI& gui, const char* pageName, PrintedLayouts& layouts)
{
    // Quietly: the GUI may be gone already.
    if (KaLayout* page = dynamic_cast<KaLayout*>(gui.layout(pageName)))
        if (page->childCount() > 0)
            page->removeChild(page->child(0));
    // Last first: each line is the child of the one before it.
    for (unsigned int i = layouts.size(); i > 0; --i)
        delete layouts[i - 1];
    layouts.clear();
}

void showPageNumbers(KaLuaGUI& gui, unsigned int p)
{
    const KaString format = guiString(gui, "textPageFormat");
    const char* const names[] = {"leftPageNumber", "rightPageNumber"};
    for (unsigned int side = 0; side < 2; ++side) {
        KaITextLayout* number = gui.textLayout(names[side]);
        if (!number)
            continue;
        KaString digits;
        // For p = 2 the left side reads " -3 -" and the right " -4 -".
        digits.format(" -%d -", int(p + side + 1));
        number->setText(KaFillFormat(format, digits));
    }
}

unsigned int printPage(KaLuaGUI& gui, const char* pageName, unsigned int index, PrintedLayouts& layouts,
                       unsigned int count, const std::function<bool(unsigned int, PrintLine&)>& line)
{
    guiSetVisible(gui, "previousPage", index >= 2);
    guiSetVisible(gui, "nextPage", true);
    KaLayout* page = guiNode(gui, pageName);
    // Returning the count says that everything fitted, so the caller moves no lines away.
    if (!page)
        return count;
    const KaString format = guiString(gui, "textFormat");
    KaTextLayout* spacer = newLine(KaFillFormat(format, "&#160;"), KaVector3f32(0, 1, 0), KaVector3f32(1, 0, 0),
                                   KaVector3f32(0, 0, 0), false);
    // Attached before its height is read below, since its size is a percentage of its parent's.
    page->addChild(spacer);
    layouts.pushBack(spacer);
    PageFit fit(page->size().y, spacer->size().y);
    for (unsigned int i = 0; i < count; ++i) {
        PrintLine printed;
        printed.offset = 1.0f;
        printed.extraHalf = false;
        printed.underline = false;
        if (!line(i, printed))
            continue;
        KaTextLayout* layout = newLine(KaFillFormat(format, printed.text), KaVector3f32(0, 0, 0),
                                       KaVector3f32(1, 1, 0), KaVector3f32(0, printed.offset, 0), printed.underline);
        layouts[layouts.size() - 1]->addChild(layout);
        layout->setVisible(true);
        if (!fit.take(layout->size().y, printed.extraHalf && i != 0)) {
            delete layout;
            return i;
        }
        layouts.pushBack(layout);
    }
    return count;
}

} // namespace book
