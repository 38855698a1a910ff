// The circuit's screen played with the pointer: the stock's columns behind
// the arrows, tiles dragged (pointer platforms) or tapped (any other) between
// the stock and the board, the strict drop rectangles; the boards built from
// the script at each start, the arrangement kept between visits, in the
// saved game and forgotten by a new game; hostile scripts and saves.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "CircuitFixture.h"
#include "KaTestXml.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

// Pixels from the left, then pixels from the top, in the 320 by 240 window the tests divide by
// when they compare layout positions.
typedef std::pair<int, int> Point;

// Centres, from the window's top-left.
Point boardSlot(int r, int c)
{
    // Slots are 30 pixels wide and high and 32 apart, which leaves a gap of 2 between neighbours.
    // Slot (1, 0) has its centre at (155, 57) and spans x 140 to 170 and y 42 to 72; the edge
    // cases in the drop test rest on these numbers.
    return Point(155 + 32 * c, 25 + 32 * r);
}
Point stockSlot(int r, int c)
{
    // Tile k starts in row k % 5 of column k / 5, so tile 7 starts at stockSlot(2, 1), which is x
    // 267, y 89. The tests click the arrow first when they lift from the column not shown.
    return Point(235 + 32 * c, 25 + 32 * r);
}

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches would count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Adds the pointer to CircuitFixture: drag() and tap() press, move and release through the input
// manager, and places() reads back where the ten tiles came to rest. start() has to come first,
// since the slots have no sizes to be hit until a frame was drawn.
class PuzzleCircuitScreenGlTest : public katest::CircuitFixture
{
protected:
    void SetUp() override
    {
        KaCore::instance()->setTag("platform", "PC");
        CircuitFixture::SetUp();
    }
    void TearDown() override
    {
        CircuitFixture::TearDown();
        // The tag belongs to the KaCore singleton and outlives a test, so the tap test's "Android"
        // would otherwise reach whatever runs next.
        KaCore::instance()->setTag("platform", "PC");
    }

    // The screen up and drawn once, so that its layouts have their sizes.
    std::string start()
    {
        // What open() printed is handed on, as the tests with bad scripts and saves look for their
        // warnings in it.
        const std::string log = open();
        frame();
        return log;
    }
    // The input manager counts y upwards from the window's bottom.
    static void pointTo(const Point& p)
    {
        KaInputMgr::instance()->setWindowPosition(KaVector2s32(p.first, p.second), 0);
    }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // In steps of at most 8 pixels, as a hand moves.
    static void glide(const Point& from, const Point& to)
    {
        Point at = from;
        // Each axis is clamped to 8 pixels by itself and ends on what is left, so the loop stops
        // exactly on the target. From (235, 25) to (187, 89) x arrives after 6 steps and y after
        // 8. With from equal to to, no move is sent at all.
        while (at != to) {
            at.first += std::max(-8, std::min(8, to.first - at.first));
            at.second += std::max(-8, std::min(8, to.second - at.second));
            pointTo(at);
        }
    }
    // Pressed at from, glided to to, let go there.
    std::string drag(const Point& from, const Point& to)
    {
        // The pointer is put on the tile before the button goes down, so that the press lands
        // there, and it stands on the target before the button goes up, as the release decides the
        // drop.
        return capturedStdout([&] {
            pointTo(from);
            button(true);
            glide(from, to);
            button(false);
        });
    }
    std::string tap(const Point& p)
    {
        return capturedStdout([&] {
            pointTo(p);
            button(true);
            button(false);
        });
    }
    // Where tile k rests: "r,c" on the board, "s<index>" in the stock, "?"
    // when the layout holding it is not its place's.
    std::string where(int k)
    {
        Tile* t = circuit->findTileById(k);
        if (!t)
            return "none";
        // A negative col marks a stock tile, whose row is then the stock index from 0 to 9 and not
        // a board row. Index 7 is row 7 % 5 = 2 and column 7 / 5 = 1, hence the node of
        // cartouchePos 2, child 1.
        const bool board = t->col >= 0;
        KaLayout* expected = board ? node(grid("tileRow", t->row, "Col", t->col))
                                   : node(grid("cartouchePos", t->row % 5, "child", t->row / 5));
        // Both links have to agree with the tile's row and col: the layout it hangs under and the
        // one it remembers as its resting place. A tile being dragged hangs under the puzzle
        // itself and so gives "?".
        if (!expected || t->parent() != expected || t->restingLayout != expected)
            return "?";
        return board ? std::to_string(t->row) + "," + std::to_string(t->col) : "s" + std::to_string(t->row);
    }
    std::string places()
    {
        // One word for each tile in the order of ids, so a single comparison also catches a tile
        // that moved when it should not have.
        std::string s;
        for (int k = 0; k < 10; ++k)
            s += (k ? " " : "") + where(k);
        return s;
    }
    bool enabled(const char* name)
    {
        KaButtonLayout* b = circuit->gui.buttonLayout(name);
        // A missing button gives false just as a disabled one does.
        return b && b->isEnabled();
    }
    std::string saved()
    {
        TiXmlDocument document;
        circuit->save(&document);
        return katest::printedXml(document);
    }
    // Board tiles as the solved board wants them, by drags from the stock.
    void dragSolution()
    {
        // Tile r goes to (r, 0) and tile 5 + r to (r, 1), with the arrow clicked in between to
        // bring up the second five. A failed assert leaves only this helper, so the caller has to
        // check for itself that the board was solved.
        for (int r = 0; r < 5; ++r)
            drag(stockSlot(r, 0), boardSlot(r, 0));
        ASSERT_TRUE(click(circuit->gui, "rightArrow"));
        for (int r = 0; r < 5; ++r)
            drag(stockSlot(r, 1), boardSlot(r, 1));
    }

