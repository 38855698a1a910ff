// PVR readers: version 3 files, version 3 files in the engine's zlib block,
// and legacy zlib-wrapped version 2 files, all built byte by byte (the
// builders are shared with the fuzz targets' seeds).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaCodecFuzzFixture.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "codec/KaPvr.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"

using katest::Bytes;
using katest::capturedStdout;
using katest::Pvr2File;
using katest::Pvr3File;
using katest::quietly;
using katest::setU32;
using katest::wrapZLib;
using katest::writeFile;
using katest::zlibBlock;

namespace {

// The core is made before any test reads the log.
::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new katest::QuietCore);

// Distinct bytes, so that a block read from the wrong place shows.
Bytes blocks(size_t count, uint8_t seed)
{
    // The step of 7 is odd, so the 256 bytes of a page all differ, and the 13 added per page keeps
    // neighbouring pages apart. With seed 3, byte 0 is 3, byte 1 is 10, and byte 256 is 16 rather
    // than 3 again (1792 wraps to 0, plus 13, plus 3). The pattern repeats only after 65536 bytes,
    // more than the largest block used here.
    Bytes b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = uint8_t(i * 7 + (i >> 8) * 13 + seed);
    return b;
}

// Rewinding after the write lets load() begin at the first byte. Tests that want another starting
// point call seek() on the result themselves.
KaStream streamOf(const Bytes& bytes)
{
    KaStream stream;
    stream.write(bytes.data(), uint32_t(bytes.size()));
    stream.seek(0);
    return stream;
}

// The image the codec asks for.
bool makeImage(KaIVideoCodec& codec, KaImage& image)
{
    // The codec must have loaded its header first, since the format and both sizes come from it.
    return image.create(codec.format(), codec.width(), codec.height());
}

// Compares only the first expected.size() bytes, because the image's buffer may be longer than the
// block data. The two checks before memcmp keep it from reading a null buffer or running past the
// end of a short one.
bool sameBytes(const KaImage& image, const Bytes& expected)
{
    return image.pixels() && expected.size() <= image.byteSize()
           && std::memcmp(image.pixels(), expected.data(), expected.size()) == 0;
}

} // namespace

// ---------------------------------------------------------------- KaPVR3

TEST(KaPVR3, FormatsOfTheTable)
{
    // pixelFormat is the number written in the file and format the engine's constant for it. The
    // numbers have a gap at 4 and 5, which the next test shows to be refused.
    struct Case { uint32_t pixelFormat; int format; uint32_t bytes; };
    // 16 x 8 pixels: 2 bits per pixel give 32 bytes, 4 bits 64.
    const Case cases[] = {
        {0, KaImage::PVRTC2RGB, 32},  {1, KaImage::PVRTC2RGBA, 32}, {2, KaImage::PVRTC4RGB, 64},
        {3, KaImage::PVRTC4RGBA, 64}, {6, KaImage::ETC1, 64},
    };
    for (const Case& c : cases) {
        Pvr3File f;
        f.pixelFormat = c.pixelFormat;
        f.data = blocks(c.bytes, uint8_t(c.pixelFormat));
        // The stream is declared before the codec and so outlives it. That matters because
        // update() goes back to the stream for the pixel data instead of using a copy made at
        // load.
        KaStream stream = streamOf(f.bytes());
        KaPVR3 codec;
        ASSERT_TRUE(codec.load(&stream)) << c.pixelFormat;
        EXPECT_EQ(codec.format(), c.format);
        EXPECT_EQ(codec.dataSize(), c.bytes);
        EXPECT_EQ(codec.width(), 16u);
        EXPECT_EQ(codec.height(), 8u);
        EXPECT_EQ(codec.frameCount(), 1);
        EXPECT_EQ(codec.frameRate(), 0.0f);
        // Still false after a load, unlike KaPvr below, which reports its end as soon as it has
        // loaded.
        EXPECT_FALSE(codec.isAtEnd());
        KaImage image;
        ASSERT_TRUE(makeImage(codec, image));
        ASSERT_TRUE(codec.update(0, image));
        EXPECT_TRUE(sameBytes(image, f.data)) << c.pixelFormat;
    }
}

