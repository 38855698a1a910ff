/*
 * Reads a curve at the given time on each update and passes the result, cast to Value, to a setter
 * method of the target; once the duration is reached it stops itself and announces the end.
 */
#pragma once
// Older curve animation: hands the curve value itself to a plain setter.

#include "KaAnimation.h"
#include "KaInterpolation.h"

template <class Target, class Value = float>
class KaCurveAnim : public KaAnimation
{
public:
    typedef void (Target::*Setter)(Value);

    KaCurveAnim()
        : duration(0.0f),
          currentTime(0.0f),
          target(nullptr),
          setter(nullptr)
    {
    }

    ~KaCurveAnim() override {}

    void update(double milliseconds) override
    {
        currentTime = static_cast<float>(milliseconds);
        const Value value = static_cast<Value>(curve.interpole(currentTime, duration));
        if (target && setter)
            (target->*setter)(value);
        if (duration <= currentTime) {
            // Stopped first, so that a receiver of onFinished can start it again.
            stop();
            onFinished.call();
        }
    }

    KaInterpolation curve;
    float duration;
    float currentTime;
    Target* target;
    Setter setter;
};