    // A member and not a local, because the case tables keep its c_str() pointer and need it valid
    // for the whole test.
    const std::string kStart = "s0 s1 s2 s3 s4 s5 s6 s7 s8 s9";
};

TEST_F(PuzzleCircuitScreenGlTest, TheFirstVisitBuildsTheBoardsFromTheScript)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    // Each entry is type:rotation and "-" parts the entries. This row mixes types and rotations,
    // so a piece put in the wrong column shows up below.
    sc.board[1] = "0:90-2:180-1:90-1:0";
    writeCircuit(sc);
    const int before = clickSounds();
    start();
    ASSERT_TRUE(circuit->isRunning());
    EXPECT_EQ(clickSounds() - before, 1);
    ASSERT_EQ(circuit->pieces.size(), 20u);
    ASSERT_EQ(circuit->tiles.size(), 10u);
    const struct
    {
        // The ids advance by 5 for each row although a row has 4 pieces: (1, 2) is 5 * 1 + 2 = 7
        // and (4, 3) is 23, so 4, 9, 14 and 19 are not used.
        int r, c, id, type, rotation;
    } pieces[] = {{0, 0, 0, 1, 0}, {1, 0, 5, 0, 90}, {1, 1, 6, 2, 180}, {1, 2, 7, 1, 90}, {4, 3, 23, 1, 0}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(std::to_string(p.r) + "," + std::to_string(p.c));
        Piece* piece = circuit->findPieceAt(p.r, p.c);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->id, p.id);
        EXPECT_EQ(piece->type, p.type);
        EXPECT_EQ(piece->rotation, p.rotation);
        EXPECT_EQ(piece->parent(), node(grid("pieceRow", p.r, "Col", p.c)));
    }
    EXPECT_EQ(places(), kStart);
    EXPECT_EQ(circuit->findTileById(7)->edgeCode("right"), 1);
    EXPECT_EQ(circuit->leftCodes[4], 2);
    EXPECT_EQ(circuit->rightCodes[3], 0);
    EXPECT_EQ(circuit->stockColumn, 0);
    EXPECT_FALSE(enabled("leftArrow"));
    EXPECT_TRUE(enabled("rightArrow"));
    EXPECT_TRUE(shows(circuit->gui, "cartouchePos3child0"));
    EXPECT_FALSE(shows(circuit->gui, "cartouchePos3child1"));
}

