/*
 * Builds small TGA and BMP files in memory, runs them through KaTga and KaBmp, and compares the
 * decoded bytes with values worked out by hand. The usual path is load, which reads the headers
 * and fixes format and size, then creating a KaImage of that format and size, then update(0,
 * image), which fills in the pixels. The stream has to outlive update, because the codec still
 * reads from it there. Refusals are judged by the false result and often by the line printed on
 * stdout, which is captured for that purpose. The last tests pass valid files to a shared fuzz
 * helper.
 */
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "codec/KaBmp.h"
#include "KaCodecFuzzFixture.h"
#include "codec/KaImage.h"
#include "KaTestSupport.h"
#include "codec/KaTga.h"

using katest::BmpFile;
using katest::Bytes;
using katest::TgaFile;
using katest::wordAt;
using katest::writeFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The bytes of stored row y of an image, width pixels.
Bytes row(const KaImage& image, uint32_t y)
{
    // Measures by the picture width and not by the buffer pitch, so repeated edge pixels in a
    // wider buffer are left out: an RGB picture 2 wide in a buffer 4 wide gives 6 bytes, not 12.
    const uint8_t* p = image.pixelAddress(0, y);
    const uint32_t n = image.width() * KaImage::bitsPerPixel(image.format()) / 8;
    return Bytes(p, p + n);
}

// Loads through load(stream) and decodes into an image of the codec's size
// (or the given buffer).
template <class Codec>
bool decode(const Bytes& file, Codec& codec, KaImage& image, uint32_t bufferWidth = 0,
            uint32_t bufferHeight = 0)
{
    // The stream dies when this function returns, so a codec that has been through here needs a
    // new load before another update.
    KaStream stream;
    stream.write(file.data(), uint32_t(file.size()));
    // Rewinds after writing, since load reads from the stream's current position.
    stream.seek(0);
    if (!codec.load(&stream))
        return false;
    // Reached only after a successful load, so a file refused there leaves the caller's image as
    // it was. A buffer size of 0 stands for the codec's own width or height.
    image.create(codec.format(), codec.width(), codec.height(),
                 bufferWidth ? bufferWidth : codec.width(), bufferHeight ? bufferHeight : codec.height());
    return codec.update(0, image);
}

// Makes a 24-bit picture in which pixel i holds blue 10+i, green 100+i, red 200+i, so a misplaced
// pixel or swapped channel shows in the result. Red wraps past 255 from i = 56 on; the pictures
// made here have 16 pixels at most.
TgaFile tga24(uint16_t w, uint16_t h)
{
    TgaFile t;
    t.width = w;
    t.height = h;
    t.depth = 24;
    // Widening w first keeps the product out of signed int, which 65535 x 65535 would overflow.
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i) {
        t.pixels.push_back(uint8_t(10 + i));   // blue
        t.pixels.push_back(uint8_t(100 + i));  // green
        t.pixels.push_back(uint8_t(200 + i));  // red
    }
    return t;
}

// Makes an 8-bit picture from rows given bottom first. The height comes from the number of rows,
// but w is not checked against their length, so callers must pass matching values. The colour
// table has four bytes per entry, with the last one 0.
BmpFile bmp8(uint32_t w, const std::vector<Bytes>& rows)
{
    BmpFile b;
    b.width = w;
    b.height = uint32_t(rows.size());
    b.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i) {
        b.table.push_back(uint8_t(i));        // blue
        b.table.push_back(uint8_t(255 - i));  // green
        b.table.push_back(uint8_t(i / 2));    // red
        b.table.push_back(0);
    }
    // BMP rows occupy a multiple of four bytes in the file, so {1, 2, 3} is stored with one extra
    // byte.
    b.data = BmpFile::padRows(rows);
    return b;
}

} // namespace

// ------------------------------------------------------------------- TGA

TEST(KaTga, TwentyFourBitsComeOutRedFirstBottomRowFirst)
{
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(tga24(2, 2).bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::RGB);
    EXPECT_EQ(codec.width(), 2u);
    EXPECT_EQ(codec.height(), 2u);
    // File pixel 0 (bytes 10, 100, 200) is the first pixel of stored row 0.
    EXPECT_EQ(row(image, 0), (Bytes{200, 100, 10, 201, 101, 11}));
    // Stored row 1 starts with file pixel 2, whose bytes 12, 102, 202 come out reversed as 202,
    // 102, 12.
    EXPECT_EQ(row(image, 1), (Bytes{202, 102, 12, 203, 103, 13}));
}

