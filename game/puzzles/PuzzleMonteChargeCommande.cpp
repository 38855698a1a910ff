/*
 * Runs a board of six tiles that move between their own homes and six numbered slots, and gives
 * the lift beneath it power once the tiles lie right or the player skips. acceptsScript reads the
 * tile order; bindWidgets then builds the tiles, puts them back on their stored slots and wires
 * one of two schemes, dragging or tapping. The move handlers end in checkVictory, which copies the
 * tiles' slots into positions, indexed by home and not by tile id, and compares them with the
 * script's text. teardown takes that copy again before the tiles go, and afterLeaving returns to
 * the lift.
 */
#include "PuzzleMonteChargeCommande.h"

#include <tinyxml.h>

#include "PuzzleMonteCharge.h"
#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleSeries.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaDragFrame.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings panelSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleMonteChargeCommande";
    settings.layoutName = "puzzleMonteChargeCommande";
    // The lift under it has cleared the in-game flag already.
    settings.clearsInGame = false;
    settings.victoryDelay = 2;
    // A saved arrangement that is right wins only after the next move.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// The colon form shared by the save and the victory test, such as 2:0:1:3:4:5.
KaString sixText(const int (&values)[PuzzleMonteChargeCommande::kTiles])
{
    return numberListText(values, NumberListStyle::Colons);
}

} // namespace

// --------------------------------------------------------------- the tile

MonteChargeTile::MonteChargeTile(PuzzleMonteChargeCommande& panel, int tileId, const KaString& image,
                                 const KaString& selection)
    : id(tileId), slot(-1), restingLayout(nullptr), selected(false), atHome(true), m_panel(panel)
{
    // The home holding the tile still hears the press.
    clickPassThrough = true;
    // Sizes are shares of the parent, so a 1 by 1 tile fills whichever home or slot holds it and
    // needs no new size when it moves between them.
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    imagePath = image;
    if (!image.isEmpty())
        imageSprite.load(KaPath(image));
    imageSprite.setSizeType(KaILayout::Percent);
    imageSprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    addChild(&imageSprite);
    if (!selection.isEmpty())
        selectedSprite.load(KaPath(selection));
    selectedSprite.setSizeType(KaILayout::Percent);
    selectedSprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    selectedSprite.setVisible(false);
    addChild(&selectedSprite);
}

// The sprites are members, destroyed before the base layout is, so they leave its child list
// first.
MonteChargeTile::~MonteChargeTile()
{
    removeChild(&selectedSprite);
    removeChild(&imageSprite);
}

void MonteChargeTile::setSelected(bool b)
{
    selected = b;
    selectedSprite.setVisible(b);
}

bool MonteChargeTile::onPressed()
{
    m_panel.onTileDown(id);
    return false;
}

bool MonteChargeTile::onReleased()
{
    m_panel.onTileUp(id);
    return false;
}

bool MonteChargeTile::onClicked()
{
    m_panel.onTileTapped(id);
    return false;
}

MonteChargeCommandeButton::MonteChargeCommandeButton(PuzzleMonteChargeCommande& panel, int homeIndex)
    : home(homeIndex), m_panel(panel)
{
}

bool MonteChargeCommandeButton::onPressed()
{
    m_panel.onHomeButtonPressed(home);
    return false;
}

// -------------------------------------------------------------- the panel

PuzzleMonteChargeCommande::PuzzleMonteChargeCommande(GameContext& context, PuzzleTimeHandler& timeHandler,
                                                     PuzzleMonteCharge& lift)
    : Puzzle(context, timeHandler, panelSettings()),
      draggedTile(nullptr),
      positions{-1, -1, -1, -1, -1, -1},
      correspondance{0, 1, 2, 3, 4, 5},
      m_lift(lift),
      m_drags(true),
      m_drag(this, &PuzzleMonteChargeCommande::onMouseMove, KaInputPriority::Drag)
{
    // The lift keeps this pointer until the destructor clears it, and the destructor uses m_lift,
    // so the lift must outlive the panel.
    m_lift.setControlPanel(this);
}

PuzzleMonteChargeCommande::~PuzzleMonteChargeCommande()
{
    m_drag.disconnect();
    m_visit.clear();
    m_lift.setControlPanel(nullptr);
    // Left open (the controller always closes it first): the tiles go now.
    for (unsigned int i = 0; i < tiles.size(); ++i)
        delete tiles[i];
    for (unsigned int i = 0; i < homeButtons.size(); ++i)
        delete homeButtons[i];
}

