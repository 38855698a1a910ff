/*
 * Pours whole units of blood between three containers until their levels equal a target read from
 * the GUI script. A press reaches onPour, which picks a row of kPours for setPistons; that changes
 * the levels at once and starts two pistons and two blood bars over the same time. The last piston
 * to finish leads through onPistonFinished to checkVictory, which either frees the buttons again
 * or goes on to testVictory. Positions, croppings, markers and button states are all derived from
 * the levels array.
 */
#include "PuzzlePistonsSang.h"

#include <algorithm>
#include <cmath>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings pistonsSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzlePistonsSang";
    settings.rootIsButton = true;
    // The panorama goes on behind the blood, without its markers.
    settings.hidesMarkers = true;
    // Only a pour wins, and the plates' end arms the delay.
    settings.testsVictoryOnEnter = false;
    // The skip stays usable while the gears turn and the plates move.
    settings.victoryDisablesSkip = false;
    return settings;
}

// Shared by both pistons and both bars of a pour: 3 units take 900 ms.
const float kUnitMs = 300.0f;
const float kGearMs = 2000.0f;
// Half of 359 degrees: the gears turn all but a degree round.
const float kGearHalfTurn = 3.132866144180298f;

// A row's index is the argument bindWidgets binds and onPour receives. The digit in a button's
// name is not the source container: button2Down pours 0 into 2, button2Up 2 into 0.
struct Pour
{
    const char* button;
    int from;
    int into;
};
// In the order updateButtons tests them: by source container.
const Pour kPours[] = {{"button0Down", 0, 1}, {"button2Down", 0, 2}, {"button1Down", 1, 2},
                       {"button0Up", 1, 0},   {"button1Up", 2, 1},   {"button2Up", 2, 0}};

KaArray<float> linearCurve()
{
    KaArray<float> curve;
    curve.pushBack(0.0f);
    curve.pushBack(1.0f);
    return curve;
}

float clampUnit(float f)
{
    return std::max(0.0f, std::min(1.0f, f));
}

// Three numbers "%d-%d-%d": the ones the text lacks, and negative ones,
// count as 0.
void readThree(const char* name, const KaString& text, uint32_t (&out)[PuzzlePistonsSang::kContainers])
{
    int n[PuzzlePistonsSang::kContainers] = {0, 0, 0};
    if (NumberList(text.c_str(), NumberListStyle::Dashes).scan(n) != 3)
        KaLog("[PuzzlePistonsSang] \"%s\" \"%s\" is not three numbers: the missing ones are 0\n", name,
              text.c_str());
    for (int i = 0; i < PuzzlePistonsSang::kContainers; ++i) {
        // Turned straight into uint32_t, -1 would become 4294967295 units.
        if (n[i] < 0) {
            KaLog("[PuzzlePistonsSang] \"%s\" number %d is %d: 0\n", name, i, n[i]);
            n[i] = 0;
        }
        out[i] = uint32_t(n[i]);
    }
}

} // namespace

PuzzlePistonsSang::PuzzlePistonsSang(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, pistonsSettings())
{
    for (int i = 0; i < kContainers; ++i) {
        levels[i] = 0;
        solution[i] = 0;
        capacities[i] = 0;
    }
    const KaArray<float> curve = linearCurve();
    for (int i = 0; i < kContainers; ++i) {
        // The bar is a member, so this target is set once; only its sprite changes with each
        // opening. Pistons and gears get their targets in bindWidgets and lose them in
        // stopAnimations.
        bloodAnimations[i].target = &bloodBars[i];
        bloodAnimations[i].setter = &BloodCropping::set;
        bloodAnimations[i].setCurve(curve);
        pistonAnimations[i].setter = &KaLayout::setPosition;
        pistonAnimations[i].setCurve(curve);
    }
    for (int g = 0; g < 2; ++g) {
        gearAnimations[g].setter = &KaLayout::setRotation;
        gearAnimations[g].setCurve(curve);
        gearAnimations[g].duration = kGearMs;
    }
}

