// Sound effects: the whole file in one OpenAL buffer, play, pause, stop,
// volume, and the files they refuse.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "media/KaSFX.h"
#include "KaSoundTestSupport.h"

using katest::bufferInt;
using katest::capturedStdout;
using katest::quietly;
using katest::sourceGain;
using katest::sourceInt;
using namespace katest::sound;

namespace {

// Generated WAVE and Ogg bytes go to disk through put, a KaSFX loads them, and the checks read the
// OpenAL source and buffer directly as well as the object's own getters. The log is part of the
// contract: a good load must print nothing, a refusal must name its reason. Playback depends on
// order, since play returns false before a successful load and again after close. The fixture's
// manager and core carry state from outside the effect, such as volumes and language, which
// changes how it sounds or which file it finds.
class KaSFXTest : public katest::SoundTest
{
};

TEST_F(KaSFXTest, LoadsTheWholeFileIntoOneBuffer)
{
    struct Case
    {
        const char* name;
        const char* file;
        Bytes bytes;
        int channels, bits, rate, size;
    };
    const Bytes ogg = encodeOgg(2, 22050, 5000);
    const ReferenceDecode ref = decodeOggReference(ogg);
    // size is in bytes: frames x channels x bytes per sample, so 1000 frames give 2000 in 8-bit
    // stereo and 4000 in 16-bit stereo. The Ogg row takes its size from the reference decode
    // instead.
    const Case cases[] = {
        {"8-bit mono", "a.wav", makeWav(1, 8, 8000, 1000).bytes(), 1, 8, 8000, 1000},
        {"8-bit stereo", "b.wav", makeWav(2, 8, 11025, 1000).bytes(), 2, 8, 11025, 2000},
        {"16-bit mono", "c.wav", makeWav(1, 16, 22050, 1000).bytes(), 1, 16, 22050, 2000},
        {"16-bit stereo", "d.wav", makeWav(2, 16, 44100, 1000).bytes(), 2, 16, 44100, 4000},
        {"Ogg stereo", "e.ogg", ogg, 2, 16, 22050, int(ref.samples.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put(c.file, c.bytes);
        KaSFX fx;
        std::string log = capturedStdout([&] { EXPECT_TRUE(fx.load(path.c_str())); });
        EXPECT_EQ(log, "");
        // ASSERT, because the buffer queries below mean nothing without valid ids.
        ASSERT_NE(fx.sourceId(), 0u);
        ASSERT_NE(fx.bufferId(), 0u);
        EXPECT_EQ(bufferInt(fx.bufferId(), AL_CHANNELS), c.channels);
        EXPECT_EQ(bufferInt(fx.bufferId(), AL_BITS), c.bits);
        EXPECT_EQ(bufferInt(fx.bufferId(), AL_FREQUENCY), c.rate);
        EXPECT_EQ(bufferInt(fx.bufferId(), AL_SIZE), c.size);
        EXPECT_EQ(fx.filePath(), path.c_str());
        EXPECT_EQ(fx.resourcePath(), path.c_str());
    }
}

TEST_F(KaSFXTest, PlayPauseStop)
{
    // Declared before fx and so destroyed after it: the pointer handed to onStop stays valid as
    // long as fx can fire it.
    katest::Counter stops;
    KaSFX fx;
    // 40000 frames at 8000 Hz last five seconds, so the effect does not run out while the states
    // are checked.
    ASSERT_TRUE(fx.load(put("long.wav", makeWav(1, 8, 8000, 8000 * 5).bytes()).c_str()));
    fx.onStop.add(&stops, &katest::Counter::hit);
    EXPECT_FALSE(fx.isPlaying());

    ASSERT_TRUE(fx.play());
    EXPECT_TRUE(fx.isPlaying());
    fx.pause();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.isPaused());
    EXPECT_EQ(sourceInt(fx.sourceId(), AL_SOURCE_STATE), AL_PAUSED);
    // A toggle: the second pause plays again.
    fx.pause();
    EXPECT_TRUE(fx.isPlaying());

    fx.stop();
    EXPECT_EQ(sourceInt(fx.sourceId(), AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_FALSE(fx.isPlaying());
    // One hit for one stop: neither of the two pauses before it counted as a stop.
    EXPECT_EQ(stops.calls, 1);
    // Stopped is no state pause acts on.
    fx.pause();
    EXPECT_EQ(sourceInt(fx.sourceId(), AL_SOURCE_STATE), AL_STOPPED);

    // The effect is already stopped here, yet the count still rises from 1 to 2: listeners must
    // expect a call that brings no change of state.
    fx.close();
    EXPECT_EQ(fx.sourceId(), 0u);
    EXPECT_EQ(fx.bufferId(), 0u);
    EXPECT_EQ(stops.calls, 2); // close stops first
    EXPECT_FALSE(fx.play());
}

TEST_F(KaSFXTest, EndsByItself)
{
    KaSFX fx;
    // 2205 frames at 22050 Hz last a tenth of a second. Nothing calls stop, so isPlaying has to
    // notice the end from the source itself.
    ASSERT_TRUE(fx.load(put("short.wav", makeWav(2, 16, 22050, 2205).bytes()).c_str()));
    ASSERT_TRUE(fx.play());
    EXPECT_TRUE(katest::waitFor([&] { return !fx.isPlaying(); }));
    EXPECT_FALSE(fx.isPaused());
}

TEST_F(KaSFXTest, PlayingAgainRestartsWithoutAnError)
{
    KaSFX fx;
    ASSERT_TRUE(fx.load(put("long.wav", makeWav(1, 16, 22050, 22050 * 3).bytes()).c_str()));
    ASSERT_TRUE(fx.play());
    // 4410 frames are 0.2 seconds. Playback must be past that mark first, or a low offset after
    // the second play would not tell a restart from plain continuation.
    ASSERT_TRUE(katest::waitFor([&] { return sourceInt(fx.sourceId(), AL_SAMPLE_OFFSET) > 4410; }));
    bool again = false;
    const std::string log = capturedStdout([&] { again = fx.play(); });
    EXPECT_TRUE(again);
    EXPECT_EQ(log, "");
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_LT(sourceInt(fx.sourceId(), AL_SAMPLE_OFFSET), 4410);
}

TEST_F(KaSFXTest, AnEffectThatNeverLoadedDoesNothing)
{
    katest::Counter stops;
    KaSFX fx;
    fx.onStop.add(&stops, &katest::Counter::hit);
    const std::string log = capturedStdout([&] { EXPECT_FALSE(fx.load("nowhere/none.wav")); });
    EXPECT_NE(log.find("KaSFX:Load: can't open file \"nowhere/none.wav\"\n"), std::string::npos) << log;
    EXPECT_FALSE(fx.play());
    fx.stop();
    fx.pause();
    fx.volume(0.5f);
    // Without a loaded sound, stop tells no listener, unlike the stop of a loaded effect.
    EXPECT_EQ(stops.calls, 0);
    EXPECT_FALSE(fx.isPlaying());
    // The volume is remembered even though there is no source to apply it to.
    EXPECT_FLOAT_EQ(fx.currentVolume(), 0.5f);
}

TEST_F(KaSFXTest, FilesWithoutAFaithfulFormatAreRefused)
{
    struct Case
    {
        const char* name;
        const char* file;
        Bytes bytes;
        const char* message;
    };
    // The first three rows are refused for their format, and the message gives channels and bits
    // as decoded, hence 16 bits for the Ogg. The last row has a playable format but zero frames,
    // so it fails as a decoding error.
    const Case cases[] = {
        {"three channels", "three.wav", makeWav(3, 16, 22050, 100).bytes(),
         "3 channels of 16 bits are not supported"},
        {"24-bit samples", "deep.wav", makeWav(2, 24, 22050, 100).bytes(),
         "2 channels of 24 bits are not supported"},
        {"six-channel Ogg", "six.ogg", encodeOgg(6, 22050, 3000), "6 channels of 16 bits are not supported"},
        {"no sample", "empty.wav", makeWav(2, 16, 22050, 0).bytes(), "error : Decoding failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put(c.file, c.bytes);
        KaSFX fx;
        bool loaded = true;
        const std::string log = capturedStdout([&] { loaded = fx.load(path.c_str()); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find("[KaSFX::load(const KaString& path)] file name : " + path), std::string::npos)
            << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // The buffer holds nothing to be heard.
        EXPECT_EQ(bufferInt(fx.bufferId(), AL_SIZE), 0);
    }
}

TEST_F(KaSFXTest, AMissingFileIsTakenFromTheLanguageFolder)
{
    std::filesystem::create_directories(work + "/snd/en");
    std::filesystem::create_directories(work + "/snd/fr");
    // The lengths differ so that AL_SIZE tells which folder was used: 100 frames give 200 bytes,
    // 300 give 600. There is no snd/click.wav itself.
    katest::writeFile(work + "/snd/en/click.wav", makeWav(1, 16, 22050, 100).bytes());
    katest::writeFile(work + "/snd/fr/click.wav", makeWav(1, 16, 22050, 300).bytes());

    KaSFX english;
    ASSERT_TRUE(english.load("snd/click.wav"));
    EXPECT_EQ(bufferInt(english.bufferId(), AL_SIZE), 200);
    // Both paths stay as the caller gave them; the language folder does not show.
    EXPECT_EQ(english.resourcePath(), "snd/click.wav");
    EXPECT_EQ(english.filePath(), "snd/click.wav");

    quietly([&] { core->setLanguage("fr"); });
    KaSFX french;
    ASSERT_TRUE(french.load("snd/click.wav"));
    EXPECT_EQ(bufferInt(french.bufferId(), AL_SIZE), 600);

    // With the file layer's own variant search on, the loader's fallback to
    // "en" is off: only folders named after tag values count.
    std::filesystem::remove(work + "/snd/fr/click.wav");
    // The English file is still there, so only a disabled fallback explains the failed load.
    core->variantsEnabled = true;
    KaSFX asGiven;
    bool loaded = true;
    quietly([&] { loaded = asGiven.load("snd/click.wav"); });
    EXPECT_FALSE(loaded);
    core->variantsEnabled = false;
}

TEST_F(KaSFXTest, GainFollowsOwnGlobalAndChannelVolumes)
{
    KaSFX fx;
    ASSERT_TRUE(fx.load(put("a.wav", makeWav(1, 16, 22050, 100).bytes()).c_str()));
    fx.volume(0.5f);
    EXPECT_FLOAT_EQ(sourceGain(fx.sourceId()), 0.5f);
    // The effect was given no channel name and answers to "sfx". The factors multiply: 0.5 own x
    // 0.5 channel = 0.25, then x 0.8 global = 0.2.
    manager->setChannelVolume("sfx", 0.5f);
    EXPECT_FLOAT_EQ(sourceGain(fx.sourceId()), 0.25f);
    manager->setGlobalVolume(0.8f);
    EXPECT_FLOAT_EQ(sourceGain(fx.sourceId()), 0.2f);
    // A new channel counts from the next application of the rule.
    fx.setChannelName("dialog");
    EXPECT_FLOAT_EQ(sourceGain(fx.sourceId()), 0.2f);
    // Setting some other channel is enough to apply the rule to this effect again: 0.5 own x 0.8
    // global x 1.0 for "dialog", which was never set, gives 0.4.
    manager->setChannelVolume("voice", 1.0f);
    EXPECT_FLOAT_EQ(sourceGain(fx.sourceId()), 0.4f);
}

TEST_F(KaSFXTest, AGainBelowZeroSilencesTheEffect)
{
    KaSFX fx;
    ASSERT_TRUE(fx.load(put("a.wav", makeWav(1, 16, 22050, 100).bytes()).c_str()));
    fx.volume(0.5f);
    // OpenAL keeps an error until it is read, so an old one is cleared before the check below.
    alGetError();
    // The product would be 0.5 x -2 = -1. OpenAL rejects a negative gain and keeps the old one,
    // which would leave the effect audible at 0.5.
    manager->setChannelVolume("sfx", -2.0f);
    EXPECT_EQ(sourceGain(fx.sourceId()), 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // The effect's own 0.5 survived the silence and counts again.
    manager->setChannelVolume("sfx", 1.0f);
    EXPECT_FLOAT_EQ(sourceGain(fx.sourceId()), 0.5f);
}

} // namespace
