/*
 * Turns a crank's motion through a train of gears into moves of a boat. A click on the crank sets
 * the two driver gears turning; each tick turns the gears a step, then update() passes motion and
 * direction between meshing gears and either moves the boat or stops the machine. Dragging a gear
 * or throwing the lever changes which gears mesh. The flag blocked is shared: a gear asked to turn
 * both ways raises it, and update() acts on it. bindWidgets builds the gear records the handlers
 * work on, and teardown stores the loose gears' places before freeing them.
 */
#include "PuzzleEngrenage.h"

#include <cmath>
#include <tinyxml.h>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaInputPriority.h"
#include "ui/KaDragFrame.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

// Serves three ways: the name in the settings, the root layout that pointerPlace measures the
// pointer in, and the name showHelp hands to localisedText.
const char* const kName = "PuzzleEngrenage";
const float kPi = 3.14159265358979f;
// The five fixed gears the machinery works with.
const int kMachineGears = 5;
// The gear on the lever and the first gear its swing can run into.
const int kLeverGear = 4;
// An index into gears, so it relies on bindWidgets adding the five fixed gears before the mobile
// ones. A sixth fixed gear would take index 5 and be tested against the lever's swing as if it
// were loose.
const unsigned int kFirstLoose = 5;

Puzzle::Settings gearSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.layoutName = "puzzleEngrenage";
    settings.clearsInGame = true;
    // No win: the warp script decides from the boat's reports.
    settings.runsVictoryTimer = false;
    settings.testsVictoryOnEnter = false;
    return settings;
}

// A rotation of degrees about the positive z axis.
KaQuaternion aboutZ(float degrees)
{
    const float theta = degrees * kPi / 180.0f;
    // A unit quaternion holds half the angle: 90 degrees gives z = sin 45° = 0.707 and w = cos 45°
    // = 0.707.
    return KaQuaternion(0.0f, 0.0f, std::sin(theta / 2.0f), std::cos(theta / 2.0f));
}

} // namespace

// --------------------------------------------------------------- the gear

Engrenage::Engrenage(const KaString& gearName, bool locked, bool isDriver, bool isDriven, bool isMobile)
    : name(gearName),
      mobile(isMobile),
      direction(true),
      lockedDirection(locked),
      turning(false),
      driver(isDriver),
      driven(isDriven),
      angle(0),
      button(nullptr),
      lastValidPosition(0.0f, 0.0f, 0.0f),
      conflict(nullptr),
      puzzle(nullptr)
{
}

// Turns the gear ten degrees, so a full turn takes 36 ticks, about 3.6 seconds. Going back adds
// 350 instead of subtracting 10, which keeps the angle from dropping below zero: 0 becomes 350,
// then 340.
void Engrenage::rotate()
{
    if (!turning)
        return;
    angle = direction ? (angle + 10u) % 360u : (angle + 350u) % 360u;
    if (button)
        button->setRotation(aboutZ(-float(angle)));
}

// A turning gear asked for the opposite direction is a jam, reported through conflict, which
// points at the puzzle's blocked. The test comes before the lock check, so a driver, whose
// direction is locked, reports a jam too though it keeps its direction.
void Engrenage::setDirection(bool d)
{
    if (turning && direction != d && conflict)
        *conflict = true;
    if (!lockedDirection)
        direction = d;
}

// The button's signal is bound to the record, not to the puzzle, so that the press arrives with
// the gear's name.
bool Engrenage::onDown()
{
    if (puzzle)
        puzzle->onGearDown(name);
    return false;
}

bool Engrenage::onUp()
{
    if (puzzle)
        puzzle->onGearUp(name);
    return false;
}

// ------------------------------------------------------------- the puzzle

PuzzleEngrenage::PuzzleEngrenage(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, gearSettings()),
      dragging(false),
      heldGear(nullptr),
      boatPosition(true),
      levier(false),
      boatAngle(0),
      blocked(false),
      m_drags(true),
      m_leverPressed(false),
      m_drag(this, &PuzzleEngrenage::onMouseMove, KaInputPriority::AfterWidgets)
{
    // Connected once for the object's life; bindWidgets starts the timer and teardown stops it,
    // visit by visit.
    tickTimer.onAlarm.add(this, &PuzzleEngrenage::onTick);
}

