// The game sounds and random-sound lists of a game in play, their sound
// mixed on the test clock: which sound a play takes, what
// the warp script hears when one stops, and how the lists choose, carry on
// and stop.
#include <functional>
#include <string>

#include "InGameHarness.h"
#include "app/GameSound.h"
#include "platform/KaRand.h"

namespace {

const char* const kAmbience = "Sounds/Hall/ambience.ogg";
const char* const kTone1 = "Sounds/Hall/tone1.ogg";
const char* const kTone2 = "Sounds/Hall/tone2.ogg";

class GameWarpSoundsTest : public katest::InGameTest
{
protected:
    void SetUp() override
    {
        InGameTest::SetUp();
        ASSERT_TRUE(runLua("stopCount = 0\n"
                           "function OnSoundStopped(path) stopCount = stopCount + 1; lastStopped = path end"));
    }

    double stops() { return luaNumber("stopCount"); }
    std::string lastStopped() { return warp().scriptContext.global("lastStopped").toString().c_str(); }
    static std::string pathOf(KaMusic& music) { return music.filePath().c_str(); }

    GameWarp::RandomSoundList& list(const char* name) { return *warp().randomSoundLists.at(KaString(name)); }

    // What the log gained while f ran.
    std::string logged(const std::function<void()>& f)
    {
        std::fflush(stdout);
        const size_t before = game->log().size();
        f();
        std::fflush(stdout);
        return game->log().substr(before);
    }
};

TEST_F(GameWarpSoundsTest, OnlyASoundAWarpChangeMarkedIsTakenAgain)
{
    GameWarp& w = warp();
    w.playSound(kAmbience, -1, 0.5f);
    ASSERT_EQ(w.gameSounds.size(), 1u);
    GameSound* first = w.gameSounds[0];
    EXPECT_TRUE(first->keep);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->ownVolume, 0.5f);
    EXPECT_EQ(pathOf(*first), kAmbience);

    // Within one warp a second play is a second sound.
    w.playSound(kAmbience, -1, 0.7f);
    ASSERT_EQ(w.gameSounds.size(), 2u);
    EXPECT_NE(w.gameSounds[1], first);

    // Marked by a warp change, the first is taken again and plays on.
    first->keep = false;
    w.gameSounds[1]->keep = false;
    w.playSound(kAmbience, -1, 0.3f);
    ASSERT_EQ(w.gameSounds.size(), 2u);
    EXPECT_EQ(w.gameSounds[0], first);
    EXPECT_TRUE(first->keep);
    EXPECT_FALSE(w.gameSounds[1]->keep);
    EXPECT_EQ(first->ownVolume, 0.3f);
    EXPECT_TRUE(first->isPlaying());

    // A stop takes the first of the file and the script hears it.
    w.stopSound(kAmbience);
    EXPECT_EQ(stops(), 1.0);
    EXPECT_EQ(lastStopped(), kAmbience);
    ASSERT_EQ(w.gameSounds.size(), 1u);
    EXPECT_NE(w.gameSounds[0], first);
    EXPECT_TRUE(w.gameSounds[0]->isPlaying());
    w.stopSound(kAmbience);
    EXPECT_EQ(stops(), 2.0);
    EXPECT_EQ(w.gameSounds.size(), 0u);
    // Nothing of that file is left: a stop only reaches the sound effects.
    w.stopSound(kAmbience);
    EXPECT_EQ(stops(), 2.0);
}

TEST_F(GameWarpSoundsTest, AnEndedSoundLeavesOnceTheScriptHeardItAndNeverTakesAStop)
{
    GameWarp& w = warp();
    w.playSound(kTone1, 0, 1.0f);
    w.playSound(kTone1, -1, 1.0f);
    ASSERT_EQ(w.gameSounds.size(), 2u);
    GameSound* loop = w.gameSounds[1];

    ASSERT_TRUE(game->until([&] { return w.gameSounds.size() == 1; }, 3000000));
    EXPECT_EQ(w.gameSounds[0], loop);
    EXPECT_EQ(stops(), 1.0);
    EXPECT_EQ(lastStopped(), kTone1);

    // The loop of the same file plays on and is what the stop reaches.
    EXPECT_TRUE(loop->isPlaying());
    w.stopSound(kTone1);
    EXPECT_EQ(stops(), 2.0);
    EXPECT_EQ(w.gameSounds.size(), 0u);
    // Longer than the tone.
    EXPECT_FALSE(game->until([&] { return stops() > 2.0; }, 500000));
}

