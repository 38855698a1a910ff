#include "PuzzleCircuit.h"

#include <cmath>

#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"
#include "media/KaSoundManager.h"

namespace {

Puzzle::Settings circuitSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleCircuit";
    settings.clearsInGame = true;
    settings.victoryDelay = 5;
    // The visit's first evaluation runs the tile check, which wins itself.
    settings.testsVictoryOnEnter = false;
    return settings;
}

KaString gridName(const char* stem, int row, const char* middle, int col)
{
    KaString name;
    name.format("%s%d%s%d", stem, row, middle, col);
    return name;
}

} // namespace

PuzzleCircuit::PuzzleCircuit(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, circuitSettings()),
      draggedTile(nullptr),
      leftCodes{0, 0, 0, 0, 0},
      rightCodes{0, 0, 0, 0, 0},
      m_solved(false),
      m_reportedHole(false)
{
}

PuzzleCircuit::~PuzzleCircuit()
{
    // Left open (the controller closes it first): the boards go now.
    for (unsigned int i = 0; i < pieces.size(); ++i)
        delete pieces[i];
    for (unsigned int i = 0; i < tiles.size(); ++i)
        delete tiles[i];
}

Piece* PuzzleCircuit::findPieceAt(int row, int col)
{
    for (unsigned int i = 0; i < pieces.size(); ++i)
        if (pieces[i]->row == row && pieces[i]->col == col)
            return pieces[i];
    return nullptr;
}

Piece* PuzzleCircuit::findPieceById(int id)
{
    for (unsigned int i = 0; i < pieces.size(); ++i)
        if (pieces[i]->id == id)
            return pieces[i];
    return nullptr;
}

void PuzzleCircuit::updateCircuit()
{
    // Closed, there is no board to show it on.
    if (!gui.loaded)
        return;
    const KaString sound = guiString(gui, "soundClick");
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");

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
        KaArray<int> stack;
        KaArray<int> pushed;
        bool shorted = false;
        Piece* h = findPieceAt(r, 0);
        if (h && h->left) {
            h->lit = true;
            if (h->dangling || h->shorted) {
                h->visited = true;
                h->lit = false;
            } else {
                stack.pushBack(h->id);
                pushed.pushBack(h->id);
            }
        }
        while (stack.size() > 0) {
            Piece* o = findPieceById(stack[stack.size() - 1]);
            if (!o) {
                stack.remove(stack.size() - 1);
                continue;
            }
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
        if (shorted) {
            for (unsigned int k = 0; k < pushed.size(); ++k) {
                if (Piece* p = findPieceById(pushed[k])) {
                    p->setShorted(true);
                    p->lit = false;
                }
            }
        }
    }

    for (int j = 0; j < kDiodes - 1; ++j) {
        const Piece* p = findPieceAt(j, kColumns - 1);
        const bool on = p && p->lit && p->right;
        guiSetVisible(gui, numberedName("middleDiod", j) + "On", on);
        guiSetVisible(gui, numberedName("middleDiod", j) + "Off", !on);
    }
    // Kept as the board was drawn: the fifth diode shows the fourth's state.
    const KaString last = numberedName("middleDiod", kDiodes - 1);
    const KaString copied = numberedName("middleDiod", kDiodes - 2);
    if (KaSpriteLayout* off = guiSprite(gui, copied + "Off"))
        guiSetVisible(gui, last + "Off", off->visible());
    if (KaSpriteLayout* on = guiSprite(gui, copied + "On"))
        guiSetVisible(gui, last + "On", on->visible());

    checkTiles();
}

Tile* PuzzleCircuit::findTileAt(int row, int col)
{
    for (unsigned int i = 0; i < tiles.size(); ++i)
        if (tiles[i]->row == row && tiles[i]->col == col)
            return tiles[i];
    return nullptr;
}

Tile* PuzzleCircuit::findTileById(int id)
{
    for (unsigned int i = 0; i < tiles.size(); ++i)
        if (tiles[i]->id == id)
            return tiles[i];
    return nullptr;
}

Tile* PuzzleCircuit::findSelectedTile()
{
    for (unsigned int i = 0; i < tiles.size(); ++i)
        if (tiles[i]->selected)
            return tiles[i];
    return nullptr;
}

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

Tile* PuzzleCircuit::restingTileAt(int row, int col)
{
    Tile* tile = findTileAt(row, col);
    return tile && tile != draggedTile ? tile : nullptr;
}

bool PuzzleCircuit::matchEdge(Tile& tile, const char* side, int a, int b)
{
    tile.setEdgeLight(a == b, side);
    return a == b;
}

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
            Tile* v = restingTileAt(i, j);
            if (!v) {
                ok = false;
                continue;
            }
            v->setEdgeLight(false, "left");
            v->setEdgeLight(false, "up");
            v->setEdgeLight(false, "right");
            v->setEdgeLight(false, "down");
            if (j == 0) {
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

void PuzzleCircuit::teardown()
{
    releaseBoards();
    m_solved = false;
    m_reportedHole = false;
}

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

Piece::~Piece()
{
    removeChild(&sprite);
}

void Piece::setRotation(int degrees)
{
    rotation = degrees;
    const float a = float(degrees) * 3.1415927f / 180.0f;
    // Clockwise on screen, the picture with it.
    KaButtonLayout::setRotation(KaQuaternion(0.0f, 0.0f, -std::sin(a / 2.0f), std::cos(a / 2.0f)));
    updateConnectors();
}

void Piece::updateConnectors()
{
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
    bool* const sides[4] = {&left, &up, &right, &down};
    for (int k = 0; k < 4; ++k)
        *sides[(k + steps) % 4] = kAtRest[type][k];
}

bool Piece::onClicked()
{
    setRotation((rotation + 90) % 360);
    m_circuit.updateCircuit();
    return false;
}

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

Tile::Tile(int tileId, const KaString& image, int stockIndex, const KaString& codes)
    : imagePath(image),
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

Tile::~Tile()
{
    if (m_tileLayout && m_tileLayout->parent() == this)
        removeChild(m_tileLayout);
    m_tileLayout = nullptr;
    gui.unload();
    setHitZone(nullptr);
    removeChild(&imageSprite);
}

void Tile::setEdgeCodes(const KaString& text)
{
    text.scanf("%d:%d:%d:%d", &up, &right, &down, &left);
}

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
