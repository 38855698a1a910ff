/*
 * Drives the renderer on a real OpenGL context and compares what it records with what OpenGL
 * reports or with pixels read back. The renderer keeps three matrix stacks in software: translate,
 * rotate, scale and multiply change the software top alone, while push, pop and loadMatrix also
 * reach OpenGL, and many checks here turn on that split. Most tests call init first, since the
 * extension pointers and the fixed OpenGL state are set there. The matrix stack class is also
 * tested by itself, without a window.
 */
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/KaGLContext.h"
#include "foundation/KaObject.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"

using katest::glInt;
using katest::glMatrix;

namespace {

const int kWidth = 640;
const int kHeight = 480;
const float kPi = 3.14159265f;

// The two sides reach their results through different float arithmetic, so this wrapper allows
// 1e-4 where an exact comparison would fail on rounding.
void expectSameMatrix(const KaMatrix4x4& a, const KaMatrix4x4& b, const std::string& what)
{
    katest::expectSameMatrix(a, b, what, 1e-4f);
}

// Pixel projection: window pixels from the bottom-left corner.
KaMatrix4x4 pixelProjection()
{
    // Starts from the identity that a new matrix holds, in column-major order with the translation
    // in m[12] to m[14]. An x of 0 maps to -1 and an x of 640 to 640 * 2 / 640 - 1 = 1, so the
    // window's edges land on the clip edges.
    KaMatrix4x4 p;
    p.m[0] = 2.0f / kWidth;
    p.m[5] = 2.0f / kHeight;
    p.m[10] = -1.0f;
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    return p;
}

class KaRendererTest : public katest::GlWindowTest
{
protected:
    // The window has the same size as the projection and the read-back buffer, so one unit is one
    // pixel in all three.
    KaRendererTest() : GlWindowTest("KaRendererTest", kWidth, kHeight) {}

    void SetUp() override
    {
        GlWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the code below would run with no usable context.
        if (HasFatalFailure())
            return;
        renderer = KaRenderer::instance();
    }

    // init prints the driver's details to standard output; this keeps them out of the logs of
    // tests that don't examine them.
    void initQuietly()
    {
        katest::quietly([this] { renderer->init(); });
    }

