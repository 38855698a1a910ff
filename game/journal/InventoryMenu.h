#pragma once
// The in-game menu bar: a full-screen layout over the game with the tabs
// of the journal pages, which it holds and drives. The game controller
// loads it with the in-game screen and unloads it when the game is left.
//
// Here: loading and unloading the bar with its pages, of which the dosage
// page so far. Opening, the tabs, the score, the portrait and the tutorial
// come with the bar itself.
#include <cstdint>

#include "inventory/Posology.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class InventoryMenu : public KaLayout
{
public:
    InventoryMenu();
    ~InventoryMenu() override;

    // Builds the bar from "InventoryMenu/InventoryMenu.lua" with its pages,
    // closed.
    void Load();
    // Takes the pages and the bar down; what the pages hold for the game
    // (the dosage page's list) stays.
    void unload();

    KaLuaGUI gui;
    Posology posology;
    // The tab page shown last, and the page a tutorial is about.
    int32_t currentPage;
    int32_t tutorialPage;

private:
    InventoryMenu(const InventoryMenu&) = delete;
    InventoryMenu& operator=(const InventoryMenu&) = delete;
};
