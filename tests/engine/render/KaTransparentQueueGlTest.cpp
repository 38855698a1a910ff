// The renderer's transparent queue on a real context, fed through the plain
// description a mesh fills: what it records, how it sorts, merges and
// draws, and what it refuses.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec/KaImage.h"
#include "render/Ka3DTexture.h"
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
    std::vector<KaVector2f32> texCoords;
    std::vector<KaColor> colors;
    std::vector<KaMaterial> materials;
    bool perTriangle = true;
    int textureEnvMode = GL_MODULATE;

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
        s.textureCoords = texCoords.data();
        s.textureCoordCount = unsigned(texCoords.size());
        s.colors = colors.data();
        s.colorCount = unsigned(colors.size());
        s.materials = materials.data();
        s.materialCount = unsigned(materials.size());
        s.queueTransparent = perTriangle;
        s.textureEnvMode = textureEnvMode;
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

// A matrix that turns by angle about axis, then moves by (x, y, z).
KaMatrix4x4 placed(float x, float y, float z, float angle = 0.0f,
                   const KaVector3f32& axis = KaVector3f32(0, 0, 1))
{
    KaMatrix4x4 m;
    m.translate(KaVector3f32(x, y, z));
    if (angle != 0.0f)
        m.rotate(axis, angle);
    return m;
}

// An 8 x 8 texture of 2 x 2 blocks of four colours.
KaIntrusivePtr<Ka3DTexture> checkerTexture()
{
    KaImage image;
    image.create(KaImage::RGBA, 8, 8);
    const uint8_t colours[4][4] = {{250, 10, 10, 255}, {10, 250, 10, 200}, {10, 10, 250, 255}, {240, 240, 20, 120}};
    uint8_t* p = image.pixels();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint8_t* c = colours[(x / 2 + y / 2) % 4];
            std::copy(c, c + 4, p + 4 * (8 * y + x));
        }
    }
    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    texture->loadImage(image);
    return texture;
}

// One call of addTransparentMesh in a scene: the camera view (an index),
// the model-view matrix, the mesh part and the scissor state.
struct SceneEntry
{
    int view;
    KaMatrix4x4 modelView;
    const Geometry* geometry;
    unsigned first;
    unsigned count;
    int material;
    bool scissor;
};

const int kScissor[4] = {20, 30, 45, 35};

// The reference the queue is checked against: one record per triangle (or
// per range), built here from the scene, sorted stably on the key and drawn
// with its own camera and matrix; a record with the same state as the one
// before joins its draw (between two draws the current colour goes back to
// white, which a material with generated coordinates draws with when it is
// not applied again).
struct ReferenceRecord
{
    KaRenderer::CameraView view;
    KaMaterial material;
    int textureEnvMode = GL_MODULATE;
    KaMatrix4x4 modelView;
    bool scissor = false;
    bool vertexColors = false;
    float key = 0.0f;
    std::vector<KaVector3f32> vertices;
    std::vector<KaVector3f32> normals;
    std::vector<KaVector2f32> texCoords;
    std::vector<KaColor> colors;
};

// The key of the documented formula, from a view-space centroid.
float referenceKey(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c,
                   const KaRenderer::CameraView& view)
{
    const float x = (a.x + b.x + c.x) / 3.0f;
    const float y = (a.y + b.y + c.y) / 3.0f;
    const float dz = (a.z + b.z + c.z) / 3.0f - view.nearPlane;
    if (view.projectionType == 4)
        return dz * dz;
    const float d = x * x + y * y + dz * dz;
    return (view.projectionType == 2 || view.projectionType == 3) ? -d : d;
}

