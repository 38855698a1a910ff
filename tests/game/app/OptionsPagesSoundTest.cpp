// The options page and the pages it leads to, on fixture scripts and a
// recording context: the boxes of the game options and their flags, the
// difficulty rule by platform, the gauges and steps of the audio options
// with their test sounds, the credits' award, and the staggered entrance on
// a driven clock.
#include <AL/al.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "foundation/KaObject.h"
#include "katools/SoundWriter.h"
#include "media/KaSoundManager.h"
#include "menus/GlobalMenu.h"
#include "menus/MenuTransition.h"
#include "menus/OptionsPages.h"
#include "ui/KaCheckboxLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;
// The cast in ActiveRollOver and its fellows matters here: a state carries both whether the box is
// ticked and how it is drawn, so two different states can mean the same setting.
typedef KaCheckboxLayout::State State;
// Spells out the expected list when it is compared with context.calls, so a test checks the order
// and number of the calls and not just their presence.
typedef std::vector<std::string> Calls;

// These names must stay equal to the ones the tests pass to setBox, since gameScript builds its
// widgets from this list and the hover loop walks it.
const char* const kBoxes[] = {"permanentHelp", "inverseLook", "difficulty", "subtitles"};

// The trailing comma and newline let the results be joined inside a KaLayout table; Lua accepts a
// comma after the last entry too.
std::string button(const std::string& name)
{
    return "KaButtonLayout{name = '" + name + "'},\n";
}

// The root name and the button names are the ones the tests look up and click, so a rename has to
// be made in both places.
std::string optionsScript()
{
    return "musicPath = 'Sounds/menu.ogg'\nKaLayout{name = 'options',\n" + button("quitButton") +
           button("creditsButton") + button("generalOptionsButton") + button("audioOptionsButton") + "}\n";
}

std::string gameScript()
{
    std::string s = "musicPath = 'Sounds/menu.ogg'\nKaLayout{name = 'optionsGame',\n" + button("quitButton");
    for (const char* box : kBoxes)
        s += std::string("KaCheckboxLayout{name = '") + box + "'},\n";
    return s + "}\n";
}

// "dialog": ten segments, each with its unlit picture; "video": ten, only
// the even ones with one; "music": four; "sfx": none.
std::string audioScript(const std::string& dialogTest)
{
    // dialogTest goes in as raw Lua source, so the caller brings the quotes: "'Sounds/dialog.ogg'"
    // gives a string, while "nil" and "3" give a missing path and a number.
    std::string s = "musicPath = 'Sounds/menu.ogg'\ndialogTestPath = " + dialogTest +
                    "\nvideoTestPath = 'Sounds/video.ogg'\nKaLayout{name = 'optionsAudio',\n" + button("quitButton");
    // The names follow the pattern channel + "VolumePlusButton" or "VolumeMinusButton", which the
    // step test rebuilds when it clicks.
    for (const char* channel : {"sfx", "music", "dialog", "video"}) {
        s += button(std::string(channel) + "VolumeMinusButton") + button(std::string(channel) + "VolumePlusButton");
        s += std::string("KaLayout{name = '") + channel + "Sprite'},\n";
    }
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        s += "KaLayout{name = 'dialogVolumeSprite" + n + "'}, KaLayout{name = 'dialogVolumeSprite" + n + "Off'},\n";
        s += "KaLayout{name = 'videoVolumeSprite" + n + "'},\n";
        // Only segments 0, 2, 4, 6 and 8 of the video gauge get an unlit picture, so the page has
        // to cope with segments that have none.
        if (i % 2 == 0)
            s += "KaLayout{name = 'videoVolumeSprite" + n + "Off'},\n";
    }
    for (int i = 0; i < 4; ++i)
        s += "KaLayout{name = 'musicVolumeSprite" + std::to_string(i) + "'},\n";
    return s + "}\n";
}

// The scroll lasts 1000 ms on the driven clock. Ten steps of 100000 microseconds reach its end,
// and the tests take eleven to be past it.
std::string creditsScript()
{
    return "musicPath = 'Sounds/menu.ogg'\n"
           "KaLayout{name = 'menu', KaLayout{name = 'text'}, KaButtonLayout{name = 'quitButton2'}}\n"
           "KaLayoutPositionLinearAnimation{name = 'scrollTextPositionAnim', duration = 1000,\n"
           "  startValue = {0, 100}, endValue = {0, -100}, curve = {0, 1}}\n"
           "KaLayoutAnchorLinearAnimation{name = 'scrollTextAnchorAnim', duration = 1000,\n"
           "  startValue = {0.5, 0}, endValue = {0.5, 1}, curve = {0, 1}}\n";
}

