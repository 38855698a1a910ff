/*
 * Runs the inventory page: turning its pages, selecting and moving objects, and combining them by
 * recipe. A drop on a page slot moves a stack, joins equal objects or, when a recipe names both,
 * sends the two to the combination zone. Objects offered to the zone reach testCombination, which
 * places them and carries the recipe out as soon as it is complete, with no button to confirm it.
 * The selection is shared by nearly all of this, so it is dropped before its object is released.
 * Load must come first, because it fills the layout, the slots and the recipes the other steps
 * rely on.
 */
#include "Inventory.h"

#include <vector>

#include <tinyxml.h>

#include "InventoryObject.h"
#include "InventorySlot.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaSpriteLayout.h"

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

// Pages of their own, a text line emptied with the selection, a zone that
// ends the drops it takes.
const BagPageTraits kBagTraits = {"Inventory", "object", "objects", "Inventory/InventoryScripts.lua",
                                  false,       false,    true};

// Two presses on the selection closer than this, in microseconds, close
// the menu bar.
const double kDoubleClick = 300000.0;

} // namespace

Inventory::Inventory(GameContext& context) : BagPage(context, kTraits, kBagTraits), currentPage(0) {}

// Both callbacks are emptied before close(), so that closing cannot call into them; their callers
// test for null.
Inventory::~Inventory()
{
    // Their owners may be gone already.
    closeMenuBar = nullptr;
    showCurrentObject = nullptr;
    close();
}

void Inventory::Load()
{
    loadGui();
    const Binding<Inventory> pageTurns[] = {
        {"previousPage", &Inventory::onPreviousPage, false},
        {"nextPage", &Inventory::onNextPage, false},
        {"backgroundText", &Inventory::onShowDocument, false},
    };
    bindButtons(this, pageTurns);
    currentPage = 0;
    selected = nullptr;
    readCatalogue(catalogue, "Inventory/Objects/Objects.xml");
    if (KaSpriteLayout* mark = guiSprite(gui, "selectionSprite"))
        mark->setVisible(false);
    const Binding<Inventory> sorting[] = {{"auto", &Inventory::onAuto, false}};
    bindButtons(this, sorting);
    loadSlots();
    recipes = readRecipes("Inventory/Objects/Combinations.xml");
    endLoad();
}

void Inventory::enter()
{
    BagPage::enter();
    showPage(currentPage);
}

// A page that does not exist is ignored, which is what stops the turning at both ends: with pages
// 0 to 2, asking for 3 or -1 leaves the current page as it is. Pages must be numbered without a
// gap, since the loop below ends at the first missing number.
void Inventory::showPage(int32_t page)
{
    if (!gui.loaded || page < 0 || !gui.layout(numberedName("page", page)))
        return;
    currentPage = page;
    for (int i = 0; gui.layout(numberedName("page", i)); ++i) {
        guiSetVisible(gui, numberedName("page", i), i == page);
        // The diode of the page shown is disabled, the others are up.
        if (KaButtonLayout* diode = guiButton(gui, numberedName("diode", i)))
            diode->setState(i == page ? KaButtonLayout::Disabled : KaButtonLayout::Up);
    }
    if (selected)
        selectObject(selected);
}

KaString Inventory::selectionText(const KaString& id)
{
    KaString text = objectName(id);
    text.append("<br/>");
    text.append(objectDescription(id));
    return text;
}

void Inventory::showSelectionPicture(const KaString& path)
{
    if (showCurrentObject)
        showCurrentObject(path);
}

void Inventory::setBasicInventoryText(KaString ids)
{
    setBasicText(ids);
}

void Inventory::removeSelectedObject()
{
    if (!selected)
        return;
    // The pointer is kept because deselecting clears selected. Releasing first would leave the
    // selection on an object that is already given up.
    InventoryObject* object = selected;
    selectObject(nullptr);
    release(object);
    updateCombinationZone();
}

KaString Inventory::selectedObject() const
{
    return selected ? selected->effectiveId() : KaString();
}

void Inventory::unselectObject(const KaString& name)
{
    // An empty name drops whatever is selected; any other name must equal the effective id, so a
    // script cannot drop a different selection by mistake.
    if (selected && (name.isEmpty() || name == selected->effectiveId()))
        selectObject(nullptr);
}

void Inventory::setAvatar(const KaString& name)
{
    KaSpriteLayout* avatar = gui.loaded ? guiSprite(gui, "avatarSprite") : nullptr;
    if (!avatar)
        return;
    // The old picture goes first, so an empty name leaves the avatar without one.
    avatar->unload();
    if (!name.isEmpty())
        avatar->load(KaPath(KaString("Inventory/") + name + KaString(".png")));
}

bool Inventory::onAuto()
{
    tutorialEvent("Auto");
    if (!stackSlot)
        return false;
    // A copy, because placing an object can take it out of the stack slot, and the index would
    // then skip its neighbour.
    const KaArray<InventoryObject*> objects = stackSlot->objects;
    for (unsigned int i = 0; i < objects.size(); ++i)
        placeObject(objects[i]);
    return false;
}

