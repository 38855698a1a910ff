/*
 * Turns paddle presses into animated moves of a boat over a grid and applies the rules that the
 * GUI script's values give. A press sets the target cell, marks the puzzle busy and starts the
 * animations. The end of one watched animation then makes the target the current cell and starts
 * that cell's action. A blocked move takes the same path, with the target put back on the current
 * cell. The rule state (cell, water level, algae set, stones) changes when animations end, and
 * updateScene can redraw everything from it. Each path that leaves the boat at rest must reach
 * updatePaddles, which ends the busy state.
 */
#include "PuzzlePasseur.h"

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings ferrySettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzlePasseur";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    // Only the move off the grid wins, and it arms the alarm itself.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// Animation durations. kFade equals kMove, so in a vertical move the pawn on the map and the two
// fading boats run for the same time.
const float kMove = 1000.0f;
const float kWinningMove = 4000.0f;
const float kFade = 1000.0f;
// The winning move's end, then the win at the next timer update.
const uint64_t kWinDelay = 20;
// The boat's anchor without a stone, and what each stone takes off it; placeBoatAnchors combines
// them.
const float kBaseAnchorY = 0.8f;
const float kStoneSink = 0.1f;
// Offset of a drowned boat from its floating position. onStoneLanded adds it and startOver
// subtracts it, so both must use the same value.
const KaVector3f32 kDrowning(0.1f, 0.5f, 0.0f);

// The order up, down, left, right is shared with the handlers in bindWidgets and with usable in
// updatePaddles; changing it here alone would cross the paddles.
const char* const kPaddles[] = {"paddleUp", "paddleDown", "paddleLeft", "paddleRight"};

KaString cellName(int row, int column)
{
    KaString name;
    name.format("row%dCol%d", row, column);
    return name;
}

// The rule values are data: numbers missing from a value count as 0. A
// value of cells holds two "row x column" pairs, the others four numbers.
void scanNumbers(const KaString& name, const KaString& text, bool cells, int (&n)[4])
{
    n[0] = n[1] = n[2] = n[3] = 0;
    // An empty value gives four zeros without a log line; only a value that is present but
    // incomplete is reported.
    if (text.isEmpty())
        return;
    // As cells, "1x2:1x3" gives 1, 2, 1, 3; otherwise "1:0:0:1" gives 1, 0, 0, 1.
    const unsigned read = cells ? scanPairs(text.c_str(), NumberListStyle::Crosses, n, 4)
                                : NumberList(text.c_str(), NumberListStyle::Colons).scan(n);
    if (read != 4)
        KaLog("[PuzzlePasseur] \"%s\" \"%s\" is not four numbers: the missing ones count as 0\n", name.c_str(),
              text.c_str());
}

} // namespace

PuzzlePasseur::PuzzlePasseur(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, ferrySettings()),
      algaeSet(0),
      stoneCount(0),
      waterHigh(true),
      currentRow(-1),
      currentColumn(-1),
      targetRow(-1),
      targetColumn(-1),
      boatBaseAnchorY(kBaseAnchorY),
      m_busy(false)
{
}

PuzzlePasseur::~PuzzlePasseur()
{
    stopMoves();
}

// The animations are members and outlive the script's sprites, so they must not keep pointers to
// them. bindWidgets sets the move and pawn targets again at the next visit, and verticalMove sets
// those of the fades.
void PuzzlePasseur::stopMoves()
{
    boat1MoveAnim.stop();
    boatMoveAnim.stop();
    boatFadeInAnim.stop();
    boatFadeOutAnim.stop();
    pawnAnim.stop();
    // The sprites go with the GUI script.
    boat1MoveAnim.target = nullptr;
    boatMoveAnim.target = nullptr;
    boatFadeInAnim.target = nullptr;
    boatFadeOutAnim.target = nullptr;
    pawnAnim.target = nullptr;
}

KaLayout* PuzzlePasseur::cellLayout(int row, int column) const
{
    return guiNode(gui, cellName(row, column));
}