PuzzlePistonsSang::~PuzzlePistonsSang()
{
    stopAnimations();
    pourSound.stop();
    gearSound.stop();
}

void PuzzlePistonsSang::bindWidgets()
{
    // Six is the number of rows in kPours.
    for (int k = 0; k < 6; ++k)
        if (KaButtonLayout* button = guiButton(gui, kPours[k].button))
            button->onValidatedSignal.add(this, &PuzzlePistonsSang::onPour, k);

    // The piston animations are members and outlive the GUI script, so their connections are kept
    // for teardown to clear. Left in place, they would pile up with each opening and one end would
    // be handled several times.
    for (int i = 0; i < kContainers; ++i)
        m_pistonMoves.add(pistonAnimations[i].onFinished, this, &PuzzlePistonsSang::onPistonFinished, i);

    for (int i = 0; i < kContainers; ++i) {
        pistonAnimations[i].target = guiSprite(gui, numberedName("piston", i));
        bloodBars[i].sprite = guiSprite(gui, numberedName("blood", i));
    }
    // A quaternion holds half the angle: 179.5 degrees gives s of about 0.0087 and c of about -1.
    // The sign of s turns the two gears in opposite senses.
    const float s = std::sin(kGearHalfTurn);
    const float c = std::cos(kGearHalfTurn);
    for (int g = 0; g < 2; ++g) {
        KaSpriteLayout* gear = guiSprite(gui, numberedName("engrenage", g));
        gearAnimations[g].target = gear;
        gearAnimations[g].startValue = gear ? gear->rotation() : KaQuaternion();
        gearAnimations[g].endValue = KaQuaternion(0.0f, 0.0f, g == 0 ? -s : s, c);
    }

    // Only the first plate reports its end, which arms the victory delay; the second just moves.
    if (KaLuaGUI::PositionAnimation* raised = guiPositionAnimation(gui, "plaque0Up")) {
        raised->onFinished.add(this, &PuzzlePistonsSang::onPlateRaised);
        raised->target = guiNode(gui, "plaque0");
        raised->setter = raised->target ? &KaI3DObject2::setPosition : nullptr;
    }
    if (KaLuaGUI::PositionAnimation* lowered = guiPositionAnimation(gui, "plaque1Down")) {
        lowered->target = guiNode(gui, "plaque1");
        lowered->setter = lowered->target ? &KaI3DObject2::setPosition : nullptr;
    }
}

void PuzzlePistonsSang::readValues()
{
    // Zeroed before each parse: a short value leaves no number unset.
    readThree("init", guiString(gui, "init"), levels);
    readThree("solution", guiString(gui, "solution"), solution);
    readThree("capacities", guiString(gui, "capacities"), capacities);
    // A container without capacity keeps its level as read, since no pour changes it, yet isSolved
    // still compares it.
    for (int i = 0; i < kContainers; ++i) {
        if (capacities[i] == 0)
            KaLog("[PuzzlePistonsSang] container %d has no capacity: nothing pours into or out of it\n", i);
        else if (levels[i] > capacities[i]) {
            KaLog("[PuzzlePistonsSang] container %d starts at %u, over its capacity %u: full\n", i, levels[i],
                  capacities[i]);
            // A level of 7 in a capacity of 5 would otherwise display as 1 - 7/5 = -0.4.
            levels[i] = capacities[i];
        }
    }
    // Both sounds loop, so each needs a stop: checkVictory ends the pouring, onPlateRaised the
    // gears, and teardown either one when the visit closes midway.
    pourSound.setLoop(true);
    pourSound.load(gui.value("sonPiston").toString());
    gearSound.setLoop(true);
    gearSound.load(gui.value("sonEngrenage").toString());
}

void PuzzlePistonsSang::drawPieces()
{
    updateButtons();
    placeLevels();
    updateMarkers();
}

