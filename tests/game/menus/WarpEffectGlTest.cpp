// The warp effects on a window of their own and a test clock of 60 frames
// a second, each set up as the scripts' rows set it up: the wobble's steps
// and their pace, the oscillation's returns to the centre whatever the
// centre, the ill fade's pulses, and effects running together each ending
// with their own script function; the ill fade's colour read back at a
// pulse's peak and once it has gone.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "FreshUserGlTest.h"
#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestSupport.h"
#include "codec/KaImage.h"
#include "core/KaCore.h"
#include "menus/WarpEffect.h"

namespace {

using katest::quietly;

const int kWidth = 160;
const int kHeight = 120;
// In microseconds: a sixtieth of a second, rounded up.
const int64_t kFrame = 16667;

// What the script rows do: the level or amplitude first, the effect
// switched on or off by it, then the step function.
void drunk(WarpEffect& e, float level, float period)
{
    e.drunkLevel = level;
    // A level of zero switches the effect off, yet the step function below is still called, which
    // is how the cases stop a running wobble.
    e.setDrunkEffect(level != 0.0f);
    e.setDrunkFactor(period);
}

// The same order for the oscillation: ill(e, 3, 2) swings 3 to either side of the centre and ends
// at the second return to it.
void ill(WarpEffect& e, float amplitude, float count)
{
    e.fovAmplitude = amplitude;
    e.setFovEffect(amplitude != 0.0f);
    e.setIllFactor(count);
}

// The names fired, with their times.
struct Ends
{
    // Records the time of the frame being run: runTo() moves now forward before it calls the
    // clock.
    bool onEffectFinished(KaString name)
    {
        names.push_back(name.c_str());
        times.push_back(*now);
        return false;
    }
    // Points at the fixture's time and must be set before a signal can come; fresh() does so each
    // time it replaces the record.
    const int64_t* now = nullptr;
    std::vector<std::string> names;
    std::vector<int64_t> times;
};

class WarpEffectGlTest : public katest::FreshUserGlTest
{
protected:
    WarpEffectGlTest() : FreshUserGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        FreshUserGlTest::SetUp();
        if (HasFatalFailure())
            return;
        clock.reset(new katest::DrivenAnimationClock);
        clock->frame(now);
        fresh(45.0f);
    }

    void TearDown() override
    {
        // The overlay goes before the clock, and both before the base class takes the window down.
        effect.reset();
        clock.reset();
        FreshUserGlTest::TearDown();
    }

    // A new overlay in a warp of that field of view.
    void fresh(float centre)
    {
        // Emptied first, because reset(new WarpEffect()) alone would build the new overlay while
        // the old one still exists.
        effect.reset();
        effect.reset(new WarpEffect());
        effect->fovCentre = centre;
        // The value starts on the centre, so the extremes that runTo() notes are swings away from
        // it.
        effect->fovValue = centre;
        // The overlay gets the address, not the text, so a test may set picture after this call.
        effect->illFadeImage = &picture;
        ends = Ends();
        ends.now = &now;
        effect->onEffectFinishedSignal.add(&ends, &Ends::onEffectFinished);
        // Time runs on from case to case, so ends and run lengths are measured from here.
        start = now;
    }

    // Frames until that many microseconds after the start; the field of
    // view's extremes are noted on the way.
    void runTo(int64_t since)
    {
        // Counts from start and not from the previous call: runTo(500000) followed by
        // runTo(4000000) stops at 4 s in all. It stops on the first frame at or past the mark; for
        // 100000 that is the sixth, at 100002.
        while (now - start < since) {
            now += kFrame;
            clock->frame(now);
            highest = std::max(highest, effect->fovValue);
            lowest = std::min(lowest, effect->fovValue);
        }
    }

    // Shared with the overlay by address, so it has to outlive the overlay.
    KaString picture;
    std::unique_ptr<katest::DrivenAnimationClock> clock;
    std::unique_ptr<WarpEffect> effect;
    Ends ends;
    int64_t now = 0;
    int64_t start = 0;
    float highest = -1e9f;
    float lowest = 1e9f;
};

struct EffectCase
{
    const char* what;
    float centre;
    std::function<void(WarpEffect&)> setUp;
    // Names fired, in order, with the earliest and latest time of each
    // (ms after the set-up).
    std::vector<std::string> names;
    // Goes in step with names, one window for each name, since both are read with the same index.
    std::vector<std::pair<int64_t, int64_t>> windows;
    // Something done meanwhile (ms after the set-up), or nothing.
    int64_t actionAt;
    // Left null, it tests false, and actionAt is then ignored.
    std::function<void(WarpEffect&)> action;
    // Checked at the end (ms after the set-up).
    int64_t runFor;
    std::function<void(WarpEffect&)> atEnd;
};

