// The ferry on a window of its own: the move test read from the script's
// values (algae before conditions, the reverse condition deciding, water
// and stone, partial values); the paddle table; refused and accepted moves
// as their animations draw them; the water, the algae, the stones and the
// drowning; "reset" at rest and while something runs; the winning move
// off the grid; cells the script lacks; each visit's own seconds.
#include <climits>
#include <string>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzlePasseur.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// Cells 0.1 apart on the map; the boats on the water at y 0.6. Water,
// algae and the stone move in 500, 500 and 3 x 100 ms; the drowning in
// 500 ms.
std::string ferryScript(const std::string& rules, bool exitCells = true)
{
    // The rules go in front of the layouts as plain Lua globals, which the ferry looks up by name:
    // "init", "moves1x2", "condition1x1to0x1", "action1x1", "set0algue0". A test therefore states
    // just the values it needs, and a name left out is a case of its own.
    std::string script = "skipDelay = '5'\n" + rules + "\n";
    // Column 8 lies past the last playable column and holds the exit cells. With 7 the grid ends
    // at the last playable column, so a move right from there has no target.
    script += std::string("local last = ") + (exitCells ? "8" : "7") + "\n";
    // A cell "rowRColC" stands at (0.1 * C, 0.1 * R), so 1x7 is at (0.7, 0.1) and the expected
    // positions can be worked out from the cell name. The boats on the water share y 0.6 and
    // follow only the column, while "pionBarque" on the map follows both. The water and algae
    // layouts get no position here, so the ones the tests read come from the ferry and its
    // animations.
    script += "local map = {name = 'map', sizeType = Percent, size = {1, 1}}\n"
              "for r = 0, 2 do for c = 0, last do\n"
              "  map[#map + 1] = KaLayout{name = 'row' .. r .. 'Col' .. c, sizeType = Percent,\n"
              "    size = {0.05, 0.05}, positionType = Percent, position = {0.1 * c, 0.1 * r}}\n"
              "end end\n"
              "local function sprite(n, x, y) return KaSpriteLayout{name = n, sizeType = Percent,\n"
              "  size = {0.1, 0.1}, positionType = Percent, position = {x, y}} end\n"
              "local function layout(n) return KaLayout{name = n, sizeType = Percent, size = {1, 0.2},\n"
              "  positionType = Percent} end\n"
              "local function button(n) return KaButtonLayout{name = n, sizeType = Percent, size = {0.05, 0.05}} end\n"
              "KaButtonLayout{name = 'PuzzlePasseur', sizeType = Percent, size = {1, 1},\n"
              "  KaLayout(map), layout('water0'), layout('water1'), layout('alguesSet0'), layout('alguesSet1'),\n"
              "  sprite('obstacle0', 0, 0), sprite('obstacle1', 0, 0), sprite('waterBarque0', 0, 0.6),\n"
              "  sprite('waterBarque1', 0, 0.6), sprite('waterBarque2', 0, 0.6), sprite('water1Barque', 0, 0.6),\n"
              "  sprite('pionBarque', 0, 0), sprite('pierre2', 0.5, 0),\n"
              "  button('paddleUp'), button('paddleDown'), button('paddleLeft'), button('paddleRight'),\n"
              "  button('reset'), button('quit')}\n"
              "local function anim(n, d, a, b) KaLayoutPositionLinearAnimation{name = n, duration = d,\n"
              "  startValue = a, endValue = b, curve = {0, 1}} end\n"
              "anim('water0Down', 500, {0, 0.5}, {0, 0.7}) anim('water0Up', 500, {0, 0.7}, {0, 0.5})\n"
              "anim('water1Down', 500, {0, 0.55}, {0, 0.75}) anim('water1Up', 500, {0, 0.75}, {0, 0.55})\n"
              "anim('algue0Down', 500, {0, 0.3}, {0, 0.6}) anim('algue0Up', 500, {0, 0.6}, {0, 0.3})\n"
              "anim('algue1Down', 500, {0.5, 0.3}, {0.5, 0.6}) anim('algue1Up', 500, {0.5, 0.6}, {0.5, 0.3})\n"
              "anim('pierreAnim0', 100, {0.5, 0}, {0.5, 0.2}) anim('pierreAnim1', 100, {0.5, 0.2}, {0.5, 0.4})\n"
              "anim('pierreAnim2', 100, {0.5, 0.4}, {0.5, 0.6}) anim('boatDrowned', 500, {0, 0}, {0, 0})\n";
    return script;
}

