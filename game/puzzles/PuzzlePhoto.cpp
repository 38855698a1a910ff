#include "PuzzlePhoto.h"

#include <cmath>

#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzlePhoto";
// One flash step.
const uint64_t kFlashStep = 10000;
const uint8_t kFlashFade = 10;

} // namespace

PuzzlePhoto::PuzzlePhoto(GameContext& context) : quitPending(false), m_context(context)
{
    flashTimer.onAlarm.add(this, &PuzzlePhoto::onPhoto);
}

PuzzlePhoto::~PuzzlePhoto()
{
}

int PuzzlePhoto::photoYaw(float yaw)
{
    // The remainder keeps the sign of the turned yaw, as the view's own
    // yaw lies within (-360, 360).
    const double whole = std::trunc(double(yaw) + 360.0);
    if (!std::isfinite(whole))
        return 0;
    return int(std::fmod(whole, 360.0));
}

void PuzzlePhoto::enter()
{
    if (gui.loaded) {
        KaLog("[PuzzlePhoto] enter - the viewfinder is up already\n");
        return;
    }
    m_context.setCursor(kPuzzleCursor);
    hidePuzzleMarkers(m_context);
    if (!openPuzzleScreen(*this, gui, kName, "puzzlePhoto", false)) {
        showPuzzleMarkers(m_context);
        return;
    }
    m_context.setInventoryButtonVisible(false);
    if (KaButtonLayout* photo = guiButton(gui, "photo"))
        photo->onValidatedSignal.add(this, &PuzzlePhoto::onPhotoButton);
    if (KaButtonLayout* quitButton = guiButton(gui, "quit"))
        quitButton->onValidatedSignal.add(this, &PuzzlePhoto::onQuit);
    quitPending = false;
    if (flashTimer.stopped)
        flashTimer.start();
}

bool PuzzlePhoto::onPhotoButton()
{
    if (!gui.loaded)
        return false;
    guiSetState(gui, "photo", KaButtonLayout::Disabled);
    guiSetState(gui, "quit", KaButtonLayout::Disabled);
    guiSetVisible(gui, "result", false);
    if (KaSpriteLayout* flash = guiSprite(gui, "flash")) {
        KaColor white = flash->color();
        white.a = 255;
        flash->setColor(white);
        flash->setVisible(true);
    }
    flashTimer.setAlarm(kFlashStep);
    return false;
}

bool PuzzlePhoto::onPhoto()
{
    if (!gui.loaded)
        return false;
    // Without its flash the shot is taken at once.
    KaSpriteLayout* flash = guiSprite(gui, "flash");
    if (flash) {
        KaColor faded = flash->color();
        faded.a = uint8_t(faded.a - kFlashFade);
        if (faded.a > kFlashFade) {
            flash->setColor(faded);
            flashTimer.setAlarm(kFlashStep);
            return false;
        }
    }

    const int yaw = photoYaw(m_context.cameraYaw());
    const float pitch = m_context.cameraPitch();
    KaLog("[PuzzlePhoto] onPhoto - coords: %f x %f\n", double(yaw), double(pitch));
    callWarpScript(m_context, "PuzzlePhotoCoords", KaVariant(float(yaw)), KaVariant(pitch));
    // The script may have closed the game it runs in.
    if (!gui.loaded)
        return false;
    guiSetVisible(gui, "flash", false);
    guiSetState(gui, "photo", KaButtonLayout::Up);
    guiSetState(gui, "quit", KaButtonLayout::Up);
    // A shot the script keeps the camera up after caught nothing it wants.
    if (quitPending)
        quit();
    else
        guiSetVisible(gui, "result", true);
    return false;
}

void PuzzlePhoto::quit()
{
    if (!gui.loaded)
        return;
    // A flash cut short takes no photo at the next start.
    flashTimer.clearAlarm();
    flashTimer.stop();
    gui.unload();
    callWarpScript(m_context, "PuzzlePhotoExit");
    showPuzzleMarkers(m_context);
    m_context.setInventoryButtonVisible(true);
}

bool PuzzlePhoto::onQuit()
{
    quit();
    return false;
}

// The compass, later in the catalogue, stays usable over it.
const PuzzleEntry PuzzlePhoto::entry = PuzzleEntryOf<PuzzlePhoto>::tool<&PuzzlePhoto::quit>()
                                       .in("puzzleLayout")
                                       .holding(PuzzleEntry::HoldsScreen)
                                       .startedBy(80, "PuzzlePhotoStart", PuzzleEntry::Plain);
