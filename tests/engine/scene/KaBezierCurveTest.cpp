// The curve through control points and the animation along it.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "scene/KaBezierCurve.h"
#include "KaDrivenAnimationClock.h"

namespace {

KaArray<KaVector3f32> pointsOf(const std::vector<KaVector3f32>& v)
{
    KaArray<KaVector3f32> a;
    for (const KaVector3f32& p : v)
        a.pushBack(p);
    return a;
}

// Compares each component within 1e-6, since the hermite sums are rounded; points the curve should
// hit exactly are compared with == instead.
void expectNear(const KaVector3f32& got, const KaVector3f32& expected, const char* what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-6f) << what;
}

// Two legs of length 1 with a right angle between them. The polygon is 2 long, and its corner lies
// exactly halfway.
const KaVector3f32 kP0(0, 0, 0);
const KaVector3f32 kP1(1, 0, 0);
const KaVector3f32 kP2(1, 1, 0);

TEST(KaBezierCurve, TheCornerExample)
{
    KaBezierCurve curve;
    curve.setControlPoints(pointsOf({kP0, kP1, kP2}));
    // Setting points only marks the lengths as stale; length() or retrievePoint works them out
    // when they are needed.
    EXPECT_TRUE(curve.lengthDirty);
    EXPECT_FLOAT_EQ(curve.length(), 2.0f);
    ASSERT_EQ(curve.lengths.size(), 3u);
    // Entry i is the distance along the polygon from the first point to point i, so the last entry
    // is the total length.
    EXPECT_EQ(curve.lengths[0], 0.0f);
    EXPECT_EQ(curve.lengths[1], 1.0f);
    EXPECT_EQ(curve.lengths[2], 2.0f);

    // The parameter is a share of the polygon length, not of the number of points. 0.5 * 2 = 1
    // matches lengths[1], so the corner itself comes back.
    EXPECT_TRUE(curve.retrievePoint(0.5f) == kP1);
    EXPECT_TRUE(curve.retrievePoint(0.0f) == kP0);
    EXPECT_TRUE(curve.retrievePoint(1.0f) == kP2);
    // A quarter: the first segment at 0.5, with a phantom point mirrored
    // through the first one. By hand: h00 = h01 = 0.5, h10 = 0.125,
    // h11 = -0.125, m1 = (1, 0, 0), m2 = (0.5, 0.5, 0).
    const KaVector3f32 quarter = curve.retrievePoint(0.25f);
    // x is 0.5 * 1 + 0.125 * 1 - 0.125 * 0.5 = 0.5625 and y is -0.125 * 0.5 = -0.0625. The curve
    // leaves the straight leg because the tangent at the corner already turns towards the next
    // point.
    expectNear(quarter, KaVector3f32(0.5625f, -0.0625f, 0), "quarter");
    expectNear(quarter, KaBezierCurve::hermitePoint(KaVector3f32(-1, 0, 0), kP0, kP1, kP2, 0.5f, 0, 0),
               "quarter from the segment");
    // Three quarters: the last segment, mirrored through the last point.
    expectNear(curve.retrievePoint(0.75f),
               KaBezierCurve::hermitePoint(kP0, kP1, kP2, KaVector3f32(1, 2, 0), 0.5f, 0, 0),
               "three quarters");
}

TEST(KaBezierCurve, FewPointsAndNewPoints)
{
    KaBezierCurve curve;
    // With no points the result is a default vector, with one point it is that point for every
    // parameter, and with two it is a straight line between them.
    EXPECT_TRUE(curve.retrievePoint(0.3f) == KaVector3f32());
    curve.setControlPoints(pointsOf({KaVector3f32(4, 5, 6)}));
    EXPECT_TRUE(curve.retrievePoint(0.3f) == KaVector3f32(4, 5, 6));
    curve.setControlPoints(pointsOf({KaVector3f32(0, 0, 0), KaVector3f32(10, 20, 0)}));
    EXPECT_TRUE(curve.retrievePoint(0.25f) == KaVector3f32(2.5f, 5, 0));

    curve.setControlPoints(pointsOf({kP0, kP1, kP2}));
    EXPECT_FLOAT_EQ(curve.length(), 2.0f);
    EXPECT_FALSE(curve.lengthDirty);
    // New points: lengths rebuilt at the next retrievePoint.
    curve.setControlPoints(pointsOf({kP0, KaVector3f32(3, 0, 0), KaVector3f32(3, 1, 0)}));
    EXPECT_TRUE(curve.lengthDirty);
    // The new polygon is 3 + 1 = 4 long, so 0.75 lies at distance 3, which is the corner. With the
    // old lengths the result would be a different point.
    EXPECT_TRUE(curve.retrievePoint(0.75f) == KaVector3f32(3, 0, 0));
    EXPECT_FALSE(curve.lengthDirty);
    EXPECT_FLOAT_EQ(curve.totalLength, 4.0f);

    // The array is shared, not copied.
    KaArray<KaVector3f32> shared = pointsOf({kP0, kP1});
    curve.setControlPoints(shared);
    EXPECT_EQ(shared.referenceCount(), 2u);

    // The curve has two points at this stage, so indices below 0 become 0 and those above 1 become
    // 1.
    const int indices[][2] = {{-3, 0}, {-1, 0}, {0, 0}, {1, 1}, {2, 1}, {9, 1}};
    for (const auto& c : indices)
        EXPECT_EQ(curve.clampIndex(c[0]), c[1]) << c[0];
}

