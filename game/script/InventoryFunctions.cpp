/*
 * Lets the warp scripts reach the bag, the first-aid kit, the heroine's health and the inventory
 * side of the tutorial. A Lua call enters a binding, which checks the argument types, reads the
 * values and then runs the plain function, either through ScriptArguments::call or through a
 * shared helper. The plain functions keep no state: each looks up the running game anew and hands
 * the work on. Additions and the access switches go to GameWarp, while removals, counts and health
 * go straight to the bag or the kit. The tutorial functions first test the game's tutorialPlaying
 * switch.
 */
#include "InventoryFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

namespace {

// The instance is dereferenced without a test, so an Application has to exist before any of the
// plain functions runs.
GameWarp& game()
{
    return Application::instance()->gameWarp();
}

// Looked up at each use instead of being kept, so no reference is held here from one script call
// to the next.
Inventory& bag()
{
    return game().inventoryMenu.inventory;
}

FirstAidKit& kit()
{
    return game().inventoryMenu.firstAidKit;
}

// One string in, a count out.
int stringToCountBinding(lua_State* state, const char* function, uint32_t (*run)(const KaString&))
{
    ScriptArguments a(state, function);
    // Types are settled before any value is read; a failed check leaves through raiseError and run
    // is not reached.
    if (!a.check({kString}))
        return a.raiseError();
    const KaString id = a.toString(1);
    // The 1 tells call that one value was pushed for the script; bindings without a result leave
    // it out.
    return a.call([&] { lua_pushnumber(state, lua_Number(run(id))); }, 1);
}

// Points and an optional keep flag (default false).
int healthBinding(lua_State* state, const char* function, void (*run)(int, bool))
{
    ScriptArguments a(state, function);
    if (!a.check({kNumber, kOptionalBoolean}))
        return a.raiseError();
    // Either a new health value or a change to the present one, depending on run. The number is
    // passed on as it is, and clamping is left to setHealth.
    const int points = a.toInt(1);
    const bool keep = a.toBoolean(2);
    return a.call([&] { run(points, keep); });
}

} // namespace

// ------------------------------------------------------------------ bag

bool Selected(const KaString& id)
{
    return bag().selectedObject() == id;
}

// Also the basis of TestObjectLimit, so the script's count and its limit test cannot disagree.
uint32_t ObjectCount(const KaString& id)
{
    return uint32_t(bag().objectCount(id));
}

bool TestObjectLimit(const KaString& id, int limit)
{
    // The cast decides what a negative limit does. With 2 objects a limit of 2 passes and 3 fails,
    // while -1 becomes 4294967295, far above any real count.
    return ObjectCount(id) >= uint32_t(limit);
}

void AddToBag(const KaString& id)
{
    // Adding is asked of GameWarp, while removing works on the Inventory directly. Calling bag()
    // here would bypass whatever the game does around an addition.
    game().addToBag(id);
}

void AddToBagWithoutNotification(const KaString& id)
{
    game().addToBagWithoutNotification(id);
}

void RemoveFromBag(const KaString& id)
{
    bag().removeObject(id);
}

void RemoveSelectedFromBag()
{
    bag().removeSelectedObject();
}

void UnselectObject(const KaString& id)
{
    bag().unselectObject(id);
}

void SetInventoryAvatar(const KaString& name)
{
    bag().setAvatar(name);
}

void DrawInventoryText(const KaString& ids, const KaString& voice)
{
    bag().drawText(ids, voice);
}

void SetInventoryButtonVisible(bool visible)
{
    game().setInventoryButtonVisible(visible);
}

void LockInventoryAccess()
{
    // The flag says "unlocked", the opposite sense of this function's name, hence false here and
    // true in UnlockInventoryAccess.
    game().setInventoryAccessUnlocked(false);
}

void UnlockInventoryAccess()
{
    game().setInventoryAccessUnlocked(true);
}

// ------------------------------------------------------- first-aid kit

void AddToFirstAidKit(const KaString& id)
{
    game().addToFirstAidKit(id);
}

void AddToFirstAidKitWithoutNotification(const KaString& id)
{
    game().addToFirstAidKitWithoutNotification(id);
}

void RemoveFromFirstAidKit(const KaString& id)
{
    kit().removeObject(id);
}

uint32_t FirstAidKitObjectCount(const KaString& id)
{
    return uint32_t(kit().objectCount(id));
}

int GetHiptPoints()
{
    return kit().health;
}

void SetHiptPoints(int points, bool keep)
{
    kit().setHealth(points, keep);
}

void AddHiptPoints(int delta, bool keep)
{
    // The sum is formed from the current health first and then goes through setHealth, so a change
    // obeys the same rules as a direct set. From 18 with a delta of 5 the health ends at 20.
    kit().setHealth(kit().healthPlus(delta), keep);
}

bool GoodHealthCare()
{
    return kit().goodHealthCare;
}

// ------------------------------------------------------------ tutorial

void SetInventoryTutorial(const KaString& page)
{
    // Tested at each call and not remembered: a page set while the switch is off is dropped, and
    // does not appear when the switch comes on later.
    if (game().tutorialPlaying)
        game().inventoryMenu.setTutorialPage(page);
}

void SetInventoryTutorialText(const KaString& id)
{
    if (game().tutorialPlaying)
        game().inventoryMenu.setTutorialTextIfOpen(id);
}

void UnlockInventoryButton(const KaString& buttons)
{
    if (game().tutorialPlaying)
        game().inventoryMenu.unlockButton(buttons);
}