    // Returns the window as tightly packed RGBA bytes with the bottom row first, so pixel (x, y)
    // starts at (y * 640 + x) * 4.
    std::vector<unsigned char> readPixels()
    {
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
        // Waits for the drawing to complete before the pixels are fetched.
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Borrowed from KaRenderer::instance(); the fixture does not delete it.
    KaRenderer* renderer = nullptr;
};

// Checks the renderer before init has run: the extension pointer is still null and the current
// colour black, both of which init changes.
TEST_F(KaRendererTest, ConstructionState)
{
    EXPECT_FALSE(renderer->isTextureEnabled());
    EXPECT_EQ(renderer->matrixMode(), 1);
    EXPECT_TRUE(renderer->currentColor() == KaColor(0, 0, 0, 255));
    EXPECT_TRUE(renderer->clearColor() == KaColor(0, 0, 0, 255));
    EXPECT_EQ(renderer->renderMode(), 0);
    for (int mode = 0; mode < 3; ++mode) {
        const KaMatrixStack& stack = renderer->matrixStack(mode);
        EXPECT_EQ(stack.depth(), 1u);
        EXPECT_TRUE(stack.top() == KaMatrix4x4());
    }
    EXPECT_EQ(renderer->extensions().glGenFramebuffersEXT, nullptr);
    EXPECT_EQ(KaRenderer::instance(), renderer);
}

TEST_F(KaRendererTest, InitSetsTheFixedStateAndLogsTheDriver)
{
    // Scissor values are dirtied first, so the zeros checked further down prove that init resets
    // them.
    renderer->setScissorEnabled(true);
    renderer->setScissorRect(1, 2, 3, 4);
    ::testing::internal::CaptureStdout();
    renderer->init();
    const std::string log = ::testing::internal::GetCapturedStdout();

    // glGetString may return null, and building a std::string from null is undefined, so null
    // becomes an empty string.
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return std::string(s ? reinterpret_cast<const char*>(s) : "");
    };
    const std::string expected =
        "[KaRenderer::init] Vendor : " + text(GL_VENDOR) + "\n" +
        "[KaRenderer::init] Renderer : " + text(GL_RENDERER) + "\n" +
        "[KaRenderer::init] Version : " + text(GL_VERSION) + "\n" +
        "[KaRenderer::init] Sentil buffer bits : " + std::to_string(glInt(GL_STENCIL_BITS)) + "\n" +
        "[KaRenderer::init] Depth buffer bits : " + std::to_string(glInt(GL_DEPTH_BITS)) + "\n" +
        "[KaRenderer::init] Extensions : " + text(GL_EXTENSIONS) + "\n" +
        "[KaExtensions::LoadExtensions] GL_EXT_framebuffer_object loaded.\n";
    // The whole log is compared exactly, so the order, spacing and spelling of its lines are all
    // part of the check.
    EXPECT_EQ(log, expected);
    // An empty vendor would match an equally empty one in the log, so this makes sure that a real
    // string was compared.
    EXPECT_FALSE(text(GL_VENDOR).empty());

    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Starts at the opposite of the expected value, so a query that wrote nothing would fail the
    // check.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_EQ(glInt(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(glInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_DONT_CARE);
    EXPECT_EQ(glInt(GL_STENCIL_CLEAR_VALUE), 0);
    // The expected components are 0 and 1, so -1 exposes any component that the query leaves
    // unwritten.
    GLfloat clear[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    GLfloat depthClear = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
    EXPECT_EQ(depthClear, 1.0f);

    EXPECT_NE(renderer->extensions().glGenFramebuffersEXT, nullptr);
    EXPECT_FALSE(renderer->isScissorEnabled());
    EXPECT_EQ(renderer->scissorX(), 0);
    EXPECT_EQ(renderer->scissorY(), 0);
    EXPECT_EQ(renderer->scissorWidth(), 0);
    EXPECT_EQ(renderer->scissorHeight(), 0);
    EXPECT_TRUE(renderer->currentColor() == KaColor(255, 255, 255, 255));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaRendererTest, ClearsAndDrawsLinesWithTheSoftwareMatrix)
{
    initQuietly();
    // A faint blue background can be confused with neither the red nor the green line when the
    // pixels are counted.
    renderer->setClearColor(KaColor(0, 0, 64, 255));
    // reset clears the buffers with the colour just set and puts identity on the software tops, so
    // the lines start from a known state.
    renderer->reset();
    renderer->setViewport(0, 0, kWidth, kHeight);
    // This sets the software projection alone and leaves OpenGL's untouched, which is why the same
    // matrix is sent separately below.
    renderer->loadProjectionMatrix(pixelProjection());
    // The raw call aims the next loadMatrix at OpenGL's projection while the renderer itself stays
    // in mode 1. Model-view must be selected again before drawing, or the line's matrix would land
    // on the projection.
    glMatrixMode(GL_PROJECTION);
    renderer->loadMatrix(pixelProjection().m);
    glMatrixMode(GL_MODELVIEW);

    // Row 100 in red: the offset lives only in the software model-view top.
    renderer->setCurrentColor(KaColor(255, 0, 0, 255));
    renderer->translate(0.0f, 100.0f, 0.0f);
    // With the offset, y is 100.5, the centre of pixel row 100, so the line covers that row and no
    // neighbour.
    renderer->drawLine(KaVector3f32(0.0f, 0.5f, 0.0f), KaVector3f32(float(kWidth), 0.5f, 0.0f));
    // Column 200 in green, through a pushed matrix.
    renderer->loadIdentity();
    // The identity loaded just before drops the row's offset of 100; the push then keeps that
    // identity for the pop after the line.
    renderer->pushMatrix();
    // 200.5 is the centre of pixel column 200, for the same reason as the half in the row's y.
    renderer->translate(200.5f, 0.0f, 0.0f);
    renderer->setCurrentColor(KaColor(0, 255, 0, 255));
    renderer->drawLine(KaVector3f32(0.0f, 0.0f, 0.0f), KaVector3f32(0.0f, float(kHeight), 0.0f));
    renderer->popMatrix();

    const std::vector<unsigned char> pixels = readPixels();
    int red = 0, green = 0, background = 0, other = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = &pixels[(size_t(y) * kWidth + x) * 4];
            const bool isRed = p[0] == 255 && p[1] == 0 && p[2] == 0;
            const bool isGreen = p[0] == 0 && p[1] == 255 && p[2] == 0;
            const bool isBackground = p[0] == 0 && p[1] == 0 && p[2] == 64;
            // The column is tested before the row because green is drawn last and owns the
            // crossing at (200, 100). Both lines have the same depth, and the GL_LEQUAL depth test
            // lets the later one through.
            if (x == 200) {
                EXPECT_TRUE(isGreen) << x << "," << y;
            } else if (y == 100) {
                EXPECT_TRUE(isRed) << x << "," << y;
            }
            red += isRed;
            green += isGreen;
            background += isBackground;
            other += !(isRed || isGreen || isBackground);
        }
    }
    // Red loses the crossing pixel to green: 639 red, 480 green, and 307200 - 639 - 480 = 306081
    // left for the background.
    EXPECT_EQ(red, kWidth - 1);
    EXPECT_EQ(green, kHeight);
    EXPECT_EQ(background, kWidth * kHeight - (kWidth - 1) - kHeight);
    // Any blended or smoothed edge pixel would be counted here, so zero means that both lines are
    // pure in colour.
    EXPECT_EQ(other, 0);

