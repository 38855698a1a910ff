#pragma once
// The general options page: four boxes on the option flags and the way back
// to the options. A box change reaches its flag at once; the options file is
// written when the page is left. Two boxes read inverted: a ticked
// "inverseLook" clears InverseLook, a ticked "difficulty" clears Difficulty
// (the casual setting).
#include "base/GameContext.h"
#include "ui/KaCheckboxLayout.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;
class MenuTransition;
class OptionsMenu;

class OptionsGameMenu
{
public:
    OptionsGameMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background,
                    OptionsMenu& options);
    ~OptionsGameMenu();

    // Mode 1 after the wipe; mode 2 slides the boxes in one after another.
    void enter(int mode);
    void leave();

    bool onTransitionAnimFinished(KaString name);
    bool onQuitButton();
    bool onPermanentHelpChanged(KaCheckboxLayout::State state);
    bool onInverseLookChanged(KaCheckboxLayout::State state);
    bool onDifficultyChanged(KaCheckboxLayout::State state);
    bool onSubtitlesChanged(KaCheckboxLayout::State state);
    bool onTranslationsFinished(KaString name);

    // Active, active disabled and active roll-over.
    static bool isActive(KaCheckboxLayout::State state);
    // The state the permanent-help box takes when the difficulty box is
    // cleared on that platform: ticked on the touch ones, cleared on the
    // pointer ones, NoState (left alone) on any other.
    static KaCheckboxLayout::State permanentHelpWhenCleared(const KaString& platform);

    KaLuaGUI gui;
    // The Difficulty flag as the page last saw it: only a real change of
    // it moves the permanent-help box, never a roll-over.
    bool lastDifficulty;

private:
    OptionsGameMenu(const OptionsGameMenu&) = delete;
    OptionsGameMenu& operator=(const OptionsGameMenu&) = delete;

    void setPermanentHelpBox(KaCheckboxLayout::State state);

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
    OptionsMenu& m_options;
    // The transition's ends while shown; the entrance chain's end once.
    KaConnections m_visit;
    KaConnections m_entrance;
};
