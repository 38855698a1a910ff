// The score, trophy and puzzle statistics functions played by a warp script
// in a game on the fixture warps.
#include <string>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"

namespace {

// Adds to the game fixture a way to read the waiting notifications and a way to plant puzzle
// statistics without playing a puzzle.
class ScoreFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    // The notifications of that kind waiting, their ids joined by ",".
    std::string notified(const char* kind)
    {
        std::string ids;
        const KaArray<Notify::NotifyData>& queue = game().notify.queue;
        for (unsigned int i = 0; i < queue.size(); ++i)
            if (queue[i].kind == kind)
                ids += (ids.empty() ? "" : ",") + std::string(queue[i].id.c_str());
        return ids;
    }

    // Appends without looking for an earlier record of that name, so each name should be added
    // once. The time played is in seconds.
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
    // SetScore does not hold the score to the range that AddScore keeps: 1000 stays 1000, and -1
    // wraps to the highest 32-bit value.
    const Case cases[] = {
        {"SetScore(12)", "12"},
        {"SetScore(-1)", "4294967295"},
        {"SetScore('7.9')", "7"},
        {"SetScore(1000)", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        // Formatted as a whole number, so the text compared does not depend on how tostring would
        // write the value.
        EXPECT_EQ(value("string.format('%d', GetScore())"), c.score);
    }
}

TEST_F(ScoreFunctionsGlTest, PointsStayWithinTheRangeAndAreAnnouncedOutsideTheMenu)
{
    struct Case
    {
        int start;
        const char* code;
        bool menuOpen;
        uint32_t score;
        // Empty when no notification is expected.
        const char* announced;
    };
    // The sum is held between 0 and 999, but the points announced are those asked for: 998 + 5
    // ends at 999 and still announces 5. A score already above the range is brought back to 999 by
    // the next points. With the menu open the score changes silently.
    const Case cases[] = {
        {998, "AddScore(5)", false, 999, "5"},
        {3, "AddScore(-5)", false, 0, "-5"},
        {3, "AddScore('2.9')", false, 5, "2"},
        {1200, "AddScore(1)", false, 999, "1"},
        {100, "AddScore(12)", true, 112, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        game().setScore(c.start);
        // Without their GUI the notifications only wait in the queue.
        game().notify.unload();
        // Removes what the case before left waiting, as the queue is compared whole.
        game().notify.queue.clear();
        if (c.menuOpen)
            game().inventoryMenu.open();
        // Nothing in the loop closes the menu again, so a case with it open has to come after
        // those with it closed.
        ASSERT_EQ(game().inventoryMenu.isOpened(), c.menuOpen);
        play(c.code);
        EXPECT_EQ(game().score, c.score);
        EXPECT_EQ(notified("score"), c.announced);
    }
}

TEST_F(ScoreFunctionsGlTest, ATrophyIsAnnouncedOnceAndTestedByItsWholeName)
{
    EXPECT_EQ(value("IsTrophyWon('I_trophy_001')"), "false");
    game().notify.unload();
    // The second win of the same trophy must add nothing to the queue.
    play("WinTrophy('I_trophy_001') WinTrophy('I_trophy_001')");
    EXPECT_EQ(notified("trophy"), "I_trophy_001");
    struct Case
    {
        const char* trophy;
        const char* won;
    };
    // A difference in case, a shorter name and a longer one all fail, so neither a prefix nor a
    // loose match is enough.
    const Case cases[] = {
        {"'I_trophy_001'", "true"},
        {"'i_trophy_001'", "false"},
        {"'I_trophy_00'", "false"},
        {"'I_trophy_0011'", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trophy);
        EXPECT_EQ(value(std::string("IsTrophyWon(") + c.trophy + ")"), c.won);
    }
    // The profile's trophies file holds it at once, and keeps it with the
    // next save.
    EXPECT_NE(readProfileFile("trophies.xml").find("I_trophy_001"), std::string::npos);
    game().save();
    EXPECT_NE(readProfileFile("trophies.xml").find("I_trophy_001"), std::string::npos);
}

TEST_F(ScoreFunctionsGlTest, PuzzlesAreWonWithinALimitOfSeconds)
{
    // The puzzles won took 300, 100 and 0 seconds. The one not won has a short time, to show that
    // time alone does not count.
    addRecord("PuzzleTurner", 300, 2, true);
    addRecord("PuzzleCircuit", 10, 1, false);
    addRecord("PuzzlePorte", 100, 1, true);
    addRecord("PuzzleCadenas", 0, 3, true);
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // A limit includes its own second and is cut to a whole number, so '300.9' is 300; -1 means no
    // limit. NbPuzzleWon tests each time by itself: 120 lets in 0 and 100. NbPuzzleWonInTime adds
    // the times up from the shortest, 0, 100, then 400, so 350 still gives 2 although each puzzle
    // alone would fit.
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
        {"NbPuzzleWon()", "3"},
        {"NbPuzzleWon(-1)", "3"},
        {"NbPuzzleWon(0)", "1"},
        {"NbPuzzleWon(120)", "2"},
        {"NbPuzzleWonInTime(0)", "1"},
        {"NbPuzzleWonInTime(99)", "1"},
        {"NbPuzzleWonInTime(100)", "2"},
        {"NbPuzzleWonInTime(350)", "2"},
        {"NbPuzzleWonInTime(400)", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(value(c.code), c.expected);
    }
}

} // namespace
