// The full-screen overlays of a game on fixture warps in test time: the
// colour fade and the script functions it calls back, the video screen with
// its subtitles, its skip button and the music it ducks, and the end of the
// game (the score pop-up, its trophy, the closing film and the last
// question).
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "WarpGameFixture.h"
#include "katools/SoundWriter.h"
#include "katools/TheoraWriter.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::scriptNotes;
// Compared whole with scriptNotes(), so a callback that is missing, extra, repeated or out of
// order fails the comparison.
typedef std::vector<std::string> Notes;

// The harness runs in microseconds while the tests think in milliseconds: run(600 * kMs) is 600 ms
// of test time.
const int64_t kMs = 1000;

// The main menu with a picture of its own, so that it shows once up.
const char* const kMainMenuGui =
    "KaLayout{name = \"menu\", sizeType = Percent, size = {1, 1},\n"
    "    KaSpriteLayout{name = \"menuTitle\", image = \"GUI/title.png\", sizeType = Percent, size = {0.2, 0.1}}}\n";
// The video screen with both subtitle lines and their formats.
const char* const kVideoPlayerGui =
    "subtitlesTextFormat = \"[%s]\"\n"
    "synthSubtitlesTextFormat = \"{%s}\"\n"
    "local skip = KaButtonLayout{name = \"skipVideoButton\", sizeType = Percent, size = {0.2, 0.1},\n"
    "    positionType = Percent, position = {0.8, 0.2}, anchor = {0.5, 1}}\n"
    "KaButtonLayout{name = \"videoBackgroundButton\", sizeType = Percent, size = {1, 1},\n"
    "    KaSpriteLayout{name = \"background\", sizeType = Percent, size = {1, 1}},\n"
    "    KaSpriteLayout{name = \"video\", sizeType = Percent, size = {1, 1}},\n"
    "    KaLayout{name = \"subtitlesBackground\", sizeType = Percent, size = {0.8, 0.1}, visible = false},\n"
    "    KaTextLayout{name = \"subtitles\", sizeType = Percent, size = {0.8, 0.1}},\n"
    "    KaTextLayout{name = \"synthSubtitles\", sizeType = Percent, size = {0.8, 0.1}},\n"
    "    skip}\n"
    "KaLayoutAnchorLinearAnimation{name = \"skipDown\", duration = 300, startValue = {0.5, 1},\n"
    "    endValue = {0.5, 0}, curve = {0, 1}, layout = skip}\n"
    "KaLayoutAnchorLinearAnimation{name = \"skipUp\", duration = 300, startValue = {0.5, 0},\n"
    "    endValue = {0.5, 1}, curve = {0, 1}, layout = skip}\n";
// Two lines a short gap apart, then one after a long gap; the second track
// has one line.
const char* const kClipSrt = "1\n00:00:00,100 --> 00:00:00,500\nHello\n\n"
                             "2\n00:00:00,600 --> 00:00:00,900\nWorld\n\n"
                             "3\n00:00:03,500 --> 00:00:03,800\nLate\n";
// Lies inside the first speech line, 200 to 400 ms against 100 to 500, so that at 300 ms both
// tracks show a line together.
const char* const kClipSynthSrt = "1\n00:00:00,200 --> 00:00:00,400\nhum\n";
// The two numbers of textFormat are the score and then the trophy count. The style tag in front is
// markup, and the text read back from the layout is expected without it, as in "80|3". The closing
// film and its sound are named here too, and the quit test expects exactly these paths.
const char* const kPopUpGui =
    "textFormat = \"<section style=\\\"center\\\" />%d|%d\"\n"
    "videoExtro = \"Videos/extro.ogv\"\n"
    "soundExtro = \"Sounds/bell.wav\"\n"
    "KaLayout{name = \"endGamePopUp\", sizeType = Percent, size = {1, 1},\n"
    "    KaTextLayout{name = \"text\", sizeType = Percent, size = {0.5, 0.1}},\n"
    "    KaButtonLayout{name = \"quit\", sizeType = Percent, size = {0.2, 0.1}, positionType = Percent,\n"
    "        position = {0.3, 0.8}},\n"
    "    KaButtonLayout{name = \"questionButton\", sizeType = Percent, size = {0.2, 0.1},\n"
    "        positionType = Percent, position = {0.7, 0.8}}}\n";
