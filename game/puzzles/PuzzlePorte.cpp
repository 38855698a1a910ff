/*
 * Turns a door's rings in steps of 30 degrees and compares them with the combinations of three
 * doors. A press picks a ring, dragging turns only its widget, and the release snaps it, stores
 * the angle in wheelAngles and tests the doors. A door opens only once all the stones, taken from
 * the bag, are in their slots; quitting then leaves through the first open door. The stone count
 * and the resting angles are what is saved, while the combinations are read from the GUI script.
 */
#include "PuzzlePorte.h"

#include <cmath>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "foundation/KaQuaternion.h"
#include "inventory/Inventory.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaDragFrame.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings doorSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzlePorte";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    // A door is the way out: nothing is won.
    settings.runsVictoryTimer = false;
    settings.testsVictoryOnEnter = false;
    return settings;
}

const double kPi = 3.14159265358979323846;

// The turn of the rings' rotations: a about the negative z axis.
KaQuaternion wheelRotation(double degrees)
{
    // Half the angle in radians, as a quaternion needs it: 90 degrees gives z = -0.7071 and w =
    // 0.7071. wheelAngle reads this form back.
    const double half = degrees * kPi / 360.0;
    return KaQuaternion(0.0f, 0.0f, float(-std::sin(half)), float(std::cos(half)));
}

} // namespace

PuzzlePorte::PuzzlePorte(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, doorSettings()),
      stones(0),
      wheelAngles{0, 0, 0},
      leftDoor{-1, -1, -1},
      centerDoor{-1, -1, -1},
      rightDoor{-1, -1, -1},
      dragging(false),
      selectedWheel(-1),
      m_drag(this, &PuzzlePorte::onWheelDragged, &PuzzlePorte::onWheelReleased)
{
}

unsigned int PuzzlePorte::addStone()
{
    if (stones < kMaxStones)
        ++stones;
    return stones;
}

// Gives the nearest of 0, 30, ... 330, halves going up: 44 gives 30, 45 gives 60. A negative
// remainder is brought up first, so -20 becomes 340 and gives 330; the last modulo turns the 360
// that 350 rounds to into 0.
int PuzzlePorte::snapAngle(int degrees)
{
    int d = degrees % 360;
    if (d < 0)
        d += 360;
    int snapped = d / 30 * 30;
    if (d % 30 >= 15)
        snapped += 30;
    return snapped % 360;
}

void PuzzlePorte::bindWidgets()
{
    if (KaButtonLayout* wheel = guiButton(gui, "wheel0"))
        wheel->onDownSignal.add(this, &PuzzlePorte::onWheelPressed);
    // The inner rings let their presses through to the outer one, which
    // tells the rings apart by the distance from the centre.
    for (int i = 1; i < kWheels; ++i)
        if (KaButtonLayout* wheel = guiButton(gui, numberedName("wheel", i)))
            wheel->clickPassThrough = true;
    for (int i = 0; i < kWheels; ++i)
        if (KaButtonLayout* slot = guiButton(gui, numberedName("stone", i)))
            slot->onDownSignal.add(this, &PuzzlePorte::onStonePressed, i);
    // A press on a slot is let through as well, so a slot does not block the ring beneath it.
    for (int i = 0; i < kWheels; ++i)
        if (KaButtonLayout* slot = guiButton(gui, numberedName("stone", i)))
            slot->clickPassThrough = true;
    m_drag.connect();
    selectedWheel = -1;
    dragging = false;
}

// Only multiples of 30 from 0 to 330 can match, since the rings are compared at snapped angles. A
// number the text lacks stays -1, which no snapped angle equals, so that door stays shut.
void PuzzlePorte::readValues()
{
    struct
    {
        const char* value;
        int* combination;
    } doors[] = {{"leftDoor", leftDoor}, {"centerDoor", centerDoor}, {"rightDoor", rightDoor}};
    for (const auto& door : doors) {
        for (int i = 0; i < kWheels; ++i)
            door.combination[i] = -1;
        // A door without its value never lights.
        const KaString text = gui.value(door.value).toString();
        if (!text.isEmpty())
            NumberList(text.c_str(), NumberListStyle::Colons).scan(door.combination, kWheels);
    }
}

