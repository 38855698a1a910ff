// Tiled surfaces: pictures from generated PNG files, images and textures cut
// into tile quads, drawn through an orthographic window-like camera of the
// picture's size and read back; cropping, sharing through the registry,
// in-place refreshes, an image sequence played by a driven clock and a
// Theora clip.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

#include <gtest/gtest.h>

#include "render/Ka3DTexture.h"
#include "scene/KaCamera.h"
#include "core/KaCore.h"
#include "KaDrivenAnimationClock.h"
#include "codec/KaImage.h"
#include "codec/KaImagesSequence.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"
#include "KaTestSupport.h"
#include "scene/KaTiledSurface.h"
#include "KaWindowCamera.h"
#include "katools/TheoraWriter.h"

namespace {

// Draws tiled surfaces into a real OpenGL window and compares the pixels read back, along with the
// meshes, names and registry entries behind them. Each test writes or fills its own pictures,
// loads them into a surface, stretches it over the window and renders one frame through the
// fixture, whose pixel buffer is then sampled. Surfaces loaded under the same path share one tiled
// texture through the resource registry, and several tests depend on that. Playback is stepped by
// a clock the test drives, so frame changes fall on exact microseconds.
const int kWidth = 1024;
const int kHeight = 768;

typedef std::vector<uint8_t> Bytes;
// The colour of picture pixel (x, y), y counted from the top row.
typedef std::function<KaColor(uint32_t x, uint32_t y)> Painter;

// Encodes a painted picture as an RGB PNG in memory; the painter's alpha is dropped. Failures are
// reported with EXPECT because ASSERT needs a function returning void.
Bytes makePng(uint32_t width, uint32_t height, const Painter& paint)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const KaColor c = paint(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    png_image image;
    // libpng's simplified API expects a zeroed structure with the version filled in before
    // anything else is set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The null buffer makes this call compute the size alone. The second call encodes into the
    // buffer and updates the size, to which the result is then trimmed.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

const KaColor kBlack(0, 0, 0, 255);
const KaColor kRed(255, 0, 0, 255);
const KaColor kGreen(0, 255, 0, 255);
const KaColor kBlue(0, 0, 255, 255);
const KaColor kWhite(255, 255, 255, 255);
const KaColor kGrey(128, 128, 128, 255);

// Quarters blue and white above, red and green below, a grey centre.
KaColor quarters(uint32_t x, uint32_t y)
{
    // The grey block is 64 pixels square and centred on (512, 384), where the four quarters meet,
    // so it has to be tested before them.
    if (x >= 480 && x < 544 && y >= 352 && y < 416)
        return kGrey;
    if (y < 384)
        return x < 512 ? kBlue : kWhite;
    return x < 512 ? kRed : kGreen;
}

// Twelve bands of 250 pixels across a 3000-pixel picture.
KaColor band(uint32_t x, uint32_t)
{
    // For x below 3000 the band runs from 0 to 11, so red reaches 220 and green falls to 35
    // without wrapping. Neighbouring bands differ by 20 in red and green and by 200 in blue, far
    // more than the tolerance used to compare them.
    const uint32_t b = x / 250;
    return KaColor(uint8_t(20 * b), uint8_t(255 - 20 * b), uint8_t((b % 2) * 200), 255);
}

// Compares the three colour channels and ignores alpha. The tolerance absorbs rounding on the way
// through texture and framebuffer.
bool near(const KaColor& a, const KaColor& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance
           && std::abs(a.b - b.b) <= tolerance;
}

std::string text(const KaColor& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Holds what the tests share: the renderer, a camera matching the window, a directory for
// generated files and the pixels of the last frame. A test calls frame() and then samples with
// at().
class KaTiledSurfaceGlTest : public katest::GlWindowTest
{
protected:
    KaTiledSurfaceGlTest() : GlWindowTest("KaTiledSurfaceGlTest", kWidth, kHeight) {}

    void SetUp() override
    {
        GlWindowTest::SetUp();
        // A fatal failure in the base class merely returns from its own SetUp, so it has to be
        // checked here before any GL work starts.
        if (HasFatalFailure())
            return;
        renderer = KaRenderer::instance();
        katest::quietly([this] {
            KaCore::instance();
            renderer->init();
        });
        camera = KaIntrusivePtr<KaCamera>(new KaCamera());
        katest::setUpWindowCamera(*camera, kWidth, kHeight);
        // A directory per test lets several tests use the same file name, such as a.png or
        // wide.png, without meeting each other's files.
        dir = katest::freshDir(katest::testName());
    }

    void TearDown() override
    {
        // The camera is released before the base class takes its own setup down.
        camera = KaIntrusivePtr<KaCamera>();
        GlWindowTest::TearDown();
    }

    std::string writePicture(const std::string& name, uint32_t w, uint32_t h, const Painter& paint)
    {
        const std::string path = dir + "/" + name;
        // The returned path matters beyond the file itself, since tiles are registered and shared
        // under it.
        katest::writeFile(path, makePng(w, h, paint));
        return path;
    }

    // The surface over the whole window, picture top at the window's top
    // (layout y grows downwards).
    static void fillWindow(KaTiledSurface& surface)
    {
        // The tile meshes together span one unit, from -0.5 to 0.5, whatever the picture's size,
        // so the scale is simply the window's size. The minus sign turns the picture upright in a
        // layout whose y grows downwards.
        surface.setScale(KaVector3f32(float(kWidth), -float(kHeight), 1.0f));
    }

    // Renders one complete frame and keeps its pixels. Transparent triangles are queued while the
    // surface draws and reach the window in renderTransparentMeshes, so without that call a
    // translucent surface would be missing from the result.
    void frame(KaTiledSurface& surface)
    {
        renderer->setClearColor(kBlack);
        renderer->reset();
        camera->apply();
        surface.draw();
        KaCamera::restore();
        renderer->renderTransparentMeshes();
        glFinish();
        // Four bytes per pixel keep the rows packed under OpenGL's default alignment, which the
        // index arithmetic in at() relies on.
        pixels.resize(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // Window pixel (x, y), rows from the bottom.
    KaColor at(int x, int y) const
    {
        // Reads the buffer filled by the last frame(), so one frame must have been drawn, and x
        // and y must lie within the window.
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return KaColor(p[0], p[1], p[2], p[3]);
    }

    // Obtained from instance() and not owned by the fixture.
    KaRenderer* renderer = nullptr;
    KaIntrusivePtr<KaCamera> camera;
    std::vector<uint8_t> pixels;
    std::string dir;
};

TEST_F(KaTiledSurfaceGlTest, ANewSurfaceShowsNothing)
{
    KaTiledSurface surface;
    EXPECT_FALSE(surface.isLoaded());
    EXPECT_TRUE(surface.keyColor == kBlack);
    EXPECT_FALSE(surface.colorKeyEnabled);
    EXPECT_EQ(surface.leftCropping, 0.0f);
    EXPECT_EQ(surface.topCropping, 0.0f);
    EXPECT_TRUE(surface.perTriangle);
    EXPECT_EQ(surface.codec, nullptr);
    EXPECT_EQ(surface.frameAnimation.frameCount, 0u);
    EXPECT_EQ(surface.frameAnimation.fps, 25.0f);
    EXPECT_EQ(surface.pictureWidth(), 0u);
    EXPECT_EQ(surface.returnOne(), 1u);
    surface.ignoreValue(5);
    surface.doNothing();
    fillWindow(surface);
    surface.setColor(kWhite);
    // Even with a size and an opaque white colour set, a surface without tiles leaves the clear
    // colour.
    frame(surface);
    EXPECT_TRUE(at(kWidth / 2, kHeight / 2) == kBlack);
}

TEST_F(KaTiledSurfaceGlTest, APictureFileFillsTheWindowCornersAndCentre)
{
    const std::string path = writePicture("a.png", 1024, 768, quarters);
    KaTiledSurface surface;
    ASSERT_TRUE(surface.load(path.c_str()));
    ASSERT_TRUE(surface.isLoaded());
    EXPECT_TRUE(surface.hasFrames());
    EXPECT_EQ(surface.format, int32_t(KaImage::RGB));
    EXPECT_EQ(surface.meshes.size(), 1u);
    EXPECT_EQ(surface.pictureWidth(), 1024u);
    EXPECT_EQ(surface.pictureHeight(), 768u);
    EXPECT_STREQ(surface.path().c_str(), path.c_str());
    EXPECT_EQ(std::string(surface.name().c_str()), path + ".tt.surface");
    // One tile whose storage is the next powers of two.
    const KaTiledTexture::Tile& tile = surface.tiledTexture()->tile(0, 0);
    EXPECT_EQ(tile.texture->textureWidth(), 1024u);
    // The 768 rows are rounded up to 1024, while 1024 columns already are a power of two.
    EXPECT_EQ(tile.texture->textureHeight(), 1024u);
    // Registered under the file's name: a second surface shares the tiles,
    // without a codec of its own.
    KaTiledSurface second;
    ASSERT_TRUE(second.load(path.c_str()));
    EXPECT_EQ(second.tiledTexture().get(), surface.tiledTexture().get());
    // The codec stays with the surface that decoded the file. The second one has tiles and a mesh
    // but no frames to play.
    EXPECT_FALSE(second.hasFrames());
    EXPECT_EQ(second.meshes.size(), 1u);

    fillWindow(surface);
    frame(surface);
    // Samples sit a few pixels in from the borders to stay clear of edge rounding. Window rows
    // count from the bottom, so (300, 200) is picture row 567, in the red quarter, and (700, 600)
    // is row 167, in the white one.
    const struct
    {
        int x, y;
        KaColor colour;
    } points[] = {
        {2, 2, kRed}, {kWidth - 3, 2, kGreen}, {2, kHeight - 3, kBlue}, {kWidth - 3, kHeight - 3, kWhite},
        {kWidth / 2, kHeight / 2, kGrey}, {300, 200, kRed}, {700, 600, kWhite},
    };
    for (const auto& p : points)
        EXPECT_TRUE(near(at(p.x, p.y), p.colour)) << p.x << ", " << p.y << ": " << text(at(p.x, p.y));

    // A quarter cut off at the left: that band is empty, the rest stays put.
    surface.setLeftCropping(0.25f);
    const KaMesh& mesh = surface.meshes[0];
    // Cropping takes effect on the mesh at once, without a draw. The left edge moves from -0.5 to
    // -0.5 + 0.25 and the texture coordinate from 0 to 0.25, so the remaining picture is cut and
    // not squeezed.
    EXPECT_EQ(mesh.vertices.data[0].x, -0.25f);
    EXPECT_EQ(mesh.vertices.data[3].x, -0.25f);
    EXPECT_EQ(mesh.vertices.data[1].x, 0.5f);
    EXPECT_EQ(mesh.textureCoords.data[0].x, 0.25f);
    EXPECT_EQ(mesh.textureCoords.data[3].x, 0.25f);
    frame(surface);
    // A quarter of 1024 is 256, so column 250 is still empty and column 262 already shows the
    // picture.
    EXPECT_TRUE(at(100, 2) == kBlack);
    EXPECT_TRUE(at(250, kHeight - 3) == kBlack);
    EXPECT_TRUE(near(at(262, 2), kRed));
    EXPECT_TRUE(near(at(300, 200), kRed));
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kGrey));
    EXPECT_TRUE(near(at(kWidth - 3, 2), kGreen));
}

// The clip's decoder hands its rows over top first, the pictures' bottom
// first: both show the right way up.
TEST_F(KaTiledSurfaceGlTest, AVideoShowsTheRightWayUpLikeAPicture)
{
    katools::TheoraVideo clip;
    clip.frames = 2;
    // The sampler counts rows from the top: the first 24 are red and the rest blue.
    clip.sample = [](uint32_t, int, int y) {
        return katools::toYCbCr(y < 24 ? katools::Rgb{230, 20, 20} : katools::Rgb{20, 20, 230});
    };
    const std::string path = dir + "/clip.ogv";
    katest::writeFile(path, katools::encodeTheora(clip));
    KaTiledSurface surface;
    ASSERT_TRUE(surface.load(path.c_str()));
    ASSERT_TRUE(surface.hasFrames());
    fillWindow(surface);
    // No start() is needed, as loading already shows the clip's first frame.
    frame(surface);
    // Rows counted from the window's bottom.
    const KaColor top = at(kWidth / 2, kHeight - 40);
    const KaColor bottom = at(kWidth / 2, 40);
    // The limits are wide because the colours pass through YCbCr and a lossy codec; the check is
    // about which half is red, not about exact values.
    EXPECT_TRUE(top.r > 150 && top.b < 90) << text(top);
    EXPECT_TRUE(bottom.b > 150 && bottom.r < 90) << text(bottom);
}

TEST_F(KaTiledSurfaceGlTest, TilesAreNamedAfterTheFileWhateverTheCodec)
{
    // An uncompressed TGA of 4 x 2 pixels, stored bottom row first, blue,
    // green, red: its codec leaves the decoded image unnamed.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 2;
    tga[16] = 24;
    for (int i = 0; i < 8; ++i)
        tga.insert(tga.end(), {0, 0, 255});
    const std::string path = dir + "/red.tga";
    katest::writeFile(path, tga);
    KaTiledSurface surface;
    ASSERT_TRUE(surface.load(path.c_str()));
    ASSERT_TRUE(surface.isLoaded());
    // The name has to come from the path given to load, since the decoded image carries none. Were
    // it left empty, the second load below could not find the tiles by file.
    EXPECT_EQ(std::string(surface.name().c_str()), path + ".tt.surface");
    KaTiledSurface second;
    ASSERT_TRUE(second.load(path.c_str()));
    EXPECT_EQ(second.tiledTexture().get(), surface.tiledTexture().get());
    fillWindow(second);
    frame(second);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kRed));
}

TEST_F(KaTiledSurfaceGlTest, AnImageGivesOneQuadAndIsShared)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 1024, 768));
    image.fill(0, 0, 255, 255);
    // The path is the key to sharing: the tiled texture is registered as the path plus .tt, and
    // the surface adds .surface to that.
    image.setPath("ui/a.png");
    KaTiledSurface surface;
    ASSERT_TRUE(surface.loadImage(image));
    ASSERT_EQ(surface.meshes.size(), 1u);
    EXPECT_FALSE(surface.hasFrames());
    const KaMesh& mesh = surface.meshes[0];
    const KaVector3f32 corners[4] = {KaVector3f32(-0.5f, -0.5f, 0), KaVector3f32(0.5f, -0.5f, 0),
                                     KaVector3f32(0.5f, 0.5f, 0), KaVector3f32(-0.5f, 0.5f, 0)};
    const float s[4] = {0, 1, 1, 0};
    // The coordinates cover the picture, not the storage. t reaches 1 at the top edge although 768
    // rows do not fill a power of two.
    const float t[4] = {0, 0, 1, 1};
    // Corners are stored around the outline, but the indices cross over so that four of them form
    // a strip: triangles 0, 1, 3 and 1, 3, 2 share the diagonal from 1 to 3.
    const uint16_t order[4] = {0, 1, 3, 2};
    ASSERT_EQ(mesh.vertices.size, 4u);
    ASSERT_EQ(mesh.indices.size, 4u);
    EXPECT_EQ(mesh.matrixIndices.size, 4u);
    EXPECT_EQ(mesh.mode, 5);
    for (unsigned v = 0; v < 4; ++v) {
        EXPECT_TRUE(mesh.vertices.data[v] == corners[v]) << v;
        EXPECT_EQ(mesh.textureCoords.data[v].x, s[v]) << v;
        EXPECT_EQ(mesh.textureCoords.data[v].y, t[v]) << v;
        EXPECT_TRUE(mesh.normals.data[v] == KaVector3f32(0, 0, 1)) << v;
        EXPECT_EQ(mesh.indices.data[v], order[v]) << v;
    }
    EXPECT_STREQ(surface.name().c_str(), "ui/a.png.tt.surface");
    EXPECT_STREQ(surface.path().c_str(), "ui/a.png");
    KaResourceManager* registry = KaResourceManager::instance();
    EXPECT_TRUE(registry->exists("ui/a.png.tt"));

    // A second surface finds it: no second tiled texture.
    const unsigned registered = registry->resources().size();
    KaTiledSurface second;
    ASSERT_TRUE(second.loadImage(image));
    EXPECT_EQ(second.tiledTexture().get(), surface.tiledTexture().get());
    EXPECT_EQ(registry->resources().size(), registered);

    // Both gone, nothing stays registered.
    surface.unload();
    second.unload();
    EXPECT_FALSE(registry->exists("ui/a.png.tt"));
}

