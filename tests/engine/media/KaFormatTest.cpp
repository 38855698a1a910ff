// Formats from data fill their one "%s" and nothing else; "%%" is a
// percent sign, as printf writes it.
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "media/KaFormat.h"

namespace {

TEST(KaFormatTest, FillsTheFirstStringPlaceAlone)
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
        EXPECT_EQ(KaFillFormat(c.format, c.value), c.expected) << c.format;
}

TEST(KaFormatTest, AStrayDirectiveIsLoggedOncePerFormat)
{
    const std::string first = katest::capturedStdout([] { KaFillFormat("%d of %s", "x"); });
    EXPECT_NE(first.find("\"%d of %s\""), std::string::npos) << first;
    EXPECT_EQ(katest::capturedStdout([] { KaFillFormat("%d of %s", "y"); }), "");
    // A clean format says nothing.
    EXPECT_EQ(katest::capturedStdout([] { KaFillFormat("100%% of %s", "y"); }), "");
}

} // namespace
