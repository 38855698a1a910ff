#pragma once
// Geometric hit tests: a ray against a triangle, and the two kinds of pick
// mesh (triangle soups standing for clickable zones).
#include <cstdint>

#include "Ka3DObject2.h"
#include "foundation/KaArray.h"
#include "foundation/KaLinkedList.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

// -1: degenerate triangle; 0: no hit (parallel and off the plane, plane
// behind the origin, or outside the triangle); 1: hit, point and t set; 2:
// the ray lies in the triangle's plane. t is written as soon as it is known,
// also when the plane is behind the origin. Both faces count and the edges
// belong to the triangle.
int intersectRayTriangle(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c,
                         const KaVector3f32& origin, const KaVector3f32& direction,
                         KaVector3f32& point, float& t);

// A named pick zone: triangles in the ray's own space, no transform.
class KaPickMesh
{
public:
    KaPickMesh();
    virtual ~KaPickMesh();

    // 0 changes nothing. Otherwise 3n points at the origin replace the
    // triangles (nothing changes when they cannot be had).
    void setNbTriangles(uint32_t n);
    // Triangles beyond nbTriangles are neither read nor written.
    void triangle(uint32_t i, KaVector3f32& a, KaVector3f32& b, KaVector3f32& c) const;
    void setTriangle(uint32_t i, const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c);
    void clearTriangles();

    KaString name;
    uint32_t nbTriangles;
    // 3 * nbTriangles points, owned.
    KaVector3f32* vertices;
    bool enabled;

private:
    KaPickMesh(const KaPickMesh&) = delete;
    KaPickMesh& operator=(const KaPickMesh&) = delete;
};

// The last enabled zone in list order that the ray hits with
// minDistance <= t < maxDistance (not the nearest one); null when none does.
KaPickMesh* intersectRayPickMeshes(const KaVector3f32& origin, const KaVector3f32& direction,
                                   const KaLinkedList<KaPickMesh*>& pickMeshes, float maxDistance,
                                   float minDistance);

// Pick triangles on a scene node: local-space points moved by the node's
// world matrix when tested.
class KaPickMesh2 : public Ka3DObject2
{
public:
    KaPickMesh2();
    ~KaPickMesh2() override;

    // 3n points (n below 0 counts as 0), storage exactly that; resets
    // lastHitTriangle.
    void setNbTriangles(int n);
    void triangle(int i, KaVector3f32& a, KaVector3f32& b, KaVector3f32& c) const;
    void setTriangle(int i, const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c);

    // The nearest hit at t >= 0 (the lower triangle on a tie): point,
    // distance and triangle are written and true returned. Without a hit
    // nothing is written.
    bool intersect(KaVector3f32& point, float& distance, const KaVector3f32& origin,
                   const KaVector3f32& direction, int* triangleIndex = nullptr);

    // Debug view: the triangles in opaque red.
    void draw() override;

    KaArray<KaVector3f32> vertices;
    int lastHitTriangle;
};