void PuzzlePasseur::bindWidgets()
{
    // Same order as kPaddles, since one index picks both the button and its handler.
    bool (PuzzlePasseur::*const paddles[])() = {&PuzzlePasseur::onPaddleUp, &PuzzlePasseur::onPaddleDown,
                                                &PuzzlePasseur::onPaddleLeft, &PuzzlePasseur::onPaddleRight};
    for (int i = 0; i < 4; ++i)
        if (KaButtonLayout* paddle = guiButton(gui, kPaddles[i]))
            paddle->onValidatedSignal.add(this, paddles[i]);
    if (KaButtonLayout* reset = guiButton(gui, "reset"))
        reset->onValidatedSignal.add(this, &PuzzlePasseur::restart);

    // A null target is filled in later, or left as the script has it; a null finished means that
    // nothing waits for that animation's end.
    struct Binding
    {
        const char* animation;
        const char* target;
        bool (PuzzlePasseur::*finished)();
    };
    // Where two animations run together, only one reports the end: water0 for the water, the
    // sinking set for the algae. A second handler would apply the change twice. "boatDrowned" gets
    // its target in onStoneLanded, because the boat to sink depends on the row.
    const Binding bindings[] = {
        {"water0Down", "water0", &PuzzlePasseur::onWaterDownEnd},
        {"water0Up", "water0", &PuzzlePasseur::onWaterUpEnd},
        {"water1Down", "water1", nullptr},
        {"water1Up", "water1", nullptr},
        {"boatDrowned", nullptr, &PuzzlePasseur::onBoatDrowned},
        {"algue0Down", "alguesSet0", &PuzzlePasseur::onAlgae0Down},
        {"algue0Up", "alguesSet0", nullptr},
        {"algue1Down", "alguesSet1", &PuzzlePasseur::onAlgae1Down},
        {"algue1Up", "alguesSet1", nullptr},
        {"pierreAnim0", "pierre2", &PuzzlePasseur::onStoneAnim0End},
        {"pierreAnim1", "pierre2", &PuzzlePasseur::onStoneAnim1End},
        {"pierreAnim2", "pierre2", &PuzzlePasseur::onStoneLanded},
    };
    for (const Binding& b : bindings) {
        KaLuaGUI::PositionAnimation* animation = guiPositionAnimation(gui, b.animation);
        if (!animation)
            continue;
        if (b.target) {
            animation->target = guiNode(gui, b.target);
            // The setter goes with the target: without the node, both are null.
            animation->setter = animation->target ? &KaI3DObject2::setPosition : nullptr;
        }
        if (b.finished)
            animation->onFinished.add(this, b.finished);
    }

    // The curves give the share of the way from start to end value. The full one ends on the
    // target; the bump goes three tenths of the way, holds, and ends back at the start. They are
    // cleared first because this runs at each visit and would otherwise append to the old points.
    fullCurve.clear();
    fullCurve.pushBack(0.0f);
    fullCurve.pushBack(1.0f);
    bumpCurve.clear();
    bumpCurve.pushBack(0.0f);
    bumpCurve.pushBack(0.3f);
    bumpCurve.pushBack(0.3f);
    bumpCurve.pushBack(0.0f);

    // Of the three animations of a horizontal move, this is the one whose end is watched. The
    // connection is held in m_boatMoves because the animation outlives the visit: teardown drops
    // it, or handlers would pile up from visit to visit.
    m_boatMoves.add(boat1MoveAnim.onFinished, this, &PuzzlePasseur::onHorizontalMoveEnd);
    boat1MoveAnim.target = guiSprite(gui, "water1Barque");
    boat1MoveAnim.setter = &KaLayout::setPosition;
    boat1MoveAnim.setCurve(fullCurve);
    boatMoveAnim.target = guiSprite(gui, "waterBarque0");
    boatMoveAnim.setter = &KaLayout::setPosition;
    boatMoveAnim.setCurve(fullCurve);
    // The fade-in plays the same part for vertical moves. The fades get no target here, since
    // their sprites depend on the rows the boat leaves and enters.
    m_boatMoves.add(boatFadeInAnim.onFinished, this, &PuzzlePasseur::onVerticalMoveEnd);
    boatFadeInAnim.setter = &KaSpriteLayout::setColor;
    boatFadeInAnim.setCurve(fullCurve);
    boatFadeInAnim.duration = kFade;
    boatFadeOutAnim.setter = &KaSpriteLayout::setColor;
    boatFadeOutAnim.setCurve(fullCurve);
    boatFadeOutAnim.duration = kFade;
    pawnAnim.target = guiSprite(gui, "pionBarque");
    pawnAnim.setter = &KaLayout::setPosition;
    pawnAnim.setCurve(fullCurve);
}

