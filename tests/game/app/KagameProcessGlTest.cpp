// The built program in a process of its own: SIGTERM ends it as closing
// the window does, with exit code 0, the options written and the reason in
// the log. Under the
// sanitizers a leak at exit is a non-zero exit code: shutdown frees what the
// program made (Mesa's own blocks are suppressed, see ka_tests).
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

#include "GameFolders.h"

namespace {

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(KagameProcessGlTest, SigtermEndsTheProgramCleanly)
{
    struct Case
    {
        const char* when;
        // Ended once the log holds the line that many times, and the time
        // after it.
        const char* line;
        size_t times;
        std::chrono::milliseconds after;
    };
    const Case cases[] = {
        // Once Create has logged its last line.
        {"started", "[Application] create - screenSize", 1, std::chrono::milliseconds(0)},
        // The main menu is up after the splash screens' three cross-fades;
        // its first bolt strikes 2 to 3 seconds later, and its thunder lasts
        // longer than the rest of the wait: a sound is still playing.
        {"at the main menu after a lightning", "[Application] onMenuTransitionFinished", 3,
         std::chrono::milliseconds(4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        katest::GameFolders folders("KaGame Demo");
        folders.writeSave("options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
        ASSERT_FALSE(folders.hasSave("Profile1/options.xml"));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(KA_KAGAME, KA_KAGAME, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The real program runs in wall time: on a starved machine its
        // splash screens took over 90 s. The bound only ends a hung start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(140);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < deadline) {
            reached = occurrences(folders.readSave("logs.txt"), c.line) >= c.times;
            if (!reached)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(reached);
        std::this_thread::sleep_for(c.after);
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string options = folders.readSave("Profile1/options.xml");
        EXPECT_NE(options.find("<GameVersion major=\"1\" minor=\"0\" />"), std::string::npos) << options;
        EXPECT_NE(options.find("<Subtitles value=\"1\" />"), std::string::npos) << options;
        // The log says why the program ended.
        EXPECT_EQ(occurrences(folders.readSave("logs.txt"), "[Game] a termination signal ends the program\n"), 1u);
    }
}

} // namespace
