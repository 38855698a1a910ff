// The frame step of the timers also drives the core's file-activity saves.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/KaCore.h"
#include "KaDrivenClock.h"
#include "core/KaFile.h"
#include "KaTestEnv.h"

namespace {

class KaTimerActivityTest : public katest::FreshUserTest
{
};

TEST_F(KaTimerActivityTest, ActivityRecordIsSavedAtTheFrameFiveSecondsOn)
{
    katest::DrivenClock clock;
    core->setActivityPath("activity");
    core->setActivityRecording(true);
    KaFile f;
    // The failed open is what gets recorded: the saved file is searched below for this very name.
    katest::quietly([&] { f.open("missing.txt", KaBaseFile::Read); });
    const std::string file = "activity/" + std::string(core->userName().c_str()) + ".xml";
    // One unit short of 5,000,000, so no file may exist yet. The next frame lands exactly on the
    // boundary, which shows that the save is due at five seconds and not only after them.
    clock.frame(4999999);
    EXPECT_FALSE(std::filesystem::exists(file));
    clock.frame(5000000);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(katest::readFile(file).find("relativePath=\"missing.txt\""), std::string::npos);
    core->setActivityRecording(false);
}

} // namespace