TEST_F(KaTiledSurfaceGlTest, ATextureIsOneTileNamedAfterIt)
{
    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 512, 256));
    image.fill(0, 255, 0, 255);
    texture->loadImage(image);
    texture->setPath("ui/a.png.3dtex");

    KaTiledSurface surface;
    // An image with a path is loaded first, so that there is an earlier path for loadTexture to
    // leave in place.
    KaImage named;
    ASSERT_TRUE(named.create(KaImage::RGB, 8, 8));
    named.setPath("before.png");
    ASSERT_TRUE(surface.loadImage(named));
    ASSERT_TRUE(surface.loadTexture(texture));
    EXPECT_TRUE(surface.isLoaded());
    EXPECT_STREQ(surface.name().c_str(), "ui/a.png.3dtex.tt.surface");
    EXPECT_TRUE(KaResourceManager::instance()->exists("ui/a.png.3dtex.tt"));
    // The path is the one of the last picture loaded.
    EXPECT_STREQ(surface.path().c_str(), "before.png");
    ASSERT_EQ(surface.meshes.size(), 1u);
    // The tile refers to the given texture itself; its pixels are not copied into a new one.
    EXPECT_EQ(surface.tiledTexture()->tile(0, 0).texture.get(), texture.get());
    EXPECT_EQ(surface.pictureWidth(), 512u);
    fillWindow(surface);
    frame(surface);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kGreen));

    // A null texture is reported and refused, and the surface also lets go of what it showed
    // before. Callers cannot count on the old picture after a failed load.
    std::string log = katest::capturedStdout([&] { EXPECT_FALSE(surface.loadTexture(KaIntrusivePtr<Ka3DTexture>())); });
    EXPECT_NE(log.find("No texture"), std::string::npos);
    EXPECT_FALSE(surface.isLoaded());
}

