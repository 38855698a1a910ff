// GL textures on a real context (Mesa through SDL's offscreen driver): the
// storage and the texture matrix are read back from OpenGL.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include <gtest/gtest.h>

#include "render/Ka3DTexture.h"
#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "codec/KaImage.h"
#include "foundation/KaObject.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "KaTestGl.h"
#include "KaTestSupport.h"

namespace {

// The size of the test window, and the viewport in the screen copy test.
const int kWindowWidth = 640;
const int kWindowHeight = 480;

// The fields lie in the byte order of an RGBA pixel, since paint copies them straight into the
// image.
struct Rgba
{
    uint8_t r, g, b, a;
};

// An image of the format whose every pixel is given by 'colour'.
void paint(KaImage& image, Rgba (*colour)(uint32_t x, uint32_t y))
{
    // 3 for RGB and 4 for RGBA. The copy below takes that many leading bytes of the colour, so the
    // alpha simply drops out for RGB.
    const uint32_t bytes = KaImage::bitsPerPixel(image.format()) / 8;
    // Runs over the buffer and not the shown size, so a margin around the picture would be painted
    // too.
    for (uint32_t y = 0; y < image.bufferHeight(); ++y)
        for (uint32_t x = 0; x < image.bufferWidth(); ++x) {
            const Rgba c = colour(x, y);
            const uint8_t all[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(image.pixelAddress(x, y), all, bytes);
        }
}

// Neighbouring pixels differ, which makes a shifted or swapped row visible. The casts wrap modulo
// 256: x = 300 stores red 44.
Rgba gradient(uint32_t x, uint32_t y)
{
    return Rgba{uint8_t(x), uint8_t(y), uint8_t(x * 3 + y * 7), uint8_t(255 - x)};
}

// Quadrants, stored row 0 at the bottom: red, green below; blue, white above.
Rgba quadrants(uint32_t x, uint32_t y)
{
    // The boundary at 8 fits a picture of 16 by 16.
    if (y < 8)
        return x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    return x < 8 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 255, 255};
}

// Where a texture coordinate lands in the storage, in texels' units of 0..1.
KaVector3f32 lands(const Ka3DTexture& texture, float u, float v)
{
    // Applies the texture's matrix the way OpenGL applies it to a coordinate, so the tests can
    // check the mapping without drawing.
    return texture.textureMatrix().transformAffine(KaVector3f32(u, v, 0.0f));
}

// Writes an RGB picture whose red follows x and green follows y, and returns false if the file
// could not be written.
bool writePng(const std::string& path, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            rows.push_back(uint8_t(40 * x));
            rows.push_back(uint8_t(40 * y));
            rows.push_back(99);
        }
    png_image image;
    // libpng's simplified interface wants the structure zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows follow each other without padding, which is how
    // they were pushed above.
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

// The base class provides a window with a current GL context for each test. The helpers read a
// texture back from OpenGL, so the tests compare what was really stored and not what the texture
// object claims.
class Ka3DTextureTest : public katest::GlWindowTest
{
protected:
    Ka3DTextureTest() : GlWindowTest("Ka3DTextureTest", kWindowWidth, kWindowHeight) {}

    void SetUp() override
    {
        GlWindowTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        KaCore::instance()->variantsEnabled = false;
    }

    void TearDown() override
    {
        // Goes first, while the base class still has its window, so that resources released with
        // the manager can still reach their GL context.
        KaResourceManager::deleteInstance();
        GlWindowTest::TearDown();
    }

    // The storage of level 0 as RGBA bytes, with its size.
    std::vector<uint8_t> storage(const Ka3DTexture& texture, GLint& width, GLint& height)
    {
        // The texture stays bound afterwards.
        glBindTexture(GL_TEXTURE_2D, texture.glName());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        // Four bytes per texel whatever the stored format, because OpenGL converts to RGBA when
        // reading back.
        std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // An unloaded texture has a level of 0 by 0 and nothing to read.
        if (!texels.empty())
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // Rows follow each other without padding: at width 8 the texel (4, 2) starts at byte (2 * 8 +
    // 4) * 4 = 80. The pointer is good only as long as the vector, and x and y must lie inside the
    // storage.
    static const uint8_t* texel(const std::vector<uint8_t>& texels, GLint width, int x, int y)
    {
        return &texels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

TEST_F(Ka3DTextureTest, Rgb640x480BecomesA1024x512TextureWithItsMatrix)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 640, 480));
    image.setPath("pictures/photo.png");
    paint(image, gradient);

