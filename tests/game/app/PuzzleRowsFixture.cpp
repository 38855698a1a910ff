/*
 * Holds the table that ties each puzzle class to its catalogue entry and to what the tests expect
 * of it, and checks that table against the game's own catalogue. A row carries function pointers
 * made from templates, so a test can load, unload and reach a puzzle's GUI through a plain
 * KaLayout without knowing its class. puzzleRows hands out the table, startFunction and screenOf
 * answer questions about one row, and puzzleRowsAgainstCatalogue compares both lists by entry
 * address. The table is constant and its order matters, since it has to follow the catalogue.
 */
#include "PuzzleRowsFixture.h"

#include <sstream>

#include "app/GameWarp.h"
#include "app/PuzzleCatalogue.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCadenas.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTorche.h"
#include "puzzles/PuzzleTurner.h"

namespace katest {
namespace {

// The cast is not checked at run time: the screen passed in has to be a P. A row keeps to this
// when its class, entry and functions all come from the same P and the screen comes from screenOf
// for that row.
template <class P>
KaLuaGUI& guiOf(KaLayout& screen)
{
    return static_cast<P&>(screen).gui;
}
template <class P>
bool loadGui(KaLayout& screen, const char* script)
{
    return guiOf<P>(screen).load(script);
}
template <class P>
void unloadGui(KaLayout& screen)
{
    guiOf<P>(screen).unload();
}
// The telephone's GUI is loaded with the in-game screen: it is up while
// it shows.
bool show(KaLayout& screen, const char*)
{
    // The GUI is already loaded, so the script argument goes unused and the answer is true, which
    // lets a caller treat this like a load that worked.
    screen.setVisible(true);
    return true;
}
// Only hides the screen: the GUI stays loaded, unlike after unloadGui, so the next show has
// something to put up.
void hide(KaLayout& screen)
{
    screen.setVisible(false);
}

// Fills the first five fields of PuzzleRow in their declared order: entry, className, putUp,
// takeDown and gui. The text made from P is also what PuzzleRowsTest looks for after "function "
// in a room's script, so it has to be the class's exact name.
#define PUZZLE_ROW(P) &P::entry, #P, &loadGui<P>, &unloadGui<P>, &guiOf<P>

const char* const kPuzzles = "puzzleLayout";
const char* const kWithBag = "puzzleWithInventoryAccessLayout";

// The fields are filled by position, and the two closing flags are escapeFree, then bagKeyFree;
// swapping them still compiles. The padlock's "true, false" leaves Escape to the player but not
// the bag's key. A new row goes where its entry stands in the catalogue. The text after the
// layout's neighbour, ownStart, counts only when the entry has no start name.
const PuzzleRow kRows[] = {
    {PUZZLE_ROW(PuzzlePhoto), "viewfinder", "Terrace", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleTurner), "painting", "Gallery", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleTableEcoute), "mixing table", "ListeningRoom", nullptr, kPuzzles, false, false},
    {&PuzzleTelephone::entry, "PuzzleTelephone", &show, &hide, &guiOf<PuzzleTelephone>, "wall telephone", "PhoneRoom",
     "InitCall", kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleBibliotheque), "manifest", "ReadingRoom", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleEngrenage), "gear train", "Boathouse", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleCircuit), "fuse box", "FuseRoom", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzlePorte), "wheel door", "Crypt", nullptr, kWithBag, true, true},
    {PUZZLE_ROW(PuzzleChambreForte), "vault's lock", "StrongRoom", nullptr, kWithBag, true, true},
    {PUZZLE_ROW(PuzzleDiapo), "slide viewer", "ProjectionRoom", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleSerrureCoffre), "safe", "Study", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleCaisse), "crate", "Storeroom", "PuzzleCaisseStart", kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleCrochetage), "tower door's lock", "Landing", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleGueridon), "pedestal table", "PumpRoom", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleKaragoz), "shadow theatre", "Booth", "PuzzleKaragozStart", kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleBras), "painted arm", "Workshop", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleBasRelief), "bas-relief", "StrongRoom", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleBoussole), "compass", "Terrace", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleColonne), "carved column", "Library", nullptr, kWithBag, false, false},
    // The pentacle keeps both keys though the bag's button stays usable.
    {PUZZLE_ROW(PuzzlePentacle), "pentacle", "Oratory", nullptr, kWithBag, false, false},
    {PUZZLE_ROW(PuzzleDataBase), "database terminal", "Archive", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleSang), "blood analysis board", "Laboratory", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleGeiger), "geiger counter", "DarkRoom", nullptr, kPuzzles, false, false},
    {PUZZLE_ROW(PuzzleDalles), "floor slabs", "Storeroom", nullptr, kPuzzles, false, false},
    // The padlock, the freight lift and its panel, and the ferry let Escape
    // leave the game, not the bag open.
    {PUZZLE_ROW(PuzzleMonteCharge), "freight lift's machinery", "Lift", nullptr, kPuzzles, true, false},
    {PUZZLE_ROW(PuzzleMonteChargeCommande), "lift's control panel", "Lift", nullptr, kPuzzles, true, false},
    {PUZZLE_ROW(PuzzleCadenas), "padlock", "Hall", nullptr, kPuzzles, true, false},
    // The pistons leave both keys: the panorama goes on behind them.
    {PUZZLE_ROW(PuzzlePistonsSang), "pistons", "PumpRoom", nullptr, kPuzzles, true, true},
    {PUZZLE_ROW(PuzzlePulverisateur), "sprayer", "Corridor", nullptr, kPuzzles, false, false},
    // Under the bag's button, which stays usable over it.
    {PUZZLE_ROW(PuzzleTorche), "torch", "Corridor", "PuzzleTorcheStart", "inGame", true, true},
    {PUZZLE_ROW(PuzzlePasseur), "ferry", "RiverBank", nullptr, kPuzzles, true, false},
};

