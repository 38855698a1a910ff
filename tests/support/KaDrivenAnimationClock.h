#pragma once
// The driven clock of the scene and the layers above it: each frame steps
// the timers, then the animations, as the game's frame does. It holds a
// DrivenClock rather than being one, so that it is never passed where only
// the timers would step.

#include <cstdint>

#include "KaDrivenClock.h"
#include "scene/KaAnimation.h"

namespace katest {

class DrivenAnimationClock
{
public:
    // One frame at the given time: timers, then animations.
    void frame(int64_t us)
    {
        m_clock.frame(us);
        KaAnimation::updateAll();
    }
    // The frame tick, relative to the clock's origin.
    int64_t tick() const { return m_clock.tick(); }

private:
    DrivenClock m_clock;
};

} // namespace katest