// A picture wider than one tile must look seamless: both tiles are checked through their colours,
// then cropping is checked across the boundary between them.
TEST_F(KaTiledSurfaceGlTest, AWidePictureMakesTwoTiles)
{
    const std::string path = writePicture("wide.png", 3000, 1000, band);
    KaTiledSurface surface;
    ASSERT_TRUE(surface.load(path.c_str()));
    ASSERT_EQ(surface.meshes.size(), 2u);
    EXPECT_EQ(surface.tiledTexture()->tileCountX(), 2);
    EXPECT_EQ(surface.tiledTexture()->tileCountY(), 1);

    fillWindow(surface);
    frame(surface);
    // The middle of each band, in both tiles.
    for (uint32_t b = 0; b < 12; ++b) {
        // The middle of a band keeps the sample away from filtered edges. Band 0 is read at 125 *
        // 1024 / 3000 = 42 and band 11 at 981.
        const int x = int((b * 250 + 125) * kWidth / 3000);
        EXPECT_TRUE(near(at(x, kHeight / 2), band(b * 250, 0), 3)) << "band " << b << ": " << text(at(x, kHeight / 2));
    }

    // Three quarters cut off: the first tile keeps a quad of no width at
    // x = 0.25, the second shows from u = 0.75.
    surface.setLeftCropping(0.75f);
    const KaMesh& first = surface.meshes[0];
    // The first tile ends at 2048 / 3000 - 0.5, about 0.18, left of the cut at 0.25. Both of its
    // edges are clamped to the cut, and the empty quad stays in the list so that mesh 1 still
    // belongs to the second tile.
    EXPECT_NEAR(first.vertices.data[0].x, 0.25f, 1e-6f);
    EXPECT_NEAR(first.vertices.data[1].x, 0.25f, 1e-6f);
    const KaMesh& second = surface.meshes[1];
    EXPECT_NEAR(second.vertices.data[0].x, 0.25f, 1e-6f);
    // The cut falls at picture column 2250. The second tile starts at column 2048 and is 952 wide,
    // so its first visible coordinate is 202 / 952 = 0.212185.
    EXPECT_NEAR(second.textureCoords.data[0].x, 0.212185f, 1e-5f);
    EXPECT_NEAR(second.textureCoords.data[1].x, 1.0f, 1e-6f);
    frame(surface);
    // Three quarters of the window, up to column 768, are now empty, which includes the centre.
    EXPECT_TRUE(at(kWidth / 2, kHeight / 2) == kBlack);
    EXPECT_TRUE(near(at(int((2875 * kWidth) / 3000), kHeight / 2), band(2875, 0), 3));
}

