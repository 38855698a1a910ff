#pragma once
// A smooth curve through a polygon of control points (Catmull-Rom segments),
// addressed by a parameter from 0 to 1 proportional to the distance along
// the polygon; and the animation that moves a target along it.
#include "Ka3DObject2.h"
#include "KaAnimation.h"
#include "foundation/KaArray.h"
#include "KaInterpolation.h"
#include "foundation/KaReferencesCounter.h"
#include "foundation/KaVector.h"

class KaBezierCurve : public Ka3DObject2, public KaReferencesCounter
{
public:
    KaBezierCurve();
    ~KaBezierCurve() override;

    // Shares the array (copy-on-write); the lengths are rebuilt when next
    // needed.
    void setControlPoints(const KaArray<KaVector3f32>& points);
    // Length of the control polygon.
    float length();
    // The point at fraction t of the polygon length; t is clamped to [0, 1].
    // A polygon of length 0 gives its first point.
    KaVector3f32 retrievePoint(float t);
    // 0 below 0, else at most the last point's index.
    int clampIndex(int index) const;
    // Kochanek-Bartels segment from p1 to p2 (continuity 0).
    static KaVector3f32 hermitePoint(const KaVector3f32& p0, const KaVector3f32& p1,
                                     const KaVector3f32& p2, const KaVector3f32& p3, float t,
                                     float tension, float bias);

    // Debug view: the control points in cyan and the polygon in magenta.
    void draw() override;

    bool lengthDirty;
    float totalLength;
    KaArray<KaVector3f32> controlPoints;
    // Polygon length up to each control point.
    KaArray<float> lengths;
};

// Moves a value of a target along the curve (this object) over duration
// milliseconds, the progress shaped by an interpolation curve.
template <class Target, class Value>
class KaBezierCurveAnim2 : public KaAnimation, public KaBezierCurve
{
public:
    typedef void (Target::*Setter)(const Value&);

    KaBezierCurveAnim2()
        : duration(0.0f), startValue(), endValue(), target(nullptr), setter(nullptr), currentTime(0.0f)
    {
    }
    ~KaBezierCurveAnim2() override {}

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
        currentTime = static_cast<float>(milliseconds);
        const float p = static_cast<float>(curve.interpole(currentTime, duration));
        const Value point = retrievePoint(p);
        if (target && setter)
            (target->*setter)(point);
        if (duration <= currentTime) {
            stop();
            onFinished.call();
        }
    }

    float duration;
    // Not used by the update.
    Value startValue;
    Value endValue;
    KaInterpolation curve;
    Target* target;
    Setter setter;
    float currentTime;
};
