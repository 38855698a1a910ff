// The media elements of an XML GUI: a video player with its exit button, a
// sound player whose buttons follow its music, a sound effect and a movement
// of the file started on a sprite of the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../codec/KaTheoraEncoder.h"
#include "../media/KaSoundFixtures.h"
#include "KaDrivenAnimationClock.h"
#include "xmlgui/KaMovement.h"
#include "media/KaMusic.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "xmlgui/KaSoundPlayer.h"
#include "xmlgui/KaSprite.h"
#include "xmlgui/KaSpriteButton.h"
#include "KaTestEnv.h"
#include "xmlgui/KaVideoPlayer.h"
#include "xmlgui/KaXMLGUI.h"
#include "KaXmlGuiTestSupport.h"

namespace {

// One flat colour per picture, so a pixel tells which button is showing.
const katest::Rgba kExit{220, 30, 30, 255};
const katest::Rgba kPlay{30, 220, 30, 255};
const katest::Rgba kPlayDown{30, 120, 30, 255};
const katest::Rgba kStop{30, 30, 220, 255};

class KaXMLGUIMediaGlTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // OpenAL Soft's null output needs no sound card but still lets time pass for the music. It
        // has to be chosen before the library starts up; the 1 replaces a value already set.
        setenv("ALSOFT_DRIVERS", "null", 1);
        FreshUserTest::SetUp();
        ASSERT_NE(katest::openMainWindow(320, 240), nullptr);
        katest::writeFile("clip.ogv", katest::encodeTheora(katest::TheoraVideo()));
        // 22050 * 2 samples at 22050 a second last two seconds; the 2205 of the next file last a
        // tenth of one.
        katest::writeFile("track.wav", katest::sound::makeWav(1, 16, 22050, 22050 * 2).bytes());
        katest::writeFile("short.wav", katest::sound::makeWav(1, 16, 22050, 2205).bytes());
        katest::writeFlatPng("exit.png", 20, 20, kExit);
        katest::writeFlatPng("play.png", 30, 20, kPlay);
        katest::writeFlatPng("playDown.png", 30, 20, kPlayDown);
        katest::writeFlatPng("stop.png", 30, 20, kStop);
        katest::writeFlatPng("dot.png", 4, 4, katest::Rgba{255, 255, 255, 255});
        katest::writeFile("media.xml", katest::fixture("media.xml"));
        ASSERT_TRUE(gui.Load("media.xml"));
    }
    // The GUI is emptied while the window and the sound manager its elements work with still
    // stand, in the reverse order of SetUp.
    void TearDown() override
    {
        gui.clear();
        katest::closeMainWindow();
        KaSoundManager::deleteInstance();
        FreshUserTest::TearDown();
    }

    KaColor drawnAt(int x, int y)
    {
        katest::drawFrame();
        return katest::pixelAt(x, y);
    }

    KaXMLGUI gui;
};

} // namespace

TEST_F(KaXMLGUIMediaGlTest, AVideoPlayerWaitsOnItsFirstFrameWithItsExitButtonBehind)
{
    ASSERT_EQ(gui.videoPlayers.size(), 1u);
    KaVideoPlayer* movie = gui.videoPlayers.find("movie").value();
    EXPECT_TRUE(movie->video.loaded);
    EXPECT_FALSE(movie->video.playing);
    EXPECT_STREQ(movie->audio.filePath().c_str(), "track.wav");
    EXPECT_EQ(movie->position(), KaVector3f32(40, 100, 1));

    const katest::Rgb c0 = katest::frameColour(0);
    // The tolerance of 8 is for the codec: Theora is lossy and stores the picture as YCbCr, so the
    // colour does not come back exactly.
    EXPECT_TRUE(katest::sameColour(drawnAt(60, 120), KaColor(c0.r, c0.g, c0.b, 255), 8));

    // The exit button is filed among the sprite buttons under its player's name with ".exitButton"
    // added, and the player points to that same object.
    KaMap<KaString, KaSpriteButton*>::Iterator exit = gui.spriteButtons.find("movie.exitButton");
    ASSERT_NE(exit, gui.spriteButtons.end());
    EXPECT_EQ(movie->exitButton, exit.value());
    EXPECT_EQ(exit.value()->position(), KaVector3f32(250, 200, 0));
    EXPECT_TRUE(katest::sameColour(drawnAt(255, 205), katest::colourOf(kExit)));

    katest::click(60, 120);
    EXPECT_TRUE(movie->video.playing);
    // A second click on the same spot pauses what the first one started.
    katest::click(60, 120);
    EXPECT_FALSE(movie->video.playing);
}

