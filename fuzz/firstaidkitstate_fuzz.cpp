// The first-aid kit of a saved game, read from its "FirstAidKit" element
// into a kit of two pages of two slots, two combination slots and no stack
// slot, with the same bytes as the kit's catalogue: any bytes give at most
// the limit of medicines, each in one slot, at most one in each combination
// slot, health within 0..20, and a save that reads back to the same kit.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"
#include "inventory/FirstAidKit.h"
#include "inventory/FirstAidKitObject.h"
#include "inventory/FirstAidKitSlot.h"

namespace {

const char kGui[] = "noUse = \"kit.noUse\"\ndeadly = \"kit.deadly\"\n"
                    "KaLayout{name = \"firstAidKit\",\n"
                    "    KaSpriteLayout{name = \"selectionSprite\"}, KaTextLayout{name = \"text\"},\n"
                    "    KaButtonLayout{name = \"combinationZone\"}, KaButtonLayout{name = \"combinationCancel\"},\n"
                    "    KaButtonLayout{name = \"combinationTestFinished\"}, KaButtonLayout{name = \"exit\"},\n"
                    "    KaButtonLayout{name = \"combinationSlot0\"}, KaLayout{name = \"combinationUnknown0\"},\n"
                    "    KaButtonLayout{name = \"combinationSlot1\"}, KaLayout{name = \"combinationUnknown1\"},\n"
                    "    KaLayout{name = \"page0\", KaButtonLayout{name = \"page0Slot0\"},"
                    " KaButtonLayout{name = \"page0Slot1\"}},\n"
                    "    KaLayout{name = \"page1\", KaButtonLayout{name = \"page1Slot0\"},"
                    " KaButtonLayout{name = \"page1Slot1\"}},\n"
                    "    KaButtonLayout{name = \"avatar\"},\n"
                    "}\n";

// The page's files in a folder of their own, made the working folder once.
void enterPageFolder()
{
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    const std::string folder = kafuzz::freshFolder("firstaidkitstate");
    std::filesystem::create_directories(folder + "/FirstAidKit/Objects");
    kafuzz::writeFile(folder + "/FirstAidKit/FirstAidKit.lua", reinterpret_cast<const uint8_t*>(kGui),
                      sizeof kGui - 1);
    const char object[] = "KaButtonLayout{name = \"object\"}\n";
    kafuzz::writeFile(folder + "/FirstAidKit/FirstAidKitObject.lua", reinterpret_cast<const uint8_t*>(object),
                      sizeof object - 1);
    if (chdir(folder.c_str()) != 0)
        std::abort();
}

struct Census
{
    std::map<std::string, int> ids;
    int32_t health;
    bool goodHealthCare;
    bool malaise;
    bool operator!=(const Census& other) const
    {
        return ids != other.ids || health != other.health || goodHealthCare != other.goodHealthCare ||
               malaise != other.malaise;
    }
};

// Effective ids and how many of each, with the health; aborts on a
// medicine out of place.
Census census(FirstAidKit& kit)
{
    Census seen{{}, kit.health, kit.goodHealthCare, kit.malaise};
    const KaArray<FirstAidKitObject*> objects = kit.kitObjects();
    for (unsigned int i = 0; i < objects.size(); ++i) {
        if (!objects[i]->slot || !objects[i]->slot->objects.find(objects[i]))
            std::abort(); // listed by a slot it does not lie in
        ++seen.ids[objects[i]->effectiveId().c_str()];
        kit.objectName(objects[i]->id); // the catalogue answers any id
    }
    if (objects.size() > FirstAidKit::maxLoadedObjects)
        std::abort(); // more than the limit
    for (unsigned int i = 0; i < kit.combinationSlots.size(); ++i)
        if (kit.combinationSlots[i]->objects.size() > 1)
            std::abort(); // two medicines in one combination slot
    if (kit.health < 0 || kit.health > 20)
        std::abort(); // health out of range
    return seen;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    static katest::RecordingContext* context = new katest::RecordingContext;
    enterPageFolder();
    kafuzz::writeFile("FirstAidKit/Objects/Objects.xml", data, size);
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("FirstAidKit");
    FirstAidKit kit(*context);
    kit.Load();
    kit.objectName("aspirin");
    FirstAidKit copy(*context);
    copy.Load();
    if (element) {
        kit.loadState(element);
        const Census seen = census(kit);
        TiXmlDocument saved;
        kit.saveState(&saved);
        copy.loadState(saved.FirstChildElement("FirstAidKit"));
        if (census(copy) != seen)
            std::abort(); // the save does not read back
    }
    // What the pages let go of is deleted at the end of a frame: here, now.
    kit.unload();
    copy.unload();
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("kit.xml", std::string("<FirstAidKit HP=\"12\" GoodHealthCare=\"0\" Malaise=\"1\"><Stack>"
                                     "<Object id=\"aspirin\"/><Object id=\"box\" contentID=\"syrup\"/></Stack>"
                                     "<CombinationSlot><Object id=\"water\"/></CombinationSlot><CombinationSlot/>"
                                     "<CombinationSlot><Object id=\"a\"/><Object id=\"b\"/></CombinationSlot>"
                                     "<Slot><Object id=\"syrup\"/><Object id=\"syrup\"/></Slot><Slot/>"
                                     "<Slot><Object/></Slot><Slot><Object id=\"c\"/></Slot><Slot><Object id=\"d\"/>"
                                     "</Slot></FirstAidKit>"));
    seeds.add("odd.xml", std::string("<FirstAidKit HP=\"99999999999\" GoodHealthCare=\"x\">text<Other><Object "
                                     "id=\"x\"/></Other><!-- c --><Slot>t<Thing/><Object id=\"\" contentID=\"\"/>"
                                     "</Slot><Object id=\"aspirin\" name=\"Aspirin\"/></FirstAidKit>"));
    seeds.add("catalogue.xml", std::string("<Objects><Object id=\"aspirin\" name=\"Aspirin\"/><Object/></Objects>"));
}