#undef PUZZLE_ROW

// An entry as a failure names it: it has no class name of its own.
std::string described(const PuzzleEntry& entry)
{
    // Either pointer may be null, and streaming a null char pointer is undefined, so an empty text
    // stands in for it.
    std::ostringstream out;
    out << "element \"" << (entry.elements[0] ? entry.elements[0] : "") << "\", start function \""
        << (entry.startName ? entry.startName : "") << "\"";
    return out.str();
}

} // namespace

const PuzzleRow* puzzleRows(size_t& count)
{
    count = sizeof kRows / sizeof kRows[0];
    return kRows;
}

// Gathers every mismatch instead of ending at the first, so one failing run lists all the rows to
// mend. The first pass looks for entries without a row, the second for rows without an entry or
// out of order.
std::string puzzleRowsAgainstCatalogue()
{
    size_t entryCount = 0;
    const PuzzleEntry* const* entries = puzzleCatalogue(entryCount);
    size_t rowCount = 0;
    const PuzzleRow* rows = puzzleRows(rowCount);
    std::ostringstream problems;
    for (size_t i = 0; i < entryCount; ++i) {
        bool found = false;
        for (size_t r = 0; r < rowCount; ++r)
            found = found || rows[r].entry == entries[i];
        if (!found)
            problems << "the catalogue's entry " << i << " (" << described(*entries[i])
                     << ") has no row in tests/game/app/PuzzleRowsFixture.cpp\n";
    }
    // Catalogue position of the last row that was found there. With entries A, B, C and rows A, C,
    // B the positions are 0, 2, 1, and the third row is reported because 1 is not above 2. A row
    // given twice in succession is reported too, as its position equals the previous one.
    size_t previous = 0;
    for (size_t r = 0; r < rowCount; ++r) {
        // One past the last valid index stands for "not found" until the search sets a real
        // position.
        size_t at = entryCount;
        for (size_t i = 0; i < entryCount; ++i)
            if (entries[i] == rows[r].entry)
                at = i;
        if (at == entryCount)
            problems << "the row of " << rows[r].className << " has no entry in the catalogue\n";
        else if (r > 0 && at <= previous)
            problems << "the row of " << rows[r].className << " comes after the row of " << rows[r - 1].className
                     << ": the rows follow the catalogue's order\n";
        // A row without an entry leaves the mark alone; storing entryCount there would make each
        // later row look out of place.
        if (at != entryCount)
            previous = at;
    }
    return problems.str();
}

std::string startFunction(const PuzzleRow& row)
{
    // The entry's own name wins and ownStart only fills in for a missing one. With neither, the
    // result is an empty string, which PuzzleRowsTest takes to mean that another puzzle opens this
    // one.
    if (row.entry->startName)
        return row.entry->startName;
    return row.ownStart ? row.ownStart : "";
}

KaLayout& screenOf(GameWarp& warp, const PuzzleRow& row)
{
    // The result is dereferenced at once, so the warp's table must hold a screen for the row's
    // entry.
    return *warp.puzzleTable.screen(*row.entry);
}

} // namespace katest
