/*
 * Turns control points into a path that can be sampled by distance. setControlPoints() only marks
 * the lengths as out of date; length() rebuilds the running totals when asked, and retrievePoint()
 * uses them to pick the segment that hermitePoint() then evaluates. Points come back in the
 * curve's own space, and only draw() applies the world matrix. Code that writes controlPoints
 * directly has to set lengthDirty too.
 */
#include "KaBezierCurve.h"

#include "KaMesh.h"
#include "render/KaRenderer.h"

KaBezierCurve::KaBezierCurve() : lengthDirty(true), totalLength(0.0f)
{
}

KaBezierCurve::~KaBezierCurve()
{
}

void KaBezierCurve::setControlPoints(const KaArray<KaVector3f32>& points)
{
    lengthDirty = true;
    controlPoints = points;
}

float KaBezierCurve::length()
{
    if (!lengthDirty)
        return totalLength;
    totalLength = 0.0f;
    lengthDirty = false;
    lengths.clear();
    const KaArray<KaVector3f32>& p = controlPoints;
    for (unsigned int i = 0; i + 1 < p.size(); ++i) {
        // Stored before the segment is added, so points at x = 0, 4 and 10 give 0 and 4 here; the
        // final 10 follows after the loop.
        lengths.pushBack(totalLength);
        totalLength += (p[i + 1] - p[i]).length();
    }
    if (p.size() >= 2)
        lengths.pushBack(totalLength);
    return totalLength;
}

int KaBezierCurve::clampIndex(int index) const
{
    if (index < 0)
        return 0;
    // Without points this is -1, so callers need at least one; retrievePoint() returns earlier
    // when there are none.
    const int last = int(controlPoints.size()) - 1;
    return index < last ? index : last;
}

KaVector3f32 KaBezierCurve::hermitePoint(const KaVector3f32& p0, const KaVector3f32& p1,
                                         const KaVector3f32& p2, const KaVector3f32& p3, float t,
                                         float tension, float bias)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = 3.0f * t2 - 2.0f * t3;
    const float h11 = t3 - t2;
    // With tension and bias 0 both weights are 0.5, and the tangent at p1 is (p2 - p0) / 2, the
    // Catmull-Rom case.
    const float a = 0.5f * (1.0f - tension) * (1.0f - bias);
    const float b = 0.5f * (1.0f - tension) * (1.0f + bias);
    const KaVector3f32 m1 = (p2 - p1) * a + (p1 - p0) * b;
    const KaVector3f32 m2 = (p3 - p2) * a + (p2 - p1) * b;
    return p1 * h00 + m1 * h10 + m2 * h11 + p2 * h01;
}

KaVector3f32 KaBezierCurve::retrievePoint(float t)
{
    // Outside [0, 1] (or NaN) no segment would be found.
    if (!(t >= 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    const KaArray<KaVector3f32>& p = controlPoints;
    const unsigned int n = p.size();
    if (n == 0)
        return KaVector3f32();
    if (n == 1)
        return p[0];
    if (n == 2)
        return p[0] + (p[1] - p[0]) * t;

    const float total = length();
    // Every point in one place: nothing to travel along.
    if (!(total > 0.0f))
        return p[0];
    const KaArray<float>& l = lengths;
    // Finds the first point whose share of the length reaches t. With totals 0, 4, 10 and t = 0.7
    // that is i = 2, so s = 1 and u = (7 - 4) / 6 = 0.5.
    unsigned int i = 0;
    while (i + 1 < l.size() && !(t <= l[i] / total))
        ++i;
    float u = 0.0f;
    int s = int(i);
    if (t != l[i] / total && i > 0) {
        const float span = l[i] - l[i - 1];
        u = span > 0.0f ? (t * total - l[i - 1]) / span : 0.0f;
        s = int(i) - 1;
    }

    KaVector3f32 p0 = p[clampIndex(s - 1)];
    const KaVector3f32 p1 = p[clampIndex(s)];
    const KaVector3f32 p2 = p[clampIndex(s + 1)];
    KaVector3f32 p3 = p[clampIndex(s + 2)];
    // On the first segment the clamped p0 equals p1, so it is pushed out by one mirrored segment:
    // p1 = 0 and p2 = 4 give p0 = -4. The last segment treats p3 likewise.
    if (s <= 0)
        p0 = p0 + (p1 - p2);
    if (s + 1 == int(n) - 1)
        p3 = p3 + (p2 - p1);
    return hermitePoint(p0, p1, p2, p3, u, 0.0f, 0.0f);
}

void KaBezierCurve::draw()
{
    if (!worldVisible())
        return;
    // 16-bit indices reach this many points.
    const KaArray<KaVector3f32>& p = controlPoints;
    const unsigned int count = p.size() < 65535u ? p.size() : 65535u;

    KaMesh points;
    points.setup(count, count, 1, 0, 0);
    KaMesh strip;
    strip.setup(count, count, 4, 0, 0);
    for (unsigned int i = 0; i < count; ++i) {
        points.vertices.data[i] = p[i];
        points.indices.data[i] = uint16_t(i);
        strip.vertices.data[i] = p[i];
        strip.setNormal(i, KaVector3f32(0.0f, 1.0f, 0.0f));
        strip.indices.data[i] = uint16_t(i);
    }

    KaRenderer* renderer = KaRenderer::instance();
    const KaColor previous = renderer->currentColor();
    renderer->pushMatrix();
    renderer->multiplyMatrix(worldTransformationMatrix());
    renderer->setCurrentColor(KaColor(0, 255, 255, 255));
    points.draw();
    renderer->setCurrentColor(KaColor(255, 0, 255, 255));
    strip.draw();
    renderer->popMatrix();
    renderer->setCurrentColor(previous);
}
