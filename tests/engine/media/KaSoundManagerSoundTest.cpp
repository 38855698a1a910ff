// The sound manager: device, volumes and their signal, fire-and-forget
// effects, pause and resume of everything, and the per-frame update.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/KaMusic.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "KaSoundTestSupport.h"

using katest::capturedStdout;
using katest::quietly;
using katest::sourceGain;
using katest::sourceInt;
using namespace katest::sound;

namespace {

// Listener for onSoundFinished that keeps the paths in the order they arrive, so one vector
// comparison checks both which effects ended and in what order.
struct Finished
{
    std::vector<std::string> paths;
    bool hit(KaString path)
    {
        paths.push_back(path.c_str());
        return false;
    }
};

class KaSoundManagerTest : public katest::SoundTest
{
protected:
    // Handlers outlive the effects, which the manager deletes at tear-down.
    Finished finished;
    katest::Counter stops;

    // Every owned effect, in list order.
    std::vector<KaSFX*> effects()
    {
        // The pointers are copied out so that tests can index effects by starting order. update()
        // drops finished effects, so a copy can go stale there; tests call this again once the
        // list has changed.
        std::vector<KaSFX*> v;
        for (auto it = manager->sounds().begin(); it != manager->sounds().end(); ++it)
            v.push_back(*it);
        return v;
    }

