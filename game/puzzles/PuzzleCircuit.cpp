/*
 * Runs a puzzle in two halves: pieces turned by clicks carry a line from the left edge to the
 * right, and loose tiles must then match codes edge to edge. updateCircuit works out which pieces
 * are lit, sets the row diodes and hands over to checkTiles, where a tile's drop or swap also
 * ends; checkTiles reads the diodes back from the GUI and calls onVictory when both halves hold.
 * The boards from bindWidgets and the side codes from readValues must be in place before
 * startTimeRun evaluates them. teardown copies the arrangement into the saved lists, which
 * saveState writes and restoreArrangement lays over the next boards.
 */
#include "PuzzleCircuit.h"

#include <cmath>
#include <tinyxml.h>
#include <utility>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/WholeNumber.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleSeries.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaInputMgr.h"
#include "ui/KaDragFrame.h"
#include "ui/KaInputPriority.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

// Doubles as the name of the root layout, against which pointer positions, drags and board taps
// are resolved.
const char* const kName = "PuzzleCircuit";

Puzzle::Settings circuitSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.clearsInGame = true;
    settings.victoryDelay = 5;
    // The visit's first evaluation runs the tile check, which wins itself.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// Builds the script's names for places with two indices: "tileRow", 2, "Col", 1 gives
// tileRow2Col1. Board slots, piece places and stock slots all go through it.
KaString gridName(const char* stem, int row, const char* middle, int col)
{
    KaString name;
    name.format("%s%d%s%d", stem, row, middle, col);
    return name;
}

} // namespace

// m_drags holds its value only until bindWidgets reads the platform, and m_drag is connected there
// too, in the drag scheme alone.
PuzzleCircuit::PuzzleCircuit(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, circuitSettings()),
      draggedTile(nullptr),
      leftCodes{0, 0, 0, 0, 0},
      rightCodes{0, 0, 0, 0, 0},
      stockColumn(0),
      recheckOnMove(false),
      m_solved(false),
      m_reportedHole(false),
      m_drags(true),
      m_drag(this, &PuzzleCircuit::onMouseMove, &PuzzleCircuit::onPointerReleased, KaInputPriority::AfterWidgets)
{
}

PuzzleCircuit::~PuzzleCircuit()
{
    // Input goes first, so that no pointer event reaches onMouseMove or onPointerReleased once the
    // tiles they use are deleted.
    removeSchemeInput();
    // Left open (the controller closes it first): the boards go now.
    for (unsigned int i = 0; i < pieces.size(); ++i)
        delete pieces[i];
    for (unsigned int i = 0; i < tiles.size(); ++i)
        delete tiles[i];
}

Piece* PuzzleCircuit::findPieceAt(int row, int col)
{
    return firstPiece(pieces, [&](const Piece& p) { return p.row == row && p.col == col; });
}

Piece* PuzzleCircuit::findPieceById(int id)
{
    return firstPiece(pieces, [&](const Piece& p) { return p.id == id; });
}

