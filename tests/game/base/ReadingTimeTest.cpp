// How long a line whose voice cannot play stays up: 2 s and 60 ms for each
// character read, markup aside, at most 10 s.
#include <string>
#include <gtest/gtest.h>

#include "base/ReadingTime.h"

namespace {

TEST(ReadingTimeTest, TwoSecondsAndSixtyMillisecondsACharacterReadAtMostTen)
{
    struct Case
    {
        const char* text;
        uint64_t microseconds;
    };
    const std::string longText(200, 'a');
    const Case cases[] = {
        {"", 2000000},
        {"Hello", 2300000},
        {"<color r=\"250\" g=\"240\" b=\"220\"/><font file=\"f.ttf\" size=\"22\"/>Hello", 2300000},
        {"One<br/>two", 2360000},
        {"a > b", 2300000},
        {"Forty-seven... some keypad in the house must take it.", 5180000},
        {longText.c_str(), 10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readingTime(KaString(c.text)), c.microseconds);
    }
}

} // namespace
