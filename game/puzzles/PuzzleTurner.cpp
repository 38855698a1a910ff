/*
 * Runs a painting puzzle from a table that ties spot buttons to clue lines and to a rule for the
 * tool in hand. A click on a spot goes through onClueClicked to findRow, which marks the line and
 * checks for victory; pulling the nails and then pressing and releasing the painting takes the
 * frame off and opens further spots. The clue lines live only while the puzzle is open, so their
 * ids are copied to foundIds before they are deleted, and drawPieces marks them again on the next
 * opening. That needs bindOwnWidgets to have built the list first.
 */
#include "PuzzleTurner.h"

#include <tinyxml.h>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kClueScript = "Puzzles/PuzzleTurner/PuzzleTurnerClue.lua";

// A: the scalpel gets the hint, any other hand finds.
// B: found whatever is in hand.
// C: the scalpel gets the hint; the magnifier finds; the rest only shows.
// D: the scalpel gets the hint; the swab wipes the charcoal off and finds.
struct ClueRow
{
    const char* id;
    const char* buttons[2];
    // When null, findRow names the trajectory after the first button.
    const char* trajectory;
    char rule;
    // Only the frameless painting shows the spot.
    bool needsFrameOut;
};

// A row's index is its identity: onClueButton<N> in bindOwnWidgets stands for row N, so the two
// orders must agree. Both buttons of a row find the same line. The four rows that need the frame
// out hold seven buttons between them.
const ClueRow kRows[PuzzleTurner::kClueRows] = {
    {"1138", {"ligneBlancheVerticale", "ligneBlancheVerticaleBig"}, nullptr, 'A', false},
    {"1139", {"dechirureL", "dechirureLBig"}, nullptr, 'C', false},
    {"1140", {"femmeProfil", "femmeProfilBig"}, nullptr, 'A', false},
    {"1141", {"hommePantalonOrange", "hommePantalonOrangeBig"}, nullptr, 'A', false},
    {"1142", {"tonneau", "tonneauBig"}, nullptr, 'A', false},
    {"1143", {"lanterne", "lanterneBig"}, nullptr, 'A', true},
    {"1144", {"microDechirureBig", nullptr}, "microDechirure", 'B', false},
    {"1145", {"tacheClaireBig", nullptr}, "tacheClaire", 'B', true},
    {"1146", {"microEclaboussureBig", nullptr}, "microEclaboussure", 'B', false},
    {"1149", {"esquisseBateau", "esquisseBateauBig"}, nullptr, 'A', false},
    {"1150", {"clouRecent", "clouRecentBig"}, nullptr, 'B', true},
    {"1151", {"clouManquant", "clouManquantBig"}, nullptr, 'B', true},
    {"1152", {"fusain", nullptr}, nullptr, 'D', false},
};

// Must stay the id of the 'D' row: refresh looks this line up to know whether the charcoal has
// been wiped off.
const char* const kCharcoalId = "1152";

Puzzle::Settings turnerSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleTurner";
    settings.layoutName = "puzzleTurner";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.quitWithoutScript = true;
    return settings;
}

KaArray<CluePuzzle::MagnifierView> turnerViews()
{
    KaArray<CluePuzzle::MagnifierView> views;
    views.pushBack({"buttonsFrontBig", "frontBigFake", "frontResize", "zoomLayoutFront", "frontBig"});
    views.pushBack({"buttonsBackBig", "backBigFake", "backResize", "zoomLayoutBack", "backBig"});
    return views;
}

// "On" goes with a nail still in, "Off" with a pulled one; takeFrameOff hides all four whatever
// the nail's state.
const char* const kNailSuffixes[4] = {"On", "Off", "BigOn", "BigOff"};

// Nail 2 with "BigOff" gives "nail2BigOff".
KaString nailSprite(int nail, const char* suffix)
{
    return numberedName("nail", nail) + suffix;
}

} // namespace

Clue::Clue() : onFront(true), hidden(false), found(false), isTitle(false)
{
}

Clue::~Clue()
{
    unload();
}

void Clue::load()
{
    m_gui.load(kClueScript);
    if (KaITextLayout* text = guiText(m_gui, "text")) {
        text->setTextSizeType(1);
        text->setTextSizeProportionalToWidth(300);
    }
    // The flags go back to their defaults here, so whatever the list says about a line must be
    // applied after load.
    onFront = true;
    hidden = false;
    found = false;
    isTitle = false;
}