void PuzzlePasseur::readValues()
{
    // Nothing is kept between two visits, not even the seconds.
    reset();
    // Read after the reset, because resetRules puts the current cell at -1x-1 and would wipe the
    // start cell.
    readStartCell();
    buildPaddleTable();
}

void PuzzlePasseur::drawPieces()
{
    updateScene();
}

// Loads the three looping sounds but starts only the background. The boat's and the water's loops
// are started by a move or a water action and run until its end handler stops them.
void PuzzlePasseur::startTimeRun()
{
    Puzzle::startTimeRun();
    boatSound.setLoop(true);
    boatSound.load(gui.value("sonBarque").toString());
    boatSound.volume(0.5f);
    waterSound.setLoop(true);
    waterSound.load(gui.value("sonEau").toString());
    waterSound.volume(0.2f);
    waterBackgroundSound.setLoop(true);
    waterBackgroundSound.load(gui.value("sonEauBackground").toString());
    waterBackgroundSound.volume(0.4f);
    waterBackgroundSound.play();
}

// Leaves the boat on no cell and touches neither the sprites nor the paddle table. A caller that
// goes on playing must follow it with readStartCell and updateScene, as startOver does.
void PuzzlePasseur::resetRules()
{
    algaeSet = 0;
    stoneCount = 0;
    waterHigh = true;
    currentRow = -1;
    currentColumn = -1;
    targetRow = -1;
    targetColumn = -1;
    boatBaseAnchorY = kBaseAnchorY;
    m_busy = false;
}

void PuzzlePasseur::resetState()
{
    resetRules();
}

// "1x0" puts the boat on row 1, column 0. An empty value leaves -1x-1 without a log line;
// updateScene then shows no boat, as no row matches.
void PuzzlePasseur::readStartCell()
{
    const KaString init = gui.value("init").toString();
    int cell[2] = {-1, -1};
    if (!init.isEmpty() && scanPairs(init.c_str(), NumberListStyle::Crosses, cell, 2) != 2)
        KaLog("[PuzzlePasseur] enter - \"init\" \"%s\" is not a cell \"row x column\"\n", init.c_str());
    currentRow = cell[0];
    currentColumn = cell[1];
}

// Turns each cell's value into an entry: "1:1:0:0" makes up and right usable. A cell without a
// value gets no entry, which updatePaddles takes as all four paddles usable, not as none.
void PuzzlePasseur::buildPaddleTable()
{
    possibleMoves.clear();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            KaString name;
            name.format("moves%dx%d", r, c);
            const KaString text = gui.value(name).toString();
            if (text.isEmpty())
                continue;
            int n[4];
            scanNumbers(name, text, false, n);
            // The value reads clockwise: up, right, down, left.
            possibleMoves.pushBack({r, c, n[0] != 0, n[2] != 0, n[3] != 0, n[1] != 0});
        }
    }
}

void PuzzlePasseur::setPaddlesEnabled(bool enabled)
{
    if (!gui.loaded)
        return;
    for (const char* name : kPaddles)
        if (KaButtonLayout* paddle = guiButton(gui, name))
            paddle->setEnable(enabled);
    // "quit" follows the paddles, so it cannot be pressed while a move or an action runs.
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->setEnable(enabled);
}

// Ends the busy state. All the buttons are enabled first, which also gives "quit" back, and then
// the paddles are narrowed to the current cell's entry. An end handler that skipped this call
// would leave the paddles disabled and "reset" ignored.
void PuzzlePasseur::updatePaddles()
{
    m_busy = false;
    setPaddlesEnabled(true);
    if (!gui.loaded)
        return;
    for (unsigned int i = 0; i < possibleMoves.size(); ++i) {
        const PossibleMove& move = possibleMoves[i];
        if (move.row != currentRow || move.column != currentColumn)
            continue;
        const bool usable[] = {move.up, move.down, move.left, move.right};
        for (int k = 0; k < 4; ++k)
            if (KaButtonLayout* paddle = guiButton(gui, kPaddles[k]))
                paddle->setEnable(usable[k]);
        return;
    }
}