PuzzleEngrenage::~PuzzleEngrenage()
{
    // The drag, the connections and the timer go first, so that none of them can call a handler
    // while the gears are being freed.
    m_drag.disconnect();
    m_visit.clear();
    tickTimer.clearAlarm();
    tickTimer.stop();
    clearGears();
}

void PuzzleEngrenage::clearGears()
{
    // The records are ours; their buttons the GUI's, which must not call
    // a record that is gone.
    m_gearPresses.clear();
    for (unsigned int i = 0; i < gears.size(); ++i)
        delete gears[i];
    gears.clear();
    heldGear = nullptr;
}

Engrenage* PuzzleEngrenage::findGear(const KaString& name)
{
    for (unsigned int i = 0; i < gears.size(); ++i)
        if (gears[i]->name == name)
            return gears[i];
    return nullptr;
}

// The gear's centre, its origin taken through its matrix. A gear on the lever also goes through
// the lever's matrix, so its centre moves as the lever swings; without that, update() could not
// see it run into a loose gear.
KaVector3f32 PuzzleEngrenage::gearCentre(Engrenage& gear)
{
    if (!gear.button)
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    KaMatrix4x4 m = gear.button->transformationMatrix();
    KaI3DObject2* parent = gear.button->parent();
    if (parent && parent->name() == "EngrenageLevier")
        m = parent->transformationMatrix() * m;
    return m * KaVector3f32(0.0f, 0.0f, 0.0f);
}

namespace {

// d2 and the band's bounds of two gears.
void gearDistances(Engrenage& a, Engrenage& b, float& d2, float& m2, float& s2)
{
    // Compares squares, which needs no square root. Two gears 100 and 60 high touch at s = 50 + 30
    // = 80, and m is 90% of that, 72. So they mesh from 72 to 80 apart (5184 to 6400 squared),
    // overlap below 72 and are apart beyond 80.
    const KaVector3f32 ca = PuzzleEngrenage::gearCentre(a);
    const KaVector3f32 cb = PuzzleEngrenage::gearCentre(b);
    const float dx = std::fabs(ca.x - cb.x);
    const float dy = std::fabs(ca.y - cb.y);
    d2 = dx * dx + dy * dy;
    const float ha = a.button ? a.button->size().y : 0.0f;
    const float hb = b.button ? b.button->size().y : 0.0f;
    const float s = 0.5f * ha + 0.5f * hb;
    const float m = s * 90.0f / 100.0f;
    m2 = m * m;
    s2 = s * s;
}

} // namespace

bool PuzzleEngrenage::areMeshing(Engrenage& a, Engrenage& b)
{
    if (a.name == b.name)
        return false;
    float d2 = 0.0f, m2 = 0.0f, s2 = 0.0f;
    gearDistances(a, b, d2, m2, s2);
    return m2 <= d2 && d2 <= s2;
}

bool PuzzleEngrenage::areOverlapping(Engrenage& a, Engrenage& b)
{
    // A gear is at distance 0 from itself. Without this test the drag handlers, which go through
    // the whole list, would find the held gear overlapping itself and refuse every place.
    if (a.name == b.name)
        return false;
    float d2 = 0.0f, m2 = 0.0f, s2 = 0.0f;
    gearDistances(a, b, d2, m2, s2);
    return d2 < m2;
}

// Passes motion from each driver or driven gear to its neighbours, in the opposite direction.
// Three gears that all mesh jam: A turning true sets B and C to false, then B asks C for true and
// C reports the conflict. The list is walked once, so motion towards a gear earlier in the list
// goes on from there only at the next update. The flag is taken by reference because setDirection
// can raise it during the walk.
void PuzzleEngrenage::propagate(KaArray<Engrenage*>& list, const bool& blocked)
{
    const unsigned int n = list.size();
    for (unsigned int i = 0; i < n; ++i) {
        Engrenage& from = *list[i];
        for (unsigned int j = 0; j < n; ++j) {
            if (!(from.driver || from.driven) || !areMeshing(from, *list[j]))
                continue;
            Engrenage& to = *list[j];
            to.setDirection(!from.direction);
            if (from.turning)
                to.turning = true;
            to.driven = true;
            if (blocked)
                KaLog("[PuzzleEngrenage] update: angrenage %d blocked by eng %d\n", int(j), int(i));
        }
        // A gear cut off from the train stops here. If a later gear in the list still reaches it,
        // that one sets it turning again in the same pass.
        if (!from.driver && !from.driven)
            from.turning = false;
    }
}

// ------------------------------------------------------------------ enter

