/*
 * Lets the player slide pieces between the points of a star until they match the script's
 * solution. A press takes a piece off its holder, lays it on the background and sets
 * selectedPiece; pointer moves give it a target and a speed; the release sets the timer, whose
 * ticks carry it on until it settles and selectedPiece is cleared. That pointer is the guard the
 * handlers share, so one piece moves at a time. Settling updates positions, which teardown copies
 * to savedPositions for the save. A solved star then waits for an object on the top point and for
 * a spoken line to end.
 */
#include "PuzzlePentacle.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "inventory/Inventory.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

// Names both the settings and the root node whose size is the drag frame, so the GUI script's root
// has to carry the same name.
const char* const kName = "PuzzlePentacle";
// In microseconds: one slide tick of 10 ms.
const uint64_t kTick = 10000;
// The pointer must leave the piece's point by this much before a line is
// chosen.
const float kChoiceDistance = 10.0f;
// The share of its speed a sliding piece loses per tick: 40 becomes 39.8, then 39.601.
const float kDecay = 0.005f;

Puzzle::Settings pentacleSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.clearsInGame = true;
    // The win comes 2 s after the spirit's line; the solving move only
    // opens the top point to the bag's object.
    settings.victoryDelay = 2;
    // startTimeRun tests the arrangement itself, so a visit that opens solved goes to the victory
    // steps instead of playing "consigne".
    settings.testsVictoryOnEnter = false;
    // Solving is not yet the end here: holdsVictoryDelay keeps "quit" usable, onHolder0 closes it,
    // and victoryLineEnded turns the skip off.
    settings.victoryDisablesQuit = false;
    settings.victoryDisablesSkip = false;
    return settings;
}

// A drag-frame point as shares of the reference size (a flat point).
KaVector3f32 toShares(const KaVector3f32& point, const KaVector3f32& size)
{
    // An axis of size 0 gives 0 instead of a division by zero. In a frame of 800 by 600, the point
    // (200, 150) becomes (0.25, 0.25).
    return KaVector3f32(size.x != 0.0f ? point.x / size.x : 0.0f, size.y != 0.0f ? point.y / size.y : 0.0f, 0.0f);
}

// Layout positions count from the middle of the frame, drag points from its corner. Adding this
// half converts them: in a frame 800 wide, x = -100 becomes 300.
KaVector3f32 half(const KaVector3f32& size)
{
    return KaVector3f32(size.x * 0.5f, size.y * 0.5f, 0.0f);
}

// Looks at direct children. A piece in hand or sliding hangs on the background, so its own point
// counts as empty and can take it back.
bool holdsPiece(KaLayout& holder)
{
    for (int i = 0; i < holder.childCount(); ++i)
        if (dynamic_cast<PentaclePiece*>(holder.child(i)))
            return true;
    return false;
}

} // namespace

// The index is the element number used in "init", "solution" and the save, so a new order would
// give stored arrangements other pieces.
const KaString PuzzlePentacle::elementNames[kElements] = {"air", "feu", "terre", "eau", "esprit"};

// ------------------------------------------------------------------ piece

PentaclePiece::PentaclePiece(int pieceId, const KaString& path, int pointNumber, int elementNumber)
    : id(pieceId), imagePath(path), element(elementNumber), point(pointNumber)
{
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    if (!imagePath.isEmpty())
        sprite.load(KaPath(imagePath));
    sprite.setSizeType(KaILayout::Percent);
    sprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    addChild(&sprite);
    // Twice the piece each way: a small piece is still easy to take.
    hitZone.setSizeType(KaILayout::Percent);
    hitZone.setSize(KaVector3f32(2.0f, 2.0f, 0.0f));
    setHitZone(&hitZone);
    onDownSignal.add(this, &PentaclePiece::onDown);
    onValidatedSignal.add(this, &PentaclePiece::onClicked);
}

// Members are destroyed before the base class, so the hit zone and the sprite are detached here,
// while they still exist.
PentaclePiece::~PentaclePiece()
{
    setHitZone(nullptr);
    removeChild(&sprite);
}

bool PentaclePiece::onDown()
{
    pressedSignal.call(id);
    return false;
}

