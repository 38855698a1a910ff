// Image sequences: folders named "*.anim" of numbered PNG files, written
// here with katools' PNG writer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaCodecFuzzFixture.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "codec/KaImagesSequence.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "katools/PngWriter.h"

using katest::Bytes;
using katest::capturedStdout;
using katest::quietly;

namespace {

// The core is made before any test reads the log.
::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new katest::QuietCore);

// The colour of every pixel of frame k.
KaColor frameColour(int k)
{
    // Each channel moves by a fixed step, so frames 0 to 10 all differ even where red wraps in its
    // byte: frame 10 has red 420, stored as 164, with green 50 and blue 70.
    return KaColor(uint8_t(20 + 40 * k), uint8_t(250 - 20 * k), uint8_t(7 * k), 255);
}

// A PNG of one colour, RGB or RGBA.
Bytes flatPng(uint32_t width, uint32_t height, const KaColor& c, bool alpha = false)
{
    // Alpha sits last in the four bytes built below, so copying just the first three leaves it out
    // for RGB.
    const uint32_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < width * height; ++i) {
        const uint8_t all[4] = {c.r, c.g, c.b, c.a};
        pixels.insert(pixels.end(), all, all + channels);
    }
    const Bytes out = katools::encodePng(width, height, pixels.data(), alpha);
    // A failed encoding marks the test as failed but does not stop it; the caller goes on with
    // empty bytes.
    EXPECT_FALSE(out.empty());
    return out;
}

// Every pixel of the picture has the colour.
bool allPixels(const KaImage& image, const KaColor& c)
{
    // Walks the picture itself, width by height. Spare columns and rows of a larger buffer are not
    // looked at and need a check of their own.
    for (uint32_t y = 0; y < image.height(); ++y)
        for (uint32_t x = 0; x < image.width(); ++x)
            if (image.getPixel(KaVector2s32(int32_t(x), int32_t(y))) != c)
                return false;
    return true;
}

// A fresh folder "<name>.anim" in the test's scratch folder; its path.
std::string animFolder(const char* name = "walk.anim")
{
    // The test's name is part of the path, so tests do not share folders. A test that needs
    // several sequences side by side passes different names.
    return katest::freshDir(katest::testName() + "/" + name);
}

// The name matters as much as the bytes: its leading number makes the file a frame, and a number
// after a dash gives the rate.
void writeFrame(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    katest::writeFile(folder + "/" + name, bytes);
}

// The codec must have loaded first, since format and sides come from the picture it opened. An
// image of another size or format would be refused by update.
bool makeImage(KaIVideoCodec& codec, KaImage& image)
{
    return image.create(codec.format(), codec.width(), codec.height());
}

} // namespace

// Follows one sequence through its whole life: made by the factory from the folder's name, loaded,
// decoded in and out of order, run past its end and loaded again.
TEST(KaImagesSequence, FramesAreDecodedOneByOneAtTheRateOfTheFirstName)
{
    const std::string folder = animFolder();
    writeFrame(folder, "0-24.png", flatPng(4, 3, frameColour(0)));
    writeFrame(folder, "1.png", flatPng(4, 3, frameColour(1)));
    writeFrame(folder, "2.png", flatPng(4, 3, frameColour(2)));

    std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(KaPath(folder.c_str())));
    ASSERT_NE(dynamic_cast<KaImagesSequence*>(codec.get()), nullptr);
    EXPECT_EQ(codec->format(), int(KaImage::None));
    // 25 is the rate before any name has given one; after the load, the 24 in "0-24.png" takes its
    // place.
    EXPECT_EQ(codec->frameRate(), 25.0f);
    ASSERT_TRUE(codec->loadFile(KaPath(folder.c_str())));
    EXPECT_EQ(codec->frameCount(), 3);
    EXPECT_EQ(codec->frameRate(), 24.0f);
    EXPECT_EQ(codec->width(), 4u);
    EXPECT_EQ(codec->height(), 3u);
    EXPECT_EQ(codec->format(), int(KaImage::RGB));
    EXPECT_FALSE(codec->isAtEnd());
    // Borders are not kept by a sequence: the setter is accepted and the value stays 0.
    codec->setLeftBorder(3);
    EXPECT_EQ(codec->leftBorder(), 0);

    KaImage image;
    ASSERT_TRUE(makeImage(*codec, image));
    // In order, then back to the start (the search wraps round the list).
    for (int frame : {0, 1, 2, 0, 2, 1}) {
        ASSERT_TRUE(codec->update(uint32_t(frame), image)) << frame;
        EXPECT_TRUE(allPixels(image, frameColour(frame))) << frame;
        EXPECT_FALSE(codec->isAtEnd());
    }
    // Past the last frame: the end of the sequence.
    EXPECT_FALSE(codec->update(3, image));
    // The end is flagged by the failed request for frame 3, not by decoding frame 2, the last one:
    // the loop above reaches frame 2 twice and sees no end.
    EXPECT_TRUE(codec->isAtEnd());
    // The refused update left the image alone, so it still shows frame 1, the last one the loop
    // decoded.
    EXPECT_TRUE(allPixels(image, frameColour(1)));
    // The end stays until the next load.
    ASSERT_TRUE(codec->update(0, image));
    // A frame that decodes does not clear the flag, so a player that starts over must load again
    // to use isAtEnd.
    EXPECT_TRUE(codec->isAtEnd());
    ASSERT_TRUE(codec->loadFile(KaPath(folder.c_str())));
    EXPECT_FALSE(codec->isAtEnd());
}