void Clue::setIdAndText(const KaString& id, const KaString& text)
{
    m_id = id;
    if (KaITextLayout* layout = guiText(m_gui, "text"))
        layout->setText(text);
}

void Clue::markTitle()
{
    isTitle = true;
    if (KaITextLayout* text = guiText(m_gui, "text"))
        text->setUnderline(false);
}

void Clue::markFound()
{
    found = true;
    // A title takes the flag but keeps its plain look; checkVictory skips it either way.
    if (isTitle)
        return;
    if (KaITextLayout* text = guiText(m_gui, "text"))
        text->setUnderline(true);
}

KaButtonLayout* Clue::rootLayout() const
{
    return guiButton(m_gui, "Clue");
}

void Clue::unload()
{
    if (m_gui.loaded)
        m_gui.unload();
}

PuzzleTurner::PuzzleTurner(GameContext& context, PuzzleTimeHandler& timeHandler)
    : CluePuzzle(context, timeHandler, turnerSettings(), turnerViews()),
      viewPressed(false),
      nailPulled{false, false, false, false},
      frameOut(false),
      frontShown(true)
{
    reset();
}

PuzzleTurner::~PuzzleTurner()
{
    // Closed with the program while open: the lines are still ours.
    releaseClues();
}

// Row 0 gives "1138" and row 12 "1152"; an index outside the table gives an empty string, not
// null.
const char* PuzzleTurner::clueRowId(int row)
{
    return row >= 0 && row < kClueRows ? kRows[row].id : "";
}

// The first line with that id wins. The pointer belongs to the list and is dead after
// releaseClues.
Clue* PuzzleTurner::findClue(const KaString& id) const
{
    for (unsigned int i = 0; i < clues.size(); ++i)
        if (clues[i]->id() == id)
            return clues[i];
    return nullptr;
}

void PuzzleTurner::buildClueList()
{
    KaLayout* content = guiNode(gui, "clueListContent");
    const KaString format = guiString(gui, "textFormat");
    // The lines are numbered without gaps: the first empty value ends the list, so with no "clue5"
    // a "clue6" is never read.
    for (int n = 0;; ++n) {
        const KaString line = gui.value(numberedName("clue", n)).toString();
        if (line.isEmpty())
            break;
        Clue* clue = new Clue;
        clue->load();
        // "1139:back:hidden" becomes a line with id 1139 on the back, hidden. The order of the
        // tokens is free; a token that is no keyword is taken as the text id, and if there are two
        // the last one stays.
        const KaArray<KaString> tokens = line.split(":");
        for (unsigned int i = 0; i < tokens.size(); ++i) {
            const KaString& token = tokens[i];
            if (token == "title")
                clue->markTitle();
            else if (token == "front")
                clue->onFront = true;
            else if (token == "back")
                clue->onFront = false;
            else if (token == "hidden")
                clue->hidden = true;
            else
                clue->setIdAndText(token,
                                   KaFillFormat(format, localisedText(m_context.locFile(), token, "PuzzleTurner")));
        }
        // The root is hung into the puzzle's list but still comes from the clue's own GUI, which
        // is why releaseClues takes it out again. Without a list node the clue is kept all the
        // same and counts for the victory.
        KaButtonLayout* root = clue->rootLayout();
        if (content && root)
            content->addChild(root);
        clues.pushBack(clue);
    }
}

void PuzzleTurner::releaseClues()
{
    // With the puzzle's GUI unloaded there is no list to detach from, but the clues must still be
    // recorded and deleted.
    KaLayout* content = gui.loaded ? dynamic_cast<KaLayout*>(gui.layout("clueListContent")) : nullptr;
    for (unsigned int i = 0; i < clues.size(); ++i) {
        Clue* clue = clues[i];
        KaButtonLayout* root = clue->rootLayout();
        // Detach before the delete below: the clue's destructor unloads the GUI this root comes
        // from, and the list would keep a dead child.
        if (content && root)
            content->removeChild(root);
        // The found flag dies with the clue, so its id is kept for the next opening and for a save
        // made while closed.
        if (clue->found)
            addFoundId(clue->id());
        delete clue;
    }
    // Emptying the list makes a second call do nothing, as when the destructor runs after
    // ownTeardown.
    clues.clear();
}