void PuzzlePorte::drawPieces()
{
    // Only the number of stones is kept, not their slots: one stone pressed into slot 2 shows in
    // slot 0 at the next visit.
    for (unsigned int i = 0; i < kMaxStones && i < stones; ++i)
        guiSetVisible(gui, numberedName("stone", int(i)) + "Sprite", true);
    guiSetVisible(gui, "wheel3", stones < kMaxStones);
    guiSetVisible(gui, "wheel3On", stones >= kMaxStones);

    // Saved angles at a combination light its arrow whatever the stones.
    const struct
    {
        const int* combination;
        const char* off;
        const char* on;
    } arrows[] = {{leftDoor, "arrowLeftOff", "arrowLeftOn"},
                  {centerDoor, "arrowUpOff", "arrowUpOn"},
                  {rightDoor, "arrowRightOff", "arrowRightOn"}};
    // This only lights arrows and plays no sound; putting one out is left to checkDoor.
    for (const auto& arrow : arrows) {
        bool open = true;
        for (int i = 0; i < kWheels; ++i)
            open = open && wheelAngles[i] == arrow.combination[i];
        if (open) {
            guiSetVisible(gui, arrow.off, false);
            guiSetVisible(gui, arrow.on, true);
        }
    }
    for (int i = 0; i < kWheels; ++i)
        if (KaILayout* wheel = guiLayout(gui, numberedName("wheel", i)))
            wheel->setRotation(wheelRotation(wheelAngles[i]));
}

bool PuzzlePorte::onWheelPressed()
{
    KaILayout* outer = guiLayout(gui, "wheel0");
    if (!outer)
        return false;
    // The drag has to start first, as the ring is looked up at its last position.
    m_drag.start();
    // In the outer ring's own frame: its centre is the rings' centre, and
    // turning it does not change a distance from there.
    const int ring = KaDragFrame::discAt(*outer, m_drag.lastPosition(), kHub + 1,
                                         [this](int i) { return guiLayout(gui, numberedName("wheel", i)); });
    // The drag is already running here, but with dragging false onWheelDragged ignores its moves.
    if (ring < 0)
        return false;
    selectedWheel = ring;
    dragging = true;
    return true;
}

bool PuzzlePorte::onWheelDragged(unsigned int)
{
    if (!dragging || !gui.loaded)
        return false;
    KaILayout* outer = guiLayout(gui, "wheel0");
    if (!outer)
        return false;
    // Only the centre itself gives no direction to turn by.
    KaDrag::Turn turn;
    // The disc found by the press may be the hub, which lies past the turning rings, so the range
    // is tested here and again on release.
    if (!m_drag.turn(*outer, 0.0f, turn) || selectedWheel < 0 || selectedWheel >= kWheels)
        return false;
    KaILayout* wheel = guiLayout(gui, numberedName("wheel", selectedWheel));
    if (!wheel)
        return false;
    const float angle = float(turn.positiveAngle());
    // Each move adds its small turn to the present rotation, about the same negative axis as
    // wheelRotation. wheelAngles keeps the last resting angle until the release.
    KaQuaternion turned = wheel->rotation() * KaQuaternion::fromAxisAngle(KaVector3f32(0.0f, 0.0f, -1.0f), angle);
    // Without this, rounding would build up over many moves and the quaternion would drift from
    // unit length.
    turned.normalize();
    wheel->setRotation(turned);
    return false;
}