TEST(KaPVR3, UnknownFormatsAndShortHeadersAreRefused)
{
    // 4 and 5 lie in the gap of the table and 7 just past its last entry. 0x100 has a low byte of
    // 0, so a reader that looked at that byte alone would take it for format 0.
    for (uint32_t pixelFormat : {4u, 5u, 7u, 0x100u}) {
        Pvr3File f;
        f.pixelFormat = pixelFormat;
        f.data = blocks(64, 1);
        KaStream stream = streamOf(f.bytes());
        KaPVR3 codec;
        const std::string log = capturedStdout([&] { EXPECT_FALSE(codec.load(&stream)); });
        // The message ends with the path of the input. A stream has none, which leaves the space
        // before the newline; the file cases below show the path in that place.
        EXPECT_EQ(log, "KaPVR3::openAndReadHeader: unknown format \n") << pixelFormat;
        EXPECT_EQ(codec.format(), int(KaImage::None));
    }

    const std::string dir = katest::freshDir(katest::testName());
    Pvr3File f;
    const Bytes whole = f.bytes();
    // The header takes 52 bytes, so 51 is the longest file that still cannot hold one.
    const std::string shortPath =
        writeFile(dir, "short.pvr", Bytes(whole.begin(), whole.begin() + 51));
    KaPVR3 codec;
    const std::string log =
        capturedStdout([&] { EXPECT_FALSE(codec.loadFile(KaPath(shortPath.c_str()))); });
    EXPECT_EQ(log, "KaPVR3::openAndReadHeader: read error " + shortPath + "\n");

    // The same codec object is loaded again after its failure, so a refused file must not keep it
    // from opening the next one and reporting that file's own error.
    f.pixelFormat = 7;
    const std::string sevenPath = writeFile(dir, "seven.pvr", f.bytes());
    const std::string sevenLog =
        capturedStdout([&] { EXPECT_FALSE(codec.loadFile(KaPath(sevenPath.c_str()))); });
    EXPECT_EQ(sevenLog, "KaPVR3::openAndReadHeader: unknown format " + sevenPath + "\n");
}

TEST(KaPVR3, A256SquareOfFormat2ReadsItsBlocksAfterTheMetadata)
{
    // Fifteen bytes of metadata put the pixel data at an odd offset, so a reader that rounded the
    // size up or ignored it would return shifted blocks.
    for (size_t metadata : {size_t(0), size_t(15)}) {
        Pvr3File f;
        f.width = 256;
        f.height = 256;
        f.metadata = Bytes(metadata, 0xEE);
        // 256 x 256 pixels at 4 bits each make 32768 bytes.
        f.data = blocks(32768, 3);
        Bytes bytes = f.bytes();
        // Bytes behind the first image (further surfaces) are not read.
        bytes.insert(bytes.end(), 100, 0xAB);
        // Pins the layout made by the builder, on which the offsets below rest: 52 bytes of
        // header, the metadata, the blocks, then the 100 extra bytes. With 15 bytes of metadata
        // that is 32935.
        ASSERT_EQ(bytes.size(), 52 + metadata + 32768 + 100);

        KaStream stream = streamOf(bytes);
        KaPVR3 codec;
        ASSERT_TRUE(codec.load(&stream));
        EXPECT_EQ(codec.format(), int(KaImage::PVRTC4RGB));
        KaImage image;
        ASSERT_TRUE(makeImage(codec, image));
        ASSERT_TRUE(codec.update(0, image));
        // The data starts at 52 + M: byte 67 with 15 bytes of metadata.
        EXPECT_TRUE(sameBytes(image, f.data)) << metadata;
        EXPECT_EQ(image.pixels()[0], bytes[52 + metadata]);
        // The byte after the block is the buffer's own (zeroed), not 0xAB.
        EXPECT_EQ(image.pixels()[32768], 0);
        // The stream is left right behind the first image, at 32835 with 15 bytes of metadata, so
        // the 100 bytes after it were not consumed.
        EXPECT_EQ(stream.tell(), 52 + metadata + 32768);
    }
}

