// The trophies' catalogue, "TrophiesBrowser/Trophies/Trophies.xml": any
// bytes give a list no longer than the document's elements, pictures named
// inside their folder, and only a "visible" that reads as the number 0
// hides a trophy's description.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "base/DataNames.h"
#include "core/KaXml.h"
#include "journal/TrophiesBrowser.h"

KA_FUZZ_TARGET(data, size)
{
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const KaArray<TrophyData> trophies = TrophiesBrowser::readCatalogue(document);
    if (trophies.size() > size)
        std::abort(); // more trophies than bytes
    const TiXmlElement* root = document.FirstChildElement("Trophies");
    unsigned int index = 0;
    for (const TiXmlElement* e = root ? root->FirstChildElement("Trophy") : nullptr; e;
         e = e->NextSiblingElement("Trophy"), ++index) {
        if (index >= trophies.size())
            std::abort(); // a trophy was lost
        int value = 1;
        if (const char* visible = e->Attribute("visible"))
            std::sscanf(visible, "%d", &value);
        if (trophies[index].visible != (value != 0) || trophies[index].won)
            std::abort(); // the flags do not follow the element
        if (!isPlainDataName(trophies[index].image))
            std::abort(); // a picture's name that leads out of its folder
    }
    if (index != trophies.size())
        std::abort(); // a trophy from nowhere
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("demo.xml", std::string("<?xml version=\"1.0\"?><Trophies>"
                                      "<Trophy id=\"I_trophy_001\" name=\"n\" description=\"d\" image=\"i\"/>"
                                      "<Trophy id=\"I_trophy_004\" visible=\"0\"/></Trophies>"));
    seeds.add("odd.xml", std::string("<Trophies><Trophy visible=\"x\"/><trophy id=\"no\"/>text<!-- c -->"
                                     "<Trophy visible=\"false\"/><Trophy visible=\" -0\"/>"
                                     "<Other><Trophy id=\"deep\"/></Other></Trophies><Trophy id=\"top\"/>"));
    seeds.add("outside.xml", std::string("<Trophies><Trophy id=\"a\" image=\"../up\"/>"
                                         "<Trophy id=\"b\" image=\"c:\\d\"/><Trophy id=\"c\" image=\"i\"/>"
                                         "</Trophies>"));
    seeds.add("huge.xml", std::string("<Trophies><Trophy visible=\"99999999999999999999\"/></Trophies>"));
}