// Tests the algae first, then the passage's condition; a passage named by neither is open. It
// reads the target cell, so the move methods must call it before they put a blocked target back on
// the current cell.
bool PuzzlePasseur::isMovePossible()
{
    // The numbering must have no gap: the first empty value ends the list. With algae set 0,
    // "set0algue0" as "1x2:1x3" closes the passage between those two cells.
    for (int i = 0;; ++i) {
        KaString name;
        name.format("set%dalgue%d", algaeSet, i);
        const KaString text = gui.value(name).toString();
        if (text.isEmpty())
            break;
        int s[4];
        scanNumbers(name, text, true, s);
        KaLog("[PuzzlePasseur] isMovePossible - move %dx%d -> %dx%d - testing %dx%d-%dx%d\n", currentRow,
              currentColumn, targetRow, targetColumn, s[0], s[1], s[2], s[3]);
        // A segment blocks its passage both ways.
        if ((currentRow == s[0] && currentColumn == s[1] && targetRow == s[2] && targetColumn == s[3]) ||
            (targetRow == s[0] && targetColumn == s[1] && currentRow == s[2] && currentColumn == s[3]))
            return false;
    }

    KaString forward;
    forward.format("condition%dx%dto%dx%d", currentRow, currentColumn, targetRow, targetColumn);
    KaString reverse;
    reverse.format("condition%dx%dto%dx%d", targetRow, targetColumn, currentRow, currentColumn);
    // A condition may be written for either direction and then holds for both; when both are
    // given, the reverse one is used.
    const KaString forwardText = gui.value(forward).toString();
    const KaString reverseText = gui.value(reverse).toString();
    if (forwardText.isEmpty() && reverseText.isEmpty())
        return true;
    int n[4];
    // The value read second decides.
    if (!reverseText.isEmpty())
        scanNumbers(reverse, reverseText, false, n);
    else
        scanNumbers(forward, forwardText, false, n);
    // With "1:0:0:1", high water opens the passage only to a boat without a stone (1, 0), and low
    // water only to a boat with one (0, 1).
    const int withoutStone = waterHigh ? n[0] : n[2];
    const int withStone = waterHigh ? n[1] : n[3];
    if (withoutStone == 0 && withStone == 0)
        return false;
    return stoneCount == 0 ? withoutStone != 0 : withStone != 0;
}

bool PuzzlePasseur::playAnimation(const KaString& name)
{
    KaLuaGUI::PositionAnimation* animation = guiPositionAnimation(gui, name);
    if (!animation)
        return false;
    animation->play();
    return true;
}

// For one-shot effects, unlike the looping KaMusic members; an empty value plays nothing.
void PuzzlePasseur::playEffect(const char* value)
{
    const KaString sound = gui.value(value).toString();
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
}

// Called once the boat's new cell is the current one. True means that the action's last end
// handler calls updatePaddles, so the caller must not: that would free the paddles in mid-action.
// An unknown or empty action returns false.
bool PuzzlePasseur::onArrival()
{
    KaString name;
    name.format("action%dx%d", currentRow, currentColumn);
    const KaString action = gui.value(name).toString();
    // The paddles go first: an animation the script lacks ends the action
    // at once, and its end gives them back.
    if (action == "pierre") {
        setPaddlesEnabled(false);
        playEffect("sonPierre");
        if (!playAnimation("pierreAnim0"))
            onStoneAnim0End();
        return true;
    }
    if (action == "water") {
        setPaddlesEnabled(false);
        waterSound.play();
        // The action toggles the level: high water goes down, low water comes up. waterHigh itself
        // changes in the end handler, not here.
        if (waterHigh) {
            playAnimation("water1Down");
            if (!playAnimation("water0Down"))
                onWaterDownEnd();
        } else {
            playAnimation("water1Up");
            if (!playAnimation("water0Up"))
                onWaterUpEnd();
        }
        return true;
    }
    if (action == "obstacle") {
        setPaddlesEnabled(false);
        // Kept in a local because the end handlers change algaeSet; both animation names and the
        // fallback must refer to the same set. With set 0 active, "algue1Up" and "algue0Down" play
        // together.
        const int set = algaeSet;
        playAnimation(numberedName("algue", 1 - set) + "Up");
        if (!playAnimation(numberedName("algue", set) + "Down")) {
            if (set == 0)
                onAlgae0Down();
            else
                onAlgae1Down();
        }
        return true;
    }
    return false;
}

