// The dosage page's list in a saved game, read from its "Posology"
// element: any bytes give a list no longer than the limit, of names that
// stay in the pictures' folder, whose own save reads back to the same
// values and name counts.
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaTestXml.h"
#include "base/DataNames.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "inventory/Posology.h"

namespace {

std::string shape(const Posology& page)
{
    std::string text;
    for (unsigned int i = 0; i < page.combinations.size(); ++i)
        text += std::to_string(page.combinations[i].value) + ":" +
                std::to_string(page.combinations[i].names.size()) + (page.combinations[i].posology ? "+" : "-");
    return text;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    static katest::RecordingContext* context = new katest::RecordingContext;
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("Posology");
    if (!element)
        return 0;
    Posology page(*context);
    page.loadState(element);
    if (page.combinations.size() > Posology::maxSavedCombinations)
        std::abort(); // longer than the limit
    for (unsigned int i = 0; i < page.combinations.size(); ++i)
        for (unsigned int k = 0; k < page.combinations[i].names.size(); ++k)
            if (!isPlainDataName(page.combinations[i].names[k]))
                std::abort(); // a picture's name that leads out of its folder
    TiXmlDocument saved;
    page.saveState(&saved);
    const std::string text = katest::printedXml(saved);
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    Posology copy(*context);
    copy.loadState(again.FirstChildElement("Posology"));
    if (shape(copy) != shape(page))
        std::abort(); // the save does not read back
    // Listing them again keeps one of each.
    const unsigned int before = page.combinations.size();
    for (unsigned int i = 0; i < before; ++i)
        page.addCombination(copy.combinations[i], false);
    if (page.combinations.size() != before)
        std::abort();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("list.xml", std::string("<Posology><Combination value=\"-2\"><in name=\"aspirin\"/><in name=\"water\"/>"
                                      "</Combination><Combination value=\"4\"><in name=\"syrup\"/></Combination>"
                                      "<Combination value=\"0\"/></Posology>"));
    seeds.add("odd.xml", std::string("<Posology><Combination value=\"x\"><in/><out name=\"a\"/>text</Combination>"
                                     "<Other value=\"1\"/><Combination value=\"4294967296\"><in name=\"\"/>"
                                     "</Combination><Combination/></Posology>"));
    seeds.add("outside.xml", std::string("<Posology><Combination value=\"1\"><in name=\"../up\"/></Combination>"
                                         "<Combination value=\"2\"><in name=\"a\\b\"/><in name=\"c:d\"/>"
                                         "</Combination><Combination value=\"3\"><in name=\"m\"/></Combination>"
                                         "</Posology>"));
    std::string longList = "<Posology>";
    for (int i = 0; i < 300; ++i)
        longList += "<Combination value=\"" + std::to_string(i) + "\"><in name=\"m\"/></Combination>";
    seeds.add("long.xml", longList + "</Posology>");
}