// Name order and number order differ here, so update has to find a frame by the number in its name
// and not by its place in the list.
TEST(KaImagesSequence, NumbersStartingAtOne)
{
    const std::string folder = animFolder();
    // Listed in name order: "1-12.png", "10-30.png", "2.png" ... "9.png".
    writeFrame(folder, "1-12.png", flatPng(2, 2, frameColour(1)));
    writeFrame(folder, "10-30.png", flatPng(2, 2, frameColour(10)));
    for (int k = 2; k <= 9; ++k)
        writeFrame(folder, std::to_string(k) + ".png", flatPng(2, 2, frameColour(k)));

    KaImagesSequence sequence;
    ASSERT_TRUE(sequence.loadFile(KaPath(folder.c_str())));
    // The first image is frame 1, whose name gives the rate.
    EXPECT_EQ(sequence.frameRate(), 12.0f);
    // Ten files but a count of 11: the numbers run up to 10, and the absent frame 0 is counted
    // too.
    EXPECT_EQ(sequence.frameCount(), 11);
    EXPECT_EQ(sequence.files().size(), 10u);
    KaImage image;
    ASSERT_TRUE(makeImage(sequence, image));
    // A gap in the numbers fails without ending the sequence; the end is flagged for a number past
    // the last frame, such as 11 below.
    EXPECT_FALSE(sequence.update(0, image));
    EXPECT_FALSE(sequence.isAtEnd());
    // The "-30" in this file's name does not hinder the search for 10, and it did not change the
    // rate read from frame 1.
    ASSERT_TRUE(sequence.update(10, image));
    EXPECT_TRUE(allPixels(image, frameColour(10)));
    ASSERT_TRUE(sequence.update(1, image));
    EXPECT_TRUE(allPixels(image, frameColour(1)));
    EXPECT_FALSE(sequence.update(11, image));
    EXPECT_TRUE(sequence.isAtEnd());
}

TEST(KaImagesSequence, OnlySupportedFilesAreKeptAndUnnumberedOnesAreNeverFrames)
{
    const std::string folder = animFolder();
    writeFrame(folder, "0.png", flatPng(2, 2, frameColour(0)));
    writeFrame(folder, "1.png", flatPng(2, 2, frameColour(1)));
    writeFrame(folder, "readme.png", flatPng(2, 2, frameColour(5)));
    // The number 2 would make this a third frame if its kind were not checked; the count of 2 and
    // the end at frame 2 below show that it was dropped.
    writeFrame(folder, "2.txt", Bytes(3, 'x'));
    writeFrame(folder, "Thumbs.db", Bytes(3, 0));

    KaImagesSequence sequence;
    ASSERT_TRUE(sequence.load(KaPath(folder.c_str())));
    // "readme.png" stays in the list because its kind is supported, yet it adds nothing to
    // frameCount, so the two sizes must not be mixed up.
    ASSERT_EQ(sequence.files().size(), 3u);
    std::vector<std::string> names;
    for (KaFileList::Iterator it = sequence.files().begin(); it != sequence.files().end(); ++it)
        names.push_back(it->name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"0.png", "1.png", "readme.png"}));
    EXPECT_EQ(sequence.frameCount(), 2);
    EXPECT_EQ(sequence.frameRate(), 25.0f);
    EXPECT_STREQ(sequence.folder().c_str(), folder.c_str());
    KaImage image;
    ASSERT_TRUE(makeImage(sequence, image));
    EXPECT_TRUE(sequence.update(1, image));
    EXPECT_FALSE(sequence.update(2, image));
    EXPECT_TRUE(sequence.isAtEnd());

    // A stream is no sequence.
    KaStream stream;
    // Refused without a line in the log, unlike a folder that holds no images.
    EXPECT_EQ(capturedStdout([&] { EXPECT_FALSE(sequence.load(&stream)); }), "");
}