Engrenage* PuzzleEngrenage::addGear(const KaString& name, bool fixedDriver, bool mobile, bool bound)
{
    // The numbered series end at their first gap: an unchecked lookup.
    KaButtonLayout* button = gui.buttonLayout(name);
    if (!button)
        return nullptr;
    Engrenage* gear = new Engrenage(name, fixedDriver, fixedDriver, fixedDriver, mobile);
    gear->button = button;
    gear->conflict = &blocked;
    gear->puzzle = this;
    if (mobile)
        gear->lastValidPosition = button->userPosition();
    if (bound) {
        m_gearPresses.add(button->onDownSignal, gear, &Engrenage::onDown);
        m_gearPresses.add(button->onUpSignal, gear, &Engrenage::onUp);
    }
    gears.pushBack(gear);
    return gear;
}

void PuzzleEngrenage::bindWidgets()
{
    // Read first, since the drag connection, the gears' press signals and the choice of the iPhone
    // gears below all depend on it.
    m_drags = isClickPlatform(KaCore::instance()->getTag("platform"));

    guiRotationAnimation(gui, "manivelleRotation");
    if (KaLuaGUI::PositionAnimation* up = guiPositionAnimation(gui, "boatUp")) {
        m_visit.add(up->onFinished, this, &PuzzleEngrenage::onBoatUp);
        up->target = guiSprite(gui, "boatUpAndDownSprite");
    }
    if (KaLuaGUI::PositionAnimation* down = guiPositionAnimation(gui, "boatDown")) {
        m_visit.add(down->onFinished, this, &PuzzleEngrenage::onBoatDown);
        down->target = guiSprite(gui, "boatUpAndDownSprite");
    }
    KaLayout* lever = guiNode(gui, "EngrenageLevier");
    const char* const leftEnds[] = {"leverLeft", "leverLeftBack"};
    const char* const rightEnds[] = {"leverRight", "leverRightBack"};
    // Both swings that end on the left share one handler: the plain throw, and the way back from a
    // throw to the right that hit a gear. The right side works the same way.
    for (const char* name : leftEnds)
        if (KaLuaGUI::RotationAnimation* animation = guiRotationAnimation(gui, name)) {
            animation->onFinished.add(this, &PuzzleEngrenage::onLeverLeftFinished);
            animation->target = lever;
        }
    for (const char* name : rightEnds)
        if (KaLuaGUI::RotationAnimation* animation = guiRotationAnimation(gui, name)) {
            animation->onFinished.add(this, &PuzzleEngrenage::onLeverRightFinished);
            animation->target = lever;
        }
    if (KaLuaGUI::RotationAnimation* turn = guiRotationAnimation(gui, "boatRotation")) {
        turn->onFinished.add(this, &PuzzleEngrenage::onBoatRotation);
        turn->target = guiSprite(gui, "boatRotationSprite");
    }
    if (KaLuaGUI::RotationAnimation* crank = guiRotationAnimation(gui, "manivelleRotation")) {
        crank->onFinished.add(this, &PuzzleEngrenage::onCrankFinished);
        crank->target = guiButton(gui, "manivelle");
    }
    if (m_drags)
        m_drag.connect();

    // The animation moves the boat only during a move, so a boat that was left down is put at its
    // lower place by hand.
    if (!boatPosition)
        if (KaSpriteLayout* boat = guiSprite(gui, "boatUpAndDownSprite"))
            boat->setPosition(KaVector3f32(0.5f, 1.0f, 0.0f));
    // Angles in radians about the negative z axis: 5.497787 is 315 degrees and 0.7853982 is 45, so
    // the lever's two ends lie a quarter turn apart, matching levier true for left and false for
    // right.
    if (lever)
        lever->setRotation(KaQuaternion::fromAxisAngle(KaVector3f32(0.0f, 0.0f, -1.0f),
                                                       levier ? 5.497787f : 0.7853982f));
    showLeverSprites();
    if (KaButtonLayout* crank = guiButton(gui, "manivelle"))
        crank->onValidatedSignal.add(this, &PuzzleEngrenage::onManivelle);
    m_leverPressed = false;
    if (KaButtonLayout* button = guiButton(gui, "levier")) {
        button->onDownSignal.add(this, &PuzzleEngrenage::onLeverDown);
        button->onUpSignal.add(this, &PuzzleEngrenage::onLeverUp);
    }

    clearGears();
    if (KaSpriteLayout* boat = guiSprite(gui, "boatRotationSprite"))
        boat->setRotation(aboutZ(float(boatAngle)));
    // The first two fixed gears are the drivers that the crank turns. The fixed gears must come
    // before the mobile ones, because kFirstLoose counts on that order.
    for (int n = 0; addGear(numberedName("EngrenageFixe", n), n < 2, false, m_drags); ++n) {
    }
    // The machinery's gears are required: a missing one is logged once.
    for (int n = 0; n < kMachineGears; ++n)
        if (!findGear(numberedName("EngrenageFixe", n)))
            guiButton(gui, numberedName("EngrenageFixe", n));
    for (int n = 0; addGear(numberedName("EngrenageMobile", n), false, true, m_drags); ++n) {
    }
    for (int n = 0;; ++n) {
        const KaString name = numberedName("iPhoneEngrenageMobile", n);
        KaButtonLayout* button = gui.buttonLayout(name);
        if (!button)
            break;
        // Where gears can be dragged, this series is only hidden and gets no records, so it takes
        // no part in the meshing. Elsewhere its gears join the list without press signals.
        if (m_drags)
            button->setVisible(false);
        else
            addGear(name, false, true, false);
    }

    // Puts the loose gears back where the last visit or the loaded game left them. A stored name
    // with no gear here is skipped, and of two entries with one name the later wins.
    // lastValidPosition follows, so that a refused drop returns to this place.
    for (unsigned int k = 0; k < storedPositions.size(); ++k) {
        const EngrenageData& stored = storedPositions[k];
        Engrenage* gear = findGear(stored.name);
        if (!gear)
            continue;
        const KaVector3f32 place(stored.x, stored.y, 0.0f);
        gear->button->setPosition(place);
        gear->lastValidPosition = place;
        const KaVector3f32 at = gear->button->userPosition();
        KaLog("[PuzzleEngrenage] enter - eng %s - %fx%f\n", gear->name.c_str(), double(at.x), double(at.y));
    }
    dragging = false;
    heldGear = nullptr;

    tickTimer.start();
    tickTimer.setAlarm(uint64_t(kTick));
    notify.reset(guiText(gui, "text"));
}

