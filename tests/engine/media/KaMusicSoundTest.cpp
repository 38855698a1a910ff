// Streamed music: its thread, queue, gain, pause and resume, looping, stop,
// and the streams it refuses.
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/KaFile.h"
#include "media/KaMusic.h"
#include "core/KaPackage.h"
#include "media/KaSFX.h"
#include "KaSoundTestSupport.h"

using katest::bufferInt;
using katest::capturedStdout;
using katest::quietly;
using katest::sourceGain;
using katest::sourceInt;
using katest::threadCount;
using katest::waitFor;
using namespace katest::sound;

namespace {

class KaMusicTest : public katest::SoundTest
{
protected:
    bool listed(KaMusic* music)
    {
        for (auto it = manager->musics().begin(); it != manager->musics().end(); ++it)
            if (*it == music)
                return true;
        return false;
    }

    // Waits for the thread's first pass to queue the stream and start it.
    static bool started(KaMusic& music)
    {
        return waitFor([&] { return sourceInt(music.sourceId(), AL_SOURCE_STATE) == AL_PLAYING; });
    }
};

TEST_F(KaMusicTest, GainIsOwnVolumeTimesGlobalTimesChannel)
{
    KaMusic music;
    music.setFilePath(put("theme.ogg", encodeOgg(2, 22050, 22050)).c_str());
    manager->setChannelVolume("music", 0.5f);
    // Not playing: only stored.
    music.volume(0.8f);
    EXPECT_EQ(music.sourceId(), 0u);
    EXPECT_FLOAT_EQ(music.currentVolume(), 0.8f);

    ASSERT_TRUE(music.play());
    EXPECT_FLOAT_EQ(sourceGain(music.sourceId()), 0.4f);
    manager->setGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(sourceGain(music.sourceId()), 0.2f);
    music.volume(1.0f);
    EXPECT_FLOAT_EQ(sourceGain(music.sourceId()), 0.25f);
    manager->setChannelVolume("sfx", 0.1f);
    EXPECT_FLOAT_EQ(sourceGain(music.sourceId()), 0.25f);
}

TEST_F(KaMusicTest, AGainBelowZeroSilencesTheMusic)
{
    KaMusic music;
    music.setFilePath(put("theme.ogg", encodeOgg(2, 22050, 22050)).c_str());
    ASSERT_TRUE(music.play());
    EXPECT_FLOAT_EQ(sourceGain(music.sourceId()), 1.0f);
    alGetError();
    // A mixer's level may fall below 0: silence, not the gain it had.
    manager->setChannelVolume("music", -0.25f);
    EXPECT_EQ(sourceGain(music.sourceId()), 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    music.volume(-1.0f);
    manager->setChannelVolume("music", 0.5f);
    EXPECT_EQ(sourceGain(music.sourceId()), 0.0f);
    music.volume(1.0f);
    EXPECT_FLOAT_EQ(sourceGain(music.sourceId()), 0.5f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(KaMusicTest, PlayingAgainStartsNothingNew)
{
    KaMusic music;
    music.setFilePath(put("theme.ogg", encodeOgg(1, 22050, 22050)).c_str());
    const int before = threadCount();
    ASSERT_TRUE(music.play());
    ASSERT_TRUE(started(music));
    const ALuint source = music.sourceId();
    EXPECT_EQ(threadCount(), before + 1);
    EXPECT_TRUE(music.play());
    EXPECT_EQ(music.sourceId(), source);
    EXPECT_EQ(threadCount(), before + 1);
    EXPECT_TRUE(listed(&music));
    EXPECT_EQ(manager->musics().size(), 1u);
}

TEST_F(KaMusicTest, PauseHoldsThePositionAndResumeGoesOn)
{
    KaMusic music;
    music.setFilePath(put("theme.wav", makeWav(2, 16, 22050, 22050 * 3).bytes()).c_str());
    ASSERT_TRUE(music.play());
    ASSERT_TRUE(started(music));
    ASSERT_TRUE(waitFor([&] { return sourceInt(music.sourceId(), AL_SAMPLE_OFFSET) > 2000; }));

    // Resuming a music that plays does not start its queue over.
    const ALint reached = sourceInt(music.sourceId(), AL_SAMPLE_OFFSET);
    music.resume();
    EXPECT_GE(sourceInt(music.sourceId(), AL_SAMPLE_OFFSET), reached);

    music.pause();
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PAUSED);
    const ALint held = sourceInt(music.sourceId(), AL_SAMPLE_OFFSET);
    katest::sleepMs(200);
    // The thread goes on running but never restarts a paused source.
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SAMPLE_OFFSET), held);

    music.resume();
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(waitFor([&] { return sourceInt(music.sourceId(), AL_SAMPLE_OFFSET) > held; }));

    // Through the manager, for every listed music.
    manager->pauseAll();
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PAUSED);
    manager->resumeAll();
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(KaMusicTest, StopEmitsOnlyWhenThereWasASource)
{
    katest::Counter stops; // outlives the music
    KaMusic music;
    music.onStop.add(&stops, &katest::Counter::hit);
    music.stop();
    EXPECT_EQ(stops.calls, 0);
    EXPECT_FALSE(music.play()); // no path
    EXPECT_FALSE(music.load(""));

    // A file that cannot be opened: the source made for it goes with stop.
    EXPECT_TRUE(music.load("missing.ogg"));
    bool played = true;
    const std::string log = capturedStdout([&] { played = music.play(); });
    EXPECT_FALSE(played);
    // The name is looked for in the "en" folder beside it.
    EXPECT_NE(log.find("KaMusic:play: can't open file \"en/missing.ogg\"\n"), std::string::npos) << log;
    // It never started: nothing is held, and stopping it (a new path, the
    // end of a line) tells its listeners nothing.
    EXPECT_EQ(music.sourceId(), 0u);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(listed(&music));
    music.stop();
    EXPECT_EQ(stops.calls, 0);
    music.setFilePath(put("theme.ogg", encodeOgg(1, 22050, 22050)).c_str());
    EXPECT_EQ(stops.calls, 0);

    // Once it played, one stop signals once.
    ASSERT_TRUE(music.play());
    const ALuint playedSource = music.sourceId();
    EXPECT_NE(playedSource, 0u);
    music.stop();
    EXPECT_EQ(stops.calls, 1);
    EXPECT_EQ(music.sourceId(), 0u);
    EXPECT_FALSE(alIsSource(playedSource));
    music.stop();
    EXPECT_EQ(stops.calls, 1);
}

TEST_F(KaMusicTest, PlayingAgainAfterAFailureReleasesTheFormerSource)
{
    // More attempts than OpenAL Soft has sources: a source kept by each
    // failed attempt would use them all up.
    KaMusic music;
    music.setFilePath("missing.ogg");
    for (int i = 0; i < 300; ++i) {
        bool played = true;
        quietly([&] { played = music.play(); });
        ASSERT_FALSE(played);
        ASSERT_EQ(music.sourceId(), 0u) << "attempt " << i;
    }
    // Every attempt's source is free again.
    alGetError();
    ALuint others[200];
    alGenSources(200, others);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alDeleteSources(200, others);

    music.setFilePath(put("theme.ogg", encodeOgg(1, 22050, 22050)).c_str());
    EXPECT_TRUE(music.play());
}

TEST_F(KaMusicTest, SixChannelsPlayThroughTheFiveOneFormat)
{
    KaMusic music;
    music.setFilePath(put("surround.ogg", encodeOgg(6, 22050, 22050)).c_str());
    ASSERT_TRUE(music.play());
    ASSERT_TRUE(started(music));
    for (int i = 0; i < KaMusic::bufferCount; ++i) {
        EXPECT_EQ(bufferInt(music.bufferId(i), AL_CHANNELS), 6);
        EXPECT_EQ(bufferInt(music.bufferId(i), AL_BITS), 16);
    }
    EXPECT_NE(alGetEnumValue("AL_FORMAT_51CHN16"), 0);
}

TEST_F(KaMusicTest, StreamsOpenAlCannotTakeAreRefused)
{
    struct Case
    {
        const char* file;
        Bytes bytes;
        const char* what;
    };
    const Case cases[] = {
        {"three.wav", makeWav(3, 16, 22050, 22050).bytes(), "3 channels of 16 bits"},
        {"five.wav", makeWav(5, 16, 22050, 22050).bytes(), "5 channels of 16 bits"},
        {"bytes.wav", makeWav(2, 8, 22050, 22050).bytes(), "2 channels of 8 bits"},
        {"deep.wav", makeWav(1, 24, 22050, 22050).bytes(), "1 channels of 24 bits"},
    };
    const int before = threadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = put(c.file, c.bytes);
        KaMusic music;
        music.setFilePath(path.c_str());
        bool played = true;
        const std::string log = capturedStdout([&] { played = music.play(); });
        EXPECT_FALSE(played);
        EXPECT_EQ(log, std::string("KaMusic:play: ") + c.what + " in \"" + path + "\" are not supported\n");
        EXPECT_FALSE(music.isPlaying());
        EXPECT_EQ(music.sourceId(), 0u);
        EXPECT_FALSE(listed(&music));
        EXPECT_EQ(threadCount(), before);
    }
    // Four channels have their format.
    KaMusic quad;
    quad.setFilePath(put("quad.wav", makeWav(4, 16, 22050, 22050).bytes()).c_str());
    EXPECT_TRUE(quad.play());
}