bool PentaclePiece::onClicked()
{
    clickedSignal.call(id);
    return false;
}

// ----------------------------------------------------------------- puzzle

PuzzlePentacle::PuzzlePentacle(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, pentacleSettings()),
      voicePlaying(false),
      dragging(false),
      speed(0.0f),
      selectedPiece(nullptr),
      targetPoint(-1),
      victoryReached(false),
      spiritShown(false),
      victoryLineStarted(false),
      minSpeed(3.0f),
      maxSpeed(40.0f),
      m_drag(this, &PuzzlePentacle::onMouseMove, &PuzzlePentacle::onButtonUp, KaInputPriority::AfterWidgets)
{
    for (int i = 0; i < kPoints; ++i) {
        positions[i] = -1;
        // A value isArrangement refuses, so the first visit starts from "init".
        savedPositions[i] = kNoRecord;
        solution[i] = -1;
    }
    // Connected once for the puzzle's whole life, not per visit, so onUpdateTimer must check for
    // itself that the GUI is loaded and a piece is moving.
    moveTimer.onAlarm.add(this, &PuzzlePentacle::onUpdateTimer);
}

PuzzlePentacle::~PuzzlePentacle()
{
    // Left open (the controller closes it first): the pieces go now.
    for (unsigned int i = 0; i < pieces.size(); ++i)
        delete pieces[i];
}

// Checks the range and not duplicates: 0:0:0:0:0 passes. An array filled with kNoRecord fails,
// being below -1.
bool PuzzlePentacle::isArrangement(const int (&arrangement)[kPoints])
{
    for (int value : arrangement)
        if (value < -1 || value >= kElements)
            return false;
    return true;
}

KaString PuzzlePentacle::arrangementText(const int (&arrangement)[kPoints])
{
    return numberListText(arrangement, NumberListStyle::Colons);
}

// ------------------------------------------------------------------ visit

void PuzzlePentacle::bindWidgets()
{
    if (KaButtonLayout* top = guiButton(gui, "holder0"))
        top->onValidatedSignal.add(this, &PuzzlePentacle::onHolder0);
    guiSetVisible(gui, "esprit", false);
    spiritShown = false;
    victoryLineStarted = false;
    // A line of an earlier visit ends unheard: this one waits for none.
    voicePlaying = false;
}

bool PuzzlePentacle::readArrangement(const char* valueName, int (&arrangement)[kPoints])
{
    for (int& value : arrangement)
        value = -1;
    const KaString text = guiString(gui, valueName);
    const int read = int(NumberList(text.c_str(), NumberListStyle::Colons).scan(arrangement));
    bool whole = true;
    // A short list is filled up with empty points: "0:1:2" gives 0, 1, 2, -1, -1. A negative count
    // is taken as nothing read.
    if (read < kPoints) {
        KaLog("[PuzzlePentacle] \"%s\" (\"%s\") has %d of 5 entries: the others are empty points\n", valueName,
              text.c_str(), std::max(read, 0));
        for (int i = std::max(read, 0); i < kPoints; ++i)
            arrangement[i] = -1;
        whole = false;
    }
    return whole;
}

void PuzzlePentacle::readValues()
{
    readArrangement("init", positions);
    for (int i = 0; i < kPoints; ++i) {
        if (positions[i] < -1 || positions[i] >= kElements) {
            KaLog("[PuzzlePentacle] \"init\" entry %d is %d, no element: an empty point\n", i, positions[i]);
            positions[i] = -1;
        }
    }
    if (isArrangement(savedPositions)) {
        // The save is the user's file: only the pieces "init" lays out can
        // lie on the points, or the star may never be solved.
        if (std::is_permutation(savedPositions, savedPositions + kPoints, positions)) {
            std::copy(savedPositions, savedPositions + kPoints, positions);
        } else {
            KaLog("[PuzzlePentacle] enter - positions \"%s\" is no rearrangement of init \"%s\": the pieces start "
                  "from init\n",
                  arrangementText(savedPositions).c_str(), arrangementText(positions).c_str());
            // Forgotten at once, so that a save made during this visit does not write the refused
            // arrangement again.
            for (int& value : savedPositions)
                value = kNoRecord;
        }
    }
    readArrangement("solution", solution);
}

