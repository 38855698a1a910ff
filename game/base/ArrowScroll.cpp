/*
 * Moves a list by timed steps while an arrow is held, using two flags and one alarm shared by both
 * directions. A press arms the alarm, and each step arms it again only while a flag is set, so
 * clearing the flags at an end or on release lets the motion die out.
 */
#include "ArrowScroll.h"

void ArrowScroll::press(bool up, KaTimer& timer)
{
    bool& flag = up ? scrollingUp : scrollingDown;
    // Pressing an arrow already held does not postpone the pending alarm.
    if (!flag)
        timer.setAlarm(kStepDelay);
    flag = true;
}

void ArrowScroll::step(KaScrollingLayout* list, KaTimer& timer)
{
    if (!list)
        return;
    // Read once: from 0.50 with a step of 0.02 and both flags set throughout, up sets 0.48, then
    // down sets 0.52, which stands.
    const KaVector3f32 position = list->scrollPosition();
    if (scrollingUp) {
        list->setScrollPosition(KaVector3f32(position.x, float(double(position.y) - stepSize), position.z));
        timer.setAlarm(kStepDelay);
    }
    if (scrollingDown) {
        list->setScrollPosition(KaVector3f32(position.x, float(double(position.y) + stepSize), position.z));
        timer.setAlarm(kStepDelay);
    }
}

void ArrowScroll::release(bool up, KaTimer& timer, KaScrollingLayout* list, KaButtonLayout* arrow)
{
    (up ? scrollingUp : scrollingDown) = false;
    timer.clearAlarm();
    if (!list)
        return;
    const float y = list->scrollPosition().y;
    // With a tolerance of 0.01, releasing down at 0.995 snaps to 1, while 0.5 returns with the
    // arrow untouched.
    if (releaseAtEnd == SnapToEnd) {
        // Anywhere but short of the end (a lost position too) snaps there.
        if (up ? y > endTolerance : y < 1.0f - endTolerance)
            return;
        list->setScrollPosition(KaVector3f32(0.0f, up ? 0.0f : 1.0f, 0.0f));
    } else if (!(up ? atTop(y) : atBottom(y))) {
        return;
    }
    if (arrow)
        arrow->setState(KaButtonLayout::Disabled);
}

void ArrowScroll::positionChanged(KaScrollingLayout* list, KaButtonLayout* upArrow, KaButtonLayout* downArrow)
{
    if (!list)
        return;
    const float y = list->scrollPosition().y;
    if (atTop(y)) {
        // A held arrow is left for release, or a later call, to disable.
        if (upArrow && !scrollingUp)
            upArrow->setState(KaButtonLayout::Disabled);
        scrollingUp = false;
        return;
    }
    if (atBottom(y)) {
        if (downArrow && !scrollingDown)
            downArrow->setState(KaButtonLayout::Disabled);
        scrollingDown = false;
        return;
    }
    // Only disabled arrows are raised, so a pressed one keeps its state.
    for (KaButtonLayout* arrow : {upArrow, downArrow})
        if (arrow && arrow->state() == KaButtonLayout::Disabled)
            arrow->setState(KaButtonLayout::Up);
}