void addReference(std::vector<ReferenceRecord>& out, const SceneEntry& e, const KaRenderer::CameraView& view)
{
    const Geometry& g = *e.geometry;
    const bool strip = g.mode == GL_TRIANGLE_STRIP;
    const unsigned available = unsigned(strip ? g.indices.size() - 2 : g.indices.size() / 3);
    const unsigned count = e.count ? e.count : available - e.first;
    ReferenceRecord r;
    r.view = view;
    r.material = unsigned(e.material) < g.materials.size() ? g.materials[e.material] : KaMaterial();
    r.textureEnvMode = g.textureEnvMode;
    r.scissor = e.scissor;
    r.vertexColors = !g.colors.empty();
    // Per triangle: moved here, drawn with an identity matrix. A range: as
    // given, drawn with the matrix.
    const KaMatrix4x4 m = g.perTriangle ? e.modelView : KaMatrix4x4();
    if (!g.perTriangle)
        r.modelView = e.modelView;
    for (unsigned t = e.first; t < e.first + count; ++t) {
        for (unsigned c = 0; c < 3; ++c) {
            const unsigned i = g.indices[strip ? t + c : 3 * t + c];
            r.vertices.push_back(m.transformAffine(g.vertices[i]));
            r.normals.push_back(g.normals.empty() ? KaVector3f32() : m.transformDirection(g.normals[i]));
            r.texCoords.push_back(g.texCoords.empty() ? KaVector2f32() : g.texCoords[i]);
            r.colors.push_back(g.colors.empty() ? r.material.diffuse : g.colors[i]);
        }
        if (g.perTriangle) {
            r.key = referenceKey(r.vertices[0], r.vertices[1], r.vertices[2], view);
            out.push_back(r);
            r.vertices.clear();
            r.normals.clear();
            r.texCoords.clear();
            r.colors.clear();
        }
    }
    if (!g.perTriangle) {
        const KaMatrix4x4& mv = e.modelView;
        r.key = referenceKey(mv.transformAffine(r.vertices[0]), mv.transformAffine(r.vertices[1]),
                             mv.transformAffine(r.vertices[2]), view);
        out.push_back(r);
    }
}

bool sameState(const ReferenceRecord& a, const ReferenceRecord& b)
{
    return a.view == b.view && a.material == b.material && a.textureEnvMode == b.textureEnvMode &&
           a.modelView == b.modelView && a.scissor == b.scissor && a.vertexColors == b.vertexColors;
}