TEST(KaImagesSequence, FoldersWithoutUsableImagesFail)
{
    const std::string folder = animFolder();
    writeFrame(folder, "thumbs.db", Bytes(3, 0));
    KaImagesSequence sequence;
    std::string log = capturedStdout([&] { EXPECT_FALSE(sequence.loadFile(KaPath(folder.c_str()))); });
    EXPECT_EQ(log, "[KaImagesSequence::load] Warning : any images found in sequence " + folder + "\n");
    EXPECT_EQ(sequence.format(), int(KaImage::None));

    // A folder that does not exist ends in the same warning as one without images, with the path
    // as it was given.
    log = capturedStdout([&] { EXPECT_FALSE(sequence.loadFile("no/such/walk.anim")); });
    EXPECT_EQ(log, "[KaImagesSequence::load] Warning : any images found in sequence no/such/walk.anim\n");

    // Images, but none numbered; a numbered one of a kind the factory does
    // not read; a first image that does not open.
    const std::string unnumbered = animFolder("a.anim");
    writeFrame(unnumbered, "first.png", flatPng(2, 2, frameColour(0)));
    const std::string zlibbed = animFolder("b.anim");
    writeFrame(zlibbed, "0.jpg.zlib", Bytes(12, 0));
    const std::string broken = animFolder("c.anim");
    writeFrame(broken, "0.png", Bytes(40, 1));
    for (const std::string& f : {unnumbered, zlibbed, broken}) {
        KaImagesSequence s;
        quietly([&] { EXPECT_FALSE(s.loadFile(KaPath(f.c_str()))) << f; });
        KaImage image;
        // Made by hand, because a sequence that failed to load has no format or size to offer.
        ASSERT_TRUE(image.create(KaImage::RGB, 2, 2));
        EXPECT_FALSE(s.update(0, image)) << f;
        // A failed load is not an end: a caller that waits for isAtEnd would wait forever, so it
        // has to look at the result of loadFile.
        EXPECT_FALSE(s.isAtEnd()) << f;
    }
}

// Every frame is decoded into an image made for the first one: a frame of
// another size or format is refused, even when the image's buffer would hold
// it, and the image keeps what it had.
TEST(KaImagesSequence, FramesOfAnotherSizeOrFormatAreRefused)
{
    const std::string folder = animFolder();
    writeFrame(folder, "0.png", flatPng(4, 3, frameColour(0)));
    writeFrame(folder, "1.png", flatPng(6, 3, frameColour(1)));
    writeFrame(folder, "2.png", flatPng(4, 3, frameColour(2), true));
    // Smaller than the image in both directions, so it would fit; it is refused because the size
    // must match exactly.
    writeFrame(folder, "3.png", flatPng(2, 2, frameColour(3)));
    writeFrame(folder, "4.png", flatPng(4, 3, frameColour(4)));

    KaImagesSequence sequence;
    ASSERT_TRUE(sequence.loadFile(KaPath(folder.c_str())));
    KaImage image;
    // A texture-sized buffer, larger than the picture.
    ASSERT_TRUE(image.create(KaImage::RGB, 4, 3, 8, 8));
    ASSERT_TRUE(sequence.update(0, image));
    for (int frame : {1, 2, 3}) {
        const std::string log =
            capturedStdout([&] { EXPECT_FALSE(sequence.update(uint32_t(frame), image)) << frame; });
        EXPECT_NE(log.find("[KaImagesSequence::update]"), std::string::npos) << log;
        EXPECT_TRUE(allPixels(image, frameColour(0))) << frame;
        // Column 5 lies outside the 4-pixel picture, in the spare part of the buffer that frame 0
        // filled with its edge colour. Frame 1 is 6 wide and would have written here.
        EXPECT_EQ(image.getPixel(KaVector2s32(5, 1)), frameColour(0)) << frame;
    }
    // Three refusals in a row leave the sequence usable: the next matching frame decodes.
    ASSERT_TRUE(sequence.update(4, image));
    EXPECT_TRUE(allPixels(image, frameColour(4)));
}

