/*
 * Answers a press on a medicine before it can become a drag, and names the medicine's layout and
 * picture folder.
 */
#include "FirstAidKitObject.h"

#include "BagPage.h"
#include "FirstAidKitSlot.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "ui/KaInputMgr.h"

const char* const FirstAidKitObject::guiPath = "FirstAidKit/FirstAidKitObject.lua";
const char* const FirstAidKitObject::pictureFolder = "FirstAidKit/Objects/";

FirstAidKitObject::FirstAidKitObject() = default;

FirstAidKitObject::~FirstAidKitObject()
{
    leave();
}

// True ends the press here, false lets it go on. Without a slot there is no page to ask. The
// combination slots are tested before the zone, so a press inside both selects the medicine
// instead of being swallowed.
bool FirstAidKitObject::handlesPress()
{
    if (!slot)
        return false;
    BagPage<FirstAidKitObject, FirstAidKitSlot>* page = slot->owner;
    const KaVector2s32 at = KaInputMgr::instance()->position(0);
    // In a combination slot the medicine is selected, never dragged: its
    // press handler stays and no move or release follows.
    for (FirstAidKitSlot* combination : page->combinationSlots)
        if (combination->isMouseIn(at)) {
            onPressed.call(*this);
            return true;
        }
    KaLayout* zone = guiNode(page->gui, "combinationZone");
    if (zone && zone->visible() && zone->KaLayout::isMouseIn(at)) {
        KaLog("[FirstAidKitObject] onButtonDown - object in combi zone\n");
        return true;
    }
    return false;
}
