#pragma once
// The options page. Here it shows its page over the menu background with
// its music, and its quit button wipes back to the main menu; the pages its
// other buttons lead to come later.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;
class MenuTransition;

class OptionsMenu
{
public:
    OptionsMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background);
    ~OptionsMenu();

    // Every caller passes the entry mode 1 (the wipe has covered the screen).
    void enter(int mode);
    void leave();

    bool onQuitButton();
    bool onTransitionAnimFinished(KaString name);

    KaLuaGUI gui;

private:
    OptionsMenu(const OptionsMenu&) = delete;
    OptionsMenu& operator=(const OptionsMenu&) = delete;

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
};