TEST_F(GameWarpSoundsTest, AListChoosesByWeightFromTheEngineGenerator)
{
    GameWarp& w = warp();
    w.addRandomSound("steps", kTone1, 1.0f, 0.5f);
    w.addRandomSound("steps", kTone2, 3.0f, 0.5f);
    kaSrand(20240);
    int second = 0;
    const int plays = 200;
    for (int i = 0; i < plays; ++i) {
        w.playRandomSound("steps");
        ASSERT_TRUE(list("steps").music.isPlaying());
        second += pathOf(list("steps").music) == kTone2 ? 1 : 0;
        w.stopRandomSound("steps");
        ASSERT_FALSE(list("steps").music.isPlaying());
    }
    EXPECT_GT(second, plays * 68 / 100);
    EXPECT_LT(second, plays * 82 / 100);

    // Nothing to choose from: the list stays silent but counts as used.
    w.addRandomSound("silent", kTone1, 0.0f, 1.0f);
    list("silent").used = false;
    w.playRandomSound("silent");
    EXPECT_TRUE(list("silent").used);
    EXPECT_FALSE(list("silent").music.isPlaying());
}

TEST_F(GameWarpSoundsTest, APlayingListOnlySetsItsUsedFlag)
{
    GameWarp& w = warp();
    w.addRandomSound("birds", kAmbience, 1.0f, 0.4f);
    w.addRandomSound("birds", kTone1, 1.0f, 0.4f);
    w.addRandomSound("birds", kTone2, 1.0f, 0.4f);
    EXPECT_FALSE(list("birds").used);
    w.playRandomSound("birds");
    ASSERT_TRUE(list("birds").music.isPlaying());
    const std::string playing = pathOf(list("birds").music);
    for (int i = 0; i < 20; ++i) {
        list("birds").used = false;
        w.playRandomSound("birds");
        EXPECT_TRUE(list("birds").used);
        EXPECT_EQ(pathOf(list("birds").music), playing);
    }
    EXPECT_EQ(list("birds").entries.size(), 3u);
}

TEST_F(GameWarpSoundsTest, AListPlaysSoundAfterSoundUntilItIsStopped)
{
    GameWarp& w = warp();
    w.addRandomSound("drops", kTone1, 1.0f, 1.0f);
    w.playRandomSound("drops");
    KaMusic& music = list("drops").music;
    struct Counter
    {
        int stops = 0;
        bool stopped()
        {
            ++stops;
            return false;
        }
    } counter;
    music.onStop.add(&counter, &Counter::stopped, -1.0f);
    // Each end starts the next at once.
    ASSERT_TRUE(game->until([&] { return counter.stops >= 3; }, 3000000));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(w.randomSoundLists.size(), 1u);

    w.stopRandomSound("drops");
    EXPECT_FALSE(music.isPlaying());
    const int stopsThen = counter.stops;
    EXPECT_FALSE(game->until([&] { return music.isPlaying(); }, 500000));
    EXPECT_EQ(counter.stops, stopsThen);
    // The list stays defined and plays again.
    w.playRandomSound("drops");
    EXPECT_TRUE(music.isPlaying());
    music.onStop.remove(&counter, &Counter::stopped, -1.0f);
    // Game sounds are not the list's.
    EXPECT_EQ(stops(), 0.0);
}

TEST_F(GameWarpSoundsTest, NamesWithoutAListOnlyLogAndNamesAddUp)
{
    EXPECT_EQ(logged([] { warp().playRandomSound("nowhere"); }),
              "GameWarp::playRandomSound: can't find sound list nowhere\n");
    EXPECT_EQ(logged([] { warp().stopRandomSound("nowhere"); }),
              "GameWarp::stopRandomSound: can't find sound list nowhere\n");
    EXPECT_TRUE(warp().randomSoundLists.empty());

    warp().addRandomSound("wind", kTone1, 2.0f, 0.25f);
    warp().addRandomSound("rain", kTone2, 1.0f, 1.0f);
    warp().addRandomSound("wind", "Sounds//Hall//tone2.ogg", 1.5f, 0.75f);
    ASSERT_EQ(warp().randomSoundLists.size(), 2u);
    const KaArray<GameWarp::RandomSound>& entries = list("wind").entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::string(entries[0].path.c_str()), kTone1);
    EXPECT_EQ(std::string(entries[1].path.c_str()), kTone2);
    EXPECT_EQ(entries[1].weight, 1.5f);
    EXPECT_EQ(entries[1].volume, 0.75f);
    EXPECT_EQ(list("wind").name, "wind");

    // Leaving the game ends every sound and every list.
    warp().playSound(kAmbience, -1, 1.0f);
    warp().playRandomSound("wind");
    warp().unloadInGameGui();
    EXPECT_EQ(warp().gameSounds.size(), 0u);
    EXPECT_TRUE(warp().randomSoundLists.empty());
}

} // namespace