    Ka3DTexture texture;
    EXPECT_TRUE(texture.isCreated());
    EXPECT_FALSE(texture.isLoaded());
    EXPECT_EQ(texture.format(), int(KaImage::None));
    ASSERT_TRUE(texture.loadImage(image));
    EXPECT_TRUE(texture.isLoaded());
    EXPECT_EQ(texture.format(), int(KaImage::RGB));
    EXPECT_FALSE(texture.hasAlpha());
    EXPECT_EQ(texture.width(), 640u);
    EXPECT_EQ(texture.height(), 480u);
    // The picture keeps its own size, while the storage takes the next power of two for each side:
    // 640 gives 1024 and 480 gives 512.
    EXPECT_EQ(texture.textureWidth(), 1024u);
    EXPECT_EQ(texture.textureHeight(), 512u);
    EXPECT_STREQ(texture.resourcePath().c_str(), "pictures/photo.png.3dtex");

    const KaVector3f32 corner = lands(texture, 1.0f, 1.0f);
    // The shown part ends at 640 / 1024 = 0.625 across and 480 / 512 = 0.9375 up, so coordinates
    // of 0 to 1 never reach the unused rest.
    EXPECT_FLOAT_EQ(corner.x, 0.625f);
    EXPECT_FLOAT_EQ(corner.y, 0.9375f);
    const KaVector3f32 origin = lands(texture, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(origin.x, 0.0f);
    EXPECT_FLOAT_EQ(origin.y, 0.0f);

    GLint width = 0;
    GLint height = 0;
    const std::vector<uint8_t> texels = storage(texture, width, height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 512);
    // Texture row 0 is stored row 0; every byte of the picture arrived.
    for (int y = 0; y < 480; y += 479)
        for (int x = 0; x < 640; x += 71) {
            const Rgba c = gradient(uint32_t(x), uint32_t(y));
            const uint8_t* t = texel(texels, width, x, y);
            ASSERT_EQ(t[0], c.r) << x << "," << y;
            ASSERT_EQ(t[1], c.g) << x << "," << y;
            ASSERT_EQ(t[2], c.b) << x << "," << y;
            // The RGB picture has no alpha, and OpenGL fills in full alpha when reading back.
            ASSERT_EQ(t[3], 255);
        }
}

TEST_F(Ka3DTextureTest, SidesAreRoundedUpToPowersOfTwoOfAtLeastEight)
{
    // An exact power of two stays as it is, one more goes to the next (257 gives 512), and
    // anything below 8 gives 8, even 0.
    const int32_t cases[][2] = {{0, 8}, {1, 8}, {5, 8}, {8, 8}, {9, 16}, {255, 256},
                                {256, 256}, {257, 512}, {640, 1024}, {4096, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(Ka3DTexture::nextPowerOfTwo(c[0]), c[1]) << c[0];

    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 5, 3));
    paint(image, gradient);
    Ka3DTexture texture;
    texture.loadImage(image);
    EXPECT_EQ(texture.textureWidth(), 8u);
    EXPECT_EQ(texture.textureHeight(), 8u);
    EXPECT_TRUE(texture.hasAlpha());
    GLint width = 0;
    GLint height = 0;
    const std::vector<uint8_t> texels = storage(texture, width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);
    // (4, 2) is the last pixel of the 5 by 3 picture. All four bytes are compared, so its alpha
    // must have arrived too.
    EXPECT_EQ(std::memcmp(texel(texels, width, 4, 2), image.pixelAddress(4, 2), 4), 0);
}

TEST_F(Ka3DTextureTest, BordersAndTheFlipShapeTheMatrix)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 256, 256));
    // Borders are counted in pixels of the picture and cut away from the shown part, though the
    // pixels are still uploaded. With 256 by 256 the storage adds no scaling of its own, so u runs
    // from 8 / 256 to 248 / 256 and v from 4 / 256 to 252 / 256.
    image.leftBorder = 8;
    image.rightBorder = 8;
    image.bottomBorder = 4;
    image.topBorder = 4;
    Ka3DTexture cropped;
    cropped.loadImage(image);
    EXPECT_EQ(cropped.leftBorder, 8);
    EXPECT_EQ(cropped.topBorder, 4);
    KaVector3f32 p = lands(cropped, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(p.y, 4.0f / 256.0f);
    p = lands(cropped, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 248.0f / 256.0f);
    EXPECT_FLOAT_EQ(p.y, 252.0f / 256.0f);

    // Flipped, in a larger storage: v = 0 lands on the last used row.
    KaImage flipped;
    // Stored in 256 by 128. The flip must turn around the picture's 100 rows and not the storage's
    // 128, or the unused rows would come into view.
    ASSERT_TRUE(flipped.create(KaImage::RGB, 200, 100));
    flipped.verticalFlip = true;
    Ka3DTexture upsideDown;
    upsideDown.loadImage(flipped);
    EXPECT_TRUE(upsideDown.verticalFlip);
    p = lands(upsideDown, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 100.0f / 128.0f);
    p = lands(upsideDown, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 200.0f / 256.0f);
    // The flip reaches 0 by adding terms that cancel, which can leave a tiny remainder, so the
    // comparison has a tolerance.
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);

    // An empty picture keeps a finite matrix.
    KaImage empty;
    Ka3DTexture nothing;
    // Both sides are 0 here, so a plain division by the size would put infinities or NaN into the
    // matrix.
    nothing.loadImage(empty);
    for (float e : nothing.textureMatrix().m)
        EXPECT_TRUE(std::isfinite(e));
}

