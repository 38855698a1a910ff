#include "core/KaThread.h"

#include <pthread.h>

#include <atomic>
#include <string>
#include <gtest/gtest.h>
#include <thread>

#include "platform/KaPlatformThread.h"
#include "KaTestCapture.h"

// ------------------------------------------------------------------ KaMutex

TEST(KaMutex, IsRecursiveAndTellsWhetherItIsHeld)
{
    KaMutex m;
    EXPECT_FALSE(m.isLocked());
    m.lock();
    EXPECT_TRUE(m.isLocked());
    m.lock(); // the owner may take it again
    m.unlock();
    m.unlock();
    EXPECT_FALSE(m.isLocked());

    // Once released, another thread can take it.
    std::atomic<bool> taken(false);
    std::thread other([&] { m.lock(); taken = true; m.unlock(); });
    other.join();
    EXPECT_TRUE(taken);
}

// ----------------------------------------------------------------- KaThread

namespace {

// Counts its runs; each run can be held at a gate until released.
class CountingThread : public KaThread
{
public:
    CountingThread() : runs(0), gateOpen(true), inRun(false), finished(0) {}
    ~CountingThread() override { wait(); }

    void run() override
    {
        ++runs;
        inRun = true;
        while (!gateOpen)
            kaPlatformSleep(1);
        inRun = false;
        ++finished;
    }

    std::atomic<int> runs;
    std::atomic<bool> gateOpen;
    std::atomic<bool> inRun;
    std::atomic<int> finished;
};

// Loops until the base's stop flag asks it to end.
class StoppableThread : public KaThread
{
public:
    StoppableThread() : loops(0) {}
    ~StoppableThread() override { wait(); }

    void run() override
    {
        while (!isStopRequested())
            ++loops;
    }

    std::atomic<long> loops;
};

// Returns at once and is never waited for by its own destructor.
class ForgetfulThread : public KaThread
{
public:
    explicit ForgetfulThread(std::atomic<int>* counter) : m_counter(counter) {}
    void run() override { ++*m_counter; }

private:
    std::atomic<int>* m_counter;
};

} // namespace

TEST(KaThread, RunsTheSubclassBodyAndIsWaitedFor)
{
    CountingThread t;
    EXPECT_FALSE(t.isRunning());
    t.wait(); // no thread yet: returns at once

    t.start();
    t.wait();
    EXPECT_EQ(t.runs, 1);
    EXPECT_EQ(t.finished, 1);
    EXPECT_TRUE(t.isRunning());
    EXPECT_FALSE(t.isStopRequested());

    t.start();
    t.wait();
    t.wait(); // already joined
    EXPECT_EQ(t.runs, 2);
    EXPECT_EQ(t.finished, 2);
}

TEST(KaThread, StartWaitsForThePreviousRunToEnd)
{
    CountingThread t;
    t.gateOpen = false;
    t.start();
    while (!t.inRun)
        kaPlatformSleep(1);

    // The first run is held at its gate; a helper opens it a little later.
    std::thread opener([&] { kaPlatformSleep(50); t.gateOpen = true; });
    t.start(); // must block until the first run has returned
    EXPECT_GE(t.finished, 1);
    opener.join();
    t.wait();
    EXPECT_EQ(t.runs, 2);
    EXPECT_EQ(t.finished, 2);
}

TEST(KaThread, StopRequestEndsACooperativeRun)
{
    StoppableThread t;
    t.start();
    EXPECT_FALSE(t.isStopRequested());
    t.requestStop();
    EXPECT_TRUE(t.isStopRequested());
    t.wait();
    EXPECT_GE(t.loops, 0);
    EXPECT_TRUE(t.isStopRequested());
}

TEST(KaThread, DestructorReleasesAThreadNobodyWaitedFor)
{
    // The leak checker fails this test if the finished thread's handle stays.
    std::atomic<int> counter(0);
    {
        ForgetfulThread t(&counter);
        t.start();
        while (counter == 0)
            kaPlatformSleep(1);
    }
    EXPECT_EQ(counter, 1);
}

TEST(KaThread, StartTellsWhetherTheThreadExists)
{
    std::atomic<int> counter(0);
    ForgetfulThread t(&counter);
    EXPECT_TRUE(t.start());
    t.wait();
    EXPECT_EQ(counter, 1);

    // New threads ask for a stack no system can give.
    pthread_attr_t saved, huge;
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t(1) << 46), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    bool started = true;
    const std::string log = katest::capturedStdout([&] { started = t.start(); });
    pthread_setattr_default_np(&saved);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&saved);
    EXPECT_FALSE(started);
    EXPECT_EQ(log.rfind("ERROR; return code from CreateThread() is ", 0), 0u) << log;
    t.wait(); // nothing to wait for
    EXPECT_EQ(counter, 1);
}

// -------------------------------------------------------------- KaRealTimer