// The buttons sit in the inner popUp layout, which can be hidden while the first film or an
// answer's film plays, with the GUI still loaded. There are sounds for the two question films but
// none for the answers: the second sound goes on through those.
const char* const kQuestionGui =
    "videoFirst = \"Videos/first.ogv\"\n"
    "videoSecond = \"Videos/second.ogv\"\n"
    "videoYes = \"Videos/yes.ogv\"\n"
    "videoNo = \"Videos/no.ogv\"\n"
    "soundFirst = \"Sounds/first.wav\"\n"
    "soundSecond = \"Sounds/second.wav\"\n"
    "KaLayout{name = \"EndGameQuestion\", sizeType = Percent, size = {1, 1},\n"
    "    KaLayout{name = \"popUp\", sizeType = Percent, size = {1, 1},\n"
    "        KaButtonLayout{name = \"yesButton\", sizeType = Percent, size = {0.2, 0.1},\n"
    "            positionType = Percent, position = {0.3, 0.8}},\n"
    "        KaButtonLayout{name = \"noButton\", sizeType = Percent, size = {0.2, 0.1},\n"
    "            positionType = Percent, position = {0.7, 0.8}}}}\n";
// A single trophy, the one given for the score, so the catalogue's size is 1 while loaded and 0
// once let go.
const char* const kCatalogue =
    "<Trophies><Trophy id=\"I_trophy_001\" name=\"Score\" description=\"d\" image=\"t\"/></Trophies>\n";

