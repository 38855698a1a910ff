// The dialogs book of a saved game, read from its "DialogsBrowser" element:
// any bytes give a record whose own save reads back to the same pages and
// flags (ids are text that the XML reader may tidy).
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "journal/DialogsBrowser.h"

namespace {

// The flags of every line, pages apart, and the current page.
std::string shape(const DialogsBrowser& book)
{
    std::string text = std::to_string(book.currentPage);
    for (unsigned int p = 0; p < book.pages.size(); ++p) {
        text += "|";
        const KaArray<DialogData>& lines = book.pages[p]->lines;
        for (unsigned int i = 0; i < lines.size(); ++i)
            text += std::string(lines[i].first ? "f" : "-") + (lines[i].show ? "s" : "-");
    }
    return text;
}

std::string saved(const DialogsBrowser& book)
{
    TiXmlDocument document;
    book.saveState(&document);
    return katest::printedXml(document);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    static katest::RecordingContext* context = new katest::RecordingContext;
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("DialogsBrowser");
    if (!element)
        return 0;
    DialogsBrowser book(*context);
    book.loadState(element);
    book.hasDialog("a");
    const std::string text = saved(book);
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    DialogsBrowser copy(*context);
    copy.loadState(again.FirstChildElement("DialogsBrowser"));
    if (shape(copy) != shape(book))
        std::abort(); // the save does not read back
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("record.xml", std::string("<DialogsBrowser currentPage=\"2\"><Page>"
                                        "<Played id=\"d.hello\" first=\"1\" show=\"1\"/>"
                                        "<Played id=\"a.yes\" first=\"0\" show=\"0\"/></Page>"
                                        "<Page/><Page><Played id=\"a.yes\" first=\"0\" show=\"0\"/></Page>"
                                        "</DialogsBrowser>"));
    seeds.add("odd.xml", std::string("<DialogsBrowser currentPage=\"-7\"><Page><Played first=\"x\"/>"
                                     "<Other/></Page><Played id=\"z\"/>text</DialogsBrowser>"));
}
