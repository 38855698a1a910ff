// The self-paced Theora player on a test-driven clock, with videos encoded by
// the test: pacing, catching up, the end of the file, stop, pause and play
// again, language folders, every chroma layout, broken files; and the video
// player widget on top of it.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../codec/KaTheoraEncoder.h"
#include "../media/KaSoundFixtures.h"
#include "KaDrivenAnimationClock.h"
#include "media/KaSoundManager.h"
#include "xmlgui/KaSpriteButton.h"
#include "KaTestEnv.h"
#include "xmlgui/KaVideo.h"
#include "xmlgui/KaVideoPlayer.h"
#include "KaXmlGuiTestSupport.h"

namespace {

using katest::TheoraVideo;

class KaVideoGlTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // The players' sound tracks play nowhere.
        setenv("ALSOFT_DRIVERS", "null", 1);
        FreshUserTest::SetUp();
        ASSERT_NE(katest::openMainWindow(320, 240), nullptr);
    }
    void TearDown() override
    {
        katest::closeMainWindow();
        KaSoundManager::deleteInstance();
        FreshUserTest::TearDown();
    }

    static std::string writeVideo(const std::string& path, const TheoraVideo& video)
    {
        const katest::Bytes bytes = katest::encodeTheora(video);
        EXPECT_FALSE(bytes.empty());
        katest::writeFile(path, bytes);
        return path;
    }
    // Ten flat frames of 64 x 48 at 25 frames per second.
    static std::string writeClip(const std::string& path = "clip.ogv")
    {
        return writeVideo(path, TheoraVideo());
    }

    bool open(KaVideo& video, const std::string& path)
    {
        bool ok = false;
        log = katest::capturedStdout([&] { ok = video.Open(path.c_str()); });
        return ok;
    }

    // Plays from the clock time 'at' (ms). The first frame after a start
    // counts as 0 ms: the run's times are counted from it.
    void playAt(KaVideo& video, int64_t at)
    {
        clock.frame(at * 1000);
        video.play();
        origin = at + 16;
        frameAt(0);
    }
    // The frame 'ms' into the run, with the players' step.
    void frameAt(int64_t ms)
    {
        clock.frame((origin + ms) * 1000);
        log += katest::capturedStdout([] { KaVideo::updateAll(); });
    }

    // The picture's pixel (x, y) from its top-left corner.
    static KaColor shown(KaVideo& video, uint32_t x, uint32_t y)
    {
        const uint8_t* p = video.image.pixelAddress(x, video.pictureHeight - 1 - y);
        return p ? KaColor(p[0], p[1], p[2], 255) : KaColor(0, 0, 0, 0);
    }
    static ::testing::AssertionResult showsFrame(KaVideo& video, uint32_t k)
    {
        const katest::Rgb c = katest::frameColour(k);
        return katest::sameColour(shown(video, 20, 20), KaColor(c.r, c.g, c.b, 255), 8);
    }

    katest::DrivenAnimationClock clock;
    int64_t origin = 0;
    std::string log;
};

struct Signals
{
    katest::Counter finished;
    katest::Counter stopped;
    void watch(KaVideo& v)
    {
        v.mOnFinished.add(&finished, &katest::Counter::hit);
        v.onStop.add(&stopped, &katest::Counter::hit);
    }
};

} // namespace

TEST_F(KaVideoGlTest, OpenLeavesThePlayerPausedOnABlackPicture)
{
    KaVideo video;
    ASSERT_TRUE(KaVideo::videoList.find(&video));
    ASSERT_TRUE(open(video, writeClip()));
    EXPECT_TRUE(video.loaded);
    EXPECT_FALSE(video.playing);
    EXPECT_EQ(video.pictureWidth, 64u);
    EXPECT_EQ(video.pictureHeight, 48u);
    EXPECT_EQ(video.framesPerSecond, 25.0);
    EXPECT_EQ(video.frameCounter, 0u);
    EXPECT_STREQ(video.path.c_str(), "clip.ogv");
    EXPECT_EQ(video.image.format(), KaImage::RGB);
    EXPECT_EQ(video.sprite.size(), KaVector3f32(64, 48, 0));
    EXPECT_TRUE(katest::sameColour(shown(video, 5, 5), KaColor(0, 0, 0, 255), 0));

    video.close();
    EXPECT_FALSE(video.loaded);
    EXPECT_EQ(video.image.format(), KaImage::None);
    EXPECT_FALSE(video.sprite.texture);
    EXPECT_EQ(video.sprite.size(), KaVector3f32(0, 0, 0));
    video.close(); // harmless when closed
}

