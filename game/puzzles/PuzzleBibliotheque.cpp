/*
 * Runs a search on a document with the tools of CluePuzzle. The progress lives in tapeCut,
 * slidePresent, boatNameSeen and the inherited foundIds. Clicks and passes of the magnifier end in
 * the same zone handlers, which look at the tool in hand before they announce a find. Finds and
 * clicks on the slide go on to checkProgress, which announces the five characters once and closes
 * the puzzle when characters, slide and boat name are all settled. refresh redraws everything from
 * the state and works out fiveFoundAnnounced again, so it has to run before checkProgress on a
 * restored game.
 */
#include "PuzzleBibliotheque.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

// Also the prefix of the script functions called below, "PuzzleBibliothequeDiapoOut" and
// "PuzzleBibliothequeFIV05": changing it changes which functions are run.
const char* const kName = "PuzzleBibliotheque";

Puzzle::Settings documentSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.quitWithoutScript = true;
    return settings;
}

KaArray<CluePuzzle::MagnifierView> documentViews()
{
    KaArray<CluePuzzle::MagnifierView> views;
    views.pushBack(CluePuzzle::MagnifierView{"buttonsBig", "frontBigFake", "Front", "zoomLayoutFront",
                                                   "frontBig"});
    return views;
}

// The character zones: button, found id, found mark.
struct Character
{
    const char* zone;
    const char* id;
    const char* mark;
};
// The order of the rows is fixed by the click handlers, which pass their row number to
// findCharacter: 0 for lettreF up to 4 for chiffre5. A row moved here without its handler would
// mark the wrong character.
const Character kCharacterTable[PuzzleBibliotheque::kCharacters] = {
    {"lettreF", "F", "lettreFFound"},   {"lettreI", "I", "lettreIFound"},   {"lettreV", "V", "lettreVFound"},
    {"chiffre0", "0", "chiffre0Found"}, {"chiffre5", "5", "chiffre5Found"},
};
// chiffre5's row: it lies under the slide.
const int kUnderSlide = 4;

// The zones and their click operations; the passing magnifier tries them
// in this order.
struct Zone
{
    const char* name;
    bool (PuzzleBibliotheque::*find)();
};
// boatName is a zone without a row in kCharacterTable, so it does not count among the five;
// boatNameSeen records it instead.
const Zone kZones[] = {
    {"lettreF", &PuzzleBibliotheque::onLettreFClicked},   {"lettreI", &PuzzleBibliotheque::onLettreIClicked},
    {"lettreV", &PuzzleBibliotheque::onLettreVClicked},   {"chiffre0", &PuzzleBibliotheque::onChiffre0Clicked},
    {"chiffre5", &PuzzleBibliotheque::onChiffre5Clicked}, {"boatName", &PuzzleBibliotheque::onBoatNameClicked},
};

} // namespace

PuzzleBibliotheque::PuzzleBibliotheque(GameContext& context, PuzzleTimeHandler& timeHandler)
    : CluePuzzle(context, timeHandler, documentSettings(), documentViews()),
      tapeCut{false, false, false, false},
      slidePresent(true),
      boatNameSeen(false),
      fiveFoundAnnounced(false),
      m_hoverMode(false)
{
    reset();
}

PuzzleBibliotheque::~PuzzleBibliotheque()
{
}

void PuzzleBibliotheque::bindOwnWidgets()
{
    guiSetState(gui, "Retourner", KaButtonLayout::Disabled);

    for (int i = 0; i < kTapes; ++i)
        if (KaButtonLayout* tape = guiButton(gui, numberedName("scotch", i)))
            tape->onValidatedSignal.add(this, &PuzzleBibliotheque::onScotchClicked, i);
    if (KaButtonLayout* slide = guiButton(gui, "diapo")) {
        slide->onValidatedSignal.add(this, &PuzzleBibliotheque::onDiapoClicked);
        slide->clickPassThrough = true;
    }
    if (KaButtonLayout* sheet = guiButton(gui, "Front")) {
        sheet->onDownSignal.add(this, &PuzzleBibliotheque::onFrontPressed);
        sheet->clickPassThrough = true;
    }

    // The mode is taken once: the zones are bound, or passed over, for the
    // whole visit.
    m_hoverMode = !isClickPlatform(KaCore::instance()->getTag("platform"));
    // Just one route to the zone handlers is open in a visit. With the clicks bound,
    // afterMagnifierMove returns at once; without them, it calls the handlers itself.
    if (!m_hoverMode) {
        for (const Zone& z : kZones)
            if (KaButtonLayout* zone = guiButton(gui, z.name))
                zone->onValidatedSignal.add(this, z.find);
    }
    if (KaButtonLayout* hint = guiButton(gui, "clueZone"))
        hint->onValidatedSignal.add(this, &PuzzleBibliotheque::onClueZoneClicked);
}

