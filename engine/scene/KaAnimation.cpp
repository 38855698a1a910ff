/*
 * Keeps one process-wide list of animations and steps those whose timer runs. play() starts the
 * timer, lists the animation and updates it, and updateAll() then passes on the timer's time.
 * stop() takes it off the list and fires onStop.
 */
#include "KaAnimation.h"

KaArray<KaAnimation*>& KaAnimation::runningAnimations()
{
    // Lives for the whole process, like the timer lists.
    static KaArray<KaAnimation*>* list = new KaArray<KaAnimation*>();
    return *list;
}

KaAnimation::KaAnimation()
    : repeatCount(1),
      reverse(false)
{
}

KaAnimation::~KaAnimation()
{
    KaAnimation::stop();
    // A paused animation is still listed.
    KaArray<KaAnimation*>& list = runningAnimations();
    unsigned index = 0;
    while (list.find(this, &index))
        list.remove(index);
}

void KaAnimation::resume()
{
    play();
}

void KaAnimation::play()
{
    if (!timer.stopped)
        return;
    timer.start();
    // A paused animation is still listed, and a second entry would step it twice a frame.
    if (!runningAnimations().find(this, nullptr))
        addRunning(this);
    // The first update runs inside play(), so an animation of zero duration can stop before play()
    // returns.
    update(timer.timeElapsed() / 1000.0);
}

void KaAnimation::pause()
{
    if (!timer.stopped)
        timer.pause();
}

void KaAnimation::stop()
{
    // Idle and paused animations stay as they are.
    if (timer.stopped)
        return;
    // Unlisted and stopped before onStop fires, so a listener may call play() again at once.
    removeRunning(this);
    timer.stop();
    onStop.call();
}

void KaAnimation::updateAll()
{
    KaArray<KaAnimation*>& list = runningAnimations();
    for (unsigned i = 0; i < list.size(); ++i) {
        list.detach();
        KaAnimation* animation = list[i];
        if (animation->timer.stopped)
            continue;
        animation->update(animation->timer.timeElapsed() / 1000.0);
    }
}

void KaAnimation::addRunning(KaAnimation* animation)
{
    runningAnimations().pushBack(animation);
}

bool KaAnimation::removeRunning(KaAnimation* animation)
{
    return runningAnimations().remove(animation);
}
