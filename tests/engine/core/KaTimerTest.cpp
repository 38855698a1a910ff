/*
 * Steps KaTimer through hand-set frame times and checks its elapsed time, its alarms and the
 * static lists of running and system-paused timers. Outside the death test, a DrivenClock comes
 * first, and each clock.frame(t) then advances the running timers and rings due alarms. The first
 * frame after a start only sets the base, so a test needs a second frame before elapsed time
 * grows. The lists are shared by all timers of the process, so the tests look up their own timers
 * there.
 */
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "KaDrivenClock.h"
#include "core/KaThread.h"
#include "core/KaTimer.h"

namespace {

bool isRunning(KaTimer* timer)
{
    return KaTimer::runningTimers().find(timer, nullptr);
}

// Counts entries where isRunning only tells presence, so a timer that was added twice gives 2 and
// fails a check for 1.
unsigned listed(const KaArray<KaTimer*>& list, KaTimer* timer)
{
    unsigned n = 0;
    for (unsigned i = 0; i < list.size(); ++i)
        n += list[i] == timer ? 1 : 0;
    return n;
}

// Counts alarms; can re-arm its timer from the handler.
class AlarmProbe
{
public:
    // The probe keeps a reference to the timer and unhooks itself in its destructor, so it must be
    // declared after the timer and die before it.
    explicit AlarmProbe(KaTimer& timer) : m_timer(timer)
    {
        m_timer.onAlarm.add(this, &AlarmProbe::ring, 0.0f);
    }
    ~AlarmProbe() { m_timer.onAlarm.remove(this, &AlarmProbe::ring, 0.0f); }

    bool ring()
    {
        ++rings;
        lastElapsed = m_timer.timeElapsed();
        // The delay is used once and then zeroed, so the ring it causes does not arm the timer
        // again. Calling setAlarm from inside the handler also checks that the new alarm survives
        // the ring in progress.
        if (rearm > 0) {
            m_timer.setAlarm(rearm);
            rearm = 0;
        }
        return false;
    }

    int rings = 0;
    // Negative until the first ring, since 0 could be a real reading.
    double lastElapsed = -1.0;
    uint64_t rearm = 0;

private:
    KaTimer& m_timer;
};

} // namespace

TEST(KaTimer, ElapsedAcrossFramesWithPauseAndResume)
{
    katest::DrivenClock clock;
    KaTimer timer;
    EXPECT_EQ(timer.timeElapsed(), 0.0);
    EXPECT_TRUE(timer.stopped);

    clock.frame(1000000);
    timer.start();
    EXPECT_FALSE(timer.stopped);
    EXPECT_TRUE(isRunning(&timer));

    clock.frame(1016000);
    EXPECT_EQ(timer.timeElapsed(), 0.0); // the frame after a start counts from 0
    // 1,033,000 - 1,016,000 = 17,000; the 16,000 between the start and its first frame are left
    // out.
    clock.frame(1033000);
    EXPECT_EQ(timer.timeElapsed(), 17000.0);

    timer.pause();
    EXPECT_FALSE(isRunning(&timer));
    clock.frame(3000000);
    EXPECT_EQ(timer.timeElapsed(), 17000.0);

    clock.frame(5000000);
    timer.start();
    // After a resume the first frame again only sets the base, so neither the pause nor these
    // 16,000 count. The frame at 5,033,000 then adds 17,000 to the 17,000 kept from before.
    clock.frame(5016000);
    EXPECT_EQ(timer.timeElapsed(), 17000.0);
    clock.frame(5033000);
    EXPECT_EQ(timer.timeElapsed(), 34000.0);
}

TEST(KaTimer, FrameTickFollowsTheEngineClock)
{
    katest::DrivenClock clock;
    EXPECT_FALSE(KaRealTimer::engineClock().isPaused());
    clock.frame(250000);
    EXPECT_EQ(clock.tick(), 250000);
    EXPECT_EQ(KaTimer::frameTime, static_cast<int64_t>(KaRealTimer::globalTime()));
}

