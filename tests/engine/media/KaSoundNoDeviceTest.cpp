// Without an output device the game runs silently. OpenAL Soft reads its
// driver list once, at its first use in the process: this program names a
// driver that does not exist before anything else runs.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "media/KaMusic.h"
#include "foundation/KaObject.h"
#include "media/KaSFX.h"
#include "KaSoundFixtures.h"
#include "media/KaSoundManager.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"

using katest::capturedStdout;
using katest::quietly;
using namespace katest::sound;

namespace {

const bool g_noDriver = setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0;

class KaSoundNoDevice : public katest::FreshUserTest
{
protected:
    void TearDown() override
    {
        KaSoundManager::deleteInstance();
        KaObject::deletePendingObjects();
        katest::FreshUserTest::TearDown();
    }
};

TEST_F(KaSoundNoDevice, EverythingRunsSilently)
{
    ASSERT_TRUE(g_noDriver);
    KaSoundManager* manager = nullptr;
    const std::string log = capturedStdout([&] { manager = KaSoundManager::instance(); });
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->device(), nullptr);
    EXPECT_EQ(manager->context(), nullptr);
    // OpenAL answers without a context with an error code, which is logged.
    EXPECT_EQ(log.rfind("[KaSoundManager::create()] error : ", 0), 0u) << log;

    const std::string wav = work + "/a.wav";
    katest::writeFile(wav, makeWav(2, 16, 22050, 2205).bytes());
    const std::string ogg = work + "/b.ogg";
    katest::writeFile(ogg, encodeOgg(2, 22050, 22050));

    // Effects load and never play; the next frame ends them.
    quietly([&] { manager->playSound(wav.c_str()); });
    EXPECT_EQ(manager->sounds().size(), 1u);
    KaSFX* effect = *manager->sounds().begin();
    EXPECT_EQ(effect->sourceId(), 0u);
    EXPECT_FALSE(effect->isPlaying());
    manager->setChannelVolume("sfx", 0.5f);
    manager->pauseAll();
    manager->resumeAll();
    manager->update();
    EXPECT_EQ(manager->sounds().size(), 0u);

    // A music does not start: no thread waits for a queue that never drains.
    KaMusic music;
    music.setFilePath(ogg.c_str());
    EXPECT_FALSE(music.play());
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.sourceId(), 0u);
    music.volume(0.5f);
    music.pause();
    music.resume();
    manager->update();
    music.stop();
}

} // namespace