    // drawLine leaves OpenGL as it found it.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    // A depth of 1 shows that the test's own push was popped and that drawLine left no matrix of
    // its own behind.
    EXPECT_EQ(glInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// One step applied through the renderer and, for the software-only steps,
// mirrored with OpenGL's own matrix calls. The renderer's rotation turns the
// other way round from glRotatef (the engine's quaternion matrix is the
// transpose of OpenGL's), hence the negated angle.
struct Step
{
    enum Kind { Push, Pop, Translate, Rotate, Scale, Multiply, Identity } kind;
    // What these hold depends on the kind: x, y, z for Translate and Scale; an angle in radians
    // and then the axis for Rotate; the entries m[1], m[4], m[12] and m[14] for Multiply. Push,
    // Pop and Identity ignore them.
    float a, b, c, d;
};

// Multiply and Identity make the matching OpenGL call right here. Translate, Rotate and Scale
// leave it to mirrorStep, so the test can look at OpenGL in between. Push and Pop need no mirror,
// as the renderer passes them on itself.
void applyStep(KaRenderer* renderer, const Step& s)
{
    switch (s.kind) {
    case Step::Push:
        renderer->pushMatrix();
        break;
    case Step::Pop:
        renderer->popMatrix();
        break;
    case Step::Translate:
        renderer->translate(s.a, s.b, s.c);
        break;
    case Step::Rotate:
        renderer->rotate(s.a, s.b, s.c, s.d);
        break;
    case Step::Scale:
        renderer->scale(s.a, s.b, s.c);
        break;
    case Step::Multiply: {
        // An identity with four entries changed doesn't commute with the rotation and scale
        // already on the stack, so a product taken in the wrong order would show.
        KaMatrix4x4 m;
        m.m[1] = s.a;
        m.m[4] = s.b;
        m.m[12] = s.c;
        m.m[14] = s.d;
        renderer->multiplyMatrix(m);
        glMultMatrixf(m.m);
        return;
    }
    case Step::Identity:
        renderer->loadIdentity();
        glLoadIdentity();
        return;
    }
}

void mirrorStep(const Step& s)
{
    switch (s.kind) {
    case Step::Translate:
        glTranslatef(s.a, s.b, s.c);
        break;
    case Step::Rotate:
        // Converts radians to degrees and flips the sign: kPi / 3 becomes -60.
        glRotatef(-s.a * 180.0f / kPi, s.b, s.c, s.d);
        break;
    case Step::Scale:
        glScalef(s.a, s.b, s.c);
        break;
    // The other kinds have already reached OpenGL through applyStep, so repeating them here would
    // apply them twice.
    default:
        break;
    }
}

TEST_F(KaRendererTest, MatrixStacksStayInStepWithOpenGL)
{
    initQuietly();
    // Three pushes and three pops balance, so a mode ends at the depth it began with, after going
    // three deep. The rotation axes are of unit length, such as (0.6, 0.8, 0), because glRotatef
    // normalises its axis and the engine does not.
    const Step steps[] = {
        {Step::Translate, 1, 2, 3, 0},
        {Step::Push, 0, 0, 0, 0},
        {Step::Rotate, kPi / 3, 0, 0, 1},
        {Step::Scale, 2, 3, 4, 0},
        {Step::Push, 0, 0, 0, 0},
        {Step::Multiply, 0.5f, -0.25f, 7, -9},
        {Step::Rotate, 0.7f, 0.6f, 0.8f, 0},
        {Step::Translate, -5, 0.5f, 10, 0},
        {Step::Pop, 0, 0, 0, 0},
        {Step::Rotate, -1.2f, 1, 0, 0},
        {Step::Pop, 0, 0, 0, 0},
        {Step::Push, 0, 0, 0, 0},
        {Step::Identity, 0, 0, 0, 0},
        {Step::Scale, 0.5f, 0.5f, 0.5f, 0},
        {Step::Pop, 0, 0, 0, 0},
    };
    // Ties the renderer's mode number to the OpenGL queries for that mode's matrix and depth; the
    // same number indexes glModes below.
    const struct Mode
    {
        int mode;
        GLenum matrix, depth;
    } modes[] = {
        {0, GL_PROJECTION_MATRIX, GL_PROJECTION_STACK_DEPTH},
        {1, GL_MODELVIEW_MATRIX, GL_MODELVIEW_STACK_DEPTH},
        {2, GL_TEXTURE_MATRIX, GL_TEXTURE_STACK_DEPTH},
    };
    const GLenum glModes[] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
    for (const Mode& mode : modes) {
        renderer->setMatrixMode(mode.mode);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GLint(glModes[mode.mode]));
        int index = 0;
        for (const Step& step : steps) {
            const std::string what = "mode " + std::to_string(mode.mode) + " step " +
                                     std::to_string(index++);
            // Taken before the step so that an unwanted change by a software-only step can be
            // seen; comparing afterwards alone would miss which side moved.
            const KaMatrix4x4 before = glMatrix(mode.matrix);
            applyStep(renderer, step);
            if (step.kind == Step::Translate || step.kind == Step::Rotate ||
                step.kind == Step::Scale) {
                // Software only: OpenGL has not moved.
                EXPECT_TRUE(glMatrix(mode.matrix) == before) << what;
                mirrorStep(step);
            }
            // By now both sides have had the step, whichever function passed it to OpenGL, so
            // matrix and depth must agree after every one.
            expectSameMatrix(glMatrix(mode.matrix), renderer->currentMatrix(), what);
            EXPECT_EQ(GLint(renderer->matrixStack(mode.mode).depth()), glInt(mode.depth)) << what;
        }
        // And the software top goes to OpenGL as it is.
        renderer->translate(3, 4, 5);
        // The translation above leaves OpenGL behind until this load. No arithmetic happens on the
        // way, so the comparison that follows is exact.
        renderer->loadMatrix(renderer->currentMatrix().m);
        EXPECT_TRUE(glMatrix(mode.matrix) == renderer->currentMatrix());
    }
    // The other stacks were left alone by each mode's steps.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaRendererTest, ResetGivesIdentityTopsButKeepsOpenGLMatrices)
{
    initQuietly();
    renderer->setClearColor(KaColor(10, 20, 30, 255));
    renderer->pushMatrix();
    renderer->translate(1, 2, 3);
    // Sends the moved matrix to OpenGL, so that it holds something other than identity and a reset
    // that overwrote it would be noticed.
    renderer->loadMatrix(renderer->currentMatrix().m);
    const KaMatrix4x4 glModelView = glMatrix(GL_MODELVIEW_MATRIX);
    renderer->setMatrixMode(0);
    renderer->scale(2, 2, 2);
    renderer->loadMatrix(renderer->currentMatrix().m);
    const KaMatrix4x4 glProjection = glMatrix(GL_PROJECTION_MATRIX);
    // Paints the window white behind the renderer's back, so the pixels checked below can only
    // come from the clear inside reset.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The raw glClearColor replaced OpenGL's clear colour, so the wanted one is set again before
    // reset.
    renderer->setClearColor(KaColor(10, 20, 30, 255));

    renderer->reset();
    // The test left mode 0 selected, so a 1 here shows that reset itself returns to model-view.
    EXPECT_EQ(renderer->matrixMode(), 1);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(renderer->currentMatrix() == KaMatrix4x4());
    EXPECT_TRUE(renderer->matrixStack(0).top() == KaMatrix4x4());
    EXPECT_TRUE(glMatrix(GL_MODELVIEW_MATRIX) == glModelView);
    EXPECT_TRUE(glMatrix(GL_PROJECTION_MATRIX) == glProjection);
    const std::vector<unsigned char> pixels = readPixels();
    // Samples the first pixel, the start of row 240 (index 153600) and the last pixel (index
    // 307199).
    for (size_t i : {size_t(0), size_t(kWidth * kHeight / 2), size_t(kWidth * kHeight - 1)}) {
        EXPECT_EQ(pixels[i * 4 + 0], 10);
        EXPECT_EQ(pixels[i * 4 + 1], 20);
        EXPECT_EQ(pixels[i * 4 + 2], 30);
    }
}

TEST_F(KaRendererTest, LoadProjectionMatrixEndsOnAnIdentityModelView)
{
    initQuietly();
    // Leaves a moved model-view and selects the texture mode, so that both the identity and the
    // mode checked below must come from loadProjectionMatrix.
    renderer->translate(4, 5, 6);
    renderer->setMatrixMode(2);
    const KaMatrix4x4 glProjection = glMatrix(GL_PROJECTION_MATRIX);
    const KaMatrix4x4 p = pixelProjection();
    renderer->loadProjectionMatrix(p);
    EXPECT_EQ(renderer->matrixMode(), 1);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(renderer->matrixStack(0).top() == p);
    EXPECT_TRUE(renderer->currentMatrix() == KaMatrix4x4());
    // Nothing reached OpenGL's projection.
    EXPECT_TRUE(glMatrix(GL_PROJECTION_MATRIX) == glProjection);
}

TEST(KaMatrixStackTest, OperationsOnTheTop)
{
    KaMatrixStack stack;
    EXPECT_EQ(stack.depth(), 1u);
    // Popping the last matrix leaves it in place.
    stack.translate(KaVector3f32(1, 2, 3));
    stack.pop();
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.top().m[12], 1.0f);

    stack.scale(KaVector3f32(2, 3, 4));
    // The scale goes on the right of the translation, so the last column stays 1, 2, 3; applied
    // from the left it would have become 2, 6, 12.
    const float scaled[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stack.top().m[i], scaled[i]) << i;

    // The new top can be overwritten freely, as the translated and scaled matrix waits underneath
    // for the final check.
    stack.push();
    EXPECT_EQ(stack.depth(), 2u);
    // A quarter turn about z: the engine's matrix sends x to -y.
    stack.loadIdentity();
    stack.rotate(kPi / 2, KaVector3f32(0, 0, 1));
    const KaVector3f32 turned = stack.top() * KaVector3f32(1, 0, 0);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, -1.0f, 1e-6f);
    // The axis is not normalised: a longer axis is a different rotation.
    KaMatrixStack other;
    other.rotate(kPi / 2, KaVector3f32(0, 0, 2));
    EXPECT_TRUE(other.top() != stack.top());