TEST(KaTimer, FirstTimerStartsTheEngineClock)
{
    // Run in a fresh process, where nothing has touched the engine clock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test binary anew for the child, so the engine clock is
    // untouched there. The child can report only through its exit code, which is 0 when the clock
    // was paused before the timer, runs after it, and frameTime does not go back. Equal times
    // pass, since two updates may fall on the same tick.
    EXPECT_EXIT(
        {
            const bool pausedBefore = KaRealTimer::engineClock().isPaused();
            KaTimer timer;
            const bool pausedAfter = KaRealTimer::engineClock().isPaused();
            KaTimer::updateAll();
            const int64_t first = KaTimer::frameTime;
            KaTimer::updateAll();
            const bool forward = KaTimer::frameTime >= first;
            std::exit(pausedBefore && !pausedAfter && forward ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KaTimer, StartPauseStopEdgeCases)
{
    katest::DrivenClock clock;
    KaTimer timer;
    timer.pause(); // stopped: nothing
    EXPECT_TRUE(timer.stopped);
    EXPECT_EQ(listed(KaTimer::runningTimers(), &timer), 0u);

    clock.frame(0);
    timer.start();
    // Starting a running timer must not list it again or move its base: the frames at 10,000 and
    // 50,000 still give 40,000.
    timer.start();
    EXPECT_EQ(listed(KaTimer::runningTimers(), &timer), 1u);
    clock.frame(10000);
    clock.frame(50000);
    EXPECT_EQ(timer.timeElapsed(), 40000.0);

    // stop zeroes the elapsed time; a new start counts from 0 again.
    timer.stop();
    EXPECT_TRUE(timer.stopped);
    EXPECT_EQ(timer.timeElapsed(), 0.0);
    EXPECT_EQ(listed(KaTimer::runningTimers(), &timer), 0u);
    clock.frame(90000);
    timer.start();
    // Sets the new base at 100,000, so the 40,000 from before the stop are gone and the frame at
    // 130,000 gives 30,000.
    clock.frame(100000);
    EXPECT_EQ(timer.timeElapsed(), 0.0);
    clock.frame(130000);
    EXPECT_EQ(timer.timeElapsed(), 30000.0);
}

TEST(KaTimer, TimeFromLastTimeElapsed)
{
    katest::DrivenClock clock;
    KaTimer timer;
    clock.frame(0);
    timer.start();
    clock.frame(20000);
    clock.frame(45000);
    // The peek leaves the mark where it is, so the call after it reads the same 45,000 - 20,000 =
    // 25,000. That call moves the mark to now, and the next peek gives 0.
    EXPECT_EQ(timer.peekTimeFromLastTimeElapsed(), 25000.0);
    EXPECT_EQ(timer.timeFromLastTimeElapsed(), 25000.0);
    EXPECT_EQ(timer.peekTimeFromLastTimeElapsed(), 0.0);
    clock.frame(60000);
    EXPECT_EQ(timer.timeFromLastTimeElapsed(), 15000.0);
}

TEST(KaTimer, AlarmFiresOnceAtFrameBoundaries)
{
    katest::DrivenClock clock;
    KaTimer timer;
    AlarmProbe probe(timer);
    clock.frame(0);
    timer.start();
    clock.frame(16000); // elapsed 0

    timer.setAlarm(30000); // rings once elapsed reaches 30,000
    EXPECT_TRUE(timer.alarmArmed);
    EXPECT_EQ(timer.alarmTime, 30000);
    clock.frame(32000); // elapsed 16,000
    EXPECT_EQ(probe.rings, 0);
    clock.frame(48000); // elapsed 32,000
    EXPECT_EQ(probe.rings, 1);
    // Alarms are checked at frames only, so the handler sees 32,000, the first frame at or past
    // the 30,000 asked for.
    EXPECT_EQ(probe.lastElapsed, 32000.0);
    EXPECT_FALSE(timer.alarmArmed);
    clock.frame(64000);
    EXPECT_EQ(probe.rings, 1);

    // Delay 0: the next update rings; the handler may arm it again.
    probe.rearm = 20000;
    // The alarm is set for the present elapsed time, 48,000, but setAlarm itself does not ring; a
    // frame has to come first.
    timer.setAlarm(0);
    clock.frame(65000); // elapsed 49,000: rings, re-armed for 69,000
    EXPECT_EQ(probe.rings, 2);
    EXPECT_TRUE(timer.alarmArmed);
    clock.frame(80000); // 64,000
    EXPECT_EQ(probe.rings, 2);
    clock.frame(86000); // 70,000
    EXPECT_EQ(probe.rings, 3);

    // A paused timer does not ring; a cleared alarm never does.
    timer.setAlarm(1000);
    // Armed for 71,000, as elapsed is 70,000 here. The frame at 200,000 would be well past it if
    // the timer were not paused.
    timer.pause();
    clock.frame(200000);
    EXPECT_EQ(probe.rings, 3);
    // Cleared before the restart, because the two frames below bring elapsed to 160,000 and would
    // ring the alarm left at 71,000.
    timer.clearAlarm();
    timer.start();
    clock.frame(210000);
    clock.frame(300000);
    EXPECT_EQ(probe.rings, 3);
    EXPECT_EQ(timer.alarmTime, 0);

    // Delays beyond the elapsed-time scale never ring (no wrap to the past).
    for (uint64_t delay : {UINT64_MAX, uint64_t(INT64_MAX), uint64_t(INT64_MAX) - 50000}) {
        SCOPED_TRACE(delay);
        timer.setAlarm(delay);
        // The sum of elapsed time and delay is capped at INT64_MAX. Even the smallest delay needs
        // this: elapsed is over 50,000 by now, so adding INT64_MAX - 50,000 would overflow into a
        // negative, long past time.
        EXPECT_EQ(timer.alarmTime, INT64_MAX);
        clock.frame(clock.tick() + 16000);
        clock.frame(clock.tick() + 16000);
        EXPECT_EQ(probe.rings, 3);
        EXPECT_TRUE(timer.alarmArmed);
    }
    const int64_t longest = INT64_MAX - 1000000000; // 1,000 s of elapsed time still fit
    timer.setAlarm(static_cast<uint64_t>(longest));
    // Elapsed is 256,000 here, far below the 1,000,000,000 left free, so the sum is exact and not
    // capped.
    EXPECT_EQ(timer.alarmTime, static_cast<int64_t>(timer.timeElapsed()) + longest);
}

TEST(KaTimer, PauseAllAndResumeAll)
{
    katest::DrivenClock clock;
    KaTimer a, b, idle, byHand;
    clock.frame(0);
    a.start();
    b.start();
    byHand.start();
    clock.frame(10000);
    clock.frame(30000);

    clock.frame(40000);
    KaTimer::pauseAll();
    EXPECT_TRUE(a.stopped);
    EXPECT_TRUE(b.stopped);
    EXPECT_TRUE(byHand.stopped);
    EXPECT_EQ(a.timeElapsed(), 30000.0);
    EXPECT_EQ(listed(KaTimer::systemPausedTimers(), &a), 1u);
    // A timer that was not running is not remembered, which is why resumeAll leaves it stopped
    // below.
    EXPECT_EQ(listed(KaTimer::systemPausedTimers(), &idle), 0u);

    clock.frame(500000);
    // byHand is still in the system-paused list when resumeAll reaches it, already running.
    byHand.start(); // restarted by hand in between: must not be listed twice
    clock.frame(600000);
    KaTimer::resumeAll();
    EXPECT_FALSE(a.stopped);
    EXPECT_FALSE(b.stopped);
    EXPECT_TRUE(idle.stopped);
    EXPECT_EQ(listed(KaTimer::runningTimers(), &byHand), 1u);
    EXPECT_EQ(KaTimer::systemPausedTimers().size(), 0u);

    // The suspended time is not counted.
    clock.frame(610000);
    // The frame at 610,000 sets the base after the resume, so elapsed stays at 30,000 and the next
    // frame adds 10,000.
    EXPECT_EQ(a.timeElapsed(), 30000.0);
    clock.frame(620000);
    EXPECT_EQ(a.timeElapsed(), 40000.0);

    // A second pauseAll before resumeAll remembers the now empty list.
    KaTimer::pauseAll();
    KaTimer::pauseAll();
    KaTimer::resumeAll();
    EXPECT_TRUE(a.stopped);
    EXPECT_TRUE(b.stopped);
    EXPECT_TRUE(byHand.stopped);
}

TEST(KaTimer, DestroyedTimerLeavesTheRunningList)
{
    katest::DrivenClock clock;
    KaTimer* timer = new KaTimer;
    KaTimer other;
    timer->start();
    other.start();
    EXPECT_EQ(listed(KaTimer::runningTimers(), timer), 1u);
    // Deleted while still running: the destructor has to take it off the list, or the next frame
    // would update freed memory.
    delete timer;
    EXPECT_EQ(listed(KaTimer::runningTimers(), timer), 0u);
    clock.frame(1000); // updates only what is left
    EXPECT_FALSE(other.stopped);
}

TEST(KaTimer, DestroyedTimerLeavesTheSystemPausedList)
{
    katest::DrivenClock clock;
    KaTimer keep;
    KaTimer* doomed = new KaTimer;
    clock.frame(0);
    keep.start();
    doomed->start();
    clock.frame(10000);
    KaTimer::pauseAll();
    ASSERT_EQ(listed(KaTimer::systemPausedTimers(), doomed), 1u);

    // A paused timer is off the running list but still remembered for resumeAll, so the destructor
    // has to clear this second list too.
    delete doomed;
    EXPECT_EQ(listed(KaTimer::systemPausedTimers(), doomed), 0u);
    EXPECT_EQ(listed(KaTimer::systemPausedTimers(), &keep), 1u);

    // Resuming touches only live timers (the sanitizer watches this).
    KaTimer::resumeAll();
    EXPECT_FALSE(keep.stopped);
    // An exact size, so this also needs every timer of earlier tests in the process to be gone or
    // stopped.
    EXPECT_EQ(KaTimer::runningTimers().size(), 1u);
}