void PuzzlePentacle::drawPieces()
{
    // Pieces of an earlier call go first, or the holders would carry two sets.
    releasePieces();
    for (int i = 0; i < kPoints; ++i) {
        const int element = positions[i];
        if (element < 0 || element >= kElements)
            continue;
        KaLayout* holder = guiNode(gui, numberedName("holder", i));
        if (!holder)
            continue;
        // The point number serves as id and as first point. The id stays while the point follows
        // the moves, so findPiece still finds a piece that has moved.
        PentaclePiece* piece = new PentaclePiece(i, guiString(gui, elementNames[element]), i, element);
        m_pieceClicks.add(piece->pressedSignal, this, &PuzzlePentacle::onPieceDown);
        m_pieceClicks.add(piece->clickedSignal, this, &PuzzlePentacle::onPieceUp);
        piece->clickPassThrough = true;
        holder->addChild(piece);
        pieces.pushBack(piece);
    }
    m_drag.connect();
    dragging = false;
    selectedPiece = nullptr;
    victoryReached = false;
}

void PuzzlePentacle::startTimeRun()
{
    Puzzle::startTimeRun();
    // Cleared first, so that a second start does not connect onLineFinished twice.
    m_dialog.clear();
    m_dialog.add(m_context.dialogFinished(), this, &PuzzlePentacle::onLineFinished);
    if (!checkVictory())
        playLine("consigne");
    if (moveTimer.stopped)
        moveTimer.start();
}

// Takes each piece off its parent, be it a holder or, in mid-move, the background. With
// selectedPiece null, a timer alarm that still arrives finds nothing to move.
void PuzzlePentacle::releasePieces()
{
    // A leave can run inside a click: the pieces go after the dispatch.
    m_pieceClicks.clear();
    for (unsigned int i = 0; i < pieces.size(); ++i) {
        PentaclePiece* piece = pieces[i];
        if (KaI3DObject2* holder = piece->parent())
            holder->removeChild(piece);
        piece->deleteLater();
    }
    pieces.clear();
    selectedPiece = nullptr;
}

void PuzzlePentacle::teardown()
{
    releasePieces();
    m_drag.disconnect();
    m_dialog.clear();
    // positions changes when a piece settles, so one caught in mid-slide is kept on the point it
    // left.
    std::copy(positions, positions + kPoints, savedPositions);
    dragging = false;
    // A visit ended during a slide (skip, a game left) gives the bag back.
    m_context.setInventoryAccessUnlocked(true);
}

void PuzzlePentacle::resetState()
{
    releasePieces();
    victoryReached = false;
    voicePlaying = false;
    spiritShown = false;
    victoryLineStarted = false;
    for (int& value : savedPositions)
        value = kNoRecord;
}

void PuzzlePentacle::saveState(TiXmlElement& element)
{
    // Writes the arrangement of the last visit that was left, or five -99 when there is none.
    // Moves of an open visit come in once teardown has copied them.
    element.SetAttribute("positions", arrangementText(savedPositions).c_str());
}

void PuzzlePentacle::loadState(const TiXmlElement& element)
{
    // Filled beforehand so that a short list fails the check: "1:2" leaves three -99, and the
    // whole record is dropped.
    for (int& value : savedPositions)
        value = kNoRecord;
    const char* text = element.Attribute("positions");
    if (!text)
        return;
    const int read = int(NumberList(text, NumberListStyle::Colons).scan(savedPositions));
    if (isArrangement(savedPositions))
        return;
    // The five -99 of a visit never left are no fault.
    bool emptyRecord = read == kPoints;
    for (int value : savedPositions)
        emptyRecord = emptyRecord && value == kNoRecord;
    // The save is the user's file: an arrangement that does not hold
    // starts again from "init".
    if (!emptyRecord)
        KaLog("[PuzzlePentacle] load - positions \"%s\" is no arrangement of five points: the pieces start from "
              "init\n",
              text);
    for (int& value : savedPositions)
        value = kNoRecord;
}

// --------------------------------------------------------------- geometry

