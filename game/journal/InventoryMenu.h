#pragma once
// The in-game menu bar: a full-screen layout over the game with the tabs
// of the journal pages, which it holds and drives. The game controller
// loads it with the in-game screen and unloads it when the game is left.
//
// Here: loading and unloading the bar with its pages, of which the dosage
// page so far, the pages' saved elements and scripts, the bar's own saved
// element, the score's digits, opening and closing it, its quit button,
// the tutorial's locks of its buttons and the way back to the main menu.
// Leaving the pages on close, the tabs, the score's sparks, the portrait
// and the rest of the tutorial come with the bar itself.
#include <cstdint>

#include "base/GameContext.h"
#include "Diary.h"
#include "DialogsBrowser.h"
#include "DocumentsBrowser.h"
#include "inventory/FirstAidKit.h"
#include "inventory/Inventory.h"
#include "inventory/Posology.h"
#include "ObjectivesBrowser.h"
#include "TrophiesBrowser.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class TiXmlElement;
class TiXmlNode;

class InventoryMenu : public KaLayout
{
public:
    explicit InventoryMenu(GameContext& context);
    ~InventoryMenu() override;

    // Builds the bar from "InventoryMenu/InventoryMenu.lua" with its pages,
    // closed.
    void Load();
    // Takes the pages and the bar down; what the pages hold for the game
    // (the dosage page's list) stays.
    void unload();
    // Shows the bar over the game, which stops while it is open.
    void open();
    // Hides the bar; the game runs again.
    void close();
    // The bar is loaded and shown.
    bool isOpened() const;
    // The bar's buttons are disabled while a tutorial runs and enabled
    // when none does. The pages' own locks come with the pages.
    void updateTutorialLocks();
    // Leaves the game for the main menu under the menus' cross-fade: the
    // game is saved, the in-game screen taken down and the main menu
    // entered. "mainMenuButton", and Escape in the game.
    bool onMainMenu();
    // "quitButton": the warp script hears "OnInventoryClosed", then the bar
    // closes.
    bool onQuit();

    // Appends the element "InventoryMenu" to the save document.
    void saveState(TiXmlNode* parent);
    // Restores the bar from its saved element.
    void loadState(const TiXmlElement* element);
    // Shows the score in three digit pictures, "InventoryMenu/i_chiffre00NN.png"
    // in the sprites "scoreCentaine", "scoreDizaine" and "scoreUnite" (a 0
    // shows picture 10; the hundreds are not cut to one digit). Nothing
    // while the bar is not loaded.
    void setScore(uint32_t score, bool animate);

    KaLuaGUI gui;
    Inventory inventory;
    FirstAidKit firstAidKit;
    Posology posology;
    DocumentsBrowser documentsBrowser;
    ObjectivesBrowser objectivesBrowser;
    DialogsBrowser dialogsBrowser;
    Diary diary;
    TrophiesBrowser trophiesBrowser;
    // The tab page shown last, and the page a tutorial is about.
    int32_t currentPage;
    int32_t tutorialPage;

private:
    InventoryMenu(const InventoryMenu&) = delete;
    InventoryMenu& operator=(const InventoryMenu&) = delete;

    GameContext& m_context;
};
