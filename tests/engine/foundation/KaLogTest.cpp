// The log's start-up lines: kept while the output is not yet the log file,
// written again once it is, bounded.
#include <string>

#include <gtest/gtest.h>

#include "foundation/KaLog.h"
#include "KaTestCapture.h"

namespace {

using katest::capturedStdout;

TEST(KaLog, StartUpLinesAreWrittenAgainOnceTheLogOpens)
{
    struct Case
    {
        bool writeAgain;
        const char* second;
    };
    const Case cases[] = {{true, "a 1\nb 50%\n"}, {false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writeAgain);
        // Not kept before they are asked for.
        EXPECT_EQ(capturedStdout([] { KaLog("before\n"); }), "before\n");
        const std::string first = capturedStdout([] {
            KaLogKeepEarlyLines();
            KaLog("a %d\n", 1);
            KaLog("b %s\n", "50%");
        });
        EXPECT_EQ(first, "a 1\nb 50%\n");
        const std::string second = capturedStdout([&] {
            KaLogEndEarlyLines(c.writeAgain);
            KaLog("%s", "");
        });
        EXPECT_EQ(second, c.second);
        // Once ended, nothing more is kept and nothing written twice.
        EXPECT_EQ(capturedStdout([] {
                      KaLog("after\n");
                      KaLogEndEarlyLines(true);
                  }),
                  "after\n");
    }
}

TEST(KaLog, StartUpLinesAreKeptUpToTheirBound)
{
    const std::string line(1000, 'x');
    const size_t lines = kaLogEarlyLimit / 1001 + 10;
    std::string written;
    capturedStdout([&] {
        KaLogKeepEarlyLines();
        for (size_t i = 0; i < lines; ++i)
            KaLog("%s\n", line.c_str());
    });
    written = capturedStdout([] { KaLogEndEarlyLines(true); });
    const size_t total = lines * 1001;
    const std::string note =
        "[KaLog] " + std::to_string(total - kaLogEarlyLimit) + " more bytes of start-up lines left out\n";
    ASSERT_EQ(written.size(), kaLogEarlyLimit + note.size());
    EXPECT_EQ(written.substr(0, 1001), line + "\n");
    EXPECT_EQ(written.substr(kaLogEarlyLimit), note);
}

} // namespace