// Recomputes the board from the connectors alone: clear the flags, mark the dangling pieces, walk
// the network from each left-edge entry, then show the last column on the diodes. No light is
// carried over from the previous evaluation, so it can follow any change of rotation.
void PuzzleCircuit::updateCircuit()
{
    // Closed, there is no board to show it on.
    if (!gui.loaded)
        return;
    // Heard on a piece's click and also on the evaluation that startTimeRun makes.
    playClick();

    for (unsigned int i = 0; i < pieces.size(); ++i) {
        Piece& p = *pieces[i];
        p.lit = p.visited = p.dangling = p.shorted = false;
    }

    bool hole = false;
    // A connector is open when nothing faces it: an empty position counts
    // as a piece without connectors. The left and right edges are the
    // board's entry and exit; the top and bottom edges are open.
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            Piece* p = findPieceAt(i, j);
            if (!p) {
                if (!m_reportedHole)
                    KaLog("[PuzzleCircuit] updateCircuit - no piece at %dx%d: no connector there\n", i, j);
                hole = true;
                continue;
            }
            const Piece* above = i > 0 ? findPieceAt(i - 1, j) : nullptr;
            const Piece* below = i < kRows - 1 ? findPieceAt(i + 1, j) : nullptr;
            const Piece* before = j > 0 ? findPieceAt(i, j - 1) : nullptr;
            const Piece* after = j < kColumns - 1 ? findPieceAt(i, j + 1) : nullptr;
            // A joint takes both halves: a right connector in column 0 needs a left connector
            // beside it in column 1, or its piece dangles. The marks must be complete for the
            // whole board before the walk below, which reads them on neighbours it has not reached
            // yet.
            if ((p->up && !(above && above->down)) || (p->down && !(below && below->up)) ||
                (p->left && j > 0 && !(before && before->right)) ||
                (p->right && j < kColumns - 1 && !(after && after->left)))
                p->dangling = true;
        }
    }

    // Once a visit: the board does not change shape between clicks.
    m_reportedHole = m_reportedHole || hole;

    // Depth first from each row's entry, in the order left, up, right,
    // down: a network touching an open connector or an earlier short goes
    // dark as a whole.
    static const int kStep[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    for (int r = 0; r < kRows; ++r) {
        // stack is the path being walked; pushed keeps each id put on it for this row, so that a
        // short found late can still darken pieces already finished and taken off.
        KaArray<int> stack;
        KaArray<int> pushed;
        bool shorted = false;
        Piece* h = findPieceAt(r, 0);
        if (h && h->left) {
            h->lit = true;
            // An entry that dangles, or that an earlier row's walk has shorted, stays dark and is
            // not pushed, so the loop below has nothing to do for this row.
            if (h->dangling || h->shorted) {
                h->visited = true;
                h->lit = false;
            } else {
                stack.pushBack(h->id);
                pushed.pushBack(h->id);
            }
        }
        // The top entry stays on the stack while one of its branches is explored, and its four
        // directions are scanned again when that branch is done. The loop ends because a neighbour
        // is pushed only while unvisited and not yet on the stack, and is marked visited when it
        // comes off.
        while (stack.size() > 0) {
            Piece* o = findPieceById(stack[stack.size() - 1]);
            if (!o) {
                stack.remove(stack.size() - 1);
                continue;
            }
            // Indexed like kStep: 0 left, 1 up, 2 right, 3 down. faces below lists the opposite
            // sides in the same order, so has[d] and faces[d] are the two halves of one joint: for
            // d = 2, the right of o and the left of g.
            const bool has[4] = {o->left, o->up, o->right, o->down};
            bool descended = false;
            for (int d = 0; d < 4 && !descended; ++d) {
                const int gr = o->row + kStep[d][0];
                const int gc = o->col + kStep[d][1];
                if (!has[d] || gr < 0 || gr >= kRows || gc < 0 || gc >= kColumns)
                    continue;
                Piece* g = findPieceAt(gr, gc);
                if (!g)
                    continue;
                // A dangling piece is never pushed, so the connectors of o are all matched and g
                // is really joined to it. The short is recorded on both and the scan goes on, so
                // that the other branches of o are still walked and end up in pushed.
                if (g->dangling || g->shorted) {
                    o->lit = false;
                    o->shorted = true;
                    g->lit = false;
                    g->shorted = true;
                    g->visited = true;
                    o->visited = true;
                    shorted = true;
                    continue;
                }
                const bool faces[4] = {g->right, g->down, g->left, g->up};
                // Light is handed on before the push, so g already carries its state when its own
                // neighbours are looked at.
                if (o->lit && faces[d])
                    g->lit = true;
                if (!g->visited && faces[d] && !stack.find(g->id)) {
                    stack.pushBack(g->id);
                    pushed.pushBack(g->id);
                    descended = true;
                }
            }
            if (!descended) {
                // o is the last entry: whatever it pushed has been taken off.
                o->visited = true;
                stack.remove(stack.size() - 1);
            }
        }
        // One short darkens each piece pushed for this row, including those lit before it was
        // found. The shorted flags stay set for the later rows, whose walks go dark on touching
        // one of them.
        if (shorted) {
            for (unsigned int k = 0; k < pushed.size(); ++k) {
                if (Piece* p = findPieceById(pushed[k])) {
                    p->setShorted(true);
                    p->lit = false;
                }
            }
        }
    }

    // A row's diode is on when its last piece is lit and has a right connector, the exit. A hole
    // there counts as off.
    for (int j = 0; j < kDiodes - 1; ++j) {
        const Piece* p = findPieceAt(j, kColumns - 1);
        const bool on = p && p->lit && p->right;
        guiSetVisible(gui, numberedName("middleDiod", j) + "On", on);
        guiSetVisible(gui, numberedName("middleDiod", j) + "Off", !on);
    }
    // Kept as the board was drawn: the fifth diode shows the fourth's state.
    const KaString last = numberedName("middleDiod", kDiodes - 1);
    // The state is read back from the sprites of the diode before it, so this must follow the loop
    // above.
    const KaString copied = numberedName("middleDiod", kDiodes - 2);
    if (KaSpriteLayout* off = guiSprite(gui, copied + "Off"))
        guiSetVisible(gui, last + "Off", off->visible());
    if (KaSpriteLayout* on = guiSprite(gui, copied + "On"))
        guiSetVisible(gui, last + "On", on->visible());

    // Comes last because checkPieces reads the diode sprites that were just set.
    checkTiles();
}

// Serves board and stock alike: a stock tile has col -1 and its slot's index as row. A tile being
// dragged is still found under the place it was lifted from; restingTileAt is the lookup that
// leaves it out.
Tile* PuzzleCircuit::findTileAt(int row, int col)
{
    return firstPiece(tiles, [&](const Tile& t) { return t.row == row && t.col == col; });
}

Tile* PuzzleCircuit::findTileById(int id)
{
    return firstPiece(tiles, [&](const Tile& t) { return t.id == id; });
}

Tile* PuzzleCircuit::findSelectedTile()
{
    return firstPiece(tiles, [](const Tile& t) { return t.selected; });
}

// Judges the circuit by its widgets, not by the pieces: true only when each diode's Off sprite
// exists and is hidden. On failure the edge marks of all tiles go off, so no match shows while the
// circuit is incomplete.
bool PuzzleCircuit::checkPieces()
{
    for (int i = 0; i < kDiodes; ++i) {
        // A diode the script lacks never counts as lit.
        KaSpriteLayout* off = guiSprite(gui, numberedName("middleDiod", i) + "Off");
        if (!off || off->visible()) {
            for (unsigned int k = 0; k < tiles.size(); ++k) {
                tiles[k]->setEdgeLight(false, "up");
                tiles[k]->setEdgeLight(false, "right");
                tiles[k]->setEdgeLight(false, "left");
                tiles[k]->setEdgeLight(false, "down");
            }
            return false;
        }
    }
    return true;
}

// A dragged tile keeps its row and col until it is dropped, yet its slot has to count as empty;
// this hides it from the checks and from the swap on a drop.
Tile* PuzzleCircuit::restingTileAt(int row, int col)
{
    Tile* tile = findTileAt(row, col);
    return tile && tile != draggedTile ? tile : nullptr;
}