bool Inventory::onNextPage()
{
    // showPage checks the range, so no test is needed here. The tutorial event is sent even when
    // there was no further page.
    showPage(currentPage + 1);
    tutorialEvent("NextPage");
    return false;
}

bool Inventory::onPreviousPage()
{
    showPage(currentPage - 1);
    tutorialEvent("PreviousPage");
    return false;
}

bool Inventory::onShowDocument()
{
    if (!selected)
        return false;
    KaLog("[Inventory] - onShowDocument: %s\n", selected->effectiveId().c_str());
    tutorialEvent("ShowDocument");
    return false;
}

bool Inventory::onSlot(InventorySlot& slot)
{
    tutorialEvent("Slot");
    if (!selected)
        return false;
    // An object without a slot has no stack to move. The zone is refreshed afterwards because the
    // stack may have come from a combination slot.
    if (selected->slot && selected->slot != &slot)
        moveStack(selected->slot, &slot);
    updateCombinationZone();
    return false;
}

bool Inventory::onObjectPressed(InventoryObject& object)
{
    return onDoubleClickQuit(object);
}

bool Inventory::onDoubleClickQuit(InventoryObject& object)
{
    // This must come before selectObject, which makes the two equal. Stopping the timer means that
    // quick presses on two different objects only start the count again for the second one.
    if (selected && selected != &object)
        pressTimer.stop();
    selectObject(&object);
    if (pressTimer.stopped) {
        pressTimer.start();
        return false;
    }
    // The first press starts the timer and returns above. A second one on the same object after
    // 200000 microseconds closes the menu bar, one after 300000 or more does not.
    if (pressTimer.timeFromLastTimeElapsed() < kDoubleClick) {
        m_context.warpScript().execute("OnInventoryClosed");
        tutorialEvent("DoubleClickQuit");
        if (closeMenuBar)
            closeMenuBar();
    }
    return false;
}

bool Inventory::dropOnPageSlot(InventoryObject& object, const KaVector2s32& at)
{
    // Only the page shown takes drops.
    if (currentPage < 0 || unsigned(currentPage) >= pages.size())
        return false;
    const KaArray<InventorySlot*> slots = pages[currentPage];
    for (unsigned int i = 0; i < slots.size(); ++i) {
        InventorySlot* slot = slots[i];
        if (!slot->isMouseIn(at))
            continue;
        if (slot->objects.isEmpty()) {
            moveStack(object.slot, slot);
            break;
        }
        if (onObjectDroppedOnObject(&object, slot->objects[0]))
            break;
    }
    // An object with no slot was used up by a recipe, and one in the zone waits for the rest of
    // its recipe; both give true. After a plain move, a join or no match at all it lies in an
    // ordinary slot and the result is false.
    return !object.slot || inZone(&object);
}

bool Inventory::onObjectDroppedOnObject(InventoryObject* object, InventoryObject* target)
{
    const KaString id = object->effectiveId();
    const KaString targetId = target->effectiveId();
    if (id == targetId) {
        object->setSlot(target->slot);
        return true;
    }
    // One recipe naming both ids is enough to send them to the zone. With a recipe of two parts
    // the second object completes it at once; with three parts both stay there and wait. The zone
    // is cancelled first because testCombination fits whatever lies there before the new object,
    // and leftovers could rule this recipe out.
    for (unsigned int r = 0; r < recipes.size(); ++r) {
        if (!recipes[r].in.find(id) || !recipes[r].in.find(targetId))
            continue;
        onCombinationCancel();
        addToFreeCombinationSlot(object);
        addToFreeCombinationSlot(target);
        return true;
    }
    return false;
}