void PuzzleTurner::bindOwnWidgets()
{
    // Lines left from an earlier binding go first, or the list would hold them twice.
    releaseClues();
    buildClueList();

    if (KaButtonLayout* turn = guiButton(gui, "Retourner"))
        turn->onValidatedSignal.add(this, &PuzzleTurner::onRetournerClicked);
    // The signal's handlers take no argument, so the nail's number is built into the function as a
    // template parameter; entry i must be nail i.
    bool (PuzzleTurner::*const nails[kNails])() = {&PuzzleTurner::onNailButton<0>, &PuzzleTurner::onNailButton<1>,
                                                   &PuzzleTurner::onNailButton<2>, &PuzzleTurner::onNailButton<3>};
    for (int i = 0; i < kNails; ++i)
        if (KaButtonLayout* nail = guiButton(gui, numberedName("nail", i)))
            nail->onValidatedSignal.add(this, nails[i]);
    if (KaButtonLayout* front = guiButton(gui, "Front")) {
        front->onDownSignal.add(this, &PuzzleTurner::onFrontPressed);
        front->onUpSignal.add(this, &PuzzleTurner::onFrontReleased);
        // Unlike the covers below, the view button lets the click through, so it does not keep it
        // from what lies under it.
        front->clickPassThrough = true;
    }
    if (KaButtonLayout* back = guiButton(gui, "Back")) {
        back->onDownSignal.add(this, &PuzzleTurner::onBackPressed);
        back->onUpSignal.add(this, &PuzzleTurner::onBackReleased);
        back->clickPassThrough = true;
    }
    // The covers take the click: under them the painting shows no spot.
    for (const char* name : {"buttonCacheFront", "buttonCacheBack"}) {
        if (KaButtonLayout* cover = guiButton(gui, name)) {
            cover->clickPassThrough = false;
            cover->onValidatedSignal.add(this, &PuzzleTurner::onCacheClicked);
        }
    }

    // In the order of kRows. A row added to the table needs its handler here too: a short
    // initialiser still compiles and leaves a null pointer at the end.
    bool (PuzzleTurner::*const rows[kClueRows])() = {
        &PuzzleTurner::onClueButton<0>, &PuzzleTurner::onClueButton<1>,  &PuzzleTurner::onClueButton<2>,
        &PuzzleTurner::onClueButton<3>, &PuzzleTurner::onClueButton<4>,  &PuzzleTurner::onClueButton<5>,
        &PuzzleTurner::onClueButton<6>, &PuzzleTurner::onClueButton<7>,  &PuzzleTurner::onClueButton<8>,
        &PuzzleTurner::onClueButton<9>, &PuzzleTurner::onClueButton<10>, &PuzzleTurner::onClueButton<11>,
        &PuzzleTurner::onClueButton<12>};
    for (int row = 0; row < kClueRows; ++row)
        for (const char* name : kRows[row].buttons)
            if (name)
                if (KaButtonLayout* button = guiButton(gui, name))
                    button->onValidatedSignal.add(this, rows[row]);
    // The spots start closed; refresh opens them again when the frame is already off.
    setFrameSpots(KaButtonLayout::Disabled);
    viewPressed = false;
}

// Marking comes before refresh, which reads the charcoal line's found flag to hide the charcoal.
// An id with no line in the list is passed over.
void PuzzleTurner::drawPieces()
{
    for (unsigned int i = 0; i < foundIds.size(); ++i)
        if (Clue* clue = findClue(foundIds[i]))
            clue->markFound();
    refresh();
}

KaArray<KaString> PuzzleTurner::pieceButtons() const
{
    KaArray<KaString> names;
    for (const char* name : {"Loupe", "Scalpel", "Coton", "Retourner", "fusain"})
        names.pushBack(name);
    for (int i = 0; i < kNails; ++i)
        names.pushBack(numberedName("nail", i));
    names.pushBack("Front");
    names.pushBack("Back");
    // The check for a name already present matters for "fusain", which is in the fixed names above
    // and in the table.
    for (int row = 0; row < kClueRows; ++row)
        for (const char* name : kRows[row].buttons)
            if (name && !names.find(name))
                names.pushBack(name);
    return names;
}

