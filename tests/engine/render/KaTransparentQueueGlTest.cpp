// The renderer's transparent queue on a real context, fed through the plain
// description a mesh fills: what it records, how it sorts, merges and
// draws, and what it refuses.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/KaMaterial.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"

namespace {

const int kWidth = 100;
const int kHeight = 100;

// Geometry a test queues, held in vectors.
struct Geometry
{
    int mode = GL_TRIANGLES;
    std::vector<uint16_t> indices;
    std::vector<KaVector3f32> vertices;
    std::vector<KaVector3f32> normals;
    std::vector<KaColor> colors;
    std::vector<KaMaterial> materials;
    bool perTriangle = true;

    KaRenderer::TransparentMeshSource source() const
    {
        KaRenderer::TransparentMeshSource s;
        s.mode = mode;
        s.indices = indices.data();
        s.indexCount = unsigned(indices.size());
        s.vertices = vertices.data();
        s.vertexCount = unsigned(vertices.size());
        s.normals = normals.data();
        s.normalCount = unsigned(normals.size());
        s.colors = colors.data();
        s.colorCount = unsigned(colors.size());
        s.materials = materials.data();
        s.materialCount = unsigned(materials.size());
        s.queueTransparent = perTriangle;
        return s;
    }
};

// A square of side 2h around (x, y) at depth z, as two triangles.
void addSquare(Geometry& g, float x, float y, float z, float h, const KaColor& c)
{
    const uint16_t base = uint16_t(g.vertices.size());
    g.vertices.push_back(KaVector3f32(x - h, y - h, z));
    g.vertices.push_back(KaVector3f32(x + h, y - h, z));
    g.vertices.push_back(KaVector3f32(x + h, y + h, z));
    g.vertices.push_back(KaVector3f32(x - h, y + h, z));
    for (int i = 0; i < 4; ++i)
        g.colors.push_back(c);
    for (uint16_t i : {0, 1, 2, 0, 2, 3})
        g.indices.push_back(uint16_t(base + i));
}

class KaTransparentQueueGlTest : public katest::GlRendererTest
{
protected:
    KaTransparentQueueGlTest() : GlRendererTest("KaTransparentQueueGlTest", kWidth, kHeight) {}

    void SetUp() override
    {
        GlRendererTest::SetUp();
        if (HasFatalFailure())
            return;
        renderer->reset();
    }

    // What KaCamera::applyProjection hands over: an orthographic view of
    // x and y in -1..1 over the window (z towards the viewer).
    KaRenderer::CameraView view(int projectionType = 4, float nearPlane = -1.0f)
    {
        KaRenderer::CameraView v;
        v.camera = this;
        v.projectionType = projectionType;
        v.nearPlane = nearPlane;
        v.viewportWidth = kWidth;
        v.viewportHeight = kHeight;
        return v;
    }

    void applyView(const KaRenderer::CameraView& v)
    {
        renderer->setViewport(v.viewportX, v.viewportY, v.viewportWidth, v.viewportHeight);
        renderer->loadProjection(v.projection);
        renderer->setCurrentCamera(v);
    }