KaVector3f32 PuzzlePentacle::rootSize()
{
    KaLayout* root = guiNode(gui, kName);
    return root ? root->size() : KaVector3f32();
}

bool PuzzlePentacle::pointCentre(int point, const KaVector3f32& frame, KaVector3f32& centre)
{
    if (point < 0 || point >= kPoints)
        return false;
    KaLayout* holder = guiNode(gui, numberedName("holder", point));
    if (!holder)
        return false;
    centre = holder->position() + half(frame);
    // Depth is dropped so that lengths and angles are measured in the plane of the star.
    centre.z = 0.0f;
    return true;
}

KaVector3f32 PuzzlePentacle::pointerInFrame(const KaVector3f32& frame, const KaVector2s32& windowPosition)
{
    KaLayout* root = guiNode(gui, kName);
    if (!root)
        return KaVector3f32();
    KaVector3f32 p = root->mouseToLocal(windowPosition) + half(frame);
    p.z = 0.0f;
    return p;
}

int PuzzlePentacle::pickTarget(int point, const KaVector3f32& start, const KaVector3f32& pointer,
                               const KaVector3f32* const centres[kPoints])
{
    if (point < 0 || point >= kPoints)
        return -1;
    const KaVector3f32 towards = (pointer - start).normalized();
    // The star's lines skip the two neighbours. Point 1 leads to 3 and 4; point 4 wraps round to 1
    // and 2.
    const int a = (point + 2) % kPoints;
    const int b = (point + 3) % kPoints;
    // Sorted because the strict comparison below keeps the first candidate on equal angles, which
    // is then the lower point.
    const int candidates[2] = {std::min(a, b), std::max(a, b)};
    int best = -1;
    float bestAngle = 0.0f;
    for (int candidate : candidates) {
        if (!centres[candidate])
            continue;
        const KaVector3f32 line = (*centres[candidate] - start).normalized();
        // Rounding can take a dot of unit vectors past 1, and acos to NaN.
        const float cosine = std::max(-1.0f, std::min(1.0f, line.dot(towards)));
        const float angle = std::acos(cosine) * 180.0f / 3.14159265f;
        if (best < 0 || angle < bestAngle) {
            best = candidate;
            bestAngle = angle;
        }
    }
    return best;
}

int PuzzlePentacle::chooseTarget(const KaVector3f32& start, const KaVector3f32& pointer)
{
    if (!selectedPiece)
        return -1;
    const KaVector3f32 frame = rootSize();
    KaVector3f32 centres[kPoints];
    const KaVector3f32* known[kPoints];
    for (int i = 0; i < kPoints; ++i)
        known[i] = pointCentre(i, frame, centres[i]) ? &centres[i] : nullptr;
    return pickTarget(selectedPiece->point, start, pointer, known);
}

// A press without movement has speed 0 and a pull backwards a negative one; both set off at
// minSpeed, so the slide always goes towards its target. A drag of 60 is cut to 40.
float PuzzlePentacle::releaseSpeed(float dragged) const
{
    float s = dragged;
    if (s < minSpeed)
        s = minSpeed;
    if (s > maxSpeed)
        s = maxSpeed;
    return s;
}

float PuzzlePentacle::decayedSpeed(float current) const
{
    const float s = current - current * kDecay;
    // The floor keeps the piece from creeping to a halt between two points: 3.01 would fall to
    // about 2.995 and is held at 3.
    return s < minSpeed ? minSpeed : s;
}

// ------------------------------------------------------------------ moves

PentaclePiece* PuzzlePentacle::findPiece(int id)
{
    for (unsigned int i = 0; i < pieces.size(); ++i)
        if (pieces[i]->id == id)
            return pieces[i];
    return nullptr;
}