void PuzzleEngrenage::readValues()
{
    // The sound loops, so it plays until something stops it: the end of the crank or of a boat
    // move, a jam, or teardown.
    gearSound.stop();
    gearSound.setLoop(true);
    const KaString sound = guiString(gui, "soundEngrenage");
    if (!sound.isEmpty())
        gearSound.setFilePath(KaPath(sound));
    gearSound.volume(0.2f);
    gearSound.setChannelName("sfx");
    showHelp("help0", KaString());
    blocked = false;
}

// Looks the text up in steps: the script value valueName gives a text id, the language file gives
// its text, and "textFormat" wraps it before it joins the queue.
void PuzzleEngrenage::showHelp(const KaString& valueName, const KaString& name)
{
    const KaString key = guiString(gui, valueName);
    const KaString text = localisedText(m_context.locFile(), key, kName);
    notify.push(KaFillFormat(guiString(gui, "textFormat"), text), KaString(), true, false, name);
}

// ------------------------------------------------------------------ leave

void PuzzleEngrenage::teardown()
{
    notify.clear();
    notify.listener = nullptr;
    gearSound.stop();
    // The places are read from the buttons through the records, so this must come before
    // clearGears. saveState writes this list, not the gears' current places.
    storedPositions.clear();
    for (unsigned int i = 0; i < gears.size(); ++i) {
        Engrenage& gear = *gears[i];
        if (gear.mobile) {
            const KaVector3f32 at = gear.button->userPosition();
            storedPositions.pushBack(EngrenageData{gear.name, at.x, at.y});
        }
    }
    clearGears();
    dragging = false;
    m_drag.disconnect();
    m_visit.clear();
    tickTimer.clearAlarm();
    tickTimer.stop();
}

// --------------------------------------------------------------- the tick

bool PuzzleEngrenage::onTick()
{
    if (!gui.loaded)
        return false;
    // The gears turn by what the previous update decided; the update below then sets the
    // directions and stops that the next tick shows.
    for (unsigned int i = 0; i < gears.size(); ++i)
        gears[i]->rotate();
    // The alarm counts from now: the next tick 100 ms on.
    tickTimer.setAlarm(uint64_t(kTick));
    update();
    return false;
}

