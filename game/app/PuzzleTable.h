#pragma once
// The game controller's puzzles: one screen per entry of the catalogue
// (PuzzleCatalogue.h), built and owned here, one row each. The in-game
// screen's load and unload, the saved game and the keys walk the rows.
//
// The rows keep the catalogue's order: the saved game's elements follow it,
// and within one layout a later row lies above an earlier one.
#include "foundation/KaArray.h"
#include "puzzlekit/Puzzle.h"
#include "puzzlekit/PuzzleEntry.h"
#include "ui/KaLayout.h"

class GameContext;
class KaLuaGUI;
class PuzzleTimeHandler;
class TiXmlElement;
class TiXmlNode;

class PuzzleTable : private PuzzleBuilder
{
public:
    struct Row
    {
        const PuzzleEntry* entry;
        // Owned.
        KaLayout* layout;
        // A puzzle of the kit, reset for each game; null for a tool.
        Puzzle* puzzle;
    };

    // Builds every entry's screen, in the catalogue's order, with the game
    // and the time records (which need not be built yet: no screen touches
    // them while it is built or destroyed).
    PuzzleTable(GameContext& gameContext, PuzzleTimeHandler& records);
    // The screens go in the reverse order.
    ~PuzzleTable();

    const KaArray<Row>& rows() const { return m_rows; }
    // The screen of that entry; null when the catalogue lacks it.
    KaLayout* screen(const PuzzleEntry& entry) const;

    // Every puzzle into its layout of the in-game screen, which has them
    // all, closed and in its new-game state.
    void layOut(const KaLuaGUI& screen);
    // Every puzzle closed and off the screen.
    void takeDown();
    // The saved game's puzzle elements, in the rows' order: each element of
    // its own, and each puzzle's whose time record has a try.
    void save(TiXmlNode* document) const;
    // The same elements read back from the document, when present.
    void load(const TiXmlNode& document) const;
    // The time record of that name has at least one try.
    bool recordTried(const char* recordName) const;
    // A running puzzle keeps the key from the player: the bag's key with
    // inventoryKey, else Escape.
    bool holdsKey(bool inventoryKey) const;
    // A running puzzle leaves both keys to the player over the time
    // records' overlay.
    bool passesKeysOverOverlay() const;

private:
    PuzzleTable(const PuzzleTable&) = delete;
    PuzzleTable& operator=(const PuzzleTable&) = delete;

    KaLayout* built(const PuzzleEntry& entry) const override { return screen(entry); }

    KaArray<Row> m_rows;
};
