#pragma once
// The page on which the player picks one of the five profiles. Validating a
// choice makes it the active profile, reads its options (a new profile gets
// the defaults of its platform, written at once) and goes to the main menu.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;

class ProfileMenu
{
public:
    ProfileMenu(GameContext& context, GlobalMenu& background);
    ~ProfileMenu();

    void enter();
    void leave();
    // Widgets from the selection and the active profile.
    void refresh();

    bool onProfile0Button();
    bool onProfile1Button();
    bool onProfile2Button();
    bool onProfile3Button();
    bool onProfile4Button();
    bool onValidate();
    bool onQuitButton();
    // "back": to the main menu; "difficulty": a new profile's options are
    // written, then the main menu.
    bool onTransitionAnimFinished(KaString name);

    KaLuaGUI gui;
    // 0 to 4, -1 for none.
    int selectedProfile;

private:
    ProfileMenu(const ProfileMenu&) = delete;
    ProfileMenu& operator=(const ProfileMenu&) = delete;

    bool select(int profile);

    GameContext& m_context;
    GlobalMenu& m_background;
};
