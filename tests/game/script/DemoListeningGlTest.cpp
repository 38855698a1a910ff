// The listening room's table played on the demo as a player plays it, from a
// saved game continued in the listening room: a click on the console opens
// the table over a frozen room while the house's music fades out. The three
// effects switched on, their knobs turned to the help texts' setting and
// play pressed clear the voice: the noise's channel goes below 0 and is
// silent in OpenAL, the voice's curve shows the clear picture, the clear
// voice plays, and a second after it ends the warp script hears of the win
// and says the clue. Quit leaves without a word from the script; skipped,
// the clue is given all the same and no win follows; the knobs stay from
// visit to visit and in the saved game, knob 1 read back as 0. Each knob
// shows its setting lit on its scale.
#include <AL/al.h>

#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleTableEcoute.h"

namespace {

// The help texts' setting: filter at 0, boost at 1 and 1, cut at 0 and 0.
const uint32_t kSolution[6] = {0, 0, 1, 1, 0, 0};
const char* const kKnobs[6] = {"potard0", nullptr, "potard2", "potard3", "potard4", "potard5"};

class DemoListeningGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleTableEcoute& table() { return warp().puzzle<PuzzleTableEcoute>(); }

    // A game saved in the listening room past the first game's lessons,
    // with more elements when given.
    static std::string roomSave(const std::string& more)
    {
        return "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n" + more +
               "<WarpName name=\"3D/ListeningRoom.wp\" />\n<Orientation x=\"0.000000\" y=\"0.000000\" />\n"
               "<Number name=\"gamesEntered\" value=\"1\" />\n";
    }
    // The program quit, that game saved, the program started again and
    // the game continued from the main menu.
    void continueInTheRoom(const std::string& more = std::string())
    {
        ASSERT_NO_FATAL_FAILURE(continueFrom(roomSave(more), "3D/ListeningRoom.wp"));
    }
    // A click on the console, the table up over it.
    bool openTable() { return player->clickObject("console") && game->step() && table().isRunning(); }

