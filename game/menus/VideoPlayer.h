#pragma once
// The full-screen video screen. Loaded once at start-up and left at
// shutdown; it stays hidden until a movie or a skippable sequence shows it.
// A movie is an Ogg Theora clip shown by the "video" sprite and a sound
// file of its own; a click on the screen slides the skip button in, and
// validating it stops the movie, or, over a skippable sequence of the game,
// only tells the game.
// While a movie plays the game's music is ducked and its subtitles, when the
// player wants them, show on two lines: speech and synthesised speech.
#include "core/KaTimer.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "media/KaSubtitles.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class GameContext;

class VideoPlayer : public KaLayout
{
public:
    explicit VideoPlayer(GameContext& context);
    ~VideoPlayer() override;

    // Builds the screen from "VideoPlayer/VideoPlayer.lua", hidden. Nothing
    // when it is loaded already.
    void load();
    // Unloads the screen and hides it. Nothing unless it is loaded.
    void leave();
    // Shows the screen over everything but the orientation planks, the
    // mouse cursor hidden; with skipWarp a validated skip then only fires
    // onSkipWarpSignal, and the backdrop stays hidden.
    void showSkipWarp(bool skipWarp);
    // Plays the clip with its sound track; a movie still playing is stopped
    // first (its stop is announced before the new one starts). The two
    // subtitle files are empty for the defaults.
    void playMovie(const KaString& video, const KaString& sound, const KaString& subtitles,
                   const KaString& synthSubtitles);
    // The background accepts clicks (the skip button can be had).
    void setSkipEnabled(bool enabled);
    // The clip's frames run or its sound track plays.
    bool isPlaying();
    // Whether the screen hides and shows the mouse cursor; the cursor takes
    // the same visibility at once.
    void setCursorHandling(bool handling);

    // Click and animation handlers; all return false.
    bool onVideoBackgroundButtonValidated();
    bool onSkipVideoButtonValidated();
    bool onSkipDownFinished();
    bool onSkipUpFinished();
    bool onSkipTimeout();
    // A subtitle line to show, or an empty text to take it away.
    bool onSubtitlesText(KaString text);
    bool onSynthSubtitlesText(KaString text);
    // The clip's frames stopped (its end, a skip or a new movie), and its
    // natural end after that.
    bool onVideoStopped();
    bool onVideoFinished();
    // Takes the clip and its sound down and hides the screen; the path of
    // the clip that was loaded, empty without the GUI.
    KaString closeVideo();

    // The clip's path when it played to its end; when its playback stopped,
    // for any reason; a validated skip over a skippable sequence.
    KaSignal1Param<KaString> onVideoFinishedSignal;
    KaSignal1Param<KaString> onVideoStoppedSignal;
    KaSignal0Param onSkipWarpSignal;
    KaLuaGUI gui;
    // On the "video" channel, so the player's video volume reaches it.
    KaMusic soundTrack;
    KaSubtitles subtitles;
    KaSubtitles synthSubtitles;
    // Runs while the screen is up; its alarm takes the skip button away.
    KaTimer skipTimer;
    // The screen hides the mouse cursor while it is up.
    bool cursorHandling;
    bool skipWarpMode;
    bool skipAllowed;
    // The path of the last movie asked for, and of the one whose playback
    // stopped.
    KaString currentVideo;
    KaString stoppedVideo;

private:
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    void setCursorVisible(bool visible);
    // The clip's end no longer reaches the screen; the sound track stops.
    void releaseVideo();
    // The skip button goes, still or sliding, and its timer stops.
    void hideSkipButton();
    // Reads a track for the clip when the screen has its line; a missing
    // default file leaves the track empty.
    void loadTrack(KaSubtitles& track, const char* layout, const char* format, const KaString& path,
                   const KaString& fallback);

    GameContext& m_context;
    // The subtitles' texts and the skip's time-out, for its whole life.
    KaConnections m_own;
    // The clip's end and stop, while loaded.
    KaConnections m_clip;
};
