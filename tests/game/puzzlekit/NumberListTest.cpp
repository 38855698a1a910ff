// Whole numbers and lists of them read from saved elements: a tail after
// the digits or a number beyond int is never taken for a number.
#include <climits>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "base/WholeNumber.h"
#include "puzzlekit/NumberList.h"

namespace {

// Each piece as read: its number, "R" beyond int (then the nearest int),
// "?" for no number.
std::string readBack(const NumberList& list)
{
    std::string text;
    for (unsigned i = 0; i < list.size(); ++i) {
        // A start value that no list here holds: if a read reported success without storing its
        // number, 12345 would turn up in the text and the comparison would fail.
        int value = 12345;
        const WholeNumber read = list.read(i, value);
        if (i > 0)
            text += ",";
        // The value is left out for a bad piece, so this text can't show whether the read changed
        // it.
        if (read == WholeNumber::Bad)
            text += "?";
        else
            text += (read == WholeNumber::OutOfRange ? "R" : "") + std::to_string(value);
    }
    return text;
}

TEST(NumberListTest, AWholeNumberIsDigitsAloneWithinInt)
{
    struct Case
    {
        const char* text;
        WholeNumber read;
        int value;
    };
    // Blanks before or after the digits are accepted, but not between two numbers or between the
    // sign and its digit. Leading zeros stay decimal, so "007" is 7. Past either end of int the
    // value stops at that end: "2147483648" gives INT_MAX and is reported as OutOfRange.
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
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // The bad rows expect 99 again: a failed read must leave the caller's value as it was.
        int value = 99;
        EXPECT_EQ(readWholeNumber(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberListTest, ListsSplitIntoPiecesEachReadOnItsOwn)
{
    struct Case
    {
        const char* text;
        NumberListStyle style;
        const char* pieces;
        // The pieces before the first bad one. "9-x-4" gives 1 although the 4 reads well, while a
        // number beyond int still counts, so "2147483648-5-0" gives 3.
        unsigned leading;
    };
    const NumberListStyle dashes = NumberListStyle::Dashes;
    const NumberListStyle colons = NumberListStyle::Colons;
    const NumberListStyle ended = NumberListStyle::ColonEnded;
    // A dash both separates and negates: in "7--1" the first one splits and the second is the sign
    // of -1. A last separator leaves an empty, bad piece in "1-" and "1:2:", but with ColonEnded
    // it closes the list, so "0:1:2:" has three pieces. Empty or null text has no pieces at all.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        const NumberList list(c.text, c.style);
        EXPECT_EQ(readBack(list), c.pieces);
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
        // The empty row passes a count of 0, and its data pointer may then be null.
        const KaString text = numberListText(c.values.data(), unsigned(c.values.size()), c.style);
        EXPECT_STREQ(text.c_str(), c.text);
        const NumberList list(text.c_str(), c.style);
        // The loop below indexes the expected values by the list's size, so a longer list has to
        // stop the test here.
        ASSERT_EQ(list.size(), c.values.size());
        for (unsigned i = 0; i < list.size(); ++i) {
            int value = 0;
            EXPECT_EQ(list.read(i, value), WholeNumber::Read);
            EXPECT_EQ(value, c.values[i]);
        }
    }
    // Here the array goes in without a count, and all three of its numbers must be written.
    const int fixed[3] = {5, 0, 3};
    EXPECT_STREQ(numberListText(fixed, NumberListStyle::Dashes).c_str(), "5-0-3");
}

} // namespace
