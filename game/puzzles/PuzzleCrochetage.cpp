/*
 * A hook is dragged onto pins and a wrench is stepped through an image sequence, each step
 * depending on the pin under the hook. Presses start a drag, onMouseMove moves the hook or
 * triggers onTensorMove, and the root's release ends both. The wrench's progress is split in two:
 * onTensorMove writes pendingStep and plays a frame range, and commitStep copies it to tensionStep
 * when the range ends, then tests the victory. The hook's pin is taken over only at its release,
 * so the wrench is judged by where the hook was last let go.
 */
#include "PuzzleCrochetage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings lockSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleCrochetage";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.victoryDelay = 2;
    // Every visit starts at rest: only a wrench step can open it.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// Lengths are shares of the hook handle's width. The five pins stand at 0, 0.05, 0.10, 0.15 and
// 0.20, so kHookEnd is the last pin, and a reach of half the spacing leaves no gap between
// neighbours. Changing the spacing or kPins means changing the other two as well.
const float kPinSpacing = 0.05f;
const float kPinReach = 0.025f;
const float kHookEnd = 0.2f;
const float kWrenchShare = 0.1f;

const char* const kWrench = "tenseurAnim";

} // namespace

PuzzleCrochetage::PuzzleCrochetage(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, lockSettings()),
      hookDragging(false),
      tensorDragging(false),
      hookStart(0.0f, 0.0f, 0.0f),
      hookPin(0),
      tensionStep(0),
      pendingStep(0),
      solution{0, 0, 0, 0, 0},
      tensorFrames{0, 0, 0, 0, 0, 0},
      m_tools(0),
      m_drag(this, &PuzzleCrochetage::onMouseMove, KaInputPriority::AfterWidgets)
{
}

PuzzleCrochetage::~PuzzleCrochetage()
{
}

KaSpriteLayout* PuzzleCrochetage::wrench() const
{
    return gui.loaded ? guiSprite(gui, kWrench) : nullptr;
}

void PuzzleCrochetage::bindWidgets()
{
    // A tool shows only while the bag holds it.
    m_tools = 0;
    for (const char* tool : {"hook", "tenseur"}) {
        // The same name serves twice: as a text value it gives the object's id in the bag, as a
        // widget it is the handle to show or hide.
        const bool carried = m_context.inventoryObjectCount(guiString(gui, tool)) != 0;
        if (carried)
            ++m_tools;
        guiSetVisible(gui, tool, carried);
    }
    if (m_tools < 2) {
        const KaString id = guiString(gui, m_tools == 0 ? "SoundNoTool" : "SoundOneTool");
        sayLine(id);
    }

    if (KaSpriteLayout* anim = wrench()) {
        KaFrameAnim& frames = anim->surface->frameAnimation;
        // An endless wrench would never commit its step.
        if (frames.repeatCount < 0) {
            KaLog("[PuzzleCrochetage] enter - \"%s\" plays each range once, not forever\n", kWrench);
            frames.repeatCount = 1;
        }
        // The end of a range is what commits a step, so this connection carries the wrench's whole
        // progress.
        m_visit.add(frames.onFinished, this, &PuzzleCrochetage::onTensorAnimFinished);
    }
    if (KaButtonLayout* hook = guiButton(gui, "hook")) {
        m_visit.add(hook->onDownSignal, this, &PuzzleCrochetage::onHookPressed);
        // The press also reaches the root, whose release ends the drag.
        hook->clickPassThrough = true;
    }
    if (KaButtonLayout* tensor = guiButton(gui, "tenseur")) {
        m_visit.add(tensor->onDownSignal, this, &PuzzleCrochetage::onTensorPressed);
        tensor->clickPassThrough = true;
    }
    m_drag.connect();
    if (KaButtonLayout* root = guiButton(gui, settings().name))
        m_visit.add(root->onUpSignal, this, &PuzzleCrochetage::onRelease);

    hookDragging = false;
    tensorDragging = false;
}

void PuzzleCrochetage::readValues()
{
    // A value that does not scan fully leaves the rest as they were.
    const KaString pins = guiString(gui, "Solution");
    if (NumberList(pins.c_str(), NumberListStyle::Dashes).scan(solution) != kSteps)
        KaLog("[PuzzleCrochetage] enter - \"Solution\" \"%s\" is not five pins\n", pins.c_str());
    const KaString frames = guiString(gui, "TenseurFrames");
    if (NumberList(frames.c_str(), NumberListStyle::Dashes).scan(tensorFrames) != kSteps + 1)
        KaLog("[PuzzleCrochetage] enter - \"TenseurFrames\" \"%s\" is not six frames\n", frames.c_str());
    hookPin = 0;
    tensionStep = 0;
    // Each visit counts its own seconds.
    playedTime = 0;
    // Drawing the rest frame also ends in a commit, so the pending step must be 0 by then or the
    // visit would begin on an old step.
    pendingStep = tensionStep;
}