// Rebuilds from the zone's present contents which recipes are still possible, fits the new object
// into them, and carries out the first complete one. True means that the object was taken or a
// recipe was carried out. No progress is kept between calls.
bool Inventory::testCombination(InventorySlot* slot, InventoryObject* object)
{
    if (!slot || !slot->objects.isEmpty())
        return false;
    // Already in the zone, or used up and waiting for its deletion: fitted
    // twice it could be used twice.
    if (!object->slot || inZone(object))
        return false;

    // The test's own copy of the recipes, each with the objects filling its
    // positions.
    struct Candidate
    {
        const Combination* recipe;
        std::vector<InventoryObject*> fill;
    };
    std::vector<Candidate> candidates;
    for (unsigned int r = 0; r < recipes.size(); ++r)
        candidates.push_back(Candidate{&recipes[r], std::vector<InventoryObject*>(recipes[r].in.size(), nullptr)});
    // Gives the first unfilled position with exactly this id, or -1. Filled positions are passed
    // over, so equal parts need separate objects: for "a", "a", "b" the first two "a" get 0 and 1,
    // and a third gets -1.
    const auto freePosition = [](const Candidate& candidate, const KaString& id) -> int {
        for (unsigned int j = 0; j < candidate.recipe->in.size(); ++j)
            if (!candidate.fill[j] && candidate.recipe->in[j] == id)
                return int(j);
        return -1;
    };
    for (unsigned int s = 0; s < combinationSlots.size(); ++s) {
        const KaArray<InventoryObject*>& lying = combinationSlots[s]->objects;
        for (unsigned int o = 0; o < lying.size(); ++o) {
            const KaString id = lying[o]->effectiveId();
            // A recipe with no place for something already in the zone is out. After erase the
            // next candidate has the same index, so k stays.
            for (size_t k = 0; k < candidates.size();) {
                const int j = freePosition(candidates[k], id);
                if (j < 0) {
                    candidates.erase(candidates.begin() + long(k));
                    continue;
                }
                candidates[k].fill[size_t(j)] = lying[o];
                ++k;
            }
        }
    }
    bool taken = false;
    const KaString id = object->effectiveId();
    // Recipes without room for the new object stay in the list unchanged; a single one with room
    // is enough to take it.
    for (Candidate& candidate : candidates) {
        const int j = freePosition(candidate, id);
        if (j >= 0) {
            candidate.fill[size_t(j)] = object;
            taken = true;
        }
    }
    // The object enters the slot before a complete recipe is looked for, so an unfinished mix
    // simply stays in the zone.
    if (taken) {
        object->setSlot(slot);
        updateCombinationZone();
    }
    // The first recipe without a gap wins. If "a", "b" is a recipe and "a", "b", "c" another, the
    // zone never gets as far as "c" that way: the shorter one is carried out once "b" arrives.
    const Candidate* complete = nullptr;
    for (const Candidate& candidate : candidates) {
        bool full = true;
        for (InventoryObject* filler : candidate.fill)
            full = full && filler;
        if (full) {
            complete = &candidate;
            break;
        }
    }
    if (!complete)
        return taken;

    // The products and the script may outlive nothing of the test's copy.
    const Combination recipe = *complete->recipe;
    const std::vector<InventoryObject*> fill = complete->fill;
    for (size_t i = 0; i < fill.size(); ++i) {
        InventoryObject* used = fill[i];
        // Deselected before it is released or turned into something else.
        if (used == selected)
            selectObject(nullptr);
        // transformedIn runs parallel to in, so it needs an entry for each part. An empty entry
        // means the part is used up, any other names what it turns into: with "knife" and "" for
        // two parts, the first becomes a knife and the second is released.
        const KaString& becomes = recipe.transformedIn[unsigned(i)];
        if (becomes.isEmpty()) {
            release(used);
            continue;
        }
        // An object that holds something keeps its own id and only its content changes.
        if (!used->contentId.isEmpty())
            used->setContent(becomes);
        else
            used->setId(becomes);
        // Called after the change, so it works with the new id.
        putBack(used);
    }
    for (unsigned int i = 0; i < recipe.out.size(); ++i)
        addObject(recipe.out[i], KaString());
    // The earlier refresh showed the zone in use; this one shows it after the parts have left. The
    // script comes last and finds the products already in place.
    updateCombinationZone();
    callScript("OnCombinationFinished", recipe.id);
    return true;
}

void Inventory::updateCombinationZone()
{
    if (!gui.loaded)
        return;
    // One object anywhere makes the zone busy. Then all plus signs, the equal sign and the cancel
    // button show, but an unknown mark only over a slot still empty. Layout parts that do not
    // exist are passed over.
    bool busy = false;
    for (unsigned int i = 0; i < combinationSlots.size(); ++i)
        busy = busy || !combinationSlots[i]->objects.isEmpty();
    for (unsigned int i = 0; i < combinationSlots.size(); ++i) {
        const int n = int(i);
        if (gui.layout(numberedName("combinationPlus", n)))
            guiSetVisible(gui, numberedName("combinationPlus", n), busy);
        if (guiLayout(gui, numberedName("combinationUnknown", n)))
            guiSetVisible(gui, numberedName("combinationUnknown", n), busy && combinationSlots[i]->objects.isEmpty());
    }
    if (guiLayout(gui, "combinationZone"))
        guiSetVisible(gui, "combinationZone", !busy);
    if (guiLayout(gui, "combinationEqual"))
        guiSetVisible(gui, "combinationEqual", busy);
    if (guiLayout(gui, "combinationCancel"))
        guiSetVisible(gui, "combinationCancel", busy);
}

bool Inventory::addToCombinationSlot(InventorySlot* slot, InventoryObject* object)
{
    return testCombination(slot, object);
}

void Inventory::saveState(TiXmlNode* parent)
{
    // The parent takes ownership through LinkEndChild. The page shown is not saved.
    TiXmlElement* root = new TiXmlElement("Inventory");
    saveObjects(root);
    parent->LinkEndChild(root);
}

void Inventory::loadState(const TiXmlElement* element)
{
    // A save without this element leaves the inventory as it is.
    if (element)
        loadObjects(*element);
}