// Reads the turn back from the widget, in degrees from 0 up to a full circle, or -1 when the ring
// is not there. Callers test for the negative value before snapping.
float PuzzlePorte::wheelAngle(int wheel)
{
    KaILayout* ring = guiLayout(gui, numberedName("wheel", wheel));
    if (!ring)
        return -1.0f;
    KaQuaternion q = ring->rotation();
    q.normalize();
    // Rounding may leave w just past 1 either way.
    double w = q.w;
    // acos of a value just past 1 would be NaN.
    if (w > 1.0)
        w = 1.0;
    else if (w < -1.0)
        w = -1.0;
    // A ring at 270 degrees has w = cos 135 = -0.7071, whose acos doubled is 270 again. The
    // negated quaternion of 90 degrees has w = -0.7071 and z = 0.7071: it reads 270 first, and the
    // step below makes that 90.
    double degrees = 2.0 * std::acos(w) * 180.0 / kPi;
    // A turn about the positive axis is the same turn the other way round;
    // a negated quaternion reads so.
    if (q.z > 0.0f)
        degrees = 360.0 - degrees;
    if (degrees >= 360.0)
        degrees -= 360.0;
    // Written as a negation so that NaN, which fails every comparison, becomes 0 too.
    if (!(degrees >= 0.0))
        degrees = 0.0;
    return float(degrees);
}

void PuzzlePorte::setWheelAngle(int wheel, int degrees)
{
    wheelAngles[wheel] = degrees;
    if (KaILayout* ring = guiLayout(gui, numberedName("wheel", wheel)))
        ring->setRotation(wheelRotation(degrees));
}

bool PuzzlePorte::onWheelReleased(unsigned int)
{
    // Cleared before the test below, so a release after the GUI has gone still ends the drag.
    dragging = false;
    if (!gui.loaded) {
        selectedWheel = -1;
        return false;
    }
    if (selectedWheel >= 0 && selectedWheel < kWheels) {
        // The fraction is cut off before snapping: 74.9 counts as 74 and rests at 60, while 75
        // rests at 90. A missing ring keeps its stored angle.
        const float angle = wheelAngle(selectedWheel);
        if (angle >= 0.0f)
            setWheelAngle(selectedWheel, snapAngle(int(angle)));
    }
    // All three are tested after the snap, because one turn can leave one combination and reach
    // another, and each test updates only its own arrow.
    checkLeftDoor();
    checkCenterDoor();
    checkRightDoor();
    selectedWheel = -1;
    return false;
}

bool PuzzlePorte::checkDoor(const int combination[kWheels], const char* off, const char* on)
{
    // Until the last stone is in, the arrows stay as drawPieces left them.
    if (stones < kMaxStones || !gui.loaded)
        return false;
    bool open = true;
    for (int i = 0; i < kWheels; ++i) {
        // Read from the widget, not from wheelAngles, so a ring still held in mid-turn counts as
        // the angle it would snap to: 52 matches a 60.
        const float angle = wheelAngle(i);
        open = open && angle >= 0.0f && snapAngle(int(angle)) == combination[i];
    }
    KaILayout* unlit = guiLayout(gui, off);
    KaILayout* lit = guiLayout(gui, on);
    // Its sound only when the arrow changes.
    const bool change = open ? unlit && unlit->visible() : lit && lit->visible();
    if (change) {
        const KaString sound = guiString(gui, open ? "soundDoor" : "soundDoorClose");
        if (!sound.isEmpty())
            KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
    }
    if (unlit)
        unlit->setVisible(!open);
    if (lit)
        lit->setVisible(open);
    return open;
}

bool PuzzlePorte::checkLeftDoor()
{
    return checkDoor(leftDoor, "arrowLeftOff", "arrowLeftOn");
}

bool PuzzlePorte::checkCenterDoor()
{
    return checkDoor(centerDoor, "arrowUpOff", "arrowUpOn");
}

bool PuzzlePorte::checkRightDoor()
{
    return checkDoor(rightDoor, "arrowRightOff", "arrowRightOn");
}

void PuzzlePorte::placeStone(int slot)
{
    if (!gui.loaded || slot < 0 || slot >= kWheels)
        return;
    const KaString stem = numberedName("stone", slot);
    KaSpriteLayout* sprite = guiSprite(gui, stem + "Sprite");
    // The visible sprite marks the slot as taken. This also covers stones drawn from a save, whose
    // buttons drawPieces does not disable.
    if (!sprite || sprite->visible())
        return;
    Inventory* bag = m_context.inventory();
    const KaString selected = bag ? bag->selectedObject() : KaString();
    // Nothing selected is no stone, whatever the script names.
    if (selected.isEmpty() || selected != gui.value("stoneObject").toString())
        return;
    // The bag cannot be null here: without one, selected is empty and the method has returned.
    bag->removeSelectedObject();
    sprite->setVisible(true);
    if (KaButtonLayout* button = guiButton(gui, stem))
        button->setEnable(false);
    addStone();
}

