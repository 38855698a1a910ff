/*
 * Plays the overlay's movements by name: each operation hands its own name to move, which builds
 * the names of the script's animations and sound from it. create has to load the script first,
 * since an operation returns at once while gui is not loaded. Opening emits a signal, sets the
 * motion filter's orientation for portrait and landscape, and starts the planks last.
 */
#include "RotationAnim.h"

#include <cmath>

#include "base/GuiLookup.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "ui/KaMotionFilter.h"

namespace {

const char* const kScript = "GUI/RotationAnim.lua";
const char* const kRoot = "rotationAnim";

// The script names its parts by operation: "portraitOpen" and "PlancheHaut" give
// "portraitOpenPlancheHaut".
KaString joined(const char* operation, const char* part)
{
    return KaString(operation) + KaString(part);
}

} // namespace

RotationAnim::RotationAnim()
{
    setName("rotationAnim");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
}

RotationAnim::~RotationAnim()
{
    gui.unload();
}

bool RotationAnim::create()
{
    // A script that does not exist counts as success: gui stays unloaded, and the operations' own
    // checks then make them do nothing.
    if (!KaBaseFile::fileExists(kScript))
        return true;
    if (!gui.load(KaPath(kScript))) {
        KaLog("[RotationAnim] create - %s cannot be loaded\n", kScript);
        gui.unload();
        return false;
    }
    if (KaLayout* root = guiNode(gui, kRoot))
        addChild(root);
    setVisible(false);
    return true;
}

void RotationAnim::unload()
{
    gui.unload();
}

void RotationAnim::move(const char* operation, bool rotate)
{
    if (KaLuaGUI::PositionAnimation* top = guiPositionAnimation(gui, joined(operation, "PlancheHaut"))) {
        if (KaLayout* plank = guiNode(gui, "plancheHaut")) {
            // The node is looked up and bound again at each play, so a plank or an animation the
            // script lacks drops only its own movement.
            top->target = plank;
            top->setter = &KaI3DObject2::setPosition;
            top->play();
        }
    }
    if (rotate) {
        if (KaLuaGUI::RotationAnimation* turn = guiRotationAnimation(gui, joined(operation, "Center"))) {
            if (KaLayout* center = guiNode(gui, "center")) {
                turn->target = center;
                turn->setter = &KaI3DObject2::setRotation;
                turn->play();
            }
        }
    }
    if (KaLuaGUI::PositionAnimation* bottom = guiPositionAnimation(gui, joined(operation, "PlancheBas"))) {
        if (KaLayout* plank = guiNode(gui, "plancheBas")) {
            bottom->target = plank;
            bottom->setter = &KaI3DObject2::setPosition;
            bottom->play();
        }
    }
    // A sound is optional: none when the script names none.
    const KaString sound = gui.value(joined(operation, "Sound")).toString();
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
}

void RotationAnim::stayLandscapeOpen()
{
    if (!gui.loaded)
        return;
    onStayLandscapeOpened.call();
    move("stayLandscapeOpen", false);
}

void RotationAnim::stayLandscapeRotate()
{
    if (!gui.loaded)
        return;
    move("stayLandscapeRotate", true);
}

void RotationAnim::portraitOpen()
{
    if (!gui.loaded)
        return;
    onPortraitOpened.call();
    KaMotionFilter::instance()->setOrientation(KaQuaternion());
    move("portraitOpen", false);
}

void RotationAnim::portraitRotate()
{
    if (!gui.loaded)
        return;
    move("portraitRotate", true);
}

void RotationAnim::landscapeOpen()
{
    if (!gui.loaded)
        return;
    onLandscapeOpened.call();
    // A quarter turn clockwise about the screen's normal.
    const float half = float(-M_PI / 4.0);
    // A quaternion takes half the angle: for -90 degrees half is -45, so z is about -0.707 and w
    // about 0.707.
    KaMotionFilter::instance()->setOrientation(KaQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));
    move("landscapeOpen", false);
}

void RotationAnim::landscapeRotate()
{
    if (!gui.loaded)
        return;
    move("landscapeRotate", true);
}

void RotationAnim::portraitClose()
{
    if (!gui.loaded)
        return;
    // Shown before the planks start, because create left the overlay hidden and the closing would
    // go unseen.
    setVisible(true);
    move("portraitClose", false);
}
