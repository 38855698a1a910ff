/*
 * Runs a chain of stage pieces in which a key starts a sprite sequence or position animation, and
 * the handler at its end starts the next piece or frees a key. bindAnimations() and bindFrames()
 * tie those handlers by widget name, then setUpScene() puts the stage in its opening state. Slow
 * turns and fades are alarm loops: a step handler moves a piece a little and sets its own alarm
 * again until it meets a limit. Flags such as day, balloonLow and birdPerched are shared by the
 * handlers and choose the branches. Winning paths end in victory(), while the loose dervish leaves
 * through onRepair().
 */
#include "PuzzleKaragoz.h"

#include <cmath>
#include <cstdlib>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzlekit/PuzzleSeries.h"

namespace {

Puzzle::Settings theatreSettings()
{
    Puzzle::Settings settings;
    settings.name = PuzzleKaragoz::kBrokenName;
    // Both machines open the one screen and script.
    settings.layoutName = PuzzleKaragoz::kBrokenName;
    settings.rootName = PuzzleKaragoz::kBrokenName;
    settings.scriptName = PuzzleKaragoz::kBrokenName;
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.victoryDelay = 2;
    // Only the chain's final animations win.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// Alarm delays, microseconds.
const uint64_t kFadeStep = 10000;
// At 2 degrees a step, the boat's 40 degrees from 20 through 0 to 340 take 20 steps, about 0.4 s.
const uint64_t kBoatStep = 20000;
const uint64_t kTurnStep = 7500;
const uint64_t kCutterReturn = 3500000;
const uint64_t kBoatPause = 2000000;

// The dial travels between these two through 0, not through 180: toward night it falls from 70 to
// 0, wraps to 358 and ends at 308, 61 steps of 2 degrees.
const int kDayAngle = 70;
const int kNightAngle = 308;
const int kBoatHigh = 20;
const int kBoatLow = 340;
// The dragon's first half; the rest of its frames are the second.
const int kDragonHalf = 16;
const float kBirdFlightMs = 4000.0f;
const float kSpinMs = 600.0f;

const float kPi = 3.14159265358979f;
// Every turn of the stage is about the screen's normal, pointing away.
const KaVector3f32 kTurnAxis(0.0f, 0.0f, -1.0f);

KaQuaternion turn(int degrees)
{
    return KaQuaternion::fromAxisAngle(kTurnAxis, float(degrees) * kPi / 180.0f);
}

// Brings an angle into 0 to 359. In C++ the remainder of a negative int is zero or negative, so -2
// stays -2 after the % and needs the added 360 to become 358.
int wrapDegrees(int degrees)
{
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

KaArray<float> linearCurve()
{
    KaArray<float> curve;
    curve.pushBack(0.0f);
    curve.pushBack(1.0f);
    return curve;
}

} // namespace

PuzzleKaragoz::PuzzleKaragoz(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, theatreSettings()),
      balloonLow(true),
      day(true),
      towardNight(true),
      dragonFirstHalf(true),
      boatTowardLow(true),
      dervicheBroken(true),
      birdHome(0.0f, 0.0f, 0.0f),
      birdPerched(false),
      lutinCarried(false),
      full(false),
      m_finalReached(false)
{
    // The timers are members, so they are connected once here. Sprite and animation handlers are
    // added at set-up instead, because those widgets go with the GUI.
    nightFadeTimer.onAlarm.add(this, &PuzzleKaragoz::onNightFadeStep);
    dayNightTimer.onAlarm.add(this, &PuzzleKaragoz::onDayNightStep);
    cutterReturnTimer.onAlarm.add(this, &PuzzleKaragoz::onCutterReturn);
    boatTimer.onAlarm.add(this, &PuzzleKaragoz::onBoatStep);
    boatPauseTimer.onAlarm.add(this, &PuzzleKaragoz::onBoatPause);
    dervicheTurnTimer.onAlarm.add(this, &PuzzleKaragoz::onDervicheTurn);
}

PuzzleKaragoz::~PuzzleKaragoz()
{
}

void PuzzleKaragoz::enter(bool repairedMachine)
{
    // An open machine keeps its full flag and its name; the lines below must not switch machines
    // under a running scene.
    if (isRunning()) {
        Puzzle::enter();
        return;
    }
    // Set before the visit opens, as setUpScene() reads full to show or hide the final rope.
    full = repairedMachine;
    puzzleName = kBrokenName;
    if (full) {
        repaired();
        puzzleName = kRepairedName;
    }
    setPuzzleName(puzzleName);
    Puzzle::enter();
}

void PuzzleKaragoz::repaired()
{
    dervicheBroken = false;
    KaLog("PuzzleKaragoz::repaired\n");
}

void PuzzleKaragoz::nameBeforeVisit(const KaString& recordName)
{
    // A name given by a visit or a load wins. Otherwise a record name other than the repaired one
    // gives the broken name.
    if (puzzleName.isEmpty())
        puzzleName = recordName == kRepairedName ? kRepairedName : kBrokenName;
    setPuzzleName(puzzleName);
}

bool PuzzleKaragoz::onRepair()
{
    if (!isRunning())
        return false;
    repairSignal.call();
    // The visit counts for nothing: no seconds, neither won nor skipped.
    leaveAndCall("PuzzleKaragozRepair");
    return false;
}

// ---------------------------------------------------------------------------
// Set-up

void PuzzleKaragoz::bindWidgets()
{
    // isSolved() returns this flag, so a win from the last visit has to be cleared before the new
    // chain starts.
    m_finalReached = false;
    // The place in this table is the key's number: entry 3 is tied to cle3. A key the script lacks
    // is passed over.
    bool (PuzzleKaragoz::*const keys[kKeys])() = {&PuzzleKaragoz::onCle0, &PuzzleKaragoz::onCle1,
                                                  &PuzzleKaragoz::onCle2, &PuzzleKaragoz::onCle3,
                                                  &PuzzleKaragoz::onCle4, &PuzzleKaragoz::onCle5};
    for (int i = 0; i < kKeys; ++i)
        if (KaButtonLayout* key = guiButton(gui, numberedName("cle", i)))
            key->onValidatedSignal.add(this, keys[i]);
    bindAnimations();
    bindFrames();
    setUpScene();
}

void PuzzleKaragoz::bindAnimations()
{
    struct Binding
    {
        const char* animation;
        const char* target;
        bool (PuzzleKaragoz::*finished)();
    };
    // dervicheDown ends in onRepair(), so it is the loose figure's landing that closes the visit.
    // cordeDown has no handler: dervicheCordeDown, started together with it, carries the chain on.
    const Binding bindings[] = {
        {"mongolfiereUpFirstPart", "mongolfiere", &PuzzleKaragoz::onMongolfiereUpFirstPartFinished},
        {"mongolfiereUpSecondPart", "mongolfiere", &PuzzleKaragoz::onMongolfiereUpSecondPartFinished},
        {"mongolfiereDown", "mongolfiere", &PuzzleKaragoz::onMongolfiereDownFinished},
        {"mongolfiereUpDown", "mongolfiere", &PuzzleKaragoz::onMongolfiereUpDownFinished},
        {"coupeurCordeDown", "coupeurCorde", &PuzzleKaragoz::onCoupeurCordeDownFinished},
        {"coupeurCordeUp", "coupeurCorde", &PuzzleKaragoz::onCoupeurCordeUpFinished},
        {"nainCoupeur", "nain", &PuzzleKaragoz::onNainCoupeurFinished},
        {"nainPlante", "nain", &PuzzleKaragoz::onNainPlanteFinished},
        {"nainWin", "nain", &PuzzleKaragoz::onNainWinFinished},
        {"nainWinBack", "nain", &PuzzleKaragoz::onNainWinBackFinished},
        {"dervicheDown", "dervicheLayout", &PuzzleKaragoz::onRepair},
        {"lutinOiseauUp", "lutin", &PuzzleKaragoz::onLutinOiseauUpFinished},
        {"lutinDrop", "lutin", &PuzzleKaragoz::onLutinDropFinished},
        {"dervicheSoleil", "derviche", &PuzzleKaragoz::onDervicheSoleilFinished},
        {"dervicheSoleilDown", "derviche", &PuzzleKaragoz::onDervicheSoleilDownFinished},
        {"dervicheCorde", "derviche", &PuzzleKaragoz::onDervicheCordeFinished},
        {"dervicheCordeDown", "derviche", &PuzzleKaragoz::onFinalAnimation},
        {"cordeDown", "cordeFinale", nullptr},
    };
    for (const Binding& b : bindings) {
        KaLuaGUI::PositionAnimation* animation = guiPositionAnimation(gui, b.animation);
        if (!animation)
            continue;
        animation->target = guiNode(gui, b.target);
        // A missing widget leaves target and setter both null, while the finish handler below is
        // still added.
        animation->setter = animation->target ? &KaI3DObject2::setPosition : nullptr;
        if (b.finished)
            animation->onFinished.add(this, b.finished);
    }
}

void PuzzleKaragoz::bindFrames()
{
    struct Binding
    {
        const char* sprite;
        bool (PuzzleKaragoz::*finished)();
    };
    // These handlers run at the end of a sprite's image sequence, not of a move. The balloon uses
    // both: its frames play first, then onMongolfiereAnimFinished() picks the move.
    const Binding bindings[] = {
        {"mongolfiere", &PuzzleKaragoz::onMongolfiereAnimFinished},
        {"plante", &PuzzleKaragoz::onPlanteAnimFinished},
        {"coupeurCorde", &PuzzleKaragoz::onCoupeurCordeAnimFinished},
        {"tambour", &PuzzleKaragoz::onTambourAnimFinished},
        {"serpent", &PuzzleKaragoz::onSerpentAnimFinished},
        {"dragon", &PuzzleKaragoz::onDragonAnimFinished},
        {"lutin", &PuzzleKaragoz::onLutinAnimFinished},
        {"derviche", &PuzzleKaragoz::onDervicheAnimFinished},
        {"couvercle", &PuzzleKaragoz::onCouvercleAnimFinished},
    };
    for (const Binding& b : bindings)
        if (KaFrameAnim* anim = frames(b.sprite))
            anim->onFinished.add(this, b.finished);
}

void PuzzleKaragoz::setUpScene()
{
    // Every visit starts by day, the balloon low and the boat at rest high.
    balloonLow = true;
    day = true;
    // The first change of sky can only be from day to night, so the direction starts that way.
    towardNight = day;
    if (KaSpriteLayout* night = guiSprite(gui, "nuit")) {
        KaColor color = night->color();
        color.a = 0;
        night->setColor(color);
    }
    nightFadeTimer.start();
    show("soleil", true);
    show("lune", false);
    setAngle("dayNight", kDayAngle);
    dayNightTimer.start();
    cutterReturnTimer.start();

    if (KaFrameAnim* dragon = frames("dragon")) {
        // Limits the first run to frames 0 to 15. onDragonAnimFinished() shifts this window to the
        // remaining frames and puts it back afterwards.
        dragon->firstFrame = 0;
        dragon->frameLimit = kDragonHalf;
    }
    dragonFirstHalf = true;
    boatTowardLow = true;

    setAngle("bateau", kBoatHigh);
    // The two figures' layouts take the opposite angle, 340 for a boat at 20. onBoatStep() keeps
    // this pairing at each step.
    setAngle("lutinLayout", 360 - kBoatHigh);
    setAngle("dervicheLayout", 360 - kBoatHigh);
    boatTimer.start();
    boatPauseTimer.start();
    dervicheTurnTimer.start();
    show("cordeFinale", full);

    if (KaFrameAnim* bird = frames("oiseau"))
        bird->repeatCount = -1;
    // The flight outlives the GUI, so its connection is held in m_birdFlight for teardown() to
    // clear. Without that, a second visit would connect the handler twice.
    m_birdFlight.add(birdFlight.onFinished, this, &PuzzleKaragoz::onBirdFlightFinished);
    KaSpriteLayout* bird = guiSprite(gui, "oiseau");
    birdFlight.target = bird;
    birdFlight.setter = &KaLayout::setPosition;
    birdFlight.duration = kBirdFlightMs;
    // Taken before a flight moves the sprite: startBird() uses it as the first point of the path,
    // so a later flight starts from the same place.
    birdHome = bird ? bird->userPosition() : KaVector3f32(0.0f, 0.0f, 0.0f);
    if (KaFrameAnim* perched = frames("oiseauLutin"))
        perched->repeatCount = -1;
    birdPerched = false;
    lutinCarried = false;

    dervicheSpin.target = guiSprite(gui, "derviche");
    dervicheSpin.setter = &KaLayout::setRotation;
    dervicheSpin.startValue = turn(20);
    dervicheSpin.endValue = turn(359);
    dervicheSpin.duration = kSpinMs;
    dervicheSpin.setCurve(linearCurve());
}

KaArray<KaString> PuzzleKaragoz::pieceButtons() const
{
    return numberedNames("cle", kKeys);
}

void PuzzleKaragoz::teardown()
{
    // An alarm left armed would step the next visit's scene before any key.
    KaTimer* const timers[] = {&dayNightTimer, &cutterReturnTimer, &nightFadeTimer,
                               &boatTimer,     &boatPauseTimer,    &dervicheTurnTimer};
    for (KaTimer* timer : timers) {
        timer->clearAlarm();
        timer->stop();
    }
    // Both move sprites that go with the GUI.
    birdFlight.stop();
    m_birdFlight.clear();
    birdFlight.target = nullptr;
    dervicheSpin.stop();
    // onLutinDropFinished() and startBird() test these targets for null before they play the
    // animations.
    dervicheSpin.target = nullptr;
    m_finalReached = false;
}

void PuzzleKaragoz::resetState()
{
    dervicheBroken = true;
    // A new game's element is named by its own visits or records.
    puzzleName = KaString();
}

void PuzzleKaragoz::saveState(TiXmlElement& element)
{
    // The stored number is the reverse of the flag: 1 for repaired, 0 for loose. loadState() turns
    // it back.
    element.SetAttribute("derviche", dervicheBroken ? "0" : "1");
}

void PuzzleKaragoz::loadState(const TiXmlElement& element)
{
    // In TinyXML an element's Value() is its tag name, which here tells the two machines apart.
    const KaString name = element.Value();
    if (name == kBrokenName || name == kRepairedName) {
        puzzleName = name;
    } else {
        KaLog("[PuzzleKaragoz] load - \"%s\" is neither machine: read as %s\n", name.c_str(), kBrokenName);
        puzzleName = kBrokenName;
    }
    setPuzzleName(puzzleName);

    // Starts from loose; only the number 1 below makes the dervish repaired.
    dervicheBroken = true;
    int derviche = 0;
    if (readWholeAttribute(element, "derviche", derviche) == KaAttributeRead::Bad)
        KaLog("[PuzzleKaragoz] load - derviche \"%s\" is no number: the dervish stays loose\n",
              element.Attribute("derviche"));
    else if (derviche == 1)
        dervicheBroken = false;
}

// ---------------------------------------------------------------------------
// Helpers

KaFrameAnim* PuzzleKaragoz::frames(const char* sprite) const
{
    KaSpriteLayout* layout = guiSprite(gui, sprite);
    // The pointer reaches into the sprite's surface, which goes with the GUI. Fetch it again in
    // each handler and do not keep it from one visit to the next.
    return layout ? &layout->surface->frameAnimation : nullptr;
}

void PuzzleKaragoz::playFrames(const char* sprite)
{
    if (KaSpriteLayout* layout = guiSprite(gui, sprite))
        layout->play();
}

void PuzzleKaragoz::play(const char* animation)
{
    // An animation the script lacks plays nothing, and so its finish handler does not follow.
    if (KaLuaGUI::PositionAnimation* anim = guiPositionAnimation(gui, animation))
        anim->play();
}

void PuzzleKaragoz::show(const char* widget, bool visible)
{
    guiSetVisible(gui, widget, visible);
}

bool PuzzleKaragoz::shown(const char* widget) const
{
    // A missing widget counts as hidden, and the chain then takes the branch for a piece that is
    // out of the way.
    KaILayout* layout = guiLayout(gui, widget);
    return layout && layout->visible();
}

void PuzzleKaragoz::enableKey(int key, bool enabled)
{
    if (KaButtonLayout* button = guiButton(gui, numberedName("cle", key)))
        button->setEnable(enabled);
}

void PuzzleKaragoz::enableKeys(int first, int last, bool enabled)
{
    // Both ends are included: 0 to kKeys - 1 is the whole row, 1 to kKeys - 1 leaves the balloon's
    // key alone.
    for (int i = first; i <= last; ++i)
        enableKey(i, enabled);
}

int PuzzleKaragoz::angleOf(const char* layout) const
{
    KaLayout* node = gui.loaded ? guiNode(gui, layout) : nullptr;
    if (!node)
        return 0;
    float radians = 0.0f;
    KaVector3f32 axis;
    node->rotation().toAxisAngle(radians, axis);
    // Whole angles come back a hair off through the quaternion: rounded,
    // not truncated, or each step would lose a degree.
    return int(std::lround(double(radians) * 180.0 / double(kPi)));
}

void PuzzleKaragoz::setAngle(const char* layout, int degrees)
{
    if (KaLayout* node = guiNode(gui, layout))
        node->setRotation(turn(degrees));
}

void PuzzleKaragoz::startDayNightChange()
{
    // Both loops read towardNight at each step, so the callers set it together with this call. A
    // change that comes while another is under way turns the fade and the dial back from where
    // they stand.
    nightFadeTimer.setAlarm(kFadeStep);
    dayNightTimer.setAlarm(kFadeStep);
    // onPlanteAnimFinished() flips the direction after each run, so the plant plays forward at one
    // change and backward at the next.
    playFrames("plante");
}

void PuzzleKaragoz::victory()
{
    // Set before the test, since isSolved() answers with this flag.
    m_finalReached = true;
    testVictory();
}

// ---------------------------------------------------------------------------
// The chain

bool PuzzleKaragoz::onCle0()
{
    playFrames("mongolfiere");
    // Stays off until one of the balloon's moves has ended; each of the three ways through
    // onMongolfiereAnimFinished() ends by switching it on again.
    enableKey(0, false);
    return false;
}

bool PuzzleKaragoz::onMongolfiereAnimFinished()
{
    // While the rope is whole, the balloon goes up and down in one move and balloonLow stays as it
    // was. Once it is cut, the balloon travels to its other end: up in two parts, or down in one.
    if (shown("corde"))
        play("mongolfiereUpDown");
    else if (balloonLow)
        play("mongolfiereUpFirstPart");
    else
        play("mongolfiereDown");
    return false;
}

bool PuzzleKaragoz::onMongolfiereUpFirstPartFinished()
{
    // The rise is split so that this handler runs midway. If it is night, the sky starts to turn
    // back to day while the balloon goes on climbing.
    if (!day) {
        towardNight = false;
        startDayNightChange();
        day = true;
    }
    play("mongolfiereUpSecondPart");
    return false;
}

bool PuzzleKaragoz::onMongolfiereUpSecondPartFinished()
{
    balloonLow = false;
    enableKey(0, true);
    return false;
}

bool PuzzleKaragoz::onMongolfiereDownFinished()
{
    balloonLow = true;
    // Landing makes the rope whole again, so it must be cut once more before the next real rise.
    show("corde", true);
    show("corde-cut", false);
    enableKey(0, true);
    return false;
}

bool PuzzleKaragoz::onMongolfiereUpDownFinished()
{
    enableKey(0, true);
    return false;
}

bool PuzzleKaragoz::onPlanteAnimFinished()
{
    if (KaFrameAnim* plant = frames("plante"))
        plant->reverse = !plant->reverse;
    return false;
}

bool PuzzleKaragoz::onCle1()
{
    playFrames("coupeurCorde");
    enableKey(1, false);
    return false;
}

bool PuzzleKaragoz::onCoupeurCordeAnimFinished()
{
    // The visibility of "corde" is the rope's state for onMongolfiereAnimFinished(), so hiding it
    // is what frees the balloon.
    show("corde", false);
    show("corde-cut", true);
    enableKey(1, true);
    return false;
}

bool PuzzleKaragoz::onCle2()
{
    // A visible cutter stops the dwarf at nainCoupeur. With the cutter away, he plays nainWin by
    // day or nainPlante by night.
    if (shown("coupeurCorde")) {
        play("nainCoupeur");
    } else {
        // Otherwise the alarm could bring the cutter up in the middle of the dwarf's move.
        // onNainPlanteFinished() or onNainWinBackFinished() brings it back instead.
        cutterReturnTimer.clearAlarm();
        play(day ? "nainWin" : "nainPlante");
    }
    enableKey(2, false);
    return false;
}

bool PuzzleKaragoz::onNainCoupeurFinished()
{
    enableKey(2, true);
    return false;
}

bool PuzzleKaragoz::onNainPlanteFinished()
{
    if (!shown("coupeurCorde")) {
        cutterReturnTimer.clearAlarm();
        show("coupeurCorde", true);
        play("coupeurCordeUp");
        enableKey(1, true);
    }
    enableKey(2, true);
    return false;
}

bool PuzzleKaragoz::onNainWinFinished()
{
    enableKeys(0, kKeys - 1, false);
    // The broken machine is won here. The repaired one sends out the bird first, unless the bird
    // is already perched or still flying, in which case it is won here too.
    if (full && !birdPerched && birdFlight.timer.stopped)
        startBird();
    else
        victory();
    return false;
}

bool PuzzleKaragoz::onCle3()
{
    playFrames("tambour");
    enableKey(3, false);
    return false;
}

bool PuzzleKaragoz::onTambourAnimFinished()
{
    // The beast is chosen when the drum ends, not when the key is pressed, so a change of sky
    // during the drumming counts. The key stays off until the beast has finished as well.
    const char* beast = day ? "serpent" : "dragon";
    show(beast, true);
    playFrames(beast);
    return false;
}

bool PuzzleKaragoz::onSerpentAnimFinished()
{
    show("serpent", false);
    enableKey(3, true);
    return false;
}

bool PuzzleKaragoz::onDragonAnimFinished()
{
    KaFrameAnim* dragon = frames("dragon");
    if (!dragon)
        return false;
    if (dragonFirstHalf) {
        play("coupeurCordeDown");
        enableKey(1, false);
        // With 24 frames, 24 - 16 leaves 8 and the second run shows frames 16 to 23. With 16 or
        // fewer nothing is left, and the code goes on to the ending below.
        const int rest = int(dragon->frameCount) - kDragonHalf;
        if (rest > 0) {
            dragon->firstFrame = kDragonHalf;
            dragon->frameLimit = rest;
            playFrames("dragon");
            dragonFirstHalf = false;
            return false;
        }
        // A limit of 0 or less would play the whole sequence again.
        KaLog("[PuzzleKaragoz] the dragon has %u frames, not %d: its first half only\n", dragon->frameCount,
              kDragonHalf + 1);
    }
    show("dragon", false);
    enableKey(3, true);
    // Back to the first window; without this the next dragon would start at frame 16.
    dragon->firstFrame = 0;
    dragon->frameLimit = kDragonHalf;
    dragonFirstHalf = true;
    return false;
}

bool PuzzleKaragoz::onCoupeurCordeDownFinished()
{
    show("coupeurCorde", false);
    // nainWin needs the cutter away and day at once, but the dragon that sends it away comes by
    // night. The balloon therefore has to bring back the day, and the dwarf's key be pressed,
    // before these 3.5 s run out.
    cutterReturnTimer.setAlarm(kCutterReturn);
    return false;
}

bool PuzzleKaragoz::onCutterReturn()
{
    if (!isRunning())
        return false;
    show("coupeurCorde", true);
    play("coupeurCordeUp");
    return false;
}

bool PuzzleKaragoz::onCoupeurCordeUpFinished()
{
    enableKey(1, true);
    return false;
}

bool PuzzleKaragoz::onCle4()
{
    // This key has three cases. Without the bird, the goblin plays its frames and
    // onLutinAnimFinished() sends the boat to its low end; with the bird, the first press lifts
    // the goblin and the next one drops it.
    if (!birdPerched) {
        playFrames("lutin");
        enableKey(4, false);
        return false;
    }
    KaLayout* lutin = guiNode(gui, "lutin");
    // The lift starts where the goblin is now and the later drop ends at that same point, so the
    // goblin comes back to its place whatever the script's own values are.
    if (!lutinCarried) {
        KaLuaGUI::PositionAnimation* up = guiPositionAnimation(gui, "lutinOiseauUp");
        KaLuaGUI::PositionAnimation* drop = guiPositionAnimation(gui, "lutinDrop");
        if (lutin && up)
            up->startValue = lutin->userPosition();
        if (lutin && drop)
            drop->endValue = lutin->userPosition();
        play("lutinOiseauUp");
        playFrames("oiseauLutin");
        boatTowardLow = false;
        boatTimer.setAlarm(kBoatStep);
        enableKey(4, false);
        return false;
    }
    // Cleared before the drop sends the boat down again: without the bird, onBoatStep() lets the
    // boat pause at the low end and then swing back.
    birdPerched = false;
    KaLayout* derviche = guiNode(gui, "derviche");
    KaLuaGUI::PositionAnimation* rise = guiPositionAnimation(gui, "dervicheSoleil");
    KaLuaGUI::PositionAnimation* back = guiPositionAnimation(gui, "dervicheSoleilDown");
    // The dervish's flight to the sun likewise starts from its present place and returns to it.
    if (derviche && rise)
        rise->startValue = derviche->userPosition();
    if (derviche && back)
        back->endValue = derviche->userPosition();
    show("lutin", true);
    play("lutinDrop");
    return false;
}

bool PuzzleKaragoz::onLutinAnimFinished()
{
    boatTowardLow = true;
    boatTimer.setAlarm(kBoatStep);
    return false;
}

bool PuzzleKaragoz::onBoatPause()
{
    if (!isRunning())
        return false;
    boatTowardLow = false;
    boatTimer.setAlarm(kBoatStep);
    return false;
}

// One step of the swing, repeated by its own alarm. At the low end without the bird, the boat
// waits 2 s and onBoatPause() sends it back up; at the high end, or at the low end with the bird,
// the goblin's key is freed.
bool PuzzleKaragoz::onBoatStep()
{
    if (!isRunning())
        return false;
    // From 0 a step down gives -2, wrapped to 358, so the boat passes through 0. From 340 the next
    // step would be 338, which is out of range: it is not set, and the boat stays at 340.
    const int d = wrapDegrees(angleOf("bateau") + (boatTowardLow ? -2 : 2));
    if (d <= kBoatHigh || d >= kBoatLow) {
        setAngle("bateau", d);
        setAngle("lutinLayout", 360 - d);
        setAngle("dervicheLayout", 360 - d);
        boatTimer.setAlarm(kBoatStep);
        return false;
    }
    // Past an end: the boat rests there.
    if (boatTowardLow && !birdPerched)
        boatPauseTimer.setAlarm(kBoatPause);
    else
        enableKey(4, true);
    return false;
}

bool PuzzleKaragoz::onLutinOiseauUpFinished()
{
    show("oiseauLutin", false);
    // birdPerched stays true although the sprite is hidden; the two flags together lead the next
    // press of this key to the drop.
    lutinCarried = true;
    enableKey(4, true);
    return false;
}

bool PuzzleKaragoz::onLutinDropFinished()
{
    lutinCarried = false;
    boatTowardLow = true;
    boatTimer.setAlarm(kBoatStep);
    // By day the dervish goes to the sun and comes back, and onNainWinBackFinished() resets the
    // chain for another try. By night he takes the rope, which leads to the win.
    if (day) {
        play("dervicheSoleil");
    } else {
        play("dervicheCorde");
        // The spin runs beside the move and has no finish handler; the chain follows dervicheCorde
        // alone.
        if (dervicheSpin.target)
            dervicheSpin.play();
    }
    return false;
}

bool PuzzleKaragoz::onDervicheSoleilFinished()
{
    play("dervicheSoleilDown");
    return false;
}

bool PuzzleKaragoz::onDervicheSoleilDownFinished()
{
    boatTowardLow = false;
    boatTimer.setAlarm(kBoatStep);
    play("nainWinBack");
    return false;
}

bool PuzzleKaragoz::onNainWinBackFinished()
{
    // Called directly because onCle2() cleared the alarm on the way to nainWin, so no alarm is due
    // to bring the cutter back.
    onCutterReturn();
    play("mongolfiereDown");
    // Key 0 is left out: onMongolfiereDownFinished() frees it once the balloon has landed.
    enableKeys(1, kKeys - 1, true);
    return false;
}

bool PuzzleKaragoz::onDervicheCordeFinished()
{
    play("dervicheCordeDown");
    play("cordeDown");
    const KaString sound = gui.value("soundDoor").toString();
    if (sound.isEmpty())
        KaLog("[PuzzleKaragoz] \"soundDoor\" names no sound: the rope comes down silently\n");
    else
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
    return false;
}

bool PuzzleKaragoz::onFinalAnimation()
{
    enableKeys(0, kKeys - 1, false);
    // A pause still pending would swing the boat up, and onBoatStep() would then switch key 4 on
    // again after the win.
    boatPauseTimer.clearAlarm();
    victory();
    return false;
}

bool PuzzleKaragoz::onCle5()
{
    if (dervicheBroken) {
        // The boat stops where it is while the loose figure falls.
        boatTimer.clearAlarm();
        boatPauseTimer.clearAlarm();
        // The turn runs beside the fall; the end of the fall, not of the turn, closes the visit.
        dervicheTurnTimer.setAlarm(kTurnStep);
        play("dervicheDown");
    } else {
        playFrames("derviche");
    }
    enableKey(5, false);
    return false;
}

bool PuzzleKaragoz::onDervicheTurn()
{
    if (!isRunning())
        return false;
    // With the boat at 20 the target is 290. The layout goes from 340 down to 294; the next value,
    // 292, is within 2 of the target, so it is not set and the loop ends. The boat's range keeps
    // the target between 250 and 290, far from the wrap at 0, so a plain difference is enough.
    const int target = wrapDegrees(270 + angleOf("bateau"));
    const int c = wrapDegrees(angleOf("dervicheLayout") - 2);
    if (std::abs(c - target) <= 2)
        return false;
    setAngle("dervicheLayout", c);
    dervicheTurnTimer.setAlarm(kTurnStep);
    return false;
}

bool PuzzleKaragoz::onDervicheAnimFinished()
{
    const int boat = wrapDegrees(angleOf("bateau"));
    // The band takes in the boat's low rest at 340, so the dervish brings on the night only while
    // the boat is down. Elsewhere his turn just frees the key.
    if (boat >= 335 && boat <= 345 && day) {
        towardNight = true;
        startDayNightChange();
        day = false;
    }
    enableKey(5, true);
    return false;
}

bool PuzzleKaragoz::onNightFadeStep()
{
    if (!isRunning())
        return false;
    KaSpriteLayout* night = guiSprite(gui, "nuit");
    if (!night)
        return false;
    KaColor color = night->color();
    // Worked out in int, so that 0 - 1 is seen as -1 and not as 255 in a byte. Past either end no
    // alarm is set and the fade stops. All 255 steps take about 2.55 s, while the dial needs about
    // 0.6 s.
    const int alpha = int(color.a) + (towardNight ? 1 : -1);
    if (alpha < 0 || alpha > 255)
        return false;
    color.a = uint8_t(alpha);
    night->setColor(color);
    nightFadeTimer.setAlarm(kFadeStep);
    return false;
}

bool PuzzleKaragoz::onDayNightStep()
{
    if (!isRunning())
        return false;
    // Toward night 70 becomes 68 and so on; after 308 comes 306, which lies between the two ends,
    // so the loop stops with the dial at 308.
    const int d = wrapDegrees(angleOf("dayNight") + (towardNight ? -2 : 2));
    if (d > kDayAngle && d < kNightAngle) {
        // A change turned back under 5 degrees, short of 0, never
        // crosses 0 again: its end shows the side it reached.
        show("soleil", !towardNight);
        show("lune", towardNight);
        return false;
    }
    setAngle("dayNight", d);
    // Sun and moon change places as the dial passes 0. Steps of 2 degrees cannot jump over this
    // band.
    if (d < 5 || d > 355) {
        show("soleil", !towardNight);
        show("lune", towardNight);
    }
    dayNightTimer.setAlarm(kFadeStep);
    return false;
}

void PuzzleKaragoz::startBird()
{
    playFrames("couvercle");
    KaLayout* perch = guiNode(gui, "oiseauLutin");
    const KaVector3f32 stage = size();
    // Used when the perch is missing or the stage has a zero side, which would otherwise be
    // divided by.
    KaVector3f32 p(0.5f, 0.5f, 0.0f);
    if (perch && stage.x != 0.0f && stage.y != 0.0f) {
        const KaVector3f32 w = perch->worldPosition();
        const KaVector3f32 s = perch->size();
        // Turns a position measured from the stage's centre into a fraction of the stage. On a
        // stage 800 wide, a perch 50 wide at x 100 gives (100 - 5) / 800 + 0.5 = 0.61875.
        p = KaVector3f32((w.x - 0.1f * s.x) / stage.x + 0.5f, (w.y - 1.2f * s.y) / stage.y + 0.5f, 0.0f);
    }
    KaArray<KaVector3f32> points;
    points.pushBack(birdHome);
    points.pushBack(KaVector3f32(0.4f, 0.142857f, 0.0f));
    points.pushBack(p);
    birdFlight.setControlPoints(points);
    birdFlight.setCurve(linearCurve());
    show("oiseau", true);
    playFrames("oiseau");
    if (birdFlight.target)
        birdFlight.play();
}

bool PuzzleKaragoz::onBirdFlightFinished()
{
    if (!isRunning())
        return false;
    enableKey(4, true);
    enableKey(5, true);
    // Played backward, the same frames close the lid. onCouvercleAnimFinished() restores the
    // direction for the next flight.
    if (KaFrameAnim* lid = frames("couvercle"))
        lid->reverse = true;
    playFrames("couvercle");
    show("oiseauLutin", true);
    show("oiseau", false);
    birdPerched = true;
    lutinCarried = false;
    // As birdPerched is now true, the boat stays at the low end and frees key 4 there, with no
    // pause and no swing back.
    boatTowardLow = true;
    boatTimer.setAlarm(kBoatStep);
    return false;
}

bool PuzzleKaragoz::onCouvercleAnimFinished()
{
    if (KaFrameAnim* lid = frames("couvercle"))
        lid->reverse = false;
    return false;
}

// Saved under either of its two names; its start takes the machine:
// written by hand in the script interface.
const PuzzleEntry PuzzleKaragoz::entry = PuzzleEntryOf<PuzzleKaragoz>::kit()
                                         .in("puzzleLayout")
                                         .holding(PuzzleEntry::HoldsScreen)
                                         .keptWhenTried(kBrokenName, kRepairedName)
                                         .namingElementWith<&PuzzleKaragoz::nameBeforeVisit>();
