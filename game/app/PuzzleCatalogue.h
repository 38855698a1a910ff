#pragma once
// Every puzzle of the game, one entry each (PuzzleEntry.h), written out
// here: self-registration from a static library is dropped by the linker.
#include <cstddef>

struct PuzzleEntry;

// The entries in the saved game's order, which is also the order the
// puzzles lie in within one layout (a later one above).
const PuzzleEntry* const* puzzleCatalogue(size_t& count);