TEST(KaPVR3, EachUpdateReadsTheInputAgain)
{
    Pvr3File f;
    f.data = blocks(64, 9);
    const Bytes file = f.bytes();

    // From a stream that does not start at the file: back to where it stood.
    Bytes prefixed(7, 0x55);
    prefixed.insert(prefixed.end(), file.begin(), file.end());
    KaStream stream = streamOf(prefixed);
    // The file begins at offset 7 of this stream, and the codec has to remember that as its start.
    // Going back to 0 would make it read the 0x55 filler as the header.
    stream.seek(7);
    KaPVR3 fromStream;
    ASSERT_TRUE(fromStream.load(&stream));
    // And from a file, reopened.
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = writeFile(dir, "tile.pvr", file);
    KaPVR3 fromFile;
    ASSERT_TRUE(fromFile.loadFile(KaPath(path.c_str())));

    for (KaPVR3* codec : {&fromStream, &fromFile}) {
        // One pass could succeed merely by reading on from where load() stopped. The second works
        // only if the codec finds its way back to the data.
        for (int pass = 0; pass < 2; ++pass) {
            // A new image for each pass, so that pixels left by the first cannot make the second
            // look right.
            KaImage image;
            ASSERT_TRUE(makeImage(*codec, image));
            ASSERT_TRUE(codec->update(0, image)) << pass;
            EXPECT_TRUE(sameBytes(image, f.data)) << pass;
        }
    }
}

TEST(KaPVR3, BordersAreTheCodecsOwnAndResetByEachHeaderStep)
{
    Pvr3File f;
    f.data = blocks(64, 2);
    KaStream stream = streamOf(f.bytes());
    KaPVR3 codec;
    ASSERT_TRUE(codec.load(&stream));
    // Four different values, so that a setter writing to the wrong side would show in the getters.
    codec.setLeftBorder(3);
    codec.setRightBorder(4);
    codec.setBottomBorder(5);
    codec.setTopBorder(6);
    KaImage image;
    ASSERT_TRUE(makeImage(codec, image));
    ASSERT_TRUE(codec.update(0, image));
    // An update straight after the load keeps the values set in between. They stay in the codec:
    // the image's own borders remain 0.
    EXPECT_EQ(codec.leftBorder(), 3);
    EXPECT_EQ(codec.topBorder(), 6);
    EXPECT_EQ(image.leftBorder + image.rightBorder + image.bottomBorder + image.topBorder, 0);
    // The next pass reads the header again.
    ASSERT_TRUE(codec.openAndReadHeader());
    EXPECT_EQ(codec.leftBorder() + codec.rightBorder() + codec.bottomBorder() + codec.topBorder(), 0);
}

TEST(KaPVR3, MissingFileShortDataAndUnfitImagesFail)
{
    KaPVR3 codec;
    std::string log = capturedStdout([&] { EXPECT_FALSE(codec.loadFile("no/such/tile.pvr")); });
    // The expected line is searched for in the log, not compared with all of it, so other output
    // around it does no harm.
    EXPECT_NE(log.find("[KaPVR3::LoadFromFile] Le fichier : no/such/tile.pvr n'existe pas.\n"),
              std::string::npos)
        << log;

    // Pixel data one byte short is refused at load, before anyone makes an
    // image for the picture the header claims.
    Pvr3File f;
    // The default picture is 16 x 8 at 4 bits per pixel and needs 64 bytes.
    f.data = blocks(63, 4);
    KaStream stream = streamOf(f.bytes());
    log = capturedStdout([&] { EXPECT_FALSE(codec.load(&stream)); });
    EXPECT_EQ(log, "KaPVR3::openAndReadHeader: read error \n");
    // A refused file leaves no size behind, although its header announced 16 x 8, so a caller
    // cannot size an image from it.
    EXPECT_EQ(codec.width(), 0u);

    f.data = blocks(64, 4);
    KaStream whole = streamOf(f.bytes());
    ASSERT_TRUE(codec.load(&whole));
    KaImage image;
    ASSERT_TRUE(makeImage(codec, image));
    // Each target misses in one respect only. The first has the right size but the wrong format;
    // the second has the default format, PVRTC4RGB, but half the width.
    KaImage wrongFormat;
    ASSERT_TRUE(wrongFormat.create(KaImage::PVRTC2RGB, 16, 8));
    KaImage tooSmall;
    ASSERT_TRUE(tooSmall.create(KaImage::PVRTC4RGB, 8, 8));
    for (KaImage* target : {&wrongFormat, &tooSmall}) {
        log = capturedStdout([&] { EXPECT_FALSE(codec.update(0, *target)); });
        EXPECT_NE(log.find("does not fit"), std::string::npos) << log;
    }
    // A failed pass leaves the codec ready for the next one.
    ASSERT_TRUE(codec.update(0, image));
    EXPECT_TRUE(sameBytes(image, f.data));
}

