#pragma once
// The lists of whole numbers in the puzzles' saved elements, written as
// "%d" writes them and read with the checked reader: each puzzle then
// applies its own rule to a piece that is missing or no number.
//
//   Dashes      "1-2-3"   a piece may carry its own sign: "4--1" is 4, -1
//   Colons      "1:2:3"
//   ColonEnded  "1:2:3:"  each number closed by a colon
//   Crosses     "1x2"     a cell's row and column
#include <cstdint>

#include "base/WholeNumber.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

enum class NumberListStyle
{
    Dashes,
    Colons,
    ColonEnded,
    Crosses
};

KaString numberListText(const int* values, unsigned count, NumberListStyle style);
template <unsigned N>
KaString numberListText(const int (&values)[N], NumberListStyle style)
{
    return numberListText(values, N, style);
}

class NumberList
{
public:
    // A null text is an empty list.
    NumberList(const char* text, NumberListStyle style);

    // The pieces of the text; the empty one after a closing colon is none.
    unsigned size() const { return m_pieces.size(); }
    // Empty past the end.
    const KaString& piece(unsigned i) const;
    // Piece i through the checked reader; Bad past the end.
    WholeNumber read(unsigned i, int& value) const;
    // The pieces from the first that are whole numbers, out of range or
    // not: what a scan of "%d-%d-..." takes before it stops.
    unsigned leadingNumbers() const;
    // Those leading numbers into values, count at the most, as such a scan
    // stores them (the nearest int for one out of range); the others are
    // left as they are. How many were stored.
    unsigned scan(int* values, unsigned count) const;
    template <unsigned N>
    unsigned scan(int (&values)[N]) const
    {
        return scan(values, N);
    }

private:
    KaArray<KaString> m_pieces;
};

// Pairs of the given style parted by colons ("1-2:3-4", "1x2:3x4") into
// values, count at the most, as a scan of "%d-%d:%d-%d" stores them: up to
// the first piece that is no number, and no further than a pair of more
// than two pieces. How many were stored.
unsigned scanPairs(const char* text, NumberListStyle pairStyle, int* values, unsigned count);

// "first-last:first-last" (speaking, then idle) into first frames and
// counts (last minus first); a number the text lacks counts as 0. How
// many of the four numbers the text held.
unsigned parseFrameRanges(const KaString& ranges, int32_t& speakingFirst, int32_t& speakingCount,
                          int32_t& idleFirst, int32_t& idleCount);
