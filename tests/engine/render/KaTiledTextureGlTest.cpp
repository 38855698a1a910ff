// Tiled textures on a real context (Mesa through SDL's offscreen driver): the
// grid, the tiles' places and their storages read back from OpenGL.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include <gtest/gtest.h>

#include "render/Ka3DTexture.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "core/KaResource.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"
#include "KaTestSupport.h"
#include "render/KaTiledTexture.h"

namespace {

// Distinct bytes for every pixel of a picture up to 4096 on a side; 'seed'
// changes every byte.
void paint(KaImage& image, uint8_t seed)
{
    // 3 for RGB and 4 for RGBA; the copy below takes that many bytes, so the alpha of 255 is
    // dropped for RGB.
    const uint32_t bytes = KaImage::bitsPerPixel(image.format()) / 8;
    for (uint32_t y = 0; y < image.height(); ++y)
        for (uint32_t x = 0; x < image.width(); ++x) {
            // Red and green hold the low bytes of x and y, blue their high bits. With seed 0,
            // pixel (2100, 5) gives 52, 5, 128 while (52, 5) gives 52, 5, 0, so a tile cut from
            // the wrong place cannot match.
            const uint8_t all[4] = {uint8_t(x + seed), uint8_t(y + seed),
                                    uint8_t(((x >> 8) << 4 | (y >> 8)) + seed), 255};
            std::memcpy(image.pixelAddress(x, y), all, bytes);
        }
}

bool writePng(const std::string& path, uint32_t width, uint32_t height)
{
    // A uniform grey is enough, as the test that loads this file looks at its size and not at its
    // pixels.
    std::vector<uint8_t> rows(size_t(width) * height * 3, 77);
    png_image image;
    // libpng requires the structure to be zeroed before the version is filled in; its internal
    // pointer must start as null.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // The zero row stride tells libpng that the rows are tightly packed. The result is nonzero on
    // success.
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

class KaTiledTextureTest : public katest::GlWindowTest
{
protected:
    // The window is there for its context; the tests read textures back and not the window, so a
    // small one will do.
    KaTiledTextureTest() : GlWindowTest("KaTiledTextureTest", 64, 64) {}

    void SetUp() override
    {
        GlWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // This flag sits on the shared KaCore object, so it is set before any test body loads a
        // picture.
        katest::quietly([] { KaCore::instance()->variantsEnabled = false; });
    }

    void TearDown() override
    {
        // The manager goes before the window because resources it still holds may own OpenGL
        // textures, which need the context to be freed. It also keeps one test's registered
        // resources out of the next.
        KaResourceManager::deleteInstance();
        GlWindowTest::TearDown();
    }

    // The storage of level 0 as RGBA bytes, with its size.
    static std::vector<uint8_t> storage(const Ka3DTexture& texture, GLint& width, GLint& height)
    {
        // The texture stays bound afterwards. The sizes returned are those of the real storage,
        // which can be larger than the picture part: 1000 rows sit in a storage of 1024.
        glBindTexture(GL_TEXTURE_2D, texture.glName());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // With no storage there is nothing to read, and data() of an empty vector may be null.
        if (!texels.empty())
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // Every tile's storage holds, over the tile's pixel extent, the
    // picture's pixels at the tile's place (sampled on a coarse grid plus
    // the tile's last row and column).
    static void expectTilesShow(KaTiledTexture& tiled, const KaImage& image)
    {
        // Limits the comparison to the picture's own channels; for RGB the alpha that OpenGL adds
        // on read-back is left out.
        const uint32_t bytes = KaImage::bitsPerPixel(image.format()) / 8;
        for (int32_t ty = 0; ty < tiled.tileCountY(); ++ty)
            for (int32_t tx = 0; tx < tiled.tileCountX(); ++tx) {
                SCOPED_TRACE("tile " + std::to_string(tx) + "x" + std::to_string(ty));
                const KaTiledTexture::Tile& tile = tiled.tile(tx, ty);
                ASSERT_FALSE(tile.texture.isNull());
                const Ka3DTexture& texture = *tile.texture;
                GLint width = 0;
                GLint height = 0;
                const std::vector<uint8_t> texels = storage(texture, width, height);
                // Tiles start at multiples of 2048, so the second column begins at picture pixel
                // 2048 however narrow it is.
                const uint32_t x0 = uint32_t(tx) * 2048;
                const uint32_t y0 = uint32_t(ty) * 2048;
                // w and h are the tile's picture part, while width and height are its storage: 952
                // against 1024 for the right tile of a 3000 pixel picture.
                const uint32_t w = texture.width();
                const uint32_t h = texture.height();
                // Keeps the sampled positions inside the texels read back.
                ASSERT_LE(w, uint32_t(width));
                ASSERT_LE(h, uint32_t(height));
                std::vector<uint32_t> xs, ys;
                for (uint32_t x = 0; x < w; x += 97)
                    xs.push_back(x);
                // The last column is where a short copy would show. It may repeat a sample, as the
                // last row does at a height of 2048, where 89 * 23 is already 2047; that does no
                // harm.
                xs.push_back(w - 1);
                for (uint32_t y = 0; y < h; y += 89)
                    ys.push_back(y);
                ys.push_back(h - 1);
                for (uint32_t y : ys)
                    for (uint32_t x : xs) {
                        // Rows are a storage width apart and not a tile width, since the picture
                        // part may be narrower than the storage.
                        const uint8_t* t = &texels[(size_t(y) * size_t(width) + x) * 4];
                        ASSERT_EQ(std::memcmp(t, image.pixelAddress(x0 + x, y0 + y), bytes), 0)
                            << "texel " << x << "," << y;
                    }
            }
    }
};

} // namespace

TEST_F(KaTiledTextureTest, StartsEmpty)
{
    KaTiledTexture tiled;
    EXPECT_FALSE(tiled.isLoaded());
    EXPECT_EQ(tiled.tileCountX(), 0);
    EXPECT_EQ(tiled.tileCountY(), 0);
    EXPECT_EQ(tiled.pictureWidth(), 0u);
    EXPECT_EQ(tiled.tileWidth(), 2048);
    EXPECT_EQ(tiled.tileHeight(), 2048);
    // Asking an empty grid for a tile is allowed and gives one with a null texture.
    EXPECT_TRUE(tiled.tile(0, 0).texture.isNull());

    // A picture without a side gives no tiles.
    KaImage empty;
    // An empty picture counts as a successful load and yet leaves nothing loaded, so the return
    // value alone doesn't tell whether there are tiles.
    EXPECT_TRUE(tiled.loadImage(empty));
    EXPECT_FALSE(tiled.isLoaded());
    EXPECT_EQ(tiled.tileCountX(), 0);
}

TEST_F(KaTiledTextureTest, APictureThatFitsIsOneTileUploadedFromItself)
{
    KaImage image;
    // Both sides are within 2048, so no cutting is needed; the height of 768 still gets a storage
    // of 1024 rows, checked below.
    ASSERT_TRUE(image.create(KaImage::RGB, 1024, 768));
    image.setPath("pics/room.png");
    paint(image, 0);

    KaTiledTexture tiled;
    ASSERT_TRUE(tiled.loadImage(image));
    EXPECT_TRUE(tiled.isLoaded());
    ASSERT_EQ(tiled.tileCountX(), 1);
    ASSERT_EQ(tiled.tileCountY(), 1);
    EXPECT_EQ(tiled.pictureWidth(), 1024u);
    EXPECT_EQ(tiled.pictureHeight(), 768u);
    EXPECT_STREQ(tiled.resourcePath().c_str(), "pics/room.png.tt");
    const KaTiledTexture::Tile& tile = tiled.tile(0, 0);
    EXPECT_EQ(tile.position.x, 0.0f);
    EXPECT_EQ(tile.position.y, 0.0f);
    // Positions and sizes are fractions of the picture, so a single tile covers 1 by 1.
    EXPECT_EQ(tile.size.x, 1.0f);
    EXPECT_EQ(tile.size.y, 1.0f);
    EXPECT_EQ(tile.size.z, 0.0f);
    // Named after the image itself, not a scratch copy.
    EXPECT_STREQ(tile.texture->resourcePath().c_str(), "pics/room.png.3dtex");
    EXPECT_EQ(tile.texture->textureWidth(), 1024u);
    EXPECT_EQ(tile.texture->textureHeight(), 1024u);
    // The tile's texture is not registered.
    EXPECT_FALSE(KaResourceManager::instance()->exists("pics/room.png.3dtex"));
    expectTilesShow(tiled, image);
}

TEST_F(KaTiledTextureTest, A3000By1000PictureMakesTwoTiles)
{
    KaImage image;
    // 3000 splits into a full tile of 2048 and a rest of 952; 1000 fits in one row.
    ASSERT_TRUE(image.create(KaImage::RGB, 3000, 1000));
    image.setPath("pics/wide.png");
    // Set so that the tiles can be seen to carry it. The flip stays a flag: the stored rows are
    // later compared in the picture's own order.
    image.verticalFlip = true;
    paint(image, 0);

    KaTiledTexture tiled;
    ASSERT_TRUE(tiled.loadImage(image));
    ASSERT_EQ(tiled.tileCountX(), 2);
    ASSERT_EQ(tiled.tileCountY(), 1);

    const KaTiledTexture::Tile& left = tiled.tile(0, 0);
    const KaTiledTexture::Tile& right = tiled.tile(1, 0);
    EXPECT_EQ(left.texture->width(), 2048u);
    EXPECT_EQ(left.texture->height(), 1000u);
    EXPECT_EQ(right.texture->width(), 952u);
    EXPECT_EQ(right.texture->height(), 1000u);
    EXPECT_EQ(left.texture->textureWidth(), 2048u);
    EXPECT_EQ(left.texture->textureHeight(), 1024u);
    // The 952 columns are padded to 1024, the next power of two, just as the 1000 rows are.
    EXPECT_EQ(right.texture->textureWidth(), 1024u);
    EXPECT_FLOAT_EQ(left.position.x, 0.0f);
    EXPECT_FLOAT_EQ(left.size.x, 2048.0f / 3000.0f);
    EXPECT_NEAR(left.size.x, 0.682667f, 1e-6f);
    EXPECT_FLOAT_EQ(left.size.y, 1.0f);
    // The right tile starts where the left one ends, 2048 / 3000, and its 952 / 3000 fills the
    // rest up to 1 without a gap.
    EXPECT_NEAR(right.position.x, 0.682667f, 1e-6f);
    EXPECT_FLOAT_EQ(right.position.y, 0.0f);
    EXPECT_NEAR(right.size.x, 0.317333f, 1e-6f);
    EXPECT_FLOAT_EQ(right.size.y, 1.0f);
    // Uploaded from scratch images named after the tile, with the flip.
    EXPECT_STREQ(left.texture->resourcePath().c_str(), "pics/wide.png.Tile0x0.3dtex");
    EXPECT_STREQ(right.texture->resourcePath().c_str(), "pics/wide.png.Tile1x0.3dtex");
    EXPECT_TRUE(left.texture->verticalFlip);
    EXPECT_TRUE(right.texture->verticalFlip);
    EXPECT_STREQ(tiled.resourcePath().c_str(), "pics/wide.png.tt");
    expectTilesShow(tiled, image);

    // Outside the grid: an empty tile, never another's.
    EXPECT_TRUE(tiled.tile(2, 0).texture.isNull());
    EXPECT_TRUE(tiled.tile(0, 1).texture.isNull());
    EXPECT_TRUE(tiled.tile(-1, 0).texture.isNull());
}

TEST_F(KaTiledTextureTest, EdgeTilesOnBothSidesFollowTheGridOrder)
{
    KaImage image;
    // Both sides run just over one tile, 2048 + 52 by 2048 + 12, so the grid has a narrow column,
    // a low row and a small corner.
    ASSERT_TRUE(image.create(KaImage::RGBA, 2100, 2060));
    image.setPath("sq.png");
    paint(image, 3);

    KaTiledTexture tiled;
    ASSERT_TRUE(tiled.loadImage(image));
    ASSERT_EQ(tiled.tileCountX(), 2);
    ASSERT_EQ(tiled.tileCountY(), 2);
    // Listed row by row: index 1 is tile (1, 0) with 52 by 2048, and index 2 is tile (0, 1) with
    // 2048 by 12.
    const uint32_t sizes[4][2] = {{2048, 2048}, {52, 2048}, {2048, 12}, {52, 12}};
    for (int i = 0; i < 4; ++i) {
        const int32_t x = i % 2;
        const int32_t y = i / 2;
        const KaTiledTexture::Tile& tile = tiled.tile(x, y);
        EXPECT_EQ(tile.texture->width(), sizes[i][0]) << i;
        EXPECT_EQ(tile.texture->height(), sizes[i][1]) << i;
        // The step is a full tile over the picture's side, 2048 / 2100 or about 0.975, even for
        // the narrow edge tile; its own size affects the size check alone.
        EXPECT_FLOAT_EQ(tile.position.x, 2048.0f / 2100.0f * float(x)) << i;
        EXPECT_FLOAT_EQ(tile.position.y, 2048.0f / 2060.0f * float(y)) << i;
        EXPECT_FLOAT_EQ(tile.size.x, float(sizes[i][0]) / 2100.0f) << i;
        EXPECT_FLOAT_EQ(tile.size.y, float(sizes[i][1]) / 2060.0f) << i;
        const std::string name = "sq.png.Tile" + std::to_string(x) + "x" + std::to_string(y) + ".3dtex";
        EXPECT_STREQ(tile.texture->resourcePath().c_str(), name.c_str());
        EXPECT_TRUE(tile.texture->hasAlpha());
    }
    expectTilesShow(tiled, image);
}

TEST_F(KaTiledTextureTest, UpdateWithTheSameSizeReuploadsIntoTheSameTextures)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 3000, 1000));
    image.setPath("video/frame");
    paint(image, 0);
    KaTiledTexture tiled;
    ASSERT_TRUE(tiled.loadImage(image));

    // The addresses and OpenGL names from before the update tell a reused texture from a rebuilt
    // one. The pointers hold no reference.
    std::vector<Ka3DTexture*> textures;
    std::vector<uint32_t> names;
    for (int32_t x = 0; x < tiled.tileCountX(); ++x) {
        textures.push_back(tiled.tile(x, 0).texture.get());
        names.push_back(tiled.tile(x, 0).texture->glName());
    }
    const float rightPosition = tiled.tile(1, 0).position.x;

    KaImage next;
    ASSERT_TRUE(next.create(KaImage::RGB, 3000, 1000));
    next.setPath("video/next");
    // The other seed changes all three colour bytes of a pixel, so texels left over from the first
    // picture would fail the comparison.
    paint(next, 101);
    tiled.updateImage(next);
    ASSERT_EQ(tiled.tileCountX(), 2);
    for (int32_t x = 0; x < tiled.tileCountX(); ++x) {
        EXPECT_EQ(tiled.tile(x, 0).texture.get(), textures[size_t(x)]) << x;
        EXPECT_EQ(tiled.tile(x, 0).texture->glName(), names[size_t(x)]) << x;
    }
    EXPECT_EQ(tiled.tile(1, 0).position.x, rightPosition);
    // The path follows the new picture although the textures stay the same objects.
    EXPECT_STREQ(tiled.resourcePath().c_str(), "video/next.tt");
    expectTilesShow(tiled, next);

    // Another size rebuilds the grid.
    KaImage small;
    // 300 by 200 fits in one tile, so the grid must shrink from two tiles and the recorded picture
    // size must change with it.
    ASSERT_TRUE(small.create(KaImage::RGB, 300, 200));
    paint(small, 7);
    tiled.updateImage(small);
    EXPECT_EQ(tiled.tileCountX(), 1);
    EXPECT_EQ(tiled.tileCountY(), 1);
    EXPECT_EQ(tiled.pictureWidth(), 300u);
    expectTilesShow(tiled, small);
}