// Sets the mark and returns the same verdict. Two zero codes match as well, although setEdgeLight
// shows nothing for a code other than 1 or 2.
bool PuzzleCircuit::matchEdge(Tile& tile, const char* side, int a, int b)
{
    tile.setEdgeLight(a == b, side);
    return a == b;
}

// Starts from unsolved with the right diode off, so nothing is kept from an earlier check. The
// scan does not stop at the first failure, because the marks of the remaining tiles need
// refreshing too.
void PuzzleCircuit::checkTiles()
{
    m_solved = false;
    if (!gui.loaded)
        return;
    guiSetVisible(gui, "rightDiodOn", false);
    guiSetVisible(gui, "rightDiodOff", true);
    if (!checkPieces())
        return;

    bool ok = true;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kTileColumns; ++j) {
            // A slot the script lacks holds nothing.
            KaLayout* slot = guiNode(gui, gridName("tileRow", i, "Col", j));
            if (!slot || slot->childCount() == 0)
                ok = false;
            // A missing neighbour is passed over in the comparisons below without failing them:
            // its own cell sets ok to false here.
            Tile* v = restingTileAt(i, j);
            if (!v) {
                ok = false;
                continue;
            }
            v->setEdgeLight(false, "left");
            v->setEdgeLight(false, "up");
            v->setEdgeLight(false, "right");
            v->setEdgeLight(false, "down");
            // Outer edges are compared with the side codes and inner ones with the neighbour. Each
            // joint is tested from both of its tiles, since each tile has its own mark to set.
            if (j == 0) {
                // matchEdge stands to the left of && so that it runs, and sets the mark, even when
                // ok is already false. With leftCodes[1] = 2, a tile in row 1 whose left code is 2
                // lights its left mark and leaves ok as it was.
                ok = matchEdge(*v, "left", v->left, leftCodes[i]) && ok;
                if (Tile* n = restingTileAt(i, 1))
                    ok = matchEdge(*v, "right", v->right, n->left) && ok;
            } else {
                ok = matchEdge(*v, "right", v->right, rightCodes[i]) && ok;
                if (Tile* n = restingTileAt(i, 0))
                    ok = matchEdge(*v, "left", v->left, n->right) && ok;
            }
            if (i > 0)
                if (Tile* n = restingTileAt(i - 1, j))
                    ok = matchEdge(*v, "up", v->up, n->down) && ok;
            if (i < kRows - 1)
                if (Tile* n = restingTileAt(i + 1, j))
                    ok = matchEdge(*v, "down", v->down, n->up) && ok;
        }
    }
    if (!ok)
        return;
    guiSetVisible(gui, "rightDiodOff", false);
    guiSetVisible(gui, "rightDiodOn", true);
    m_solved = true;
    onVictory();
}

KaArray<KaString> PuzzleCircuit::pieceButtons() const
{
    KaArray<KaString> names;
    names.pushBack("leftArrow");
    names.pushBack("rightArrow");
    return names;
}

// Pieces and tiles are disabled before testVictory, so that further clicks do not change the
// solved board.
void PuzzleCircuit::onVictory()
{
    if (!gui.loaded)
        return;
    for (unsigned int i = 0; i < pieces.size(); ++i)
        pieces[i]->setEnable(false);
    for (unsigned int i = 0; i < tiles.size(); ++i)
        tiles[i]->setEnable(false);
    // "quit", the arrows, the skip and the alarm: the common victory.
    m_solved = true;
    testVictory();
}

// The boards are hidden at once because their deletion is deferred. Clearing the arrays keeps the
// lookups from finding them in the meantime, and draggedTile must not go on pointing at a tile
// that is about to go.
void PuzzleCircuit::releaseBoards()
{
    // A leave can run inside a piece's click: they go after the dispatch.
    for (unsigned int i = 0; i < pieces.size(); ++i) {
        pieces[i]->setVisible(false);
        pieces[i]->deleteLater();
    }
    pieces.clear();
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setVisible(false);
        tiles[i]->deleteLater();
    }
    tiles.clear();
    draggedTile = nullptr;
}

// Drops the input of both schemes, whichever was in use, so callers need not look at m_drags.
void PuzzleCircuit::removeSchemeInput()
{
    m_drag.disconnect();
    m_boardTap.clear();
}

// The arrangement has to be copied while the boards still exist, and only then are they released.
// A piece in row 1, column 2 turned to 270 is kept as {1, 2, 270}.
void PuzzleCircuit::teardown()
{
    savedPieces.clear();
    m_pieceClicks.clear();
    for (unsigned int i = 0; i < pieces.size(); ++i) {
        Piece& p = *pieces[i];
        savedPieces.pushBack(PieceData{p.row, p.col, p.rotation});
    }
    // Stock tiles start again on their own slots at the next visit.
    savedTiles.clear();
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        Tile& t = *tiles[i];
        // The tile lives on until its deferred deletion; without a circuit its press and tap
        // handlers do nothing.
        t.circuit = nullptr;
        if (t.row != -1 && t.col != -1)
            savedTiles.pushBack(TileData{t.id, t.row, t.col});
    }
    releaseBoards();
    removeSchemeInput();
    m_solved = false;
    m_reportedHole = false;
}

// With the saved lists empty, the next restoreArrangement changes nothing: pieces keep the
// script's rotations and tiles their stock slots.
void PuzzleCircuit::resetState()
{
    // Open, the visit keeps its boards: only what the next one restores goes.
    if (!gui.loaded)
        releaseBoards();
    draggedTile = nullptr;
    savedPieces.clear();
    savedTiles.clear();
    for (int i = 0; i < kRows; ++i)
        leftCodes[i] = rightCodes[i] = 0;
}

// ------------------------------------------------------------ the visit

