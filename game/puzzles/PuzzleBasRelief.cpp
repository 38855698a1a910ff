/*
 * Holds the wheels as a grid of part numbers, mIndex, and compares it cell by cell with mSolution;
 * the sprites only picture that grid. readValues fills the solution and settles whether the grid
 * is the kept one or the script's, and drawPieces turns the holders and loads the pictures. A
 * click reaches rotateWheel or swapParts, which change the grid, redraw it and end in onVictory.
 * pendingInit links visits and saves: resetState raises it, loadState lowers it once a full list
 * of tiles is read, and readValues acts on it and lowers it.
 */
#include "PuzzleBasRelief.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "core/KaCore.h"
#include "foundation/KaColor.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzlekit/PuzzleSeries.h"

namespace {

Puzzle::Settings basReliefSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleBasRelief";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.victoryDelay = 5;
    // A relief that starts whole waits for a move.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// The holder takes the angle of the slot and the sprite of partName takes the picture, so the two
// names must stay in step: wheel 1, slot 7 gives "wheel1Part7Holder" and "wheel1Part7".
KaString holderName(int wheel, int slot)
{
    KaString name;
    name.format("wheel%dPart%dHolder", wheel, slot);
    return name;
}

KaString partName(int wheel, int slot)
{
    KaString name;
    name.format("wheel%dPart%d", wheel, slot);
    return name;
}

// Eight numbers of a wheel; the ones the text lacks stay as they are.
void readWheel(KaLuaGUI& gui, const KaString& name, int (&parts)[PuzzleBasRelief::kParts])
{
    const KaString text = guiString(gui, name);
    if (NumberList(text.c_str(), NumberListStyle::Dashes).scan(parts) != PuzzleBasRelief::kParts && !text.isEmpty())
        KaLog("[PuzzleBasRelief] enter - \"%s\" \"%s\" is not eight parts: the others stay as they are\n",
              name.c_str(), text.c_str());
}

} // namespace

PuzzleBasRelief::PuzzleBasRelief(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, basReliefSettings()),
      pendingInit(true)
{
    // The two start values differ in every cell, so wheels that have received neither a solution
    // nor parts do not compare as solved.
    for (int w = 0; w < kWheels; ++w)
        for (int k = 0; k < kParts; ++k) {
            mSolution[w][k] = 0;
            mIndex[w][k] = 1;
        }
}

PuzzleBasRelief::~PuzzleBasRelief()
{
}

KaString PuzzleBasRelief::partPicture(const KaString& stem, int part)
{
    return seriesPicture(stem, part);
}

KaString PuzzleBasRelief::tilesText() const
{
    // The three rows are read as one run of 24 numbers, so wheel 1, slot 2 is number 10 (1 * 8 +
    // 2). loadState splits the run again in the same way.
    return numberListText(&mIndex[0][0], kWheels * kParts, NumberListStyle::Dashes);
}

void PuzzleBasRelief::bindWidgets()
{
    struct Binding
    {
        const char* name;
        bool (PuzzleBasRelief::*handler)();
    };
    const Binding bindings[] = {
        {"leftButton", &PuzzleBasRelief::onLeftButton},
        {"rightButton", &PuzzleBasRelief::onRightButton},
    };
    for (const Binding& b : bindings)
        if (KaButtonLayout* button = guiButton(gui, b.name))
            button->onValidatedSignal.add(this, b.handler);
    // The wheel number is bound with the signal, which lets one handler serve all the wheels. A
    // button the GUI lacks is passed over and the rest still work.
    for (int i = 0; i < kWheels; ++i)
        if (KaButtonLayout* button = guiButton(gui, numberedName("wheelButton", i)))
            button->onValidatedSignal.add(this, &PuzzleBasRelief::onWheelButton, i);
}