namespace {

uint64_t g_fakeNow = 0;
uint64_t fakeClock() { return g_fakeNow; }

// Puts the timers on a clock the test moves by hand.
class FakeClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fakeNow = 1000;
        KaRealTimer::setSystemTimeSource(fakeClock);
    }
    void TearDown() override { KaRealTimer::setSystemTimeSource(nullptr); }
};

} // namespace

TEST_F(FakeClock, NewTimerCountsNothingUntilResumed)
{
    KaRealTimer t;
    EXPECT_TRUE(t.isPaused());
    g_fakeNow += 5000;
    EXPECT_EQ(t.timeElapsed(), 0.0);

    t.resume();
    EXPECT_FALSE(t.isPaused());
    EXPECT_EQ(t.timeElapsed(), 0.0);
    g_fakeNow += 250;
    EXPECT_EQ(t.timeElapsed(), 250.0);
}

TEST_F(FakeClock, PauseFreezesAndIsNotCounted)
{
    KaRealTimer t;
    t.resume();
    g_fakeNow += 500;
    t.pause();
    EXPECT_TRUE(t.isPaused());
    g_fakeNow += 3000000; // three seconds paused
    EXPECT_EQ(t.timeElapsed(), 500.0);
    t.pause(); // already paused: the pause mark stays
    g_fakeNow += 1000;
    t.resume();
    EXPECT_EQ(t.timeElapsed(), 500.0);
    g_fakeNow += 200;
    t.resume(); // already running: nothing changes
    EXPECT_EQ(t.timeElapsed(), 700.0);
}

TEST_F(FakeClock, StartCountsOnFromThePause)
{
    // start() is what the game-time timers call on the engine clock.
    KaRealTimer t;
    t.start();
    EXPECT_FALSE(t.isPaused());
    g_fakeNow += 100;
    t.pause();
    g_fakeNow += 1000;
    t.start();
    EXPECT_FALSE(t.isPaused());
    g_fakeNow += 50;
    EXPECT_EQ(t.timeElapsed(), 150.0);
    t.start(); // running: nothing changes
    g_fakeNow += 10;
    EXPECT_EQ(t.timeElapsed(), 160.0);
}

TEST_F(FakeClock, LapRestartsAfterEachReading)
{
    KaRealTimer t;
    t.resume();
    g_fakeNow += 250;
    EXPECT_EQ(t.timeFromLastTimeElapsed(), 250.0);
    EXPECT_EQ(t.timeFromLastTimeElapsed(), 0.0);
    g_fakeNow += 40;
    EXPECT_EQ(t.timeFromLastTimeElapsed(), 40.0);
    EXPECT_EQ(t.timeElapsed(), 0.0);
}

TEST_F(FakeClock, ClockGoingBackNeverLowersATimersReading)
{
    KaRealTimer t;
    g_fakeNow = 5000;
    EXPECT_EQ(t.monotonicTime(), 5000u);
    g_fakeNow = 4000;
    EXPECT_EQ(t.monotonicTime(), 5000u);
    g_fakeNow = 0; // a failed counter read
    EXPECT_EQ(t.monotonicTime(), 5000u);

    // Across a pause and a resume as well.
    g_fakeNow = 6000;
    t.resume();
    g_fakeNow = 7000;
    t.pause();
    g_fakeNow = 10000;
    t.resume();
    g_fakeNow = 9000;
    EXPECT_GE(t.monotonicTime(), 10000u);
    const double before = t.timeElapsed();
    g_fakeNow = 8000;
    EXPECT_GE(t.timeElapsed(), before);
}

TEST_F(FakeClock, EngineClockStartsPausedAtZero)
{
    KaRealTimer& clock = KaRealTimer::engineClock();
    EXPECT_EQ(&KaRealTimer::engineClock(), &clock);
    ASSERT_TRUE(clock.isPaused());
    g_fakeNow += 1000000;
    EXPECT_EQ(KaRealTimer::globalTime(), 0.0);

    clock.resume();
    g_fakeNow += 300;
    EXPECT_EQ(KaRealTimer::globalTime(), 300.0);
    clock.pause();
    g_fakeNow += 3000000;
    EXPECT_EQ(KaRealTimer::globalTime(), 300.0);
    clock.resume();
    g_fakeNow += 20;
    EXPECT_EQ(KaRealTimer::globalTime(), 320.0);
}

TEST(KaRealTimer, SystemTimeIsTheHostsMonotonicClock)
{
    uint64_t prev = KaRealTimer::systemTime();
    EXPECT_GT(prev, 0u);
    for (int i = 0; i < 10000; ++i) {
        const uint64_t now = KaRealTimer::systemTime();
        ASSERT_GE(now, prev);
        prev = now;
    }
    const uint64_t before = KaRealTimer::systemTime();
    kaPlatformSleep(20);
    EXPECT_GE(KaRealTimer::systemTime() - before, 20000u);

    KaRealTimer t;
    t.resume();
    kaPlatformSleep(5);
    EXPECT_GE(t.timeElapsed(), 5000.0);
}
