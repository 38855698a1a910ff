// The documents page of a saved game, read from its "DocumentsBrowser"
// element into the page's eight slots: any bytes place at most one document
// a slot, none of a name that leaves the documents folder, and the page's
// own save reads back to the same documents in the same slots.
#include <cstdlib>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaFuzzJournal.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"
#include "journal/DocumentsBrowser.h"

namespace {

// The documents' names in slot order.
std::string shape(const DocumentsBrowser& page)
{
    std::string text;
    const KaArray<Document*> documents = page.documents();
    for (unsigned int i = 0; i < documents.size(); ++i) {
        const char* name = documents[i]->name.c_str();
        if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':') || std::strstr(name, ".."))
            std::abort(); // a name that leads out of the documents folder
        text += std::string(name) + "|";
    }
    if (documents.size() > 8)
        std::abort(); // more documents than slots
    return text;
}

std::string saved(const DocumentsBrowser& page)
{
    TiXmlDocument document;
    page.saveState(&document);
    return katest::printedXml(document);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    kafuzz::enterJournalFolder("documentssave");
    static katest::RecordingContext* context = new katest::RecordingContext;
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("DocumentsBrowser");
    if (!element)
        return 0;
    DocumentsBrowser page(*context);
    page.Load();
    page.loadState(element);
    const std::string before = shape(page);
    const std::string text = saved(page);
    page.unload();
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    DocumentsBrowser copy(*context);
    copy.Load();
    copy.loadState(again.FirstChildElement("DocumentsBrowser"));
    if (shape(copy) != before)
        std::abort(); // the save does not read back
    copy.unload();
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("record.xml", std::string("<DocumentsBrowser><Page><Slot><Document id=\"memo\"/></Slot>"
                                        "<Slot><Document id=\"memo\"/><Document id=\"map\"/></Slot><Slot/><Slot/>"
                                        "</Page><Page><Slot><Document id=\"letter\"/></Slot></Page>"
                                        "</DocumentsBrowser>"));
    std::string many = "<DocumentsBrowser><Page><Slot>";
    for (int i = 0; i < 12; ++i)
        many += "<Document id=\"d" + std::to_string(i) + "\"/>";
    seeds.add("many.xml", many + "</Slot></Page></DocumentsBrowser>");
    seeds.add("odd.xml", std::string("<DocumentsBrowser><Slot><Document id=\"x\"/></Slot><Page><Other/>"
                                     "<Slot><Document/><Document id=\"../up\"/><Document id=\"c:\\\\d\"/>"
                                     "</Slot>text</Page></DocumentsBrowser>"));
}
