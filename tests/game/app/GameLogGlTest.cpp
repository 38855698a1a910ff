// The log file "Backup/logs.txt": deleted when it is larger than
// 10,000,000 bytes, at start-up before it is opened and at exit; kept at
// exactly that size.
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "GameFolders.h"
#include "GameHarness.h"
#include "app/GameMain.h"

namespace {

using katest::GameFolders;
using katest::GameHarness;

const unsigned long long kLimit = 10000000;

void makeLog(const std::string& path, unsigned long long size)
{
    katest::writeFile(path, "");
    std::filesystem::resize_file(path, size);
}

TEST(GameLogGlTest, TrimmingDeletesOnlyALogAboveTheLimit)
{
    EXPECT_EQ(kGameLogSizeLimit, kLimit);
    const std::string path = katest::freshDir(katest::testName()) + "/logs.txt";
    struct Case
    {
        unsigned long long size;
        bool deleted;
    };
    const Case cases[] = {{kLimit, false}, {kLimit + 1, true}, {0, false}, {kLimit * 3, true}};
    for (const Case& c : cases) {
        makeLog(path, c.size);
        EXPECT_EQ(trimGameLog(path.c_str()), c.deleted) << c.size;
        EXPECT_EQ(std::filesystem::exists(path), !c.deleted) << c.size;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(trimGameLog(path.c_str()));
    EXPECT_FALSE(trimGameLog(""));
}

TEST(GameLogGlTest, StartUpAndExitApplyTheLimit)
{
    GameFolders folders;
    const std::string log = folders.saveFolder() + "/logs.txt";
    struct Case
    {
        unsigned long long before;
        bool keptAtStart;
        bool keptAtExit;
    };
    // Exactly the limit stays at start-up, then the run's own lines take it
    // over the limit and it goes at exit; one byte more goes at start-up.
    const Case cases[] = {{kLimit, true, false}, {kLimit + 1, false, true}, {100, true, true}};
    for (const Case& c : cases) {
        makeLog(log, c.before);
        GameHarness game(folders.data, folders.root);
        ASSERT_EQ(game.start(), 0);
        ASSERT_TRUE(game.step());
        const unsigned long long running = std::filesystem::file_size(log);
        EXPECT_EQ(running > c.before, c.keptAtStart) << c.before;
        EXPECT_NE(game.log().find("[Application] create - mainWindow size: "), std::string::npos);
        EXPECT_EQ(game.shutDown(), 0);
        EXPECT_EQ(std::filesystem::exists(log), c.keptAtExit) << c.before;
    }
}

TEST(GameLogGlTest, TheTestKeepsItsOutputAcrossTheRun)
{
    GameFolders folders;
    GameHarness game(folders.data, folders.root);
    const std::string printed = katest::capturedStdout([&] {
        ASSERT_EQ(game.start(), 0);
        std::printf("during the run\n");
        std::fflush(stdout);
        EXPECT_EQ(game.shutDown(), 0);
        std::printf("after the run\n");
    });
    EXPECT_EQ(printed.find("during the run"), std::string::npos) << printed;
    EXPECT_NE(printed.find("after the run"), std::string::npos) << printed;
    EXPECT_NE(katest::readFile(folders.saveFolder() + "/logs.txt").find("during the run"), std::string::npos);
}

TEST(GameLogGlTest, WhatStartUpLogsBeforeTheLogOpensReachesIt)
{
    GameFolders folders;
    // The active profile's options ask for more than the display has, and
    // a save cut short left its temporary file: both are dealt with while
    // the options are read, before the log opens.
    folders.writeSave("options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    folders.writeSave("Profile1/options.xml",
                      "<?xml version=\"1.0\" ?>\n<DebugResolution x=\"16384\" y=\"16384\" />\n");
    folders.writeSave("Profile1/save.xml.a1B2c3", "<Partial");
    GameHarness game(folders.data, folders.root);
    katest::quietly([&] { ASSERT_EQ(game.start(), 0); });
    ASSERT_TRUE(game.step());
    EXPECT_EQ(game.shutDown(), 0);
    const std::string log = katest::readFile(folders.saveFolder() + "/logs.txt");
    const std::string early[] = {
        "[Application::readOptions] DebugResolution x=16384 is more than the display offers: ",
        "[Application::readOptions] DebugResolution y=16384 is more than the display offers: ",
        "[Profile] " + folders.saveFolder() + "/Profile1/save.xml.a1B2c3 removed: a save cut short left it\n",
    };
    for (const std::string& line : early) {
        SCOPED_TRACE(line);
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // Once, and before what follows the log's opening.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos);
        EXPECT_LT(at, log.find("[Application] create - mainWindow size: "));
    }
}

} // namespace
