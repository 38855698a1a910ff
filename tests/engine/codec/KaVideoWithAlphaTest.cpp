/*
 * Checks how KaVideoWithAlpha joins a colour picture or video with its alpha companion into RGBA
 * images. The helpers compute pixels from small formulas and encode them in memory, the fixture
 * writes the bytes under its work folder, and a load runs while the standard output is captured. A
 * test then compares the merged pixels with the same formulas, or the captured text with the
 * expected message. Companion files must be on disk before the load, and an image must already
 * have its format and size before update fills it.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "codec/KaImage.h"
#include "codec/KaJpeg.h"
#include "codec/KaPng.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"
#include "codec/KaTheora.h"
#include "KaTheoraEncoder.h"
#include "katools/PngWriter.h"
#include "codec/KaVideoWithAlpha.h"

using katest::Bytes;

namespace {

// The pixel bytes of a picture, top row first: channel c of (x, y).
typedef uint8_t (*Pattern)(uint32_t x, uint32_t y, uint32_t c);

uint8_t colourPattern(uint32_t x, uint32_t y, uint32_t c)
{
    // The three weights differ, so a swapped axis or channel changes the value. The cast wraps
    // modulo 256: (12, 8) in channel 2 gives 84 + 104 + 160 = 348, stored as 92.
    return uint8_t(x * 7 + y * 13 + c * 80);
}

// On the largest picture used here, 13x9, red peaks at 12 * 11 + 8 * 3 = 156, so it cannot be
// mistaken for the 200 held by the other channels.
uint8_t alphaPattern(uint32_t x, uint32_t y, uint32_t c)
{
    // Red differs from green and blue: only red may be taken.
    return uint8_t(c == 0 ? x * 11 + y * 3 : 200);
}

// Channels vary fastest, then x, then y, with no padding between rows. The result is w * h *
// channels bytes, the packed layout that the PNG and JPEG writers below are handed.
Bytes pixels(uint32_t w, uint32_t h, uint32_t channels, Pattern p)
{
    Bytes b;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < channels; ++c)
                b.push_back(p(x, y, c));
    return b;
}

Bytes makePng(uint32_t w, uint32_t h, bool withAlpha, Pattern p)
{
    // The channel count has to agree with the flag given to the encoder: 4 bytes per pixel with
    // alpha, 3 without.
    const Bytes rows = pixels(w, h, withAlpha ? 4 : 3, p);
    const Bytes out = katools::encodePng(w, h, rows.data(), withAlpha);
    // A non-fatal check, because the fatal gtest macros can't be used in a function that returns a
    // value.
    EXPECT_FALSE(out.empty());
    return out;
}

// Grey JPEG of a flat grey (exact through the lossy coding).
Bytes makeGreyJpeg(uint32_t w, uint32_t h, uint8_t grey)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error handler must be in place before jpeg_create_compress, which already reports its
    // failures through it.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. The caller
    // owns the result and frees it once copied.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // The defaults are chosen from in_color_space, so that field is set first. The quality comes
    // after, as the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const Bytes row(w, grey);
    // The library advances next_scanline with each row written, so the same row is handed over h
    // times without a counter of our own.
    while (cinfo.next_scanline < h) {
        // libjpeg's row type isn't const, though compression only reads the samples.
        JSAMPROW r = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Finishing writes out the remaining data and settles buffer and size, so the copy must wait
    // until after this call.
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&cinfo);
    return out;
}

// Adds file writing and log capture to the base fixture, whose work folder holds every pair the
// tests write.
class KaVideoWithAlphaTest : public katest::FreshUserTest
{
protected:
    std::string file(const std::string& name, const Bytes& bytes)
    {
        const std::string path = work + "/" + name;
        katest::writeFile(path, bytes);
        return path;
    }

    // Loads the path and returns what was printed meanwhile. A result other than expected is
    // recorded as a failure without stopping the test, so the caller can still examine the log.
    std::string loadLog(KaVideoWithAlpha& codec, const std::string& path, bool expected)
    {
        return katest::capturedStdout([&] { EXPECT_EQ(codec.loadFile(path.c_str()), expected); });
    }
};

} // namespace

TEST_F(KaVideoWithAlphaTest, CompanionNamesAndTheFactory)
{
    // The suffix goes in before the last dot, so a.b.png becomes a.b.alpha.png and keeps its inner
    // dot.
    EXPECT_EQ(std::string(KaVideoWithAlpha::alphaPath("logo.png").c_str()), "logo.alpha.png");
    EXPECT_EQ(std::string(KaVideoWithAlpha::rgbPath("logo.png").c_str()), "logo.rgb.png");
    EXPECT_EQ(std::string(KaVideoWithAlpha::alphaPath("a.b.png").c_str()), "a.b.alpha.png");
    EXPECT_EQ(std::string(KaVideoWithAlpha::rgbPath("d.x/a.b.png").c_str()), "d.x/a.b.rgb.png");

    const std::string logo = work + "/logo.png";
    // The answer depends on the disk: the same path is refused here and accepted two lines later,
    // once logo.alpha.png exists. Neither logo.png nor logo.rgb.png is ever written.
    EXPECT_FALSE(KaVideoWithAlpha::matchExtension(logo.c_str()));
    file("logo.alpha.png", makePng(4, 4, false, alphaPattern));
    EXPECT_TRUE(KaVideoWithAlpha::matchExtension(logo.c_str()));
    std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(logo.c_str()));
    ASSERT_NE(codec, nullptr);
    // typeid compares the exact dynamic type, so a plain PNG codec chosen for the .png ending
    // would fail here.
    EXPECT_EQ(typeid(*codec), typeid(KaVideoWithAlpha));
    // Any extension whose companion exists.
    file("thing.foo", Bytes(1));
    // One zero byte is no picture at all, so the match rests on the companion's presence and not
    // on its content.
    file("thing.alpha.foo", Bytes(1));
    EXPECT_TRUE(KaVideoWithAlpha::matchExtension((work + "/thing.foo").c_str()));

    // Nothing loaded: an empty codec.
    KaVideoWithAlpha empty;
    EXPECT_EQ(empty.width(), 0u);
    EXPECT_EQ(empty.frameCount(), 0);
    EXPECT_TRUE(empty.isAtEnd());
    EXPECT_EQ(empty.onFinished().size(), 0u);
    KaImage image;
    // The image itself is valid, which leaves the missing codecs as the reason for update to
    // return false.
    ASSERT_TRUE(image.create(KaImage::RGBA, 4, 4));
    EXPECT_FALSE(empty.update(0, image));
    katest::quietly([&] { EXPECT_FALSE(empty.load(nullptr)); });
}

TEST_F(KaVideoWithAlphaTest, RgbColourAndTheRedOfAnRgbAlphaMerge)
{
    // Width and height differ so that exchanging them would show in the size checks and in the
    // pixels.
    const uint32_t w = 13;
    const uint32_t h = 9;
    file("logo.rgb.png", makePng(w, h, false, colourPattern));
    file("logo.alpha.png", makePng(w, h, false, alphaPattern));
    const std::string path = work + "/logo.png";

    KaVideoWithAlpha codec;
    const std::string log = loadLog(codec, path, true);
    // A successful load prints nothing.
    EXPECT_EQ(log, "");
    EXPECT_EQ(codec.format(), int(KaImage::RGBA));
    EXPECT_EQ(codec.width(), w);
    EXPECT_EQ(codec.height(), h);
    EXPECT_EQ(codec.frameCount(), 1);
    ASSERT_NE(dynamic_cast<KaPng*>(codec.colourCodec()), nullptr);

    KaImage image;
    ASSERT_TRUE(image.create(codec.format(), w, h));
    // Frame 3 lies past the single frame of a still picture, yet update succeeds and gives the
    // same pixels as frame 0.
    for (uint32_t frame : {0u, 3u}) {
        // A different path is set before each merge, so the check below passes only if update
        // writes the codec's own path again.
        image.setPath("other");
        ASSERT_TRUE(codec.update(frame, image));
        // Every merged frame carries the path.
        EXPECT_EQ(std::string(image.resourcePath().c_str()), path);
    }
    // The PNG reader stores the bottom row first.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // With h = 9, the top row y = 0 is read from stored row 8, and y = 8 from stored row
            // 0.
            const uint8_t* p = image.pixelAddress(x, h - 1 - y);
            ASSERT_EQ(p[0], colourPattern(x, y, 0));
            ASSERT_EQ(p[1], colourPattern(x, y, 1));
            ASSERT_EQ(p[2], colourPattern(x, y, 2));
            // Alpha is compared with channel 0 of its pattern. Taking green or blue instead would
            // give 200 everywhere.
            ASSERT_EQ(p[3], alphaPattern(x, y, 0));
        }
}

TEST_F(KaVideoWithAlphaTest, AGreyAlphaIsTakenByteForByte)
{
    // A grey colour file is refused before its alpha is looked at.
    file("grey.rgb.jpg", makeGreyJpeg(16, 8, 10));
    file("grey.alpha.jpg", makeGreyJpeg(16, 8, 77));
    KaVideoWithAlpha codec;
    std::string log = loadLog(codec, work + "/grey.jpg", false);
    // The whole log is compared, so a second message about the grey alpha would fail the test too.
    EXPECT_EQ(log, "KaVideoWithAlpha::load: RGB video is not RGB for file " + work + "/grey.jpg\n");

    // RGB colour, grey alpha, both JPEG from streams.
    const Bytes colourJpeg = [] {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = 16;
        cinfo.image_height = 8;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 100, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        // Each pixel is (60, 110, 160). A flat colour leaves the lossy coding little to alter
        // beyond the rounding of the colour conversion.
        const Bytes row = pixels(16, 1, 3, [](uint32_t, uint32_t, uint32_t c) { return uint8_t(60 + 50 * c); });
        while (cinfo.next_scanline < 8) {
            JSAMPROW r = const_cast<JSAMPROW>(row.data());
            jpeg_write_scanlines(&cinfo, &r, 1);
        }
        jpeg_finish_compress(&cinfo);
        Bytes out(buffer, buffer + size);
        std::free(buffer);
        jpeg_destroy_compress(&cinfo);
        return out;
    }();
    KaStream colour;
    KaStream alpha;
    katest::fill(colour, colourJpeg);
    katest::fill(alpha, makeGreyJpeg(16, 8, 77));
    KaVideoWithAlpha streams;
    // A fatal assertion inside a lambda leaves only the lambda, so the test body goes on to the
    // checks that follow.
    log = katest::capturedStdout([&] { ASSERT_TRUE(streams.loadStreams(&colour, &alpha)); });
    EXPECT_EQ(log, "");
    ASSERT_NE(dynamic_cast<KaJpeg*>(streams.alphaCodec()), nullptr);
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 16, 8));
    ASSERT_TRUE(streams.update(0, image));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // No row is flipped here, because all pixels are alike and the row order can't show.
            const uint8_t* p = image.pixelAddress(x, y);
            // The colour may drift by 2 through JPEG's conversion to YCbCr and back. The grey
            // alpha has no such conversion and must be exactly 77.
            ASSERT_LE(std::abs(p[0] - 60), 2);
            ASSERT_LE(std::abs(p[1] - 110), 2);
            ASSERT_LE(std::abs(p[2] - 160), 2);
            ASSERT_EQ(p[3], 77);
        }
}

TEST_F(KaVideoWithAlphaTest, PairsThatDifferAreRefusedWithTheirMessage)
{
    // One refused pair. The message is a printf format whose single %s receives the full path of
    // the name that was loaded.
    struct Case
    {
        const char* name;
        Bytes colour;
        Bytes alpha;
        const char* message;
    };
    katest::TheoraVideo video;
    video.frames = 6;
    katest::TheoraVideo shorter = video;
    // The two variants each change one property of the base video, the frame count or the rate, so
    // only the matching check can refuse the pair.
    shorter.frames = 5;
    katest::TheoraVideo faster = video;
    faster.fpsNumerator = 30;
    const Case cases[] = {
        {"size.png", makePng(8, 8, false, colourPattern), makePng(8, 9, false, alphaPattern),
         "KaVideoWithAlpha::load: RGB video and Alpha video dont have the same resolution for file %s\n"},
        {"width.png", makePng(9, 8, false, colourPattern), makePng(8, 8, false, alphaPattern),
         "KaVideoWithAlpha::load: RGB video and Alpha video dont have the same resolution for file %s\n"},
        // The colour's kind is looked at before the alpha's.
        {"kind.png", makePng(8, 8, true, colourPattern), makePng(8, 8, true, alphaPattern),
         "KaVideoWithAlpha::load: RGB video is not RGB for file %s\n"},
        {"alpha.png", makePng(8, 8, false, colourPattern), makePng(8, 8, true, alphaPattern),
         "KaVideoWithAlpha::load: Alpha video is not RGB or 8 bits for file %s\n"},
        {"count.ogv", katest::encodeTheora(video), katest::encodeTheora(shorter),
         "KaVideoWithAlpha::load: RGB video and Alpha video dont have the same frame number %s\n"},
        {"rate.ogv", katest::encodeTheora(video), katest::encodeTheora(faster),
         "KaVideoWithAlpha::load: RGB video and Alpha video dont have the same framerate %s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work + "/" + c.name;
        // The companion names are derived from the bare name, since file() puts the work folder in
        // front.
        file(KaVideoWithAlpha::rgbPath(c.name).c_str(), c.colour);
        file(KaVideoWithAlpha::alphaPath(c.name).c_str(), c.alpha);
        KaVideoWithAlpha codec;
        const std::string log = loadLog(codec, path, false);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message, path.c_str());
        // The message is searched for rather than compared whole, so the codecs may print other
        // lines around it.
        EXPECT_NE(log.find(expected), std::string::npos) << log;
        KaImage image;
        ASSERT_TRUE(image.create(KaImage::RGBA, 8, 8));
        // After a refused load the codec must not deliver frames. For size.png, kind.png and
        // alpha.png the image even has the colour file's 8x8 size, so a size mismatch can't
        // explain the refusal.
        EXPECT_FALSE(codec.update(0, image));
    }
}

TEST_F(KaVideoWithAlphaTest, FilesThatCannotBeDecodedFailTheLoad)
{
    // One codec goes through all the failing loads, so each attempt also has to cope with what the
    // previous one left behind.
    KaVideoWithAlpha codec;
    // No colour file: its codec exists but cannot load.
    file("gone.alpha.png", makePng(4, 4, false, alphaPattern));
    std::string log = loadLog(codec, work + "/gone.png", false);
    EXPECT_NE(log.find("the RGB file of " + work + "/gone.png could not be loaded"), std::string::npos)
        << log;

    // Two Theora files that are no videos: their codecs would report a
    // size of 0 and the checks would pass.
    file("noise.rgb.ogv", Bytes(500, 7));
    file("noise.alpha.ogv", Bytes(500, 7));
    log = loadLog(codec, work + "/noise.ogv", false);
    EXPECT_NE(log.find("could not be loaded"), std::string::npos) << log;

    // No codec for the kind.
    file("pic.alpha.gif", Bytes(10, 1));
    file("pic.rgb.gif", Bytes(10, 1));
    log = loadLog(codec, work + "/pic.gif", false);
    // Both gif files exist, so the message is about the kind of file and not about a missing one.
    // Nothing else may be printed.
    EXPECT_EQ(log, "KaVideoWithAlpha::load: unknown format file " + work + "/pic.gif\n");

    // Broken streams.
    KaStream colour;
    KaStream alpha;
    katest::fill(colour, Bytes(20, 3));
    katest::fill(alpha, Bytes(20, 3));
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.loadStreams(&colour, &alpha)); });
    EXPECT_NE(log.find("the RGB stream could not be loaded"), std::string::npos) << log;
    katest::quietly([&] { EXPECT_FALSE(codec.loadStreams(nullptr, nullptr)); });

    // Streams are the JPEG pairs of the panoramas' packages, the only pairs
    // their table holds: a pair of PNG streams is no such pair.
    KaStream colourPng;
    KaStream alphaPng;
    katest::fill(colourPng, makePng(4, 4, false, colourPattern));
    katest::fill(alphaPng, makePng(4, 4, false, alphaPattern));
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.loadStreams(&colourPng, &alphaPng)); });
    EXPECT_NE(log.find("the RGB stream could not be loaded"), std::string::npos) << log;
    // The colour codec is still there after the failure and is a JPEG one, although the stream
    // held PNG data: the stream path doesn't choose its codec by content.
    EXPECT_NE(dynamic_cast<KaJpeg*>(codec.colourCodec()), nullptr);
}

TEST_F(KaVideoWithAlphaTest, MergeFollowsEachImagesRowsAndRefusesOtherSizes)
{
    const uint32_t w = 10;
    const uint32_t h = 6;
    file("pad.rgb.png", makePng(w, h, false, colourPattern));
    file("pad.alpha.png", makePng(w, h, false, alphaPattern));
    KaVideoWithAlpha codec;
    loadLog(codec, work + "/pad.png", true);

    // A wider and taller buffer: each row lands in its own row, and the
    // margins repeat the edges.
    KaImage padded;
    // The picture stays 10x6 inside a 16x8 buffer, leaving 6 columns and 2 rows of margin.
    ASSERT_TRUE(padded.create(KaImage::RGBA, w, h, 16, 8));
    ASSERT_TRUE(codec.update(0, padded));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // Coordinates in the margin are clamped to the last picture column or row, and the row
            // is then turned over because row 0 holds the bottom. For (12, 7), sx = 9 and sy = 5 -
            // 5 = 0, so the margin rows repeat the picture's top row.
            const uint32_t sx = x < w ? x : w - 1;
            const uint32_t sy = h - 1 - (y < h ? y : h - 1);
            const uint8_t* p = padded.pixelAddress(x, y);
            ASSERT_EQ(p[0], colourPattern(sx, sy, 0)) << x << ", " << y;
            ASSERT_EQ(p[3], alphaPattern(sx, sy, 0)) << x << ", " << y;
        }

    struct Case { int format; uint32_t w, h; };
    // The first four sizes miss 10x6 by one in a single direction, larger as well as smaller. The
    // last two have the right size but the wrong format.
    const Case cases[] = {{KaImage::RGBA, 9, 6},   {KaImage::RGBA, 10, 5}, {KaImage::RGBA, 11, 6},
                          {KaImage::RGBA, 10, 7},  {KaImage::RGB, 10, 6},  {KaImage::Grey, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 100 + c.h);
        KaImage image;
        ASSERT_TRUE(image.create(c.format, c.w, c.h));
        // A refused update must leave the image's path as it was, which this marker makes visible.
        image.setPath("kept");
        const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.update(0, image)); });
        EXPECT_NE(log.find("cannot take the 10x6 RGBA picture"), std::string::npos) << log;
        EXPECT_EQ(std::string(image.resourcePath().c_str()), "kept");
    }
}

TEST_F(KaVideoWithAlphaTest, TheoraPairsDecodeFrameByFrame)
{
    katest::TheoraVideo colour;
    colour.frames = 12;
    katest::TheoraVideo alpha = colour;
    // Each frame is a flat grey whose luma rises by 18, from 16 at frame 0 to 214 at frame 11.
    // Neutral chroma makes red follow luma alone, so alpha identifies the frame it came from.
    alpha.sample = [](uint32_t k, int, int) { return katest::YCbCr{uint8_t(16 + 18 * k), 128, 128}; };
    file("clip.rgb.ogv", katest::encodeTheora(colour));
    file("clip.alpha.ogv", katest::encodeTheora(alpha));
    KaVideoWithAlpha codec;
    loadLog(codec, work + "/clip.ogv", true);
    ASSERT_NE(dynamic_cast<KaTheora*>(codec.colourCodec()), nullptr);
    EXPECT_EQ(codec.frameCount(), 12);
    EXPECT_FLOAT_EQ(codec.frameRate(), 25.0f);
    // The border is set on the codec after loading, and each update is then expected to copy it to
    // the image.
    codec.setLeftBorder(4);
    EXPECT_EQ(codec.leftBorder(), 4);

    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 64, 48));
    // The order covers a jump ahead, the last frame and a return to the start, so update can't
    // rely on frames being asked for in sequence.
    for (uint32_t k : {3u, 11u, 0u}) {
        ASSERT_TRUE(codec.update(k, image));
        const katest::Rgb c = katest::frameColour(k);
        const int luma = 16 + 18 * int(k);
        // Fixed-point form of the video-range luma conversion, 298 * (luma - 16) + 128 with the
        // constants folded: 4768 - 128 = 4640. Frame 3 has luma 70, giving 16220 >> 8 = 63, and
        // frame 11 has luma 214, giving 230.
        const int a = (298 * luma - 4640) >> 8;
        const uint8_t* p = image.pixelAddress(20, 20);
        EXPECT_LE(std::abs(p[0] - c.r), 6);
        EXPECT_LE(std::abs(p[3] - (a > 255 ? 255 : a)), 3) << k;
        EXPECT_EQ(image.leftBorder, 4);
    }
    // With 12 frames the last index is 11. Unlike a still picture, a video refuses an index past
    // its end.
    EXPECT_FALSE(codec.update(12, image));
}