TEST_F(KaTiledTextureTest, AWrappedTextureIsOneTileWhateverItsSize)
{
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 512, 256));
    image.setPath("wrap.png");
    paint(image, 0);
    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    texture->loadImage(image);
    // The baseline for the ownership checks: wrapping adds one reference, and wrapping another
    // texture later gives it back.
    const uint32_t countBefore = texture->referenceCount();

    KaTiledTexture tiled;
    ASSERT_TRUE(tiled.loadTexture(texture));
    EXPECT_EQ(texture->referenceCount(), countBefore + 1);
    EXPECT_EQ(tiled.pictureWidth(), 512u);
    EXPECT_EQ(tiled.pictureHeight(), 256u);
    ASSERT_EQ(tiled.tileCountX(), 1);
    ASSERT_EQ(tiled.tileCountY(), 1);
    EXPECT_EQ(tiled.tile(0, 0).texture.get(), texture.get());
    EXPECT_EQ(tiled.tile(0, 0).size.x, 1.0f);
    EXPECT_EQ(tiled.tile(0, 0).size.y, 1.0f);
    // The name builds on the texture's own path, which already ends in .3dtex, so both endings
    // appear.
    EXPECT_STREQ(tiled.resourcePath().c_str(), "wrap.png.3dtex.tt");

    // Wider than a tile: the counts are still those of the one tile there is.
    KaImage wide;
    // At 3000 pixels this picture would be cut in two by loadImage; wrapped as a texture it has to
    // stay whole.
    ASSERT_TRUE(wide.create(KaImage::RGB, 3000, 10));
    wide.setPath("wide");
    paint(wide, 0);
    KaIntrusivePtr<Ka3DTexture> wideTexture(new Ka3DTexture());
    wideTexture->loadImage(wide);
    ASSERT_TRUE(tiled.loadTexture(wideTexture));
    // Loading the second texture must release the first, which brings its count back to the
    // baseline.
    EXPECT_EQ(texture->referenceCount(), countBefore);
    EXPECT_EQ(tiled.pictureWidth(), 3000u);
    EXPECT_EQ(tiled.tileCountX(), 1);
    EXPECT_EQ(tiled.tileCountY(), 1);
    EXPECT_EQ(tiled.tile(0, 0).texture.get(), wideTexture.get());
    EXPECT_TRUE(tiled.tile(1, 0).texture.isNull());

    // A same-sized frame goes whole into the wrapped texture.
    KaImage frame;
    ASSERT_TRUE(frame.create(KaImage::RGB, 3000, 10));
    paint(frame, 55);
    // The size matches the wrapped texture, so the frame is uploaded into it; cutting at 2048
    // would leave the right part stale.
    tiled.updateImage(frame);
    EXPECT_EQ(tiled.tile(0, 0).texture.get(), wideTexture.get());
    expectTilesShow(tiled, frame);
    GLint width = 0;
    GLint height = 0;
    const std::vector<uint8_t> texels = storage(*wideTexture, width, height);
    // Checks the very last pixel, column 2999 of row 9, which lies beyond the reach of a 2048 wide
    // tile. Three bytes, as the frame is RGB.
    EXPECT_EQ(std::memcmp(&texels[(size_t(9) * size_t(width) + 2999) * 4], frame.pixelAddress(2999, 9), 3), 0);

    // A null texture is refused, and the one wrapped before is not kept as loaded.
    EXPECT_FALSE(tiled.loadTexture(KaIntrusivePtr<Ka3DTexture>()));
    EXPECT_FALSE(tiled.isLoaded());
    // Clearing after the refused load must be harmless and leave a grid of no tiles.
    tiled.clear();
    EXPECT_EQ(tiled.tileCountX(), 0);
}

