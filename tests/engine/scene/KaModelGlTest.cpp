// Models drawn through the window camera (200 x 200, layout coordinates:
// origin at the centre, y downwards) and read back.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "scene/KaCamera.h"
#include "scene/KaModel.h"
#include "render/KaRenderer.h"
#include "KaTestGl.h"
#include "KaWindowCamera.h"

namespace {

const int kSide = 200;

// A square of half side h around the origin; every vertex on matrix 0.
void makeSquare(KaMesh& mesh, float h)
{
    mesh.setup(4, 6, 5, 0, 0);
    mesh.setVertex(0, KaVector3f32(-h, -h, 0));
    mesh.setVertex(1, KaVector3f32(h, -h, 0));
    mesh.setVertex(2, KaVector3f32(h, h, 0));
    mesh.setVertex(3, KaVector3f32(-h, h, 0));
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
    for (unsigned i = 0; i < 6; ++i)
        mesh.setIndex(i, corners[i]);
}

class KaModelGlTest : public katest::GlRendererTest
{
protected:
    KaModelGlTest() : GlRendererTest("KaModelGlTest", kSide, kSide) {}

    void SetUp() override
    {
        GlRendererTest::SetUp();
        // A fatal assertion in the base class ends just its own SetUp, so the failure has to be
        // asked for before the camera is made.
        if (HasFatalFailure())
            return;
        camera = KaIntrusivePtr<KaCamera>(new KaCamera());
        katest::setUpWindowCamera(*camera, kSide, kSide);
    }

    void TearDown() override
    {
        camera = KaIntrusivePtr<KaCamera>();
        GlRendererTest::TearDown();
    }

    void frame(KaModel& model)
    {
        renderer->setClearColor(KaColor(0, 0, 0, 255));
        renderer->reset();
        camera->apply();
        // Opaque parts draw here, while see-through ones wait in the renderer's queue until
        // renderTransparentMeshes; reading the pixels before that would miss them. Poses come from
        // an earlier update(), which this method does not call.
        model.draw();
        KaCamera::restore();
        renderer->renderTransparentMeshes();
        glFinish();
        pixels.resize(size_t(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // The pixel under layout point (x, y).
    KaColor at(float x, float y) const
    {
        // Rows read by glReadPixels count from the bottom, hence the minus on y: (-30, 30) is
        // column 70, row 70. There is no range check: x may run from -100 to 99 and y from -99 to
        // 100, and frame() must have filled the pixels.
        const int column = int(kSide / 2 + x);
        const int row = int(kSide / 2 - y);
        const uint8_t* p = &pixels[(size_t(row) * kSide + size_t(column)) * 4];
        return KaColor(p[0], p[1], p[2], p[3]);
    }

    KaIntrusivePtr<KaCamera> camera;
    std::vector<uint8_t> pixels;
};

TEST_F(KaModelGlTest, SkinnedMeshFollowsItsBoneAndTheNode)
{
    const KaColor red(220, 30, 30, 255);
    KaModel model;
    model.bones.resize(1);
    model.bones[0].trs.setTranslation(KaVector3f32(50, 0, 0));
    model.meshes.resize(1);
    makeSquare(model.meshes[0], 10);
    model.setColor(red);
    model.update();

    // The skeleton's x is mirrored: the square lands around x = -50.
    frame(model);
    EXPECT_TRUE(at(-50, 0) == red);
    EXPECT_TRUE(at(50, 0) == KaColor(0, 0, 0, 255));
    EXPECT_TRUE(at(0, 0) == KaColor(0, 0, 0, 255));

    // The node's own place comes on top.
    model.setPosition(KaVector3f32(20, 30, 0));
    frame(model);
    // -50 + 20 = -30, and 0 + 30 = 30. No new update() was needed, as the node's position takes
    // effect when drawing.
    EXPECT_TRUE(at(-30, 30) == red);
    EXPECT_TRUE(at(-50, 0) == KaColor(0, 0, 0, 255));

    model.setVisible(false);
    frame(model);
    EXPECT_TRUE(at(-30, 30) == KaColor(0, 0, 0, 255));
}

TEST_F(KaModelGlTest, DrawHandsItsSwitchesToTheMeshesAndLightingGoesOff)
{
    KaModel model;
    model.meshes.resize(2);
    makeSquare(model.meshes[0], 10);
    makeSquare(model.meshes[1], 5);
    model.meshes[1].setPosition(KaVector3f32(60, 0, 0));
    // Set against the model's own false, so that the draw can be seen to overwrite it.
    model.meshes[1].drawNormals = true;
    model.setColor(KaColor(0, 200, 0, 255));
    model.update();

    frame(model);
    EXPECT_FALSE(model.meshes[1].drawNormals);
    // A model without bones draws its meshes where they are.
    EXPECT_TRUE(at(0, 0) == KaColor(0, 200, 0, 255));
    EXPECT_TRUE(at(60, 0) == KaColor(0, 200, 0, 255));
    // Between the squares: the first ends at 10 and the second begins at 55.
    EXPECT_TRUE(at(30, 0) == KaColor(0, 0, 0, 255));

    model.drawNormals = true;
    // Switched on by hand, so that finding it off afterwards is the work of the draw.
    glEnable(GL_LIGHTING);
    frame(model);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(model.meshes[0].drawNormals);
    EXPECT_TRUE(model.meshes[1].drawNormals);
}

TEST_F(KaModelGlTest, HalfTransparentColourGoesThroughTheQueue)
{
    KaModel model;
    model.meshes.resize(1);
    makeSquare(model.meshes[0], 10);
    model.setColor(KaColor(255, 255, 255, 128));
    model.update();
    frame(model);
    EXPECT_EQ(renderer->transparentDrawCount(), 1u);
    const KaColor c = at(0, 0);
    // White at alpha 128 over black gives 255 x 128 / 255 = 128; the margin of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(c.r, 128, 2);
}

} // namespace