void PuzzleBibliotheque::drawPieces()
{
    refresh();
}

void PuzzleBibliotheque::showTape(int tape)
{
    // Each tape has a pair of sprites on the sheet and another on the enlarged view, and one of
    // each pair shows. Tape 2, once cut, shows "scotch2Off" and "scotch2BigOff" and hides the two
    // "On" sprites.
    const KaString stem = numberedName("scotch", tape);
    guiSetVisible(gui, stem + "On", !tapeCut[tape]);
    guiSetVisible(gui, stem + "BigOn", !tapeCut[tape]);
    guiSetVisible(gui, stem + "Off", tapeCut[tape]);
    guiSetVisible(gui, stem + "BigOff", tapeCut[tape]);
}

void PuzzleBibliotheque::refresh()
{
    for (int i = 0; i < kTapes; ++i)
        showTape(i);
    guiSetVisible(gui, "diapoOn", slidePresent);
    guiSetVisible(gui, "diapoBigOn", slidePresent);
    for (const Character& c : kCharacterTable)
        guiSetVisible(gui, c.mark, isFound(c.id));
    // Returning with the five already found must not play their line and script again, so the flag
    // follows the restored characters instead of starting false.
    fiveFoundAnnounced = charactersFound() == kCharacters;
}

int PuzzleBibliotheque::charactersFound() const
{
    // Rows of the table are counted, not entries of foundIds, so an unknown or repeated id in the
    // list cannot push the total past five.
    int found = 0;
    for (const Character& c : kCharacterTable)
        if (isFound(c.id))
            ++found;
    return found;
}

// Bound to the press and not to the validated click, so the zoom window shows as soon as the
// button goes down.
bool PuzzleBibliotheque::onFrontPressed()
{
    if (selectedTool() == Loupe)
        guiSetVisible(gui, "zoomLayoutFront", true);
    return false;
}

void PuzzleBibliotheque::cutTape(int tape)
{
    // The range is tested before tapeCut[tape] is read; in another order a bad number would index
    // past the array.
    if (tape < 0 || tape >= kTapes || selectedTool() != Scalpel || tapeCut[tape])
        return;
    tapeCut[tape] = true;
    showTape(tape);
    onClueFound();
    // refresh restores the sprites of a cut tape but not this disabled state, so the tapeCut test
    // above is still needed to refuse a second cut on a later visit.
    guiSetState(gui, numberedName("scotch", tape), KaButtonLayout::Disabled);
}

bool PuzzleBibliotheque::onScotchClicked(int tape)
{
    cutTape(tape);
    return false;
}

bool PuzzleBibliotheque::onDiapoClicked()
{
    // One intact tape is enough to hold the slide: with cuts 1, 1, 0, 1 allCut ends false and the
    // click leaves it in place.
    bool allCut = true;
    for (bool cut : tapeCut)
        allCut = allCut && cut;
    if (selectedTool() != Loupe && allCut && slidePresent) {
        slidePresent = false;
        guiSetVisible(gui, "diapoOn", false);
        guiSetVisible(gui, "diapoBigOn", false);
        runPuzzleScript(KaString(kName) + "DiapoOut");
        guiSetState(gui, "diapo", KaButtonLayout::Disabled);
        onClueFound();
    }
    checkProgress();
    return false;
}