void SetInventoryParticles(const KaString& layouts, uint32_t delay)
{
    // The binding has checked its arguments before this test, so a badly formed call raises its
    // error even while the tutorial is off.
    if (game().tutorialPlaying)
        game().inventoryMenu.setTutorialParticles(layouts, delay);
}

// ------------------------------------------------------------- bindings

int SelectedBinding(lua_State* state)
{
    return stringToBooleanBinding(state, "Selected", Selected);
}

int ObjectCountBinding(lua_State* state)
{
    return stringToCountBinding(state, "ObjectCount", ObjectCount);
}

int TestObjectLimitBinding(lua_State* state)
{
    ScriptArguments a(state, "TestObjectLimit");
    if (!a.check({kString, kNumber}))
        return a.raiseError();
    const KaString id = a.toString(1);
    const int limit = a.toInt(2);
    // The limit test runs inside call, and its answer is the single value returned to the script.
    return a.call([&] { lua_pushboolean(state, TestObjectLimit(id, limit)); }, 1);
}

int AddToBagBinding(lua_State* state)
{
    return stringBinding(state, "AddToBag", AddToBag);
}

int AddToBagWithoutNotificationBinding(lua_State* state)
{
    return stringBinding(state, "AddToBagWithoutNotification", AddToBagWithoutNotification);
}

int RemoveFromBagBinding(lua_State* state)
{
    // Despite the shared script name this removes the selection, not an object named by id.
    return noArgumentBinding(state, "RemoveFromBag", RemoveSelectedFromBag);
}

int RemoveFromBagBinding2(lua_State* state)
{
    // No argument, one that is no string, or more than one: the first
    // form decides, and raises its error for any but the empty call.
    ScriptArguments a(state, "RemoveFromBag");
    // A failed check raises nothing here. The first form examines the same state again, against an
    // empty list: RemoveFromBag("rope") removes by id, RemoveFromBag() removes the selection, and
    // RemoveFromBag(true) ends in the first form's error.
    if (!a.check({kString}))
        return RemoveFromBagBinding(state);
    const KaString id = a.toString(1);
    return a.call([&] { RemoveFromBag(id); });
}

int UnselectObjectBinding(lua_State* state)
{
    return stringBinding(state, "UnselectObject", UnselectObject);
}

int SetInventoryAvatarBinding(lua_State* state)
{
    return stringBinding(state, "SetInventoryAvatar", SetInventoryAvatar);
}

int DrawInventoryTextBinding(lua_State* state)
{
    // Only the second string, the voice, may be left out by the script.
    return stringOptionalStringBinding(state, "DrawInventoryText", DrawInventoryText);
}

int SetInventoryButtonVisibleBinding(lua_State* state)
{
    ScriptArguments a(state, "SetInventoryButtonVisible");
    if (!a.check({kBoolean}))
        return a.raiseError();
    const bool visible = a.toBoolean(1);
    return a.call([&] { SetInventoryButtonVisible(visible); });
}

int LockInventoryAccessBinding(lua_State* state)
{
    return noArgumentBinding(state, "LockInventoryAccess", LockInventoryAccess);
}

int UnlockInventoryAccessBinding(lua_State* state)
{
    return noArgumentBinding(state, "UnlockInventoryAccess", UnlockInventoryAccess);
}

int AddToFirstAidKitBinding(lua_State* state)
{
    return stringBinding(state, "AddToFirstAidKit", AddToFirstAidKit);
}

int AddToFirstAidKitWithoutNotificationBinding(lua_State* state)
{
    return stringBinding(state, "AddToFirstAidKitWithoutNotification", AddToFirstAidKitWithoutNotification);
}

int RemoveFromFirstAidKitBinding(lua_State* state)
{
    return stringBinding(state, "RemoveFromFirstAidKit", RemoveFromFirstAidKit);
}

int FirstAidKitObjectCountBinding(lua_State* state)
{
    return stringToCountBinding(state, "FirstAidKitObjectCount", FirstAidKitObjectCount);
}

int GetHiptPointsBinding(lua_State* state)
{
    ScriptArguments a(state, "GetHiptPoints");
    // The empty list accepts a call without arguments only.
    if (!a.check({}))
        return a.raiseError();
    return a.call([&] { lua_pushnumber(state, lua_Number(GetHiptPoints())); }, 1);
}

int SetHiptPointsBinding(lua_State* state)
{
    return healthBinding(state, "SetHiptPoints", SetHiptPoints);
}

int AddHiptPointsBinding(lua_State* state)
{
    // Shares the argument layout of SetHiptPoints, but the number is a change: AddHiptPoints(-3)
    // arrives as a delta of -3 with keep false.
    return healthBinding(state, "AddHiptPoints", AddHiptPoints);
}

int GoodHealthCareBinding(lua_State* state)
{
    return booleanResultBinding(state, "GoodHealthCare", GoodHealthCare);
}

int SetInventoryTutorialBinding(lua_State* state)
{
    return stringBinding(state, "SetInventoryTutorial", SetInventoryTutorial);
}

int SetInventoryTutorialTextBinding(lua_State* state)
{
    return stringBinding(state, "SetInventoryTutorialText", SetInventoryTutorialText);
}

int UnlockInventoryButtonBinding(lua_State* state)
{
    return stringBinding(state, "UnlockInventoryButton", UnlockInventoryButton);
}

int SetInventoryParticlesBinding(lua_State* state)
{
    ScriptArguments a(state, "SetInventoryParticles");
    if (!a.check({kString, kOptionalNumber}))
        return a.raiseError();
    const KaString layouts = a.toString(1);
    // A script that gives no delay gets 1000 milliseconds.
    const uint32_t delay = a.toUnsigned(2, 1000u);
    return a.call([&] { SetInventoryParticles(layouts, delay); });
}