bool PuzzlePentacle::onPieceDown(int id)
{
    PentaclePiece* piece = findPiece(id);
    if (!gui.loaded || !piece || selectedPiece)
        return false;
    KaLayout* background = guiNode(gui, "background");
    KaLayout* holder = guiNode(gui, numberedName("holder", piece->point));
    KaLayout* top = guiNode(gui, "holder0");
    KaLayout* root = guiNode(gui, kName);
    // All nodes are checked before anything changes, so a refused press leaves the piece on its
    // holder.
    if (!background || !holder || !top || !root)
        return false;
    dragging = true;
    KaLog("[PuzzlePentacle] onPieceDown \n");
    holder->removeChild(piece);
    const KaVector3f32 area = background->size();
    // The size is a share of the parent and must be worked out again for the background: for a
    // point 80 wide on a star 800 wide it is 0.1, which looks the same.
    piece->setSize(toShares(top->size(), area));
    background->addChild(piece);
    piece->setPosition(holder->userPosition());
    m_drag.start();
    lastMouse = root->mouseToLocal(m_drag.lastPosition()) + half(area);
    lastMouse.z = 0.0f;
    // Taken in the background's frame here and in the root's during the moves; the two agree as
    // long as both have the same size.
    pieceCentre = holder->position() + half(area);
    pieceCentre.z = 0.0f;
    selectedPiece = piece;
    targetPoint = -1;
    speed = 0.0f;
    return false;
}

bool PuzzlePentacle::onMouseMove(unsigned int)
{
    // dragging ends at the release while selectedPiece stays set, so pointer moves no longer touch
    // a sliding piece.
    if (!gui.loaded || !selectedPiece || !dragging)
        return false;
    PentaclePiece* piece = selectedPiece;
    const KaVector3f32 frame = rootSize();
    const KaVector3f32 m = pointerInFrame(frame, m_drag.step());
    KaVector3f32 p0;
    if (!pointCentre(piece->point, frame, p0))
        return false;
    KaVector3f32 next;
    // Near its point the piece simply follows the pointer. Once a line is chosen, it holds for the
    // rest of the drag.
    if (targetPoint == -1) {
        next = toShares(m, frame);
        if ((m - p0).length() > kChoiceDistance) {
            targetPoint = chooseTarget(p0, m);
            KaLayout* target = targetPoint >= 0 ? guiNode(gui, numberedName("holder", targetPoint)) : nullptr;
            if (target && holdsPiece(*target))
                KaLog("[PuzzlePentacle] onMouseMove - moving to pointe %d (target is NOT empty)\n", targetPoint);
            else if (target)
                KaLog("[PuzzlePentacle] onMouseMove - moving to pointe %d (target is empty)\n", targetPoint);
        }
    } else {
        KaVector3f32 pt;
        if (!pointCentre(targetPoint, frame, pt))
            return false;
        const KaVector3f32 moved = m - lastMouse;
        const KaVector3f32 d = moved.normalized();
        const KaVector3f32 u = (pt - pieceCentre).normalized();
        // The cosine between the move and the line. With the target straight to the right, a move
        // of (3, 4) has c = 0.6 and gives speed 3; (-3, 4) gives -3.
        const float c = d.dot(u);
        // The pointer's movement along the line to the target.
        speed = (moved * c).length();
        if (c < 0.0f)
            speed = -speed;
        KaVector3f32 n = pieceCentre + u * speed;
        if ((pt - n).length() > (pt - p0).length()) {
            // Behind its own point: the move is called off.
            targetPoint = piece->point;
            n = p0;
        }
        if ((n - p0).length() > 0.5f * (pt - p0).length())
            n = pieceCentre;
        next = toShares(n, frame);
    }
    piece->setPosition(next);
    pieceCentre = piece->position() + half(frame);
    pieceCentre.z = 0.0f;
    lastMouse = m;
    return false;
}

bool PuzzlePentacle::onButtonUp(unsigned int)
{
    if (!gui.loaded || !selectedPiece)
        return false;
    PentaclePiece* piece = selectedPiece;
    // A release over the piece arrives through the piece's own click; this handler serves the
    // pointer that has run ahead of it.
    if (piece->isMouseIn(KaInputMgr::instance()->position(0)))
        return false;
    const int id = piece->id;
    piece->onValidatedSignal.call();
    // The signal above already leads here through clickedSignal; this second call then finds the
    // piece disabled and stops.
    onPieceUp(id);
    return false;
}