// ------------------------------------------------------------- the drags

void PuzzleEngrenage::enableGearButtons(bool enable)
{
    for (unsigned int i = 0; i < gears.size(); ++i)
        gears[i]->button->setEnable(enable);
}

// Forgets which gears are driven, leaving only the drivers, so that the next propagate finds the
// train afresh. Without it a gear moved out of the train would still count as driven and keep
// turning.
void PuzzleEngrenage::resetDrive()
{
    for (unsigned int i = 0; i < gears.size(); ++i)
        gears[i]->driven = gears[i]->driver;
}

bool PuzzleEngrenage::onGearDown(const KaString& name)
{
    Engrenage* gear = findGear(name);
    if (!gear || !gear->mobile || !gui.loaded)
        return false;
    // The other gears are disabled while one is held, so a second press cannot start another drag;
    // onGearUp enables them again.
    for (unsigned int i = 0; i < gears.size(); ++i)
        if (gears[i] != gear)
            gears[i]->button->setEnable(false);
    gear->lastValidPosition = gear->button->userPosition();
    dragging = true;
    m_drag.start();
    // Drawn above the other gears.
    if (KaLayout* layout = guiNode(gui, "EngrenageLayout")) {
        if (gear->button->parent() == layout) {
            layout->removeChild(gear->button);
            layout->addChild(gear->button);
        }
    }
    heldGear = gear;
    return false;
}

// Turns the pointer's position into fractions of the root's size, held inside "bounds". The
// position of "bounds" is already a fraction but its size is not, hence the division: at 0.2 and
// 600 wide in a root 1000 wide, it allows 0.2 to 0.8, so 0.9 becomes 0.8. False leaves the gear
// where it is.
bool PuzzleEngrenage::pointerPlace(const KaVector2s32& windowPosition, KaVector3f32& place)
{
    KaLayout* root = guiNode(gui, kName);
    KaVector3f32 shares;
    if (!root || !KaDragFrame::sharesIn(*root, windowPosition, shares))
        return false;
    const KaVector3f32 size = root->size();
    float u = shares.x;
    float v = shares.y;
    if (KaButtonLayout* bounds = guiButton(gui, "bounds")) {
        const KaVector3f32 at = bounds->userPosition();
        const KaVector3f32 extent = bounds->size();
        if (at.x > u)
            u = at.x;
        if (u > at.x + extent.x / size.x)
            u = at.x + extent.x / size.x;
        if (at.y > v)
            v = at.y;
        if (v > at.y + extent.y / size.y)
            v = at.y + extent.y / size.y;
    }
    place = KaVector3f32(u, v, 0.0f);
    return true;
}

// setPosition can run onGearUp before it returns, which clears heldGear; the caller must then
// leave lastValidPosition alone.
bool PuzzleEngrenage::stillHeld(Engrenage& gear)
{
    return heldGear == &gear && gear.button->state() == KaButtonLayout::Down;
}

bool PuzzleEngrenage::onMouseMove(unsigned int)
{
    if (!heldGear || !gui.loaded)
        return false;
    Engrenage& gear = *heldGear;
    KaVector3f32 place;
    if (!pointerPlace(m_drag.step(), place))
        return false;
    gear.button->setPosition(place);
    // Held back at an edge, the gear may have left the pointer: its button
    // went up and released it there.
    if (!stillHeld(gear))
        return false;
    // The gear follows the pointer even over other gears, but only a place clear of them all
    // becomes lastValidPosition, the one a bad drop falls back to.
    for (unsigned int i = 0; i < gears.size(); ++i)
        if (areOverlapping(gear, *gears[i]))
            return false;
    gear.lastValidPosition = place;
    return false;
}

bool PuzzleEngrenage::onGearUp(const KaString& name)
{
    Engrenage* gear = findGear(name);
    if (!gear || !dragging || !gear->mobile || !gui.loaded)
        return false;
    // Cleared before the buttons are enabled, because enabling a button also sends it up, and
    // those calls must find no drag to end.
    dragging = false;
    for (unsigned int i = 0; i < gears.size(); ++i) {
        if (areOverlapping(*gear, *gears[i])) {
            gear->button->setPosition(gear->lastValidPosition);
            break;
        }
    }
    gear->lastValidPosition = gear->button->userPosition();
    enableGearButtons(true);
    resetDrive();
    // Must come before update(), which does nothing while a gear is held.
    heldGear = nullptr;
    update();
    return false;
}

