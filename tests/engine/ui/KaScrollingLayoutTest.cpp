// The scrolling layout: scroll positions, drags fed through the input
// manager, inertia and the automatic cycle on a clock the test drives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "KaDrivenAnimationClock.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "ui/KaScrollingLayout.h"
#include "KaTestSupport.h"

namespace {

const int64_t kMs = 1000;

class KaScrollingLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = KaMainWindow::instance();
        window->setSize(KaVector3f32(640, 480, 0));
        input = KaInputMgr::instance();
        input->init();
        clock.reset(new katest::DrivenAnimationClock());
        // A viewport of 100 x 100 at the window's centre, a content three
        // times as high, its top edge on the viewport's.
        viewport.reset(new KaScrollingLayout());
        viewport->setSizeType(KaILayout::Pixel);
        viewport->setSize(KaVector3f32(100, 100, 0));
        content.setSizeType(KaILayout::Pixel);
        content.setSize(KaVector3f32(100, 300, 0));
        content.setAnchor(KaVector3f32(0.5f, 0, 0));
        content.setPositionType(KaILayout::Percent);
        content.setPosition(KaVector3f32(0.5f, 0, 0));
        viewport->setContentLayout(&content);
        window->addChild(viewport.get());
        // Timers count from the first frame after their start.
        frame(0);
    }
    void TearDown() override
    {
        window->removeChildren();
        viewport.reset();
        clock.reset();
    }

    // Pointer 0 at a point of the layout world (origin at the window
    // centre, y downwards).
    void pointerAt(float x, float y) { input->setWindowPosition(KaVector2s32(int(x) + 320, int(y) + 240), 0); }
    void frame(int64_t us) { clock->frame(now = us); }
    void runTo(int64_t ms) { run(ms - now / kMs); }
    // Frames of 16 ms over the given milliseconds.
    void run(int64_t ms)
    {
        const int64_t end = now + ms * kMs;
        while (now < end)
            frame(now + 16 * kMs < end ? now + 16 * kMs : end);
    }
    float scrollY() { return viewport->scrollPosition().y; }

    KaMainWindow* window = nullptr;
    KaInputMgr* input = nullptr;
    std::unique_ptr<katest::DrivenAnimationClock> clock;
    int64_t now = 0;
    std::unique_ptr<KaScrollingLayout> viewport;
    KaLayout content;
};

} // namespace

TEST_F(KaScrollingLayoutTest, ScrollPositionsPlaceTheContent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float sx, sy;
        float userY; // of the content, in viewport heights
    } const cases[] = {
        {0, 0, 0}, {0, 0.5f, -1}, {0, 1, -2}, {2, -1, 0}, {0, 2, -2},
        // Something that is not a number is the start, never a position.
        {nan, nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sy);
        viewport->setScrollPosition(KaVector3f32(0, 0.5f, 0));
        viewport->setScrollPosition(KaVector3f32(c.sx, c.sy, 0));
        const KaVector3f32 u = content.userPosition();
        EXPECT_FLOAT_EQ(u.y, c.userY);
        EXPECT_FLOAT_EQ(u.x, 0.5f); // not wider than the viewport: never moved
        EXPECT_FLOAT_EQ(scrollY(), -c.userY / 2);
    }
    // Without enclose the content passes through the viewport completely.
    viewport->enclose = false;
    viewport->setScrollPosition(KaVector3f32(0, 0, 0));
    EXPECT_FLOAT_EQ(content.userPosition().y, 1);
    viewport->setScrollPosition(KaVector3f32(0, 1, 0));
    EXPECT_FLOAT_EQ(content.userPosition().y, -3);
    EXPECT_FLOAT_EQ(scrollY(), 1);
}

TEST_F(KaScrollingLayoutTest, DragsFollowThePointerAndDecideTheClick)
{
    viewport->autoScrollLoop = 0;
    // A button filling the content, behind the drag surface.
    KaButtonLayout button;
    button.setSizeType(KaILayout::Percent);
    button.setSize(KaVector3f32(1, 1, 1));
    content.addChild(&button);
    katest::Counter clicks;
    button.onValidatedSignal.add(&clicks, &katest::Counter::hit, 0.0f);

    struct Case
    {
        float dx, dy; // pointer travel, layout world (y down)
        float scroll; // y scroll position after it
        int clicks;
    } const cases[] = {
        {0, -20, 0.1f, 1},  // 20 pixels up: still a click
        {0, -40, 0.2f, 0},  // beyond the threshold: a drag only
        {60, 0, 0.0f, 0},   // sideways: nothing to scroll along x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        viewport->setScrollPosition(KaVector3f32(0, 0, 0));
        clicks.calls = 0;
        pointerAt(0, 0);
        input->setButtonState(true, 0);
        run(16);
        pointerAt(c.dx / 2, c.dy / 2);
        run(16);
        pointerAt(c.dx, c.dy);
        EXPECT_NEAR(scrollY(), c.scroll, 1e-5);
        input->setButtonState(false, 0);
        EXPECT_EQ(clicks.calls, c.clicks);
        run(1000); // the glide is over
    }
    content.removeChild(&button);
}