TEST_F(PuzzleCircuitScreenGlTest, TheArrowsSwitchTheStockColumnAndDisableEachOther)
{
    start();
    const struct
    {
        const char* arrow;
        bool clicked;
        // The second click on an arrow is refused because the first one has already reached that
        // end. The column must then stay as it was, not wrap round or go past 1.
        int column;
    } steps[] = {{"leftArrow", false, 0}, {"rightArrow", true, 1}, {"rightArrow", false, 1}, {"leftArrow", true, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.arrow);
        EXPECT_EQ(click(circuit->gui, s.arrow), s.clicked);
        EXPECT_EQ(circuit->stockColumn, s.column);
        EXPECT_EQ(enabled("leftArrow"), s.column == 1);
        EXPECT_EQ(enabled("rightArrow"), s.column == 0);
        for (int r = 0; r < 5; ++r) {
            // The column shown and the hidden one are both checked in all five rows, as a switch
            // that forgot one row would leave two tiles showing there or none.
            EXPECT_EQ(shows(circuit->gui, grid("cartouchePos", r, "child", s.column).c_str()), true);
            EXPECT_EQ(shows(circuit->gui, grid("cartouchePos", r, "child", 1 - s.column).c_str()), false);
        }
    }
}

TEST_F(PuzzleCircuitScreenGlTest, DragsDropOnTheFirstStrictRectangleUnderThePointer)
{
    struct Case
    {
        const char* what;
        // Drags before the one tested, and whether the right column shows.
        std::vector<std::pair<Point, Point>> before;
        // The arrow is clicked after the drags in before, so those lift their stock tiles from the
        // left column even when this is true.
        bool rightColumn;
        Point from, to;
        const char* places;
    };
    // In the third case tile 0 lies on (2, 1) and tile 3 comes from s3: tile 3 gets 2,1 and tile 0
    // goes to s3, not back to its own s0. For the column shown, (240, 100) is in row 2, y 74 to
    // 104, and with the right column up that means index 5 + 2 = 7, even though x 240 is over the
    // left one. The last cases probe single pixels: x 140 and y 42 are edges and miss, x 141 hits.
    const Case cases[] = {
        {"a stock tile onto an empty board slot", {}, false, stockSlot(0, 0), boardSlot(2, 1),
         "2,1 s1 s2 s3 s4 s5 s6 s7 s8 s9"},
        {"dropped back on its slot of origin",
         {{stockSlot(0, 0), boardSlot(2, 1)}}, false, boardSlot(2, 1), boardSlot(2, 1),
         "2,1 s1 s2 s3 s4 s5 s6 s7 s8 s9"},
        {"onto an occupied board slot: the occupant to the stock slot of origin",
         {{stockSlot(0, 0), boardSlot(2, 1)}}, false, stockSlot(3, 0), boardSlot(2, 1),
         "s3 s1 s2 2,1 s4 s5 s6 s7 s8 s9"},
        {"between board slots: the occupant takes the other",
         {{stockSlot(0, 0), boardSlot(2, 1)}, {stockSlot(1, 0), boardSlot(0, 0)}}, false, boardSlot(0, 0),
         boardSlot(2, 1), "0,0 2,1 s2 s3 s4 s5 s6 s7 s8 s9"},
        {"onto a stock row: the column shown takes it, its tile to the board",
         {{stockSlot(0, 0), boardSlot(1, 0)}}, true, boardSlot(1, 0), stockSlot(2, 0),
         "s7 s1 s2 s3 s4 s5 s6 1,0 s8 s9"},
        {"within the stock's column shown", {}, true, stockSlot(4, 1), Point(240, 100),
         "s0 s1 s2 s3 s4 s5 s6 s9 s8 s7"},
        {"outside everything: back where it was lifted", {}, false, stockSlot(1, 0), Point(100, 230), kStart.c_str()},
        {"on a board slot's left edge: outside it", {}, false, stockSlot(1, 0), Point(140, 25), kStart.c_str()},
        {"just inside that edge", {}, false, stockSlot(1, 0), Point(141, 25), "s0 0,0 s2 s3 s4 s5 s6 s7 s8 s9"},
        {"on a board slot's top edge: outside it", {}, false, stockSlot(1, 0), Point(155, 42), kStart.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        ASSERT_TRUE(circuit->isRunning());
        for (const auto& d : c.before)
            drag(d.first, d.second);
        if (c.rightColumn) {
            ASSERT_TRUE(click(circuit->gui, "rightArrow"));
        }
        // Counted from here so that the drags and the arrow click of the preparation stay out of
        // the difference.
        const int sounds = clickSounds();
        drag(c.from, c.to);
        EXPECT_EQ(places(), c.places);
        EXPECT_EQ(circuit->draggedTile, nullptr);
        // Lifted and dropped: two clicks.
        EXPECT_EQ(clickSounds() - sounds, 2);
        // leave() by itself keeps the arrangement for the next visit; it takes reset() as well to
        // bring the next case back to the script's boards.
        quietly([&] {
            circuit->leave();
            circuit->reset();
        });
    }
}

TEST_F(PuzzleCircuitScreenGlTest, ABoardSlotWinsOverAStockRowItOverlaps)
{
    start();
    // Board slot (4, 1) laid over stock row 3's left half.
    KaLayout* slot = node("tileRow4Col1");
    ASSERT_NE(slot, nullptr);
    // The position is the top-left corner as a fraction of the window. The slot now covers x 220
    // to 250 and y 106 to 136, the same height as stock row 3, whose centre is at y 121.
    slot->setPosition(KaVector3f32(220.0f / 320.0f, 106.0f / 240.0f, 0.0f));
    frame();
    // x 235 is inside both the moved slot and the stock row, so this drop shows which of the two
    // is tried first.
    drag(stockSlot(0, 0), Point(235, 121));
    EXPECT_EQ(where(0), "4,1");
    // x 270 is past the moved slot's right edge at 250 but still in the stock row, so now the row
    // takes the tile: tile 1 gets s3 and tile 3 goes to tile 1's s1. The column shown is still the
    // left one.
    drag(stockSlot(1, 0), Point(270, 121));
    EXPECT_EQ(where(1), "s3");
    EXPECT_EQ(where(3), "s1");
}

TEST_F(PuzzleCircuitScreenGlTest, ALiftedTileFollowsThePointerAndCountsAsMissing)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    writeCircuit(sc);
    start();
    // Nine tiles placed; tile 4 lifted from the stock and held.
    for (int r = 0; r < 4; ++r)
        drag(stockSlot(r, 0), boardSlot(r, 0));
    ASSERT_TRUE(click(circuit->gui, "rightArrow"));
    for (int r = 0; r < 5; ++r)
        drag(stockSlot(r, 1), boardSlot(r, 1));
    // Tile 4 sits in the left column, which has to be back on show before the last drag of this
    // test can lift it.
    ASSERT_TRUE(click(circuit->gui, "leftArrow"));
    EXPECT_FALSE(circuit->victoryTimer.alarmArmed);
    // Tile 5 lifted off the full column: the lit marks go off at once.
    pointTo(boardSlot(0, 1));
    button(true);
    Tile* lifted = circuit->findTileById(5);
    ASSERT_EQ(circuit->draggedTile, lifted);
    EXPECT_EQ(lifted->parent(), node("PuzzleCircuit"));
    // The mark changes on the press, before any move or drop: a lifted tile no longer counts as
    // lying on its slot.
    EXPECT_EQ(mark(*lifted, "right"), "off");
    glide(boardSlot(0, 1), Point(100, 150));
    const KaVector3f32 at = lifted->userPosition();
    // The tile's position is a fraction of its parent, here the whole window, so pixel 100 becomes
    // 0.3125 and pixel 150 becomes 0.625. The tolerance of 0.01 is about 3 pixels across and 2
    // down.
    EXPECT_NEAR(at.x, 100.0f / 320.0f, 0.01f);
    EXPECT_NEAR(at.y, 150.0f / 240.0f, 0.01f);
    // Its size on screen kept: a board slot's.
    EXPECT_NEAR(lifted->size().x, 30.0f, 0.5f);
    // A second tile pressed meanwhile changes nothing.
    circuit->findTileById(4)->onDownSignal.call();
    EXPECT_EQ(circuit->draggedTile, lifted);
    EXPECT_EQ(where(4), "s4");
    // A release reported by another tile is not the drop.
    circuit->findTileById(4)->onUpSignal.call();
    EXPECT_EQ(circuit->draggedTile, lifted);
    glide(Point(100, 150), boardSlot(0, 1));
    button(false);
    EXPECT_EQ(where(5), "0,1");
    EXPECT_EQ(mark(*lifted, "right"), "on");
    // The last tile solves the board.
    drag(stockSlot(4, 0), boardSlot(4, 0));
    EXPECT_TRUE(circuit->victoryTimer.alarmArmed);
    // Solving locks the tiles at once, long before the script hears of it, so the solved board
    // cannot be taken apart during the delay.
    EXPECT_FALSE(circuit->findTileById(4)->isEnabled());
    // The win is due 5 seconds after the last drop: nothing yet at 4990 ms, called by 5010 ms.
    run(4990);
    EXPECT_EQ(scriptCalls(), "");
    run(20);
    EXPECT_EQ(scriptCalls(), "PuzzleCircuitWin;");
}

