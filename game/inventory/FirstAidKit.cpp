#include "FirstAidKit.h"

#include <string>

#include <tinyxml.h>

#include "core/KaXml.h"

namespace {

const LockedButton kLocks[] = {
    {"stackSlot", true},
    {"combinationZone", false},
    {"combinationCancel", false},
    {"combinationTestFinished", false},
    {"avatar", true},
    {"exit", true},
};

const MenuPageTraits kTraits = {"firstAidKit",
                                "FirstAidKit/FirstAidKit.lua",
                                "firstAidKit",
                                "textFormat",
                                kLocks,
                                sizeof(kLocks) / sizeof(kLocks[0]),
                                "FirstAidKit",
                                MenuPageTraits::StoreThenClear,
                                MenuPageTraits::RestoreStored,
                                MenuPageTraits::RestoreStored,
                                nullptr,
                                true,
                                true};

} // namespace

FirstAidKit::FirstAidKit(GameContext& context) : MenuPage(context, kTraits), health(20)
{
    connectVoiceLines(notify);
}

FirstAidKit::~FirstAidKit()
{
    disconnectVoiceLines();
}

void FirstAidKit::Load()
{
    loadGui();
    const Binding<FirstAidKit> bindings[] = {
        {"combinationZone", &FirstAidKit::onCombinationZone, false},
        {"combinationCancel", &FirstAidKit::onCombinationCancel, false},
        {"combinationTestFinished", &FirstAidKit::onCombinationTestFinished, false},
        {"exit", &FirstAidKit::onExit, true},
    };
    bindButtons(this, bindings);
    recipes = readRecipes("FirstAidKit/Objects/medocs.xml", "[FirstAidKit::Load]");
    script.attachToContext(m_context.warpScript().context());
    resetVoiceLines();
    setVisible(false);
}

KaArray<Combination> FirstAidKit::readRecipes(const KaString& path, const char* tag)
{
    KaArray<Combination> read;
    TiXmlDocument document;
    if (!KaXmlLoadFile(document, path, tag))
        return read;
    const TiXmlElement* root = document.FirstChildElement("combinations");
    if (!root)
        return read;
    for (const TiXmlElement* element = root->FirstChildElement("combination"); element;
         element = element->NextSiblingElement("combination")) {
        Combination recipe;
        recipe.value = readCombinationValue(*element);
        const char* posology = element->Attribute("posology");
        recipe.posology = posology && std::string(posology) == "true";
        recipe.names = readCombinationNames(*element);
        read.pushBack(recipe);
    }
    return read;
}

bool FirstAidKit::matchesName(const KaString& effectiveId, const KaString& name)
{
    if (effectiveId.isEmpty())
        return false;
    std::string wanted(name.c_str(), name.size());
    std::string::size_type star;
    while ((star = wanted.find('*')) != std::string::npos)
        wanted.erase(star, 1);
    return std::string(effectiveId.c_str(), effectiveId.size()).find(wanted) != std::string::npos;
}

bool FirstAidKit::onExit()
{
    tutorialEvent("Exit");
    leave();
    return false;
}

bool FirstAidKit::onCombinationZone()
{
    tutorialEvent("CombinationZone");
    return false;
}

bool FirstAidKit::onCombinationCancel()
{
    tutorialEvent("CombinationCancel");
    return false;
}

bool FirstAidKit::onCombinationTestFinished()
{
    tutorialEvent("CombinationTest");
    return false;
}

void FirstAidKit::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("FirstAidKit"));
}

void FirstAidKit::loadState(const TiXmlElement*)
{
    // The kit holds nothing the element could carry yet.
}

void FirstAidKit::loadScripts()
{
    script.attachToContext(m_context.warpScript().context());
    script.load("FirstAidKit/FirstAidKitScripts.lua");
    script.execute();
}

void FirstAidKit::addObject(const KaString& id, const KaString& contentId)
{
    Inventory::HeldObject object;
    object.id = id;
    object.contentId = contentId;
    objects.pushBack(object);
}

void FirstAidKit::unload()
{
    leave();
    unloadGui();
    objects.clear();
}
