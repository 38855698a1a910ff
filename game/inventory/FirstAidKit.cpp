/*
 * Runs the medicine page: it holds the health points and the recipes, moves medicines between
 * slots and mixes those lying in the combination slots. fitRecipes is the shared core:
 * addToCombinationSlot asks it whether a medicine may enter, testCombinationFinished whether a
 * recipe is complete, and applyRecipe then uses the medicines up, changes the health and calls the
 * scripts. New points pass through applyHealth, which clamps them and updates the portrait, while
 * checkHealth lets the game's scripts react. Load has to come first, since it makes the slots and
 * reads the recipes; after loadState, loadScripts makes the postponed check.
 */
#include "FirstAidKit.h"

#include <climits>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "FirstAidKitObject.h"
#include "FirstAidKitSlot.h"
#include "Inventory.h"
#include "base/GuiLookup.h"
#include "core/KaVariant.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "ui/KaSpriteLayout.h"

namespace {

const char kLoadTag[] = "[FirstAidKit::Load]";

const LockedButton kLocks[] = {
    {"stackSlot", true},
    {"combinationZone", false},
    {"combinationCancel", false},
    {"combinationTestFinished", false},
    {"avatar", true},
    {"exit", true},
};

// The values are matched to the members of MenuPageTraits by position, so their order is fixed.
// The lock table is passed as a pointer, which carries no length; the count beside it follows by
// itself when kLocks gains a row.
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

// One list of page slots, a text line that rests, drops that go on past
// the zone.
const BagPageTraits kBagTraits = {"FirstAidKit", "medicine", "medicines", "FirstAidKit/FirstAidKitScripts.lua",
                                  true,          true,       false};

} // namespace

FirstAidKit::FirstAidKit(GameContext& context)
    : BagPage(context, kTraits, kBagTraits), health(20), inventory(nullptr), goodHealthCare(true), malaise(false),
      healthUnchecked(false)
{
}

// The callbacks are emptied before close(), so anything that closing sets off finds them null, and
// the places that call them test for that.
FirstAidKit::~FirstAidKit()
{
    // Its owner may be gone already.
    updateAvatar = nullptr;
    addToPosology = nullptr;
    showMenuParticles = nullptr;
    close();
}

void FirstAidKit::Load()
{
    loadGui();
    selected = nullptr;
    catalogue.Clear();
    // A file that fails part way can leave some of its elements in the document. Emptying it again
    // makes a failed read give no names instead of a few.
    if (!KaXmlLoadFile(catalogue, "FirstAidKit/Objects/Objects.xml", kLoadTag))
        catalogue.Clear();
    if (KaSpriteLayout* mark = guiSprite(gui, "selectionSprite"))
        mark->setVisible(false);
    loadSlots();
    const Binding<FirstAidKit> test[] = {{"combinationTestFinished", &FirstAidKit::onCombinationTestFinished, false}};
    bindButtons(this, test);
    // The list is replaced as a whole, so a Fit made earlier must not be used after this: its
    // recipe pointer leads into the old list.
    recipes = readRecipes("FirstAidKit/Objects/medocs.xml", kLoadTag);
    endLoad();
}

KaString FirstAidKit::objectName(const KaString& id)
{
    return Inventory::catalogueText(catalogue, id, "name", "Inventory::objectName");
}

KaString FirstAidKit::selectionText(const KaString& id)
{
    return inventory ? inventory->selectionText(id) : KaString("<br/>");
}

bool FirstAidKit::onObjectPressed(FirstAidKitObject& object)
{
    return onObjectClicked(object);
}

bool FirstAidKit::onObjectClicked(FirstAidKitObject& object)
{
    selectObject(&object);
    return false;
}

