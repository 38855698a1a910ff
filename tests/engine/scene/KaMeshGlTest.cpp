// Meshes drawn through the window camera (800 x 600, orthographic, layout
// coordinates: origin at the centre, y downwards) and read back.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/Ka3DTexture.h"
#include "scene/KaBezierCurve.h"
#include "scene/KaCamera.h"
#include "codec/KaImage.h"
#include "scene/KaMesh.h"
#include "scene/KaPick.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"
#include "KaWindowCamera.h"

namespace {

const int kWidth = 800;
const int kHeight = 600;

// A rectangle of half sizes (w, h) around the node's origin, two triangles.
void makeQuad(KaMesh& mesh, float w, float h)
{
    // Four shared vertices and six indices. The index list below splits the rectangle along the
    // diagonal from vertex 0 to vertex 2.
    mesh.setup(4, 6, 5, 0, 0);
    mesh.setVertex(0, KaVector3f32(-w, -h, 0));
    mesh.setVertex(1, KaVector3f32(w, -h, 0));
    mesh.setVertex(2, KaVector3f32(w, h, 0));
    mesh.setVertex(3, KaVector3f32(-w, h, 0));
    const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
    for (unsigned i = 0; i < 6; ++i)
        mesh.setIndex(i, corners[i]);
}

// The first colour over black, then the second over that.
float over(uint8_t first, uint8_t firstAlpha, uint8_t second, uint8_t secondAlpha)
{
    // Ordinary alpha blending over black. Red at alpha 128 under blue at alpha 128 leaves 255 x
    // 0.502 x 0.498, about 64 of red, and 128 of blue.
    const float a1 = firstAlpha / 255.0f;
    const float a2 = secondAlpha / 255.0f;
    return second * a2 + first * a1 * (1.0f - a2);
}

class KaMeshGlTest : public katest::GlRendererTest
{
protected:
    KaMeshGlTest() : GlRendererTest("KaMeshGlTest", kWidth, kHeight) {}

    void SetUp() override
    {
        GlRendererTest::SetUp();
        // A fatal check in the base class only returns from that function, so without this test
        // the camera would be set up after a failed start.
        if (HasFatalFailure())
            return;
        camera = KaIntrusivePtr<KaCamera>(new KaCamera());
        katest::setUpWindowCamera(*camera, kWidth, kHeight);
    }

    void TearDown() override
    {
        // The camera is released before the base class tears down what it set up.
        camera = KaIntrusivePtr<KaCamera>();
        GlRendererTest::TearDown();
    }