TEST(KaPVR3, MetadataRunningPastTheFileIsRefusedAtLoad)
{
    Pvr3File f;
    f.data = blocks(64, 5);
    Bytes bytes = f.bytes();
    // The metadata size is the last field of the header, at bytes 48 to 51. With 65 the pixel data
    // would start at 117, beyond the 116 bytes of the file.
    setU32(bytes, 48, 65);  // past the 64 bytes that follow the header
    KaStream stream = streamOf(bytes);
    KaPVR3 codec;
    const std::string log = capturedStdout([&] { EXPECT_FALSE(codec.load(&stream)); });
    EXPECT_EQ(log, "KaPVR3::openAndReadHeader: read error \n");
    // Added to the 52 bytes of the header in 32 bits, this size wraps round to 36, which would
    // look like an offset inside the file. Only the refusal is checked here, not the message.
    setU32(bytes, 48, 0xFFFFFFF0u);
    KaStream huge = streamOf(bytes);
    quietly([&] { EXPECT_FALSE(codec.load(&huge)); });
}

// ---------------------------------------------------------------- KaPVR3ZLib

TEST(KaPVR3ZLib, DecodesTheBlockAgainOnEachUpdate)
{
    Pvr3File f;
    f.pixelFormat = 6;
    f.metadata = Bytes(9, 1);
    f.data = blocks(64, 6);
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = writeFile(dir, "tile.pvr.zlib", zlibBlock(f.bytes()));

    // create() picks the class from the path, and the caller owns the result. It does not replace
    // the load: loadFile() still has to be called before the format and sizes are read.
    std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(KaPath(path.c_str())));
    ASSERT_NE(dynamic_cast<KaPVR3ZLib*>(codec.get()), nullptr);
    ASSERT_TRUE(codec->loadFile(KaPath(path.c_str())));
    EXPECT_EQ(codec->format(), int(KaImage::ETC1));
    EXPECT_EQ(codec->width(), 16u);
    EXPECT_EQ(codec->height(), 8u);
    EXPECT_EQ(codec->frameCount(), 1);
    EXPECT_EQ(codec->frameRate(), 0.0f);
    EXPECT_FALSE(codec->isAtEnd());
    codec->setLeftBorder(2);
    EXPECT_EQ(codec->leftBorder(), 2);
    // Inflation runs forward through the block, so the second pass has to start the block over to
    // reach the pixel data again.
    for (int pass = 0; pass < 2; ++pass) {
        KaImage image;
        ASSERT_TRUE(makeImage(*codec, image));
        ASSERT_TRUE(codec->update(0, image)) << pass;
        EXPECT_TRUE(sameBytes(image, f.data)) << pass;
        EXPECT_EQ(image.leftBorder, 0);
    }

    // From a stream that starts part-way.
    Bytes prefixed(3, 0x77);
    const Bytes block = zlibBlock(f.bytes());
    prefixed.insert(prefixed.end(), block.begin(), block.end());
    KaStream stream = streamOf(prefixed);
    // As with KaPVR3, the start to return to is where the stream stood at load, here offset 3, not
    // the start of the stream.
    stream.seek(3);
    KaPVR3ZLib fromStream;
    ASSERT_TRUE(fromStream.load(&stream));
    for (int pass = 0; pass < 2; ++pass) {
        KaImage image;
        ASSERT_TRUE(makeImage(fromStream, image));
        ASSERT_TRUE(fromStream.update(0, image)) << pass;
        EXPECT_TRUE(sameBytes(image, f.data)) << pass;
    }
}