// Each test gets its own scripts, test sounds, pages and recording context. The pages are built
// but not entered, so a test can still change the options or the scripts before it calls enter.
class OptionsPagesSoundTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        writeScripts("'Sounds/dialog.ogg'");
        tone("Sounds/dialog.ogg", 440.0f);
        tone("Sounds/video.ogg", 660.0f);
        context.profile = 0;
        // Built in order of dependence: the transition takes the context, the background takes
        // both, and the pages take all three by reference. Nothing may be made before what it
        // refers to.
        transition.reset(new MenuTransition(context));
        background.reset(new GlobalMenu(context, *transition));
        pages.reset(new katest::OptionsPages(context, *transition, *background));
        // Gives the clock its first frame at time 0, so that later steps are measured from a known
        // start.
        clock.frame(now);
    }

    void TearDown() override
    {
        // The pages go first because they refer to the background and the transition, which go
        // next. Pending objects are deleted after all three, so that what their release left
        // behind goes too. The sound manager is dropped last, so no channel volume carries over to
        // the next test.
        quietly([this] {
            pages.reset();
            background.reset();
            transition.reset();
            KaObject::deletePendingObjects();
            KaSoundManager::deleteInstance();
        });
        FreshUserTest::TearDown();
    }

    // Can be called again within a test to replace the dialog path; the new text counts from the
    // next time a page is entered.
    void writeScripts(const std::string& dialogTest)
    {
        katest::writeFile(work + "/GUI/OptionsMenu.lua", optionsScript());
        katest::writeFile(work + "/GUI/OptionsGameMenu.lua", gameScript());
        katest::writeFile(work + "/GUI/OptionsAudioMenu.lua", audioScript(dialogTest));
        katest::writeFile(work + "/GUI/Credits.lua", creditsScript());
    }

    // Writes one second of a mono sine at half amplitude as a Vorbis file: as many samples as the
    // rate, with 6.2831853 for a full turn. At 440 Hz a cycle takes about 50 samples. The sound
    // has to last long enough to be still playing when a test asks isPlaying right after a click.
    void tone(const std::string& name, float pitch)
    {
        const long rate = 22050;
        std::vector<float> samples(static_cast<size_t>(rate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(6.2831853f * pitch * float(i) / float(rate));
        katest::writeFile(work + "/" + name, katools::encodeVorbis(1, rate, samples));
    }

    // Takes microseconds and adds them to the running time: step(100000) moves the clock on by 100
    // ms. Animations advance only through this call, so no test depends on wall time.
    void step(int64_t us)
    {
        now += us;
        clock.frame(now);
    }

    KaCheckboxLayout* box(const char* name) { return pages->game.gui.checkboxLayout(name); }
    // The state goes through the widget and not straight to the page's handler, so the connection
    // between the two is tested as well. The page must have been entered, as the box found is used
    // without a check.
    void setBox(const char* name, State state)
    {
        quietly([&] { box(name)->setState(state); });
    }
    // Fires the button's signal directly, with no pointer or clock involved, and the page's
    // handler has run by the time it returns. The button must exist in a loaded GUI.
    void click(KaLuaGUI& gui, const std::string& name)
    {
        quietly([&] { gui.buttonLayout(name.c_str())->onValidatedSignal.call(); });
    }

    // The lit segments of a gauge, and whether each unlit picture shows the
    // opposite of its segment.
    int lit(const char* channel)
    {
        int count = 0;
        for (int i = 0; i < 10; ++i) {
            const std::string name = channel + std::string("VolumeSprite") + std::to_string(i);
            KaILayout* segment = pages->audio.gui.layout(name.c_str());
            // A gauge may have fewer than ten segments: "music" stops here at i = 4, and "sfx",
            // which has none, at i = 0 with a count of 0.
            if (!segment)
                break;
            if (segment->visible())
                ++count;
            // The unlit picture is optional, as on the odd video segments; where it exists,
            // exactly one of the two may be visible.
            if (KaILayout* off = pages->audio.gui.layout((name + "Off").c_str())) {
                EXPECT_NE(off->visible(), segment->visible()) << name;
            }
        }
        return count;
    }

    // Both helpers ask for the instance at each call, so they keep working after a test has
    // deleted the manager to forget the volumes.
    float volume(const char* channel) { return KaSoundManager::instance()->channelVolume(channel); }
    void setVolume(const char* channel, float v) { KaSoundManager::instance()->setChannelVolume(channel, v); }

    // Declared before the pointers so that it is destroyed after them: the transition, the
    // background and the pages all refer to it.
    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    std::unique_ptr<GlobalMenu> background;
    std::unique_ptr<katest::OptionsPages> pages;
    katest::DrivenAnimationClock clock;
    // Microseconds since the start of the test; it only grows, through step.
    int64_t now = 0;
};

// ---------------------------------------------------------------------------
// The game options

TEST_F(OptionsPagesSoundTest, EachBoxStateSetsItsFlagAndTwoBoxesReadInverted)
{
    struct Case
    {
        State state;
        bool active;
    };
    // The six states make three pairs, one ticked and one cleared each: being disabled or hovered
    // over must not change what the box means.
    const Case cases[] = {{KaCheckboxLayout::Active, true},           {KaCheckboxLayout::Unactive, false},
                          {KaCheckboxLayout::ActiveDisabled, true},   {KaCheckboxLayout::UnactiveDisabled, false},
                          {KaCheckboxLayout::ActiveRollOver, true},   {KaCheckboxLayout::UnactiveRollOver, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(OptionsGameMenu::isActive(c.state), c.active);
        GameOptions& o = context.gameOptions;
        // Starts each case from the default options, so a flag left by the case before cannot pass
        // for one set by this case.
        o = GameOptions();
        pages->game.onPermanentHelpChanged(c.state);
        EXPECT_EQ(o.markers, c.active);
        EXPECT_EQ(o.contextualCursor, !c.active);
        pages->game.onInverseLookChanged(c.state);
        // Inverted: a ticked box means the flag is off. The difficulty box reads the same way, so
        // ticked stands for false there too.
        EXPECT_EQ(o.inverseLook, !c.active);
        pages->game.onSubtitlesChanged(c.state);
        EXPECT_EQ(o.subtitles, c.active);
        // The page's last view agrees, so the rule does not act.
        pages->game.lastDifficulty = !c.active;
        pages->game.onDifficultyChanged(c.state);
        EXPECT_EQ(o.difficulty, !c.active);
        EXPECT_EQ(pages->game.lastDifficulty, !c.active);
    }
}

TEST_F(OptionsPagesSoundTest, TheBoxesShowTheFlagsAndOnlyLeavingWritesThem)
{
    GameOptions& o = context.gameOptions;
    // Chosen so that all four boxes must come up cleared: help and subtitles because their flags
    // are false, inverse look and difficulty because theirs are true and read inverted.
    o.markers = false;
    o.contextualCursor = true;
    o.inverseLook = true;
    o.difficulty = true;
    o.subtitles = false;
    const std::string log = katest::capturedStdout([this] { pages->game.enter(1); });
    EXPECT_NE(log.find("[OptionsGameMenu] enter\n"), std::string::npos);
    EXPECT_EQ(box("permanentHelp")->state(), KaCheckboxLayout::Unactive);
    EXPECT_EQ(box("inverseLook")->state(), KaCheckboxLayout::Unactive);
    EXPECT_EQ(box("difficulty")->state(), KaCheckboxLayout::Unactive);
    EXPECT_EQ(box("subtitles")->state(), KaCheckboxLayout::Unactive);
    // Showing them changed nothing, and the Difficulty 1 left the help alone.
    EXPECT_FALSE(o.markers);
    EXPECT_TRUE(o.contextualCursor);
    // Entering the page starts its music and does nothing else the context records; above all, it
    // writes no options.
    EXPECT_EQ(context.calls, (Calls{"playMusic Sounds/menu.ogg -1"}));

    // Hovering over each box changes no flag.
    for (const char* name : kBoxes) {
        setBox(name, KaCheckboxLayout::UnactiveRollOver);
        setBox(name, KaCheckboxLayout::Unactive);
    }
    EXPECT_FALSE(o.markers);
    EXPECT_TRUE(o.inverseLook);
    EXPECT_TRUE(o.difficulty);
    EXPECT_FALSE(o.subtitles);

    // The hovered state is what a click under the pointer gives. Ticking sets subtitles to true
    // but inverseLook to false, and the call count below shows that neither change was written
    // yet.
    setBox("subtitles", KaCheckboxLayout::ActiveRollOver);
    setBox("inverseLook", KaCheckboxLayout::ActiveRollOver);
    EXPECT_TRUE(o.subtitles);
    EXPECT_FALSE(o.inverseLook);
    EXPECT_EQ(context.calls.size(), 1u);

    // Back: the wipe ends, the page goes, the file is written, the options
    // come back.
    const std::string back = katest::capturedStdout([this] { transition->onTransitionAnimFinished.call("back"); });
    EXPECT_FALSE(pages->game.gui.loaded);
    EXPECT_TRUE(pages->options.gui.loaded);
    // Guards the index below: call 0 is the music from entering, so call 1 has to be the write
    // made on leaving, ahead of what the options page does when it enters.
    ASSERT_GE(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[1], "writeOptions options.xml");
    EXPECT_NE(back.find("[OptionsGameMenu] leave\n[OptionsMenu] enter\n"), std::string::npos) << back;
}

TEST_F(OptionsPagesSoundTest, TheDifficultyBoxMovesTheHelpBoxByPlatform)
{
    struct Case
    {
        const char* platform;
        bool helpBefore;
        // After clearing the box (Difficulty 0 to 1).
        bool helpAfter;
    };
    // Clearing the box takes the help away on PC and MacOSX, gives it on iPhone and iPad, and
    // leaves it as it was on Android, which is why Android appears with both starting values.
    const Case cases[] = {
        {"PC", true, false},       {"MacOSX", true, false}, {"iPhone", false, true},
        {"iPad", false, true},     {"Android", false, false}, {"Android", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.helpBefore ? " with help" : " without help"));
        quietly([&] { core->setTag("platform", c.platform); });
        GameOptions& o = context.gameOptions;
        // False shows as a ticked box, so the hovered, cleared state set below is a real change
        // from 0 to 1 and the rule acts.
        o.difficulty = false;
        o.markers = c.helpBefore;
        o.contextualCursor = !c.helpBefore;
        quietly([this] { pages->game.enter(1); });
        setBox("difficulty", KaCheckboxLayout::UnactiveRollOver);
        EXPECT_TRUE(o.difficulty);
        EXPECT_EQ(o.markers, c.helpAfter);
        EXPECT_EQ(o.contextualCursor, !c.helpAfter);
        // The pointer leaves: no change of the setting, no move.
        o.markers = c.helpBefore;
        setBox("difficulty", KaCheckboxLayout::Unactive);
        EXPECT_EQ(o.markers, c.helpBefore);
        setBox("permanentHelp", c.helpBefore ? KaCheckboxLayout::Active : KaCheckboxLayout::Unactive);
        // Ticking it again (1 to 0) gives the help on every platform.
        o.markers = false;
        // The help starts off again here, box and flag alike, so that the true expected below can
        // only come from ticking the difficulty box.
        setBox("permanentHelp", KaCheckboxLayout::Unactive);
        setBox("difficulty", KaCheckboxLayout::ActiveRollOver);
        EXPECT_FALSE(o.difficulty);
        EXPECT_TRUE(o.markers);
        EXPECT_FALSE(o.contextualCursor);
        quietly([this] { pages->game.leave(); });
    }
    // With no platform name there is no state to move the help box to, and NoState says so.
    EXPECT_EQ(int(OptionsGameMenu::permanentHelpWhenCleared("")), int(KaCheckboxLayout::NoState));
}

// ---------------------------------------------------------------------------
// The audio options

TEST_F(OptionsPagesSoundTest, TheGaugesLightTheSegmentsTheVolumeReaches)
{
    struct Case
    {
        const char* what;
        float volume;
        bool set;
        int dialog;
        int video;
        int music;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A channel never set counts as full. Otherwise the lit segments are the whole part of volume
    // times segment count, held to the gauge: 0.55 lights 5 of 10 (5.5) and 2 of 4 (2.2). What is
    // not a number lights none.
    const Case cases[] = {
        {"never set", 0.0f, false, 10, 10, 4}, {"0.55", 0.55f, true, 5, 5, 2}, {"0.5", 0.5f, true, 5, 5, 2},
        {"0", 0.0f, true, 0, 0, 0},             {"1", 1.0f, true, 10, 10, 4},  {"not a number", nan, true, 0, 0, 0},
        {"over 1", 3.0f, true, 10, 10, 4},     {"under 0", -2.0f, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager has no volume for any channel, which is the only way to get the "never
        // set" case after other cases have run.
        KaSoundManager::deleteInstance();
        if (c.set)
            for (const char* channel : {"dialog", "video", "music"})
                setVolume(channel, c.volume);
        std::string log = katest::capturedStdout([this] { pages->audio.enter(1); });
        EXPECT_EQ(lit("dialog"), c.dialog);
        EXPECT_EQ(lit("video"), c.video);
        EXPECT_EQ(lit("music"), c.music);
        quietly([this] { pages->audio.leave(); });
    }
    // Repeated steps of 0.1 from 0 reach each segment in turn.
    float v = 0.0f;
    // The running sum in floats is not an exact multiple of 0.1, so segmentLit may not lose a
    // segment to rounding. After k = 3, segments 0 to 2 are lit and 3 to 9 are dark.
    for (int k = 1; k <= 10; ++k) {
        v += 0.1f;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(OptionsAudioMenu::segmentLit(v, i, 10), i < k) << k << " " << i;
    }
}

TEST_F(OptionsPagesSoundTest, PlusAndMinusStepWithinZeroAndOne)
{
    struct Case
    {
        const char* what;
        const char* channel;
        float from;
        bool set;
        bool plus;
        float to;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A step is one segment of the gauge: 0.1 with ten, 0.25 with four, and the whole range with
    // none, so 0.3 goes to 1 or 0. A value outside the range is brought into it before the step: 4
    // down gives 1 - 0.1 = 0.9, and -1 up gives 0 + 0.25. Never set counts as 1.
    const Case cases[] = {
        {"a step up", "dialog", 0.5f, true, true, 0.6f},
        {"off the grid, down", "dialog", 0.55f, true, false, 0.45f},
        {"never set, down", "dialog", 0.0f, false, false, 0.9f},
        {"at 1, up", "video", 1.0f, true, true, 1.0f},
        {"at 0, down", "video", 0.0f, true, false, 0.0f},
        {"four segments", "music", 0.5f, true, true, 0.75f},
        {"no segment, up", "sfx", 0.3f, true, true, 1.0f},
        {"no segment, down", "sfx", 0.3f, true, false, 0.0f},
        // What is not a number is silence, as when it is read from a file.
        {"not a number, down", "dialog", nan, true, false, 0.0f},
        {"not a number, up", "dialog", nan, true, true, 0.1f},
        {"over 1, down", "video", 4.0f, true, false, 0.9f},
        {"under 0, up", "music", -1.0f, true, true, 0.25f},
    };
    quietly([this] { pages->audio.enter(1); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page stays entered while the manager under it is replaced, so a click has to reach
        // the current instance and not one kept from enter.
        KaSoundManager::deleteInstance();
        if (c.set)
            setVolume(c.channel, c.from);
        click(pages->audio.gui, std::string(c.channel) + (c.plus ? "VolumePlusButton" : "VolumeMinusButton"));
        EXPECT_NEAR(volume(c.channel), c.to, 1e-6);
        if (std::string(c.channel) == "dialog") {
            // The small addend keeps a product that falls just short of a whole number from losing
            // a segment. For 0.45 the sum is about 4.5, so 4 segments are lit.
            EXPECT_EQ(lit("dialog"), int(std::floor(c.to * 10.0f + 1e-4f)));
        }
    }
    quietly([this] { pages->audio.testSound.stop(); });
}

TEST_F(OptionsPagesSoundTest, FivePlusClicksFromTheMiddleFillTheGaugeAndASixthStillPlaysTheTest)
{
    quietly([this] { pages->audio.enter(1); });
    setVolume("dialog", 0.5f);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        click(pages->audio.gui, "dialogVolumePlusButton");
        // From 0.5 the first five clicks light 6, 7, 8, 9 and 10 segments; the sixth finds the
        // volume at 1 and leaves 10 lit.
        EXPECT_EQ(lit("dialog"), i < 5 ? 6 + i : 10);
        EXPECT_TRUE(pages->audio.testSound.isPlaying());
    }
    EXPECT_FLOAT_EQ(volume("dialog"), 1.0f);
    EXPECT_EQ(std::string(pages->audio.testSound.filePath().c_str()), "Sounds/dialog.ogg");
    // The sfx and music buttons play nothing of their own.
    quietly([this] { pages->audio.testSound.stop(); });
    // The test sound was stopped just before, so if it plays after these clicks, one of them
    // started it.
    click(pages->audio.gui, "sfxVolumeMinusButton");
    click(pages->audio.gui, "musicVolumeMinusButton");
    EXPECT_FALSE(pages->audio.testSound.isPlaying());
}

// Counts how often the test sound was stopped. A sound that was restarted and one that was never
// interrupted both report that they are playing, and only the count tells them apart.
struct StopCounter
{
    bool onStop()
    {
        ++stops;
        return false;
    }
    int stops = 0;
};

TEST_F(OptionsPagesSoundTest, EachTestPlaysOnItsChannelAtItsVolumeAndAQuickSecondClickRestartsIt)
{
    quietly([this] { pages->audio.enter(1); });
    StopCounter counter;
    // The signal holds the address of a local object, so the counter has to be removed again
    // before the test ends.
    pages->audio.testSound.onStop.add(&counter, &StopCounter::onStop);
    setVolume("video", 0.6f);
    click(pages->audio.gui, "videoVolumeMinusButton");
    KaMusic& test = pages->audio.testSound;
    EXPECT_TRUE(test.isPlaying());
    EXPECT_EQ(std::string(test.filePath().c_str()), "Sounds/video.ogg");
    ALfloat gain = 0.0f;
    alGetSourcef(test.sourceId(), AL_GAIN, &gain);
    // The volume was 0.6 and the click took a step of 0.1 off it before the sound started, so the
    // source must already play at 0.5.
    EXPECT_NEAR(gain, 0.5f, 1e-4);

    // Two quick clicks: the first test is cut and the second starts anew.
    click(pages->audio.gui, "dialogVolumeMinusButton");
    click(pages->audio.gui, "dialogVolumeMinusButton");
    // The first dialog click stops the video test and the second stops the first dialog test,
    // which makes two.
    EXPECT_EQ(counter.stops, 2);
    EXPECT_TRUE(test.isPlaying());
    EXPECT_EQ(std::string(test.filePath().c_str()), "Sounds/dialog.ogg");
    alGetSourcef(test.sourceId(), AL_GAIN, &gain);
    // The dialog volume was never set, so it counts as 1, and two clicks down take it to 0.9 and
    // then 0.8.
    EXPECT_NEAR(gain, 0.8f, 1e-4);
    // Removed ahead of the last stop, so the signal no longer refers to the counter when it goes
    // out of scope.
    test.onStop.remove(&counter, &StopCounter::onStop);
    quietly([&] { test.stop(); });
}

TEST_F(OptionsPagesSoundTest, AnEmptyOrMissingTestPathPlaysNothing)
{
    // Lua source for an empty string, a missing value and a number; all three must end in the same
    // log line and in silence.
    for (const char* value : {"''", "nil", "3"}) {
        SCOPED_TRACE(value);
        writeScripts(value);
        quietly([this] { pages->audio.enter(1); });
        // The video test first, so that its file would be the one kept.
        click(pages->audio.gui, "videoVolumePlusButton");
        EXPECT_TRUE(pages->audio.testSound.isPlaying());
        const std::string log = katest::capturedStdout(
            [this] { pages->audio.gui.buttonLayout("dialogVolumePlusButton")->onValidatedSignal.call(); });
        EXPECT_NE(log.find("[OptionsAudioMenu] no test sound for the \"dialog\" channel\n"), std::string::npos)
            << log;
        // The click must also end the video test that was playing: the silence expected here is
        // not just the absence of a new sound.
        EXPECT_FALSE(pages->audio.testSound.isPlaying());
        quietly([this] { pages->audio.leave(); });
    }
}

TEST_F(OptionsPagesSoundTest, LeavingTheAudioPageWritesTheOptionsAndShowsTheSpecialLogo)
{
    quietly([this] { pages->audio.enter(1); });
    EXPECT_TRUE(pages->audio.gui.layout("optionsAudio")->parent() == background.get());
    // Drops the calls made on entering, so that call 0 below is the first one made by leaving.
    context.calls.clear();
    // Without curtain pictures the wipe ends at once.
    const std::string log = katest::capturedStdout(
        [this] { pages->audio.gui.buttonLayout("quitButton")->onValidatedSignal.call(); });
    EXPECT_EQ(transition->targetName, "back");
    EXPECT_FALSE(pages->audio.gui.loaded);
    EXPECT_TRUE(pages->options.gui.loaded);
    ASSERT_FALSE(context.calls.empty());
    EXPECT_EQ(context.calls[0], "writeOptions options.xml");
    EXPECT_NE(log.find("[OptionsAudioMenu] leave\n[OptionsMenu] enter\n"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------
// The options page and the credits

TEST_F(OptionsPagesSoundTest, TheOptionsPageWipesToEachPageByName)
{
    struct Case
    {
        const char* button;
        const char* target;
    };
    const Case cases[] = {{"generalOptionsButton", "general"}, {"audioOptionsButton", "audio"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        quietly([this] { pages->options.enter(1); });
        // Other names leave it up.
        quietly([&] { transition->onTransitionAnimFinished.call("loading"); });
        EXPECT_TRUE(pages->options.gui.loaded);
        // Without curtain pictures the wipe ends at once.
        click(pages->options.gui, c.button);
        EXPECT_EQ(transition->targetName, c.target);
        EXPECT_FALSE(pages->options.gui.loaded);
        // Exactly one of the two pages may be up: the comparison requires the wanted one to be
        // loaded and the other not to be.
        EXPECT_EQ(pages->game.gui.loaded, std::string(c.target) == "general");
        EXPECT_EQ(pages->audio.gui.loaded, std::string(c.target) == "audio");
        quietly([&] { transition->onTransitionAnimFinished.call("back"); });
        EXPECT_TRUE(pages->options.gui.loaded);
        // Leaves the options page, which "back" has just brought up again, so that the next case
        // enters it from a clean state.
        quietly([this] { pages->options.leave(); });
    }
}

TEST_F(OptionsPagesSoundTest, TheCreditsComeByCrossFadeAndAwardTheirTrophyAtTheEndOfTheScroll)
{
    quietly([this] { pages->options.enter(1); });
    context.calls.clear();
    click(pages->options.gui, "creditsButton");
    EXPECT_FALSE(pages->options.gui.loaded);
    EXPECT_TRUE(pages->credits.gui.loaded);
    EXPECT_TRUE(context.cursor.visible());
    // The order matters: the screen is captured before the credits' music starts, and the
    // transition is finished last.
    EXPECT_EQ(context.calls, (Calls{"captureScreen", "playMusic Sounds/menu.ogg -1", "finishTransition"}));
    // The credits hang from the context's orientation layout, unlike the audio page, whose root is
    // a child of the background.
    EXPECT_EQ(pages->credits.gui.layout("menu")->parent(), &context.orientation);

    // The scroll moves the text; at its end the trophy is won and shows.
    context.calls.clear();
    context.notifyShown = true;
    // Five steps make 500 ms, half of the scroll: the text has left its start at y = 100, but
    // nothing has been awarded yet. The six steps further down bring the total to 1100 ms, past
    // the end.
    for (int i = 0; i < 5; ++i)
        step(100000);
    EXPECT_NE(pages->credits.gui.layout("text")->userPosition().y, 100.0f);
    EXPECT_TRUE(context.calls.empty());
    for (int i = 0; i < 6; ++i)
        quietly([this] { step(100000); });
    EXPECT_EQ(context.calls, (Calls{"loadTrophies", "loadNotify", "winTrophy I_trophy_018"}));
    // While the notification shows, the page has to stay up; it is the emptied queue that sends it
    // back.
    EXPECT_TRUE(pages->credits.gui.loaded);

    // The notification has gone: back to the options.
    context.calls.clear();
    context.notifyShown = false;
    quietly([this] { context.queueEmptied.call(); });
    EXPECT_EQ(context.calls, (Calls{"unloadNotify", "saveTrophies", "finishTransition", "finishTransition",
                                    "playMusic Sounds/menu.ogg -1"}));
    EXPECT_FALSE(pages->credits.gui.loaded);
    EXPECT_TRUE(pages->options.gui.loaded);
    // It listens no more.
    context.calls.clear();
    quietly([this] { context.queueEmptied.call(); });
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(OptionsPagesSoundTest, TheCreditsReturnAtOnceWithATrophyWonBeforeAndAwardNothingWhenQuit)
{
    // Won before: nothing shows, the page returns at the end of the scroll.
    quietly([this] { pages->credits.enter(); });
    context.calls.clear();
    // Eleven steps of 100 ms pass the 1000 ms end of the scroll. Award, save and return then all
    // happen without the queue signal being called.
    for (int i = 0; i < 11; ++i)
        quietly([this] { step(100000); });
    EXPECT_EQ(context.calls, (Calls{"loadTrophies", "loadNotify", "winTrophy I_trophy_018", "unloadNotify",
                                    "saveTrophies", "finishTransition", "finishTransition",
                                    "playMusic Sounds/menu.ogg -1"}));
    EXPECT_TRUE(pages->options.gui.loaded);
    quietly([this] { pages->options.leave(); });

    // Quitting before the end awards nothing.
    quietly([this] { pages->credits.enter(); });
    context.calls.clear();
    step(100000);
    click(pages->credits.gui, "quitButton2");
    // Together with the step before the click this makes 1600 ms, well past where the scroll would
    // have ended, so a scroll animation that outlived the page would show up as trophy calls in
    // the list.
    for (int i = 0; i < 15; ++i)
        quietly([this] { step(100000); });
    EXPECT_EQ(context.calls, (Calls{"finishTransition", "finishTransition", "playMusic Sounds/menu.ogg -1"}));
    quietly([this] { pages->options.leave(); });

    // Quitting while the notification shows ends the award there, once.
    quietly([this] { pages->credits.enter(); });
    context.notifyShown = true;
    for (int i = 0; i < 11; ++i)
        quietly([this] { step(100000); });
    context.calls.clear();
    click(pages->credits.gui, "quitButton2");
    // The quit has already ended the award, so this late signal must add nothing: the list below
    // holds unloadNotify and saveTrophies once each.
    quietly([this] { context.queueEmptied.call(); });
    EXPECT_EQ(context.calls, (Calls{"unloadNotify", "saveTrophies", "finishTransition", "finishTransition",
                                    "playMusic Sounds/menu.ogg -1"}));
}

// ---------------------------------------------------------------------------
// The staggered entrance

TEST_F(OptionsPagesSoundTest, TheStaggeredEntranceSlidesTheButtonsInFromTheLeftAPartAndLeavingMidChainIsSafe)
{
    // Replaces the script from SetUp before the page is first entered. All four buttons rest at x
    // = 0.5, so any x below that means the button is still on its way in from the left.
    katest::writeFile(work + "/GUI/OptionsMenu.lua",
                      "musicPath = 'Sounds/menu.ogg'\nKaLayout{name = 'options', sizeType = Percent, size = {1, 1},\n"
                      "  KaButtonLayout{name = 'audioOptionsButton', positionType = Percent, position = {0.5, 0.2}},\n"
                      "  KaButtonLayout{name = 'generalOptionsButton', positionType = Percent, position = {0.5, 0.4}},\n"
                      "  KaButtonLayout{name = 'creditsButton', positionType = Percent, position = {0.5, 0.6}},\n"
                      "  KaButtonLayout{name = 'quitButton', positionType = Percent, position = {0.5, 0.8}}}\n");
    const char* const order[] = {"audioOptionsButton", "generalOptionsButton", "creditsButton", "quitButton"};
    quietly([this] { pages->options.enter(2); });
    // One step for each of the four buttons.
    ASSERT_EQ(transition->steps.size(), 4u);
    // 50 ms in: only the first slides, from the left of its place.
    for (int i = 0; i < 50; ++i)
        step(1000);
    EXPECT_LT(pages->options.gui.layout(order[0])->userPosition().x, 0.5f);
    // Each starts 100 ms after the one before.
    float before[4];
    for (int k = 0; k < 4; ++k)
        before[k] = pages->options.gui.layout(order[k])->userPosition().x;
    for (int i = 0; i < 100; ++i)
        step(1000);
    // The positions were read at 50 ms and are compared at 150 ms. With starts at 0, 100, 200 and
    // 300 ms, the first two buttons have moved and the last two have not. An exact comparison
    // works because an untouched widget keeps its value.
    for (int k = 0; k < 4; ++k) {
        const bool moved = pages->options.gui.layout(order[k])->userPosition().x != before[k];
        EXPECT_EQ(moved, k <= 1) << order[k];
    }
    // Leaving mid-chain: the widgets go, the chain lets go of them.
    quietly([this] {
        pages->options.leave();
        // The widgets are really deleted before the clock goes on, so the 800 ms that follow cover
        // the starts still due at 200 and 300 ms with their buttons already gone.
        KaObject::deletePendingObjects();
        for (int i = 0; i < 800; ++i)
            step(1000);
    });
    EXPECT_TRUE(transition->steps.isEmpty());
    EXPECT_FALSE(pages->game.gui.loaded);
    EXPECT_FALSE(pages->audio.gui.loaded);

    // The two pages build theirs the same way, from the right.
    quietly([this] { pages->game.enter(2); });
    // Five widgets on this page: the quit button and the four boxes.
    EXPECT_EQ(transition->steps.size(), 5u);
    quietly([this] {
        pages->game.leave();
        KaObject::deletePendingObjects();
        for (int i = 0; i < 800; ++i)
            step(1000);
    });
    quietly([this] { pages->audio.enter(2); });
    // Five again, and not more, also shows that the chain of the game page was empty before this
    // one was built.
    EXPECT_EQ(transition->steps.size(), 5u);
    quietly([this] {
        pages->audio.leave();
        KaObject::deletePendingObjects();
        for (int i = 0; i < 800; ++i)
            step(1000);
    });
    EXPECT_TRUE(transition->steps.isEmpty());
}

} // namespace