// A full container gives 0, an empty one 1, and 2 units of 8 give 0.75. The same fraction crops
// the bar and places the piston, which keeps the two together.
float PuzzlePistonsSang::displayValue(int container, uint32_t level) const
{
    if (container < 0 || container >= kContainers || capacities[container] == 0)
        return 1.0f;
    return 1.0f - float(level) / float(capacities[container]);
}

void PuzzlePistonsSang::updateButtons()
{
    if (!gui.loaded)
        return;
    for (const Pour& pour : kPours)
        guiSetState(gui, pour.button, KaButtonLayout::Disabled);
    // The target needs no capacity test of its own, as no level lies below a capacity of 0. With
    // capacities 8-5-3 and levels 8-0-0, only button0Down and button2Down come up.
    for (const Pour& pour : kPours)
        if (capacities[pour.from] > 0 && levels[pour.from] > 0 && levels[pour.into] < capacities[pour.into])
            guiSetState(gui, pour.button, KaButtonLayout::Up);
}

void PuzzlePistonsSang::placeLevels()
{
    if (!gui.loaded)
        return;
    for (int i = 0; i < kContainers; ++i) {
        const float f = displayValue(i, levels[i]);
        if (KaSpriteLayout* blood = guiSprite(gui, numberedName("blood", i)))
            blood->setLeftCropping(f);
        if (KaSpriteLayout* piston = guiSprite(gui, numberedName("piston", i)))
            piston->setPosition(KaVector3f32(f, 0.5f, 0.0f));
    }
}

void PuzzlePistonsSang::updateMarkers()
{
    if (!gui.loaded)
        return;
    for (int i = 0; i < kContainers; ++i) {
        const KaString marker = numberedName("repere", i);
        if (levels[i] != solution[i]) {
            guiSetVisible(gui, marker, false);
            continue;
        }
        // The ding follows the level, not a change: a container that stays at its solution dings
        // again after each pour.
        guiSetVisible(gui, marker, true);
        const KaString ding = guiString(gui, "sonRepere");
        if (!ding.isEmpty())
            KaSoundManager::instance()->playSound(ding, 1.0f, "sfx");
    }
}

void PuzzlePistonsSang::setPistons(int from, int into)
{
    if (from < 0 || from >= kContainers || into < 0 || into >= kContainers || from == into)
        return;
    // A container without capacity stays out of every pour.
    if (capacities[from] == 0 || capacities[into] == 0)
        return;
    // Past this test the amount is at least 1, and the unsigned subtraction below cannot wrap
    // round.
    if (levels[from] == 0 || levels[into] >= capacities[into])
        return;
    // A source of 5 and a target at 1 of 3 give min(5, 2) = 2 units, poured in 600 ms.
    const uint32_t amount = std::min(levels[from], capacities[into] - levels[into]);

    // The fractions have to be worked out before the levels change further down. If that source
    // has a capacity of 10, a is 0.5 and b is 0.7.
    const float a = clampUnit(displayValue(from, levels[from]));
    const float b = clampUnit(displayValue(from, levels[from] - amount));
    const float c = clampUnit(displayValue(into, levels[into]));
    const float d = clampUnit(displayValue(into, levels[into] + amount));
    const float duration = float(amount) * kUnitMs;
    KaLog("[PuzzlePistonsSang] setPistons - delay: %f\n", double(duration));

    pistonAnimations[from].duration = duration;
    pistonAnimations[into].duration = duration;
    bloodAnimations[from].duration = duration;
    bloodAnimations[into].duration = duration;
    bloodAnimations[from].startValue = a;
    bloodAnimations[from].endValue = b;
    bloodAnimations[into].startValue = c;
    bloodAnimations[into].endValue = d;
    pistonAnimations[from].startValue = KaVector3f32(a, 0.5f, 0.0f);
    pistonAnimations[from].endValue = KaVector3f32(b, 0.5f, 0.0f);
    pistonAnimations[into].startValue = KaVector3f32(c, 0.5f, 0.0f);
    pistonAnimations[into].endValue = KaVector3f32(d, 0.5f, 0.0f);

    // The disabled buttons keep a second pour from starting during this one; setPistons itself
    // does not test for running pistons.
    for (const Pour& pour : kPours)
        guiSetState(gui, pour.button, KaButtonLayout::Disabled);

    // The levels are final while the pistons still move, so checkVictory has only to compare them.
    levels[from] -= amount;
    levels[into] += amount;

    bloodAnimations[from].play();
    bloodAnimations[into].play();
    pistonAnimations[from].play();
    pistonAnimations[into].play();
    pourSound.play();
}

