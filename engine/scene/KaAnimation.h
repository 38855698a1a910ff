#pragma once
// Base of everything that changes with game time. Running animations are
// stepped once a frame, right after the timers, with their timer's elapsed
// time in milliseconds.

#include "foundation/KaArray.h"
#include "foundation/KaObject.h"
#include "foundation/KaSignal.h"
#include "core/KaTimer.h"

class KaAnimation : public virtual KaObject
{
public:
    KaAnimation();
    ~KaAnimation() override;

    virtual void resume();
    virtual void stop();
    virtual void pause();
    virtual void play();
    virtual void update(double milliseconds) = 0;

    static void updateAll();
    static void addRunning(KaAnimation* animation);
    static bool removeRunning(KaAnimation* animation);
    // Listed from play until stop, paused ones included.
    static KaArray<KaAnimation*>& runningAnimations();

    KaSignal0Param onStop;
    KaSignal0Param onFinished;
    KaTimer timer;
    int repeatCount;
    bool reverse;

private:
    KaAnimation(const KaAnimation&) = delete;
    KaAnimation& operator=(const KaAnimation&) = delete;
};