// The player's drag with a pointer that jumps: the tile leaves the pointer
// for a moment, keeps following it and drops where the release is.
TEST_F(PuzzleCircuitScreenGlTest, ATileDraggedByAJumpingPointerDropsWhereItIsLetGo)
{
    start();
    const int sounds = clickSounds();
    pointTo(stockSlot(0, 0));
    button(true);
    Tile* lifted = circuit->findTileById(0);
    ASSERT_EQ(circuit->draggedTile, lifted);
    // Off the tile and off everything in one move.
    pointTo(Point(100, 120));
    EXPECT_EQ(circuit->draggedTile, lifted);
    EXPECT_EQ(lifted->parent(), node("PuzzleCircuit"));
    EXPECT_NEAR(lifted->userPosition().x, 100.0f / 320.0f, 0.01f);
    EXPECT_NEAR(lifted->userPosition().y, 0.5f, 0.01f);
    // Onto a board slot in one more.
    pointTo(boardSlot(2, 1));
    EXPECT_EQ(circuit->draggedTile, lifted);
    button(false);
    EXPECT_EQ(circuit->draggedTile, nullptr);
    EXPECT_EQ(places(), "2,1 s1 s2 s3 s4 s5 s6 s7 s8 s9");
    // Lifted and dropped: two clicks.
    EXPECT_EQ(clickSounds() - sounds, 2);
}