void PuzzleBasRelief::readValues()
{
    int init[kWheels][kParts];
    // readWheel leaves missing numbers untouched, so init must start from real values: a gap in
    // the script's text then falls back to the part now in that slot.
    std::memcpy(init, mIndex, sizeof(init));
    for (int w = 0; w < kWheels; ++w) {
        // The solution is not saved, so it is read on each visit, even when the wheels themselves
        // are kept.
        readWheel(gui, numberedName("solution", w), mSolution[w]);
        readWheel(gui, numberedName("init", w), init[w]);
    }
    // The save is the user's file: wheels that do not hold the parts of
    // "init" may never be solved, and a part beyond them has no picture.
    const int* const kept = &mIndex[0][0];
    // All 24 parts are compared at once because the exchange buttons carry parts from one wheel to
    // another. A part that moved from wheel 1 to wheel 0 is accepted, while a 7 held twice where
    // init has it once is refused.
    if (!pendingInit && !std::is_permutation(kept, kept + kWheels * kParts, &init[0][0])) {
        KaLog("[PuzzleBasRelief] enter - tiles \"%s\" is no rearrangement of the parts of init: the wheels start "
              "from init\n",
              tilesText().c_str());
        pendingInit = true;
    }
    if (pendingInit)
        std::memcpy(mIndex, init, sizeof(init));
    pendingInit = false;
}

void PuzzleBasRelief::drawPieces()
{
    for (int w = 0; w < kWheels; ++w)
        for (int k = 0; k < kParts; ++k) {
            KaILayout* holder = guiLayout(gui, holderName(w, k));
            if (!holder)
                continue;
            // A quaternion takes half the angle, hence the 0.5. Slot 2 stands at 90 degrees: h is
            // about 0.785, so z is -0.707 and w is 0.707. The minus sign sets the direction in
            // which the slots follow each other.
            const float h = float(45 * k) * 3.1415927f / 180.0f * 0.5f;
            holder->setRotation(KaQuaternion(0.0f, 0.0f, -std::sin(h), std::cos(h)));
        }
    // The holders are turned only here; a move changes which picture each slot shows, not the
    // angle of the slot.
    refreshParts();
}

void PuzzleBasRelief::refreshParts()
{
    // The moves can run without a loaded GUI: the grid still changes and only the drawing is left
    // out.
    if (!gui.loaded)
        return;
    const KaString stem = guiString(gui, "spriteName");
    const bool tinted = KaCore::instance()->getTag("platform") == "iPhone";
    for (int w = 0; w < kWheels; ++w)
        for (int k = 0; k < kParts; ++k) {
            KaSpriteLayout* sprite = guiSprite(gui, partName(w, k));
            if (!sprite)
                continue;
            sprite->load(KaPath(partPicture(stem, mIndex[w][k])));
            if (!tinted)
                continue;
            // As unsigned, a negative part becomes a huge number and falls in no band, so its
            // sprite keeps its colour, as one above 24 does.
            const unsigned int part = unsigned(mIndex[w][k]);
            if (part <= 8)
                sprite->setColor(KaColor(200, 210, 200, 255));
            else if (part <= 16)
                sprite->setColor(KaColor(200, 200, 210, 255));
            else if (part <= 24)
                sprite->setColor(KaColor(210, 200, 200, 255));
        }
}

void PuzzleBasRelief::rotateWheel(int wheel)
{
    if (wheel < 0 || wheel >= kWheels)
        return;
    int* parts = mIndex[wheel];
    const int last = parts[kParts - 1];
    // The loop runs from the end down so that each part is copied before its slot is overwritten;
    // upwards, slot 0 would spread over the wheel. 1-2-3-4-5-6-7-8 becomes 8-1-2-3-4-5-6-7.
    for (int k = kParts - 1; k > 0; --k)
        parts[k] = parts[k - 1];
    parts[0] = last;
    refreshParts();
    onVictory();
}

void PuzzleBasRelief::swapParts(int wheelA, int slotA, int wheelB, int slotB)
{
    // The slots are not checked here: callers must pass wheels 0 to 2 and slots 0 to 7.
    const int part = mIndex[wheelA][slotA];
    mIndex[wheelA][slotA] = mIndex[wheelB][slotB];
    mIndex[wheelB][slotB] = part;
    refreshParts();
    onVictory();
}

