/*
 * Turns a camera's projection and rotation into six clip planes and tests triangles against them;
 * until fromCamera has run the planes are zero and each triangle counts as invisible.
 */
#include "KaFrustum.h"

#include "KaCamera.h"
#include "foundation/KaMathUtil.h"

KaFrustum::KaFrustum()
{
    for (auto& plane : planes)
        for (float& e : plane)
            e = 0.0f;
}

void KaFrustum::fromCamera(KaCamera& camera)
{
    const KaMatrix4x4 p = camera.buildProjectionMatrix();
    const KaMatrix4x4 m = camera.rotation().toMatrix() * p;
    const float* c3 = m.column(3);
    for (int k = 0; k < 3; ++k) {
        const float* ck = m.column(k);
        for (int e = 0; e < 4; ++e) {
            // A clip coordinate c is in view while -w < c < w, so w + c > 0 and w - c > 0 give a
            // pair of planes; k = 1 fills planes 2 and 3.
            planes[2 * k][e] = c3[e] + ck[e];
            planes[2 * k + 1][e] = c3[e] - ck[e];
        }
        normalizePlane(2 * k);
        normalizePlane(2 * k + 1);
    }
}

void KaFrustum::normalizePlane(int index)
{
    if (index < 0 || index > 5)
        return;
    float* plane = planes[index];
    float length = KaSqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length == 0.0f)
        length = 1e-8f;
    for (int e = 0; e < 4; ++e)
        plane[e] /= length;
}

int KaFrustum::triangleVisible(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c) const
{
    const KaVector3f32* points[3] = {&a, &b, &c};
    for (const auto& plane : planes) {
        bool anyInside = false;
        for (const KaVector3f32* p : points) {
            if (plane[0] * p->x + plane[1] * p->y + plane[2] * p->z + plane[3] > 0.0f) {
                anyInside = true;
                break;
            }
        }
        if (!anyInside)
            return 0;
    }
    // Not proof of visibility: a triangle outside near a corner, which no single plane excludes,
    // also ends here.
    return 2;
}
