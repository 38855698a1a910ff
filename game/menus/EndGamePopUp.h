#pragma once
// The pop-up shown over the main menu when the player finishes the game:
// the final score and the trophies won, the score trophy for a profile whose
// best scores reach 300, and a quit button that plays the closing video.
// Its GUI may hold a second button, "questionButton", that closes it and
// opens the end-of-game question instead.
#include "base/GameContext.h"
#include "foundation/KaSignal.h"
#include "ui/KaLuaGUI.h"

class VideoPlayer;

class EndGamePopUp
{
public:
    EndGamePopUp(GameContext& context, VideoPlayer& videoPlayer);
    ~EndGamePopUp();

    // Builds "GUI/EndGamePopUp.lua" and shows its "endGamePopUp" over the
    // screens entered before, beneath the orientation planks; awards the
    // score trophy and writes the score line.
    void enter();
    // Plays the closing video with its sound, then closes the pop-up.
    bool onQuitButton();
    // Closes the pop-up and asks for the end-of-game question.
    bool onQuestionButton();
    // Lets go of the notifications, the trophies' catalogue and the GUI.
    void leave();

    KaLuaGUI gui;
    // The question button was validated; the pop-up is closed already.
    KaSignal0Param onQuestionSignal;

private:
    EndGamePopUp(const EndGamePopUp&) = delete;
    EndGamePopUp& operator=(const EndGamePopUp&) = delete;

    GameContext& m_context;
    VideoPlayer& m_videoPlayer;
};