    // One frame: clear, draw the meshes through the camera, then the queue.
    void frame(const std::vector<KaI3DObject2*>& nodes)
    {
        renderer->setClearColor(KaColor(0, 0, 0, 255));
        renderer->reset();
        // Meshes must be drawn while the camera is applied, since without a current camera their
        // transparent parts are not queued. The queue itself is rendered after the camera has been
        // restored.
        camera->apply();
        for (KaI3DObject2* node : nodes)
            node->draw();
        KaCamera::restore();
        renderer->renderTransparentMeshes();
        glFinish();
        pixels.resize(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // Pixel of the last frame; rows from the bottom.
    KaColor at(int x, int y) const
    {
        // Four bytes per pixel, and glReadPixels delivers the bottom row first, so y counts
        // upwards here.
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return KaColor(p[0], p[1], p[2], p[3]);
    }

    // Where a layout point lands: column and row from the bottom.
    static int column(float x) { return int(kWidth / 2 + x); }
    // Layout y points down and rows count up, hence the subtraction: y = 40 becomes row 260 and y
    // = 60 becomes row 240.
    static int row(float y) { return int(kHeight / 2 - y); }

    KaIntrusivePtr<KaCamera> camera;
    std::vector<uint8_t> pixels;
};

TEST_F(KaMeshGlTest, AColouredQuadLandsWhereItShould)
{
    KaMesh quad;
    makeQuad(quad, 20, 10);
    quad.setPosition(KaVector3f32(100, 50, 0));
    quad.setColor(KaColor(200, 100, 50, 255));
    frame({&quad});
    EXPECT_EQ(renderer->transparentDrawCount(), 0u);

    // x 80..120 and y 40..60 (downwards): columns 480..519, rows 240..259.
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= column(80) && x < column(120) && y >= row(60) && y < row(40);
            const KaColor c = at(x, y);
            if (inside) {
                EXPECT_TRUE(c == KaColor(200, 100, 50, 255)) << x << ", " << y;
                ++lit;
            } else if (!(c == KaColor(0, 0, 0, 255))) {
                ADD_FAILURE() << "drawn outside the quad at " << x << ", " << y;
                // Stops at the first stray pixel, which would otherwise be reported up to hundreds
                // of thousands of times.
                return;
            }
        }
    }
    EXPECT_EQ(lit, 40 * 20);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaMeshGlTest, HalfTransparentQuadsBlendFarToNearWhateverTheQueueOrder)
{
    KaMesh back;
    makeQuad(back, 50, 50);
    back.setColor(KaColor(255, 0, 0, 128));
    KaMesh front;
    makeQuad(front, 50, 50);
    // The camera looks along -z, so z = 100 is nearer than the other quad at 0. The shift of 30
    // leaves a strip on either side where only one quad lies: x = -40 shows the back one, x = 70
    // the front one.
    front.setPosition(KaVector3f32(30, 0, 100));
    front.setColor(KaColor(0, 0, 255, 128));
    ASSERT_TRUE(back.isTransparent(0));

    for (int order = 0; order < 2; ++order) {
        if (order == 0)
            frame({&back, &front});
        else
            frame({&front, &back});
        // Where both lie: blue over red; where only one lies, that one.
        const KaColor both = at(column(0), row(0));
        // Blue over red in both rounds: about 64 of red and 128 of blue. Blending in the order of
        // drawing would swap these in the second round.
        EXPECT_NEAR(both.r, over(255, 128, 0, 128), 2.0) << order;
        EXPECT_NEAR(both.b, over(0, 128, 255, 128), 2.0) << order;
        const KaColor backOnly = at(column(-40), row(0));
        EXPECT_NEAR(backOnly.r, 128, 1) << order;
        EXPECT_EQ(backOnly.b, 0) << order;
        const KaColor frontOnly = at(column(70), row(0));
        EXPECT_NEAR(frontOnly.b, 128, 1) << order;
        EXPECT_EQ(frontOnly.r, 0) << order;
    }
}

TEST_F(KaMeshGlTest, BlendModesOfATexturedMaterial)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 8, 8));
    image.fill(200, 100, 40, 64);
    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    texture->loadImage(image);

    // Mode 0 keeps the texture's colour at the colour's alpha and draws at
    // once; mode 1 is transparent and goes through the queue with the
    // texture's alpha; mode 2 drops the fragments whose alpha is not above 0.5.
    struct Case
    {
        int mode;
        float factor;
        bool queued;
    };
    // The texture's alpha is 64 of 255, about 0.25. Mode 1 thus leaves 200 x 0.25, about 50 of
    // red, while in mode 2 this alpha is below 0.5 and the black background stays.
    const Case cases[] = {{0, 1.0f, false}, {1, 64 / 255.0f, true}, {2, 0.0f, false}};
    for (const Case& c : cases) {
        KaMesh quad;
        makeQuad(quad, 30, 30);
        // Corners 1 and 2 get u = 1, corners 2 and 3 get v = 1, following the order in which the
        // quad's vertices were set.
        for (unsigned v = 0; v < 4; ++v)
            quad.setTextureCoord(v, KaVector2f32(v == 1 || v == 2 ? 1.0f : 0.0f, v >= 2 ? 1.0f : 0.0f));
        quad.materials.resize(1);
        quad.setMaterial(0, KaMaterial(texture, c.mode));
        EXPECT_EQ(quad.isTransparent(0), c.queued) << c.mode;
        frame({&quad});
        EXPECT_EQ(renderer->transparentDrawCount(), c.queued ? 1u : 0u) << c.mode;
        const KaColor got = at(column(0), row(0));
        EXPECT_NEAR(got.r, 200 * c.factor, 2.0) << c.mode;
        EXPECT_NEAR(got.g, 100 * c.factor, 2.0) << c.mode;
        EXPECT_NEAR(got.b, 40 * c.factor, 2.0) << c.mode;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaMeshGlTest, ATransparentPartDrawnAtOnceIsNotAlsoQueued)
{
    KaMesh quad;
    makeQuad(quad, 30, 30);
    quad.materials.resize(1);
    KaMaterial half;
    half.diffuse = KaColor(255, 0, 0, 128);
    quad.setMaterial(0, half);
    // Two faces are both triangles of the quad, so the whole of it uses the half-transparent
    // material.
    quad.setFacesPerMaterial(0, 2);
    quad.queueTransparent = false;
    ASSERT_TRUE(quad.isTransparent(0));

    frame({&quad});
    EXPECT_EQ(renderer->transparentDrawCount(), 0u);
    // 128 means drawn exactly once. A second pass from the queue would blend red over red, 128 +
    // 128 x 0.498, and give about 192.
    EXPECT_NEAR(at(column(0), row(0)).r, 128, 1);

    // With the switch on it waits for the queue, and is drawn there once.
    quad.queueTransparent = true;
    frame({&quad});
    EXPECT_EQ(renderer->transparentDrawCount(), 1u);
    EXPECT_NEAR(at(column(0), row(0)).r, 128, 1);
}