// From here on the rules see low water. updatePaddles comes last, once the state is complete,
// because it lets the player move again.
bool PuzzlePasseur::onWaterDownEnd()
{
    if (!gui.loaded)
        return false;
    waterSound.stop();
    waterHigh = false;
    updatePaddles();
    return false;
}

bool PuzzlePasseur::onWaterUpEnd()
{
    if (!gui.loaded)
        return false;
    waterSound.stop();
    waterHigh = true;
    updatePaddles();
    return false;
}

// Set 0 has gone down, so set 1 now blocks passages, and the obstacle sprite shown changes with
// it.
bool PuzzlePasseur::onAlgae0Down()
{
    if (!gui.loaded)
        return false;
    algaeSet = 1;
    guiSetVisible(gui, "obstacle0", false);
    guiSetVisible(gui, "obstacle1", true);
    updatePaddles();
    return false;
}

bool PuzzlePasseur::onAlgae1Down()
{
    if (!gui.loaded)
        return false;
    algaeSet = 0;
    guiSetVisible(gui, "obstacle0", true);
    guiSetVisible(gui, "obstacle1", false);
    updatePaddles();
    return false;
}

// The stone's fall is a chain: pierreAnim0, pierreAnim1, pierreAnim2, then onStoneLanded. Each end
// starts the next link, and a link the script lacks is passed over by calling its end directly, so
// the chain still reaches the landing.
bool PuzzlePasseur::onStoneAnim0End()
{
    if (gui.loaded && !playAnimation("pierreAnim1"))
        onStoneAnim1End();
    return false;
}

bool PuzzlePasseur::onStoneAnim1End()
{
    if (gui.loaded && !playAnimation("pierreAnim2"))
        onStoneLanded();
    return false;
}

// The anchor is worked out from the stone count and not changed step by step: 0.8 with no stone,
// 0.7 with one, 0.6 with two. Calling it again is therefore harmless, and after a restart it gives
// 0.8 back.
void PuzzlePasseur::placeBoatAnchors()
{
    const KaVector3f32 anchor(0.5f, boatBaseAnchorY - kStoneSink * float(stoneCount), 0.0f);
    for (const char* name : {"waterBarque0", "water1Barque"})
        if (KaSpriteLayout* boat = guiSprite(gui, name))
            boat->setAnchor(anchor);
}

bool PuzzlePasseur::onStoneLanded()
{
    if (!gui.loaded)
        return false;
    playEffect("sonPierreBarque");
    KaSpriteLayout* stone = guiSprite(gui, "pierre2");
    KaLuaGUI::PositionAnimation* fall = guiPositionAnimation(gui, "pierreAnim0");
    // Puts the stone back where its fall begins, ready for the next one.
    if (stone && fall)
        stone->setPosition(fall->startValue);
    stoneCount += 1;
    placeBoatAnchors();
    // The first stone only changes which passages are open, so play goes on. The second leaves the
    // paddles disabled until startOver.
    if (stoneCount < 2) {
        updatePaddles();
        return false;
    }

    // The second stone: the boat goes down, then the crossing starts over.
    KaSpriteLayout* boat = guiSprite(gui, numberedName("waterBarque", currentRow));
    KaLuaGUI::PositionAnimation* drowning = guiPositionAnimation(gui, "boatDrowned");
    // Without the sprite or the animation the crossing starts over at once. The boat is still
    // lowered first, because startOver raises it by the same offset whenever the count is above 1.
    if (!boat || !drowning) {
        if (boat)
            boat->setPosition(boat->userPosition() + kDrowning);
        startOver();
        return false;
    }
    // The sinking starts from where the boat floats now, so the script's own start and end values
    // are replaced each time.
    const KaVector3f32 at = boat->userPosition();
    drowning->target = boat;
    drowning->setter = &KaI3DObject2::setPosition;
    drowning->startValue = at;
    drowning->endValue = at + kDrowning;
    drowning->play();
    return false;
}

bool PuzzlePasseur::onBoatDrowned()
{
    if (gui.loaded)
        startOver();
    return false;
}