// Playback depends on this path: a new frame of the same size has to reach the existing texture
// instead of building a new one.
TEST_F(KaTiledSurfaceGlTest, ASameSizedImageIsUploadedInPlace)
{
    KaImage red;
    ASSERT_TRUE(red.create(KaImage::RGB, 1024, 768));
    red.fill(255, 0, 0, 255);
    red.setPath("frames/a.png");
    KaTiledSurface surface;
    ASSERT_TRUE(surface.loadImage(red));
    // Both the GL name and the address are kept, since either one could stay the same while the
    // other was replaced.
    const uint32_t name = surface.tiledTexture()->tile(0, 0).texture->glName();
    const Ka3DTexture* object = surface.tiledTexture()->tile(0, 0).texture.get();

    KaImage green;
    ASSERT_TRUE(green.create(KaImage::RGB, 1024, 768));
    green.fill(0, 255, 0, 255);
    green.setPath("frames/a.png");
    surface.updateImage(green);
    EXPECT_EQ(surface.tiledTexture()->tile(0, 0).texture->glName(), name);
    EXPECT_EQ(surface.tiledTexture()->tile(0, 0).texture.get(), object);
    fillWindow(surface);
    frame(surface);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kGreen));

    // Another size rebuilds the grid.
    KaImage wide;
    ASSERT_TRUE(wide.create(KaImage::RGB, 3000, 100));
    wide.fill(0, 0, 255, 255);
    wide.setPath("frames/a.png");
    surface.updateImage(wide);
    // At 3000 pixels one tile no longer suffices, so the surface has to replace its texture and
    // its meshes together although the path is unchanged.
    EXPECT_EQ(surface.meshes.size(), 2u);
    frame(surface);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kBlue));
}