TEST(KaBezierCurve, ParametersOutsideZeroToOneAndEmptyLengths)
{
    KaBezierCurve curve;
    curve.setControlPoints(pointsOf({kP0, kP1, kP2, KaVector3f32(0, 1, 0)}));
    // NaN fails every ordered comparison, so a plain t < 0 or t > 1 check would let it through.
    // The curve has to treat it as the start.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float t;
        KaVector3f32 expected;
    };
    const Case cases[] = {{-0.5f, kP0}, {-1e30f, kP0}, {nan, kP0}, {1.5f, KaVector3f32(0, 1, 0)},
                          {std::numeric_limits<float>::infinity(), KaVector3f32(0, 1, 0)}};
    for (const Case& c : cases)
        EXPECT_TRUE(curve.retrievePoint(c.t) == c.expected) << c.t;

    // Two points clamp too.
    curve.setControlPoints(pointsOf({kP0, kP1}));
    EXPECT_TRUE(curve.retrievePoint(2.0f) == kP1);

    // Every point in one place: a polygon of length 0 gives its first point.
    const KaVector3f32 spot(2, 3, 4);
    curve.setControlPoints(pointsOf({spot, spot, spot, spot}));
    // With a length of 0 there is no share of a segment to work out. A division by it would give
    // NaN, which equals no point.
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_TRUE(curve.retrievePoint(t) == spot) << t;
    EXPECT_EQ(curve.length(), 0.0f);
}

class Mover
{
public:
    // Called by the animation through its setter pointer. Each call is kept, so the size of the
    // list tells how often the target was moved.
    void setSpot(const KaVector3f32& v) { spots.push_back(v); }
    std::vector<KaVector3f32> spots;
};

struct Finished
{
    int count = 0;
    bool hit()
    {
        ++count;
        return false;
    }
};

// Plays and feeds frames at the given milliseconds after the first frame
// that follows the start.
void run(KaAnimation& anim, katest::DrivenAnimationClock& clock, const std::vector<int>& ms)
{
    // Starts after the clock's present time, so the frames never run backwards.
    const int64_t start = clock.tick() + 1000;
    clock.frame(start);
    anim.play();
    // This frame sets the zero point, one millisecond after play; the times in ms count from here.
    clock.frame(start + 1000);
    for (int t : ms)
        clock.frame(start + 1000 + static_cast<int64_t>(t) * 1000);
}

TEST(KaBezierCurveAnim2, MovesTheTargetAlongThePolygonLength)
{
    katest::DrivenAnimationClock clock;
    Mover mover;
    KaBezierCurveAnim2<Mover, KaVector3f32> anim;
    anim.setControlPoints(pointsOf({kP0, kP1, kP2}));
    // A curve from 0 to 1 makes the progress equal to the share of the duration: 1000 of 2000 ms
    // gives 0.5, the corner of the polygon.
    KaArray<float> linear;
    linear.pushBack(0.0f);
    linear.pushBack(1.0f);
    anim.setCurve(linear);
    anim.duration = 2000;
    anim.target = &mover;
    anim.setter = &Mover::setSpot;
    Finished finished;
    anim.onFinished.add(&finished, &Finished::hit, 0.0f);

    // Play and the first frame both place it at the start; the frame after
    // the end moves nothing.
    run(anim, clock, {1000, 2000, 3000});
    ASSERT_EQ(mover.spots.size(), 4u);
    EXPECT_TRUE(mover.spots[0] == kP0);
    EXPECT_TRUE(mover.spots[1] == kP0);
    EXPECT_TRUE(mover.spots[2] == kP1);
    EXPECT_TRUE(mover.spots[3] == kP2);
    EXPECT_EQ(finished.count, 1);
    // The time stays at the duration even though a frame at 3000 ms followed.
    EXPECT_FLOAT_EQ(anim.currentTime, 2000.0f);
    // The counter is declared after the animation and so is destroyed before it; it has to leave
    // the signal first.
    anim.onFinished.remove(&finished, &Finished::hit, 0.0f);
}

TEST(KaBezierCurveAnim2, ACurveBeyondOneStopsAtTheLastPoint)
{
    katest::DrivenAnimationClock clock;
    Mover mover;
    KaBezierCurveAnim2<Mover, KaVector3f32> anim;
    anim.setControlPoints(pointsOf({kP0, kP1, kP2}));
    KaArray<float> overshoot;
    // The middle value belongs to half the duration, so at 500 ms the progress is 1.5. The curve
    // limits that to 1 and gives the last point, with no extrapolation past it.
    for (float v : {0.0f, 1.5f, 1.0f})
        overshoot.pushBack(v);
    anim.setCurve(overshoot);
    anim.duration = 1000;
    anim.target = &mover;
    anim.setter = &Mover::setSpot;
    run(anim, clock, {500, 1000});
    ASSERT_EQ(mover.spots.size(), 4u);
    EXPECT_TRUE(mover.spots[1] == kP0);
    EXPECT_TRUE(mover.spots[2] == kP2);
    EXPECT_TRUE(mover.spots[3] == kP2);
}

} // namespace