// An empty slot under the cursor takes the whole stack through moveStack. An occupied one takes
// the medicine only when the effective ids agree; otherwise the search goes on, and without a
// match the medicine keeps its slot. The result is false in each case.
bool FirstAidKit::dropOnPageSlot(FirstAidKitObject& object, const KaVector2s32& at)
{
    const KaArray<FirstAidKitSlot*> slots = pageSlots();
    for (FirstAidKitSlot* slot : slots) {
        if (!slot->isMouseIn(at))
            continue;
        if (slot->objects.isEmpty()) {
            moveStack(object.slot, slot);
            break;
        }
        // Only its own kind, last in the slot, takes it.
        if (slot->objects[slot->objects.size() - 1]->effectiveId() == object.effectiveId()) {
            object.setSlot(slot);
            break;
        }
    }
    return false;
}

bool FirstAidKit::onSlot(FirstAidKitSlot& slot)
{
    if (!selected || inZone(selected))
        return false;
    if (selected->slot == &slot)
        return false;
    moveStack(selected->slot, &slot);
    updateCombinationZone();
    return false;
}

// Every recipe starts with one null cell per name, then the zone's medicines are placed slot by
// slot, each in the first free cell it matches. For the names "pill" and "redpill", a "redpill"
// placed first takes the first cell; a "bluepill" after it does not match "redpill", and the
// recipe drops out. With an empty zone all recipes remain. The recipe pointers lead into recipes
// and last only as long as that list is unchanged.
KaArray<FirstAidKit::Fit> FirstAidKit::fitRecipes() const
{
    KaArray<Fit> fits;
    for (const Combination& recipe : recipes) {
        Fit fit;
        fit.recipe = &recipe;
        for (unsigned int i = 0; i < recipe.names.size(); ++i)
            fit.cells.pushBack(nullptr);
        fits.pushBack(fit);
    }
    for (const FirstAidKitSlot* slot : combinationSlots)
        for (FirstAidKitObject* object : slot->objects) {
            const KaString id = object->effectiveId();
            // The index moves on only after a placement: remove brings the next recipe to the same
            // index, and stepping as well would skip it.
            for (unsigned int r = 0; r < fits.size();) {
                Fit& fit = fits[r];
                bool placed = false;
                for (unsigned int c = 0; c < fit.cells.size() && !placed; ++c)
                    if (!fit.cells[c] && matchesName(id, fit.recipe->names[c])) {
                        fit.cells[c] = object;
                        placed = true;
                    }
                if (placed)
                    ++r;
                else
                    fits.remove(r);
            }
        }
    return fits;
}

bool FirstAidKit::addToCombinationSlot(FirstAidKitSlot* slot, FirstAidKitObject* object)
{
    if (!slot->objects.isEmpty())
        return false;
    const KaString id = object->effectiveId();
    // One free matching cell in one remaining recipe is enough. A recipe already complete has no
    // free cell, so a further medicine enters only for the sake of a longer recipe.
    bool accepted = false;
    for (const Fit& fit : fitRecipes())
        for (unsigned int c = 0; c < fit.cells.size() && !accepted; ++c)
            accepted = !fit.cells[c] && matchesName(id, fit.recipe->names[c]);
    if (!accepted)
        return false;
    object->setSlot(slot);
    updateCombinationZone();
    return true;
}

void FirstAidKit::updateCombinationZone()
{
    if (!gui.loaded)
        return;
    // One medicine is enough to count as filled. With three slots and one in use, the two others
    // show their unknown mark, the zone picture is hidden and both buttons are enabled; with none
    // in use the marks go, the picture returns and the buttons are disabled.
    bool filled = false;
    for (const FirstAidKitSlot* slot : combinationSlots)
        filled = filled || !slot->objects.isEmpty();
    for (unsigned int n = 0; n < combinationSlots.size(); ++n)
        guiSetVisible(gui, numberedName("combinationUnknown", int(n)), filled && combinationSlots[n]->objects.isEmpty());
    guiSetVisible(gui, "combinationZone", !filled);
    const KaButtonLayout::State state = filled ? KaButtonLayout::Up : KaButtonLayout::Disabled;
    for (const char* name : {"combinationCancel", "combinationTestFinished"})
        if (KaButtonLayout* button = guiButton(gui, name))
            button->setState(state);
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
        if (!readCombinationNames(*element, recipe.names, tag))
            continue;
        recipe.value = readCombinationValue(*element);
        const char* posology = element->Attribute("posology");
        // Only the exact text "true" counts: "1", "True" or a missing attribute gives false. The
        // pointer is tested first because a std::string must not be built from null.
        recipe.posology = posology && std::string(posology) == "true";
        read.pushBack(recipe);
    }
    return read;
}

