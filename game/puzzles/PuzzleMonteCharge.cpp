/*
 * Runs up to eight two-way levers whose positions together form a code. Releasing a lever's button
 * reaches onLever(), which flips the value and slides the handle; the end of the slide calls
 * updateDiodes(), which compares the code with the script's values and shows the matching lamps.
 * Power decides whether the lamps answer and whether the time overlay and the skip are offered.
 * The time handler is shared with a second panel opened by the "trappe" button, so m_clockIsOurs
 * and liftSeconds() keep track of whose run is on the clock.
 */
#include "PuzzleMonteCharge.h"

#include <tinyxml.h>

#include "PuzzleMonteChargeCommande.h"
#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "puzzlekit/PuzzleScreen.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaButtonLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings liftSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleMonteCharge";
    settings.rootName = "puzzleMonteCharge";
    settings.rootIsButton = true;
    settings.setsCursor = false;
    settings.clearsInGame = true;
    // No victory: the script decides from the diodes.
    settings.runsVictoryTimer = false;
    settings.testsVictoryOnEnter = false;
    return settings;
}

} // namespace

const char* const PuzzleMonteCharge::kGeneratorGlobal = "ETAT_DR005_generateur_ON";

// Keeps a reference to the lift, which creates and deletes its handlers, so a handler must not
// outlive it.
MonteChargeButton::MonteChargeButton(PuzzleMonteCharge& lift, int leverIndex)
    : index(leverIndex), pressed(false), m_lift(lift)
{
}

bool MonteChargeButton::onPress()
{
    pressed = true;
    return false;
}

bool MonteChargeButton::onRelease()
{
    // The button also goes up when it is enabled again: only a press's end
    // throws the lever.
    if (!pressed)
        return false;
    pressed = false;
    m_lift.onLever(index);
    return false;
}

PuzzleMonteCharge::PuzzleMonteCharge(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, liftSettings()),
      power(false),
      remarkPlayed(false),
      levers{-1, -1, -1, -1, -1, -1, -1, -1},
      m_panel(nullptr),
      m_clockIsOurs(false)
{
}

PuzzleMonteCharge::~PuzzleMonteCharge()
{
    leverAnimation.stop();
    leverAnimation.target = nullptr;
    clearLeverHandlers();
}

KaString PuzzleMonteCharge::leversText() const
{
    return numberListText(levers, NumberListStyle::Colons);
}

// Counts up from lever0 and stops at kLevers or at the first number the GUI lacks, so a gap in the
// numbering hides the levers after it.
int PuzzleMonteCharge::leverCount() const
{
    int count = 0;
    while (count < kLevers && gui.buttonLayout(numberedName("lever", count)))
        ++count;
    return count;
}

void PuzzleMonteCharge::enableLevers(bool enable)
{
    const int count = leverCount();
    // leverCount() has just found each of these buttons, so the result is used without a null
    // test.
    for (int i = 0; i < count; ++i)
        gui.buttonLayout(numberedName("lever", i))->setEnable(enable);
    // A disabled button forgets its presses.
    for (unsigned int i = 0; i < leverHandlers.size(); ++i)
        leverHandlers[i]->pressed = false;
}

void PuzzleMonteCharge::clearLeverHandlers()
{
    for (unsigned int i = 0; i < leverHandlers.size(); ++i)
        delete leverHandlers[i];
    leverHandlers.clear();
}

void PuzzleMonteCharge::bindWidgets()
{
    m_clockIsOurs = false;
    if (KaButtonLayout* trappe = guiButton(gui, "trappe")) {
        // The trappe answers only without power; setPower(true) disables it during a visit.
        trappe->setEnable(!power);
        trappe->onValidatedSignal.add(this, &PuzzleMonteCharge::onTrappe);
    }
    if (KaButtonLayout* paper = guiButton(gui, "paper"))
        paper->onValidatedSignal.add(this, &PuzzleMonteCharge::onPaper);
    if (KaButtonLayout* diods = guiButton(gui, "diods"))
        diods->onValidatedSignal.add(this, &PuzzleMonteCharge::onDiods);

    // Handlers left from an earlier set-up go first, or the new ones would be added after them in
    // the list.
    clearLeverHandlers();
    const int count = leverCount();
    for (int i = 0; i < count; ++i) {
        MonteChargeButton* handler = new MonteChargeButton(*this, i);
        KaButtonLayout* button = gui.buttonLayout(numberedName("lever", i));
        button->onDownSignal.add(handler, &MonteChargeButton::onPress);
        button->onUpSignal.add(handler, &MonteChargeButton::onRelease);
        leverHandlers.pushBack(handler);
    }
    m_leverMove.add(leverAnimation.onFinished, this, &PuzzleMonteCharge::onLeverAnimationFinished);
}

