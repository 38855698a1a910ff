// Movements read from an XML GUI file and run on a test-driven clock:
// absolute and relative channels, runs started twice, and movements that
// have no target.
#include <gtest/gtest.h>

#include <string>

#include "KaDrivenAnimationClock.h"
#include "xmlgui/Ka3DObject.h"
#include "xmlgui/KaMovement.h"
#include "KaTestEnv.h"
#include "xmlgui/KaXMLGUI.h"

namespace {

class KaMovementTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        const std::string path = std::string(std::getenv("KA_TEST_DATA")) + "/movements.xml";
        ASSERT_TRUE(gui.Load(path.c_str()));
    }
    void TearDown() override
    {
        gui.clear();
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    KaMovement2* movement2(const char* name) { return gui.movements2.find(name).value(); }
    KaMovement3* movement3(const char* name) { return gui.movements3.find(name).value(); }

    static bool running(KaAnimation* a) { return KaAnimation::runningAnimations().find(a); }

    // Starts the movement at the clock time 'at' (ms); the first frame after
    // a start counts as 0 ms, so the run's times are counted from it.
    template <class M>
    void startAt(M* movement, KaI3DObject* target, int64_t at)
    {
        clock.frame(at * 1000);
        movement->start(target);
        origin = at + 16;
        clock.frame(origin * 1000);
    }
    // A frame 'ms' into the run.
    void runTo(int64_t ms) { clock.frame((origin + ms) * 1000); }

    int64_t origin = 0;

    KaXMLGUI gui;
    katest::DrivenAnimationClock clock;
};

struct Signals
{
    katest::Counter stopped;
    katest::Counter finished;
    void watch(KaAnimation& a)
    {
        a.onStop.add(&stopped, &katest::Counter::hit);
        a.onFinished.add(&finished, &katest::Counter::hit);
    }
};

} // namespace

TEST_F(KaMovementTest, AnAbsoluteChannelFollowsItsCurveAndStopsAfterTheEnd)
{
    KaMovement2* slide = movement2("slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration, 1000.0);
    EXPECT_EQ(slide->target, nullptr);
    EXPECT_FALSE(running(slide)); // not started by the load

    Signals s;
    s.watch(*slide);
    Ka3DObject target;
    target.setPosition(KaVector3f32(30, 7, 1));
    startAt(slide, &target, 0);
    EXPECT_EQ(target.position(), KaVector3f32(0, 7, 1)); // the start value at once

    runTo(500);
    EXPECT_EQ(target.position(), KaVector3f32(50, 7, 1)); // y has no curve
    runTo(1000);
    EXPECT_EQ(target.position().x, 100.0f);
    EXPECT_TRUE(slide->finished);
    EXPECT_EQ(s.stopped.calls, 0);
    EXPECT_EQ(s.finished.calls, 0);

    runTo(1016);
    EXPECT_EQ(s.stopped.calls, 1);
    EXPECT_EQ(s.finished.calls, 1);
    EXPECT_FALSE(running(slide));
    runTo(2000);
    EXPECT_EQ(s.finished.calls, 1);

    // Started again: from the start value, on a timer from zero.
    target.setPosition(KaVector3f32(0, 0, 0));
    startAt(slide, &target, 3000);
    EXPECT_EQ(target.position().x, 0.0f);
    runTo(250);
    EXPECT_EQ(target.position().x, 25.0f);
    runTo(1000);
    runTo(1016);
    EXPECT_EQ(target.position().x, 100.0f);
    EXPECT_EQ(s.finished.calls, 2);
}

TEST_F(KaMovementTest, EveryAbsoluteChannel)
{
    KaMovement2* all = movement2("all");
    ASSERT_NE(all, nullptr);
    Ka3DObject target;
    target.setScale(KaVector3f32(1, 1, 7));
    startAt(all, &target, 0);
    runTo(200);
    EXPECT_EQ(target.position(), KaVector3f32(0, 20, 3));
    EXPECT_FLOAT_EQ(target.rotation(), 0.75f);
    EXPECT_EQ(target.scale(), KaVector3f32(2, 2, 7));
    EXPECT_FLOAT_EQ(target.opacity(), 0.75f); // curve 0, 0.25, 1 at its middle
}

TEST_F(KaMovementTest, ANegativeTimeCountsAsZeroAndEmptyNumbersAsZero)
{
    KaMovement2* slide = movement2("slide");
    Ka3DObject target;
    target.setPosition(KaVector3f32(40, 0, 0));
    slide->target = &target;
    slide->update(-250.0);
    EXPECT_EQ(slide->time, 0.0);
    EXPECT_EQ(target.position().x, 0.0f);

    KaMovement2* blank = movement2("blank");
    EXPECT_EQ(blank->duration, 0.0);
    EXPECT_EQ(blank->channels[KaMovementPositionX].start, 0.0);
    EXPECT_EQ(blank->channels[KaMovementPositionX].end, 0.0);
    target.setPosition(KaVector3f32(40, 0, 0));
    blank->target = &target;
    blank->update(10.0);
    EXPECT_EQ(target.position().x, 0.0f);
    EXPECT_TRUE(blank->finished);
}

TEST_F(KaMovementTest, ARelativeMovementStartedTwiceAddsItsAmountTwice)
{
    KaMovement3* push = movement3("push");
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->channels[KaMovementPositionX].amount, 100.0f);
    Signals s;
    s.watch(*push);
    Ka3DObject target;

    startAt(push, &target, 0);
    runTo(500);
    EXPECT_EQ(target.position().x, 50.0f);
    // A move from elsewhere is kept: only the movement's own part changes.
    target.setPosition(KaVector3f32(60, 0, 0));
    runTo(1000);
    EXPECT_EQ(target.position().x, 110.0f);
    runTo(1016);
    EXPECT_EQ(s.finished.calls, 1);

    target.setPosition(KaVector3f32(100, 0, 0));
    startAt(push, &target, 2000);
    runTo(1000);
    runTo(1016);
    EXPECT_EQ(target.position().x, 200.0f);
    EXPECT_EQ(s.stopped.calls, 2);
    EXPECT_EQ(s.finished.calls, 2);
}