TEST_F(WarpEffectGlTest, EachEffectStepsAtItsPaceAndEndsWithItsOwnFunction)
{
    // What an effect must leave behind once it has ended or been stopped: both switches off, the
    // timer stopped, the overlay hidden and no script function waiting to be called.
    const auto idle = [](WarpEffect& e) {
        EXPECT_FALSE(e.drunkEffectOn);
        EXPECT_FALSE(e.fovEffectOn);
        EXPECT_TRUE(e.effectTimer.stopped);
        EXPECT_FALSE(e.visible());
        EXPECT_EQ(e.callbackName, "");
    };
    // The wobble windows fit twenty steps of period / 20 seconds, cut to whole seconds: 100 gives
    // 5 s and an end at 100 s, 40 gives 2 s, 39 gives 1 s. A period of 19 gives 0, so the steps
    // come a frame apart and end after about 333 ms; started at 500 ms, that is 833, inside the
    // window of 800 to 900.
    const EffectCase cases[] = {
        {"drunk 1.0, 100: a step each 5 s, the end after 20", 45.0f, [](WarpEffect& e) { drunk(e, 1.0f, 100.0f); },
         {"OnDrunkEffectFinished"}, {{100000, 100100}}, 0, nullptr, 101000,
         [&](WarpEffect& e) {
             idle(e);
             EXPECT_EQ(e.drunkLevel, 0.0f);
         }},
        {"drunk 1.0, 39: a step a second", 45.0f, [](WarpEffect& e) { drunk(e, 1.0f, 39.0f); },
         {"OnDrunkEffectFinished"}, {{20000, 20100}}, 0, nullptr, 21000, idle},
        {"drunk 1.0, 40: a step each 2 s", 45.0f, [](WarpEffect& e) { drunk(e, 1.0f, 40.0f); },
         {"OnDrunkEffectFinished"}, {{40000, 40100}}, 0, nullptr, 41000, idle},
        {"drunk level 0: nothing", 45.0f, [](WarpEffect& e) { drunk(e, 0.0f, 100.0f); }, {}, {}, 0, nullptr, 2000,
         idle},
        {"drunk period 0: stopped without a call", 45.0f, [](WarpEffect& e) { drunk(e, 1.0f, 0.0f); }, {}, {}, 0,
         nullptr, 2000,
         [&](WarpEffect& e) {
             // A period of 0 leaves no wobble half set: the level goes back to 0 too, although
             // drunk() had just set it to 1.
             idle(e);
             EXPECT_EQ(e.drunkLevel, 0.0f);
         }},
        {"drunk stopped by level 0 midway", 45.0f, [](WarpEffect& e) { drunk(e, 1.0f, 39.0f); }, {}, {}, 5500,
         [](WarpEffect& e) { drunk(e, 0.0f, 0.0f); }, 25000, idle},
        {"ill 3, 2 at 45: two returns, the end on the centre", 45.0f, [](WarpEffect& e) { ill(e, 3.0f, 2.0f); },
         {"OnFovEffectFinished"}, {{1900, 2300}}, 0, nullptr, 3000,
         [&](WarpEffect& e) {
             idle(e);
             // Compared exactly, since the effect must end on the centre itself and not on the
             // nearest step of the swing.
             EXPECT_EQ(e.fovValue, 45.0f);
             EXPECT_EQ(e.fovAmplitude, 0.0f);
             // The tolerance is there because the extremes are sampled once a frame, and a peak
             // can fall between two frames.
             EXPECT_NEAR(highest, 48.0f, 0.15f);
             EXPECT_NEAR(lowest, 42.0f, 0.15f);
         }},
        {"ill 3, 2 at 55: the same", 55.0f, [](WarpEffect& e) { ill(e, 3.0f, 2.0f); }, {"OnFovEffectFinished"},
         {{1900, 2300}}, 0, nullptr, 3000,
         [&](WarpEffect& e) {
             // Same swing and same time window around 55, so the returns must be counted from the
             // centre in use and not from 45.
             idle(e);
             EXPECT_EQ(e.fovValue, 55.0f);
             EXPECT_NEAR(highest, 58.0f, 0.15f);
             EXPECT_NEAR(lowest, 52.0f, 0.15f);
         }},
        {"ill 2.5, 3 at 45: three returns", 45.0f, [](WarpEffect& e) { ill(e, 2.5f, 3.0f); },
         {"OnFovEffectFinished"}, {{2300, 2800}}, 0, nullptr, 4000,
         [&](WarpEffect& e) { EXPECT_EQ(e.fovValue, 45.0f); }},
        {"ill count 0: stopped at once without a call", 45.0f, [](WarpEffect& e) { ill(e, 3.0f, 0.0f); }, {}, {}, 0,
         nullptr, 1000,
         [&](WarpEffect& e) {
             idle(e);
             EXPECT_EQ(e.fovAmplitude, 0.0f);
             EXPECT_EQ(e.fovValue, 45.0f);
         }},
        {"ill amplitude 0 midway: stopped where it is", 45.0f, [](WarpEffect& e) { ill(e, 3.0f, 2.0f); }, {}, {},
         200, [](WarpEffect& e) { ill(e, 0.0f, 0.0f); }, 3000,
         [&](WarpEffect& e) {
             idle(e);
             // At 200 ms the value is on its way out, and stopping must leave it there instead of
             // putting it back to 45.
             EXPECT_GT(e.fovValue, 45.5f);
         }},
        {"ill fade 3: a rise, two pulses, a fade-out", 45.0f, [](WarpEffect& e) { e.setIllFade(3); },
         {"OnIllFadeFinished"}, {{7000, 7100}}, 0, nullptr, 8000, idle},
        {"ill fade -1: pulses until 0", 45.0f, [](WarpEffect& e) { e.setIllFade(-1); }, {"OnIllFadeFinished"},
         {{23000, 23500}}, 21000, [](WarpEffect& e) {
             // After 21 s the fade still pulses. A count of 0 then lets it run to its end, which
             // comes between 23.0 and 23.5 s and not at once.
             EXPECT_TRUE(e.illFadeRunning());
             EXPECT_TRUE(e.visible());
             e.setIllFade(0);
         },
         26000, idle},
        {"wobble and oscillation: each its own call, the oscillation after", 45.0f,
         [](WarpEffect& e) {
             // Both are started together, but the oscillation begins when the wobble ends at 20 s,
             // so its own 1.9 to 2.3 s puts its end at 21.9 to 22.3 s.
             drunk(e, 1.0f, 39.0f);
             ill(e, 3.0f, 2.0f);
         },
         {"OnDrunkEffectFinished", "OnFovEffectFinished"}, {{20000, 20100}, {21900, 22300}}, 10000,
         [](WarpEffect& e) {
             // The oscillation waits for the wobble.
             EXPECT_EQ(e.fovValue, 45.0f);
         },
         24000, idle},
        {"oscillation then wobble: the wobble takes the timer, the oscillation goes on after", 45.0f,
         [](WarpEffect& e) { ill(e, 3.0f, 2.0f); }, {"OnDrunkEffectFinished", "OnFovEffectFinished"},
         {{800, 900}, {2100, 2800}}, 500, [](WarpEffect& e) { drunk(e, 1.0f, 19.0f); }, 4000, idle},
        {"a wobble ends while the ill fade pulses: the fade stays on screen", 45.0f,
         [](WarpEffect& e) {
             e.setIllFade(-1);
             drunk(e, 1.0f, 19.0f);
         },
         {"OnDrunkEffectFinished", "OnIllFadeFinished"}, {{300, 400}, {3000, 3100}}, 1000,
         [](WarpEffect& e) {
             // By 1 s the wobble has ended and its call has been made, and neither may hide the
             // fade or clear the function it is to call.
             EXPECT_TRUE(e.visible());
             EXPECT_EQ(e.illFadeCallbackName, "OnIllFadeFinished");
             e.setIllFade(0);
         },
         6000, idle},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(c.centre);
        // Drops the extremes of the previous case, which may have had another centre.
        highest = lowest = c.centre;
        const std::string log = katest::capturedStdout([&] {
            c.setUp(*effect);
            if (c.action)
                runTo(c.actionAt * 1000);
        });
        // Actions hold expectations of their own, so they run outside the capture, where the text
        // of a failure is not swallowed.
        if (c.action)
            c.action(*effect);
        quietly([&] { runTo(c.runFor * 1000); });
        // Has to stop the case on a mismatch, because the loop below reads times by index.
        ASSERT_EQ(ends.names, c.names);
        for (size_t i = 0; i < c.windows.size(); ++i) {
            // Microseconds since the set-up, cut to whole milliseconds.
            const int64_t at = (ends.times[i] - start) / 1000;
            EXPECT_GE(at, c.windows[i].first) << ends.names[i];
            EXPECT_LE(at, c.windows[i].second) << ends.names[i];
        }
        c.atEnd(*effect);
    }
}

