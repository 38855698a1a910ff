// PNG, JPEG and zlib-wrapped JPEG readers, on files made here with libpng,
// libjpeg and zlib.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "KaCodecFuzzFixture.h"
#include "codec/KaImage.h"
#include "codec/KaJpeg.h"
#include "codec/KaPng.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestSupport.h"

using katest::writeFile;

namespace {

typedef std::vector<uint8_t> Bytes;

// ---------------------------------------------------------------- fixtures

using katest::makeJpeg;
using katest::makePng;
using katest::pattern;
using katest::patternPixels;
using katest::patternPng;
using katest::PngLayout;
using katest::wrapZLib;

// Offset of the CRC of the first chunk of that type.
size_t chunkCrcOffset(const Bytes& png, const char* type)
{
    // Skips the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte
    // CRC, so for IHDR, at 8 with 13 bytes of data, the result is 8 + 8 + 13 = 29.
    size_t at = 8;
    // Twelve bytes are the smallest chunk, one without data; with that many left, the length and
    // type can be read inside the buffer.
    while (at + 12 <= png.size()) {
        // PNG stores its numbers with the highest byte first.
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16
                                | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0)
            return at + 8 + length;
        at += 12 + length;
    }
    // The test is marked as failed but goes on with offset 0, so a wrong type name shows up here
    // first.
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// Same walk as chunkCrcOffset, but it stops at the data: 16 for IHDR. Callers subtract 8 to get
// the start of the whole chunk, or 4 to get its type.
size_t chunkDataOffset(const Bytes& png, const char* type)
{
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16
                                | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0)
            return at + 8;
        at += 12 + length;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// Top half one colour, bottom half another (one byte per component).
Bytes twoBands(uint32_t width, uint32_t height, int components, const uint8_t* top,
               const uint8_t* bottom)
{
    // Rows run from the top of the picture down. With an odd height the middle row goes to the
    // bottom band, as height / 2 rounds down.
    Bytes b;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                b.push_back(y < height / 2 ? top[c] : bottom[c]);
    return b;
}

// JPEG loses a little of every colour, so its pixels are compared with some slack: 230 against 227
// passes with the default, 230 against 225 does not. PNG pixels are compared exactly.
bool near(uint8_t a, uint8_t b, int tolerance = 4)
{
    return std::abs(int(a) - int(b)) <= tolerance;
}

// The sides differ, so a mix-up of width and height shows, and both are small enough to work out
// margins by hand.
const PngLayout kRgb3x2{3, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false};

// ---------------------------------------------------------------- PNG

TEST(KaPng, RgbRowsAreStoredBottomUpAndMarginsRepeatTheEdges)
{
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = writeFile(dir, "rgb.png", patternPng(kRgb3x2));

    KaPng png;
    ASSERT_TRUE(png.loadFile(KaPath(path.c_str())));
    EXPECT_EQ(png.format(), int(KaImage::RGB));
    EXPECT_EQ(png.width(), 3u);
    EXPECT_EQ(png.height(), 2u);
    EXPECT_EQ(png.frameCount(), 1);
    // Right after a load a PNG is not at its end, whereas KaJpegZLib reports the end at this
    // point.
    EXPECT_FALSE(png.isAtEnd());
    png.setLeftBorder(8); // PNG keeps no borders
    EXPECT_EQ(png.leftBorder(), 0);

    KaImage image;
    // A 3 by 2 picture in a 4 by 4 buffer leaves one spare column and two spare rows for update to
    // fill.
    ASSERT_TRUE(image.create(KaImage::RGB, 3, 2, 4, 4));
    ASSERT_TRUE(png.update(0, image));
    // Stored row 0 is PNG row 1; rows 2 and 3 repeat stored row 1 (PNG row
    // 0); column 3 repeats column 2.
    const uint32_t pngRowOfStored[4] = {1, 0, 0, 0};
    // Goes over the whole buffer, margins included, so an unfilled spare pixel is caught too.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(image.pixelAddress(x, y)[c],
                          pattern(x < 3 ? x : 2, pngRowOfStored[y], c))
                    << "pixel " << x << "," << y << " component " << c;
    // The 8 given to the codec must not reach the image either.
    EXPECT_EQ(image.leftBorder, 0);
    EXPECT_STREQ(image.resourcePath().c_str(), KaPath(path.c_str()).c_str());
    EXPECT_TRUE(image.isChanged());
}

TEST(KaPng, RgbaFromAStreamDecodesAgainFromTheStartPosition)
{
    const PngLayout layout{2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, true};
    const Bytes file = patternPng(layout);
    KaStream stream;
    // Four bytes ahead of the PNG make the start position matter: a decoder that went back to 0
    // would meet "JUNK" in place of the signature.
    stream.write("JUNK", 4);
    stream.write(file.data(), uint32_t(file.size()));
    stream.seek(4);

    KaPng png;
    ASSERT_TRUE(png.load(&stream));
    EXPECT_EQ(png.format(), int(KaImage::RGBA));
    KaImage first;
    ASSERT_TRUE(first.create(KaImage::RGBA, 2, 2));
    ASSERT_TRUE(png.update(0, first));
    // The picture is two rows high, so stored row y is PNG row 1 - y.
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                EXPECT_EQ(first.pixelAddress(x, y)[c], pattern(x, 1 - y, c));

    // The second pass reads the stream again from where it stood at load.
    KaImage second;
    ASSERT_TRUE(second.create(KaImage::RGBA, 2, 2));
    ASSERT_TRUE(png.update(0, second));
    // Sixteen bytes are the full picture, 2 by 2 pixels of 4 bytes.
    EXPECT_EQ(std::memcmp(first.pixels(), second.pixels(), 16), 0);

    // A copy of the handle is the same decoder.
    KaPng copy(png);
    // Comparing addresses shows that the copy shares the implementation, so a load or update
    // through one handle acts on the state of the other.
    EXPECT_EQ(&copy.implementation(), &png.implementation());
}