TEST_F(KaVideoGlTest, FramesComeWhenTheyAreDueAndShowThroughTheSprite)
{
    KaVideo video;
    ASSERT_TRUE(open(video, writeClip()));
    video.sprite.setPosition(KaVector3f32(50, 60, 0));
    playAt(video, 0);
    EXPECT_EQ(video.frameCounter, 0u); // nothing is due at 0 ms
    frameAt(39);
    EXPECT_EQ(video.frameCounter, 0u);
    frameAt(40);
    EXPECT_EQ(video.frameCounter, 1u);
    EXPECT_TRUE(showsFrame(video, 0));
    katest::drawFrame();
    const katest::Rgb c0 = katest::frameColour(0);
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(80, 80), KaColor(c0.r, c0.g, c0.b, 255), 8));
    // The picture is stored bottom-up and drawn upright: the sprite covers
    // exactly the picture.
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(50 + 63, 60 + 47), KaColor(c0.r, c0.g, c0.b, 255), 8));
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(50 + 65, 60 + 20), KaColor(0, 0, 0, 255), 0));

    frameAt(80);
    EXPECT_EQ(video.frameCounter, 2u);
    EXPECT_TRUE(showsFrame(video, 1));
    katest::drawFrame();
    const katest::Rgb c1 = katest::frameColour(1);
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(80, 80), KaColor(c1.r, c1.g, c1.b, 255), 8));
}

TEST_F(KaVideoGlTest, AfterAHitchOneUpdateCatchesUpToTheLastDueFrame)
{
    KaVideo video;
    ASSERT_TRUE(open(video, writeClip()));
    playAt(video, 0);
    frameAt(40);
    ASSERT_EQ(video.frameCounter, 1u);
    // The whole file was read long ago: every frame due is in pages read
    // but not yet handed to the stream.
    frameAt(280);
    EXPECT_EQ(video.frameCounter, 7u);
    EXPECT_TRUE(showsFrame(video, 6));
}

TEST_F(KaVideoGlTest, TheEndOfTheFileKeepsTheLastPictureAndIsAnnouncedOnce)
{
    KaVideo video;
    Signals s;
    s.watch(video);
    ASSERT_TRUE(open(video, writeClip()));
    playAt(video, 0);
    for (int64_t ms = 40; ms <= 400; ms += 40)
        frameAt(ms);
    EXPECT_EQ(video.frameCounter, 10u);
    EXPECT_TRUE(video.playing);
    EXPECT_EQ(s.finished.calls, 0);

    frameAt(440);
    EXPECT_FALSE(video.playing);
    EXPECT_EQ(s.finished.calls, 1);
    EXPECT_EQ(s.stopped.calls, 0);
    EXPECT_NE(log.find("[KaVideo] update - mOnFinished called\n"), std::string::npos);
    EXPECT_EQ(video.frameCounter, 0u); // rewound
    EXPECT_TRUE(showsFrame(video, 9));
    frameAt(1000);
    EXPECT_EQ(s.finished.calls, 1);

    // Played again: from the beginning.
    video.stop();
    EXPECT_EQ(s.stopped.calls, 0); // not playing: nothing to announce
    playAt(video, 2000);
    frameAt(40);
    EXPECT_TRUE(showsFrame(video, 0));
    for (int64_t ms = 80; ms <= 480; ms += 40)
        frameAt(ms);
    EXPECT_EQ(s.finished.calls, 2);
}