// The button's way to startOver. After the winning move the busy state stays on, so a press is
// ignored then too. onBoatDrowned calls startOver directly, since the puzzle is still busy at that
// point.
bool PuzzlePasseur::restart()
{
    if (!gui.loaded)
        return false;
    // The end of what runs would act on the state restarted under it.
    if (m_busy) {
        KaLog("[PuzzlePasseur] restart - the boat is not at rest: \"reset\" is ignored\n");
        return false;
    }
    startOver();
    return false;
}

void PuzzlePasseur::startOver()
{
    // Must come before resetRules, which clears both the stone count and the row that tell whether
    // a boat sank and which one.
    if (stoneCount > 1)
        if (KaSpriteLayout* boat = guiSprite(gui, numberedName("waterBarque", currentRow)))
            boat->setPosition(boat->userPosition() - kDrowning);
    resetRules();
    readStartCell();
    updateScene();
}

// Places everything without playing an animation, taking the rest positions from the start values
// of the script's animations. It ends with updatePaddles, so calling it also ends the busy state.
void PuzzlePasseur::updateScene()
{
    if (!gui.loaded)
        return;
    // The animation that would run next starts where things rest now: at high water the surfaces
    // take the start of "water0Down" and "water1Down".
    const char* const level = waterHigh ? "Down" : "Up";
    for (int i = 0; i < 2; ++i) {
        KaLuaGUI::PositionAnimation* water = guiPositionAnimation(gui, numberedName("water", i) + level);
        KaLayout* surface = guiNode(gui, numberedName("water", i));
        if (water && surface)
            surface->setPosition(KaVector3f32(0.0f, water->startValue.y, 0.0f));
    }

    // Likewise for the algae: the inactive set lies where its "Up" begins, the active one stands
    // where its "Down" begins.
    const int other = 1 - algaeSet;
    guiSetVisible(gui, numberedName("obstacle", other), false);
    guiSetVisible(gui, numberedName("obstacle", algaeSet), true);
    KaLuaGUI::PositionAnimation* lowered = guiPositionAnimation(gui, numberedName("algue", other) + "Up");
    if (KaLayout* set = guiNode(gui, numberedName("alguesSet", other)))
        if (lowered)
            set->setPosition(lowered->startValue);
    KaLuaGUI::PositionAnimation* raised = guiPositionAnimation(gui, numberedName("algue", algaeSet) + "Down");
    if (KaLayout* set = guiNode(gui, numberedName("alguesSet", algaeSet)))
        if (raised)
            set->setPosition(raised->startValue);

    for (int i = 0; i < kRows; ++i) {
        if (KaSpriteLayout* boat = guiSprite(gui, numberedName("waterBarque", i))) {
            // A vertical move leaves the boat of the row it left at alpha 0. Without this, a
            // restart on that row would show an invisible boat.
            KaColor color = boat->color();
            color.a = 255;
            boat->setColor(color);
            boat->setVisible(i == currentRow);
        }
    }
    placeBoatAnchors();

    if (KaLayout* cell = cellLayout(currentRow, currentColumn)) {
        const KaVector3f32 at = cell->userPosition();
        for (const char* name : {"waterBarque0", "water1Barque"}) {
            if (KaSpriteLayout* boat = guiSprite(gui, name)) {
                // The water view takes only the cell's x and keeps the boat's own height and
                // depth; the pawn on the map takes the whole position.
                const KaVector3f32 own = boat->userPosition();
                boat->setPosition(KaVector3f32(at.x, own.y, own.z));
            }
        }
        if (KaSpriteLayout* pawn = guiSprite(gui, "pionBarque"))
            pawn->setPosition(at);
    }
    updatePaddles();
}

// Column 8 passes the test on purpose, as the exit: right from 1x7 aims at 1x8, while up from row
// 0 aims at row -1 and is refused. On refusal it also calls updatePaddles, which undoes the busy
// state the caller has just set, so the caller can simply return.
bool PuzzlePasseur::targetMissing(const char* operation)
{
    // The screen needs the target's cell to draw the move: without it the
    // paddle does nothing.
    if (targetRow >= 0 && targetRow < kRows && targetColumn >= 0 && targetColumn <= kColumns &&
        cellLayout(targetRow, targetColumn))
        return false;
    KaLog("[PuzzlePasseur] %s - no cell %dx%d to go to from %dx%d: the boat stays\n", operation, targetRow,
          targetColumn, currentRow, currentColumn);
    targetRow = currentRow;
    targetColumn = currentColumn;
    updatePaddles();
    return true;
}