void PuzzleCircuit::bindWidgets()
{
    // The order matters from here on: buildTiles picks each tile's signal by m_drags, and
    // restoreArrangement looks up the pieces and tiles that were just built.
    m_drags = isClickPlatform(KaCore::instance()->getTag("platform"));
    releaseBoards();
    buildPieces();
    buildTiles();
    restoreArrangement();
    // One scheme per visit. Dragging follows the pointer through m_drag; tapping needs the root
    // button as well as the tiles, to catch taps on empty places.
    if (m_drags) {
        m_drag.connect();
    } else if (KaButtonLayout* root = guiButton(gui, kName)) {
        m_boardTap.add(root->onValidatedSignal, this, &PuzzleCircuit::onBoardTapped);
    }
    draggedTile = nullptr;
    if (KaButtonLayout* left = guiButton(gui, "leftArrow"))
        left->onValidatedSignal.add(this, &PuzzleCircuit::onLeftArrow);
    if (KaButtonLayout* right = guiButton(gui, "rightArrow"))
        right->onValidatedSignal.add(this, &PuzzleCircuit::onRightArrow);
}

// Each row text holds entries parted by dashes, each a type and a rotation parted by a colon.
// 0:90-2:180 gives a type 0 piece in column 0 turned by 90 and a type 2 piece in column 1 turned
// by 180. A short row leaves holes, which updateCircuit takes as pieces without connectors.
void PuzzleCircuit::buildPieces()
{
    for (int r = 0;; ++r) {
        // The rows end at the first gap: an unchecked lookup.
        const KaString text = gui.value(numberedName("row", r)).toString();
        if (text.isEmpty())
            break;
        if (r >= kRows) {
            KaLog("[PuzzleCircuit] enter - row%d and after ignored: the board has %d rows\n", r, kRows);
            break;
        }
        const KaArray<KaString> entries = text.split("-");
        for (unsigned int c = 0; c < entries.size(); ++c) {
            if (int(c) >= kColumns) {
                KaLog("[PuzzleCircuit] enter - row%d: %u pieces, those after the %dth ignored\n", r, entries.size(),
                      kColumns);
                break;
            }
            // Preset to zero, so that a number the scan does not fill in counts as 0.
            int read[2] = {0, 0};
            NumberList(entries[c].c_str(), NumberListStyle::Colons).scan(read);
            const int type = read[0];
            const int rotation = read[1];
            const KaString image = guiString(gui, numberedName("Piece", type));
            // The id is the column plus 5 times the row, so row 2, column 3 gives 13. The walk in
            // updateCircuit keeps these ids and finds the pieces again by them.
            Piece* piece = new Piece(*this, int(c) + 5 * r, image, r, int(c), type, rotation);
            m_pieceClicks.add(piece->onValidatedSignal, piece, &Piece::onClicked);
            // A piece whose place the script lacks still goes into pieces: it counts in the
            // circuit but hangs under no layout.
            if (KaLayout* place = guiNode(gui, gridName("pieceRow", r, "Col", int(c))))
                place->addChild(piece);
            pieces.pushBack(piece);
        }
    }
}

// Each tile starts in the stock. Tile 7 goes to cartouchePos2child1, as 7 % 5 = 2 and 7 / 5 = 1,
// and gets row 7 and col -1. The numbering ends at the first tile without codes.
void PuzzleCircuit::buildTiles()
{
    for (int k = 0;; ++k) {
        const KaString codes = gui.value(numberedName("Tile", k) + "Diods").toString();
        if (codes.isEmpty())
            break;
        if (k >= kTiles) {
            KaLog("[PuzzleCircuit] enter - Tile%dDiods and after ignored: the stock has %d slots\n", k, kTiles);
            break;
        }
        Tile* tile = new Tile(k, guiString(gui, numberedName("Tile", k)), k, codes);
        tile->circuit = this;
        // A drag has to begin on the press itself, while a tap counts only once the button
        // validates it. Each tile gets one of the two, never both.
        if (m_drags) {
            tile->onDownSignal.add(tile, &Tile::onPressed);
        } else {
            tile->onValidatedSignal.add(tile, &Tile::onClicked);
        }
        moveTile(*tile, guiNode(gui, gridName("cartouchePos", k % 5, "child", k / 5)));
        tiles.pushBack(tile);
    }
}

// Lays the saved arrangement over freshly built boards. A tile entry that cannot be placed is
// dropped and its tile stays where it is. The circuit is not evaluated here: startTimeRun does
// that once, after all rotations are set.
void PuzzleCircuit::restoreArrangement()
{
    for (unsigned int i = 0; i < savedPieces.size(); ++i)
        if (Piece* p = findPieceAt(savedPieces[i].row, savedPieces[i].col))
            p->setRotation(savedPieces[i].rotation);
    for (unsigned int i = 0; i < savedTiles.size(); ++i) {
        const TileData& d = savedTiles[i];
        Tile* t = findTileById(d.id);
        if (!t)
            continue;
        if (d.row < 0 || d.row >= kRows || d.col < 0 || d.col >= kTileColumns) {
            KaLog("[PuzzleCircuit] enter - tile %d saved on %dx%d, off the board: left in the stock\n", d.id, d.row,
                  d.col);
            continue;
        }
        // When two entries claim one slot, the first keeps it. A second entry for the same tile is
        // no conflict and simply moves that tile again.
        Tile* occupant = findTileAt(d.row, d.col);
        if (occupant && occupant != t) {
            KaLog("[PuzzleCircuit] enter - tile %d saved on %dx%d, which tile %d holds: left in the stock\n", d.id,
                  d.row, d.col, occupant->id);
            continue;
        }
        KaLayout* slot = guiNode(gui, gridName("tileRow", d.row, "Col", d.col));
        if (!slot)
            continue;
        t->row = d.row;
        t->col = d.col;
        moveTile(*t, slot);
    }
}