    KaLayout* widget(const char* name) { return dynamic_cast<KaLayout*>(table().gui.layout(name)); }
    bool click(const char* name) { return player->click(widget(name)) && game->step(); }
    // The knobs turned by clicks from where they stand.
    void turnKnobs(const uint32_t (&values)[6])
    {
        for (int k : {0, 2, 3, 4, 5})
            for (int turns = 0; turns < 3 && table().potardValues[k] != values[k]; ++turns)
                ASSERT_TRUE(click(kKnobs[k])) << kKnobs[k];
        for (int k : {0, 2, 3, 4, 5})
            ASSERT_EQ(table().potardValues[k], values[k]) << k;
    }
    std::string picture(const char* name)
    {
        KaSpriteLayout* sprite = table().gui.spriteLayout(name);
        return sprite && sprite->surface ? std::string(sprite->surface->path().c_str()) : "(none)";
    }
    std::string text()
    {
        KaITextLayout* box = table().gui.textLayout("text");
        return box ? katest::plainText(box->text().c_str()) : "(none)";
    }
    static float gameMusicVolume()
    {
        return app().musicChannel(app().currentMusicChannel()).currentVolume();
    }
    const PuzzleTimeHandler::PuzzleTimeData* record()
    {
        return warp().puzzleTimeHandler.findRecord("PuzzleTableEcoute");
    }
    // The three effects on, the knobs at the solution, then play: the
    // clear voice starts.
    void solve()
    {
        for (const char* effect : {"effet0", "effet1", "effet2"})
            ASSERT_TRUE(click(effect)) << effect;
        ASSERT_NO_FATAL_FAILURE(turnKnobs(kSolution));
        EXPECT_FALSE(table().gui.buttonLayout("quit")->state() == KaButtonLayout::Disabled);
        ASSERT_TRUE(click("play"));
        ASSERT_EQ(table().gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    }
};

TEST_F(DemoListeningGlTest, TheSettingOfTheHelpTextsClearsTheVoiceAndWinsASecondAfterItEnds)
{
    ASSERT_NO_FATAL_FAILURE(continueInTheRoom());
    ASSERT_TRUE(game->run(4500000));
    const float music = gameMusicVolume();
    EXPECT_GT(music, 0.0f);
    const size_t before = game->log().size();
    ASSERT_TRUE(openTable());
    EXPECT_FALSE(warp().inGame);
    EXPECT_EQ(text(), "Press play, switch the effects on and turn their knobs until only the voice is left.");
    // The house's music fades out while the table is up.
    ASSERT_TRUE(game->run(2500000));
    EXPECT_EQ(app().musicVolumeFactor(), 0.0f);
    EXPECT_EQ(gameMusicVolume(), 0.0f);

    ASSERT_TRUE(click("tool1Help"));
    EXPECT_EQ(text(), "Boost: its left knob at 0 lifts the music, otherwise the voice; most with both knobs at 1.");
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_NE(game->log().find("[PuzzleTableEcoute] onVictory - VICTORY!!\n", before), std::string::npos);
    EXPECT_EQ(picture("courbeVoix0"), "Puzzles/PuzzleTableEcoute/zma10011.png");
    EXPECT_EQ(picture("courbeMusique2"), "Puzzles/PuzzleTableEcoute/zna10000.png");
    EXPECT_FALSE(game->shows("courbeBruit0"));
    EXPECT_TRUE(game->shows("courbeVoix1"));
    EXPECT_EQ(text(), "The voice is clear. Listen.");
    // The channels as the levels leave them, times the master at 0.5.
    KaSoundManager* sound = KaSoundManager::instance();
    EXPECT_FLOAT_EQ(sound->channelVolume("bruit"), -0.25f);
    EXPECT_FLOAT_EQ(sound->channelVolume("musique"), 0.0f);
    EXPECT_FLOAT_EQ(sound->channelVolume("voix"), 0.5f);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(sound->channelVolume(PuzzleTableEcoute::channelNames[c]),
                  table().level[c] * table().masterLevel)
            << c;
    // The noise still loops, silent.
    ASSERT_NE(table().tracks[0].sourceId(), 0u);
    EXPECT_TRUE(table().tracks[0].isPlaying());
    alGetError();
    ALfloat gain = -1.0f;
    alGetSourcef(table().tracks[0].sourceId(), AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_TRUE(table().tracks[2].isPlaying());
    EXPECT_STREQ(table().tracks[2].filePath().c_str(), "Puzzles/PuzzleTableEcoute/clear.ogg");

    // The clear voice's end, then one second.
    ASSERT_TRUE(game->until([] { return !table().tracks[2].isPlaying(); }, 10000000));
    ASSERT_TRUE(game->run(900000));
    EXPECT_TRUE(table().isRunning());
    EXPECT_EQ(game->log().find("[ListeningRoom] the voice is clear", before), std::string::npos);
    ASSERT_TRUE(game->run(200000));
    EXPECT_FALSE(table().isRunning());
    EXPECT_NE(game->log().find("[ListeningRoom] the voice is clear, tries 1\n", before), std::string::npos);
    EXPECT_TRUE(global("listeningSolved"));
    EXPECT_TRUE(warp().inGame);
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    // The clue said in the room, over the music back (the line ducks it
    // only as every line does).
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(dialogText(), "The voice on the tape: seven, four, two.");
    EXPECT_GT(app().musicVolumeFactor(), 0.0f);
    ASSERT_TRUE(game->until([&] { return !game->shows("dialog"); }, 20000000));
    ASSERT_TRUE(game->run(2500000));
    EXPECT_EQ(app().musicVolumeFactor(), 1.0f);
    EXPECT_FLOAT_EQ(gameMusicVolume(), music);
    // The save keeps the seconds and the knobs as played.
    const std::string saved = savedElement("PuzzleTableEcoute");
    EXPECT_NE(saved.find("playedTime=\"" + std::to_string(table().playedTime) + "\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Potards value=\"0:2:1:1:0:0:\" />"), std::string::npos) << saved;
}

TEST_F(DemoListeningGlTest, ALoadedGameHasItsKnobsWithKnob1AtZeroAndTheyStayFromVisitToVisit)
{
    ASSERT_NO_FATAL_FAILURE(continueInTheRoom(
        "<PuzzleTimeHandler>\n    <Puzzle name=\"PuzzleTableEcoute\" played=\"20\" try=\"1\" skip=\"0\" win=\"0\" />\n"
        "</PuzzleTimeHandler>\n<PuzzleTableEcoute playedTime=\"20\">\n    <Potards value=\"1:2:0:1:0:2:\" />\n"
        "</PuzzleTableEcoute>\n"));
    EXPECT_EQ(std::string(table().potardsText().c_str()), "1:0:0:1:0:2:");
    EXPECT_EQ(table().playedTime, 20);
    ASSERT_TRUE(openTable());
    for (int k : {0, 2, 3, 4, 5})
        for (uint32_t j = 0; j < 3; ++j) {
            const std::string name = std::string(kKnobs[k]) + "pos" + std::to_string(j);
            EXPECT_EQ(game->shows(name), j == table().potardValues[k]) << name;
        }
    // Turned, left by quit: no word from the script, the seconds kept.
    ASSERT_TRUE(click("potard5"));
    ASSERT_TRUE(click("effet1"));
    ASSERT_TRUE(game->run(3000000));
    const size_t before = game->log().size();
    ASSERT_TRUE(click("quit"));
    ASSERT_TRUE(game->until([] { return !table().isRunning() && warp().inGame; }));
    EXPECT_EQ(game->log().find("[ListeningRoom]", before), std::string::npos) << game->log().substr(before);
    EXPECT_EQ(game->log().find("PuzzleTableEcouteExit", before), std::string::npos);
    ASSERT_NE(record(), nullptr);
    EXPECT_GE(table().playedTime, 23);
    EXPECT_EQ(table().playedTime, record()->played);
    EXPECT_FALSE(record()->won);
    EXPECT_FALSE(record()->skipped);
    ASSERT_TRUE(game->run(2500000));
    EXPECT_EQ(app().musicVolumeFactor(), 1.0f);
    // Again: the effects off and the levels at half, the knobs as left.
    ASSERT_TRUE(openTable());
    EXPECT_EQ(std::string(table().potardsText().c_str()), "1:0:0:1:0:0:");
    EXPECT_TRUE(game->shows("potard5pos0"));
    EXPECT_FALSE(table().effectOn[1]);
    EXPECT_TRUE(game->shows("effet1Up"));
    EXPECT_FALSE(game->shows("effet1On"));
    EXPECT_EQ(table().level[2], 0.5f);
    EXPECT_EQ(picture("courbeVoix0"), "Puzzles/PuzzleTableEcoute/zma10005.png");
    // Knob 1 at 0 plays as the saved 2 would have: the same setting wins.
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_EQ(picture("courbeVoix2"), "Puzzles/PuzzleTableEcoute/zma10011.png");
}

TEST_F(DemoListeningGlTest, SkippedTheClueIsGivenAndNoWinFollowsInTheNextVisit)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(continueInTheRoom());
    // Won first: while the win waits, the skip button is off.
    ASSERT_TRUE(openTable());
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->shows("skip"));
    ASSERT_NO_FATAL_FAILURE(solve());
    ASSERT_TRUE(game->until([] { return !table().tracks[2].isPlaying(); }, 10000000));
    ASSERT_TRUE(game->run(500000));
    game->click("skip");
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(game->shows("yes"));
    ASSERT_TRUE(game->until([] { return !table().isRunning(); }));
    EXPECT_TRUE(global("listeningSolved"));
    EXPECT_FALSE(global("listeningSkipped"));
    ASSERT_TRUE(game->until([&] { return !game->shows("dialog"); }, 20000000));