void PuzzleBibliotheque::findCharacter(int row)
{
    // The row is not checked, so callers must pass 0 to 4. Only chiffre5 depends on the slide; the
    // other four can be found while it is still there.
    if (selectedTool() != Loupe || (row == kUnderSlide && slidePresent))
        return;
    const Character& c = kCharacterTable[row];
    moveFoundIdToEnd(c.id);
    guiSetVisible(gui, c.mark, true);
    onClueFound();
    // afterMagnifierMove skips disabled zones, so this stops the passing magnifier from finding
    // the same character at each move.
    guiSetState(gui, c.zone, KaButtonLayout::Disabled);
    checkProgress();
}

bool PuzzleBibliotheque::onLettreFClicked()
{
    findCharacter(0);
    return false;
}

bool PuzzleBibliotheque::onLettreIClicked()
{
    findCharacter(1);
    return false;
}

bool PuzzleBibliotheque::onLettreVClicked()
{
    findCharacter(2);
    return false;
}

bool PuzzleBibliotheque::onChiffre0Clicked()
{
    findCharacter(3);
    return false;
}

bool PuzzleBibliotheque::onChiffre5Clicked()
{
    findCharacter(kUnderSlide);
    return false;
}

bool PuzzleBibliotheque::onBoatNameClicked()
{
    // Seen whatever the tool, but only the magnifier says so.
    boatNameSeen = true;
    // With another tool the flag is set but nothing is announced and the progress is not tested:
    // the end then waits for the next call of checkProgress. The zone stays enabled, so the
    // magnifier can still find the name.
    if (selectedTool() != Loupe)
        return false;
    // When the five have been announced, the boat's name is the last find and the line goes out
    // with "victory"; otherwise that text is empty. checkProgress below then decides whether the
    // puzzle closes.
    pushHint("help4", true, false, fiveFoundAnnounced, fiveFoundAnnounced ? "victory" : "");
    onClueFound();
    guiSetState(gui, "boatName", KaButtonLayout::Disabled);
    checkProgress();
    return false;
}

bool PuzzleBibliotheque::onClueZoneClicked()
{
    // The hint follows the characters alone: none found gives "help1", one to four "help2" and
    // five "help3", whether or not the boat's name has been seen.
    const int found = charactersFound();
    if (found == 0)
        pushHint("help1", false, false, false, KaString());
    else if (found < kCharacters)
        pushHint("help2", true, false, false, KaString());
    else
        pushHint("help3", true, false, false, KaString());
    return false;
}

bool PuzzleBibliotheque::checkProgress()
{
    const bool allFive = charactersFound() == kCharacters;
    // Comes before the closing test so that the fifth character can do both in one call: with the
    // boat's name seen and the slide gone, "help5" and the script are followed at once by the
    // close. With the name not yet seen, "help3" plays and a later find of the boat closes the
    // puzzle.
    if (allFive && !fiveFoundAnnounced) {
        if (boatNameSeen)
            pushHint("help5", true, false, true, "victory");
        else
            pushHint("help3", true, false, false, KaString());
        runPuzzleScript(KaString(kName) + "FIV05");
        fiveFoundAnnounced = true;
    }
    // In play the 5 cannot be found before the slide is off, so the slide matters here for a
    // loaded game, where the characters and the slide are read from separate elements and may
    // disagree.
    if (!allFive || slidePresent || !boatNameSeen)
        return false;
    closeWithLine("help4");
    return true;
}

KaArray<KaString> PuzzleBibliotheque::pieceButtons() const
{
    KaArray<KaString> names;
    for (const char* name : {"Loupe", "Scalpel", "Coton", "Retourner"})
        names.pushBack(name);
    for (int i = 0; i < kTapes; ++i)
        names.pushBack(numberedName("scotch", i));
    names.pushBack("diapo");
    names.pushBack("boatName");
    for (const Character& c : kCharacterTable)
        names.pushBack(c.zone);
    return names;
}

