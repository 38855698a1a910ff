/*
 * Draws panoramas in a real OpenGL window and compares the pixels read back with the colours the
 * test data was made from. Each test first writes the cube background, and where needed an
 * animation package, into the fresh user's folder; open() then loads the warp, and frame() runs
 * one full pass from the animation update to the finished picture. Colours are compared with a
 * tolerance because the pictures went through JPEG or Theora. Expected sizes follow from the
 * geometry: the cube's faces lie 500 units from the camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../codec/KaTheoraEncoder.h"
#include "KaDrivenAnimationClock.h"
#include "render/Ka3DTexture.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"
#include "codec/KaVideoWithAlpha.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"
#include "katools/JpegWriter.h"

using katest::quietly;

namespace {

// Has to equal the default window size of WarpGlTest, so that viewport pixels and window pixels
// are the same.
const int kSide = 128;

struct Pixel
{
    int r, g, b;
};

// OpenGL counts y from the bottom row, so (4, 4) is near the lower left corner.
Pixel readPixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2]};
}

::testing::AssertionResult near(const Pixel& p, int r, int g, int b, int tolerance = 6)
{
    // The tolerance applies to each channel separately, not to their sum.
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ") instead of (" << r
                                         << ", " << g << ", " << b << ")";
}

::testing::AssertionResult near(const Pixel& p, const katest::Rgb8& c, int tolerance = 6)
{
    return near(p, c.r, c.g, c.b, tolerance);
}

// The orientation that turns the view by 'degrees' about the axis (right
// hand): the camera takes its conjugate, and the engine's quaternions turn
// the other way.
KaQuaternion turn(float ax, float ay, float az, float degrees)
{
    // A quaternion holds half the angle, hence 360 and not 180: for 180 degrees, half is pi / 2
    // and a turn about y gives about (0, 1, 0, 0). The axis must have unit length.
    const float half = degrees * 3.1415927f / 360.0f;
    const float s = std::sin(half);
    return KaQuaternion(ax * s, ay * s, az * s, std::cos(half));
}

class KaWarpGlTest : public katest::WarpGlTest
{
protected:
    // A panorama of the whole window, a little under 90 degrees wide: each
    // of the six view directions shows one face, and the faces around it
    // lie clearly outside the view.
    void open(KaWarp3& warp)
    {
        warp.init(nullptr);
        warp.setViewport(KaVector2f32(kSide, kSide));
        warp.setFieldOfView(88.0f);
        quietly([&] { warp.load(warpPath); });
        // Without this nothing would be drawn: an inactive panorama leaves the window black.
        warp.setInteractive(true, false);
    }

    // One frame in the order the pixels depend on: the animations advance before they are drawn,
    // the queue of transparent meshes comes last, and glFinish waits for the drawing to end before
    // a test reads a pixel.
    void frame(KaWarp3& warp)
    {
        KaRenderer* renderer = KaRenderer::instance();
        renderer->reset();
        warp.updateAnimations();
        warp.draw();
        renderer->renderTransparentMeshes();
        glFinish();
    }
};

TEST_F(KaWarpGlTest, EachViewDirectionShowsItsFace)
{
    writeCube();
    KaWarp3 warp;
    open(warp);
    struct View
    {
        const char* what;
        KaQuaternion q;
        int face;
    };
    const View views[] = {
        {"-z", KaQuaternion(), 2},
        {"+z", turn(0, 1, 0, 180), 3},
        {"-x", turn(0, 1, 0, 90), 4},
        {"+x", turn(0, 1, 0, -90), 5},
        {"+y", turn(1, 0, 0, 90), 0},
        {"-y", turn(1, 0, 0, -90), 1},
    };
    KaWarp3::Anim* background = warp.getOrCreateAnim("background");
    ASSERT_TRUE(background->loaded);
    ASSERT_EQ(background->tiles.size(), 6u);
    for (const View& v : views) {
        // The same panorama goes through all six directions, so the check below also proves that
        // the face seen in the previous step has given up its picture.
        warp.setCameraOrientation(v.q);
        frame(warp);
        EXPECT_TRUE(near(readPixel(kSide / 2, kSide / 2), katest::g_faceColours[v.face])) << v.what;
        // The face fills the view.
        for (int y = 8; y < kSide; y += 28)
            for (int x = 8; x < kSide; x += 28)
                EXPECT_TRUE(near(readPixel(x, y), katest::g_faceColours[v.face])) << v.what << " " << x << ", " << y;
        // Only the face in view holds its picture.
        for (int face = 0; face < 6; ++face) {
            const KaWarp3::AnimTile* tile = background->tiles[unsigned(face)];
            ASSERT_FALSE(tile->texture.isNull());
            EXPECT_EQ(tile->texture->isLoaded(), face == v.face) << v.what << " face " << face;
            // A face out of view goes back to -1, so its frame counts as not yet shown when the
            // view returns to it.
            EXPECT_EQ(tile->lastFrame, face == v.face ? 0 : -1);
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaWarpGlTest, TheFieldOfViewScalesWhatIsSeen)
{
    writeCube();
    katools::Anim square;
    katools::AnimTile tile;
    tile.fileName = "white.jpg";
    tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100));
    // 200 x 200 units in the middle of face 2, the face seen without any turn.
    square.tiles.push_back(tile);
    writeAnim("square", square, {{"white.jpg", katools::solidJpeg(16, 16, 255, 255, 255, 100)}});

    KaWarp3 warp;
    open(warp);
    quietly([&] { warp.playLooping("square"); });
    for (float degrees : {90.0f, 60.0f, 30.0f}) {
        warp.setFieldOfView(degrees);
        EXPECT_FLOAT_EQ(warp.camera->fov, degrees * 3.1415927f / 180.0f);
        frame(warp);
        int white = 0;
        for (int x = 0; x < kSide; ++x)
            white += near(readPixel(x, kSide / 2), 255, 255, 255, 8) ? 1 : 0;
        // 200 units wide at 500 units, over a view of 2 tan(fov / 2) x 500.
        const double expected = kSide * 200.0 / (1000.0 * std::tan(degrees * 3.14159265 / 360.0));
        // The expected widths are 25.6 pixels at 90 degrees, about 44.3 at 60 and about 95.5 at
        // 30. The two pixels of slack cover the rounding at both edges of the square.
        EXPECT_NEAR(white, expected, 2.0) << degrees;
    }
}

TEST_F(KaWarpGlTest, AVideoTileShowsTheFrameOfItsAnimation)
{
    writeCube();
    katest::TheoraVideo video;
    video.width = 32;
    video.height = 32;
    video.frames = 8;
    const katest::Bytes ogv = katest::encodeTheora(video);
    ASSERT_FALSE(ogv.empty());
    // The door shows nothing before frame 2, then the video over the middle
    // of face 2.
    katools::Anim door;
    // Deliberately wrong: the video has 8 frames, and the check after loading expects the
    // decoder's number to replace this one.
    door.frameCount = 99;
    katools::AnimTile tile;
    tile.fileName = "door.ogv";
    tile.coords.push_back(katest::faceQuad(2, -200, -200, 200, 200, 2));
    door.tiles.push_back(tile);
    writeAnim("door", door, {{"door.ogv", ogv}});

    katest::DrivenAnimationClock clock;
    KaWarp3 warp;
    open(warp);
    clock.frame(0);
    quietly([&] { warp.playAnimation("door", 0, 1, 8, false, 0); });
    KaWarp3::Anim* anim = warp.getOrCreateAnim("door");
    ASSERT_TRUE(anim->loaded);
    // The decoder sets the frame count and rate.
    EXPECT_EQ(anim->frameAnim.frameCount, 8u);
    EXPECT_FLOAT_EQ(anim->frameAnim.fps, 25.0f);
    // The first clock frame after the start counts as time zero of the run, so the times below are
    // measured from 16000 microseconds.
    clock.frame(16000);
    for (int k = 0; k < 8; ++k) {
        // At 25 frames a second a frame lasts 40000 microseconds; the extra 20000 aims at its
        // middle, away from rounding at the borders. For k = 3 the run is 140 ms old, which is 3.5
        // frames, so frame 3 shows.
        clock.frame(16000 + k * 40000 + 20000);
        ASSERT_EQ(anim->frameAnim.currentFrame, k);
        quietly([&] { frame(warp); });
        const Pixel centre = readPixel(kSide / 2, kSide / 2);
        if (k < 2) {
            EXPECT_TRUE(near(centre, katest::g_faceColours[2])) << k;
        } else {
            const katest::Rgb c = katest::frameColour(uint32_t(k));
            EXPECT_TRUE(near(centre, c.r, c.g, c.b, 8)) << k;
        }
        // The video reaches about 26 pixels to each side of the centre (200 of the 483 units seen,
        // times 64), so this corner keeps the face's colour throughout.
        EXPECT_TRUE(near(readPixel(4, 4), katest::g_faceColours[2])) << k;
    }
}

TEST_F(KaWarpGlTest, APictureWithAnAlphaCompanionIsBlendedOverTheFace)
{
    writeCube();
    katools::Anim glass;
    katools::AnimTile tile;
    tile.fileName = "glass.jpg";
    tile.coords.push_back(katest::faceQuad(2, -200, -200, 200, 200));
    glass.tiles.push_back(tile);
    // The tile asks for "glass.jpg", but the package holds the colour and alpha pictures under
    // names derived from it. Finding that pair is what selects the KaVideoWithAlpha codec checked
    // below.
    writeAnim("glass", glass,
              {{"glass.rgb.jpg", katools::solidJpeg(16, 16, 255, 255, 255, 100)},
               {"glass.alpha.jpg", katools::solidJpeg(16, 16, 128, 128, 128, 100)}});
    KaWarp3 warp;
    open(warp);
    quietly([&] { warp.playLooping("glass"); });
    KaWarp3::Anim* anim = warp.getOrCreateAnim("glass");
    ASSERT_TRUE(anim->loaded);
    EXPECT_NE(dynamic_cast<KaVideoWithAlpha*>(anim->tiles[0]->codec), nullptr);
    frame(warp);
    const katest::Rgb8 f = katest::g_faceColours[2];
    // The grey value 128 serves as alpha, about 0.502: a face channel of 0 becomes about 128, and
    // one of 255 stays 255.
    const double a = 128.0 / 255.0;
    EXPECT_TRUE(near(readPixel(kSide / 2, kSide / 2), int(255 * a + f.r * (1 - a)),
                     int(255 * a + f.g * (1 - a)), int(255 * a + f.b * (1 - a)), 8));
    // Drawn at once with the panorama, not left for the end-of-frame queue.
    EXPECT_EQ(KaRenderer::instance()->transparentRecordCount(), 0u);
}

TEST_F(KaWarpGlTest, NothingIsDrawnWhileInactiveTransparentOrScaledToZero)
{
    writeCube();
    KaWarp3 warp;
    open(warp);
    KaRenderer* renderer = KaRenderer::instance();
    // Taken before the first draw, to prove afterwards that each matrix push was matched by a pop.
    const unsigned int projectionDepth = renderer->matrixStack(0).depth();
    const unsigned int modelViewDepth = renderer->matrixStack(1).depth();
    frame(warp);
    // The control for the cases below: the same setup does show the face, so black there comes
    // from the changed setting.
    ASSERT_TRUE(near(readPixel(kSide / 2, kSide / 2), katest::g_faceColours[2]));
    // The drawing leaves the state as it found it.
    EXPECT_EQ(renderer->matrixStack(0).depth(), projectionDepth);
    EXPECT_EQ(renderer->matrixStack(1).depth(), modelViewDepth);
    EXPECT_EQ(katest::glInt(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(katest::glInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(katest::glInt(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_TRUE(KaCamera::current().isNull());
    EXPECT_TRUE(renderer->currentColor() == KaColor(255, 255, 255, 255));

    struct Case
    {
        const char* what;
        void (*apply)(KaWarp3&);
    };
    const Case cases[] = {
        {"inactive", [](KaWarp3& w) { w.setInteractive(false, false); }},
        {"transparent", [](KaWarp3& w) { w.setColor(KaColor(255, 255, 255, 0)); }},
        {"scaled to zero", [](KaWarp3& w) { w.setScale(KaVector3f32(1.0f, 0.0f, 1.0f)); }},
    };
    for (const Case& c : cases) {
        // A new panorama for each case keeps one setting from hiding the effect of the next.
        KaWarp3 hidden;
        open(hidden);
        c.apply(hidden);
        frame(hidden);
        // Tolerance 0 asks for pure black, so the face drawn earlier must be gone from the window
        // too.
        EXPECT_TRUE(near(readPixel(kSide / 2, kSide / 2), 0, 0, 0, 0)) << c.what;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
