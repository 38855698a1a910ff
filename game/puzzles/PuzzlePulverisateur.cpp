/*
 * Plays one spray animation at the pointer per click and reports its end to the warp script. The
 * tool counts as on while its GUI is loaded: enter loads it and connects the animation's end, stop
 * drops that connection and unloads. A click places the sprite, starts it and returns;
 * onSprayFinished later hides it and calls the script. The animation's own timer records that a
 * spray is under way, so there is no flag to keep in step.
 */
#include "PuzzlePulverisateur.h"

#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzlePulverisateur";
const char* const kSpray = "pulverisateur";

// The pointer's share of the root along one side; the middle when the side
// has no length.
float shareOf(float local, float length)
{
    // Written as a negated test so that a length that is not a number also gives the middle.
    if (!(length > 0.0f))
        return 0.5f;
    // Local coordinates are measured from the centre: on a side of 800, -200 gives (-200 + 400) /
    // 800 = 0.25.
    return (local + length * 0.5f) / length;
}

} // namespace

PuzzlePulverisateur::PuzzlePulverisateur(GameContext& context) : m_context(context)
{
    setVisible(false);
}

PuzzlePulverisateur::~PuzzlePulverisateur()
{
    stop();
}

void PuzzlePulverisateur::enter()
{
    if (gui.loaded) {
        KaLog("[PuzzlePulverisateur] enter - the sprayer is on already\n");
        return;
    }
    if (!openPuzzleScreen(*this, gui, kName, "puzzlePulverisateur", false))
        return;
    setVisible(true);
    if (KaSpriteLayout* spray = guiSprite(gui, kSpray)) {
        KaFrameAnim& frames = spray->surface->frameAnimation;
        // A spray that never ends would take every later click.
        if (frames.repeatCount < 0) {
            KaLog("[PuzzlePulverisateur] enter - the spray plays once, not forever\n");
            frames.repeatCount = 1;
        }
        m_visit.add(frames.onFinished, this, &PuzzlePulverisateur::onSprayFinished);
        // onClick places the sprite by its share of the root, so the position has to be read as a
        // percentage.
        spray->setPositionType(KaILayout::Percent);
    }
}

void PuzzlePulverisateur::stop()
{
    setVisible(false);
    if (!gui.loaded)
        return;
    // The connection goes before the GUI does, so a spray cut short here cannot reach the script
    // through it.
    m_visit.clear();
    gui.unload();
}

bool PuzzlePulverisateur::spraying()
{
    KaSpriteLayout* spray = gui.loaded ? gui.spriteLayout(kSpray) : nullptr;
    return spray && !spray->surface->frameAnimation.timer.stopped;
}

bool PuzzlePulverisateur::onClick()
{
    if (!gui.loaded || spraying())
        return false;
    KaSpriteLayout* spray = guiSprite(gui, kSpray);
    KaLayout* root = guiNode(gui, kName);
    if (!spray || !root)
        return false;

    const KaString sound = gui.value("sound").toString();
    if (sound.isEmpty())
        KaLog("[PuzzlePulverisateur] onClick - \"sound\" names no sound: the spray is silent\n");
    else
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");

    const KaVector3f32 local = root->mouseToLocal(KaInputMgr::instance()->position(0));
    const KaVector3f32 size = root->size();
    const KaVector3f32 at = spray->userPosition();
    spray->setPosition(KaVector3f32(shareOf(local.x, size.x), shareOf(local.y, size.y), at.z));

    spray->setVisible(true);
    spray->play();
    if (spray->surface->frameAnimation.timer.stopped || spray->surface->frameAnimation.frameCount == 0) {
        // Nothing to play: the spray is over at once.
        KaLog("[PuzzlePulverisateur] onClick - \"%s\" has no frames to play\n", kSpray);
        spray->stop();
        onSprayFinished();
    }
    return false;
}

bool PuzzlePulverisateur::onSprayFinished()
{
    if (!gui.loaded)
        return false;
    // The sprite is hidden before the script runs, and nothing after the call uses the GUI, which
    // the script may have switched off by then.
    guiSetVisible(gui, kSpray, false);
    callWarpScript(m_context, "OnPulverisateur");
    return false;
}

const PuzzleEntry PuzzlePulverisateur::entry = PuzzleEntryOf<PuzzlePulverisateur>::tool<&PuzzlePulverisateur::stop>()
                                               .in("puzzleLayout")
                                               .holding(PuzzleEntry::HoldsScreen)
                                               .startedBy(124, "PulverisateurStart", PuzzleEntry::Plain);