// The alpha given to setColor has to reach the vertices and the transparency flag of each tile,
// and has to be undone when the colour turns opaque again.
TEST_F(KaTiledSurfaceGlTest, HalfTransparentColourMakesEveryTileTransparent)
{
    const std::string path = writePicture("wide.png", 3000, 1000, band);
    KaTiledSurface surface;
    ASSERT_TRUE(surface.load(path.c_str()));
    surface.setColor(KaColor(255, 255, 255, 128));
    // The meshes are rebuilt before they are inspected, so that the vertex colours checked below
    // are those of the new colour.
    surface.buildTileMeshes();
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_TRUE(surface.meshes[i].isTransparent(0)) << i;
        EXPECT_TRUE(surface.meshes[i].colors.data[2] == KaColor(255, 255, 255, 128)) << i;
    }
    fillWindow(surface);
    frame(surface);
    // Each triangle is queued by itself.
    EXPECT_EQ(renderer->transparentDrawCount() > 0, true);
    // Column 42 lies in band 0, which is pure green. Blended at 128 / 255 over black, its 255
    // becomes 128.
    const KaColor c = at(int(125 * kWidth / 3000), kHeight / 2);
    EXPECT_NEAR(c.r, 0, 2);
    EXPECT_NEAR(c.g, 128, 2);

    surface.setColor(kWhite);
    surface.buildTileMeshes();
    for (unsigned i = 0; i < 2; ++i)
        EXPECT_FALSE(surface.meshes[i].isTransparent(0)) << i;
}