TEST_F(Ka3DTextureTest, BindMakesTheMatrixCurrentAndDrawsTheShownPart)
{
    KaRenderer* renderer = KaRenderer::instance();
    glViewport(0, 0, 64, 64);
    // Depth test and blending are off so that the colours read back come from the texture alone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    // With projection and modelview both at identity, the quad from -1 to 1 fills the viewport
    // exactly.
    glLoadIdentity();

    const struct
    {
        const char* name;
        // Cutting 8 of the 16 columns leaves only the right half, so green and white are stretched
        // over the whole quad.
        int left;
        // The flip exchanges bottom and top, so blue is expected below and red above.
        bool flip;
        // Expected colours at the bottom-left and top-left of the quad.
        Rgba bottomLeft;
        Rgba topLeft;
    } cases[] = {
        {"whole", 0, false, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"left half cut", 8, false, {0, 255, 0, 255}, {255, 255, 255, 255}},
        {"flipped", 0, true, {0, 0, 255, 255}, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KaImage image;
        ASSERT_TRUE(image.create(KaImage::RGBA, 16, 16));
        paint(image, quadrants);
        image.leftBorder = c.left;
        image.verticalFlip = c.flip;
        Ka3DTexture texture;
        texture.loadImage(image);

        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Has to load the texture matrix and then go back to modelview. The checks below compare
        // OpenGL's own state with the renderer's record of it, since later matrix calls go wrong
        // if the two drift apart.
        texture.bind();
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        // The renderer counts modelview as 1, and its stack 2 holds the texture matrix, as the
        // next check shows.
        EXPECT_EQ(renderer->matrixMode(), 1);
        EXPECT_TRUE(renderer->matrixStack(2).top() == texture.textureMatrix());
        KaMatrix4x4 loaded;
        glGetFloatv(GL_TEXTURE_MATRIX, loaded.m);
        EXPECT_TRUE(loaded == texture.textureMatrix());
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture.glName());

        // Black is none of the expected colours, so a quad that was not drawn cannot pass.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Under the default modulating environment a white vertex colour leaves the texel's colour
        // unchanged.
        glColor4ub(255, 255, 255, 255);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glFinish();
        uint8_t low[4] = {};
        uint8_t high[4] = {};
        // Pixel 4 of 64 lies well inside a quadrant in all three cases, so filtering cannot mix in
        // a neighbouring colour. Row 59 is its mirror image at the top, 63 - 4.
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, low);
        glReadPixels(4, 59, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, high);
        EXPECT_EQ(low[0], c.bottomLeft.r);
        EXPECT_EQ(low[1], c.bottomLeft.g);
        EXPECT_EQ(low[2], c.bottomLeft.b);
        EXPECT_EQ(high[0], c.topLeft.r);
        EXPECT_EQ(high[1], c.topLeft.g);
        EXPECT_EQ(high[2], c.topLeft.b);
    }
    // Takes the last case's texture matrix off the context and ends in modelview mode.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
}

