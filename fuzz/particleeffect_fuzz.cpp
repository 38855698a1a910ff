// The particle groups file read by every effect set: any bytes give a table
// of non-empty groups of non-empty paths under distinct names, or none.
#include <cstdlib>
#include <cstring>

#include "KaFuzz.h"
#include "base/ParticleEffect.h"
#include "core/KaXml.h"

KA_FUZZ_TARGET(data, size)
{
    static ParticleEffect* effects = new ParticleEffect;
    const std::string path = kafuzz::scratchFile(data, size, "xml");
    effects->loadGroups(KaString(path.c_str()));
    for (ParticleGroups::Iterator it = effects->groups.begin(); it != effects->groups.end(); ++it) {
        const KaArray<KaString>& images = it.value();
        if (images.size() == 0)
            std::abort(); // a group enters the table with its first file
        for (unsigned int i = 0; i < images.size(); ++i)
            if (images[i].c_str()[0] == '\0')
                std::abort(); // empty files add nothing
        ParticleGroups::Iterator other = it;
        for (++other; other != effects->groups.end(); ++other)
            if (std::strcmp(other.key().c_str(), it.key().c_str()) == 0)
                std::abort(); // one name, one group
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("groups.xml",
              std::string("<?xml version=\"1.0\"?>\n<Particles>\n"
                          "  <Group name=\"sparks\"><Particle file=\"GUI/Particles/spark1.png\"/>"
                          "<Particle file=\"GUI/Particles/spark2.png\"/></Group>\n"
                          "  <Group name=\"beam\"><Particle file=\"GUI/Particles/beam.anim\"/></Group>\n"
                          "  <Group name=\"sparks\"><Particle file=\"GUI/Particles/spark3.png\"/></Group>\n"
                          "</Particles>\n"));
    seeds.add("odd.xml", std::string("<Particles><Group><Particle file=\"\"/><Particle/></Group>"
                                     "<Other><Particle file=\"x.png\"/></Other>text</Particles>"));
    seeds.add("noroot.xml", std::string("<Effects><Group name=\"g\"><Particle file=\"a.png\"/></Group></Effects>"));
}
