// What comes out: OpenAL Soft's loopback device renders the engine's sources
// into memory (stereo floats at the files' own rate, so samples pass without
// resampling), and the samples are compared with the decoded files.
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/KaMusic.h"
#include "KaSoundTestSupport.h"

using katest::quietly;
using katest::sourceInt;
using katest::threadCount;
using katest::waitFor;
using namespace katest::sound;

namespace {

const int rate = 44100;

class KaLoopbackTest : public katest::SoundTest
{
protected:
    void SetUp() override
    {
        katest::SoundTest::SetUp();
        openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ASSERT_NE(openDevice, nullptr);
        ASSERT_NE(renderSamples, nullptr);
        device = openDevice(nullptr);
        ASSERT_NE(device, nullptr);
        const ALCint attributes[] = {ALC_FREQUENCY,     rate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
        context = alcCreateContext(device, attributes);
        ASSERT_NE(context, nullptr);
        // Sources made from now on belong to the loopback context.
        ASSERT_TRUE(alcMakeContextCurrent(context));
    }

    void TearDown() override
    {
        // The manager's effects go while their context is current.
        quietly([this] {
            for (auto it = manager->sounds().begin(); it != manager->sounds().end(); ++it)
                (*it)->close();
            manager->update();
        });
        alcMakeContextCurrent(nullptr);
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        katest::SoundTest::TearDown();
    }

    // The next frames of the mix, interleaved left and right.
    std::vector<float> render(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        renderSamples(device, out.data(), frames);
        return out;
    }

    LPALCLOOPBACKOPENDEVICESOFT openDevice = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

float sample16(const Bytes& pcm, size_t index)
{
    return float(int16_t(pcm[index * 2] | (pcm[index * 2 + 1] << 8))) / 32768.0f;
}

// Largest distance between the rendered samples and gain x the expected
// ones, expected[i] giving sample i of the whole output.
template <class F>
float worstError(const std::vector<float>& out, float gain, F expected)
{
    float worst = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::fabs(out[i] - gain * expected(i)));
    return worst;
}

float loudest(const std::vector<float>& out)
{
    float m = 0.0f;
    for (float v : out)
        m = std::max(m, std::fabs(v));
    return m;
}

TEST_F(KaLoopbackTest, AnEffectPlaysItsSamplesAtItsGainAndStops)
{
    const WavFile wav = makeWav(2, 16, rate, rate / 2);
    const std::string path = put("hit.wav", wav.bytes());
    manager->setChannelVolume("sfx", 0.5f);
    quietly([&] { manager->playSound(path.c_str(), 0.8f); });

    const std::vector<float> first = render(rate / 4);
    EXPECT_LT(worstError(first, 0.4f, [&](size_t i) { return sample16(wav.samples, i); }), 1e-5f);
    EXPECT_GT(loudest(first), 0.1f);

    manager->stopSound(path.c_str());
    EXPECT_EQ(loudest(render(rate / 10)), 0.0f);
    manager->update();
    EXPECT_EQ(manager->sounds().size(), 0u);
}

TEST_F(KaLoopbackTest, ALoopingMusicStreamsItsSamplesAtItsGainUntilStopped)
{
    // A little more than half a second: two seconds and a quarter of output
    // run through the file four times, across block and loop boundaries.
    const Bytes ogg = encodeOgg(2, rate, rate * 6 / 10);
    const ReferenceDecode ref = decodeOggReference(ogg);
    ASSERT_EQ(ref.channels, 2);
    const size_t loopSamples = ref.samples.size() / 2;
    ASSERT_GT(loopSamples, 0u);

    const int before = threadCount();
    KaMusic music;
    music.setFilePath(put("theme.ogg", ogg).c_str());
    manager->setChannelVolume("music", 0.5f);
    music.volume(0.8f);
    ASSERT_TRUE(music.play());
    const ALuint source = music.sourceId();

    // Render a chunk only while all four buffers wait: the thread refills in
    // real time, the loopback device mixes on demand.
    auto queueFull = [&] {
        return sourceInt(source, AL_BUFFERS_QUEUED) == KaMusic::bufferCount
               && sourceInt(source, AL_BUFFERS_PROCESSED) == 0
               && sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING;
    };
    std::vector<float> out;
    const int chunk = rate / 20;
    while (out.size() < size_t(rate) * 9 / 4 * 2) {
        ASSERT_TRUE(waitFor(queueFull)) << "after " << out.size() / 2 << " frames";
        const std::vector<float> part = render(chunk);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_GT(out.size() / 2, 3 * loopSamples / 2);
    EXPECT_LT(worstError(out, 0.4f, [&](size_t i) { return sample16(ref.samples, i % loopSamples); }), 1e-5f);
    EXPECT_GT(loudest(out), 0.1f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(threadCount(), before + 1);

    music.stop();
    EXPECT_EQ(loudest(render(rate / 10)), 0.0f);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(threadCount(), before);
}

TEST_F(KaLoopbackTest, TheAmplitudeIsTheDecodedByteAtThePlayOffset)
{
    // Mono 16-bit: half a second of samples whose two bytes are both 42,
    // then half a second of 5s. Every byte the offset can land on is known.
    WavFile wav = makeWav(1, 16, rate, rate);
    for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = i < size_t(rate) ? 42 : 5;
    KaMusic music;
    music.setLoop(false);
    music.setFilePath(put("voice.wav", wav.bytes()).c_str());
    EXPECT_EQ(music.currentAmplitude(), 0);
    ASSERT_TRUE(music.play());
    const ALuint source = music.sourceId();
    auto queueFull = [&] {
        return sourceInt(source, AL_BUFFERS_QUEUED) == KaMusic::bufferCount
               && sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING;
    };
    ASSERT_TRUE(waitFor(queueFull));
    render(rate / 10);
    // The thread samples the offset on its next pass.
    EXPECT_TRUE(waitFor([&] { return music.currentAmplitude() == 42; }));
    // Past the middle of the file, in the third block.
    render(rate / 2);
    EXPECT_TRUE(waitFor([&] { return music.currentAmplitude() == 5; }));
    EXPECT_TRUE(music.isPlaying());

    // Stopped, nothing plays at any offset.
    music.stop();
    EXPECT_EQ(music.currentAmplitude(), 0);
}

} // namespace

namespace {

// The manager's own loopback device: sound moves on only as far as it is
// mixed, whatever the wall clock does, and the streams' threads are waited
// for between two slices of the mix.
class KaManagerLoopbackTest : public katest::SoundTest
{
protected:
    void SetUp() override
    {
        KaSoundManager::setLoopbackRate(rate);
        katest::SoundTest::SetUp();
    }

    void TearDown() override
    {
        katest::SoundTest::TearDown();
        KaSoundManager::setLoopbackRate(0);
    }

    std::vector<float> mix(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_TRUE(manager->renderLoopback(frames, out.data()));
        return out;
    }
};

TEST_F(KaManagerLoopbackTest, AStreamEndsWhenItsLengthHasBeenMixedAndNotBefore)
{
    ASSERT_TRUE(manager->isLoopback());
    const WavFile wav = makeWav(2, 16, rate, rate * 6 / 10);
    KaMusic music;
    music.setLoop(false);
    music.setFilePath(put("voice.wav", wav.bytes()).c_str());
    ASSERT_TRUE(music.play());

    // Longer than the file in wall time, but nothing mixed.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(music.isPlaying());
    // Most of it, in one call: no slice runs the queue dry.
    const std::vector<float> most = mix(rate / 2);
    EXPECT_LT(worstError(most, 1.0f, [&](size_t i) { return sample16(wav.samples, i); }), 1e-5f);
    EXPECT_TRUE(music.isPlaying());
    // Past its end: it reads as ended when the call returns.
    const std::vector<float> rest = mix(rate / 5);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_LT(worstError(rest, 1.0f,
                         [&](size_t i) {
                             const size_t at = size_t(rate) + i;
                             return at < wav.samples.size() / 2 ? sample16(wav.samples, at) : 0.0f;
                         }),
              1e-5f);
}

TEST_F(KaManagerLoopbackTest, ALoopingStreamMixedSecondsAtOnceNeverRunsDry)
{
    const Bytes ogg = encodeOgg(2, rate, rate * 6 / 10);
    const ReferenceDecode ref = decodeOggReference(ogg);
    const size_t loopSamples = ref.samples.size() / 2;
    ASSERT_GT(loopSamples, 0u);
    KaMusic music;
    music.setFilePath(put("theme.ogg", ogg).c_str());
    ASSERT_TRUE(music.play());
    // Three seconds, four times what the stream keeps queued.
    const std::vector<float> out = mix(rate * 3);
    EXPECT_LT(worstError(out, 1.0f, [&](size_t i) { return sample16(ref.samples, i % loopSamples); }), 1e-5f);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(KaManagerLoopbackTest, WithoutALoopbackDeviceNothingIsMixed)
{
    KaSoundManager::deleteInstance();
    KaSoundManager::setLoopbackRate(0);
    quietly([this] { manager = KaSoundManager::instance(); });
    EXPECT_FALSE(manager->isLoopback());
    EXPECT_FALSE(manager->renderLoopback(100));
}

} // namespace