TEST_F(Ka3DTextureTest, UpdateImageUsesTheTexturesFormatAndStaysInside)
{
    KaImage base;
    ASSERT_TRUE(base.create(KaImage::RGB, 8, 8));
    // An even 7 everywhere lets the texels next to the patch show whether they were touched.
    base.fill(7, 7, 7, 255);
    Ka3DTexture texture;
    texture.loadImage(base);

    // Four RGBA pixels: their 16 bytes are read as RGB texels, row by row.
    KaImage rgba;
    ASSERT_TRUE(rgba.create(KaImage::RGBA, 2, 2));
    // The bytes run from 100 to 115. A patch of 2 by 2 RGB texels needs only the first 12, so the
    // last four are left over.
    for (uint32_t i = 0; i < 16; ++i)
        rgba.pixels()[i] = uint8_t(100 + i);
    rgba.setPath("patch.png");
    texture.updateImage(rgba, 1, 1);
    EXPECT_STREQ(texture.resourcePath().c_str(), "patch.png.3dtex");
    EXPECT_EQ(texture.format(), int(KaImage::RGB));
    EXPECT_EQ(texture.width(), 8u);

    GLint width = 0;
    GLint height = 0;
    std::vector<uint8_t> texels = storage(texture, width, height);
    // Each entry is x, y and the expected first byte. The second row begins at 106 = 100 + 2 * 3,
    // so the rows are read as packed RGB without padding.
    const int expected[][3] = {{1, 1, 100}, {2, 1, 103}, {1, 2, 106}, {2, 2, 109}};
    for (const auto& e : expected)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(texel(texels, width, e[0], e[1])[c], e[2] + c) << e[0] << "," << e[1];
    EXPECT_EQ(texel(texels, width, 0, 0)[0], 7);
    // (3, 1) is just right of the two columns written and must keep its old value.
    EXPECT_EQ(texel(texels, width, 3, 1)[0], 7);

    // Refused: a block too small for the texture's layout, a rectangle out
    // of the storage, an empty image.
    Ka3DTexture wide;
    KaImage wideBase;
    ASSERT_TRUE(wideBase.create(KaImage::RGBA, 8, 8));
    wideBase.fill(1, 2, 3, 4);
    wide.loadImage(wideBase);
    KaImage small;
    // 2 * 2 * 3 = 12 bytes, while the RGBA texture would read 2 * 2 * 4 = 16 and run past the end
    // of the image.
    ASSERT_TRUE(small.create(KaImage::RGB, 2, 2));
    small.fill(200, 200, 200, 255);
    KaImage empty;
    testing::internal::CaptureStdout();
    wide.updateImage(small, 0, 0);
    // Columns 7 and 8 would be written, but the storage ends at column 7.
    wide.updateImage(rgba, 7, 0);
    wide.updateImage(rgba, -1, 0);
    wide.updateImage(empty, 0, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("do not fit"), std::string::npos) << log;
    // Read back after all four refusals, so a single partly written block would show.
    texels = storage(wide, width, height);
    for (int i = 0; i < 8 * 8; ++i)
        ASSERT_EQ(std::memcmp(&texels[size_t(i) * 4], wideBase.pixels(), 4), 0) << i;
}

