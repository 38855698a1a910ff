#pragma once
// The pop-up shown over the main menu when the player finishes the game.
// Here it only comes up; its score text and its button are not filled in
// yet.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class EndGamePopUp
{
public:
    explicit EndGamePopUp(GameContext& context);
    ~EndGamePopUp();

    // Builds "GUI/EndGamePopUp.lua" and shows its "endGamePopUp" over the
    // screens entered before, beneath the orientation planks.
    void enter();

    KaLuaGUI gui;

private:
    EndGamePopUp(const EndGamePopUp&) = delete;
    EndGamePopUp& operator=(const EndGamePopUp&) = delete;

    GameContext& m_context;
};
