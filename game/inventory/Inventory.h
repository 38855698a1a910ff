#pragma once
// The inventory page of the in-game menu bar: the objects the heroine
// carries, in pages of slots turned one at a time, with a stack slot where
// new objects arrive, a combination zone where they are combined by recipe
// and an avatar slot they can be dropped on. A second press on the
// selection closes the menu bar. It keeps its state in the saved game as
// the element "Inventory", and its scripts ("Inventory/InventoryScripts.lua")
// run in the game's script state once per game.
#include <cstdint>
#include <functional>

#include "BagPage.h"
#include "core/KaTimer.h"

class InventoryObject;
class InventorySlot;

class Inventory : public BagPage<InventoryObject, InventorySlot>
{
public:
    explicit Inventory(GameContext& context);
    ~Inventory() override;

    // Builds the page, hidden, from "Inventory/Inventory.lua": its buttons
    // bound, its slots made, and its scripts bound to the game's script
    // state.
    void Load();
    // Shown on the page and the selection it had; the panorama stops.
    void enter();

    void removeSelectedObject();
    // The effective id of the selection; empty when none.
    KaString selectedObject() const;
    // Clears the selection when the name is empty or is the selection's.
    void unselectObject(const KaString& name);
    void setAvatar(const KaString& name);
    // The page's setBasicText: a missing id is logged.
    void setBasicInventoryText(KaString ids);
    // Page n shown with its diode; nothing when there is no page n.
    void showPage(int32_t page);
    KaString selectionText(const KaString& id) override;

    // The combination zone. The test puts the object into that empty
    // combination slot when a recipe can still use it and completes the
    // first full recipe; true when the object went in or a recipe
    // completed. An object already in the zone or already used up is
    // refused.
    bool testCombination(InventorySlot* slot, InventoryObject* object);
    bool addToCombinationSlot(InventorySlot* slot, InventoryObject* object) override;
    // The indicators from what the combination slots hold.
    void updateCombinationZone() override;

    // Buttons and slots: the tutorial event, then their work.
    bool onAuto();
    bool onNextPage();
    bool onPreviousPage();
    bool onShowDocument();
    bool onSlot(InventorySlot& slot) override;
    // A press selects; a second press on the selection within 0.3 s closes
    // the menu bar after "OnInventoryClosed".
    bool onDoubleClickQuit(InventoryObject& object);
    // The same id joins the target's slot; ids of one recipe go to the
    // zone. False when neither.
    bool onObjectDroppedOnObject(InventoryObject* object, InventoryObject* target);

    // Appends the element "Inventory" to the save document.
    void saveState(TiXmlNode* parent);
    // Adds the objects of a saved element to what the page holds.
    void loadState(const TiXmlElement* element);

    // A recipe of "Inventory/Objects/Combinations.xml": the effective ids
    // it takes, what each ingredient becomes (empty: consumed) and the ids
    // it adds.
    struct Combination
    {
        KaString id;
        KaArray<KaString> in;
        // Parallel to in.
        KaArray<KaString> transformedIn;
        KaArray<KaString> out;
    };

    // The display name and description of an effective id in the
    // catalogue; empty when no entry gives one.
    KaString objectName(const KaString& id);
    KaString objectDescription(const KaString& id);

    // Parses the catalogue file into the document (emptied first); a file
    // that cannot be read is logged and leaves it empty.
    static bool readCatalogue(TiXmlDocument& document, const KaString& path);
    // The recipes of the file in file order; none, with a log line, when it
    // cannot be read or has no "Combinations".
    static KaArray<Combination> readRecipes(const KaString& path);
    // The attribute of the first "Object" of that id having it; the
    // operation names the log line of a catalogue without "Objects".
    static KaString catalogueText(const TiXmlDocument& document, const KaString& id, const char* attribute,
                                  const char* operation);

    // One object carried, by its ids.
    struct HeldObject
    {
        KaString id;
        KaString contentId;
    };

    int32_t currentPage;
    // Between two presses on objects.
    KaTimer pressTimer;
    KaArray<Combination> recipes;

    // Set by the menu bar and the game controller: closing the bar, and the
    // picture shown with the cursor over the panorama ("" for none).
    std::function<void()> closeMenuBar;
    std::function<void(const KaString&)> showCurrentObject;

private:
    bool onObjectPressed(InventoryObject& object) override;
    bool dropOnPageSlot(InventoryObject& object, const KaVector2s32& at) override;
    void showSelectionPicture(const KaString& path) override;
};
