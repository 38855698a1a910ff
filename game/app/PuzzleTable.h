#pragma once
// The game controller's puzzles, one row each: the in-game layout a puzzle
// lies in, whether the saved game keeps its element, and which keys it
// keeps from the player while it is up. Each puzzle is a member of the
// controller declared as its row (PuzzleRow), which adds itself to the
// table as it is built; the in-game screen's load and unload, the saved
// game and the screen test walk the rows.
//
// The rows keep their declaration order: the saved rows give the order of
// the puzzles' elements in the saved game, and within one layout a later
// row lies above an earlier one.
#include "foundation/KaArray.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaLayout.h"

class GameContext;
class KaLuaGUI;
class PuzzleTimeHandler;
class TiXmlElement;
class TiXmlNode;

class PuzzleTable
{
public:
    // A layout of the in-game screen, by name; the puzzle lies on top of
    // its children, or just under the child named below.
    struct Place
    {
        const char* parent;
        const char* below = nullptr;
    };
    // Whether the saved game keeps the puzzle's element.
    enum Save
    {
        Unsaved,
        Saved
    };
    // What a running puzzle keeps from the player: nothing, the bag's key
    // only, or the screen (the bag's key and Escape). A puzzle played with
    // the bag at hand keeps nothing even under the time records' overlay,
    // which otherwise holds both keys.
    enum Holds
    {
        HoldsNothing,
        HoldsBagKey,
        HoldsScreen,
        HoldsNothingOverItsOverlay
    };

    struct Row
    {
        KaLayout* layout;
        Place place;
        // A puzzle of the kit, reset for each game; null for a tool.
        Puzzle* puzzle;
        bool saved;
        Holds holds;
        // Closes the puzzle when it is up.
        void (*close)(KaLayout& layout);
        bool (*isRunning)(const KaLayout& layout);
        // A screen whose GUI lives as long as the in-game screen: loaded
        // before it is laid in, unloaded before it leaves (instead of being
        // closed). Null for the others.
        void (*loadGui)(KaLayout& layout) = nullptr;
        void (*unloadGui)(KaLayout& layout) = nullptr;
        // An element the saved game always keeps, with no time record, and
        // reads before the puzzles' when present. Null for none.
        const char* element = nullptr;
        void (*saveElement)(KaLayout& layout, TiXmlNode* parent) = nullptr;
        void (*loadElement)(KaLayout& layout, const TiXmlElement* element) = nullptr;
        // A tool's start of each game, after it is closed. Null for none.
        void (*newGame)(KaLayout& layout) = nullptr;
    };

    // What the rows build their puzzles with; the time records need not be
    // built yet.
    PuzzleTable(GameContext& gameContext, PuzzleTimeHandler& records);

    void add(const Row& row);
    const KaArray<Row>& rows() const { return m_rows; }

    // Every puzzle into its layout of the in-game screen, which has them
    // all, closed and in its new-game state.
    void layOut(const KaLuaGUI& screen);
    // Every puzzle closed and off the screen.
    void takeDown();
    // The puzzles whose elements the saved game keeps, in its order.
    KaArray<Puzzle*> savedPuzzles() const;
    // The rows' own elements present in the document.
    void loadOwnElements(const TiXmlNode& document) const;
    // A running puzzle keeps the key from the player: the bag's key with
    // inventoryKey, else Escape.
    bool holdsKey(bool inventoryKey) const;
    // A running puzzle leaves both keys to the player over the time
    // records' overlay.
    bool passesKeysOverOverlay() const;

    GameContext& context;
    PuzzleTimeHandler& timeHandler;

private:
    PuzzleTable(const PuzzleTable&) = delete;
    PuzzleTable& operator=(const PuzzleTable&) = delete;

    KaArray<Row> m_rows;
};