// ------------------------------------------------------- the machinery

bool PuzzleEngrenage::isRunningAnimation(const char* name) const
{
    KaAnimation* animation = gui.rotationLinearAnimation(name);
    if (!animation)
        animation = gui.layoutPositionLinearAnimation(name);
    // An animation found under neither kind counts as not running.
    return animation && !animation->timer.stopped;
}

void PuzzleEngrenage::playAnimation(const char* name)
{
    KaAnimation* animation = gui.rotationLinearAnimation(name);
    if (!animation)
        animation = gui.layoutPositionLinearAnimation(name);
    if (animation)
        animation->resume();
    else if (KaString(name).find("boat") && !KaString(name).find("Rotation"))
        guiPositionAnimation(gui, name); // logs the missing one once
    else
        guiRotationAnimation(gui, name);
}

void PuzzleEngrenage::stopAnimation(const char* name)
{
    if (KaAnimation* animation = gui.rotationLinearAnimation(name))
        animation->stop();
    else if (KaAnimation* position = gui.layoutPositionLinearAnimation(name))
        position->stop();
}

// Needed to stop the train: propagate clears turning only on gears that are not driven, so the
// others would turn on without it.
void PuzzleEngrenage::stopAllGears()
{
    for (unsigned int i = 0; i < gears.size(); ++i)
        gears[i]->turning = false;
}

// Locks the lever, the gears and the way out while the boat moves, so the train cannot be changed
// in mid-move; the handlers at the end of each move unlock them.
void PuzzleEngrenage::enableControls(bool enable)
{
    // A disabled button forgets its presses.
    m_leverPressed = false;
    if (KaButtonLayout* button = guiButton(gui, "levier"))
        button->setEnable(enable);
    enableGearButtons(enable);
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->setEnable(enable);
    if (KaButtonLayout* bounds = guiButton(gui, "bounds"))
        bounds->setEnable(enable);
}

void PuzzleEngrenage::showLeverSprites()
{
    guiSetVisible(gui, "levierGauche", levier);
    guiSetVisible(gui, "levierDroite", !levier);
}

// The machine's answer to a jam or a wrong direction. Clearing blocked here lets the player
// rearrange the gears and try the crank again.
void PuzzleEngrenage::stopMachine()
{
    stopAllGears();
    blocked = false;
    stopAnimation("manivelleRotation");
    gearSound.stop();
}

// Only the two drivers start here; the next update carries the motion to the rest. Clicks while
// the crank still turns are ignored.
bool PuzzleEngrenage::onManivelle()
{
    if (!gui.loaded || isRunningAnimation("manivelleRotation"))
        return false;
    gearSound.play();
    for (int n = 0; n < 2; ++n)
        if (Engrenage* driver = findGear(numberedName("EngrenageFixe", n)))
            driver->turning = true;
    playAnimation("manivelleRotation");
    return false;
}

bool PuzzleEngrenage::onCrankFinished()
{
    // If the crank ends while the boat moves, the gears and the sound go on, and the boat's own
    // end handler stops them.
    if (!gui.loaded || isRunningAnimation("boatRotation") || isRunningAnimation("boatUp") ||
        isRunningAnimation("boatDown"))
        return false;
    stopAllGears();
    gearSound.stop();
    return false;
}

bool PuzzleEngrenage::onLeverDown()
{
    m_leverPressed = true;
    return false;
}

bool PuzzleEngrenage::onLeverUp()
{
    // The button also goes up when it is enabled again: only a press's end
    // throws the lever, wherever a drag takes it.
    if (!m_leverPressed)
        return false;
    m_leverPressed = false;
    return onLevier();
}

// Throws the lever to its other side. The gear on it is taken out of the train for the swing, and
// levier changes at the start of the swing, not its end, so update() must flip it back if the
// swing is cut short. The button stays off until the swing ends.
bool PuzzleEngrenage::onLevier()
{
    m_leverPressed = false;
    if (!gui.loaded)
        return false;
    playAnimation(levier ? "leverRight" : "leverLeft");
    if (Engrenage* swung = findGear(numberedName("EngrenageFixe", kLeverGear))) {
        swung->turning = false;
        swung->driven = false;
    }
    levier = !levier;
    showLeverSprites();
    if (KaButtonLayout* button = guiButton(gui, "levier"))
        button->setEnable(false);
    return false;
}