void PuzzleMonteCharge::readValues()
{
    // A first lever at -1 means that no positions are known yet, as after a new game. Otherwise
    // the positions of an earlier visit or a save win over the script's "init".
    if (levers[0] != -1)
        return;
    const KaString init = gui.value("init").toString();
    NumberList(init.c_str(), NumberListStyle::Colons).scan(levers);
}

void PuzzleMonteCharge::drawPieces()
{
    updateDiodes();
}

void PuzzleMonteCharge::startTimeRun()
{
    // The value does not change; the call is made to start this visit's clock and show the lamps.
    setPower(power);
}

int PuzzleMonteCharge::liftSeconds()
{
    // Another run on the clock (the panel's, or the puzzle's before): the
    // seconds stored when the lift's own run ended.
    if (m_clockIsOurs && m_timeHandler.overlayShown && m_timeHandler.currentPuzzle == settings().name)
        return m_timeHandler.getTotalTime(settings().name);
    return playedTime;
}

void PuzzleMonteCharge::decideEnd(VisitEnd& end)
{
    // The clock may be carrying the panel's run when the visit ends, so the lift supplies its own
    // seconds.
    end.ownSeconds = true;
    end.seconds = liftSeconds();
}

void PuzzleMonteCharge::afterLeaving(const VisitEnd& end)
{
    // A skip leaves the lift as its quit does, then tells the skip.
    if (end.outcome == "Skip")
        runPuzzleScript(settings().name + "Exit");
}

void PuzzleMonteCharge::setPower(bool on)
{
    // Kept even while the GUI is closed; startTimeRun() applies it at the next visit.
    power = on;
    if (!gui.loaded)
        return;
    // Read before start() replaces the run, so the new run goes on from the seconds already
    // reached.
    playedTime = liftSeconds();
    const KaString& name = settings().name;
    // The old connection and child go first; otherwise a second call with the power on would make
    // one skip reach onSkip() twice.
    m_skipConnection.clear();
    removeChild(&m_timeHandler);
    if (on) {
        guiSetState(gui, "trappe", KaButtonLayout::Disabled);
        m_timeHandler.start(name, playedTime, skipDelay(), true);
        addChild(&m_timeHandler);
        m_skipConnection.add(m_timeHandler.skipSignal, static_cast<Puzzle*>(this), &Puzzle::onSkip);
    } else {
        // No skip without power, and no overlay.
        m_timeHandler.start(name, playedTime, 0, true);
    }
    // Set before updateDiodes(), whose script call may close the lift and so ask liftSeconds() for
    // the time.
    m_clockIsOurs = true;
    updateDiodes();
}

void PuzzleMonteCharge::updateDiodes()
{
    if (!gui.loaded)
        return;
    for (int i = 0; i < kLevers; ++i) {
        KaSpriteLayout* handle = gui.spriteLayout(numberedName("lever", i) + "Sprite");
        if (!handle)
            break;
        // The lever's value is itself the handle's y, so a lever at 1 stands at (0.5, 1).
        handle->setPosition(KaVector3f32(0.5f, float(levers[i]), 0.0f));
    }
    if (!power)
        return;
    const KaString code = leversText();
    // The codes end at the first empty value. If diode2 holds the present code, the lamp diod2 is
    // shown and the script is given 3, as it counts from 1. The script is called at each pass that
    // finds a match, not only when the code has changed.
    for (int i = 0;; ++i) {
        const KaString diode = gui.value(numberedName("diode", i)).toString();
        if (diode.isEmpty())
            break;
        const KaString lamp = numberedName("diod", i);
        guiSetVisible(gui, lamp, false);
        if (diode == code) {
            guiSetVisible(gui, lamp, true);
            callWarpScript(m_context, "PuzzleMonteChargeDiodeOn", KaVariant(uint32_t(i + 1)));
            // The script may have closed the lift.
            if (!gui.loaded)
                return;
        }
    }
    guiSetVisible(gui, "diodeTrappe", warpScriptFlag(m_context, kGeneratorGlobal));
}

