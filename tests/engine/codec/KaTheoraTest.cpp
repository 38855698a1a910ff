/*
 * Checks a Theora decoder end to end: videos of known colours are encoded in memory, loaded from a
 * file or a stream, and frames requested by number are compared with the colours they were made
 * from. The fixture writes the videos to its work folder and creates images to match, which can
 * happen only after the open, when the size is known. A counting stream tells decoding forward
 * from seeking. The tests towards the end change encoded bytes, granule positions or header fields
 * and mend the page checksum, so that the decoder itself has to cope with the damage.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaCodecFuzzFixture.h"
#include "codec/KaImage.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"
#include "codec/KaTheora.h"
#include "KaTheoraEncoder.h"

using katest::Bytes;
using katest::Rgb;
using katest::TheoraVideo;
using katest::YCbCr;

namespace {

// A memory stream that counts what the codec asks of it.
class CountingStream : public KaStream
{
public:
    explicit CountingStream(const Bytes& bytes)
    {
        katest::fill(*this, bytes);
        // Filling may go through the counted functions, so the counters start from zero only after
        // it.
        reset();
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // Counts what the base class delivered, not what was asked for: a request near the end of
        // the data can come back shorter.
        const uint32_t got = KaStream::read(destination, count);
        bytesRead += got;
        return got;
    }
    bool seek(uint32_t position) override
    {
        ++seeks;
        return KaStream::seek(position);
    }
    void reset()
    {
        seeks = 0;
        bytesRead = 0;
    }

    unsigned seeks = 0;
    uint64_t bytesRead = 0;
};

// Takes the first three bytes as red, green and blue, so the image must store them in that order,
// as RGB and RGBA do. x and y are not checked here.
Rgb rgbAt(const KaImage& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.pixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

// The limit is inclusive: with a tolerance of 6, 100 and 106 are near, 100 and 107 are not. Bytes
// are widened to int first, so the difference can go below zero without wrapping.
bool near(int a, int b, int tolerance)
{
    return std::abs(a - b) <= tolerance;
}

// Every pixel of the picture within 'tolerance' of the colour.
::testing::AssertionResult flatColour(const KaImage& image, const Rgb& c, int tolerance = 6)
{
    // Covers the picture and not the margins of a larger buffer, and stops at the first pixel that
    // is off. The default tolerance leaves room for lossy coding and for rounding between YCbCr
    // and RGB.
    for (uint32_t y = 0; y < image.height(); ++y)
        for (uint32_t x = 0; x < image.width(); ++x) {
            const Rgb p = rgbAt(image, x, y);
            // The channels are bytes, which a stream would print as characters, hence the int
            // casts in the message.
            if (!near(p.r, c.r, tolerance) || !near(p.g, c.g, tolerance)
                || !near(p.b, c.b, tolerance))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(p.r) << ", " << int(p.g)
                       << ", " << int(p.b) << " instead of " << int(c.r) << ", " << int(c.g)
                       << ", " << int(c.b);
        }
    return ::testing::AssertionSuccess();
}

// Builds the name expected on a decoded image: the video's path, a dash and at least four digits,
// so frame 7 of a.ogv gives "a.ogv-0007.tt". The longest number has ten digits and needs 15 bytes
// with the terminator, well within the buffer.
std::string frameName(const std::string& path, unsigned frame)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "-%04u.tt", frame);
    return path + buffer;
}

class KaTheoraTest : public katest::FreshUserTest
{
protected:
    // Encodes the video into the test's work folder and returns the path. The check is an EXPECT
    // because a fatal gtest assertion cannot stand in a function that returns a value.
    std::string writeVideo(const std::string& name, const TheoraVideo& video)
    {
        const Bytes bytes = katest::encodeTheora(video);
        EXPECT_FALSE(bytes.empty()) << name;
        const std::string path = work + "/" + name;
        katest::writeFile(path, bytes);
        return path;
    }

    // Opens the file and makes an image of the codec's format and size.
    void openInto(KaTheora& codec, const std::string& path, KaImage& image, int format = -1)
    {
        // A fatal assertion in the lambda leaves the lambda alone, and one in this helper leaves
        // the helper alone: the calling test carries on after either.
        katest::quietly([&] { ASSERT_TRUE(codec.open(path.c_str())); });
        // A negative format means the codec's own. The size can be asked for only now, after the
        // open.
        ASSERT_TRUE(image.create(format < 0 ? codec.format() : format, codec.width(), codec.height()));
    }
};

} // namespace

// The 50 x 30 picture is no multiple of 16, so the coded frame is 64 x 32 and the codec must
// report the picture, not the frame. The rate 30000/1001, about 29.97, shows that numerator and
// denominator are both used.
TEST_F(KaTheoraTest, OpenReportsThePictureTheCountAndTheRate)
{
    TheoraVideo video;
    video.width = 50;
    video.height = 30;
    video.frames = 37;
    video.fpsNumerator = 30000;
    video.fpsDenominator = 1001;
    const std::string path = writeVideo("clip.ogv", video);

    KaTheora codec;
    EXPECT_TRUE(codec.isAtEnd());
    katest::quietly([&] { ASSERT_TRUE(codec.loadFile(path.c_str())); });
    EXPECT_EQ(codec.width(), 50u);
    EXPECT_EQ(codec.height(), 30u);
    EXPECT_EQ(codec.frameCount(), 37);
    EXPECT_FLOAT_EQ(codec.frameRate(), 30000.0f / 1001.0f);
    EXPECT_EQ(codec.format(), int(KaImage::RGB));
    EXPECT_FALSE(codec.isAtEnd());
    // No frame has been decoded yet. After a successful Update of frame f the value is f + 1, the
    // next frame the decoder would produce.
    EXPECT_EQ(codec.currentFrame(), UINT32_MAX);
    // The colour key needs an alpha channel, so the reported format follows the switch at once,
    // even on a video that is already loaded.
    codec.setColorKeyEnabled(true);
    EXPECT_EQ(codec.format(), int(KaImage::RGBA));
    codec.setColorKeyEnabled(false);
    EXPECT_EQ(codec.format(), int(KaImage::RGB));

    codec.close();
    EXPECT_TRUE(codec.isAtEnd());
    EXPECT_EQ(codec.frameCount(), 0);
    KaImage image;
    // The image has the right format and size, so the refusal below can come only from the closed
    // codec.
    ASSERT_TRUE(image.create(KaImage::RGB, 50, 30));
    EXPECT_FALSE(codec.Update(0, image));

    // The extension is compared without regard to case and must end the path: "v.ogv/a" has it in
    // a folder name and does not count.
    EXPECT_TRUE(KaTheora::matchExtension("a/b.ogv"));
    EXPECT_TRUE(KaTheora::matchExtension("INTRO.OGV"));
    EXPECT_FALSE(KaTheora::matchExtension("a.ogg"));
    EXPECT_FALSE(KaTheora::matchExtension("v.ogv/a"));
}

TEST_F(KaTheoraTest, FramesInAnyOrderComeOutWithTheirColourAndName)
{
    TheoraVideo video;
    video.frames = 200;
    const std::string path = writeVideo("order.ogv", video);

    KaTheora codec;
    KaImage image;
    openInto(codec, path, image);
    // Forward, backward, far ahead, just under the forward limit, the ends.
    const uint32_t requests[] = {0, 10, 11, 12, 5, 40, 31, 12, 150, 199, 3, 100, 119, 64, 65, 0};
    // One image and one codec serve all requests, so a picture or name left over from the request
    // before would be noticed. After frame 100, for example, the decoder stands at 101, and 119 is
    // 18 frames further on.
    for (uint32_t frame : requests) {
        SCOPED_TRACE(frame);
        // The log is captured to show that seeking in an undamaged file prints no warning.
        std::string log = katest::capturedStdout([&] { ASSERT_TRUE(codec.Update(frame, image)); });
        EXPECT_EQ(log, "");
        EXPECT_TRUE(flatColour(image, katest::frameColour(frame)));
        EXPECT_EQ(std::string(image.resourcePath().c_str()), frameName(path, frame));
        EXPECT_EQ(codec.currentFrame(), frame + 1);
        EXPECT_TRUE(image.isChanged());
    }
    // The count is the limit.
    EXPECT_FALSE(codec.Update(200, image));
    // The largest number must fail against the count too: adding one to it would wrap round to 0.
    EXPECT_FALSE(codec.Update(UINT32_MAX, image));
}

// Tells the two ways to reach a frame apart by the seeks the stream sees. The distance counts from
// the decoder's position, one past the last frame delivered: from 41 to 59 is 18 and is decoded
// through, from 60 to 80 is 20 and seeks.
TEST_F(KaTheoraTest, ShortStepsDecodeForwardAndOthersSeek)
{
    TheoraVideo video;
    video.frames = 200;
    const Bytes bytes = katest::encodeTheora(video);
    ASSERT_GT(bytes.size(), 8000u); // so that seeks bisect

    // Declared before the codec, so that it is destroyed after it: the codec goes on reading from
    // this object in each Update.
    CountingStream stream(bytes);
    KaTheora codec;
    katest::quietly([&] { ASSERT_TRUE(codec.load(&stream)); });
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, codec.width(), codec.height()));

    struct Step { uint32_t frame; bool seeks; };
    const Step steps[] = {
        {10, true},   // the first request always seeks
        {11, false}, {12, false},
        {5, true},    // back
        {12, false},
        {40, true},   // 28 ahead
        {59, false},  // 19 ahead of the decoder, which stands at 41
        {80, true},   // 20 ahead
        {150, true},  // far ahead
        {150, true},  // the same frame again is behind the decoder
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        // Clears what load and the step before have counted, so that the numbers belong to this
        // one Update.
        stream.reset();
        ASSERT_TRUE(codec.Update(s.frame, image));
        // Whether there was a seek is compared, not how many: a bisection may take several.
        EXPECT_EQ(stream.seeks > 0, s.seeks);
        EXPECT_TRUE(flatColour(image, katest::frameColour(s.frame)));
        // A stream gives the frames names without a path.
        EXPECT_EQ(std::string(image.resourcePath().c_str()), frameName("", s.frame));
    }
    // A seek ahead lands on a page shortly before the keyframe window: the
    // frames before it are not read.
    stream.reset();
    ASSERT_TRUE(codec.Update(199, image));
    // Reading on from frame 151 or starting over would also give the right picture, so the bytes
    // read are the evidence that the seek skipped part of the file.
    EXPECT_LT(stream.bytesRead, bytes.size() * 3 / 4);
}

// A file of at most 4096 bytes is not bisected: the codec goes back to the start and decodes up to
// the frame wanted.
TEST_F(KaTheoraTest, SmallFilesSeekFromTheBeginning)
{
    TheoraVideo video;
    video.frames = 30;
    video.pagePerFrame = false;
    const Bytes bytes = katest::encodeTheora(video);
    ASSERT_LE(bytes.size(), 4096u);

    CountingStream stream(bytes);
    KaTheora codec;
    katest::quietly([&] { ASSERT_TRUE(codec.load(&stream)); });
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, codec.width(), codec.height()));
    // The order makes each request a seek: 25 is the first, 20, 6 and 0 lie behind the decoder,
    // and 29 is 28 frames ahead of position 1.
    for (uint32_t frame : {25u, 20u, 6u, 0u, 29u}) {
        SCOPED_TRACE(frame);
        stream.reset();
        ASSERT_TRUE(codec.Update(frame, image));
        // One seek, to the beginning, and the header packets read again.
        EXPECT_EQ(stream.seeks, 1u);
        EXPECT_TRUE(flatColour(image, katest::frameColour(frame)));
    }
}

// A repeated frame brings no new picture, so the image keeps the name it got with the frame
// before. Frames 6 and 7 both have colour 6 / 2 = 7 / 2 = 3, and after 7 the name still says 6,
// while the position moves on to 8.
TEST_F(KaTheoraTest, RepeatedFramesKeepTheNameOfTheFrameTheyRepeat)
{
    TheoraVideo video;
    video.frames = 30;
    // Frames 2k and 2k + 1 are the same: the second is a dropped frame.
    video.sample = [](uint32_t k, int, int) { return katest::toYCbCr(katest::frameColour(k / 2)); };
    const std::string path = writeVideo("pairs.ogv", video);

    KaTheora codec;
    KaImage image;
    openInto(codec, path, image);
    ASSERT_TRUE(codec.Update(6, image));
    EXPECT_EQ(std::string(image.resourcePath().c_str()), frameName(path, 6));
    ASSERT_TRUE(codec.Update(7, image));
    EXPECT_EQ(std::string(image.resourcePath().c_str()), frameName(path, 6));
    EXPECT_TRUE(flatColour(image, katest::frameColour(3)));
    EXPECT_EQ(codec.currentFrame(), 8u);

    // Straight to a repeated frame after a seek: the picture is right, the
    // name is whatever the image had.
    KaImage fresh;
    ASSERT_TRUE(fresh.create(KaImage::RGB, codec.width(), codec.height()));
    fresh.setPath("before");
    // Frame 21 repeats frame 20, and both have colour 10. The picture of 20 has to be decoded on
    // the way, but its name is not put on the image, because 20 was not the frame requested.
    ASSERT_TRUE(codec.Update(21, fresh));
    EXPECT_EQ(std::string(fresh.resourcePath().c_str()), "before");
    EXPECT_TRUE(flatColour(fresh, katest::frameColour(10)));
}

// A buffer larger than the picture must have its extra columns and rows filled with copies of the
// picture's edge.
TEST_F(KaTheoraTest, MarginsOfTheBufferRepeatTheLastColumnAndRow)
{
    TheoraVideo video;
    video.width = 36;
    video.height = 20;
    video.frames = 2;
    // Rows of different greys.
    video.sample = [](uint32_t, int, int y) { return YCbCr{uint8_t(40 + 8 * y), 128, 128}; };
    const std::string path = writeVideo("rows.ogv", video);

    for (int format : {int(KaImage::RGB), int(KaImage::RGBA), int(KaImage::Grey)}) {
        SCOPED_TRACE(format);
        KaTheora codec;
        katest::quietly([&] { ASSERT_TRUE(codec.open(path.c_str())); });
        KaImage image;
        // The picture is 36 x 20 and the buffer 40 x 24, which leaves four columns at the right
        // and four rows at the bottom.
        ASSERT_TRUE(image.create(format, 36, 20, 40, 24));
        ASSERT_TRUE(codec.Update(1, image));
        // The comparison runs over whole pixels, so its length follows the format.
        const uint32_t bytes = KaImage::bitsPerPixel(format) / 8;
        for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 40; ++x) {
                const uint8_t* p = image.pixelAddress(x, y);
                // Clamps the position to the picture: (38, 22) in the corner is compared with (35,
                // 19), and a pixel inside the picture with itself.
                const uint8_t* source = image.pixelAddress(x < 36 ? x : 35, y < 20 ? y : 19);
                ASSERT_EQ(std::memcmp(p, source, bytes), 0) << x << ", " << y;
            }
        // Top row first: the darkest row is row 0.
        EXPECT_LT(image.pixelAddress(0, 0)[0], image.pixelAddress(0, 19)[0]);
    }
}

TEST_F(KaTheoraTest, EveryChromaLayoutGivesTheRightColours)
{
    // Four quadrants of different colours: with chroma read at the wrong
    // place, the right or the lower half takes the colours of the others.
    const Rgb quadrants[4] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};
    // The chroma planes of the 64 x 64 video are 32 x 32 at 4:2:0, 32 x 64 at 4:2:2 and 64 x 64 at
    // 4:4:4, so each layout needs its own steps across and down.
    for (th_pixel_fmt layout : {TH_PF_420, TH_PF_422, TH_PF_444}) {
        SCOPED_TRACE(int(layout));
        TheoraVideo video;
        video.width = 64;
        video.height = 64;
        video.frames = 3;
        video.pixelFormat = layout;
        // Bit 0 of the index is the right half and bit 1 the lower half: (40, 10) takes colour 1
        // and (10, 40) colour 2.
        video.sample = [&quadrants](uint32_t, int x, int y) {
            return katest::toYCbCr(quadrants[(x >= 32 ? 1 : 0) + (y >= 32 ? 2 : 0)]);
        };
        const std::string path = writeVideo("layout.ogv", video);
        KaTheora codec;
        KaImage image;
        openInto(codec, path, image);
        EXPECT_EQ(codec.pixelFormat(), layout);
        ASSERT_TRUE(codec.Update(2, image));
        for (uint32_t q = 0; q < 4; ++q) {
            // Samples start 4 pixels inside the quadrant and end at offset 20, so x runs over 4 to
            // 24 or 36 to 56. This keeps away from the borders, where lossy coding and shared
            // chroma mix the colours.
            const uint32_t x0 = (q & 1) ? 36 : 4;
            const uint32_t y0 = (q & 2) ? 36 : 4;
            for (uint32_t y = y0; y < y0 + 24; y += 4)
                for (uint32_t x = x0; x < x0 + 24; x += 4) {
                    const Rgb p = rgbAt(image, x, y);
                    EXPECT_TRUE(near(p.r, quadrants[q].r, 8) && near(p.g, quadrants[q].g, 8)
                                && near(p.b, quadrants[q].b, 8))
                        << "quadrant " << q << " at " << x << ", " << y << ": " << int(p.r) << ", "
                        << int(p.g) << ", " << int(p.b);
                }
        }
    }
}

// Picture column c is frame column c + 1, so with halved chroma it needs sample (c + 1) / 2:
// columns 0, 1 and 2 use samples 0, 1 and 1. Pairing the columns from the picture's own edge would
// be one off.
TEST_F(KaTheoraTest, APictureAtAnOddOffsetStartsAtItsOwnFirstColumn)
{
    // A 41 x 25 picture whose first column and top row are bright, then
    // the header moved to show the 40 x 24 picture at (1, 1) beside them.
    // The chroma is the same everywhere: with halved chroma the first
    // column shares its samples with the column before it.
    const YCbCr inside = katest::toYCbCr({60, 90, 200});
    TheoraVideo video;
    video.width = 41;
    video.height = 25;
    video.frames = 2;
    video.sample = [&](uint32_t, int x, int y) {
        return x == 0 || y == 0 ? YCbCr{235, inside.cb, inside.cr} : inside;
    };
    // The 41 x 25 picture lies in a 48 x 32 frame with 7 rows below it. With the height cut to 24
    // and those 7 rows kept, the top moves to 32 - 24 - 7 = 1, just under the bright row.
    Bytes bytes = katest::encodeTheora(video);
    // The offset from the bottom (32 - 25 - 0) stays right for the smaller
    // picture one row lower.
    ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureWidth, 40, 3));
    ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureHeight, 24, 3));
    ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureX, 1, 1));
    const std::string path = work + "/offset.ogv";
    katest::writeFile(path, bytes);

    KaTheora codec;
    KaImage image;
    openInto(codec, path, image);
    ASSERT_EQ(codec.width(), 40u);
    ASSERT_EQ(codec.height(), 24u);
    ASSERT_TRUE(codec.Update(1, image));
    // The tolerance is wider than elsewhere because the bright column and row share 8 x 8 blocks
    // with the picture, and lossy coding spreads some of their error into it.
    EXPECT_TRUE(flatColour(image, {60, 90, 200}, 12));
}

// Decodes the same ramp twice, once as an alpha source into RGBA and once into a grey image, and
// expects the same value from both.
TEST_F(KaTheoraTest, AlphaAndGreyAreTheRedChannelOrTheFullRangeLuma)
{
    // Luma from 16 to 235 along the rows, chroma neutral.
    auto ramp = [](uint32_t, int, int y) { return YCbCr{uint8_t(16 + y * 5), 128, 128}; };
    for (bool fullRange : {false, true}) {
        SCOPED_TRACE(fullRange);
        TheoraVideo video;
        video.width = 33; // odd: the last column has no partner
        video.height = 45;
        video.frames = 2;
        video.sample = ramp;
        if (fullRange)
            video.comments = {"ColorRange=FullRange"};
        // A second comment follows the range tag, so the tag has to be found among several;
        // without the tag it stands alone and must not switch the range.
        video.comments.push_back("ENCODER=test");
        const std::string path = writeVideo("alpha.ogv", video);

        KaTheora codec;
        // Makes this codec write its result to the alpha byte and leave the colour bytes as they
        // are.
        codec.setAlphaSource(true);
        KaImage rgba;
        openInto(codec, path, rgba, KaImage::RGBA);
        EXPECT_EQ(codec.fullRange(), fullRange);
        // Four different values, so that a byte written to the wrong channel shows.
        rgba.fill(11, 22, 33, 44);
        ASSERT_TRUE(codec.Update(1, rgba));

        KaTheora plain;
        KaImage grey;
        openInto(plain, path, grey, KaImage::Grey);
        ASSERT_TRUE(plain.Update(1, grey));

        for (uint32_t y = 0; y < 45; ++y) {
            const int luma = 16 + int(y) * 5;
            // Limited range stretches 16..235 to 0..255: luma 16 gives 128 >> 8 = 0 and luma 126
            // gives 32908 >> 8 = 128. The last row has luma 236, which gives 256 and is cut to
            // 255. At full range the luma is the result.
            const int expected = fullRange ? luma : std::min(255, std::max(0, (298 * luma - 4640) >> 8));
            for (uint32_t x = 0; x < 33; ++x) {
                const uint8_t* p = rgba.pixelAddress(x, y);
                // Only the alpha byte is written.
                ASSERT_EQ(p[0], 11);
                ASSERT_EQ(p[1], 22);
                ASSERT_EQ(p[2], 33);
                ASSERT_TRUE(near(p[3], expected, 3)) << x << ", " << y << ": " << int(p[3]);
                ASSERT_TRUE(near(grey.pixelAddress(x, y)[0], expected, 3)) << x << ", " << y;
            }
        }
    }
}

// A plain colour video clears the alpha byte, so the 99 put there beforehand must be gone. Update
// also hands the codec's four borders to the image.
TEST_F(KaTheoraTest, RgbaWithoutAnAlphaSourceHasAlphaZero)
{
    TheoraVideo video;
    video.frames = 3;
    const std::string path = writeVideo("rgba.ogv", video);
    KaTheora codec;
    KaImage image;
    openInto(codec, path, image, KaImage::RGBA);
    // Each border gets its own number, so that two of them swapped would be noticed.
    codec.setLeftBorder(1);
    codec.setRightBorder(2);
    codec.setBottomBorder(3);
    codec.setTopBorder(4);
    image.fill(1, 2, 3, 99);
    ASSERT_TRUE(codec.Update(2, image));
    const Rgb c = katest::frameColour(2);
    for (uint32_t y = 0; y < image.height(); ++y)
        for (uint32_t x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixelAddress(x, y);
            ASSERT_TRUE(near(p[0], c.r, 6) && near(p[1], c.g, 6) && near(p[2], c.b, 6));
            ASSERT_EQ(p[3], 0);
        }
    EXPECT_EQ(image.leftBorder, 1);
    EXPECT_EQ(image.rightBorder, 2);
    EXPECT_EQ(image.bottomBorder, 3);
    EXPECT_EQ(image.topBorder, 4);
}

TEST_F(KaTheoraTest, ImagesThatCannotTakeThePictureAreRefused)
{
    TheoraVideo video;
    video.frames = 3;
    const std::string path = writeVideo("fit.ogv", video);
    KaTheora codec;
    katest::quietly([&] { ASSERT_TRUE(codec.open(path.c_str())); });

    // Picture size first, then buffer size.
    struct Case { int format; uint32_t w, h, bw, bh; };
    // The first two images are one pixel short in one direction, the third is too small in both,
    // and the last three have the right size but a format the codec does not write.
    const Case cases[] = {
        {KaImage::RGB, 63, 48, 63, 48},   {KaImage::RGB, 64, 47, 64, 47},
        {KaImage::RGBA, 16, 16, 16, 16},  {KaImage::BGR, 64, 48, 64, 48},
        {KaImage::RGB565, 64, 48, 64, 48}, {KaImage::None, 64, 48, 64, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        KaImage image;
        ASSERT_TRUE(image.create(c.format, c.w, c.h, c.bw, c.bh));
        const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.Update(1, image)); });
        EXPECT_NE(log.find("cannot take the 64x48 picture"), std::string::npos) << log;
    }
    // An image that was never created has no buffer to write to and must be refused as well.
    KaImage empty;
    katest::quietly([&] { EXPECT_FALSE(codec.Update(1, empty)); });
    // The codec is still usable.
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 64, 48));
    EXPECT_TRUE(codec.Update(1, image));
}

// After the last Theora page comes a long run of another stream's data, so the search for the
// final granule position has to look back far beyond the end of the file.
TEST_F(KaTheoraTest, TheCountComesFromTheLastTheoraPageBehindOtherStreams)
{
    TheoraVideo video;
    video.frames = 60;
    video.foreignStream = true;
    video.foreignTailBytes = 300000;
    const Bytes bytes = katest::encodeTheora(video);

    CountingStream stream(bytes);
    KaTheora codec;
    const std::string log = katest::capturedStdout([&] { ASSERT_TRUE(codec.load(&stream)); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(codec.frameCount(), 60);
    // The widening scan reads the tail a bounded number of times, not once
    // per 4 KB of it.
    EXPECT_LT(stream.bytesRead, 3 * bytes.size());

    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, codec.width(), codec.height()));
    EXPECT_TRUE(codec.Update(59, image));
    EXPECT_TRUE(flatColour(image, katest::frameColour(59)));
    EXPECT_TRUE(codec.Update(3, image));
    EXPECT_TRUE(flatColour(image, katest::frameColour(3)));
}

// A granule position of -1 says that no packet ends on the page. With no other value in the file
// the length is unknown: loading still succeeds, but with a count of 0, so even frame 0 is out of
// range.
TEST_F(KaTheoraTest, AStreamWithoutGranulePositionsLoadsWithNoFrame)
{
    TheoraVideo video;
    video.frames = 20;
    Bytes bytes = katest::encodeTheora(video);
    // The spans are a list of their own and the bytes keep their length, so the file can be
    // changed while the loop runs.
    for (const katest::PageSpan& page : katest::theoraPages(bytes))
        katest::setPageGranule(bytes, page, -1);

    KaStream stream;
    katest::fill(stream, bytes);
    KaTheora codec;
    const std::string log = katest::capturedStdout([&] { EXPECT_TRUE(codec.load(&stream)); });
    EXPECT_EQ(log, "KaTheora::load:  unable to determine file duration!\n");
    EXPECT_EQ(codec.frameCount(), 0);
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, codec.width(), codec.height()));
    EXPECT_FALSE(codec.Update(0, image));
}

TEST_F(KaTheoraTest, ReadingPastTheLastPacketEndsTheStream)
{
    TheoraVideo video;
    video.frames = 20;
    Bytes bytes = katest::encodeTheora(video);
    // The last page claims 10 frames more than there are.
    const katest::PageSpan last = katest::theoraPages(bytes).back();
    // The low bits of a Theora granule position count the frames since the keyframe, so adding 10
    // turns the count of 20 into 30 while the packets stay at 20.
    katest::setPageGranule(bytes, last, katest::pageGranule(bytes, last) + 10);

    KaStream stream;
    katest::fill(stream, bytes);
    KaTheora codec;
    katest::quietly([&] { ASSERT_TRUE(codec.load(&stream)); });
    EXPECT_EQ(codec.frameCount(), 30);
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, codec.width(), codec.height()));
    // Frame 19 is the last real one. Delivering it does not end the stream; only looking for a
    // packet after it does.
    ASSERT_TRUE(codec.Update(19, image));
    EXPECT_FALSE(codec.isAtEnd());
    EXPECT_FALSE(codec.Update(25, image));
    EXPECT_TRUE(codec.isAtEnd());
    // A seek clears the end.
    EXPECT_TRUE(codec.Update(4, image));
    EXPECT_FALSE(codec.isAtEnd());
    EXPECT_TRUE(flatColour(image, katest::frameColour(4)));
}

// When the decoder has skipped a packet for want of a keyframe, Update has to fail and leave the
// image's name alone, instead of passing off the old contents as the frame.
TEST_F(KaTheoraTest, AFrameWhosePacketsAreSkippedIsNotReportedAsDecoded)
{
    TheoraVideo video;
    video.frames = 10;
    Bytes bytes = katest::encodeTheora(video);
    // The first video packet (the keyframe, alone on the page after the
    // headers) is marked as an inter frame: nothing can be decoded before
    // the next keyframe.
    std::vector<katest::PageSpan> pages = katest::theoraPages(bytes);
    size_t first = 0;
    // The top bit of a packet's first byte marks a header packet. The loop passes pages with empty
    // bodies and pages that start with such a byte, and stops at the first video data.
    while (first < pages.size()
           && (pages[first].bodyLength == 0
               || (bytes[pages[first].offset + pages[first].headerLength] & 0x80) != 0))
        ++first;
    ASSERT_LT(first, pages.size());
    const katest::PageSpan& key = pages[first];
    // Both top bits clear means a video packet holding a keyframe. Setting 0x40 next turns it into
    // an inter frame without touching the rest.
    ASSERT_EQ(bytes[key.offset + key.headerLength] & 0xC0, 0);
    bytes[key.offset + key.headerLength] |= 0x40;
    // Without a matching checksum libogg would drop the page, and the packet would be missing
    // instead of misleading.
    katest::rechecksum(bytes, key);

    KaStream stream;
    katest::fill(stream, bytes);
    KaTheora codec;
    katest::quietly([&] { ASSERT_TRUE(codec.load(&stream)); });
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, codec.width(), codec.height()));
    image.fill(1, 2, 3, 255);
    image.setPath("untouched");
    const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.Update(0, image)); });
    EXPECT_NE(log.find("frame 0 could not be decoded"), std::string::npos) << log;
    EXPECT_EQ(std::string(image.resourcePath().c_str()), "untouched");
}

// Each way to fail has its own message, and after a failed open the codec must look as if it had
// never been opened: at its end and without a path.
TEST_F(KaTheoraTest, OpenFailuresAreLoggedAndLeaveTheCodecClosed)
{
    KaTheora codec;
    std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.open((work + "/none.ogv").c_str())); });
    EXPECT_NE(log.find("[KaTheora::open] Le fichier " + work + "/none.ogv ne peut etre ouvert.\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(codec.isAtEnd());
    EXPECT_EQ(codec.path(), "");

    // The file exists and can be read but has no Ogg page in it, so it passes the opening and
    // fails at the headers.
    katest::writeFile(work + "/text.ogv", std::string(5000, 'x'));
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.open((work + "/text.ogv").c_str())); });
    EXPECT_NE(log.find("[KaTheora::open] La lecture des headers du fichier " + work
                       + "/text.ogv a echoue.\n"),
              std::string::npos)
        << log;

    // A stream of another kind only: its first packet is no Theora header.
    TheoraVideo video;
    video.frames = 2;
    video.foreignStream = true;
    Bytes bytes = katest::encodeTheora(video);
    const std::vector<katest::PageSpan> all = katest::findPages(bytes);
    // Cuts the file after its first page, so no Theora page can follow and rescue the load.
    bytes.resize(all.front().end());
    KaStream stream;
    katest::fill(stream, bytes);
    log = katest::capturedStdout([&] { EXPECT_FALSE(codec.load(&stream)); });
    EXPECT_NE(log.find("a echoue"), std::string::npos) << log;
    katest::quietly([&] { EXPECT_FALSE(codec.load(nullptr)); });
}

// Header sizes multiply: 0xFFFF macroblocks of 16 pixels make a row of 1048560 pixels, and 0x4000
// of them a height of 262144. Such a frame has to be turned down on its numbers.
TEST_F(KaTheoraTest, HostilePictureSizesAreRefusedBeforeAnyAllocation)
{
    TheoraVideo video;
    video.frames = 2;
    const Bytes valid = katest::encodeTheora(video);
    struct Case { katest::InfoField field; uint32_t value; unsigned bytes; };
    const Case cases[] = {
        // 65535 macroblocks wide, picture as wide: a frame of 1 048 560 pixels.
        {katest::FrameWidthMacroblocks, 0xFFFF, 2},
        {katest::FrameHeightMacroblocks, 0x4000, 2},
    };
    for (const Case& c : cases) {
        Bytes bytes = valid;
        ASSERT_TRUE(katest::setInfoField(bytes, c.field, c.value, c.bytes));
        // The picture is made exactly as wide as the frame, so the header stays consistent and the
        // size itself is what gets refused. The 24-bit field has room for 1048560.
        if (c.field == katest::FrameWidthMacroblocks) {
            ASSERT_TRUE(katest::setInfoField(bytes, katest::PictureWidth, c.value * 16, 3));
        }
        KaStream stream;
        katest::fill(stream, bytes);
        KaTheora codec;
        const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(codec.load(&stream)); });
        EXPECT_NE(log.find("not supported"), std::string::npos) << log;
    }
    // A zero frame rate is refused.
    Bytes bytes = valid;
    // The rate is a fraction, and a numerator of 0 would give a video that never moves on.
    ASSERT_TRUE(katest::setInfoField(bytes, katest::FrameRateNumerator, 0, 4));
    KaStream stream;
    katest::fill(stream, bytes);
    KaTheora codec;
    katest::quietly([&] { EXPECT_FALSE(codec.load(&stream)); });
}

// Apart from the undamaged video no result is checked: a damaged copy may fail to load or decode
// any number of frames, as long as the program survives it.
TEST_F(KaTheoraTest, BrokenCopiesFailCleanlyOrDecode)
{
    TheoraVideo video;
    video.width = 48;
    video.height = 32;
    video.frames = 12;
    video.keyframeInterval = 4;
    const Bytes valid = katest::encodeTheora(video);
    const std::vector<katest::PageSpan> pages = katest::theoraPages(valid);

    // Decodes every frame (in an order that also seeks) of the bytes.
    auto run = [](const Bytes& bytes) {
        KaStream stream;
        katest::fill(stream, bytes);
        KaTheora codec;
        if (!codec.load(&stream))
            return 0;
        KaImage image;
        // The margins of 3 columns and 1 row make the code that fills them run on damaged videos
        // too.
        if (!image.create(KaImage::RGBA, codec.width(), codec.height(), codec.width() + 3,
                          codec.height() + 1))
            return 0;
        int decoded = 0;
        // A forged granule position can claim a huge count, so at most 40 frames are tried. With a
        // count of 0 or less the loop does not run, and the modulo by the count is never reached.
        const int count = std::min(codec.frameCount(), 40);
        for (int f = 0; f < count; ++f)
            decoded += codec.Update(uint32_t((f * 7) % count), image) ? 1 : 0;
        return decoded;
    };

    katest::quietly([&] {
        // Steps of 7 modulo 12 give 0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5: each frame once, with
        // jumps in both directions.
        EXPECT_EQ(run(valid), 12);
        // Every cut at a page boundary and a few inside pages.
        for (const katest::PageSpan& p : pages) {
            // The first page starts at 0, so the first of these cuts is an empty file.
            run(Bytes(valid.begin(), valid.begin() + long(p.offset)));
            run(Bytes(valid.begin(), valid.begin() + long(p.offset + p.headerLength + p.bodyLength / 2)));
        }
        // Bit flips libogg's checksum catches, and flips in page bodies with
        // the checksum made right, so that they reach the decoder.
        uint32_t seed = 777;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int i = 0; i < 300; ++i) {
            Bytes broken = valid;
            broken[next() % broken.size()] ^= uint8_t(1u << (next() % 8));
            run(broken);
        }
        for (int i = 0; i < 1500; ++i) {
            Bytes broken = valid;
            const katest::PageSpan& p = pages[next() % pages.size()];
            // An empty body has no byte to flip, and the modulo by its length below would divide
            // by zero.
            if (p.bodyLength == 0)
                continue;
            // The limit is drawn again before each round. It is at least 1 and at most 3, so one
            // to three bits are flipped.
            for (unsigned f = 0; f < 1 + next() % 3; ++f) {
                const size_t at = p.offset + p.headerLength + next() % p.bodyLength;
                broken[at] ^= uint8_t(1u << (next() % 8));
            }
            katest::rechecksum(broken, p);
            run(broken);
        }
        // Granule positions that lie.
        for (int i = 0; i < 200; ++i) {
            Bytes broken = valid;
            const katest::PageSpan& p = pages[next() % pages.size()];
            // Values below -1, too small and far too large, plus a random one under 2 to the power
            // 44. All six are built in each round, so the generator moves on by the same amount
            // whichever is picked.
            const int64_t lies[] = {-2, 0, 1, int64_t(1) << 40, INT64_MAX, int64_t(next()) << 20};
            katest::setPageGranule(broken, p, lies[next() % 6]);
            run(broken);
        }
    });
}