TEST_F(PuzzleCircuitScreenGlTest, TapsSelectPlaceAndSwapTiles)
{
    // Set before start(), so the whole visit runs on a platform without a pointer, where tiles are
    // tapped and not dragged.
    KaCore::instance()->setTag("platform", "Android");
    start();
    struct Step
    {
        const char* what;
        bool rightArrow;
        Point at;
        const char* places;
        // Id of the tile selected after the tap, -1 for none.
        int selected;
    };
    // The steps form one game: each starts from the places the one before it left, so the first
    // failure is the one to look at. In "a tile of the other column", tile 0 was selected on (3,
    // 1) and stays selected while the arrow switches the column; the tap on s6 then sends it there
    // and brings tile 6 to 3,1.
    const Step steps[] = {
        {"a stock tile selected", false, stockSlot(2, 0), kStart.c_str(), 2},
        {"tapped again: deselected", false, stockSlot(2, 0), kStart.c_str(), -1},
        {"selected again", false, stockSlot(2, 0), kStart.c_str(), 2},
        {"an empty board slot takes it", false, boardSlot(3, 1), "s0 s1 3,1 s3 s4 s5 s6 s7 s8 s9", -1},
        {"another stock tile selected", false, stockSlot(3, 0), "s0 s1 3,1 s3 s4 s5 s6 s7 s8 s9", 3},
        {"an empty stock slot takes it", false, stockSlot(2, 0), "s0 s1 3,1 s2 s4 s5 s6 s7 s8 s9", -1},
        {"a third selected", false, stockSlot(0, 0), "s0 s1 3,1 s2 s4 s5 s6 s7 s8 s9", 0},
        {"outside everything: still selected", false, Point(100, 230), "s0 s1 3,1 s2 s4 s5 s6 s7 s8 s9", 0},
        {"a board tile: swapped with the stock one", false, boardSlot(3, 1), "3,1 s1 s0 s2 s4 s5 s6 s7 s8 s9", -1},
        {"a board tile selected", false, boardSlot(3, 1), "3,1 s1 s0 s2 s4 s5 s6 s7 s8 s9", 0},
        {"a tile of the other column: swapped", true, stockSlot(1, 1), "s6 s1 s0 s2 s4 s5 3,1 s7 s8 s9", -1},
        {"a stock tile selected", true, stockSlot(3, 1), "s6 s1 s0 s2 s4 s5 3,1 s7 s8 s9", 8},
        {"onto the board", true, boardSlot(0, 0), "s6 s1 s0 s2 s4 s5 3,1 s7 0,0 s9", -1},
        {"a board tile selected", true, boardSlot(0, 0), "s6 s1 s0 s2 s4 s5 3,1 s7 0,0 s9", 8},
        {"board and board swapped", true, boardSlot(3, 1), "s6 s1 s0 s2 s4 s5 0,0 s7 3,1 s9", -1},
        {"a stock tile selected", true, stockSlot(0, 1), "s6 s1 s0 s2 s4 s5 0,0 s7 3,1 s9", 5},
        {"stock and stock swapped", true, stockSlot(4, 1), "s6 s1 s0 s2 s4 s9 0,0 s7 3,1 s5", -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Clicked only once, since the arrow is disabled when the right column shows and a second
        // click would fail the assert.
        if (s.rightArrow && circuit->stockColumn == 0) {
            ASSERT_TRUE(click(circuit->gui, "rightArrow"));
        }
        const int sounds = clickSounds();
        tap(s.at);
        EXPECT_EQ(places(), s.places);
        Tile* selected = circuit->findSelectedTile();
        EXPECT_EQ(selected ? selected->id : -1, s.selected);
        if (selected) {
            EXPECT_TRUE(shows(selected->gui, "selected"));
        }
        // Unlike a drag with its two clicks, a tap is silent whether it selects, places or swaps.
        EXPECT_EQ(clickSounds(), sounds);
    }
}

TEST_F(PuzzleCircuitScreenGlTest, TheArrangementStaysBetweenVisitsAndInTheSave)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    sc.board[0] = "1:90-1:0-1:0-1:0";
    writeCircuit(sc);
    start();
    // Only the first diode is out, the row whose first piece the script turned by 90.
    ASSERT_EQ(diodes(), "01111");
    // A click adds a quarter turn: piece (0, 0) goes from 90 to 180 and piece (2, 3) from 0 to 90.
    // These are the two rotations looked for in the save.
    clickPiece(0, 0);
    clickPiece(2, 3);
    drag(stockSlot(0, 0), boardSlot(4, 1));
    drag(stockSlot(2, 0), boardSlot(0, 0));
    // Tile 3 in tile 1's stock slot, tile 1 in tile 3's.
    drag(stockSlot(3, 0), stockSlot(1, 0));
    ASSERT_EQ(places(), "4,1 s3 0,0 s1 s4 s5 s6 s7 s8 s9");
    ASSERT_TRUE(click(circuit->gui, "quit"));
    EXPECT_EQ(scriptCalls(), "PuzzleCircuitExit;");
    EXPECT_FALSE(circuit->isRunning());
    EXPECT_TRUE(circuit->pieces.isEmpty());
    EXPECT_TRUE(circuit->tiles.isEmpty());
    KaObject::deletePendingObjects();

    const std::string save = saved();
    EXPECT_EQ(occurrences(save, "<Piece "), 20);
    EXPECT_NE(save.find("<Piece row=\"0\" col=\"0\" rotation=\"180\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Piece row=\"2\" col=\"3\" rotation=\"90\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Tile id=\"0\" row=\"4\" col=\"1\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Tile id=\"2\" row=\"0\" col=\"0\" />"), std::string::npos) << save;
    // Only tiles on the board are written. Tiles 1 and 3, swapped within the stock, leave no
    // trace, which is why check() expects them back on s1 and s3.
    EXPECT_EQ(occurrences(save, "<Tile "), 2);

    // Used for a second visit and for a loaded game, which have to look alike. An assert that
    // fails in here ends the lambda only, not the test.
    const auto check = [&](const char* visit) {
        SCOPED_TRACE(visit);
        start();
        ASSERT_TRUE(circuit->isRunning());
        EXPECT_EQ(circuit->findPieceAt(0, 0)->rotation, 180);
        EXPECT_EQ(circuit->findPieceAt(2, 3)->rotation, 90);
        EXPECT_EQ(circuit->findPieceAt(1, 1)->rotation, 0);
        // The first diode is now lit and the third is out, in step with the two pieces turned.
        EXPECT_EQ(diodes(), "11011");
        // Stock tiles back on their own slots.
        EXPECT_EQ(places(), "4,1 s1 0,0 s3 s4 s5 s6 s7 s8 s9");
        quietly([&] { circuit->leave(); });
    };
    check("started again");
    // Loaded into a new game's puzzle.
    TiXmlDocument document;
    document.Parse(save.c_str());
    // The script's own arrangement has to come back first, as otherwise the loaded one could not
    // be told from what the puzzle still remembered.
    circuit->reset();
    start();
    EXPECT_EQ(places(), kStart);
    EXPECT_EQ(circuit->findPieceAt(0, 0)->rotation, 90);
    quietly([&] { circuit->leave(); });
    // The visit just left has stored the script's arrangement, so it is cleared again before
    // load() brings in the saved one.
    circuit->reset();
    ASSERT_NE(document.FirstChildElement("PuzzleCircuit"), nullptr);
    circuit->load(document.FirstChildElement("PuzzleCircuit"));
    check("loaded");
    // The same text must come out again after load, start and leave, so saving repeatedly neither
    // adds nor loses anything.
    EXPECT_EQ(saved(), save);
}