    KaMatrix4x4 m;
    // m[13] is the y translation. load replaces the rotated top and multiply adds the second
    // offset: 5 + 5 = 10.
    m.m[13] = 5;
    stack.load(m);
    stack.multiply(m);
    EXPECT_EQ(stack.top().m[13], 10.0f);
    stack.pop();
    // The pop must uncover the first matrix unchanged, compared here with the same transform built
    // in one call.
    EXPECT_TRUE(stack.top() == KaMatrix4x4::fromTranslationRotationScale(
                                   KaVector3f32(1, 2, 3), KaQuaternion(), KaVector3f32(2, 3, 4)));
}

TEST_F(KaRendererTest, CurrentColourIsSentOnlyWhenItChanges)
{
    initQuietly();
    auto glColour = []() {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        // OpenGL returns floats from 0 to 1. Rounding matters: 10 / 255 times 255 may come out
        // just under 10, and a plain cast would then give 9.
        return KaColor(uint8_t(std::lround(c[0] * 255)), uint8_t(std::lround(c[1] * 255)),
                       uint8_t(std::lround(c[2] * 255)), uint8_t(std::lround(c[3] * 255)));
    };
    renderer->setCurrentColor(KaColor(10, 20, 30, 40));
    EXPECT_TRUE(glColour() == KaColor(10, 20, 30, 40));
    EXPECT_TRUE(renderer->currentColor() == KaColor(10, 20, 30, 40));
    // Someone else changes OpenGL's colour: the cache still believes its own.
    glColor4ub(1, 2, 3, 4);
    renderer->setCurrentColor(KaColor(10, 20, 30, 40));
    EXPECT_TRUE(glColour() == KaColor(1, 2, 3, 4));
    // One step of alpha is enough to miss the cache, and then all four components are sent again.
    renderer->setCurrentColor(KaColor(10, 20, 30, 41));
    EXPECT_TRUE(glColour() == KaColor(10, 20, 30, 41));
}

