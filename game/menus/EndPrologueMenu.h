#pragma once
// The page shown when the player finishes the prologue: on to the main game
// (new, or continued when it has a save), the prologue again, the profile
// page or the main menu. It awards the score trophy when the profile's two
// best scores reach kScoreTrophyPoints. The game controller enters it; it
// lies among the screens beneath the orientation planks, not under the
// menu background, and every way out cross-fades.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class EndPrologueMenu
{
public:
    explicit EndPrologueMenu(GameContext& context);
    ~EndPrologueMenu();

    // Builds "GUI/EndPrologueMenu.lua" and shows its "endPrologueMenu".
    void enter();
    // What every button does to close the page: the notifications and the
    // trophy catalogue go, then the page.
    void leave();

    bool onNewGameButton();
    bool onContinueButton();
    bool onRestartButton();
    bool onProfilButton();
    bool onQuitButton();

    // Best score plus prologue best score from which the trophy is won.
    static const int kScoreTrophyPoints = 300;
    static constexpr const char* kScoreTrophy = "I_trophy_001";

    KaLuaGUI gui;

private:
    EndPrologueMenu(const EndPrologueMenu&) = delete;
    EndPrologueMenu& operator=(const EndPrologueMenu&) = delete;

    // Closes the page and starts that game; a game that cannot start brings
    // the page back.
    void play(bool prologue, bool keepCombinations, const char* saveFile);
    // Closes the page behind a picture without the cursor, for a menu page.
    void toMenu(void (GameContext::*show)());

    GameContext& m_context;
};