TEST(KaPVR3ZLib, MissingFilesAndBadBlocksFail)
{
    KaPVR3ZLib codec;
    std::string log = capturedStdout([&] { EXPECT_FALSE(codec.loadFile("gone/x.pvr.zlib")); });
    EXPECT_NE(
        log.find("[KaPVR3ZLib::openAndReadHeader] Le fichier : gone/x.pvr.zlib n'existe pas.\n"),
        std::string::npos)
        << log;

    Pvr3File f;
    f.data = blocks(64, 7);
    Bytes block = zlibBlock(f.bytes());
    block[0] = 2;  // unknown block version
    KaStream stream = streamOf(block);
    log = capturedStdout([&] { EXPECT_FALSE(codec.load(&stream)); });
    EXPECT_NE(log.find("KaZLibStream::open"), std::string::npos) << log;
    EXPECT_EQ(codec.format(), int(KaImage::None));

    // A block that holds no valid PVR file: the inner reader's line.
    KaStream inner = streamOf(zlibBlock(Bytes(20, 0)));
    // The block itself inflates properly, but its 20 bytes are fewer than the 52 of a header, so
    // the failure comes from reading the header and not from zlib.
    log = capturedStdout([&] { EXPECT_FALSE(codec.load(&inner)); });
    EXPECT_EQ(log, "KaPVR3::openAndReadHeader: read error \n");
}

// ---------------------------------------------------------------- KaPvr

TEST(KaPvr, FlagsAndAlphaGiveTheFormatAndTheBorders)
{
    // The low byte of flags gives the bits per pixel, 0x18 for 2 and 0x19 for 4, and alpha chooses
    // between RGB and RGBA. Bit 0x800 turns the borders on: 8 left and right with 4 bottom and top
    // for the 2-bit formats, 4 on every side for the 4-bit ones. Thus 0x818 with alpha 1 is
    // PVRTC2RGBA with borders 8, 8, 4, 4, listed as left, right, bottom, top.
    struct Case { uint32_t flags; uint32_t alpha; int format; int borders[4]; uint32_t bytes; };
    const Case cases[] = {
        {0x818, 1, KaImage::PVRTC2RGBA, {8, 8, 4, 4}, 32},
        {0x818, 0, KaImage::PVRTC2RGB, {8, 8, 4, 4}, 32},
        {0x819, 0, KaImage::PVRTC4RGB, {4, 4, 4, 4}, 64},
        {0x19, 1, KaImage::PVRTC4RGBA, {0, 0, 0, 0}, 64},
        {0x18, 0, KaImage::PVRTC2RGB, {0, 0, 0, 0}, 32},
    };
    for (const Case& c : cases) {
        Pvr2File f;
        f.flags = c.flags;
        f.alpha = c.alpha;
        f.data = blocks(c.bytes, uint8_t(c.flags));
        KaStream stream = streamOf(wrapZLib(f.bytes()));
        KaPvr codec;
        ASSERT_TRUE(codec.LoadFromStream(&stream)) << c.flags;
        EXPECT_EQ(codec.format(), c.format);
        EXPECT_EQ(codec.width(), 16u);
        EXPECT_EQ(codec.height(), 8u);
        EXPECT_TRUE(codec.isAtEnd());
        codec.setLeftBorder(99);  // ignored
        const int got[4] = {codec.leftBorder(), codec.rightBorder(), codec.bottomBorder(),
                            codec.topBorder()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], c.borders[i]) << c.flags << " border " << i;

        // Any number of updates copy from the data held.
        for (int pass = 0; pass < 2; ++pass) {
            KaImage image;
            ASSERT_TRUE(makeImage(codec, image));
            ASSERT_TRUE(codec.update(0, image));
            EXPECT_TRUE(sameBytes(image, f.data)) << c.flags;
            // Here update() copies the borders to the image, which the version 3 readers do not
            // do.
            EXPECT_EQ(image.leftBorder, c.borders[0]);
            EXPECT_EQ(image.rightBorder, c.borders[1]);
            EXPECT_EQ(image.bottomBorder, c.borders[2]);
            EXPECT_EQ(image.topBorder, c.borders[3]);
        }
    }
}

