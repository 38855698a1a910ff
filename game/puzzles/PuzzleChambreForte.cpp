/*
 * Keeps a ring of twelve named tiles in step with twelve GUI slots and compares the names with the
 * solution after each move. tileStates holds the names and outlives a visit, while tiles holds the
 * widgets of the current one; swapSlots() changes both at the same indices, then moved() puts the
 * widgets in their slots and tests the victory. readValues() has to come before drawPieces(), as
 * it settles tileStates against the script and sets m_brokenRing, which decides whether tiles are
 * made and moves enabled. The medal flag frees the move buttons; until it is set, a press on the
 * board starts a hint that is ended by its sound or by a timer.
 */
#include "PuzzleChambreForte.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/ReadingTime.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"
#include "inventory/Inventory.h"
#include "media/KaFormat.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings strongRoomSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleChambreForte";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.victoryDelay = 4;
    // A ring that starts solved waits for a move.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// Shared by updateMedal(), which enables or disables them together, and pieceButtons(). A new move
// button needs an entry here as well as its handler in bindWidgets().
const char* const kMoveButtons[] = {"leftCenterButton", "rightCenterButton", "upLeftButton",
                                    "upRightButton",    "bottomLeftButton",  "bottomRightButton"};

KaQuaternion slotRotation(int slot)
{
    // A quaternion takes half the angle, in radians. Slot 3 stands at 90 degrees, so h is about
    // 0.785 and the result about (0, 0, -0.707, 0.707); the minus sign makes the turn a negative
    // one about z.
    const float h = float(slot * 30) * 3.1415927f / 180.0f / 2.0f;
    return KaQuaternion(0.0f, 0.0f, -std::sin(h), std::cos(h));
}

} // namespace

ChambreForteTile::ChambreForteTile(const KaString& name, const KaString& imagePath) : tileName(name)
{
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    load(KaPath(imagePath));
}

ChambreForteTile::~ChambreForteTile()
{
}

PuzzleChambreForte::PuzzleChambreForte(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, strongRoomSettings()),
      medalPlaced(false),
      helpPlaying(false),
      m_brokenRing(false)
{
    // Connected once for the object's whole life, unlike the sound connection, which each visit
    // makes and teardown() cuts.
    silentHintTimer.onAlarm.add(this, &PuzzleChambreForte::onHintRead, 0.0f);
}

PuzzleChambreForte::~PuzzleChambreForte()
{
    // Left open (the controller closes it first): the tiles go now.
    for (unsigned int i = 0; i < tiles.size(); ++i)
        delete tiles[i];
}

void PuzzleChambreForte::addMedal()
{
    // A repeated call stops here, so it cannot set the skip delay back again.
    if (medalPlaced)
        return;
    // Whichever puzzle's skip is up counts its delay again (nothing while
    // no puzzle runs).
    m_timeHandler.restartSkipDelay();
    medalPlaced = true;
    // With the room closed the flag alone is kept, and drawPieces() shows the medal at the next
    // opening.
    if (isRunning())
        updateMedal();
}

KaString PuzzleChambreForte::tilesText() const
{
    KaString text;
    for (unsigned int i = 0; i < tileStates.size(); ++i) {
        if (i > 0)
            text.append("-");
        text.append(tileStates[i]);
    }
    return text;
}

