#include "Inventory.h"

#include <tinyxml.h>


namespace {

const LockedButton kLocks[] = {
    {"previousPage", false},      {"nextPage", false},      {"backgroundText", false},
    {"auto", false},              {"stackSlot", true},      {"combinationZone", false},
    {"combinationCancel", false}, {"avatar", true},         {"exit", true},
};

const MenuPageTraits kTraits = {"inventory",
                                "Inventory/Inventory.lua",
                                "inventory",
                                "textFormat",
                                kLocks,
                                sizeof(kLocks) / sizeof(kLocks[0]),
                                "Inventory",
                                MenuPageTraits::StoreThenClear,
                                MenuPageTraits::RestoreStored,
                                MenuPageTraits::RestoreStored,
                                "Inventory::setBasicInventoryText",
                                true,
                                true};

} // namespace

Inventory::Inventory(GameContext& context) : MenuPage(context, kTraits)
{
    connectVoiceLines(voiceLines);
}

Inventory::~Inventory()
{
    disconnectVoiceLines();
}

void Inventory::Load()
{
    loadGui();
    const Binding<Inventory> bindings[] = {
        {"previousPage", &Inventory::onPreviousPage, false},
        {"nextPage", &Inventory::onNextPage, false},
        {"backgroundText", &Inventory::onShowDocument, false},
        {"auto", &Inventory::onAuto, false},
        {"combinationZone", &Inventory::onCombinationZone, false},
        {"combinationCancel", &Inventory::onCombinationCancel, false},
        {"exit", &Inventory::onExit, true},
    };
    bindButtons(this, bindings);
    readCatalogue(catalogue, "Inventory/Objects/Objects.xml");
    recipes = readRecipes("Inventory/Objects/Combinations.xml");
    scripts.attachToContext(m_context.warpScript().context());
    resetVoiceLines();
    setVisible(false);
}

void Inventory::setBasicInventoryText(KaString ids)
{
    setBasicText(ids);
}

bool Inventory::onExit()
{
    tutorialEvent("Exit");
    leave();
    return false;
}

bool Inventory::onAuto()
{
    tutorialEvent("Auto");
    return false;
}

bool Inventory::onNextPage()
{
    tutorialEvent("NextPage");
    return false;
}

bool Inventory::onPreviousPage()
{
    tutorialEvent("PreviousPage");
    return false;
}

bool Inventory::onShowDocument()
{
    tutorialEvent("ShowDocument");
    return false;
}

bool Inventory::onCombinationZone()
{
    tutorialEvent("CombinationZone");
    return false;
}

bool Inventory::onCombinationCancel()
{
    tutorialEvent("CombinationCancel");
    return false;
}

void Inventory::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("Inventory"));
}

void Inventory::loadState(const TiXmlElement*)
{
    // The page holds nothing the element could carry yet.
}

void Inventory::loadScripts()
{
    scripts.attachToContext(m_context.warpScript().context());
    scripts.load("Inventory/InventoryScripts.lua");
    scripts.execute();
}

void Inventory::addObject(const KaString& id, const KaString& contentId)
{
    HeldObject object;
    object.id = id;
    object.contentId = contentId;
    objects.pushBack(object);
}

void Inventory::unload()
{
    leave();
    unloadGui();
    objects.clear();
}