TEST(KaPvr, UnknownKindsLoadWithoutFormatAndCopyNothing)
{
    // Each pair breaks one rule: an alpha that is neither 0 nor 1, a low byte of 0x0D, and 26, one
    // past the 4-bit kind. The first two also carry bit 0x800, yet get no borders, since those
    // depend on a known format.
    const uint32_t kinds[][2] = {{0x819, 2}, {0x80D, 0}, {26, 1}};
    for (const auto& k : kinds) {
        Pvr2File f;
        f.flags = k[0];
        f.alpha = k[1];
        f.data = blocks(64, 1);
        KaStream stream = streamOf(wrapZLib(f.bytes()));
        KaPvr codec;
        ASSERT_TRUE(codec.LoadFromStream(&stream)) << k[0];
        EXPECT_EQ(codec.format(), int(KaImage::None));
        EXPECT_EQ(codec.leftBorder() + codec.topBorder(), 0);
        KaImage image;
        ASSERT_TRUE(image.create(KaImage::None, 16, 8));
        // Succeeds without writing. The image's buffer starts zeroed, so a non-zero byte found
        // below could only have come from this call.
        ASSERT_TRUE(codec.update(0, image));
        for (uint64_t i = 0; i < image.byteSize(); ++i)
            ASSERT_EQ(image.pixels()[i], 0) << k[0];
    }
}

TEST(KaPvr, MissingFileAndLoadingThroughTheImageLoader)
{
    KaPvr codec;
    const std::string log =
        capturedStdout([&] { EXPECT_FALSE(codec.LoadFromFile("nowhere/old.pvr")); });
    EXPECT_NE(log.find("[KaPvr::LoadFromFile] Le fichier : nowhere/old.pvr n'existe pas.\n"),
              std::string::npos)
        << log;

    Pvr2File f;
    f.flags = 0x818;
    f.alpha = 1;
    f.data = blocks(32, 8);
    const std::string dir = katest::freshDir(katest::testName());
    // The capitals in the extension are deliberate input: the image loader further down has to
    // accept this name as well.
    const std::string path = writeFile(dir, "old.PVR", wrapZLib(f.bytes()));
    ASSERT_TRUE(codec.loadFile(KaPath(path.c_str())));
    EXPECT_EQ(codec.format(), int(KaImage::PVRTC2RGBA));

    // The image loader takes "pvr" for the legacy wrapped file.
    KaCore* core = KaCore::instance();
    // The core is shared by all tests of the program, so the setting has to be put back for those
    // that run later.
    const bool savedVariants = core->variantsEnabled;
    core->variantsEnabled = true;
    KaImage image;
    // The result is kept and asserted only after the setting is restored. A failing ASSERT returns
    // from the test at once and would leave variantsEnabled switched on.
    const bool loaded = image.load(path.c_str());
    core->variantsEnabled = savedVariants;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(image.format(), int(KaImage::PVRTC2RGBA));
    EXPECT_EQ(image.width(), 16u);
    EXPECT_EQ(image.height(), 8u);
    EXPECT_TRUE(sameBytes(image, f.data));
    // The borders that flags 0x818 give to the codec also reach an image filled by the loader.
    EXPECT_EQ(image.leftBorder, 8);
    EXPECT_EQ(image.topBorder, 4);
}