// Drives a real ferry through its buttons and reads the outcome from the GUI, the log, the Lua
// callbacks and the ferry's own fields. Each test, and each case in the loops, writes its own
// script before entering.
class PuzzlePasseurGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself before it uses a half-built fixture.
        if (HasFatalFailure())
            return;
        ferry = make<PuzzlePasseur>();
        startScript();
        // The three script callbacks are replaced by functions that add their own name to "calls".
        // A test can then check which of them ran and in which order, for example
        // "PuzzlePasseurWin;". luaL_dostring gives 0 when the chunk loaded and ran.
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzlePasseur' .. o] = function() calls = calls .. 'PuzzlePasseur' .. o .. ';' "
                                "end\n"
                                "end\n"),
                  0);
    }

    // The script must be on disk before the ferry enters, because entering is what loads it. The
    // returned log holds the complaints about malformed values.
    std::string enter(const std::string& rules, bool exitCells = true)
    {
        katest::writeFile(work + "Puzzles/PuzzlePasseur/PuzzlePasseur.lua", ferryScript(rules, exitCells));
        return entered([&] { ferry->enter(); });
    }
    // The log covers the click as well as the time after it, so a line printed by the button's
    // handler is found along with those printed by the animations. A click that does not land
    // fails the test but still lets the time run.
    std::string clickAndRun(const char* name, int64_t milliseconds)
    {
        std::string log = katest::capturedStdout([&] { EXPECT_TRUE(click(ferry->gui, name)) << name; });
        return log + run(milliseconds);
    }
    // A missing button counts as disabled, so a wrong name shows up as a failed expectation and
    // not as a crash.
    bool enabled(const char* name)
    {
        KaButtonLayout* b = ferry->gui.buttonLayout(name);
        return b && b->isEnabled();
    }
    // Up, down, left, right, then quit.
    std::string paddles()
    {
        // One digit per button, for example "10101" for up, left and quit enabled. The order here
        // differs from that of the "moves" values, which go clockwise: up, right, down, left.
        std::string s;
        for (const char* name : {"paddleUp", "paddleDown", "paddleLeft", "paddleRight", "quit"})
            s += enabled(name) ? '1' : '0';
        return s;
    }
    KaSpriteLayout* sprite(const char* name) { return ferry->gui.spriteLayout(name); }
    // The fallback -99 lies far from every position the tests expect, as -1 does for an alpha of 0
    // to 255, so a missing sprite fails the comparison.
    float x(const char* name) { return sprite(name) ? sprite(name)->userPosition().x : -99.0f; }
    float y(const char* name) { return sprite(name) ? sprite(name)->userPosition().y : -99.0f; }
    int alpha(const char* name) { return sprite(name) ? sprite(name)->color().a : -1; }
    // The water and the algae are plain layouts and not sprites, so they need this lookup instead
    // of y().
    float layoutY(const char* name)
    {
        KaILayout* layout = ferry->gui.layout(name);
        return layout ? layout->userPosition().y : -99.0f;
    }
    bool at(int row, int column) const { return ferry->currentRow == row && ferry->currentColumn == column; }

    PuzzlePasseur* ferry = nullptr;
};