// releaseClues moves the found ids to foundIds, so what was found survives the closing.
void PuzzleTurner::ownTeardown()
{
    releaseClues();
    viewPressed = false;
}

void PuzzleTurner::toolClicked(int tool)
{
    // The magnifier loads the enlarged picture of the side in view; another tool unloads both.
    if (tool == Loupe) {
        updateBigImage();
        return;
    }
    // The scalpel and the swab work on the painting itself.
    for (const char* name : {"paintingFrontBig", "paintingBackBig"})
        if (KaSpriteLayout* sprite = guiSprite(gui, name))
            sprite->unload();
}

bool PuzzleTurner::onRetournerClicked()
{
    frontShown = !frontShown;
    guiSetVisible(gui, "Front", frontShown);
    guiSetVisible(gui, "Back", !frontShown);
    updateBigImage();
    return false;
}

// Both pictures are unloaded before one is loaded, so at most one enlarged side is held at a time.
// The front takes "tableauCadre" with its frame and "tableau" without; the back takes
// "enversCadre" and "envers".
void PuzzleTurner::updateBigImage()
{
    KaSpriteLayout* front = guiSprite(gui, "paintingFrontBig");
    KaSpriteLayout* back = guiSprite(gui, "paintingBackBig");
    if (front)
        front->unload();
    if (back)
        back->unload();
    KaSpriteLayout* shown = frontShown ? front : back;
    const char* value = frontShown ? (frameOut ? "tableau" : "tableauCadre") : (frameOut ? "envers" : "enversCadre");
    if (shown)
        shown->load(KaPath(guiString(gui, value)));
}

bool PuzzleTurner::onCacheClicked()
{
    // Other tools get no answer from a cover.
    if (selectedTool() == Scalpel)
        pushHint("help2", true, false, false, KaString());
    return false;
}

void PuzzleTurner::onClueClicked(int row)
{
    if (row < 0 || row >= kClueRows)
        return;
    const int tool = selectedTool();
    const char rule = kRows[row].rule;
    // A 'B' row goes on to the switch even with the scalpel. Row 0 clicked with it gives the hint
    // and stays unfound; row 6 is found.
    if (tool == Scalpel && rule != 'B') {
        pushHint("help2", true, false, false, KaString());
        return;
    }
    switch (rule) {
    case 'A':
    case 'B':
        onClueFound();
        findRow(row, true);
        break;
    case 'C':
        // Runs for the swab or an empty hand too, but the line is marked for the magnifier alone,
        // so the spot can be clicked again later.
        onClueFound();
        if (tool == Loupe)
            findRow(row, true);
        break;
    case 'D':
        // With the magnifier or an empty hand the charcoal does not react.
        if (tool != Coton)
            break;
        onClueFound();
        guiSetVisible(gui, "fusain", false);
        guiSetVisible(gui, "paintingBackFusainBig", false);
        // The charcoal's button has just been hidden, so it is not disabled as well.
        findRow(row, false);
        break;
    }
}

void PuzzleTurner::findRow(int row, bool withButtons)
{
    const ClueRow& r = kRows[row];
    Clue* clue = findClue(r.id);
    // Leaving here skips the victory check and keeps the spot's buttons as they were.
    if (!clue) {
        KaLog("[PuzzleTurner] the clue list has no line \"%s\": nothing found\n", r.id);
        return;
    }
    clue->markFound();
    if (KaButtonLayout* root = clue->rootLayout()) {
        // Row 0 uses "ligneBlancheVerticale", its first button; row 6 has a name of its own,
        // "microDechirure".
        const KaString trajectory = r.trajectory ? r.trajectory : r.buttons[0];
        const KaVector3f32 c = root->worldPosition();
        const float cw = root->size().x;
        const KaVector3f32 screen = size();
        // The line's position counts from the middle of the screen, the trajectory's from a corner
        // with y running the other way. On a 1024 by 768 screen, a line at (100, 200) and 240 wide
        // gives a path from (492, 184) to (672, 184): from half a width left of that position to a
        // quarter right of it.
        particles.addTrajectoryPoint(trajectory, screen.x / 2 + c.x - cw / 2, screen.y / 2 - c.y, 0.0f, 50);
        particles.addTrajectoryPoint(trajectory, screen.x / 2 + c.x + cw / 4, screen.y / 2 - c.y, 0.0f, 700);
        particles.playTrajectory("blue-small", trajectory, 700);
    }
    // The line must be marked by now, since the check counts the found flags.
    checkVictory();
    if (withButtons)
        for (const char* name : r.buttons)
            if (name)
                guiSetState(gui, name, KaButtonLayout::Disabled);
}