TEST_F(KaMusicTest, AThreadThatCannotStartLeavesNothingBehind)
{
    KaMusic music;
    music.setFilePath(put("theme.ogg", encodeOgg(1, 22050, 22050)).c_str());
    const int before = threadCount();

    // New threads ask for a stack no system can give.
    pthread_attr_t saved, huge;
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t(1) << 46), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    bool played = true;
    const std::string log = capturedStdout([&] { played = music.play(); });
    pthread_setattr_default_np(&saved);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&saved);

    EXPECT_FALSE(played);
    EXPECT_NE(log.find("ERROR; return code from CreateThread() is "), std::string::npos) << log;
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.sourceId(), 0u);
    EXPECT_FALSE(listed(&music));
    EXPECT_EQ(threadCount(), before);

    // Nothing is stuck: the next play works.
    EXPECT_TRUE(music.play());
    EXPECT_TRUE(started(music));
}

TEST_F(KaMusicTest, AReopenedFileThatGivesNothingEndsTheStream)
{
    struct Case
    {
        const char* name;
        Bytes replacement;
    };
    const Case cases[] = {
        {"no sample any more", makeWav(1, 16, 22050, 0).bytes()},
        {"six channels now", makeWav(6, 16, 22050, 22050).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second and a half: the first pass queues one second, so the file
        // is replaced before the thread opens it again.
        const std::string path = put("loop.wav", makeWav(1, 16, 22050, 22050 * 3 / 2).bytes());
        KaMusic music;
        music.setFilePath(path.c_str());
        ASSERT_TRUE(music.play());
        // A new file under the name; the open one stays as it was.
        katest::writeFile(path + ".new", c.replacement);
        std::filesystem::rename(path + ".new", path);
        const bool ended = waitFor([&] { return !music.isPlaying(); }, 10.0);
        if (!ended) {
            // A thread spinning on the empty file would never see stop.
            ADD_FAILURE() << "the stream never ended";
            std::fflush(stdout);
            std::_Exit(1);
        }
        EXPECT_TRUE(music.isLooping());
        EXPECT_TRUE(listed(&music));
    }
}

TEST_F(KaMusicTest, ANonLoopingMusicStopsThroughTheManagerAfterItsLastBuffer)
{
    katest::Counter stops;
    KaMusic music;
    music.setFilePath(put("jingle.ogg", encodeOgg(2, 22050, 22050 / 2)).c_str());
    music.setLoop(false);
    music.onStop.add(&stops, &katest::Counter::hit);
    ASSERT_TRUE(music.play());
    ASSERT_TRUE(started(music));
    manager->update();
    EXPECT_EQ(stops.calls, 0);
    EXPECT_TRUE(listed(&music));

    ASSERT_TRUE(waitFor([&] { return !music.isPlaying(); }));
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(stops.calls, 0);
    manager->update();
    EXPECT_EQ(stops.calls, 1);
    EXPECT_FALSE(listed(&music));
    EXPECT_EQ(music.sourceId(), 0u);
}

TEST_F(KaMusicTest, LoopingOverSeveralLengthsThenStoppingLeavesNoThread)
{
    const int before = threadCount();
    KaMusic music;
    music.setFilePath(put("short.ogg", encodeOgg(1, 22050, 22050 / 4)).c_str());
    ASSERT_TRUE(music.play());
    ASSERT_TRUE(started(music));
    // A quarter-second file, played for more than three of its lengths.
    katest::sleepMs(900);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(threadCount(), before + 1);

    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.sourceId(), 0u);
    EXPECT_EQ(threadCount(), before);
}

