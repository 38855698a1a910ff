/*
 * Checks how a KaWarp3 drives its camera: init() takes the viewport from the main window, and the
 * setters change size, orientation and field of view. The panorama keeps a frustum computed from
 * the camera, so after the changes the tests recompute it and compare. Handlers that count calls
 * show how often a change is announced.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scene/KaFrustum.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "warp/KaWarp3.h"

namespace {

// Counts notifications, so a change sent twice fails as surely as one not sent.
struct Count
{
    int calls = 0;
    bool hit()
    {
        ++calls;
        return false;
    }
};

// The panorama's frustum is the camera's, as it stands.
void expectFrustumOf(const KaWarp3& warp)
{
    KaFrustum expected;
    expected.fromCamera(*warp.camera);
    // Compares bit for bit: the same computation on the same camera must give identical planes, so
    // a frustum left from an earlier state shows up.
    EXPECT_EQ(std::memcmp(expected.planes, warp.frustum.planes, sizeof expected.planes), 0);
}

TEST(KaWarpCameraTest, ConstructedInactiveAndEmpty)
{
    KaWarp3 warp;
    EXPECT_FALSE(warp.isActive());
    EXPECT_TRUE(warp.path().isEmpty());
    EXPECT_EQ(warp.pressX, 0);
    EXPECT_EQ(warp.pressY, 0);
    EXPECT_FALSE(warp.camera.isNull());
    EXPECT_EQ(warp.markerParent(), nullptr);
    EXPECT_EQ(warp.animations.size(), 0u);
    EXPECT_EQ(warp.exits.size(), 0u);
}

TEST(KaWarpCameraTest, InitTakesTheMainWindowSize)
{
    // Set before init(), which reads the size then. The fractions show that it is cut, not
    // rounded: 640.9 gives 640.
    KaMainWindow::instance()->setSize(KaVector3f32(640.9f, 480.2f, 0.0f));
    KaWarp3 warp;
    const float fov = warp.camera->fov;
    Count changes;
    warp.camera->onViewportChanged.add(&changes, &Count::hit);
    KaLayout parent;
    warp.init(&parent);
    EXPECT_EQ(warp.camera->projectionType, 1);
    EXPECT_EQ(warp.camera->viewportX, 0);
    EXPECT_EQ(warp.camera->viewportY, 0);
    EXPECT_EQ(warp.camera->viewportWidth, 640u);
    EXPECT_EQ(warp.camera->viewportHeight, 480u);
    EXPECT_EQ(warp.camera->nearPlane, 1.0f);
    EXPECT_EQ(warp.camera->farPlane, 4096.0f);
    EXPECT_EQ(warp.camera->fov, fov);
    // Position, size and planes are all set, yet handlers hear of it once.
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(warp.markerParent(), &parent);
    expectFrustumOf(warp);
    warp.camera->onViewportChanged.remove(&changes, &Count::hit);
}

TEST(KaWarpCameraTest, SetViewportTruncatesTheSize)
{
    KaWarp3 warp;
    warp.init(nullptr);
    Count changes;
    warp.camera->onViewportChanged.add(&changes, &Count::hit);
    warp.setViewport(KaVector2f32(1024.7f, 768.2f));
    EXPECT_EQ(warp.camera->viewportWidth, 1024u);
    EXPECT_EQ(warp.camera->viewportHeight, 768u);
    EXPECT_EQ(changes.calls, 1);
    expectFrustumOf(warp);
    // No negative side wraps into a huge one.
    warp.setViewport(KaVector2f32(-3.0f, 1e20f));
    // Converting -3 or 1e20 straight to an unsigned integer is undefined in C++, so both need a
    // check first. The too large side becomes 0, not the largest value.
    EXPECT_EQ(warp.camera->viewportWidth, 0u);
    EXPECT_EQ(warp.camera->viewportHeight, 0u);
    warp.camera->onViewportChanged.remove(&changes, &Count::hit);
}

TEST(KaWarpCameraTest, TheCameraTakesTheConjugateOrientation)
{
    KaWarp3 warp;
    warp.init(nullptr);
    warp.setViewport(KaVector2f32(320, 200));
    warp.setCameraOrientation(KaQuaternion());
    EXPECT_TRUE(warp.camera->rotation() == KaQuaternion());
    // Not quite of unit length: the squares add up to about 0.9993. Exact equality below thus
    // demands a plain change of signs, where an inverse divided by the length would differ.
    const KaQuaternion q(0.1f, -0.2f, 0.3f, 0.927f);
    warp.setCameraOrientation(q);
    EXPECT_TRUE(warp.camera->rotation() == KaQuaternion(-0.1f, 0.2f, -0.3f, 0.927f));
    expectFrustumOf(warp);
}

TEST(KaWarpCameraTest, TheFieldOfViewIsGivenInDegrees)
{
    KaWarp3 warp;
    warp.init(nullptr);
    warp.setFieldOfView(60.0f);
    // 60 degrees are about 1.0472 radians, the unit the camera holds.
    EXPECT_FLOAT_EQ(warp.camera->fov, 60.0f * 3.1415927f / 180.0f);
    expectFrustumOf(warp);
}

TEST(KaWarpCameraTest, TheColourIsTheNodes)
{
    KaWarp3 warp;
    Count changes;
    warp.onWorldColorChanged().add(&changes, &Count::hit);
    warp.setColor(KaColor(1, 2, 3, 4));
    EXPECT_TRUE(warp.color() == KaColor(1, 2, 3, 4));
    EXPECT_EQ(changes.calls, 1);
    warp.onWorldColorChanged().remove(&changes, &Count::hit);
}

} // namespace
