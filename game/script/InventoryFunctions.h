#pragma once
// The bag, first-aid kit and health functions of the warp scripts, with
// the inventory side of the tutorial, and their bindings. An id that names
// no object matches nothing: counts give 0, removals do nothing. Each free
// function reaches the game only through Application::instance.
#include <cstdint>

#include <lua.hpp>

#include "foundation/KaString.h"

// The bag. The effective id of the selection (content id when set) equals
// the id, byte for byte; with nothing selected only "" does.
bool Selected(const KaString& id);
uint32_t ObjectCount(const KaString& id);
// The count against the limit, both taken as unsigned: a limit of 0 always
// passes, a negative one never does.
bool TestObjectLimit(const KaString& id, int limit);
void AddToBag(const KaString& id);
void AddToBagWithoutNotification(const KaString& id);
// The first object of that effective id leaves the bag.
void RemoveFromBag(const KaString& id);
// The selected object leaves the bag; nothing is selected after.
void RemoveSelectedFromBag();
// Clears the selection when the id is empty or the selection's.
void UnselectObject(const KaString& id);
// "Inventory/<name>.png" in the page's avatar sprite; empty clears it.
void SetInventoryAvatar(const KaString& name);
// Only while the bag's page shows.
void DrawInventoryText(const KaString& ids, const KaString& voice);
void SetInventoryButtonVisible(bool visible);
void LockInventoryAccess();
void UnlockInventoryAccess();

// The first-aid kit and the heroine's health (0 to 20).
void AddToFirstAidKit(const KaString& id);
void AddToFirstAidKitWithoutNotification(const KaString& id);
void RemoveFromFirstAidKit(const KaString& id);
uint32_t FirstAidKitObjectCount(const KaString& id);
int GetHiptPoints();
// Clamped to 0..20; at 10 or below the good care is lost unless a sickness
// runs and keep is set; then the portrait and the scripts' "CheckHealth".
void SetHiptPoints(int points, bool keep);
// The same from the current health plus delta.
void AddHiptPoints(int delta, bool keep);
bool GoodHealthCare();

// The inventory side of the tutorial: nothing at all while the tutorial
// switch is off.
void SetInventoryTutorial(const KaString& page);
void SetInventoryTutorialText(const KaString& id);
void UnlockInventoryButton(const KaString& buttons);
// Highlights the "+" list of layouts delay milliseconds after an opening.
void SetInventoryParticles(const KaString& layouts, uint32_t delay);

int SelectedBinding(lua_State* state);
int ObjectCountBinding(lua_State* state);
int TestObjectLimitBinding(lua_State* state);
int AddToBagBinding(lua_State* state);
int AddToBagWithoutNotificationBinding(lua_State* state);
// RemoveFromBag without an argument: only a call without one passes.
int RemoveFromBagBinding(lua_State* state);
// RemoveFromBag with an id; any other call is the first form's.
int RemoveFromBagBinding2(lua_State* state);
int UnselectObjectBinding(lua_State* state);
int SetInventoryAvatarBinding(lua_State* state);
int DrawInventoryTextBinding(lua_State* state);
int SetInventoryButtonVisibleBinding(lua_State* state);
int LockInventoryAccessBinding(lua_State* state);
int UnlockInventoryAccessBinding(lua_State* state);
int AddToFirstAidKitBinding(lua_State* state);
int AddToFirstAidKitWithoutNotificationBinding(lua_State* state);
int RemoveFromFirstAidKitBinding(lua_State* state);
int FirstAidKitObjectCountBinding(lua_State* state);
int GetHiptPointsBinding(lua_State* state);
int SetHiptPointsBinding(lua_State* state);
int AddHiptPointsBinding(lua_State* state);
int GoodHealthCareBinding(lua_State* state);
int SetInventoryTutorialBinding(lua_State* state);
int SetInventoryTutorialTextBinding(lua_State* state);
int UnlockInventoryButtonBinding(lua_State* state);
int SetInventoryParticlesBinding(lua_State* state);