// The codes are indexed by row, as checkTiles compares them. Calling onLeftArrow sets the stock to
// its first column, with the left arrow disabled.
void PuzzleCircuit::readValues()
{
    NumberList(guiString(gui, "TileLeftDiods").c_str(), NumberListStyle::Colons).scan(leftCodes);
    NumberList(guiString(gui, "TileRightDiods").c_str(), NumberListStyle::Colons).scan(rightCodes);
    onLeftArrow();
}

// Makes the visit's first evaluation. Until it has run, the pieces hold only their constructor's
// values, with dangling and shorted set.
void PuzzleCircuit::startTimeRun()
{
    Puzzle::startTimeRun();
    updateCircuit();
    recheckOnMove = false;
}

// --------------------------------------------------------- the saved game

void PuzzleCircuit::saveState(TiXmlElement& element)
{
    // Writes the saved lists and not the live boards. They are filled by teardown and loadState,
    // so turns and moves made in an open visit enter them only when it is torn down.
    for (unsigned int i = 0; i < savedPieces.size(); ++i) {
        TiXmlElement* child = new TiXmlElement("Piece");
        child->SetAttribute("row", savedPieces[i].row);
        child->SetAttribute("col", savedPieces[i].col);
        child->SetAttribute("rotation", savedPieces[i].rotation);
        // LinkEndChild takes ownership of the new element, so it is not deleted here.
        element.LinkEndChild(child);
    }
    for (unsigned int i = 0; i < savedTiles.size(); ++i) {
        TiXmlElement* child = new TiXmlElement("Tile");
        child->SetAttribute("id", savedTiles[i].id);
        child->SetAttribute("row", savedTiles[i].row);
        child->SetAttribute("col", savedTiles[i].col);
        element.LinkEndChild(child);
    }
}

namespace {

// All three attributes read as numbers; the element logged otherwise.
bool readTriple(const TiXmlElement& child, const char* const names[3], int32_t* values[3])
{
    // Stops at the first attribute that fails. Earlier ones may have been written by then, so the
    // caller has to drop the whole record, as loadState does.
    for (int k = 0; k < 3; ++k) {
        int value = 0;
        if (readWholeAttribute(child, names[k], value) != KaAttributeRead::Read) {
            KaLog("[PuzzleCircuit] load - a %s without a number in \"%s\": skipped\n", child.Value(), names[k]);
            return false;
        }
        *values[k] = value;
    }
    return true;
}

} // namespace

// Replaces both lists. A bad element is logged and skipped without ending the load, and elements
// with other names are ignored. A piece's row and col go unchecked because restoreArrangement
// looks the position up and passes over one that has no piece.
void PuzzleCircuit::loadState(const TiXmlElement& element)
{
    savedPieces.clear();
    savedTiles.clear();
    static const char* const kPieceNames[3] = {"row", "col", "rotation"};
    static const char* const kTileNames[3] = {"id", "row", "col"};
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const KaString name = child->Value();
        if (name == "Piece") {
            PieceData d{0, 0, 0};
            int32_t* values[3] = {&d.row, &d.col, &d.rotation};
            if (!readTriple(*child, kPieceNames, values))
                continue;
            // Only quarter turns are a piece's; beyond, its next turn would overflow.
            if (d.rotation != 0 && d.rotation != 90 && d.rotation != 180 && d.rotation != 270) {
                KaLog("[PuzzleCircuit] load - piece %dx%d: rotation %d is no quarter turn, skipped\n", d.row, d.col,
                      d.rotation);
                continue;
            }
            // Caps the list at the number of board positions, however many elements the save
            // holds; repeated positions count towards the cap.
            if (savedPieces.size() >= unsigned(kRows * kColumns)) {
                KaLog("[PuzzleCircuit] load - more than %d pieces: the rest ignored\n", kRows * kColumns);
                continue;
            }
            savedPieces.pushBack(d);
        } else if (name == "Tile") {
            TileData d{0, 0, 0};
            int32_t* values[3] = {&d.id, &d.row, &d.col};
            if (!readTriple(*child, kTileNames, values))
                continue;
            if (d.row < 0 || d.row >= kRows || d.col < 0 || d.col >= kTileColumns) {
                KaLog("[PuzzleCircuit] load - tile %d on %dx%d, off the board: left in the stock\n", d.id, d.row,
                      d.col);
                continue;
            }
            if (savedTiles.size() >= unsigned(kTiles)) {
                KaLog("[PuzzleCircuit] load - more than %d tiles: the rest ignored\n", kTiles);
                continue;
            }
            savedTiles.pushBack(d);
        }
    }
}

// ------------------------------------------------------- the tile moves

void PuzzleCircuit::playClick()
{
    const KaString sound = guiString(gui, "soundClick");
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
}

// column must be 0 or 1, since 1 - column names the one to hide. The arrow leading to the column
// already shown is disabled. stockColumn also decides which slot a drop or tap on a stock row
// reaches.
void PuzzleCircuit::showStockColumn(int column)
{
    stockColumn = column;
    if (KaButtonLayout* left = guiButton(gui, "leftArrow"))
        left->setEnable(column != 0);
    if (KaButtonLayout* right = guiButton(gui, "rightArrow"))
        right->setEnable(column != 1);
    for (int r = 0; r < kRows; ++r) {
        guiSetVisible(gui, gridName("cartouchePos", r, "child", column), true);
        guiSetVisible(gui, gridName("cartouchePos", r, "child", 1 - column), false);
    }
}

