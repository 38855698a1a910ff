#include "Puzzle.h"

#include "PuzzleScreen.h"
#include <tinyxml.h>

#include "PuzzleTimeHandler.h"
#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaWarpAttributes.h"

namespace {

const int64_t kSecond = 1000000;

} // namespace

Puzzle::Puzzle(GameContext& context, PuzzleTimeHandler& timeHandler, const Settings& settings)
    : playedTime(0),
      m_context(context),
      m_timeHandler(timeHandler),
      m_settings(settings),
      m_clearedInGame(false),
      m_hidMarkers(false)
{
    victoryTimer.onAlarm.add(this, &Puzzle::onWin);
}

Puzzle::~Puzzle()
{
}

void Puzzle::enter()
{
    const KaString& name = m_settings.name;
    if (gui.loaded) {
        KaLog("[Puzzle] enter - %s is open already\n", name.c_str());
        return;
    }

    m_clearedInGame = m_settings.clearsInGame && m_context.inGame();
    if (m_clearedInGame)
        m_context.setInGame(false);
    if (m_settings.setsCursor)
        m_context.setCursor(kPuzzleCursor);
    m_hidMarkers = m_settings.hidesMarkers && hidePuzzleMarkers(m_context);

    const KaString layoutName = m_settings.layoutName.isEmpty() ? name : m_settings.layoutName;
    const KaString rootName = m_settings.rootName.isEmpty() ? name : m_settings.rootName;
    const KaString scriptName = m_settings.scriptName.isEmpty() ? name : m_settings.scriptName;
    KaLayout* root = openPuzzleScreen(*this, gui, scriptName, layoutName, m_settings.rootIsButton, rootName);
    if (!root) {
        restoreView();
        return;
    }
    darkenBeyondBox(m_letterbox, *root);
    if (!acceptsScript()) {
        removeChild(root);
        gui.unload();
        restoreView();
        return;
    }

    KaButtonLayout* quit = m_settings.hasQuit ? guiButton(gui, "quit") : nullptr;
    if (quit) {
        if (m_settings.quitWithoutScript)
            quit->onValidatedSignal.add(this, &Puzzle::onStoreAndLeave);
        else
            quit->onValidatedSignal.add(this, &Puzzle::onExit);
    }
    bindWidgets();
    readValues();
    drawPieces();

    if (m_settings.runsVictoryTimer && victoryTimer.stopped)
        victoryTimer.start();
    startTimeRun();

    // Solved as it opens: the victory once the overlay is up, so that its
    // skip button is disabled with the rest.
    if (m_settings.testsVictoryOnEnter)
        testVictory();
}

void Puzzle::startTimeRun()
{
    const SkipOffer skip = skipOffer();
    m_timeHandler.start(m_settings.name, playedTime, skip.offered ? skipDelay() : 0, skip.armed);
    addChild(&m_timeHandler);
    m_skipConnection.add(m_timeHandler.skipSignal, this, &Puzzle::onSkip);
}

int Puzzle::totalTime()
{
    return m_timeHandler.getTotalTime(m_settings.name);
}

int Puzzle::skipDelay()
{
    const KaString text = gui.value("skipDelay").toString();
    if (text.isEmpty())
        return 5;
    int delay = 0;
    scanWholeNumber(text.c_str(), delay);
    return delay;
}

void Puzzle::testVictory()
{
    if (!gui.loaded || !isSolved())
        return;
    const KaArray<KaString> buttons = pieceButtons();
    for (unsigned int i = 0; i < buttons.size(); ++i)
        if (KaButtonLayout* button = guiButton(gui, buttons[i]))
            button->setEnable(false);
    if (m_settings.victoryDisablesQuit)
        if (KaButtonLayout* quit = guiButton(gui, "quit"))
            quit->setEnable(false);
    if (m_settings.victoryDisablesSkip)
        m_timeHandler.disableSkip();
    if (holdsVictoryDelay())
        return;

    if (!m_settings.victoryAnimation.isEmpty()) {
        if (KaLuaGUI::PositionAnimation* animation = guiPositionAnimation(gui, m_settings.victoryAnimation)) {
            animation->onFinished.add(this, &Puzzle::onVictoryAnimationFinished);
            animation->play();
            return;
        }
    }
    victoryTimer.setAlarm(uint64_t(m_settings.victoryDelay) * kSecond);
}

