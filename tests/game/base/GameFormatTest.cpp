// Score formats from data take exactly two "%d" and nothing else.
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "base/GameFormat.h"

namespace {

TEST(GameFormatTest, AScoreLineTakesExactlyTwoIntegers)
{
    struct Case
    {
        const char* format;
        bool valid;
        const char* expected;
    };
    // Rejected formats all fall back to "160 5". A width as in "%5d", a lone trailing "%" and a
    // wrong number of integers each cause rejection. "%%" is allowed and takes no argument, so
    // "%%%d%d" prints a percent sign and then 160 and 5 run together.
    const Case cases[] = {
        {"%d/%d", true, "160/5"},
        {"Score %d - trophies %d", true, "Score 160 - trophies 5"},
        {"%%%d%d", true, "%1605"},
        {"%d %s", false, "160 5"},
        {"%n", false, "160 5"},
        {"%5d%d", false, "160 5"},
        {"", false, "160 5"},
        {"%d", false, "160 5"},
        {"%d %d %d", false, "160 5"},
        {"%d %d%", false, "160 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTwoIntegerFormat(c.format), c.valid) << c.format;
        EXPECT_EQ(fillTwoIntegers(c.format, 160, 5), c.expected) << c.format;
    }
    // Negative numbers keep their sign.
    EXPECT_EQ(fillTwoIntegers("%d:%d", -3, 0), "-3:0");
}

TEST(GameFormatTest, ARejectedScoreFormatIsLogged)
{
    // The log has to quote the rejected format itself, while an accepted format must print
    // nothing.
    const std::string log = katest::capturedStdout([] { fillTwoIntegers("%d %s", 1, 2); });
    EXPECT_NE(log.find("\"%d %s\""), std::string::npos) << log;
    EXPECT_EQ(katest::capturedStdout([] { fillTwoIntegers("%d of %d", 1, 2); }), "");
}

} // namespace