// One unfound line that is no title is enough to say no. A list without such lines passes the loop
// and counts as complete.
bool PuzzleTurner::checkVictory()
{
    for (unsigned int i = 0; i < clues.size(); ++i)
        if (!clues[i]->isTitle && !clues[i]->found)
            return false;
    closeWithLine("victory");
    return true;
}

// The header only forward-declares KaButtonLayout, so the state travels as an int and is turned
// back into the enum here.
void PuzzleTurner::setFrameSpots(int state)
{
    for (int row = 0; row < kClueRows; ++row)
        if (kRows[row].needsFrameOut)
            for (const char* name : kRows[row].buttons)
                if (name)
                    guiSetState(gui, name, KaButtonLayout::State(state));
}

// Shows one pair of sprites, normal and big, by whether the nail is in; with shown false all four
// go. The index is not checked here, callers keep it within 0 to 3.
void PuzzleTurner::showNail(int nail, bool shown)
{
    const bool in = !nailPulled[nail];
    guiSetVisible(gui, nailSprite(nail, "On"), shown && in);
    guiSetVisible(gui, nailSprite(nail, "BigOn"), shown && in);
    guiSetVisible(gui, nailSprite(nail, "Off"), shown && !in);
    guiSetVisible(gui, nailSprite(nail, "BigOff"), shown && !in);
}

bool PuzzleTurner::onNailClicked(int nail)
{
    if (nail < 0 || nail >= kNails || selectedTool() != Scalpel)
        return false;
    nailPulled[nail] = !nailPulled[nail];
    showNail(nail, true);
    // One click a nail: the line above is a toggle, and a second click would push the nail back
    // in.
    guiSetState(gui, numberedName("nail", nail), KaButtonLayout::Disabled);
    return false;
}

void PuzzleTurner::pressView(const char* zoom)
{
    if (selectedTool() == Loupe) {
        guiSetVisible(gui, zoom, true);
    } else {
        // One nail still in is enough for the hint, and the break keeps it from being pushed once
        // for each.
        for (int i = 0; i < kNails; ++i) {
            if (!nailPulled[i]) {
                pushHint("help1", true, false, false, KaString());
                break;
            }
        }
    }
    // Set for the magnifier too; releaseView looks at the tool again when the button comes up.
    viewPressed = true;
}

bool PuzzleTurner::onFrontPressed()
{
    pressView("zoomLayoutFront");
    return false;
}

bool PuzzleTurner::onBackPressed()
{
    pressView("zoomLayoutBack");
    return false;
}

// Needs a press seen by pressView first, all four nails out and a tool other than the magnifier in
// hand at the moment of release. With three nails out the frame stays.
void PuzzleTurner::releaseView()
{
    bool allPulled = true;
    for (int i = 0; i < kNails; ++i)
        allPulled = allPulled && nailPulled[i];
    // The frame comes off once: a later press and release finds it off.
    if (selectedTool() != Loupe && viewPressed && allPulled && !frameOut)
        takeFrameOff();
    // Cleared whether or not the frame came off, so the next release needs a press of its own.
    viewPressed = false;
}

void PuzzleTurner::takeFrameOff()
{
    guiSetVisible(gui, "paintingFrontCadre", false);
    guiSetVisible(gui, "paintingBackCadre", false);
    guiSetVisible(gui, "paintingFrontBig", true);
    guiSetVisible(gui, "paintingBackBig", true);
    for (int i = 0; i < kNails; ++i) {
        guiSetState(gui, numberedName("nail", i), KaButtonLayout::Disabled);
        for (const char* suffix : kNailSuffixes)
            guiSetVisible(gui, nailSprite(i, suffix), false);
    }
    setFrameSpots(KaButtonLayout::Up);
    // Set before the script runs, so anything it reads already sees the frame off. updateBigImage
    // picks the frameless picture from its next call on.
    frameOut = true;
    runPuzzleScript("PuzzleTurnerCadreOut");
}