TEST_F(KaTiledSurfaceGlTest, LoadFailuresAndWhatUnloadKeeps)
{
    KaTiledSurface surface;
    // A file kind that no codec takes is turned down without a word, hence the empty log.
    EXPECT_EQ(katest::capturedStdout([&] { EXPECT_FALSE(surface.load((dir + "/notes.txt").c_str())); }), "");
    EXPECT_FALSE(surface.isLoaded());

    // A kind the factory takes, but no file: loaded, with nothing to show.
    katest::quietly([&] { EXPECT_TRUE(surface.load((dir + "/missing.png").c_str())); });
    // A true result from load does not mean that there is a picture. Code that needs one has to
    // ask isLoaded, as hasFrames is true here as well.
    EXPECT_FALSE(surface.isLoaded());
    EXPECT_TRUE(surface.hasFrames());
    fillWindow(surface);
    frame(surface);
    EXPECT_TRUE(at(kWidth / 2, kHeight / 2) == kBlack);

    // A picture loaded from an image has no codec: start does nothing.
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 16, 16));
    image.setPath("x.png");
    // Loading an image also drops the codec left by the missing file, so the start below has
    // nothing to play.
    surface.loadImage(image);
    surface.start();
    EXPECT_TRUE(surface.frameAnimation.timer.stopped);
    EXPECT_EQ(surface.frameAnimation.frameCount, 0u);

    // The path and the cropping outlive an unload.
    surface.setRightCropping(0.5f);
    surface.unload();
    EXPECT_FALSE(surface.isLoaded());
    EXPECT_EQ(surface.meshes.size(), 0u);
    EXPECT_STREQ(surface.path().c_str(), "x.png");
    const std::string path = writePicture("a.png", 1024, 768, quarters);
    ASSERT_TRUE(surface.load(path.c_str()));
    // The right edge moves from 0.5 to 0.5 - 0.5 = 0, which leaves the left half of the window
    // filled.
    EXPECT_EQ(surface.meshes[0].vertices.data[1].x, 0.0f);
    frame(surface);
    EXPECT_TRUE(near(at(100, 2), kRed));
    EXPECT_TRUE(at(kWidth - 100, 2) == kBlack);
}