TEST_F(KaVideoGlTest, StopPauseAndPlayAgain)
{
    KaVideo video;
    Signals s;
    s.watch(video);
    ASSERT_TRUE(open(video, writeClip()));
    playAt(video, 0);
    frameAt(40);
    frameAt(80);
    frameAt(120);
    ASSERT_TRUE(showsFrame(video, 2));

    // Paused for a long while: the next frames follow on.
    video.pause();
    EXPECT_FALSE(video.playing);
    frameAt(5000);
    EXPECT_EQ(video.frameCounter, 3u);
    video.stop();
    EXPECT_EQ(s.stopped.calls, 0); // a paused player announces nothing

    ASSERT_TRUE(open(video, writeClip()));
    playAt(video, 6000);
    frameAt(40);
    frameAt(80);
    frameAt(120);
    video.pause();
    clock.frame((origin + 3000) * 1000);
    video.play();
    frameAt(3016);
    EXPECT_EQ(video.frameCounter, 3u);
    frameAt(3016 + 40);
    EXPECT_EQ(video.frameCounter, 4u);
    EXPECT_TRUE(showsFrame(video, 3));

    // Stopped while playing: announced, and the next play starts with the
    // first frame, not with what was read ahead.
    video.stop();
    EXPECT_EQ(s.stopped.calls, 1);
    EXPECT_EQ(video.frameCounter, 0u);
    playAt(video, 10000);
    frameAt(40);
    EXPECT_EQ(video.frameCounter, 1u);
    EXPECT_TRUE(showsFrame(video, 0));
    frameAt(80);
    EXPECT_TRUE(showsFrame(video, 1));
}

TEST_F(KaVideoGlTest, ACopyInTheLanguageFolderIsPreferred)
{
    katest::quietly([this] { core->setLanguage("fr"); });
    TheoraVideo french;
    french.width = 48;
    french.height = 32;
    writeClip("Videos/intro.ogv");
    writeVideo("Videos/fr/intro.ogv", french);
    KaVideo video;
    ASSERT_TRUE(open(video, "Videos/intro.ogv"));
    EXPECT_EQ(video.pictureWidth, 48u);
    EXPECT_STREQ(video.path.c_str(), "Videos/intro.ogv");

    // A video without a folder: its language copy is beside it, never at the
    // root of the file system.
    writeClip("intro.ogv");
    writeVideo("fr/intro.ogv", french);
    ASSERT_TRUE(open(video, "intro.ogv"));
    EXPECT_EQ(video.pictureWidth, 48u);

    // Without a copy, the path itself.
    katest::quietly([this] { core->setLanguage("de"); });
    ASSERT_TRUE(open(video, "intro.ogv"));
    EXPECT_EQ(video.pictureWidth, 64u);
}

TEST_F(KaVideoGlTest, EveryChromaLayoutIsConvertedRight)
{
    // Four quadrants of different colours: with chroma read at the wrong
    // place, the right or the lower half takes the colours of the others.
    const katest::Rgb quadrants[4] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};
    int64_t at = 0;
    for (th_pixel_fmt layout : {TH_PF_420, TH_PF_422, TH_PF_444}) {
        SCOPED_TRACE(int(layout));
        at += 1000;
        TheoraVideo v;
        v.width = 64;
        v.height = 64;
        v.frames = 2;
        v.pixelFormat = layout;
        v.sample = [&quadrants](uint32_t, int x, int y) {
            return katest::toYCbCr(quadrants[(x >= 32 ? 1 : 0) + (y >= 32 ? 2 : 0)]);
        };
        KaVideo video;
        ASSERT_TRUE(open(video, writeVideo("layout.ogv", v)));
        playAt(video, at);
        frameAt(40);
        ASSERT_EQ(video.frameCounter, 1u);
        for (uint32_t q = 0; q < 4; ++q) {
            const uint32_t x0 = (q & 1) ? 36 : 4;
            const uint32_t y0 = (q & 2) ? 36 : 4;
            for (uint32_t y = y0; y < y0 + 24; y += 4)
                for (uint32_t x = x0; x < x0 + 24; x += 4) {
                    const katest::Rgb c = quadrants[q];
                    EXPECT_TRUE(katest::sameColour(shown(video, x, y), KaColor(c.r, c.g, c.b, 255), 8))
                        << "quadrant " << q << " at " << x << ", " << y;
                }
        }
    }
}

