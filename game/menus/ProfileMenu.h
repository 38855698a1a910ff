#pragma once
// The page on which the player picks one of the five profiles and sees the
// chosen one's trophies and scores. Validating a choice makes it the active
// profile and reads its options; a wipe then leads back to the main menu,
// or, for a new profile, to the difficulty question (the defaults of its
// platform, written at once, when the data has no question).
#include "base/GameContext.h"
#include "base/GameOptions.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;
class MenuTransition;

class ProfileMenu
{
public:
    ProfileMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background);
    ~ProfileMenu();

    void enter();
    void leave();
    // Widgets from the selection and the active profile.
    void refresh();

    bool onValidate();
    bool onQuitButton();
    // "back": to the main menu; "difficulty": a new profile's options, then
    // the question or the main menu. Other names are other pages'.
    bool onTransitionAnimFinished(KaString name);

    // The options a new profile starts with: adventure, markers off and the
    // contextual cursor on where a pointer clicks ("PC", "MacOSX"), the
    // reverse anywhere else. The other options are left alone.
    static void setDefaultOptions(const KaString& platform, GameOptions& options);
    // The page's template with "$(Trophies)", "$(CurrentScore)" (save score
    // plus prologue best) and "$(BestScore)" (best plus prologue best) put
    // in, each wherever it stands.
    static KaString profileText(const KaString& format, const ProfileSummary& summary);

    KaLuaGUI gui;
    // 0 to 4, -1 for none.
    int selectedProfile;

private:
    ProfileMenu(const ProfileMenu&) = delete;
    ProfileMenu& operator=(const ProfileMenu&) = delete;

    bool select(int profile);

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
    // The transition's ends, while shown.
    KaConnections m_visit;
};