TEST(KaPng, UnsupportedKindsOpenWithFormat14AndAreNeverDecoded)
{
    const std::string dir = katest::freshDir(katest::testName());
    const struct
    {
        const char* name;
        PngLayout layout;
    } kinds[] = {
        {"palette", {5, 3, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, false}},
        {"grey", {5, 3, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false}},
        {"grey16", {5, 3, PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, false}},
        {"greyalpha", {5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false}},
        {"rgb16", {5, 3, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, false}},
        {"rgba16", {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, false}},
        {"interlaced", {5, 3, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, false}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = writeFile(dir, std::string(kind.name) + ".png", patternPng(kind.layout));
        KaPng png;
        // Loading succeeds with the right size although nothing can be decoded. Callers have to
        // look at the format, or at the result of update, to know.
        ASSERT_TRUE(png.loadFile(KaPath(path.c_str())));
        EXPECT_EQ(png.format(), int(KaImage::None));
        EXPECT_EQ(png.width(), 5u);
        EXPECT_EQ(png.height(), 3u);

        // The image made for format 14 has one byte per pixel: not one of
        // them may be written.
        KaImage image;
        ASSERT_TRUE(image.create(KaImage::None, 5, 3));
        ASSERT_NE(image.pixels(), nullptr);
        // A known filling makes any stray write visible. A row of five 16-bit RGB pixels takes 30
        // bytes, more than the 15 pixels of this image have at one byte each.
        std::memset(image.pixels(), 0xAB, size_t(image.byteSize()));
        // Starts as true, so the check below passes only if update really returned false.
        bool decoded = true;
        const std::string log = katest::capturedStdout([&] { decoded = png.update(0, image); });
        EXPECT_FALSE(decoded);
        EXPECT_NE(log.find("Unsupported PNG"), std::string::npos) << log;
        for (uint64_t i = 0; i < image.byteSize(); ++i)
            ASSERT_EQ(image.pixels()[i], 0xAB) << "byte " << i;

        // The image loader gives no picture either.
        KaImage loaded;
        katest::capturedStdout([&] { EXPECT_FALSE(loaded.load(KaPath(path.c_str()))); });
        EXPECT_EQ(loaded.format(), int(KaImage::None));
        // The loader leaves no half-made image behind: no format and no pixel block.
        EXPECT_EQ(loaded.pixels(), nullptr);
    }
}

// Loading reads the chunks ahead of IDAT, so damage to IHDR or tEXt fails there. Damage in or
// after IDAT shows up in update, even when just IEND is missing and the rows are complete.
TEST(KaPng, CrcErrorsAndShortReadsFailWhereTheyHappen)
{
    const std::string dir = katest::freshDir(katest::testName());
    const PngLayout layout{16, 16, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, true};
    const Bytes valid = patternPng(layout);
    const size_t idat = chunkDataOffset(valid, "IDAT");
    // The start of the IEND chunk: its data offset less the 4-byte length and the 4-byte type.
    const size_t iend = chunkDataOffset(valid, "IEND") - 8;

    const struct
    {
        const char* name;
        Bytes bytes;
        bool headerOk; // the failure comes during update
        const char* message;
    } cases[] = {
        {"IHDR CRC", [&] { Bytes b = valid; b[chunkCrcOffset(b, "IHDR")] ^= 1; return b; }(), false, "CRC error"},
        {"tEXt CRC", [&] { Bytes b = valid; b[chunkCrcOffset(b, "tEXt")] ^= 1; return b; }(), false, "CRC error"},
        {"IDAT CRC", [&] { Bytes b = valid; b[chunkCrcOffset(b, "IDAT") + 3] ^= 0x80; return b; }(), true, "CRC error"},
        // A short read is an error of its own, not stale bytes handed on.
        {"cut in IDAT", Bytes(valid.begin(), valid.begin() + long(idat + 10)), true, "unexpected end of data"},
        {"cut before IEND", Bytes(valid.begin(), valid.begin() + long(iend)), true, "unexpected end of data"},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, false, "Not a PNG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(dir, "broken.png", c.bytes);
        KaPng png;
        bool loaded = false;
        bool decoded = false;
        KaImage image;
        const std::string log = katest::capturedStdout([&] {
            // Both steps run inside one capture, so the log holds the error whichever of them
            // fails.
            loaded = png.loadFile(KaPath(path.c_str()));
            if (loaded && image.create(png.format(), png.width(), png.height()))
                decoded = png.update(0, image);
        });
        EXPECT_EQ(loaded, c.headerOk);
        EXPECT_FALSE(decoded);
        EXPECT_NE(log.find("png error: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // The message ends with the file's path in brackets, which tells the user which picture is
        // broken.
        EXPECT_NE(log.find(" (" + path + ")\n"), std::string::npos) << log;
    }
}

// Shows which of the two checksums counts: the chunk's CRC must be right, while the sum at the end
// of the zlib stream is not looked at.
TEST(KaPng, TheChunkCrcsGuardTheRowsWithoutZlibsOwnSum)
{
    const std::string dir = katest::freshDir(katest::testName());
    const PngLayout layout{16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false};
    const Bytes valid = patternPng(layout);
    // The file's one IDAT holds the whole zlib stream: its last four bytes
    // are the stream's Adler-32 sum. Changed, with the chunk's CRC made
    // right again, the rows decode as before; changed with the CRC left,
    // the file fails.
    const size_t data = chunkDataOffset(valid, "IDAT");
    const size_t crcAt = chunkCrcOffset(valid, "IDAT");
    Bytes resummed = valid;
    // The CRC follows the data directly, so the byte before it is the last one of the Adler-32
    // sum.
    resummed[crcAt - 1] ^= 0x5A;
    // Copied after the sum was changed and before the CRC is put right; taken any later, it would
    // be the same as resummed.
    Bytes unsummed = resummed;
    // A chunk's CRC covers the type and the data but not the length, hence the start 4 bytes
    // before the data and the 4 added to the count.
    const uLong crc = crc32(0L, &resummed[data - 4], uInt(crcAt - data + 4));
    for (int i = 0; i < 4; ++i)
        resummed[crcAt + size_t(i)] = uint8_t(crc >> (24 - 8 * i));

    const struct
    {
        const char* name;
        // A reference, so the three byte vectors above must live as long as the table.
        const Bytes& bytes;
        bool decodes;
    } cases[] = {{"as made", valid, true}, {"sum changed, CRC right", resummed, true},
                 {"sum changed, CRC left", unsummed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(dir, "summed.png", c.bytes);
        KaPng png;
        KaImage image;
        bool decoded = false;
        const std::string log = katest::capturedStdout([&] {
            decoded = png.loadFile(KaPath(path.c_str())) && image.create(png.format(), png.width(), png.height())
                      && png.update(0, image);
        });
        // Stops the test on a mismatch, since the pixel checks below need a decoded image.
        ASSERT_EQ(decoded, c.decodes) << log;
        if (!c.decodes) {
            EXPECT_NE(log.find("CRC error"), std::string::npos) << log;
            continue;
        }
        // Searching for the bare prefix rules out both "png error" and "png warning": the changed
        // sum passes without a word.
        EXPECT_EQ(log.find("png "), std::string::npos) << log;
        // Rows are stored bottom-up, so PNG row y of 16 is found at stored row 15 - y.
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                for (uint32_t k = 0; k < 4; ++k)
                    ASSERT_EQ(image.pixelAddress(x, 15 - y)[k], pattern(x, y, k)) << x << "," << y << "," << k;
    }
}

TEST(KaPng, WarningsAreLoggedAndDecodingGoesOn)
{
    const std::string dir = katest::freshDir(katest::testName());
    const Bytes valid = patternPng(kRgb3x2);
    // A tIME chunk of the wrong length, with a good CRC, ahead of IDAT: libpng
    // only warns about it.
    const Bytes chunk{0, 0, 0, 3, 't', 'I', 'M', 'E', 7, 0xE0, 1};
    // Seven bytes are summed, the 4 of the type and the 3 of data; the length in front is skipped.
    // A proper tIME chunk has 7 bytes of data.
    const uLong crc = crc32(0L, chunk.data() + 4, 7);
    // Everything up to the start of the IDAT chunk; the new chunk goes in here, where loading will
    // read it.
    Bytes bytes(valid.begin(), valid.begin() + long(chunkDataOffset(valid, "IDAT") - 8));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    // Writes the CRC with its highest byte first, as PNG wants it.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(crc >> shift));
    bytes.insert(bytes.end(), valid.begin() + long(chunkDataOffset(valid, "IDAT") - 8), valid.end());
    const std::string path = writeFile(dir, "warned.png", bytes);

    KaPng png;
    bool loaded = false;
    bool decoded = false;
    KaImage image;
    const std::string log = katest::capturedStdout([&] {
        loaded = png.loadFile(KaPath(path.c_str()));
        decoded = loaded && image.create(png.format(), png.width(), png.height())
                  && png.update(0, image);
    });
    EXPECT_TRUE(loaded) << log;
    EXPECT_TRUE(decoded) << log;
    const size_t at = log.find("png warning: tIME");
    ASSERT_NE(at, std::string::npos) << log;
    // Picks out the path that follows the warning. The 4 stands for the two characters before the
    // path and the bracket and line break after it.
    EXPECT_EQ(log.substr(log.find(" (", at), path.size() + 4), " (" + path + ")\n") << log;
    EXPECT_EQ(log.find("png error"), std::string::npos) << log;
    // Column 2 of stored row 0 is the last pixel of PNG row 1, so the whole picture came through
    // after the warning.
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(image.pixelAddress(2, 0)[c], pattern(2, 1, c));
}

// Each codec has its own wording for a missing file, compared letter by letter, so a changed
// message has to be changed here too.
TEST(KaPngJpeg, MissingFilesAreReportedWithTheirOwnLines)
{
    const std::string path = katest::freshDir(katest::testName()) + "/missing";
    const struct
    {
        std::function<KaIVideoCodec*()> make;
        const char* line;
    } cases[] = {
        {[] { return new KaPng(); }, "[KaPngImplementation::openAndReadHeader] Le fichier : %s n'existe pas.\n"},
        {[] { return new KaJpeg(); }, "[KaJpegImplementation::LoadFromFile] Le fichier : %s n'existe pas.\n"},
        {[] { return new KaJpegZLib(); }, "[KaJpeg::LoadFromFile] Le fichier : %s n'existe pas.\n"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KaIVideoCodec> codec(c.make());
        bool loaded = true;
        const std::string log = katest::capturedStdout([&] { loaded = codec->loadFile(KaPath(path.c_str())); });
        EXPECT_FALSE(loaded);
        char expected[512];
        // Puts the path in place of the %s of the codec's line.
        std::snprintf(expected, sizeof expected, c.line, path.c_str());
        // The file layer may say more first; the codec's line comes last.
        ASSERT_GE(log.size(), std::strlen(expected));
        // The size check above keeps this subtraction from wrapping round when the log is shorter
        // than the line.
        EXPECT_EQ(log.substr(log.size() - std::strlen(expected)), expected);
        // update after a failed open fails again, without touching the image.
        KaImage image;
        katest::capturedStdout([&] { EXPECT_FALSE(codec->update(0, image)); });
        EXPECT_EQ(image.pixels(), nullptr);
    }
}

// A failed loadFile must leave nothing behind that update would prefer over a stream given later.
TEST(KaPngJpeg, StreamLoadedAfterAFileIsWhatGetsDecoded)
{
    const std::string missing = katest::freshDir(katest::testName()) + "/missing";
    const Bytes png = patternPng(PngLayout{2, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false});
    const Bytes jpeg = makeJpeg(8, 8, 3, JCS_RGB, patternPixels(8, 8, 3));
    const struct
    {
        std::function<KaIVideoCodec*()> make;
        const Bytes* file;
    } cases[] = {
        {[] { return new KaPng(); }, &png},
        {[] { return new KaJpeg(); }, &jpeg},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KaIVideoCodec> codec(c.make());
        // The codec has now been given a path that cannot be opened; the update further down must
        // read the stream and not try this path again.
        katest::quietly([&] { EXPECT_FALSE(codec->loadFile(KaPath(missing.c_str()))); });
        KaStream stream;
        stream.write(c.file->data(), uint32_t(c.file->size()));
        // Writing leaves the position at the end, and the codecs read from where the stream
        // stands.
        stream.seek(0);
        ASSERT_TRUE(codec->load(&stream));
        KaImage image;
        ASSERT_TRUE(image.create(codec->format(), codec->width(), codec->height()));
        bool decoded = false;
        const std::string log = katest::capturedStdout([&] { decoded = codec->update(0, image); });
        EXPECT_TRUE(decoded) << log;
    }
}

// The picture loads in each case; the refusal belongs to update, which has to compare format and
// sides before it writes a row.
TEST(KaPngJpeg, UpdateRefusesAnImageThatDoesNotFitThePicture)
{
    const Bytes png = patternPng(kRgb3x2);
    const uint8_t white[3] = {255, 255, 255};
    const Bytes jpeg = makeJpeg(8, 8, 3, JCS_RGB, twoBands(8, 8, 3, white, white));
    // Each image is wrong in one way. The RGBA one is large enough for both pictures, the second
    // is narrower than 3 and 8, and the third is lower than 2 and 8.
    const struct
    {
        const char* name;
        int format;
        uint32_t width, height;
    } images[] = {
        {"wrong format", KaImage::RGBA, 8, 8},
        {"too narrow", KaImage::RGB, 2, 8},
        {"too low", KaImage::RGB, 8, 1},
        {"empty", KaImage::None, 0, 0},
    };
    for (const auto& target : images) {
        SCOPED_TRACE(target.name);
        for (int kind = 0; kind < 3; ++kind) {
            std::unique_ptr<KaIVideoCodec> codec;
            if (kind == 0)
                codec.reset(new KaPng());
            else if (kind == 1)
                codec.reset(new KaJpeg());
            else
                codec.reset(new KaJpegZLib());
            const Bytes bytes = kind == 0 ? png : kind == 1 ? jpeg : wrapZLib(jpeg);
            KaStream stream;
            stream.write(bytes.data(), uint32_t(bytes.size()));
            stream.seek(0);
            ASSERT_TRUE(codec->load(&stream));
            KaImage image;
            // The "empty" case leaves the image as constructed, without a pixel block.
            if (target.format != KaImage::None) {
                ASSERT_TRUE(image.create(target.format, target.width, target.height));
            }
            bool decoded = true;
            const std::string log = katest::capturedStdout([&] { decoded = codec->update(0, image); });
            EXPECT_FALSE(decoded) << kind;
            // The three codecs share these words, so one search serves them all.
            EXPECT_NE(log.find("does not fit"), std::string::npos) << log;
        }
    }
}

// ---------------------------------------------------------------- JPEG

TEST(KaJpeg, GreyAndRgbDecodeBottomUpWithBordersAndMargins)
{
    const std::string dir = katest::freshDir(katest::testName());
    // The grey picture takes just the first component of each colour, 230 above and 20 below,
    // still far enough apart to tell the halves.
    const uint8_t top[3] = {230, 40, 20};
    const uint8_t bottom[3] = {20, 60, 210};
    const struct
    {
        const char* name;
        int components;
        J_COLOR_SPACE space;
        int format;
    } kinds[] = {
        {"grey", 1, JCS_GRAYSCALE, KaImage::Grey},
        {"rgb", 3, JCS_RGB, KaImage::RGB},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = writeFile(
            dir, std::string(kind.name) + ".jpg",
            makeJpeg(16, 32, kind.components, kind.space, twoBands(16, 32, kind.components, top, bottom)));
        KaJpeg jpeg;
        ASSERT_TRUE(jpeg.loadFile(KaPath(path.c_str())));
        EXPECT_EQ(jpeg.format(), kind.format);
        EXPECT_EQ(jpeg.width(), 16u);
        EXPECT_EQ(jpeg.height(), 32u);
        // Unlike KaPng and KaJpegZLib, KaJpeg keeps its borders and hands them to the image in
        // update. Four different values show a mix-up of sides.
        jpeg.setLeftBorder(8);
        jpeg.setRightBorder(1);
        jpeg.setBottomBorder(2);
        jpeg.setTopBorder(3);

        KaImage image;
        // A 16 by 32 picture in a 20 by 36 buffer leaves four spare columns and four spare rows.
        ASSERT_TRUE(image.create(kind.format, 16, 32, 20, 36));
        ASSERT_TRUE(jpeg.update(0, image));
        const uint32_t p = uint32_t(kind.components);
        // Stored row 0 is the bottom of the picture.
        for (uint32_t c = 0; c < p; ++c) {
            // Both samples lie well inside their bands, rows 0 and 31 being far from the edge
            // between the halves, where JPEG smears colours.
            EXPECT_TRUE(near(image.pixelAddress(5, 0)[c], bottom[c])) << int(image.pixelAddress(5, 0)[c]);
            EXPECT_TRUE(near(image.pixelAddress(5, 31)[c], top[c])) << int(image.pixelAddress(5, 31)[c]);
        }
        // Margins repeat the right column and the top row exactly.
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 16; x < 20; ++x)
                ASSERT_EQ(std::memcmp(image.pixelAddress(x, y), image.pixelAddress(15, y), p), 0);
        // Compares all 20 columns, so the corner where the two margins meet has to be filled as
        // well.
        for (uint32_t y = 32; y < 36; ++y)
            ASSERT_EQ(std::memcmp(image.pixelAddress(0, y), image.pixelAddress(0, 31), 20 * p), 0);
        EXPECT_EQ(image.leftBorder, 8);
        EXPECT_EQ(image.rightBorder, 1);
        EXPECT_EQ(image.bottomBorder, 2);
        EXPECT_EQ(image.topBorder, 3);
        EXPECT_STREQ(image.resourcePath().c_str(), KaPath(path.c_str()).c_str());

        // Again: the file is read anew and gives the same picture.
        KaImage again;
        ASSERT_TRUE(again.create(kind.format, 16, 32, 20, 36));
        ASSERT_TRUE(jpeg.update(0, again));
        // Compares the full buffer, margins included. The loss in a JPEG happens when it is
        // written, so decoding the same bytes twice gives equal pixels.
        EXPECT_EQ(std::memcmp(image.pixels(), again.pixels(), size_t(image.byteSize())), 0);
    }
}

TEST(KaJpeg, StreamStandsRightAfterTheImageWhenDone)
{
    const uint8_t grey[1] = {128};
    const Bytes file = makeJpeg(8, 8, 1, JCS_GRAYSCALE, twoBands(8, 8, 1, grey, grey));
    KaStream stream;
    // Bytes on both sides of the JPEG show that decoding starts at the stream's position and stops
    // at the end of the image.
    stream.write("HEAD", 4);
    stream.write(file.data(), uint32_t(file.size()));
    stream.write("TAIL", 4);
    stream.seek(4);
    KaJpeg jpeg;
    ASSERT_TRUE(jpeg.load(&stream));
    KaImage image;
    ASSERT_TRUE(image.create(jpeg.format(), 8, 8));
    ASSERT_TRUE(jpeg.update(0, image));
    // A decoder that reads in blocks may have taken in "TAIL" already. The position must still be
    // just after the JPEG, so that a caller can read what follows.
    EXPECT_EQ(stream.tell(), 4 + file.size());
    EXPECT_TRUE(near(image.pixelAddress(3, 3)[0], 128));
}

// Four-component pictures are turned down at load, before a caller asks for a format to make an
// image with.
TEST(KaJpeg, CmykIsRefusedWithTheWrongFormatLine)
{
    const uint8_t ink[4] = {10, 20, 30, 40};
    const Bytes cmyk = makeJpeg(8, 8, 4, JCS_CMYK, twoBands(8, 8, 4, ink, ink));
    const struct
    {
        std::function<KaIVideoCodec*()> make;
        Bytes bytes;
        const char* line;
    } cases[] = {
        {[] { return new KaJpeg(); }, cmyk, "KaJpegImplementation::LoadFromStream: wrong format\n"},
        {[] { return new KaJpegZLib(); }, wrapZLib(cmyk), "KaJpeg::LoadFromStream: wrong format"},
    };
    for (const auto& c : cases) {
        KaStream stream;
        stream.write(c.bytes.data(), uint32_t(c.bytes.size()));
        stream.seek(0);
        std::unique_ptr<KaIVideoCodec> codec(c.make());
        bool loaded = true;
        const std::string log = katest::capturedStdout([&] { loaded = codec->load(&stream); });
        EXPECT_FALSE(loaded);
        // The whole log is compared: the line of KaJpegZLib has no line break at its end, and
        // nothing else may be printed.
        EXPECT_EQ(log, c.line);
    }
}

TEST(KaJpeg, DataEndsWithAnEndMarkerAndSkipsStopAtTheEnd)
{
    // A flat top half (little data) over a busy bottom half (most of it).
    const uint8_t a[3] = {200, 100, 50};
    Bytes pixels = patternPixels(32, 32, 3);
    // The first half of the bytes is rows 0 to 15. Each row starts on a multiple of 3, so i % 3
    // picks the right component of the colour.
    for (size_t i = 0; i < pixels.size() / 2; ++i)
        pixels[i] = a[i % 3];
    const Bytes valid = makeJpeg(32, 32, 3, JCS_RGB, pixels);
    // Cut halfway through the entropy-coded data, after the start of scan.
    size_t scan = 2;
    // Looks for FF DA, the marker that starts the scan, from just after the two bytes that open
    // the file.
    while (scan + 1 < valid.size() && !(valid[scan] == 0xFF && valid[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan + 1, valid.size());
    // Keeps the headers and half of what follows the marker. The flat rows take little room, so
    // the cut falls in the busy lower half.
    const Bytes truncated(valid.begin(), valid.begin() + long(scan + (valid.size() - scan) / 2));
    // SOI, then an APP1 segment announcing 65535 bytes where 6 follow.
    const Bytes longSkip{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6};

    for (bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "zlib-wrapped" : "plain");
        auto codecFor = [&]() -> KaIVideoCodec* {
            if (wrapped)
                return new KaJpegZLib();
            return new KaJpeg();
        };
        // A file cut short decodes to its end and is finished by the made-up
        // end marker (the library warns).
        {
            // The JPEG is cut before it is wrapped, so the zlib stream is complete and inflates;
            // the shortage is met by the JPEG decoder in both rounds.
            const Bytes bytes = wrapped ? wrapZLib(truncated) : truncated;
            KaStream stream;
            stream.write(bytes.data(), uint32_t(bytes.size()));
            stream.seek(0);
            std::unique_ptr<KaIVideoCodec> codec(codecFor());
            bool loaded = false;
            bool decoded = false;
            KaImage image;
            const std::string log = katest::capturedStdout([&] {
                loaded = codec->load(&stream)
                         && image.create(codec->format(), codec->width(), codec->height());
                decoded = loaded && codec->update(0, image);
            });
            // Has to stop the test on failure, as the pixel read next needs an image with a
            // buffer.
            ASSERT_TRUE(loaded) << log;
            // The top of the picture came through.
            EXPECT_TRUE(near(image.pixelAddress(4, 31)[0], a[0], 6)) << int(image.pixelAddress(4, 31)[0]);
            EXPECT_TRUE(decoded) << log;
            // The result alone does not tell a cut file from a whole one: update returns true, and
            // this warning is the sign.
            EXPECT_NE(log.find("Premature end of JPEG file"), std::string::npos) << log;
        }
        // A skip beyond the data stops at its end: the header step fails
        // cleanly instead of reading past the buffer or waiting forever.
        {
            // The announced 65535 bytes reach far beyond the 6 that are there, and the header step
            // cannot find a frame behind them.
            const Bytes bytes = wrapped ? wrapZLib(longSkip) : longSkip;
            KaStream stream;
            stream.write(bytes.data(), uint32_t(bytes.size()));
            stream.seek(0);
            std::unique_ptr<KaIVideoCodec> codec(codecFor());
            bool loaded = true;
            katest::capturedStdout([&] { loaded = codec->load(&stream); });
            EXPECT_FALSE(loaded);
        }
    }
}

// ---------------------------------------------------------------- zlib-wrapped JPEG

TEST(KaJpegZLib, InflatedLengthIsTheDataLength)
{
    const uint8_t top[1] = {220};
    const uint8_t bottom[1] = {30};
    const Bytes jpeg = makeJpeg(16, 16, 1, JCS_GRAYSCALE, twoBands(16, 16, 1, top, bottom));
    // The header declares 5000 bytes more than the JPEG has, so the declared size serves as room
    // for inflating and not as the length of the data.
    const Bytes wrapped = wrapZLib(jpeg, 5000);
    KaStream stream;
    stream.write(wrapped.data(), uint32_t(wrapped.size()));
    stream.seek(0);

    KaJpegZLib codec;
    ASSERT_TRUE(codec.load(&stream));
    // The length that came out of inflating, without the extra 5000. A larger value would let the
    // JPEG decoder read past the real data.
    EXPECT_EQ(codec.implementation().dataLength(), jpeg.size());
    EXPECT_EQ(codec.format(), int(KaImage::Grey));
    EXPECT_EQ(codec.width(), 16u);
    EXPECT_EQ(codec.height(), 16u);
    // True before the first update, so a loop that asks isAtEnd before decoding would skip the
    // picture.
    EXPECT_TRUE(codec.isAtEnd());
    EXPECT_EQ(codec.frameCount(), 1);
    codec.setLeftBorder(8); // ignored
    EXPECT_EQ(codec.leftBorder(), 0);

    KaImage image;
    ASSERT_TRUE(image.create(KaImage::Grey, 16, 16));
    // Set beforehand to show that this codec leaves the image's path alone, where KaPng and KaJpeg
    // write the path of the loaded file.
    image.setPath("kept.png");
    ASSERT_TRUE(codec.update(0, image));
    EXPECT_TRUE(near(image.pixelAddress(0, 0)[0], 30));
    EXPECT_TRUE(near(image.pixelAddress(15, 15)[0], 220));
    EXPECT_STREQ(image.resourcePath().c_str(), "kept.png");
    EXPECT_EQ(image.leftBorder, 0);

    // The data went with the first update.
    bool again = true;
    // Each load is good for one update; to decode again, the caller has to load again.
    katest::capturedStdout([&] { again = codec.update(0, image); });
    EXPECT_FALSE(again);
}

TEST(KaJpegZLib, BrokenBlocksFail)
{
    const uint8_t grey[1] = {90};
    const Bytes jpeg = makeJpeg(16, 16, 1, JCS_GRAYSCALE, twoBands(16, 16, 1, grey, grey));
    const Bytes good = wrapZLib(jpeg);
    // A block starts with 8 bytes of sizes, the compressed one first, then the zlib data. The
    // first case damages the middle of that data. Setting byte 3 to 0x40 changes the top byte of
    // the little-endian compressed size, which then asks for at least 1 GiB. Three bytes are too
    // few even for the sizes.
    const struct
    {
        const char* name;
        Bytes bytes;
        // Null where the text comes from the JPEG library; then it is enough that something was
        // logged.
        const char* line;
    } cases[] = {
        {"corrupt zlib data", [&] { Bytes b = good; b[8 + (b.size() - 8) / 2] ^= 0x5A; return b; }(),
         "KaJpegZLibImplementation::LoadFromStream: uncompress error\n"},
        {"declared size too small", wrapZLib(jpeg, -100),
         "KaJpegZLibImplementation::LoadFromStream: uncompress error\n"},
        {"compressed size beyond the file", [&] { Bytes b = good; b[3] = 0x40; return b; }(),
         "KaJpegZLibImplementation::LoadFromStream: read error\n"},
        {"no header", Bytes{1, 2, 3}, "KaJpegZLibImplementation::LoadFromStream: read error\n"},
        {"not a JPEG inside", wrapZLib(Bytes(100, 0x42)), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KaStream stream;
        stream.write(c.bytes.data(), uint32_t(c.bytes.size()));
        stream.seek(0);
        KaJpegZLib codec;
        bool loaded = true;
        const std::string log = katest::capturedStdout([&] { loaded = codec.load(&stream); });
        EXPECT_FALSE(loaded);
        if (c.line)
            EXPECT_EQ(log, c.line);
        else
            EXPECT_FALSE(log.empty());
        KaImage image;
        // After a failed load update fails as well, with an image that has no buffer.
        katest::capturedStdout([&] { EXPECT_FALSE(codec.update(0, image)); });
    }
}

// Offset of the first JPEG marker of that kind (0xFF, kind), 0 when none.
size_t markerOffset(const Bytes& jpeg, uint8_t kind)
{
    // Starts after the two opening bytes, so 0 is free to mean "none". It looks at every byte pair
    // and does not step from segment to segment.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == kind)
            return i;
    return 0;
}

// The two bytes must exist already: they are replaced, not added, and the bits of v above the low
// 16 are lost.
void putBigEndian16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

TEST(KaPngJpeg, PicturesLargerThanTheFileCanHoldAreRefusedAtLoad)
{
    // A JPEG cut right after its scan header, announcing the largest picture
    // allowed: nothing backs its pixels, and the caller would make the block.
    Bytes jpeg = makeJpeg(16, 16, 3, JCS_RGB, patternPixels(16, 16, 3));
    // FF C0 starts the frame header of a baseline JPEG, the place where the size of the picture is
    // given.
    const size_t frame = markerOffset(jpeg, 0xC0);
    const size_t scan = markerOffset(jpeg, 0xDA);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(scan, 0u);
    // After the marker come a 2-byte length and a 1-byte precision, so the height is at 2 + 2 + 1
    // = 5 and the width at 7.
    putBigEndian16(jpeg, frame + 5, KaImage::maxSide);
    putBigEndian16(jpeg, frame + 7, KaImage::maxSide);
    // The length in the segment counts itself but not the marker, hence the 2 added. With three
    // components it is 12, so the scan data starts 14 bytes after the marker.
    const size_t scanHeader = (size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]) + 2;
    Bytes cutJpeg(jpeg.begin(), jpeg.begin() + long(scan + scanHeader));
    // A few bytes of scan data more, still far too few.
    cutJpeg.insert(cutJpeg.end(), 64, 0x55);

    // A PNG of that size whose file ends with the header of its data chunk.
    Bytes png = patternPng(kRgb3x2);
    // IHDR data begins with the width and then the height, 4 bytes each. Both were tiny, so their
    // upper two bytes are already 0 and setting the lower two is enough.
    const size_t header = chunkDataOffset(png, "IHDR");
    png[header + 3] = 0;
    png[header + 2] = uint8_t(KaImage::maxSide >> 8);
    png[header + 7] = 0;
    png[header + 6] = uint8_t(KaImage::maxSide >> 8);
    // The CRC has to be made right again, or the load would fail on it and not get as far as the
    // size. It covers the 4 bytes of the type and the 13 of data.
    const uLong crc = crc32(crc32(0, nullptr, 0), &png[header - 4], 4 + 13);
    for (int i = 0; i < 4; ++i)
        png[header + 13 + i] = uint8_t(crc >> (24 - 8 * i));
    // Cut 16 bytes after the start of the IDAT data: the header is complete, and next to nothing
    // is left for the rows.
    const Bytes cutPng(png.begin(), png.begin() + long(chunkDataOffset(png, "IDAT") + 16));

    const struct
    {
        const char* name;
        Bytes bytes;
        std::function<KaIVideoCodec*()> make;
        const char* line;
    } cases[] = {
        {"jpeg", cutJpeg, [] { return new KaJpeg(); }, "the file is too short to hold it"},
        {"zlib-wrapped jpeg", wrapZLib(cutJpeg), [] { return new KaJpegZLib(); },
         "the file is too short to hold it"},
        {"png", cutPng, [] { return new KaPng(); }, "the file is too short to hold it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KaStream stream;
        stream.write(c.bytes.data(), uint32_t(c.bytes.size()));
        stream.seek(0);
        std::unique_ptr<KaIVideoCodec> codec(c.make());
        bool loaded = true;
        const std::string log = katest::capturedStdout([&] { loaded = codec->load(&stream); });
        // The refusal has to come from load, because callers make the image from width and height
        // as soon as load returns true.
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

TEST(KaPngJpeg, ImageLoaderReadsEachKindOfFile)
{
    // Dots in folder names must not hide the files' kinds.
    const std::string dir = katest::freshDir(katest::testName()) + "/.cache/v1.2";
    const uint8_t colour[3] = {10, 200, 90};
    const Bytes jpeg = makeJpeg(24, 8, 3, JCS_RGB, twoBands(24, 8, 3, colour, colour));
    const struct
    {
        const char* name;
        Bytes bytes;
        int format;
        uint32_t width, height;
        bool pathFromCodec;
    } files[] = {
        {"pic.png", patternPng(kRgb3x2), KaImage::RGB, 3, 2, true},
        {"pic.JPG", jpeg, KaImage::RGB, 24, 8, true},
        {"pic.jpg.zlib", wrapZLib(jpeg), KaImage::RGB, 24, 8, false},
    };
    // The upper-case ".JPG" and the double ".jpg.zlib" show that the loader ignores case and looks
    // further than the last dot.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = writeFile(dir, f.name, f.bytes);
        KaImage image;
        ASSERT_TRUE(image.load(KaPath(path.c_str())));
        EXPECT_EQ(image.format(), f.format);
        EXPECT_EQ(image.width(), f.width);
        EXPECT_EQ(image.height(), f.height);
        // Holds for the wrapped file too. KaJpegZLib does not set a path, so the loader has to do
        // it itself.
        EXPECT_STREQ(image.resourcePath().c_str(), KaPath(path.c_str()).c_str());
        // Width 24 picks out the two JPEG files, whose green is 200 all over up to the loss of the
        // format.
        if (f.width == 24) {
            EXPECT_TRUE(near(image.pixelAddress(12, 4)[1], 200));
        }
    }
    // The factory picks the codecs by extension.
    std::unique_ptr<KaIVideoCodec> png(KaIVideoCodec::create(KaPath("a/Photo.PNG")));
    // Neither file exists: the name alone decides which codec is made, and nothing is opened
    // before a load.
    std::unique_ptr<KaIVideoCodec> jpg(KaIVideoCodec::create(KaPath("b.jpeg")));
    EXPECT_NE(dynamic_cast<KaPng*>(png.get()), nullptr);
    EXPECT_NE(dynamic_cast<KaJpeg*>(jpg.get()), nullptr);
}

// ---------------------------------------------------------------- broken copies

TEST(KaPngJpegFuzz, BrokenPngCopiesFailCleanly)
{
    // One RGB and one RGBA picture, so damage hits rows of 3 and of 4 bytes per pixel.
    const Bytes files[] = {
        patternPng({7, 5, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false}),
        patternPng({6, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, true}),
    };
    for (const Bytes& file : files) {
        // The fuzzer is given a function that makes codecs, not a codec, so a broken copy need not
        // be tried on one that earlier damage has touched.
        const katest::FuzzReport report = katest::fuzzCodec(file, [] { return new KaPng(); });
        EXPECT_GT(report.runs, 1000u);
    }
}

TEST(KaPngJpegFuzz, BrokenJpegCopiesFailCleanlyOrDecode)
{
    const uint8_t a[3] = {200, 30, 90};
    const uint8_t b[3] = {10, 240, 60};
    // Sides of 16 and 24 give pictures that are square, wide and high, in one and three
    // components.
    const Bytes files[] = {
        makeJpeg(16, 16, 1, JCS_GRAYSCALE, twoBands(16, 16, 1, a, b)),
        makeJpeg(24, 16, 3, JCS_RGB, twoBands(24, 16, 3, a, b)),
        makeJpeg(16, 24, 3, JCS_RGB, twoBands(16, 24, 3, a, b), true),
    };
    katest::FuzzOptions options;
    // A cut JPEG is finished by the made-up end marker and may decode.
    options.truncationMustFail = false;
    for (const Bytes& file : files) {
        const katest::FuzzReport plain = katest::fuzzCodec(file, [] { return new KaJpeg(); }, options);
        EXPECT_GT(plain.runs, 1000u);
        // Some damaged copies must get through to a picture; if none did, the decoding step would
        // hardly have been tested.
        EXPECT_GT(plain.decoded, 0u);
    }
    // Wrapped, every cut loses the end of the zlib stream and fails.
    katest::FuzzOptions wrappedOptions;
    // A separate set of options: truncationMustFail is left as it comes, so the allowance made for
    // plain JPEG does not apply here.
    wrappedOptions.randomFlips = 800;
    const katest::FuzzReport wrapped =
        katest::fuzzCodec(wrapZLib(files[1]), [] { return new KaJpegZLib(); }, wrappedOptions);
    EXPECT_GT(wrapped.runs, 800u);
}

} // namespace