// A puzzle of the controller and its row of the table.
template <class P>
class PuzzleRow : public P
{
public:
    // A puzzle of the kit: it keeps a time record, closes with leave and
    // starts each game from reset.
    PuzzleRow(PuzzleTable& table, const PuzzleTable::Place& place, PuzzleTable::Save save, PuzzleTable::Holds holds)
        : P(table.context, table.timeHandler), m_close(&Puzzle::leave)
    {
        table.add(
            {this, place, this, save == PuzzleTable::Saved, holds, &PuzzleRow::closeRow, &PuzzleRow::rowIsRunning});
    }
    // The same for a puzzle built with another member of the controller
    // that it works with.
    template <class Link>
    PuzzleRow(PuzzleTable& table, const PuzzleTable::Place& place, PuzzleTable::Save save, PuzzleTable::Holds holds,
              Link& link)
        : P(table.context, table.timeHandler, link), m_close(&Puzzle::leave)
    {
        table.add(
            {this, place, this, save == PuzzleTable::Saved, holds, &PuzzleRow::closeRow, &PuzzleRow::rowIsRunning});
    }
    // A tool over the panorama: no time record, nothing saved; it closes
    // with its own operation.
    PuzzleRow(PuzzleTable& table, const PuzzleTable::Place& place, PuzzleTable::Holds holds, void (P::*close)())
        : P(table.context), m_close(close)
    {
        table.add({this, place, nullptr, false, holds, &PuzzleRow::closeRow, &PuzzleRow::rowIsRunning});
    }

    // A tool over the panorama whose element the saved game always keeps
    // (read back before the puzzles'): it closes with its own operation and
    // starts each game from its newGame.
    PuzzleRow(PuzzleTable& table, const PuzzleTable::Place& place, PuzzleTable::Holds holds, void (P::*close)(),
              const char* element)
        : P(table.context), m_close(close)
    {
        PuzzleTable::Row row{this, place, nullptr, false, holds, &PuzzleRow::closeRow, &PuzzleRow::rowIsRunning};
        row.element = element;
        row.saveElement = &PuzzleRow::saveRow;
        row.loadElement = &PuzzleRow::loadRow;
        row.newGame = &PuzzleRow::newRowGame;
        table.add(row);
    }

    // A screen with a GUI of its own for the in-game screen's life and an
    // element always saved: no time record, nothing reset.
    PuzzleRow(PuzzleTable& table, const PuzzleTable::Place& place, PuzzleTable::Holds holds, const char* element)
        : P(table.context), m_close(nullptr)
    {
        PuzzleTable::Row row{this, place, nullptr, false, holds, &PuzzleRow::closeRow, &PuzzleRow::rowIsRunning};
        row.loadGui = &PuzzleRow::loadRowGui;
        row.unloadGui = &PuzzleRow::unloadRowGui;
        row.element = element;
        row.saveElement = &PuzzleRow::saveRow;
        row.loadElement = &PuzzleRow::loadRow;
        table.add(row);
    }

private:
    static void loadRowGui(KaLayout& layout) { static_cast<PuzzleRow&>(layout).loadGui(); }
    static void unloadRowGui(KaLayout& layout) { static_cast<PuzzleRow&>(layout).unloadGui(); }
    static void newRowGame(KaLayout& layout) { static_cast<PuzzleRow&>(layout).newGame(); }
    static void saveRow(KaLayout& layout, TiXmlNode* parent) { static_cast<PuzzleRow&>(layout).save(parent); }
    static void loadRow(KaLayout& layout, const TiXmlElement* element)
    {
        static_cast<PuzzleRow&>(layout).load(element);
    }
    static void closeRow(KaLayout& layout)
    {
        PuzzleRow& row = static_cast<PuzzleRow&>(layout);
        if (row.m_close)
            (row.*row.m_close)();
    }
    static bool rowIsRunning(const KaLayout& layout) { return static_cast<const PuzzleRow&>(layout).isRunning(); }

    void (P::*m_close)();
};