TEST_F(KaMovementTest, EveryRelativeChannel)
{
    KaMovement3* turn = movement3("turn");
    ASSERT_NE(turn, nullptr);
    // StartValue means nothing to a relative movement.
    EXPECT_EQ(turn->channels[KaMovementScaleXY].amount, 1.0f);
    Ka3DObject target;
    target.setPosition(KaVector3f32(1, 2, 3));
    target.setRotation(0.25f);
    target.setScale(KaVector3f32(1, 2, 5));
    target.setOpacity(1.0f);
    startAt(turn, &target, 0);
    runTo(100);
    EXPECT_EQ(target.position(), KaVector3f32(1, 12, 4.5f));
    EXPECT_FLOAT_EQ(target.rotation(), 0.5f);
    EXPECT_EQ(target.scale(), KaVector3f32(1.5f, 2.5f, 5));
    EXPECT_FLOAT_EQ(target.opacity(), 0.75f);
    runTo(200);
    EXPECT_EQ(target.position(), KaVector3f32(1, 22, 6));
    EXPECT_FLOAT_EQ(target.rotation(), 0.75f);
    EXPECT_EQ(target.scale(), KaVector3f32(2, 3, 5));
    EXPECT_FLOAT_EQ(target.opacity(), 0.5f);
}

TEST_F(KaMovementTest, WithoutATargetAMovementNeitherPlaysNorUpdates)
{
    // As the GUI leaves them: read, no target, not started.
    KaMovement2* slide = movement2("slide");
    KaMovement3* push = movement3("push");
    Signals s2, s3;
    s2.watch(*slide);
    s3.watch(*push);
    clock.frame(0);

    slide->resume();
    push->resume();
    EXPECT_FALSE(running(slide));
    EXPECT_FALSE(running(push));
    slide->update(500.0);
    push->update(500.0);
    clock.frame(2000000);
    EXPECT_EQ(s2.finished.calls + s3.finished.calls, 0);

    // Started on nothing: the same.
    slide->start(nullptr);
    push->start(nullptr);
    EXPECT_FALSE(running(slide));
    EXPECT_FALSE(running(push));

    // With a target, resume plays it.
    Ka3DObject target;
    slide->target = &target;
    clock.frame(3000000);
    slide->resume();
    EXPECT_TRUE(running(slide));
    clock.frame(3016000);
    clock.frame(3516000);
    EXPECT_EQ(target.position().x, 50.0f);
    // Stop it while its target and watchers live: the fixture's tear-down
    // would stop it again after both are gone.
    slide->stop();
}
