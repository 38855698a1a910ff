#pragma once
// What the tests expect of each puzzle of the game's catalogue, one row a
// puzzle in the catalogue's order: where its screen lies, which keys it
// keeps from the player while it is up, and what the puzzles' table of the
// docs says of it (its class, the walkthrough's name for it, the room whose
// script opens it). A puzzle added to the catalogue without a row here
// fails puzzleRowsAgainstCatalogue().
#include <cstddef>
#include <string>

class GameWarp;
class KaLayout;
class KaLuaGUI;
struct PuzzleEntry;

namespace katest {

struct PuzzleRow
{
    const PuzzleEntry* entry;
    const char* className;
    // Its screen put up with a GUI script of the test's data, then taken
    // down again. A screen whose GUI lives as long as the in-game screen is
    // shown instead.
    bool (*putUp)(KaLayout& screen, const char* script);
    void (*takeDown)(KaLayout& screen);
    KaLuaGUI& (*gui)(KaLayout& screen);

    // As docs/walkthrough.md names it.
    const char* playerName;
    // The warp whose script ("3D/<room>.lua") opens it.
    const char* room;
    // The script function that opens it when its entry names none (its
    // arguments are its own); null when it opens from another puzzle.
    const char* ownStart;
    // The in-game screen's layout it lies in.
    const char* layout;
    // Up without the time records' overlay, it leaves Escape, and the
    // bag's key, to the player.
    bool escapeFree;
    bool bagKeyFree;
};

const PuzzleRow* puzzleRows(size_t& count);

// Empty when each entry of the catalogue has its row, in the catalogue's
// order; else what is missing or out of place, a line each.
std::string puzzleRowsAgainstCatalogue();

// The script function that opens the puzzle; empty for none.
std::string startFunction(const PuzzleRow& row);

// The game's screen of that row.
KaLayout& screenOf(GameWarp& warp, const PuzzleRow& row);

} // namespace katest
