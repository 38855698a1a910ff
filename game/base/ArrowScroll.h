#pragma once
// Two arrow buttons that scroll a list while they are held: each press arms
// a game-time alarm, each alarm moves the list one step along y and arms
// the next, a release over the arrow stops it, and the list's ends disable
// the arrow that points past them. The page owns the timer and forwards
// the arrows', the timer's and the list's signals to these steps.
#include "core/KaTimer.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaScrollingLayout.h"

struct ArrowScroll
{
    // Microseconds of game time between two steps, and the step.
    static const uint64_t kStepDelay = 20000;
    static constexpr double kStep = 0.02;

    // What a release at an end does to the list: set it exactly there, or
    // leave it where it stands.
    enum Release { SnapToEnd, KeepPosition };

    // The step moves y by step, added in double precision to the single
    // precision position. A position within endTolerance of an end counts
    // as that end.
    explicit ArrowScroll(double step = kStep, float endTolerance = 0.0f, Release release = SnapToEnd)
        : stepSize(step), endTolerance(endTolerance), releaseAtEnd(release)
    {
    }

    // An arrow pressed: the first press arms the alarm.
    void press(bool up, KaTimer& timer);
    // The alarm: one step of every held arrow, from one read position.
    void step(KaScrollingLayout* list, KaTimer& timer);
    // An arrow released over it: scrolling stops; at its end the arrow is
    // disabled (and the list set to the end when it snaps).
    void release(bool up, KaTimer& timer, KaScrollingLayout* list, KaButtonLayout* arrow);
    // The list moved (by a step or a drag): the arrows follow its ends.
    void positionChanged(KaScrollingLayout* list, KaButtonLayout* upArrow, KaButtonLayout* downArrow);

    bool scrollingUp = false;
    bool scrollingDown = false;

private:
    bool atTop(float y) const { return y <= endTolerance; }
    bool atBottom(float y) const { return y >= 1.0f - endTolerance; }

    double stepSize;
    float endTolerance;
    Release releaseAtEnd;
};
