#pragma once
// The column: eight pins, each press turning one a quarter on (four
// positions); open when the eight positions form the solution. The solved
// column stands for 2 s, then every pin falls back to its first picture for
// 1 s, then the puzzle closes with its win. The pins stay as the player
// left them between visits and in the saved game; only a new game clears
// them.
//
// Its GUI script gives the root button "PuzzleColonne", the pins "pin0" …
// "pin7" with their pictures "pin<i>Sprite" and "quit"; its text values
// "pinBaseFile" (the pictures "<base>0001.png" … "<base>0004.png" show the
// positions 0 … 3), "solution" ("%d-%d-%d-%d-%d-%d-%d-%d" positions) and
// "skipDelay". The saved element is
//   <PuzzleColonne playedTime="…" states="s0-s1-s2-s3-s4-s5-s6-s7"/>
#include "puzzlekit/Puzzle.h"

struct PuzzleEntry;

class PuzzleColonne : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kPins = 8;
    static const int kPositions = 4;

    PuzzleColonne(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleColonne() override;

    // The picture of a pin position: base, then position + 1 in four
    // digits, as a normalised path.
    static KaString pinPicture(const KaString& base, int position);
    // The states as the save writes them, "%d" joined by "-".
    KaString statesText() const;

    // Turn that pin (0 to 7) a quarter on at the press.
    bool onPin(int pin);
    // Redraws one pin (0 to 7), or all eight with -1, then tests the
    // victory.
    void updatePin(int pin);

    // Pin positions, 0 to 3.
    int states[kPins];
    int solution[kPins];

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    bool victoryDelayEnded() override;

private:
    void drawPin(int pin);

    // Between the first alarm and the win: the pins shown fallen back. The
    // second alarm wins whatever they show, so a solution of eight zeros,
    // solved again by the fall-back, still ends.
    bool m_fallingBack;
};