// The inflation result, the inflated length and the header's data size are
// all checked: a broken file is refused at load, and nothing is read or
// copied beyond what the file holds.
TEST(KaPvr, BrokenWrappersAndHeadersFailAtLoad)
{
    Pvr2File good;
    good.flags = 25;
    good.data = blocks(64, 3);
    // 52 bytes of header and 64 of data make the 116 bytes quoted in the messages below.
    const Bytes goodFile = good.bytes();

    struct Case { const char* what; Bytes bytes; const char* log; };
    Bytes badStream = wrapZLib(goodFile);
    badStream[10] ^= 0xFF;  // inside the zlib stream
    Pvr2File tooLarge = good;
    tooLarge.width = 32;  // 128 bytes announced, 64 present
    Pvr2File huge = good;
    // 2^30 by 2^18 pixels at 4 bits each are 2^47 bytes. In 32-bit arithmetic that product wraps
    // to 0 and would pass the size check, so the length has to be computed in a wider type.
    huge.width = 0x40000000;
    huge.height = 0x40000;
    // The cases fail at successive stages: reading the wrapper and its compressed bytes, inflating
    // them, finding 52 bytes for the header, and fitting the announced picture into what was
    // inflated. The whole log is compared, so each must stop at its own stage with a single line.
    const Case cases[] = {
        {"zlib data damaged", badStream, "KaPvr::LoadFromStream: uncompress error\n"},
        {"inflates beyond the declared size", wrapZLib(goodFile, -1),
         "KaPvr::LoadFromStream: uncompress error\n"},
        {"fewer bytes than the wrapper claims", wrapZLib(goodFile, 0, 40),
         "KaPvr::LoadFromStream: read error\n"},
        {"shorter than the header", wrapZLib(Bytes(51, 0)),
         "KaPvr::LoadFromStream: 51 bytes inflated, fewer than the 52 of the header\n"},
        {"data past the inflated bytes", wrapZLib(tooLarge.bytes()),
         "KaPvr::LoadFromStream: 32x8 texture data runs past the 116 bytes inflated\n"},
        {"huge sizes", wrapZLib(huge.bytes()),
         "KaPvr::LoadFromStream: 1073741824x262144 texture data runs past the 116 bytes "
         "inflated\n"},
        {"no wrapper", Bytes(6, 0), "KaPvr::LoadFromStream: read error\n"},
    };
    for (const Case& c : cases) {
        KaStream stream = streamOf(c.bytes);
        KaPvr codec;
        const std::string log = capturedStdout([&] { EXPECT_FALSE(codec.LoadFromStream(&stream)) << c.what; });
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(codec.format(), int(KaImage::None)) << c.what;
        EXPECT_EQ(codec.width(), 0u) << c.what;
        KaImage image;
        // An ordinary 16 x 8 image, so that the refusal comes from the codec holding no picture
        // and not from an absurd target.
        ASSERT_TRUE(image.create(KaImage::PVRTC4RGB, 16, 8));
        quietly([&] { EXPECT_FALSE(codec.update(0, image)) << c.what; });
    }

    // A declared size larger than the data costs nothing: the bytes really
    // inflated are what is held.
    KaStream generous = streamOf(wrapZLib(goodFile, 0x7FFFFFFF));
    KaPvr codec;
    ASSERT_TRUE(codec.LoadFromStream(&generous));
    KaImage image;
    ASSERT_TRUE(makeImage(codec, image));
    ASSERT_TRUE(codec.update(0, image));
    EXPECT_TRUE(sameBytes(image, good.data));
}

// ---------------------------------------------------------------- robustness

TEST(KaPvrFuzz, BrokenCopiesFailCleanlyOrDecode)
{
    katest::FuzzOptions options;
    // The runs are expected to exceed this number, so the fuzz helper has to try other inputs
    // besides the random flips.
    options.randomFlips = 1000;

    Pvr3File plain;
    plain.pixelFormat = 3;
    plain.data = blocks(64, 11);
    // The second seed differs in both ways that move or resize the data: 12 bytes of metadata and
    // a 2-bit format, for which 16 x 8 pixels take 32 bytes.
    Pvr3File withMetadata;
    withMetadata.pixelFormat = 0;
    withMetadata.metadata = Bytes(12, 0x42);
    withMetadata.data = blocks(32, 12);
    for (const Pvr3File* f : {&plain, &withMetadata}) {
        const katest::FuzzReport report =
            katest::fuzzCodec(f->bytes(), [] { return new KaPVR3(); }, options);
        EXPECT_GT(report.runs, 1000u);
        // Without a decoded run the test would also pass if every input were refused at the
        // header, and the pixel path would go untried. For the zlib block below only the number of
        // runs is checked.
        EXPECT_GT(report.decoded, 0u);
        const katest::FuzzReport wrapped =
            katest::fuzzCodec(zlibBlock(f->bytes()), [] { return new KaPVR3ZLib(); }, options);
        EXPECT_GT(wrapped.runs, 1000u);
    }

    // Flags 0x818 with alpha 1 take the legacy reader through its border and alpha handling too.
    Pvr2File legacy;
    legacy.flags = 0x818;
    legacy.alpha = 1;
    legacy.data = blocks(32, 13);
    const katest::FuzzReport report =
        katest::fuzzCodec(wrapZLib(legacy.bytes()), [] { return new KaPvr(); }, options);
    EXPECT_GT(report.runs, 1000u);
    EXPECT_GT(report.decoded, 0u);
}