// A 330 Hz sine as a mono wave. 0.3 seconds at 8000 samples a second makes 2400 samples, and the
// peak of 6000 stays well inside the 16-bit range.
std::vector<uint8_t> tone(double seconds)
{
    const uint32_t rate = 8000;
    std::vector<int16_t> samples(size_t(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(6000.0 * std::sin(6.2831853 * 330.0 * double(i) / rate));
    return katools::pcmWave(1, rate, samples);
}

// Only the frame count is set; the rest keeps the writer's defaults. At 25 frames a second, 5
// frames last 200 ms, which the waits in the tests below have to exceed.
std::vector<uint8_t> clip(uint32_t frames)
{
    katools::TheoraVideo video;
    video.frames = frames;
    return katools::encodeTheora(video);
}

// The last text each subtitle track gave the screen.
struct LineRecorder
{
    // Empty both before the first line and after a line has been cleared, so a step that expects
    // no text can compare with "" in either case.
    std::string speech, synth;
    bool onSpeech(KaString text)
    {
        speech = text.c_str();
        return false;
    }
    bool onSynth(KaString text)
    {
        synth = text.c_str();
        return false;
    }
};

// What the video signals carried, in order.
struct VideoRecorder
{
    // Both signals write to the same list, which is what lets a test check that "stopped" comes
    // before "finished".
    Notes events;
    bool onStopped(KaString path)
    {
        events.push_back(std::string("stopped ") + path.c_str());
        return false;
    }
    bool onFinished(KaString path)
    {
        events.push_back(std::string("finished ") + path.c_str());
        return false;
    }
};

// Adds the overlays' GUI scripts, clips and sounds to the game on fixture warps, and listens to
// the video player's two signals for the whole of each test.
class ScreenOverlaysGlTest : public katest::WarpGameTest
{
protected:
    // The data is written before the base class's SetUp and startGame, so whatever they load from
    // it is already there.
    void SetUp() override
    {
        folders.writeData("GUI/MainMenu.lua", kMainMenuGui);
        const katest::Bytes title = katest::patternPng({16, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        katest::writeFile(folders.data + "/GUI/title.png", std::string(title.begin(), title.end()));
        folders.writeData("VideoPlayer/VideoPlayer.lua", kVideoPlayerGui);
        folders.writeData("Videos/clip.srt", kClipSrt);
        folders.writeData("Videos/clip_synth.srt", kClipSynthSrt);
        folders.writeData("GUI/EndGamePopUp.lua", kPopUpGui);
        folders.writeData("GUI/EndGameQuestion.lua", kQuestionGui);
        folders.writeData("TrophiesBrowser/Trophies/Trophies.xml", kCatalogue);
        // Four seconds at 25 frames a second; the others a fifth of one.
        katest::writeFile(folders.data + "/Videos/clip.ogv", clip(100));
        for (const char* name : {"extro", "first", "second", "yes", "no"})
            katest::writeFile(folders.data + "/Videos/" + name + ".ogv", clip(5));
        katest::writeFile(folders.data + "/Sounds/first.wav", tone(0.3));
        katest::writeFile(folders.data + "/Sounds/second.wav", tone(0.3));
        WarpGameTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a game that never came up.
        if (HasFatalFailure())
            return;
        startGame();
        // Drops what the start of the game may have noted, so each test compares only its own
        // callbacks.
        scriptNotes().clear();
        VideoPlayer& player = app().videoPlayer();
        player.onVideoStoppedSignal.add(&recorder, &VideoRecorder::onStopped, 0.0f);
        player.onVideoFinishedSignal.add(&recorder, &VideoRecorder::onFinished, 0.0f);
    }

    void TearDown() override
    {
        // There may be no application left, or none yet after a failed SetUp. The handlers point
        // into this fixture, so they are taken off while the player is still there and before the
        // recorder goes.
        if (Application* application = Application::instance()) {
            application->videoPlayer().onVideoStoppedSignal.remove(&recorder, &VideoRecorder::onStopped, 0.0f);
            application->videoPlayer().onVideoFinishedSignal.remove(&recorder, &VideoRecorder::onFinished, 0.0f);
        }
        WarpGameTest::TearDown();
    }

    // A missing widget gives "(none)" rather than an empty text, so that a test expecting ""
    // cannot pass because the widget was not found.
    std::string textOf(KaLuaGUI& gui, const char* name)
    {
        KaITextLayout* text = gui.textLayout(name);
        return text ? text->text().c_str() : "(none)";
    }

    VideoPlayer& player() { return app().videoPlayer(); }
    // A name the GUI does not have counts as not visible instead of crashing the test.
    bool visible(KaLuaGUI& gui, const char* name)
    {
        KaILayout* layout = gui.layout(name);
        return layout && layout->visible();
    }

    VideoRecorder recorder;
};

// ------------------------------------------------------------------ fades

TEST_F(ScreenOverlaysGlTest, AFadeCallsItsFunctionBackOnceItEnds)
{
    // All three are defined, so a call to the wrong one shows up in the notes as well.
    defineCallbacks({"OnFadeToBlackFinished", "OnFadeFromBlackFinished", "OnFadeFinished"});
    FadeTransition& fade = app().fadeTransition();
    const KaColor clear(0, 0, 0, 0);
    const KaColor black(0, 0, 0, 255);
    struct Case
    {
        const char* what;
        float duration;
        // Notes right after the call, and after 600 ms.
        Notes atOnce;
        // The notes are not cleared between the two checks, so this list includes what atOnce had;
        // a callback run a second time would make it one longer.
        Notes later;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"0 ms: over within the call", 0.0f, {"OnFadeToBlackFinished"}, {"OnFadeToBlackFinished"}},
        {"NaN counts as 0", nan, {"OnFadeToBlackFinished"}, {"OnFadeToBlackFinished"}},
        {"below 0 counts as 0", -40.0f, {"OnFadeToBlackFinished"}, {"OnFadeToBlackFinished"}},
        {"infinite counts as 0", std::numeric_limits<float>::infinity(), {"OnFadeToBlackFinished"},
         {"OnFadeToBlackFinished"}},
        {"500 ms", 500.0f, {}, {"OnFadeToBlackFinished"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scriptNotes().clear();
        fade.fadeToColor(c.duration, clear, black, "OnFadeToBlackFinished");
        EXPECT_EQ(scriptNotes(), c.atOnce);
        // A fade that has already called back is over and hidden. Of these cases only the 500 ms
        // one is still on screen here.
        EXPECT_EQ(fade.visible(), c.atOnce.empty());
        ASSERT_TRUE(harness->run(600 * kMs));
        EXPECT_EQ(scriptNotes(), c.later);
        EXPECT_FALSE(fade.visible());
        // The name is let go together with its callback, so nothing is left for a later fade to
        // call by mistake.
        EXPECT_TRUE(fade.callbackName.isEmpty());
    }

    // A fade asked for during another is dropped with its callback; an
    // empty name runs "OnFadeFinished".
    scriptNotes().clear();
    // Timeline: this fade runs from 0 to 300 ms. The request at 100 ms would finish within its own
    // call if it were taken, so the absence of "OnFadeFromBlackFinished" shows that it was
    // dropped. At 500 ms the first fade is over and the last request is accepted.
    fade.fadeToColor(300.0f, clear, black, "OnFadeToBlackFinished");
    ASSERT_TRUE(harness->run(100 * kMs));
    fade.fadeToColor(0.0f, black, clear, "OnFadeFromBlackFinished");
    ASSERT_TRUE(harness->run(400 * kMs));
    fade.fadeToColor(0.0f, black, clear, "");
    EXPECT_EQ(scriptNotes(), (Notes{"OnFadeToBlackFinished", "OnFadeFinished"}));
}

// The same click is made during the fade and after it. Only the second opens the bag, which puts
// the first one's lack of effect down to the fade.
TEST_F(ScreenOverlaysGlTest, AFadeLiesOverEverythingAndSwallowsTheClicks)
{
    defineCallbacks({"OnFadeToBlackFinished"});
    FadeTransition& fade = app().fadeTransition();
    fade.fadeToColor(1000.0f, KaColor(0, 0, 0, 0), KaColor(0, 0, 0, 255), "OnFadeToBlackFinished");
    ASSERT_TRUE(harness->run(500 * kMs));
    // Halfway: the white pixel is half covered by black.
    const KaColor half = fade.colorSprite.color();
    // Both end colours are black, so only the alpha moves: half of 255 is about 128. The margin of
    // 12 is worth some 47 ms of a 1000 ms fade, enough for the run to end on a frame a little off
    // the middle.
    EXPECT_EQ(int(half.r), 0);
    EXPECT_NEAR(int(half.a), 128, 12);
    // Over everything attached to the window before it.
    KaArray<KaI3DObject2*>& siblings = fade.parent()->children();
    // Checked first because size() - 1 on an empty list would wrap to a huge index.
    ASSERT_GT(siblings.size(), 0u);
    // The last child lies on top of its siblings, so the fade has to be at the end of the list.
    EXPECT_EQ(siblings[siblings.size() - 1], static_cast<KaI3DObject2*>(&fade));
    ASSERT_TRUE(harness->click("inventoryButton"));
    EXPECT_FALSE(game().inventoryMenu.isOpened());
    ASSERT_TRUE(harness->run(600 * kMs));
    EXPECT_EQ(scriptNotes(), Notes{"OnFadeToBlackFinished"});
    ASSERT_TRUE(harness->click("inventoryButton"));
    EXPECT_TRUE(game().inventoryMenu.isOpened());
}

// ----------------------------------------------------------------- movies

TEST_F(ScreenOverlaysGlTest, SubtitlesShowAtTheirTimesOnlyWithTheOption)
{
    // A local object: it has to be taken off both signals at the end, before it goes out of scope.
    LineRecorder lines;
    player().subtitles.onTextChanged.add(&lines, &LineRecorder::onSpeech, 0.0f);
    player().synthSubtitles.onTextChanged.add(&lines, &LineRecorder::onSynth, 0.0f);
    for (bool option : {true, false}) {
        SCOPED_TRACE(option);
        // Clears the texts of the previous pass. The object keeps its address, so the handlers
        // added above stay valid.
        lines = LineRecorder();
        // Set before the movie starts, as the lines are read when it is started: right after the
        // call there are three and one, or none with the option off. The call names no subtitle
        // file; the lines are those of clip.srt and clip_synth.srt beside the clip.
        app().options().subtitles = option;
        player().playMovie("Videos/clip.ogv", "Sounds/bell.wav", "", "");
        EXPECT_EQ(player().soundTrack.channelName(), "video");
        EXPECT_FLOAT_EQ(app().musicVolumeFactor(), 0.0f);
        EXPECT_EQ(player().subtitles.lines.size(), option ? 3u : 0u);
        EXPECT_EQ(player().synthSubtitles.lines.size(), option ? 1u : 0u);
        struct Step
        {
            // Milliseconds since the movie started, not since the step before.
            int64_t at;
            const char* speech;
            const char* synth;
            bool backdrop;
        };
        // The backdrop stays across the short gap and goes over the long one.
        const Step steps[] = {{50, "", "", false},          {300, "[Hello<br/>]", "{hum<br/>}", true},
                              {550, "", "", true},          {700, "[World<br/>]", "", true},
                              {1200, "", "", false},        {3600, "[Late<br/>]", "", true}};
        // Turns the absolute times into waits: the step at 300 ms runs only the 250 ms left after
        // the one at 50 ms.
        int64_t elapsed = 0;
        for (const Step& s : steps) {
            ASSERT_TRUE(harness->run((s.at - elapsed) * kMs));
            elapsed = s.at;
            SCOPED_TRACE(s.at);
            // The track's format filled with the line; the layouts show it.
            EXPECT_EQ(lines.speech, option ? s.speech : "");
            EXPECT_EQ(lines.synth, option ? s.synth : "");
            // The exact text is checked through the signal; of the layouts it is only asked
            // whether they are empty when the track is.
            EXPECT_EQ(textOf(player().gui, "subtitles").empty(), lines.speech.empty());
            EXPECT_EQ(textOf(player().gui, "synthSubtitles").empty(), lines.synth.empty());
            EXPECT_EQ(visible(player().gui, "subtitlesBackground"), option && s.backdrop);
        }
        // From 3600 to 4200 ms, past the clip's end at 4000, so the player has closed itself and
        // the music is back at full volume.
        ASSERT_TRUE(harness->run(600 * kMs));
        EXPECT_FALSE(player().visible());
        EXPECT_FLOAT_EQ(app().musicVolumeFactor(), 1.0f);
        EXPECT_EQ(textOf(player().gui, "subtitles"), "");
    }
    // The second pass left the option off.
    app().options().subtitles = true;
    player().subtitles.onTextChanged.remove(&lines, &LineRecorder::onSpeech, 0.0f);
    player().synthSubtitles.onTextChanged.remove(&lines, &LineRecorder::onSynth, 0.0f);
}

// A movie that plays to its end signals "stopped" and then "finished"; one replaced by another
// signals only "stopped". The script's OnMovieFinished is called in both cases, with the movie's
// path.
TEST_F(ScreenOverlaysGlTest, AMovieEndsStoppedThenFinishedAndANewOneStopsTheOldOne)
{
    defineCallbacks({"OnMovieFinished"});
    player().playMovie("Videos/clip.ogv", "Sounds/bell.wav", "", "");
    ASSERT_TRUE(harness->step());
    EXPECT_TRUE(player().soundTrack.isPlaying());
    // A second movie without a sound: the first one's stops, nothing plays
    // in its place, and the screen counts as playing while the frames run.
    player().playMovie("Videos/yes.ogv", "", "", "");
    // Checked before any frame has run: the old movie's callback is made within the call that
    // starts the new one.
    EXPECT_EQ(scriptNotes(), Notes{"OnMovieFinished Videos/clip.ogv"});
    EXPECT_FALSE(player().soundTrack.isPlaying());
    EXPECT_TRUE(player().isPlaying());
    // The clip lasts 200 ms, so it is well over by then.
    ASSERT_TRUE(harness->run(500 * kMs));
    EXPECT_EQ(recorder.events, (Notes{"stopped Videos/clip.ogv", "stopped Videos/yes.ogv", "finished Videos/yes.ogv"}));
    EXPECT_EQ(scriptNotes(), (Notes{"OnMovieFinished Videos/clip.ogv", "OnMovieFinished Videos/yes.ogv"}));
    EXPECT_FALSE(player().isPlaying());

    // A clip that cannot be opened ends at once as if played through, and
    // the music comes back.
    recorder.events.clear();
    // No frame is run before the checks: both signals and the return of the music happen within
    // the call.
    player().playMovie("Videos/missing.ogv", "", "", "");
    EXPECT_EQ(recorder.events, (Notes{"stopped Videos/missing.ogv", "finished Videos/missing.ogv"}));
    EXPECT_FLOAT_EQ(app().musicVolumeFactor(), 1.0f);
    EXPECT_FALSE(player().visible());
}

// The button's state is read from its anchor: y is 1 when it is away and 0 when it has arrived,
// and each slide takes 300 ms. First the skip-warp mode is tried, without a movie, then a movie
// with skipping forbidden and allowed again.
TEST_F(ScreenOverlaysGlTest, TheSkipButtonSlidesInStaysThreeSecondsAndIgnoresClicksWhileSliding)
{
    defineCallbacks({"OnMovieFinished", "OnSkipWarp"});
    KaButtonLayout* skip = player().gui.buttonLayout("skipVideoButton");
    ASSERT_NE(skip, nullptr);
    player().showSkipWarp(true);
    ASSERT_TRUE(harness->step());
    EXPECT_FALSE(visible(player().gui, "background"));
    struct Step
    {
        const char* what;
        bool click;
        // Milliseconds run after the click, or after the previous step when there is none.
        int64_t then;
        // The anchor's y after it.
        float anchor;
    };
    // Adding up the waits: the slide in ends at 300 ms, so the 3 s stay lasts until 3300. The
    // third check falls at 3200, with the button still there, and the fourth at 3700, after the
    // slide out has ended at 3600. The last two steps are only 400 ms apart, so there it is the
    // click and not the timer that sends it away.
    const Step steps[] = {
        {"a click slides it in", true, 100, 0.5f},
        {"a click while it slides changes nothing", true, 400, 0.0f},
        {"it stays 3 s after it arrived", false, 2700, 0.0f},
        {"then slides out", false, 500, 1.0f},
        {"a click brings it back", true, 400, 0.0f},
        {"a click on screen sends it out early", true, 400, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.click) {
            ASSERT_TRUE(harness->click("videoBackgroundButton"));
        }
        ASSERT_TRUE(harness->run(s.then * kMs));
        // The wide margin covers the frames a click may take and the check made in mid-slide:
        // after 100 of 300 ms a straight slide stands at 0.67, within 0.2 of the expected 0.5.
        EXPECT_NEAR(skip->anchor().y, s.anchor, 0.2f);
    }
    // In skip-warp mode the skip only tells the script.
    ASSERT_TRUE(harness->click("videoBackgroundButton"));
    // Longer than the slide of 300 ms, because a click on the button while it still moves would be
    // ignored.
    ASSERT_TRUE(harness->run(400 * kMs));
    ASSERT_TRUE(harness->click("skipVideoButton"));
    EXPECT_EQ(scriptNotes(), Notes{"OnSkipWarp"});
    EXPECT_FALSE(player().visible());
    // No movie was playing, so neither signal is sent: the script's OnSkipWarp is the only sign of
    // the skip.
    EXPECT_TRUE(recorder.events.empty());

    // Skipping forbidden: the background takes no click.
    player().playMovie("Videos/clip.ogv", "", "", "");
    player().setSkipEnabled(false);
    ASSERT_TRUE(harness->step());
    // The result is not asserted, since the button is not expected to take this click; what counts
    // is that the skip button stays hidden.
    harness->click("videoBackgroundButton");
    ASSERT_TRUE(harness->run(400 * kMs));
    EXPECT_FALSE(skip->visible());
    // Allowed again: a click and a validation skip the movie.
    player().setSkipEnabled(true);
    ASSERT_TRUE(harness->click("videoBackgroundButton"));
    ASSERT_TRUE(harness->run(400 * kMs));
    ASSERT_TRUE(harness->click("skipVideoButton"));
    // The notes were not cleared, so the skip-warp note from above still leads the list.
    EXPECT_EQ(scriptNotes(), (Notes{"OnSkipWarp", "OnMovieFinished Videos/clip.ogv"}));
    // A skipped movie is stopped but not finished; code that must run only after a full viewing
    // can rely on the second signal.
    EXPECT_EQ(recorder.events, Notes{"stopped Videos/clip.ogv"});
}

// -------------------------------------------------------- the end of game

class EndOfGameGlTest : public ScreenOverlaysGlTest
{
protected:
    // Out of the game with those best scores, trophies and game score, the
    // main menu entered, then the pop-up.
    void finish(int best, int prologueBest, int trophies, uint32_t score)
    {
        // The order matters: the game is left first, then the profile's files are written, and
        // only then are the menu and the pop-up entered, so that they find these values. The score
        // of the game just played is set on the game itself, not through a file.
        leaveGame();
        writeProfileFile("best_score.xml", "<BestScore value=\"" + std::to_string(best) + "\" />\n");
        writeProfileFile("prologue_best_score.xml",
                         "<BestScore value=\"" + std::to_string(prologueBest) + "\" />\n");
        std::string won;
        // The ids T0, T1 and so on are not in the catalogue and differ from the score trophy's, so
        // they add to the count without being taken for it.
        for (int i = 0; i < trophies; ++i)
            won += "<Trophy id=\"T" + std::to_string(i) + "\" />";
        writeProfileFile("trophies.xml", "<TrophiesBrowser><GameVersion major=\"1\" minor=\"0\" />" + won +
                                             "</TrophiesBrowser>\n");
        game().score = score;
        app().mainMenu().enter();
        app().endGamePopUp().enter();
        ASSERT_TRUE(harness->step());
    }
    int wonCount(const std::string& id)
    {
        // Counts the id in the file rather than asking whether it is there, so a trophy stored
        // twice gives 2. The quotes are part of the search, which keeps a longer id beginning the
        // same way from matching.
        const std::string file = readProfileFile("trophies.xml");
        int n = 0;
        for (size_t at = file.find("\"" + id + "\""); at != std::string::npos;
             at = file.find("\"" + id + "\"", at + 1))
            ++n;
        return n;
    }
};

// The trophy depends on the best score plus the prologue's best, while the line shows the current
// score plus the prologue's best, and a trophy won at that moment is already in its count.
TEST_F(EndOfGameGlTest, TheScoreTrophyComesAt300AndTheLineCountsIt)
{
    struct Case
    {
        int best, prologueBest, trophies;
        uint32_t score;
        int won;
        const char* text;
    };
    // First case: 250 + 50 reaches 300, so the trophy is won, and the line reads 30 + 50 = 80 with
    // 2 + 1 = 3 trophies. In the second 249 + 50 is 299, one short, and the count stays 2. In the
    // third the total is 140, and the line shows 120 + 40 = 160.
    const Case cases[] = {
        {250, 50, 2, 30, 1, "80|3"},
        {249, 50, 2, 30, 0, "80|2"},
        {100, 40, 5, 120, 0, "160|5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        finish(c.best, c.prologueBest, c.trophies, c.score);
        EXPECT_EQ(wonCount("I_trophy_001"), c.won);
        EXPECT_EQ(textOf(app().endGamePopUp().gui, "text"), c.text);
        app().endGamePopUp().leave();
        ASSERT_TRUE(harness->step());
        // finish() begins by leaving a game, so one has to be running again before the next case.
        startGame();
    }
    // Awarded once, however often the game is finished.
    finish(250, 50, 0, 0);
    app().endGamePopUp().leave();
    ASSERT_TRUE(harness->step());
    startGame();
    // Reaches 300 again, this time from the best score alone.
    finish(300, 0, 0, 0);
    EXPECT_EQ(wonCount("I_trophy_001"), 1);

    // Leaving lets the catalogue go but not the profile's won list.
    TrophiesBrowser& trophies = game().inventoryMenu.trophiesBrowser;
    // Makes sure the catalogue was loaded, as otherwise the 0 after leaving would prove nothing.
    ASSERT_EQ(trophies.mTrophies.size(), 1u);
    app().endGamePopUp().leave();
    EXPECT_EQ(trophies.mTrophies.size(), 0u);
    EXPECT_TRUE(trophies.isTrophyWon("I_trophy_001"));
    // The won list knows only ids. The trophy's data belongs to the catalogue and can no longer be
    // found once that is gone, though the trophy still counts as won.
    EXPECT_FALSE(trophies.trophyData("I_trophy_001"));
}

// The main menu was entered before the pop-up and waits beneath it and the film, so it shows as
// soon as the film is over.
TEST_F(EndOfGameGlTest, QuitPlaysTheClosingFilmThenTheMainMenuIsOnScreen)
{
    finish(10, 10, 0, 5);
    EXPECT_TRUE(harness->shows("endGamePopUp"));
    ASSERT_TRUE(harness->click("quit"));
    EXPECT_EQ(player().currentVideo, "Videos/extro.ogv");
    EXPECT_TRUE(player().soundTrack.isPlaying());
    EXPECT_EQ(KaString(player().soundTrack.filePath()), "Sounds/bell.wav");
    ASSERT_TRUE(harness->step());
    EXPECT_FALSE(harness->shows("endGamePopUp"));
    // More than twice the closing film's 200 ms.
    ASSERT_TRUE(harness->run(500 * kMs));
    EXPECT_EQ(recorder.events, (Notes{"stopped Videos/extro.ogv", "finished Videos/extro.ogv"}));
    EXPECT_FALSE(player().visible());
    EXPECT_TRUE(harness->shows("menu"));
}

// Follows the whole question: the first film without buttons, the second one repeated with them,
// then the answer's film and the main menu.
TEST_F(EndOfGameGlTest, TheQuestionLoopsItsSecondFilmUntilAnAnswerThenTheMainMenu)
{
    finish(10, 10, 0, 5);
    ASSERT_TRUE(harness->click("questionButton"));
    EndGameQuestion& question = app().endGameQuestion();
    ASSERT_TRUE(question.gui.loaded);
    EXPECT_EQ(player().currentVideo, "Videos/first.ogv");
    EXPECT_FALSE(visible(question.gui, "popUp"));
    // The first sound plays once; only the second one loops, and it starts when the first has
    // ended.
    EXPECT_FALSE(question.music.isLooping());
    // The first film ends: the second loops under the question.
    for (int loop = 0; loop < 3; ++loop) {
        // The films last 200 ms each and the checks come 300, 600 and 900 ms after the start.
        // Played only once, the second film would be over at about 400 ms, so finding it at the
        // later checks means that it was started again.
        SCOPED_TRACE(loop);
        ASSERT_TRUE(harness->run(300 * kMs));
        EXPECT_EQ(player().currentVideo, "Videos/second.ogv");
        EXPECT_TRUE(visible(question.gui, "popUp"));
        // With the background disabled no click can bring in the skip button, so the player has to
        // answer to get on.
        EXPECT_EQ(player().gui.buttonLayout("videoBackgroundButton")->state(), KaButtonLayout::Disabled);
    }
    // The first sound has ended: the second loops.
    EXPECT_EQ(KaString(question.music.filePath()), "Sounds/second.wav");
    EXPECT_TRUE(question.music.isLooping());
    EXPECT_TRUE(question.music.isPlaying());

    ASSERT_TRUE(harness->click("yesButton"));
    EXPECT_EQ(player().currentVideo, "Videos/yes.ogv");
    EXPECT_FALSE(visible(question.gui, "popUp"));
    // The answer has no sound of its own, so the second one keeps playing under its film and stops
    // only when the question closes.
    EXPECT_TRUE(question.music.isPlaying());
    // Twice the length of the answer's film; by then the question has unloaded its GUI and given
    // the screen back to the menu.
    ASSERT_TRUE(harness->run(400 * kMs));
    EXPECT_FALSE(question.gui.loaded);
    EXPECT_FALSE(question.music.isPlaying());
    EXPECT_FALSE(player().visible());
    EXPECT_TRUE(harness->shows("menu"));
}

} // namespace
