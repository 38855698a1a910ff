#pragma once
// The end-of-game question, on the video screen: a first video and a first
// sound, then a second video looping under a yes/no question while a second
// sound loops; the answer's video plays, then the main menu opens. Entered
// from the end-of-game pop-up's question button.
#include "base/GameContext.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaLuaGUI.h"

class VideoPlayer;

class EndGameQuestion
{
public:
    EndGameQuestion(GameContext& context, VideoPlayer& videoPlayer);
    ~EndGameQuestion();

    // Builds "GUI/EndGameQuestion.lua" over the video screen, the question
    // hidden, and starts "videoFirst" and "soundFirst" (not looping).
    // Nothing when it is open already.
    void enter();
    // The end of a video of the page: the question after the first or the
    // second one, the main menu after an answer's.
    bool onVideoFinished(KaString video);
    // The end of the page's sound: the second one loops after the first.
    bool onSoundFinished();
    bool onYesButton();
    bool onNoButton();
    void leave();

    KaLuaGUI gui;
    KaMusic music;

private:
    EndGameQuestion(const EndGameQuestion&) = delete;
    EndGameQuestion& operator=(const EndGameQuestion&) = delete;

    void answer(const char* video);

    GameContext& m_context;
    VideoPlayer& m_videoPlayer;
    // The video's and the music's ends, while shown.
    KaConnections m_visit;
};