bool FirstAidKit::matchesName(const KaString& effectiveId, const KaString& name)
{
    if (effectiveId.isEmpty())
        return false;
    // With the stars gone this is a plain, case-sensitive search: "*pill*" becomes "pill" and fits
    // "redpill2". A name that is empty or only stars is found in every id that is not empty.
    std::string wanted(name.c_str(), name.size());
    std::string::size_type star;
    while ((star = wanted.find('*')) != std::string::npos)
        wanted.erase(star, 1);
    return std::string(effectiveId.c_str(), effectiveId.size()).find(wanted) != std::string::npos;
}

bool FirstAidKit::onCombinationCancel()
{
    tutorialEvent("CombinationCancel");
    KaLog("[FirstAidKit] onCombinationCancel\n");
    emptyCombinationZone();
    return false;
}

bool FirstAidKit::onCombinationTestFinished()
{
    tutorialEvent("CombinationTest");
    KaLog("[FirstAidKit] onCombinationTestFinished\n");
    testCombinationFinished();
    return false;
}

void FirstAidKit::testCombinationFinished()
{
    for (const Fit& fit : fitRecipes()) {
        // A null cell means the recipe still lacks a medicine.
        if (fit.cells.find(nullptr))
            continue;
        const int32_t value = fit.recipe->value;
        // The loop goes on after a spoken line, so a later complete recipe can still be applied.
        // At 20 points a value of 5 is of no use, but a value of 0 or -5 passes this test. At 5
        // points a value of -5 gives 0 and is deadly, while -4 leaves 1 and is applied.
        if (value > 0 && health >= 20) {
            KaLog("[FirstAidKit] testCombinationFinished - effect: %d\n", value);
            const KaString line = guiString(gui, "noUse");
            drawText(line, line);
        } else if (healthPlus(value) <= 0) {
            KaLog("[FirstAidKit] testCombinationFinished - effect: %d\n", value);
            const KaString line = guiString(gui, "deadly");
            drawText(line, line);
        } else {
            // Copies: the scripts it calls may reload the recipes.
            applyRecipe(Combination(*fit.recipe), KaArray<FirstAidKitObject*>(fit.cells));
            return;
        }
    }
}

void FirstAidKit::applyRecipe(const Combination& recipe, const KaArray<FirstAidKitObject*>& cells)
{
    // The highlight depends on the result of addToPosology, so it appears only for a recipe that
    // was new to the dosage page.
    if (addToPosology && addToPosology(recipe) && showMenuParticles)
        showMenuParticles("posologyButton");
    for (FirstAidKitObject* object : cells) {
        // The selection is dropped before the medicine is marked for deletion, so that selected
        // does not outlive the object it points to.
        if (object == selected)
            selectObject(nullptr);
        // It stays in its slot, counted, until the end of the frame.
        object->usedUp = true;
        object->deleteLater();
    }
    guiSetVisible(gui, "combinationZone", true);
    // The zone is empty now: no slot waits for a medicine, though the used
    // ones still count in theirs until the frame ends.
    for (unsigned int n = 0; n < combinationSlots.size(); ++n)
        guiSetVisible(gui, numberedName("combinationUnknown", int(n)), false);
    for (const char* name : {"combinationCancel", "combinationTestFinished"})
        if (KaButtonLayout* button = guiButton(gui, name))
            button->setState(KaButtonLayout::Disabled);
    // The key does not depend on the order in which the recipe lists its names. setHealth runs
    // CheckHealth before the finishing script gets this key, so that script already finds the new
    // health.
    const KaString key = combinationKey(recipe.names);
    KaLog("[FirstAidKit] testCombinationFinished - effect: %d\n", recipe.value);
    setHealth(healthPlus(recipe.value), false);
    KaLuaContext* state = script().context();
    if (state && state->luaState())
        script().execute("OnFirstAidKitCombinationFinished", KaVariant(key));
}

