#pragma once
// The photo viewfinder: a tool a warp script lays over the panorama. The
// player aims by turning the view and presses the shutter; a white flash
// fades out in a quarter of a second, both buttons disabled meanwhile, and
// the view's direction (yaw in whole degrees 0 to 359, pitch as it is) goes
// to the warp script's "PuzzlePhotoCoords", which judges the shot. "quit"
// closes the viewfinder ("PuzzlePhotoExit"); the script may ask it to close
// after the next shot. No time record, no save.
//
// Its GUI script gives the root "PuzzlePhoto", the buttons "photo" and
// "quit", the sprite "flash" and, if it wants, "result": hidden at each
// press, shown after a shot that leaves the camera up. While it is up the
// panorama's markers and the bag's button are hidden.
#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

struct PuzzleEntry;

class PuzzlePhoto : public KaLayout
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    explicit PuzzlePhoto(GameContext& context);
    ~PuzzlePhoto() override;

    // The yaw a photo reports: the whole degrees of yaw + 360, modulo 360.
    static int photoYaw(float yaw);

    // Opens the viewfinder, aiming; ignored, logged, while it is up.
    void enter();
    // The shutter: the flash at full white, the buttons disabled.
    bool onPhotoButton();
    // One step of the flash every 10 ms; at its end the shot is reported.
    bool onPhoto();
    // Closes the viewfinder and calls "PuzzlePhotoExit"; nothing while it
    // is closed. No flash step follows.
    void quit();
    // "quit".
    bool onQuit();

    bool isRunning() const { return gui.loaded; }

    // Its alarm steps the flash.
    KaTimer flashTimer;
    // Close after the next shot; cleared at each start.
    bool quitPending;
    KaLuaGUI gui;

private:
    PuzzlePhoto(const PuzzlePhoto&) = delete;
    PuzzlePhoto& operator=(const PuzzlePhoto&) = delete;

    GameContext& m_context;
};
