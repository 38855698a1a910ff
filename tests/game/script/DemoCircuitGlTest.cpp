// The fuse room's circuit played on the demo as a player plays it, through
// the basement's left doorway: the fuse box clicked opens the circuit over
// a frozen room. Six pieces turned light the five middle diodes; the ten
// tiles dragged from both stock columns onto their slots light the right
// diode, and 5 s later the circuit is closed and the room's lamp comes on.
// Left halfway and opened again, or saved and loaded, the board shows the
// same pieces and board tiles, the stock tiles back on their own slots;
// opened after the win, it wins again. On a platform without a pointer the
// tiles are tapped: selected, placed, swapped between board and stock.
// Skipped, the lamp comes on; left by "quit", the room stays dark.
// The board says what to do under its cells and marks where the power
// comes in and the lamps it must reach, clear of the controls.
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "puzzles/PuzzleCircuit.h"

namespace {

// The pieces the player turns, and how many quarter turns each needs.
const struct
{
    int row, col, turns;
} kTurns[] = {{0, 1, 1}, {1, 0, 3}, {1, 1, 1}, {2, 1, 3}, {3, 0, 1}, {4, 2, 1}};

// The board slot each tile fits, by tile id.
const struct
{
    int row, col;
} kSlots[10] = {{2, 1}, {0, 0}, {4, 0}, {1, 1}, {3, 0}, {0, 1}, {2, 0}, {4, 1}, {1, 0}, {3, 1}};

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class DemoCircuitGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleCircuit& circuit() { return warp().puzzle<PuzzleCircuit>(); }

    // Down in the basement, through its left doorway.
    bool enterFuseRoom()
    {
        return jumpTo("Basement") && walkInto("FuseRoom");
    }
    bool openFuseBox() { return player->clickObject("fusebox") && game->step() && circuit().isRunning(); }

    KaLayout* widget(const std::string& name) { return dynamic_cast<KaLayout*>(circuit().gui.layout(name.c_str())); }
    static std::string slotName(int row, int col)
    {
        return "tileRow" + std::to_string(row) + "Col" + std::to_string(col);
    }
    // The lit lamp laid on the room's panorama.
    static bool lampLit() { return warp().globalWarp.animationStates().count("lightsOn") == 1; }
    bool logged(const std::string& line, size_t from = 0) { return game->log().find(line, from) != std::string::npos; }
    // The five middle diodes as "1" lit and "0" dark.
    std::string diodes()
    {
        std::string s;
        for (int i = 0; i < 5; ++i)
            s += game->shows("middleDiod" + std::to_string(i) + "On") ? "1" : "0";
        return s;
    }

    void turnPieces()
    {
        for (const auto& t : kTurns) {
            for (int k = 0; k < t.turns; ++k) {
                Piece* piece = circuit().findPieceAt(t.row, t.col);
                ASSERT_NE(piece, nullptr);
                ASSERT_TRUE(player->click(piece)) << t.row << "," << t.col;
            }
        }
    }
    // Pressed on the tile, carried in small moves (it keeps up with the
    // pointer), let go over the layout.
    void dragTile(int id, KaLayout* to)
    {
        Tile* tile = circuit().findTileById(id);
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(to, nullptr);
        player->drag(game->centre(tile), game->centre(to), 24);
        ASSERT_TRUE(game->step());
    }
    // Both stock columns emptied onto the board.
    void dragTiles(int first, int last)
    {
        for (int id = first; id <= last; ++id) {
            if (id == 5) {
                ASSERT_TRUE(player->click(widget("rightArrow")));
            }
            ASSERT_NO_FATAL_FAILURE(dragTile(id, widget(slotName(kSlots[id].row, kSlots[id].col))));
        }
    }
    // "r,c" on the board, "s<index>" in the stock, "?" when the layout
    // holding it is not that place's.
    std::string where(int id)
    {
        Tile* t = circuit().findTileById(id);
        if (!t)
            return "none";
        const bool board = t->col >= 0;
        KaLayout* place = board ? widget(slotName(t->row, t->col))
                                : widget("cartouchePos" + std::to_string(t->row % 5) + "child" +
                                         std::to_string(t->row / 5));
        if (!place || t->parent() != place)
            return "?";
        return board ? std::to_string(t->row) + "," + std::to_string(t->col) : "s" + std::to_string(t->row);
    }
    std::string places()
    {
        std::string s;
        for (int id = 0; id < 10; ++id)
            s += (id ? " " : "") + where(id);
        return s;
    }
    // The win 5 s after the right diode lit, not before.
    void expectWinAfterFiveSeconds(const std::string& line)
    {
        const size_t before = game->log().size();
        ASSERT_TRUE(game->shows("rightDiodOn"));
        ASSERT_TRUE(game->run(4900000));
        EXPECT_FALSE(logged(line, before));
        ASSERT_TRUE(game->until([&] { return logged(line, before); }, 300000));
        ASSERT_TRUE(game->until([] { return !circuit().isRunning() && warp().inGame; }));
    }
};