// The image reports the size asked for while its buffer may be larger, so code that walks the rows
// has to use the buffer's width. In these cases each side grows by 4, except 1024, which stays as
// it is.
TEST_F(KaTiledSurfaceGlTest, FrameImagesAreAFewPixelsLarger)
{
    const struct
    {
        uint32_t w, h, bufferWidth, bufferHeight;
    } cases[] = {{1024, 768, 1024, 772}, {1000, 500, 1004, 504}, {3, 3, 7, 7}, {1, 2049, 5, 2053}};
    for (const auto& c : cases) {
        KaImage image;
        ASSERT_TRUE(KaTiledSurface::createFrameImage(image, KaImage::RGBA, c.w, c.h));
        EXPECT_EQ(image.width(), c.w);
        EXPECT_EQ(image.height(), c.h);
        EXPECT_EQ(image.bufferWidth(), c.bufferWidth) << c.w;
        EXPECT_EQ(image.bufferHeight(), c.bufferHeight) << c.h;
    }
}

// Follows one sequence from its load to its end signal: which frame is due at a given time, which
// signals are sent, and that the tiles are refreshed in place.
TEST_F(KaTiledSurfaceGlTest, AnImageSequencePlaysToItsEnd)
{
    // Four frames at 10 per second, each of its own colour.
    const std::string folder = dir + "/walk.anim";
    const KaColor colours[4] = {kRed, kGreen, kBlue, kWhite};
    // The rate of 10 frames per second appears nowhere but in the first file's name, after the
    // dash.
    const char* names[4] = {"0-10.png", "1.png", "2.png", "3.png"};
    for (int k = 0; k < 4; ++k) {
        const KaColor c = colours[k];
        katest::writeFile(folder + "/" + names[k], makePng(32, 16, [c](uint32_t, uint32_t) { return c; }));
    }

    katest::DrivenAnimationClock clock;
    // The clock is set to 0 before the surface exists, so that nothing in the test sees another
    // time.
    clock.frame(0);
    KaTiledSurface surface;
    ASSERT_TRUE(surface.load(folder.c_str()));
    ASSERT_TRUE(surface.isLoaded());
    ASSERT_NE(dynamic_cast<KaImagesSequence*>(surface.codec), nullptr);
    fillWindow(surface);
    katest::Counter finished;
    surface.frameAnimation.onFinished.add(&finished, &katest::Counter::hit);
    // Frame 0, shown since the load, is not decoded again: only 1, 2 and 3
    // are announced.
    katest::Counter changed;
    // Connected after the load, so the signal for the frame shown by loading is not counted.
    surface.frameAnimation.onFrameChanged.add(&changed, &katest::Counter::hit);
    const uint32_t name = surface.tiledTexture()->tile(0, 0).texture->glName();

    surface.start();
    EXPECT_EQ(surface.frameAnimation.frameCount, 4u);
    EXPECT_EQ(surface.frameAnimation.fps, 10.0f);
    // A timer counts from the first frame after its start.
    clock.frame(0);
    // At 10 frames per second each frame lasts 100000 microseconds. 99000 is still frame 0 and
    // 100000 is already frame 1, while 399000 is the last moment tried before the end.
    const struct
    {
        int64_t us;
        int frame;
    } steps[] = {{0, 0}, {99000, 0}, {100000, 1}, {250000, 2}, {399000, 3}};
    for (const auto& s : steps) {
        clock.frame(s.us);
        EXPECT_EQ(surface.frameAnimation.currentFrame, s.frame) << s.us;
        frame(surface);
        EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), colours[s.frame])) << s.us << ": " << text(at(kWidth / 2, kHeight / 2));
        // Showing the last frame is not yet the end: the signal has to wait until that frame's own
        // time has run out.
        EXPECT_EQ(finished.calls, 0) << s.us;
    }
    EXPECT_EQ(changed.calls, 3);
    // Refreshed in place all along, and named after the folder throughout.
    EXPECT_EQ(surface.tiledTexture()->tile(0, 0).texture->glName(), name);
    EXPECT_EQ(std::string(surface.name().c_str()), folder + ".tt.surface");
    EXPECT_TRUE(KaResourceManager::instance()->exists((folder + ".tt").c_str()));

    // Four frames of 100000 microseconds end here. The timer stops, the last picture stays on
    // screen, and a later tick must not signal again.
    clock.frame(400000);
    EXPECT_EQ(finished.calls, 1);
    EXPECT_TRUE(surface.frameAnimation.timer.stopped);
    frame(surface);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kWhite));
    clock.frame(500000);
    EXPECT_EQ(finished.calls, 1);
    // The counters are declared after the surface and are destroyed before it, so they are
    // disconnected while they still exist.
    surface.frameAnimation.onFinished.remove(&finished, &katest::Counter::hit);
    surface.frameAnimation.onFrameChanged.remove(&changed, &katest::Counter::hit);
}

