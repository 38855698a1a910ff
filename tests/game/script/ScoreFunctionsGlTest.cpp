// The score, trophy and puzzle statistics functions played by a warp script
// in a game on the fixture warps.
#include <string>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"

namespace {

class ScoreFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    void addRecord(const char* name, int played, int tries, bool won)
    {
        PuzzleTimeHandler::PuzzleTimeData record;
        record.name = name;
        record.played = played;
        record.tries = tries;
        record.won = won;
        game().puzzleTimeHandler.records.pushBack(record);
    }
};

TEST_F(ScoreFunctionsGlTest, TheScoreIsSetAndReadUnsigned)
{
    struct Case
    {
        const char* code;
        const char* score;
    };
    const Case cases[] = {
        {"SetScore(12)", "12"},
        {"SetScore(-1)", "4294967295"},
        {"SetScore('7.9')", "7"},
        {"SetScore(1000)", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(value("string.format('%d', GetScore())"), c.score);
    }
}

TEST_F(ScoreFunctionsGlTest, PuzzlesAreWonWithinALimitOfSeconds)
{
    addRecord("PuzzleTurner", 300, 2, true);
    addRecord("PuzzleCircuit", 10, 1, false);
    struct Case
    {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"IsPuzzleWon('PuzzleTurner')", "true"},
        {"IsPuzzleWon('PuzzleTurner', 299)", "false"},
        {"IsPuzzleWon('PuzzleTurner', 300)", "true"},
        {"IsPuzzleWon('PuzzleTurner', '300.9')", "true"},
        {"IsPuzzleWon('PuzzleTurner', -1)", "true"},
        {"IsPuzzleWon('puzzleturner')", "false"},
        {"IsPuzzleWon('PuzzleCircuit', 100)", "false"},
        {"IsPuzzleWon('PuzzleNever')", "false"},
        {"NbPuzzleTries('PuzzleTurner')", "2"},
        {"NbPuzzleTries('PuzzleCircuit')", "1"},
        {"NbPuzzleTries('PuzzleNever')", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(value(c.code), c.expected);
    }
}

} // namespace
