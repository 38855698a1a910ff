// The options on the demo, through the real program with injected clicks and
// a temporary profile: the game options' boxes and their flags in the
// profile's options file, the sound page's gauges, steps and test sounds,
// and the credits with their trophy.
#include <AL/al.h>

#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"
#include "media/KaSoundManager.h"
#include "ui/KaCheckboxLayout.h"

namespace {

using katest::GameHarness;

// A wipe: its curtain closes, the pages switch, it opens again.
const int64_t kWipe = 1500000;
// The credits' scroll, and the trophy's notification (in, stay, out).
const int64_t kScroll = 16000000;
const int64_t kNotification = 2800000;

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class DemoOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.reset(new GameHarness(KA_DEMO_DIR, root + "/player"));
        katest::writeFile(game->saveFolder() + "/options.xml",
                          "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
        ASSERT_TRUE(game->startAtMainMenu());
        ASSERT_TRUE(game->click("optionsButton"));
        ASSERT_TRUE(game->run(kWipe));
        ASSERT_TRUE(game->shows("options"));
    }

    void TearDown() override { game.reset(); }

    std::string profileFile(const char* name) const { return game->saveFile(std::string("Profile1/") + name); }

    int litSegments(const char* channel)
    {
        int lit = 0;
        for (int i = 0; i < 10; ++i)
            if (game->shows(channel + std::string("VolumeSprite") + std::to_string(i)))
                ++lit;
        return lit;
    }

    const std::string root = katest::freshDir(katest::testName());
    std::unique_ptr<GameHarness> game;
};

TEST_F(DemoOptionsTest, TheGameOptionsBoxesSetTheFlagsAndLeavingWritesThem)
{
    GameOptions& options = Application::instance()->options();
    // A new profile plays the adventure with subtitles and the standard look.
    ASSERT_TRUE(options.difficulty);
    ASSERT_TRUE(game->click("generalOptionsButton"));
    ASSERT_TRUE(game->run(kWipe));
    ASSERT_TRUE(game->shows("optionsGame"));
    EXPECT_TRUE(game->shows("difficultyClear"));

    // Without the permanent help, ticking "difficulty" (1 to 0) gives it.
    ASSERT_TRUE(options.markers);
    ASSERT_TRUE(game->click("permanentHelp"));
    EXPECT_FALSE(options.markers);
    EXPECT_TRUE(options.contextualCursor);
    ASSERT_TRUE(game->click("difficulty"));
    EXPECT_FALSE(options.difficulty);
    EXPECT_TRUE(options.markers);
    EXPECT_FALSE(options.contextualCursor);
    EXPECT_TRUE(game->shows("permanentHelpTicked"));
    // Clearing it on "PC" takes it away again.
    ASSERT_TRUE(game->click("difficulty"));
    EXPECT_TRUE(options.difficulty);
    EXPECT_FALSE(options.markers);
    EXPECT_TRUE(options.contextualCursor);
    EXPECT_TRUE(game->shows("permanentHelpClear"));

    // Subtitles follow their box; a ticked "inverseLook" is the standard look.
    ASSERT_TRUE(options.subtitles);
    ASSERT_TRUE(game->click("subtitles"));
    EXPECT_FALSE(options.subtitles);
    ASSERT_FALSE(options.inverseLook);
    ASSERT_TRUE(game->click("inverseLook"));
    EXPECT_TRUE(options.inverseLook);

    // Hovering changes nothing.
    const KaVector2s32 help = game->centre("permanentHelp");
    game->moveMouse(help.x, help.y);
    game->moveMouse(2, 2);
    EXPECT_FALSE(options.markers);
    EXPECT_TRUE(options.inverseLook);
    EXPECT_FALSE(game->hasSaveFile("Profile1/options.xml"));

    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->run(kWipe));
    EXPECT_TRUE(game->shows("options"));
    const std::string file = profileFile("options.xml");
    EXPECT_TRUE(holds(file, "<Difficulty value=\"1\" />")) << file;
    EXPECT_TRUE(holds(file, "<Subtitles value=\"0\" />")) << file;
    EXPECT_TRUE(holds(file, "<PermanentHelp value=\"0\" />")) << file;
    EXPECT_TRUE(holds(file, "<ContextualCursor value=\"1\" />")) << file;
    EXPECT_TRUE(holds(file, "<InverseLook value=\"1\" />")) << file;
}