void PuzzleChambreForte::bindWidgets()
{
    struct Binding
    {
        const char* name;
        bool (PuzzleChambreForte::*handler)();
        bool passThrough;
    };
    const Binding bindings[] = {
        {"medal", &PuzzleChambreForte::onMedal, false},
        {"medalZoom", &PuzzleChambreForte::onMedalZoom, false},
        {"leftCenterButton", &PuzzleChambreForte::onLeftCenterButton, true},
        {"rightCenterButton", &PuzzleChambreForte::onRightCenterButton, true},
        {"upLeftButton", &PuzzleChambreForte::onUpLeftButton, false},
        {"upRightButton", &PuzzleChambreForte::onUpRightButton, false},
        {"bottomLeftButton", &PuzzleChambreForte::onBottomLeftButton, false},
        {"bottomRightButton", &PuzzleChambreForte::onBottomRightButton, false},
        {"PuzzleChambreForte", &PuzzleChambreForte::onBackground, false},
    };
    // A button the GUI lacks is passed over, and the others are still bound.
    for (const Binding& b : bindings) {
        KaButtonLayout* button = guiButton(gui, b.name);
        if (!button)
            continue;
        button->onValidatedSignal.add(this, b.handler);
        // A press on a centre button reaches the medal below it.
        if (b.passThrough)
            button->clickPassThrough = true;
    }
    // Other sounds' ends arrive here too; onSoundFinished() picks out the hint by its path.
    m_sounds.add(KaSoundManager::instance()->onSoundFinished, this, &PuzzleChambreForte::onSoundFinished, 0.0f);
    helpPlaying = false;
    showHint(false);
}

void PuzzleChambreForte::readValues()
{
    solution = guiString(gui, "solution").split("-");
    // Read even when a ring is remembered, to check it: order is free, but each name must occur as
    // often as in "init". Against a-a-b, the ring a-b-a is kept and a-b-b is refused. The sizes
    // are compared first because this form of std::is_permutation reads as many names from "init"
    // as the ring has.
    const KaArray<KaString> init = guiString(gui, "init").split("-");
    // The save is the user's file: a ring that does not hold the tiles of
    // "init" may never be solved, and a name beyond them has no picture.
    if (!tileStates.isEmpty() && (tileStates.size() != init.size() ||
                                  !std::is_permutation(tileStates.begin(), tileStates.end(), init.begin()))) {
        KaLog("[PuzzleChambreForte] enter - tiles \"%s\" is no rearrangement of init: the ring starts from init\n",
              tilesText().c_str());
        tileStates.clear();
    }
    if (tileStates.isEmpty())
        tileStates = init;
    // Worked out afresh at each opening. When it is false both lists hold twelve names, which lets
    // drawPieces() index tileStates from 0 to 11 without a check.
    m_brokenRing = solution.size() != unsigned(kSlots) || tileStates.size() != unsigned(kSlots);
    if (m_brokenRing) {
        KaLog("[PuzzleChambreForte] enter - \"solution\" has %u names and the ring %u, not 12: no tiles, no "
              "moves\n",
              solution.size(), tileStates.size());
        // A ring that does not hold is neither kept nor saved.
        if (tileStates.size() != unsigned(kSlots))
            tileStates.clear();
    }
}

void PuzzleChambreForte::drawPieces()
{
    updateMedal();
    // Tiles of an earlier draw go first, so the list is filled from empty and a tile's index is
    // its slot's number.
    releaseTiles();
    for (int i = 0; i < kSlots; ++i) {
        // The slot is turned and not the tile, so a tile takes on the angle of whichever slot it
        // moves to: 120 degrees in slot 4.
        if (KaILayout* slot = guiLayout(gui, numberedName("placeHolder", i)))
            slot->setRotation(slotRotation(i));
        if (m_brokenRing)
            continue;
        const KaString& name = tileStates[i];
        tiles.pushBack(new ChambreForteTile(name, guiString(gui, name)));
    }
    placeTiles();
}

void PuzzleChambreForte::placeTiles()
{
    if (!gui.loaded)
        return;
    // The index in tiles names the slot. After slots 1 and 2 have swapped tiles A and B, slot 1
    // drops A and takes B out of slot 2, then slot 2 takes A.
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        KaLayout* slot = guiNode(gui, numberedName("placeHolder", int(i)));
        if (!slot)
            continue;
        // Adding a child takes it from its former slot.
        while (slot->childCount() > 0 && slot->child(0) != tiles[i])
            slot->removeChild(slot->child(0));
        slot->addChild(tiles[i]);
    }
}