bool PuzzlePentacle::onPieceUp(int id)
{
    PentaclePiece* piece = findPiece(id);
    if (!gui.loaded || !piece || !selectedPiece || selectedPiece->id != id)
        return false;
    dragging = false;
    // Disabled means the slide has begun: a repeated release must not set the speed and the alarm
    // again.
    if (!piece->isEnabled())
        return false;
    setButtonsEnabled(false);
    KaLog("[PuzzlePentacle] onPieceUp \n");
    // The length of the last pointer move along the line becomes the distance per tick.
    speed = releaseSpeed(speed);
    moveTimer.setAlarm(kTick);
    playSound("moveSound");
    return false;
}

bool PuzzlePentacle::onUpdateTimer()
{
    if (!gui.loaded || !selectedPiece)
        return false;
    PentaclePiece* piece = selectedPiece;
    // Released before a line was chosen: the piece slides home.
    if (targetPoint == -1)
        targetPoint = piece->point;
    const KaVector3f32 frame = rootSize();
    KaVector3f32 pt;
    KaLayout* target = guiNode(gui, numberedName("holder", targetPoint));
    if (!target || !pointCentre(targetPoint, frame, pt)) {
        // The line's end is gone: back home.
        targetPoint = piece->point;
        target = guiNode(gui, numberedName("holder", targetPoint));
        if (!target || !pointCentre(targetPoint, frame, pt))
            return false;
    }
    const KaVector3f32 u = (pt - pieceCentre).normalized();
    KaVector3f32 n = pieceCentre + u * speed;
    if (holdsPiece(*target)) {
        // The length is the holder's diagonal: for 30 by 40 it is 50, so the piece turns back once
        // its next step would bring it within 50 of the centre.
        KaVector3f32 reach = target->size();
        // A holder without a size still stops the piece at its centre.
        if (reach.length() >= (pt - n).length() || (n - pieceCentre).length() >= (pt - n).length()) {
            KaLog("[PuzzlePentacle] onUpdateTimer - arrived at pos - going back\n");
            // It stands still for this tick; the next one heads for its own point.
            n = pieceCentre;
            targetPoint = piece->point;
            target = guiNode(gui, numberedName("holder", targetPoint));
            pointCentre(targetPoint, frame, pt);
            playSound("strikeSound");
        }
    }
    // Settles when the step is at least as long as what remains after it. At speed 4, a piece 7
    // away would have 3 left and settles; one 10 away would have 6 left and slides on.
    if (target && !holdsPiece(*target) && (n - pieceCentre).length() >= (pt - n).length()) {
        KaLog("[PuzzlePentacle] onUpdateTimer - arrived at pos\n");
        if (KaI3DObject2* area = piece->parent())
            area->removeChild(piece);
        piece->setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        piece->setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
        target->addChild(piece);
        // Emptied before the target is written: for a piece that came home both are the same
        // point, and the other order would erase it.
        positions[piece->point] = -1;
        positions[targetPoint] = piece->element;
        piece->point = targetPoint;
        selectedPiece = nullptr;
        // Unlocked before the test, because a solving move makes holdsVictoryDelay lock the pieces
        // again.
        setButtonsEnabled(true);
        playSound("atPosSound");
        checkVictory();
        return false;
    }
    speed = decayedSpeed(speed);
    piece->setPosition(toShares(n, frame));
    pieceCentre = piece->position() + half(frame);
    pieceCentre.z = 0.0f;
    // Each alarm serves one tick, so a return before this line ends the slide.
    moveTimer.setAlarm(kTick);
    return false;
}

void PuzzlePentacle::setButtonsEnabled(bool enabled)
{
    for (unsigned int i = 0; i < pieces.size(); ++i)
        pieces[i]->setEnable(enabled);
    for (int i = 0; i < kPoints; ++i)
        if (KaButtonLayout* holder = guiButton(gui, numberedName("holder", i)))
            holder->setEnable(enabled);
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->setEnable(enabled);
    m_context.setInventoryAccessUnlocked(enabled);
}

// ---------------------------------------------------------------- victory

bool PuzzlePentacle::isSolved() const
{
    // Empty points count too: a -1 in the solution needs an empty point.
    for (int i = 0; i < kPoints; ++i)
        if (positions[i] != solution[i])
            return false;
    return true;
}

