#include "PuzzleDiapo.h"

#include <tinyxml.h>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaITextLayout.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleDiapo";
const int kOrientations = 4;
// The line whose end gives the buttons back.
const char* const kEnableClicks = "enableClicks";
// Held by the victory lines; "quit" is the last, which the base disables.
const char* const kButtons[] = {"boutonAvant", "boutonArriere", "boutonFlipVertical", "boutonFlipHorizontal",
                                "redPoint",    "zoomLayout",    "quitZoom",           "quit"};
const int kButtonCount = int(sizeof(kButtons) / sizeof(*kButtons));

Puzzle::Settings slideViewerSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.layoutName = "puzzleDiapo";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    // The victory is the lines, never a delay: "quit" in the right
    // orientation wins.
    settings.runsVictoryTimer = false;
    settings.testsVictoryOnEnter = false;
    return settings;
}

// A saved flag: true when the number is not 0; missing or bad, the
// fallback.
bool readFlag(const TiXmlElement& element, const char* name, bool fallback)
{
    int value = 0;
    const KaAttributeRead read = readWholeAttribute(element, name, value);
    if (read == KaAttributeRead::Bad) {
        KaLog("[%s] load - %s \"%s\" is no number: %d\n", kName, name, element.Attribute(name), fallback ? 1 : 0);
        return fallback;
    }
    return read == KaAttributeRead::Read ? value != 0 : fallback;
}

} // namespace

PuzzleDiapo::PuzzleDiapo(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, slideViewerSettings()), state(kStart), digicode(false), first(true)
{
}

PuzzleDiapo::~PuzzleDiapo()
{
}

int PuzzleDiapo::flippedVertically(int orientation)
{
    static const int kFlip[kOrientations] = {1, 0, 3, 2};
    return orientation >= 0 && orientation < kOrientations ? kFlip[orientation] : orientation;
}

int PuzzleDiapo::flippedHorizontally(int orientation)
{
    static const int kFlip[kOrientations] = {3, 2, 1, 0};
    return orientation >= 0 && orientation < kOrientations ? kFlip[orientation] : orientation;
}

void PuzzleDiapo::bindWidgets()
{
    struct Binding
    {
        const char* button;
        bool (PuzzleDiapo::*handler)();
    };
    const Binding bindings[] = {
        {"boutonAvant", &PuzzleDiapo::onForward},
        {"boutonArriere", &PuzzleDiapo::onBackward},
        {"boutonFlipVertical", &PuzzleDiapo::onFlipVertical},
        {"boutonFlipHorizontal", &PuzzleDiapo::onFlipHorizontal},
        {"redPoint", &PuzzleDiapo::onRedPoint},
        {"zoomLayout", &PuzzleDiapo::onZoomLayout},
    };
    for (const Binding& binding : bindings)
        if (KaButtonLayout* button = guiButton(gui, binding.button))
            button->onValidatedSignal.add(this, binding.handler);
    guiSetVisible(gui, "zoomLayout", false);
    // A press on it also reaches the zoom below, which closes.
    if (KaButtonLayout* quitZoom = guiButton(gui, "quitZoom"))
        quitZoom->clickPassThrough = true;

    notify.reset(guiText(gui, "text"));
    m_visit.add(notify.onLineFinished, this, &PuzzleDiapo::onNotifyFinished);
    // The instruction, without a voice, whenever nothing is spoken.
    say("consigne", false, true, KaString());
}

void PuzzleDiapo::drawPieces()
{
    updateRedPoint();
}

void PuzzleDiapo::updateRedPoint()
{
    for (int i = 0; i < kOrientations; ++i)
        guiSetVisible(gui, numberedName("redPoint", i), false);
    KaButtonLayout* redPoint = guiButton(gui, "redPoint");
    KaLayout* zone = guiNode(gui, numberedName("redPointHitZone", state));
    if (redPoint && zone) {
        if (KaI3DObject2* holder = zone->parent())
            holder->removeChild(zone);
        redPoint->setHitZone(zone);
    }
    guiSetVisible(gui, numberedName("redPoint", state), true);
}

bool PuzzleDiapo::say(const KaString& name, bool withSound, bool pending, const KaString& finishedName)
{
    KaString key;
    KaString sound;
    if (!name.isEmpty()) {
        const KaString id = guiString(gui, name);
        // A missing text is an empty one (logged): the line still comes
        // and ends, so that whatever waits for it is not left waiting.
        key = KaFillFormat(guiString(gui, "textFormat"), localisedText(m_context.locFile(), id, kName));
        if (withSound)
            sound = id;
    }
    return notify.push(key, sound, pending, false, finishedName);
}

