// The books' shared printing: the text of a line, when a page is full, and
// how the lines that do not fit move on.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "journal/BookPrint.h"

namespace {

TEST(BookPrintTest, LinesReadIndentDashSpeakerAndText)
{
    const KaString text("Hello"), speaker("ann"), name("Ann");
    struct Case
    {
        bool first;
        const KaString* text;
        const KaString* speaker;
        const KaString* name;
        const char* expected;
    };
    const Case cases[] = {
        {true, &text, &speaker, &name, "-&#160;Ann : Hello"},
        {false, &text, &speaker, &name, "&#160;&#160;&#160;-&#160;Ann : Hello"},
        // A speaker without a name of its own shows its key.
        {true, &text, &speaker, nullptr, "-&#160;ann : Hello"},
        // A missing speaker counts as empty.
        {true, &text, nullptr, nullptr, "-&#160; : Hello"},
        // No text: the indent and the dash alone.
        {false, nullptr, &speaker, &name, "&#160;&#160;&#160;-&#160;"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(book::dialogLine(c.first, c.text, c.speaker, c.name).c_str(), c.expected);

    const KaString goal("Find a light");
    EXPECT_STREQ(book::objectiveLine(0, &goal).c_str(), "-&#160;Find a light");
    EXPECT_STREQ(book::objectiveLine(2, &goal).c_str(), "&#160;&#160;&#160;&#160;&#160;&#160;-&#160;Find a light");
    EXPECT_STREQ(book::objectiveLine(1, nullptr).c_str(), "&#160;&#160;&#160;-&#160;");
}

TEST(BookPrintTest, APageTakesLinesUntilTheRunningHeightPassesItButAlwaysItsFirst)
{
    struct Line
    {
        float height;
        bool extraHalf;
    };
    struct Case
    {
        const char* name;
        float page;
        float spacer;
        std::vector<Line> lines;
        unsigned int taken;
        float height;
    };
    const Case cases[] = {
        {"all fit", 100, 10, {{20, false}, {20, false}, {20, false}}, 3, 70},
        {"exactly full", 70, 10, {{20, false}, {20, false}, {20, false}}, 3, 70},
        {"one short", 69, 10, {{20, false}, {20, false}, {20, false}}, 2, 50},
        // Half a line more for a dialog's first line.
        {"extra half", 75, 10, {{20, false}, {20, true}, {20, false}}, 2, 60},
        {"extra half fits", 80, 10, {{20, false}, {20, true}, {20, false}}, 3, 80},
        // A line taller than the page stays, alone.
        {"too tall", 50, 10, {{200, false}, {10, false}}, 1, 210},
        {"empty page", 0, 10, {{20, false}}, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book::PageFit fit(c.page, c.spacer);
        unsigned int taken = 0;
        while (taken < c.lines.size() && fit.take(c.lines[taken].height, c.lines[taken].extraHalf))
            ++taken;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(fit.printed(), c.taken);
        EXPECT_FLOAT_EQ(fit.height(), c.height);
    }
}

TEST(BookPrintTest, TheTailMovesByPositionSoRepeatedIdsStayOnce)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> from;
        std::vector<const char*> to;
        unsigned int at;
        std::vector<const char*> fromAfter;
        std::vector<const char*> toAfter;
    };
    const Case cases[] = {
        // The answer "a" was chosen twice: the second one moves, not the
        // first.
        {"repeated id", {"a", "b", "a", "c"}, {}, 2, {"a", "b"}, {"a", "c"}},
        {"after later pages", {"x", "y"}, {"p"}, 1, {"x"}, {"p", "y"}},
        {"everything", {"x", "y"}, {}, 0, {}, {"x", "y"}},
        {"nothing", {"x", "y"}, {}, 2, {"x", "y"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KaArray<KaString> from, to;
        for (const char* id : c.from)
            from.pushBack(id);
        for (const char* id : c.to)
            to.pushBack(id);
        book::moveTail(from, c.at, to);
        ASSERT_EQ(from.size(), c.fromAfter.size());
        for (unsigned int i = 0; i < from.size(); ++i)
            EXPECT_STREQ(from[i].c_str(), c.fromAfter[i]);
        ASSERT_EQ(to.size(), c.toAfter.size());
        for (unsigned int i = 0; i < to.size(); ++i)
            EXPECT_STREQ(to[i].c_str(), c.toAfter[i]);
    }
}

} // namespace
