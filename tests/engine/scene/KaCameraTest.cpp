/*
 * Checks a camera's projection, projecting, picking rays, look-at matrices and the shared current
 * camera against numbers worked out beforehand. The cases mostly run from tables: a row picks a
 * setup, the loop builds a fresh camera from it and compares the outcome within a relative
 * tolerance. Two habits of the camera shape the call order: getRay works from the stored
 * projection matrix, so that has to be built first, while projectPoint gives projected results
 * without such a call. Signals are watched through a small counter that is attached and detached
 * by address. Targets are plain pointers and are cleared or outlived by hand.
 */
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "scene/KaCamera.h"
#include "foundation/KaIntrusivePtr.h"
#include "KaWindowCamera.h"

using katest::setUpWindowCamera;

namespace {

// The tangent of half this angle is 1, so the focal factor drops out of the expected matrices and
// only the aspect or viewport ratio remains, as in 480 / 640 = 0.75.
const float kHalfPi = 1.5707964f;

// Relative tolerance for values computed in single precision.
void expectNear(float actual, float expected, const char* what, int index)
{
    // The tolerance is relative above 1 and absolute below it: an expected 800 allows 0.016, an
    // expected 0 still allows 0.00002. Without the floor of 1 an expected zero would demand an
    // exact match.
    const float tolerance = 2e-5f * std::max(1.0f, std::fabs(expected));
    EXPECT_NEAR(actual, expected, tolerance) << what << " element " << index;
}

// Compares in storage order. The reference to an array of 16 makes the compiler reject a table of
// another size. In these tables elements 12 to 14 hold the translation, and a point's z is
// multiplied by elements 8 to 11.
void expectMatrix(const KaMatrix4x4& m, const float (&expected)[16], const char* what)
{
    for (int i = 0; i < 16; ++i)
        expectNear(m.m[i], expected[i], what, i);
}

void expectVector(const KaVector3f32& v, float x, float y, float z, const char* what)
{
    expectNear(v.x, x, what, 0);
    expectNear(v.y, y, what, 1);
    expectNear(v.z, z, what, 2);
}

// Camera set up like a panorama's: quarter-turn field of view, 640x480.
void setUpPanoramaCamera(KaCamera& camera)
{
    // Type 1 takes its aspect from the viewport, so the aspect member is left alone here. The
    // projection matrix is not built either; a test that calls getRay has to do that itself.
    camera.projectionType = 1;
    camera.fov = kHalfPi;
    camera.nearPlane = 1.0f;
    camera.farPlane = 4096.0f;
    camera.setViewport(640, 480);
}

// Signal handler that counts its calls. The signal is given the counter's address, so the tests
// remove it again before the counter goes out of scope.
class Counter
{
public:
    bool bump()
    {
        ++count;
        return false;
    }
    int count = 0;
};

TEST(KaCameraTest, ConstructionDefaults)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    EXPECT_EQ(camera->referenceCount(), 1u);
    EXPECT_EQ(camera->projectionType, 0);
    EXPECT_EQ(camera->orthoLeft, 0.0f);
    EXPECT_EQ(camera->orthoRight, 1.0f);
    EXPECT_EQ(camera->orthoBottom, 1.0f);
    EXPECT_EQ(camera->orthoTop, 0.0f);
    EXPECT_EQ(camera->fov, 40.0f);
    EXPECT_EQ(camera->nearPlane, 10.0f);
    EXPECT_EQ(camera->farPlane, 4000.0f);
    EXPECT_EQ(camera->aspect, 1.0f);
    EXPECT_EQ(camera->target, nullptr);
    // A fresh camera has type 0, for which buildProjectionMatrix computes nothing, so the identity
    // is still there after the call below.
    EXPECT_TRUE(camera->projectionMatrix == KaMatrix4x4());
    // Never set: the identity.
    EXPECT_TRUE(camera->buildProjectionMatrix() == KaMatrix4x4());
}