TEST_F(KaVideoGlTest, APictureAtAnOddOffsetStartsAtItsOwnFirstColumnAndRow)
{
    // A 41 x 25 picture whose first column and top row are bright, then the
    // header moved to show the 40 x 24 picture at (1, 1) beside them.
    const katest::YCbCr inside = katest::toYCbCr({60, 90, 200});
    TheoraVideo v;
    v.width = 41;
    v.height = 25;
    v.frames = 2;
    v.sample = [&](uint32_t, int x, int y) {
        return x == 0 || y == 0 ? katest::YCbCr{235, inside.cb, inside.cr} : inside;
    };
    katest::Bytes bytes = katest::encodeTheora(v);
    ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureWidth, 40, 3));
    ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureHeight, 24, 3));
    ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureX, 1, 1));
    katest::writeFile("offset.ogv", bytes);

    KaVideo video;
    ASSERT_TRUE(open(video, "offset.ogv"));
    ASSERT_EQ(video.pictureWidth, 40u);
    playAt(video, 0);
    frameAt(40);
    for (uint32_t y = 0; y < 24; y += 23)
        for (uint32_t x = 0; x < 40; ++x)
            EXPECT_TRUE(katest::sameColour(shown(video, x, y), KaColor(60, 90, 200, 255), 12))
                << x << ", " << y;
    for (uint32_t y = 0; y < 24; ++y)
        EXPECT_TRUE(katest::sameColour(shown(video, 0, y), KaColor(60, 90, 200, 255), 12)) << y;
}

TEST_F(KaVideoGlTest, SaturatedSamplesClampInsteadOfWrapping)
{
    TheoraVideo v;
    v.frames = 2;
    v.sample = [](uint32_t, int x, int) {
        // Left: Y 255 with Cr 255 (red far above 255); right: Y 16 with Cb
        // 0 (blue far below 0).
        return x < 32 ? katest::YCbCr{255, 128, 255} : katest::YCbCr{16, 0, 128};
    };
    KaVideo video;
    ASSERT_TRUE(open(video, writeVideo("bright.ogv", v)));
    playAt(video, 0);
    frameAt(40);
    EXPECT_EQ(shown(video, 10, 20).r, 255);
    EXPECT_EQ(shown(video, 50, 20).b, 0);
}

TEST_F(KaVideoGlTest, ThePlayersListAndItsStep)
{
    const unsigned before = KaVideo::videoList.size();
    KaVideo* a = new KaVideo();
    KaVideo* b = new KaVideo();
    EXPECT_EQ(KaVideo::videoList.size(), before + 2);
    ASSERT_TRUE(open(*a, writeClip()));
    ASSERT_TRUE(open(*b, writeClip("other.ogv")));
    playAt(*a, 0); // b stays paused
    frameAt(40);
    EXPECT_EQ(a->frameCounter, 1u);
    EXPECT_EQ(b->frameCounter, 0u);
    delete a;
    EXPECT_FALSE(KaVideo::videoList.find(a));
    EXPECT_TRUE(KaVideo::videoList.find(b));
    delete b;
    EXPECT_EQ(KaVideo::videoList.size(), before);
    EXPECT_FALSE(KaVideo::removeFromList(b));
    KaVideo::updateAll();
}