TEST_F(KaMusicTest, AStopCutsTheThreadsRestShort)
{
    // The thread's first pass starts the source, then it rests for the pass
    // interval: a stop asked at the start of that rest must not wait it out,
    // whether the music plays or is paused. A stop that waited would take
    // nearly the whole interval every time; on a busy machine a stop that
    // does not wait may still be late once, so the best of three counts.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        auto best = std::chrono::steady_clock::duration::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = threadCount();
            KaMusic music;
            music.setFilePath(put("theme.wav", makeWav(2, 16, 22050, 22050 * 3).bytes()).c_str());
            ASSERT_TRUE(music.play());
            ASSERT_TRUE(started(music));
            if (paused)
                music.pause();
            const auto begin = std::chrono::steady_clock::now();
            music.stop();
            best = std::min(best, std::chrono::steady_clock::now() - begin);
            EXPECT_FALSE(music.isPlaying());
            EXPECT_EQ(music.sourceId(), 0u);
            EXPECT_EQ(threadCount(), before);
        }
        EXPECT_LT(best, std::chrono::milliseconds(KaMusic::passInterval / 2));
    }
}

TEST_F(KaMusicTest, TheDestructorOfAPlayingMusicWaitsForItsThread)
{
    const int before = threadCount();
    auto music = std::make_unique<KaMusic>();
    music->setFilePath(put("theme.ogg", encodeOgg(2, 22050, 22050)).c_str());
    ASSERT_TRUE(music->play());
    ASSERT_TRUE(started(*music));
    EXPECT_TRUE(listed(music.get()));
    KaMusic* gone = music.get();
    music.reset();
    EXPECT_EQ(threadCount(), before);
    EXPECT_FALSE(listed(gone));
}