TEST_F(KaScrollingLayoutTest, AnAxisWithNothingToTravelTakesNoVelocity)
{
    viewport->autoScrollLoop = 0;
    viewport->direction = KaVector3f32(1, 1, 0);
    // As wide as the viewport (nothing to travel along x), then narrower.
    const float widths[] = {100, 50};
    for (float w : widths) {
        SCOPED_TRACE(w);
        content.setSize(KaVector3f32(w, 300, 0));
        viewport->setScrollPosition(KaVector3f32(0, 0, 0));
        pointerAt(0, 0);
        input->setButtonState(true, 0);
        run(16);
        pointerAt(10, -20);
        EXPECT_EQ(viewport->velocity.x, 0.0f);
        EXPECT_GT(viewport->velocity.y, 0.0f);
        EXPECT_NEAR(scrollY(), 0.1f, 1e-5);
        EXPECT_FLOAT_EQ(content.userPosition().x, 0.5f);
        input->setButtonState(false, 0);
        run(1000);
        EXPECT_TRUE(std::isfinite(viewport->scrollPosition().x));
        EXPECT_FLOAT_EQ(content.userPosition().x, 0.5f);
    }
}

TEST_F(KaScrollingLayoutTest, AFlickGlidesThenComesToRest)
{
    viewport->autoScrollLoop = 0;
    pointerAt(0, 0);
    input->setButtonState(true, 0);
    frame(100 * kMs);
    pointerAt(0, -20); // 0.1 in 100 ms: 1 per second
    EXPECT_NEAR(viewport->velocity.y, 1.0f, 1e-3);
    input->setButtonState(false, 0);
    float last = scrollY();
    EXPECT_NEAR(last, 0.1f, 1e-5);
    // The velocity falls along the curve: the content keeps moving, each
    // step shorter than the one before, and stands still after 500 ms.
    float lastStep = 1;
    int steps = 0;
    for (int64_t t = 150; !viewport->inertiaAnimation.timer.stopped && t <= 1000; t += 50) {
        frame(t * kMs);
        const float step = scrollY() - last;
        EXPECT_GE(step, 0.0f) << t;
        EXPECT_LE(step, lastStep) << t;
        lastStep = step;
        last = scrollY();
        ++steps;
    }
    EXPECT_TRUE(viewport->inertiaAnimation.timer.stopped);
    EXPECT_GE(steps, 9); // 500 ms of 50 ms steps
    EXPECT_FLOAT_EQ(viewport->velocity.y, 0.0f);
    frame(900 * kMs);
    EXPECT_FLOAT_EQ(scrollY(), last);
    EXPECT_GT(last, 0.2f);
    EXPECT_LT(last, 0.5f);
}

TEST_F(KaScrollingLayoutTest, TheCycleWaitsScrollsForthAndBack)
{
    // Defaults: 1500 ms before the cycle, 1000 ms before each phase, 0.1
    // viewport heights per second: a travel of 2 heights lasts 20 s.
    // Frames of 16 ms: each wait and each phase starts on the first frame
    // after its moment, so times are checked within a few frames.
    viewport->startAutoScroll();
    frame(0);
    runTo(2450);
    EXPECT_FLOAT_EQ(scrollY(), 0);
    runTo(12550); // half-way through the forward phase
    EXPECT_NEAR(scrollY(), 0.5f, 0.005f);
    runTo(22600);
    EXPECT_FLOAT_EQ(scrollY(), 1);
    runTo(23500); // the wait before the backward phase
    EXPECT_FLOAT_EQ(scrollY(), 1);
    runTo(33600);
    EXPECT_NEAR(scrollY(), 0.5f, 0.005f);
    EXPECT_EQ(viewport->autoScrollCount, 0);
    runTo(43700);
    EXPECT_FLOAT_EQ(scrollY(), 0);
    EXPECT_EQ(viewport->autoScrollCount, 1);

    // One loop without the backward phase: once to the end, and it stays.
    viewport->autoScrollLoop = 1;
    viewport->autoScrollAnimation2Enabled = false;
    viewport->autoScrollAnimation1Speed = 1; // 2 s
    viewport->startAutoScroll();
    run(16000);
    EXPECT_FLOAT_EQ(scrollY(), 1);
    EXPECT_EQ(viewport->autoScrollCount, 1);
    EXPECT_FALSE(viewport->autoScrollAnimation1Timer.alarmArmed && !viewport->autoScrollAnimation1Timer.stopped);

    // Hiding puts the content back; the loop count 0 starts nothing.
    viewport->setVisible(false);
    EXPECT_FLOAT_EQ(scrollY(), 0);
    viewport->autoScrollLoop = 0;
    viewport->setVisible(true);
    run(10000);
    EXPECT_FLOAT_EQ(scrollY(), 0);
}