bool PuzzleCircuit::onLeftArrow()
{
    if (gui.loaded)
        showStockColumn(0);
    return false;
}

bool PuzzleCircuit::onRightArrow()
{
    if (gui.loaded)
        showStockColumn(1);
    return false;
}

// Detaches the tile, attaches it to its new place and records that place. row and col are left
// alone, so the caller must set them to agree. A null target only detaches and clears
// restingLayout.
void PuzzleCircuit::moveTile(Tile& tile, KaI3DObject2* to)
{
    if (KaI3DObject2* parent = tile.parent())
        parent->removeChild(&tile);
    if (to)
        to->addChild(&tile);
    tile.restingLayout = to;
}

// Turns a visible stock row into a slot index. With five rows and the second column showing, row 2
// gives 2 + 5 * 1 = 7, the row that buildTiles gave tile 7.
Tile* PuzzleCircuit::restingStockTile(int row)
{
    return restingTileAt(row + kRows * stockColumn, -1);
}

// Fills place and rootSize for the KaDragFrame::holds tests. Callers may use them only when it
// returns true, which takes an open GUI with its root layout.
bool PuzzleCircuit::pointerPlace(KaVector3f32& place, KaVector3f32& rootSize)
{
    KaLayout* root = gui.loaded ? guiNode(gui, kName) : nullptr;
    return root && KaDragFrame::fromCorner(*root, KaInputMgr::instance()->position(0), place, rootSize);
}

namespace {

// Clears the matched look, not the codes: a side with code 1 or 2 goes on showing its off sprite.
void marksOff(Tile& tile)
{
    tile.setEdgeLight(false, "left");
    tile.setEdgeLight(false, "up");
    tile.setEdgeLight(false, "right");
    tile.setEdgeLight(false, "down");
}

// A rectangle of the moves: the contract names them all, so a missing one
// takes nothing, silently.
KaLayout* dropLayout(const KaLuaGUI& gui, const KaString& name)
{
    return dynamic_cast<KaLayout*>(gui.layout(name));
}

} // namespace

// Lifts a tile out of its slot and hangs it under the root to follow the pointer; refused while
// another tile is held. row, col and restingLayout go on naming the place it left, which onTileUp
// needs for a swap or a return.
bool PuzzleCircuit::onTileDown(int id)
{
    Tile* t = findTileById(id);
    KaLayout* root = gui.loaded ? guiNode(gui, kName) : nullptr;
    if (!t || draggedTile || !root)
        return false;
    playClick();
    if (KaI3DObject2* parent = t->parent()) {
        // Under the root it keeps its size on screen.
        const KaVector3f32 rootSize = root->size();
        if (KaLayout* holder = dynamic_cast<KaLayout*>(parent))
            if (rootSize.x > 0.0f && rootSize.y > 0.0f) {
                // Sizes are shares of the parent, so the tile is rescaled for its new one: lifted
                // from a holder 100 wide under a root 1000 wide, it becomes 0.1 of the root.
                const KaVector3f32 size = holder->size();
                t->setSize(KaVector3f32(size.x / rootSize.x, size.y / rootSize.y, t->userSize().z));
            }
        t->restingLayout = parent;
        parent->removeChild(t);
    }
    root->addChild(t);
    draggedTile = t;
    marksOff(*t);
    // Armed before the call below, so that onMouseMove both puts the tile under the pointer and
    // runs checkTiles. draggedTile has to be set by then, or that call returns at once.
    recheckOnMove = true;
    onMouseMove(0);
    return false;
}

bool PuzzleCircuit::onMouseMove(unsigned int)
{
    if (!draggedTile || !gui.loaded)
        return false;
    KaLayout* root = guiNode(gui, kName);
    KaVector3f32 shares;
    if (root && KaDragFrame::sharesIn(*root, KaInputMgr::instance()->position(0), shares))
        draggedTile->setPosition(shares);
    // One check per lift is enough: further moves change only the tile's position on screen, which
    // checkTiles does not read.
    if (recheckOnMove) {
        // The lifted tile counts as missing at once.
        recheckOnMove = false;
        checkTiles();
    }
    return false;
}

// Ends a drag. Board slots are tried first, then the stock rows, and failing both the tile returns
// to where it was. A tile already resting at the target trades places with the dropped one.
bool PuzzleCircuit::onTileUp(int id)
{
    Tile* t = findTileById(id);
    if (!t || !draggedTile || draggedTile != t || !gui.loaded)
        return false;
    Tile& d = *t;
    playClick();
    // Undoes the share and position used under the root, so that the tile again fills its slot
    // from the middle.
    d.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    d.setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));

    KaVector3f32 place;
    KaVector3f32 rootSize;
    bool dropped = false;
    if (pointerPlace(place, rootSize)) {
        for (int i = 0; i < kRows && !dropped; ++i) {
            for (int j = 0; j < kTileColumns && !dropped; ++j) {
                KaLayout* slot = dropLayout(gui, gridName("tileRow", i, "Col", j));
                if (!slot || !KaDragFrame::holds(*slot, rootSize, place))
                    continue;
                // The occupant has to move before d does, because moving d overwrites the
                // restingLayout, row and col that o takes over. If d came from stock slot 7 and
                // lands on row 1, column 0, o gets row 7 and col -1, and d gets row 1 and col 0.
                if (Tile* o = restingTileAt(i, j)) {
                    moveTile(*o, d.restingLayout);
                    o->row = d.row;
                    o->col = d.col;
                    marksOff(*o);
                }
                moveTile(d, slot);
                d.row = i;
                d.col = j;
                dropped = true;
            }
        }
        for (int i = 0; i < kRows && !dropped; ++i) {
            // The whole stock row is the drop target, while the tile lands in that row's child for
            // the column now showing.
            KaLayout* stockRow = dropLayout(gui, numberedName("cartouchePos", i));
            if (!stockRow || !KaDragFrame::holds(*stockRow, rootSize, place))
                continue;
            marksOff(d);
            KaLayout* slot = guiNode(gui, gridName("cartouchePos", i, "child", stockColumn));
            if (Tile* o = restingStockTile(i)) {
                moveTile(*o, d.restingLayout);
                o->row = d.row;
                o->col = d.col;
            }
            moveTile(d, slot);
            d.row = i + kRows * stockColumn;
            d.col = -1;
            dropped = true;
        }
    }
    // Never left on the root: back where it was lifted from.
    if (!dropped)
        moveTile(d, d.restingLayout);
    // Cleared before the check, so that restingTileAt counts the dropped tile again.
    draggedTile = nullptr;
    checkTiles();
    return false;
}