    // A few seconds of quiet sound.
    std::string longSound(const std::string& name)
    {
        // 40000 frames at 8000 Hz last five seconds, long enough to be still playing when a test
        // checks its state; 8-bit mono keeps the samples at 40000 bytes.
        return put(name, makeWav(1, 8, 8000, 8000 * 5).bytes());
    }
};

TEST_F(KaSoundManagerTest, OpensTheDefaultDeviceAndMakesItsContextCurrent)
{
    ASSERT_NE(manager->device(), nullptr);
    ASSERT_NE(manager->context(), nullptr);
    // The OpenAL calls in sourceInt() and sourceGain() act on the current context, so the other
    // tests depend on this.
    EXPECT_EQ(alcGetCurrentContext(), manager->context());
    EXPECT_TRUE(manager->isCreated());
    EXPECT_EQ(KaSoundManager::instance(), manager);
    EXPECT_FLOAT_EQ(manager->globalVolume(), 1.0f);
}

TEST_F(KaSoundManagerTest, ChannelVolumesAndTheVolumeSignal)
{
    katest::Counter changes;
    manager->onVolumeChanged.add(&changes, &katest::Counter::hit);

    // A channel that was never set reads as full volume. The count of 1 below also shows that this
    // read emitted nothing.
    EXPECT_FLOAT_EQ(manager->channelVolume("never set"), 1.0f);
    manager->setChannelVolume("music", 0.5f);
    EXPECT_FLOAT_EQ(manager->channelVolume("music"), 0.5f);
    EXPECT_EQ(changes.calls, 1);
    // The same value again still tells everyone.
    manager->setChannelVolume("music", 0.5f);
    EXPECT_EQ(changes.calls, 2);
    manager->setChannelVolume("music", 0.25f);
    EXPECT_FLOAT_EQ(manager->channelVolume("music"), 0.25f);
    EXPECT_FLOAT_EQ(manager->channelVolume("sfx"), 1.0f);
    EXPECT_EQ(changes.calls, 3);

    // The global volume tells only real changes; a NaN is always one.
    manager->setGlobalVolume(1.0f);
    EXPECT_EQ(changes.calls, 3);
    manager->setGlobalVolume(0.5f);
    EXPECT_EQ(changes.calls, 4);
    manager->setGlobalVolume(0.5f);
    EXPECT_EQ(changes.calls, 4);
    manager->setGlobalVolume(std::numeric_limits<float>::quiet_NaN());
    // NaN compares unequal even to itself, so the second call differs from the stored value too: 4
    // + 2 = 6.
    manager->setGlobalVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(changes.calls, 6);
    // The counter is a local and dies here, while the manager lives until TearDown; without this
    // the signal would keep a pointer to a dead object.
    manager->onVolumeChanged.remove(&changes, &katest::Counter::hit);
}

TEST_F(KaSoundManagerTest, AMissingFilesEffectReportsItsEndOnTheNextFrame)
{
    manager->onSoundFinished.add(&finished, &Finished::hit);
    // The path goes in with a backslash; the log and the later report both show it with a slash.
    // The effect is listed although its file can't be opened.
    const std::string log = capturedStdout([&] { manager->playSound("sounds\\missing.wav"); });
    EXPECT_NE(log.find("KaSFX:Load: can't open file \"sounds/missing.wav\"\n"), std::string::npos) << log;
    EXPECT_EQ(manager->sounds().size(), 1u);
    // playSound() itself reports nothing: the end is told by the next update(), which also takes
    // the effect off the list.
    EXPECT_TRUE(finished.paths.empty());

    manager->update();
    EXPECT_EQ(finished.paths, std::vector<std::string>{"sounds/missing.wav"});
    EXPECT_EQ(manager->sounds().size(), 0u);
    manager->update();
    EXPECT_EQ(finished.paths.size(), 1u);
}

TEST_F(KaSoundManagerTest, EffectsThatEndedBeforeAFrameGoInListOrder)
{
    // 441 frames at 22050 Hz last 20 ms.
    const std::string shortOne = put("short.wav", makeWav(1, 16, 22050, 441).bytes());
    const std::string playing = longSound("long.wav");
    manager->onSoundFinished.add(&finished, &Finished::hit);
    quietly([&] {
        // The list becomes missing, long, short, so index 2 below is the short sound. update()
        // waits until that one has ended, which puts both ended effects into the same frame.
        manager->playSound("first.wav");
        manager->playSound(playing.c_str());
        manager->playSound(shortOne.c_str());
    });
    ASSERT_TRUE(katest::waitFor([&] { return !effects()[2]->isPlaying(); }));

    manager->update();
    EXPECT_EQ(finished.paths, (std::vector<std::string>{"first.wav", shortOne}));
    ASSERT_EQ(manager->sounds().size(), 1u);
    EXPECT_TRUE(effects()[0]->isPlaying());
}

TEST_F(KaSoundManagerTest, PauseAllAndResumeAll)
{
    quietly([&] {
        manager->playSound(longSound("a.wav").c_str());
        manager->playSound(longSound("b.wav").c_str());
        manager->playSound(longSound("c.wav").c_str());
    });
    std::vector<KaSFX*> e = effects();
    // One stopped effect among playing ones: pauseAll() and resumeAll() must both leave it
    // stopped.
    e[1]->stop();
    manager->pauseAll();
    EXPECT_EQ(sourceInt(e[0]->sourceId(), AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(sourceInt(e[1]->sourceId(), AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(e[2]->sourceId(), AL_SOURCE_STATE), AL_PAUSED);
    // A second pauseAll must not toggle them back.
    manager->pauseAll();
    EXPECT_EQ(sourceInt(e[0]->sourceId(), AL_SOURCE_STATE), AL_PAUSED);

    // Started between the two: keeps playing through resumeAll.
    quietly([&] { manager->playSound(longSound("d.wav").c_str()); });
    // Fetched again to bring in d.wav as index 3. The first three pointers still hold, since no
    // update() has run.
    e = effects();
    ASSERT_TRUE(e[3]->isPlaying());

    manager->resumeAll();
    EXPECT_EQ(sourceInt(e[0]->sourceId(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(e[1]->sourceId(), AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(e[2]->sourceId(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(e[3]->sourceId(), AL_SOURCE_STATE), AL_PLAYING);

    // Paused effects are not finished: update keeps them.
    manager->pauseAll();
    manager->update();
    // Of the four effects the stopped b.wav is dropped and the three paused ones stay.
    EXPECT_EQ(manager->sounds().size(), 3u);
}

TEST_F(KaSoundManagerTest, StopSoundComparesThePathExactly)
{
    std::filesystem::create_directories(work + "/dir");
    longSound("dir/a.wav");
    quietly([&] { manager->playSound("dir/a.wav"); });
    KaSFX* effect = effects()[0];
    effect->onStop.add(&stops, &katest::Counter::hit);

    // Each variant differs from the played path in one point: folder case, separator, extension
    // case, a leading "./". playSound() turns backslashes into slashes, but stopSound() must not
    // match through them.
    for (const char* other : {"DIR/a.wav", "dir\\a.wav", "dir/a.WAV", "./dir/a.wav"}) {
        manager->stopSound(other);
        EXPECT_TRUE(effect->isPlaying()) << other;
    }
    EXPECT_EQ(stops.calls, 0);
    manager->stopSound("dir/a.wav");
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(stops.calls, 1);
    manager->stopSound("nothing.wav");
}

TEST_F(KaSoundManagerTest, DeletingTheManagerDeletesTheEffectsItStillOwns)
{
    quietly([&] {
        manager->playSound(longSound("a.wav").c_str());
        manager->playSound("missing.wav");
    });
    // No update() has run, so the missing file's effect is still owned: the deletion meets one
    // playing effect and one that never played.
    ASSERT_EQ(manager->sounds().size(), 2u);
    KaSFX* playing = effects()[0];
    ASSERT_TRUE(playing->isPlaying());
    // Closing a deleted effect stops it: the stop is heard once.
    playing->onStop.add(&stops, &katest::Counter::hit);
    KaSoundManager::deleteInstance();
    // The object is gone, so the fixture must not keep its address. TearDown calls
    // deleteInstance() once more, with no manager left.
    manager = nullptr;
    EXPECT_EQ(stops.calls, 1);
    EXPECT_EQ(KaSoundManager::existingInstance(), nullptr);
}

TEST_F(KaSoundManagerTest, VolumesReachEveryLoadedEffectAtOnce)
{
    quietly([&] {
        manager->playSound(longSound("a.wav").c_str(), 0.5f);
        // The third argument names the channel. The effect above gives none and lands on "sfx", as
        // its halved gain below shows.
        manager->playSound(longSound("b.wav").c_str(), 0.8f, "dialog");
    });
    const std::vector<KaSFX*> e = effects();
    EXPECT_FLOAT_EQ(sourceGain(e[0]->sourceId()), 0.5f);
    EXPECT_FLOAT_EQ(sourceGain(e[1]->sourceId()), 0.8f);
    manager->setChannelVolume("sfx", 0.5f);
    EXPECT_FLOAT_EQ(sourceGain(e[0]->sourceId()), 0.25f);
    EXPECT_FLOAT_EQ(sourceGain(e[1]->sourceId()), 0.8f);
    manager->setGlobalVolume(0.5f);
    // Gain is own volume times channel times global: 0.5 * 0.5 * 0.5 = 0.125 here, and 0.8 * 1 *
    // 0.5 = 0.4 for the dialog effect. No update() is needed in between.
    EXPECT_FLOAT_EQ(sourceGain(e[0]->sourceId()), 0.125f);
    EXPECT_FLOAT_EQ(sourceGain(e[1]->sourceId()), 0.4f);
}

TEST_F(KaSoundManagerTest, UpdateDropsEveryMusicThatNoLongerPlays)
{
    // Long enough that the first pass of the thread does not reach the end:
    // the file is gone before the looping music opens it again.
    const std::string onceName = put("once.wav", makeWav(1, 16, 22050, 22050 / 4).bytes());
    // 33075 frames, 1.5 seconds; once.wav lasts about a quarter of a second and kept.wav one
    // second.
    const std::string loopName = put("loop.wav", makeWav(1, 16, 22050, 22050 * 3 / 2).bytes());
    const std::string keptName = put("kept.wav", makeWav(1, 16, 22050, 22050).bytes());
    katest::Counter onceStops, loopStops, stoppedStops, keptStops; // outlive the musics
    KaMusic once, looping, stopped, kept;
    once.setFilePath(onceName.c_str());
    // The other three are left at the default, which is to loop.
    once.setLoop(false);
    looping.setFilePath(loopName.c_str());
    stopped.setFilePath(keptName.c_str());
    kept.setFilePath(keptName.c_str());
    once.onStop.add(&onceStops, &katest::Counter::hit);
    looping.onStop.add(&loopStops, &katest::Counter::hit);
    stopped.onStop.add(&stoppedStops, &katest::Counter::hit);
    kept.onStop.add(&keptStops, &katest::Counter::hit);
    for (KaMusic* music : {&once, &looping, &stopped, &kept})
        ASSERT_TRUE(music->play());
    // Just this file goes: kept.wav must stay, because the music still looping opens it for its
    // next pass.
    std::filesystem::remove(loopName);
    EXPECT_EQ(manager->musics().size(), 4u);
    // A looping music stopped by its owner.
    stopped.stop();
    EXPECT_EQ(stoppedStops.calls, 1);

    quietly([&] {
        ASSERT_TRUE(katest::waitFor([&] { return !once.isPlaying() && !looping.isPlaying(); }, 10.0));
    });
    manager->update();
    // Ended, looping or not: stopped once, its source freed, unlisted.
    EXPECT_EQ(onceStops.calls, 1);
    EXPECT_EQ(once.sourceId(), 0u);
    EXPECT_EQ(loopStops.calls, 1);
    EXPECT_EQ(looping.sourceId(), 0u);
    // Stopped already: unlisted without a second signal.
    EXPECT_EQ(stoppedStops.calls, 1);
    // Still looping: listed and playing on.
    EXPECT_EQ(keptStops.calls, 0);
    // The wait above outlasts the 1.5 seconds of loop.wav, so this one-second file has already
    // gone round at least once.
    EXPECT_TRUE(kept.isPlaying());
    ASSERT_EQ(manager->musics().size(), 1u);
    EXPECT_EQ(*manager->musics().begin(), &kept);

    // Played again, a music is listed again.
    ASSERT_TRUE(stopped.play());
    EXPECT_EQ(manager->musics().size(), 2u);
}

} // namespace