TEST(KaTga, TopOriginFilesAreTurnedBottomRowFirst)
{
    TgaFile t = tga24(2, 2);
    // Bit 0x20 of the descriptor says that the file begins with the top row. The pixels are those
    // of the previous test, so the same two rows are expected with their places exchanged.
    t.descriptor = 0x20;
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(row(image, 1), (Bytes{200, 100, 10, 201, 101, 11}));
    EXPECT_EQ(row(image, 0), (Bytes{202, 102, 12, 203, 103, 13}));
}

TEST(KaTga, ThirtyTwoBitsSwapBlueAndRedAndKeepAlpha)
{
    TgaFile t;
    t.width = 1;
    t.height = 1;
    t.depth = 32;
    // One pixel in file order: blue, green, red, alpha. Only the first and third bytes trade
    // places.
    t.pixels = {10, 20, 30, 40};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::RGBA);
    EXPECT_EQ(row(image, 0), (Bytes{30, 20, 10, 40}));
}

TEST(KaTga, SixteenBitsBecomeRgb555WordsWithRedLow)
{
    TgaFile t;
    t.width = 3;
    t.height = 1;
    t.depth = 16;
    // A1R5G5B5: pure red, pure green, pure blue (alpha bit set on the first).
    t.pixels = {0x00, 0xFC, 0xE0, 0x03, 0x1F, 0x00};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::RGB555);
    // The first file word is 0xFC00, red 0x7C00 plus the alpha bit 0x8000. The expected word is
    // built from red, green and blue alone, so the alpha bit must not disturb it.
    EXPECT_EQ(wordAt(image, 0, 0), KaColor::toRGB555(255, 0, 0));
    EXPECT_EQ(wordAt(image, 1, 0), KaColor::toRGB555(0, 255, 0));
    EXPECT_EQ(wordAt(image, 2, 0), KaColor::toRGB555(0, 0, 255));
}

TEST(KaTga, ColourMappedKeepsIndicesAndStoresTheMapRedFirst)
{
    TgaFile t;
    t.imageType = 1;
    t.colorMapType = 1;
    t.colorMapLength = 256;
    t.colorMapEntrySize = 24;
    for (int i = 0; i < 256; ++i) {
        t.colorMap.push_back(uint8_t(i));      // blue
        t.colorMap.push_back(uint8_t(i / 2));  // green
        t.colorMap.push_back(uint8_t(255 - i));  // red
    }
    t.width = 3;
    t.height = 2;
    t.depth = 8;
    // Six indices for two rows of three; unlike BMP, TGA rows have no padding between them.
    t.pixels = {0, 7, 255, 1, 2, 3};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::Indexed8);
    EXPECT_EQ(row(image, 0), (Bytes{0, 7, 255}));
    EXPECT_EQ(row(image, 1), (Bytes{1, 2, 3}));
    ASSERT_NE(codec.palette(), nullptr);
    EXPECT_EQ(codec.palette()->format(), KaPalette::RGB);
    const uint8_t* e = codec.palette()->entries();
    // Entry 7 starts at byte 21. The file holds blue 7, green 7 / 2 = 3 and red 255 - 7 = 248, and
    // the palette has them red first.
    EXPECT_EQ(Bytes(e + 7 * 3, e + 8 * 3), (Bytes{248, 3, 7}));
}

// The map takes 300 x 4 = 1200 bytes, of which the palette keeps the first 256 entries, 1024
// bytes. The other 176 bytes must still be passed over, or map bytes would be taken for the pixels
// 42 and 43.
TEST(KaTga, ColourMapBeyond256EntriesIsSkippedUpToThePixels)
{
    TgaFile t;
    t.imageType = 1;
    t.colorMapType = 1;
    t.colorMapLength = 300;
    t.colorMapEntrySize = 32;
    for (int i = 0; i < 300; ++i) {
        const uint8_t v = uint8_t(i);
        // Blue and green repeat after 255, but red is i >> 8, which is 0 up to entry 255 and 1
        // beyond it. An entry from the surplus would thus be noticed in the palette.
        t.colorMap.insert(t.colorMap.end(), {v, v, uint8_t(i >> 8), 77});
    }
    t.width = 2;
    t.height = 1;
    t.depth = 8;
    t.pixels = {42, 43};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(row(image, 0), (Bytes{42, 43}));
    ASSERT_NE(codec.palette(), nullptr);
    EXPECT_EQ(codec.palette()->byteSize(), 1024u);
    const uint8_t* e = codec.palette()->entries();
    // Entry 255 is the last one kept: 255, 255, 0, 77 in the file, 0, 255, 255, 77 once red is
    // first.
    EXPECT_EQ(Bytes(e + 255 * 4, e + 256 * 4), (Bytes{0, 255, 255, 77}));
}

