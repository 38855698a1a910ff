#pragma once
// The full-screen video screen. Loaded once at start-up and left at
// shutdown; it stays hidden until a movie or a skippable sequence shows it.
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class VideoPlayer : public KaLayout
{
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // Builds the screen from "VideoPlayer/VideoPlayer.lua", hidden. Nothing
    // when it is loaded already.
    void load();
    // Unloads the screen and hides it. Nothing unless it is loaded.
    void leave();

    KaLuaGUI gui;
    // The path of the last movie asked for, and of the one whose playback
    // stopped.
    KaString currentVideo;
    KaString stoppedVideo;
};