bool PuzzlePentacle::checkVictory()
{
    if (!gui.loaded || !isSolved())
        return false;
    if (!victoryReached)
        testVictory();
    // Stays true after the victory steps have run; victoryReached keeps them from running twice in
    // a visit.
    return true;
}

bool PuzzlePentacle::holdsVictoryDelay()
{
    victoryReached = true;
    // A line already playing is not cut off; "victoryStep1" is then left out, not queued.
    if (!voicePlaying)
        playLine("victoryStep1");
    // Everything is locked first and the usable parts reopened after it; the other way round they
    // would end up locked.
    setButtonsEnabled(false);
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->setEnable(true);
    m_context.setInventoryAccessUnlocked(true);
    if (KaButtonLayout* top = guiButton(gui, "holder0"))
        top->setEnable(true);
    // The spirit's line arms the win when it ends.
    return true;
}

bool PuzzlePentacle::onHolder0()
{
    // Until the star is solved, a click on the top point does nothing; once the spirit shows, no
    // second object is taken.
    if (!gui.loaded || !victoryReached || spiritShown)
        return false;
    Inventory* bag = m_context.inventory();
    const KaString selected = bag ? bag->selectedObject() : KaString();
    // Nothing in hand is no object, whatever the script names.
    if (!selected.isEmpty() && selected == guiString(gui, "victoryObject")) {
        bag->removeSelectedObject();
        m_context.setInventoryAccessUnlocked(false);
        guiSetState(gui, "holder0", KaButtonLayout::Disabled);
        if (KaButtonLayout* quit = guiButton(gui, "quit"))
            quit->setEnable(false);
        guiSetVisible(gui, "esprit", true);
        spiritShown = true;
        // When another line is playing, onLineFinished starts the spirit's line at its end.
        if (!voicePlaying)
            startVictoryLine();
        return false;
    }
    if (!voicePlaying)
        playLine("pointe0");
    return false;
}

void PuzzlePentacle::startVictoryLine()
{
    // Set before the line is launched, so that the end of another line cannot launch it again.
    victoryLineStarted = true;
    if (playLine("victory"))
        return;
    KaLog("[PuzzlePentacle] the victory line has no text: the win comes 2 s from now\n");
    victoryLineEnded();
}

void PuzzlePentacle::victoryLineEnded()
{
    m_timeHandler.disableSkip();
    armVictoryDelay();
}

bool PuzzlePentacle::onLineFinished(const KaString& lineId)
{
    voicePlaying = false;
    if (!gui.loaded)
        return false;
    // Other lines end here too, so the id tells whether it was the spirit's.
    if (!lineId.isEmpty() && lineId == guiString(gui, "victory"))
        victoryLineEnded();
    else if (spiritShown && !victoryLineStarted)
        // The object came while another line played: the spirit speaks now.
        startVictoryLine();
    return false;
}

// ------------------------------------------------------- lines and sounds

bool PuzzlePentacle::playLine(const char* valueName)
{
    const KaString id = guiString(gui, valueName);
    // Without a text voicePlaying stays as it was: set with no line to end it, it would hold back
    // the later ones.
    if (id.isEmpty() || !m_context.locFile().text(id)) {
        KaLog("[PuzzlePentacle] the line of \"%s\" (\"%s\") has no text: it is not played\n", valueName, id.c_str());
        return false;
    }
    sayLine(id);
    voicePlaying = true;
    return true;
}

void PuzzlePentacle::playSound(const char* valueName)
{
    // The argument names a GUI value that holds the path; an empty one means silence.
    const KaString path = guiString(gui, valueName);
    if (!path.isEmpty())
        KaSoundManager::instance()->playSound(KaPath(path), 1.0f, "sfx");
}

// It leaves the bag at hand: the spirit is called up with an object from it.
const PuzzleEntry PuzzlePentacle::entry = PuzzleEntryOf<PuzzlePentacle>::kit()
                                          .in("puzzleWithInventoryAccessLayout")
                                          .holding(PuzzleEntry::HoldsScreen)
                                          .keptWhenTried("PuzzlePentacle")
                                          .startedBy(168, "PuzzlePentacleStart", PuzzleEntry::Plain);