    KaColor pixel(int x, int y)
    {
        glFinish();
        uint8_t px[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return KaColor(px[0], px[1], px[2], px[3]);
    }
};

TEST_F(KaTransparentQueueGlTest, PerTriangleRecordsAreTransformedAndKeyedOnTheirCentroid)
{
    Geometry g;
    g.vertices = {KaVector3f32(0, 0, 0), KaVector3f32(3, 0, 0), KaVector3f32(0, 3, 0),
                  KaVector3f32(3, 3, 3)};
    g.normals = {KaVector3f32(0, 0, 1), KaVector3f32(0, 0, 1), KaVector3f32(0, 0, 1),
                 KaVector3f32(0, 0, 1)};
    g.indices = {0, 1, 2, 1, 3, 2};
    KaMaterial m;
    m.diffuse = KaColor(9, 8, 7, 100);
    g.materials = {m};
    g.colors.clear();

    // Centroids before the move: (1, 1, 0) and (2, 2, 1); the matrix moves
    // them by (1, 0, 5) and turns nothing.
    struct Case
    {
        int type;
        float sign;
        bool orthographic;
    };
    const Case cases[] = {{4, 1, true}, {1, 1, false}, {0, 1, false}, {2, -1, false}, {3, -1, false},
                          {7, 1, false}};
    for (const Case& c : cases) {
        renderer->setCurrentCamera(view(c.type, 2.0f));
        renderer->loadIdentity();
        renderer->translate(1, 0, 5);
        renderer->addTransparentMesh(g.source(), 0, 0, 0);
        ASSERT_EQ(renderer->transparentRecordCount(), 2u) << c.type;
        ASSERT_EQ(renderer->transparentTriangleCount(), 2u) << c.type;
        const KaVector3f32 centroids[2] = {KaVector3f32(2, 1, 5), KaVector3f32(3, 2, 6)};
        for (unsigned r = 0; r < 2; ++r) {
            const KaRenderer::TransparentMeshProperties& p = renderer->transparentRecord(r);
            const KaVector3f32 k = centroids[r];
            const float dz = k.z - 2.0f;
            const float expected = c.orthographic ? dz * dz : c.sign * (k.x * k.x + k.y * k.y + dz * dz);
            EXPECT_FLOAT_EQ(p.depthKey, expected) << "type " << c.type << " record " << r;
            EXPECT_EQ(p.firstVertex, 3 * r);
            EXPECT_EQ(p.indexCount, 3u);
            EXPECT_TRUE(p.modelView == KaMatrix4x4());
            EXPECT_TRUE(p.drawable);
            EXPECT_FALSE(p.hasVertexColors);
            EXPECT_TRUE(p.material == m);
            EXPECT_TRUE(p.camera == view(c.type, 2.0f));
        }
        // The corners are moved now; without vertex colours each takes the
        // material's diffuse colour.
        const KaVector3f32* v = renderer->transparentVertices();
        EXPECT_TRUE(v[0] == KaVector3f32(1, 0, 5));
        EXPECT_TRUE(v[4] == KaVector3f32(4, 3, 8));
        EXPECT_TRUE(renderer->transparentNormals()[5] == KaVector3f32(0, 0, 1));
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(renderer->transparentColors()[i] == m.diffuse) << i;
        renderer->resetState();
    }
}

TEST_F(KaTransparentQueueGlTest, ARangeRecordKeepsModelSpaceAndTheMatrix)
{
    Geometry g;
    g.perTriangle = false;
    addSquare(g, 0, 0, 0, 1, KaColor(1, 2, 3, 4));
    addSquare(g, 5, 5, 0, 1, KaColor(1, 2, 3, 4));
    renderer->setCurrentCamera(view(1, 0.0f));
    renderer->translate(0, 0, -10);
    const KaMatrix4x4 m = renderer->currentMatrix();
    // Triangles 1 to 3 of the four, with material 5 of none: a default one.
    renderer->addTransparentMesh(g.source(), 1, 3, 5);
    ASSERT_EQ(renderer->transparentRecordCount(), 1u);
    EXPECT_EQ(renderer->transparentTriangleCount(), 3u);
    const KaRenderer::TransparentMeshProperties& p = renderer->transparentRecord(0);
    EXPECT_EQ(p.indexCount, 9u);
    EXPECT_TRUE(p.modelView == m);
    EXPECT_TRUE(p.material == KaMaterial());
    EXPECT_TRUE(p.hasVertexColors);
    // Keyed on the first queued triangle (0, 2, 3 of the first square),
    // centroid (-1/3, 1/3, 0), moved to z = -10.
    const float x = (-1.0f + 1.0f - 1.0f) / 3.0f;
    const float y = (-1.0f + 1.0f + 1.0f) / 3.0f;
    EXPECT_FLOAT_EQ(p.depthKey, x * x + y * y + 100.0f);
    EXPECT_TRUE(renderer->transparentVertices()[0] == KaVector3f32(-1, -1, 0));
}

TEST_F(KaTransparentQueueGlTest, WhatQueuesNothing)
{
    Geometry g;
    addSquare(g, 0, 0, 0, 1, KaColor(1, 2, 3, 4));
    renderer->setCurrentCamera(view());
    struct Case
    {
        const char* what;
        int mode;
        unsigned indexCount;
        unsigned first;
        unsigned count;
    };
    const Case cases[] = {
        {"lines", GL_LINES, 6, 0, 0},
        {"fan", GL_TRIANGLE_FAN, 6, 0, 0},
        {"strip of two indices", GL_TRIANGLE_STRIP, 2, 0, 0},
        {"no indices", GL_TRIANGLES, 0, 0, 0},
        {"first beyond the triangles", GL_TRIANGLES, 6, 2, 1},
    };
    for (const Case& c : cases) {
        KaRenderer::TransparentMeshSource s = g.source();
        s.mode = c.mode;
        s.indexCount = c.indexCount;
        renderer->addTransparentMesh(s, c.first, c.count, 0);
        EXPECT_EQ(renderer->transparentTriangleCount(), 0u) << c.what;
        EXPECT_EQ(renderer->transparentRecordCount(), 0u) << c.what;
    }
    // A count beyond the indices is cut to what they hold; a strip of four
    // indices has two triangles.
    renderer->addTransparentMesh(g.source(), 1, 50, 0);
    EXPECT_EQ(renderer->transparentTriangleCount(), 1u);
    KaRenderer::TransparentMeshSource strip = g.source();
    strip.mode = GL_TRIANGLE_STRIP;
    strip.indexCount = 4;
    renderer->addTransparentMesh(strip, 0, 0, 0);
    EXPECT_EQ(renderer->transparentTriangleCount(), 3u);
}

TEST_F(KaTransparentQueueGlTest, WithoutACameraNothingIsQueuedAndOneLineLogged)
{
    Geometry g;
    addSquare(g, 0, 0, 0, 1, KaColor(255, 0, 0, 128));
    const std::string log = katest::capturedStdout([&] {
        renderer->addTransparentMesh(g.source(), 0, 0, 0);
        renderer->addTransparentMesh(g.source(), 0, 0, 0);
    });
    EXPECT_EQ(log, "[KaRenderer::addTransparentMesh] No current camera: transparent meshes are not drawn.\n");
    EXPECT_EQ(renderer->transparentTriangleCount(), 0u);
    renderer->setClearColor(KaColor(0, 0, 0, 255));
    renderer->reset();
    renderer->renderTransparentMeshes();
    EXPECT_TRUE(pixel(50, 50) == KaColor(0, 0, 0, 255));
}

TEST_F(KaTransparentQueueGlTest, CompareIsATotalOrderEvenWithNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float a, b;
        int expected;
    };
    const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {-0.0f, 0.0f, 0},     {nan, 1, 1},
                          {1, nan, -1}, {nan, nan, 0}, {nan, inf, 1}, {-inf, nan, -1}};
    for (const Case& c : cases) {
        KaRenderer::TransparentMeshProperties a, b;
        a.depthKey = c.a;
        b.depthKey = c.b;
        EXPECT_EQ(KaRenderer::compareTransparentMeshes(a, b), c.expected) << c.a << " " << c.b;
    }
}

