// The background music on OpenAL's null output: the cross-fade between the
// two channels, requests for the music already current, counted plays and
// their end in the warp script, an endless music that loops in its stream
// without ever ending, and the ducking factor. The fades run on a
// driven clock; the files play in real time.
#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationTest.h"
#include "katools/SoundWriter.h"
#include "KaDrivenAnimationClock.h"
#include "media/KaSoundManager.h"

namespace {

const char* const kLong = "Music/Long.ogg";
const char* const kOther = "Music/Other.ogg";
// Ends within a few frames of real time.
const char* const kShort = "Music/Short.ogg";

// Records the warp script's "OnMusicFinished".
const char* const kRecorder = "finishedCount = 0\n"
                              "function OnMusicFinished(path)\n"
                              "  finishedCount = finishedCount + 1\n"
                              "  finishedPath = path\n"
                              "end\n";

ALint sourceState(KaMusic& music)
{
    ALint state = AL_STOPPED;
    alGetSourcei(music.sourceId(), AL_SOURCE_STATE, &state);
    return state;
}

std::string pathOf(KaMusic& music)
{
    return music.filePath().c_str();
}

template <class F>
bool waitFor(F condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ApplicationMusicTest : public katest::ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        tone(kLong, 5.0f, 440.0f);
        tone(kOther, 5.0f, 660.0f);
        tone(kShort, 0.2f, 550.0f);
    }

    void tone(const char* name, float seconds, float pitch)
    {
        const long rate = 22050;
        std::vector<float> samples(size_t(seconds * float(rate)));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(6.2831853f * pitch * float(i) / float(rate));
        katest::writeFile(folders.data + "/" + name, katools::encodeVorbis(1, rate, samples));
    }

    KaMusic& current() { return app->musicChannel(app->currentMusicChannel()); }

    // One frame a tenth of a second on, in the game's order: the sound
    // manager, then the timers and the animations.
    void frame()
    {
        KaSoundManager::instance()->update();
        m_time += 100000;
        clock.frame(m_time);
    }
    void run(int milliseconds)
    {
        for (int i = 0; i < milliseconds / 100; ++i)
            frame();
    }
    // A fade counts from the first frame after its request.
    void fade(int milliseconds)
    {
        frame();
        run(milliseconds);
    }
    // Of two fades that end in the same frame, the one listed second takes
    // its last step a frame later.
    void settle() { frame(); }
    // Its thread has queued the stream and started it.
    static bool started(KaMusic& music)
    {
        return waitFor([&] { return sourceState(music) == AL_PLAYING; });
    }

    // A warp script state, as a game has, with the recorder in it.
    void openWarpScript()
    {
        GameWarp& warp = app->gameWarp();
        warp.scriptContext.create();
        warp.warpScript.attachToContext(&warp.scriptContext);
        ASSERT_EQ(luaL_dostring(warp.scriptContext.luaState(), kRecorder), LUA_OK);
    }
    int finishedCount() { return int(app->gameWarp().scriptContext.global("finishedCount").toDouble()); }
    std::string finishedPath()
    {
        return app->gameWarp().scriptContext.global("finishedPath").toString().c_str();
    }

    katest::DrivenAnimationClock clock;
    // Ends of the file heard on a channel; outlives the application.
    katest::Counter ends;

private:
    int64_t m_time = 0;
};

TEST_F(ApplicationMusicTest, ANewMusicCrossFadesAndTheCurrentOneOnlyTakesItsNewVolume)
{
    app->playMusic(kLong, -1, 0.8f);
    KaMusic& first = current();
    ASSERT_TRUE(started(first));
    fade(4000);
    settle();
    EXPECT_FLOAT_EQ(first.currentVolume(), 0.8f);

    app->playMusic(kOther, -1, 0.8f);
    KaMusic& second = current();
    ASSERT_NE(&second, &first);
    EXPECT_EQ(pathOf(second), kOther);
    EXPECT_EQ(second.currentVolume(), 0.0f);
    ASSERT_TRUE(started(second));
    fade(2000);
    EXPECT_NEAR(first.currentVolume(), 0.4f, 1e-4f);
    EXPECT_NEAR(second.currentVolume(), 0.4f, 1e-4f);
    EXPECT_EQ(sourceState(first), AL_PLAYING);
    run(2000);
    settle();
    EXPECT_EQ(first.currentVolume(), 0.0f);
    EXPECT_NEAR(second.currentVolume(), 0.8f, 1e-4f);
    // Paused, not stopped: it keeps its file for a later request.
    EXPECT_EQ(sourceState(first), AL_PAUSED);
    EXPECT_EQ(pathOf(first), kLong);
    EXPECT_EQ(sourceState(second), AL_PLAYING);

    // The same file again: no restart, a fade to the new volume.
    const ALuint source = second.sourceId();
    app->playMusic(kOther, 3, 0.4f);
    EXPECT_EQ(&current(), &second);
    EXPECT_EQ(app->remainingPlays(), 3);
    fade(2000);
    EXPECT_NEAR(second.currentVolume(), 0.6f, 1e-4f);
    run(2000);
    EXPECT_NEAR(second.currentVolume(), 0.4f, 1e-4f);
    EXPECT_EQ(second.sourceId(), source);
    EXPECT_EQ(sourceState(second), AL_PLAYING);

    // Back to the paused file: it is heard as it fades in, from where it
    // was paused.
    app->playMusic(kLong, -1, 1.0f);
    EXPECT_EQ(&current(), &first);
    EXPECT_EQ(sourceState(first), AL_PLAYING);
    fade(2000);
    EXPECT_NEAR(first.currentVolume(), 0.5f, 1e-4f);

    // No file: the channel falls silent rather than playing the one it had.
    app->playMusic("", -1, 1.0f);
    EXPECT_EQ(&current(), &second);
    EXPECT_EQ(pathOf(second), "");
    EXPECT_FALSE(second.isPlaying());
}