// Click platforms drag the tiles; on the others a tile is tapped to select it, then a second tap
// says where it goes.
bool PuzzleMonteChargeCommande::dragsOn(const KaString& platform)
{
    return isClickPlatform(platform);
}

// One slot per home in home order, -1 for a tile at home: 2:-1:0:-1:-1:-1 has the tile of home 0
// on slot 2 and that of home 2 on slot 0.
KaString PuzzleMonteChargeCommande::positionsText() const
{
    return sixText(positions);
}

MonteChargeTile* PuzzleMonteChargeCommande::findTileById(int id)
{
    return firstPiece(tiles, [&](const MonteChargeTile& t) { return t.id == id; });
}

// Searches by the stored slot number, not by parent, so a tile being dragged is still found under
// the slot it was lifted from.
MonteChargeTile* PuzzleMonteChargeCommande::findTileInSlot(int slot)
{
    return firstPiece(tiles, [&](const MonteChargeTile& t) { return t.slot == slot; });
}

MonteChargeTile* PuzzleMonteChargeCommande::findSelectedTile()
{
    return firstPiece(tiles, [](const MonteChargeTile& t) { return t.selected; });
}

// The inverse of correspondance: with 2:0:1:3:4:5, tile 0 belongs to home 1. acceptsScript admits
// each id once, so at most one home matches.
int PuzzleMonteChargeCommande::homeIndex(const MonteChargeTile& tile) const
{
    int home = -1;
    for (int k = 0; k < kTiles; ++k)
        if (correspondance[k] == tile.id)
            home = k;
    return home;
}

KaLayout* PuzzleMonteChargeCommande::homeOf(int index) const
{
    return index < 0 ? nullptr : guiButton(gui, numberedName("cartouchePos", index));
}

// Null for -1 and for numbers past the last slot, so callers can pass a tile's slot or a failed
// slotAt straight in. The node shares its name with the text value that holds a tile's picture.
KaLayout* PuzzleMonteChargeCommande::slotLayout(int slot) const
{
    return slot < 0 || slot >= kTiles ? nullptr : guiNode(gui, numberedName("tile", slot));
}

// While a tile is at home this picture stands for it and the tile's own image is hidden; whatever
// moves a tile in or out must switch both.
void PuzzleMonteChargeCommande::showHomePicture(int index, bool visible)
{
    if (index >= 0)
        guiSetVisible(gui, numberedName("cartouchePos", index) + "Sprite", visible);
}

void PuzzleMonteChargeCommande::playClick()
{
    const KaString sound = gui.value("soundClick").toString();
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
}

// Chooses the scheme and checks the tile order before anything is built. Returning false leaves
// correspondance and m_winningText as they were.
bool PuzzleMonteChargeCommande::acceptsScript()
{
    m_drags = dragsOn(KaCore::instance()->getTag("platform"));
    // Read once: the tiles' ids and the winning text of this visit.
    const KaString text = gui.value("correspondance").toString();
    int read[kTiles] = {-1, -1, -1, -1, -1, -1};
    const int scanned = int(NumberList(text.c_str(), NumberListStyle::Colons).scan(read));
    bool seen[kTiles] = {false, false, false, false, false, false};
    // A valid order has all six numbers, each from 0 to 5 and none twice: 0:1:2 stops at the
    // count, and 0:1:2:3:4:4 fails at the second 4.
    bool order = scanned == kTiles;
    for (int i = 0; order && i < kTiles; ++i) {
        order = read[i] >= 0 && read[i] < kTiles && !seen[read[i]];
        if (order)
            seen[read[i]] = true;
    }
    if (!order) {
        KaLog("[PuzzleMonteChargeCommande] enter - correspondance \"%s\" is no order of the tiles 0 to 5: the "
              "panel stays closed\n",
              text.c_str());
        return false;
    }
    for (int i = 0; i < kTiles; ++i)
        correspondance[i] = read[i];
    m_winningText = text;
    return true;
}

