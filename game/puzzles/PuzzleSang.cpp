/*
 * Runs three drops along scripted paths as a chain of animations and judges what they cross.
 * onPlay starts a move for each drop; a finished move advances pathStep and starts a corner turn,
 * and a finished turn starts the next move. Alongside, onTick samples the drops' positions, marks
 * or fails squares and interrupts a move for an active button's turn. pathStep, turnReady and
 * endAngleOk carry each drop's progress between these callbacks, and resetBoard must restore them
 * before another run. Failure goes through stopRun, whose alarm resets the board; success runs
 * from checkVerdict through the victory animations.
 */
#include "PuzzleSang.h"

#include <cmath>
#include <cstdlib>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "media/KaSoundManager.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings bloodSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleSang";
    settings.hidesMarkers = true;
    settings.clearsInGame = true;
    settings.quitWithoutScript = true;
    settings.victoryDelay = 2;
    // Only a run's verdict wins.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// The restart alarm is the one second before a failed board resets, so a tick is a tenth of a
// second. Curve durations are in milliseconds instead. At 100 picture pixels a second a drop
// travels 10 between ticks, so an area shorter than that along the path could be passed unseen.
const uint64_t kTick = 100000;
const uint64_t kRestart = 1000000;
// Set when the widgets are bound. A button's turn puts its own duration in its place, and later
// corner turns of that drop keep it.
const float kFirstTurnMs = 1000.0f;
const float kPi = 3.1415927f;
// The order is shared with setButtonLayouts: state 0 is up, 1 down, 2 rollover. State 0 is also
// the picture that tells whether a button is active.
const char* const kStates[3] = {"Up", "Down", "Rollover"};

KaArray<float> linearCurve()
{
    KaArray<float> curve;
    curve.pushBack(0.0f);
    curve.pushBack(1.0f);
    return curve;
}

KaString stateSprite(bool active, int state, int k)
{
    KaString name;
    name.format("%s%s%d", active ? "active" : "inactive", kStates[state], k);
    return name;
}

KaString pathValue(int i, int j)
{
    KaString name;
    name.format("path%dStep%d", i, j);
    return name;
}

KaVector3f32 scaled(const KaVector3f32& v, const KaVector3f32& by)
{
    return KaVector3f32(v.x * by.x, v.y * by.y, v.z * by.z);
}

KaVector3f32 divided(const KaVector3f32& v, const KaVector3f32& by)
{
    return KaVector3f32(v.x / by.x, v.y / by.y, v.z / by.z);
}