// The release arrives through m_drag and not through the tile, so the drag ends wherever the
// pointer is let go.
bool PuzzleCircuit::onPointerReleased(unsigned int)
{
    if (draggedTile)
        onTileUp(draggedTile->id);
    return false;
}

// When tapSelection gives back no tile there is nothing to trade and the tap ends here. Otherwise
// the two tiles exchange slots, row and col, and the selection is dropped.
bool PuzzleCircuit::onTileTapped(int id)
{
    Tile* t = findTileById(id);
    if (!t || !gui.loaded)
        return false;
    Tile* s = tapSelection(tiles, *t);
    if (!s)
        return false;
    // Both places are noted first because moveTile overwrites restingLayout. Detaching t then
    // empties its slot before s moves in.
    KaI3DObject2* tPlace = t->restingLayout;
    KaI3DObject2* sPlace = s->restingLayout;
    moveTile(*t, nullptr);
    moveTile(*s, tPlace);
    moveTile(*t, sPlace);
    std::swap(t->row, s->row);
    std::swap(t->col, s->col);
    s->setSelected(false);
    checkTiles();
    return false;
}

// Sends the selected tile to an empty place under the pointer, board slots before stock rows.
// Without a selection, or with the pointer over no free place, nothing changes and the selection
// stays.
bool PuzzleCircuit::onBoardTapped()
{
    Tile* s = findSelectedTile();
    KaVector3f32 place;
    KaVector3f32 rootSize;
    if (!s || !gui.loaded || !pointerPlace(place, rootSize))
        return false;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kTileColumns; ++j) {
            KaLayout* slot = dropLayout(gui, gridName("tileRow", i, "Col", j));
            // An occupied slot is passed over: the tap on a tile ends here.
            if (!slot || slot->childCount() > 0 || !KaDragFrame::holds(*slot, rootSize, place))
                continue;
            moveTile(*s, slot);
            s->row = i;
            s->col = j;
            s->setSelected(false);
            checkTiles();
            return false;
        }
    }
    for (int i = 0; i < kRows; ++i) {
        KaLayout* stockRow = dropLayout(gui, numberedName("cartouchePos", i));
        // The tap is tested against the whole row, but it is the slot in the column now showing
        // that must be empty and that takes the tile.
        KaLayout* slot = dropLayout(gui, gridName("cartouchePos", i, "child", stockColumn));
        if (!stockRow || !slot || slot->childCount() > 0 || !KaDragFrame::holds(*stockRow, rootSize, place))
            continue;
        moveTile(*s, slot);
        s->row = i + kRows * stockColumn;
        s->col = -1;
        s->setSelected(false);
        checkTiles();
        return false;
    }
    return false;
}

// rotation starts at 0 and the real angle comes last, through setRotation, which turns the picture
// and derives the connectors together.
Piece::Piece(PuzzleCircuit& circuit, int pieceId, const KaString& image, int pieceRow, int pieceCol, int pieceType,
             int degrees)
    : id(pieceId),
      imagePath(image),
      row(pieceRow),
      col(pieceCol),
      rotation(0),
      type(pieceType),
      left(false),
      up(false),
      right(false),
      down(false),
      // The first evaluation, run at every start, sets all three.
      lit(false),
      dangling(true),
      shorted(true),
      visited(false),
      m_circuit(circuit)
{
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    updateConnectors();
    if (!image.isEmpty())
        sprite.load(KaPath(image));
    sprite.setSizeType(KaILayout::Percent);
    sprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    addChild(&sprite);
    setRotation(degrees);
}

// sprite is a member and is destroyed before the base class's destructor runs, so it is taken off
// the child list first.
Piece::~Piece()
{
    removeChild(&sprite);
}

// Keeps the angle, the picture and the connectors in step. It does not evaluate the circuit:
// onClicked calls updateCircuit itself, and restored rotations wait for startTimeRun.
void Piece::setRotation(int degrees)
{
    rotation = degrees;
    // The quaternion takes half the angle: 90 degrees gives a sine and cosine of 0.707 each, so
    // (0, 0, -0.707, 0.707), a turn about z.
    const float a = float(degrees) * 3.1415927f / 180.0f;
    // Clockwise on screen, the picture with it.
    KaButtonLayout::setRotation(KaQuaternion(0.0f, 0.0f, -std::sin(a / 2.0f), std::cos(a / 2.0f)));
    updateConnectors();
}