// LinkEndChild hands the new element over to the parent, which deletes it, so it must not be
// deleted here.
void FirstAidKit::saveState(TiXmlNode* parent)
{
    TiXmlElement* root = new TiXmlElement("FirstAidKit");
    root->SetAttribute("HP", health);
    root->SetAttribute("GoodHealthCare", goodHealthCare ? 1 : 0);
    root->SetAttribute("Malaise", malaise ? 1 : 0);
    saveObjects(root);
    parent->LinkEndChild(root);
}

void FirstAidKit::loadState(const TiXmlElement* element)
{
    if (!element)
        return;
    // Each default holds when its attribute is missing or unreadable: 20 points, good care kept,
    // no sickness. The flags lean towards their defaults as well: only 0 takes the good care away
    // and only 1 starts the sickness. The points read are not yet limited; applyHealth below does
    // that.
    health = 20;
    readDecimalAttribute(*element, "HP", health);
    int32_t flag = 1;
    goodHealthCare = !(readDecimalAttribute(*element, "GoodHealthCare", flag) && flag == 0);
    flag = 0;
    malaise = readDecimalAttribute(*element, "Malaise", flag) && flag == 1;
    loadObjects(*element);
    applyHealth(health, false);
    healthUnchecked = true;
}

void FirstAidKit::loadScripts()
{
    BagPage::loadScripts();
    if (!healthUnchecked)
        return;
    // Cleared before the call, so one load leads to one check however often the scripts are
    // loaded.
    healthUnchecked = false;
    checkHealth();
}

void FirstAidKit::setHealth(int32_t points, bool keep)
{
    applyHealth(points, keep);
    checkHealth();
}

void FirstAidKit::applyHealth(int32_t points, bool keep)
{
    // Points of 25 become 20 and -3 becomes 0. At 8 points the good care survives only if both
    // malaise and keep are true. Rising above 10 again does not bring it back, as nothing here
    // sets the flag to true.
    health = points > 20 ? 20 : (points < 0 ? 0 : points);
    if (health <= 10 && !(malaise && keep))
        goodHealthCare = false;
    // The portrait is given the damage, not the health: 12 points are passed as 8.
    if (updateAvatar)
        updateAvatar(uint32_t(20 - health));
}

void FirstAidKit::checkHealth()
{
    KaLuaContext* game = m_context.warpScript().context();
    if (game && game->luaState())
        m_context.warpScript().execute("CheckHealth");
}

int32_t FirstAidKit::healthPlus(int64_t change) const
{
    // Added in 64 bits, since a recipe value near the 32-bit limit would overflow an int32_t. The
    // result may be negative or above 20, which lets the caller recognise a deadly value before
    // any clamping.
    const int64_t sum = int64_t(health) + change;
    return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : int32_t(sum));
}

KaString FirstAidKit::combinationKey(const KaArray<KaString>& names)
{
    // An insertion sort by byte value: "zinc", "aloe", "mint" gives "aloe + mint + zinc". An empty
    // list gives an empty key.
    std::vector<std::string> sorted;
    for (const KaString& name : names) {
        const std::string text(name.c_str(), name.size());
        // Before the first strictly greater one: equal names keep their order.
        auto at = sorted.begin();
        while (at != sorted.end() && !(text < *at))
            ++at;
        sorted.insert(at, text);
    }
    std::string key;
    for (size_t i = 0; i < sorted.size(); ++i)
        key += (i ? " + " : "") + sorted[i];
    return KaString(key.c_str());
}