TEST_F(KaTiledTextureTest, LoadTakesTheRegisteredImageOrTheFile)
{
    // The directory is named after the running test, which keeps its files apart from those of
    // other tests.
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = dir + "/pic.png";
    ASSERT_TRUE(writePng(path, 6, 5));

    KaTiledTexture tiled;
    ASSERT_TRUE(tiled.load(path.c_str()));
    EXPECT_EQ(tiled.pictureWidth(), 6u);
    EXPECT_EQ(tiled.tileCountX(), 1);
    EXPECT_STREQ(tiled.resourcePath().c_str(), (path + ".tt").c_str());
    // The picture read from the file is not left behind in the registry under its own path.
    EXPECT_FALSE(KaResourceManager::instance()->exists(path.c_str()));

    // A registered image is used as it is: no file is read.
    KaIntrusivePtr<KaImage> registered(new KaImage());
    // 40 by 30 differs from the 6 by 5 file, so the size tells which source was used.
    ASSERT_TRUE(registered->create(KaImage::RGB, 40, 30));
    registered->setPath("memory/only.png");
    KaResourceManager::instance()->addResource(registered.get());
    ASSERT_TRUE(tiled.load("memory/only.png"));
    EXPECT_EQ(tiled.pictureWidth(), 40u);
    EXPECT_EQ(tiled.pictureHeight(), 30u);

    // Kept quiet because a failed load is expected to log. The picture loaded before must not
    // survive the failure, which the next line checks.
    katest::quietly([&] { EXPECT_FALSE(tiled.load((dir + "/missing.png").c_str())); });
    EXPECT_FALSE(tiled.isLoaded());

    // Through the registry, as the surfaces get it.
    KaIntrusivePtr<KaTiledTexture> shared =
        KaResourceManager::instance()->getResource<KaTiledTexture>(KaPath(path.c_str()));
    // The registry is asked by path alone and has to hand back a tiled texture that it has already
    // loaded from the file.
    ASSERT_FALSE(shared.isNull());
    EXPECT_TRUE(shared->isLoaded());
}