// Every draw with its own state, the material applied when it differs from
// the one before, everything put back after each draw. Returns the number
// of draws.
unsigned drawReference(KaRenderer* renderer, std::vector<ReferenceRecord> sorted)
{
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReferenceRecord& a, const ReferenceRecord& b) { return a.key < b.key; });
    std::vector<ReferenceRecord> records;
    for (const ReferenceRecord& r : sorted) {
        if (records.empty() || !sameState(records.back(), r)) {
            records.push_back(r);
            continue;
        }
        ReferenceRecord& joined = records.back();
        joined.vertices.insert(joined.vertices.end(), r.vertices.begin(), r.vertices.end());
        joined.normals.insert(joined.normals.end(), r.normals.begin(), r.normals.end());
        joined.texCoords.insert(joined.texCoords.end(), r.texCoords.begin(), r.texCoords.end());
        joined.colors.insert(joined.colors.end(), r.colors.begin(), r.colors.end());
    }
    glDepthMask(GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const KaMaterial* last = nullptr;
    for (const ReferenceRecord& r : records) {
        renderer->setViewport(r.view.viewportX, r.view.viewportY, r.view.viewportWidth, r.view.viewportHeight);
        renderer->loadProjection(r.view.projection);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(r.modelView.m);
        if (r.material.texture)
            renderer->enableTexture();
        const bool generated = r.material.textureGeneration;
        if (generated) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
        }
        if (!last || r.material != *last) {
            r.material.apply();
            last = &r.material;
        }
        if (r.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(kScissor[0], kScissor[1], kScissor[2], kScissor[3]);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, r.textureEnvMode);
        glVertexPointer(3, GL_FLOAT, 12, r.vertices.data());
        glNormalPointer(GL_FLOAT, 12, r.normals.data());
        glTexCoordPointer(2, GL_FLOAT, 8, r.texCoords.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 4, r.colors.data());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(r.vertices.size()));
        if (generated) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (r.scissor)
            glDisable(GL_SCISSOR_TEST);
        if (r.material.texture)
            renderer->disableTexture();
        glPopMatrix();
        renderer->setCurrentColor(KaColor(255, 255, 255, 255));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDepthMask(GL_TRUE);
    return unsigned(records.size());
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

    // The whole window, RGBA rows from the bottom.
    std::vector<uint8_t> allPixels()
    {
        glFinish();
        std::vector<uint8_t> pixels(4 * kWidth * kHeight);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // A cleared frame with nothing textured, identity matrices and white as
    // the current colour, in OpenGL and in the renderer's cache alike.
    void startFrame()
    {
        renderer->setClearColor(KaColor(10, 20, 30, 255));
        renderer->reset();
        renderer->disableTexture();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4ub(255, 255, 255, 255);
        renderer->setCurrentColor(KaColor(255, 255, 255, 255));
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
    // Lit: only lighting reads normals, so only a lit material's are kept.
    m.lighting = true;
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
            EXPECT_EQ(p.firstIndex, 3 * r);
            EXPECT_EQ(p.indexCount, 3u);
            EXPECT_TRUE(p.modelView == KaMatrix4x4());
            EXPECT_TRUE(p.drawable);
            EXPECT_FALSE(p.hasVertexColors);
            EXPECT_TRUE(p.material == m);
            EXPECT_TRUE(p.camera == view(c.type, 2.0f));
        }
        // The vertices are moved now, each queued once and named by the
        // corners that share it; without vertex colours each takes the
        // material's diffuse colour.
        ASSERT_EQ(renderer->transparentVertexCount(), 4u);
        const uint32_t* corners = renderer->transparentIndices();
        const uint32_t expectedCorners[6] = {0, 1, 2, 1, 3, 2};
        EXPECT_TRUE(std::equal(corners, corners + 6, expectedCorners));
        const KaVector3f32* v = renderer->transparentVertices();
        EXPECT_TRUE(v[0] == KaVector3f32(1, 0, 5));
        EXPECT_TRUE(v[3] == KaVector3f32(4, 3, 8));
        EXPECT_TRUE(renderer->transparentNormals()[2] == KaVector3f32(0, 0, 1));
        for (int i = 0; i < 4; ++i)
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

// A part queues each vertex it spans once and its corners name them,
// unless it uses few of the vertices it spans: then each corner is an entry
// of its own. Either way a corner beyond the arrays reads the origin and the
// material's colour, and a call's entries follow those queued before.
TEST_F(KaTransparentQueueGlTest, APartQueuesTheVerticesItSpansOnceOrEachCornerWhenItUsesFew)
{
    Geometry g;
    addSquare(g, 0, 0, 0, 1, KaColor(10, 20, 30, 40));
    addSquare(g, 5, 5, 1, 1, KaColor(50, 60, 70, 80));
    g.colors[5] = KaColor(1, 2, 3, 4);
    KaMaterial m;
    m.diffuse = KaColor(200, 100, 50, 128);
    g.materials = {m};
    struct Case
    {
        const char* what;
        std::vector<uint16_t> indices;
        unsigned first;
        unsigned count;
        unsigned entries;
    };
    const Case cases[] = {
        {"a whole square", {0, 1, 2, 0, 2, 3}, 0, 0, 4},
        {"a triangle spanning the two squares", {0, 1, 2, 0, 5, 7}, 1, 1, 3},
        {"a corner beyond the arrays among spanned ones", {4, 5, 8, 5, 6, 7}, 0, 0, 5},
        {"a corner far beyond the arrays", {0, 1, 12}, 0, 0, 3},
    };
    renderer->setCurrentCamera(view());
    renderer->loadIdentity();
    renderer->translate(1, 2, 3);
    for (const Case& c : cases) {
        g.indices = c.indices;
        const unsigned base = renderer->transparentVertexCount();
        const unsigned firstCorner = 3 * renderer->transparentTriangleCount();
        renderer->addTransparentMesh(g.source(), c.first, c.count, 0);
        ASSERT_EQ(renderer->transparentVertexCount(), base + c.entries) << c.what;
        const unsigned cornerCount = 3 * renderer->transparentTriangleCount() - firstCorner;
        ASSERT_EQ(cornerCount, c.indices.size() - 3 * c.first) << c.what;
        for (unsigned k = 0; k < cornerCount; ++k) {
            const uint32_t entry = renderer->transparentIndices()[firstCorner + k];
            ASSERT_GE(entry, base) << c.what;
            ASSERT_LT(entry, base + c.entries) << c.what;
            const unsigned i = c.indices[3 * c.first + k];
            const KaVector3f32 v = i < g.vertices.size() ? g.vertices[i] : KaVector3f32();
            EXPECT_TRUE(renderer->transparentVertices()[entry] == v + KaVector3f32(1, 2, 3)) << c.what << " " << k;
            EXPECT_TRUE(renderer->transparentColors()[entry] == (i < g.colors.size() ? g.colors[i] : m.diffuse))
                << c.what << " " << k;
        }
    }
    // The per-triangle records name their own corners.
    for (unsigned r = 0; r < renderer->transparentRecordCount(); ++r) {
        EXPECT_EQ(renderer->transparentRecord(r).firstIndex, 3 * r);
        EXPECT_EQ(renderer->transparentRecord(r).indexCount, 3u);
    }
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

// A part whose every corner has alpha 0 blends nothing in under modulation:
// it is not queued. One visible corner, lighting, another texture
// environment or generated coordinates keep it.
TEST_F(KaTransparentQueueGlTest, APartThatChangesNoPixelIsNotQueued)
{
    struct Case
    {
        const char* what;
        uint8_t lastCornerAlpha;
        bool lit;
        bool generated;
        int textureEnvMode;
        bool strip;
        unsigned queued;
    };
    const Case cases[] = {
        {"alpha 0 everywhere", 0, false, false, GL_MODULATE, false, 0},
        {"alpha 0 everywhere, as a strip", 0, false, false, GL_MODULATE, true, 0},
        {"one corner of alpha 1", 1, false, false, GL_MODULATE, false, 2},
        {"one corner of alpha 1, as a strip", 1, false, false, GL_MODULATE, true, 2},
        {"lit", 0, true, false, GL_MODULATE, false, 2},
        {"generated coordinates", 0, false, true, GL_MODULATE, false, 2},
        {"replace", 0, false, false, GL_REPLACE, false, 2},
        {"blend", 0, false, false, GL_BLEND, false, 2},
    };
    for (const Case& c : cases) {
        Geometry g;
        addSquare(g, 0, 0, 0, 1, KaColor(200, 100, 50, 0));
        g.colors[2].a = c.lastCornerAlpha;
        g.materials.resize(1);
        g.materials[0].lighting = c.lit;
        g.materials[0].textureGeneration = c.generated;
        g.textureEnvMode = c.textureEnvMode;
        if (c.strip) {
            g.mode = GL_TRIANGLE_STRIP;
            g.indices = {0, 1, 3, 2};
        }
        renderer->setCurrentCamera(view());
        renderer->addTransparentMesh(g.source(), 0, 0, 0);
        EXPECT_EQ(renderer->transparentTriangleCount(), c.queued) << c.what;
        renderer->resetState();
    }
    renderer->setCurrentCamera(view());
    // Only the part asked for counts: the second triangle, all of alpha 0,
    // goes; the first, with a visible corner, stays.
    Geometry g;
    addSquare(g, 0, 0, 0, 1, KaColor(200, 100, 50, 0));
    g.colors[1].a = 255;
    renderer->addTransparentMesh(g.source(), 1, 1, 0);
    EXPECT_EQ(renderer->transparentTriangleCount(), 0u);
    renderer->addTransparentMesh(g.source(), 0, 1, 0);
    EXPECT_EQ(renderer->transparentTriangleCount(), 1u);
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

// A queue long enough to be sorted with wider digits orders its records as a
// short one does: squares one behind the other, their materials alternating
// with depth, queued in a scrambled order, come back one draw a square (its
// two triangles) only when every record stands at its own depth.
TEST_F(KaTransparentQueueGlTest, ALongQueueSortsByDepthAsAShortOneDoes)
{
    KaMaterial red;
    red.diffuse = KaColor(255, 0, 0, 128);
    KaMaterial blue;
    blue.diffuse = KaColor(0, 0, 255, 128);
    for (const unsigned int squares : {1000u, 10000u}) {
        Geometry g;
        g.materials = {red, blue};
        for (unsigned int i = 0; i < squares; ++i)
            addSquare(g, 0, 0, 0.9f * float(i) / float(squares), 0.5f, KaColor());
        g.colors.clear();
        applyView(view());
        // 7919 is prime: every square once, far from its neighbours in depth.
        for (unsigned int i = 0; i < squares; ++i) {
            const unsigned int square = (i * 7919u) % squares;
            renderer->addTransparentMesh(g.source(), 2 * square, 2, int(square % 2));
        }
        ASSERT_EQ(renderer->transparentRecordCount(), 2 * squares);
        renderer->renderTransparentMeshes();
        EXPECT_EQ(renderer->transparentDrawCount(), squares) << squares << " squares";
    }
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

TEST_F(KaTransparentQueueGlTest, DrawsTheSamePixelsAsEveryRecordDrawnOnItsOwn)
{
    // Two cameras: the orthographic view over the window, and a perspective
    // one in part of it whose keys fall among the first one's.
    KaRenderer::CameraView views[2] = {view(), view(1, -4.0f)};
    int otherCamera = 0;
    views[1].camera = &otherCamera;
    views[1].viewportX = 10;
    views[1].viewportY = 20;
    views[1].viewportWidth = 70;
    views[1].viewportHeight = 60;
    const float n = 1.0f, f = 10.0f, w = 0.8f, h = 0.6f;
    KaMatrix4x4& p = views[1].projection;
    p.m[0] = n / w;
    p.m[5] = n / h;
    p.m[10] = -(f + n) / (f - n);
    p.m[11] = -1.0f;
    p.m[14] = -2.0f * f * n / (f - n);
    p.m[15] = 0.0f;

    KaMaterial red;
    red.diffuse = KaColor(230, 40, 20, 150);
    KaMaterial lit;
    lit.diffuse = KaColor(40, 90, 250, 130);
    lit.ambient = KaColor(60, 60, 60, 255);
    lit.lighting = true;
    KaMaterial textured(checkerTexture(), 1);
    textured.diffuse = KaColor(255, 255, 255, 210);
    KaMaterial generated(checkerTexture(), 1);
    generated.diffuse = KaColor(200, 255, 120, 160);
    generated.textureGeneration = true;

    Geometry colored;
    addSquare(colored, -0.3f, -0.2f, 0.1f, 0.45f, KaColor(220, 30, 30, 140));
    addSquare(colored, 0.1f, 0.1f, -0.2f, 0.4f, KaColor(30, 220, 60, 120));
    colored.materials = {red};
    // Without colours, with normals that the light sees.
    Geometry plain;
    addSquare(plain, 0, 0, 0, 0.5f, KaColor());
    addSquare(plain, 0.2f, -0.3f, 0.3f, 0.35f, KaColor());
    plain.colors.clear();
    for (unsigned i = 0; i < plain.vertices.size(); ++i)
        plain.normals.push_back(KaVector3f32(0.1f * float(i % 3), 0.3f, 0.9f));
    plain.materials = {red, lit};
    Geometry pictured;
    addSquare(pictured, 0, 0, 0, 0.6f, KaColor(255, 255, 255, 255));
    pictured.texCoords = {KaVector2f32(0, 0), KaVector2f32(1, 0), KaVector2f32(1, 1), KaVector2f32(0, 1)};
    pictured.materials = {textured};
    Geometry replaced = pictured;
    replaced.textureEnvMode = GL_REPLACE;
    // Generated coordinates: the colours of the mesh are not read.
    Geometry projected;
    addSquare(projected, 0.1f, -0.1f, 0, 0.5f, KaColor(0, 0, 255, 40));
    projected.materials = {generated};
    Geometry range;
    addSquare(range, -0.2f, 0.3f, 0, 0.3f, KaColor(250, 200, 20, 110));
    addSquare(range, 0.4f, -0.4f, 0.2f, 0.3f, KaColor(20, 200, 250, 110));
    range.materials = {red};
    range.perTriangle = false;
    // Three squares at one depth: equal keys, drawn in queue order.
    Geometry level;
    addSquare(level, -0.5f, 0.5f, 0, 0.3f, KaColor(255, 0, 255, 100));
    addSquare(level, -0.4f, 0.4f, 0, 0.3f, KaColor(0, 255, 255, 100));
    addSquare(level, -0.3f, 0.3f, 0, 0.3f, KaColor(255, 255, 0, 100));
    level.materials = {red};
    Geometry strip;
    strip.mode = GL_TRIANGLE_STRIP;
    strip.vertices = {KaVector3f32(-0.2f, -0.6f, 0), KaVector3f32(0.3f, -0.7f, 0.1f),
                      KaVector3f32(-0.1f, -0.2f, 0.2f), KaVector3f32(0.5f, -0.1f, 0.3f)};
    strip.colors = {KaColor(250, 120, 0, 170), KaColor(0, 120, 250, 170), KaColor(120, 250, 0, 170),
                    KaColor(250, 0, 120, 170)};
    strip.indices = {0, 1, 2, 3};
    strip.materials = {lit};
    // Two triangles of a quad whose shared corners differ in what else they
    // carry: in their normals under a light, in their texture coordinates
    // under a texture. Each corner must keep its own.
    const std::vector<KaVector3f32> quad = {KaVector3f32(-0.3f, -0.3f, 0), KaVector3f32(0.3f, -0.3f, 0),
                                            KaVector3f32(0.3f, 0.3f, 0),   KaVector3f32(-0.3f, -0.3f, 0),
                                            KaVector3f32(0.3f, 0.3f, 0),   KaVector3f32(-0.3f, 0.3f, 0)};
    Geometry creased;
    creased.vertices = quad;
    creased.normals = {KaVector3f32(0, 0, 1),          KaVector3f32(0, 0, 1),          KaVector3f32(0, 0, 1),
                       KaVector3f32(0.7f, 0.2f, 0.6f), KaVector3f32(0.7f, 0.2f, 0.6f), KaVector3f32(0.7f, 0.2f, 0.6f)};
    creased.indices = {0, 1, 2, 3, 4, 5};
    creased.materials = {lit};
    // Its second material is the first with generated coordinates, which
    // material equality leaves aside: drawn next to the first, but in
    // another scissor state, it is not applied again and draws without its
    // coordinate and colour arrays.
    KaMaterial twin = textured;
    twin.textureGeneration = true;
    Geometry seamed;
    seamed.vertices = quad;
    seamed.texCoords = {KaVector2f32(0, 0),       KaVector2f32(1, 0), KaVector2f32(1, 1),
                        KaVector2f32(0.5f, 0.3f), KaVector2f32(0, 1), KaVector2f32(0, 0.6f)};
    seamed.colors.assign(quad.size(), KaColor(255, 255, 255, 230));
    seamed.indices = {0, 1, 2, 3, 4, 5};
    seamed.materials = {textured, twin};

    const KaVector3f32 up(0, 1, 0);
    const SceneEntry scene[] = {
        {0, placed(0, 0, 0), &colored, 0, 0, 0, false},
        {0, placed(0.1f, 0.05f, 0, 0.4f), &plain, 0, 2, 0, false},
        {0, placed(-0.1f, 0.2f, 0.2f), &plain, 2, 2, 1, false},
        {0, placed(0.05f, -0.1f, 0.1f), &colored, 0, 0, 0, true},
        {1, placed(0.2f, 0, -3.0f, 0.5f, up), &plain, 0, 0, 1, false},
        {1, placed(-0.4f, 0.3f, -2.5f), &replaced, 0, 0, 0, false},
        {1, placed(0.3f, -0.2f, -4.0f, 0.3f), &pictured, 0, 0, 0, false},
        {0, placed(0, 0, -0.1f), &projected, 0, 0, 0, false},
        {0, placed(-0.2f, -0.1f, 0.05f, -0.7f), &range, 0, 0, 0, false},
        {0, placed(0, 0, 0.15f), &level, 0, 0, 0, false},
        {1, placed(0, 0.2f, -3.5f, 0.2f), &strip, 0, 0, 0, false},
        {0, placed(0.3f, 0.3f, 0.3f, 1.1f), &colored, 1, 1, 0, true},
        {0, placed(0.5f, 0.5f, 0.25f), &creased, 0, 0, 0, false},
        {0, placed(-0.4f, 0.4f, 0.35f), &seamed, 0, 0, 0, false},
        {0, placed(-0.4f, 0.4f, 0.35f), &seamed, 0, 0, 1, true},
    };

    // A light, so that the normals of the lit material count.
    glEnable(GL_LIGHT0);

    startFrame();
    std::vector<ReferenceRecord> reference;
    for (const SceneEntry& e : scene)
        addReference(reference, e, views[e.view]);
    const unsigned draws = drawReference(renderer, reference);
    const std::vector<uint8_t> expected = allPixels();

    startFrame();
    for (const SceneEntry& e : scene) {
        applyView(views[e.view]);
        renderer->loadCurrentMatrix(e.modelView);
        renderer->setScissorEnabled(e.scissor);
        renderer->setScissorRect(kScissor[0], kScissor[1], kScissor[2], kScissor[3]);
        renderer->addTransparentMesh(e.geometry->source(), e.first, e.count, e.material);
    }
    renderer->setScissorEnabled(false);
    ASSERT_EQ(renderer->transparentRecordCount(), unsigned(reference.size()));
    renderer->renderTransparentMeshes();
    const std::vector<uint8_t> got = allPixels();
    glDisable(GL_LIGHT0);

    // Runs of records merge, but not across the changes of state.
    EXPECT_EQ(renderer->transparentDrawCount(), draws);
    EXPECT_GT(draws, 8u);
    EXPECT_LT(draws, unsigned(reference.size()));
    ASSERT_EQ(got.size(), expected.size());
    unsigned differing = 0;
    std::string first;
    for (size_t i = 0; i < got.size(); i += 4) {
        if (std::equal(got.begin() + i, got.begin() + i + 4, expected.begin() + i))
            continue;
        if (differing++ == 0) {
            const int at = int(i / 4);
            first = "first at x " + std::to_string(at % kWidth) + ", y " + std::to_string(at / kWidth);
        }
    }
    EXPECT_EQ(differing, 0u) << first;
    // The scene covers much of the window in many colours.
    std::vector<uint32_t> colours;
    unsigned background = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
        colours.push_back(uint32_t(got[i]) << 24 | uint32_t(got[i + 1]) << 16 | uint32_t(got[i + 2]) << 8 | got[i + 3]);
        if (got[i] == 10 && got[i + 1] == 20 && got[i + 2] == 30)
            ++background;
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 40);
    EXPECT_LT(background, unsigned(kWidth * kHeight * 3 / 5));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A queue whose records all share one state is drawn by one call: each
// kind of vertex data still reaches its own corners, in drawing order.
TEST_F(KaTransparentQueueGlTest, AQueueOfOneStateDrawsTheSamePixelsAsEveryRecordDrawnOnItsOwn)
{
    KaMaterial red;
    red.diffuse = KaColor(230, 40, 20, 150);
    KaMaterial lit;
    lit.diffuse = KaColor(40, 90, 250, 130);
    lit.ambient = KaColor(60, 60, 60, 255);
    lit.lighting = true;
    KaMaterial textured(checkerTexture(), 1);
    textured.diffuse = KaColor(255, 255, 255, 210);

    Geometry colored;
    addSquare(colored, -0.3f, -0.2f, 0.1f, 0.45f, KaColor(220, 30, 30, 140));
    addSquare(colored, 0.1f, 0.1f, -0.2f, 0.4f, KaColor(30, 220, 60, 120));
    addSquare(colored, 0.0f, -0.1f, 0.3f, 0.3f, KaColor(30, 60, 220, 160));
    colored.materials = {red};
    Geometry shaded;
    addSquare(shaded, 0, 0, 0, 0.5f, KaColor());
    addSquare(shaded, 0.2f, -0.3f, 0.3f, 0.35f, KaColor());
    shaded.colors.clear();
    for (unsigned i = 0; i < shaded.vertices.size(); ++i)
        shaded.normals.push_back(KaVector3f32(0.1f * float(i % 3), 0.3f, 0.9f));
    shaded.materials = {lit};
    Geometry pictured;
    addSquare(pictured, 0, 0, 0, 0.6f, KaColor(255, 255, 255, 255));
    addSquare(pictured, 0.3f, 0.2f, 0.2f, 0.3f, KaColor(255, 255, 255, 255));
    pictured.texCoords = {KaVector2f32(0, 0), KaVector2f32(1, 0), KaVector2f32(1, 1), KaVector2f32(0, 1),
                          KaVector2f32(0, 0), KaVector2f32(2, 0), KaVector2f32(2, 2), KaVector2f32(0, 2)};
    pictured.materials = {textured};
    Geometry strip;
    strip.mode = GL_TRIANGLE_STRIP;
    strip.vertices = {KaVector3f32(-0.2f, -0.6f, 0), KaVector3f32(0.3f, -0.7f, 0.1f),
                      KaVector3f32(-0.1f, -0.2f, 0.2f), KaVector3f32(0.5f, -0.1f, 0.3f)};
    strip.colors = {KaColor(250, 120, 0, 170), KaColor(0, 120, 250, 170), KaColor(120, 250, 0, 170),
                    KaColor(250, 0, 120, 170)};
    strip.indices = {0, 1, 2, 3};
    strip.materials = {red};
    Geometry range = colored;
    range.perTriangle = false;

    struct Case
    {
        const char* what;
        const Geometry* geometry;
        // Ranges keep their matrix in their state: one matrix for all.
        bool oneMatrix;
    };
    const Case cases[] = {{"vertex colours", &colored, false},
                          {"normals under a light", &shaded, false},
                          {"texture coordinates", &pictured, false},
                          {"a strip", &strip, false},
                          {"ranges", &range, true}};
    glEnable(GL_LIGHT0);
    for (const Case& c : cases) {
        std::vector<SceneEntry> scene;
        for (int k = 0; k < 3; ++k) {
            const float d = c.oneMatrix ? 0.0f : 0.15f * float(k);
            scene.push_back(SceneEntry{0, placed(d - 0.1f, 0.1f - d, d, c.oneMatrix ? 0.0f : 0.3f * float(k)), c.geometry,
                                       0, 0, 0, false});
        }
        startFrame();
        std::vector<ReferenceRecord> reference;
        for (const SceneEntry& e : scene)
            addReference(reference, e, view());
        EXPECT_EQ(drawReference(renderer, reference), 1u) << c.what;
        const std::vector<uint8_t> expected = allPixels();

        startFrame();
        for (const SceneEntry& e : scene) {
            applyView(view());
            renderer->loadCurrentMatrix(e.modelView);
            renderer->addTransparentMesh(e.geometry->source(), e.first, e.count, e.material);
        }
        ASSERT_EQ(renderer->transparentRecordCount(), unsigned(reference.size())) << c.what;
        renderer->renderTransparentMeshes();
        const std::vector<uint8_t> got = allPixels();
        EXPECT_EQ(renderer->transparentDrawCount(), 1u) << c.what;
        ASSERT_EQ(got.size(), expected.size());
        unsigned differing = 0;
        unsigned background = 0;
        for (size_t i = 0; i < got.size(); i += 4) {
            if (!std::equal(got.begin() + i, got.begin() + i + 4, expected.begin() + i))
                ++differing;
            if (got[i] == 10 && got[i + 1] == 20 && got[i + 2] == 30)
                ++background;
        }
        EXPECT_EQ(differing, 0u) << c.what;
        // Something was drawn.
        EXPECT_LT(background, unsigned(kWidth * kHeight * 9 / 10)) << c.what;
    }
    glDisable(GL_LIGHT0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaTransparentQueueGlTest, ARunAcrossMeshesIsOneDrawAndTheStorageStays)
{
    KaMaterial m;
    m.diffuse = KaColor(200, 100, 50, 128);
    KaMaterial other = m;
    other.diffuse.g = 101;
    // Two squares a mesh, at depths 0 and 0.3; three meshes moved by 0, 0.1
    // and 0.2 alternate in the drawing order: A B C A B C.
    Geometry plain;
    addSquare(plain, 0, 0, 0, 0.4f, KaColor());
    addSquare(plain, 0.1f, 0.1f, 0.3f, 0.4f, KaColor());
    plain.colors.clear();
    plain.materials = {m, other};
    Geometry coloured = plain;
    coloured.colors.assign(plain.vertices.size(), m.diffuse);
    KaRenderer::CameraView second = view();
    int secondCamera = 0;
    second.camera = &secondCamera;

    // What the middle mesh does differently; a change splits the run around
    // each of its two squares.
    enum Odd { Nothing, Scissored, Coloured, Camera, Material };
    struct Case
    {
        const char* what;
        Odd odd;
        unsigned draws;
    };
    const Case cases[] = {{"nothing", Nothing, 1},       {"scissor", Scissored, 5}, {"vertex colours", Coloured, 5},
                          {"another camera", Camera, 5}, {"material", Material, 5}};
    const KaVector3f32* vertices = nullptr;
    const KaColor* colors = nullptr;
    for (const Case& c : cases) {
        for (int mesh = 0; mesh < 3; ++mesh) {
            const bool odd = mesh == 1;
            applyView(odd && c.odd == Camera ? second : view());
            renderer->loadCurrentMatrix(placed(0.05f * float(mesh), 0, 0.1f * float(mesh), 0.1f * float(mesh)));
            renderer->setScissorEnabled(odd && c.odd == Scissored);
            renderer->setScissorRect(0, 0, kWidth, kHeight);
            const Geometry& g = odd && c.odd == Coloured ? coloured : plain;
            renderer->addTransparentMesh(g.source(), 0, 0, odd && c.odd == Material ? 1 : 0);
        }
        renderer->setScissorEnabled(false);
        ASSERT_EQ(renderer->transparentRecordCount(), 12u) << c.what;
        // Frame after frame the queue writes into the same storage.
        if (!vertices) {
            vertices = renderer->transparentVertices();
            colors = renderer->transparentColors();
        }
        EXPECT_EQ(renderer->transparentVertices(), vertices) << c.what;
        EXPECT_EQ(renderer->transparentColors(), colors) << c.what;
        renderer->renderTransparentMeshes();
        EXPECT_EQ(renderer->transparentDrawCount(), c.draws) << c.what;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
