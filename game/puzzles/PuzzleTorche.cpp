/*
 * Plays a flicker sequence on a full-screen overlay by arming one timer alarm after another. enter
 * opens the overlay, appends the delays and starts the timer without setting an alarm; restartStep
 * arms the current step, and from there onTimer walks down the list until it runs out, calls the
 * warp script and closes. The delays and the step index outlive the overlay, so successive runs
 * share them.
 */
#include "PuzzleTorche.h"

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleTorche";
// Timer units in one millisecond: a delay of 250 sets the alarm to 250000.
const uint64_t kMillisecond = 1000;

} // namespace

PuzzleTorche::PuzzleTorche(GameContext& context) : stepIndex(0), m_context(context)
{
    stepTimer.onAlarm.add(this, &PuzzleTorche::onTimer);
}

PuzzleTorche::~PuzzleTorche()
{
}

void PuzzleTorche::enter(bool torch)
{
    if (gui.loaded) {
        KaLog("[PuzzleTorche] enter - the sequence is on screen already\n");
        return;
    }
    if (!openPuzzleScreen(*this, gui, kName, "puzzleTorche", false))
        return;

    const char* pictureValue = torch ? "spriteTorche" : "spriteNightmare";
    const KaString picture = gui.value(pictureValue).toString();
    if (picture.isEmpty())
        KaLog("[PuzzleTorche] enter - \"%s\" names no picture\n", pictureValue);
    // The layout is "spriteTorche" for both pictures; torch only chooses the value that names the
    // file.
    if (KaSpriteLayout* sprite = guiSprite(gui, "spriteTorche"))
        sprite->load(KaPath(picture));

    appendDelays();

    if (KaSpriteLayout* cache = guiSprite(gui, "cache"))
        cache->setColor(KaColor(0, 0, 0, 255));
    if (stepTimer.stopped)
        stepTimer.start();
}

void PuzzleTorche::appendDelays()
{
    const KaString text = gui.value("delay").toString();
    if (text.isEmpty()) {
        KaLog("[PuzzleTorche] enter - \"delay\" gives no delay\n");
        return;
    }
    const KaArray<KaString> pieces = text.split(",");
    // A piece that is no number repeats the one before it.
    int delay = 0;
    // "300,x,-20,y" gives 300, 300, 0, 0; a first piece that is no number gives 0.
    for (unsigned int i = 0; i < pieces.size(); ++i) {
        if (!scanWholeNumber(pieces[i].c_str(), delay))
            KaLog("[PuzzleTorche] enter - delay \"%s\" is no number: %d ms again\n", pieces[i].c_str(), delay);
        if (delay < 0) {
            KaLog("[PuzzleTorche] enter - delay %d ms taken as 0\n", delay);
            delay = 0;
        }
        delays.pushBack(delay);
    }
}

void PuzzleTorche::armStep(bool maskUp)
{
    stepTimer.setAlarm(uint64_t(delays[unsigned(stepIndex)]) * kMillisecond);
    guiSetVisible(gui, "cache", maskUp);
}

void PuzzleTorche::restartStep()
{
    if (!gui.loaded)
        return;
    // After a run over three delays the index is 3, past the end; the next enter makes the list
    // six long and 3 is valid again.
    if (stepIndex < 0 || unsigned(stepIndex) >= delays.size()) {
        KaLog("[PuzzleTorche] restartStep - step %d is past the %u delays\n", stepIndex, delays.size());
        return;
    }
    armStep(true);
}

bool PuzzleTorche::onTimer()
{
    if (!gui.loaded)
        return false;
    ++stepIndex;
    if (stepIndex >= 0 && unsigned(stepIndex) < delays.size()) {
        // An even step is dark, an odd one shows the picture. A first run over 500,200,500 is dark
        // for 500 ms, lit for 200, dark for 500, then ends.
        armStep(stepIndex % 2 == 0);
        return false;
    }
    // The script sees the overlay still up.
    callWarpScript(m_context, "PuzzleTorcheExit");
    // Does nothing if the script has already closed the overlay.
    stop();
    return false;
}

void PuzzleTorche::stop()
{
    if (!gui.loaded)
        return;
    // A stopped sequence fires no step after the next start.
    stepTimer.clearAlarm();
    stepTimer.stop();
    gui.unload();
}

// It lies just under the bag's button, which stays usable over it; its
// start takes the picture: written by hand in the script interface.
const PuzzleEntry PuzzleTorche::entry = PuzzleEntryOf<PuzzleTorche>::tool<&PuzzleTorche::stop>()
                                        .in("inGame", "inventoryButton")
                                        .holding(PuzzleEntry::HoldsNothing);
