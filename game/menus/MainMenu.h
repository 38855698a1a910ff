#pragma once
// The main menu, the hub of the menus. Here it shows its page, the
// program's version string and the active profile's avatar, starts a new
// game (asking first when it would replace a save), continues the saved
// one, starts the prologue, shows the help pages and quits after asking.
#include "Confirm.h"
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
    // game starts at the first warp, cross-faded. Also the new-game
    // pop-up's yes.
    bool newGame();

    bool onNewGameButton();
    bool onContinueButton();
    bool onQuitButton();
    // The quit pop-up's yes: the main loop ends after this frame.
    bool onQuitConfirmed();
    bool onPrologueButton();
    bool onLoadGameButton();
    bool onOptionsButton();
    bool onProfilButton();
    // The optional "helpButton": a wipe to the help pages.
    bool onHelpButton();
    // The end of a wipe this page asked for: the page it names.
    bool onTransitionAnimFinished(KaString name);

    KaLuaGUI gui;
    Confirm newGameConfirm;
    Confirm quitConfirm;
    // The next continueGame plays the prologue.
    bool prologueMode;

private:
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // The wipe to that page, unless one is under way: a second click while
    // the curtain closes changes nothing.
    bool wipeTo(const char* target);

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
    // The transition's ends, while shown.
    KaConnections m_visit;
};
