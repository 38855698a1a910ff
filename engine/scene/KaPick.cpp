/*
 * Finds what a ray hits among triangles, with intersectRayTriangle as the shared test. KaPickMesh
 * owns a plain array of points, three to a triangle, which intersectRayPickMeshes tests as they
 * stand, so the ray must be in the same space. KaPickMesh2 moves its points by its world matrix
 * first and therefore takes a ray in world space. In both, the triangle count must be set before
 * triangles are stored, because indices out of range are ignored. Distances are multiples of the
 * direction's length.
 */
#include "KaPick.h"

#include <cfloat>
#include <new>

#include "foundation/KaLog.h"
#include "KaMesh.h"
#include "render/KaRenderer.h"

// Gives 1 for a hit, 0 for a miss, 2 when the ray lies in the triangle's plane and -1 when the
// triangle has no area. point and t are meaningful for 1 alone: a miss may have written them, and
// 2 leaves them untouched.
int intersectRayTriangle(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c,
                         const KaVector3f32& origin, const KaVector3f32& direction,
                         KaVector3f32& point, float& t)
{
    const KaVector3f32 u = b - a;
    const KaVector3f32 v = c - a;
    const KaVector3f32 n = u.cross(v);
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
        return -1;
    const float r = n.dot(direction);
    const float s = -n.dot(origin - a);
    // The ray runs along the plane, so dividing by r would give a huge or undefined t. s is 0 when
    // the origin lies in that plane.
    if (r < 1e-9f && r > -1e-9f)
        return s == 0.0f ? 2 : 0;
    // For a triangle in the plane z = 0 with normal (0, 0, 1), origin height 5 and direction (0,
    // 0, -1), r is -1, s is -5 and t is 5. A negative t lies behind the origin.
    t = s / r;
    if (t < 0.0f)
        return 0;
    point = origin + direction * t;

    const KaVector3f32 w = point - a;
    const float uu = u.dot(u);
    const float uv = u.dot(v);
    const float vv = v.dot(v);
    const float wu = w.dot(u);
    const float wv = w.dot(v);
    const float d = uv * uv - uu * vv;
    // Only a sliver too thin for floats gets here with 0: no hit on it.
    if (d == 0.0f)
        return 0;
    // alpha and beta are the shares of u and v that lead from a to the point. With perpendicular
    // unit edges and w = (0.25, 0.5), d is -1, alpha 0.25 and beta 0.5; their sum 0.75 is inside.
    // Points on an edge count as hits.
    const float alpha = (uv * wv - vv * wu) / d;
    if (alpha < 0.0f || alpha > 1.0f)
        return 0;
    const float beta = (uv * wu - uu * wv) / d;
    if (beta < 0.0f || alpha + beta > 1.0f)
        return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// KaPickMesh

KaPickMesh::KaPickMesh() : nbTriangles(0), vertices(nullptr), enabled(true)
{
}

KaPickMesh::~KaPickMesh()
{
    clearTriangles();
}

void KaPickMesh::setNbTriangles(uint32_t n)
{
    // Zero keeps the present triangles; clearTriangles is the call that empties the mesh.
    if (n == 0)
        return;
    // 12 bytes a point, 3 points a triangle: keep the byte size in range.
    const uint32_t most = uint32_t(0x7FFFFFFF / (3 * sizeof(KaVector3f32)));
    // The new array is made before the old one is freed, so a refused size leaves the mesh usable.
    // Old points are not carried over: after a success the triangles must be set again.
    KaVector3f32* fresh = n <= most ? new (std::nothrow) KaVector3f32[size_t(n) * 3] : nullptr;
    if (!fresh) {
        KaLog("[KaPickMesh::setNbTriangles] %u triangles cannot be held.\n", n);
        return;
    }
    delete[] vertices;
    vertices = fresh;
    nbTriangles = n;
}

void KaPickMesh::triangle(uint32_t i, KaVector3f32& a, KaVector3f32& b, KaVector3f32& c) const
{
    if (i >= nbTriangles)
        return;
    a = vertices[3 * size_t(i)];
    b = vertices[3 * size_t(i) + 1];
    c = vertices[3 * size_t(i) + 2];
}

void KaPickMesh::setTriangle(uint32_t i, const KaVector3f32& a, const KaVector3f32& b,
                             const KaVector3f32& c)
{
    if (i >= nbTriangles)
        return;
    vertices[3 * size_t(i)] = a;
    vertices[3 * size_t(i) + 1] = b;
    vertices[3 * size_t(i) + 2] = c;
}

void KaPickMesh::clearTriangles()
{
    delete[] vertices;
    vertices = nullptr;
    nbTriangles = 0;
}

KaPickMesh* intersectRayPickMeshes(const KaVector3f32& origin, const KaVector3f32& direction,
                                   const KaLinkedList<KaPickMesh*>& pickMeshes, float maxDistance,
                                   float minDistance)
{
    KaPickMesh* result = nullptr;
    for (KaLinkedList<KaPickMesh*>::Iterator it = pickMeshes.begin(); it != pickMeshes.end(); ++it) {
        KaPickMesh* mesh = *it;
        // A mesh that is switched off or holds no triangles cannot be the result.
        if (!mesh || !mesh->enabled || mesh->nbTriangles == 0 || !mesh->vertices)
            continue;
        for (uint32_t i = 0; i < mesh->nbTriangles; ++i) {
            const KaVector3f32* p = mesh->vertices + 3 * size_t(i);
            KaVector3f32 point;
            float t = 0.0f;
            if (intersectRayTriangle(p[0], p[1], p[2], origin, direction, point, t) == 1 &&
                minDistance <= t && t < maxDistance)
                result = mesh;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// KaPickMesh2

KaPickMesh2::KaPickMesh2() : lastHitTriangle(0)
{
}

KaPickMesh2::~KaPickMesh2()
{
}

void KaPickMesh2::setNbTriangles(int n)
{
    // A negative count is treated as zero, which empties the mesh.
    const unsigned int points = n > 0 ? 3u * unsigned(n) : 0u;
    vertices.detach();
    vertices.resize(points);
    vertices.shrinkToFit();
    // The old index may name a triangle that is gone.
    lastHitTriangle = 0;
}

void KaPickMesh2::triangle(int i, KaVector3f32& a, KaVector3f32& b, KaVector3f32& c) const
{
    if (i < 0 || unsigned(i) >= vertices.size() / 3)
        return;
    a = vertices[3u * unsigned(i)];
    b = vertices[3u * unsigned(i) + 1];
    c = vertices[3u * unsigned(i) + 2];
}

void KaPickMesh2::setTriangle(int i, const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c)
{
    if (i < 0 || unsigned(i) >= vertices.size() / 3)
        return;
    KaVector3f32* p = vertices.data() + 3u * unsigned(i);
    p[0] = a;
    p[1] = b;
    p[2] = c;
}

bool KaPickMesh2::intersect(KaVector3f32& point, float& distance, const KaVector3f32& origin,
                            const KaVector3f32& direction, int* triangleIndex)
{
    float best = FLT_MAX;
    const KaMatrix4x4 m = worldTransformationMatrix();
    const KaArray<KaVector3f32>& points = vertices;
    const unsigned int count = points.size() / 3;
    for (unsigned int i = 0; i < count; ++i) {
        const KaVector3f32 a = m * points[3 * i];
        const KaVector3f32 b = m * points[3 * i + 1];
        const KaVector3f32 c = m * points[3 * i + 2];
        KaVector3f32 hit;
        float t = 0.0f;
        // The strict comparison keeps the lower index when two triangles are equally near.
        // lastHitTriangle follows the nearest hit so far, and a ray that misses leaves it at the
        // value of an earlier hit.
        if (intersectRayTriangle(a, b, c, origin, direction, hit, t) == 1 && t >= 0.0f && t < best) {
            best = t;
            lastHitTriangle = int(i);
        }
    }
    // best still at its starting value means no hit; the output arguments are then left alone.
    if (best == FLT_MAX)
        return false;
    point = origin + direction * best;
    distance = best;
    if (triangleIndex)
        *triangleIndex = lastHitTriangle;
    return true;
}

void KaPickMesh2::draw()
{
    if (!worldVisible())
        return;
    // 16-bit indices reach this many points.
    const unsigned int most = 65535;
    // 65535 is 3 * 21845, so the cut falls between triangles, and the largest index, 65534, fits
    // in 16 bits. Triangles beyond that are not drawn.
    const unsigned int count = vertices.size() < most ? vertices.size() : most;
    KaMesh mesh;
    mesh.setup(count, count, 5, 0, 0);
    const KaArray<KaVector3f32>& points = vertices;
    for (unsigned int i = 0; i < count; ++i) {
        mesh.vertices.data[i] = points[i];
        mesh.indices.data[i] = uint16_t(i);
    }

    KaRenderer* renderer = KaRenderer::instance();
    const KaColor previous = renderer->currentColor();
    renderer->setCurrentColor(KaColor(255, 0, 0, 255));
    // The points are stored untransformed, so the world matrix is applied here, as intersect does
    // by hand. Matrix and colour are put back afterwards for whatever is drawn next.
    renderer->pushMatrix();
    renderer->multiplyMatrix(worldTransformationMatrix());
    mesh.draw();
    renderer->popMatrix();
    renderer->setCurrentColor(previous);
}
