/*
 * Runs a padlock of four wheels that is solved when each wheel stands at the position given by the
 * GUI script. readValues turns the script's digits into wheel positions, and from then on drawing,
 * turning and comparing work on positions alone. A press on a wheel goes through onWheel to
 * updateWheel, which redraws it and tests for victory.
 */
#include "PuzzleCadenas.h"

#include <algorithm>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzlekit/PuzzleSeries.h"

namespace {

Puzzle::Settings padlockSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleCadenas";
    settings.rootIsButton = true;
    settings.hidesMarkers = true;
    settings.victoryDelay = 2;
    return settings;
}

const int kWheels = 4;

} // namespace

PuzzleCadenas::PuzzleCadenas(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, padlockSettings()),
      values{0, 0, 0, 0},
      solution{0, 0, 0, 0}
{
}

PuzzleCadenas::~PuzzleCadenas()
{
}

int PuzzleCadenas::digitToPosition(int digit)
{
    // On unsigned values: a negative number from the script still lands on
    // a wheel position.
    return int((unsigned(digit) + 9u) % 10u);
}

KaString PuzzleCadenas::wheelPicture(const KaString& base, int position)
{
    // Pictures are numbered from 1, so position 0 takes picture 1 and position 9, the digit 0,
    // takes picture 10.
    return seriesPicture(base, position + 1);
}

void PuzzleCadenas::bindWidgets()
{
    for (int i = 0; i < kWheels; ++i)
        if (KaButtonLayout* wheel = guiButton(gui, numberedName("molette", i)))
            wheel->onDownSignal.add(this, &PuzzleCadenas::onWheel, i);
    if (KaButtonLayout* hint = guiButton(gui, "chiffres"))
        hint->onValidatedSignal.add(this, &PuzzleCadenas::onChiffres);
}

void PuzzleCadenas::readValues()
{
    NumberList(guiString(gui, "init").c_str(), NumberListStyle::Dashes).scan(values);
    NumberList(guiString(gui, "solution").c_str(), NumberListStyle::Dashes).scan(solution);
    for (int i = 0; i < kWheels; ++i) {
        // Converted in place, so this may run only once after each scan; a second pass would shift
        // every wheel by one more.
        values[i] = digitToPosition(values[i]);
        solution[i] = digitToPosition(solution[i]);
    }
}

void PuzzleCadenas::drawWheel(int wheel)
{
    const KaString base = guiString(gui, numberedName("molette", wheel));
    KaString sprite;
    sprite.format("molette%dSprite", wheel);
    if (KaSpriteLayout* picture = guiSprite(gui, sprite))
        picture->load(wheelPicture(base, values[wheel]));
}

void PuzzleCadenas::drawPieces()
{
    for (int i = 0; i < kWheels; ++i)
        drawWheel(i);
}

void PuzzleCadenas::updateWheel(int wheel)
{
    // -1 redraws all the wheels. Another index out of range draws nothing, but the victory test
    // still runs.
    if (wheel == -1)
        drawPieces();
    else if (wheel >= 0 && wheel < kWheels)
        drawWheel(wheel);
    testVictory();
}

bool PuzzleCadenas::isSolved() const
{
    return std::equal(values, values + kWheels, solution);
}

KaArray<KaString> PuzzleCadenas::pieceButtons() const
{
    return numberedNames("molette", kWheels);
}

void PuzzleCadenas::resetState()
{
    for (int i = 0; i < kWheels; ++i) {
        // With both arrays at zero isSolved returns true, so readValues must fill them before
        // victory is tested.
        values[i] = 0;
        solution[i] = 0;
    }
}

bool PuzzleCadenas::onWheel(int wheel)
{
    // Wheels turn one way only and wrap: position 9 (digit 0) goes on to position 0 (digit 1). The
    // index is not checked here; bindWidgets binds 0 to 3.
    values[wheel] = (values[wheel] + 1) % 10;
    updateWheel(wheel);
    return false;
}

bool PuzzleCadenas::onChiffres()
{
    // "chiffres" names both the hint's button and the text value that holds the line to say.
    const KaString id = guiString(gui, "chiffres");
    sayLine(id);
    return false;
}

// It keeps only its time record.
const PuzzleEntry PuzzleCadenas::entry = PuzzleEntryOf<PuzzleCadenas>::kit()
                                         .in("puzzleLayout")
                                         .holding(PuzzleEntry::HoldsBagKey)
                                         .startedBy(177, "PuzzleCadenasStart", PuzzleEntry::Plain);
