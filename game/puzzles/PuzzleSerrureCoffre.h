#pragma once
// The safe's lock: three drum dials side by side, each showing one of six
// symbols with the one before above it and the one after below. A dial is
// rolled by dragging it: its strip follows the pointer, and a release half
// a dial's height away turns it one symbol on (upwards) or back
// (downwards). At the fixed combination 2-0-4 the latch slides away
// ("lockDown") and the lock is won 2 s after it stops. The panorama stays
// drawn behind the lock, its markers hidden. The dials keep their symbols
// between visits and in the saved game; only a new game sets them back to
// 4-4-4. The victory is tested after a release only: a lock that opens on
// the combination waits for a click on a dial.
//
// Its GUI script gives the root button "PuzzleSerrureCoffre", the dials
// "bouton0" … "bouton2" with their strips "bouton<i>Layout" and sprites
// "bouton<i>SpriteUp", "bouton<i>SpriteMiddle", "bouton<i>SpriteDown", the
// latch "loquet" with its slide "lockDown", and "quit"; its text values
// "file0" … "file2" (each dial's picture base: "<base>1.png" …
// "<base>6.png" show the symbols 0 … 5) and "skipDelay". The saved element
// is
//   <PuzzleSerrureCoffre playedTime="…" states="s0-s1-s2"/>
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

struct PuzzleEntry;

class PuzzleSerrureCoffre : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kDials = 3;
    static const int kSymbols = 6;

    PuzzleSerrureCoffre(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleSerrureCoffre() override;

    // The picture of a symbol: base, then symbol + 1, as a normalised path.
    static KaString symbolPicture(const KaString& base, int symbol);
    // The states as the save writes them, "%d" joined by "-".
    KaString statesText() const;

    // Redraws the three dials from their states, their strips centred.
    void updateDials();
    // A dial pressed: its drag starts, unless one is held already.
    bool onDialPressed(int dial);
    // The held dial's strip follows the pointer, within half a dial of its
    // place either way.
    bool onMouseMove(unsigned int pointer);
    // Any release ends the drag; a held dial turns when the pointer went
    // half its height, then the victory is tested.
    bool onMouseUp(unsigned int pointer);
    // True when it started the victory.
    bool checkVictory();
    // The latch is down: the 2 s delay starts.
    bool onLockDownFinished();

    bool dragging;
    // Where the pointer was pressed, engine coordinates.
    KaVector2s32 pressPosition;
    // Symbols 0 to 5.
    int states[kDials];
    // The held dial, or -1.
    int selectedDial;

protected:
    void bindWidgets() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    // The pointer's release and moves, while open.
    KaDrag m_drag;
};