// Filtering reads the texel past a picture's far edges: where the storage
// goes on, it repeats the picture's last column and row (undefined, they
// drew a dark line along a wall's tile).
TEST_F(Ka3DTextureTest, TheTexelsPastAPicturesFarEdgesRepeatItsLastColumnAndRow)
{
    for (const int32_t format : {int32_t(KaImage::RGB), int32_t(KaImage::RGBA)}) {
        SCOPED_TRACE(format);
        KaImage image;
        // 12 by 10 goes into a storage of 16 by 16, which leaves room past both far edges.
        ASSERT_TRUE(image.create(format, 12, 10));
        paint(image, gradient);
        Ka3DTexture texture;
        ASSERT_TRUE(texture.loadImage(image));
        GLint width = 0, height = 0;
        const std::vector<uint8_t> texels = storage(texture, width, height);
        ASSERT_EQ(width, 16);
        ASSERT_EQ(height, 16);
        // Compares a texel outside the picture with the pixel it must repeat. Only the colour is
        // checked; alpha has its own test.
        const auto expectCopy = [&](int x, int y, int fromX, int fromY) {
            const Rgba c = gradient(uint32_t(fromX), uint32_t(fromY));
            const uint8_t* t = texel(texels, width, x, y);
            EXPECT_EQ(t[0], c.r) << x << "," << y;
            EXPECT_EQ(t[1], c.g) << x << "," << y;
            EXPECT_EQ(t[2], c.b) << x << "," << y;
        };
        for (int y = 0; y < 10; ++y)
            expectCopy(12, y, 11, y);
        for (int x = 0; x < 12; ++x)
            expectCopy(x, 10, x, 9);
        // The corner belongs to neither loop. Filtering at the last pixel reads it too, and it
        // repeats the pixel (11, 9).
        expectCopy(12, 10, 11, 9);
    }
}