bool PuzzleEngrenage::onLeverLeftFinished()
{
    if (!gui.loaded)
        return false;
    if (KaButtonLayout* button = guiButton(gui, "levier"))
        button->setEnable(true);
    // The gear on the lever has moved, so the train is worked out anew from the drivers.
    resetDrive();
    return false;
}

bool PuzzleEngrenage::onLeverRightFinished()
{
    return onLeverLeftFinished();
}

void PuzzleEngrenage::update()
{
    // Nothing is decided while a gear is held, as it may be passing over others.
    if (!gui.loaded || heldGear)
        return;

    Engrenage* swung = findGear(numberedName("EngrenageFixe", kLeverGear));
    const bool left = isRunningAnimation("leverLeft");
    if (swung && (left || isRunningAnimation("leverRight"))) {
        // A swing that runs into a loose gear turns back from where it is. Thrown left, levier is
        // already true; on contact "leverLeft" stops, "leverRightBack" starts from the present
        // rotation and levier returns to false. The way back has a name of its own, so it is not
        // tested for contact.
        for (unsigned int i = kFirstLoose; i < gears.size(); ++i) {
            if (!areOverlapping(*swung, *gears[i]))
                continue;
            KaLayout* lever = guiNode(gui, "EngrenageLevier");
            const KaQuaternion r = lever ? lever->rotation() : KaQuaternion();
            stopAnimation(left ? "leverLeft" : "leverRight");
            const char* backName = left ? "leverRightBack" : "leverLeftBack";
            if (KaLuaGUI::RotationAnimation* back = guiRotationAnimation(gui, backName)) {
                back->startValue = r;
                back->resume();
            }
            levier = !levier;
            showLeverSprites();
            break;
        }
    }

    propagate(gears, blocked);

    Engrenage* lift = findGear(numberedName("EngrenageFixe", 2));
    if (lift && lift->turning && !isRunningAnimation("boatUp") && !isRunningAnimation("boatDown")) {
        // The drivers turn with direction true and each mesh reverses it, so this gear needs an
        // odd number of meshes from a driver to get false. Gear 3 below needs an even number to
        // get true. The wrong direction stops the machine just as a jam does.
        if (!lift->direction && !blocked) {
            guiSetVisible(gui, "upAndDownOff", false);
            guiSetVisible(gui, "upAndDownOn", true);
            playAnimation(boatPosition ? "boatDown" : "boatUp");
            enableControls(false);
        } else {
            stopMachine();
        }
    }
    Engrenage* turn = findGear(numberedName("EngrenageFixe", 3));
    if (turn && turn->turning && !isRunningAnimation("boatRotation")) {
        if (turn->direction && !blocked) {
            guiSetVisible(gui, "rotationOff", false);
            guiSetVisible(gui, "rotationOn", true);
            if (KaLuaGUI::RotationAnimation* rotation = guiRotationAnimation(gui, "boatRotation")) {
                rotation->startValue = aboutZ(float(boatAngle));
                // A quarter turn back, left negative on purpose: from 0 the animation ends at -90,
                // and onBoatRotation then stores 270, the same orientation.
                rotation->endValue = aboutZ(float(boatAngle - 90));
                rotation->resume();
            }
            enableControls(false);
        } else {
            stopMachine();
        }
    }
}

void PuzzleEngrenage::endBoatMove(bool up)
{
    boatPosition = up;
    // Without this the lift gear would still be turning at the next update and send the boat
    // straight back.
    stopAllGears();
    guiSetVisible(gui, "upAndDownOff", true);
    guiSetVisible(gui, "upAndDownOn", false);
    enableControls(true);
    reportBoatMove("PuzzleEngrenageBoatPosition", KaVariant(KaString(up ? "UP" : "DOWN")));
    gearSound.stop();
}

void PuzzleEngrenage::reportBoatMove(const char* function, const KaVariant& value)
{
    // The script opens the gate, out of sight behind the puzzle: the
    // puzzle says so in its own line.
    const KaString gate = guiString(gui, "gateGlobal");
    // The flag is read before and after the script's call, so the line shows only when this move
    // opened the gate, not when it was open already. gui.loaded is tested after the call too,
    // since the line needs the GUI's values.
    const bool wasOpen = !gate.isEmpty() && warpScriptFlag(m_context, gate);
    callWarpScript(m_context, function, value);
    if (gui.loaded && !gate.isEmpty() && !wasOpen && warpScriptFlag(m_context, gate))
        showHelp("gateText", KaString());
}

