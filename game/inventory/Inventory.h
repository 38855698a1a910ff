#pragma once
// The inventory page of the in-game menu bar: the objects the heroine
// carries. It keeps its state in the saved game as the element "Inventory",
// and its scripts ("Inventory/InventoryScripts.lua") run in the game's
// script state once per game.
//
// Here: the page's GUI with the menu pages' shared behaviour (entering
// and leaving, locks, texts, highlights, tutorial events of its buttons),
// the saved element, the scripts, the list of objects added, and the
// object catalogue and recipes it reads when it loads. The objects placed
// in their slots and the combinations come with the page itself.
#include <tinyxml.h>

#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

class Inventory : public MenuPage
{
public:
    explicit Inventory(GameContext& context);
    ~Inventory() override;

    // Builds the page, hidden, from "Inventory/Inventory.lua", its buttons
    // bound and its scripts bound to the game's script state.
    void Load();
    // The page's setBasicText: a missing id is logged.
    void setBasicInventoryText(KaString ids);

    // Buttons: the tutorial event, then the button's work.
    bool onExit();
    bool onAuto();
    bool onNextPage();
    bool onPreviousPage();
    bool onShowDocument();
    bool onCombinationZone();
    bool onCombinationCancel();

    // Appends the element "Inventory" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the page from its saved element.
    void loadState(const TiXmlElement* element);
    // Runs "Inventory/InventoryScripts.lua" once in the game's script
    // state; nothing outside a game.
    void loadScripts();

    // Adds an object of the catalogue; its content id is empty for none.
    void addObject(const KaString& id, const KaString& contentId);
    // The game is left: the page is left, its GUI goes, and every object.
    void unload();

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

    // One object carried.
    struct HeldObject
    {
        KaString id;
        KaString contentId;
    };

    // The page's voice lines, shown in its "text".
    PuzzleNotify voiceLines;
    KaLuaScript scripts;
    // In the order they were added.
    KaArray<HeldObject> objects;
    // Read by Load, searched on every lookup.
    TiXmlDocument catalogue;
    KaArray<Combination> recipes;

private:
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;
};
