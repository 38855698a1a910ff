/*
 * Turns three coupled wheels under the pointer and compares them with a solution at each release.
 * During a drag the live rotation is held by the wheels' layouts alone; the release snaps it and
 * copies it to wheelAngles, which is what gets drawn at opening and saved. wheel0 hears the press
 * for all three wheels and finds the one under the pointer; the moves then turn that wheel and its
 * coupled neighbour. An angle of -1 means not set, and a table with all three unset takes its
 * angles from "Init".
 */
#include "PuzzleGueridon.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaDragFrame.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzlekit/PuzzleSeries.h"

namespace {

Puzzle::Settings pedestalSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleGueridon";
    settings.rootIsButton = true;
    // Only a release wins: a table left solved waits for a move.
    settings.testsVictoryOnEnter = false;
    return settings;
}

const float kPi = 3.1415927f;
const float kTurn = 6.2831855f;
// Within a pixel of the centre the pointer has no direction.
const float kCentre = 1.0f;

// The wheel turned along with the dragged one, and by how much.
struct Coupling
{
    int other;
    float factor;
};
// Indexed by the dragged wheel. Dragging wheel 1 by 10 degrees turns wheel 2 by 20, but a coupling
// is not passed on: dragging wheel 0 leaves wheel 2 still.
const Coupling kCouplings[PuzzleGueridon::kWheels] = {{1, -1.0f}, {2, 2.0f}, {-1, 0.0f}};

// Wheel angles are counted about -z; wheelDegrees relies on it when it reads them back.
const KaVector3f32 kAxis(0.0f, 0.0f, -1.0f);

// The angle and axis of a rotation that many small turns may have pushed
// off unit length.
void readRotation(const KaQuaternion& rotation, float& angle, KaVector3f32& axis)
{
    KaQuaternion q = rotation;
    q.normalize();
    angle = 0.0f;
    axis = KaVector3f32(0.0f, 0.0f, -1.0f);
    // A rotation of no length cannot be normalized; it then reads as no turn instead of spreading
    // a NaN into the angles.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return;
    // Rounding can leave w slightly outside -1 to 1, where the arc cosine has no value.
    q.w = std::max(-1.0f, std::min(1.0f, q.w));
    q.toAxisAngle(angle, axis);
}

// From 0 up, halves round upwards: 29 gives 20, 30 gives 40, and 350 gives 360, which snapAngle
// folds to 0.
int snapDegrees(int degrees)
{
    int snapped = 20 * (degrees / 20);
    if (degrees - snapped >= 10)
        snapped += 20;
    return snapped;
}

// A saved angle: -1 (not set) or within a turn.
bool isWheelAngle(int angle)
{
    // -1 is accepted because saveState writes it for a table whose angles were not yet set.
    return angle >= -1 && angle < 360;
}

} // namespace

PuzzleGueridon::PuzzleGueridon(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, pedestalSettings()),
      dragging(false),
      draggedWheel(-1),
      m_drag(this, &PuzzleGueridon::onPointerMoved, &PuzzleGueridon::onPointerReleased)
{
    for (int i = 0; i < kWheels; ++i) {
        wheelAngles[i] = -1;
        solutionAngles[i] = -1;
    }
}

KaQuaternion PuzzleGueridon::wheelRotation(float degrees)
{
    return KaQuaternion::fromAxisAngle(kAxis, degrees * kPi / 180.0f);
}

// One turn can be read about either end of the axis: 30 degrees about +z is 330 about -z, and both
// must give 330. The fraction is cut off, which the snap absorbs: a 40 read as 39 still snaps to
// 40.
int PuzzleGueridon::wheelDegrees(const KaQuaternion& rotation)
{
    float angle = 0.0f;
    KaVector3f32 axis;
    readRotation(rotation, angle, axis);
    int d = int(angle * 180.0f / kPi);
    if (axis.z > 0.0f)
        d = 360 - d;
    return d;
}

int PuzzleGueridon::snapAngle(int degrees)
{
    const int snapped = snapDegrees(degrees) % 360;
    return snapped < 0 ? snapped + 360 : snapped;
}

