/*
 * Pins down how KaImage and KaPalette create, address, copy, serialise and load their data, mostly
 * against literal bytes worked out by hand. The tests run from plain creation through pixel
 * access, rectangle copies and the serialised form to palettes and files decoded from disk.
 * Refused input is checked twice over: the call must return false, and the image must end up empty
 * even if it held a picture before. Log lines are part of the expected behaviour in many tests, so
 * stdout is captured around those calls. Tests that change the KaCore singleton put its settings
 * back.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "KaCodecFuzzFixture.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "codec/KaPalette.h"
#include "KaTestSupport.h"

using katest::BmpFile;
using katest::Bytes;
using katest::TgaFile;
using katest::wordAt;
using katest::writeFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A 2 x 2 RGB TGA: bottom row red, blue; top row green, white.
Bytes smallTga()
{
    TgaFile t;
    t.width = 2;
    t.height = 2;
    t.depth = 24;
    // TGA stores blue, green, red, so 0, 0, 255 is a red pixel. The loading test expects this
    // first stored row as row 0 of the image.
    t.pixels = {0, 0, 255, 255, 0, 0, 0, 255, 0, 255, 255, 255};
    return t.bytes();
}

// Fills a format-5 image with distinct bytes: pixel (x, y) = (x, y, x + y).
void paintRgb(KaImage& image)
{
    // Runs over the buffer, not just the picture, so margin pixels are painted too. The casts wrap
    // at 256: column 300 gets red 44.
    for (uint32_t y = 0; y < image.bufferHeight(); ++y)
        for (uint32_t x = 0; x < image.bufferWidth(); ++x)
            image.setPixel(int(x), int(y), KaColor(uint8_t(x), uint8_t(y), uint8_t(x + y), 255));
}

// Switches the core's variant search for one test.
class VariantsSwitch
{
public:
    // The old value is saved in the initialiser, before the body overwrites it. The setting lives
    // in a singleton that other tests share, and the destructor restores it even when an ASSERT
    // leaves the test early.
    explicit VariantsSwitch(bool on) : m_saved(KaCore::instance()->variantsEnabled)
    {
        KaCore::instance()->variantsEnabled = on;
    }
    ~VariantsSwitch() { KaCore::instance()->variantsEnabled = m_saved; }

private:
    bool m_saved;
};

} // namespace

// --------------------------------------------------------------- creation

TEST(KaImage, StartsEmpty)
{
    KaImage image;
    EXPECT_EQ(image.format(), KaImage::None);
    EXPECT_EQ(image.width() + image.height() + image.bufferWidth() + image.bufferHeight(), 0u);
    EXPECT_EQ(image.leftBorder + image.rightBorder + image.bottomBorder + image.topBorder, 0);
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_TRUE(image.secondFlag);
    EXPECT_FALSE(image.firstFlag);
    EXPECT_FALSE(image.isChanged());
    EXPECT_FALSE(image.verticalFlip);
}

TEST(KaImage, BitsPerPixelAndAllocationTables)
{
    // Both tables are indexed by format number. They differ for formats 8 to 12 and 14, which have
    // fewer than 8 bits per pixel but are still allocated 8.
    const uint32_t bits[] = {8, 8, 8, 16, 16, 24, 32, 24, 2, 2, 4, 4, 4, 8, 0};
    const uint32_t alloc[] = {8, 8, 8, 16, 16, 24, 32, 24, 8, 8, 8, 8, 8, 8, 8};
    for (int f = 0; f < 15; ++f) {
        EXPECT_EQ(KaImage::bitsPerPixel(f), bits[f]) << f;
        EXPECT_EQ(KaImage::allocationBits(f), alloc[f]) << f;
    }
    // One step past either end of the table must give 0 rather than read outside it.
    EXPECT_EQ(KaImage::bitsPerPixel(15), 0u);
    EXPECT_EQ(KaImage::bitsPerPixel(-1), 0u);
}

TEST(KaImage, CreateAllocatesByTheCoarseRule)
{
    // The expected bytes are buffer width times buffer height times allocation bits over 8: 4 * 4
    // * 3 = 48 for the first case. Format 11 has 4 bits per pixel but gets 256 * 256 = 65536, a
    // full byte each.
    struct Case { int format; uint32_t w, h, bw, bh; uint64_t bytes; };
    const Case cases[] = {
        {5, 3, 2, 4, 4, 48}, {11, 256, 256, 256, 256, 65536}, {14, 10, 10, 10, 10, 100},
        {6, 0, 0, 0, 0, 0}, {3, 5, 1, 5, 1, 10}, {6, 2, 2, 2, 2, 16},
    };
    for (const Case& c : cases) {
        KaImage image;
        EXPECT_TRUE(image.create(c.format, c.w, c.h, c.bw, c.bh));
        EXPECT_EQ(image.byteSize(), c.bytes) << c.format;
        // A picture of size zero is created successfully but owns no block.
        EXPECT_EQ(image.pixels() != nullptr, c.bytes > 0);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bufferWidth(), c.bw);
        // New blocks are zeroed.
        for (uint64_t i = 0; i < c.bytes; ++i)
            ASSERT_EQ(image.pixels()[i], 0) << c.format;
    }
    KaImage image;
    image.create(5, 3, 2, 4, 4);
    image.pixels()[9] = 7;  // pixel (3, 0), a margin pixel
    // Byte 9 is the red byte of column 3 (3 * 3). The picture is 3 wide and the buffer 4, so
    // getPixel is bounded by the buffer and not by the picture.
    EXPECT_EQ(image.getPixel(KaVector2s32(3, 0)).r, 7);
}

TEST(KaImage, CreateResetsBordersAndReplacesTheBlock)
{
    KaImage image;
    image.create(6, 4, 4);
    image.leftBorder = 3;
    image.topBorder = 2;
    image.create(5, 2, 2);
    EXPECT_EQ(image.leftBorder + image.topBorder, 0);
    // Without buffer sizes the buffer equals the picture: 2 * 2 * 3 = 12 bytes, with nothing left
    // of the earlier 64-byte block.
    EXPECT_EQ(image.byteSize(), 12u);
    image.clear();
    EXPECT_EQ(image.format(), KaImage::None);
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_EQ(image.width(), 0u);
}

TEST(KaImage, BufferSmallerThanPictureIsEnlarged)
{
    KaImage image;
    CaptureStdout();
    EXPECT_TRUE(image.create(5, 10, 10, 8, 8));
    EXPECT_EQ(GetCapturedStdout(), "KaImage::create: Buffer size smaller than size\n");
    EXPECT_EQ(image.bufferWidth(), 10u);
    EXPECT_EQ(image.bufferHeight(), 10u);
    // 10 * 10 * 3 bytes: each buffer side was raised to the picture's side, which is what makes
    // the write to (9, 9) below valid.
    EXPECT_EQ(image.byteSize(), 300u);
    image.setPixel(9, 9, KaColor(1, 2, 3, 4));
    // Format 5 stores no alpha, so the 4 that was written reads back as 255.
    EXPECT_EQ(image.getPixel(KaVector2s32(9, 9)), KaColor(1, 2, 3, 255));
}

TEST(KaImage, CreateRefusesUnknownFormatsAndHugeSizes)
{
    struct Case { int format; uint32_t w, h, bw, bh; };
    // The cases cover format numbers on both sides of the range, one side too long with the other
    // at 1, an area that is too large, and sides of 0xFFFFFFFF whose byte count does not fit in 64
    // bits. In the last case the buffer is tiny and the picture is what must be refused.
    const Case cases[] = {
        {15, 1, 1, 1, 1}, {-1, 1, 1, 1, 1}, {6, 40000, 1, 40000, 1}, {6, 1, 1, 1, 40000},
        {6, 20000, 20000, 20000, 20000}, {5, 1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {14, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1},
    };
    for (const Case& c : cases) {
        KaImage image;
        // Starting from a real picture shows that a refusal also drops the old block instead of
        // leaving it behind.
        image.create(5, 2, 2);
        CaptureStdout();
        EXPECT_FALSE(image.create(c.format, c.w, c.h, c.bw, c.bh)) << c.format << " " << c.w;
        EXPECT_NE(GetCapturedStdout().find("KaImage::create"), std::string::npos);
        EXPECT_EQ(image.pixels(), nullptr);
        EXPECT_EQ(image.format(), KaImage::None);
        EXPECT_EQ(image.width(), 0u);
    }
    // The largest pictures of the game, and no more.
    EXPECT_TRUE(KaImage::isSizeAllowed(6, 4096, 4096));
    EXPECT_FALSE(KaImage::isSizeAllowed(6, 4096, 4097));
    // The limit applies to each side, and also to format 14, whose pixels count as 0 bits.
    EXPECT_FALSE(KaImage::isSizeAllowed(14, 4097, 1));
}

// ---------------------------------------------------------- pixel access

TEST(KaImage, GetPixelByFormat)
{
    struct Case { int format; Bytes stored; KaColor expected; };
    // Format 7 stores its channels in reverse order and 13 spreads one byte over red, green and
    // blue. Formats 0 and 3 read as opaque black whatever is stored, which is why the 16-bit tests
    // look at the raw word through wordAt instead.
    const Case cases[] = {
        {7, {1, 2, 3}, KaColor(3, 2, 1, 255)},
        {13, {200}, KaColor(200, 200, 200, 255)},
        {0, {99}, KaColor(0, 0, 0, 255)},
        {5, {1, 2, 3}, KaColor(1, 2, 3, 255)},
        {6, {1, 2, 3, 4}, KaColor(1, 2, 3, 4)},
        {3, {0xFF, 0xFF}, KaColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        KaImage image;
        image.create(c.format, 2, 2);
        // The bytes are placed directly, not through setPixel, so a matching mistake in reading
        // and writing cannot hide itself.
        std::memcpy(image.pixelAddress(1, 1), c.stored.data(), c.stored.size());
        EXPECT_EQ(image.getPixel(KaVector2s32(1, 1)), c.expected) << c.format;
        EXPECT_TRUE(image.isChanged());
    }
}

TEST(KaImage, PixelAccessOutsideTheBufferIsHarmless)
{
    KaImage image;
    image.create(5, 2, 2);
    image.fill(9, 9, 9, 9);
    // One step past each of the four edges, then a point far away.
    const KaVector2s32 outside[] = {{2, 0}, {0, 2}, {-1, 0}, {0, -1}, {100000, 100000}};
    for (const KaVector2s32& p : outside) {
        EXPECT_EQ(image.getPixel(p), KaColor(0, 0, 0, 255));
        image.setPixel(p.x, p.y, KaColor(1, 1, 1, 1));
    }
    // All four pixels still hold the fill colour, so none of the outside writes landed in the
    // block. The alpha of 0 in the query does not matter, as format 5 stores none.
    EXPECT_EQ(image.countPixels(KaColor(9, 9, 9, 0)), 4u);
    KaImage empty;
    EXPECT_EQ(empty.getPixel(KaVector2s32(0, 0)), KaColor(0, 0, 0, 255));
    empty.setPixel(0, 0, KaColor(1, 1, 1, 1));
    EXPECT_EQ(empty.pixelAddress(0, 0), nullptr);
}

TEST(KaImage, SetPixelByFormat)
{
    struct Case { int format; Bytes expected; };
    const KaColor color(10, 20, 31, 40);
    // Three different channel values make a swapped order visible: format 7 expects 31, 20, 10.
    // Formats 0 and 4 keep the zero bytes from create, since setPixel does not store a colour in
    // them.
    const Case cases[] = {
        {13, {20}}, {5, {10, 20, 31}}, {6, {10, 20, 31, 40}}, {7, {31, 20, 10}}, {0, {0}}, {4, {0, 0}},
    };
    for (const Case& c : cases) {
        KaImage image;
        image.create(c.format, 3, 2);
        // (2, 1) is the last pixel of the 3 x 2 buffer, so the address calculation is tested at
        // its upper end.
        image.setPixel(2, 1, color);
        const uint8_t* p = image.pixelAddress(2, 1);
        EXPECT_EQ(Bytes(p, p + c.expected.size()), c.expected) << c.format;
    }
}

TEST(KaImage, GeneralSetPixelWritesAnotherBlockInThisFormat)
{
    KaImage image;
    // The image lends just its format here; its own 1 x 1 size must not limit the write into the 3
    // x 2 block.
    image.create(6, 1, 1);
    uint8_t atlas[3 * 2 * 4] = {};
    image.setPixel(atlas, 1, 1, KaVector2s32(3, 2), KaColor(1, 2, 3, 4));
    // Pixel (1, 1) of a block 3 wide starts at (1 * 3 + 1) * 4 = 16.
    EXPECT_EQ(Bytes(atlas + 16, atlas + 20), (Bytes{1, 2, 3, 4}));
    image.setPixel(atlas, 3, 0, KaVector2s32(3, 2), KaColor(9, 9, 9, 9));  // outside: nothing
    image.setPixel(nullptr, 0, 0, KaVector2s32(3, 2), KaColor(9, 9, 9, 9));
    int nonZero = 0;
    for (uint8_t b : atlas)
        nonZero += b != 0;
    // The four bytes of the first write and no others: x = 3 would otherwise have spilled into the
    // next row or past the end.
    EXPECT_EQ(nonZero, 4);
    EXPECT_TRUE(image.isChanged());
}

TEST(KaImage, FillCoversTheWholeBufferForSixteenAndTrueColourFormats)
{
    KaImage image;
    // The picture is 2 x 2 but the loop below checks all 4 x 3 buffer pixels, so fill must reach
    // the margin.
    image.create(4, 2, 2, 4, 3);
    image.fill(255, 0, 0, 255);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            ASSERT_EQ(wordAt(image, x, y), 0x001F);
    image.create(3, 1, 1);
    image.fill(0, 0, 255, 0);
    // Red sits in the low five bits and blue in bits 10 to 14. 255 becomes 31 in five bits, which
    // gives 0x001F for red and 31 << 10 = 0x7C00 for blue.
    EXPECT_EQ(wordAt(image, 0, 0), 0x7C00);
    image.create(6, 2, 1);
    image.fill(1, 2, 3, 4);
    EXPECT_EQ(image.getPixel(KaVector2s32(1, 0)), KaColor(1, 2, 3, 4));

    // fill does not write these formats, so the zeros from create must still be there.
    for (int format : {13, 7, 0}) {
        image.create(format, 2, 2);
        image.fill(50, 60, 70, 80);
        for (uint64_t i = 0; i < image.byteSize(); ++i)
            ASSERT_EQ(image.pixels()[i], 0) << format;
    }
}

TEST(KaImage, CountPixelsWithinThePicture)
{
    KaImage image;
    image.create(5, 2, 2, 4, 4);
    image.fill(1, 2, 3, 0);
    image.setPixel(1, 1, KaColor(7, 7, 7, 255));
    // The 4 x 4 buffer holds 15 matching pixels, but counting stops at the 2 x 2 picture: 4 minus
    // the changed one is 3.
    EXPECT_EQ(image.countPixels(KaColor(1, 2, 3, 0)), 3u);
    EXPECT_EQ(image.countPixels(KaColor(1, 2, 3, 99)), 3u);

    image.create(6, 2, 1);
    image.fill(1, 2, 3, 4);
    EXPECT_EQ(image.countPixels(KaColor(1, 2, 3, 4)), 2u);
    // Format 6 stores alpha, so a difference in alpha alone makes a pixel not match, unlike format
    // 5 above.
    EXPECT_EQ(image.countPixels(KaColor(1, 2, 3, 5)), 0u);

    image.create(13, 2, 2);
    // The block is all zeros, yet the answer is 0, because format 13 is not counted at all.
    EXPECT_EQ(image.countPixels(KaColor(0, 0, 0, 0)), 0u);
}

// ----------------------------------------------------- rectangle copies

TEST(KaImage, CopyRectCutsATileOutOfALargerPicture)
{
    KaImage source;
    source.create(5, 400, 300);
    paintRgb(source);
    KaImage tile;
    // The points are the origin in the source, then the offset in the target, then the size.
    // Columns 300 to 555 are asked for and the source ends at 399, so 100 columns are really
    // copied.
    tile.copyRect(source, KaVector2s32(300, 0), KaVector2s32(0, 0), KaVector2s32(256, 256));
    EXPECT_EQ(tile.format(), 5);
    EXPECT_EQ(tile.width(), 256u);
    EXPECT_EQ(tile.height(), 256u);
    EXPECT_EQ(tile.getPixel(KaVector2s32(0, 0)), KaColor(44, 0, 44, 255));    // column 300
    // This is source pixel (399, 255), the last one copied in its row: 399 - 256 = 143 for red,
    // and 399 + 255 = 654, which wraps to 142, for blue.
    EXPECT_EQ(tile.getPixel(KaVector2s32(99, 255)), KaColor(143, 255, 142, 255));
    // Columns beyond the source stay as created (zero).
    EXPECT_EQ(tile.getPixel(KaVector2s32(100, 0)), KaColor(0, 0, 0, 255));
    EXPECT_TRUE(source.isChanged());
}

TEST(KaImage, CopyRectAtAnOffsetMakesRoomForTheOffset)
{
    KaImage source;
    source.create(5, 4, 4);
    paintRgb(source);
    KaImage target;
    target.copyRect(source, KaVector2s32(1, 1), KaVector2s32(2, 3), KaVector2s32(3, 2));
    // The new target must hold offset plus size: 2 + 3 columns and 3 + 2 rows.
    EXPECT_EQ(target.width(), 5u);
    EXPECT_EQ(target.height(), 5u);
    EXPECT_EQ(target.getPixel(KaVector2s32(2, 3)), KaColor(1, 1, 2, 255));
    // The far corner of the copy, source (3, 2), lands on the last pixel of the target.
    EXPECT_EQ(target.getPixel(KaVector2s32(4, 4)), KaColor(3, 2, 5, 255));
    EXPECT_EQ(target.getPixel(KaVector2s32(1, 3)), KaColor(0, 0, 0, 255));

    // A large enough target of the same format keeps its size and pixels.
    KaImage big;
    big.create(5, 8, 8);
    big.fill(9, 9, 9, 9);
    // 6 + 2 = 8 fits exactly, so the target must not be created anew; that would wipe the 9s
    // checked below.
    big.copyRect(source, KaVector2s32(0, 0), KaVector2s32(6, 6), KaVector2s32(2, 2));
    EXPECT_EQ(big.width(), 8u);
    EXPECT_EQ(big.getPixel(KaVector2s32(0, 0)), KaColor(9, 9, 9, 255));
    EXPECT_EQ(big.getPixel(KaVector2s32(7, 7)), KaColor(1, 1, 2, 255));
}

TEST(KaImage, CopyRectIgnoresOriginsBeyondTheSourceAndNegativeOffsets)
{
    KaImage source;
    source.create(5, 4, 4);
    struct Case { KaVector2s32 origin, offset, size; };
    // Origins one past the source's edge, negative offsets and a negative size. Each must be
    // turned away before the target is created, so the target stays without format or block.
    const Case cases[] = {
        {{5, 0}, {0, 0}, {1, 1}}, {{0, 5}, {0, 0}, {1, 1}}, {{0, 0}, {-1, 0}, {1, 1}},
        {{0, 0}, {0, -1}, {1, 1}}, {{0, 0}, {0, 0}, {-1, 1}},
    };
    for (const Case& c : cases) {
        KaImage target;
        target.copyRect(source, c.origin, c.offset, c.size);
        EXPECT_EQ(target.format(), KaImage::None);
        EXPECT_EQ(target.pixels(), nullptr);
    }
    // An origin right at the edge copies nothing but still shapes the target.
    KaImage target;
    // Origin 4 equals the source width and is still accepted, whereas 5 above is not. The target
    // is created at the requested size with no pixels to copy.
    target.copyRect(source, KaVector2s32(4, 0), KaVector2s32(0, 0), KaVector2s32(2, 2));
    EXPECT_EQ(target.width(), 2u);
}

TEST(KaImage, CopyRectOntoItself)
{
    KaImage image;
    image.create(5, 4, 1);
    paintRgb(image);
    // Source and target overlap by two columns. Columns 0, 1, 2 must arrive at 1, 2, 3; a plain
    // forward copy would overwrite column 1 before reading it and smear column 0 along the row.
    image.copyRect(image, KaVector2s32(0, 0), KaVector2s32(1, 0), KaVector2s32(3, 1));
    EXPECT_EQ(image.getPixel(KaVector2s32(3, 0)), KaColor(2, 0, 2, 255));
    // A copy that would need a bigger image is ignored rather than freeing its source.
    image.copyRect(image, KaVector2s32(0, 0), KaVector2s32(3, 0), KaVector2s32(3, 1));
    // Offset 3 plus size 3 would need 6 columns. Creating that image would release the very block
    // being read, so the width must still be 4.
    EXPECT_EQ(image.width(), 4u);
}

// ------------------------------------------------------------- copies

TEST(KaImage, CopyIsANewResourceWithItsOwnPixels)
{
    KaImage source;
    source.setPath("dir/pic.png");
    source.create(6, 2, 2, 4, 2);
    source.fill(1, 2, 3, 4);
    source.leftBorder = 1;
    source.topBorder = 2;
    source.verticalFlip = true;
    source.firstFlag = true;
    source.secondFlag = false;

    KaImage copy(source);
    char expected[256];
    // The copy's name is the source's stem, then _cpy and the copy's own address, then the
    // extension. The expected text can therefore be built just after the copy exists.
    std::snprintf(expected, sizeof expected, "dir/pic_cpy%p.png", static_cast<const void*>(&copy));
    EXPECT_STREQ(copy.resourcePath().c_str(), expected);
    EXPECT_EQ(copy.bufferWidth(), 4u);
    EXPECT_EQ(copy.byteSize(), source.byteSize());
    EXPECT_NE(copy.pixels(), source.pixels());
    // Compares the whole block, so the two margin columns must be copied along with the picture.
    EXPECT_EQ(std::memcmp(copy.pixels(), source.pixels(), size_t(source.byteSize())), 0);
    EXPECT_EQ(copy.leftBorder, 1);
    EXPECT_EQ(copy.topBorder, 2);
    EXPECT_TRUE(copy.verticalFlip);
    EXPECT_TRUE(copy.firstFlag);
    EXPECT_FALSE(copy.secondFlag);

    KaImage empty;
    KaImage emptyCopy(empty);
    EXPECT_EQ(emptyCopy.pixels(), nullptr);
}

TEST(KaImage, ExtendEdgesRepeatsTheLastColumnAndRow)
{
    KaImage image;
    // Format 13 uses one byte per pixel and rows are 4 bytes apart, so indexes 4 and 5 below are
    // the start of row 1.
    image.create(13, 2, 2, 4, 3);
    image.pixels()[0] = 1;
    image.pixels()[1] = 2;
    image.pixels()[4] = 3;
    image.pixels()[5] = 4;
    image.extendEdges(2, 2);
    const uint8_t* p = image.pixels();
    // Columns are extended first in effect: row 0 becomes 1 2 2 2 and row 1 becomes 3 4 4 4. Row 2
    // then repeats the extended row 1, which also gives the corner its value of 4.
    EXPECT_EQ(Bytes(p, p + 12), (Bytes{1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4}));
}

// ------------------------------------------------------- serialised form

TEST(KaImage, SerializedFormWritesThePictureRowsOnly)
{
    KaImage image;
    image.create(5, 2, 2, 4, 4);
    paintRgb(image);
    KaStream stream;
    // 14 header bytes plus 2 * 2 * 3 pixel bytes; the margin of the 4 x 4 buffer is left out.
    EXPECT_EQ(image.serialize(stream), 26u);
    ASSERT_EQ(stream.size(), 26u);
    const uint8_t* d = stream.data();
    // The header is firstFlag and secondFlag as one byte each, then format, width and height as
    // 32-bit little-endian numbers.
    EXPECT_EQ(Bytes(d, d + 14), (Bytes{0, 1, 5, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}));
    // Pixels (0, 0), (1, 0), (0, 1), (1, 1) in that order. Reading straight through the block
    // would have given (2, 0) as the third.
    EXPECT_EQ(Bytes(d + 14, d + 26), (Bytes{0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 2}));

    KaImage compressed;
    compressed.create(10, 4, 4);
    KaStream other;
    // The image owns a block, but a format with less than 8 bits per pixel writes just its header.
    EXPECT_EQ(compressed.serialize(other), 14u);
    EXPECT_EQ(other.size(), 14u);
}

TEST(KaImage, SerializedFormRoundTripsInBothStreamModes)
{
    KaImage image;
    image.create(6, 3, 2);
    image.fill(10, 20, 30, 40);
    image.setPixel(2, 1, KaColor(1, 2, 3, 4));
    image.firstFlag = true;
    for (bool text : {false, true}) {
        KaStream stream;
        stream.setTextMode(text);
        image.serialize(stream);
        // Whatever serialize does while writing, the stream's mode must afterwards be what the
        // caller set.
        EXPECT_EQ(stream.textMode, text);
        stream.seek(0);
        KaImage back;
        ASSERT_TRUE(back.deserialize(stream));
        EXPECT_EQ(back.format(), 6);
        EXPECT_EQ(back.width(), 3u);
        EXPECT_EQ(back.height(), 2u);
        EXPECT_TRUE(back.firstFlag);
        EXPECT_TRUE(back.secondFlag);
        EXPECT_EQ(back.getPixel(KaVector2s32(2, 1)), KaColor(1, 2, 3, 4));
        EXPECT_EQ(back.getPixel(KaVector2s32(0, 0)), KaColor(10, 20, 30, 40));
    }
}

TEST(KaImage, DeserializeRefusesBadFormatsAndSizesBeyondTheStream)
{
    // Writes the same 14 bytes as serialize, with both flags set, so that each field can be given
    // a value serialize would not produce.
    auto header = [](uint32_t format, uint32_t w, uint32_t h) {
        KaStream s;
        s.writeByte(1);
        s.writeByte(1);
        s.writeUInt32(format);
        s.writeUInt32(w);
        s.writeUInt32(h);
        return s;
    };
    struct Case { uint32_t format, w, h, extraBytes; };
    // 0xFFFFFFFF is -1 as a signed format. The {5, 2, 2, 11} case is one byte short of the 12 it
    // needs. For 0x10000 x 0x10000 the true size is 2^34 bytes, which would be 0 in 32 bits and
    // seem to fit, so the check needs wider arithmetic.
    const Case cases[] = {
        {15, 1, 1, 3}, {0xFFFFFFFFu, 1, 1, 3}, {5, 2, 2, 11}, {6, 0x10000, 0x10000, 16},
        {5, 0xFFFFFFFFu, 0xFFFFFFFFu, 16},
        // Formats without pixel bytes carry nothing to fill their block: only
        // the picture limits bound it (15 bytes once asked for 1 GB).
        {14, 32768, 32768, 1}, {10, 32768, 32768, 1}, {8, 4097, 1, 0}, {12, 1, 4097, 0},
    };
    for (const Case& c : cases) {
        KaStream s = header(c.format, c.w, c.h);
        for (uint32_t i = 0; i < c.extraBytes; ++i)
            s.writeByte(7);
        s.seek(0);
        KaImage image;
        // The image holds a picture beforehand, so the checks below show that a refusal also
        // empties it.
        image.create(5, 1, 1);
        CaptureStdout();
        EXPECT_FALSE(image.deserialize(s)) << c.format << " " << c.w;
        EXPECT_NE(GetCapturedStdout().find("KaImage::deserialize"), std::string::npos);
        EXPECT_EQ(image.pixels(), nullptr);
        EXPECT_EQ(image.format(), KaImage::None);
    }
    KaStream shortHeader;
    // Five bytes in all where the header takes 14, so the data ends among the header fields.
    shortHeader.writeByte(1);
    shortHeader.writeUInt32(5);
    shortHeader.seek(0);
    KaImage image;
    CaptureStdout();
    EXPECT_FALSE(image.deserialize(shortHeader));
    GetCapturedStdout();

    KaStream exact = header(5, 2, 2);
    for (int i = 0; i < 12; ++i)
        exact.writeByte(uint8_t(i));
    exact.seek(0);
    // Exactly 12 pixel bytes are enough, and the image that was just refused can be used again.
    // Pixel (1, 1) begins at byte 9.
    ASSERT_TRUE(image.deserialize(exact));
    EXPECT_EQ(image.getPixel(KaVector2s32(1, 1)), KaColor(9, 10, 11, 255));
}

// --------------------------------------------------------------- palettes

TEST(KaPalette, CreateSizesAndFormats)
{
    // 256 entries of 2, 2, 3 and 4 bytes for formats 0 to 3. Other numbers get no table, though
    // format() still reports what was asked for.
    const uint32_t sizes[] = {512, 512, 768, 1024, 0, 0};
    const int formats[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        KaPalette palette;
        palette.create(formats[i]);
        EXPECT_EQ(palette.byteSize(), sizes[i]);
        EXPECT_EQ(KaPalette::byteSize(formats[i]), sizes[i]);
        EXPECT_EQ(palette.entries() != nullptr, sizes[i] > 0);
        EXPECT_EQ(palette.format(), formats[i]);
    }
    KaPalette palette;
    EXPECT_EQ(palette.entries(), nullptr);
    EXPECT_FALSE(palette.load("anything.pal"));
    palette.setColor(3, KaColor(1, 2, 3, 4));  // no entries: nothing
    palette.create(2);
    palette.clear();
    EXPECT_EQ(palette.entries(), nullptr);
}

TEST(KaPalette, SetColorByFormat)
{
    struct Case { int format; size_t at; Bytes expected; };
    // The offset is 5 times the entry size: 10, 15 or 20. Formats 0 and 1 hold red in the low five
    // bits, so 0x001F is stored low byte first.
    const Case cases[] = {
        {1, 10, {0x1F, 0x00}}, {0, 10, {0x1F, 0x00}}, {2, 15, {255, 0, 0}}, {3, 20, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        KaPalette palette;
        palette.create(c.format);
        palette.setColor(5, KaColor(255, 0, 0, 255));
        const uint8_t* e = palette.entries();
        EXPECT_EQ(Bytes(e + c.at, e + c.at + c.expected.size()), c.expected) << c.format;
    }
    KaPalette blue;
    blue.create(0);
    blue.setColor(255, KaColor(0, 0, 255, 0));
    // The last entry starts at 255 * 2 = 510, and blue is 0x7C00, again low byte first.
    EXPECT_EQ(Bytes(blue.entries() + 510, blue.entries() + 512), (Bytes{0x00, 0x7C}));
}

TEST(KaPalette, SerializedFormChecksTheCountAgainstTheFormat)
{
    KaPalette palette;
    palette.create(2);
    palette.setColor(1, KaColor(7, 8, 9, 0));
    KaStream stream;
    // A 32-bit byte count of 768, followed by the 768 bytes of the table.
    EXPECT_EQ(palette.serialize(stream), 772u);
    stream.seek(0);

    KaPalette back;
    back.create(2);
    ASSERT_TRUE(back.deserialize(stream));
    EXPECT_EQ(Bytes(back.entries() + 3, back.entries() + 6), (Bytes{7, 8, 9}));

    // A palette of another format refuses the table and keeps its entries.
    stream.seek(0);
    KaPalette other;
    other.create(3);
    other.setColor(0, KaColor(1, 1, 1, 1));
    CaptureStdout();
    // The stored count is 768 and a format 3 palette needs 1024, so the table is refused before
    // its entries are touched.
    EXPECT_FALSE(other.deserialize(stream));
    EXPECT_NE(GetCapturedStdout().find("KaPalette::deserialize"), std::string::npos);
    EXPECT_EQ(other.byteSize(), 1024u);
    EXPECT_EQ(other.entries()[0], 1);

    // A truncated table is refused too.
    KaStream cut;
    // The count fits the format this time, but 100 bytes follow instead of 768. The count alone
    // must not be enough to accept the table.
    cut.writeUInt32(768);
    cut.write(stream.data() + 4, 100);
    cut.seek(0);
    CaptureStdout();
    EXPECT_FALSE(back.deserialize(cut));
    GetCapturedStdout();
    EXPECT_EQ(back.entries()[3], 7);
}

// --------------------------------------------------------------- loading

TEST(KaImageLoad, ExtensionsSupported)
{
    struct Case { const char* path; bool supported; bool logs; };
    // Letter case is ignored, and .zlib is accepted after jpg and jpeg but not after pvr. Several
    // paths have dots in folder names, such as ./v1.2/a.png or /home/u/.cache/x: only the file
    // name may decide. BMP is supported but logs a warning.
    const Case cases[] = {
        {"photo.Bmp", true, true}, {"a.tga", true, false}, {"a.PNG", true, false},
        {"a.jpg", true, false}, {"a.jpeg", true, false}, {"a.jpg.zlib", true, false},
        {"a.JPEG.ZLIB", true, false}, {"a.pvr.zlib", false, false},
        {"a.pvr", true, false}, {"old.PVR", true, false}, {"./v1.2/a.pvr", true, false},
        {"a.pvr/x", false, false}, {"walk.anim", false, false},
        {"../pics/a.jpg.zlib", true, false}, {"./v1.2/a.png", true, false},
        {"../a", false, false}, {"/home/u/.cache/x", false, false},
        {"a.gif", false, false}, {"noext", false, false},
    };
    for (const Case& c : cases) {
        CaptureStdout();
        EXPECT_EQ(KaImage::isExtensionSupported(c.path), c.supported) << c.path;
        const std::string log = GetCapturedStdout();
        if (c.logs) {
            EXPECT_EQ(log, "[KaImage::isExtensionSupported] Le format BMP est deprecated, l'image "
                           "risque d'etre a l'envers\n");
        } else {
            EXPECT_EQ(log, "") << c.path;
        }
    }
}

TEST(KaImageLoad, WrongTypeLeavesAnEmptyImageNamedAfterThePath)
{
    KaCore::instance();  // its first creation logs the language
    KaImage image;
    image.create(5, 2, 2);
    CaptureStdout();
    EXPECT_FALSE(image.load("a/b.gif"));
    EXPECT_EQ(GetCapturedStdout(), "[KaImage::load] wrong img type\n");
    EXPECT_EQ(image.format(), KaImage::None);
    EXPECT_EQ(image.pixels(), nullptr);
    // The path is kept even though loading failed, so the image can still be identified by it.
    EXPECT_STREQ(image.resourcePath().c_str(), "a/b.gif");
}

TEST(KaImageLoad, DecodesTgaAndBmpFiles)
{
    const std::string dir = katest::freshDir(katest::testName());
    writeFile(dir + "/pic.TGA", smallTga());
    BmpFile b;
    b.width = 1;
    b.height = 2;
    b.bitsPerPixel = 24;
    // A row of 3 bytes has to be padded to 4 in a BMP file. The checks below expect the first
    // stored row as row 0, and its bytes 1, 2, 3, in blue, green, red order, as colour 3, 2, 1.
    b.data = BmpFile::padRows({{1, 2, 3}, {4, 5, 6}});
    writeFile(dir + "/pic.bmp", b.bytes());

    KaImage image;
    ASSERT_TRUE(image.load((dir + "/pic.TGA").c_str()));
    EXPECT_EQ(image.format(), KaImage::RGB);
    EXPECT_EQ(image.width(), 2u);
    EXPECT_EQ(image.getPixel(KaVector2s32(0, 0)), KaColor(255, 0, 0, 255));
    EXPECT_EQ(image.getPixel(KaVector2s32(1, 0)), KaColor(0, 0, 255, 255));
    EXPECT_EQ(image.getPixel(KaVector2s32(0, 1)), KaColor(0, 255, 0, 255));
    EXPECT_STREQ(image.resourcePath().c_str(), (dir + "/pic.TGA").c_str());

    ASSERT_TRUE(image.load((dir + "/pic.bmp").c_str()));
    EXPECT_EQ(image.height(), 2u);
    EXPECT_EQ(image.getPixel(KaVector2s32(0, 0)), KaColor(3, 2, 1, 255));
    EXPECT_EQ(image.getPixel(KaVector2s32(0, 1)), KaColor(6, 5, 4, 255));
}

TEST(KaImageLoad, FailedDecodingLeavesNoHalfMadePicture)
{
    const std::string dir = katest::freshDir(katest::testName());
    // A run-length TGA whose packets stop half-way: the header promises more
    // than the data holds.
    TgaFile t;
    t.imageType = 10;
    t.width = 128;
    t.height = 2;
    t.depth = 24;
    // 0xFF is a run of 0x7F + 1 = 128 pixels, which fills the first row. 0x05 then announces 6
    // literal pixels, or 18 bytes, but four follow.
    t.pixels = {0xFF, 1, 2, 3, 0x05, 4, 5, 6, 7};
    writeFile(dir + "/cut.tga", t.bytes());
    // An RLE8 bitmap: opens, but its pixels cannot be decoded.
    BmpFile b;
    b.width = 4;
    b.height = 1;
    b.bitsPerPixel = 8;
    b.compression = 1;
    b.data.assign(4, 0);
    writeFile(dir + "/rle.bmp", b.bytes());

    for (const char* name : {"/cut.tga", "/rle.bmp"}) {
        KaImage image;
        // A 4 x 4 picture is in place first, so neither it nor a partly decoded one may be left
        // after the failure.
        image.create(6, 4, 4);
        CaptureStdout();
        EXPECT_FALSE(image.load((dir + name).c_str())) << name;
        EXPECT_NE(GetCapturedStdout().find("[KaImage::load]"), std::string::npos) << name;
        EXPECT_EQ(image.format(), KaImage::None) << name;
        EXPECT_EQ(image.pixels(), nullptr) << name;
        EXPECT_EQ(image.width(), 0u) << name;
    }
}

TEST(KaImageLoad, MissingFileFailsThroughTheCodec)
{
    VariantsSwitch variants(true);
    KaImage image;
    CaptureStdout();
    EXPECT_FALSE(image.load("no/such/file.tga"));
    // The message comes from the TGA codec and names the path as it was given, so a missing file
    // is noticed there and not by the extension check.
    EXPECT_NE(GetCapturedStdout().find("[KaTga::loadFile] Le fichier : no/such/file.tga n'existe pas.\n"),
              std::string::npos);
    EXPECT_EQ(image.pixels(), nullptr);
}

TEST(KaImageLoad, LanguageAndEnglishFoldersAreSearchedWithoutVariants)
{
    VariantsSwitch variants(false);
    KaCore* core = KaCore::instance();
    // Kept by value so that the language can be put back at the end; VariantsSwitch restores just
    // its own setting.
    const KaString savedLanguage = core->language();
    CaptureStdout();
    core->setLanguage("fr");

    const std::string dir = katest::freshDir(katest::testName());
    // The files exist in the language folders and not in dir itself, so a successful load proves
    // that a folder was searched.
    writeFile(dir + "/fr/only.tga", smallTga());
    writeFile(dir + "/en/english.tga", smallTga());

    KaImage image;
    EXPECT_TRUE(image.load((dir + "/only.tga").c_str()));
    EXPECT_EQ(image.width(), 2u);
    // The image is named after the requested path, without the fr folder where the file was found.
    EXPECT_STREQ(image.resourcePath().c_str(), (dir + "/only.tga").c_str());
    // There is no fr copy of this one, so the search has to go on to the en folder.
    EXPECT_TRUE(image.load((dir + "/english.tga").c_str()));
    EXPECT_FALSE(image.load((dir + "/nowhere.tga").c_str()));
    const std::string log = GetCapturedStdout();
    // When both folders fail, the log must show that the English path was tried.
    EXPECT_NE(log.find("/en/nowhere.tga"), std::string::npos) << log;
    CaptureStdout();
    core->setLanguage(savedLanguage);
    GetCapturedStdout();
}

TEST(KaImageLoad, RegistryLoadsImagesThroughIt)
{
    VariantsSwitch variants(true);
    const std::string dir = katest::freshDir(katest::testName());
    writeFile(dir + "/reg.tga", smallTga());
    KaIntrusivePtr<KaImage> image =
        KaResourceManager::instance()->getResource<KaImage>(KaPath((dir + "/reg.tga").c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2u);
    KaIntrusivePtr<KaImage> again =
        KaResourceManager::instance()->getResource<KaImage>(KaPath((dir + "/reg.tga").c_str()));
    // The second request must return the same object rather than load another. The first pointer
    // is still held here, so the image is alive in between.
    EXPECT_EQ(again.get(), image.get());
}

TEST(KaImage, BrokenSerializedFormsFailCleanlyOrGiveAValidImage)
{
    KaImage image;
    image.create(6, 3, 2);
    image.fill(1, 2, 3, 4);
    KaStream stream;
    image.serialize(stream);
    const Bytes valid(stream.data(), stream.data() + stream.size());

    auto check = [](const Bytes& bytes, bool mustFail) {
        KaStream s;
        if (!bytes.empty())
            s.write(bytes.data(), uint32_t(bytes.size()));
        s.seek(0);
        KaImage back;
        const bool ok = back.deserialize(s);
        // A cut copy must be refused. A flipped bit may leave a valid header, so there either
        // result is accepted and a success is checked for consistency.
        if (mustFail) {
            EXPECT_FALSE(ok) << bytes.size();
        }
        if (ok) {
            EXPECT_LT(back.format(), 15);
            const uint64_t rowBytes = uint64_t(back.width()) * (KaImage::bitsPerPixel(back.format()) / 8);
            // A picture may not claim more pixel bytes than the stream held. For formats below 8
            // bits per pixel the division gives 0, so this bound says nothing about them.
            EXPECT_LE(rowBytes * back.height(), bytes.size());
            EXPECT_GE(back.bufferWidth(), back.width());
            if (back.byteSize() == 0) {
                EXPECT_EQ(back.pixels(), nullptr);
            }
        } else {
            EXPECT_EQ(back.pixels(), nullptr);
        }
    };
    CaptureStdout();
    // The valid form has 14 + 3 * 2 * 4 = 38 bytes, so every length from 0 to 37 is tried.
    for (size_t n = 0; n < valid.size(); ++n)
        check(Bytes(valid.begin(), valid.begin() + long(n)), true);
    // Just the 14 header bytes are damaged, since a flip among the pixels would merely give
    // another colour. Flipping bit 1 of the format turns 6 into 4, for instance, which needs 12 of
    // the 24 pixel bytes and may well be accepted.
    for (size_t bit = 0; bit < 14 * 8; ++bit) {
        Bytes broken = valid;
        broken[bit / 8] ^= uint8_t(1u << (bit % 8));
        check(broken, false);
    }
    GetCapturedStdout();
}
