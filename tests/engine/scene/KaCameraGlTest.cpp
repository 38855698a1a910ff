/*
 * Checks what applying, restoring and drawing a camera leaves behind in a real OpenGL context. The
 * same state lives in several places that have to agree: OpenGL's matrices and viewport, the
 * renderer's own matrix stacks and colour, and the current camera, which both KaCamera and the
 * renderer keep track of. Most checks therefore read a value back from OpenGL and compare it with
 * the camera's or the renderer's copy. Two tests go further and look at the result of drawing, one
 * through the pixels and one through OpenGL's feedback buffer.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/KaCamera.h"
#include "render/KaGLContext.h"
#include "foundation/KaObject.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "KaTestGl.h"
#include "KaWindowCamera.h"

using katest::glInt;
using katest::glMatrix;
using katest::setUpWindowCamera;

namespace {

// The fixture, the window camera and the pixel readback share this size; the row and column
// arithmetic below depends on it.
const int kWidth = 640;
const int kHeight = 480;

void expectSameMatrix(const KaMatrix4x4& a, const KaMatrix4x4& b, const char* what)
{
    katest::expectSameMatrix(a, b, what, 1e-5f);
}

class KaCameraGlTest : public katest::GlRendererTest
{
protected:
    KaCameraGlTest() : GlRendererTest("KaCameraGlTest", kWidth, kHeight) {}
};

TEST_F(KaCameraGlTest, ApplyProjectionLoadsViewportAndProjection)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    camera->projectionType = 1;
    camera->fov = 1.0f;
    camera->nearPlane = 1.0f;
    camera->farPlane = 4096.0f;
    camera->viewportX = 10;
    camera->viewportY = 20;
    camera->viewportWidth = 300;
    camera->viewportHeight = 200;
    // The node's scale stretches the viewport, truncated to whole pixels.
    camera->setScale(KaVector3f32(0.5f, 1.25f, 1.0f));
    // Puts something other than the identity on the model-view stack, so that the identity found
    // below must have been loaded by applyProjection.
    renderer->translate(1, 2, 3);

    camera->applyProjection();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
    // 300 * 0.5 = 150 and 200 * 1.25 = 250; the position is not scaled.
    EXPECT_EQ(viewport[2], 150);
    EXPECT_EQ(viewport[3], 250);
    EXPECT_TRUE(glMatrix(GL_PROJECTION_MATRIX) == camera->projectionMatrix);
    EXPECT_TRUE(renderer->matrixStack(0).top() == camera->projectionMatrix);
    // 1.8304877 is 1 / tan(0.5), from half the field of view of 1 radian. It is divided by 300 /
    // 200 = 1.5, the aspect of the viewport before scaling; the scaled one would be 150 / 250 =
    // 0.6.
    EXPECT_NEAR(camera->projectionMatrix.m[0], 1.8304877f / 1.5f, 1e-5f);
    // Ends in model-view mode with an identity top.
    EXPECT_EQ(renderer->matrixMode(), 1);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(renderer->currentMatrix() == KaMatrix4x4());
    EXPECT_EQ(KaCamera::current().get(), camera.get());
    // One reference is held by the test and one by the current camera, so an applied camera stays
    // alive until another takes its place or restore is called.
    EXPECT_EQ(camera->referenceCount(), 2u);
    // The renderer keeps what its transparent queue needs of the camera.
    const KaRenderer::CameraView* view = renderer->currentCamera();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->camera, static_cast<const void*>(camera.get()));
    EXPECT_EQ(view->projectionType, 1);
    EXPECT_EQ(view->nearPlane, 1.0f);
    EXPECT_EQ(view->viewportX, 10);
    EXPECT_EQ(view->viewportY, 20);
    // The view carries the scaled size that OpenGL received, not the camera's own 300 by 200.
    EXPECT_EQ(view->viewportWidth, 150);
    EXPECT_EQ(view->viewportHeight, 250);
    EXPECT_TRUE(view->projection == camera->projectionMatrix);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A scale no viewport can have gives an empty one, not a wrapped size.
    camera->setScale(KaVector3f32(std::nanf(""), 1e30f, 1.0f));
    camera->applyProjection();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 0);
    EXPECT_EQ(viewport[3], 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaCameraGlTest, ApplyTransformationsLoadsTheInverseWorldMatrix)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    setUpWindowCamera(*camera, kWidth, kHeight);
    Ka3DObject2 parent;
    parent.setPosition(KaVector3f32(100, 0, 0));
    camera->setParent(&parent);
    camera->setPosition(KaVector3f32(10, 20, 30));
    // A unit quaternion, as 0.36 + 0.64 = 1, that turns about the z axis.
    camera->setRotation(KaQuaternion(0, 0, 0.6f, 0.8f));
    camera->setScale(KaVector3f32(2, 2, 2));

    camera->apply();
    const KaMatrix4x4 view = camera->worldTransformationMatrix().inverse();
    EXPECT_TRUE(renderer->currentMatrix() == view);
    EXPECT_TRUE(glMatrix(GL_MODELVIEW_MATRIX) == view);
    // The view undoes the camera's placement.
    const KaVector3f32 origin = view * KaVector3f32(110, 20, 30);
    EXPECT_NEAR(origin.x, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-4f);
    expectSameMatrix(glMatrix(GL_PROJECTION_MATRIX), camera->projectionMatrix, "projection");
    // The parent is declared after the camera and is destroyed first, so the camera is detached
    // while both exist.
    camera->setParent(nullptr);
}

TEST_F(KaCameraGlTest, RestoreResetsColourAndCamera)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    setUpWindowCamera(*camera, kWidth, kHeight);
    camera->apply();
    // Any colour but white will do: restore must have a change to make, or the check below would
    // prove nothing.
    renderer->setCurrentColor(KaColor(1, 2, 3, 4));
    ASSERT_NE(renderer->currentCamera(), nullptr);
    KaCamera::restore();
    EXPECT_TRUE(KaCamera::current().isNull());
    EXPECT_EQ(renderer->currentCamera(), nullptr);
    // Restoring gives up the reference that apply took, which leaves only the test's own.
    EXPECT_EQ(camera->referenceCount(), 1u);
    EXPECT_TRUE(renderer->currentColor() == KaColor(255, 255, 255, 255));
    GLfloat c[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[3], 1.0f);
    // Already white: OpenGL is not told again.
    glColor4ub(0, 0, 0, 255);
    KaCamera::restore();
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 0.0f);
}

TEST_F(KaCameraGlTest, WindowCameraDrawsLayoutCoordinatesWherePointsProject)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    setUpWindowCamera(*camera, kWidth, kHeight);
    renderer->setClearColor(KaColor(0, 0, 0, 255));
    renderer->reset();
    camera->apply();
    renderer->setCurrentColor(KaColor(255, 255, 0, 255));
    // Layout coordinates: origin at the centre, y downwards.
    const KaVector3f32 from(-320.0f, 139.5f, 0.0f);
    const KaVector3f32 to(320.0f, 139.5f, 0.0f);
    renderer->drawLine(from, to);
    KaCamera::restore();

    // projectPoint counts rows from the top: 379.5, i.e. row 100 from the bottom.
    const KaVector3f32 p = camera->projectPoint(KaVector3f32(0.0f, 139.5f, 0.0f));
    EXPECT_FLOAT_EQ(p.x, 320.0f);
    EXPECT_FLOAT_EQ(p.y, 379.5f);
    // glReadPixels counts rows from the bottom, so the row is 480 - 1 - 379 = 100.
    const int row = kHeight - 1 - int(p.y);
    ASSERT_EQ(row, 100);

    // Four bytes per pixel make each row a multiple of 4 bytes, so OpenGL's default pack alignment
    // adds no padding and the index below holds.
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
    glFinish();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* px = &pixels[(size_t(y) * kWidth + x) * 4];
            const bool yellow = px[0] == 255 && px[1] == 255 && px[2] == 0;
            lit += yellow;
            if (y == row) {
                EXPECT_TRUE(yellow) << x;
            }
        }
    }
    // Every pixel of the row was found yellow above, so a total of one row's width means that
    // nothing was drawn elsewhere.
    EXPECT_EQ(lit, kWidth);
}

TEST_F(KaCameraGlTest, DrawTracesTheTwelveEdgesOfTheFrustum)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    camera->projectionType = 4;
    camera->setOrthographicBounds(-0.5f, 0.5f, -0.5f, 0.5f);
    camera->nearPlane = -0.25f;
    camera->farPlane = 0.25f;
    // Moves the box 0.1 along x, from -0.5..0.5 to -0.4..0.6, so the test also sees whether draw
    // applies the camera's position.
    camera->setPosition(KaVector3f32(0.1f, 0.0f, 0.0f));

    // OpenGL's projection stays the identity (draw loads only the software
    // one), so window coordinates show the world positions.
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    std::vector<GLfloat> feedback(1024);
    // The buffer has to be set before feedback mode is entered. GL_3D records x, y and z in window
    // coordinates for each vertex.
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    camera->draw();
    const GLint count = glRenderMode(GL_RENDER);
    // Each segment takes 7 values, one token and two ends of three. Leaving feedback mode returns
    // the number written, here 84.
    ASSERT_EQ(count, 12 * 7);

    EXPECT_TRUE(renderer->matrixStack(0).top() == camera->projectionMatrix);
    EXPECT_EQ(renderer->matrixMode(), 1);

    const float cx[4] = {-0.4f, 0.6f, 0.6f, -0.4f};
    const float cy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    struct Corner
    {
        float x, y, z;
    };
    auto nearCorner = [&](int i) { return Corner{cx[i], cy[i], -0.25f}; };
    auto farCorner = [&](int i) { return Corner{cx[i], cy[i], 0.25f}; };
    std::vector<std::pair<Corner, Corner>> expected;
    // The order matters, as segments are compared one by one: near edge, far edge, then the edge
    // joining them, for each corner in turn. The modulo closes both rectangles from corner 3 back
    // to corner 0.
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        expected.push_back({nearCorner(i), nearCorner(next)});
        expected.push_back({farCorner(i), farCorner(next)});
        expected.push_back({farCorner(i), nearCorner(i)});
    }
    for (int s = 0; s < 12; ++s) {
        const GLfloat* f = &feedback[size_t(s) * 7];
        // OpenGL uses the reset token where the line stipple starts anew, so both kinds are
        // accepted.
        EXPECT_TRUE(f[0] == GL_LINE_RESET_TOKEN || f[0] == GL_LINE_TOKEN) << s;
        const Corner ends[2] = {expected[size_t(s)].first, expected[size_t(s)].second};
        for (int e = 0; e < 2; ++e) {
            const GLfloat* v = f + 1 + 3 * e;
            // The viewport of 100 maps -1..1 to 0..100: x = -0.4 gives 0.6 * 50 = 30 and x = 0.6
            // gives 80. Depth maps to 0..1, so z = -0.25 gives 0.375.
            EXPECT_NEAR(v[0], (ends[e].x + 1.0f) * 50.0f, 1e-3f) << "segment " << s << " end " << e;
            EXPECT_NEAR(v[1], (ends[e].y + 1.0f) * 50.0f, 1e-3f) << "segment " << s << " end " << e;
            EXPECT_NEAR(v[2], (ends[e].z + 1.0f) * 0.5f, 1e-4f) << "segment " << s << " end " << e;
        }
    }
}

} // namespace