void PuzzleGueridon::bindWidgets()
{
    if (KaButtonLayout* wheel = guiButton(gui, "wheel0"))
        wheel->onDownSignal.add(this, &PuzzleGueridon::onWheelPressed);
    // The smaller wheels let the press through to wheel0, so that one handler serves all three.
    for (const char* name : {"wheel1", "wheel2"})
        if (KaButtonLayout* wheel = guiButton(gui, name))
            wheel->clickPassThrough = true;
    m_drag.connect();
    draggedWheel = -1;
    dragging = false;
}

void PuzzleGueridon::readValues()
{
    // A missing angle stays -1, which no wheel can show: shown angles are multiples of 20. A
    // solution angle that is not such a multiple can never be matched either.
    int read[kWheels] = {-1, -1, -1};
    const KaString solutionText = guiString(gui, "Solution");
    if (NumberList(solutionText.c_str(), NumberListStyle::Colons).scan(read) != kWheels)
        KaLog("[PuzzleGueridon] \"Solution\" \"%s\" is not three angles: the table cannot be solved\n",
              solutionText.c_str());
    for (int i = 0; i < kWheels; ++i)
        solutionAngles[i] = read[i];

    // One angle already set, from an earlier visit or a saved game, is enough to keep the stored
    // table.
    if (wheelAngles[0] != -1 || wheelAngles[1] != -1 || wheelAngles[2] != -1)
        return;
    int init[kWheels] = {-1, -1, -1};
    const KaString initText = guiString(gui, "Init");
    if (NumberList(initText.c_str(), NumberListStyle::Colons).scan(init) != kWheels)
        KaLog("[PuzzleGueridon] \"Init\" \"%s\" is not three angles: the missing ones are -1\n", initText.c_str());
    for (int i = 0; i < kWheels; ++i)
        wheelAngles[i] = init[i];
}

void PuzzleGueridon::drawPieces()
{
    for (int i = 0; i < kWheels; ++i)
        if (KaILayout* wheel = guiLayout(gui, numberedName("wheel", i)))
            wheel->setRotation(wheelRotation(float(wheelAngles[i])));
}

bool PuzzleGueridon::onWheelPressed()
{
    if (!gui.loaded)
        return false;
    m_drag.start();
    KaILayout* centre = guiLayout(gui, "wheel0");
    if (!centre)
        return false;
    // Round the wheels' common centre.
    const int wheel = KaDragFrame::discAt(*centre, m_drag.lastPosition(), kWheels,
                                          [this](int i) { return guiLayout(gui, numberedName("wheel", i)); });
    // A press outside the discs leaves dragging false, so the moves after it turn nothing.
    if (wheel < 0)
        return false;
    draggedWheel = wheel;
    dragging = true;
    return true;
}

bool PuzzleGueridon::onPointerMoved(unsigned int)
{
    if (!dragging || !gui.loaded)
        return false;
    KaILayout* centre = guiLayout(gui, "wheel0");
    if (!centre)
        return false;
    KaDrag::Turn turn;
    if (!m_drag.turn(*centre, kCentre, turn) || draggedWheel < 0 || draggedWheel >= kWheels)
        return false;
    const float a = float(turn.angle);
    const Coupling& coupling = kCouplings[draggedWheel];
    // Turning back by a is done as a turn of kTurn - a, which is the same rotation. With a = 0.1
    // backwards, the wheel goes by 6.18, and a neighbour with factor -1 by 6.28 + 0.1, which is
    // 0.1 forwards.
    const float step = turn.positive ? a : kTurn - a;
    const float otherStep = turn.positive ? coupling.factor * a : kTurn - coupling.factor * a;
    if (KaILayout* wheel = guiLayout(gui, numberedName("wheel", draggedWheel)))
        wheel->rotate(KaQuaternion::fromAxisAngle(kAxis, step));
    if (coupling.other >= 0)
        if (KaILayout* other = guiLayout(gui, numberedName("wheel", coupling.other)))
            other->rotate(KaQuaternion::fromAxisAngle(kAxis, otherStep));
    return false;
}