TEST_F(ApplicationMusicTest, CountedPlaysEndInTheWarpScriptWithThePath)
{
    openWarpScript();
    app->playMusic(kShort, 2, 1.0f);
    KaMusic& music = current();
    // Before the application's handler plays it again.
    music.onStop.add(&ends, &katest::Counter::hit, 1.0f);
    ASSERT_TRUE(waitFor([&] {
        frame();
        return finishedCount() > 0;
    }));
    EXPECT_EQ(ends.calls, 2);
    EXPECT_EQ(finishedPath(), kShort);
    EXPECT_EQ(app->remainingPlays(), 0);
    EXPECT_FALSE(music.isPlaying());
    run(300);
    EXPECT_EQ(finishedCount(), 1);
}

TEST_F(ApplicationMusicTest, ACountOfZeroFadesOutWithoutTheScriptHearingOfIt)
{
    openWarpScript();
    app->playMusic(kShort, -1, 0.8f);
    KaMusic& music = current();
    music.onStop.add(&ends, &katest::Counter::hit, 1.0f);
    fade(4000);
    settle();

    app->playMusic(kShort, 0, 0.8f);
    EXPECT_EQ(app->musicVolume(), 0.0f);
    EXPECT_EQ(app->remainingPlays(), 0);
    // Its file ends during the fade: nothing plays it again, the script
    // hears nothing.
    ASSERT_TRUE(waitFor([&] {
        KaSoundManager::instance()->update();
        return music.sourceId() == 0;
    }));
    fade(2000);
    EXPECT_NEAR(music.currentVolume(), 0.4f, 1e-4f);
    run(2000);
    EXPECT_EQ(music.currentVolume(), 0.0f);
    EXPECT_EQ(finishedCount(), 0);

    // Restarted, it plays endlessly again.
    app->restartMusic(0.6f);
    EXPECT_EQ(app->remainingPlays(), -1);
    EXPECT_TRUE(music.isPlaying());
    fade(4000);
    EXPECT_NEAR(music.currentVolume(), 0.6f, 1e-4f);
    // Past several ends of its file, frames running: it loops, never ends.
    const int before = ends.calls;
    for (int i = 0; i < 20; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(ends.calls, before);
    EXPECT_EQ(finishedCount(), 0);
}

TEST_F(ApplicationMusicTest, AnEndlessMusicPlaysOnAcrossTheEndOfItsFileBetweenFrames)
{
    openWarpScript();
    app->playMusic(kShort, -1, 1.0f);
    KaMusic& music = current();
    music.onStop.add(&ends, &katest::Counter::hit, 1.0f);
    ASSERT_TRUE(started(music));
    // No frame runs: the file ends several times over while the game is
    // busy elsewhere, and the channel never stops, not even for a moment.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(music.isPlaying());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run(300);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(ends.calls, 0);
    EXPECT_EQ(app->remainingPlays(), -1);

    // Counted from now on, the same file loops no more: its play ends and
    // the script hears of it.
    app->playMusic(kShort, 1, 1.0f);
    ASSERT_TRUE(waitFor([&] {
        frame();
        return finishedCount() > 0;
    }));
    EXPECT_EQ(ends.calls, 1);
    EXPECT_EQ(finishedPath(), kShort);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(ApplicationMusicTest, TheFactorDucksTheMusicAndLiftingItIsHeardAtOnce)
{
    app->setMusicVolumeFactor(0.3f, 200);
    app->playMusic(kLong, -1, 0.8f);
    KaMusic& music = current();
    ASSERT_TRUE(started(music));
    fade(4000);
    settle();
    EXPECT_NEAR(music.currentVolume(), 0.24f, 1e-4f);

    app->restoreMusicVolume();
    EXPECT_EQ(app->musicVolumeFactor(), 1.0f);
    fade(1000);
    EXPECT_NEAR(music.currentVolume(), 0.52f, 1e-4f);
    run(1000);
    EXPECT_NEAR(music.currentVolume(), 0.8f, 1e-4f);

    app->silenceMusic();
    fade(2000);
    EXPECT_EQ(music.currentVolume(), 0.0f);
    EXPECT_EQ(sourceState(music), AL_PAUSED);

    // As a game's end lets go of the music.
    app->setMusicVolumeFactor(1.0f, 400);
    EXPECT_EQ(sourceState(music), AL_PLAYING);
    fade(400);
    EXPECT_NEAR(music.currentVolume(), 0.8f, 1e-4f);
}

} // namespace