TEST(KaTga, SixteenBitColourMapEntriesAreStoredAsWords)
{
    TgaFile t;
    t.imageType = 1;
    t.colorMapType = 1;
    t.colorMapLength = 2;
    // A 15-bit entry still fills two bytes, low byte first: 0x7C00 is full red and 0x001F full
    // blue.
    t.colorMapEntrySize = 15;
    t.colorMap = {0x00, 0x7C, 0x1F, 0x00};  // red, blue
    t.width = 1;
    t.height = 1;
    t.depth = 8;
    t.pixels = {1};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    ASSERT_NE(codec.palette(), nullptr);
    EXPECT_EQ(codec.palette()->format(), KaPalette::RGB555);
    uint16_t entries[2];
    // Copies the two words out because entries() gives a byte pointer, which need not be aligned
    // for uint16_t.
    std::memcpy(entries, codec.palette()->entries(), 4);
    EXPECT_EQ(entries[0], KaColor::toRGB555(255, 0, 0));
    EXPECT_EQ(entries[1], KaColor::toRGB555(0, 0, 255));
}

TEST(KaTga, ImageIdIsSkipped)
{
    TgaFile t = tga24(1, 1);
    // The id sits between the header and the pixel data. If it were not skipped, the letters h, e,
    // l would be decoded as the pixel.
    t.id = {'h', 'e', 'l', 'l', 'o'};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(row(image, 0), (Bytes{200, 100, 10}));
}