void PuzzleCrochetage::drawPieces()
{
    // The rest frame alone.
    playWrench(tensorFrames[0], 1, false, "enter");
}

// The range is given from its lowest frame in both directions; reverse only changes the way it is
// played. pendingStep must be set before the call, since a refused range commits it immediately.
void PuzzleCrochetage::playWrench(int64_t first, int64_t count, bool reverse, const char* operation)
{
    KaSpriteLayout* anim = wrench();
    if (!anim)
        return;
    KaTiledSurface& surface = *anim->surface;
    // Without a codec no frame is available, so every range is refused and its step taken at once.
    const int64_t available = surface.codec ? surface.codec->frameCount() : 0;
    // The frame animation would play such a range to the sequence's end,
    // or never end: the step is taken as played.
    if (count <= 0) {
        KaLog("[PuzzleCrochetage] %s - %lld frames from frame %lld: no range to play, step %d taken at once\n",
              operation, static_cast<long long>(count), static_cast<long long>(first), pendingStep);
        commitStep();
        return;
    }
    if (first < 0 || first + count > available) {
        KaLog("[PuzzleCrochetage] %s - frames %lld to %lld are not all among the %lld of \"%s\", step %d taken at "
              "once\n",
              operation, static_cast<long long>(first), static_cast<long long>(first + count - 1),
              static_cast<long long>(available), kWrench, pendingStep);
        commitStep();
        return;
    }
    KaFrameAnim& frames = surface.frameAnimation;
    frames.reverse = reverse;
    frames.firstFrame = uint32_t(first);
    frames.frameLimit = int(count);
    anim->play();
}

// Outside the resets to 0, tensionStep changes only here.
void PuzzleCrochetage::commitStep()
{
    tensionStep = pendingStep;
    checkVictory();
}

bool PuzzleCrochetage::onHookPressed()
{
    if (!gui.loaded)
        return false;
    // The slide is measured from two things noted at the press: the pointer's place, kept by
    // m_drag, and the picture's place in hookStart.
    hookDragging = true;
    m_drag.start();
    if (KaSpriteLayout* sprite = guiSprite(gui, "hookSprite"))
        hookStart = sprite->userPosition();
    return false;
}

bool PuzzleCrochetage::onTensorPressed()
{
    if (!gui.loaded || tensorDragging)
        return false;
    // The wrench cannot be grabbed while it moves.
    if (KaSpriteLayout* anim = wrench())
        if (!anim->surface->frameAnimation.timer.stopped)
            return false;
    tensorDragging = true;
    m_drag.start();
    return false;
}

bool PuzzleCrochetage::onMouseMove(unsigned int)
{
    if (!gui.loaded)
        return false;
    const KaVector2s32 at = KaInputMgr::instance()->position(0);
    if (hookDragging) {
        KaButtonLayout* hook = guiButton(gui, "hook");
        KaSpriteLayout* sprite = guiSprite(gui, "hookSprite");
        if (!hook || !sprite)
            return false;
        const float w = hook->size().x;
        // A handle without width has no share to slide by.
        if (w <= 0.0f)
            return false;
        // The slide is the whole way since the press, added to hookStart, so snapping on one move
        // does not distort the next. With a handle 400 wide and the pointer 28 to the right, d is
        // 0.07; from pin 1 at 0.05 the picture goes to 0.12, within 0.025 of pin 2, and snaps to
        // 0.10.
        const float d = (hook->mouseToLocal(at).x - hook->mouseToLocal(m_drag.lastPosition()).x) / w;
        sprite->setPosition(KaVector3f32(hookStart.x + d, hookStart.y, hookStart.z));
        if (sprite->userPosition().x < 0.0f)
            sprite->setPosition(KaVector3f32(0.0f, 0.0f, 0.0f));
        if (sprite->userPosition().x > kHookEnd)
            sprite->setPosition(KaVector3f32(kHookEnd, 0.0f, 0.0f));
        // The lowest pin in reach wins, and the return also skips the wrench part below.
        for (int i = 0; i < kPins; ++i) {
            const float pin = float(i) * kPinSpacing;
            if (std::fabs(sprite->userPosition().x - pin) <= kPinReach) {
                sprite->setPosition(KaVector3f32(pin, 0.0f, 0.0f));
                return false;
            }
        }
    }
    if (tensorDragging) {
        KaButtonLayout* tensor = guiButton(gui, "tenseur");
        if (!tensor)
            return false;
        // With a handle 200 high the wrench steps once the pointer is 20 away, up or down.
        if (float(std::abs(at.y - m_drag.lastPosition().y)) >= kWrenchShare * tensor->size().y) {
            onTensorMove();
            // Must follow onTensorMove, which still reads the old reference point to tell up from
            // down.
            m_drag.step();
        }
    }
    return false;
}