KaVector3f32 minus(const KaVector3f32& a, const KaVector3f32& b)
{
    return KaVector3f32(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The rotation's axis has its z towards the viewer.
bool turnsBack(const KaQuaternion& q)
{
    float angle = 0.0f;
    KaVector3f32 axis;
    q.toAxisAngle(angle, axis);
    return axis.z > 0.0f;
}

} // namespace

PuzzleSang::PuzzleSang(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, bloodSettings()),
      backgroundSize(0.0f, 0.0f, 0.0f),
      pictureSize(0.0f, 0.0f, 0.0f),
      squareRotations{0, 0, 0, 0, 0, 0},
      m_canRun(false)
{
    // The per-drop arrays get their three elements here; resetBoard and the run only write to them
    // by index.
    for (int i = 0; i < kDrops; ++i) {
        pathStep.pushBack(0);
        turnReady.pushBack(true);
        endAngleOk.pushBack(false);
        victoryAngles.pushBack(0);
    }
    // The timers belong to the object and are connected once, for its whole life. The animations'
    // ends are connected at each visit instead and released in teardown.
    tickTimer.onAlarm.add(this, &PuzzleSang::onTick);
    restartTimer.onAlarm.add(this, &PuzzleSang::onRestartAlarm);
    for (int i = 0; i < kDrops; ++i) {
        rotationAnimations[i].setCurve(linearCurve());
        moveAnimations[i].setCurve(linearCurve());
    }
}

PuzzleSang::~PuzzleSang()
{
    for (int i = 0; i < kDrops; ++i) {
        rotationAnimations[i].stop();
        moveAnimations[i].stop();
    }
}

KaQuaternion PuzzleSang::angleQuaternion(int degrees)
{
    const float h = float(degrees) * kPi / 180.0f * 0.5f;
    return KaQuaternion(0.0f, 0.0f, -std::sin(h), std::cos(h));
}

int PuzzleSang::angleOf(const KaQuaternion& rotation)
{
    float angle = 0.0f;
    KaVector3f32 axis;
    rotation.toAxisAngle(angle, axis);
    // A w a rounding past 1 has no arc cosine: the rotation is none.
    if (!std::isfinite(angle))
        angle = 0.0f;
    // The whole degrees are negated and taken off 10, which opens each window 10 degrees early: 80
    // gives (10 + 80) / 90 = 1, hence 90, while 79 gives 0 and 169 still gives 90.
    const int a = int(angle * -180.0f / kPi);
    const int r = ((10 - a) / 90) * 90;
    // A quarter turn about the normal facing the viewer reads 360 - 90 = 270. With such an axis
    // and hardly any angle the result is 360, not 0, which is why onDropMoved takes it modulo 360.
    return axis.z > 0.0f ? 360 - r : r;
}

int PuzzleSang::cornerTurn(const KaVector3f32& in, const KaVector3f32& out)
{
    const float d = in.x * out.x + in.y * out.y + in.z * out.z;
    // The comparison is exact. Segments parallel to the axes meet it, since each product then has
    // a zero factor; slanted ones may miss it by a rounding.
    if (d != 0.0f) {
        KaLog("[PuzzleSang] a corner from (%g, %g) to (%g, %g) is no right angle: the drop does not turn\n", in.x,
              in.y, out.x, out.y);
        return 0;
    }
    // The sign of the cross product gives the side: in (10, 0) and out (0, 5) give 50, so 90; out
    // (0, -5) gives -50, so -90.
    return in.x * out.y - in.y * out.x > 0.0f ? 90 : -90;
}

float PuzzleSang::moveDuration(const KaVector3f32& from, const KaVector3f32& to, const KaVector3f32& picture)
{
    // Positions are fractions of the picture, so they are scaled back to pixels first: from 0.25
    // to 0.5 across 800 pixels is 200 pixels, hence 2000 ms.
    const float dx = (to.x - from.x) * picture.x;
    const float dy = (to.y - from.y) * picture.y;
    const float dz = (to.z - from.z) * 0.1f;
    return 10.0f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

KaSpriteLayout* PuzzleSang::drop(int i) const
{
    return guiSprite(gui, numberedName("goutte", i));
}

// ---------------------------------------------------------------------------
// The visit

void PuzzleSang::bindWidgets()
{
    // Cleared first, so that a visit without a background does not keep the last one's sizes;
    // readValues then refuses the run.
    backgroundSize = KaVector3f32(0.0f, 0.0f, 0.0f);
    pictureSize = KaVector3f32(0.0f, 0.0f, 0.0f);
    if (KaSpriteLayout* background = guiSprite(gui, "background")) {
        // The depth of 0.1 serves as a divisor: path points have z 0, and 0 / 0.1 stays 0, where a
        // depth of 0 would give no number.
        pictureSize = KaVector3f32(float(background->surface->pictureWidth()),
                                   float(background->surface->pictureHeight()), 0.1f);
        backgroundSize = background->size();
    }

    if (KaButtonLayout* play = guiButton(gui, "play"))
        play->onValidatedSignal.add(this, &PuzzleSang::onPlay);
    for (int k = 0; k < kRoundButtons; ++k)
        if (KaButtonLayout* button = guiButton(gui, numberedName("roundButton", k)))
            button->onValidatedSignal.add(this, &PuzzleSang::onRoundButton, k);

    for (int i = 0; i < kDrops; ++i) {
        KaSpriteLayout* sprite = drop(i);
        // Connected through m_dropMoves because the animations outlive the GUI: without the
        // clearing in teardown, a second visit would have each end handled twice.
        m_dropMoves.add(rotationAnimations[i].onFinished, this, &PuzzleSang::onDropTurned, i);
        rotationAnimations[i].target = sprite;
        rotationAnimations[i].setter = &KaLayout::setRotation;
        rotationAnimations[i].duration = kFirstTurnMs;
        m_dropMoves.add(moveAnimations[i].onFinished, this, &PuzzleSang::onDropMoved, i);
        moveAnimations[i].target = sprite;
        moveAnimations[i].setter = &KaLayout::setPosition;
    }

    KaSpriteLayout* formed = guiSprite(gui, "goutteBas");
    if (formed)
        formed->surface->frameAnimation.onFinished.add(this, &PuzzleSang::onDropFormed);
    if (KaSpriteLayout* beaker = guiSprite(gui, "becher"))
        beaker->surface->frameAnimation.onFinished.add(this, &PuzzleSang::onBeakerFilled);
    if (KaLuaGUI::PositionAnimation* fall = guiPositionAnimation(gui, "goutteBasDown")) {
        fall->onFinished.add(this, &PuzzleSang::onDropFell);
        fall->target = formed;
        fall->setter = &KaI3DObject2::setPosition;
    }
}

// Reads a colon-separated list into count numbers, at most kSquares, the size of the local buffer.
// With "90:180" and a count of 3 the result is 90, 180, 0 and a log line; a negative scan result
// counts as no numbers.
void PuzzleSang::readNumbers(const char* value, int* numbers, int count)
{
    const KaString text = guiString(gui, value);
    int read[kSquares] = {0, 0, 0, 0, 0, 0};
    const int scanned = int(NumberList(text.c_str(), NumberListStyle::Colons).scan(read));
    if (scanned < count)
        KaLog("[PuzzleSang] \"%s\" is \"%s\": %d of %d numbers, the others are 0\n", value, text.c_str(),
              scanned < 0 ? 0 : scanned, count);
    for (int n = 0; n < count; ++n)
        numbers[n] = n < scanned ? read[n] : 0;
}

// Relies on bindWidgets having measured the background, and settles m_canRun, which resetBoard and
// onPlay then obey.
void PuzzleSang::readValues()
{
    readNumbers("squareRotations", squareRotations, kSquares);
    for (int j = 0; j < kSquares; ++j) {
        const KaQuaternion q = angleQuaternion(squareRotations[j]);
        if (KaSpriteLayout* white = guiSprite(gui, numberedName("squareButtonWhite", j)))
            white->setRotation(q);
        if (KaSpriteLayout* red = guiSprite(gui, numberedName("squareButtonRed", j)))
            red->setRotation(q);
    }

    paths.clear();
    m_canRun = true;
    for (int i = 0; i < kDrops; ++i) {
        KaArray<KaVector3f32> path;
        // The first empty value ends the path, so steps must be numbered without a gap. Text that
        // is no point does not end it: the point is added with 0 for whatever could not be read.
        for (int j = 0;; ++j) {
            const KaString text = gui.value(pathValue(i, j)).toString();
            if (text.isEmpty())
                break;
            float x = 0.0f;
            float y = 0.0f;
            if (text.scanf("%fx%f", &x, &y) != 2)
                KaLog("[PuzzleSang] \"%s\" is \"%s\", no point \"x\"\"y\": read as (%g, %g)\n",
                      pathValue(i, j).c_str(), text.c_str(), x, y);
            path.pushBack(KaVector3f32(x, y, 0.0f));
        }
        // A run needs a start and at least one point to move to, and one short path bars the run
        // for all three drops.
        if (path.size() < 2) {
            KaLog("[PuzzleSang] the path of drop %d has %u point(s): no run this visit\n", i, path.size());
            m_canRun = false;
        }
        paths.pushBack(path);
    }
    if (pictureSize.x <= 0.0f || pictureSize.y <= 0.0f) {
        KaLog("[PuzzleSang] \"background\" shows no picture: no run this visit\n");
        m_canRun = false;
    }

    int angles[kDrops] = {0, 0, 0};
    readNumbers("victoryAngles", angles, kDrops);
    victoryAngles.clear();
    for (int i = 0; i < kDrops; ++i)
        victoryAngles.pushBack(angles[i]);
}

void PuzzleSang::drawPieces()
{
    // Comes after readValues, since placing the drops takes the paths and enabling "play" takes
    // m_canRun.
    resetBoard();
    if (tickTimer.stopped)
        tickTimer.start();
    if (restartTimer.stopped)
        restartTimer.start();
    clickSound.setLoop(true);
    const KaString click = guiString(gui, "soundClick");
    if (!click.isEmpty())
        clickSound.load(KaPath(click));
}

void PuzzleSang::teardown()
{
    // stopRun sets the restart alarm, so that alarm has to be cleared after it, or the reset would
    // still fall due once the board is closed.
    stopRun();
    restartTimer.clearAlarm();
    m_dropMoves.clear();
    for (int i = 0; i < kDrops; ++i) {
        // The sprites go with the GUI.
        rotationAnimations[i].target = nullptr;
        moveAnimations[i].target = nullptr;
    }
}

bool PuzzleSang::storeTimeAndLeave()
{
    return onStoreAndLeave();
}

// ---------------------------------------------------------------------------
// The board

void PuzzleSang::setButtonLayouts(int k, bool active)
{
    KaButtonLayout* button = guiButton(gui, numberedName("roundButton", k));
    if (!button)
        return;
    for (int state = 0; state < 3; ++state) {
        KaSpriteLayout* sprite = guiSprite(gui, stateSprite(active, state, k));
        if (!sprite)
            continue;
        button->removeChild(sprite);
        if (state == 0)
            button->setUpLayout(sprite);
        else if (state == 1)
            button->setDownLayout(sprite);
        else
            button->setRollOverLayout(sprite);
    }
}

void PuzzleSang::resetBoard()
{
    if (!gui.loaded)
        return;
    buttonRotations.clear();
    // The script's round buttons are those numbered on from 0.
    for (int k = 0; gui.buttonLayout(numberedName("roundButton", k)); ++k) {
        for (int state = 0; state < 3; ++state) {
            guiSetVisible(gui, stateSprite(true, state, k), false);
            guiSetVisible(gui, stateSprite(false, state, k), true);
        }
        setButtonLayouts(k, false);
        KaString rotationName;
        rotationName.format("button%dRotation", k);
        const KaString text = gui.value(rotationName).toString();
        int rotation = 0;
        if (!text.isEmpty() && !scanWholeNumber(text.c_str(), rotation)) {
            KaLog("[PuzzleSang] \"%s\" is \"%s\", no number: the button does not turn\n", rotationName.c_str(),
                  text.c_str());
            rotation = 0;
        }
        buttonRotations.pushBack(rotation);
    }
    for (int i = 0; i < kDrops; ++i)
        if (KaSpriteLayout* sprite = drop(i))
            sprite->setRotation(angleQuaternion(0));
    for (int j = 0; j < kSquares; ++j) {
        guiSetVisible(gui, numberedName("squareButtonWhite", j), false);
        guiSetVisible(gui, numberedName("squareButtonRed", j), false);
    }
    for (int i = 0; i < kDrops; ++i) {
        pathStep[i] = 0;
        // A board that cannot run keeps its drops where the script put them.
        if (m_canRun && i < int(paths.size()) && paths[i].size() > 0)
            if (KaSpriteLayout* sprite = drop(i))
                sprite->setPosition(divided(paths[i][0], pictureSize));
    }
    for (int i = 0; i < kDrops; ++i)
        moveAnimations[i].stop();
    for (int i = 0; i < kDrops; ++i)
        rotationAnimations[i].stop();
    for (int i = 0; i < kDrops; ++i) {
        turnReady[i] = true;
        endAngleOk[i] = false;
    }
    guiSetVisible(gui, "goutteBas", false);
    guiSetVisible(gui, "becher", false);
    guiSetVisible(gui, "redPlay", false);
    if (KaButtonLayout* play = guiButton(gui, "play"))
        play->setEnable(m_canRun);
    // The played time starts again with the board, so a failed run's seconds are dropped by the
    // reset that follows it.
    playedTime = 0;
}

bool PuzzleSang::onRoundButton(int k)
{
    KaLog("[PuzzleSang] onRoundButton %d\n", k);
    if (!gui.loaded)
        return false;
    // The button hides the pictures of the states it is not in, so their
    // flags cannot tell its side: its up picture does.
    KaButtonLayout* button = guiButton(gui, numberedName("roundButton", k));
    KaSpriteLayout* activeUp = guiSprite(gui, stateSprite(true, 0, k));
    // This is the side to switch to, not the present one: if the button's up picture is the active
    // one, the button goes inactive. If the button or that picture is missing, the result is
    // active.
    const bool active = !(button && activeUp && button->upLayout() == activeUp);
    for (int state = 0; state < 3; ++state) {
        guiSetVisible(gui, stateSprite(true, state, k), active);
        guiSetVisible(gui, stateSprite(false, state, k), !active);
    }
    setButtonLayouts(k, active);
    return false;
}


bool PuzzleSang::onRestartAlarm()
{
    resetBoard();
    return false;
}

void PuzzleSang::playEffect(const char* value)
{
    const KaString sound = guiString(gui, value);
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(KaPath(sound), 1.0f, "sfx");
}

// ---------------------------------------------------------------------------
// The victory sequence

bool PuzzleSang::onDropFormed()
{
    if (!gui.loaded)
        return false;
    // Each step of the victory sequence calls the next one directly when its widget is missing, so
    // the win is still reached.
    if (KaLuaGUI::PositionAnimation* fall = guiPositionAnimation(gui, "goutteBasDown"))
        fall->resume();
    else
        onDropFell();
    return false;
}

bool PuzzleSang::onDropFell()
{
    if (!gui.loaded)
        return false;
    if (KaSpriteLayout* beaker = guiSprite(gui, "becher")) {
        beaker->setVisible(true);
        beaker->play();
        playEffect("soundFill");
    } else {
        playEffect("soundFill");
        onBeakerFilled();
    }
    return false;
}

bool PuzzleSang::onBeakerFilled()
{
    armVictoryDelay();
    return false;
}

// ---------------------------------------------------------------------------
// The run

bool PuzzleSang::onPlay()
{
    if (!gui.loaded || !m_canRun)
        return false;
    // Every move is prepared before the first is resumed, so that the drops set off together. The
    // starting points depend on pathStep being 0, as resetBoard leaves it.
    for (int i = 0; i < kDrops; ++i)
        moveToNextPoint(i);
    for (int i = 0; i < kDrops; ++i)
        moveAnimations[i].resume();
    tickTimer.setAlarm(kTick);
    clickSound.play();
    // "play" stays disabled until resetBoard, also in the second after a failure, so no new run
    // can start that the pending reset would cut off.
    if (KaButtonLayout* play = guiButton(gui, "play"))
        play->setEnable(false);
    return false;
}

bool PuzzleSang::atPathEnd(int i) const
{
    // With 4 points the steps run from 0 to 3: at step 3, 3 + 1 >= 4 and the drop has arrived.
    return i < int(paths.size()) && pathStep[i] + 1 >= paths[i].size();
}

// Only prepares the move; the caller resumes it. It starts from where the drop stands, not from
// the last path point, because a button's turn can stop a drop halfway. The duration covers just
// the distance left: 150 pixels short of the next point means 1500 ms.
void PuzzleSang::moveToNextPoint(int i)
{
    KaSpriteLayout* sprite = drop(i);
    const unsigned int s = pathStep[i];
    if (!sprite || i >= int(paths.size()) || s + 1 >= paths[i].size())
        return;
    const KaVector3f32 p = sprite->userPosition();
    const KaVector3f32 t = divided(paths[i][s + 1], pictureSize);
    moveAnimations[i].startValue = p;
    moveAnimations[i].endValue = t;
    moveAnimations[i].duration = moveDuration(p, t, pictureSize);
}

// Prepares the turn at the point just reached, so pathStep must already have been advanced: the
// corner lies between the segments before and after point s. Both need a neighbour, hence the
// tests for the first and last point.
void PuzzleSang::turnAtCorner(int i)
{
    KaSpriteLayout* sprite = drop(i);
    const unsigned int s = pathStep[i];
    if (!sprite || i >= int(paths.size()) || s == 0 || s + 1 >= paths[i].size())
        return;
    const KaArray<KaVector3f32>& path = paths[i];
    int turn = cornerTurn(minus(path[s], path[s - 1]), minus(path[s + 1], path[s]));
    const int c = dropAngle(i);
    const KaQuaternion q = sprite->rotation();
    // angleOf reads such a rotation as 360 minus its angle. Taking 360 off again keeps the end on
    // the same side as the start: a drop read as 270 that turns by 90 ends at 0, not 360. Those
    // are the same orientation, but their quaternions have opposite signs, and blending towards
    // the other one would go the long way round.
    if (turnsBack(q))
        turn -= 360;
    rotationAnimations[i].startValue = q;
    rotationAnimations[i].endValue = angleQuaternion(c + turn);
}

int PuzzleSang::dropAngle(int i) const
{
    KaSpriteLayout* sprite = drop(i);
    return sprite ? angleOf(sprite->rotation()) : 0;
}

bool PuzzleSang::isInside(KaILayout* layout, const KaVector3f32& point) const
{
    if (!layout)
        return false;
    // The corner is a fraction of the background while the size is already in pixels: a corner at
    // 0.25 on a width of 800, with a size of 50, covers 200 to 250.
    const KaVector3f32 corner = layout->userPosition();
    const float x0 = corner.x * backgroundSize.x;
    const float y0 = corner.y * backgroundSize.y;
    const KaVector3f32 extent = layout->size();
    return x0 <= point.x && point.x <= x0 + extent.x && y0 <= point.y && point.y <= y0 + extent.y;
}

bool PuzzleSang::onDropMoved(int i)
{
    if (!gui.loaded || i >= int(paths.size()))
        return false;
    pathStep[i] += 1;
    // Reaching a point allows one more button turn, so a drop takes at most one on each segment.
    turnReady[i] = true;
    if (atPathEnd(i)) {
        const int a = dropAngle(i);
        // A drop read as 360 has to match a victory angle of 0. The modulo is on the drop's side
        // only, so the script's angles must be below 360.
        if (a % 360 == victoryAngles[i])
            endAngleOk[i] = true;
        checkVerdict();
        return false;
    }
    // A corner that gives no turn still plays the rotation, from the drop's angle to its nearest
    // multiple of 90, because it is the rotation's end that starts the next move.
    turnAtCorner(i);
    rotationAnimations[i].play();
    return false;
}

// Follows both corner turns and button turns. After a button turn pathStep has not changed, so the
// drop goes on towards the same point.
bool PuzzleSang::onDropTurned(int i)
{
    if (!gui.loaded)
        return false;
    moveToNextPoint(i);
    moveAnimations[i].resume();
    return false;
}

bool PuzzleSang::onTick()
{
    if (!gui.loaded)
        return false;
    for (int n = 0; n < kDrops; ++n) {
        KaSpriteLayout* sprite = drop(n);
        if (!sprite)
            continue;
        const KaVector3f32 p = scaled(sprite->userPosition(), backgroundSize);

        for (int j = 0; j < kSquares; ++j) {
            const KaString whiteName = numberedName("squareButtonWhite", j);
            const KaString redName = numberedName("squareButtonRed", j);
            KaSpriteLayout* white = guiSprite(gui, whiteName);
            KaSpriteLayout* red = guiSprite(gui, redName);
            // A mark settles a square for the whole run: once one drop has passed it, the others
            // cross it untested. The marks go only when the board is reset.
            if ((white && white->visible()) || (red && red->visible()) ||
                !isInside(guiLayout(gui, numberedName("squareButton", j)), p))
                continue;
            // A mismatch ends the run for all drops at once. Returning here skips the alarm at the
            // end, so the ticks stop with the run.
            if (dropAngle(n) != squareRotations[j]) {
                if (red)
                    red->setVisible(true);
                playEffect("soundKo");
                stopRun();
                return false;
            }
            if (white)
                white->setVisible(true);
            playEffect("soundOk");
            break;
        }

        for (unsigned int k = 0; k < buttonRotations.size(); ++k) {
            if (!isInside(guiButton(gui, numberedName("roundButton", int(k))), p))
                continue;
            KaSpriteLayout* activeUp = guiSprite(gui, stateSprite(true, 0, int(k)));
            // On its last point a drop has no next point to turn towards.
            if (buttonRotations[k] != 0 && activeUp && activeUp->visible() && turnReady[n] && !atPathEnd(n)) {
                // The move is stopped for the turn; onDropTurned prepares it again from this spot.
                moveAnimations[n].stop();
                const int c = dropAngle(n);
                int t = buttonRotations[k];
                const KaQuaternion q = sprite->rotation();
                if (turnsBack(q))
                    t -= 360;
                // Up to a quarter turn takes half a second, anything larger a full one: -90 gives
                // 500 ms, 180 gives 1000 ms.
                rotationAnimations[n].duration = std::abs(buttonRotations[k]) > 90 ? 1000.0f : 500.0f;
                rotationAnimations[n].startValue = q;
                rotationAnimations[n].endValue = angleQuaternion(c + t);
                rotationAnimations[n].play();
                // The drop will still be inside the button at the next ticks; without this it
                // would be turned again each time.
                turnReady[n] = false;
            }
            break;
        }
    }
    // Each tick sets the next one, so the sampling lasts until something clears the alarm or a
    // tick returns early.
    tickTimer.setAlarm(kTick);
    return false;
}

// Called whenever a drop reaches its end. endAngleOk is set only there, so three true flags also
// mean that all drops have arrived. The flags alone cannot tell a wrong angle from a drop still on
// its way, hence the second test.
void PuzzleSang::checkVerdict()
{
    if (endAngleOk[0] && endAngleOk[1] && endAngleOk[2]) {
        playEffect("soundOk");
        clickSound.stop();
        tickTimer.clearAlarm();
        if (KaSpriteLayout* formed = guiSprite(gui, "goutteBas")) {
            formed->setVisible(true);
            formed->play();
        } else {
            onDropFormed();
        }
        return;
    }
    // While one drop is still moving the verdict waits; once all have arrived, at least one angle
    // is wrong and the run fails.
    for (int i = 0; i < kDrops; ++i)
        if (!atPathEnd(i))
            return;
    playEffect("soundKo");
    stopRun();
}

// Ends a run for a wrong square, a wrong final angle or the closing of the board. The marks and
// the drops stay as they are until the restart alarm, so the player can see where it failed.
void PuzzleSang::stopRun()
{
    for (int i = 0; i < kDrops; ++i)
        rotationAnimations[i].stop();
    for (int i = 0; i < kDrops; ++i)
        moveAnimations[i].stop();
    clickSound.stop();
    guiSetVisible(gui, "redPlay", true);
    tickTimer.clearAlarm();
    // A win still waiting for its delay is cancelled too, so a board stopped here cannot be won
    // afterwards.
    victoryTimer.clearAlarm();
    restartTimer.setAlarm(kRestart);
}

// It keeps only its time record.
const PuzzleEntry PuzzleSang::entry = PuzzleEntryOf<PuzzleSang>::kit()
                                      .in("puzzleLayout")
                                      .holding(PuzzleEntry::HoldsScreen)
                                      .startedBy(169, "PuzzleSangStart", PuzzleEntry::Plain);
