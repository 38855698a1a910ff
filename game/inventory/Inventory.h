#pragma once
// The inventory page of the in-game menu bar: the objects the heroine
// carries. It keeps its state in the saved game as the element "Inventory",
// and its scripts ("Inventory/InventoryScripts.lua") run in the game's
// script state once per game.
//
// Here: the saved element, the scripts and the list of objects added. The
// objects' pictures, their slots and the page come with the page itself.
#include "base/GameContext.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class Inventory : public KaLayout
{
public:
    explicit Inventory(GameContext& context);
    ~Inventory() override;

    // Appends the element "Inventory" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the page from its saved element.
    void loadState(const TiXmlElement* element);
    // Runs "Inventory/InventoryScripts.lua" once in the game's script
    // state; nothing outside a game.
    void loadScripts();

    // Adds an object of the catalogue; its content id is empty for none.
    void addObject(const KaString& id, const KaString& contentId);
    // The game is left: every object goes.
    void unload();

    // One object carried.
    struct HeldObject
    {
        KaString id;
        KaString contentId;
    };

    KaLuaScript scripts;
    // In the order they were added.
    KaArray<HeldObject> objects;

private:
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    GameContext& m_context;
};