TEST_F(KaXMLGUIMediaGlTest, ASoundPlayerShowsTheButtonOfWhatItCanDoNext)
{
    KaSoundPlayer* jukebox = gui.soundPlayers.find("jukebox").value();
    ASSERT_NE(jukebox, nullptr);
    EXPECT_EQ(jukebox->position(), KaVector3f32(200, 20, 0));
    EXPECT_EQ(jukebox->playButton.position(), KaVector3f32(200, 20, 0));
    EXPECT_FALSE(jukebox->music.isLooping());
    EXPECT_TRUE(jukebox->playButton.button.visible);
    EXPECT_FALSE(jukebox->stopButton.button.visible);
    EXPECT_TRUE(katest::sameColour(drawnAt(210, 30), katest::colourOf(kPlay)));

    // The play and stop buttons share this spot. Only the visible one takes a click, so the same
    // point starts the music here and stops it next.
    katest::click(210, 30);
    EXPECT_TRUE(jukebox->music.isPlaying());
    EXPECT_FALSE(jukebox->playButton.button.visible);
    EXPECT_TRUE(jukebox->stopButton.button.visible);
    EXPECT_TRUE(katest::sameColour(drawnAt(210, 30), katest::colourOf(kStop)));

    katest::click(210, 30);
    EXPECT_FALSE(jukebox->music.isPlaying());
    EXPECT_TRUE(katest::sameColour(drawnAt(210, 30), katest::colourOf(kPlay)));

    // Stopped from outside: the play button comes back.
    katest::click(210, 30);
    ASSERT_TRUE(jukebox->music.isPlaying());
    // stop() switches the buttons by itself; no update of the sound manager is needed, unlike at
    // the natural end below.
    jukebox->music.stop();
    EXPECT_TRUE(jukebox->playButton.button.visible);
    EXPECT_FALSE(jukebox->stopButton.button.visible);

    // The end of the music does the same, once the sound manager sees it.
    katest::click(210, 30);
    // Without this check, a click that started nothing would leave the play button visible, skip
    // the loop and pass the test.
    ASSERT_FALSE(jukebox->playButton.button.visible);
    // The end is only noticed inside update(), so it is polled every 10 ms. The 300 turns allow
    // about three seconds, after which the test fails instead of hanging.
    for (int i = 0; i < 300 && !jukebox->playButton.button.visible; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        KaSoundManager::instance()->update();
    }
    EXPECT_TRUE(jukebox->playButton.button.visible);
    EXPECT_TRUE(katest::sameColour(drawnAt(210, 30), katest::colourOf(kPlay)));
}

TEST_F(KaXMLGUIMediaGlTest, AMovementOfTheFileMovesASpriteOfTheFile)
{
    ASSERT_EQ(gui.sfxs.size(), 1u);
    // 0 is OpenAL's name for no buffer, so any other value shows that the effect got one.
    EXPECT_NE(gui.sfxs.begin().value()->bufferId(), 0u);

    KaSprite* target = gui.sprites.find("target").value();
    KaMovement3* nudge = gui.movements3.find("nudge").value();
    katest::DrivenAnimationClock clock;
    // Times are in microseconds: frames at 0, 16, 116 and 132 ms, with the start between the first
    // two. Driven by hand, the result does not depend on the speed of the machine.
    clock.frame(0);
    nudge->start(target);
    clock.frame(16000);
    clock.frame(16000 + 100000);
    clock.frame(16000 + 116000);
    EXPECT_EQ(target->position(), KaVector3f32(40, 10, 0));
    // The dot is 4 x 4, so from (40, 10) it covers (41, 11), while (11, 11) must be empty.
    EXPECT_TRUE(katest::sameColour(drawnAt(41, 11), KaColor(255, 255, 255, 255)));
    EXPECT_TRUE(katest::sameColour(drawnAt(11, 11), KaColor(0, 0, 0, 255)));
}