TEST(KaCameraTest, ProjectionMatricesByType)
{
    struct Case
    {
        const char* name;
        int type;
        float fov, nearPlane, farPlane, aspect;
        uint32_t width, height;
        float left, right, bottom, top;
        float expected[16];
    } cases[] = {
        {"panorama", 1, kHalfPi, 1, 4096, 1, 640, 480, 0, 1, 1, 0,
         {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.0004884f, -1.0002442f, 0, 0, -1, 0}},
        {"perspective from viewport", 1, 1.0f, 10, 4000, 1, 800, 600, 0, 1, 1, 0,
         {1.3728658f, 0, 0, 0, 0, 1.8304877f, 0, 0, 0, 0, -1.0050125f, -10.025063f, 0, 0, -1, 0}},
        {"aspect on y", 2, kHalfPi, 10, 30, 2, 640, 480, 0, 1, 1, 0,
         {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 0, 0, -30, 0}},
        // 40 is radians: tan(20) = 2.2371609.
        {"default field of view", 2, 40.0f, 10, 30, 1, 1, 1, 0, 1, 1, 0,
         {0.4469951f, 0, 0, 0, 0, 0.4469951f, 0, 0, 0, 0, 2, 1, 0, 0, -30, 0}},
        {"aspect on x", 3, kHalfPi, 10, 30, 2, 640, 480, 0, 1, 1, 0,
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, -30, 0}},
        {"window 800x600", 4, 1, -2048, 2048, 1, 800, 600, -400, 400, 300, -300,
         {0.0025f, 0, 0, 0, 0, -1.0f / 300, 0, 0, 0, 0, -0.00048828125f, 0, 0, 0, 0, 1}},
        {"offset box", 4, 1, 0, 10, 1, 100, 50, 0, 100, 0, 50,
         {0.02f, 0, 0, 0, 0, 0.04f, 0, 0, 0, 0, -0.2f, 0, -1, -1, -1, 1}},
    };
    for (const Case& c : cases) {
        KaIntrusivePtr<KaCamera> camera(new KaCamera());
        camera->projectionType = c.type;
        camera->fov = c.fov;
        camera->nearPlane = c.nearPlane;
        camera->farPlane = c.farPlane;
        camera->aspect = c.aspect;
        camera->setViewport(c.width, c.height);
        camera->setOrthographicBounds(c.left, c.right, c.bottom, c.top);
        const KaMatrix4x4 built = camera->buildProjectionMatrix();
        expectMatrix(built, c.expected, c.name);
        // The built matrix is both returned and stored; getRay later depends on the stored one, so
        // the two have to be identical, not merely close.
        EXPECT_TRUE(built == camera->projectionMatrix) << c.name;
    }
}

TEST(KaCameraTest, EmptyOrthographicSpansGiveInfiniteFactors)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    camera->projectionType = 4;
    // The bounds are equal but not zero. The offset is the negated sum times the largest float, so
    // -(5 + 5) overflows to minus infinity, whereas bounds of 0 would have left the offset at
    // zero.
    camera->setOrthographicBounds(5, 5, 3, 3);
    camera->nearPlane = 1;
    camera->farPlane = 1;
    const KaMatrix4x4 m = camera->buildProjectionMatrix();
    // 2 x the largest float, and -(r + l) x the largest float.
    EXPECT_TRUE(std::isinf(m.m[0]) && m.m[0] > 0);
    EXPECT_TRUE(std::isinf(m.m[5]) && m.m[5] > 0);
    EXPECT_TRUE(std::isinf(m.m[10]) && m.m[10] < 0);
    EXPECT_TRUE(std::isinf(m.m[12]) && m.m[12] < 0);
    EXPECT_TRUE(std::isinf(m.m[13]) && m.m[13] < 0);
    EXPECT_TRUE(std::isinf(m.m[14]) && m.m[14] < 0);
    EXPECT_EQ(m.m[15], 1.0f);
    // A span of 0.5 is no special case.
    camera->setOrthographicBounds(0, 0.5f, 0, 0.5f);
    // The depth span becomes 1.5 - 1 = 0.5 as well, so no span is empty any more and the x factor
    // is the ordinary 2 / 0.5 = 4.
    camera->farPlane = 1.5f;
    EXPECT_EQ(camera->buildProjectionMatrix().m[0], 4.0f);
}

