/*
 * Checks the decoder for transparent videos, which runs two Theora decoders side by side: one
 * fills the colour bytes of an RGBA image, the other turns the luma of a companion video into its
 * alpha byte. The companion is found by name, x.alpha.ogv next to x.ogv, or handed over as a
 * second stream. Both have to open and agree in size, length and rate, or neither stays open. The
 * test videos have a different colour and alpha from frame to frame, so a pair that has slipped
 * out of step shows in the pixels.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "codec/KaImage.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"
#include "KaTheoraEncoder.h"
#include "codec/KaTheoraWithAlpha.h"

using katest::Bytes;
using katest::TheoraVideo;
using katest::YCbCr;

namespace {

// The alpha the decoder gives for a companion luma: the red channel of the
// BT.601 conversion with neutral chroma, or the luma itself at full range.
int expectedAlpha(int luma, bool fullRange)
{
    // At limited range the companion's lumas 16, 235, 126, 60 and 200 become 0, 255, 128, 51 and
    // 214.
    return fullRange ? luma : std::min(255, std::max(0, (298 * luma - 4640) >> 8));
}

class KaTheoraWithAlphaTest : public katest::FreshUserTest
{
protected:
    // The companion needs no link to its colour video but the name, so tests choose both names
    // with care.
    std::string writeVideo(const std::string& name, const TheoraVideo& video)
    {
        const Bytes bytes = katest::encodeTheora(video);
        EXPECT_FALSE(bytes.empty()) << name;
        const std::string path = work + "/" + name;
        katest::writeFile(path, bytes);
        return path;
    }

    // Checks every pixel: the colour of frame k, the alpha of the companion.
    void expectFrame(const KaImage& image, uint32_t k, bool fullRange)
    {
        const katest::Rgb c = katest::frameColour(k);
        // The alpha repeats after five frames: frame 7 has luma 126, as frame 2 has.
        const int alpha = expectedAlpha(katest::alphaLuma(k), fullRange);
        for (uint32_t y = 0; y < image.height(); ++y)
            for (uint32_t x = 0; x < image.width(); ++x) {
                const uint8_t* p = image.pixelAddress(x, y);
                // Colour passes through three channels of lossy coding and gets a tolerance of 6;
                // the alpha comes from luma alone and gets 3.
                ASSERT_LE(std::abs(p[0] - c.r), 6) << x << ", " << y;
                ASSERT_LE(std::abs(p[1] - c.g), 6) << x << ", " << y;
                ASSERT_LE(std::abs(p[2] - c.b), 6) << x << ", " << y;
                ASSERT_LE(std::abs(p[3] - alpha), 3) << x << ", " << y << ": " << int(p[3]);
            }
    }
};

} // namespace

TEST_F(KaTheoraWithAlphaTest, FramesMergeTheColourAndTheCompanionsAlpha)
{
    const std::string path = writeVideo("intro.ogv", katest::pairColourVideo(30));
    const std::string companion = writeVideo("intro.alpha.ogv", katest::pairAlphaVideo(30));
    ASSERT_EQ(std::string(KaTheoraWithAlpha::alphaPath(path.c_str()).c_str()), companion);

    // Both files are on disk by now, and they must be: the path is matched to this codec only
    // while its companion exists. The pointer takes over the object the factory returns.
    std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(path.c_str()));
    ASSERT_NE(codec, nullptr);
    ASSERT_EQ(typeid(*codec), typeid(KaTheoraWithAlpha));
    katest::quietly([&] { ASSERT_TRUE(codec->loadFile(path.c_str())); });
    EXPECT_EQ(codec->format(), int(KaImage::RGBA));
    EXPECT_EQ(codec->width(), 48u);
    EXPECT_EQ(codec->height(), 32u);
    EXPECT_EQ(codec->frameCount(), 30);
    EXPECT_FLOAT_EQ(codec->frameRate(), 25.0f);
    EXPECT_FALSE(codec->isAtEnd());
    codec->setLeftBorder(2);
    codec->setTopBorder(3);
    EXPECT_EQ(codec->leftBorder(), 2);
    EXPECT_EQ(codec->topBorder(), 3);
    // Borders go to the companion's decoder as well, since it too writes to the image. The type
    // check above makes the cast valid.
    EXPECT_EQ(static_cast<KaTheoraWithAlpha&>(*codec).alphaDecoder().leftBorder(), 2);

    KaImage image;
    ASSERT_TRUE(image.create(codec->format(), codec->width(), codec->height()));
    // Steps forward, back and far ahead, with lumas 126, 60, 126, 200, 16 and 235. Both decoders
    // have to arrive at the same frame whichever way they get there.
    for (uint32_t k : {12u, 13u, 2u, 29u, 0u, 1u}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(codec->update(k, image));
        expectFrame(image, k, false);
        // The companion names the frame last.
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%04u.tt", k);
        EXPECT_EQ(std::string(image.resourcePath().c_str()), companion + suffix);
        EXPECT_EQ(image.leftBorder, 2);
        EXPECT_EQ(image.topBorder, 3);
    }
    EXPECT_FALSE(codec->update(30, image));
}

TEST_F(KaTheoraWithAlphaTest, AFullRangeCompanionGivesItsLumaUnchanged)
{
    const std::string path = writeVideo("door.ogv", katest::pairColourVideo(6));
    TheoraVideo alpha = katest::pairAlphaVideo(6);
    // The tag is accepted with a colon too, not only with an equals sign.
    alpha.comments = {"ColorRange: FullRange"};
    writeVideo("door.alpha.ogv", alpha);

    KaTheoraWithAlpha codec;
    katest::quietly([&] { ASSERT_TRUE(codec.open(path.c_str())); });
    // The range belongs to each decoder separately: the tag in the companion must not change how
    // the colours are converted.
    EXPECT_TRUE(codec.alphaDecoder().fullRange());
    EXPECT_FALSE(codec.colourDecoder().fullRange());
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 48, 32));
    for (uint32_t k = 0; k < 6; ++k) {
        ASSERT_TRUE(codec.update(k, image));
        // Full range shows in frame 3, for example, where luma 60 stays 60 instead of becoming 51.
        expectFrame(image, k, true);
    }
}

// Halved chroma serves columns in pairs, and column 32 of a 33 pixel wide picture has no partner.
// Its alpha must still be written.
TEST_F(KaTheoraWithAlphaTest, AnOddWidthGetsAlphaInItsLastColumnToo)
{
    TheoraVideo colour = katest::pairColourVideo(3);
    colour.width = 33;
    TheoraVideo alpha = katest::pairAlphaVideo(3);
    alpha.width = 33;
    const std::string path = writeVideo("odd.ogv", colour);
    writeVideo("odd.alpha.ogv", alpha);

    KaTheoraWithAlpha codec;
    katest::quietly([&] { ASSERT_TRUE(codec.open(path.c_str())); });
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 33, 32));
    ASSERT_TRUE(codec.update(1, image));
    expectFrame(image, 1, false);
}

TEST_F(KaTheoraWithAlphaTest, MismatchedCompanionsDoNotOpen)
{
    const std::string path = writeVideo("clip.ogv", katest::pairColourVideo(20));
    struct Case
    {
        const char* what;
        uint32_t frames;
        uint32_t width;
        uint32_t height;
        uint32_t fps;
    };
    // Each companion differs from the 20 frames of 48 x 32 at 25 per second in one point, so each
    // comparison is tested by itself.
    const Case cases[] = {
        {"shorter", 15, 48, 32, 25}, {"longer", 21, 48, 32, 25},  {"wider", 20, 64, 32, 25},
        {"taller", 20, 48, 48, 25},  {"narrower", 20, 32, 32, 25}, {"faster", 20, 48, 32, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheoraVideo alpha = katest::pairAlphaVideo(c.frames);
        alpha.width = c.width;
        alpha.height = c.height;
        alpha.fpsNumerator = c.fps;
        // Replaces the companion of the round before; the colour video stays the same.
        writeVideo("clip.alpha.ogv", alpha);

        KaTheoraWithAlpha codec;
        const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.open(path.c_str())); });
        EXPECT_NE(log.find("KaTheoraWithAlpha::open: " + path + ": the alpha video"), std::string::npos)
            << log;
        EXPECT_NE(log.find("does not match"), std::string::npos) << log;
        // Both are closed: nothing is written.
        KaImage image;
        // As large as the widest and the tallest companion, so the refusal cannot come from the
        // image's size.
        ASSERT_TRUE(image.create(KaImage::RGBA, 64, 48));
        image.fill(1, 2, 3, 4);
        EXPECT_FALSE(codec.update(0, image));
        EXPECT_EQ(image.pixelAddress(0, 0)[3], 4);
        EXPECT_EQ(codec.frameCount(), 0);
    }
}

// One codec object goes through all the failed opens, so a failure must leave it ready for the
// next attempt.
TEST_F(KaTheoraWithAlphaTest, EitherVideoFailingFailsTheOpen)
{
    const std::string path = writeVideo("solo.ogv", katest::pairColourVideo(5));
    // No companion.
    KaTheoraWithAlpha codec;
    std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.open(path.c_str())); });
    EXPECT_NE(log.find("Le fichier " + work + "/solo.alpha.ogv ne peut etre ouvert."), std::string::npos)
        << log;
    EXPECT_NE(log.find("the alpha video could not be loaded"), std::string::npos) << log;
    EXPECT_FALSE(KaTheoraWithAlpha::matchExtension(path.c_str()));

    // A companion that is no video.
    katest::writeFile(work + "/solo.alpha.ogv", std::string(3000, 'z'));
    // Matching asks whether the companion exists, not what is in it; the contents are judged at
    // the open.
    EXPECT_TRUE(KaTheoraWithAlpha::matchExtension(path.c_str()));
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.open(path.c_str())); });
    EXPECT_NE(log.find("the alpha video could not be loaded"), std::string::npos) << log;

    // The colour video missing.
    writeVideo("lost.alpha.ogv", katest::pairAlphaVideo(5));
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.open((work + "/lost.ogv").c_str())); });
    EXPECT_NE(log.find("the colour video could not be loaded"), std::string::npos) << log;
}

TEST_F(KaTheoraWithAlphaTest, StreamsOfAPackageLoadInPairs)
{
    const Bytes colour = katest::encodeTheora(katest::pairColourVideo(8));
    const Bytes alpha = katest::encodeTheora(katest::pairAlphaVideo(8));
    // The streams are declared before the codec that reads from them, so they outlive it.
    KaStream colourStream;
    KaStream alphaStream;
    katest::fill(colourStream, colour);
    katest::fill(alphaStream, alpha);

    KaTheoraWithAlpha codec;
    katest::quietly([&] { ASSERT_TRUE(codec.loadStreams(&colourStream, &alphaStream)); });
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGBA, 48, 32));
    ASSERT_TRUE(codec.update(7, image));
    expectFrame(image, 7, false);
    // Going back from 7 to 3 makes both decoders seek, each in its own stream.
    ASSERT_TRUE(codec.update(3, image));
    expectFrame(image, 3, false);

    // One stream cannot hold both.
    KaTheoraWithAlpha single;
    // From here on other codecs read from the colour stream and move its position, so the first
    // codec is not used again.
    katest::quietly([&] { EXPECT_FALSE(single.load(&colourStream)); });

    // A broken alpha stream fails the pair.
    KaStream broken;
    // 100 bytes are too few for the three header packets a Theora decoder needs.
    katest::fill(broken, Bytes(alpha.begin(), alpha.begin() + 100));
    KaTheoraWithAlpha pair;
    katest::quietly([&] { EXPECT_FALSE(pair.loadStreams(&colourStream, &broken)); });
    katest::quietly([&] { EXPECT_FALSE(pair.loadStreams(&colourStream, nullptr)); });
}

TEST_F(KaTheoraWithAlphaTest, ImagesThatAreNotRgbaOrTooSmallAreRefused)
{
    const std::string path = writeVideo("pair.ogv", katest::pairColourVideo(4));
    writeVideo("pair.alpha.ogv", katest::pairAlphaVideo(4));
    KaTheoraWithAlpha codec;
    katest::quietly([&] { ASSERT_TRUE(codec.open(path.c_str())); });

    KaImage rgb;
    // The size fits, so the format alone is the reason for the refusal: without an alpha byte
    // there is no place for the companion's result.
    ASSERT_TRUE(rgb.create(KaImage::RGB, 48, 32));
    std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.update(1, rgb)); });
    EXPECT_NE(log.find("not RGBA"), std::string::npos) << log;

    KaImage small;
    // 40 columns cannot hold a picture 48 wide.
    ASSERT_TRUE(small.create(KaImage::RGBA, 40, 32));
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.update(1, small)); });
    EXPECT_NE(log.find("cannot take"), std::string::npos) << log;

    // A larger buffer is filled, margins repeating the edges.
    KaImage large;
    ASSERT_TRUE(large.create(KaImage::RGBA, 48, 32, 64, 64));
    ASSERT_TRUE(codec.update(1, large));
    // All four bytes are compared, so the margin has to carry the alpha along with the colour.
    EXPECT_EQ(std::memcmp(large.pixelAddress(63, 63), large.pixelAddress(47, 31), 4), 0);
    // Equal bytes alone could also mean that no alpha was written at all. Frame 1 has luma 235, so
    // the margin must be close to 255.
    EXPECT_LE(std::abs(large.pixelAddress(63, 0)[3] - expectedAlpha(katest::alphaLuma(1), false)), 3);
}