TEST_F(Ka3DTextureTest, OpaqueFollowsTheUploadedAlphaAndTheTexelsPastTheEdges)
{
    struct Case
    {
        const char* what;
        int32_t format;
        // The shown side and the side of the allocated buffer; the difference is a margin of
        // pixels beyond the picture.
        uint32_t side, bufferSide;
        // Lowers one alpha in the last buffer column to 254. With a buffer of 16 that is inside
        // the picture, with 14 it is column 13, outside the 12 shown.
        bool short254;
        bool opaque;
    };
    const Case cases[] = {
        {"RGB", KaImage::RGB, 16, 16, false, true},
        {"RGBA at 255 throughout", KaImage::RGBA, 16, 16, false, true},
        {"RGBA with one texel at 254", KaImage::RGBA, 16, 16, true, false},
        {"RGBA with a margin at 254", KaImage::RGBA, 12, 14, true, false},
        {"RGBA with a margin past its edges", KaImage::RGBA, 12, 14, false, true},
        {"RGBA with undefined texels past its edges", KaImage::RGBA, 12, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaImage image;
        ASSERT_TRUE(image.create(c.format, c.side, c.side, c.bufferSide, c.bufferSide));
        image.fill(10, 20, 30, 255);
        if (c.short254)
            image.pixelAddress(c.bufferSide - 1, 3)[3] = 254;
        Ka3DTexture texture;
        texture.loadImage(image);
        // The 12 by 12 picture is opaque with a margin of full alpha and not without one, although
        // its own pixels are the same: texels past the edges can be filtered into view and
        // therefore count.
        EXPECT_EQ(texture.isOpaque(), c.opaque);
    }

    // A video's next frame decides alone; a part can only end opacity.
    KaImage full, flawed, part;
    ASSERT_TRUE(full.create(KaImage::RGBA, 16, 16));
    full.fill(1, 2, 3, 255);
    ASSERT_TRUE(flawed.create(KaImage::RGBA, 16, 16));
    flawed.fill(1, 2, 3, 255);
    // One texel just short of full alpha is enough to end opacity.
    flawed.pixelAddress(5, 9)[3] = 254;
    ASSERT_TRUE(part.create(KaImage::RGBA, 4, 4));
    part.fill(1, 2, 3, 255);
    Ka3DTexture texture;
    texture.loadImage(full);
    texture.updateImage(flawed, 0, 0);
    EXPECT_FALSE(texture.isOpaque());
    // The part covers texels 4 to 7 both ways, so the 254 at (5, 9) is still there and the answer
    // must stay false.
    texture.updateImage(part, 4, 4);
    EXPECT_FALSE(texture.isOpaque());
    // Covers the whole texture and replaces the flawed texel, so the answer can become true again.
    texture.updateImage(full, 0, 0);
    EXPECT_TRUE(texture.isOpaque());
    texture.updateImage(part, 4, 4);
    EXPECT_TRUE(texture.isOpaque());
    // A single transparent pixel in a small block ends opacity for the whole texture.
    part.pixelAddress(0, 0)[3] = 0;
    texture.updateImage(part, 4, 4);
    EXPECT_FALSE(texture.isOpaque());
}

TEST_F(Ka3DTextureTest, GreyAndBgrPicturesAreUploadedInTheirLayout)
{
    KaImage grey;
    ASSERT_TRUE(grey.create(KaImage::Grey, 8, 8));
    for (uint32_t i = 0; i < 64; ++i)
        grey.pixels()[i] = uint8_t(i * 3);
    KaImage bgr;
    ASSERT_TRUE(bgr.create(KaImage::BGR, 8, 8));
    // 192 bytes, all different, so exchanged channels cannot go unnoticed.
    for (uint32_t i = 0; i < 64 * 3; ++i)
        bgr.pixels()[i] = uint8_t(i);

    Ka3DTexture greyTexture;
    greyTexture.loadImage(grey);
    EXPECT_FALSE(greyTexture.hasAlpha());
    Ka3DTexture bgrTexture;
    bgrTexture.loadImage(bgr);
    GLint width = 0;
    GLint height = 0;
    std::vector<uint8_t> texels = storage(greyTexture, width, height);
    // Luminance reads back as red.
    EXPECT_EQ(texel(texels, width, 5, 2)[0], grey.pixelAddress(5, 2)[0]);
    EXPECT_EQ(texel(texels, width, 7, 7)[0], grey.pixelAddress(7, 7)[0]);
    texels = storage(bgrTexture, width, height);
    // The image keeps blue first, so its byte 2 is the red that OpenGL returns first, and byte 0
    // the blue returned third.
    EXPECT_EQ(texel(texels, width, 5, 2)[0], bgr.pixelAddress(5, 2)[2]);
    EXPECT_EQ(texel(texels, width, 5, 2)[2], bgr.pixelAddress(5, 2)[0]);
}

TEST_F(Ka3DTextureTest, MakeTextureSharesOneTexturePerPicture)
{
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = dir + "/tile.png";
    ASSERT_TRUE(writePng(path, 6, 5));
    KaResourceManager* registry = KaResourceManager::instance();

    KaIntrusivePtr<Ka3DTexture> first = Ka3DTexture::makeTexture(KaPath(path.c_str()));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->format(), int(KaImage::RGB));
    EXPECT_EQ(first->width(), 6u);
    EXPECT_EQ(first->textureWidth(), 8u);
    // The texture is registered under the picture's path with a suffix, which keeps it apart from
    // the picture's own entry.
    const std::string name = path + ".3dtex";
    EXPECT_STREQ(first->resourcePath().c_str(), name.c_str());
    EXPECT_TRUE(registry->exists(name.c_str()));
    // The picture itself was let go once uploaded.
    EXPECT_FALSE(registry->exists(path.c_str()));

    // The second request never reads the file: it is gone.
    std::remove(path.c_str());
    KaIntrusivePtr<Ka3DTexture> second = Ka3DTexture::makeTexture(KaPath(path.c_str()));
    // The same object and not an equal copy: the registry answered.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_TRUE(*second == *first);

    // A missing picture still gives a texture, an empty one.
    testing::internal::CaptureStdout();
    // The output is captured only to keep the loader's message out of the test log; its text is
    // not checked.
    KaIntrusivePtr<Ka3DTexture> missing = Ka3DTexture::makeTexture(KaPath((dir + "/none.png").c_str()));
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(missing.isNull());
    EXPECT_EQ(missing->format(), int(KaImage::None));
    EXPECT_FALSE(*missing == *first);

    // The last reference takes the texture out of the registry.
    first = KaIntrusivePtr<Ka3DTexture>();
    // The second pointer still holds the texture, so dropping the first must not remove it.
    EXPECT_TRUE(registry->exists(name.c_str()));
    second = KaIntrusivePtr<Ka3DTexture>();
    // The registry's entry does not keep the texture alive by itself, or it would still be found
    // here.
    EXPECT_FALSE(registry->exists(name.c_str()));
}

