// A panorama written by the data tool's writer, drawn: every face upright as
// seen from inside, pictures from PNG and JPEG files, an animation's tile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <png.h>

#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"
#include "katools/JpegWriter.h"
#include "katools/PanoramaWriter.h"

using katest::quietly;

namespace {

// Edge of the square viewport in pixels. The samples at a quarter and three quarters of it, pixels
// 32 and 96, fall in the middle of the four colour fields.
const int kSide = 128;

struct Rgb
{
    int r, g, b;
};

// Top left red, top right green, bottom left blue, bottom right white.
const Rgb g_quarters[4] = {{220, 30, 30}, {30, 220, 30}, {30, 30, 220}, {230, 230, 230}};

std::vector<uint8_t> quarters(uint32_t side)
{
    std::vector<uint8_t> rgb(size_t(side) * side * 3);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            // The row's half picks 0 or 2 and the column's half adds 0 or 1. With a side of 64, x
            // = 40 and y = 10 give entry 1, green.
            const Rgb& c = g_quarters[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
            uint8_t* p = &rgb[(size_t(y) * side + x) * 3];
            p[0] = uint8_t(c.r);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.b);
        }
    return rgb;
}

::testing::AssertionResult near(int x, int y, const Rgb& c)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // The margin of 12 per channel absorbs JPEG loss and texture filtering, yet is far smaller
    // than the distance between any two of the quarter colours.
    if (std::abs(p[0] - c.r) <= 12 && std::abs(p[1] - c.g) <= 12 && std::abs(p[2] - c.b) <= 12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
                                         << ") instead of (" << c.r << ", " << c.g << ", " << c.b << ") at " << x
                                         << ", " << y;
}

KaQuaternion turn(float ax, float ay, float az, float degrees)
{
    // A quaternion holds half the angle, hence 360 instead of 180. For 180 degrees half is pi / 2,
    // so s is 1 and w about 0. The axis must have length 1.
    const float half = degrees * 3.1415927f / 360.0f;
    const float s = std::sin(half);
    return KaQuaternion(ax * s, ay * s, az * s, std::cos(half));
}

class KaPanoramaWriterGlTest : public katest::WarpGlTest
{
};

} // namespace

TEST_F(KaPanoramaWriterGlTest, EveryFaceIsUprightSeenFromInside)
{
    // The same picture on every face: front and back from PNG, the others
    // from JPEG.
    const std::vector<uint8_t> rgb = quarters(64);
    // libpng's simplified interface expects the structure zeroed with its version set. The row
    // stride of 0 passed below means tightly packed rows.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 64;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, (work + "/quarters.png").c_str(), 0, rgb.data(), 0, nullptr));
    ASSERT_TRUE(katools::writeFile(work + "/quarters.jpg", katools::encodeJpeg(64, 64, rgb.data(), 100)));

    katools::PanoramaDescription d;
    std::string error;
    // The face files are named relative to the work folder, where the two pictures were just
    // written. The tile covers a small square around the front face's centre.
    ASSERT_TRUE(katools::parsePanoramaDescription("warp 3D/Room\nquality 100\n"
                                                  "face up quarters.jpg\nface down quarters.jpg\n"
                                                  "face front quarters.png\nface back quarters.png\n"
                                                  "face left quarters.jpg\nface right quarters.jpg\n"
                                                  "animation spot\n"
                                                  "  tile front -50 -50 50 50 color 10 10 10\n",
                                                  work, d, error))
        << error;
    ASSERT_TRUE(katools::writePanorama(d, work, error)) << error;

    KaWarp3 warp;
    warp.init(nullptr);
    warp.setViewport(KaVector2f32(kSide, kSide));
    // Slightly less than the 90 degrees a face spans, so neighbouring faces stay out of the
    // picture. The sampled pixels then lie about 0.48 of the way from the centre to the face's
    // edge.
    warp.setFieldOfView(88.0f);
    quietly([&] { warp.load(warpPath); });
    warp.setInteractive(true, false);
    struct View
    {
        const char* what;
        KaQuaternion q;
    };
    // Without a turn the camera looks at the front face, along -z. A positive turn about y swings
    // it to the left, and a positive one about x swings it up.
    const View views[] = {
        {"front", KaQuaternion()},           {"back", turn(0, 1, 0, 180)}, {"left", turn(0, 1, 0, 90)},
        {"right", turn(0, 1, 0, -90)},       {"up", turn(1, 0, 0, 90)},    {"down", turn(1, 0, 0, -90)},
    };
    KaRenderer* renderer = KaRenderer::instance();
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        // The orientation is set before the frame is built, and the transparent pass and
        // glFinish() come before the pixels are read, so the samples belong to this view.
        warp.setCameraOrientation(v.q);
        renderer->reset();
        warp.updateAnimations();
        warp.draw();
        renderer->renderTransparentMeshes();
        glFinish();
        // glReadPixels counts rows from the bottom.
        EXPECT_TRUE(near(kSide / 4, kSide * 3 / 4, g_quarters[0]));
        // Row 96 from the bottom is in the upper half, so this is the top right quarter. A
        // mirrored or rotated face would put another colour here.
        EXPECT_TRUE(near(kSide * 3 / 4, kSide * 3 / 4, g_quarters[1]));
        EXPECT_TRUE(near(kSide / 4, kSide / 4, g_quarters[2]));
        EXPECT_TRUE(near(kSide * 3 / 4, kSide / 4, g_quarters[3]));
    }

    // Back to the front face, the one that carries the tile.
    warp.setCameraOrientation(KaQuaternion());
    quietly([&] { warp.playAnimation("spot", 0, -1, 1, false, 128); });
    renderer->reset();
    warp.updateAnimations();
    warp.draw();
    renderer->renderTransparentMeshes();
    glFinish();
    EXPECT_TRUE(near(kSide / 2, kSide / 2, Rgb{10, 10, 10}));
    // This point lies outside the tile, so the face's red must still be there: the animation
    // covers its own square and nothing more.
    EXPECT_TRUE(near(kSide / 4, kSide * 3 / 4, g_quarters[0]));
}