TEST(KaImagesSequence, RatesThatCannotBePlayedAreIgnored)
{
    // The rate is what follows the first dash, here 0, -5, nan and inf. Each is dropped with a log
    // line while the load itself succeeds.
    for (const char* name : {"0-0.png", "0--5.png", "0-nan.png", "0-inf.png"}) {
        const std::string folder = animFolder();
        writeFrame(folder, name, flatPng(2, 2, frameColour(0)));
        KaImagesSequence sequence;
        const std::string log =
            capturedStdout([&] { EXPECT_TRUE(sequence.loadFile(KaPath(folder.c_str()))) << name; });
        EXPECT_EQ(sequence.frameRate(), 25.0f) << name;
        EXPECT_NE(log.find("Frame rate"), std::string::npos) << name;
    }
    // A rate once read stays for the next sequence without one.
    const std::string first = animFolder("a.anim");
    // A rate may have a fraction: the first dot belongs to the number and the last one starts the
    // extension.
    writeFrame(first, "0-10.5.png", flatPng(2, 2, frameColour(0)));
    const std::string second = animFolder("b.anim");
    writeFrame(second, "0.png", flatPng(2, 2, frameColour(0)));
    KaImagesSequence sequence;
    ASSERT_TRUE(sequence.loadFile(KaPath(first.c_str())));
    EXPECT_EQ(sequence.frameRate(), 10.5f);
    ASSERT_TRUE(sequence.loadFile(KaPath(second.c_str())));
    // The rate belongs to the object and outlives a load, so 25 comes back only with a new
    // KaImagesSequence.
    EXPECT_EQ(sequence.frameRate(), 10.5f);
}

TEST(KaImagesSequenceFuzz, BrokenFramesFailCleanlyOrDecode)
{
    const std::string folder = animFolder();
    const Bytes first = flatPng(5, 4, frameColour(0));
    const Bytes second = flatPng(5, 4, frameColour(1), false);
    writeFrame(folder, "0-24.png", first);
    writeFrame(folder, "1.png", second);

    // The broken bytes stand for one frame's file; the sequence is opened
    // and that frame decoded.
    auto runWith = [&folder](const char* name, uint32_t frame) {
        // The name and frame are copied because they are gone once runWith returns; the folder is
        // held by reference and outlives both fuzz runs.
        return [&folder, name, frame](const Bytes& bytes) {
            writeFrame(folder, name, bytes);
            // A new sequence for each broken copy, so no rate or end flag is carried from one run
            // to the next.
            KaImagesSequence sequence;
            if (!sequence.loadFile(KaPath(folder.c_str())))
                return false;
            KaImage image;
            if (!makeImage(sequence, image))
                return false;
            if (!sequence.update(frame, image))
                return false;
            // Whatever was damaged, a copy that counts as decoded must still give the 5 by 4 RGB
            // picture that was written.
            EXPECT_EQ(image.width(), 5u);
            EXPECT_EQ(image.height(), 4u);
            EXPECT_EQ(image.format(), int(KaImage::RGB));
            return true;
        };
    };

    katest::FuzzOptions options;
    options.randomFlips = 300;
    options.headerBytes = 40;
    const katest::FuzzReport firstReport = katest::fuzzBytes(first, runWith("0-24.png", 0), options);
    // The last broken copy is still on disk. Without the good file back, loads in the second run
    // could fail at frame 0 and not reach the damaged frame 1.
    writeFrame(folder, "0-24.png", first);
    const katest::FuzzReport secondReport = katest::fuzzBytes(second, runWith("1.png", 1), options);
    // More than the 300 random flips must have run, so the other kinds of damage took part as
    // well.
    EXPECT_GT(firstReport.runs, 300u);
    EXPECT_GT(secondReport.runs, 300u);
}
