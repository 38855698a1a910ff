#pragma once
// The first-aid kit page of the in-game menu bar: the medicines and the
// heroine's health. It keeps its state in the saved game as the element
// "FirstAidKit", and its scripts ("FirstAidKit/FirstAidKitScripts.lua")
// run in the game's script state once per game.
//
// Here: the page's GUI with the menu pages' shared behaviour, the health,
// the saved element, the scripts and the list of medicines added. Their
// pictures and slots and the combinations come with the page itself.
#include <cstdint>

#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "Combination.h"
#include "Inventory.h"

class FirstAidKitSlot;

class TiXmlElement;
class TiXmlNode;

class FirstAidKit : public MenuPage
{
public:
    explicit FirstAidKit(GameContext& context);
    ~FirstAidKit() override;

    // Builds the page, hidden, from "FirstAidKit/FirstAidKit.lua", its
    // buttons bound and its script bound to the game's script state.
    void Load();

    // Buttons: the tutorial event, then the button's work.
    bool onExit();
    bool onCombinationZone();
    bool onCombinationCancel();
    bool onCombinationTestFinished();

    // Appends the element "FirstAidKit" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the kit from its saved element.
    void loadState(const TiXmlElement* element);
    // Runs "FirstAidKit/FirstAidKitScripts.lua" once in the game's script
    // state; nothing outside a game.
    void loadScripts();

    // A medicine fits a recipe's name when the name, every "*" taken out,
    // stands anywhere in its effective id; an empty id fits none.
    static bool matchesName(const KaString& effectiveId, const KaString& name);
    // The recipes of a recipe file, in its order: none when it cannot be
    // read (logged with the tag) or has no "combinations".
    static KaArray<Combination> readRecipes(const KaString& path, const char* tag);

    // Adds a medicine of the catalogue; its content id is empty for none.
    void addObject(const KaString& id, const KaString& contentId);
    // The game is left: the page is left, its GUI goes, and every medicine.
    void unload();

    // The page's voice lines, shown in its "text".
    PuzzleNotify notify;
    KaLuaScript script;
    // Health points, 0 to 20; the menu bar's portrait shows 20 minus them.
    int32_t health;
    // In the order they were added.
    KaArray<Inventory::HeldObject> objects;
    // "FirstAidKit/Objects/medocs.xml", read again by every Load.
    KaArray<Combination> recipes;
    // The slots of the combination zone, in order; a medicine pressed in
    // one of them is selected but not dragged.
    KaArray<FirstAidKitSlot*> combinationSlots;

private:
    FirstAidKit(const FirstAidKit&) = delete;
    FirstAidKit& operator=(const FirstAidKit&) = delete;
};