void PuzzleMonteCharge::onLever(int index)
{
    if (!gui.loaded || index < 0 || index >= kLevers)
        return;
    if (m_panel && m_panel->isRunning())
        return;
    // 0 becomes 1 and 1 becomes 0; a lever not yet set goes from -1 to 0. The value changes at
    // once, ahead of the handle.
    levers[index] = (levers[index] + 1) % 2;
    // Off until the handle arrives, so a second throw cannot cut into the running move.
    enableLevers(false);
    KaSpriteLayout* handle = guiSprite(gui, numberedName("lever", index) + "Sprite");
    if (!handle) {
        // With no handle to slide, the end is called directly; without it the levers would stay
        // disabled.
        onLeverAnimationFinished();
        return;
    }
    leverAnimation.stop();
    leverAnimation.target = handle;
    leverAnimation.startValue = handle->userPosition();
    leverAnimation.endValue = KaVector3f32(0.5f, float(levers[index]), 0.0f);
    leverAnimation.duration = float(kLeverMove);
    KaArray<float> curve;
    curve.pushBack(0.0f);
    curve.pushBack(1.0f);
    leverAnimation.setCurve(curve);
    leverAnimation.setter = &KaLayout::setPosition;
    leverAnimation.play();
}

bool PuzzleMonteCharge::onLeverAnimationFinished()
{
    if (!gui.loaded)
        return false;
    enableLevers(true);
    updateDiodes();
    // Loaded is tested again because the script called by updateDiodes() may have closed the lift.
    // The remark follows the first throw without power and is not repeated until resetState().
    if (gui.loaded && !power && !remarkPlayed) {
        speak("text");
        remarkPlayed = true;
    }
    return false;
}

bool PuzzleMonteCharge::onTrappe()
{
    if (!gui.loaded || power || !m_panel || m_panel->isRunning())
        return false;
    // The panel's run replaces the lift's on the clock: the lift's seconds
    // are kept first.
    playedTime = liftSeconds();
    m_panel->enter();
    // If the panel did not open, the clock still carries the lift's run.
    m_clockIsOurs = !m_panel->isRunning();
    return false;
}

bool PuzzleMonteCharge::onPaper()
{
    speak("paper");
    return false;
}

bool PuzzleMonteCharge::onDiods()
{
    speak("diods");
    return false;
}

void PuzzleMonteCharge::speak(const char* value)
{
    if (!gui.loaded)
        return;
    const KaString id = gui.value(value).toString();
    sayLine(id);
}

void PuzzleMonteCharge::teardown()
{
    // The panel lies over the lift: it goes first.
    if (m_panel)
        m_panel->leave();
    // A move still running must not reach the unloaded handle.
    leverAnimation.stop();
    leverAnimation.target = nullptr;
    m_leverMove.clear();
    clearLeverHandlers();
    m_clockIsOurs = false;
}

void PuzzleMonteCharge::resetState()
{
    power = false;
    remarkPlayed = false;
    // The -1 makes readValues() take the script's "init" again at the next visit.
    for (int& lever : levers)
        lever = -1;
}

void PuzzleMonteCharge::saveState(TiXmlElement& element)
{
    element.SetAttribute("levers", leversText().c_str());
    element.SetAttribute("power", power ? "1" : "0");
}

void PuzzleMonteCharge::loadState(const TiXmlElement& element)
{
    for (int& lever : levers)
        lever = -1;
    if (const char* text = element.Attribute("levers")) {
        // From the first piece that is no number on, the levers are not set.
        NumberList(text, NumberListStyle::Colons).scan(levers);
        // The save is the user's file: a lever is up, down or not set.
        for (int i = 0; i < kLevers; ++i) {
            if (levers[i] < -1 || levers[i] > 1) {
                KaLog("[PuzzleMonteCharge] load - levers \"%s\": lever %d at %d is out of -1 to 1: not set\n", text,
                      i, levers[i]);
                // If this is the first lever, readValues() will also read the script's "init" at
                // the next visit, as after a new game.
                levers[i] = -1;
            }
        }
    }
    int on = 0;
    readWholeAttribute(element, "power", on);
    // A number other than 1 counts as no power.
    power = on == 1;
}

const PuzzleEntry PuzzleMonteCharge::entry = PuzzleEntryOf<PuzzleMonteCharge>::kit()
                                             .in("puzzleLayout")
                                             .holding(PuzzleEntry::HoldsBagKey)
                                             .keptWhenTried("PuzzleMonteCharge")
                                             .startedBy(176, "PuzzleMonteChargeStart", PuzzleEntry::Plain);