TEST(KaCameraTest, UnknownTypesKeepTheLastMatrix)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    setUpWindowCamera(*camera, 800, 600);
    // Building once with a known type leaves a matrix other than the identity behind, so the loop
    // can tell a kept matrix from one that was reset.
    const KaMatrix4x4 ortho = camera->buildProjectionMatrix();
    for (int type : {0, 5, -1}) {
        camera->projectionType = type;
        EXPECT_TRUE(camera->buildProjectionMatrix() == ortho) << type;
    }
}

TEST(KaCameraTest, SetViewportAlwaysAnnounces)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    Counter counter;
    camera->onViewportChanged.add(&counter, &Counter::bump);
    // Non-zero offsets beforehand show that setViewport moves the viewport back to 0, 0 and does
    // not just change its size.
    camera->viewportX = 7;
    camera->viewportY = 9;
    camera->setViewport(320, 200);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(camera->viewportX, 0);
    EXPECT_EQ(camera->viewportY, 0);
    EXPECT_EQ(camera->viewportWidth, 320u);
    EXPECT_EQ(camera->viewportHeight, 200u);
    // The same size again still raises the signal, so a handler can't take a call as proof that
    // the size changed.
    camera->setViewport(320, 200);
    EXPECT_EQ(counter.count, 2);
    camera->onViewportChanged.remove(&counter, &Counter::bump);
}

// Results are viewport pixels with y counted from the top, and z is the depth after the
// perspective division. For the panorama point (1, 0, -2), x is 0.75 and the divisor is 2 x
// 1.0002442 = 2.0004884, giving 0.374908; times 320 plus the centre 320 is 439.9707.
TEST(KaCameraTest, ProjectPointTable)
{
    struct Case
    {
        const char* name;
        int setup; // 0 window 800x600, 1 panorama, 2 rotated panorama, 3 offset box, 4 moved box
        KaVector3f32 point;
        float x, y, z;
    } cases[] = {
        {"window top-left", 0, {-400, -300, 0}, 0, 0, 0},
        {"window bottom-right", 0, {400, 300, 0}, 800, 600, 0},
        {"window centre", 0, {0, 0, 0}, 400, 300, 0},
        {"window inner point", 0, {100, -150, 1024}, 500, 150, -0.5f},
        {"panorama axis", 1, {0, 0, -10}, 320, 240, 0.90026855f},
        {"panorama right", 1, {1, 0, -2}, 439.9707f, 240, 0.50036621f},
        {"panorama up", 1, {0, 1, -4}, 320, 180.01465f, 0.75030518f},
        {"panorama down-left", 1, {-2, -1.5f, -2}, 80.058594f, 419.95605f, 0.50036621f},
        {"rotated panorama axis", 2, {15, 6, 7}, 320, 240, 0.90026855f},
        {"viewport offset", 3, {25, 37.5f, -5}, 150, 75, 0},
        {"moved camera", 4, {35, 37.5f, -5}, 150, 75, 0},
    };
    for (const Case& c : cases) {
        KaIntrusivePtr<KaCamera> camera(new KaCamera());
        switch (c.setup) {
        case 0:
            setUpWindowCamera(*camera, 800, 600);
            break;
        case 1:
            setUpPanoramaCamera(*camera);
            break;
        case 2:
            setUpPanoramaCamera(*camera);
            camera->setPosition(KaVector3f32(5, 6, 7));
            // The quaternion has length sqrt(8), not 1. Normalised it is a quarter turn about y
            // that takes -z to +x, so the point ten units along +x from the camera lands where the
            // unrotated camera sees (0, 0, -10).
            camera->setRotation(KaQuaternion(0, 2, 0, 2));
            break;
        default:
            // Setups 3 and 4 share this box. For x = 25 the factor gives 0.02 x 25 - 1 = -0.5, a
            // quarter of the way across a viewport 200 wide that starts at 100, hence 150. Setup 4
            // moves the camera by 10 and the point from 25 to 35, so the result stays the same.
            camera->projectionType = 4;
            camera->setOrthographicBounds(0, 100, 0, 50);
            camera->nearPlane = 0;
            camera->farPlane = 10;
            // The members are written directly because setViewport would put the offset back to 0,
            // 0.
            camera->viewportX = 100;
            camera->viewportY = 50;
            camera->viewportWidth = 200;
            camera->viewportHeight = 100;
            if (c.setup == 4)
                camera->setPosition(KaVector3f32(10, 0, 0));
            break;
        }
        expectVector(camera->projectPoint(c.point), c.x, c.y, c.z, c.name);
    }
}