void Piece::updateConnectors()
{
    // A type outside 0 to 2 has no row in the table and keeps all four sides closed.
    left = up = right = down = false;
    if (type < 0 || type > 2)
        return;
    // The connectors at rotation 0, in the order left, up, right, down.
    static const bool kAtRest[3][4] = {
        {true, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    // Only the four play rotations have a shape; any other value (a turn
    // left off a quarter, 360, a negative one) connects every side.
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270) {
        left = up = right = down = true;
        return;
    }
    // Each quarter clockwise moves every connector one step: left to up,
    // up to right, right to down, down to left.
    const int steps = rotation / 90;
    // Type 2 connects left and up at rest. At 90, steps is 1 and they become up and right; at 270,
    // steps is 3 and they become down and left.
    bool* const sides[4] = {&left, &up, &right, &down};
    for (int k = 0; k < 4; ++k)
        *sides[(k + steps) % 4] = kAtRest[type][k];
}

// One quarter clockwise per click, wrapping from 270 to 0. The whole board is evaluated
// afterwards, since a turn can open or close joints on each side and so change rows far from this
// piece.
bool Piece::onClicked()
{
    // Widened: a script's rotation near the int limit must not overflow.
    setRotation(int((int64_t(rotation) + 90) % 360));
    m_circuit.updateCircuit();
    return false;
}

// Only logs the lit flag, as the last updateCircuit left it.
void Piece::isOn()
{
    if (lit)
        KaLog("[Piece] isOn - piece %d (%dx%d) is ON\n", id, row, col);
    else
        KaLog("[Piece] isOn - piece %d (%dx%d) is OFF\n", id, row, col);
}

void Piece::setShorted(bool b)
{
    shorted = b;
}

const char* const Tile::kScript = "Puzzles/PuzzleCircuit/PuzzleCircuitTile.lua";

// A new tile belongs to the stock, with col -1 and its slot's index as row. The codes are set and
// the tile's own GUI is loaded before the setEdgeLight calls at the end, which choose sprites by
// code and do nothing without that GUI.
Tile::Tile(int tileId, const KaString& image, int stockIndex, const KaString& codes)
    : circuit(nullptr),
      imagePath(image),
      id(tileId),
      row(stockIndex),
      col(-1),
      left(0),
      up(0),
      right(0),
      down(0),
      restingLayout(nullptr),
      selected(false),
      m_tileLayout(nullptr)
{
    // Presses reach the board beneath too (the tap scheme's root button).
    clickPassThrough = true;
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    setEdgeCodes(codes);
    if (!image.isEmpty())
        imageSprite.load(KaPath(image));
    imageSprite.setSizeType(KaILayout::Percent);
    imageSprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    addChild(&imageSprite);
    hitZone.setSizeType(KaILayout::Percent);
    // Twice the tile's size in each direction, so a press close beside the picture takes it too.
    hitZone.setSize(KaVector3f32(2.0f, 2.0f, 0.0f));
    setHitZone(&hitZone);
    gui.load(KaPath(kScript));
    m_tileLayout = guiNode(gui, "tile");
    if (m_tileLayout)
        addChild(m_tileLayout);
    setEdgeLight(false, "up");
    setEdgeLight(false, "right");
    setEdgeLight(false, "down");
    setEdgeLight(false, "left");
}

// The layout comes from the tile's own GUI, so it is detached before the unload. The hit zone and
// picture are members and must be let go before they are destroyed.
Tile::~Tile()
{
    if (m_tileLayout && m_tileLayout->parent() == this)
        removeChild(m_tileLayout);
    m_tileLayout = nullptr;
    gui.unload();
    setHitZone(nullptr);
    removeChild(&imageSprite);
}

// The text runs clockwise from the top: 1:0:2:1 sets up 1, right 0, down 2, left 1. The array
// starts from the present codes, so an entry the scan does not fill in keeps its value.
void Tile::setEdgeCodes(const KaString& text)
{
    int codes[4] = {up, right, down, left};
    NumberList(text.c_str(), NumberListStyle::Colons).scan(codes);
    up = codes[0];
    right = codes[1];
    down = codes[2];
    left = codes[3];
}

// An unknown side yields 0, for which setEdgeLight shows no sprite.
int Tile::edgeCode(const KaString& side) const
{
    if (side == "up")
        return up;
    if (side == "right")
        return right;
    if (side == "down")
        return down;
    if (side == "left")
        return left;
    return 0;
}

// Each side has four sprites, an on and an off for code 1 and for code 2. All are hidden first and
// at most one is shown again: with right = 2 and on true, that is right2on. A side with another
// code stays blank.
void Tile::setEdgeLight(bool on, const KaString& side)
{
    if (!gui.loaded)
        return;
    for (int n = 1; n <= 2; ++n) {
        const KaString stem = numberedName(side.c_str(), n);
        guiSetVisible(gui, stem + "on", false);
        guiSetVisible(gui, stem + "off", false);
    }
    const int code = edgeCode(side);
    if (code != 1 && code != 2)
        return;
    const KaString stem = numberedName(side.c_str(), code);
    guiSetVisible(gui, stem + "on", on);
    guiSetVisible(gui, stem + "off", !on);
}

void Tile::setSelected(bool b)
{
    selected = b;
    guiSetVisible(gui, "selected", b);
}

// Wired by buildTiles in the drag scheme only; onClicked is its counterpart for taps. Both pass
// the id, which the circuit looks up again.
bool Tile::onPressed()
{
    if (circuit)
        circuit->onTileDown(id);
    return false;
}

bool Tile::onClicked()
{
    if (circuit)
        circuit->onTileTapped(id);
    return false;
}

const PuzzleEntry PuzzleCircuit::entry = PuzzleEntryOf<PuzzleCircuit>::kit()
                                         .in("puzzleLayout")
                                         .holding(PuzzleEntry::HoldsScreen)
                                         .keptWhenTried("PuzzleCircuit")
                                         .startedBy(93, "PuzzleCircuitStart", PuzzleEntry::Covering);