void PuzzleChambreForte::updateMedal()
{
    if (!gui.loaded)
        return;
    // Each update closes the zoom and only onMedal() opens it, so putting the medal in does not
    // show it enlarged at once.
    guiSetVisible(gui, "medalZoom", false);
    // A broken ring keeps the buttons disabled even with the medal in, as it has no tiles to move.
    const bool movable = medalPlaced && !m_brokenRing;
    for (const char* name : kMoveButtons)
        guiSetState(gui, name, movable ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    guiSetVisible(gui, "medal", true);
    guiSetState(gui, "medal", KaButtonLayout::Up);
    guiSetVisible(gui, "medalSprite", medalPlaced);
    guiSetState(gui, "medalZoom", medalPlaced ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    // Before the medal a press there reaches the board (and its hint).
    if (KaButtonLayout* medal = guiButton(gui, "medal"))
        medal->clickPassThrough = !medalPlaced;
    if (KaButtonLayout* zoom = guiButton(gui, "medalZoom"))
        zoom->clickPassThrough = !medalPlaced;
}

bool PuzzleChambreForte::isPointerOnMedal()
{
    KaButtonLayout* root = guiButton(gui, "PuzzleChambreForte");
    KaILayout* medal = guiLayout(gui, "medal");
    // Without either widget the press counts as off the medal, and the ring turns.
    if (!root || !medal)
        return false;
    // The same half is added to both points, so it cancels out in dx and dy. The test compares
    // squares and needs no root: for a medal 100 wide r is 50, and a press 30 across and 40 down
    // gives 900 + 1600 = 2500, which is not less than 2500 and so lies outside.
    const KaVector3f32 half = root->size() * 0.5f;
    const KaVector3f32 m = root->mouseToLocal(KaInputMgr::instance()->position(0)) + half;
    const KaVector3f32 c = medal->worldPosition() + half;
    const float dx = m.x - c.x;
    const float dy = m.y - c.y;
    const float r = medal->size().x * 0.5f;
    return r * r > dx * dx + dy * dy;
}

void PuzzleChambreForte::swapSlots(int a, int b)
{
    // A broken ring has no tiles, so a move there changes neither list. Names and widgets must
    // change together, since isSolved() reads the names and placeTiles() the widgets.
    if (tileStates.size() != unsigned(kSlots) || tiles.size() != unsigned(kSlots))
        return;
    const KaString name = tileStates[a];
    tileStates[a] = tileStates[b];
    tileStates[b] = name;
    ChambreForteTile* tile = tiles[a];
    tiles[a] = tiles[b];
    tiles[b] = tile;
}

bool PuzzleChambreForte::moved()
{
    // The tiles reach their new slots before the test, so the solved ring is on show when the
    // victory begins.
    placeTiles();
    checkVictory();
    return false;
}

bool PuzzleChambreForte::onLeftCenterButton()
{
    // The centre buttons let a press through to the medal; without this test a press on the medal
    // would turn the ring as well.
    if (isPointerOnMedal())
        return false;
    KaLog("[PuzzleChambreForte] onLeftCenterButton\n");
    // Eleven swaps from the far end bring the tile of slot 11 down to slot 0 and move the others
    // one slot up. With four slots, a-b-c-d becomes a-b-d-c, then a-d-b-c, then d-a-b-c. The
    // direction of the loop decides which way the ring turns.
    for (int k = kSlots - 2; k >= 0; --k)
        swapSlots(k, k + 1);
    return moved();
}

bool PuzzleChambreForte::onRightCenterButton()
{
    if (isPointerOnMedal())
        return false;
    KaLog("[PuzzleChambreForte] onRightCenterButton\n");
    // The reverse of the left turn: the tile of slot 0 is carried up to slot 11 and the others
    // move one slot down. With four slots, a-b-c-d ends as b-c-d-a.
    for (int k = 0; k < kSlots - 1; ++k)
        swapSlots(k, k + 1);
    return moved();
}

bool PuzzleChambreForte::onUpLeftButton()
{
    // At 30 degrees a slot, 10 and 11 stand at 300 and 330 degrees. The other corners swap 1 and
    // 2, 7 and 8, 4 and 5; no slot is in two pairs, and 0, 3, 6 and 9 are in none, so their tiles
    // change place only when the ring turns. The same press twice restores the order.
    swapSlots(10, 11);
    return moved();
}

bool PuzzleChambreForte::onUpRightButton()
{
    swapSlots(1, 2);
    return moved();
}

bool PuzzleChambreForte::onBottomLeftButton()
{
    swapSlots(7, 8);
    return moved();
}

bool PuzzleChambreForte::onBottomRightButton()
{
    swapSlots(4, 5);
    return moved();
}

bool PuzzleChambreForte::onMedal()
{
    KaLog("[PuzzleChambreForte] onMedal\n");
    if (!medalPlaced) {
        // Without a bag the selection stays empty, so the return below also keeps the later call
        // on bag away from a null pointer.
        Inventory* bag = m_context.inventory();
        const KaString selected = bag ? bag->selectedObject() : KaString();
        // Nothing selected is no medal, whatever the script names.
        if (selected.isEmpty() || selected != guiString(gui, "medalObject"))
            return false;
        // The same steps as addMedal(), except that here the object also leaves the bag.
        m_timeHandler.restartSkipDelay();
        medalPlaced = true;
        updateMedal();
        bag->removeSelectedObject();
    } else {
        guiSetVisible(gui, "medalZoom", true);
    }
    return false;
}

bool PuzzleChambreForte::onMedalZoom()
{
    guiSetVisible(gui, "medalZoom", false);
    return false;
}

KaString PuzzleChambreForte::hintPath()
{
    // Used both to start the hint and to recognise its end, so the two paths cannot drift apart.
    return KaPath("Sounds/Dialogs/" + guiString(gui, "help0") + ".ogg");
}

void PuzzleChambreForte::showHint(bool shown)
{
    KaITextLayout* text = guiText(gui, "helpText");
    if (!text)
        return;
    text->setText(shown ? KaFillFormat(guiString(gui, "helpTextFormat"), hintText()) : KaString());
    guiSetVisible(gui, "helpText", shown);
}

KaString PuzzleChambreForte::hintText()
{
    return localisedText(m_context.locFile(), guiString(gui, "help0"), "PuzzleChambreForte");
}

bool PuzzleChambreForte::onBackground()
{
    // Once the medal is in there is no more hint. While one is up, further presses are ignored
    // until onSoundFinished() or onHintRead() clears helpPlaying.
    if (medalPlaced || helpPlaying)
        return false;
    helpPlaying = true;
    showHint(true);
    KaSoundManager* sounds = KaSoundManager::instance();
    sounds->playSound(hintPath(), 1.0f, "dialog");
    // The effect just started is the last one held.
    KaSFX* hint = nullptr;
    // Walks to the end of the list to reach the newest effect; an empty list leaves hint null,
    // which counts as not playing.
    for (KaLinkedList<KaSFX*>::Iterator it = sounds->sounds().begin(); it != sounds->sounds().end(); ++it)
        hint = *it;
    if (hint && hint->isPlaying())
        return false;
    // Its end comes at the next frame: the text stays its reading time.
    KaLog("[PuzzleChambreForte] the hint cannot play: its text stays its reading time\n");
    // teardown() stops this timer, so a later visit has to start it again before setting the
    // alarm.
    if (silentHintTimer.stopped)
        silentHintTimer.start();
    silentHintTimer.setAlarm(readingTime(hintText()));
    return false;
}

bool PuzzleChambreForte::onSoundFinished(KaString path)
{
    // An armed alarm means the text is up for its reading time; the end of the sound that could
    // not play must not take it away early.
    if (!gui.loaded || !(KaPath(path) == hintPath()) || silentHintTimer.alarmArmed)
        return false;
    helpPlaying = false;
    showHint(false);
    return false;
}

bool PuzzleChambreForte::onHintRead()
{
    // Left armed, the alarm would make onSoundFinished() ignore the end of a later hint that does
    // play.
    silentHintTimer.clearAlarm();
    helpPlaying = false;
    if (gui.loaded)
        showHint(false);
    return false;
}

bool PuzzleChambreForte::isSolved() const
{
    // The sizes are tested before the loop indexes both lists, because tileStates can be empty, as
    // after resetState() or a refused save.
    if (m_brokenRing || solution.size() != unsigned(kSlots) || tileStates.size() != unsigned(kSlots))
        return false;
    for (int i = 0; i < kSlots; ++i)
        if (solution[i] != tileStates[i])
            return false;
    return true;
}

bool PuzzleChambreForte::checkVictory()
{
    if (!gui.loaded || !isSolved())
        return false;
    testVictory();
    return true;
}

KaArray<KaString> PuzzleChambreForte::pieceButtons() const
{
    KaArray<KaString> names;
    names.pushBack("medal");
    names.pushBack("medalZoom");
    for (const char* name : kMoveButtons)
        names.pushBack(name);
    return names;
}

void PuzzleChambreForte::releaseTiles()
{
    // A leave can run inside a button's click: they go after the dispatch.
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        if (KaI3DObject2* slot = tiles[i]->parent())
            if (KaLayout* holder = dynamic_cast<KaLayout*>(slot))
                holder->removeChild(tiles[i]);
        tiles[i]->deleteLater();
    }
    // The widgets live on until their delayed deletion, but emptying the list now keeps the next
    // draw and the destructor from touching them again.
    tiles.clear();
}

void PuzzleChambreForte::teardown()
{
    // Cut first, so a hint that ends after the closing finds no handler. medalPlaced and
    // tileStates are left alone here, as they carry the lock's state to the next visit and the
    // save.
    m_sounds.clear();
    releaseTiles();
    helpPlaying = false;
    silentHintTimer.clearAlarm();
    silentHintTimer.stop();
}

void PuzzleChambreForte::resetState()
{
    medalPlaced = false;
    // An empty ring makes the next readValues() start from "init".
    tileStates.clear();
}

void PuzzleChambreForte::saveState(TiXmlElement& element)
{
    element.SetAttribute("medal", medalPlaced ? 1 : 0);
    // Without the attribute loadState() leaves the ring empty, so it starts from "init" again.
    if (!tileStates.isEmpty())
        element.SetAttribute("tiles", tilesText().c_str());
}

void PuzzleChambreForte::loadState(const TiXmlElement& element)
{
    // Cleared before reading, so an absent or unreadable attribute leaves no medal instead of the
    // one held before the load. A positive number counts as placed, 0 or -1 as not.
    medalPlaced = false;
    int medal = 0;
    const KaAttributeRead read = readWholeAttribute(element, "medal", medal);
    if (read == KaAttributeRead::Bad)
        KaLog("[PuzzleChambreForte] load - medal \"%s\" is no number: no medal\n", element.Attribute("medal"));
    else if (read == KaAttributeRead::Read)
        medalPlaced = medal > 0;
    tileStates.clear();
    if (const char* text = element.Attribute("tiles")) {
        // Only the number of names is checked here; readValues() compares the names themselves
        // with "init" when the room opens.
        tileStates = KaString(text).split("-");
        // The save is the user's file: a ring that does not hold starts
        // again from "init".
        if (tileStates.size() != unsigned(kSlots)) {
            KaLog("[PuzzleChambreForte] load - tiles \"%s\" has %u names, not 12: the ring starts from init\n",
                  text, tileStates.size());
            tileStates.clear();
        }
    }
}

// It leaves the bag at hand: the medal is put in from it.
const PuzzleEntry PuzzleChambreForte::entry = PuzzleEntryOf<PuzzleChambreForte>::kit()
                                              .in("puzzleWithInventoryAccessLayout")
                                              .holding(PuzzleEntry::HoldsNothingOverItsOverlay)
                                              .keptWhenTried("PuzzleChambreForte")
                                              .startedBy(97, "PuzzleChambreForteStart", PuzzleEntry::Covering);
