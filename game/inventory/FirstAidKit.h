#pragma once
// The first-aid kit page of the in-game menu bar: the medicines and the
// heroine's health. It keeps its state in the saved game as the element
// "FirstAidKit", and its scripts ("FirstAidKit/FirstAidKitScripts.lua")
// run in the game's script state once per game.
//
// Here: the saved element, the scripts and the list of medicines added.
// Their pictures and slots, the health and the page come with the page
// itself.
#include "base/GameContext.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "Inventory.h"
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class FirstAidKit : public KaLayout
{
public:
    explicit FirstAidKit(GameContext& context);
    ~FirstAidKit() override;

    // Appends the element "FirstAidKit" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the kit from its saved element.
    void loadState(const TiXmlElement* element);
    // Runs "FirstAidKit/FirstAidKitScripts.lua" once in the game's script
    // state; nothing outside a game.
    void loadScripts();

    // Adds a medicine of the catalogue; its content id is empty for none.
    void addObject(const KaString& id, const KaString& contentId);
    // The game is left: every medicine goes.
    void unload();

    KaLuaScript script;
    // In the order they were added.
    KaArray<Inventory::HeldObject> objects;

private:
    FirstAidKit(const FirstAidKit&) = delete;
    FirstAidKit& operator=(const FirstAidKit&) = delete;

    GameContext& m_context;
};
