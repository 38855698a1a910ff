/*
 * Shows a compass whose dial the player turns by dragging and whose needle follows the yaw passed
 * to setNeedleAngle. A press starts the drag, each move rotates the dial's layout directly, and
 * only the release writes the result to dialAngle, in whole degrees. That number is what is saved
 * and what drawPieces puts back on the dial. northAngle comes from the GUI script and shifts the
 * needle alone.
 */
#include "PuzzleBoussole.h"

#include <cmath>

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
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

int wholeTurnRemainder(int degrees)
{
    // The remainder keeps the sign of the dividend in C++, so negative angles need a turn added:
    // -30 gives 330, and 725 gives 5.
    const int r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

} // namespace

PuzzleBoussole::PuzzleBoussole(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, compassSettings()),
      dragging(false),
      northAngle(0),
      dialAngle(0),
      m_drag(this, &PuzzleBoussole::onMouseMove, &PuzzleBoussole::onMouseUp)
{
    setVisible(false);
}

KaQuaternion PuzzleBoussole::rotationOf(float degrees)
{
    // Dividing by 360 and not 180 converts to radians and halves the angle in one step, as a
    // quaternion needs. 90 degrees gives z -0.707 and w 0.707; degreesOf relies on that negative
    // z.
    const double half = double(degrees) * kPi / 360.0;
    return KaQuaternion(0.0f, 0.0f, float(-std::sin(half)), float(std::cos(half)));
}

int PuzzleBoussole::degreesOf(const KaQuaternion& rotation)
{
    // The dial turns by many small steps: its rotation drifts off unit
    // length, and a w past 1 has no angle.
    KaQuaternion q = rotation;
    q.normalize();
    // A rotation of no length cannot be normalised to a finite w, and counts as 0 degrees.
    if (!std::isfinite(q.w))
        return 0;
    q.w = std::max(-1.0f, std::min(1.0f, q.w));
    float angle = 0.0f;
    KaVector3f32 axis;
    q.toAxisAngle(angle, axis);
    int degrees = int(double(angle) * 180.0 / kPi);
    // rotationOf(90) has its axis along -z and reads back as 90; the same angle about +z is a turn
    // the other way and gives 270. A 0 about +z becomes 360, which the remainder brings back to 0.
    if (axis.z > 0.0f)
        degrees = 360 - degrees;
    return wholeTurnRemainder(degrees);
}

void PuzzleBoussole::enter()
{
    // Already open, the compass only reads its values and redraws: going through the full entry
    // again is avoided.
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
    m_drag.connect();
    dragging = false;
}

void PuzzleBoussole::readValues()
{
    // A missing value leaves the north as it was.
    scanWholeNumber(guiString(gui, "northAngle").c_str(), northAngle);
}

void PuzzleBoussole::drawPieces()
{
    if (KaILayout* dial = guiLayout(gui, "background"))
        dial->setRotation(rotationOf(float(dialAngle)));
}

void PuzzleBoussole::teardown()
{
    setVisible(false);
    // A drag cut short here is lost, since dialAngle is written only on release; the next drawing
    // shows the last released angle.
    dragging = false;
    m_drag.disconnect();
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
    m_drag.start();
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
    KaDrag::Turn turn;
    // Each move adds its own turn to the rotation the dial already has, so the steps pile up on
    // the layout. A move for which turn returns false leaves the dial alone.
    if (m_drag.turn(*dial, kCentre, turn))
        dial->rotate(rotationOf(float(turn.positiveAngle() * 180.0 / kPi)));
    return false;
}

bool PuzzleBoussole::onMouseUp(unsigned int)
{
    dragging = false;
    if (!gui.loaded)
        return false;
    // Reading the angle once per release keeps the cut to whole degrees out of the single steps,
    // where small turns would be lost.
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
    // Set first, so an absent or unreadable angle leaves the dial at 0 and not at the angle of the
    // game before.
    dialAngle = 0;
    int angle = 0;
    switch (readWholeAttribute(element, "angle", angle)) {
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
