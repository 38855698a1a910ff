#pragma once
// The circuit: a board of 5 rows by 4 columns of pieces that clicks turn
// until current entering every row at the left edge reaches the five middle
// diodes at the right edge, and a board of 5 rows by 2 slots to fill with
// ten edge-coded tiles whose edges match the left and right diodes' codes
// and each other. The tiles count only while the five middle diodes are
// lit; the solving move disables the screen and wins 5 s later.
//
// Its GUI script gives "quit", "leftArrow", "rightArrow", the piece
// positions "pieceRow<r>Col<c>", the diodes "middleDiod<i>On|Off" and
// "rightDiodOn|Off", the slots "tileRow<r>Col<c>", the stock rows
// "cartouchePos<r>" and their slots "cartouchePos<r>child<c>", and the
// values "soundClick", "row<r>" (the pieces of a row, "type:rotation"
// joined by "-"), "Piece<type>" (their pictures), "Tile<k>Diods" and
// "Tile<k>" (a tile's codes and picture), "TileLeftDiods" and
// "TileRightDiods". A position without a piece, or a slot without a tile,
// counts as having no connector and as not matched.
//
// The stock shows one of its two columns; the arrows switch them. On the
// pointer platforms a tile is dragged onto a board slot or a stock row;
// elsewhere a tile is tapped, then a slot or another tile. The pieces'
// rotations and the board tiles' places stay between visits and in the
// saved game:
//   <PuzzleCircuit playedTime="…">
//     <Piece row="…" col="…" rotation="…"/> …
//     <Tile id="…" row="…" col="…"/> …
//   </PuzzleCircuit>
#include <cstdint>

#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

class PuzzleCircuit;

// A piece of the circuit's board: a T, a straight piece or an elbow that a
// click turns a quarter clockwise. Its connectors follow its type and
// rotation; the circuit's evaluation sets whether current reaches it,
// whether one of its connectors is open and whether it sits in a short.
// It fills the board position that holds it.


class Piece : public KaButtonLayout
{
public:
    // The circuit is the one whose board the piece's clicks re-evaluate.
    Piece(PuzzleCircuit& circuit, int id, const KaString& imagePath, int row, int col, int type, int rotation);
    // Safe at any time: the piece leaves the layout that holds it.
    ~Piece() override;

    // Degrees, clockwise; the connectors follow.
    void setRotation(int degrees);
    void updateConnectors();
    // A quarter turn, then the board evaluated; returns false.
    bool onClicked();
    // Diagnostic: logs whether current reaches the piece.
    void isOn();
    void setShorted(bool b);

    int id;
    KaString imagePath;
    int row;
    int col;
    int rotation;
    // 0 T, 1 straight, 2 elbow; anything else has no connector.
    int type;
    bool left;
    bool up;
    bool right;
    bool down;
    bool lit;
    bool dangling;
    bool shorted;
    KaSpriteLayout sprite;
    bool visited;

private:
    PuzzleCircuit& m_circuit;
};

// A tile of the circuit's second board: a code on each of its four edges,
// a mark per coded edge (lit when the edge matches what it faces) and a
// highlight while it is selected, all from its own GUI script
// "Puzzles/PuzzleCircuit/PuzzleCircuitTile.lua". It fills the slot that
// holds it and hears presses in an area twice its size, which it lets
// through to the widgets beneath.

class Tile : public KaButtonLayout
{
public:
    static const char* const kScript;

    // codes: "%d:%d:%d:%d", up, right, down, left.
    Tile(int id, const KaString& imagePath, int stockIndex, const KaString& codes);
    // Safe at any time: the tile leaves its slot and unloads its GUI.
    ~Tile() override;

    // Codes that do not scan keep their values.
    void setEdgeCodes(const KaString& text);
    // "up", "right", "down" or "left"; 0 for anything else.
    int edgeCode(const KaString& side) const;
    // The side's mark shown as matched (on) or not; an edge coded other
    // than 1 or 2 shows none.
    void setEdgeLight(bool on, const KaString& side);
    void setSelected(bool b);
    // Handed to the circuit with the tile's id: the press of a drag, the
    // tap's click. Both return false.
    bool onPressed();
    bool onClicked();

