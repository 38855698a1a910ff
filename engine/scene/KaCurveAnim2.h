#pragma once
// Moves one value of a target from startValue to endValue over duration
// milliseconds, the progress shaped by a curve, through a setter of the
// target. Ignores repeatCount and reverse.

#include "KaAnimation.h"
#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "KaInterpolation.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"

// The blend of a start and an end value at progress p, per value type.
inline float kaCurveBlend(const float& start, const float& end, float p)
{
    return (1.0f - p) * start + p * end;
}

inline KaVector3f32 kaCurveBlend(const KaVector3f32& start, const KaVector3f32& end, float p)
{
    const float q = 1.0f - p;
    return KaVector3f32(start.x * q + end.x * p, start.y * q + end.y * p, start.z * q + end.z * p);
}

inline KaColor kaCurveBlend(const KaColor& start, const KaColor& end, float p)
{
    // Each operand is truncated before the channel sum.
    return end * p + start * (1.0f - p);
}

inline KaQuaternion kaCurveBlend(const KaQuaternion& start, const KaQuaternion& end, float p)
{
    return KaQuaternion::normalizedSlerp(start, end, p);
}

// Value-initialised start and end: zero, zero vector, opaque black, identity.
template <class Target, class Value>
class KaCurveAnim2 : public KaAnimation
{
public:
    typedef void (Target::*Setter)(const Value&);

    KaCurveAnim2()
        : duration(0.0f),
          startValue(),
          endValue(),
          target(nullptr),
          setter(nullptr),
          currentTime(0.0f)
    {
    }

    ~KaCurveAnim2() override {}

    void setCurve(const KaArray<float>& values)
    {
        KaArray<double> samples;
        samples.resize(values.size());
        for (unsigned k = 0; k < values.size(); ++k)
            samples[k] = static_cast<double>(values[k]);
        curve.samples = samples;
    }

    void update(double milliseconds) override
    {
        const float t = static_cast<float>(milliseconds);
        currentTime = t;
        const float p = static_cast<float>(curve.interpole(t, duration));
        const Value value = kaCurveBlend(startValue, endValue, p);
        if (target && setter)
            (target->*setter)(value);
        if (duration <= currentTime) {
            stop();
            onFinished.call();
        }
    }

    float duration;
    Value startValue;
    Value endValue;
    KaInterpolation curve;
    Target* target;
    Setter setter;
    float currentTime;
};
