#pragma once
// The main menu, the hub of the menus. Here it shows its page and the
// program's version string, starts a new game and continues the saved one.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;
class MenuTransition;

class MainMenu
{
public:
    MainMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background);
    ~MainMenu();

    void enter();
    void leave();

    // The saved game, or the first warp when there is none; the menu
    // background goes with the menu. Both come back when the game cannot
    // start.
    void continueGame();
    // The profile's saves go ("save.xml" and "0.xml" to "29.xml"), then a
    // game starts at the first warp, cross-faded.
    void newGame();

    bool onNewGameButton();
    bool onContinueButton();

    KaLuaGUI gui;
    // The next continueGame plays the prologue.
    bool prologueMode;

private:
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
};
