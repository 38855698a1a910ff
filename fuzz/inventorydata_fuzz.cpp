// The inventory's catalogue and recipe files: any bytes give a catalogue
// that answers every lookup (maybe with nothing) and recipes whose
// ingredients and their transformations stay side by side, all of them
// names that stay in the pictures' folder.
#include <cstdlib>

#include "KaFuzz.h"
#include "base/DataNames.h"
#include "inventory/Inventory.h"

KA_FUZZ_TARGET(data, size)
{
    const std::string path = kafuzz::scratchFile(data, size, "xml");
    const KaArray<Inventory::Combination> recipes = Inventory::readRecipes(KaString(path.c_str()));
    for (unsigned int i = 0; i < recipes.size(); ++i) {
        if (recipes[i].in.size() != recipes[i].transformedIn.size())
            std::abort(); // each ingredient has its transformation, maybe empty
        for (const KaArray<KaString>* ids : {&recipes[i].in, &recipes[i].transformedIn, &recipes[i].out})
            for (unsigned int k = 0; k < ids->size(); ++k)
                if (!isPlainDataName((*ids)[k]))
                    std::abort(); // a picture's name that leads out of its folder
    }
    TiXmlDocument catalogue;
    if (!Inventory::readCatalogue(catalogue, KaString(path.c_str())) && catalogue.FirstChild())
        std::abort(); // a failed read leaves nothing behind
    const char* ids[] = {"lamp", "", "key"};
    for (const char* id : ids) {
        Inventory::catalogueText(catalogue, id, "name", "Inventory::objectName");
        Inventory::catalogueText(catalogue, id, "description", "Inventory::objectDescription");
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("objects.xml",
              std::string("<?xml version=\"1.0\"?>\n<Objects>\n"
                          "  <Object id=\"lamp\" description=\"An oil lamp\"/>\n"
                          "  <Object id=\"lamp\" name=\"Lamp\"/>\n  <!-- c -->text<Thing id=\"key\"/>\n"
                          "  <Object id=\"key\" name=\"Key\" description=\"Opens\"/>\n</Objects>\n"));
    seeds.add("combinations.xml",
              std::string("<?xml version=\"1.0\"?>\n<Combinations>\n"
                          "  <Combination id=\"light\"><In objectName=\"lamp\" transformedIn=\"litLamp\"/>"
                          "<In objectName=\"battery\"/><!-- c --></Combination>\n"
                          "  <Combination><In/><In objectName=\"coin\" transformedIn=\"\"/><Out objectName=\"key\"/>"
                          "<Out/></Combination>\n</Combinations>\n"));
    seeds.add("outside.xml",
              std::string("<Combinations><Combination id=\"a\"><In objectName=\"../up\"/></Combination>"
                          "<Combination id=\"b\"><In objectName=\"x\" transformedIn=\"y\\z\"/></Combination>"
                          "<Combination id=\"c\"><Out objectName=\"c:d\"/></Combination>"
                          "<Combination id=\"d\"><In objectName=\"x\"/></Combination></Combinations>"));
    seeds.add("noroot.xml", std::string("<Recipes><Combination id=\"a\"/></Recipes><Things/>"));
}