void PuzzlePasseur::horizontalMove(bool right)
{
    if (!gui.loaded || m_busy)
        return;
    m_busy = true;
    setPaddlesEnabled(false);
    targetRow = currentRow;
    targetColumn = currentColumn + (right ? 1 : -1);
    if (targetMissing("horizontalMove"))
        return;

    KaSpriteLayout* boat = guiSprite(gui, "waterBarque0");
    KaSpriteLayout* boat1 = guiSprite(gui, "water1Barque");
    boatMoveAnim.target = boat;
    boat1MoveAnim.target = boat1;
    boatMoveAnim.startValue = boat ? boat->userPosition() : KaVector3f32(0.0f, 0.0f, 0.0f);
    boat1MoveAnim.startValue = boat1 ? boat1->userPosition() : KaVector3f32(0.0f, 0.0f, 0.0f);
    // The cell exists here, as targetMissing has just looked it up.
    const float x = cellLayout(targetRow, targetColumn)->userPosition().x;
    const float y = boat1MoveAnim.startValue.y;
    boatMoveAnim.endValue = KaVector3f32(x, y, 0.0f);
    boat1MoveAnim.endValue = KaVector3f32(x, y, 0.0f);
    KaLog("[PuzzlePasseur] horizontalMove - end pos: %fx%f\n", double(x), double(y));
    // Chosen while the target is still the cell aimed at, so a blocked try at the exit also takes
    // the long duration, in step with animatePawn.
    const float duration = targetColumn > kColumns - 1 ? kWinningMove : kMove;
    boatMoveAnim.duration = duration;
    boat1MoveAnim.duration = duration;
    if (isMovePossible()) {
        boatMoveAnim.setCurve(fullCurve);
        boat1MoveAnim.setCurve(fullCurve);
        animatePawn(true);
    } else {
        boatMoveAnim.setCurve(bumpCurve);
        boat1MoveAnim.setCurve(bumpCurve);
        // Must come before the target is reset: the pawn needs the cell it bumps toward, and would
        // otherwise have the same start and end. Making target and current equal afterwards tells
        // the end handler that the boat did not move.
        animatePawn(false);
        targetRow = currentRow;
        targetColumn = currentColumn;
    }
    boatSound.play();
    boatMoveAnim.play();
    boat1MoveAnim.play();
}

// Each row has its own boat sprite, so a change of row is a cross-fade between two sprites while
// the pawn slides on the map. Up lowers the row number.
void PuzzlePasseur::verticalMove(bool up)
{
    if (!gui.loaded || m_busy)
        return;
    m_busy = true;
    setPaddlesEnabled(false);
    targetRow = currentRow + (up ? -1 : 1);
    targetColumn = currentColumn;
    if (targetMissing("verticalMove"))
        return;

    KaSpriteLayout* from = guiSprite(gui, numberedName("waterBarque", currentRow));
    KaSpriteLayout* to = guiSprite(gui, numberedName("waterBarque", targetRow));
    boatFadeOutAnim.target = from;
    boatFadeInAnim.target = to;
    // Only the alpha is animated; the sprite's own colour is kept. On a bump the current boat dims
    // from 255 to about 178 and comes back.
    KaColor c = from ? from->color() : KaColor();
    c.a = 255;
    boatFadeOutAnim.startValue = c;
    c.a = 0;
    boatFadeOutAnim.endValue = c;
    KaColor d = to ? to->color() : KaColor();
    d.a = 0;
    boatFadeInAnim.startValue = d;
    d.a = 255;
    boatFadeInAnim.endValue = d;
    if (isMovePossible()) {
        boatFadeInAnim.setCurve(fullCurve);
        boatFadeOutAnim.setCurve(fullCurve);
        animatePawn(true);
    } else {
        boatFadeInAnim.setCurve(bumpCurve);
        boatFadeOutAnim.setCurve(bumpCurve);
        animatePawn(false);
        targetRow = currentRow;
        targetColumn = currentColumn;
    }
    boatFadeInAnim.play();
    boatFadeOutAnim.play();
    boatSound.play();
    guiSetVisible(gui, numberedName("waterBarque", currentRow), true);
    guiSetVisible(gui, numberedName("waterBarque", targetRow), true);
}

