#pragma once
// The options page: its buttons wipe to the general and audio options pages
// and back to the main menu, and cross-fade to the credits.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class Credits;
class GlobalMenu;
class MenuTransition;
class OptionsAudioMenu;
class OptionsGameMenu;

class OptionsMenu
{
public:
    // The pages it leads to are the holder's; they are not used before the
    // first enter.
    OptionsMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background,
                OptionsGameMenu& gameOptions, OptionsAudioMenu& audioOptions, Credits& credits);
    ~OptionsMenu();

    // Mode 1 after the wipe or a cross-fade; mode 2 slides the buttons in
    // one after another.
    void enter(int mode);
    void leave();

    bool onTransitionAnimFinished(KaString name);
    bool onGeneralOptionsButton();
    bool onAudioOptionsButton();
    bool onQuitButton();
    bool onCreditsButton();
    bool onTranslationsFinished(KaString name);

    KaLuaGUI gui;

private:
    OptionsMenu(const OptionsMenu&) = delete;
    OptionsMenu& operator=(const OptionsMenu&) = delete;

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
    OptionsGameMenu& m_gameOptions;
    OptionsAudioMenu& m_audioOptions;
    Credits& m_credits;
    // The transition's ends while shown; the entrance chain's end once.
    KaConnections m_visit;
    KaConnections m_entrance;
};