TEST_F(DemoCircuitGlTest, TurnedPiecesAndDraggedTilesCloseTheCircuitAndTheLampComesOnAgainAfterAWin)
{
    ASSERT_TRUE(enterFuseRoom());
    ASSERT_TRUE(openFuseBox());
    EXPECT_FALSE(warp().inGame);
    EXPECT_EQ(diodes(), "00000");
    EXPECT_FALSE(circuit().gui.buttonLayout("leftArrow")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(turnPieces());
    EXPECT_EQ(diodes(), "11111");
    ASSERT_NO_FATAL_FAILURE(dragTiles(0, 9));
    EXPECT_EQ(places(), "2,1 0,0 4,0 1,1 3,0 0,1 2,0 4,1 1,0 3,1");
    // Solved, no edge mark is left red, against the board's top and bottom
    // either.
    for (int id = 0; id < 10; ++id)
        for (const char* side : {"up", "right", "down", "left"})
            for (const char* n : {"1", "2"}) {
                KaILayout* off = circuit().findTileById(id)->gui.layout((std::string(side) + n + "off").c_str());
                EXPECT_FALSE(off && off->visible()) << "tile " << id << " " << side << n;
            }
    ASSERT_NO_FATAL_FAILURE(expectWinAfterFiveSeconds("[FuseRoom] the circuit is closed, tries 1\n"));
    EXPECT_TRUE(logged("[FuseRoom] the lights come on\n"));
    EXPECT_TRUE(global("fuseRoomLit"));
    EXPECT_TRUE(lampLit());

    // Opened again, the solved board wins again 5 s later; nothing moves
    // meanwhile.
    ASSERT_TRUE(openFuseBox());
    EXPECT_FALSE(circuit().gui.buttonLayout("quit")->isEnabled());
    EXPECT_FALSE(circuit().findTileById(0)->isEnabled());
    ASSERT_NO_FATAL_FAILURE(expectWinAfterFiveSeconds("[FuseRoom] the circuit is closed, tries 2\n"));
}

// The board says what it is and what to do under its cells, "POWER" where
// the current comes in at the left and "LIGHTS" over the lamps it must
// reach, clear of every control in either shape of window.
TEST_F(DemoCircuitGlTest, TheBoardSaysWhatToDoAndWhereThePowerGoesClearOfTheControls)
{
    // Where the board's picture (1024 x 768) writes.
    const katest::ScreenRect instruction{140.0f, 624.0f, 690.0f, 684.0f};
    const katest::ScreenRect power{6.0f, 84.0f, 86.0f, 108.0f};
    const katest::ScreenRect lights{405.0f, 84.0f, 481.0f, 108.0f};
    auto light = [](int r, int g, int b) { return r > 180 && g > 180 && b > 170; };
    auto gold = [](int r, int g, int b) { return r > 170 && g > 150 && b < 150; };
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        // Casual play: the skip button comes too.
        app().options().difficulty = false;
        ASSERT_TRUE(enterFuseRoom());
        ASSERT_TRUE(openFuseBox());
        ASSERT_TRUE(game->run(31000000, 100000));
        ASSERT_TRUE(game->shows("skip"));
        ASSERT_TRUE(game->run(600000));
        const katest::ScreenRect board = katest::screenRect(widget("board"));
        EXPECT_GT(katest::pixelsIn(*game, katest::onPicture(board, 1024.0f, 768.0f, instruction), light), 500);
        EXPECT_GT(katest::pixelsIn(*game, katest::onPicture(board, 1024.0f, 768.0f, power), gold), 60);
        EXPECT_GT(katest::pixelsIn(*game, katest::onPicture(board, 1024.0f, 768.0f, lights), gold), 60);
        std::vector<KaLayout*> controls = {widget("quit"), widget("leftArrow"), widget("rightArrow"),
                                           game->layout("skip")};
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 4; ++c)
                controls.push_back(widget("pieceRow" + std::to_string(r) + "Col" + std::to_string(c)));
            for (int c = 0; c < 2; ++c)
                controls.push_back(widget(slotName(r, c)));
            controls.push_back(widget("cartouchePos" + std::to_string(r)));
        }
        for (const katest::ScreenRect& area : {instruction, power, lights}) {
            const katest::ScreenRect drawn = katest::onPicture(board, 1024.0f, 768.0f, area);
            for (KaLayout* control : controls) {
                ASSERT_NE(control, nullptr);
                EXPECT_FALSE(katest::screenRect(control).overlaps(drawn))
                    << control->name().c_str() << " " << katest::screenRect(control) << " over " << drawn;
            }
        }
    }
}