TEST_F(KaRendererTest, InvalidMatrixModeIsRefused)
{
    initQuietly();
    // Mode 0 is not the default, so a refusal that fell back to mode 1 would be caught.
    renderer->setMatrixMode(0);
    // The valid modes are 0 to 2; these are the first value above, one below and one far outside.
    for (int bad : {3, -1, 1000}) {
        ::testing::internal::CaptureStdout();
        renderer->setMatrixMode(bad);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(log, "[KaRenderer::setMatrixMode] Invalid matrix mode " + std::to_string(bad) + ".\n");
        EXPECT_EQ(renderer->matrixMode(), 0);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    }
    // After the refusals the projection stack must still be the one that push and translate work
    // on.
    renderer->pushMatrix();
    renderer->translate(1, 0, 0);
    EXPECT_EQ(renderer->matrixStack(0).depth(), 2u);
    EXPECT_EQ(renderer->matrixStack(0).top().m[12], 1.0f);
    renderer->popMatrix();
}

TEST_F(KaRendererTest, DriverStringsAndTheMissingDriverCheck)
{
    EXPECT_EQ(std::string(renderer->glVendor().c_str()),
              reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(std::string(renderer->glRenderer().c_str()),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_FALSE(KaRenderer::isMissingDriver(renderer->glVendor(), renderer->glRenderer()));

    // Without a current context OpenGL answers no strings at all.
    ASSERT_EQ(SDL_GL_MakeCurrent(reinterpret_cast<SDL_Window*>(window), nullptr), 0);
    ASSERT_EQ(glGetString(GL_VENDOR), nullptr);
    EXPECT_EQ(renderer->glVendor(), KaString(""));
    EXPECT_EQ(renderer->glRenderer(), KaString(""));
    // Puts the context back before going on; otherwise the rest of the fixture's life would run
    // with none current.
    ASSERT_TRUE(kaPlatformMakeCurrent(window, KaOpenGLContext::renderingContext()));

    // Only the exact pair counts as missing: a trailing space, another letter case or a shortened
    // vendor gives false, and so do empty strings.
    struct Case
    {
        const char* vendor;
        const char* renderer;
        bool missing;
    } cases[] = {
        {"Microsoft Corporation", "GDI Generic", true},
        {"Microsoft Corporation", "GDI Generic ", false},
        {"Microsoft Corporation", "gdi generic", false},
        {"Microsoft", "GDI Generic", false},
        {"Mesa", "llvmpipe", false},
        // A driver that returns no strings.
        {"", "", false},
        {"", "GDI Generic", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KaRenderer::isMissingDriver(KaString(c.vendor), KaString(c.renderer)), c.missing)
            << c.vendor << " / " << c.renderer;
}

TEST_F(KaRendererTest, ThinStateOperations)
{
    initQuietly();
    renderer->enableTexture();
    EXPECT_TRUE(renderer->isTextureEnabled());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    renderer->disableTexture();
    EXPECT_FALSE(renderer->isTextureEnabled());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Both the test and the depth mask are switched off with raw calls, because enableDepthTest
    // has to restore the two together.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    renderer->enableDepthTest();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);

    renderer->setViewport(10, 20, 300, 200);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 200);

    renderer->setScissorEnabled(true);
    renderer->setScissorRect(5, 6, 70, 80);
    EXPECT_TRUE(renderer->isScissorEnabled());
    EXPECT_EQ(renderer->scissorX(), 5);
    EXPECT_EQ(renderer->scissorY(), 6);
    EXPECT_EQ(renderer->scissorWidth(), 70);
    EXPECT_EQ(renderer->scissorHeight(), 80);
    // Plain state: OpenGL's scissor test is the mesh drawing's business.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    renderer->loadCurrentMatrix(pixelProjection());
    EXPECT_TRUE(renderer->currentMatrix() == pixelProjection());

    renderer->setClearColor(KaColor(255, 0, 255, 255));
    EXPECT_TRUE(renderer->clearColor() == KaColor(255, 0, 255, 255));
    renderer->clear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Pixel (3, 3) lies outside both the viewport and the scissor rectangle set above. It is
    // cleared all the same, since glClear ignores the viewport and OpenGL's scissor test is off.
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 255);

    // Turned on again so that resetState has something to undo.
    renderer->enableTexture();
    renderer->resetState();
    EXPECT_FALSE(renderer->isTextureEnabled());
    EXPECT_EQ(renderer->renderMode(), 0);
    // The scissor state is not part of it.
    EXPECT_TRUE(renderer->isScissorEnabled());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
