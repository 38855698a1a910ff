#pragma once
// Six planes built from a camera's projection and rotation; a point is
// inside a plane (a, b, c, d) when a x + b y + c z + d > 0.
#include "foundation/KaVector.h"

class KaCamera;

class KaFrustum
{
public:
    KaFrustum();

    // The camera's projection rebuilt for its type, turned by its rotation
    // (its position plays no part).
    void fromCamera(KaCamera& camera);
    // Divides the plane by the length of (a, b, c); by 1e-8 when that is 0.
    void normalizePlane(int index);
    // 0 when some plane has none of the three points strictly inside it;
    // 2 otherwise.
    int triangleVisible(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c) const;

    float planes[6][4];
};