TEST_F(KaTransparentQueueGlTest, SortedRecordsWithTheSameStateShareOneDraw)
{
    KaMaterial red;
    red.diffuse = KaColor(255, 0, 0, 128);
    KaMaterial blue;
    blue.diffuse = KaColor(0, 0, 255, 128);
    applyView(view());

    // Four triangles of one material: one draw.
    Geometry g;
    g.materials = {red, blue};
    addSquare(g, 0, 0, 0, 0.5f, KaColor());
    addSquare(g, 0, 0, 0.5f, 0.5f, KaColor());
    g.colors.clear();
    renderer->addTransparentMesh(g.source(), 0, 0, 0);
    renderer->renderTransparentMeshes();
    EXPECT_EQ(renderer->transparentDrawCount(), 1u);

    // Materials alternating with depth: red, blue, red from far to near
    // cannot merge; the same queued in another scissor state neither.
    addSquare(g, 0, 0, 0.8f, 0.5f, KaColor());
    g.colors.clear();
    applyView(view());
    renderer->addTransparentMesh(g.source(), 4, 1, 0);
    renderer->addTransparentMesh(g.source(), 0, 1, 0);
    renderer->addTransparentMesh(g.source(), 2, 1, 1);
    renderer->renderTransparentMeshes();
    EXPECT_EQ(renderer->transparentDrawCount(), 3u);

    applyView(view());
    renderer->addTransparentMesh(g.source(), 0, 1, 0);
    renderer->setScissorEnabled(true);
    renderer->setScissorRect(0, 0, kWidth, kHeight);
    renderer->addTransparentMesh(g.source(), 1, 1, 0);
    renderer->setScissorEnabled(false);
    renderer->renderTransparentMeshes();
    EXPECT_EQ(renderer->transparentDrawCount(), 2u);

    // Another camera view does not merge either, even of the same camera.
    KaRenderer::CameraView wide = view();
    wide.viewportWidth = kWidth / 2;
    applyView(view());
    renderer->addTransparentMesh(g.source(), 0, 1, 0);
    applyView(wide);
    renderer->addTransparentMesh(g.source(), 1, 1, 0);
    renderer->renderTransparentMeshes();
    EXPECT_EQ(renderer->transparentDrawCount(), 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaTransparentQueueGlTest, DrawsFarToNearWithDepthWritesOffAndEmptiesTheQueue)
{
    renderer->setClearColor(KaColor(0, 0, 0, 255));
    const KaColor red(255, 0, 0, 128);
    const KaColor blue(0, 0, 255, 128);
    // Blending order: the first colour over black, then the second over it.
    auto over = [](const KaColor& first, const KaColor& second, int channel) {
        const uint8_t f[3] = {first.r, first.g, first.b};
        const uint8_t s[3] = {second.r, second.g, second.b};
        const float a1 = first.a / 255.0f;
        const float a2 = second.a / 255.0f;
        return s[channel] * a2 + f[channel] * a1 * (1.0f - a2);
    };
    for (int order = 0; order < 2; ++order) {
        renderer->reset();
        applyView(view());
        Geometry farSquare, nearSquare;
        addSquare(farSquare, 0, 0, 0.0f, 0.5f, red);
        addSquare(nearSquare, 0, 0, 0.5f, 0.5f, blue);
        if (order == 0) {
            renderer->addTransparentMesh(farSquare.source(), 0, 0, 0);
            renderer->addTransparentMesh(nearSquare.source(), 0, 0, 0);
        } else {
            renderer->addTransparentMesh(nearSquare.source(), 0, 0, 0);
            renderer->addTransparentMesh(farSquare.source(), 0, 0, 0);
        }
        renderer->setCurrentColor(KaColor(1, 2, 3, 4));
        renderer->renderTransparentMeshes();
        const KaColor got = pixel(50, 50);
        for (int ch = 0; ch < 3; ++ch) {
            const uint8_t g3[3] = {got.r, got.g, got.b};
            EXPECT_NEAR(g3[ch], over(red, blue, ch), 2.0) << "order " << order << " channel " << ch;
        }
        // Outside the squares nothing was drawn.
        EXPECT_TRUE(pixel(5, 5) == KaColor(0, 0, 0, 255));
        EXPECT_EQ(renderer->transparentRecordCount(), 0u);
        EXPECT_EQ(renderer->transparentTriangleCount(), 0u);
        EXPECT_EQ(renderer->currentCamera(), nullptr);
        EXPECT_TRUE(renderer->currentColor() == KaColor(255, 255, 255, 255));
        EXPECT_EQ(katest::glInt(GL_DEPTH_WRITEMASK), GL_TRUE);
    }

    // An empty frame leaves the depth mask alone.
    glDepthMask(GL_FALSE);
    renderer->renderTransparentMeshes();
    EXPECT_EQ(katest::glInt(GL_DEPTH_WRITEMASK), GL_FALSE);
    glDepthMask(GL_TRUE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaTransparentQueueGlTest, TheFirstRecordAppliesItsMaterialWhateverCameBefore)
{
    renderer->setClearColor(KaColor(0, 0, 0, 255));
    renderer->reset();
    applyView(view());
    // An opaque part drawn before left the alpha test on.
    KaMaterial tested;
    tested.mode = 2;
    tested.apply();
    ASSERT_TRUE(glIsEnabled(GL_ALPHA_TEST));

    // A default material and colours of alpha 100: below the test's 0.5.
    Geometry g;
    addSquare(g, 0, 0, 0, 0.5f, KaColor(0, 255, 0, 100));
    renderer->addTransparentMesh(g.source(), 0, 0, 0);
    renderer->renderTransparentMeshes();
    EXPECT_NEAR(pixel(50, 50).g, 100, 2);
}

} // namespace