TEST(KaCameraTest, ProjectPointNormalisesTheRotationInPlaceSilently)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    setUpPanoramaCamera(*camera);
    // Length 5, so normalising yields 3 / 5 = 0.6 and 4 / 5 = 0.8, values that could not be
    // mistaken for the ones set.
    camera->setRotation(KaQuaternion(0, 0, 3, 4));
    Counter counter;
    camera->onWorldTransformationMatrixChanged().add(&counter, &Counter::bump);
    // The returned point is ignored; the call matters for its side effect on the stored rotation,
    // which happens without the matrix signal being raised.
    camera->projectPoint(KaVector3f32(0, 0, -1));
    const KaQuaternion q = camera->rotation();
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    EXPECT_EQ(counter.count, 0);
    camera->onWorldTransformationMatrixChanged().remove(&counter, &Counter::bump);
}

// Pixels map to -1..1 over the viewport and go through the inverse projection. In the window
// camera (800, 0) becomes (1, -1), and since its y axis points down that is the point (400, 300,
// -2048). Divided by its length of about 2108.15 it gives 0.18974, 0.14230 and -0.97147. The
// origin stays the camera's position, for the orthographic window camera too.
TEST(KaCameraTest, GetRayTable)
{
    struct Case
    {
        const char* name;
        int setup; // 0 panorama, 1 rotated and moved panorama, 2 window 800x600
        int x, y;
        KaVector3f32 origin;
        float dx, dy, dz;
    } cases[] = {
        {"centre", 0, 320, 240, {0, 0, 0}, 0, 0, -1},
        {"right edge", 0, 640, 240, {0, 0, 0}, 0.8000703f, 0, -0.5999062f},
        // y counts from the bottom: pixel row 0 looks down.
        {"bottom-left corner", 0, 0, 0, {0, 0, 0}, -0.6860387f, -0.514529f, -0.5144034f},
        {"upper right", 0, 480, 360, {0, 0, 0}, 0.5122213f, 0.384166f, -0.7681444f},
        // The centre ray turned by the camera's rotation.
        {"rotated centre", 1, 320, 240, {5, 6, 7}, 1, 0, 0},
        {"window centre", 2, 400, 300, {0, 0, 0}, 0, 0, -1},
        {"window corner", 2, 800, 0, {0, 0, 0}, 0.18973966f, 0.14230474f, -0.97146705f},
    };
    for (const Case& c : cases) {
        KaIntrusivePtr<KaCamera> camera(new KaCamera());
        if (c.setup == 2) {
            setUpWindowCamera(*camera, 800, 600);
        } else {
            setUpPanoramaCamera(*camera);
            if (c.setup == 1) {
                camera->setPosition(KaVector3f32(5, 6, 7));
                camera->setRotation(KaQuaternion(0, 2, 0, 2));
            }
        }
        // The stored matrix is used as it stands.
        camera->buildProjectionMatrix();
        KaVector3f32 origin, direction;
        camera->getRay(c.x, c.y, origin, direction);
        EXPECT_TRUE(origin == c.origin) << c.name;
        expectVector(direction, c.dx, c.dy, c.dz, c.name);
        EXPECT_NEAR(direction.length(), 1.0f, 1e-5f) << c.name;
    }
}