    // Hears the tile's handlers; may be null.
    PuzzleCircuit* circuit;
    KaString imagePath;
    KaLuaGUI gui;
    KaSpriteLayout imageSprite;
    KaLayout hitZone;
    int id;
    // Board row, or the stock index while col is -1.
    int row;
    int col;
    int left;
    int up;
    int right;
    int down;
    // The slot holding the tile; while it is dragged, the one it left.
    KaI3DObject2* restingLayout;
    bool selected;

private:
    KaLayout* m_tileLayout;
};

// A piece's rotation (degrees) kept between visits.
struct PieceData
{
    int32_t row;
    int32_t col;
    int32_t rotation;
};

// A board tile's place kept between visits: col is 0 or 1.
struct TileData
{
    int32_t id;
    int32_t row;
    int32_t col;
};

struct PuzzleEntry;

class PuzzleCircuit : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kRows = 5;
    static const int kColumns = 4;
    static const int kTileColumns = 2;
    // The fifth copies the fourth: the last row drives none.
    static const int kDiodes = 5;
    // Ten stock slots: more tiles would have nowhere to go.
    static const int kTiles = 10;

    PuzzleCircuit(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleCircuit() override;

    Piece* findPieceAt(int row, int col);
    Piece* findPieceById(int id);
    // The current evaluated from scratch, the middle diodes shown, then the
    // tile check; the click sound first.
    void updateCircuit();

    // A board position never finds a stock tile (col -1).
    Tile* findTileAt(int row, int col);
    Tile* findTileById(int id);
    Tile* findSelectedTile();
    // The five middle diodes lit; otherwise every tile's marks go off.
    bool checkPieces();
    void checkTiles();
    // Everything disabled, the skip too, and the win armed 5 s ahead.
    void onVictory();

    // The stock's column 0 or 1 shown, its arrow disabled, the other's
    // enabled. Both return false.
    bool onLeftArrow();
    bool onRightArrow();
    // The drag scheme: a tile lifted onto the root layout, following the
    // pointer, dropped at the release on the board slot or stock row under
    // it (the occupant taking its former place) or put back. All return
    // false.
    bool onTileDown(int id);
    bool onMouseMove(unsigned int pointer);
    bool onTileUp(int id);
    bool onPointerReleased(unsigned int pointer);
    // The tap scheme: a tile selected, deselected or swapped with the
    // selected one; the selected tile moved to the empty slot tapped.
    bool onTileTapped(int id);
    bool onBoardTapped();

    // The pointer from the root layout's lower-left corner, and its size;
    // false without the root or while it has no size.
    bool pointerPlace(KaVector3f32& place, KaVector3f32& rootSize);

    Tile* draggedTile;
    KaArray<Piece*> pieces;
    KaArray<Tile*> tiles;
    int leftCodes[kRows];
    int rightCodes[kRows];
    // The arrangement of the last ended visit, or of the last load.
    KaArray<PieceData> savedPieces;
    KaArray<TileData> savedTiles;
    // The stock column shown, 0 or 1.
    int stockColumn;
    // A tile was lifted: the next move runs the tile check.
    bool recheckOnMove;

protected:
    bool isSolved() const override { return m_solved; }
    KaArray<KaString> pieceButtons() const override;
    void bindWidgets() override;
    void readValues() override;
    // The arrangement evaluated once the overlay is up, so that a solved
    // one disables its skip with the rest.
    void startTimeRun() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    // The tile on that board slot, unless it is the one being dragged.
    Tile* restingTileAt(int row, int col);
    // Lights the side's mark when a equals b, else sets it off; false then.
    static bool matchEdge(Tile& tile, const char* side, int a, int b);
    void releaseBoards();
    void buildPieces();
    void buildTiles();
    // The saved rotations and board places laid on the boards just built.
    void restoreArrangement();
    void showStockColumn(int column);
    // The tile taken off whatever holds it and laid in the layout, which
    // becomes its resting place.
    static void moveTile(Tile& tile, KaI3DObject2* to);
    // The tile that rests on stock slot (row, column shown), not dragged.
    Tile* restingStockTile(int row);
    void playClick();
    void removeSchemeInput();

    // The last tile check passed.
    bool m_solved;
    // The board's holes were logged this visit.
    bool m_reportedHole;
    // This visit drags its tiles (else they are tapped).
    bool m_drags;
    KaDrag m_drag;
    // The board's taps, while open without drags.
    KaConnections m_boardTap;
    // The pieces' clicks, until the visit's end.
    KaConnections m_pieceClicks;
};