TEST_F(WarpEffectGlTest, TheIllFadeTakesItsPulseCountWithoutRestartingARunningFade)
{
    // Planted values, so that it shows which of the two a call writes: the count becomes 0 while
    // the index keeps its 2.
    effect->pulseCount = 4;
    effect->pulseIndex = 2;
    // Idle, 0 pulses: only the count.
    effect->setIllFade(0);
    EXPECT_EQ(effect->pulseCount, 0);
    EXPECT_EQ(effect->pulseIndex, 2);
    EXPECT_EQ(effect->callbackName, "");
    EXPECT_FALSE(effect->illFadeRunning());
    EXPECT_FALSE(effect->visible());

    // Idle, some pulses: a new fade, counted from the start, on top of the
    // window.
    KaLayout later;
    // Added after the overlay, so it lies on top until the new fade brings the overlay to the
    // front.
    window->addChild(&later);
    effect->setIllFade(3);
    EXPECT_EQ(effect->pulseCount, 3);
    EXPECT_EQ(effect->pulseIndex, 0);
    EXPECT_EQ(effect->callbackName, "OnIllFadeFinished");
    EXPECT_TRUE(effect->illFadeRunning());
    EXPECT_TRUE(effect->visible());
    KaArray<KaI3DObject2*>& onWindow = window->children();
    // The last child is the topmost, so the overlay must have moved behind later in the list.
    EXPECT_EQ(onWindow[onWindow.size() - 1], static_cast<KaI3DObject2*>(effect.get()));

    // Running: the count alone changes.
    runTo(2500000);
    // The fade is 2.5 s old and in its first pulse, so a restart by the next call would show as an
    // index back at 0.
    EXPECT_EQ(effect->pulseIndex, 1);
    effect->setIllFade(0);
    EXPECT_EQ(effect->pulseCount, 0);
    EXPECT_EQ(effect->pulseIndex, 1);
    EXPECT_TRUE(effect->illFadeRunning());
    // later is a local and has to leave the window before it is destroyed.
    window->removeChild(&later);
}