bool PuzzleEngrenage::onBoatUp()
{
    if (gui.loaded)
        endBoatMove(true);
    return false;
}

bool PuzzleEngrenage::onBoatDown()
{
    if (gui.loaded)
        endBoatMove(false);
    return false;
}

bool PuzzleEngrenage::onBoatRotation()
{
    if (!gui.loaded)
        return false;
    stopAllGears();
    guiSetVisible(gui, "rotationOff", true);
    guiSetVisible(gui, "rotationOn", false);
    // Adding 270 takes off a quarter turn without going below zero: 0, 270, 180, 90, then 0 again.
    // These are the four values loadState accepts.
    boatAngle = (boatAngle + 270) % 360;
    reportBoatMove("PuzzleEngrenageBoatAngle", KaVariant(int32_t(boatAngle)));
    enableControls(true);
    gearSound.stop();
    return false;
}

// ---------------------------------------------------------- save and load

void PuzzleEngrenage::resetState()
{
    boatPosition = true;
    levier = false;
    clearGears();
    // With no stored places, the next visit leaves the loose gears where the GUI script puts them.
    storedPositions.clear();
    boatAngle = 0;
}

void PuzzleEngrenage::saveState(TiXmlElement& element)
{
    element.SetAttribute("boatPosition", boatPosition ? 1 : 0);
    element.SetAttribute("boatAngle", boatAngle);
    element.SetAttribute("levier", levier ? 1 : 0);
    for (unsigned int k = 0; k < storedPositions.size(); ++k) {
        TiXmlElement* child = new TiXmlElement("Engrenage");
        child->SetAttribute("id", storedPositions[k].name.c_str());
        KaString x, y;
        x.format("%f", double(storedPositions[k].x));
        y.format("%f", double(storedPositions[k].y));
        child->SetAttribute("x", x.c_str());
        child->SetAttribute("y", y.c_str());
        // The element takes ownership of the child, which is why it is created with new and not
        // deleted here.
        element.LinkEndChild(child);
    }
}

// An attribute that is missing or unreadable leaves its field as it was, so a partial element
// still loads.
void PuzzleEngrenage::loadState(const TiXmlElement& element)
{
    int value = 0;
    if (readWholeAttribute(element, "boatPosition", value) == KaAttributeRead::Read)
        boatPosition = value > 0;
    if (readWholeAttribute(element, "boatAngle", value) == KaAttributeRead::Read) {
        // Only quarter turns reach the boat; anything else is no angle of it.
        if (value == 0 || value == 90 || value == 180 || value == 270)
            boatAngle = value;
        else
            KaLog("[PuzzleEngrenage] load - boatAngle %d is no quarter turn: %d kept\n", value, boatAngle);
    }
    if (readWholeAttribute(element, "levier", value) == KaAttributeRead::Read)
        levier = value > 0;
    storedPositions.clear();
    for (const TiXmlElement* child = element.FirstChildElement("Engrenage"); child;
         child = child->NextSiblingElement("Engrenage")) {
        EngrenageData data;
        const char* id = child->Attribute("id");
        data.name = id ? id : "";
        const bool hasX = kaReadFloatAttribute(*child, "x", data.x) == KaAttributeRead::Read;
        const bool hasY = kaReadFloatAttribute(*child, "y", data.y) == KaAttributeRead::Read;
        if (!hasX || !hasY) {
            KaLog("[PuzzleEngrenage] load - gear \"%s\" without a readable x and y: it keeps its place\n",
                  data.name.c_str());
            continue;
        }
        // Off the screen a gear could never be dragged back.
        if (!(data.x >= 0.0f && data.x <= 1.0f && data.y >= 0.0f && data.y <= 1.0f)) {
            KaLog("[PuzzleEngrenage] load - gear \"%s\" at %s x %s, off the screen: it keeps its place\n",
                  data.name.c_str(), child->Attribute("x"), child->Attribute("y"));
            continue;
        }
        storedPositions.pushBack(data);
    }
}

const PuzzleEntry PuzzleEngrenage::entry = PuzzleEntryOf<PuzzleEngrenage>::kit()
                                           .in("puzzleLayout")
                                           .holding(PuzzleEntry::HoldsScreen)
                                           .keptWhenTried("PuzzleEngrenage")
                                           .startedBy(92, "PuzzleEngrenageStart", PuzzleEntry::Covering);
