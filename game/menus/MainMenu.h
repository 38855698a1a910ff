#pragma once
// The main menu, the hub of the menus. Here it shows its page and the
// program's version string.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class MainMenu
{
public:
    explicit MainMenu(GameContext& context);
    ~MainMenu();

    void enter();
    void leave();

    KaLuaGUI gui;

private:
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    GameContext& m_context;
};
