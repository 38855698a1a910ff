#pragma once
// Game-time stopwatch. Every timer reads one frame tick, refreshed from the
// engine clock (KaRealTimer::globalTime) once a frame, so all timers agree
// within a frame. Tests drive the tick through the engine clock's system
// time source.

#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"

class KaTimer
{
public:
    KaTimer();
    virtual ~KaTimer();

    void start();
    void pause();
    void stop();

    double timeElapsed() const;
    double timeFromLastTimeElapsed();
    double peekTimeFromLastTimeElapsed() const;

    // The alarm is absolute on the elapsed-time scale and fires once.
    void setAlarm(uint64_t delay);
    void clearAlarm();

    // Per-frame step of one running timer.
    void update();

    static void updateAll();
    static void pauseAll();
    static void resumeAll();

    static uint64_t realTimeMicroseconds();

    static void addRunning(KaTimer* timer);
    static bool removeRunning(KaTimer* timer);
    static void rememberRunningTimers();

    // The frame tick in microseconds (0 until first refreshed).
    static int64_t frameTime;
    static KaArray<KaTimer*>& runningTimers();
    static KaArray<KaTimer*>& systemPausedTimers();

    int64_t startMark;
    int64_t stopMark;
    bool firstTickDone;
    bool stopped;
    bool alarmArmed;
    int64_t alarmTime;
    int64_t lastMark;
    KaSignal0Param onAlarm;

private:
    static void refreshFrameTime();
    void resumeFromStop();

    KaTimer(const KaTimer&) = delete;
    KaTimer& operator=(const KaTimer&) = delete;
};
