#pragma once
// The padlock: four number wheels, each press turning one a digit on; open
// when the four digits form the combination, 2 s after the solving press.
// A button speaks the hint. Every visit starts from the script's "init"
// digits; the padlock is not saved.
//
// Its GUI script gives the root button "PuzzleCadenas", the wheels
// "molette0" … "molette3" with their pictures "molette<i>Sprite", the hint
// button "chiffres" and "quit"; its text values "molette0" … "molette3"
// (each wheel's picture base: "<base>0001.png" … "<base>0010.png" show the
// digits 1 … 9 then 0), "chiffres" (the hint's line id and voice), "init"
// and "solution" ("%d-%d-%d-%d" digits) and "skipDelay".
#include "puzzlekit/Puzzle.h"

struct PuzzleEntry;

class PuzzleCadenas : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    PuzzleCadenas(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleCadenas() override;

    // A digit's wheel position: the digit 1 is 0, 9 is 8, 0 is 9.
    static int digitToPosition(int digit);
    // The picture of a wheel position: base, then position + 1 in four
    // digits, as a normalised path.
    static KaString wheelPicture(const KaString& base, int position);

    // Turn that wheel (0 to 3) one digit on at the press.
    bool onWheel(int wheel);
    // Redraws one wheel (0 to 3), or all four with -1, then tests the
    // victory.
    void updateWheel(int wheel);
    // Speaks the hint.
    bool onChiffres();

    // Wheel positions, 0 to 9.
    int values[4];
    int solution[4];

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    void resetState() override;

private:
    void drawWheel(int wheel);
};
