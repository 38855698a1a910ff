// The first-aid kit's recipe file: any bytes give a list of recipes (maybe
// none), read the same way twice, whose names stay in the pictures' folder
// and each answer the name match.
#include <cstdlib>
#include <string>

#include "KaFuzz.h"
#include "base/DataNames.h"
#include "inventory/FirstAidKit.h"

KA_FUZZ_TARGET(data, size)
{
    const std::string path = kafuzz::scratchFile(data, size, "xml");
    const KaArray<Combination> recipes = FirstAidKit::readRecipes(KaString(path.c_str()), "[FirstAidKit::Load]");
    const KaArray<Combination> again = FirstAidKit::readRecipes(KaString(path.c_str()), "[FirstAidKit::Load]");
    if (again.size() != recipes.size())
        std::abort(); // the same file reads the same
    for (unsigned int i = 0; i < recipes.size(); ++i) {
        if (!sameCombination(recipes[i], again[i]) || recipes[i].posology != again[i].posology)
            std::abort();
        for (unsigned int k = 0; k < recipes[i].names.size(); ++k) {
            const KaString& name = recipes[i].names[k];
            if (!isPlainDataName(name))
                std::abort(); // a picture's name that leads out of its folder
            if (FirstAidKit::matchesName("", name))
                std::abort(); // an empty id fits nothing
            // Every name, its "*" taken out, fits an id made of it.
            KaString id("x");
            for (unsigned int c = 0; c < name.size(); ++c)
                if (name[c] != '*')
                    id.append(name[c]);
            if (!FirstAidKit::matchesName(id, name))
                std::abort();
        }
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("medocs.xml",
              std::string("<?xml version=\"1.0\"?>\n<combinations>\n"
                          "  <combination value=\"4\" posology=\"true\"><in name=\"aspirin\"/><in name=\"water\"/>"
                          "</combination>\n"
                          "  <combination value=\"-3\"><in name=\"vita*min\"/><!-- c --><in/></combination>\n"
                          "  <combination value=\"x\" posology=\"True\"><other name=\"a\"/></combination>\n"
                          "  <combination value=\"99999999999\" posology=\"1\"/>text<thing/>\n</combinations>\n"));
    seeds.add("outside.xml", std::string("<combinations><combination value=\"1\"><in name=\"../up\"/></combination>"
                                         "<combination value=\"2\"><in name=\"a\"/><in name=\"b\\c:d\"/>"
                                         "</combination><combination value=\"3\"><in name=\"m\"/></combination>"
                                         "</combinations>"));
    seeds.add("noroot.xml", std::string("<recipes><combination value=\"1\"/></recipes><combinations/>"));
}
