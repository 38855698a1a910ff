// Whole numbers and lists of them read from saved elements: a tail after
// the digits or a number beyond int is never taken for a number.
#include <climits>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "base/NumberList.h"
#include "base/WholeNumber.h"

namespace {

// Each piece as read: its number, "R" beyond int (then the nearest int),
// "?" for no number.
std::string readBack(const NumberList& list)
{
    std::string text;
    for (unsigned i = 0; i < list.size(); ++i) {
        // The odd starting number shows up in the text if a read reports success without storing a
        // value, so the comparison with the expected pieces then fails.
        int value = 12345;
        const WholeNumber read = list.read(i, value);
        if (i > 0)
            text += ",";
        // Only a bad piece hides its value. One beyond int still prints what was stored behind the
        // "R", so "2147483648-5-0" comes back as "R2147483647,5,0".
        if (read == WholeNumber::Bad)
            text += "?";
        else
            text += (read == WholeNumber::OutOfRange ? "R" : "") + std::to_string(value);
    }
    return text;
}

TEST(NumberListTest, AWholeNumberIsDigitsAloneWithinInt)
{
    // For a bad text, value is the 99 the variable held before the call, not something the reader
    // produced.
    struct Case
    {
        const char* text;
        WholeNumber read;
        int value;
    };
    // Spaces around the number and a leading plus are accepted, but a space after the sign or
    // between digits is not. Both ends of int are tried together with their neighbours: 2147483647
    // is read, 2147483648 is out of range and gives INT_MAX. The row of nines is too long even for
    // 64 bits, so it has to end at the same limit without wrapping.
    const Case cases[] = {
        {"5", WholeNumber::Read, 5},
        {"-12", WholeNumber::Read, -12},
        {"+7", WholeNumber::Read, 7},
        {"  3", WholeNumber::Read, 3},
        {"007", WholeNumber::Read, 7},
        {"2147483647", WholeNumber::Read, INT_MAX},
        {"-2147483648", WholeNumber::Read, INT_MIN},
        {"2147483648", WholeNumber::OutOfRange, INT_MAX},
        {"-2147483649", WholeNumber::OutOfRange, INT_MIN},
        {"99999999999999999999999", WholeNumber::OutOfRange, INT_MAX},
        {"5abc", WholeNumber::Bad, 99},
        {" 3 ", WholeNumber::Read, 3},
        {"3 4", WholeNumber::Bad, 99},
        {"1.5", WholeNumber::Bad, 99},
        {"0x1f", WholeNumber::Bad, 99},
        {"- 3", WholeNumber::Bad, 99},
        {"-", WholeNumber::Bad, 99},
        {"", WholeNumber::Bad, 99},
        {"abc", WholeNumber::Bad, 99},
        {nullptr, WholeNumber::Bad, 99},
    };
    for (const Case& c : cases) {
        // The null case gets a label of its own, which tells it from the empty text in a failure
        // message.
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // No good case expects 99, so finding it afterwards proves that a bad text left the
        // variable alone.
        int value = 99;
        EXPECT_EQ(readWholeNumber(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberListTest, ListsSplitIntoPiecesEachReadOnItsOwn)
{
    // The pieces are written in the notation of readBack(); leading is the number of pieces before
    // the first bad one.
    struct Case
    {
        const char* text;
        NumberListStyle style;
        const char* pieces;
        unsigned leading;
    };
    const NumberListStyle dashes = NumberListStyle::Dashes;
    const NumberListStyle colons = NumberListStyle::Colons;
    // A colon at the end closes the last number here instead of opening another piece: "0:1:2:"
    // has three pieces, while "1:2:" read as Colons has a bad third one. The last colon may also
    // be absent, as in "1:0:1".
    const NumberListStyle ended = NumberListStyle::ColonEnded;
    // After a number the first dash separates and a second one is a sign, so "7--1" is 7 and -1.
    // An empty or null text has no pieces at all, but an empty piece between or after separators
    // is a bad one. A bad piece does not stop the later ones from being read: "9-x-4" still gives
    // the 4, though only the 9 is leading.
    const Case cases[] = {
        {"1-2-3", dashes, "1,2,3", 3u},
        {"-1-0-4", dashes, "-1,0,4", 3u},
        {"4-5-6-7--1-2147483647-0-x", dashes, "4,5,6,7,-1,2147483647,0,?", 7u},
        {"9-x-4", dashes, "9,?,4", 1u},
        {"5abc-2", dashes, "?,2", 0u},
        {"2147483648-5-0", dashes, "R2147483647,5,0", 3u},
        {"1-", dashes, "1,?", 1u},
        {"", dashes, "", 0u},
        {nullptr, dashes, "", 0u},
        {"3:-1:0:1:2", colons, "3,-1,0,1,2", 5u},
        {"-99:-99", colons, "-99,-99", 2u},
        {"1:2:", colons, "1,2,?", 2u},
        {"1:7:-2:0:x:1", colons, "1,7,-2,0,?,1", 4u},
        {"pentacle", colons, "?", 0u},
        {"0:1:2:", ended, "0,1,2", 3u},
        {"1::2:", ended, "1,?,2", 1u},
        {"1x:0:", ended, "?,0", 0u},
        {"1:0:1", ended, "1,0,1", 3u},
        {"", ended, "", 0u},
        {"3x-1x", NumberListStyle::Crosses, "3,-1,?", 2u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        const NumberList list(c.text, c.style);
        EXPECT_EQ(readBack(list), c.pieces);
        // A number beyond int counts as leading too: "2147483648-5-0" gives 3, and only a bad
        // piece ends the count.
        EXPECT_EQ(list.leadingNumbers(), c.leading);
    }
}

TEST(NumberListTest, WrittenListsReadBackAsTheyWere)
{
    struct Case
    {
        NumberListStyle style;
        std::vector<int> values;
        const char* text;
    };
    // A negative value after a dash gives two dashes in a row, as in "4--1-0", which the reader
    // must take apart again. ColonEnded puts a colon after the last value too, so a single 7
    // becomes "7:", and an empty list is the empty text.
    const Case cases[] = {
        {NumberListStyle::Dashes, {24, 23, 1}, "24-23-1"},
        {NumberListStyle::Dashes, {4, -1, 0}, "4--1-0"},
        {NumberListStyle::Colons, {-99, -99, 0, INT_MIN, INT_MAX}, "-99:-99:0:-2147483648:2147483647"},
        {NumberListStyle::ColonEnded, {2, 0, 1}, "2:0:1:"},
        {NumberListStyle::Colons, {}, ""},
        {NumberListStyle::ColonEnded, {7}, "7:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The data pointer of an empty vector may be null, so with a count of 0 the writer must
        // not read through it.
        const KaString text = numberListText(c.values.data(), unsigned(c.values.size()), c.style);
        EXPECT_STREQ(text.c_str(), c.text);
        const NumberList list(text.c_str(), c.style);
        // This has to stop the test on a mismatch, because the loop below indexes the values by
        // the size of the list.
        ASSERT_EQ(list.size(), c.values.size());
        for (unsigned i = 0; i < list.size(); ++i) {
            int value = 0;
            // Out of range would not do here: INT_MIN and INT_MAX must come back as ordinary
            // numbers.
            EXPECT_EQ(list.read(i, value), WholeNumber::Read);
            EXPECT_EQ(value, c.values[i]);
        }
    }
    // An array is passed without a count, and the 0 in its middle is written like any other value.
    const int fixed[3] = {5, 0, 3};
    EXPECT_STREQ(numberListText(fixed, NumberListStyle::Dashes).c_str(), "5-0-3");
}

TEST(NumberListTest, PairsAreReadUpToTheFirstPieceThatIsNoNumber)
{
    struct Case
    {
        const char* text;
        NumberListStyle style;
        unsigned count;
        unsigned stored;
        const char* read; // the values, "." for one left as it was
    };
    const NumberListStyle crosses = NumberListStyle::Crosses;
    const NumberListStyle dashes = NumberListStyle::Dashes;
    // A colon stands between pairs and the style's sign within them. "2:7" therefore stops after
    // the 2, where a cross was due, and "2x7x9:1x1" stops after two numbers without reaching the
    // second pair. A number beyond int is stored as the nearest int and counted. The count may end
    // in the middle of a pair, and pairs past it are ignored.
    const Case cases[] = {
        {"1x2:3x4", crosses, 4u, 4u, "1,2,3,4"},
        {"2x7", crosses, 2u, 2u, "2,7"},
        {"2x7x9:1x1", crosses, 4u, 2u, "2,7,.,."},
        {"2:7", crosses, 2u, 1u, "2,."},
        {"5abcx2", crosses, 2u, 0u, ".,."},
        {"1x99999999999", crosses, 2u, 2u, "1,2147483647"},
        {"-", crosses, 2u, 0u, ".,."},
        {"", crosses, 2u, 0u, ".,."},
        {" 7 x 3 ", crosses, 2u, 2u, "7,3"},
        {"1x2:3x", crosses, 4u, 3u, "1,2,3,."},
        {"1x2:3x4:5x6", crosses, 4u, 4u, "1,2,3,4"},
        {"-1--2:3-4", dashes, 4u, 4u, "-1,-2,3,4"},
        {"1-2:3-4", dashes, 3u, 3u, "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case reads a -7, so one that is still there marks a place that was never written.
        int values[4] = {-7, -7, -7, -7};
        const unsigned stored = scanPairs(c.text, c.style, values, c.count);
        std::string text;
        for (unsigned i = 0; i < c.count; ++i)
            text += (i > 0 ? "," : "") + (values[i] == -7 ? std::string(".") : std::to_string(values[i]));
        EXPECT_EQ(text, c.read);
        EXPECT_EQ(stored, c.stored);
        // With a count below 4 the places past it must stay untouched, since a caller's array may
        // end there.
        for (unsigned i = c.count; i < 4; ++i)
            EXPECT_EQ(values[i], -7);
    }
}

TEST(NumberListTest, FrameRangesGiveFirstFramesAndCountsAMissingNumberCountingAsZero)
{
    struct Case
    {
        const char* text;
        int speakingFirst, speakingCount, idleFirst, idleCount;
    };
    // The count is the second number minus the first, so 31-60 gives 29. It is not held at zero:
    // "2-1" gives -1, and "7-x" takes the missing number as 0 and gives -7.
    const Case cases[] = {{"31-60:0-30", 31, 29, 0, 30},
                          {"", 0, 0, 0, 0},
                          {"5-9", 5, 4, 0, 0},
                          {"garbage", 0, 0, 0, 0},
                          {"2-1:7-x", 2, -1, 7, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -5, so all four values must be written even when the text is empty.
        int32_t values[4] = {-5, -5, -5, -5};
        parseFrameRanges(c.text, values[0], values[1], values[2], values[3]);
        EXPECT_EQ(values[0], c.speakingFirst);
        EXPECT_EQ(values[1], c.speakingCount);
        EXPECT_EQ(values[2], c.idleFirst);
        EXPECT_EQ(values[3], c.idleCount);
    }
}

} // namespace
