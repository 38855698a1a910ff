#pragma once
// The first-aid kit page of the in-game menu bar: the medicines and the
// heroine's health. It keeps its state in the saved game as the element
// "FirstAidKit", and its scripts ("FirstAidKit/FirstAidKitScripts.lua")
// run in the game's script state once per game.
//
// The medicines lie in a stack slot and in the page slots, whose pages
// are never turned: they form one list. A press selects a medicine, a drop
// on a page slot joins only its own kind, and the combination zone mixes
// medicines by recipe names only when its test button is pressed. The
// texts of a selected medicine come from the inventory's catalogue; the
// kit's own catalogue names new medicines only.
//
#include <cstdint>
#include <functional>

#include "BagPage.h"
#include "Combination.h"

class FirstAidKitObject;
class FirstAidKitSlot;
class Inventory;

class FirstAidKit : public BagPage<FirstAidKitObject, FirstAidKitSlot>
{
public:
    explicit FirstAidKit(GameContext& context);
    ~FirstAidKit() override;

    // Builds the page, hidden, from "FirstAidKit/FirstAidKit.lua": its
    // buttons bound, its slots made, its catalogue and recipes read and its
    // script bound to the game's script state.
    void Load();

    // Buttons: the tutorial event, then the button's work.
    bool onCombinationCancel() override;
    bool onCombinationTestFinished();
    // The zone's medicines against the recipes: the first complete one
    // that neither is of no use at full health nor would kill is applied;
    // the others speak their line. Nothing complete: nothing.
    void testCombinationFinished();
    // A click moves the selection's whole group there, unless the
    // selection lies in the zone.
    bool onSlot(FirstAidKitSlot& slot) override;
    // A press on a medicine lying in a slot selects it.
    bool onObjectClicked(FirstAidKitObject& object);

    // Appends the element "FirstAidKit" to the save document.
    void saveState(TiXmlNode* parent);
    // Adds the saved medicines (at most maxLoadedObjects, the rest logged
    // and skipped) and restores the health and its flags. The scripts'
    // "CheckHealth" of the restored health waits for loadScripts: a save is
    // read in a script state where no script of the game has run yet.
    void loadState(const TiXmlElement* element);
    // Runs the kit's script, then the "CheckHealth" a load left waiting.
    void loadScripts();

    // A medicine fits a recipe's name when the name, every "*" taken out,
    // stands anywhere in its effective id; an empty id fits none.
    static bool matchesName(const KaString& effectiveId, const KaString& name);
    // The recipes of a recipe file, in its order: none when it cannot be
    // read (logged with the tag) or has no "combinations".
    static KaArray<Combination> readRecipes(const KaString& path, const char* tag);

    // The kit catalogue's name of an id; empty when none.
    KaString objectName(const KaString& id);
    // The inventory catalogue's texts; only a line break without it.
    KaString selectionText(const KaString& id) override;

    // Health: the points clamped to 0..20; at 10 or below the good care is
    // lost, unless a sickness runs and the keep flag is set. The portrait
    // follows, then the scripts' "CheckHealth".
    void setHealth(int32_t points, bool keep);
    // The health plus a change, summed without overflow; the clamp is
    // setHealth's.
    int32_t healthPlus(int64_t change) const;
    // A recipe's names sorted (equal ones keep their order) and joined by
    // " + "; a single name as it stands.
    static KaString combinationKey(const KaArray<KaString>& names);

    // The zone. A medicine enters that empty combination slot when a
    // recipe can still take it beside what the zone holds.
    bool addToCombinationSlot(FirstAidKitSlot* slot, FirstAidKitObject* object) override;
    // The zone's look from what its slots hold.
    void updateCombinationZone() override;
    // The recipes that can still hold every medicine of the zone, each in
    // a cell of its own, with those cells (null: empty), in recipe order.
    // First come, first served: no backtracking.
    struct Fit
    {
        const Combination* recipe;
        KaArray<FirstAidKitObject*> cells;
    };
    KaArray<Fit> fitRecipes() const;

    // The kit's own names for what both bag pages hold: its medicines, the
    // selected one, its voice lines and its script.
    KaArray<FirstAidKitObject*> kitObjects() const { return bagObjects(); }
    FirstAidKitObject* selectedObject() const { return selected; }
    PuzzleNotify& notify() { return voiceLines; }
    KaLuaScript& script() { return scripts; }

    // Health points, 0 to 20; the menu bar's portrait shows 20 minus them.
    int32_t health;
    // "FirstAidKit/Objects/medocs.xml", read again by every Load.
    KaArray<Combination> recipes;
    // Set by the menu bar: its catalogue gives the selection's texts.
    Inventory* inventory;
    // Lost when the health falls to 10 or below; only a saved game gives
    // it back.
    bool goodHealthCare;
    // A sickness runs (the scripts start and stop it).
    bool malaise;
    // Set by the menu bar: the portrait and gauge for that damage.
    std::function<void(uint32_t)> updateAvatar;
    // Set by the menu bar: the dosage page takes an applied recipe, true
    // when it was new there; the bar's highlights of a "+" list of names.
    std::function<bool(const Combination&)> addToPosology;
    std::function<void(const KaString&)> showMenuParticles;

private:
    bool onObjectPressed(FirstAidKitObject& object) override;
    bool dropOnPageSlot(FirstAidKitObject& object, const KaVector2s32& at) override;
    void applyRecipe(const Combination& recipe, const KaArray<FirstAidKitObject*>& cells);
    // setHealth without the scripts' "CheckHealth", and that call alone.
    void applyHealth(int32_t points, bool keep);
    void checkHealth();

    // A loaded health whose "CheckHealth" waits for loadScripts.
    bool healthUnchecked;
};
