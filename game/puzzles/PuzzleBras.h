#pragma once
// The painted arm. For now only the flag the shadow-theatre machine sets
// when its loose dervish is repaired; the arm's screen, tools and save come
// with the arm itself.
#include "puzzlekit/Puzzle.h"

class PuzzleBras : public Puzzle
{
public:
    PuzzleBras(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleBras() override;

    bool derviche() const { return m_derviche; }
    void setDerviche(bool repaired) { m_derviche = repaired; }

protected:
    void resetState() override;

private:
    // The machine's dervish was repaired; false in a new game.
    bool m_derviche;
};