TEST_F(DemoOptionsTest, TheSoundPageStepsTheVolumesAndPlaysTheTests)
{
    KaSoundManager* sounds = KaSoundManager::instance();
    sounds->setChannelVolume("dialog", 0.5f);
    ASSERT_TRUE(game->click("audioOptionsButton"));
    ASSERT_TRUE(game->run(kWipe));
    ASSERT_TRUE(game->shows("optionsAudio"));
    EXPECT_TRUE(game->shows("logoSpecial"));
    EXPECT_FALSE(game->shows("logoUsual"));
    EXPECT_EQ(litSegments("dialog"), 5);
    EXPECT_EQ(litSegments("sfx"), 10);

    KaMusic& test = Application::instance()->optionsAudioMenu().testSound;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(game->click("dialogVolumePlusButton"));
        EXPECT_EQ(litSegments("dialog"), i < 5 ? 6 + i : 10);
        EXPECT_TRUE(test.isPlaying());
    }
    EXPECT_FLOAT_EQ(sounds->channelVolume("dialog"), 1.0f);
    EXPECT_STREQ(test.filePath().c_str(), "Sounds/Options/dialogTest.ogg");
    ALfloat gain = 0.0f;
    alGetSourcef(test.sourceId(), AL_GAIN, &gain);
    EXPECT_NEAR(gain, 1.0f, 1e-4);

    ASSERT_TRUE(game->click("dialogVolumeMinusButton"));
    EXPECT_EQ(litSegments("dialog"), 9);
    alGetSourcef(test.sourceId(), AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.9f, 1e-4);
    ASSERT_TRUE(game->click("videoVolumeMinusButton"));
    ASSERT_TRUE(game->click("videoVolumeMinusButton"));
    EXPECT_EQ(litSegments("video"), 8);
    EXPECT_STREQ(test.filePath().c_str(), "Sounds/Options/videoTest.ogg");
    ASSERT_TRUE(game->click("sfxVolumeMinusButton"));
    ASSERT_TRUE(game->click("musicVolumeMinusButton"));
    ASSERT_TRUE(game->click("musicVolumeMinusButton"));
    ASSERT_TRUE(game->click("musicVolumeMinusButton"));
    EXPECT_EQ(litSegments("music"), 7);

    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->run(kWipe));
    EXPECT_TRUE(game->shows("options"));
    EXPECT_TRUE(game->shows("logoUsual"));
    const std::string file = profileFile("options.xml");
    EXPECT_TRUE(holds(file, "<SFXVolume value=\"0.900000\" />")) << file;
    EXPECT_TRUE(holds(file, "<MusicVolume value=\"0.700000\" />")) << file;
    EXPECT_TRUE(holds(file, "<DialogVolume value=\"0.900000\" />")) << file;
    EXPECT_TRUE(holds(file, "<VideoVolume value=\"0.800000\" />")) << file;
}

TEST_F(DemoOptionsTest, TheCreditsAwardTheirTrophyOnceAndReturnToTheOptions)
{
    Application* app = Application::instance();
    const int channel = app->currentMusicChannel();
    ASSERT_TRUE(app->musicChannel(channel).isPlaying());

    // Quitting before the end of the scroll awards nothing.
    ASSERT_TRUE(game->click("creditsButton"));
    ASSERT_TRUE(game->run(2000000, 100000));
    EXPECT_TRUE(game->shows("quitButton2"));
    EXPECT_FALSE(game->shows("options"));
    ASSERT_TRUE(game->click("quitButton2"));
    ASSERT_TRUE(game->run(1200000, 100000));
    EXPECT_TRUE(game->shows("options"));
    EXPECT_FALSE(game->hasSaveFile("Profile1/trophies.xml"));

    // To the end: the notification, then the options.
    ASSERT_TRUE(game->click("creditsButton"));
    ASSERT_TRUE(game->run(kScroll - 300000, 100000));
    EXPECT_FALSE(game->shows("notifyLeft"));
    EXPECT_TRUE(game->shows("text"));
    ASSERT_TRUE(game->run(600000, 100000));
    EXPECT_TRUE(game->shows("notifyLeft"));
    EXPECT_TRUE(game->shows("quitButton2"));
    // Written as it is won: a program killed during its announcement keeps it.
    EXPECT_TRUE(holds(profileFile("trophies.xml"), "I_trophy_018"));
    ASSERT_TRUE(game->run(kNotification + 1200000, 100000));
    EXPECT_FALSE(game->shows("notifyLeft"));
    EXPECT_FALSE(game->shows("quitButton2"));
    EXPECT_TRUE(game->shows("options"));
    EXPECT_TRUE(holds(profileFile("trophies.xml"), "I_trophy_018"));

    // Again: no notification, straight back at the end of the scroll.
    ASSERT_TRUE(game->click("creditsButton"));
    ASSERT_TRUE(game->run(kScroll + 1300000, 100000));
    EXPECT_FALSE(game->shows("notifyLeft"));
    EXPECT_TRUE(game->shows("options"));
    EXPECT_TRUE(holds(profileFile("trophies.xml"), "I_trophy_018"));

    // The options' music played on throughout, never restarted.
    EXPECT_EQ(app->currentMusicChannel(), channel);
    EXPECT_TRUE(app->musicChannel(channel).isPlaying());
    EXPECT_STREQ(app->musicChannel(channel).filePath().c_str(), "Sounds/Music/menu.ogg");
}

TEST_F(DemoOptionsTest, ASecondClickWhileTheCurtainClosesChangesNothing)
{
    // The first choice's wipe decides; the second click is lost, whichever
    // page or fade it asks for.
    struct Case
    {
        const char* first;
        const char* second;
        const char* page;
    };
    const Case cases[] = {
        {"generalOptionsButton", "audioOptionsButton", "optionsGame"},
        {"audioOptionsButton", "generalOptionsButton", "optionsAudio"},
        {"generalOptionsButton", "creditsButton", "optionsGame"},
        {"audioOptionsButton", "quitButton", "optionsAudio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        ASSERT_TRUE(game->shows("options"));
        ASSERT_TRUE(game->click(c.first));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(game->click(c.second));
        ASSERT_TRUE(game->run(2 * kWipe));
        EXPECT_TRUE(game->shows(c.page));
        for (const char* other : {"options", "optionsGame", "optionsAudio", "quitButton2", "menu"}) {
            if (std::string(other) != c.page) {
                EXPECT_FALSE(game->shows(other)) << other;
            }
        }
        // Back by the page's own way out, clicked twice: one wipe.
        ASSERT_TRUE(game->click("quitButton"));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(game->click("quitButton"));
        ASSERT_TRUE(game->run(2 * kWipe));
    }
}

} // namespace
