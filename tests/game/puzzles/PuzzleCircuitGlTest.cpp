// The circuit's two boards on a window of their own: the pieces'
// connectors by type and rotation and the quarter turn of a click; the
// current through boards of every shape, with their open connectors,
// shorts and middle diodes; the tile check against the diode codes and the
// neighbours, with its marks; the victory at the click that solves both
// boards; what a player sees drawn; holes in the board, a tile script
// without a mark, a script without a slot; pieces and tiles deleted in
// place.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "CircuitFixture.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

class PuzzleCircuitGlTest : public katest::CircuitFixture
{
protected:
    // "l", "u", "r", "d" for the connectors present, in that order.
    static std::string connectors(const Piece& p)
    {
        return std::string(p.left ? "l" : "") + (p.up ? "u" : "") + (p.right ? "r" : "") + (p.down ? "d" : "");
    }
    // Per row, one letter a position: "L" lit, "S" shorted, "D" dangling
    // (and neither), "-" none of them; "*" lit and shorted.
    std::vector<std::string> states()
    {
        std::vector<std::string> rows;
        for (int r = 0; r < 5; ++r) {
            std::string row;
            for (int c = 0; c < 4; ++c) {
                const Piece* p = circuit->findPieceAt(r, c);
                row += !p                       ? "x"
                       : p->lit && p->shorted ? "*"
                       : p->lit               ? "L"
                       : p->shorted           ? "S"
                       : p->dangling          ? "D"
                                              : "-";
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::string dangling()
    {
        std::string s;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c) {
                const Piece* p = circuit->findPieceAt(r, c);
                s += p && p->dangling ? "1" : "0";
            }
        return s;
    }
    // The drawn colour, give or take the blending's rounding.
    static ::testing::AssertionResult near(const KaColor& got, const KaColor& wanted)
    {
        const int d = std::abs(got.r - wanted.r) + std::abs(got.g - wanted.g) + std::abs(got.b - wanted.b);
        if (d <= 6)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "drawn " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    void evaluate() { quietly([&] { circuit->updateCircuit(); }); }
    void openWithTiles()
    {
        open();
        ASSERT_TRUE(circuit->isRunning());
    }
};

TEST_F(PuzzleCircuitGlTest, ConnectorsFollowTheTypeAndTheRotation)
{
    open();
    ASSERT_TRUE(circuit->isRunning());
    struct Case
    {
        int type;
        const char* at[5];
    };
    // Rotations 0, 90, 180, 270 and 45.
    const Case cases[] = {
        {0, {"lur", "urd", "lrd", "lud", "lurd"}},
        {1, {"lr", "ud", "lr", "ud", "lurd"}},
        {2, {"lu", "ur", "rd", "ld", "lurd"}},
        {3, {"", "", "", "", ""}},
        {-1, {"", "", "", "", ""}},
        {7, {"", "", "", "", ""}},
    };
    const int rotations[5] = {0, 90, 180, 270, 45};
    for (const Case& c : cases) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(rotations[k]));
            Piece built(*circuit, 0, "C/piece.png", 0, 0, c.type, rotations[k]);
            EXPECT_EQ(connectors(built), c.at[k]);
            EXPECT_EQ(built.rotation, rotations[k]);
            // setRotation on a piece built otherwise gives the same.
            Piece turned(*circuit, 0, "C/piece.png", 0, 0, c.type, 0);
            turned.setRotation(rotations[k]);
            EXPECT_EQ(connectors(turned), c.at[k]);
            // The picture turns clockwise on screen with the piece.
            const float a = float(rotations[k]) * 3.1415927f / 180.0f;
            const KaQuaternion q = static_cast<Ka3DObject2&>(turned).rotation();
            EXPECT_NEAR(q.z, -std::sin(a / 2.0f), 1e-6f);
            EXPECT_NEAR(q.w, std::cos(a / 2.0f), 1e-6f);
        }
    }
}