TEST_F(KaVideoGlTest, FilesThatCannotBePlayedAreRefusedAtOpen)
{
    KaVideo video;
    Signals s;
    s.watch(video);
    EXPECT_FALSE(open(video, "missing.ogv"));
    EXPECT_NE(log.find("[KaVideo::Open] Le fichier missing.ogv ne peux etre ouvert.\n"), std::string::npos)
        << log;
    EXPECT_FALSE(video.loaded);
    // Played anyway: announced as stopped once, and nothing happens.
    video.play();
    EXPECT_EQ(s.stopped.calls, 1);
    video.update();

    katest::writeFile("text.ogv", std::string(9000, 'x'));
    EXPECT_FALSE(open(video, "text.ogv"));
    EXPECT_NE(log.find("[KaVideo::Open] La lecture des headers du fichier text.ogv a echoue.\n"),
              std::string::npos)
        << log;

    // A header packet broken inside a page whose checksum is right.
    katest::Bytes bytes = katest::encodeTheora(TheoraVideo());
    const std::vector<katest::PageSpan> pages = katest::theoraPages(bytes);
    ASSERT_GE(pages.size(), 2u);
    const katest::PageSpan second = pages[1];
    for (size_t i = 0; i < 7; ++i)
        bytes[second.offset + second.headerLength + i] = 0x11;
    katest::rechecksum(bytes, second);
    katest::writeFile("corrupt.ogv", bytes);
    EXPECT_FALSE(open(video, "corrupt.ogv"));
    EXPECT_NE(log.find("[KaVideo::ReadHeaders] File corrupted.\n"), std::string::npos) << log;

    // Chroma layouts and sizes the decoder cannot take, before anything
    // is allocated for them.
    katest::Bytes huge = katest::encodeTheora(TheoraVideo());
    ASSERT_TRUE(katest::setInfoField(huge, katest::FrameWidthMacroblocks, 0xFFFF, 2));
    ASSERT_TRUE(katest::setInfoField(huge, katest::PictureWidth, 0xFFFF * 16, 3));
    katest::writeFile("huge.ogv", huge);
    EXPECT_FALSE(open(video, "huge.ogv"));
    EXPECT_NE(log.find("not supported"), std::string::npos) << log;
    EXPECT_FALSE(video.loaded);
}

TEST_F(KaVideoGlTest, BrokenCopiesPlayOrFailCleanly)
{
    TheoraVideo v;
    v.width = 48;
    v.height = 32;
    v.frames = 12;
    v.keyframeInterval = 4;
    const katest::Bytes valid = katest::encodeTheora(v);
    const std::vector<katest::PageSpan> pages = katest::theoraPages(valid);
    int run = 0;

    // Opens and plays a second of the copy; the frames it showed.
    auto play = [&](const katest::Bytes& bytes) {
        const std::string path = "broken" + std::to_string(run++ % 4) + ".ogv";
        katest::writeFile(path, bytes);
        KaVideo video;
        uint32_t most = 0;
        if (!open(video, path))
            return most;
        playAt(video, int64_t(run) * 2000);
        for (int64_t ms = 40; ms <= 1000 && video.playing; ms += 40) {
            frameAt(ms);
            most = std::max(most, video.frameCounter);
        }
        return most;
    };

    EXPECT_EQ(play(valid), 12u);
    for (size_t cut = 0; cut < valid.size(); cut += 97)
        play(katest::Bytes(valid.begin(), valid.begin() + long(cut)));
    for (const katest::PageSpan& p : pages)
        play(katest::Bytes(valid.begin(), valid.begin() + long(p.offset + p.headerLength + p.bodyLength / 2)));

    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 200; ++i) {
        katest::Bytes broken = valid;
        // A flip inside a page body with the checksum made right, so that
        // the damage reaches the decoder.
        const katest::PageSpan& p = pages[next() % pages.size()];
        if (p.bodyLength == 0)
            continue;
        const size_t at = p.offset + p.headerLength + next() % p.bodyLength;
        broken[at] ^= uint8_t(1u << (next() % 8));
        katest::rechecksum(broken, p);
        play(broken);
    }
}

