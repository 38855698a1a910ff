// The objective tree of a saved game, read from its "Objectif" element: any
// bytes give a tree no deeper than the limit, whose own save reads back to
// the same shape (ids are text that the XML reader may tidy).
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaTestXml.h"
#include "core/KaXml.h"
#include "journal/ObjectivesBrowser.h"

namespace {

int depthOf(const Objectif& node)
{
    int deepest = 0;
    for (unsigned int i = 0; i < node.children.size(); ++i) {
        const int d = depthOf(*node.children[i]) + 1;
        deepest = d > deepest ? d : deepest;
    }
    return deepest;
}

// Depth and state of every line, in order.
std::string shape(const Objectif& node)
{
    const KaArray<ObjectifData> lines = node.collectLines(0);
    std::string text;
    for (unsigned int i = 0; i < lines.size(); ++i)
        text += std::to_string(lines[i].depth) + (lines[i].visible ? "+" : "-");
    return text + std::to_string(node.children.size());
}

std::string saved(const Objectif& node)
{
    TiXmlDocument document;
    node.saveState(&document);
    return katest::printedXml(document);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("Objectif");
    if (!element)
        return 0;
    Objectif root;
    root.loadState(element);
    if (depthOf(root) > Objectif::maxDepth)
        std::abort(); // deeper than the limit
    root.collectLines(0);
    root.complete("a", "");
    const std::string text = saved(root);
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    Objectif copy;
    copy.loadState(again.FirstChildElement("Objectif"));
    if (shape(copy) != shape(root))
        std::abort(); // the save does not read back
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("tree.xml", std::string("<Objectif id=\"\" visible=\"1\"><Objectif id=\"light\" visible=\"0\">"
                                      "<Objectif id=\"battery\" visible=\"0\"/></Objectif>"
                                      "<Objectif id=\"a\" visible=\"1\"><Objectif id=\"b\" visible=\"1\"/>"
                                      "</Objectif></Objectif>"));
    seeds.add("odd.xml", std::string("<Objectif visible=\"x\"><Objectif/><Other id=\"o\"/>"
                                     "<Objectif id=\"\" visible=\"-1\">text</Objectif></Objectif>"));
    std::string deep = "<Objectif id=\"\" visible=\"1\">";
    for (int i = 0; i < 40; ++i)
        deep += "<Objectif id=\"o" + std::to_string(i) + "\" visible=\"1\">";
    for (int i = 0; i < 41; ++i)
        deep += "</Objectif>";
    seeds.add("deep.xml", deep);
}
