// Ray against triangle, the two pick meshes and the view frustum.
#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "scene/KaCamera.h"
#include "scene/KaFrustum.h"
#include "foundation/KaLinkedList.h"
#include "scene/KaPick.h"
#include "KaTestCapture.h"

namespace {

// Pins picking and culling geometry to numbers worked out by hand. The bare ray and triangle test
// comes first, with its result codes, then the two kinds of pick mesh, which keep triangles as a
// flat run of three corners each: one is searched through a list of zones, the other is a
// positioned node that reports its nearest hit. The frustum is tried on one hand-set plane and
// then on planes taken from a camera. Each test builds its own objects; the corners below, a right
// triangle in the plane z = 0, serve the first two.
const KaVector3f32 kA(0, 0, 0);
const KaVector3f32 kB(1, 0, 0);
const KaVector3f32 kC(0, 1, 0);

TEST(KaPick, RayAgainstTriangleTable)
{
    // Marks a t that the call left alone. No case expects -123 as a computed value, so the loop
    // can also use it to pick out the cases whose point must stay untouched.
    const float unset = -123.0f;
    struct Case
    {
        const char* what;
        KaVector3f32 a, b, c, origin, direction;
        int result;
        float t;              // unset: not written
        KaVector3f32 point;   // checked for result 1
    };
    // Results are 1 for a hit, 0 for a miss, 2 for a ray within the triangle's plane and -1 for
    // corners that span no area. t counts in lengths of the direction, which need not be a unit
    // vector: the oblique ray starts at z = 2, sinks by 1 per step and lands at t = 2 on (0.2,
    // 0.2, 0). A miss still writes t once the plane is met, even behind the origin, where t is -1.
    const Case cases[] = {
        {"middle from the front", kA, kB, kC, {0.25f, 0.25f, 1}, {0, 0, -1}, 1, 1, {0.25f, 0.25f, 0}},
        {"middle from the back", kA, kB, kC, {0.25f, 0.25f, -2}, {0, 0, 1}, 1, 2, {0.25f, 0.25f, 0}},
        {"oblique", kA, kB, kC, {0, 0, 2}, {0.1f, 0.1f, -1}, 1, 2, {0.2f, 0.2f, 0}},
        {"corner A", kA, kB, kC, {0, 0, 1}, {0, 0, -1}, 1, 1, {0, 0, 0}},
        {"corner B", kA, kB, kC, {1, 0, 1}, {0, 0, -1}, 1, 1, {1, 0, 0}},
        {"corner C", kA, kB, kC, {0, 1, 1}, {0, 0, -1}, 1, 1, {0, 1, 0}},
        {"edge AB", kA, kB, kC, {0.5f, 0, 1}, {0, 0, -1}, 1, 1, {0.5f, 0, 0}},
        {"edge BC", kA, kB, kC, {0.5f, 0.5f, 1}, {0, 0, -1}, 1, 1, {0.5f, 0.5f, 0}},
        {"just outside AB", kA, kB, kC, {0.5f, -0.001f, 1}, {0, 0, -1}, 0, 1, {}},
        {"beyond BC", kA, kB, kC, {0.8f, 0.8f, 1}, {0, 0, -1}, 0, 1, {}},
        {"plane behind the origin", kA, kB, kC, {0.25f, 0.25f, 1}, {0, 0, 1}, 0, -1, {}},
        {"in the plane", kA, kB, kC, {-1, 0.5f, 0}, {1, 0, 0}, 2, unset, {}},
        {"in the plane, missing it", kA, kB, kC, {-1, 5, 0}, {1, 0, 0}, 2, unset, {}},
        {"parallel, off the plane", kA, kB, kC, {0, 0, 1}, {1, 0, 0}, 0, unset, {}},
        {"nearly parallel", kA, kB, kC, {0, 0, 1}, {1, 0, 1e-10f}, 0, unset, {}},
        {"two equal corners", kA, kA, kC, {0, 0, 1}, {0, 0, -1}, -1, unset, {}},
        {"corners on a line", kA, kB, {2, 0, 0}, {0, 0, 1}, {0, 0, -1}, -1, unset, {}},
    };
    for (const Case& c : cases) {
        // Both outputs are refilled for each case, so a value left over from the previous one
        // cannot pass for a result.
        KaVector3f32 point(7, 7, 7);
        float t = unset;
        const int result = intersectRayTriangle(c.a, c.b, c.c, c.origin, c.direction, point, t);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FLOAT_EQ(t, c.t) << c.what;
        // The point counts on a hit. For a miss that wrote t it is left unchecked, and where t
        // stayed unset the point must be unchanged too.
        if (c.result == 1) {
            EXPECT_NEAR(point.x, c.point.x, 1e-6f) << c.what;
            EXPECT_NEAR(point.y, c.point.y, 1e-6f) << c.what;
            EXPECT_NEAR(point.z, c.point.z, 1e-6f) << c.what;
        } else if (c.t == unset) {
            EXPECT_TRUE(point == KaVector3f32(7, 7, 7)) << c.what;
        }
    }
}

TEST(KaPick, PickMeshTriangles)
{
    KaPickMesh zone;
    EXPECT_EQ(zone.nbTriangles, 0u);
    EXPECT_EQ(zone.vertices, nullptr);
    EXPECT_TRUE(zone.enabled);
    zone.setNbTriangles(2);
    ASSERT_EQ(zone.nbTriangles, 2u);
    KaVector3f32 a, b, c;
    zone.triangle(1, a, b, c);
    EXPECT_TRUE(c == KaVector3f32());
    zone.setTriangle(1, kA, kB, kC);
    zone.triangle(1, a, b, c);
    EXPECT_TRUE(a == kA && b == kB && c == kC);
    // Triangle i owns vertices 3i to 3i + 2, so the third corner of triangle 1 is vertex 5.
    EXPECT_TRUE(zone.vertices[5] == kC);

    // 0 keeps the triangles; a count no memory holds is refused and logged.
    zone.setNbTriangles(0);
    EXPECT_EQ(zone.nbTriangles, 2u);
    const std::string log = katest::capturedStdout([&] { zone.setNbTriangles(0xFFFFFFFFu); });
    EXPECT_NE(log.find("[KaPickMesh::setNbTriangles]"), std::string::npos);
    EXPECT_EQ(zone.nbTriangles, 2u);
    // The old corners survive the refusal along with the count, so a failed resize leaves a usable
    // mesh.
    EXPECT_TRUE(zone.vertices[5] == kC);

    // Beyond the triangles nothing is read or written.
    zone.setTriangle(2, kB, kB, kB);
    // With two triangles, index 2 is the first one out of range. The 9s make any write by the
    // getter visible.
    a = KaVector3f32(9, 9, 9);
    zone.triangle(2, a, b, c);
    EXPECT_TRUE(a == KaVector3f32(9, 9, 9));

    // This is the way to empty a zone, since a count of 0 passed to setNbTriangles changes
    // nothing.
    zone.clearTriangles();
    EXPECT_EQ(zone.nbTriangles, 0u);
    EXPECT_EQ(zone.vertices, nullptr);
}

// A zone of one triangle across the z axis at depth z.
KaPickMesh* zoneAt(const char* name, float z)
{
    // The caller owns the zone and has to delete it.
    KaPickMesh* zone = new KaPickMesh();
    zone->name = name;
    zone->setNbTriangles(1);
    // At y = 0 the triangle spans x from -0.5 to 0.5, so a ray down the z axis passes well inside
    // it, at distance -z from the origin.
    zone->setTriangle(0, KaVector3f32(-1, -1, z), KaVector3f32(1, -1, z), KaVector3f32(0, 1, z));
    return zone;
}

// List order decides between zones hit by the same ray, so whoever fills the list sets the
// priority. The accepted distances run from minDistance, included, to maxDistance, excluded.
TEST(KaPick, OverlappingZonesGiveTheLastInTheListNotTheNearest)
{
    KaPickMesh* nearZone = zoneAt("near", -1);
    KaPickMesh* farZone = zoneAt("far", -5);
    KaPickMesh* emptyZone = new KaPickMesh();
    emptyZone->name = "empty";
    const KaVector3f32 origin(0, 0, 0);
    const KaVector3f32 down(0, 0, -1);
    struct Case
    {
        const char* what;
        std::vector<KaPickMesh*> list;
        float maxDistance, minDistance;
        const char* expected;
    };
    // The near zone is hit at distance 1 and the far one at 5. A maximum of 5 therefore drops the
    // far zone although it is listed last, a minimum of 1 keeps the near one, and a maximum of 1
    // drops both.
    const Case cases[] = {
        {"far listed last", {nearZone, farZone}, FLT_MAX, 0, "far"},
        {"near listed last", {farZone, nearZone}, FLT_MAX, 0, "near"},
        {"a zone with no triangles is skipped", {nearZone, emptyZone}, FLT_MAX, 0, "near"},
        {"a hit at maxDistance is ignored", {nearZone, farZone}, 5, 0, "near"},
        {"a hit at minDistance is accepted", {farZone, nearZone}, FLT_MAX, 1, "near"},
        {"both out of bounds", {farZone, nearZone}, 1, 0, nullptr},
        {"nothing listed", {}, FLT_MAX, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The list holds plain pointers and does not delete them: the same zones go into a new
        // list for each case and are freed at the end of the test.
        KaLinkedList<KaPickMesh*> list;
        for (KaPickMesh* z : c.list)
            list.pushBack(z);
        KaPickMesh* got = intersectRayPickMeshes(origin, down, list, c.maxDistance, c.minDistance);
        if (!c.expected)
            EXPECT_EQ(got, nullptr) << c.what;
        else
            EXPECT_STREQ(got ? got->name.c_str() : "(none)", c.expected) << c.what;
    }

    // A disabled zone is never returned.
    KaLinkedList<KaPickMesh*> list;
    list.pushBack(nearZone);
    list.pushBack(farZone);
    farZone->enabled = false;
    EXPECT_EQ(intersectRayPickMeshes(origin, down, list, FLT_MAX, 0), nearZone);
    nearZone->enabled = false;
    EXPECT_EQ(intersectRayPickMeshes(origin, down, list, FLT_MAX, 0), nullptr);
    delete nearZone;
    delete farZone;
    delete emptyZone;
}

// Unlike the list search, this one compares distances. The ray and the reported point are in world
// space, while the vertices are stored relative to the node.
TEST(KaPick, PickMesh2ReportsTheNearestTriangleInWorldSpace)
{
    KaPickMesh2 pick;
    KaVector3f32 point(7, 7, 7);
    float distance = -1;
    int index = -1;
    // No vertices: false, nothing written.
    EXPECT_FALSE(pick.intersect(point, distance, KaVector3f32(), KaVector3f32(0, 0, -1), &index));
    EXPECT_TRUE(point == KaVector3f32(7, 7, 7));
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(index, -1);

    pick.setNbTriangles(3);
    EXPECT_EQ(pick.vertices.size(), 9u);
    // The capacity is exactly three corners per triangle, with no slack left by growth.
    EXPECT_EQ(pick.vertices.capacity(), 9u);
    // Local depths -4, -2 and -2 again; the node moves them by -1 in z.
    const float depths[3] = {-4, -2, -2};
    for (int i = 0; i < 3; ++i)
        pick.setTriangle(i, KaVector3f32(-1, -1, depths[i]), KaVector3f32(1, -1, depths[i]),
                         KaVector3f32(0, 1, depths[i]));
    pick.setPosition(KaVector3f32(0, 0, -1));
    // The node's offset puts the triangles at world z of -5, -3 and -3. From z = 1 with a unit
    // direction the distances are 6, 4 and 4.
    ASSERT_TRUE(pick.intersect(point, distance, KaVector3f32(0, 0, 1), KaVector3f32(0, 0, -1), &index));
    // Triangle 1 and 2 tie at 4: the lower index stays.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pick.lastHitTriangle, 1);
    EXPECT_FLOAT_EQ(distance, 4);
    EXPECT_TRUE(point == KaVector3f32(0, 0, -3));

    // Missing everything: false, and the last hit is kept.
    EXPECT_FALSE(pick.intersect(point, distance, KaVector3f32(5, 5, 1), KaVector3f32(0, 0, -1)));
    EXPECT_EQ(pick.lastHitTriangle, 1);
    pick.setNbTriangles(1);
    // Resizing also resets the last hit, which could otherwise name a triangle that is gone.
    EXPECT_EQ(pick.lastHitTriangle, 0);
    EXPECT_EQ(pick.vertices.capacity(), 3u);

    // A trailing point or two that make no triangle are ignored.
    pick.vertices.pushBack(KaVector3f32(0, 0, -9));
    EXPECT_TRUE(pick.intersect(point, distance, KaVector3f32(0, 0, 1), KaVector3f32(0, 0, -1)));
    // Triangle 0 kept its corners through the shrink: local depth -4 is world -5, which lies 6
    // below the ray's start. The fourth vertex adds no triangle.
    EXPECT_FLOAT_EQ(distance, 6);
}

TEST(KaFrustum, TriangleVisibilityAgainstOnePlane)
{
    KaFrustum f;
    // A zero normal with an offset of 1 gives every point the distance 1, so these planes reject
    // nothing and plane 3 alone decides.
    for (auto& plane : f.planes) {
        plane[0] = plane[1] = plane[2] = 0;
        plane[3] = 1;
    }
    // Inside: x > 0.
    f.planes[3][0] = 1;
    f.planes[3][3] = 0;
    const KaVector3f32 in(1, 0, 0), out(-1, 0, 0), on(0, 5, -5);
    struct Case
    {
        KaVector3f32 a, b, c;
        int expected;
    };
    // One corner strictly inside is enough for 2. A corner exactly on the plane, at distance 0,
    // counts as outside, so three such corners give 0.
    const Case cases[] = {
        {in, in, in, 2}, {out, out, out, 0}, {out, in, out, 2}, {out, out, in, 2}, {on, on, on, 0}, {on, out, on, 0},
        {on, in, on, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.triangleVisible(c.a, c.b, c.c), c.expected) << c.a.x << " " << c.b.x << " " << c.c.x;

    f.planes[0][0] = 0;
    f.planes[0][3] = 1e-8f;
    // A normal of length zero must not lead to a division by zero; the tiny offset comes out as 1.
    f.normalizePlane(0);
    EXPECT_FLOAT_EQ(f.planes[0][3], 1.0f);
    f.planes[1][0] = 3;
    f.planes[1][1] = 4;
    f.planes[1][3] = 10;
    // All four coefficients are scaled by the normal's length, 5 for (3, 4, 0): 3 becomes 0.6 and
    // the offset 10 becomes 2.
    f.normalizePlane(1);
    EXPECT_FLOAT_EQ(f.planes[1][0], 0.6f);
    EXPECT_FLOAT_EQ(f.planes[1][3], 2.0f);
}

TEST(KaFrustum, PointsAroundEachPlaneOfACamera)
{
    KaCamera camera;
    camera.projectionType = 1;
    camera.fov = 2.0f * std::atan(0.5f);
    camera.nearPlane = 1;
    camera.farPlane = 100;
    camera.setViewport(200, 100);
    KaFrustum frustum;
    frustum.fromCamera(camera);

    // The planes from the projection's columns: sides through the origin
    // with slopes aspect / a and 1 / a; the depth planes where the third
    // row and column put them.
    const KaMatrix4x4& p = camera.projectionMatrix;
    const float a = p.m[5];
    const float aspect = a / p.m[0];
    // The near plane is where clip z equals -w. With w = -z that reads m[10] * z + m[11] = z, and
    // the far plane uses -z on the right. The usual OpenGL matrix for 1 and 100 has -101/99 and
    // -200/99 here, giving -1 and -100.
    const float nearZ = -p.m[11] / (p.m[10] - 1.0f);
    const float farZ = p.m[11] / (-1.0f - p.m[10]);
    // The camera looks down negative z, so the far plane has the smaller value.
    ASSERT_LT(farZ, nearZ);
    ASSERT_LT(nearZ, 0.0f);
    const float z = (nearZ + farZ) / 2;
    const float halfWidth = -z * aspect / a;
    const float halfHeight = -z / a;

    struct Case
    {
        const char* what;
        KaVector3f32 point;
        bool visible;
    };
    // Each plane is approached from both sides at 1 percent, at a depth midway between near and
    // far so that a single plane decides.
    const Case cases[] = {
        {"centre", {0, 0, z}, true},
        {"left inside", {-0.99f * halfWidth, 0, z}, true},
        {"left outside", {-1.01f * halfWidth, 0, z}, false},
        {"right inside", {0.99f * halfWidth, 0, z}, true},
        {"right outside", {1.01f * halfWidth, 0, z}, false},
        {"bottom inside", {0, -0.99f * halfHeight, z}, true},
        {"bottom outside", {0, -1.01f * halfHeight, z}, false},
        {"top inside", {0, 0.99f * halfHeight, z}, true},
        {"top outside", {0, 1.01f * halfHeight, z}, false},
        {"near inside", {0, 0, 1.01f * nearZ}, true},
        {"near outside", {0, 0, 0.99f * nearZ}, false},
        {"far inside", {0, 0, 0.99f * farZ}, true},
        {"far outside", {0, 0, 1.01f * farZ}, false},
        {"behind", {0, 0, -z}, false},
    };
    for (const Case& c : cases) {
        // Three equal corners turn the triangle test into a point test.
        EXPECT_EQ(frustum.triangleVisible(c.point, c.point, c.point), c.visible ? 2 : 0) << c.what;
        // A triangle reaching from it to the centre is always seen.
        EXPECT_EQ(frustum.triangleVisible(c.point, c.point, KaVector3f32(0, 0, z)), 2) << c.what;
    }

    // Turned, the camera sees the turned points; its position plays no part.
    const KaQuaternion turn = KaQuaternion::fromAxisAngle(KaVector3f32(0, 1, 0), 1.0f);
    camera.setRotation(turn);
    camera.setPosition(KaVector3f32(1000, 0, 0));
    frustum.fromCamera(camera);
    for (const Case& c : cases) {
        // The points are rotated but not moved by the camera's 1000 units, so the triangles tested
        // are relative to the camera's position.
        const KaVector3f32 q = turn * c.point;
        EXPECT_EQ(frustum.triangleVisible(q, q, q), c.visible ? 2 : 0) << "turned: " << c.what;
    }
}

} // namespace
