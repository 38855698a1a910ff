#pragma once
// A clock the test drives. It feeds the engine clock's system time source, so
// the frame tick still travels the real road: system time -> KaRealTimer ->
// KaTimer::updateAll. Times given to frame() are microseconds relative to the
// moment the clock was made; the engine clock never goes backwards, so every
// clock starts above anything seen before in the process. It needs the core
// alone; the layers with animations use KaDrivenAnimationClock.h.

#include <cstdint>

#include "core/KaThread.h"
#include "core/KaTimer.h"

namespace katest {

class DrivenClock
{
public:
    DrivenClock()
    {
        uint64_t host = KaRealTimer::systemTime();
        uint64_t base = (host > now() ? host : now()) + 1000000;
        now() = base;
        m_base = base;
        KaRealTimer::setSystemTimeSource(&DrivenClock::read);
        // A timer starts the engine clock if none did yet; then sync the tick.
        KaTimer starter;
        KaTimer::updateAll();
        m_origin = KaTimer::frameTime;
    }
    ~DrivenClock() { KaRealTimer::setSystemTimeSource(nullptr); }

    // One frame at the given time: the timers.
    void frame(int64_t us)
    {
        now() = m_base + static_cast<uint64_t>(us);
        KaTimer::updateAll();
    }
    // Moves the clock to the given time without running anything: for
    // loops that run their frames themselves.
    void set(int64_t us) { now() = m_base + static_cast<uint64_t>(us); }
    // The frame tick, relative to the clock's origin.
    int64_t tick() const { return KaTimer::frameTime - m_origin; }

private:
    static uint64_t& now()
    {
        static uint64_t value = 0;
        return value;
    }
    static uint64_t read() { return now(); }

    uint64_t m_base = 0;
    int64_t m_origin = 0;
};

} // namespace katest
