// The built program in a process of its own: SIGTERM ends it as closing
// the window does, with exit code 0 and the options written.
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

#include "GameFolders.h"

namespace {

TEST(KagameProcessGlTest, SigtermEndsTheProgramCleanly)
{
    katest::GameFolders folders("KaGame Demo");
    folders.writeSave("options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    ASSERT_FALSE(folders.hasSave("Profile1/options.xml"));
    // Mesa keeps a few blocks for itself: no leak report at exit.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(KA_KAGAME, KA_KAGAME, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Started once Create has logged its last line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool started = false;
    while (!started && std::chrono::steady_clock::now() < deadline) {
        started = folders.readSave("logs.txt").find("[Application] create - screenSize") != std::string::npos;
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(started);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string options = folders.readSave("Profile1/options.xml");
    EXPECT_NE(options.find("<GameVersion major=\"1\" minor=\"0\" />"), std::string::npos) << options;
    EXPECT_NE(options.find("<Subtitles value=\"1\" />"), std::string::npos) << options;
}

} // namespace
