#pragma once
// The bas-relief: three wheels of eight carved parts, each part a numbered
// picture. A wheel button turns its wheel one slot on; the two exchange
// buttons swap the parts where wheel 0 meets wheel 1 (its slot 3 and their
// slot 7) and wheel 2 (its slot 5 and their slot 1). It is won 5 s after
// the move that puts every part where the solution wants it. Moves are
// instant, without sound. A skip runs the warp script's "Exit" function
// before its "Skip" one. The parts keep their slots between visits and in
// the saved game; the first visit of a game takes the script's "init", and
// so do saved wheels that do not hold the parts of "init".
//
// Its GUI script gives the root button "PuzzleBasRelief", the buttons
// "wheelButton0" … "wheelButton2", "leftButton", "rightButton" and "quit",
// the holders "wheel<w>Part<k>Holder" and their sprites "wheel<w>Part<k>",
// and the values "solution0" … "solution2", "init0" … "init2" (eight
// numbers joined by "-"), "spriteName" (the pictures' stem: part n shows
// "<stem><n as %.4d>.png") and "skipDelay". The saved element is
//   <PuzzleBasRelief playedTime="…" tiles="p0-p1-…-p23"/>
#include "puzzlekit/Puzzle.h"

struct PuzzleEntry;

class PuzzleBasRelief : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kWheels = 3;
    static const int kParts = 8;

    PuzzleBasRelief(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleBasRelief() override;

    // The picture of a part: the stem, the number in four digits at least,
    // ".png", as a normalised path.
    static KaString partPicture(const KaString& stem, int part);
    // The 24 parts as the save writes them, wheel by wheel, joined by "-".
    KaString tilesText() const;

    // Every part of the wheel one slot on, the last to slot 0; then drawn
    // and the victory tested.
    void rotateWheel(int wheel);
    // Each part sprite shows its part's picture.
    void refreshParts();
    // The victory test of a move: true when it started the victory, else
    // the first slot that differs is logged.
    bool onVictory();

    // The handlers; all return false.
    bool onWheelButton(int wheel);
    bool onLeftButton();
    bool onRightButton();

    int mSolution[kWheels][kParts];
    int mIndex[kWheels][kParts];
    // The next visit takes its parts from "init".
    bool pendingInit;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    void afterLeaving(const VisitEnd& end) override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    void swapParts(int wheelA, int slotA, int wheelB, int slotB);
};
