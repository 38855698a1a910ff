// The sprite without drawing: its frame sequence (passes counted, not steps),
// its place on the main window's after-draw signal, and its XML attributes.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "KaDrivenAnimationClock.h"
#include "ui/KaMainWindow.h"
#include "ui/KaScreen.h"
#include "xmlgui/KaSprite.h"
#include "KaTestSupport.h"

namespace {

// The sprite's frame at each whole frame time of a 10 fps sequence.
struct FrameRun
{
    // One entry per updateFrame call, including the call on which the sequence ends.
    std::vector<uint32_t> frames;
    // Index of the step on which onFinished was first seen, or -1 if it never fired.
    int finishedAt = -1;
};

// Plays the sprite for at most the given number of steps and stops early once updateFrame clears
// playing. The caller sets the frame range and loopCount beforehand.
FrameRun runSequence(KaSprite& sprite, int steps)
{
    katest::DrivenAnimationClock clock;
    katest::Counter finished;
    sprite.onFinished.add(&finished, &katest::Counter::hit);
    sprite.fps = 10.0f;
    sprite.animated = true;
    sprite.playing = true;
    sprite.timer.start();
    FrameRun run;
    for (int n = 0; n < steps && sprite.playing; ++n) {
        // Times are in microseconds: steps lie 100000 apart, one frame time at 10 fps, so each
        // step moves the sequence on by one frame.
        clock.frame(int64_t(n) * 100000 + 50000);
        sprite.updateFrame();
        run.frames.push_back(sprite.currentFrame);
        // Checked after the update, so finishedAt indexes the same step as the frame just stored.
        if (finished.calls && run.finishedAt < 0)
            run.finishedAt = n;
    }
    EXPECT_LE(finished.calls, 1);
    return run;
}

} // namespace

TEST(KaSprite, ConstructionKeepsTheScreenAndWaitsForAPosition)
{
    KaSignal0Param& afterDraw = KaMainWindow::instance()->onAfterDraw;
    // Other slots may already be connected, so the sizes below are compared with this starting
    // count.
    const unsigned before = afterDraw.size();
    {
        KaSprite sprite(KaScreen::instance());
        EXPECT_EQ(sprite.tag(), reinterpret_cast<uintptr_t>(KaScreen::instance()));
        EXPECT_TRUE(sprite.visible);
        EXPECT_FALSE(sprite.animated);
        EXPECT_EQ(sprite.frameCount, 1u);
        EXPECT_EQ(sprite.color, KaColor(255, 255, 255, 255));
        EXPECT_FALSE(sprite.texture);
        EXPECT_EQ(afterDraw.size(), before);

        sprite.setPosition(KaVector3f32(1, 2, 3));
        ASSERT_EQ(afterDraw.size(), before + 1);
        // The priority is the depth negated: z 3 gives -3.
        EXPECT_EQ(afterDraw[before]->priority(), -3.0f);
        // Moved again (or set to the same place): still once, at the new depth.
        sprite.setPosition(KaVector3f32(1, 2, 7));
        sprite.setPosition(KaVector3f32(1, 2, 7));
        ASSERT_EQ(afterDraw.size(), before + 1);
        EXPECT_EQ(afterDraw[before]->priority(), -7.0f);

        // The depth is the world one.
        KaSprite parent(KaScreen::instance());
        parent.setPosition(KaVector3f32(0, 0, 10));
        sprite.setParent(&parent);
        sprite.setPosition(KaVector3f32(1, 2, 7));
        bool found = false;
        // The parent has its own slot too, so the sprite's index is not assumed. World depth 10 +
        // 7 gives priority -17.
        for (unsigned i = 0; i < afterDraw.size(); ++i)
            found = found || afterDraw[i]->priority() == -17.0f;
        EXPECT_TRUE(found);
    }
    // Destroying the sprites takes their slots off the signal.
    EXPECT_EQ(afterDraw.size(), before);
}

