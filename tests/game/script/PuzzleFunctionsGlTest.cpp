// The telephone's functions played by a warp script in a game on the
// fixture warps: InitCall with and without its list, PushContact with its
// defaults, SetContactCalled with each of its forms, HideCall; the geiger
// counter's table filled the other way round and its battery.
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"

namespace {

class PuzzleFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    PuzzleTelephone& telephone() { return game().puzzleTelephone; }
    std::vector<std::string> calledKeys()
    {
        std::vector<std::string> keys;
        for (unsigned int i = 0; i < telephone().calledKeys.size(); ++i)
            keys.push_back(telephone().calledKeys[i].c_str());
        return keys;
    }
};

TEST_F(PuzzleFunctionsGlTest, InitCallOpensTheTelephoneAndHideCallClosesIt)
{
    play("InitCall()");
    EXPECT_TRUE(telephone().visible());
    play("HideCall()");
    EXPECT_FALSE(telephone().visible());
    play("InitCall(false)");
    EXPECT_TRUE(telephone().visible());
    play("HideCall()");
}

TEST_F(PuzzleFunctionsGlTest, PushContactTakesTheTalkingClipsUsualRangesWhenTheScriptGivesNone)
{
    play("InitCall()");
    struct Case
    {
        const char* code;
        const char* key;
        const char* avatar;
        int kind;
        const char* clip;
        int ranges[4];
    };
    const Case cases[] = {
        {"PushContact('a', 'b', 0)", "a", "b", 0, "", {31, 29, 0, 30}},
        {"PushContact('c', 'd', '2', 'clip')", "c", "d", 2, "clip", {31, 29, 0, 30}},
        {"PushContact('e', 'f', 3.7, 'clip', '')", "e", "f", 3, "clip", {0, 0, 0, 0}},
        {"PushContact('g', 'h', 1, nil, '1-3:4-9')", "g", "h", 1, "", {1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        const Correspondant* contact = telephone().findCorrespondantByKey(c.key);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->avatar, KaString(c.avatar));
        EXPECT_EQ(contact->callKind, c.kind);
        EXPECT_EQ(contact->clipName, KaString(c.clip));
        EXPECT_EQ(contact->speakingFirstFrame, c.ranges[0]);
        EXPECT_EQ(contact->speakingFrameCount, c.ranges[1]);
        EXPECT_EQ(contact->idleFirstFrame, c.ranges[2]);
        EXPECT_EQ(contact->idleFrameCount, c.ranges[3]);
    }
    play("HideCall()");
}

TEST_F(PuzzleFunctionsGlTest, SetContactCalledChangesTheSavedListOnlyWhenAsked)
{
    play("InitCall()");
    play("PushContact('a', 'b', 0)");
    struct Case
    {
        const char* code;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"SetContactCalled('a')", {}},
        {"SetContactCalled('a', true, true)", {"a"}},
        {"SetContactCalled('z', true, true)", {"a", "z"}},
        {"SetContactCalled('a', nil, true)", {"z"}},
        {"SetContactCalled('a', true, false)", {"z"}},
        {"SetContactCalled('', true, true)", {"z"}},
        {"SetContactCalled('z', false, true)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(calledKeys(), c.keys);
    }
    play("HideCall()");
}

TEST_F(PuzzleFunctionsGlTest, TheGeigerTableTakesEachAngleTheOtherWayRound)
{
    PuzzleGeiger& geiger = game().puzzleGeiger;
    struct Case
    {
        const char* code;
        std::vector<std::pair<int, float>> table;
    };
    const Case cases[] = {
        {"PuzzleGeigerAddAngleValue(90, 5)", {{270, 5.0f}}},
        {"PuzzleGeigerAddAngleValue(0, 2.5)", {{0, 2.5f}, {270, 5.0f}}},
        {"PuzzleGeigerAddAngleValue('270', 1, nil)", {{0, 2.5f}, {90, 1.0f}, {270, 5.0f}}},
        {"PuzzleGeigerAddAngleValue(90, 4, false)", {{0, 2.5f}, {90, 1.0f}, {270, 4.0f}}},
        // A clear keeps its key unreduced: 0 is stored under 360.
        {"PuzzleGeigerAddAngleValue(0, 7, true)", {{360, 7.0f}}},
        {"PuzzleGeigerAddAngleValue(-90.9, 3)", {{90, 3.0f}, {360, 7.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        const std::vector<std::pair<int, float>> table(geiger.angleValues.begin(), geiger.angleValues.end());
        EXPECT_EQ(table, c.table);
    }
    EXPECT_FALSE(geiger.battery);
    play("PuzzleGeigerAddBattery()");
    EXPECT_TRUE(geiger.battery);
    // Stopped while closed: nothing changes.
    play("PuzzleGeigerStop()");
    EXPECT_FALSE(geiger.isRunning());
    EXPECT_TRUE(geiger.battery);
}

} // namespace