TEST_F(DemoCircuitGlTest, LeftHalfwayTheBoardComesBackAndTheSaveKeepsIt)
{
    ASSERT_TRUE(enterFuseRoom());
    ASSERT_TRUE(openFuseBox());
    ASSERT_NO_FATAL_FAILURE(turnPieces());
    ASSERT_NO_FATAL_FAILURE(dragTiles(0, 2));
    // Tile 4 dropped on stock row 3: tile 3 goes to tile 4's stock slot.
    ASSERT_NO_FATAL_FAILURE(dragTile(4, widget("cartouchePos3")));
    ASSERT_EQ(places(), "2,1 0,0 4,0 s4 s3 s5 s6 s7 s8 s9");
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !circuit().isRunning() && warp().inGame; }));
    EXPECT_TRUE(logged("[FuseRoom] the fuse box is left, 1 times\n"));
    EXPECT_FALSE(global("fuseRoomLit"));

    const std::string element = savedElement("PuzzleCircuit");
    EXPECT_EQ(occurrences(element, "<Piece "), 20) << element;
    EXPECT_EQ(occurrences(element, "<Tile "), 3) << element;
    EXPECT_NE(element.find("<Piece row=\"1\" col=\"0\" rotation=\"270\" />"), std::string::npos) << element;
    EXPECT_NE(element.find("<Tile id=\"2\" row=\"4\" col=\"0\" />"), std::string::npos) << element;

    const auto expectBoard = [&] {
        EXPECT_EQ(diodes(), "11111");
        EXPECT_EQ(circuit().findPieceAt(2, 1)->rotation, 0);
        EXPECT_EQ(places(), "2,1 0,0 4,0 s3 s4 s5 s6 s7 s8 s9");
        EXPECT_EQ(circuit().stockColumn, 0);
    };
    ASSERT_TRUE(openFuseBox());
    expectBoard();
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !circuit().isRunning() && warp().inGame; }));
    warp().saveAs("1.xml");

    // A new game forgets the board; the save brings it back.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_TRUE(circuit().savedPieces.isEmpty());
    ASSERT_TRUE(warp().load("1.xml"));
    ASSERT_TRUE(arrivedIn("3D/FuseRoom.wp"));
    EXPECT_FALSE(lampLit());
    ASSERT_TRUE(openFuseBox());
    expectBoard();
    // The rest of the tiles close the circuit.
    ASSERT_NO_FATAL_FAILURE(dragTiles(3, 9));
    ASSERT_NO_FATAL_FAILURE(expectWinAfterFiveSeconds("[FuseRoom] the circuit is closed, tries 3\n"));
}