bool Puzzle::onVictoryAnimationFinished()
{
    armVictoryDelay();
    return false;
}

void Puzzle::armVictoryDelay()
{
    if (gui.loaded)
        victoryTimer.setAlarm(uint64_t(m_settings.victoryDelay) * kSecond);
}

void Puzzle::leave()
{
    if (!gui.loaded)
        return;
    teardown();
    m_skipConnection.clear();
    m_timeHandler.leave();
    removeChild(&m_timeHandler);
    // The widgets' callbacks go with the widgets.
    gui.unload();
    restoreView();
    // A win pending in its delay must not come after the puzzle closed.
    victoryTimer.clearAlarm();
    victoryTimer.stop();
}

void Puzzle::restoreView()
{
    if (m_clearedInGame)
        m_context.setInGame(true);
    m_clearedInGame = false;
    if (m_hidMarkers)
        showPuzzleMarkers(m_context);
    m_hidMarkers = false;
}

void Puzzle::reset()
{
    playedTime = 0;
    resetState();
}

void Puzzle::finish(const char* outcome, bool won, bool skipped)
{
    const KaString name = m_settings.name;
    VisitEnd end;
    end.outcome = outcome;
    end.won = won;
    end.skipped = skipped;
    decideEnd(end);
    playedTime = end.ownSeconds ? end.seconds : totalTime();
    if (PuzzleTimeHandler::PuzzleTimeData* record = m_timeHandler.findRecord(name)) {
        if (end.won)
            record->won = true;
        if (end.skipped)
            record->skipped = true;
    }
    leave();
    afterLeaving(end);
    if (!end.callsScript)
        return;
    if (end.hasArgument)
        runPuzzleScript(name + end.outcome, end.argument);
    else
        runPuzzleScript(name + end.outcome);
}

bool Puzzle::onWin()
{
    if (gui.loaded && victoryDelayEnded())
        finish("Win", true, false);
    return false;
}

bool Puzzle::onSkip()
{
    if (gui.loaded)
        finish("Skip", false, true);
    return false;
}

bool Puzzle::onExit()
{
    if (gui.loaded)
        finish("Exit", false, false);
    return false;
}

bool Puzzle::onStoreAndLeave()
{
    if (!gui.loaded)
        return false;
    playedTime = totalTime();
    leave();
    return false;
}

bool Puzzle::winKeepingScreen()
{
    const KaString name = m_settings.name;
    if (!gui.loaded)
        return false;
    const PuzzleTimeHandler::PuzzleTimeData* before = m_timeHandler.findRecord(name);
    if (before && before->won)
        return false;
    playedTime = totalTime();
    if (PuzzleTimeHandler::PuzzleTimeData* record = m_timeHandler.findRecord(name))
        record->won = true;
    runPuzzleScript(name + "Win");
    return true;
}

void Puzzle::leaveAndCall(const KaString& function)
{
    if (!gui.loaded)
        return;
    leave();
    runPuzzleScript(function);
}

void Puzzle::setPuzzleName(const KaString& name)
{
    if (gui.loaded) {
        KaLog("[Puzzle] %s is open: it keeps its name\n", m_settings.name.c_str());
        return;
    }
    m_settings.name = name;
}

void Puzzle::sayLine(const KaString& id)
{
    sayPuzzleLine(m_context, id);
}

void Puzzle::runPuzzleScript(const KaString& function)
{
    callWarpScript(m_context, function);
}

void Puzzle::runPuzzleScript(const KaString& function, const KaVariant& argument)
{
    callWarpScript(m_context, function, argument);
}

void Puzzle::save(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement(m_settings.name.c_str());
    element->SetAttribute("playedTime", playedTime);
    saveState(*element);
    parent->LinkEndChild(element);
}

void Puzzle::load(const TiXmlElement* element)
{
    playedTime = 0;
    if (!element)
        return;
    // The save is the user's file: the time records sum these seconds.
    int seconds = 0;
    const KaAttributeRead read = readWholeAttribute(*element, "playedTime", seconds);
    if (read == KaAttributeRead::Bad || seconds < 0)
        KaLog("[Puzzle] load - %s: playedTime \"%s\" is no count of seconds: 0\n", m_settings.name.c_str(),
              element->Attribute("playedTime"));
    else if (read == KaAttributeRead::Read)
        playedTime = seconds;
    loadState(*element);
}