bool PuzzlePistonsSang::pistonRunning(int container) const
{
    return !pistonAnimations[container].timer.stopped;
}

bool PuzzlePistonsSang::onPistonFinished(int container)
{
    // Both pistons run equally long: the first to end finds the other still running and returns,
    // the second goes on. The container's own timer is skipped, so it does not matter whether it
    // already counts as stopped when its signal arrives.
    for (int i = 0; i < kContainers; ++i)
        if (i != container && pistonRunning(i))
            return false;
    checkVictory();
    return false;
}

bool PuzzlePistonsSang::onPour(int pour)
{
    if (pour < 0 || pour >= int(sizeof(kPours) / sizeof(kPours[0])))
        return false;
    setPistons(kPours[pour].from, kPours[pour].into);
    return false;
}

void PuzzlePistonsSang::checkVictory()
{
    if (!gui.loaded)
        return;
    pourSound.stop();
    updateMarkers();
    // On a win updateButtons is passed over, so the pour buttons stay as setPistons left them,
    // disabled.
    if (!isSolved()) {
        updateButtons();
        return;
    }
    testVictory();
}

bool PuzzlePistonsSang::isSolved() const
{
    return std::equal(levels, levels + kContainers, solution);
}

KaArray<KaString> PuzzlePistonsSang::pieceButtons() const
{
    KaArray<KaString> names;
    for (const Pour& pour : kPours)
        names.pushBack(pour.button);
    return names;
}

// True means that the delay waits for onPlateRaised to arm it.
bool PuzzlePistonsSang::holdsVictoryDelay()
{
    for (int g = 0; g < 2; ++g)
        if (gearAnimations[g].target)
            gearAnimations[g].play();
    KaLuaGUI::PositionAnimation* raised = guiPositionAnimation(gui, "plaque0Up");
    if (KaLuaGUI::PositionAnimation* lowered = guiPositionAnimation(gui, "plaque1Down"))
        lowered->play();
    // Started before the first plate, so that the stop in onPlateRaised comes after it.
    gearSound.play();
    if (raised) {
        raised->play();
        return true;
    }
    // Without the first plate the delay counts from now.
    gearSound.stop();
    return false;
}

bool PuzzlePistonsSang::onPlateRaised()
{
    gearSound.stop();
    armVictoryDelay();
    return false;
}

// Runs from teardown and from the destructor; a second run finds the targets already null.
void PuzzlePistonsSang::stopAnimations()
{
    for (int i = 0; i < kContainers; ++i) {
        pistonAnimations[i].stop();
        bloodAnimations[i].stop();
        // The sprites go with the GUI script.
        pistonAnimations[i].target = nullptr;
        bloodBars[i].sprite = nullptr;
    }
    for (int g = 0; g < 2; ++g) {
        gearAnimations[g].stop();
        gearAnimations[g].target = nullptr;
    }
}

void PuzzlePistonsSang::teardown()
{
    stopAnimations();
    pourSound.stop();
    gearSound.stop();
    m_pistonMoves.clear();
}

// It leaves the keys alone: the panorama goes on behind it.
const PuzzleEntry PuzzlePistonsSang::entry = PuzzleEntryOf<PuzzlePistonsSang>::kit()
                                             .in("puzzleLayout")
                                             .holding(PuzzleEntry::HoldsNothing)
                                             .startedBy(178, "PuzzlePistonsSangStart", PuzzleEntry::Plain);
