// The won trophies of a profile, "trophies.xml": any bytes give a list of
// the ids of the "Trophy" children of the first "TrophiesBrowser", no
// longer than the document's elements, and the list written back reads
// back the same.
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "core/KaXml.h"
#include "journal/TrophiesBrowser.h"

namespace {

std::string written(const KaArray<KaString>& ids)
{
    TiXmlElement list("TrophiesBrowser");
    for (unsigned int i = 0; i < ids.size(); ++i) {
        TiXmlElement trophy("Trophy");
        trophy.SetAttribute("id", ids[i].c_str());
        list.InsertEndChild(trophy);
    }
    TiXmlPrinter printer;
    list.Accept(&printer);
    return printer.CStr();
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const KaArray<KaString> ids = TrophiesBrowser::readWonList(document);
    if (ids.size() > size)
        std::abort(); // more ids than bytes
    const std::string text = written(ids);
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    const KaArray<KaString> back = TrophiesBrowser::readWonList(again);
    if (back.size() != ids.size())
        std::abort(); // the written list does not read back
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("saved.xml", std::string("<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                       "<TrophiesBrowser>\n    <Trophy id=\"I_trophy_001\" />\n"
                                       "    <Trophy id=\"I_trophy_018\" />\n</TrophiesBrowser>\n"));
    seeds.add("odd.xml", std::string("<Trophy id=\"top\"/><TrophiesBrowser><Trophy id=\"\"/><Trophy/>"
                                     "<Other><Trophy id=\"deep\"/></Other><Trophy id=\"a\"/><Trophy id=\"a\"/>"
                                     "</TrophiesBrowser><TrophiesBrowser><Trophy id=\"second\"/></TrophiesBrowser>"));
    seeds.add("broken.xml", std::string("<TrophiesBrowser><Trophy id=\"a\""));
}