// A flat picture of one colour.
katest::Bytes flatPng(uint8_t r, uint8_t g, uint8_t b)
{
    const katest::PngLayout layout = {8, 8, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false};
    katest::Bytes rows;
    // Eight by eight pixels of three bytes each, 192 bytes in all.
    for (int i = 0; i < 64; ++i)
        rows.insert(rows.end(), {r, g, b});
    return katest::makePng(layout, rows);
}

TEST_F(WarpEffectGlTest, TheTintPulsesRedOverThePictureAndLeavesTheScreenAsItWas)
{
    // The game beneath: flat green over the whole window.
    KaSpriteLayout game;
    game.setSizeType(KaILayout::Percent);
    game.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    KaImage green;
    green.create(KaImage::RGB, 8, 8);
    green.fill(20, 160, 40, 255);
    game.loadImage(green);
    // The overlay of SetUp was there first, but each case makes a new one, and starting its fade
    // puts it on top of the game.
    window->addChild(&game);
    // The one picture written; none.png is left out on purpose for the last case.
    katest::writeFile(work + "2D/ill.png", flatPng(0, 0, 200));

    struct Case
    {
        const char* what;
        const char* picture;
        // Drawn at the second pulse's peak: the picture (or the game) under
        // (255, 100, 100) at 50 of 255.
        int r, g, b;
    };
    // The tint has a weight of 50/255 and what lies beneath it 205/255. Over the picture (0, 0,
    // 200) blue is 100 * 50/255 + 200 * 205/255, about 180; over the game (20, 160, 40) green is
    // 20 + 129, about 148 after rounding.
    const Case cases[] = {
        {"over the picture", "2D/ill.png", 50, 20, 180},
        {"without a picture", "", 66, 148, 52},
        {"a picture that is missing: the tint alone", "2D/none.png", 66, 148, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(45.0f);
        // Set after fresh(), which has already handed over the address of this string.
        picture = c.picture;
        const std::string log = katest::capturedStdout([&] {
            effect->setIllFade(2);
            runTo(3000000);
            frame();
        });
        // The message must appear for the missing file and stay away for the empty path, which
        // means that no picture is wanted.
        EXPECT_EQ(log.find("no picture") != std::string::npos, std::string(c.picture) == "2D/none.png") << log;
        const KaColor peak = at(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(peak.r, c.r, 6);
        EXPECT_NEAR(peak.g, c.g, 6);
        EXPECT_NEAR(peak.b, c.b, 6);
        // The fade's ends fit 1 s plus 2 s for each pulse counted: 3 ends at 7 s in the cases
        // above, so 2 ends at 5 s, just before this mark.
        quietly([&] { runTo(5100000); });
        ASSERT_EQ(ends.names, std::vector<std::string>{"OnIllFadeFinished"});
        frame();
        const KaColor after = at(kWidth / 2, kHeight / 2);
        // The game's own fill colour again, with neither tint nor picture left over it.
        EXPECT_NEAR(after.r, 20, 3);
        EXPECT_NEAR(after.g, 160, 3);
        EXPECT_NEAR(after.b, 40, 3);
    }
    // The overlay goes first, and then game, a local, leaves the window before it is destroyed.
    effect.reset();
    window->removeChild(&game);
}

} // namespace
