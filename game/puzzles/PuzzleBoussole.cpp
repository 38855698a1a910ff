#include "PuzzleBoussole.h"

#include <cmath>

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings compassSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleBoussole";
    // Laid over the panorama: the cursor, the markers and the view stay
    // the player's.
    settings.setsCursor = false;
    settings.hasQuit = false;
    settings.runsVictoryTimer = false;
    return settings;
}

const double kPi = 3.14159265358979323846;
// Within a pixel of the dial's centre the pointer has no direction.
const float kCentre = 1.0f;

// The pointer in the dial's plane, from its centre.
KaVector3f32 inDial(KaILayout& dial, const KaVector2s32& pointer)
{
    KaVector3f32 local = dial.mouseToLocal(pointer);
    local.z = 0.0f;
    return local;
}

int wholeTurnRemainder(int degrees)
{
    const int r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

} // namespace

PuzzleBoussole::PuzzleBoussole(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, compassSettings()), dragging(false), northAngle(0), dialAngle(0)
{
    setVisible(false);
}

PuzzleBoussole::~PuzzleBoussole()
{
    // The time records may be gone already: only the input lets go.
    if (KaInputMgr* input = KaInputMgr::existingInstance()) {
        input->onButtonUpSignal().remove(this, &PuzzleBoussole::onMouseUp);
        input->onMovePrioritySignal().remove(this, &PuzzleBoussole::onMouseMove);
    }
}

KaQuaternion PuzzleBoussole::rotationOf(float degrees)
{
    const double half = double(degrees) * kPi / 360.0;
    return KaQuaternion(0.0f, 0.0f, float(-std::sin(half)), float(std::cos(half)));
}

int PuzzleBoussole::degreesOf(const KaQuaternion& rotation)
{
    // The dial turns by many small steps: its rotation drifts off unit
    // length, and a w past 1 has no angle.
    KaQuaternion q = rotation;
    q.normalize();
    if (!std::isfinite(q.w))
        return 0;
    q.w = std::max(-1.0f, std::min(1.0f, q.w));
    float angle = 0.0f;
    KaVector3f32 axis;
    q.toAxisAngle(angle, axis);
    int degrees = int(double(angle) * 180.0 / kPi);
    if (axis.z > 0.0f)
        degrees = 360 - degrees;
    return wholeTurnRemainder(degrees);
}

void PuzzleBoussole::enter()
{
    if (gui.loaded) {
        readValues();
        drawPieces();
        return;
    }
    Puzzle::enter();
    if (gui.loaded)
        setVisible(true);
}

void PuzzleBoussole::bindWidgets()
{
    if (KaButtonLayout* button = guiButton(gui, "boussole"))
        button->onDownSignal.add(this, &PuzzleBoussole::onMouseDown);
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().add(this, &PuzzleBoussole::onMouseUp, KaInputPriority::Drag);
    input->onMovePrioritySignal().add(this, &PuzzleBoussole::onMouseMove, KaInputPriority::Drag);
    dragging = false;
    dragPoint = KaVector2s32(0, 0);
}

void PuzzleBoussole::readValues()
{
    // A missing value leaves the north as it was.
    guiString(gui, "northAngle").scanf("%d", &northAngle);
}

void PuzzleBoussole::drawPieces()
{
    if (KaILayout* dial = guiLayout(gui, "background"))
        dial->setRotation(rotationOf(float(dialAngle)));
}

void PuzzleBoussole::teardown()
{
    setVisible(false);
    dragging = false;
    if (KaInputMgr* input = KaInputMgr::existingInstance()) {
        input->onButtonUpSignal().remove(this, &PuzzleBoussole::onMouseUp);
        input->onMovePrioritySignal().remove(this, &PuzzleBoussole::onMouseMove);
    }
}

void PuzzleBoussole::stop()
{
    setVisible(false);
    // Closed, the time records and their overlay may be another puzzle's.
    leave();
}

void PuzzleBoussole::setNeedleAngle(float yaw)
{
    if (!gui.loaded)
        return;
    if (KaILayout* needle = guiLayout(gui, "needle"))
        needle->setRotation(rotationOf(yaw - float(northAngle)));
}

bool PuzzleBoussole::onMouseDown()
{
    dragPoint = KaInputMgr::instance()->position(0);
    dragging = true;
    return false;
}

bool PuzzleBoussole::onMouseMove(unsigned int)
{
    if (!dragging || !gui.loaded)
        return false;
    KaILayout* dial = guiLayout(gui, "background");
    if (!dial)
        return false;
    const KaVector2s32 pointer = KaInputMgr::instance()->position(0);
    KaVector3f32 c = inDial(*dial, pointer);
    KaVector3f32 p = inDial(*dial, dragPoint);
    // At the centre the pointer has no direction: nothing turns, and the
    // next step measures from the last point that had one.
    if (c.length() < kCentre)
        return false;
    if (p.length() >= kCentre) {
        c.normalize();
        p.normalize();
        // Rounding can push the product of two unit vectors past 1.
        const double dot = std::max(-1.0, std::min(1.0, double(c.dot(p))));
        const double theta = std::acos(dot);
        const double turn = p.x * c.y - p.y * c.x > 0.0f ? theta : 2.0 * kPi - theta;
        dial->rotate(rotationOf(float(turn * 180.0 / kPi)));
    }
    dragPoint = pointer;
    return false;
}

bool PuzzleBoussole::onMouseUp(unsigned int)
{
    dragging = false;
    if (!gui.loaded)
        return false;
    if (KaILayout* dial = guiLayout(gui, "background"))
        dialAngle = degreesOf(dial->rotation());
    return false;
}

void PuzzleBoussole::resetState()
{
    northAngle = 0;
    dialAngle = 0;
    dragging = false;
}

void PuzzleBoussole::saveState(TiXmlElement& element)
{
    element.SetAttribute("angle", dialAngle);
}

void PuzzleBoussole::loadState(const TiXmlElement& element)
{
    dialAngle = 0;
    int angle = 0;
    switch (kaReadIntAttribute(element, "angle", angle)) {
    case KaAttributeRead::Absent:
        break;
    case KaAttributeRead::Bad:
        KaLog("[PuzzleBoussole] load - angle \"%s\" is no number of degrees: 0\n", element.Attribute("angle"));
        break;
    case KaAttributeRead::Read:
        // The dial turns round: any whole number of degrees is an angle.
        dialAngle = wholeTurnRemainder(angle);
        break;
    }
}

const PuzzleEntry PuzzleBoussole::entry = PuzzleEntryOf<PuzzleBoussole>::kit()
                                          .in("puzzleLayout")
                                          .holding(PuzzleEntry::HoldsScreen)
                                          .keptWhenTried("PuzzleBoussole")
                                          .startedBy(164, "BoussoleStart", PuzzleEntry::Plain);