TEST_F(DemoCircuitGlTest, SkippedTheLampComesOnAndQuitLeavesTheRoomDark)
{
    // The easy game, which offers the skip.
    app().options().difficulty = false;
    ASSERT_TRUE(enterFuseRoom());
    ASSERT_TRUE(openFuseBox());
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !circuit().isRunning() && warp().inGame; }));
    EXPECT_FALSE(logged("[FuseRoom] the lights come on\n"));
    EXPECT_FALSE(lampLit());
    ASSERT_TRUE(openFuseBox());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !circuit().isRunning() && warp().inGame; }));
    EXPECT_TRUE(logged("[FuseRoom] the circuit is skipped\n"));
    EXPECT_TRUE(logged("[FuseRoom] the lights come on\n"));
    EXPECT_TRUE(global("fuseRoomLit"));
    const PuzzleTimeHandler::PuzzleTimeData* record = warp().puzzleTimeHandler.findRecord("PuzzleCircuit");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->skipped);
    EXPECT_EQ(record->tries, 2);
    // Back in the basement and in again: still lit.
    ASSERT_TRUE(walkInto("Basement"));
    ASSERT_TRUE(walkInto("FuseRoom"));
    EXPECT_TRUE(lampLit());
}

// Another platform than the pointer ones: the options file says so before
// the game starts.
class DemoCircuitTapGlTest : public DemoCircuitGlTest
{
protected:
    void writeProfileFiles() override
    {
        katest::writeFile(game->saveFolder() + "/Profile1/options.xml",
                          "<?xml version=\"1.0\" ?>\n<DebugPlatform value=\"iPhone\" />\n");
    }
    // Tapped where the player sees it.
    void tap(KaLayout* layout)
    {
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(player->click(layout));
    }
    void tapTile(int id) { ASSERT_NO_FATAL_FAILURE(tap(circuit().findTileById(id))); }
};

TEST_F(DemoCircuitTapGlTest, TilesAreSelectedPlacedAndSwappedByTaps)
{
    ASSERT_TRUE(enterFuseRoom());
    ASSERT_TRUE(openFuseBox());
    ASSERT_NO_FATAL_FAILURE(turnPieces());
    // A drag moves nothing here.
    player->drag(game->centre(circuit().findTileById(1)), game->centre(widget(slotName(0, 0))), 24);
    ASSERT_TRUE(game->step());
    EXPECT_EQ(where(1), "s1");
    // Tile 1 selected, then deselected by a second tap.
    ASSERT_NO_FATAL_FAILURE(tapTile(1));
    EXPECT_EQ(circuit().findSelectedTile(), circuit().findTileById(1));
    EXPECT_TRUE(circuit().findTileById(1)->gui.layout("selected")->visible());
    ASSERT_NO_FATAL_FAILURE(tapTile(1));
    EXPECT_EQ(circuit().findSelectedTile(), nullptr);
    // Tile 1 placed on tile 0's slot, then swapped back to the stock by
    // tile 0, selected there.
    ASSERT_NO_FATAL_FAILURE(tapTile(1));
    ASSERT_NO_FATAL_FAILURE(tap(widget(slotName(2, 1))));
    EXPECT_EQ(where(1), "2,1");
    ASSERT_NO_FATAL_FAILURE(tapTile(0));
    ASSERT_NO_FATAL_FAILURE(tapTile(1));
    EXPECT_EQ(where(0), "2,1");
    EXPECT_EQ(where(1), "s0");
    EXPECT_EQ(circuit().findSelectedTile(), nullptr);
    // Every other tile selected and placed on its slot, tile 1 from tile
    // 0's stock slot.
    for (int id = 1; id < 10; ++id) {
        SCOPED_TRACE(id);
        if (id == 5) {
            ASSERT_TRUE(player->click(widget("rightArrow")));
        }
        ASSERT_NO_FATAL_FAILURE(tapTile(id));
        ASSERT_NO_FATAL_FAILURE(tap(widget(slotName(kSlots[id].row, kSlots[id].col))));
    }
    EXPECT_EQ(places(), "2,1 0,0 4,0 1,1 3,0 0,1 2,0 4,1 1,0 3,1");
    // Solved, no edge mark is left red, against the board's top and bottom
    // either.
    for (int id = 0; id < 10; ++id)
        for (const char* side : {"up", "right", "down", "left"})
            for (const char* n : {"1", "2"}) {
                KaILayout* off = circuit().findTileById(id)->gui.layout((std::string(side) + n + "off").c_str());
                EXPECT_FALSE(off && off->visible()) << "tile " << id << " " << side << n;
            }
    ASSERT_NO_FATAL_FAILURE(expectWinAfterFiveSeconds("[FuseRoom] the circuit is closed, tries 1\n"));
    EXPECT_TRUE(global("fuseRoomLit"));
}

} // namespace
