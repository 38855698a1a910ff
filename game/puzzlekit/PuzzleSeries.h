#pragma once
// A puzzle's numbered series of pieces (tiles, pins, wheels): finding
// one, their buttons' names, their pictures.
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

// The first piece for which match(piece) holds, or null.
template <class T, class Match>
T* firstPiece(const KaArray<T*>& pieces, Match match)
{
    for (T* piece : pieces)
        if (match(*piece))
            return piece;
    return nullptr;
}

// A tap on a piece of a set where one at a time is selected: with none
// selected the tapped one becomes it, tapped again it is unselected, and
// the result is null; else the selected piece, for the caller to swap.
template <class T>
T* tapSelection(const KaArray<T*>& pieces, T& tapped)
{
    T* selected = firstPiece(pieces, [](const T& piece) { return piece.selected; });
    if (!selected) {
        tapped.setSelected(true);
        return nullptr;
    }
    if (selected == &tapped) {
        tapped.setSelected(false);
        return nullptr;
    }
    return selected;
}

// ("pin", 3) gives "pin0", "pin1", "pin2".
KaArray<KaString> numberedNames(const char* stem, int count);

// A picture of a numbered series: ("wheel", 3) gives the path of "wheel0003.png".
KaString seriesPicture(const KaString& stem, int number);
