#pragma once
// The inventory page of the in-game menu bar: the objects the heroine
// carries. It keeps its state in the saved game as the element "Inventory",
// and its scripts ("Inventory/InventoryScripts.lua") run in the game's
// script state once per game.
//
// Here: the saved element and the scripts. The objects, their slots and
// the page come with the page itself.
#include "base/GameContext.h"
#include "core/KaLua.h"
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

    KaLuaScript scripts;

private:
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    GameContext& m_context;
};