TEST(KaSprite, ADrawWithoutTextureDoesNothingAndNeverConsumes)
{
    KaSprite sprite(KaScreen::instance());
    EXPECT_FALSE(sprite.draw());
}

TEST(KaSprite, TheSequenceRunsForLoopCountCompletePasses)
{
    // Frames 0 to 3 at 10 fps, three passes: 12 frame times, then the last
    // frame stays.
    KaSprite sprite(KaScreen::instance());
    sprite.firstFrame = 0;
    sprite.lastFrame = 3;
    sprite.loopCount = 3;
    const FrameRun run = runSequence(sprite, 20);
    // Thirteen entries although 20 steps were allowed: step 12 completes the third pass of 4
    // frames, holds frame 3 and clears playing, which ends the run.
    const std::vector<uint32_t> wanted = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 3};
    EXPECT_EQ(run.frames, wanted);
    EXPECT_EQ(run.finishedAt, 12);
    EXPECT_FALSE(sprite.playing);
    EXPECT_EQ(sprite.loopsDone, 3u);
    EXPECT_EQ(sprite.currentFrame, 3u);
}

TEST(KaSprite, ARangeNotStartingAtZeroCountsItsOwnSpan)
{
    KaSprite sprite(KaScreen::instance());
    sprite.firstFrame = 2;
    sprite.lastFrame = 4;
    sprite.loopCount = 1;
    const FrameRun run = runSequence(sprite, 10);
    // The span is 4 - 2 + 1 = 3 frames, so the single pass ends on step 3, not on step 4 or 5 as
    // counting from zero would give.
    const std::vector<uint32_t> wanted = {2, 3, 4, 4};
    EXPECT_EQ(run.frames, wanted);
    EXPECT_EQ(run.finishedAt, 3);
}

TEST(KaSprite, ALoopCountOfZeroIsEndless)
{
    KaSprite sprite(KaScreen::instance());
    sprite.firstFrame = 0;
    sprite.lastFrame = 1;
    sprite.loopCount = 0;
    const FrameRun run = runSequence(sprite, 9);
    EXPECT_EQ(run.frames.size(), 9u);
    // The last step is number 8, and 8 % 2 is frame 0.
    EXPECT_EQ(run.frames.back(), 0u);
    EXPECT_EQ(run.finishedAt, -1);
    EXPECT_TRUE(sprite.playing);
}

TEST(KaSprite, AnEmptyRangeNeverDividesByZero)
{
    // lastFrame below firstFrame: one frame, the first.
    KaSprite sprite(KaScreen::instance());
    sprite.firstFrame = 5;
    sprite.lastFrame = 2;
    sprite.loopCount = 0;
    const FrameRun run = runSequence(sprite, 3);
    // Here last - first + 1 would be -2, yet each step gives firstFrame. With loopCount 0 the
    // sequence keeps playing, so all three steps are recorded.
    EXPECT_EQ(run.frames, std::vector<uint32_t>({5, 5, 5}));
}

TEST(KaSprite, LoadXmlReadsVisibleInAnyCaseAndTheScaleCentre)
{
    TiXmlElement element("sprite");
    element.SetAttribute("VisIBLE", "0");
    element.SetAttribute("other", "ignored");
    TiXmlElement center("scaleCenter");
    center.SetAttribute("x", "0.25");
    // A value that is not a number leaves y at 0.5, while x and z are still read.
    center.SetAttribute("y", "not a number");
    center.SetAttribute("z", "2");
    element.InsertEndChild(center);

    KaSprite sprite(KaScreen::instance());
    sprite.loadXml(&element, "");
    EXPECT_FALSE(sprite.visible);
    EXPECT_EQ(sprite.scaleCenter(), KaVector3f32(0.25f, 0.5f, 2.0f));

    TiXmlElement shown("sprite");
    shown.SetAttribute("visible", "1");
    // Loaded into the sprite hidden above, so the attribute has to switch visible back on; a new
    // sprite would be visible anyway.
    sprite.loadXml(&shown, "");
    EXPECT_TRUE(sprite.visible);
}