// Works in two passes: each tile is first made in its home, then those with a stored slot are
// moved there. Tiles are added in home order, so tiles[i] is the tile of home i, which
// refreshPositions relies on.
void PuzzleMonteChargeCommande::bindWidgets()
{
    tiles.clear();
    draggedTile = nullptr;
    const KaString selection = gui.value("selected").toString();
    for (int i = 0; i < kTiles; ++i) {
        // The count comes from the values tile0, tile1 and so on up to the first empty one, while
        // the picture is taken by id: with 2:0:1:3:4:5, home 0 gets the picture of tile2.
        if (gui.value(numberedName("tile", i)).toString().isEmpty())
            break;
        KaLayout* home = homeOf(i);
        if (!home)
            break;
        const int id = correspondance[i];
        MonteChargeTile* tile =
            new MonteChargeTile(*this, id, gui.value(numberedName("tile", id)).toString(), selection);
        if (m_drags) {
            tile->onUpSignal.add(tile, &MonteChargeTile::onReleased);
            tile->onDownSignal.add(tile, &MonteChargeTile::onPressed);
        } else {
            tile->onValidatedSignal.add(tile, &MonteChargeTile::onClicked);
        }
        tile->setVisible(true);
        // At home the home's own picture shows the tile, so this one waits until the tile leaves.
        tile->imageSprite.setVisible(false);
        home->addChild(tile);
        tile->restingLayout = home;
        tiles.pushBack(tile);
    }
    if (tiles.size() == unsigned(kTiles) && !gui.value(numberedName("tile", kTiles)).toString().isEmpty())
        KaLog("[PuzzleMonteChargeCommande] enter - the script names more than six tiles: six are made\n");

    // The places of the last visit or the saved game.
    for (int j = 0; j < kTiles; ++j) {
        MonteChargeTile* tile = findTileById(j);
        if (!tile)
            continue;
        // positions is indexed by home, so the id must be turned into its home first: with
        // 2:0:1:3:4:5, tile 2 reads positions[0].
        const int h = homeIndex(*tile);
        const int position = h < 0 ? -1 : positions[h];
        tile->setVisible(true);
        KaLayout* slot = slotLayout(position);
        // Position -1 gives no slot, and the tile stays in the home the first pass put it in.
        if (!slot)
            continue;
        tile->slot = position;
        if (KaI3DObject2* parent = tile->parent())
            parent->removeChild(tile);
        slot->addChild(tile);
        tile->restingLayout = slot;
        showHomePicture(h, false);
        tile->imageSprite.setVisible(true);
        tile->atHome = false;
    }

    if (m_drags) {
        m_drag.connect();
    } else {
        if (KaButtonLayout* root = guiButton(gui, settings().name))
            m_visit.add(root->onValidatedSignal, this, &PuzzleMonteChargeCommande::onPanelTapped);
        homeButtons.clear();
        for (int k = 0; k < kTiles; ++k) {
            KaButtonLayout* home = gui.buttonLayout(numberedName("cartouchePos", k));
            if (!home)
                break;
            // Hears presses on the home itself, needed to send a tile back once the home stands
            // empty. teardown releases these handlers.
            MonteChargeCommandeButton* handler = new MonteChargeCommandeButton(*this, k);
            home->onDownSignal.add(handler, &MonteChargeCommandeButton::onPressed);
            homeButtons.pushBack(handler);
        }
    }
    guiSetVisible(gui, "diodeInit", warpScriptFlag(m_context, PuzzleMonteCharge::kGeneratorGlobal));
    draggedTile = nullptr;
}

// Point and size are to be used only when this returns true; they are the frame in which slotAt
// tests the slots.
bool PuzzleMonteChargeCommande::pointerOnBackground(KaVector3f32& point, KaVector3f32& size) const
{
    KaLayout* background = guiNode(gui, "background");
    return background && KaDragFrame::fromCorner(*background, KaInputMgr::instance()->position(0), point, size);
}

// The first slot holding the point, or -1. Tapping asks for free slots only; a drop also takes an
// occupied one, because it can swap.
int PuzzleMonteChargeCommande::slotAt(const KaVector3f32& point, const KaVector3f32& size, bool onlyFree) const
{
    for (int k = 0; k < kTiles; ++k) {
        KaLayout* slot = slotLayout(k);
        if (slot && KaDragFrame::holds(*slot, size, point) && (!onlyFree || slot->childCount() == 0))
            return k;
    }
    return -1;
}