bool PuzzlePorte::onStonePressed(int slot)
{
    placeStone(slot);
    return false;
}

void PuzzlePorte::decideEnd(VisitEnd& end)
{
    // Other outcomes pass unchanged. The GUI must still be loaded at this point, or checkDoor
    // would find every door shut.
    if (!(end.outcome == "Exit"))
        return;
    // "quit" goes through the first lit door in this order; each test
    // updates its arrow.
    if (checkLeftDoor())
        end.outcome = "LeftDoor";
    else if (checkCenterDoor())
        end.outcome = "CenterDoor";
    else if (checkRightDoor())
        end.outcome = "RightDoor";
}

// Stones and angles stay, as they are the state that saveState writes.
void PuzzlePorte::teardown()
{
    m_drag.disconnect();
    dragging = false;
    selectedWheel = -1;
}

void PuzzlePorte::resetState()
{
    stones = 0;
    for (int i = 0; i < kWheels; ++i)
        wheelAngles[i] = 0;
}

// A ring caught in mid-turn is saved at its last resting angle.
void PuzzlePorte::saveState(TiXmlElement& element)
{
    element.SetAttribute("stones", int(stones));
    for (int i = 0; i < kWheels; ++i)
        element.SetAttribute(numberedName("w", i).c_str(), wheelAngles[i]);
}

void PuzzlePorte::loadState(const TiXmlElement& element)
{
    // Everything starts from 0, so an absent or unreadable attribute needs no handling beyond the
    // log.
    resetState();
    // The save is the user's file: counts and angles are brought back to
    // what the door can show.
    int count = 0;
    switch (readWholeAttribute(element, "stones", count)) {
    case KaAttributeRead::Absent:
        break;
    case KaAttributeRead::Bad:
        KaLog("[PuzzlePorte] load - stones \"%s\" is no count: 0\n", element.Attribute("stones"));
        break;
    case KaAttributeRead::Read:
        // A count of 5 becomes 3 and -2 becomes 0; the cast to unsigned below needs the negative
        // ones gone.
        if (count < 0 || count > int(kMaxStones)) {
            const int kept = count < 0 ? 0 : int(kMaxStones);
            KaLog("[PuzzlePorte] load - stones %d is out of 0 to 3: %d\n", count, kept);
            count = kept;
        }
        stones = unsigned(count);
        break;
    }
    for (int i = 0; i < kWheels; ++i) {
        const KaString name = numberedName("w", i);
        int angle = 0;
        switch (readWholeAttribute(element, name.c_str(), angle)) {
        case KaAttributeRead::Absent:
            break;
        case KaAttributeRead::Bad:
            KaLog("[PuzzlePorte] load - %s \"%s\" is no angle: 0\n", name.c_str(), element.Attribute(name.c_str()));
            break;
        case KaAttributeRead::Read:
            // Snapping also brings the angle into range: 100 becomes 90, -30 becomes 330 and 360
            // becomes 0. An angle between the steps could match no combination in drawPieces,
            // which compares exactly.
            wheelAngles[i] = snapAngle(angle);
            if (wheelAngles[i] != angle)
                KaLog("[PuzzlePorte] load - %s %d is no resting angle: %d\n", name.c_str(), angle, wheelAngles[i]);
            break;
        }
    }
}

// It leaves the bag at hand: stones are pressed in from it.
const PuzzleEntry PuzzlePorte::entry = PuzzleEntryOf<PuzzlePorte>::kit()
                                       .in("puzzleWithInventoryAccessLayout")
                                       .holding(PuzzleEntry::HoldsNothingOverItsOverlay)
                                       .keptWhenTried("PuzzlePorte")
                                       .startedBy(94, "PuzzlePorteStart", PuzzleEntry::Covering);