TEST_F(KaMusicTest, ANewPathStopsTheMusicAndIsTakenFromTheLanguageFolder)
{
    std::filesystem::create_directories(work + "/music/en");
    katest::writeFile(work + "/music/en/theme.ogg", encodeOgg(1, 22050, 22050));
    katest::Counter stops; // outlives the music
    KaMusic music;
    music.onStop.add(&stops, &katest::Counter::hit);
    EXPECT_TRUE(music.load("music/theme.ogg"));
    EXPECT_EQ(music.filePath(), "music/theme.ogg");
    EXPECT_EQ(music.resolvedPath(), "music/en/theme.ogg");
    EXPECT_EQ(music.resourcePath(), "music/theme.ogg");
    ASSERT_TRUE(music.play());
    // The same path again changes nothing; another one stops first.
    EXPECT_TRUE(music.load("music/theme.ogg"));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.load("music/other.ogg"));
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(stops.calls, 1);
}

// A package file: u8 version 1, u32 count, per entry a u32-counted name, u32
// offset and u32 size, then the files.
Bytes packageOf(const std::vector<std::pair<std::string, Bytes>>& files)
{
    uint32_t offset = 5;
    for (const auto& f : files)
        offset += 12 + uint32_t(f.first.size());
    Bytes b{1};
    put32(b, uint32_t(files.size()));
    for (const auto& f : files) {
        put32(b, uint32_t(f.first.size()));
        b.insert(b.end(), f.first.begin(), f.first.end());
        put32(b, offset);
        put32(b, uint32_t(f.second.size()));
        offset += uint32_t(f.second.size());
    }
    for (const auto& f : files)
        b.insert(b.end(), f.second.begin(), f.second.end());
    return b;
}

TEST_F(KaMusicTest, StreamsFromThePackageWhileTheMainThreadReadsIt)
{
    const std::string path = put("all.pak", packageOf({{"music/theme.ogg", encodeOgg(2, 22050, 22050 / 5)},
                                                       {"sfx/hit.wav",
                                                        makeWav(1, 16, 22050, 2205).bytes()}}));
    KaFile source;
    ASSERT_TRUE(source.open(path.c_str(), KaBaseFile::Read));
    KaPackage* package = KaPackage::instance();
    ASSERT_TRUE(package->open(&source));

    {
        KaMusic music;
        music.setFilePath("music/theme.ogg");
        ASSERT_TRUE(music.play());
        ASSERT_TRUE(started(music));
        // The fifth of a second file is opened again and again by the
        // thread while effects come out of the same package here.
        for (int i = 0; i < 20; ++i) {
            KaSFX fx;
            ASSERT_TRUE(fx.load("sfx/hit.wav"));
            EXPECT_EQ(bufferInt(fx.bufferId(), AL_SIZE), 4410);
            katest::sleepMs(40);
        }
        EXPECT_TRUE(music.isPlaying());
        EXPECT_EQ(sourceInt(music.sourceId(), AL_SOURCE_STATE), AL_PLAYING);
    }
    package->close();
}

} // namespace
