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
// "rightDiodOn|Off", the slots "tileRow<r>Col<c>", the stock slots
// "cartouchePos<r>child<c>", and the value "soundClick". A position without
// a piece, or a slot without a tile, counts as having no connector and as
// not matched.
#include "CircuitPiece.h"
#include "Tile.h"
#include "puzzlekit/Puzzle.h"

class PuzzleCircuit : public Puzzle
{
public:
    static const int kRows = 5;
    static const int kColumns = 4;
    static const int kTileColumns = 2;
    // The fifth copies the fourth: the last row drives none.
    static const int kDiodes = 5;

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

    Tile* draggedTile;
    KaArray<Piece*> pieces;
    KaArray<Tile*> tiles;
    int leftCodes[kRows];
    int rightCodes[kRows];

protected:
    bool isSolved() const override { return m_solved; }
    KaArray<KaString> pieceButtons() const override;
    void teardown() override;

private:
    // The tile on that board slot, unless it is the one being dragged.
    Tile* restingTileAt(int row, int col);
    // Lights the side's mark when a equals b, else sets it off; false then.
    static bool matchEdge(Tile& tile, const char* side, int a, int b);
    void releaseBoards();

    // The last tile check passed.
    bool m_solved;
    // The board's holes were logged this visit.
    bool m_reportedHole;
};
