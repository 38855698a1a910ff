// The sound and music functions played by a warp script in a game on the
// fixture warps: the game sounds, the random-sound lists and the music they
// start and stop, with their defaults and conversions.
#include <string>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"
#include "app/GameSound.h"

namespace {

// Adds a lookup of the game sounds by path to the game fixture. The tests read the state of sounds
// and channels, not what is heard.
class SoundFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    // Null means that no such sound is held, which is how the tests see that StopSound has dropped
    // it. The path must be written with forward slashes, as the sounds keep it.
    GameSound* sound(const char* path)
    {
        for (unsigned int i = 0; i < game().gameSounds.size(); ++i)
            if (game().gameSounds[i]->filePath() == path)
                return game().gameSounds[i];
        return nullptr;
    }
};

TEST_F(SoundFunctionsGlTest, SoundsPlayWithTheirLoopAndVolume)
{
    struct Case
    {
        const char* code;
        const char* path;
        // True only for endless play: a count of 2 is not looping.
        bool looping;
        float volume;
    };
    // The count is cut towards zero, so -1.9 is -1 and loops. The volume is 1 when left out, and
    // numeric strings are taken for both.
    const Case cases[] = {
        {"PlaySound('Sounds/step.wav', -1)", "Sounds/step.wav", true, 1.0f},
        {"PlaySound('Sounds\\\\step.wav', '-1', 0.25)", "Sounds/step.wav", true, 0.25f},
        {"PlaySound('Sounds/step.wav', -1.9, '0.5')", "Sounds/step.wav", true, 0.5f},
        {"PlaySound('Sounds/step.wav', 2)", "Sounds/step.wav", false, 1.0f},
        // Within 0 to 1; what is not a number is silence.
        {"PlaySound('Sounds/step.wav', 2, 5)", "Sounds/step.wav", false, 1.0f},
        {"PlaySound('Sounds/step.wav', 2, -0.5)", "Sounds/step.wav", false, 0.0f},
        {"PlaySound('Sounds/step.wav', 2, 0/0)", "Sounds/step.wav", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the sound of the case before, so the one found below is new. In the first case
        // there is nothing to stop, and the call must still run without error.
        play("StopSound('Sounds/step.wav')");
        ASSERT_EQ(sound(c.path), nullptr);
        play(c.code);
        GameSound* s = sound(c.path);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->isLooping(), c.looping);
        EXPECT_FLOAT_EQ(s->ownVolume, c.volume);
        EXPECT_TRUE(s->isPlaying());
    }
    // A path written with backslashes stops the same sound.
    play("StopSound('Sounds\\\\step.wav')");
    EXPECT_EQ(sound("Sounds/step.wav"), nullptr);
}

TEST_F(SoundFunctionsGlTest, TheMusicPlaysWithoutEndAtFullVolumeByDefault)
{
    struct Case
    {
        const char* code;
        // The number of plays still to come, -1 for music without end.
        int plays;
        float volume;
    };
    // The order counts: the last two cases go from hum to bell, and the channel checks after the
    // loop rely on that. A volume of 3 is held to 1, and one that is not a number becomes 0.
    const Case cases[] = {
        {"PlayMusic('Sounds/hum.wav')", -1, 1.0f},
        {"PlayMusic('Sounds/hum.wav', 2)", 2, 1.0f},
        {"PlayMusic('Sounds/hum.wav', 3.7, 0.5)", 3, 0.5f},
        {"PlayMusic('Sounds/bell.wav', '-1', '0.25')", -1, 0.25f},
        {"PlayMusic('Sounds/hum.wav', -1, 3)", -1, 1.0f},
        {"PlayMusic('Sounds/bell.wav', -1, 0/0)", -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(app().remainingPlays(), c.plays);
        EXPECT_FLOAT_EQ(app().musicVolume(), c.volume);
    }
    // The second file went to the other channel.
    EXPECT_EQ(app().musicChannel(app().currentMusicChannel()).filePath(), "Sounds/bell.wav");
    EXPECT_EQ(app().musicChannel(app().currentMusicChannel() + 1).filePath(), "Sounds/hum.wav");
    // No plays: the music fades out.
    play("PlayMusic('Sounds/bell.wav', 0)");
    // A count of 0 stops the music even though the file named is the one playing.
    EXPECT_EQ(app().remainingPlays(), 0);
    EXPECT_FLOAT_EQ(app().musicVolume(), 0.0f);
}

TEST_F(SoundFunctionsGlTest, RandomSoundListsAreFilledStartedAndStopped)
{
    // After the list and the path come the weight and the volume, which is 1 when left out.
    play("AddRandomSound('creaks', 'Sounds/bell.wav', 2) AddRandomSound('creaks', 'Sounds\\\\drip.wav', '0.5', 0.25)");
    play("AddRandomSound('creaks', 'Sounds/bell.wav', 1, 4) AddRandomSound('creaks', 'Sounds/bell.wav', 1, -2)");
    // Checked first, because the square brackets below would add an empty entry for a missing
    // name.
    ASSERT_EQ(game().randomSoundLists.count("creaks"), 1u);
    GameWarp::RandomSoundList& list = *game().randomSoundLists["creaks"];
    // Four entries, although three share one path: the same sound added again is kept as another
    // entry with its own weight and volume.
    ASSERT_EQ(list.entries.size(), 4u);
    // Within 0 to 1.
    EXPECT_FLOAT_EQ(list.entries[2].volume, 1.0f);
    EXPECT_FLOAT_EQ(list.entries[3].volume, 0.0f);
    EXPECT_EQ(list.entries[0].path, "Sounds/bell.wav");
    EXPECT_FLOAT_EQ(list.entries[0].weight, 2.0f);
    EXPECT_FLOAT_EQ(list.entries[0].volume, 1.0f);
    EXPECT_EQ(list.entries[1].path, "Sounds/drip.wav");
    EXPECT_FLOAT_EQ(list.entries[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(list.entries[1].volume, 0.25f);

    play("PlayRandomSound('creaks')");
    // The list plays through a music of its own, so it is looked at here and not among the game
    // sounds.
    EXPECT_TRUE(list.used);
    EXPECT_TRUE(list.music.isPlaying());
    play("StopRandomSound('creaks')");
    EXPECT_FALSE(list.music.isPlaying());

    // An unknown list is only logged. The second call still runs after the first, and neither ends
    // the script.
    const std::string log = script("PlayRandomSound('none') StopRandomSound('none')");
    EXPECT_NE(log.find("GameWarp::playRandomSound: can't find sound list none\n"), std::string::npos) << log;
    EXPECT_NE(log.find("GameWarp::stopRandomSound: can't find sound list none\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
}

} // namespace
