#pragma once
// The crate: a board of 25 tiles, five rows of five, each flipped between
// up and down by a click. Beside every row and above every column stand
// indicators that light while that line of the board has the signature of
// the same line of the solution: as many down tiles, as many of them next
// to another down tile along the line, as many alone. The crate is won 2 s
// after the board equals the solution; "block" then catches the clicks and
// "quit" stays usable (leaving in the delay cancels the win).
//
// The script opens it in a numbered variant, which picks the background,
// the solution, the indicators and their layout, and which the three end
// functions ("PuzzleCaisseWin", "PuzzleCaisseSkip", "PuzzleCaisseExit")
// receive as their argument. The tiles are made at every start and let go
// at every end; their states stay between visits and in the saved game.
//
// Its GUI script gives the layout "PuzzleCaisse", "quit", "background",
// the slots "tile0" … "tile24", "block", "indicators<v>", the optional
// indicator sprites "indic<v>Up<column>-<m>" and "indic<v>Side<row>-<m>",
// "arrowsUp", "arrowsDown", "sanglesUp" and "sanglesDown"; its text values
// "Background<v>", "Solution<v>" (25 tokens "0" or "1" joined by "-"),
// "TileUp", "TileDown", "soundClick", "indicatorUp", "indicatorSide" and
// "skipDelay". The saved element is
//   <PuzzleCaisse playedTime="…"><Tile down="0|1"/> …</PuzzleCaisse>
#include "puzzlekit/Puzzle.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

class PuzzleCaisse;

// A tile of the crate, filling its slot: the face of its state at rest,
// the other one while it is pressed.
class PuzzleCaisseTile : public KaButtonLayout
{
public:
    PuzzleCaisseTile(PuzzleCaisse& crate, int id, const KaString& upPath, const KaString& downPath);
    ~PuzzleCaisseTile() override;

    // Flips this tile alone, then the crate redraws and tests its board.
    bool onClick();
    void setDown(bool d);

    int id;
    KaString upPath;
    KaString downPath;
    KaSpriteLayout upSprite;
    KaSpriteLayout downSprite;
    bool down;

private:
    PuzzleCaisse& m_crate;
};

struct PuzzleEntry;

class PuzzleCaisse : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kSide = 5;
    static const int kTiles = kSide * kSide;

    // The down tokens of one line of five, and how they lie.
    struct LineSignature
    {
        int count = 0;
        // Next to another down token along the line.
        int joined = 0;
        // With no down neighbour.
        int single = 0;
        bool operator==(const LineSignature& other) const
        {
            return count == other.count && joined == other.joined && single == other.single;
        }
    };

    PuzzleCaisse(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleCaisse() override;

    // Opens the crate in that variant; an enter while it is open changes
    // nothing.
    void enter(int v);
    // The click sound, the indicators from the board, then the victory
    // test; true when the board is the solution.
    bool refresh();

    // The board as tokens "1" (down) and "0" (up) joined by "-".
    KaString boardText() const;
    // Row (column false) or column k of a board's tokens; a token the text
    // lacks counts as "0".
    static LineSignature lineSignature(const KaArray<KaString>& tokens, int k, bool column);

    KaArray<PuzzleCaisseTile*> tiles;
    // Each tile's down state as the last visit left it, or the saved game.
    KaArray<bool> downStates;
    int variant;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    bool holdsVictoryDelay() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    void decideEnd(VisitEnd& end) override;

private:
    KaString variantName(const char* stem) const;
    // The click sound and every indicator.
    void drawIndicators();
    void drawLineIndicators(int k, const char* side, const char* picture, const LineSignature& solution,
                            const LineSignature& board);

    // The variant's solution, read as the crate opens.
    KaString m_solution;
    // The tiles' clicks, until the visit's end.
    KaConnections m_tileClicks;
};