// Converts slot 0's size into shares of the parent: a slot 100 wide on a background 1000 wide
// gives 0.1. A parent without width or height is refused, as it would divide by zero.
void PuzzleMonteChargeCommande::sizeLikeSlot(MonteChargeTile& tile, KaLayout& parent)
{
    KaLayout* first = slotLayout(0);
    const KaVector3f32 within = parent.size();
    if (!first || within.x <= 0.0f || within.y <= 0.0f)
        return;
    const KaVector3f32 slot = first->size();
    tile.setSize(KaVector3f32(slot.x / within.x, slot.y / within.y, tile.userSize().z));
}

// Changes parent, pictures and atHome but neither slot nor size, which the caller must set.
// Without a home layout the tile is left where it is.
void PuzzleMonteChargeCommande::sendHome(MonteChargeTile& tile)
{
    const int h = homeIndex(tile);
    KaLayout* home = homeOf(h);
    if (!home)
        return;
    if (KaI3DObject2* parent = tile.parent())
        parent->removeChild(&tile);
    home->addChild(&tile);
    tile.restingLayout = home;
    showHomePicture(h, true);
    tile.atHome = true;
    tile.imageSprite.setVisible(false);
}

// Lifts the tile onto the background. Its slot and atHome stay unchanged until the drop, so
// onTileUp knows where it came from, and closing the panel in mid-drag stores the old place.
bool PuzzleMonteChargeCommande::onTileDown(int id)
{
    MonteChargeTile* tile = findTileById(id);
    if (!tile || draggedTile || !gui.loaded)
        return false;
    KaLayout* background = guiNode(gui, "background");
    if (!background)
        return false;
    KaLog("[PuzzleMonteChargeCommande] onTileDown id: %d\n", id);
    playClick();
    if (KaI3DObject2* parent = tile->parent()) {
        // The size is a share of the parent, so without this the tile would fill the whole
        // background.
        sizeLikeSlot(*tile, *background);
        // Kept so that a swap can put the other tile here.
        tile->restingLayout = parent;
        parent->removeChild(tile);
    }
    showHomePicture(homeIndex(*tile), false);
    background->addChild(tile);
    draggedTile = tile;
    tile->imageSprite.setVisible(true);
    m_drag.start();
    // Places the tile at once, since its position so far was counted within the old parent.
    onMouseMove(0);
    return false;
}

bool PuzzleMonteChargeCommande::onMouseMove(unsigned int)
{
    if (!draggedTile || !gui.loaded)
        return false;
    KaLayout* background = guiNode(gui, "background");
    KaVector3f32 shares;
    if (background && KaDragFrame::sharesIn(*background, m_drag.step(), shares))
        draggedTile->setPosition(shares);
    return false;
}

// Drops the dragged tile on the slot under the pointer, swapping with or sending home a tile
// already there; a drop elsewhere sends it home.
bool PuzzleMonteChargeCommande::onTileUp(int id)
{
    MonteChargeTile* tile = findTileById(id);
    if (!tile || !draggedTile || draggedTile != tile || !gui.loaded)
        return false;
    KaLog("[PuzzleMonteChargeCommande] onTileUp id: %d\n", id);
    playClick();
    // The drag left a position in shares of the background; the new parent needs the tile centred
    // again.
    tile->setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
    KaVector3f32 point;
    KaVector3f32 size;
    const int k = pointerOnBackground(point, size) ? slotAt(point, size, false) : -1;
    KaLayout* target = slotLayout(k);
    if (target) {
        // Dropped back on its own slot, the tile hangs on the background and the slot is empty, so
        // no other tile is looked for.
        MonteChargeTile* other = target->childCount() > 0 ? findTileInSlot(k) : nullptr;
        if (other && other != tile) {
            target->removeChild(other);
            if (!tile->atHome) {
                // A swap: the other takes the slot the tile came from.
                other->restingLayout = tile->restingLayout;
                other->atHome = false;
                if (other->restingLayout)
                    other->restingLayout->addChild(other);
            } else {
                sendHome(*other);
            }
            // Must run before the tile takes its new slot: moved from slot 1 onto slot 4, the
            // other gets 1. A tile from home has -1, which suits the other one sent home.
            other->slot = tile->slot;
        }
        if (KaI3DObject2* parent = tile->parent())
            parent->removeChild(tile);
        target->addChild(tile);
        tile->restingLayout = target;
        tile->slot = k;
        sizeLikeSlot(*tile, *target);
        tile->atHome = false;
    } else {
        // Off every slot: home, never left on the background.
        tile->slot = -1;
        // sendHome keeps the size made for the background, so the tile is sized again for its home
        // afterwards.
        sendHome(*tile);
        if (KaLayout* home = homeOf(homeIndex(*tile)))
            sizeLikeSlot(*tile, *home);
        tile->setVisible(true);
    }
    draggedTile = nullptr;
    checkVictory();
    return false;
}