TEST(KaCameraTest, GetRayUsesTheStoredMatrixAndNormalisesTheRotation)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    setUpPanoramaCamera(*camera);
    camera->setRotation(KaQuaternion(0, 2, 0, 2));
    // Never built: the identity, whose inverse leaves (u, v, 1) as it is.
    KaVector3f32 origin, direction;
    camera->getRay(640, 480, origin, direction);
    const float s = 1.0f / std::sqrt(3.0f);
    // (1, 1, 1) normalised, then turned by the quarter turn about y.
    expectVector(direction, -s, s, s, "identity projection");
    // getRay has normalised the stored rotation as a side effect, as projectPoint does: 2 /
    // sqrt(8) = 0.7071068.
    const KaQuaternion q = camera->rotation();
    EXPECT_NEAR(q.y, 0.70710677f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);
}

// Elements 8 to 10 are the unit vector from camera to target, 0 to 2 are the y axis crossed with
// it, and 12 to 14 are the camera's position. For the moved camera (1, 2, -7) - (1, 2, 3) = (0, 0,
// -10), which gives the same axes as the first row with only the position added.
TEST(KaCameraTest, TargetGivesLookAtMatrixTable)
{
    struct Case
    {
        const char* name;
        KaVector3f32 camera, target;
        float expected[16];
    } cases[] = {
        {"ahead on -z", {0, 0, 0}, {0, 0, -10},
         {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        {"to the right", {0, 0, 0}, {10, 0, 0},
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"moved camera", {1, 2, 3}, {1, 2, -7},
         {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        KaIntrusivePtr<KaCamera> camera(new KaCamera());
        Ka3DObject2* target = new Ka3DObject2();
        camera->setPosition(c.camera);
        target->setPosition(c.target);
        camera->target = target;
        expectMatrix(camera->transformationMatrix(), c.expected, c.name);
        // The world matrix of a root camera is its own.
        expectMatrix(camera->worldTransformationMatrix(), c.expected, c.name);
        // The camera doesn't own its target, so the pointer is cleared before the target is
        // deleted; otherwise the camera would be left pointing at freed memory.
        camera->target = nullptr;
        delete target;
    }
}

// A camera facing a target, and a node carried by it, follow the target
// though nothing announces its moves; without the target the camera's own
// matrix comes back.
TEST(KaCameraTest, WorldMatricesFollowAMovedTarget)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    Ka3DObject2 carried;
    carried.setPosition(KaVector3f32(0, 0, -1));
    camera->addChild(&carried);
    camera->setPosition(KaVector3f32(1, 2, 3));
    // Both world matrices are read before a target exists, so a result cached at this point would
    // show up as stale in the comparisons below.
    const KaMatrix4x4 own = camera->worldTransformationMatrix();
    const KaMatrix4x4 carriedOwn = carried.worldTransformationMatrix();

    Ka3DObject2 target;
    target.setPosition(KaVector3f32(1, 2, -7));
    camera->target = &target;
    const KaMatrix4x4 facing = camera->worldTransformationMatrix();
    EXPECT_TRUE(facing == camera->transformationMatrix());
    EXPECT_TRUE(carried.worldTransformationMatrix() == facing * carried.transformationMatrix());

    // Seen from the camera at (1, 2, 3) the target now lies at (10, 0, 0), so the facing direction
    // swings from -z to +x.
    target.setPosition(KaVector3f32(11, 2, 3));
    const KaMatrix4x4 turned = camera->worldTransformationMatrix();
    EXPECT_TRUE(turned != facing);
    EXPECT_TRUE(turned == camera->transformationMatrix());
    EXPECT_TRUE(carried.worldTransformationMatrix() == turned * carried.transformationMatrix());

    camera->target = nullptr;
    EXPECT_TRUE(camera->worldTransformationMatrix() == own);
    EXPECT_TRUE(carried.worldTransformationMatrix() == carriedOwn);
    // The child lives on the stack and goes out of scope before the camera does, so it is detached
    // while both still exist.
    camera->removeChild(&carried);
}

TEST(KaCameraTest, MovingTheTargetChangesTheMatrixWithoutSignal)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    Ka3DObject2 target;
    target.setPosition(KaVector3f32(0, 0, -10));
    camera->target = &target;
    Counter counter;
    camera->onWorldTransformationMatrixChanged().add(&counter, &Counter::bump);
    camera->onPositionChanged().add(&counter, &Counter::bump);
    const KaMatrix4x4 before = camera->transformationMatrix();
    target.setPosition(KaVector3f32(10, 0, 0));
    const KaMatrix4x4 after = camera->transformationMatrix();
    EXPECT_TRUE(before != after);
    // Element 8 is the x part of the facing direction, which is 1 once the target lies along +x.
    EXPECT_NEAR(after.m[8], 1.0f, 1e-6f);
    EXPECT_EQ(counter.count, 0);
    camera->onWorldTransformationMatrixChanged().remove(&counter, &Counter::bump);
    camera->onPositionChanged().remove(&counter, &Counter::bump);
    // Without a target the node's own matrix comes back.
    camera->target = nullptr;
    camera->setPosition(KaVector3f32(1, 2, 3));
    const KaMatrix4x4 own = camera->transformationMatrix();
    EXPECT_EQ(own.m[12], 1.0f);
    EXPECT_EQ(own.m[13], 2.0f);
    EXPECT_EQ(own.m[14], 3.0f);
    // With the target still in effect this would be 0, because the look-at matrix facing +x has
    // its first axis along -z.
    EXPECT_EQ(own.m[0], 1.0f);
}

} // namespace

namespace {

TEST(KaCameraTest, CurrentCameraHoldsAReference)
{
    KaIntrusivePtr<KaCamera> first(new KaCamera());
    KaCamera::setCurrent(first);
    EXPECT_EQ(KaCamera::current().get(), first.get());
    // One reference is held by the local pointer and one by the current-camera slot. Setting
    // another camera, or a null pointer, gives the slot's reference back.
    EXPECT_EQ(first->referenceCount(), 2u);
    KaIntrusivePtr<KaCamera> second(new KaCamera());
    KaCamera::setCurrent(second);
    EXPECT_EQ(first->referenceCount(), 1u);
    EXPECT_EQ(second->referenceCount(), 2u);
    KaCamera::setCurrent(KaIntrusivePtr<KaCamera>());
    EXPECT_EQ(second->referenceCount(), 1u);
    EXPECT_TRUE(KaCamera::current().isNull());

    // The stored copy keeps the release function of the pointer it got.
    KaCamera* owned = new KaCamera();
    // The temporary pointer is gone after this statement, so the slot holds the only reference.
    // When the slot is cleared, the last release runs deleteLater, which puts the camera on the
    // pending list instead of destroying it at once.
    KaCamera::setCurrent(KaIntrusivePtr<KaCamera>(owned, &KaObject::deleteLater));
    EXPECT_EQ(owned->referenceCount(), 1u);
    EXPECT_EQ(KaObject::pendingObjects().size(), 0u);
    KaCamera::setCurrent(KaIntrusivePtr<KaCamera>());
    // This has to be a fatal check, because the next line indexes the list.
    ASSERT_EQ(KaObject::pendingObjects().size(), 1u);
    EXPECT_EQ(KaObject::pendingObjects()[0], static_cast<KaObject*>(owned));
    // Empties the pending list, which other tests expect to start from zero entries.
    KaObject::deletePendingObjects();
}

} // namespace
