#pragma once
// Threads, the one kind of lock of the engine, and the microsecond clock.
#include <atomic>
#include <cstdint>

struct KaPlatformMutex;
struct KaPlatformThread;

// An unnamed recursive lock: the thread that holds it may lock it again and
// must unlock it as many times. Waits have no time limit.
class KaMutex
{
public:
    KaMutex();
    ~KaMutex();

    void lock();
    void unlock();

    // Informative only: true between lock and unlock.
    bool isLocked() const { return locked.load(std::memory_order_relaxed); }

private:
    KaMutex(const KaMutex&) = delete;
    KaMutex& operator=(const KaMutex&) = delete;

    // Read by any thread; written only while the mutex is held.
    std::atomic<bool> locked;
    KaPlatformMutex* handle;
};

// Base of the classes whose run() executes on a thread of their own.
// The destructor only flags the stop: a subclass must end run() and call
// wait() before it dies.
class KaThread
{
public:
    KaThread();
    virtual ~KaThread();

    // The thread body; the thread ends when it returns.
    virtual void run() = 0;

    // Waits for a previous run of this object to end, then starts a new one.
    // False (after the log line) when the system could not create the thread.
    bool start();
    // Waits for the running thread to end; returns at once without one.
    void wait();

    void setRunning();
    void requestStop();

    // The two flags, read under the object's mutex. The base itself never
    // decides anything on them: they are state for the subclass.
    bool isRunning();
    bool isStopRequested();

    // The procedure of the new thread; param is the KaThread.
    static unsigned entry(void* param);

protected:
    KaMutex mutex;
    KaPlatformThread* thread;
    bool running;
    bool stopRequested;

private:
    KaThread(const KaThread&) = delete;
    KaThread& operator=(const KaThread&) = delete;
};

// Source of the system time in microseconds; replaceable for tests.
typedef uint64_t (*KaSystemTimeSource)();

// A microsecond clock with pause and resume, monotonic per timer. Created
// paused at zero: it counts nothing until its first resume.
class KaRealTimer
{
public:
    KaRealTimer();
    virtual ~KaRealTimer();

    // Current system time in microseconds (monotonic clock of the host).
    static uint64_t systemTime();
    // Replaces the system clock (null restores the host clock).
    static void setSystemTimeSource(KaSystemTimeSource source);

    // The system time, never less than what this timer returned before.
    uint64_t monotonicTime();
    // Microseconds since the lap origin; frozen while paused.
    double timeElapsed();
    // timeElapsed, then moves the lap origin forward by it.
    double timeFromLastTimeElapsed();

    void pause();
    void resume();
    // resume() under the name the playback and interface code use for the
    // engine clock: counts on from where the pause froze it.
    void start() { resume(); }
    bool isPaused() const { return paused; }

    // The engine clock: one global timer, created paused at zero; the first
    // game-time timer resumes it.
    static KaRealTimer& engineClock();
    // Microseconds counted by the engine clock, pauses excluded.
    static double globalTime();

private:
    // System time at which counting began, shifted forward by every pause.
    uint64_t startMark;
    uint64_t pauseMark;
    bool paused;
    uint64_t lapStart;
    uint64_t last;
};