// Exchanges the places of the tapped tile and the tile selected before it; when tapSelection
// returns none, there is nothing to exchange yet.
bool PuzzleMonteChargeCommande::onTileTapped(int id)
{
    MonteChargeTile* t = findTileById(id);
    if (!t || !gui.loaded)
        return false;
    playClick();
    MonteChargeTile* s = tapSelection(tiles, *t);
    if (!s)
        return false;
    // The tapped tile's place is noted before the first half of the exchange overwrites it; the
    // second half gives it to the selected tile.
    const int tSlot = t->slot;
    const bool tHome = t->atHome;
    KaI3DObject2* tRest = t->restingLayout;
    if (KaI3DObject2* parent = t->parent())
        parent->removeChild(t);
    if (KaI3DObject2* parent = s->parent())
        parent->removeChild(s);
    // A place at home is never handed over: if the selected tile is at home, the tapped one goes
    // to its own home instead. With both at home, each returns to its own.
    if (s->atHome) {
        sendHome(*t);
    } else {
        t->restingLayout = s->restingLayout;
        if (t->restingLayout)
            t->restingLayout->addChild(t);
        if (t->atHome) {
            showHomePicture(homeIndex(*t), false);
            t->imageSprite.setVisible(true);
        }
        t->atHome = false;
    }
    if (tHome) {
        sendHome(*s);
    } else {
        s->restingLayout = tRest;
        if (s->atHome) {
            showHomePicture(homeIndex(*s), false);
            s->imageSprite.setVisible(true);
        }
        s->atHome = false;
        if (tRest)
            tRest->addChild(s);
    }
    // Slots are exchanged last: slot 3 and a tile at home become -1 and 3, in step with the
    // parents set above.
    t->slot = s->slot;
    s->slot = tSlot;
    s->setSelected(false);
    checkVictory();
    return false;
}

// Puts the selected tile on the free slot under the pointer. The slot is found before the tile is
// detached, so a tap elsewhere leaves it in place and still selected.
bool PuzzleMonteChargeCommande::onPanelTapped()
{
    MonteChargeTile* s = findSelectedTile();
    if (!s || !gui.loaded)
        return false;
    playClick();
    KaVector3f32 point;
    KaVector3f32 size;
    if (!pointerOnBackground(point, size))
        return false;
    const int k = slotAt(point, size, true);
    KaLayout* slot = slotLayout(k);
    if (!slot)
        return false;
    if (KaI3DObject2* parent = s->parent())
        parent->removeChild(s);
    slot->addChild(s);
    s->restingLayout = slot;
    s->slot = k;
    s->setSelected(false);
    s->imageSprite.setVisible(true);
    // Tested before atHome is cleared: the home's picture is hidden only when the tile leaves
    // home, not when it goes from slot to slot.
    if (s->atHome)
        showHomePicture(homeIndex(*s), false);
    s->atHome = false;
    checkVictory();
    return false;
}

// Sends the selected tile to its own home, whichever empty home was pressed: with the tile of home
// 1 selected, a press on empty home 4 returns it to home 1.
bool PuzzleMonteChargeCommande::onHomeButtonPressed(int home)
{
    MonteChargeTile* s = findSelectedTile();
    if (!s || !gui.loaded || homeIndex(*s) < 0)
        return false;
    // A home covered by its own tile: the press is the tile's tap.
    for (unsigned int i = 0; i < tiles.size(); ++i)
        if (tiles[i]->atHome && homeIndex(*tiles[i]) == home)
            return false;
    // sendHome does not touch the slot; left as it was, the tile would still count as lying there
    // in the victory test and the save.
    s->slot = -1;
    s->setSelected(false);
    sendHome(*s);
    checkVictory();
    return false;
}

// Homes for which the script made no tile get -1, the same as a tile at home.
void PuzzleMonteChargeCommande::refreshPositions()
{
    for (int i = 0; i < kTiles; ++i)
        positions[i] = i < int(tiles.size()) ? tiles[i]->slot : -1;
}

