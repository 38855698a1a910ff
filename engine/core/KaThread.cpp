#include "KaThread.h"

#include "foundation/KaLog.h"
#include "platform/KaPlatformThread.h"
#include "platform/KaPlatformTime.h"

// ---------------------------------------------------------------- KaMutex

KaMutex::KaMutex()
    : locked(false)
    , handle(kaPlatformMutexCreate())
{
}

KaMutex::~KaMutex()
{
    if (handle)
        kaPlatformMutexDestroy(handle);
    handle = nullptr;
    locked = false;
}

void KaMutex::lock()
{
    kaPlatformMutexLock(handle);
    locked = true;
}

void KaMutex::unlock()
{
    // Cleared while still held: once released, another thread may set it.
    locked = false;
    kaPlatformMutexUnlock(handle);
}

// --------------------------------------------------------------- KaThread

KaThread::KaThread()
    : thread(nullptr)
    , running(false)
    , stopRequested(false)
{
}

KaThread::~KaThread()
{
    requestStop();
    // A subclass should have waited already; a thread still stored here has
    // either finished or is about to, and must not outlive its handle.
    wait();
}

bool KaThread::start()
{
    requestStop();
    wait();

    int error = 0;
    thread = kaPlatformThreadCreate(&KaThread::entry, this, &error);
    if (!thread) {
        KaLog("ERROR; return code from CreateThread() is %d\n", error);
        return false;
    }
    setRunning();
    mutex.lock();
    stopRequested = false;
    mutex.unlock();
    return true;
}

void KaThread::wait()
{
    if (!thread)
        return;
    kaPlatformThreadJoin(thread);
    thread = nullptr;
}

void KaThread::setRunning()
{
    mutex.lock();
    running = true;
    mutex.unlock();
}

void KaThread::requestStop()
{
    mutex.lock();
    stopRequested = true;
    mutex.unlock();
}

bool KaThread::isRunning()
{
    mutex.lock();
    const bool r = running;
    mutex.unlock();
    return r;
}

bool KaThread::isStopRequested()
{
    mutex.lock();
    const bool r = stopRequested;
    mutex.unlock();
    return r;
}

unsigned KaThread::entry(void* param)
{
    static_cast<KaThread*>(param)->run();
    return 0;
}

// ------------------------------------------------------------ KaRealTimer

namespace {
KaSystemTimeSource g_timeSource = nullptr;
}

KaRealTimer::KaRealTimer()
    : startMark(0)
    , pauseMark(0)
    , paused(false)
    , lapStart(0)
    , last(0)
{
    last = monotonicTime();
    pauseMark = 0;
    paused = true;
}

KaRealTimer::~KaRealTimer()
{
}

uint64_t KaRealTimer::systemTime()
{
    if (g_timeSource)
        return g_timeSource();
    uint64_t us = 0;
    if (kaPlatformMonotonicMicroseconds(us))
        return us;
    // Millisecond fallback; wraps with the tick count.
    return static_cast<uint64_t>(static_cast<double>(kaPlatformTickCount()) * 1000.0);
}

void KaRealTimer::setSystemTimeSource(KaSystemTimeSource source)
{
    g_timeSource = source;
}

uint64_t KaRealTimer::monotonicTime()
{
    uint64_t t = systemTime();
    if (t < last)
        t = last;
    last = t;
    return t;
}

double KaRealTimer::timeElapsed()
{
    // A paused timer does not count: its reading stays where the pause froze it.
    const uint64_t now = paused ? pauseMark : monotonicTime();
    return now > lapStart ? static_cast<double>(now - lapStart) : 0.0;
}

double KaRealTimer::timeFromLastTimeElapsed()
{
    const double d = timeElapsed();
    lapStart += static_cast<uint64_t>(d);
    return d;
}

void KaRealTimer::pause()
{
    if (paused)
        return;
    pauseMark = monotonicTime();
    paused = true;
}

void KaRealTimer::resume()
{
    if (!paused)
        return;
    const uint64_t now = monotonicTime();
    startMark += now - pauseMark;
    lapStart = startMark;
    // The monotonic floor stays at now: lowering it to start would let a
    // clock that steps back make this timer's readings decrease.
    paused = false;
}

KaRealTimer& KaRealTimer::engineClock()
{
    static KaRealTimer clock;
    return clock;
}

double KaRealTimer::globalTime()
{
    KaRealTimer& clock = engineClock();
    const uint64_t now = clock.paused ? clock.pauseMark : clock.monotonicTime();
    return now > clock.startMark ? static_cast<double>(now - clock.startMark) : 0.0;
}
