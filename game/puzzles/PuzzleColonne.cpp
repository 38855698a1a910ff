/*
 * Eight four-position pins are turned by presses and compared with a solution read from the GUI
 * script. A press goes through onPin, which advances one entry of states, and updatePin, which
 * redraws that pin and runs the victory test. A win takes two alarms: victoryDelayEnded answers
 * the first by zeroing the pins and arming the timer again, the second by letting the win through.
 * The states outlive teardown and travel as dash-joined text through saveState and loadState.
 */
#include "PuzzleColonne.h"

#include <algorithm>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzlekit/PuzzleSeries.h"

namespace {

Puzzle::Settings columnSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleColonne";
    settings.rootIsButton = true;
    settings.hidesMarkers = true;
    settings.victoryDelay = 2;
    return settings;
}

// The pins shown fallen back before the win.
const uint64_t kFallBackDelay = 1000000;

} // namespace

PuzzleColonne::PuzzleColonne(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, columnSettings()),
      states{0, 0, 0, 0, 0, 0, 0, 0},
      solution{0, 0, 0, 0, 0, 0, 0, 0},
      m_fallingBack(false)
{
}

PuzzleColonne::~PuzzleColonne()
{
}

KaString PuzzleColonne::pinPicture(const KaString& base, int position)
{
    return seriesPicture(base, position + 1);
}

KaString PuzzleColonne::statesText() const
{
    return numberListText(states, NumberListStyle::Dashes);
}

void PuzzleColonne::bindWidgets()
{
    // A pin without a button gets no handler, but its state still counts in isSolved.
    for (int i = 0; i < kPins; ++i)
        if (KaButtonLayout* pin = guiButton(gui, numberedName("pin", i)))
            pin->onDownSignal.add(this, &PuzzleColonne::onPin, i);
    m_fallingBack = false;
}

void PuzzleColonne::readValues()
{
    // A value that does not scan fully leaves the rest as they were.
    const KaString text = guiString(gui, "solution");
    if (NumberList(text.c_str(), NumberListStyle::Dashes).scan(solution) != kPins)
        KaLog("[PuzzleColonne] enter - \"solution\" \"%s\" is not eight states\n", text.c_str());
}

void PuzzleColonne::drawPin(int pin)
{
    const KaString base = guiString(gui, "pinBaseFile");
    if (KaSpriteLayout* picture = guiSprite(gui, KaString().format("pin%dSprite", pin)))
        picture->load(pinPicture(base, states[pin]));
}

void PuzzleColonne::drawPieces()
{
    for (int i = 0; i < kPins; ++i)
        drawPin(i);
}

// Any other index draws nothing, yet the victory is still tested.
void PuzzleColonne::updatePin(int pin)
{
    if (pin == -1)
        drawPieces();
    else if (pin >= 0 && pin < kPins)
        drawPin(pin);
    testVictory();
}

bool PuzzleColonne::isSolved() const
{
    return std::equal(states, states + kPins, solution);
}

KaArray<KaString> PuzzleColonne::pieceButtons() const
{
    return numberedNames("pin", kPins);
}

bool PuzzleColonne::victoryDelayEnded()
{
    if (m_fallingBack)
        return true;
    // Set ahead of the redraw, because updatePin runs the victory test again and the next alarm
    // must find the fall-back already begun.
    m_fallingBack = true;
    for (int i = 0; i < kPins; ++i)
        states[i] = 0;
    updatePin(-1);
    victoryTimer.setAlarm(kFallBackDelay);
    return false;
}

void PuzzleColonne::teardown()
{
    m_fallingBack = false;
}

void PuzzleColonne::resetState()
{
    for (int i = 0; i < kPins; ++i)
        states[i] = 0;
    m_fallingBack = false;
}

void PuzzleColonne::saveState(TiXmlElement& element)
{
    element.SetAttribute("states", statesText().c_str());
}

void PuzzleColonne::loadState(const TiXmlElement& element)
{
    // An element without the attribute leaves the pins as they are.
    const char* text = element.Attribute("states");
    if (!text)
        return;
    // From the first piece that is no number on, the pins keep their state.
    NumberList(text, NumberListStyle::Dashes).scan(states);
    // A pin knows four positions: anything else from the file is taken
    // round them, as the turns go.
    for (int i = 0; i < kPins; ++i) {
        if (states[i] >= 0 && states[i] < kPositions)
            continue;
        // The unsigned step keeps negative numbers in range, where a plain % would leave them
        // negative: -1 becomes 4294967295, which modulo 4 is 3, the position one turn before 0.
        // Likewise 5 becomes 1.
        const int position = int(unsigned(states[i]) % unsigned(kPositions));
        KaLog("[PuzzleColonne] load - pin %d state %d is out of 0 to 3: %d\n", i, states[i], position);
        states[i] = position;
    }
}

bool PuzzleColonne::onPin(int pin)
{
    // Position 3 goes back to 0. The pin must be 0 to 7, the numbers bindWidgets hands out.
    states[pin] = (states[pin] + 1) % kPositions;
    updatePin(pin);
    return false;
}

// It lies with the bag at hand.
const PuzzleEntry PuzzleColonne::entry = PuzzleEntryOf<PuzzleColonne>::kit()
                                         .in("puzzleWithInventoryAccessLayout")
                                         .holding(PuzzleEntry::HoldsScreen)
                                         .keptWhenTried("PuzzleColonne")
                                         .startedBy(166, "PuzzleColonneStart", PuzzleEntry::Plain);