TEST_F(PuzzleCircuitScreenGlTest, ASolvedVisitWinsAgainWhenStartedAgain)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    writeCircuit(sc);
    start();
    dragSolution();
    ASSERT_TRUE(circuit->victoryTimer.alarmArmed);
    run(5010);
    ASSERT_EQ(scriptCalls(), "PuzzleCircuitWin;");
    // No reset() before this, so the visit opens on the solved board: it is locked from the first
    // moment and runs through the full 5 seconds again before a second win.
    start();
    ASSERT_TRUE(circuit->isRunning());
    EXPECT_FALSE(enabled("quit"));
    EXPECT_FALSE(circuit->findPieceAt(0, 0)->isEnabled());
    run(4990);
    EXPECT_EQ(scriptCalls(), "PuzzleCircuitWin;");
    run(20);
    EXPECT_EQ(scriptCalls(), "PuzzleCircuitWin;PuzzleCircuitWin;");
    // A new game forgets it.
    circuit->reset();
    start();
    EXPECT_EQ(places(), kStart);
    EXPECT_EQ(circuit->leftCodes[0], 1);
    quietly([&] { circuit->leave(); });
    circuit->reset();
    // The codes are filled in by a start and cleared by reset(), so between a new game and its
    // first visit they are 0 and not the script's 1.
    EXPECT_EQ(circuit->leftCodes[0], 0);
    EXPECT_TRUE(circuit->savedPieces.isEmpty());
}

