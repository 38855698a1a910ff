#pragma once
// The player's preferences of the active profile, as the options file keeps
// them. The volumes are the sound manager's channel volumes and the window's
// size and full-screen state are the main window's: neither is held here.

struct GameOptions
{
    // Never written or read: music plays only while it is set.
    bool musicSwitch = true;
    // "PermanentHelp": the panorama's markers are shown.
    bool markers = true;
    bool contextualCursor = false;
    bool inverseLook = false;
    // Kept and written back; nothing acts on it here.
    bool compassLook = false;
    bool dragMouse = false;
    // Set: adventure; clear: casual.
    bool difficulty = true;
    bool subtitles = true;
    // Whether the window size, the full-screen choice and the file-activity
    // record came from the file: that decides what is written back.
    bool debugResolutionSet = false;
    bool debugFullScreenSet = false;
    bool activityTrackingSet = false;
};