bool PuzzleCrochetage::onRelease()
{
    if (hookDragging) {
        // onHookUp does nothing once the flag is down, so the flag is cleared after it.
        onHookUp();
        hookDragging = false;
    }
    if (tensorDragging)
        tensorDragging = false;
    return false;
}

void PuzzleCrochetage::onHookUp()
{
    if (!hookDragging || !gui.loaded)
        return;
    if (KaSpriteLayout* sprite = guiSprite(gui, "hookSprite"))
        hookPin = int(sprite->userPosition().x / kPinSpacing);
    KaLog("[PuzzleCrochetage] onHookUp - current pos:%d\n", hookPin);
}

void PuzzleCrochetage::onTensorMove()
{
    if (!tensorDragging || !gui.loaded)
        return;
    // The grab ends even when no step follows, so each further step needs a new press.
    tensorDragging = false;
    const int s = tensionStep;
    const int dy = KaInputMgr::instance()->position(0).y - m_drag.lastPosition().y;
    // Differences of the script's numbers, taken wide.
    int64_t first = 0;
    int64_t count = 0;
    bool reverse = false;
    // Screen y grows downwards: a positive dy is a pull down, one step back.
    if (dy > 0) {
        if (s <= 0)
            return;
        pendingStep = s - 1;
        first = tensorFrames[s - 1];
        count = int64_t(tensorFrames[s]) - tensorFrames[s - 1];
        reverse = true;
    } else if (dy < 0) {
        if (s >= kSteps)
            return;
        pendingStep = s + 1;
        first = tensorFrames[s];
        count = int64_t(tensorFrames[s + 1]) - tensorFrames[s];
    } else {
        // A handle without height: no way either.
        return;
    }
    // The open lock has no pin left to test.
    if (s < kSteps && hookPin != solution[s]) {
        if (s == 0)
            return;
        pendingStep = 0;
        first = tensorFrames[0];
        count = int64_t(tensorFrames[s]) - tensorFrames[0];
        reverse = true;
    }
    playWrench(first, count, reverse, "onTensorMove");
}

bool PuzzleCrochetage::onTensorAnimFinished()
{
    KaSpriteLayout* anim = wrench();
    if (!anim)
        return false;
    // Stopped before the commit, so that the victory test runs with the wrench at rest.
    anim->stop();
    commitStep();
    return false;
}

bool PuzzleCrochetage::isSolved() const
{
    return tensionStep == kSteps;
}

// Returns whether step 5 is reached with the GUI loaded, not whether the win has been given.
bool PuzzleCrochetage::checkVictory()
{
    if (!gui.loaded || !isSolved())
        return false;
    testVictory();
    return true;
}

KaArray<KaString> PuzzleCrochetage::pieceButtons() const
{
    KaArray<KaString> names;
    names.pushBack("hook");
    names.pushBack("tenseur");
    return names;
}

Puzzle::SkipOffer PuzzleCrochetage::skipOffer() const
{
    // Without both tools the lock cannot open: no way round it either.
    return SkipOffer{m_tools == 2, settings().armSkip};
}

void PuzzleCrochetage::teardown()
{
    // Both sets of connections go, so no press, move or range end reaches the handlers after the
    // visit. The steps need no clearing here, since readValues sets them to 0.
    m_visit.clear();
    m_drag.disconnect();
    hookDragging = false;
    tensorDragging = false;
}

void PuzzleCrochetage::resetState()
{
    hookPin = 0;
    tensionStep = 0;
}

// It keeps only its time record.
const PuzzleEntry PuzzleCrochetage::entry = PuzzleEntryOf<PuzzleCrochetage>::kit()
                                            .in("puzzleLayout")
                                            .holding(PuzzleEntry::HoldsScreen)
                                            .startedBy(118, "PuzzleCrochetageStart", PuzzleEntry::Covering);