// Starts from the current cell and not from where the pawn is drawn. The duration follows the same
// rule as the boats', so all the parts of a move end together.
void PuzzlePasseur::animatePawn(bool full)
{
    pawnAnim.setCurve(full ? fullCurve : bumpCurve);
    KaLayout* from = cellLayout(currentRow, currentColumn);
    KaLayout* to = cellLayout(targetRow, targetColumn);
    pawnAnim.startValue = from ? from->userPosition() : KaVector3f32(0.0f, 0.0f, 0.0f);
    pawnAnim.endValue = to ? to->userPosition() : pawnAnim.startValue;
    pawnAnim.duration = targetColumn > kColumns - 1 ? kWinningMove : kMove;
    pawnAnim.play();
}

namespace {

// An animation that stops within a frame's pass makes the pass skip the
// next one listed: the move's other animations may still be a frame short
// of their end when the watched one ends.
template <class Animation>
void finishNow(Animation& animation)
{
    // A step as long as the whole duration brings a running animation to its end, however far it
    // had got; one that has stopped is already there.
    if (!animation.timer.stopped)
        animation.update(double(animation.duration));
}

} // namespace

// Runs after a bump as well as after a real move. boat1MoveAnim is not finished by hand, since its
// own end calls this.
bool PuzzlePasseur::onHorizontalMoveEnd()
{
    if (!gui.loaded)
        return false;
    finishNow(boatMoveAnim);
    finishNow(pawnAnim);
    boatSound.stop();
    // Compared before the target is copied, after which the two cells would be equal.
    const bool moved = targetRow != currentRow || targetColumn != currentColumn;
    currentRow = targetRow;
    currentColumn = targetColumn;
    if (currentColumn > kColumns - 1) {
        // Off the grid: won; the paddles stay as they are.
        victoryTimer.setAlarm(kWinDelay);
        return false;
    }
    // A bump skips onArrival, so pushing against a blocked passage does not set off the cell's
    // action again.
    if (!moved || !onArrival())
        updatePaddles();
    return false;
}

bool PuzzlePasseur::onVerticalMoveEnd()
{
    if (!gui.loaded)
        return false;
    finishNow(boatFadeOutAnim);
    finishNow(pawnAnim);
    boatSound.stop();
    // Hidden first, then shown: after a bump both lines name the same row, and the other order
    // would leave the boat hidden.
    guiSetVisible(gui, numberedName("waterBarque", currentRow), false);
    guiSetVisible(gui, numberedName("waterBarque", targetRow), true);
    const bool moved = targetRow != currentRow || targetColumn != currentColumn;
    currentRow = targetRow;
    currentColumn = targetColumn;
    if (!moved || !onArrival())
        updatePaddles();
    return false;
}

bool PuzzlePasseur::onPaddleUp()
{
    verticalMove(true);
    return false;
}

bool PuzzlePasseur::onPaddleDown()
{
    verticalMove(false);
    return false;
}

bool PuzzlePasseur::onPaddleLeft()
{
    horizontalMove(false);
    return false;
}

bool PuzzlePasseur::onPaddleRight()
{
    horizontalMove(true);
    return false;
}

// Stops what could still act after the visit: the looping sounds, the win alarm that the last move
// may have set, and the moves with their connections. Clearing m_busy lets the next visit begin
// with the boat at rest.
void PuzzlePasseur::teardown()
{
    boatSound.stop();
    waterBackgroundSound.stop();
    waterSound.stop();
    victoryTimer.clearAlarm();
    possibleMoves.clear();
    stopMoves();
    m_boatMoves.clear();
    m_busy = false;
}

// It keeps only its time record: each visit starts afresh.
const PuzzleEntry PuzzlePasseur::entry = PuzzleEntryOf<PuzzlePasseur>::kit()
                                         .in("puzzleLayout")
                                         .holding(PuzzleEntry::HoldsBagKey)
                                         .startedBy(179, "PuzzlePasseurStart", PuzzleEntry::Plain);