TEST_F(PuzzleCircuitScreenGlTest, HostileScriptsAreCutToTheBoard)
{
    struct Case
    {
        const char* what;
        katest::Board board;
        int tiles;
        const char* logged;
        unsigned int pieces;
    };
    const std::string s = "1:0-1:0-1:0-1:0";
    // One full row of four pieces; five of these are the whole board of 20.
    const Case cases[] = {
        {"six rows", {s, s, s, s, s, "2:0-2:0"}, 10, "row5 and after ignored", 20},
        {"a row of five", {s, "1:0-1:0-1:0-1:0-0:90", s, s, s}, 10, "row1: 5 pieces, those after the 4th ignored", 20},
        {"eleven tiles", {s, s, s, s, s}, 11, "Tile10Diods and after ignored", 20},
        {"entries that do not scan", {s, "x-:-1:", s, s, s}, 10, "no piece at 1x3", 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::CircuitScript sc;
        sc.board = c.board;
        sc.tiles = katest::solvedTiles();
        // Adds a tile only in the case that asks for eleven, as the solved set has ten.
        while (int(sc.tiles.size()) < c.tiles)
            sc.tiles.push_back("1:1:1:1");
        writeCircuit(sc);
        const std::string log = start();
        ASSERT_TRUE(circuit->isRunning());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(circuit->pieces.size(), c.pieces);
        EXPECT_EQ(circuit->tiles.size(), 10u);
        EXPECT_EQ(places(), kStart);
        quietly([&] {
            circuit->leave();
            circuit->reset();
        });
        KaObject::deletePendingObjects();
    }
}

TEST_F(PuzzleCircuitScreenGlTest, AScriptRotationAtTheIntLimitTurnsWithoutOverflow)
{
    katest::CircuitScript sc;
    // "-" separates the entries: only a positive rotation reaches the limit.
    sc.board[0] = "1:2147483647-1:0-1:0-1:0";
    writeCircuit(sc);
    start();
    ASSERT_TRUE(circuit->isRunning());
    clickPiece(0, 0);
    // 2147483647 + 90 does not fit an int, so the rotation has to be brought below 360 before the
    // quarter is added: 2147483647 % 360 = 127, then 127 + 90 = 217, and 307 after the next click.
    EXPECT_EQ(circuit->findPieceAt(0, 0)->rotation, 217);
    clickPiece(0, 0);
    EXPECT_EQ(circuit->findPieceAt(0, 0)->rotation, 307);
}

TEST_F(PuzzleCircuitScreenGlTest, HostileSavesLeaveTilesInTheStock)
{
    struct Case
    {
        const char* what;
        const char* children;
        const char* logged;
        const char* places;
        // Rotation expected for piece (0, 0), 0 being what the script gives it.
        int rotation00;
    };
    // A bad entry costs only itself. In the first case tile 1 stays in the stock while tile 2,
    // listed after it, still reaches 1,1; of two tiles on one slot the first listed keeps it and
    // tile 4 stays on s4.
    const Case cases[] = {
        {"a tile on row 7", "<Tile id=\"1\" row=\"7\" col=\"0\"/><Tile id=\"2\" row=\"1\" col=\"1\"/>",
         "tile 1 on 7x0, off the board", "s0 s1 1,1 s3 s4 s5 s6 s7 s8 s9", 0},
        {"a tile on column -1", "<Tile id=\"1\" row=\"0\" col=\"-1\"/>", "tile 1 on 0x-1, off the board",
         "s0 s1 s2 s3 s4 s5 s6 s7 s8 s9", 0},
        {"two tiles on one slot", "<Tile id=\"1\" row=\"2\" col=\"0\"/><Tile id=\"4\" row=\"2\" col=\"0\"/>",
         "tile 4 saved on 2x0, which tile 1 holds", "s0 2,0 s2 s3 s4 s5 s6 s7 s8 s9", 0},
        {"a piece without rotation", "<Piece row=\"0\" col=\"0\"/><Piece row=\"0\" col=\"1\" rotation=\"90\"/>",
         "a Piece without a number in \"rotation\"", "s0 s1 s2 s3 s4 s5 s6 s7 s8 s9", 0},
        {"a tile without id", "<Tile row=\"0\" col=\"0\"/>", "a Tile without a number in \"id\"", kStart.c_str(), 0},
        {"a rotation off the quarters", "<Piece row=\"0\" col=\"0\" rotation=\"2147483647\"/>",
         "rotation 2147483647 is no quarter turn", kStart.c_str(), 0},
        {"an unknown tile and piece", "<Tile id=\"12\" row=\"0\" col=\"0\"/><Piece row=\"9\" col=\"0\" rotation=\"90\"/>",
         "", kStart.c_str(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument document;
        document.Parse((std::string("<PuzzleCircuit playedTime=\"3\">") + c.children + "</PuzzleCircuit>").c_str());
        ASSERT_NE(document.FirstChildElement(), nullptr);
        circuit->reset();
        // The output of load() and of start() is joined, so a warning counts whichever of the two
        // prints it.
        std::string log = capturedStdout([&] { circuit->load(document.FirstChildElement()); });
        log += start();
        ASSERT_TRUE(circuit->isRunning());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(places(), c.places);
        EXPECT_EQ(circuit->findPieceAt(0, 0)->rotation, c.rotation00);
        // The element's own attribute is kept even when its children are refused.
        EXPECT_EQ(circuit->playedTime, 3);
        quietly([&] { circuit->leave(); });
    }
}

TEST_F(PuzzleCircuitScreenGlTest, SkipAndQuitKeepTheArrangement)
{
    const struct
    {
        const char* outcome;
    } cases[] = {{"Skip"}, {"Exit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // The Lua state lasts through both cases, so the record of calls is emptied for each;
        // otherwise the second would also find the first one's.
        ASSERT_EQ(luaL_dostring(lua.luaState(), "calls = ''"), 0);
        start();
        drag(stockSlot(1, 0), boardSlot(1, 1));
        quietly([&] {
            if (std::string(c.outcome) == "Skip")
                circuit->onSkip();
            else
                ASSERT_TRUE(click(circuit->gui, "quit"));
        });
        EXPECT_EQ(scriptCalls(), std::string("PuzzleCircuit") + c.outcome + ";");
        EXPECT_FALSE(circuit->isRunning());
        // Both ways out must store the one tile on the board, and none of the nine in the stock.
        ASSERT_EQ(circuit->savedTiles.size(), 1u);
        EXPECT_EQ(circuit->savedTiles[0].id, 1);
        run(20);
        // Without this the next case would find tile 1 on the board already and its drag from the
        // stock would lift nothing.
        circuit->reset();
    }
}

} // namespace