bool PuzzleGueridon::onPointerReleased(unsigned int)
{
    dragging = false;
    if (!gui.loaded)
        return false;
    // A release with no wheel grabbed skips the snapping but still runs the victory test.
    if (draggedWheel != -1) {
        // The neighbour has moved too, so all wheels snap, each on its own: from 0, wheel 1
        // dragged by 7 degrees falls back to 0 while wheel 2, at 14, goes on to 20.
        for (int i = 0; i < kWheels; ++i) {
            KaILayout* wheel = guiLayout(gui, numberedName("wheel", i));
            if (!wheel)
                continue;
            const int snapped = snapAngle(wheelDegrees(wheel->rotation()));
            wheel->setRotation(wheelRotation(float(snapped)));
            wheelAngles[i] = snapped;
        }
    }
    if (onVictory())
        testVictory();
    draggedWheel = -1;
    return false;
}

// Reads the layouts, not wheelAngles, so the test judges what is on the screen.
bool PuzzleGueridon::shownAngles(int (&angles)[kWheels]) const
{
    for (int i = 0; i < kWheels; ++i) {
        angles[i] = -1;
        KaILayout* wheel = guiLayout(gui, numberedName("wheel", i));
        if (!wheel)
            return false;
        float angle = 0.0f;
        KaVector3f32 axis;
        readRotation(wheel->rotation(), angle, axis);
        // Snapped once more, since cutting to whole degrees can read 39 from a wheel set to 40.
        angles[i] = snapDegrees(int(angle * 180.0f / kPi));
    }
    return true;
}

bool PuzzleGueridon::onVictory()
{
    int angles[kWheels];
    const bool shown = shownAngles(angles);
    KaLog("[PuzzleGueridon] onVictory - current angles: %d/%d/%d (%d/%d/%d)\n", angles[0], angles[1], angles[2],
          solutionAngles[0], solutionAngles[1], solutionAngles[2]);
    return shown && isSolved();
}

// Needs an exact match on every wheel; a missing wheel counts as not solved.
bool PuzzleGueridon::isSolved() const
{
    int angles[kWheels];
    if (!shownAngles(angles))
        return false;
    for (int i = 0; i < kWheels; ++i)
        if (angles[i] != solutionAngles[i])
            return false;
    return true;
}

KaArray<KaString> PuzzleGueridon::pieceButtons() const
{
    return numberedNames("wheel", kWheels);
}

// wheelAngles is kept for the next visit. A drag cut off here is not stored, so the table reopens
// as the last release left it.
void PuzzleGueridon::teardown()
{
    m_drag.disconnect();
    dragging = false;
    draggedWheel = -1;
}

// With all three back at -1, the next readValues takes "Init" again.
void PuzzleGueridon::resetState()
{
    for (int i = 0; i < kWheels; ++i)
        wheelAngles[i] = -1;
}

void PuzzleGueridon::saveState(TiXmlElement& element)
{
    element.SetAttribute("w0", wheelAngles[0]);
    element.SetAttribute("w1", wheelAngles[1]);
    element.SetAttribute("w2", wheelAngles[2]);
}

void PuzzleGueridon::loadState(const TiXmlElement& element)
{
    for (int i = 0; i < kWheels; ++i) {
        // An absent or bad attribute ends as 0, not -1, so it counts as set and readValues does
        // not go back to "Init" for it.
        wheelAngles[i] = 0;
        const KaString name = numberedName("w", i);
        int angle = 0;
        const KaAttributeRead read = readWholeAttribute(element, name.c_str(), angle);
        if (read == KaAttributeRead::Absent)
            continue;
        if (read == KaAttributeRead::Bad || !isWheelAngle(angle)) {
            KaLog("[PuzzleGueridon] load - %s \"%s\" is no wheel angle: 0\n", name.c_str(),
                  element.Attribute(name.c_str()));
            continue;
        }
        wheelAngles[i] = angle;
    }
}

const PuzzleEntry PuzzleGueridon::entry = PuzzleEntryOf<PuzzleGueridon>::kit()
                                          .in("puzzleLayout")
                                          .holding(PuzzleEntry::HoldsScreen)
                                          .keptWhenTried("PuzzleGueridon")
                                          .startedBy(119, "PuzzleGueridonStart", PuzzleEntry::Plain);