    // Skipped in the next visit, with the winning setting made but not
    // played: the clue again, and no win.
    const size_t before = game->log().size();
    ASSERT_TRUE(openTable());
    for (const char* effect : {"effet0", "effet1", "effet2"})
        ASSERT_TRUE(click(effect)) << effect;
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !table().isRunning() && warp().inGame; }));
    EXPECT_NE(game->log().find("[ListeningRoom] the recording is skipped\n", before), std::string::npos);
    EXPECT_TRUE(global("listeningSkipped"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_EQ(record()->tries, 2);
    ASSERT_TRUE(game->run(3000000));
    EXPECT_EQ(game->log().find("[ListeningRoom] the voice is clear", before), std::string::npos);
    // Opened again and left: still nothing of the earlier win.
    ASSERT_TRUE(openTable());
    ASSERT_TRUE(game->run(2000000));
    EXPECT_TRUE(table().isRunning());
    ASSERT_TRUE(click("quit"));
    EXPECT_EQ(game->log().find("[ListeningRoom] the voice is clear", before), std::string::npos);
}

TEST_F(DemoListeningGlTest, TheStartFunctionRefusesAnArgumentAndOpensNothing)
{
    expectArgumentErrors({{"PuzzleTableEcouteStart(1)", "PuzzleTableEcouteStart", 1, "number", "(null)"}});
    EXPECT_FALSE(table().isRunning());
    EXPECT_EQ(record(), nullptr);
    EXPECT_TRUE(warp().inGame);
}

} // namespace

namespace {

// Where a knob's picture is lit in the knob's yellow: its scale's number 0
// at the left, 1 at the top, 2 at the right; -1 when none or more than one
// of them is lit.
int litSetting(katest::GameHarness& game, const katest::ScreenRect& knob)
{
    int lit[3] = {0, 0, 0};
    const float w = knob.right - knob.left, h = knob.bottom - knob.top;
    for (int y = int(knob.top); y < int(knob.bottom); ++y)
        for (int x = int(knob.left); x < int(knob.right); ++x) {
            const uint32_t p = game.pixel(x, y);
            if ((p >> 24) <= 200 || (p >> 16 & 0xff) <= 160 || (p >> 8 & 0xff) >= 120)
                continue;
            const float u = (float(x) - knob.left) / w, v = (float(y) - knob.top) / h;
            if (u < 0.3f)
                ++lit[0];
            else if (u > 0.7f)
                ++lit[2];
            else if (v < 0.3f)
                ++lit[1];
        }
    int setting = -1;
    for (int j = 0; j < 3; ++j)
        if (lit[j] > 10)
            setting = setting < 0 ? j : -2;
    return setting < 0 ? -1 : setting;
}

TEST_F(DemoListeningGlTest, EachKnobShowsItsSettingLitOnItsScale)
{
    ASSERT_NO_FATAL_FAILURE(continueInTheRoom());
    ASSERT_TRUE(openTable());
    ASSERT_TRUE(game->run(500000));
    for (int k : {0, 2, 3, 4, 5}) {
        for (int turn = 0; turn < 4; ++turn) {
            if (turn > 0) {
                ASSERT_TRUE(click(kKnobs[k]));
            }
            // The pointer off the knob, as a player looks at it.
            player->pointAt(game->centre(widget("text")));
            const katest::ScreenRect knob = katest::screenRect(widget(kKnobs[k]));
            EXPECT_EQ(litSetting(*game, knob), int(table().potardValues[k])) << kKnobs[k] << " turn " << turn;
        }
    }
}

} // namespace
