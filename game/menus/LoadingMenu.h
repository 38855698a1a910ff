#pragma once
// The load-game page. Here it shows its page over the menu background, and
// its quit button cross-fades back to the main menu; the saves strip comes
// later.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;

class LoadingMenu
{
public:
    LoadingMenu(GameContext& context, GlobalMenu& background);
    ~LoadingMenu();

    void enter();
    void leave();

    bool onQuitButton();

    KaLuaGUI gui;

private:
    LoadingMenu(const LoadingMenu&) = delete;
    LoadingMenu& operator=(const LoadingMenu&) = delete;

    GameContext& m_context;
    GlobalMenu& m_background;
};