TEST_F(KaVideoGlTest, ThePlayerWaitsOnItsFirstFrameAndClicksToggleIt)
{
    katest::writeFile("track.wav", katest::sound::makeWav(1, 16, 22050, 22050 * 3).bytes());
    writeClip();
    KaVideoPlayer player;
    EXPECT_FALSE(player.button.visible);
    log = katest::capturedStdout([&] {
        player.setVideoFile("clip.ogv");
        player.setAudioFile("track.wav");
    });
    EXPECT_TRUE(player.video.loaded);
    EXPECT_FALSE(player.video.playing);
    EXPECT_TRUE(player.button.visible);
    EXPECT_EQ(player.button.size(), KaVector3f32(64, 48, 0));
    player.setPosition(KaVector3f32(100, 80, 2));
    EXPECT_EQ(player.video.sprite.position(), KaVector3f32(100, 80, 2));
    EXPECT_EQ(player.button.position(), KaVector3f32(100, 80, 2));

    // Paused, and showing the first frame.
    katest::drawFrame();
    const katest::Rgb c0 = katest::frameColour(0);
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(120, 100), KaColor(c0.r, c0.g, c0.b, 255), 8));

    // Time passes while it waits: still the first frame.
    clock.frame(1000000);
    KaVideo::updateAll();
    EXPECT_TRUE(showsFrame(player.video, 0));

    KaMusic& audio = player.audio;
    auto sourceState = [&audio] {
        ALint state = AL_INITIAL;
        for (int i = 0; i < 100 && audio.sourceId(); ++i) {
            alGetSourcei(audio.sourceId(), AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING || state == AL_PAUSED)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return state;
    };

    katest::click(120, 100);
    EXPECT_TRUE(player.video.playing);
    EXPECT_EQ(sourceState(), AL_PLAYING);
    clock.frame(1016000);
    KaVideo::updateAll();
    clock.frame(1016000 + 80000);
    KaVideo::updateAll();
    EXPECT_TRUE(showsFrame(player.video, 1));

    // Twice: picture and sound paused together.
    katest::click(120, 100);
    EXPECT_FALSE(player.video.playing);
    EXPECT_EQ(sourceState(), AL_PAUSED);
    clock.frame(3000000);
    KaVideo::updateAll();
    EXPECT_TRUE(showsFrame(player.video, 1));

    // A third time: both go on.
    katest::click(120, 100);
    EXPECT_TRUE(player.video.playing);
    EXPECT_EQ(sourceState(), AL_PLAYING);
    audio.stop();
}

TEST_F(KaVideoGlTest, TheExitButtonStaysJustBehindThePlayer)
{
    writeClip();
    katest::writeFlatPng("exit.png", 20, 20, katest::Rgba{200, 0, 0, 255});
    KaVideoPlayer player;
    katest::quietly([&] { player.setVideoFile("clip.ogv"); });
    KaSpriteButton exit;
    exit.load("exit.png");
    exit.setPosition(KaVector3f32(10, 20, 0));
    player.setPosition(KaVector3f32(100, 80, 5));
    player.attachExitButton(&exit);
    EXPECT_EQ(exit.position(), KaVector3f32(10, 20, 4));
    player.setPosition(KaVector3f32(90, 70, 8));
    EXPECT_EQ(exit.position(), KaVector3f32(10, 20, 7));

    // Scaled from the picture's corner; the exit button keeps its size.
    player.setScale(KaVector3f32(2, 2, 1));
    EXPECT_EQ(player.video.sprite.scaleCenter(), KaVector3f32(0, 0, 0));
    EXPECT_EQ(player.button.scale(), KaVector3f32(2, 2, 1));
    EXPECT_EQ(exit.scale(), KaVector3f32(1, 1, 1));
    katest::drawFrame();
    const katest::Rgb c0 = katest::frameColour(0);
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(90 + 120, 70 + 90), KaColor(c0.r, c0.g, c0.b, 255), 8));
    // The button still covers the picture, and only the picture.
    EXPECT_TRUE(player.button.containsPoint(90 + 120, 70 + 90));
    EXPECT_TRUE(player.button.containsPoint(90 + 2, 70 + 2));
    EXPECT_FALSE(player.button.containsPoint(90 - 2, 70 + 2));
    player.attachExitButton(nullptr);
}