// Calls isMovePossible directly on hand-set fields, without entering, so no animation or paddle
// takes part. The four flags of a condition are, in order: high water without a stone, high with a
// stone, low without, low with. Under "1:0:1:0" a stone closes the passage at either water level;
// under "1:1:0:0" only the water level counts.
TEST_F(PuzzlePasseurGlTest, TheMoveTestReadsAlgaeFirstThenTheConditionReadSecond)
{
    // Each value isolates one rule. The passage 0x3 to 0x4 has an all-open condition, so only the
    // algae can close it. Between 0x1 and 0x2 the two directions contradict each other: going 0x1
    // to 0x2 is refused by the value named for the way back, and the way back is allowed by the
    // value named for going. Where just one direction has a value, as at 1x7, that one decides.
    katest::writeFile(work + "Puzzles/Rules.lua",
                      "set0algue0 = '0x3:0x4'\nset1algue0 = '2x5:2x6'\nset1algue1 = '0x3:0'\n"
                      "condition0x3to0x4 = '1:1:1:1'\n"
                      "condition0x1to0x2 = '1:1:1:1'\ncondition0x2to0x1 = '0:0:0:0'\n"
                      "condition1x0to1x1 = '1:0:1:0'\ncondition1x1to1x2 = '0:1:0:1'\n"
                      "condition1x2to1x3 = '1:1:0:0'\ncondition1x3to1x4 = '0:0:1:1'\n"
                      "condition1x7to1x8 = '1:0:1:0'\ncondition2x0to2x1 = '1:0'\n");
    ASSERT_TRUE(ferry->gui.load("Puzzles/Rules.lua"));
    struct Case
    {
        const char* what;
        int algae;
        bool high;
        unsigned stones;
        int r1, c1, r2, c2;
        bool open;
    };
    // The pair without any value is open, so a condition only restricts. In a partial value the
    // missing flags are 0 and therefore closed: "1:0" leaves only high water without a stone. The
    // partial algae segment "0x3:0" reads as 0x3 to 0x0, two cells that are not neighbours, which
    // shows that the test compares end points and not distance.
    const Case cases[] = {
        {"algae of set 0, forward", 0, true, 0, 0, 3, 0, 4, false},
        {"algae of set 0, back", 0, true, 0, 0, 4, 0, 3, false},
        {"the same passage under set 1", 1, true, 0, 0, 3, 0, 4, true},
        {"set 1's segment under set 0", 0, true, 0, 2, 5, 2, 6, true},
        {"set 1's segment under set 1", 1, true, 0, 2, 6, 2, 5, false},
        {"the reverse value decides going", 0, true, 0, 0, 1, 0, 2, false},
        {"the reverse value decides back", 0, true, 0, 0, 2, 0, 1, true},
        {"1:0:1:0 high, no stone", 0, true, 0, 1, 0, 1, 1, true},
        {"1:0:1:0 high, a stone", 0, true, 1, 1, 0, 1, 1, false},
        {"1:0:1:0 low, no stone", 0, false, 0, 1, 0, 1, 1, true},
        {"1:0:1:0 low, a stone", 0, false, 1, 1, 0, 1, 1, false},
        {"0:1:0:1 high, no stone", 0, true, 0, 1, 1, 1, 2, false},
        {"0:1:0:1 high, a stone", 0, true, 1, 1, 1, 1, 2, true},
        {"0:1:0:1 low, no stone", 0, false, 0, 1, 1, 1, 2, false},
        {"0:1:0:1 low, a stone", 0, false, 1, 1, 1, 1, 2, true},
        {"1:1:0:0 high, no stone", 0, true, 0, 1, 2, 1, 3, true},
        {"1:1:0:0 high, a stone", 0, true, 1, 1, 2, 1, 3, true},
        {"1:1:0:0 low, no stone", 0, false, 0, 1, 2, 1, 3, false},
        {"1:1:0:0 low, a stone", 0, false, 1, 1, 2, 1, 3, false},
        {"0:0:1:1 high, no stone", 0, true, 0, 1, 3, 1, 4, false},
        {"0:0:1:1 high, two stones", 0, true, 2, 1, 3, 1, 4, false},
        {"0:0:1:1 low, no stone", 0, false, 0, 1, 3, 1, 4, true},
        {"0:0:1:1 low, a stone", 0, false, 1, 1, 3, 1, 4, true},
        {"right from column 7 allowed", 0, true, 0, 1, 7, 1, 8, true},
        {"right from column 7 refused", 0, true, 1, 1, 7, 1, 8, false},
        {"no value at all", 0, false, 1, 2, 2, 2, 3, true},
        {"partial '1:0' high, no stone", 0, true, 0, 2, 0, 2, 1, true},
        {"partial '1:0' high, a stone", 0, true, 1, 2, 0, 2, 1, false},
        {"partial '1:0' low", 0, false, 0, 2, 0, 2, 1, false},
        {"partial '0x3:0' blocks 0x3-0x0", 1, true, 0, 0, 0, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the inputs of the test are set again for each case, so no case depends on the one
        // before it.
        ferry->algaeSet = c.algae;
        ferry->waterHigh = c.high;
        ferry->stoneCount = c.stones;
        ferry->currentRow = c.r1;
        ferry->currentColumn = c.c1;
        ferry->targetRow = c.r2;
        ferry->targetColumn = c.c2;
        bool open = false;
        const std::string log = katest::capturedStdout([&] { open = ferry->isMovePossible(); });
        EXPECT_EQ(open, c.open);
        // Each segment of the active set is logged as it is tested.
        const std::string tested =
            KaString().format("[PuzzlePasseur] isMovePossible - move %dx%d -> %dx%d - testing %s\n", c.r1, c.c1,
                              c.r2, c.c2, c.algae == 0 ? "0x3-0x4" : "2x5-2x6")
                .c_str();
        // Position 0 means that the algae segment is logged before anything else, even when a
        // condition would settle the move. It also shows that only the active set is tested:
        // "0x3-0x4" for set 0, "2x5-2x6" first for set 1.
        EXPECT_EQ(log.find(tested), 0u) << log;
    }
    // The fields still hold the last case, so this repeats the test of set 1 just to catch the
    // complaint about its two-cell segment with a number missing.
    const std::string partial = katest::capturedStdout([&] {
        ferry->algaeSet = 1;
        ferry->isMovePossible();
    });
    EXPECT_NE(partial.find("\"set1algue1\" \"0x3:0\" is not four numbers: the missing ones count as 0"),
              std::string::npos)
        << partial;
}

// The values run up, right, down, left. "1:0:0:1" at the start cell 1x2 thus enables up and left,
// and with quit that gives "10101" in the order of paddles().
TEST_F(PuzzlePasseurGlTest, ThePaddleTableReadsMovesClockwise)
{
    const std::string log = enter("init = '1x2'\nmoves1x2 = '1:0:0:1'\nmoves1x3 = '1:0'\nmoves0x0 = '0:1:1:0'\n");
    ASSERT_TRUE(ferry->isRunning());
    EXPECT_NE(log.find("\"moves1x3\" \"1:0\" is not four numbers"), std::string::npos) << log;
    // Only cells with a "moves" value get an entry, three here out of the whole grid, and the
    // short "1:0" still gets one.
    ASSERT_EQ(ferry->possibleMoves.size(), 3u);
    // Rows outer, columns inner.
    const PuzzlePasseur::PossibleMove& first = ferry->possibleMoves[0];
    // Row and column are folded into one number, so 1x2 is 12 and a single comparison checks both.
    EXPECT_EQ(first.row * 10 + first.column, 0);
    EXPECT_FALSE(first.up);
    EXPECT_TRUE(first.down);
    EXPECT_FALSE(first.left);
    EXPECT_TRUE(first.right);
    const PuzzlePasseur::PossibleMove& mine = ferry->possibleMoves[1];
    EXPECT_EQ(mine.row * 10 + mine.column, 12);
    EXPECT_TRUE(mine.up);
    EXPECT_FALSE(mine.down);
    EXPECT_TRUE(mine.left);
    EXPECT_FALSE(mine.right);
    const PuzzlePasseur::PossibleMove& partial = ferry->possibleMoves[2];
    EXPECT_TRUE(partial.up && !partial.down && !partial.left && !partial.right);
    EXPECT_EQ(paddles(), "10101");
    EXPECT_TRUE(enabled("reset"));
    EXPECT_TRUE(at(1, 2));
    EXPECT_TRUE(ferry->waterHigh);
    EXPECT_EQ(ferry->algaeSet, 0);
    EXPECT_EQ(ferry->stoneCount, 0u);
}

// The same number text is put at the end of two different values, so the cell reader and the flag
// reader are held to the same rule. A text that is no whole number gives -1 as a column and closes
// the flag, with a log line for each value.
TEST_F(PuzzlePasseurGlTest, TheRuleValuesHoldWholeNumbersOnly)
{
    // Each number is the last of "init" and of a "moves" value.
    struct Case
    {
        const char* number;
        int column;   // of the start cell
        bool left;    // the last of the moves
        bool logged;  // both values as not what they should be
    };
    // A tail such as "5abc" spoils the number instead of giving 5, while spaces around " 7 " are
    // accepted. Too large a number is held at INT_MAX and counts as valid, so it is not logged. As
    // a flag, a number other than 0 is true: both 7 and INT_MAX allow left.
    const Case cases[] = {{"5abc", -1, false, true},
                          {"99999999999", INT_MAX, true, false},
                          {"-", -1, false, true},
                          {"", -1, false, true},
                          {" 7 ", 7, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string init = std::string("1x") + c.number;
        const std::string moves = std::string("1:0:0:") + c.number;
        const std::string log = enter("init = '" + init + "'\nmoves1x2 = '" + moves + "'\n");
        EXPECT_EQ(ferry->currentRow, 1);
        EXPECT_EQ(ferry->currentColumn, c.column);
        ASSERT_EQ(ferry->possibleMoves.size(), 1u);
        EXPECT_TRUE(ferry->possibleMoves[0].up);
        EXPECT_EQ(ferry->possibleMoves[0].left, c.left);
        // The comparison works both ways: the line must be there for a bad value and must be
        // absent for a good one.
        EXPECT_EQ(log.find("\"init\" \"" + init + "\" is not a cell") != std::string::npos, c.logged) << log;
        EXPECT_EQ(log.find("\"moves1x2\" \"" + moves + "\" is not four numbers") != std::string::npos, c.logged)
            << log;
        quietly([&] { ferry->leave(); });
    }
}

// A refused move still plays its full duration: out to 0.3 of the way at half time, then back.
// From column 2 the boat goes from 0.2 to 0.23 and returns within 1000 ms; from column 7 it goes
// from 0.7 to 0.73 and takes 4000 ms, as an accepted move to the exit column would.
TEST_F(PuzzlePasseurGlTest, ARefusedHorizontalMoveGoesThreeTenthsAndBack)
{
    struct Case
    {
        const char* what;
        int column;
        int64_t duration;
    };
    const Case cases[] = {{"inside the grid", 2, 1000}, {"toward the exit", 7, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cell = std::to_string(c.column);
        const std::string next = std::to_string(c.column + 1);
        // Both cells carry the "water" action, so an arrival at either of them would lower the
        // water. That makes the water level a witness that a refused move ends without an arrival.
        enter("init = '1x" + cell + "'\nmoves1x" + cell + " = '0:1:0:0'\ncondition1x" + cell + "to1x" + next +
              " = '0:0:0:0'\naction1x" + cell + " = 'water'\naction1x" + next + " = 'water'\n");
        const float from = 0.1f * float(c.column);
        ASSERT_FLOAT_EQ(x("waterBarque0"), from);
        const std::string log = clickAndRun("paddleRight", c.duration / 2);
        // The logged end position is the full target cell, 0.1 further on, even though the move is
        // refused and turns back at 0.03.
        EXPECT_NE(log.find(KaString().format("[PuzzlePasseur] horizontalMove - end pos: %fx%f\n", from + 0.1f, 0.6f)
                               .c_str()),
                  std::string::npos)
            << log;
        EXPECT_EQ(paddles(), "00000");
        // The boat of row 0 moves too although the ferry is in row 1: horizontal moves carry the
        // hidden row boats along, so the right one is in place when the row changes.
        for (const char* name : {"waterBarque0", "water1Barque", "pionBarque"})
            EXPECT_NEAR(x(name), from + 0.03f, 1e-4) << name;
        EXPECT_NEAR(y("pionBarque"), 0.1f, 1e-4);
        // This stops 20 ms before the end, when the paddles must still be held; the next 30 ms
        // pass the end by 10.
        run(c.duration / 2 - 20);
        EXPECT_EQ(paddles(), "00000");
        run(30);
        for (const char* name : {"waterBarque0", "water1Barque", "pionBarque"})
            EXPECT_NEAR(x(name), from, 1e-4) << name;
        EXPECT_TRUE(at(1, c.column));
        // No arrival: the water stays high and the paddles come back.
        run(600);
        EXPECT_TRUE(ferry->waterHigh);
        EXPECT_EQ(paddles(), "00011");
        EXPECT_EQ(scriptCalls(), "");
        quietly([&] { ferry->leave(); });
    }
}

// An accepted move fades one row's boat out and the other in over 1000 ms, so both have half of
// 255 after 500 ms. A refused one turns back at 0.3: the old boat is down to 0.7 of 255, about
// 178, and the other has reached about 76.
TEST_F(PuzzlePasseurGlTest, AVerticalMoveCrossfadesTheRowsOrFadesToSevenTenthsAndBack)
{
    struct Case
    {
        const char* what;
        const char* condition;
        int alphaFrom;
        int alphaTo;
        bool toShown;
        int row;
    };
    // In the refused case the boat of row 0 gets its alpha but stays invisible, so alpha and
    // visibility have to be checked separately.
    const Case cases[] = {{"refused", "0:0:0:0", 178, 76, false, 1}, {"accepted", "1:1:1:1", 127, 127, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(std::string("init = '1x1'\nmoves1x1 = '1:0:0:0'\nmoves0x1 = '0:0:1:0'\ncondition1x1to0x1 = '") +
              c.condition + "'\n");
        ASSERT_TRUE(shows(ferry->gui, "waterBarque1"));
        ASSERT_FALSE(shows(ferry->gui, "waterBarque0"));
        clickAndRun("paddleUp", 500);
        EXPECT_EQ(paddles(), "00000");
        // A frame is 2.55 of the alpha.
        EXPECT_NEAR(alpha("waterBarque1"), c.alphaFrom, 4);
        EXPECT_NEAR(alpha("waterBarque0"), c.alphaTo, 4);
        EXPECT_EQ(shows(ferry->gui, "waterBarque0"), c.toShown);
        // The map piece follows the same fractions from 0.1 toward 0: 0.05 half way, 0.07 at the
        // turn of a refused move. One 10 ms frame is 0.001 of it, hence the tolerance.
        EXPECT_NEAR(y("pionBarque"), c.toShown ? 0.05f : 0.07f, 0.0015f);
        run(520);
        EXPECT_EQ(ferry->currentRow, c.row);
        EXPECT_EQ(shows(ferry->gui, "waterBarque0"), c.row == 0);
        EXPECT_EQ(shows(ferry->gui, "waterBarque1"), c.row == 1);
        EXPECT_EQ(alpha(c.row == 0 ? "waterBarque0" : "waterBarque1"), 255);
        EXPECT_FLOAT_EQ(y("pionBarque"), 0.1f * float(c.row));
        EXPECT_EQ(paddles(), c.row == 0 ? "01001" : "10001");
        quietly([&] { ferry->leave(); });
    }
}

// The state changes only when an animation has ended, not on arrival. The boat arrives at 1000 ms
// and the water is still high; 500 ms later it is low and the paddles of the new cell come back.
TEST_F(PuzzlePasseurGlTest, WaterAndAlgaeChangeAtTheirAnimationsEndAndResetRestoresThem)
{
    enter("init = '1x0'\nmoves1x0 = '0:1:0:0'\nmoves1x1 = '0:1:0:1'\nmoves1x2 = '0:0:0:1'\n"
          "action1x1 = 'water'\naction1x2 = 'obstacle'\n");
    ASSERT_FLOAT_EQ(layoutY("water0"), 0.5f);
    ASSERT_FLOAT_EQ(layoutY("water1"), 0.55f);
    ASSERT_TRUE(shows(ferry->gui, "obstacle0"));
    ASSERT_FALSE(shows(ferry->gui, "obstacle1"));
    // Kept to show that "reset" neither drops the paddle table nor fills it a second time.
    const unsigned table = ferry->possibleMoves.size();
    clickAndRun("paddleRight", 1010);
    EXPECT_TRUE(at(1, 1));
    EXPECT_TRUE(ferry->waterHigh);
    EXPECT_EQ(paddles(), "00000");
    run(550);
    EXPECT_FALSE(ferry->waterHigh);
    EXPECT_FLOAT_EQ(layoutY("water0"), 0.7f);
    EXPECT_FLOAT_EQ(layoutY("water1"), 0.75f);
    EXPECT_EQ(paddles(), "00111");

    // The "obstacle" action swaps the algae sets: set 0 sinks from 0.3 to 0.6 while set 1 rises
    // from 0.6 to 0.3, and the obstacle sprite shown changes with them.
    clickAndRun("paddleRight", 1010);
    EXPECT_EQ(ferry->algaeSet, 0);
    run(550);
    EXPECT_EQ(ferry->algaeSet, 1);
    EXPECT_FALSE(shows(ferry->gui, "obstacle0"));
    EXPECT_TRUE(shows(ferry->gui, "obstacle1"));
    EXPECT_FLOAT_EQ(layoutY("alguesSet0"), 0.6f);
    EXPECT_FLOAT_EQ(layoutY("alguesSet1"), 0.3f);
    EXPECT_EQ(paddles(), "00101");

    // Ten milliseconds are far too short for the 500 ms animations, so everything must be put back
    // at once and not animated back.
    clickAndRun("reset", 10);
    EXPECT_TRUE(at(1, 0));
    EXPECT_TRUE(ferry->waterHigh);
    EXPECT_EQ(ferry->algaeSet, 0);
    EXPECT_FLOAT_EQ(layoutY("water0"), 0.5f);
    EXPECT_FLOAT_EQ(layoutY("alguesSet0"), 0.3f);
    EXPECT_FLOAT_EQ(layoutY("alguesSet1"), 0.6f);
    EXPECT_TRUE(shows(ferry->gui, "obstacle0"));
    EXPECT_FALSE(shows(ferry->gui, "obstacle1"));
    EXPECT_FLOAT_EQ(x("pionBarque"), 0.0f);
    EXPECT_EQ(ferry->possibleMoves.size(), table);
    EXPECT_EQ(paddles(), "00011");
}

// The anchor of the boats shows the load: 0.8 empty, 0.7 with one stone, 0.6 with two. The second
// stone starts the drowning, which ends in a full restart from the start cell.
TEST_F(PuzzlePasseurGlTest, TheFirstStoneSinksTheBoatAndTheSecondDrownsItThenAllStartsOver)
{
    enter("init = '1x0'\nmoves1x0 = '0:1:0:0'\nmoves1x1 = '0:1:0:1'\nmoves1x2 = '0:1:0:1'\n"
          "action1x1 = 'pierre'\naction1x2 = 'pierre'\n");
    for (const char* boat : {"waterBarque0", "water1Barque"})
        ASSERT_FLOAT_EQ(sprite(boat)->anchor().y, 0.8f);
    // The move takes 1000 ms, so 170 ms of the fall have passed. That is within the second of the
    // three 100 ms pieces, between y 0.2 and 0.4.
    clickAndRun("paddleRight", 1170);
    // The stone is still falling.
    EXPECT_EQ(ferry->stoneCount, 0u);
    EXPECT_GT(y("pierre2"), 0.1f);
    EXPECT_LT(y("pierre2"), 0.5f);
    // At 1420 ms the fall, which ends at 1300, is over: the stone is counted and its sprite is
    // back at its starting place for the next one.
    run(250);
    EXPECT_EQ(ferry->stoneCount, 1u);
    EXPECT_FLOAT_EQ(y("pierre2"), 0.0f);
    for (const char* boat : {"waterBarque0", "water1Barque"})
        EXPECT_FLOAT_EQ(sprite(boat)->anchor().y, 0.7f) << boat;
    EXPECT_EQ(paddles(), "00111");

    const float boatY = y("waterBarque1");
    // The second stone lands at 1300 ms, so the drowning has been running for about 100 ms here
    // and for about 300 ms after the next run. By then the boat is about 0.3 lower. The script
    // gives "boatDrowned" zero at both ends, so the ferry supplies the path itself.
    clickAndRun("paddleRight", 1400);
    EXPECT_EQ(ferry->stoneCount, 2u);
    for (const char* boat : {"waterBarque0", "water1Barque"})
        EXPECT_FLOAT_EQ(sprite(boat)->anchor().y, 0.6f) << boat;
    run(200);
    // On its way down: the row's boat by (0.1, 0.5) in 500 ms.
    EXPECT_GT(y("waterBarque1"), boatY + 0.1f);
    EXPECT_LT(y("waterBarque1"), boatY + 0.45f);
    EXPECT_NEAR((x("waterBarque1")) * 5.0f, y("waterBarque1") - boatY, 1e-4);
    EXPECT_EQ(paddles(), "00000");
    // This passes the 500 ms of the drowning, after which the restart must have put back the cell,
    // the stones, the anchors and the boats.
    run(400);
    EXPECT_TRUE(at(1, 0));
    EXPECT_EQ(ferry->stoneCount, 0u);
    EXPECT_NEAR(y("waterBarque1"), boatY, 1e-5);
    EXPECT_NEAR(x("waterBarque1"), 0.0f, 1e-5);
    for (const char* boat : {"waterBarque0", "water1Barque"})
        EXPECT_FLOAT_EQ(sprite(boat)->anchor().y, 0.8f) << boat;
    EXPECT_FLOAT_EQ(x("pionBarque"), 0.0f);
    EXPECT_TRUE(ferry->waterHigh);
    EXPECT_EQ(paddles(), "00011");
}

// Each case interrupts a different stage, then waits long enough for everything to finish. The
// expected state is the one an undisturbed run would reach, so a "reset" that took effect even in
// part would show up.
TEST_F(PuzzlePasseurGlTest, ResetWhileSomethingRunsIsIgnoredAndTheStateStaysWhole)
{
    struct Case
    {
        const char* what;
        const char* paddle;
        // After the click, before "reset".
        int64_t wait;
        int row;
        int column;
        unsigned stones;
        bool high;
    };
    // The waits are chosen from the durations: 500 ms is half of a move, 1200 is 200 ms into the
    // water, 1150 is within the stone's fall. In the last case the second stone lands at 1300, so
    // 1500 is within the drowning, which itself ends back at the start cell 1x2 without stones.
    const Case cases[] = {
        {"a move", "paddleRight", 500, 1, 1, 1, true},
        {"a crossfade", "paddleUp", 500, 0, 0, 0, false},
        {"the water", "paddleUp", 1200, 0, 0, 0, false},
        {"the stone", "paddleRight", 1150, 1, 1, 1, true},
        {"the drowning", "paddleLeft", 1500, 1, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The drowning case starts with a stone in the boat, taken on 1x1.
        const bool drown = std::string(c.what) == "the drowning";
        enter(std::string("init = '") + (drown ? "1x2" : "1x0") +
              "'\nmoves1x0 = '1:1:0:0'\nmoves1x2 = '0:0:0:1'\naction0x0 = 'water'\naction1x1 = 'pierre'\n"
              "action1x2 = 'pierre'\n");
        if (drown) {
            // The arrival is called by hand to play the start cell's own "pierre" action without a
            // move. The stone takes 300 ms, so 400 are enough for it to be counted.
            ferry->onArrival();
            run(400);
            ASSERT_EQ(ferry->stoneCount, 1u);
        }
        std::string log = clickAndRun(c.paddle, c.wait);
        // The click itself must succeed: the button stays enabled and the refusal is made by its
        // handler, which is why the log line is looked for.
        log += clickAndRun("reset", 3000);
        EXPECT_NE(log.find("[PuzzlePasseur] restart - the boat is not at rest: \"reset\" is ignored"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(at(c.row, c.column));
        EXPECT_EQ(ferry->stoneCount, c.stones);
        EXPECT_EQ(ferry->waterHigh, c.high);
        EXPECT_TRUE(shows(ferry->gui, c.row == 0 ? "waterBarque0" : "waterBarque1"));
        EXPECT_TRUE(enabled("quit"));
        // At rest, "reset" works.
        clickAndRun("reset", 10);
        EXPECT_TRUE(at(1, drown ? 2 : 0));
        EXPECT_EQ(ferry->stoneCount, 0u);
        EXPECT_TRUE(ferry->waterHigh);
        quietly([&] { ferry->leave(); });
    }
}

// With no condition from 1x7 to 1x8 the way out is open. Reaching column 8 ends the game, and the
// win is reported through an alarm, one frame after the move's end.
TEST_F(PuzzlePasseurGlTest, TheMoveOffTheGridTakesFourSecondsThenWins)
{
    enter("init = '1x7'\nmoves1x7 = '0:1:0:0'\n");
    // Ten milliseconds short of the 4000, the boat is almost at 0.8, the exit column, and the win
    // must not have been reported yet.
    clickAndRun("paddleRight", 3990);
    EXPECT_EQ(paddles(), "00000");
    EXPECT_TRUE(enabled("reset"));
    EXPECT_NEAR(x("waterBarque0"), 0.8f, 0.001f);
    EXPECT_EQ(scriptCalls(), "");
    // "reset" cannot take the boat back from the win.
    clickAndRun("reset", 0);
    // The move's end, then the alarm at the next frame.
    run(40);
    EXPECT_EQ(scriptCalls(), "PuzzlePasseurWin;");
    EXPECT_FALSE(ferry->isRunning());
    // Leaving after the win also empties the paddle table, so the next entry fills it from
    // nothing.
    EXPECT_TRUE(ferry->possibleMoves.isEmpty());
    ASSERT_NE(timeHandler.findRecord("PuzzlePasseur"), nullptr);
    EXPECT_TRUE(timeHandler.findRecord("PuzzlePasseur")->won);
}

// A target cell missing from the layout must leave the boat at rest with its paddles back,
// whichever border it is. The grid is loaded without the exit column, so 1x7 is at its edge as
// well.
TEST_F(PuzzlePasseurGlTest, AMoveToACellTheScriptLacksIsDroppedWithALogLine)
{
    struct Case
    {
        const char* what;
        const char* init;
        const char* moves;
        const char* paddle;
        const char* line;
        const char* paddles;
    };
    // A cell without a "moves" value has all its paddles enabled, hence "11111" and the clicks
    // that can lead over the border.
    const Case cases[] = {
        {"no exit cell", "1x7", "moves1x7 = '0:1:0:0'", "paddleRight", "horizontalMove - no cell 1x8 to go to from 1x7",
         "00011"},
        {"up from row 0", "0x0", "moves0x0 = '1:0:0:0'", "paddleUp", "verticalMove - no cell -1x0 to go to from 0x0",
         "10001"},
        {"no moves at the border", "2x0", "", "paddleDown", "verticalMove - no cell 3x0 to go to from 2x0", "11111"},
        {"left of column 0", "2x0", "", "paddleLeft", "horizontalMove - no cell 2x-1 to go to from 2x0", "11111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(std::string("init = '") + c.init + "'\n" + c.moves + "\n", false);
        const int row = ferry->currentRow;
        const int column = ferry->currentColumn;
        // Five seconds outlast even the 4000 ms of an exit move, so a move or a win started by
        // mistake would have finished by now.
        const std::string log = clickAndRun(c.paddle, 5000);
        EXPECT_NE(log.find(std::string("[PuzzlePasseur] ") + c.line + ": the boat stays"), std::string::npos) << log;
        EXPECT_TRUE(at(row, column));
        EXPECT_EQ(paddles(), c.paddles);
        EXPECT_EQ(scriptCalls(), "");
        quietly([&] { ferry->leave(); });
    }
    // A start cell the grid lacks: the boat shows nowhere and goes nowhere.
    std::string log = enter("init = '5x'\n");
    // "5x" has a usable row but no column, so the start cell becomes 5x-1. No boat belongs to row
    // 5, and a move right looks for 5x0, which the grid lacks too.
    EXPECT_NE(log.find("\"init\" \"5x\" is not a cell"), std::string::npos) << log;
    log += clickAndRun("paddleRight", 1500);
    EXPECT_TRUE(at(5, -1));
    for (const char* boat : {"waterBarque0", "waterBarque1", "waterBarque2"})
        EXPECT_FALSE(shows(ferry->gui, boat));
    EXPECT_NE(log.find("no cell 5x0 to go to from 5x-1"), std::string::npos) << log;
}

// The script loads and has a layout, but not the one named "PuzzlePasseur". The ferry must give up
// before it takes the game out of its in-game state, or the player would be stuck with nothing
// open.
TEST_F(PuzzlePasseurGlTest, WithoutItsRootTheFerryStaysClosed)
{
    katest::writeFile(work + "Puzzles/PuzzlePasseur/PuzzlePasseur.lua", "init = '1x0'\nKaLayout{name = 'other'}\n");
    const std::string log = katest::capturedStdout([&] { ferry->enter(); });
    EXPECT_FALSE(ferry->isRunning());
    EXPECT_TRUE(context.inGameFlag);
    EXPECT_NE(log.find("PuzzlePasseur stays closed without its root layout"), std::string::npos) << log;
}

// The time is kept in whole seconds, so 3100 ms give 3. It stays readable after the quit, and the
// next entry sets it to 0 and puts the boat back on the start cell, so the second visit counts 2
// and not 5.
TEST_F(PuzzlePasseurGlTest, EachVisitCountsItsOwnSecondsFromTheStartCell)
{
    const char* rules = "init = '1x0'\nmoves1x0 = '0:1:0:0'\n";
    enter(rules);
    clickAndRun("paddleRight", 3100);
    ASSERT_TRUE(at(1, 1));
    ASSERT_TRUE(click(ferry->gui, "quit"));
    EXPECT_EQ(ferry->playedTime, 3);
    enter(rules);
    EXPECT_EQ(ferry->playedTime, 0);
    EXPECT_TRUE(at(1, 0));
    run(2100);
    ASSERT_TRUE(click(ferry->gui, "quit"));
    EXPECT_EQ(ferry->playedTime, 2);
    EXPECT_EQ(scriptCalls(), "PuzzlePasseurExit;PuzzlePasseurExit;");
}

} // namespace