TEST(KaTga, RunLengthFilesDecodeLikeRawOnes)
{
    // 3 x 2, 24 bits: a run of 4 pixels crossing the row end, then 2 raw.
    TgaFile t;
    t.imageType = 10;
    t.width = 3;
    t.height = 2;
    t.depth = 24;
    // In a packet byte the high bit marks a run and the low seven bits hold the count less one:
    // 0x83 repeats one pixel 4 times, 0x01 announces 2 literal pixels. The run fills row 0 and the
    // first pixel of row 1, so the decoder must carry it over the row end.
    t.pixels = {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    EXPECT_EQ(row(image, 0), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1}));
    EXPECT_EQ(row(image, 1), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(KaTga, RunLengthPacketsPastThePictureAreCut)
{
    TgaFile t;
    t.imageType = 10;
    t.width = 2;
    t.height = 1;
    t.depth = 24;
    t.pixels = {0xFF, 1, 2, 3};  // a run of 128
    KaTga codec;
    KaImage image;
    ASSERT_TRUE(decode(t.bytes(), codec, image));
    // The picture has room for 2 of the 128 pixels; the remaining 126 are dropped and the decode
    // still succeeds.
    EXPECT_EQ(row(image, 0), (Bytes{3, 2, 1, 3, 2, 1}));
}

TEST(KaTga, FormatNumbersByDepthAndMap)
{
    // The numbers are KaImage formats: 0 is Indexed8, 3 RGB555, 5 RGB, 6 RGBA and 14 None. Image
    // type stays at the TgaFile default throughout, so depth, map type and entry size alone decide
    // the outcome.
    struct Case { uint8_t depth; uint8_t mapType; uint8_t entrySize; int format; };
    const Case cases[] = {
        {8, 1, 15, 0}, {8, 1, 16, 0}, {8, 1, 24, 0}, {8, 1, 32, 0}, {8, 0, 0, 14},
        {8, 1, 8, 14}, {16, 0, 0, 3}, {24, 0, 0, 5}, {32, 0, 0, 6}, {15, 0, 0, 14}, {1, 0, 0, 14},
    };
    for (const Case& c : cases) {
        TgaFile t;
        t.width = 1;
        t.height = 1;
        t.depth = c.depth;
        t.colorMapType = c.mapType;
        t.colorMapEntrySize = c.entrySize;
        t.colorMapLength = c.mapType ? 1 : 0;
        // One entry rounded up to whole bytes: 15 bits take 2 bytes, 24 bits take 3.
        t.colorMap.assign(c.mapType ? (c.entrySize + 7) / 8 : 0, 0);
        t.pixels.assign(4, 0);
        KaTga codec;
        KaStream s;
        const Bytes b = t.bytes();
        s.write(b.data(), uint32_t(b.size()));
        s.seek(0);
        // Load succeeds even for format 14; turning such a picture down is left to update.
        ASSERT_TRUE(codec.load(&s)) << int(c.depth);
        EXPECT_EQ(codec.format(), c.format) << "depth " << int(c.depth) << " entry " << int(c.entrySize);
    }
}

TEST(KaTga, UpdateRefusesPicturesWithoutPixelLayout)
{
    // An 8-bit grey picture (no colour map) has format 14.
    TgaFile t;
    t.imageType = 3;
    t.width = 2;
    t.height = 2;
    t.depth = 8;
    t.pixels.assign(4, 9);
    KaTga codec;
    KaImage image;
    CaptureStdout();
    EXPECT_FALSE(decode(t.bytes(), codec, image));
    // decode returns false for a failed load as well, so the log prefix is what proves that load
    // passed and update refused.
    EXPECT_NE(GetCapturedStdout().find("[KaTga::update]"), std::string::npos);
    EXPECT_EQ(codec.format(), KaImage::None);
}

TEST(KaTga, MissingFileAndShortHeaderFail)
{
    KaTga codec;
    CaptureStdout();
    EXPECT_FALSE(codec.loadFile("no/such/picture.tga"));
    EXPECT_NE(GetCapturedStdout().find("[KaTga::loadFile] Le fichier : no/such/picture.tga n'existe pas.\n"),
              std::string::npos);
    KaImage image;
    // After a failed loadFile there is nothing to decode, and update must report that by returning
    // false.
    EXPECT_FALSE(codec.update(0, image));

    Bytes header = tga24(1, 1).bytes();
    // A TGA header has 18 bytes, so 10 cut it in the middle.
    header.resize(10);
    KaStream s;
    s.write(header.data(), uint32_t(header.size()));
    s.seek(0);
    CaptureStdout();
    EXPECT_FALSE(codec.load(&s));
    EXPECT_NE(GetCapturedStdout().find("[KaTga::load]"), std::string::npos);
}

TEST(KaTga, ShortPixelDataAndHugeSizesAreRefusedAtLoad)
{
    TgaFile t = tga24(4, 4);
    // The picture needs 4 x 4 x 3 = 48 bytes; a single missing one is enough for refusal.
    t.pixels.resize(t.pixels.size() - 1);
    KaTga codec;
    KaImage image;
    CaptureStdout();
    EXPECT_FALSE(decode(t.bytes(), codec, image));

    t = tga24(1, 1);
    // At 4 bytes a pixel this claims about 17 GB, more than 32 bits can count, while the file
    // carries 3 bytes of pixel data.
    t.width = 65535;
    t.height = 65535;
    t.depth = 32;
    EXPECT_FALSE(decode(t.bytes(), codec, image));
    GetCapturedStdout();
    // No pixels means that decode stopped at load, before image.create could try to allocate the
    // claimed size.
    EXPECT_EQ(image.pixels(), nullptr);
}

TEST(KaTga, SecondUpdateFindsTheDataConsumed)
{
    const Bytes file = tga24(2, 2).bytes();
    KaStream s;
    s.write(file.data(), uint32_t(file.size()));
    s.seek(0);
    KaTga codec;
    ASSERT_TRUE(codec.load(&s));
    KaImage image;
    image.create(codec.format(), codec.width(), codec.height());
    ASSERT_TRUE(codec.update(0, image));
    CaptureStdout();
    // The first update has read the stream past the pixels and KaTga does not go back, so another
    // update needs another load. KaBmp differs; see its UpdateCanRunAgain test.
    EXPECT_FALSE(codec.update(0, image));
    GetCapturedStdout();
}

TEST(KaTga, UpdateRefusesAnImageOfAnotherFormatOrSize)
{
    const Bytes file = tga24(4, 4).bytes();
    KaStream s;
    s.write(file.data(), uint32_t(file.size()));
    struct Case { int format; uint32_t w, h; };
    // Each case departs from the 4 x 4 RGB file in one respect. The RGBA image would have room
    // enough for the pixels, yet it is refused too: format and size must match exactly.
    const Case cases[] = {{KaImage::RGBA, 4, 4}, {KaImage::RGB, 3, 4}, {KaImage::RGB, 4, 3}};
    for (const Case& c : cases) {
        KaTga codec;
        // The stream is shared by the rounds, so it is rewound for each new codec.
        s.seek(0);
        ASSERT_TRUE(codec.load(&s));
        KaImage image;
        image.create(c.format, c.w, c.h);
        CaptureStdout();
        EXPECT_FALSE(codec.update(0, image));
        GetCapturedStdout();
    }
}

TEST(KaTga, LargerBufferGetsRowsAtItsPitchAndEdgesRepeated)
{
    KaTga codec;
    KaImage image;
    // A 2 x 2 picture in a 4 x 3 buffer: columns 2 and 3 repeat column 1, and row 2 repeats row 1.
    ASSERT_TRUE(decode(tga24(2, 2).bytes(), codec, image, 4, 3));
    EXPECT_EQ(image.width(), 2u);
    const Bytes bottom{200, 100, 10, 201, 101, 11, 201, 101, 11, 201, 101, 11};
    const Bytes top{202, 102, 12, 203, 103, 13, 203, 103, 13, 203, 103, 13};
    // Reads the whole pitch, 12 bytes here, because row() would stop at the picture's 6 and miss
    // the repeated edge.
    auto fullRow = [&](uint32_t y) {
        const uint8_t* p = image.pixelAddress(0, y);
        return Bytes(p, p + image.rowPitch());
    };
    EXPECT_EQ(fullRow(0), bottom);
    EXPECT_EQ(fullRow(1), top);
    EXPECT_EQ(fullRow(2), top);
}

TEST(KaTga, BordersAndCodecSlots)
{
    KaTga codec;
    codec.setLeftBorder(5);
    codec.setRightBorder(5);
    codec.setBottomBorder(5);
    codec.setTopBorder(5);
    // The getters still give 0 after the setters were called with 5: this codec takes border
    // values without keeping them.
    EXPECT_EQ(codec.leftBorder() + codec.rightBorder() + codec.bottomBorder() + codec.topBorder(), 0);
    // A still picture answers as one frame at rate 0 that is already at its end, even before
    // anything is loaded.
    EXPECT_EQ(codec.frameCount(), 1);
    EXPECT_EQ(codec.frameRate(), 0.0f);
    EXPECT_TRUE(codec.isAtEnd());
    EXPECT_EQ(codec.onFinished().size(), 0u);
    KaImage image;
    ASSERT_TRUE(decode(tga24(1, 1).bytes(), codec, image));
    EXPECT_EQ(image.leftBorder + image.rightBorder + image.bottomBorder + image.topBorder, 0);
}

// ------------------------------------------------------------------- BMP

TEST(KaBmp, EightBitRowsComeBottomRowFirstWithPaddedStride)
{
    // 3 pixels a row: each row padded to 4 bytes. The file's first row is
    // the bottom of the picture.
    BmpFile b = bmp8(3, {{1, 2, 3}, {4, 5, 6}});
    KaBmp codec;
    KaImage image;
    ASSERT_TRUE(decode(b.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::Indexed8);
    EXPECT_EQ(row(image, 0), (Bytes{1, 2, 3}));
    EXPECT_EQ(row(image, 1), (Bytes{4, 5, 6}));
    // This is the stride in the file, 3 bytes rounded up to 4, not the pitch of the image.
    EXPECT_EQ(codec.rowStride(), 4u);
    // The colour table is kept red first.
    const uint8_t* e = codec.palette().entries();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(codec.palette().format(), KaPalette::RGB);
    // Table entry 10 is 10, 245, 5, 0 in the file. The palette drops the fourth byte and reverses
    // the rest, which puts the entry at byte 30.
    EXPECT_EQ(Bytes(e + 10 * 3, e + 11 * 3), (Bytes{5, 245, 10}));
}

TEST(KaBmp, TwentyFourBitsComeOutRedFirstWithPaddedStride)
{
    BmpFile b;
    b.width = 2;
    b.height = 2;
    b.bitsPerPixel = 24;
    b.data = BmpFile::padRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    // Checks the test data itself: rows of 6 bytes padded to 8, twice. Without the padding a wrong
    // stride in the codec could go unnoticed.
    ASSERT_EQ(b.data.size(), 16u);
    KaBmp codec;
    KaImage image;
    ASSERT_TRUE(decode(b.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::RGB);
    EXPECT_EQ(row(image, 0), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(row(image, 1), (Bytes{9, 8, 7, 12, 11, 10}));
}

TEST(KaBmp, ThirtyTwoBitsSwapBlueAndRed)
{
    BmpFile b;
    b.width = 1;
    b.height = 1;
    b.bitsPerPixel = 32;
    b.data = {10, 20, 30, 40};
    KaBmp codec;
    KaImage image;
    ASSERT_TRUE(decode(b.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::RGBA);
    EXPECT_EQ(row(image, 0), (Bytes{30, 20, 10, 40}));
}

TEST(KaBmp, SixteenBitsBecomeRgb565WordsWithRedLow)
{
    BmpFile b;
    b.width = 3;
    b.height = 1;
    b.bitsPerPixel = 16;
    // X1R5G5B5: red, green, blue.
    b.data = BmpFile::padRows({{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}});
    KaBmp codec;
    KaImage image;
    ASSERT_TRUE(decode(b.bytes(), codec, image));
    EXPECT_EQ(codec.format(), KaImage::RGB565);
    EXPECT_EQ(wordAt(image, 0, 0), KaColor::toRGB565(255, 0, 0));
    // The file has five bits of green and RGB565 has six, so full green, 31 in the file, must be
    // widened to equal the conversion of 255.
    EXPECT_EQ(wordAt(image, 1, 0), KaColor::toRGB565(0, 255, 0));
    EXPECT_EQ(wordAt(image, 2, 0), KaColor::toRGB565(0, 0, 255));
}

TEST(KaBmp, SignaturesAndHeaderSizes)
{
    // Runs load alone, without update. Signatures are case-sensitive, as "bm" shows, and a known
    // signature does not help a header size that is not accepted, such as 108 or 0.
    struct Case { const char* signature; uint32_t headerSize; bool ok; };
    const Case cases[] = {
        {"BM", 40, true}, {"BA", 40, true}, {"CI", 12, true}, {"CP", 240, true}, {"IC", 40, true},
        {"PT", 40, true}, {"BZ", 40, false}, {"bm", 40, false}, {"BM", 108, false}, {"BM", 0, false},
    };
    for (const Case& c : cases) {
        BmpFile b;
        b.signature[0] = c.signature[0];
        b.signature[1] = c.signature[1];
        b.headerSize = c.headerSize;
        b.width = 1;
        b.height = 1;
        // One row, already a multiple of four bytes long.
        b.data = {1, 2, 3, 0};
        const Bytes file = b.bytes();
        KaStream s;
        s.write(file.data(), uint32_t(file.size()));
        s.seek(0);
        KaBmp codec;
        CaptureStdout();
        EXPECT_EQ(codec.load(&s), c.ok) << c.signature << " " << c.headerSize;
        GetCapturedStdout();
    }
}

TEST(KaBmp, FormatNumbersAndUnsupportedKinds)
{
    // A null line means that decoding must succeed; otherwise it is the text the log must contain.
    // The messages naming RLE8 and RLE4 are expected where the depth fits the compression, 8 with
    // 1 and 4 with 2; mismatches such as 8 with 2 get the general update message.
    struct Case { uint16_t bits; uint32_t compression; int format; const char* line; };
    const Case cases[] = {
        {8, 0, 0, nullptr},
        {16, 0, 4, nullptr},
        {24, 0, 5, nullptr},
        {32, 0, 6, nullptr},
        {8, 1, 14, "BI_RLE8 n'est pas géré.\n"},
        {4, 2, 14, "BI_RLE4 n'est pas géré.\n"},
        {16, 3, 14, "BI_BITFIELDS n'est pas géré.\n"},
        {32, 3, 14, "BI_BITFIELDS n'est pas géré.\n"},
        {8, 2, 14, "[KaBmp::update]"},
        {24, 1, 14, "[KaBmp::update]"},
        {1, 0, 14, "[KaBmp::update]"},
        {4, 0, 14, "[KaBmp::update]"},
    };
    for (const Case& c : cases) {
        BmpFile b;
        b.width = 4;
        b.height = 2;
        b.bitsPerPixel = c.bits;
        b.compression = c.compression;
        // Enough for the largest case, 4 x 2 pixels of 4 bytes, so no case can fail for lack of
        // data.
        b.data.assign(32, 0);
        KaBmp codec;
        KaImage image;
        CaptureStdout();
        const bool ok = decode(b.bytes(), codec, image);
        const std::string log = GetCapturedStdout();
        EXPECT_EQ(codec.format(), c.format) << c.bits << "/" << c.compression;
        EXPECT_EQ(ok, c.line == nullptr) << c.bits << "/" << c.compression;
        if (c.line) {
            // The search compares bytes, so the accented letters must have the same encoding here
            // and in the codec's source.
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

TEST(KaBmp, UpdateCanRunAgain)
{
    KaBmp codec;
    KaImage first;
    ASSERT_TRUE(decode(bmp8(4, {{1, 2, 3, 4}, {5, 6, 7, 8}}).bytes(), codec, first));
    KaImage second;
    second.create(codec.format(), codec.width(), codec.height());
    // The stream is gone with decode(); reload from a stream that lives on.
    const Bytes file = bmp8(4, {{1, 2, 3, 4}, {5, 6, 7, 8}}).bytes();
    KaStream s;
    s.write(file.data(), uint32_t(file.size()));
    s.seek(0);
    ASSERT_TRUE(codec.load(&s));
    ASSERT_TRUE(codec.update(0, second));
    KaImage third;
    third.create(codec.format(), codec.width(), codec.height());
    // Nothing is loaded or rewound since the previous update, so KaBmp has to find the start of
    // the pixels again by itself.
    ASSERT_TRUE(codec.update(0, third));
    EXPECT_EQ(row(third, 0), row(first, 0));
    EXPECT_EQ(row(third, 1), row(first, 1));
}

TEST(KaBmp, StreamNeedNotStartAtZero)
{
    const Bytes file = bmp8(4, {{1, 2, 3, 4}}).bytes();
    KaStream s;
    s.write("junk", 4);
    s.write(file.data(), uint32_t(file.size()));
    // The file begins at byte 4 of the stream. Offsets inside a BMP count from the start of the
    // file, so the codec must add the position where load began; otherwise the pixels would be
    // read 4 bytes too early.
    s.seek(4);
    KaBmp codec;
    ASSERT_TRUE(codec.load(&s));
    KaImage image;
    image.create(codec.format(), codec.width(), codec.height());
    ASSERT_TRUE(codec.update(0, image));
    EXPECT_EQ(row(image, 0), (Bytes{1, 2, 3, 4}));
}

TEST(KaBmp, ShortDataTopDownAndHugeSizesAreRefused)
{
    CaptureStdout();
    BmpFile b = bmp8(4, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // One byte short of the two rows of 4.
    b.data.resize(7);
    KaBmp codec;
    KaImage image;
    EXPECT_FALSE(decode(b.bytes(), codec, image));

    b = bmp8(4, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // A negative height marks a BMP stored top row first. Unlike top-origin TGA files, which are
    // turned over, these are refused.
    b.height = uint32_t(-2);  // top-down
    EXPECT_FALSE(decode(b.bytes(), codec, image));

    b.height = 2;
    // At 8 bits a pixel a row has 2^33 bits, which wraps to 0 in 32-bit arithmetic. A stride
    // worked out that way would make the 8 bytes present look sufficient.
    b.width = 0x40000000u;
    EXPECT_FALSE(decode(b.bytes(), codec, image));

    b.width = 0;
    EXPECT_FALSE(decode(b.bytes(), codec, image));
    GetCapturedStdout();
    EXPECT_EQ(image.pixels(), nullptr);
}

TEST(KaBmp, MissingFileIsLogged)
{
    KaBmp codec;
    CaptureStdout();
    EXPECT_FALSE(codec.loadFile("nowhere/pic.bmp"));
    EXPECT_NE(GetCapturedStdout().find("[KaBmp::loadFile] Le fichier : nowhere/pic.bmp n'existe pas.\n"),
              std::string::npos);
}

TEST(KaBmp, LargerBufferGetsRowsAtItsPitchAndEdgesRepeated)
{
    KaBmp codec;
    KaImage image;
    ASSERT_TRUE(decode(bmp8(2, {{1, 2}, {3, 4}}).bytes(), codec, image, 3, 3));
    const uint8_t* p = image.pixels();
    // One byte per pixel gives a pitch of 3, so the nine bytes are the whole buffer: the last
    // column and the top row are each repeated once.
    EXPECT_EQ(Bytes(p, p + 9), (Bytes{1, 2, 2, 3, 4, 4, 3, 4, 4}));
}

// ------------------------------------------------------- files on disk

TEST(KaTgaBmpFiles, LoadFileReadsFromDisk)
{
    // Works in a directory of its own, so files left by another test cannot be picked up.
    const std::string dir = katest::freshDir(katest::testName());
    const std::string tgaPath = writeFile(dir, "a.tga", tga24(2, 1).bytes());
    const std::string bmpPath = writeFile(dir, "a.bmp", bmp8(2, {{9, 8}}).bytes());

    KaTga tga;
    ASSERT_TRUE(tga.loadFile(tgaPath.c_str()));
    KaImage image;
    image.create(tga.format(), tga.width(), tga.height());
    ASSERT_TRUE(tga.update(0, image));
    EXPECT_EQ(row(image, 0), (Bytes{200, 100, 10, 201, 101, 11}));

    KaBmp bmp;
    ASSERT_TRUE(bmp.loadFile(bmpPath.c_str()));
    // Reuses the image that held the TGA picture. create must replace both format and size, as
    // row() then expects 2 bytes for the row where RGB had 6.
    image.create(bmp.format(), bmp.width(), bmp.height());
    ASSERT_TRUE(bmp.update(0, image));
    EXPECT_EQ(row(image, 0), (Bytes{9, 8}));
}

// ------------------------------------------------- broken and hostile files

TEST(KaTgaBmpFuzz, BrokenTgaCopiesFailCleanlyOrDecode)
{
    TgaFile mapped;
    mapped.imageType = 1;
    mapped.colorMapType = 1;
    mapped.colorMapLength = 4;
    mapped.colorMapEntrySize = 24;
    mapped.colorMap.assign(12, 50);
    mapped.width = 4;
    mapped.height = 3;
    mapped.depth = 8;
    // Twelve indices for 4 x 3 pixels, each within the four map entries, so the undamaged file is
    // valid.
    mapped.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};

    TgaFile rle;
    rle.imageType = 10;
    rle.width = 4;
    rle.height = 2;
    rle.depth = 32;
    // 0x82 is a run of 3 pixels and 0x04 announces 5 literal ones, which gives exactly the 8
    // pixels of 4 x 2.
    rle.pixels = {0x82, 1, 2, 3, 4, 0x04, 5, 6, 7, 8, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};

    TgaFile sixteen;
    sixteen.width = 3;
    sixteen.height = 2;
    sixteen.depth = 16;
    sixteen.pixels.assign(12, 0x5A);

    for (const TgaFile* t : {&mapped, &rle, &sixteen}) {
        const katest::FuzzReport report =
            katest::fuzzCodec(t->bytes(), [] { return new KaTga(); });
        // The two counts keep the test from passing emptily: the first shows that many copies were
        // tried, the second that the codec does not simply refuse everything.
        EXPECT_GT(report.runs, 500u);
        EXPECT_GT(report.decoded, 0u);
    }
    {
        const katest::FuzzReport report =
            katest::fuzzCodec(tga24(5, 3).bytes(), [] { return new KaTga(); });
        EXPECT_GT(report.decoded, 0u);
    }
}

TEST(KaTgaBmpFuzz, BrokenBmpCopiesFailCleanlyOrDecode)
{
    BmpFile eight = bmp8(4, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    BmpFile twentyFour;
    twentyFour.width = 4;
    twentyFour.height = 2;
    twentyFour.bitsPerPixel = 24;
    // Rows of 4 x 3 = 12 bytes need no padding, so 24 bytes make two full rows. The same holds for
    // the 16-bit file, with 4 bytes a row and 8 in total.
    twentyFour.data.assign(24, 0x33);
    BmpFile sixteen;
    sixteen.width = 2;
    sixteen.height = 2;
    sixteen.bitsPerPixel = 16;
    sixteen.data.assign(8, 0xA5);

    for (const BmpFile* b : {&eight, &twentyFour, &sixteen}) {
        const katest::FuzzReport report =
            katest::fuzzCodec(b->bytes(), [] { return new KaBmp(); });
        EXPECT_GT(report.runs, 500u);
        EXPECT_GT(report.decoded, 0u);
    }
}
