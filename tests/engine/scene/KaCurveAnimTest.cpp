/*
 * Checks sampled curves and the two kinds of animation that play them. A curve turns a time and a
 * duration into a value between its evenly spaced samples; the newer animation uses that value to
 * blend from a start to an end value, the older one hands it over as it is. Results reach a target
 * object through a member function pointer, and the target records them in order. Time comes from
 * a driven clock, so frames fall at exact ticks, and a probe counts the stop and finish signals.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "scene/Ka3DObject2.h"
#include "scene/KaCurveAnim.h"
#include "scene/KaCurveAnim2.h"
#include "KaDrivenAnimationClock.h"
#include "scene/KaInterpolation.h"
#include "foundation/KaStream.h"
#include "core/KaXml.h"

namespace {

KaInterpolation curveOf(const std::vector<double>& samples)
{
    KaInterpolation curve;
    for (double s : samples)
        curve.samples.pushBack(s);
    return curve;
}

// Copies into a standard vector so that whole curves can be compared in one expectation.
std::vector<double> samplesOf(const KaInterpolation& curve)
{
    std::vector<double> v;
    for (unsigned i = 0; i < curve.samples.size(); ++i)
        v.push_back(curve.samples[i]);
    return v;
}

// Receives the values of the curve animations.
class Target
{
public:
    // The two float setters differ only in their parameter: the newer animation's setter takes a
    // const reference, the older one's takes the value itself.
    void setLevel(const float& v) { levels.push_back(v); }
    void setRaw(float v) { levels.push_back(v); }
    void setSpot(const KaVector3f32& v) { spots.push_back(v); }
    void setTint(const KaColor& c) { tints.push_back(c); }
    void setTurn(const KaQuaternion& q) { turns.push_back(q); }

    std::vector<float> levels;
    std::vector<KaVector3f32> spots;
    std::vector<KaColor> tints;
    std::vector<KaQuaternion> turns;
};

// Counts stop and finish signals for as long as it lives. It keeps a reference to the animation
// and detaches in its destructor, so it must be declared after the animation and thus destroyed
// before it.
class FinishProbe
{
public:
    explicit FinishProbe(KaAnimation& anim) : m_anim(anim)
    {
        m_anim.onStop.add(this, &FinishProbe::stopped, 0.0f);
        m_anim.onFinished.add(this, &FinishProbe::finished, 0.0f);
    }
    ~FinishProbe()
    {
        m_anim.onStop.remove(this, &FinishProbe::stopped, 0.0f);
        m_anim.onFinished.remove(this, &FinishProbe::finished, 0.0f);
    }
    bool stopped()
    {
        ++stops;
        return false;
    }
    bool finished()
    {
        ++finishes;
        return false;
    }
    int stops = 0;
    int finishes = 0;

private:
    KaAnimation& m_anim;
};

// Plays an animation and feeds frames at the given milliseconds after the
// first frame that follows the start. Returns the tick of that first frame.
int64_t run(KaAnimation& anim, katest::DrivenAnimationClock& clock, const std::vector<int>& ms)
{
    // Starts beyond the clock's present tick so that time only moves forward when one test runs
    // several animations. A tick is a microsecond here, hence the factor 1000 on the milliseconds.
    const int64_t start = clock.tick() + 1000;
    clock.frame(start);
    // Playing already hands over the value for time 0, and the first frame after it does so again.
    // A run with three times therefore records five values.
    anim.play();
    clock.frame(start + 1000);
    for (int t : ms)
        clock.frame(start + 1000 + static_cast<int64_t>(t) * 1000);
    return start + 1000;
}

KaQuaternion aboutZ(float degrees, float length = 1.0f)
{
    // A quaternion holds half the angle, so degrees are divided by 360 rather than 180. The length
    // scales all parts alike and leaves the rotation it stands for unchanged.
    const float half = degrees * 3.14159265f / 360.0f;
    return KaQuaternion(0.0f, 0.0f, length * std::sin(half), length * std::cos(half));
}

} // namespace

// The position on the curve is t / duration times the number of segments. Four samples at 500 of
// 1000 give 1.5, halfway between the second and third, so 0.5 and 0.75 yield 0.625. At -500 two
// samples give position -0.5, which is still taken in the first segment: 2 - 0.5 x 2 = 1.
TEST(KaInterpolation, InterpoleTables)
{
    struct Case {
        std::vector<double> samples;
        double t;
        double expected;
        // Rows that leave out the fourth value use this duration.
        double duration = 1000;
    };
    const Case cases[] = {
        {{0, 1}, 0, 0},
        {{0, 1}, 250, 0.25},
        {{0, 1}, 1000, 1},
        {{0, 1}, 5000, 1},
        {{0, 1, 0}, 500, 1},
        {{0, 1, 0}, 750, 0.5},
        {{0, 1, 0}, 1000, 0},
        {{0, 0.5, 0.75, 1}, 500, 0.625},
        {{0.3}, 0, 0.3},
        {{0.3}, 700, 0.3},
        {{}, 500, 0},
        {{}, 5000, 0},
        // Slightly before the start the first segment runs backwards...
        {{2, 4}, -500, 1},
        {{2, 4, 8}, -250, 1},
        // ...and earlier times give the first sample.
        {{2, 4}, -1500, 2},
        {{2, 4}, -100000, 2},
        // Degenerate durations: positions far out, or infinite, still give
        // the end samples rather than inf - inf.
        {{2, 4}, -1, 2, 0},
        {{2, 4, 8}, -1, 2, 1e-300},
        {{2, 4, 8}, -3000, 8, -1000},
        {{2, 4}, 5, 4, 0},
    };
    for (const Case& c : cases) {
        KaInterpolation curve = curveOf(c.samples);
        EXPECT_DOUBLE_EQ(curve.interpole(c.t, c.duration), c.expected)
            << c.samples.size() << " samples at " << c.t << " of " << c.duration;
    }
}

TEST(KaInterpolation, LoadFromStream)
{
    KaStream stream;
    stream.writeUInt32(3);
    stream.writeDouble(0.0);
    stream.writeDouble(0.5);
    stream.writeDouble(1.0);
    stream.seek(0);
    stream.setTextMode(true); // curves are binary whatever the stream says
    // Five old samples, more than the stream holds, show that loading replaces the curve and
    // doesn't append to it or overwrite only its beginning.
    KaInterpolation curve = curveOf({9, 9, 9, 9, 9});
    curve.load(stream);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_TRUE(stream.textMode);

    // A stream that ends early leaves the other samples at 0.
    KaStream shortStream;
    // The count says four but only two doubles follow. A count this modest is honoured and the
    // rest filled with 0, unlike the huge count further down, which is cut to the data present.
    shortStream.writeUInt32(4);
    shortStream.writeDouble(0.25);
    shortStream.writeDouble(0.75);
    shortStream.seek(0);
    curve.load(shortStream);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{0.25, 0.75, 0.0, 0.0}));

    // A double cut off by the end is no sample either.
    KaStream cut;
    cut.writeUInt32(3);
    cut.writeDouble(0.5);
    cut.writeDouble(-2.0);
    cut.writeUInt32(0x3ff00000u); // half of another double
    cut.seek(0);
    curve.load(cut);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{0.5, -2.0, 0.0}));
    KaStream cutAndLying;
    // The huge count and the cut-off double together: only the one complete double survives, with
    // no zeros after it.
    cutAndLying.writeUInt32(0xffffffffu);
    cutAndLying.writeDouble(0.5);
    cutAndLying.writeUInt32(0x3ff00000u);
    cutAndLying.seek(0);
    curve.load(cutAndLying);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{0.5}));

    // An absurd count is believed only as far as the data goes.
    KaStream lying;
    lying.writeUInt32(0xffffffffu);
    lying.writeDouble(0.5);
    lying.seek(0);
    curve.load(lying);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{0.5}));

    KaStream empty;
    // The curve still holds a sample from the previous load, so a size of 0 shows that an empty
    // stream clears it.
    curve.load(empty);
    EXPECT_EQ(curve.samples.size(), 0u);
}

// The text is split at commas. An empty piece between two commas is skipped, text that is no
// number counts as 0, and numbers inside a child element are not picked up.
TEST(KaInterpolation, LoadFromXmlText)
{
    struct Case {
        const char* xml;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"<c>1,2,3</c>", {1, 2, 3}},
        {"<c>0, 0.5 ,1</c>", {0, 0.5, 1}},
        {"<c>1,,2</c>", {1, 2}},
        {"<c> , </c>", {0}},
        {"<c>abc,4</c>", {0, 4}},
        {"<c></c>", {}},
        {"<c><d>1,2</d></c>", {}},
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        KaXmlParse(doc, c.xml, TIXML_ENCODING_UTF8);
        // Fatal, because the root element of a document that failed to parse can't be relied on
        // below.
        ASSERT_FALSE(doc.Error()) << c.xml;
        KaInterpolation curve;
        curve.loadFromXmlText(doc.RootElement());
        EXPECT_EQ(samplesOf(curve), c.expected) << c.xml;
    }

    // Numbers are appended to what is there.
    TiXmlDocument doc;
    KaXmlParse(doc, "<c>7</c>", TIXML_ENCODING_UTF8);
    KaInterpolation curve = curveOf({1});
    curve.loadFromXmlText(doc.RootElement());
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{1, 7}));
    // A null element is accepted and leaves the samples as they were.
    curve.loadFromXmlText(nullptr);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{1, 7}));
}

TEST(KaCurveAnim2, FloatTable)
{
    katest::DrivenAnimationClock clock;
    Target target;
    KaCurveAnim2<Target, float> anim;
    FinishProbe probe(anim);
    anim.target = &target;
    anim.setter = &Target::setLevel;
    anim.duration = 1000;
    anim.startValue = 10;
    anim.endValue = 30;
    anim.curve = curveOf({0, 1});

    // The value is 10 + 20 x the curve's, so 250 ms gives 15, 500 ms gives 20 and 999 ms gives
    // 29.98. The run stops just short of the end, so nothing has finished yet.
    const int64_t first = run(anim, clock, {250, 500, 999});
    const float expected[] = {10, 10, 15, 20, 29.98f};
    ASSERT_EQ(target.levels.size(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_NEAR(target.levels[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(probe.finishes, 0);
    // A million ticks after the first frame is exactly the 1000 ms duration. This frame delivers
    // the end value itself and raises stop and finish once.
    clock.frame(first + 1000000);
    EXPECT_EQ(target.levels.back(), 30.0f);
    EXPECT_EQ(anim.currentTime, 1000.0f);
    EXPECT_EQ(probe.stops, 1);
    EXPECT_EQ(probe.finishes, 1);
    EXPECT_TRUE(anim.timer.stopped);
    // The timer has stopped, so a later frame adds no seventh value.
    clock.frame(first + 2000000);
    EXPECT_EQ(target.levels.size(), 6u);
}

TEST(KaCurveAnim2, VectorTableWithShapedCurve)
{
    katest::DrivenAnimationClock clock;
    Target target;
    KaCurveAnim2<Target, KaVector3f32> anim;
    anim.target = &target;
    anim.setter = &Target::setSpot;
    anim.duration = 400;
    anim.startValue = KaVector3f32(0, 100, -4);
    anim.endValue = KaVector3f32(40, 0, 4);
    // Three samples make two segments of 200 ms each: 100 ms and 300 ms both give 0.5, and at 400
    // ms the animation finishes back at its start value.
    anim.curve = curveOf({0, 1, 0}); // there and back

    run(anim, clock, {100, 200, 300, 400});
    const float expected[][3] = {{0, 100, -4}, {0, 100, -4}, {20, 50, 0}, {40, 0, 4}, {20, 50, 0}, {0, 100, -4}};
    ASSERT_EQ(target.spots.size(), 6u);
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(target.spots[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(target.spots[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(target.spots[i].z, expected[i][2]) << i;
    }
}

TEST(KaCurveAnim2, ColorTable)
{
    // At p = 0.25 the alpha is 255 x 0.75 = 191.25 cut to 191, plus 63.75 cut to 63, which is 254,
    // although both ends are 255.
    struct Case {
        float p;
        KaColor expected;
    };
    // Each operand is truncated before the sum: mid-way is (127, ..., 254).
    const Case cases[] = {
        {0.0f, KaColor(0, 0, 0, 255)},
        {0.25f, KaColor(63, 63, 63, 254)},
        {0.5f, KaColor(127, 127, 127, 254)},
        {1.0f, KaColor(255, 255, 255, 255)},
    };
    Target target;
    KaCurveAnim2<Target, KaColor> anim;
    anim.target = &target;
    anim.setter = &Target::setTint;
    anim.duration = 1000;
    anim.endValue = KaColor(255, 255, 255, 255);
    anim.curve = curveOf({0, 1});
    EXPECT_TRUE(anim.startValue == KaColor(0, 0, 0, 255)); // opaque black
    for (const Case& c : cases) {
        // Calling update with a time in milliseconds tests the blending alone, without a clock or
        // play.
        anim.update(c.p * 1000.0);
        ASSERT_FALSE(target.tints.empty());
        const KaColor got = target.tints.back();
        EXPECT_TRUE(got == c.expected) << "p " << c.p << ": " << int(got.r) << "," << int(got.g) << ","
                                       << int(got.b) << "," << int(got.a);
    }
}

TEST(KaCurveAnim2, QuaternionTable)
{
    Target target;
    KaCurveAnim2<Target, KaQuaternion> anim;
    anim.target = &target;
    anim.setter = &Target::setTurn;
    anim.duration = 1000;
    const KaQuaternion identity = anim.startValue;
    EXPECT_EQ(identity.w, 1.0f);
    // An end value of length 2 arrives normalised.
    anim.endValue = aboutZ(90, 2.0f);
    anim.curve = curveOf({0, 1});

    const float times[] = {0, 500, 1000};
    const float degrees[] = {0, 45, 90};
    for (int i = 0; i < 3; ++i) {
        anim.update(times[i]);
        const KaQuaternion got = target.turns.back();
        const KaQuaternion want = aboutZ(degrees[i]);
        EXPECT_NEAR(got.x, want.x, 1e-5f) << times[i];
        EXPECT_NEAR(got.y, want.y, 1e-5f) << times[i];
        EXPECT_NEAR(got.z, want.z, 1e-5f) << times[i];
        EXPECT_NEAR(got.w, want.w, 1e-5f) << times[i];
    }
}

TEST(KaCurveAnim2, EdgeCurvesAndDurations)
{
    katest::DrivenAnimationClock clock;
    Target target;

    // Duration 0: the last sample at once, finished in the same call.
    KaCurveAnim2<Target, float> instant;
    FinishProbe instantProbe(instant);
    instant.target = &target;
    instant.setter = &Target::setLevel;
    instant.startValue = 1;
    instant.endValue = 5;
    // The last sample is 0.5 rather than 1, so the single value handed over is 1 + 0.5 x 4 = 3,
    // not the end value.
    instant.curve = curveOf({0, 0.5});
    clock.frame(clock.tick() + 1000);
    instant.play();
    EXPECT_EQ(target.levels, (std::vector<float>{3}));
    EXPECT_EQ(instantProbe.finishes, 1);
    EXPECT_TRUE(instant.timer.stopped);

    // Empty curve: stays at the start value, still ends at the duration.
    target.levels.clear();
    KaCurveAnim2<Target, float> flat;
    FinishProbe flatProbe(flat);
    flat.target = &target;
    flat.setter = &Target::setLevel;
    flat.duration = 100;
    flat.startValue = 7;
    flat.endValue = 9;
    // A curve without samples evaluates to 0, so the end value of 9 is never reached, yet the
    // finish signal still comes.
    run(flat, clock, {50, 100});
    EXPECT_EQ(target.levels, (std::vector<float>{7, 7, 7, 7}));
    EXPECT_EQ(flatProbe.finishes, 1);

    // setCurve takes floats; the animation can be played again from 0.
    target.levels.clear();
    KaArray<float> values;
    values.pushBack(1.0f);
    values.pushBack(0.0f);
    flat.setCurve(values);
    EXPECT_EQ(samplesOf(flat.curve), (std::vector<double>{1.0, 0.0}));
    // The curve now falls from 1 to 0, so the run starts at the end value 9, passes 8 and finishes
    // at 7. The probe has counted both runs, hence 2 finishes.
    run(flat, clock, {50, 100});
    EXPECT_EQ(target.levels, (std::vector<float>{9, 9, 8, 7}));
    EXPECT_EQ(flatProbe.finishes, 2);
}

namespace {

// Scene node that counts position changes before passing them on to the base class, which still
// stores them.
class Recorder : public Ka3DObject2
{
public:
    void setPosition(const KaVector3f32& p) override
    {
        ++calls;
        Ka3DObject2::setPosition(p);
    }
    int calls = 0;
};

} // namespace

TEST(KaCurveAnim2, SceneNodeSetterReachesOverride)
{
    katest::DrivenAnimationClock clock;
    Recorder node;
    KaCurveAnim2<KaI3DObject2, KaVector3f32> anim;
    anim.target = &node;
    // The pointer names the interface's virtual function, so calling it through the node
    // dispatches to the recorder's override. The four calls are play, the first frame, 100 ms and
    // 200 ms.
    anim.setter = &KaI3DObject2::setPosition;
    anim.duration = 200;
    anim.endValue = KaVector3f32(10, 20, 0);
    anim.curve = curveOf({0, 1});
    run(anim, clock, {100, 200});
    EXPECT_EQ(node.calls, 4);
    EXPECT_FLOAT_EQ(node.position().x, 10);
    EXPECT_FLOAT_EQ(node.position().y, 20);

    // Colour on the same node.
    KaCurveAnim2<KaI3DObject2, KaColor> fade;
    fade.target = &node;
    fade.setter = &KaI3DObject2::setColor;
    fade.duration = 100;
    fade.startValue = KaColor(255, 255, 255, 255);
    fade.endValue = KaColor(255, 255, 255, 0);
    fade.curve = curveOf({0, 1});
    run(fade, clock, {100});
    EXPECT_EQ(node.color().a, 0);
}

// This animation has no start or end value to blend: the curve's own value is the result, so the
// samples -10000 and 10000 give 0 at half time.
TEST(KaCurveAnim, OlderAnimationHandsTheCurveValue)
{
    katest::DrivenAnimationClock clock;
    Target target;
    KaCurveAnim<Target, float> anim;
    FinishProbe probe(anim);
    anim.target = &target;
    anim.setter = &Target::setRaw;
    anim.duration = 1000;
    anim.curve = curveOf({-10000, 10000});
    run(anim, clock, {500, 1000});
    EXPECT_EQ(target.levels, (std::vector<float>{-10000, -10000, 0, 10000}));
    EXPECT_EQ(probe.finishes, 1);
    EXPECT_EQ(anim.currentTime, 1000.0f);
}

// Float samples replace the curve's own; 0 and 1 run straight.
TEST(KaInterpolation, LoadFromArray)
{
    KaInterpolation curve = curveOf({5.0, 6.0, 7.0});
    KaArray<float> values;
    values.pushBack(0.0f);
    values.pushBack(1.0f);
    curve.loadFromArray(values);
    EXPECT_EQ(samplesOf(curve), (std::vector<double>{0.0, 1.0}));
    EXPECT_DOUBLE_EQ(curve.interpole(250.0, 1000.0), 0.25);
    EXPECT_DOUBLE_EQ(curve.interpole(2000.0, 1000.0), 1.0);
    // An empty array is a replacement like any other and leaves the curve without samples.
    curve.loadFromArray(KaArray<float>());
    EXPECT_TRUE(curve.samples.isEmpty());
}