bool PuzzleBibliotheque::isOverClue(KaILayout* zone, float x, float y)
{
    KaSpriteLayout* sheet = guiSprite(gui, "paintingFrontBig");
    KaSpriteLayout* background = guiSprite(gui, "background");
    if (!zone || !sheet || !background)
        return false;
    const KaVector3f32 s = sheet->size();
    const KaVector3f32 b = background->size();
    // A zone measured against nothing is over nothing.
    if (b.x == 0.0f || b.y == 0.0f)
        return false;
    const KaVector3f32 p = zone->userPosition();
    const KaVector3f32 c = zone->size();
    // The zone's position is used as a fraction of the enlarged sheet, while its size is measured
    // on the background and scaled up. With a sheet 2000 wide, a background 1000 wide, p.x 0.25
    // and c.x 50, the zone starts at 500, is 100 wide and holds x from 500 to 600.
    const float left = s.x * p.x;
    const float top = s.y * p.y;
    const float width = c.x * s.x / b.x;
    const float height = c.y * s.y / b.y;
    return left <= x && x <= left + width && top <= y && y <= top + height;
}

void PuzzleBibliotheque::afterMagnifierMove(int x, int y)
{
    if (!m_hoverMode || selectedTool() != Loupe)
        return;
    KaLayout* big = guiNode(gui, "frontBig");
    KaLayout* fake = guiNode(gui, "frontBigFake");
    if (!big || !fake)
        return;
    // Half the size of frontBigFake is added below to move the origin from the centre to the
    // top-left corner, as isOverClue expects. With a fake 800 wide, a local x of -400 becomes 0.
    const KaVector3f32 local = big->mouseToLocal(KaVector2s32(x, y));
    const KaVector3f32 half = fake->size() * 0.5f;
    for (const Zone& z : kZones) {
        KaButtonLayout* zone = guiButton(gui, z.name);
        if (!zone || !zone->isEnabled() || !isOverClue(zone, local.x + half.x, local.y + half.y))
            continue;
        (this->*z.find)();
        // At most one zone is tried per move. The pass ends here even if the handler refuses, as
        // it does for chiffre5 while the slide covers it.
        return;
    }
}

void PuzzleBibliotheque::resetState()
{
    for (bool& cut : tapeCut)
        cut = false;
    slidePresent = true;
    boatNameSeen = false;
    fiveFoundAnnounced = false;
    // The ids are inherited, not members of this class, and must be cleared with the flags;
    // otherwise a new game would begin with characters already found.
    foundIds.clear();
}

void PuzzleBibliotheque::saveState(TiXmlElement& element)
{
    TiXmlElement* clues = new TiXmlElement("Clues");
    clues->SetAttribute("value", foundIdsText().c_str());
    // LinkEndChild hands the new element to its parent, which deletes it later, so there is no
    // delete here or for the other two.
    element.LinkEndChild(clues);
    TiXmlElement* slide = new TiXmlElement("Diapo");
    slide->SetAttribute("value", slidePresent ? "1" : "0");
    element.LinkEndChild(slide);
    TiXmlElement* tapes = new TiXmlElement("Scotch");
    tapes->SetAttribute("value", flagsText(tapeCut, kTapes).c_str());
    element.LinkEndChild(tapes);
}

void PuzzleBibliotheque::loadState(const TiXmlElement& element)
{
    // Only the ids are cleared: a save without "Diapo" or "Scotch" leaves the slide and the tapes
    // as they were. The children may come in any order, and other names are ignored.
    foundIds.clear();
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Attribute returns null when the value is absent; the empty text stands in so that no
        // string is built from null.
        const KaString value = child->Attribute("value") ? child->Attribute("value") : "";
        const KaString name = child->Value();
        if (name == "Clues") {
            readFoundIds(value);
        } else if (name == "Diapo") {
            int present = 1;
            readWholeNumber(value.c_str(), present);
            if (present == 0 || present == 1)
                slidePresent = present == 1;
            else
                KaLog("[%s] load - Diapo \"%s\" is neither 0 nor 1: the slide is left as it is\n", kName,
                      value.c_str());
        } else if (name == "Scotch") {
            readFlags(value, tapeCut, kTapes, kName);
        }
    }
}

const PuzzleEntry PuzzleBibliotheque::entry = PuzzleEntryOf<PuzzleBibliotheque>::kit()
                                              .in("puzzleLayout")
                                              .holding(PuzzleEntry::HoldsScreen)
                                              .keptWhenTried("PuzzleBibliotheque")
                                              .startedBy(91, "PuzzleBibliothequeStart", PuzzleEntry::Covering);