TEST_F(Ka3DTextureTest, LoadTakesThePictureFromTheRegistry)
{
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = dir + "/face.png";
    ASSERT_TRUE(writePng(path, 3, 9));

    Ka3DTexture texture;
    ASSERT_TRUE(texture.load(path.c_str()));
    EXPECT_EQ(texture.format(), int(KaImage::RGB));
    EXPECT_EQ(texture.height(), 9u);
    // The height of 9 is just above a power of two and goes up to 16.
    EXPECT_EQ(texture.textureHeight(), 16u);
    EXPECT_STREQ(texture.resourcePath().c_str(), (path + ".3dtex").c_str());

    Ka3DTexture none;
    // A missing picture makes load fail, whereas makeTexture hands back an empty texture for it.
    EXPECT_FALSE(none.load((dir + "/none.png").c_str()));
    EXPECT_FALSE(none.isLoaded());
}

TEST_F(Ka3DTextureTest, UnloadEmptiesAndDestroyDeletesTheName)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 16, 16));
    image.fill(1, 2, 3, 255);
    Ka3DTexture texture;
    Ka3DTexture other;
    // Neither has an image yet and they still differ, so equality does not mean equal content.
    EXPECT_FALSE(texture == other);
    EXPECT_TRUE(texture == texture);
    texture.loadImage(image);
    // Kept aside because it is still needed after the texture has given up its name.
    const GLuint name = texture.glName();
    // OpenGL reports a name as a texture only once it has been bound, so this is asked after
    // loading.
    EXPECT_TRUE(glIsTexture(name));

    EXPECT_TRUE(texture.unload());
    EXPECT_FALSE(texture.isLoaded());
    // Starts at -1 so that the 0 must come from OpenGL.
    GLint width = -1;
    GLint height = -1;
    storage(texture, width, height);
    EXPECT_EQ(width, 0);
    // Unloading drops the storage but keeps the name; only destroyGLTexture gives that up.
    EXPECT_EQ(texture.glName(), name);

    texture.destroyGLTexture();
    EXPECT_FALSE(texture.isCreated());
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(Ka3DTextureTest, CopyFromScreenTakesTheFrameBuffer)
{
    // This image only fixes the size and format. It is black, so a copy that did nothing would
    // leave zeros behind.
    KaImage size;
    ASSERT_TRUE(size.create(KaImage::RGB, 64, 64));
    size.fill(0, 0, 0, 255);
    Ka3DTexture texture;
    texture.loadImage(size);

    glViewport(0, 0, kWindowWidth, kWindowHeight);
    // Dividing by 255 makes the 8-bit frame buffer hold exactly 10, 20 and 30.
    glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    texture.copyFromScreen();

    GLint width = 0;
    GLint height = 0;
    const std::vector<uint8_t> texels = storage(texture, width, height);
    // Checks the opposite corners (0, 0) and (63, 63), so a copy that is shifted or too small is
    // noticed.
    for (const int at : {0, 63}) {
        const uint8_t* t = texel(texels, width, at, at);
        EXPECT_EQ(t[0], 10);
        EXPECT_EQ(t[1], 20);
        EXPECT_EQ(t[2], 30);
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The copy must leave modelview as the current matrix mode, just as bind does.
    EXPECT_EQ(mode, GL_MODELVIEW);
}

} // namespace