TEST_F(KaScrollingLayoutTest, PhasesWithoutADurationEndAtOnce)
{
    struct Case
    {
        const char* what;
        float viewportHeight;
        float speed;
    } const cases[] = {
        {"a viewport without height", 0, 0.1f},
        {"speed 0", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewport->setSize(KaVector3f32(100, c.viewportHeight, 0));
        viewport->autoScrollLoop = 1;
        viewport->autoScrollAnimation2Enabled = false;
        viewport->autoScrollAnimation1Speed = c.speed;
        viewport->startAutoScroll();
        run(2600); // both waits, and the phase

        EXPECT_TRUE(viewport->autoScrollAnimation1.timer.stopped);
        EXPECT_EQ(viewport->autoScrollCount, 1);
    }
}

TEST_F(KaScrollingLayoutTest, EmptyCyclesEndWithoutEndlessHandOvers)
{
    // Endless loop count: the cycle has no phase to run and must stop.
    viewport->autoScrollLoop = -1;
    viewport->autoScrollAnimation1Enabled = false;
    viewport->autoScrollAnimation2Enabled = false;
    viewport->startAutoScroll();
    run(5000);
    EXPECT_FLOAT_EQ(scrollY(), 0);
    EXPECT_TRUE(viewport->autoScrollAnimation1Timer.stopped);
    EXPECT_TRUE(viewport->autoScrollAnimation2Timer.stopped);

    // Phases of no duration and no waits, without end: one step a frame,
    // never a frame that does not end.
    viewport->autoScrollAnimation1Enabled = true;
    viewport->autoScrollAnimation2Enabled = true;
    viewport->autoScrollAnimation1Speed = 0;
    viewport->autoScrollAnimation2Speed = 0;
    viewport->autoScrollAnimation1Delay = 0;
    viewport->autoScrollAnimation2Delay = 0;
    viewport->autoScrollDelay = 0;
    viewport->startAutoScroll();
    for (int i = 0; i < 100; ++i)
        frame(now + kMs);
    EXPECT_GT(viewport->autoScrollCount, 10);
    EXPECT_LE(viewport->autoScrollCount, 100);
}

TEST_F(KaScrollingLayoutTest, HidingPutsTheContentBackAtItsStart)
{
    // Hidden by itself or through its parent, the viewport stops its
    // motion, puts the content back where it was set and counts its cycles
    // from 0, so that the cycle starts from the content's start once shown.
    KaLayout parent;
    window->removeChild(viewport.get());
    parent.addChild(viewport.get());
    window->addChild(&parent);
    int changes = 0;
    katest::Counter changed;
    viewport->onScrollPositionChanged.add(&changed, &katest::Counter::hit);
    struct Case
    {
        const char* what;
        bool throughParent;
        // The viewport's own setVisible puts it back twice: on the change,
        // then once more in every case.
        int announced;
    };
    const Case cases[] = {{"hidden itself", false, 2}, {"hidden through its parent", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewport->setScrollPosition(KaVector3f32(0, 0.5f, 0));
        EXPECT_FLOAT_EQ(scrollY(), 0.5f);
        viewport->autoScrollCount = 3;
        changes = changed.calls;
        if (c.throughParent)
            parent.setVisible(false);
        else
            viewport->setVisible(false);
        EXPECT_FLOAT_EQ(scrollY(), 0);
        EXPECT_FLOAT_EQ(content.userPosition().y, 0);
        EXPECT_EQ(viewport->autoScrollCount, 0);
        EXPECT_EQ(changed.calls, changes + c.announced);
        parent.setVisible(true);
        viewport->setVisible(true);
        EXPECT_FLOAT_EQ(scrollY(), 0);
    }
    viewport->onScrollPositionChanged.remove(&changed, &katest::Counter::hit);
    parent.removeChild(viewport.get());
    window->removeChild(&parent);
}
