#include "KaTimer.h"

#include <cstdint>

#include "KaCore.h"
#include "KaThread.h"

int64_t KaTimer::frameTime = 0;

// The lists live for the whole process: timers held by static objects may
// still unregister during exit.
KaArray<KaTimer*>& KaTimer::runningTimers()
{
    static KaArray<KaTimer*>* list = new KaArray<KaTimer*>();
    return *list;
}

KaArray<KaTimer*>& KaTimer::systemPausedTimers()
{
    static KaArray<KaTimer*>* list = new KaArray<KaTimer*>();
    return *list;
}

void KaTimer::refreshFrameTime()
{
    frameTime = static_cast<int64_t>(KaRealTimer::globalTime());
}

KaTimer::KaTimer()
    : startMark(0),
      stopMark(0),
      firstTickDone(false),
      stopped(true),
      alarmArmed(false),
      alarmTime(0),
      lastMark(0)
{
    // The engine clock counts from the construction of the first timer.
    KaRealTimer& clock = KaRealTimer::engineClock();
    if (clock.isPaused()) {
        clock.resume();
        refreshFrameTime();
    }
}

KaTimer::~KaTimer()
{
    if (!stopped)
        removeRunning(this);
    // A timer paused by pauseAll must not be resumed once it is gone.
    KaArray<KaTimer*>& paused = systemPausedTimers();
    unsigned index = 0;
    while (paused.find(this, &index))
        paused.remove(index);
}

void KaTimer::resumeFromStop()
{
    startMark += frameTime - stopMark;
    stopMark = frameTime;
    lastMark = startMark;
    firstTickDone = false;
    stopped = false;
    addRunning(this);
}

void KaTimer::start()
{
    if (stopped)
        resumeFromStop();
}

void KaTimer::pause()
{
    if (stopped)
        return;
    stopMark = frameTime;
    stopped = true;
    removeRunning(this);
}

void KaTimer::stop()
{
    pause();
    startMark = 0;
    stopMark = 0;
    lastMark = 0;
}

double KaTimer::timeElapsed() const
{
    int64_t now = stopped ? stopMark : frameTime;
    return static_cast<double>(now - startMark);
}

double KaTimer::timeFromLastTimeElapsed()
{
    double d = static_cast<double>(frameTime - lastMark);
    lastMark = frameTime;
    return d;
}

double KaTimer::peekTimeFromLastTimeElapsed() const
{
    return static_cast<double>(frameTime - lastMark);
}

void KaTimer::setAlarm(uint64_t delay)
{
    // A delay too long for the elapsed-time scale means "never", not a
    // wrapped, already past alarm time.
    const int64_t now = static_cast<int64_t>(timeElapsed());
    const uint64_t room = static_cast<uint64_t>(INT64_MAX - (now > 0 ? now : 0));
    alarmTime = delay > room ? INT64_MAX : now + static_cast<int64_t>(delay);
    alarmArmed = true;
}

void KaTimer::clearAlarm()
{
    alarmTime = 0;
    alarmArmed = false;
}

void KaTimer::update()
{
    if (!firstTickDone) {
        // The time between a start and the first frame after it is not counted.
        startMark += frameTime - stopMark;
        stopMark = frameTime;
        lastMark = startMark;
        firstTickDone = true;
    }
    if (alarmArmed && timeElapsed() >= static_cast<double>(alarmTime)) {
        alarmTime = 0;
        alarmArmed = false;
        // Last use of this timer: a handler may destroy it.
        onAlarm.call();
    }
}

void KaTimer::updateAll()
{
    refreshFrameTime();
    KaArray<KaTimer*>& list = runningTimers();
    for (unsigned i = 0; i < list.size(); ++i) {
        list.detach();
        list[i]->update();
    }
    // The core's activity saves run on its own clock, below the timers, but
    // fire at the same frame boundaries.
    KaCore::updateActivityTimer();
}

void KaTimer::pauseAll()
{
    refreshFrameTime();
    rememberRunningTimers();
    KaArray<KaTimer*>& list = runningTimers();
    while (list.size() > 0) {
        KaTimer* timer = list[0];
        timer->pause();
        // Never spin on an entry that pause() did not take out.
        if (list.size() > 0 && list[0] == timer)
            list.removeFirst();
    }
}

void KaTimer::resumeAll()
{
    refreshFrameTime();
    KaArray<KaTimer*>& paused = systemPausedTimers();
    while (paused.size() > 0) {
        KaTimer* timer = paused[0];
        if (timer->stopped)
            timer->resumeFromStop();
        paused.removeFirst();
    }
}

uint64_t KaTimer::realTimeMicroseconds()
{
    return KaRealTimer::systemTime();
}

void KaTimer::addRunning(KaTimer* timer)
{
    runningTimers().pushBack(timer);
}

bool KaTimer::removeRunning(KaTimer* timer)
{
    return runningTimers().remove(timer);
}

void KaTimer::rememberRunningTimers()
{
    systemPausedTimers() = runningTimers();
}
