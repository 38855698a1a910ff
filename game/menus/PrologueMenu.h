#pragma once
// The page of a prologue under way: continue it, start it again (its save
// goes), the profile corner, and the way back to the main menu.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;
class MenuTransition;

class PrologueMenu
{
public:
    PrologueMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background);
    ~PrologueMenu();

    void enter();
    void leave();

    bool onProfilButton();
    bool onQuitButton();
    bool onContinueButton();
    bool onRestartButton();
    bool onTransitionAnimFinished(KaString name);

    KaLuaGUI gui;

private:
    PrologueMenu(const PrologueMenu&) = delete;
    PrologueMenu& operator=(const PrologueMenu&) = delete;

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
    // The transition's ends, while shown.
    KaConnections m_visit;
};