bool PuzzleDiapo::onForward()
{
    return false;
}

bool PuzzleDiapo::onBackward()
{
    return false;
}

bool PuzzleDiapo::onFlipVertical()
{
    if (!isRunning())
        return false;
    state = flippedVertically(state);
    updateRedPoint();
    return false;
}

bool PuzzleDiapo::onFlipHorizontal()
{
    if (!isRunning())
        return false;
    state = flippedHorizontally(state);
    updateRedPoint();
    return false;
}

bool PuzzleDiapo::onRedPoint()
{
    if (!isRunning())
        return false;
    for (int i = 0; i < kOrientations; ++i)
        guiSetVisible(gui, numberedName("zoom", i), false);
    guiSetVisible(gui, numberedName("zoom", state), true);
    guiSetVisible(gui, "zoomLayout", true);
    // The first zoom in the right orientation: the victory lines.
    testVictory();
    return false;
}

bool PuzzleDiapo::isSolved() const
{
    return state == kSolved && first;
}

KaArray<KaString> PuzzleDiapo::pieceButtons() const
{
    KaArray<KaString> buttons;
    for (int i = 0; i < kButtonCount - 1; ++i)
        buttons.pushBack(kButtons[i]);
    return buttons;
}

bool PuzzleDiapo::holdsVictoryDelay()
{
    // The buttons and the skip are off: the lines play.
    const bool spoken = say("victory", true, false, kEnableClicks);
    const KaString line = digicode ? "victoryVisited" : "victoryNotVisited";
    say(line, true, false, KaString());
    const KaString id = guiString(gui, line);
    if (!m_context.hasDialog(id))
        m_context.addDialog(true, id);
    // The instruction gives way to an empty line once the voices are over.
    say(KaString(), false, true, KaString());
    first = false;
    if (!spoken) {
        // Its text was on screen already: no end of it will come.
        KaLog("[%s] the victory line was shown already: the buttons come back at once\n", kName);
        setButtonsState(KaButtonLayout::Up);
    }
    // No delay and no win: "quit" wins.
    return true;
}

void PuzzleDiapo::decideEnd(VisitEnd& end)
{
    // The slide left upright is the solution: "quit" wins.
    if (end.outcome == "Exit" && state == kSolved) {
        end.outcome = "Win";
        end.won = true;
    }
}

bool PuzzleDiapo::onZoomLayout()
{
    guiSetVisible(gui, "zoomLayout", false);
    return false;
}

bool PuzzleDiapo::onNotifyFinished(KaString name)
{
    if (isRunning() && name == kEnableClicks)
        setButtonsState(KaButtonLayout::Up);
    return false;
}

void PuzzleDiapo::setButtonsState(KaButtonLayout::State buttonState)
{
    for (int i = 0; i < kButtonCount; ++i)
        guiSetState(gui, kButtons[i], buttonState);
}

void PuzzleDiapo::teardown()
{
    m_visit.clear();
    notify.clear();
    notify.listener = nullptr;
    // The zone goes with the GUI; the button must not keep it.
    if (KaButtonLayout* redPoint = gui.buttonLayout("redPoint"))
        redPoint->setHitZone(nullptr);
}

void PuzzleDiapo::resetState()
{
    state = kStart;
    digicode = false;
    first = true;
}

void PuzzleDiapo::saveState(TiXmlElement& element)
{
    element.SetAttribute("state", state);
    element.SetAttribute("digicode", digicode ? 1 : 0);
    element.SetAttribute("first", first ? 1 : 0);
}

void PuzzleDiapo::loadState(const TiXmlElement& element)
{
    // A saved element without an orientation is read as the right one.
    int orientation = kSolved;
    const KaAttributeRead read = readWholeAttribute(element, "state", orientation);
    if (read == KaAttributeRead::Bad || orientation < 0 || orientation >= kOrientations) {
        KaLog("[%s] load - state \"%s\" is no orientation: %d\n", kName, element.Attribute("state"), kStart);
        orientation = kStart;
    }
    state = orientation;
    digicode = readFlag(element, "digicode", false);
    first = readFlag(element, "first", true);
}

const PuzzleEntry PuzzleDiapo::entry = PuzzleEntryOf<PuzzleDiapo>::kit()
                                       .in("puzzleLayout")
                                       .holding(PuzzleEntry::HoldsScreen)
                                       .keptWhenTried("PuzzleDiapo")
                                       .startedBy(99, "PuzzleDiapoStart", PuzzleEntry::Covering);