bool PuzzleTurner::onFrontReleased()
{
    releaseView();
    return false;
}

bool PuzzleTurner::onBackReleased()
{
    releaseView();
    return false;
}

// Redraws from the state alone, which lets drawPieces call it for a new game and a loaded one
// alike.
void PuzzleTurner::refresh()
{
    for (int i = 0; i < kNails; ++i) {
        showNail(i, !frameOut);
        // The frame is off: the nails are gone with it. A nail pulled on an
        // earlier look stays out, as it does in the look that pulled it: a
        // click would drive it back in, and the frame would never come off.
        if (frameOut || nailPulled[i])
            guiSetState(gui, numberedName("nail", i), KaButtonLayout::Disabled);
    }
    guiSetVisible(gui, "paintingFrontCadre", !frameOut);
    guiSetVisible(gui, "paintingBackCadre", !frameOut);
    guiSetVisible(gui, "paintingFrontBig", true);
    guiSetVisible(gui, "paintingBackBig", true);
    setFrameSpots(frameOut ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    guiSetVisible(gui, "Front", frontShown);
    guiSetVisible(gui, "Back", !frontShown);
    // Null when the list has no such line; the charcoal is then left as the GUI script shows it.
    const Clue* charcoal = findClue(kCharcoalId);
    if (charcoal && charcoal->found) {
        guiSetVisible(gui, "fusain", false);
        guiSetVisible(gui, "paintingBackFusainBig", false);
    }
    if (frameOut)
        if (KaITextLayout* text = guiText(gui, "text"))
            text->setText(KaString());
}

// Covers what saveState writes. A new saved value needs its starting value here as well, since
// loadState changes some of them in one direction only.
void PuzzleTurner::resetState()
{
    for (int i = 0; i < kNails; ++i)
        nailPulled[i] = false;
    frameOut = false;
    frontShown = true;
    foundIds.clear();
}

void PuzzleTurner::saveState(TiXmlElement& element)
{
    // A save while open keeps the lines found in this visit.
    for (unsigned int i = 0; i < clues.size(); ++i)
        if (clues[i]->found)
            addFoundId(clues[i]->id());
    const struct
    {
        const char* name;
        KaString value;
    } children[] = {
        {"Clues", foundIdsText()},
        {"CadreOut", frameOut ? "1" : "0"},
        {"Front", frontShown ? "1" : "0"},
        {"Nails", flagsText(nailPulled, kNails)},
    };
    for (const auto& child : children) {
        // LinkEndChild hands the node to the element, which deletes it; it must not be deleted
        // here.
        TiXmlElement* node = new TiXmlElement(child.name);
        node->SetAttribute("value", child.value.c_str());
        element.LinkEndChild(node);
    }
}

// Expects a state that has been reset: "CadreOut" can only turn frameOut on and "Front" can only
// turn frontShown off, so an older value would survive a save that says the opposite.
void PuzzleTurner::loadState(const TiXmlElement& element)
{
    foundIds.clear();
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = child->Attribute("value");
        if (!text)
            continue;
        const KaString name = child->Value();
        const KaString value = text;
        int number = 0;
        if (name == "Clues") {
            // Fills the ids only; the lines themselves are marked by drawPieces once the list is
            // built.
            readFoundIds(value);
        } else if (name == "Nails") {
            readFlags(value, nailPulled, kNails, "PuzzleTurner");
        } else if (name == "CadreOut" || name == "Front") {
            if (readWholeNumber(text, number) != WholeNumber::Read) {
                KaLog("[PuzzleTurner] load - %s \"%s\" is no number: left as it is\n", name.c_str(), text);
                continue;
            }
            // Numbers other than the one tested change nothing: "CadreOut" with 2 leaves the frame
            // as it was.
            if (name == "CadreOut" && number == 1)
                frameOut = true;
            if (name == "Front" && number == 0)
                frontShown = false;
        }
    }
}

const PuzzleEntry PuzzleTurner::entry = PuzzleEntryOf<PuzzleTurner>::kit()
                                        .in("puzzleLayout")
                                        .holding(PuzzleEntry::HoldsScreen)
                                        .keptWhenTried("PuzzleTurner")
                                        .startedBy(75, "PuzzleTurnerStart", PuzzleEntry::Covering);
