#include "FirstAidKit.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "ui/KaButtonLayout.h"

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
}

FirstAidKit::~FirstAidKit()
{
}

void FirstAidKit::Load()
{
    loadGui();
    if (KaButtonLayout* button = guiButton(gui, "combinationZone"))
        button->onValidatedSignal.add(this, &FirstAidKit::onCombinationZone, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "combinationCancel"))
        button->onValidatedSignal.add(this, &FirstAidKit::onCombinationCancel, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "combinationTestFinished"))
        button->onValidatedSignal.add(this, &FirstAidKit::onCombinationTestFinished, 0.0f);
    if (KaButtonLayout* button = gui.buttonLayout("exit"))
        button->onValidatedSignal.add(this, &FirstAidKit::onExit, 0.0f);
    script.attachToContext(m_context.warpScript().context());
    setVisible(false);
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
