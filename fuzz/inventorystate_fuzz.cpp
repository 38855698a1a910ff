// The bag of a saved game, read from its "Inventory" element into a page of
// two pages of two slots, a stack slot and two combination slots: any bytes
// give at most the limit of objects, each in one slot, at most one in each
// combination slot, and a save that reads back to the same objects.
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
#include "inventory/Inventory.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"

namespace {

const char kGui[] = "KaLayout{name = \"inventory\",\n"
                    "    KaButtonLayout{name = \"previousPage\"}, KaButtonLayout{name = \"nextPage\"},\n"
                    "    KaButtonLayout{name = \"backgroundText\"}, KaButtonLayout{name = \"auto\"},\n"
                    "    KaSpriteLayout{name = \"selectionSprite\"}, KaButtonLayout{name = \"stackSlot\"},\n"
                    "    KaButtonLayout{name = \"combinationZone\"}, KaButtonLayout{name = \"combinationCancel\"},\n"
                    "    KaLayout{name = \"combinationEqual\"},\n"
                    "    KaButtonLayout{name = \"combinationSlot0\"}, KaLayout{name = \"combinationUnknown0\"},\n"
                    "    KaButtonLayout{name = \"combinationSlot1\"}, KaLayout{name = \"combinationUnknown1\"},\n"
                    "    KaLayout{name = \"page0\", KaButtonLayout{name = \"page0Slot0\"},"
                    " KaButtonLayout{name = \"page0Slot1\"}},\n"
                    "    KaLayout{name = \"page1\", KaButtonLayout{name = \"page1Slot0\"},"
                    " KaButtonLayout{name = \"page1Slot1\"}},\n"
                    "    KaButtonLayout{name = \"diode0\"}, KaButtonLayout{name = \"diode1\"},\n"
                    "}\n";

// The page's files in a folder of their own, made the working folder once.
void enterPageFolder()
{
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    const std::string folder = kafuzz::freshFolder("inventorystate");
    std::filesystem::create_directories(folder + "/Inventory");
    kafuzz::writeFile(folder + "/Inventory/Inventory.lua", reinterpret_cast<const uint8_t*>(kGui), sizeof kGui - 1);
    const char object[] = "KaButtonLayout{name = \"object\"}\n";
    kafuzz::writeFile(folder + "/Inventory/InventoryObject.lua", reinterpret_cast<const uint8_t*>(object),
                      sizeof object - 1);
    if (chdir(folder.c_str()) != 0)
        std::abort();
}

// Effective ids and how many of each; aborts on an object out of place.
std::map<std::string, int> census(const Inventory& bag)
{
    std::map<std::string, int> ids;
    const KaArray<InventoryObject*> objects = bag.bagObjects();
    for (unsigned int i = 0; i < objects.size(); ++i) {
        if (!objects[i]->slot || !objects[i]->slot->objects.find(objects[i]))
            std::abort(); // listed by a slot it does not lie in
        ++ids[objects[i]->effectiveId().c_str()];
    }
    if (objects.size() > Inventory::maxLoadedObjects)
        std::abort(); // more than the limit
    for (unsigned int i = 0; i < bag.combinationSlots.size(); ++i)
        if (bag.combinationSlots[i]->objects.size() > 1)
            std::abort(); // two objects in one combination slot
    return ids;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    static katest::RecordingContext* context = new katest::RecordingContext;
    enterPageFolder();
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("Inventory");
    if (!element)
        return 0;
    Inventory bag(*context);
    bag.Load();
    bag.loadState(element);
    const std::map<std::string, int> ids = census(bag);
    TiXmlDocument saved;
    bag.saveState(&saved);
    Inventory copy(*context);
    copy.Load();
    copy.loadState(saved.FirstChildElement("Inventory"));
    if (census(copy) != ids)
        std::abort(); // the save does not read back
    // What the pages let go of is deleted at the end of a frame: here, now.
    bag.unload();
    copy.unload();
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("bag.xml", std::string("<Inventory><Stack><Object id=\"lamp\"/><Object id=\"box\" contentID=\"key\"/>"
                                     "</Stack><CombinationSlot><Object id=\"battery\"/></CombinationSlot>"
                                     "<CombinationSlot/><CombinationSlot><Object id=\"a\"/><Object id=\"b\"/>"
                                     "</CombinationSlot><Page><Slot><Object id=\"key\"/><Object id=\"key\"/></Slot>"
                                     "<Slot/></Page><Page><Slot/><Slot><Object/></Slot><Slot><Object id=\"c\"/>"
                                     "</Slot></Page><Page><Slot><Object id=\"d\"/></Slot></Page></Inventory>"));
    seeds.add("odd.xml", std::string("<Inventory>text<Other><Object id=\"x\"/></Other><!-- c --><Page>t<Thing/>"
                                     "<Slot><Object id=\"\" contentID=\"\"/><Other/></Slot></Page>"
                                     "<Stack>s<Object contentID=\"y\"/></Stack></Inventory>"));
}