bool PuzzleBasRelief::onWheelButton(int wheel)
{
    rotateWheel(wheel);
    return false;
}

bool PuzzleBasRelief::onRightButton()
{
    // Slot 3 stands at 135 degrees and slot 7 at 315, half a turn apart. The left button's pair,
    // slots 5 and 1, stands at 225 and 45 degrees in the same way.
    swapParts(0, 3, 1, 7);
    return false;
}

bool PuzzleBasRelief::onLeftButton()
{
    swapParts(0, 5, 2, 1);
    return false;
}

// The same comparison as in onVictory, but it neither logs nor starts anything.
bool PuzzleBasRelief::isSolved() const
{
    for (int w = 0; w < kWheels; ++w)
        for (int k = 0; k < kParts; ++k)
            if (mIndex[w][k] != mSolution[w][k])
                return false;
    return true;
}

bool PuzzleBasRelief::onVictory()
{
    for (int w = 0; w < kWheels; ++w)
        for (int k = 0; k < kParts; ++k)
            if (mIndex[w][k] != mSolution[w][k]) {
                KaLog("[PuzzleBasRelief] onVictory mIndex[%d][%d] = %d != mSolution[%d][%d] = %d\n", w, k,
                      mIndex[w][k], w, k, mSolution[w][k]);
                return false;
            }
    if (!gui.loaded)
        return false;
    testVictory();
    return true;
}

KaArray<KaString> PuzzleBasRelief::pieceButtons() const
{
    KaArray<KaString> names;
    names.pushBack("leftButton");
    names.pushBack("rightButton");
    for (int w = 0; w < kWheels; ++w)
        names.pushBack(numberedName("wheelButton", w));
    return names;
}

void PuzzleBasRelief::afterLeaving(const VisitEnd& end)
{
    // A skip leaves as "quit" does first.
    if (end.outcome == "Skip")
        runPuzzleScript("PuzzleBasReliefExit");
}

void PuzzleBasRelief::resetState()
{
    // The grid keeps its old parts until readValues copies init over them.
    pendingInit = true;
}

void PuzzleBasRelief::saveState(TiXmlElement& element)
{
    element.SetAttribute("tiles", tilesText().c_str());
}

void PuzzleBasRelief::loadState(const TiXmlElement& element)
{
    // The early returns below leave this grid of ones and do not touch pendingInit. If the flag is
    // already down, readValues finds that the ones do not match init and starts from init, unless
    // init is all ones too.
    for (int w = 0; w < kWheels; ++w)
        for (int k = 0; k < kParts; ++k)
            mIndex[w][k] = 1;
    const char* text = element.Attribute("tiles");
    if (!text)
        return;
    const NumberList pieces(text, NumberListStyle::Dashes);
    if (pieces.size() != unsigned(kWheels * kParts)) {
        KaLog("[PuzzleBasRelief] load - tiles \"%s\" has %u pieces, not 24: every part is 1\n", text,
              pieces.size());
        return;
    }
    for (int i = 0; i < kWheels * kParts; ++i) {
        int part = 1;
        if (pieces.read(unsigned(i), part) != WholeNumber::Read) {
            KaLog("[PuzzleBasRelief] load - tiles piece %d \"%s\" is no number: part 1\n", i,
                  pieces.piece(unsigned(i)).c_str());
            part = 1;
        }
        // Piece 13 goes to wheel 1, slot 5 (13 / 8 and 13 % 8). The count was checked first, so
        // the index stays inside the grid.
        mIndex[i / kParts][i % kParts] = part;
    }
    // The saved wheels are the ones to resume, not "init".
    pendingInit = false;
}

const PuzzleEntry PuzzleBasRelief::entry = PuzzleEntryOf<PuzzleBasRelief>::kit()
                                           .in("puzzleLayout")
                                           .holding(PuzzleEntry::HoldsScreen)
                                           .keptWhenTried("PuzzleBasRelief")
                                           .startedBy(123, "PuzzleBasReliefStart", PuzzleEntry::Covering);