// Equal texts mean that every tile lies on the slot of its own id: with 2:0:1:3:4:5, home 0 must
// report slot 2 for tile 2. A tile at home writes -1, which no accepted order contains, so all six
// must be placed.
bool PuzzleMonteChargeCommande::isSolved() const
{
    return warpScriptFlag(m_context, PuzzleMonteCharge::kGeneratorGlobal) && sixText(positions) == m_winningText;
}

// Called after each finished move. Without the generator nothing is judged, however the tiles lie.
bool PuzzleMonteChargeCommande::checkVictory()
{
    if (!gui.loaded || !warpScriptFlag(m_context, PuzzleMonteCharge::kGeneratorGlobal))
        return false;
    refreshPositions();
    if (!isSolved())
        return false;
    // Disabled before the victory is tested, so that the winning arrangement stays put.
    for (unsigned int i = 0; i < tiles.size(); ++i)
        tiles[i]->setEnable(false);
    guiSetVisible(gui, "diode", true);
    testVictory();
    return true;
}

void PuzzleMonteChargeCommande::teardown()
{
    // Must come before the tiles are cleared, or every position would become -1 and the next visit
    // would start with all tiles at home.
    refreshPositions();
    // Both schemes' handlers let go, whichever ran.
    m_drag.disconnect();
    m_visit.clear();
    // They go with the screen's widgets at the end of the frame.
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setVisible(false);
        tiles[i]->deleteLater();
    }
    // Emptied because the tiles are already due for deletion; the destructor would otherwise
    // delete them a second time.
    tiles.clear();
    for (unsigned int i = 0; i < homeButtons.size(); ++i)
        homeButtons[i]->deleteLater();
    homeButtons.clear();
    draggedTile = nullptr;
}

void PuzzleMonteChargeCommande::afterLeaving(const VisitEnd& end)
{
    // Won or skipped, the lift has power; every end gives the clock back
    // to the lift.
    const bool powered = end.outcome == "Exit" ? m_lift.power : true;
    m_lift.setPower(powered);
}

// positions outlives a visit, so it is set back here; otherwise the next bindWidgets would restore
// the old arrangement.
void PuzzleMonteChargeCommande::resetState()
{
    draggedTile = nullptr;
    tiles.clear();
    for (int& position : positions)
        position = -1;
}

// Writes positions as last gathered from the tiles, so it also works while the panel is closed and
// has none.
void PuzzleMonteChargeCommande::saveState(TiXmlElement& element)
{
    element.SetAttribute("pos", positionsText().c_str());
}

// Only fills positions; bindWidgets moves the tiles at the next opening. Without the attribute all
// stay at home.
void PuzzleMonteChargeCommande::loadState(const TiXmlElement& element)
{
    for (int& position : positions)
        position = -1;
    const char* text = element.Attribute("pos");
    if (!text)
        return;
    int read[kTiles] = {-1, -1, -1, -1, -1, -1};
    // From the first piece that is no number on, the tiles are at home.
    NumberList(text, NumberListStyle::Colons).scan(read);
    // The save is the user's file: a tile on no slot, or on one an earlier
    // tile holds, is at home.
    bool taken[kTiles] = {false, false, false, false, false, false};
    // For 2:0:2:7:-1:4 the first two entries get slots 2 and 0, the third finds 2 taken, the
    // fourth is out of range, the fifth is at home and the last gets slot 4.
    for (int i = 0; i < kTiles; ++i) {
        const int slot = read[i];
        // -1 is the normal mark for a tile at home, so it passes without a log line.
        if (slot == -1)
            continue;
        if (slot < -1 || slot >= kTiles) {
            KaLog("[PuzzleMonteChargeCommande] load - pos \"%s\": tile %d on slot %d, out of -1 to 5: at home\n", text,
                  i, slot);
        } else if (taken[slot]) {
            KaLog("[PuzzleMonteChargeCommande] load - pos \"%s\": tile %d on slot %d, taken already: at home\n", text,
                  i, slot);
        } else {
            taken[slot] = true;
            positions[i] = slot;
        }
    }
}

// The control panel opens over the lift and powers it.
const PuzzleEntry PuzzleMonteChargeCommande::entry =
    PuzzleEntryOf<PuzzleMonteChargeCommande>::kitLinkedTo<PuzzleMonteCharge>()
        .in("puzzleLayout")
        .holding(PuzzleEntry::HoldsBagKey)
        .keptWhenTried("PuzzleMonteChargeCommande");