TEST_F(KaMeshGlTest, MoreTrianglesThanSixteenBitIndicesReachAllDraw)
{
    // 160 x 75 cells of 5 x 8 pixels over the whole window: 24,000 queued
    // triangles, 72,000 queued vertices.
    const int columns = 160;
    const int rows = 75;
    KaMesh grid;
    // 161 x 76 = 12,236 shared vertices, so the mesh's own indices fit 16 bits. Only the queue,
    // with 72,000 vertices, goes beyond 65,535.
    grid.setup((columns + 1) * (rows + 1), columns * rows * 6, 5, 0, 0);
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            grid.setVertex(unsigned(j * (columns + 1) + i),
                           KaVector3f32(-400.0f + 5.0f * i, -300.0f + 8.0f * j, 0.0f));
    unsigned n = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // A row holds 161 vertices. For the first cell the corners are 0, 1, 162 and 161, and
            // the two triangles share the diagonal from a to c.
            const uint16_t a = uint16_t(j * (columns + 1) + i);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + columns + 2);
            const uint16_t d = uint16_t(a + columns + 1);
            for (uint16_t v : {a, b, c, a, c, d})
                grid.setIndex(n++, v);
        }
    grid.setColor(KaColor(0, 255, 0, 128));

    // The frame is spelled out here because the number of queued triangles has to be read between
    // drawing the mesh and rendering the queue.
    renderer->setClearColor(KaColor(0, 0, 0, 255));
    renderer->reset();
    camera->apply();
    grid.draw();
    KaCamera::restore();
    EXPECT_EQ(renderer->transparentTriangleCount(), unsigned(columns * rows * 2));
    renderer->renderTransparentMeshes();
    glFinish();
    pixels.resize(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    // Every pixel covered exactly once.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const KaColor c = at(x, y);
            // Green at alpha 128 gives 128 where it is drawn once. A missed pixel would show 0 and
            // one covered twice about 192.
            if (c.r != 0 || c.b != 0 || c.g < 127 || c.g > 129)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KaMeshGlTest, WithoutACameraAMeshQueuesNothing)
{
    KaMesh quad;
    makeQuad(quad, 30, 30);
    quad.setColor(KaColor(255, 0, 0, 128));
    renderer->reset();
    // The camera is not applied here. Two draws must produce the message only once, as the exact
    // comparison of the captured text shows.
    const std::string log = katest::capturedStdout([&] {
        quad.draw();
        quad.draw();
    });
    EXPECT_EQ(log, "[KaRenderer::addTransparentMesh] No current camera: transparent meshes are not drawn.\n");
    EXPECT_EQ(renderer->transparentTriangleCount(), 0u);
    // The matrix stack is balanced.
    EXPECT_EQ(renderer->matrixStack(1).depth(), 1u);
}

TEST_F(KaMeshGlTest, DrawKeepsTheMatrixStacksBalanced)
{
    KaMesh quad;
    makeQuad(quad, 30, 30);
    quad.setPosition(KaVector3f32(5, 5, 5));
    renderer->reset();
    camera->apply();
    // Measured after the camera has been applied, so only what the mesh itself pushes and pops can
    // make a difference. OpenGL's own stack and the renderer's are checked separately.
    const GLint glDepth = katest::glInt(GL_MODELVIEW_STACK_DEPTH);
    const unsigned depth = renderer->matrixStack(1).depth();
    const KaMatrix4x4 top = renderer->currentMatrix();
    quad.draw();
    // Alpha 1 of 255 is enough to count as transparent, so only this second draw queues the quad's
    // two triangles.
    quad.setColor(KaColor(1, 1, 1, 1));
    quad.draw();
    EXPECT_EQ(katest::glInt(GL_MODELVIEW_STACK_DEPTH), glDepth);
    EXPECT_EQ(renderer->matrixStack(1).depth(), depth);
    EXPECT_TRUE(renderer->currentMatrix() == top);
    EXPECT_EQ(renderer->transparentTriangleCount(), 2u);
    KaCamera::restore();
    renderer->renderTransparentMeshes();
}

TEST_F(KaMeshGlTest, PickTrianglesAndBezierControlPolygonsDrawForDebugging)
{
    KaPickMesh2 pick;
    pick.setNbTriangles(1);
    pick.setTriangle(0, KaVector3f32(-100, -100, 0), KaVector3f32(100, -100, 0), KaVector3f32(0, 100, 0));
    pick.setPosition(KaVector3f32(-200, 0, 0));

    KaBezierCurve curve;
    KaArray<KaVector3f32> points;
    // A y of 200.5 lies at 300 - 200.5 = 99.5 from the bottom, the centre of pixel row 99, so the
    // thin line falls clearly into that row.
    points.pushBack(KaVector3f32(100, 200.5f, 0));
    points.pushBack(KaVector3f32(300, 200.5f, 0));
    curve.setControlPoints(points);

    // A colour unlike either expected one: the pick triangle must come out red and the control
    // polygon magenta whatever was current before.
    renderer->setCurrentColor(KaColor(1, 2, 3, 255));
    frame({&pick, &curve});
    EXPECT_TRUE(at(column(-200), row(0)) == KaColor(255, 0, 0, 255));
    EXPECT_TRUE(at(column(200), row(200.5f)) == KaColor(255, 0, 255, 255));
    EXPECT_TRUE(at(column(0), row(0)) == KaColor(0, 0, 0, 255));
}

} // namespace
