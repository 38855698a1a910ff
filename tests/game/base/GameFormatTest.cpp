// Formats from data fill their one "%s" and nothing else.
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "base/GameFormat.h"

namespace {

TEST(GameFormatTest, FillsTheFirstStringPlaceAlone)
{
    struct Case
    {
        const char* format;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"<b>%s</b>", "line", "<b>line</b>"},
        {"%s", "", ""},
        {"%s and %s", "one", "one and %s"},
        {"100%% of %s", "it", "100% of it"},
        {"%d %n %x %s", "v", "%d %n %x v"},
        {"no place", "lost", "no place"},
        {"ends with %", "x", "ends with %"},
        {"%%s", "x", "%s"},
        {"", "x", ""},
        {"%s", "%s %n", "%s %n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillFormat(c.format, c.value), c.expected) << c.format;
}

TEST(GameFormatTest, AStrayDirectiveIsLoggedOncePerFormat)
{
    const std::string first = katest::capturedStdout([] { fillFormat("%d of %s", "x"); });
    EXPECT_NE(first.find("\"%d of %s\""), std::string::npos) << first;
    EXPECT_EQ(katest::capturedStdout([] { fillFormat("%d of %s", "y"); }), "");
    // A clean format says nothing.
    EXPECT_EQ(katest::capturedStdout([] { fillFormat("100%% of %s", "y"); }), "");
}

} // namespace