// Two surfaces on one folder have one player between them: the first decodes into the shared tiles
// and the second merely draws them.
TEST_F(KaTiledSurfaceGlTest, ASecondSurfaceOnAPlayingSequenceSharesItsFramesWithoutPlayingThem)
{
    const std::string folder = dir + "/torch.anim";
    const KaColor colours[3] = {kRed, kGreen, kBlue};
    const char* names[3] = {"0-10.png", "1.png", "2.png"};
    for (int k = 0; k < 3; ++k) {
        const KaColor c = colours[k];
        katest::writeFile(folder + "/" + names[k], makePng(32, 16, [c](uint32_t, uint32_t) { return c; }));
    }
    katest::DrivenAnimationClock clock;
    clock.frame(0);
    KaTiledSurface first;
    ASSERT_TRUE(first.load(folder.c_str()));
    ASSERT_TRUE(first.hasFrames());
    // The tiles registered under the folder's name are taken as they are:
    // no codec of its own, so nothing to play.
    KaTiledSurface second;
    ASSERT_TRUE(second.load(folder.c_str()));
    ASSERT_TRUE(second.isLoaded());
    EXPECT_EQ(second.tiledTexture().get(), first.tiledTexture().get());
    EXPECT_FALSE(second.hasFrames());
    // Without a codec, starting has no effect: the frame count stays 0 and the timer stays
    // stopped.
    second.start();
    EXPECT_EQ(second.frameAnimation.frameCount, 0u);
    EXPECT_TRUE(second.frameAnimation.timer.stopped);

    // It shows what the first one plays.
    first.start();
    clock.frame(0);
    fillWindow(second);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        clock.frame(int64_t(k) * 100000);
        EXPECT_EQ(first.frameAnimation.currentFrame, k);
        // The second surface's own animation remains at -1 throughout, so the changing colours
        // below can come only from the tiles it shares.
        EXPECT_EQ(second.frameAnimation.currentFrame, -1);
        // The first surface is not drawn at all. The tick of the clock is enough for it to upload
        // the new frame.
        frame(second);
        EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), colours[k])) << text(at(kWidth / 2, kHeight / 2));
    }
}

} // namespace