TEST_F(PuzzleCircuitGlTest, FourClicksBringAPieceBackEachPlayingTheClick)
{
    katest::CircuitScript s;
    s.board = {"0:0-1:0-2:180-1:0", "1:0-1:0-1:0-1:0", "1:0-1:0-1:0-1:0", "1:0-1:0-1:0-1:0", "1:0-1:0-1:0-1:0"};
    writeCircuit(s);
    open();
    ASSERT_TRUE(circuit->isRunning());
    evaluate();
    const struct
    {
        int col;
        const char* turns[4];
    } cases[] = {{0, {"urd", "lrd", "lud", "lur"}}, {1, {"ud", "lr", "ud", "lr"}}, {2, {"ld", "lu", "ur", "rd"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        const int start = circuit->findPieceAt(0, c.col)->rotation;
        for (int k = 0; k < 4; ++k) {
            const int before = clickSounds();
            clickPiece(0, c.col);
            EXPECT_EQ(clickSounds() - before, 1);
            EXPECT_EQ(connectors(*circuit->findPieceAt(0, c.col)), c.turns[k]) << k;
        }
        EXPECT_EQ(circuit->findPieceAt(0, c.col)->rotation, start);
    }
    // A rotation off the quarters stays off them, and negative under the
    // remainder, until a click brings it onto one.
    Piece* p = circuit->findPieceAt(0, 1);
    p->setRotation(-270);
    clickPiece(0, 1);
    EXPECT_EQ(p->rotation, -180);
    EXPECT_EQ(connectors(*p), "lurd");
    clickPiece(0, 1);
    clickPiece(0, 1);
    EXPECT_EQ(p->rotation, 0);
    EXPECT_EQ(connectors(*p), "lr");
}

TEST_F(PuzzleCircuitGlTest, CurrentLightsOrShortsWholeNetworks)
{
    struct Case
    {
        const char* what;
        katest::Board board;
        std::vector<std::string> states;
        const char* dangling;
        const char* diodes;
    };
    const std::string s = "1:0-1:0-1:0-1:0";
    const Case cases[] = {
        {"straight lines in every row", {s, s, s, s, s}, {"LLLL", "LLLL", "LLLL", "LLLL", "LLLL"},
         "00000000000000000000", "11111"},
        {"one open connector darkens the row's network",
         {s, s, "1:0-1:0-1:0-0:180", s, s},
         {"LLLL", "LLLL", "SSSS", "LLLL", "LLLL"},
         "00000000000100000000", "11011"},
        {"two rows share one lit network",
         {"0:180-1:0-1:0-1:0", "0:0-1:0-1:0-1:0", s, s, s},
         {"LLLL", "LLLL", "LLLL", "LLLL", "LLLL"},
         "00000000000000000000", "11111"},
        {"two rows share one dark network",
         {"0:180-1:0-1:0-1:0", "0:0-1:0-1:0-2:0", s, s, s},
         {"SSSS", "SSSS", "LLLL", "LLLL", "LLLL"},
         "00000001000000000000", "00111"},
        {"a row without a left entry lit from the row above",
         {s, s, "0:180-1:0-1:0-1:0", "2:90-1:0-1:0-1:0", s},
         {"LLLL", "LLLL", "LLLL", "LLLL", "LLLL"},
         "00000000000000000000", "11111"},
        {"a row without a left entry and nothing above stays dark",
         {s, s, s, "2:90-1:0-1:0-1:0", s},
         {"LLLL", "LLLL", "LLLL", "D---", "LLLL"},
         "00000000000010000000", "11100"},
        {"top and bottom edges open, entry and exit never",
         {"1:0-0:0-1:0-1:0", s, s, s, "1:0-1:0-0:180-1:0"},
         {"SS--", "LLLL", "LLLL", "LLLL", "SSS-"},
         "01000000000000000010", "01111"},
        {"the fifth diode follows the fourth, not the last row",
         {s, s, s, "1:0-1:0-1:0-2:0", s},
         {"LLLL", "LLLL", "LLLL", "SSSS", "LLLL"},
         "00000000000000010000", "11100"},
        {"a lit elbow turned away from the edge",
         {s, "1:0-1:0-1:0-0:180", "1:0-1:0-1:0-2:0", s, s},
         {"LLLL", "LLLL", "LLLL", "LLLL", "LLLL"},
         "00000000000000000000", "11011"},
        {"a piece without connectors takes no current in",
         {"5:0-1:0-1:0-1:0", s, s, s, s},
         {"-D--", "LLLL", "LLLL", "LLLL", "LLLL"},
         "01000000000000000000", "01111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::CircuitScript sc;
        sc.board = c.board;
        writeCircuit(sc);
        open();
        ASSERT_TRUE(circuit->isRunning());
        evaluate();
        // "D" where a dangling piece was only reached: shorted wins the
        // letter; the dangling set is checked on its own.
        std::vector<std::string> got = states();
        EXPECT_EQ(got, c.states);
        EXPECT_EQ(dangling(), c.dangling);
        EXPECT_EQ(diodes(), c.diodes);
        // Evaluated again, the same: nothing is kept between evaluations.
        evaluate();
        EXPECT_EQ(states(), got);
        quietly([&] {
            circuit->leave();
            circuit->reset();
        });
        KaObject::deletePendingObjects();
        EXPECT_TRUE(circuit->pieces.isEmpty());
    }
}

TEST_F(PuzzleCircuitGlTest, TheTileCheckAgainstTheDiodeCodesAndTheNeighbours)
{
    struct Mark
    {
        int tile;
        const char* side;
        const char* shown;
    };
    struct Case
    {
        const char* what;
        // Tiles left in the stock; the tile being dragged (-1 none).
        std::vector<int> kept;
        int dragged;
        // Row 2's last piece turned away (its diode off).
        bool diodeOff;
        // Tile 0's right code and tile 5's left code.
        const char* tile0;
        const char* tile5;
        bool solved;
        std::vector<Mark> marks;
    };
    const char* t0 = "1:1:2:1";
    const char* t5 = "2:2:0:1";
    const Case cases[] = {
        {"a full match", {}, -1, false, t0, t5, true,
         // The top and bottom edges are never compared: their marks stay off.
         {{0, "left", "on"}, {0, "right", "on"}, {0, "up", "off"}, {0, "down", "on"}, {5, "left", "on"},
          {1, "right", ""}, {6, "left", ""}, {4, "down", "off"}, {9, "right", "on"}}},
        {"codes 1 against 2", {}, -1, false, "1:2:2:1", t5, false,
         {{0, "right", "off"}, {5, "left", "off"}, {0, "left", "on"}, {5, "right", "on"}}},
        {"codes 0 against 0 match but a 0 against a 1 does not", {}, -1, false, "1:0:2:1", t5, false,
         {{0, "right", ""}, {5, "left", "off"}}},
        {"an empty slot", {7}, -1, false, t0, t5, false,
         {{2, "right", "off"}, {6, "down", "off"}, {8, "up", "off"}, {2, "up", "on"}, {6, "right", "on"},
          {7, "left", "on"}}},
        {"the dragged tile counts as missing", {}, 7, false, t0, t5, false,
         {{2, "right", "off"}, {6, "down", "off"}, {8, "up", "off"}, {2, "up", "on"}, {7, "left", "on"}}},
        {"a middle diode off", {}, -1, true, t0, t5, false,
         {{0, "left", "off"}, {0, "right", "off"}, {0, "down", "off"}, {5, "left", "off"}, {9, "right", "off"},
          {1, "right", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::CircuitScript sc;
        sc.tiles = katest::solvedTiles();
        ASSERT_EQ(sc.tiles[0], t0);
        ASSERT_EQ(sc.tiles[5], t5);
        sc.tiles[0] = c.tile0;
        sc.tiles[5] = c.tile5;
        if (c.diodeOff)
            sc.board[2] = "1:0-1:0-1:0-1:90";
        writeCircuit(sc);
        openWithTiles();
        placeAll();
        for (int k : c.kept) {
            Tile* tile = circuit->findTileById(k);
            tile->parent()->removeChild(tile);
            node(grid("cartouchePos", k % 5, "child", k / 5))->addChild(tile);
            tile->row = k;
            tile->col = -1;
        }
        // Lifted, it keeps the slot's row and column.
        circuit->draggedTile = c.dragged < 0 ? nullptr : circuit->findTileById(c.dragged);
        // Lit before: the diode-off case must switch them off.
        for (unsigned int k = 0; k < circuit->tiles.size(); ++k)
            circuit->tiles[k]->setEdgeLight(true, "left");
        evaluate();
        EXPECT_EQ(diodes(), c.diodeOff ? "11011" : "11111");
        EXPECT_EQ(shows(circuit->gui, "rightDiodOn"), c.solved);
        EXPECT_EQ(shows(circuit->gui, "rightDiodOff"), !c.solved);
        EXPECT_EQ(circuit->victoryTimer.alarmArmed, c.solved);
        for (const Mark& m : c.marks)
            EXPECT_EQ(mark(*circuit->findTileById(m.tile), m.side), m.shown) << m.tile << " " << m.side;
        circuit->draggedTile = nullptr;
        quietly([&] {
            circuit->leave();
            circuit->reset();
        });
        KaObject::deletePendingObjects();
    }
}

TEST_F(PuzzleCircuitGlTest, TheClickThatLightsTheLastDiodeWinsFiveSecondsLater)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    // Row 0's entry turned up: the top edge leaves it open.
    sc.board[0] = "1:90-1:0-1:0-1:0";
    writeCircuit(sc);
    openWithTiles();
    placeAll();
    evaluate();
    ASSERT_EQ(diodes(), "01111");
    EXPECT_FALSE(circuit->victoryTimer.alarmArmed);
    EXPECT_EQ(mark(*circuit->findTileById(0), "left"), "off");
    ASSERT_TRUE(timeHandler.skipTimer.alarmArmed);

    // Row 3 broken and mended: no win while row 0 stays dark.
    const char* const afterEach[2] = {"01100", "01111"};
    int before = 0;
    for (const char* expected : afterEach) {
        before = clickSounds();
        clickPiece(3, 1);
        EXPECT_EQ(diodes(), expected);
        EXPECT_FALSE(circuit->victoryTimer.alarmArmed);
        EXPECT_EQ(clickSounds() - before, 1);
    }

    before = clickSounds();
    clickPiece(0, 0);
    EXPECT_EQ(clickSounds() - before, 1);
    EXPECT_EQ(diodes(), "11111");
    EXPECT_TRUE(shows(circuit->gui, "rightDiodOn"));
    EXPECT_EQ(mark(*circuit->findTileById(0), "left"), "on");
    ASSERT_TRUE(circuit->victoryTimer.alarmArmed);
    EXPECT_EQ(circuit->victoryTimer.alarmTime, int64_t(circuit->victoryTimer.timeElapsed()) + 5000000);
    for (const char* name : {"quit", "leftArrow", "rightArrow"})
        EXPECT_FALSE(circuit->gui.buttonLayout(name)->isEnabled()) << name;
    for (unsigned int i = 0; i < circuit->pieces.size(); ++i)
        EXPECT_FALSE(circuit->pieces[i]->isEnabled()) << i;
    for (unsigned int i = 0; i < circuit->tiles.size(); ++i)
        EXPECT_FALSE(circuit->tiles[i]->isEnabled()) << i;
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);

    run(4900);
    EXPECT_EQ(scriptCalls(), "");
    run(200);
    EXPECT_EQ(scriptCalls(), "PuzzleCircuitWin;");
    EXPECT_FALSE(circuit->isRunning());
    EXPECT_TRUE(circuit->pieces.isEmpty());
    EXPECT_TRUE(circuit->tiles.isEmpty());
    // Closed, an evaluation has nothing to show and shows nothing.
    const std::string log = capturedStdout([&] { circuit->updateCircuit(); });
    EXPECT_EQ(log, "");
}

TEST_F(PuzzleCircuitGlTest, ThePlayerSeesTheDiodesAndTheMarksDrawn)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    // Row 2 dark; tile 0's right edge mismatched against tile 5.
    sc.board[2] = "1:0-1:0-1:0-1:90";
    writeCircuit(sc);
    openWithTiles();
    placeAll();
    evaluate();
    ASSERT_EQ(diodes(), "11011");
    frame();
    // Diode centres: (116, 20 + 22 i).
    EXPECT_TRUE(near(at(116, 20), katest::kDiodeOn));
    EXPECT_TRUE(near(at(116, 64), katest::kDiodeOff));
    // Every mark off while a middle diode is off: tile 0 on (140, 10) shows
    // its left edge's "off" mark, its picture beside it.
    EXPECT_TRUE(near(at(142, 25), katest::kMarkOff));
    EXPECT_TRUE(near(at(155, 25), katest::kTileGrey));

    // The row lit by a click: tile 0's left edge (1 against 1) matched, its
    // right edge (2 against tile 5's 1) not.
    circuit->findTileById(0)->right = 2;
    clickPiece(2, 3);
    ASSERT_EQ(diodes(), "11111");
    EXPECT_FALSE(circuit->victoryTimer.alarmArmed);
    frame();
    EXPECT_TRUE(near(at(116, 64), katest::kDiodeOn));
    EXPECT_TRUE(near(at(142, 25), katest::kMarkOn));
    EXPECT_TRUE(near(at(167, 25), katest::kMarkOff));
    EXPECT_TRUE(near(at(155, 25), katest::kTileGrey));
    // A tile hears presses on twice its size, centred on it.
    Tile* tile = circuit->findTileById(0);
    EXPECT_FLOAT_EQ(tile->hitZone.size().x, 60.0f);
    EXPECT_FLOAT_EQ(tile->hitZone.size().y, 60.0f);
    EXPECT_EQ(tile->hitZone.parent(), static_cast<KaI3DObject2*>(tile));
}

TEST_F(PuzzleCircuitGlTest, BrokenBoardsAndScriptsAreLoggedWithoutHarm)
{
    // A row of the script two pieces short: the connectors towards the hole
    // are open.
    {
        SCOPED_TRACE("a hole");
        katest::CircuitScript sc;
        sc.board[2] = "1:0-1:0";
        writeCircuit(sc);
        // The start's evaluation reports the hole.
        std::string log = open();
        ASSERT_TRUE(circuit->isRunning());
        ASSERT_EQ(circuit->pieces.size(), 18u);
        EXPECT_NE(log.find("[PuzzleCircuit] updateCircuit - no piece at 2x2"), std::string::npos) << log;
        EXPECT_NE(log.find("[PuzzleCircuit] updateCircuit - no piece at 2x3"), std::string::npos) << log;
        EXPECT_EQ(states()[2], "SSxx");
        EXPECT_EQ(diodes(), "11011");
        // Logged once a visit, not at every click.
        log = clickPiece(4, 0);
        EXPECT_EQ(log.find("no piece"), std::string::npos) << log;
        quietly([&] {
            circuit->leave();
            circuit->reset();
        });
    }
    // A tile script without a mark and without "selected".
    {
        SCOPED_TRACE("a tile script without a mark");
        katest::TileScript ts;
        ts.missing = {"left1on"};
        ts.selected = false;
        writeTile(ts);
        katest::CircuitScript sc;
        sc.tiles = katest::solvedTiles();
        writeCircuit(sc);
        std::string log = open();
        log += capturedStdout([&] {
            placeAll();
            circuit->updateCircuit();
            circuit->findTileById(3)->setSelected(true);
            circuit->findTileById(4)->setSelected(true);
        });
        EXPECT_NE(log.find("has no layout \"left1on\""), std::string::npos) << log;
        EXPECT_NE(log.find("has no layout \"selected\""), std::string::npos) << log;
        // Reported once for all ten tiles.
        EXPECT_EQ(log.find("has no layout \"left1on\""), log.rfind("has no layout \"left1on\""));
        // Tile 0's left code is 1: no mark; tile 3's left code 1 as well;
        // the others show theirs, and the board still wins.
        EXPECT_EQ(mark(*circuit->findTileById(0), "left"), "");
        EXPECT_EQ(mark(*circuit->findTileById(1), "left"), "on");
        EXPECT_TRUE(circuit->victoryTimer.alarmArmed);
        EXPECT_EQ(circuit->findSelectedTile(), circuit->findTileById(3));
        quietly([&] {
            circuit->leave();
            circuit->reset();
        });
        writeTile(katest::TileScript());
    }
    // A board script without a slot: a tile meant for it counts as missing.
    {
        SCOPED_TRACE("a script without a slot");
        katest::CircuitScript sc;
        sc.tiles = katest::solvedTiles();
        sc.missingSlots = {"2,1"};
        writeCircuit(sc);
        std::string log = open();
        log += capturedStdout([&] {
            placeAll();
            circuit->updateCircuit();
        });
        ASSERT_TRUE(circuit->isRunning());
        EXPECT_NE(log.find("has no layout \"tileRow2Col1\""), std::string::npos) << log;
        EXPECT_TRUE(shows(circuit->gui, "rightDiodOff"));
        EXPECT_FALSE(circuit->victoryTimer.alarmArmed);
    }
}

TEST_F(PuzzleCircuitGlTest, LookupsFindTheFirstMatchOrNothing)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    writeCircuit(sc);
    openWithTiles();
    EXPECT_EQ(circuit->findPieceAt(2, 3)->id, 13);
    EXPECT_EQ(circuit->findPieceById(13), circuit->findPieceAt(2, 3));
    EXPECT_EQ(circuit->findPieceAt(5, 0), nullptr);
    EXPECT_EQ(circuit->findPieceAt(0, 4), nullptr);
    EXPECT_EQ(circuit->findPieceById(4), nullptr);
    // In the stock a tile's row is its stock index and its column -1: a
    // board position never finds it.
    EXPECT_EQ(circuit->findTileAt(3, 0), nullptr);
    EXPECT_EQ(circuit->findTileAt(7, -1), circuit->findTileById(7));
    EXPECT_EQ(circuit->findSelectedTile(), nullptr);
    place(7, 3, 0);
    EXPECT_EQ(circuit->findTileAt(3, 0), circuit->findTileById(7));
    circuit->findTileById(8)->setSelected(true);
    circuit->findTileById(2)->setSelected(true);
    EXPECT_EQ(circuit->findSelectedTile(), circuit->findTileById(2));
    EXPECT_TRUE(shows(circuit->findTileById(8)->gui, "selected"));
    circuit->findTileById(8)->setSelected(false);
    EXPECT_FALSE(shows(circuit->findTileById(8)->gui, "selected"));
    EXPECT_EQ(circuit->findTileById(10), nullptr);
}

TEST_F(PuzzleCircuitGlTest, TilesReadTheirCodesAndShowOnlyMarkedEdges)
{
    open();
    ASSERT_TRUE(circuit->isRunning());
    struct Case
    {
        const char* text;
        int up, right, down, left;
    };
    // Unconverted fields keep the values they had (all 9 here).
    const Case cases[] = {
        {"1:2:0:1", 1, 2, 0, 1}, {"2:1", 2, 1, 9, 9},       {"", 9, 9, 9, 9},
        {"x:1:1:1", 9, 9, 9, 9}, {"-3:7:1:2", -3, 7, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tile tile(0, "C/tile.png", 0, "9:9:9:9");
        tile.setEdgeCodes(c.text);
        EXPECT_EQ(tile.edgeCode("up"), c.up);
        EXPECT_EQ(tile.edgeCode("right"), c.right);
        EXPECT_EQ(tile.edgeCode("down"), c.down);
        EXPECT_EQ(tile.edgeCode("left"), c.left);
        EXPECT_EQ(tile.edgeCode("middle"), 0);
    }
    Tile tile(4, "C/tile.png", 4, "1:2:0:7");
    EXPECT_EQ(tile.row, 4);
    EXPECT_EQ(tile.col, -1);
    EXPECT_TRUE(tile.clickPassThrough);
    // Built with every mark off.
    EXPECT_EQ(mark(tile, "up"), "off");
    EXPECT_EQ(mark(tile, "right"), "off");
    EXPECT_EQ(mark(tile, "down"), "");
    EXPECT_EQ(mark(tile, "left"), "");
    const struct
    {
        const char* side;
        bool on;
        const char* shown;
        const char* layout;
    } lights[] = {{"up", true, "on", "up1on"},       {"up", false, "off", "up1off"},
                  {"right", true, "on", "right2on"}, {"down", true, "", nullptr},
                  {"left", true, "", nullptr}};
    for (const auto& l : lights) {
        SCOPED_TRACE(std::string(l.side) + (l.on ? " on" : " off"));
        tile.setEdgeLight(l.on, l.side);
        EXPECT_EQ(mark(tile, l.side), l.shown);
        if (l.layout) {
            EXPECT_TRUE(shows(tile.gui, l.layout));
        }
    }
}

TEST_F(PuzzleCircuitGlTest, PiecesAndTilesDeletedInPlaceLeaveTheirSlots)
{
    katest::CircuitScript sc;
    sc.tiles = katest::solvedTiles();
    writeCircuit(sc);
    openWithTiles();
    placeAll();
    evaluate();
    KaLayout* pieceSlot = node("pieceRow1Col2");
    KaLayout* tileSlot = node("tileRow1Col0");
    ASSERT_EQ(pieceSlot->childCount(), 1);
    ASSERT_EQ(tileSlot->childCount(), 1);
    Piece* piece = circuit->findPieceAt(1, 2);
    Tile* tile = circuit->findTileAt(1, 0);
    circuit->pieces.remove(piece);
    circuit->tiles.remove(tile);
    delete piece;
    delete tile;
    EXPECT_EQ(pieceSlot->childCount(), 0);
    EXPECT_EQ(tileSlot->childCount(), 0);
    KaObject::deletePendingObjects();
    // The board goes on without them: the hole counts as no connectors.
    evaluate();
    EXPECT_EQ(diodes(), "10111");
    EXPECT_FALSE(shows(circuit->gui, "rightDiodOn"));
}

} // namespace
