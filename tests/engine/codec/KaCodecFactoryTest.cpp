/*
 * Checks which decoder KaIVideoCodec picks for a path, a picture or a package entry, and what the
 * pick does with real data. The selection tests of the three tables run a list of cases through
 * the public function, compare the exact class of the result and mark the table line that served
 * it; afterwards a line with no mark fails, so a line added to a table needs a case here. Another
 * test loads encoded streams through package media and decodes a frame, and the last reads the
 * interface's default answers through BareCodec.
 */
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "codec/KaBmp.h"
#include "codec/KaIVideoCodec.h"
#include "codec/KaImage.h"
#include "codec/KaImagesSequence.h"
#include "codec/KaJpeg.h"
#include "core/KaPackage.h"
#include "codec/KaPng.h"
#include "codec/KaPvr.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestFiles.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"
#include "codec/KaTga.h"
#include "codec/KaTheora.h"
#include "KaTheoraEncoder.h"
#include "codec/KaTheoraWithAlpha.h"
#include "codec/KaVideoWithAlpha.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The first line of a table that accepts the path; -1 for none.
int firstLine(const KaCodecEntry* table, unsigned int count, const KaPath& path)
{
    // The order of the table decides: a later line that also accepts the path is not returned, and
    // so is not marked as reached by it.
    for (unsigned int i = 0; i < count; ++i)
        if (table[i].matchExtension(path))
            return int(i);
    return -1;
}

// Each line of a table has a test and builds a decoder, and some case
// reached it.
void expectEveryLineUsed(const KaCodecEntry* table, unsigned int count,
                         const std::vector<bool>& reached)
{
    for (unsigned int i = 0; i < count; ++i) {
        ASSERT_NE(table[i].matchExtension, nullptr) << "line " << i;
        // Fatal, because make is called just below and a null pointer there would end the whole
        // test program.
        ASSERT_NE(table[i].make, nullptr) << "line " << i;
        std::unique_ptr<KaIVideoCodec> made(table[i].make());
        EXPECT_NE(made, nullptr) << "line " << i;
        // A line that no case reached is either untested or hidden behind an earlier line that
        // accepts the same paths.
        EXPECT_TRUE(reached[i]) << "no case reaches line " << i;
    }
}

// A codec that answers with base behaviour wherever it can.
class BareCodec : public KaIVideoCodec
{
public:
    // Fixed answers just so that the class can be created; what is not overridden here, such as
    // frameCount and the borders, comes from KaIVideoCodec.
    bool load(KaStream*) override { return true; }
    bool loadFile(const KaPath&) override { return true; }
    uint32_t width() override { return 1; }
    uint32_t height() override { return 1; }
    int format() override { return KaImage::RGB; }
    bool update(uint32_t, KaImage&) override { return true; }
    bool isAtEnd() override { return true; }
    KaSignal0Param& onFinished() override { return m_finished; }

private:
    // A member, because onFinished returns a reference that must outlive the call.
    KaSignal0Param m_finished;
};

// The companion tests of the transparent kinds look at the disk, through
// the core's path resolution.
class KaCodecFactory : public katest::FreshUserTest
{
};

// A package holding the alpha companions the package cases rely on. Only
// the names count for the choice: every entry is empty.
class KaPackageCodecChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<katest::PackageRecord> records;
        // Only alpha entries are stored. Names such as glass.rgb.jpg are absent, so the cases show
        // that the choice does not need the colour entry to exist.
        for (const char* name : {"intro.alpha.ogv", "glass.alpha.jpg", "v1.2/sky.alpha.jpg"})
            records.push_back({name, 0, 0});
        katest::fill(source, katest::packageIndexBytes(records));
        // A fatal failure in SetUp makes the framework skip the test body, so no case runs against
        // an unopened package.
        ASSERT_TRUE(package.open(&source));
    }

    // Declared before package so that it is destroyed after it: the package was opened on a
    // pointer to this stream.
    KaStream source;
    KaPackage package;
};

katest::Bytes rgbJpeg(uint32_t width, uint32_t height)
{
    return katest::makeJpeg(width, height, 3, JCS_RGB, katest::patternPixels(width, height, 3));
}

katest::Bytes greyJpeg(uint32_t width, uint32_t height)
{
    // A single component gives the grey file that the loading cases use both as a valid alpha
    // image and as a refused colour image.
    return katest::makeJpeg(width, height, 1, JCS_GRAYSCALE,
                            katest::patternPixels(width, height, 1));
}

} // namespace

// Each case is looked up twice: create() gives the decoder whose class is compared, and
// firstLine() finds the table line to mark.
TEST_F(KaCodecFactory, EveryLineMakesADecoderAndPathsReachTheirCodec)
{
    // Companion files make the transparent kinds.
    const std::string dir = root + "/factory";
    // door.alpha.png turns door.png into KaVideoWithAlpha, while Photo.PNG, with no companion,
    // stays KaPng.
    for (const char* name : {"intro.alpha.ogv", "door.alpha.png", "Tile.alpha.JPG", "clip.alpha.ogv"})
        katest::writeFile(dir + "/" + name);
    struct Case { std::string path; const std::type_info& type; };
    const Case cases[] = {
        // An "ogv" with an ".alpha.ogv" companion, whatever the case of its
        // extension; the companion itself is a plain video.
        {dir + "/intro.ogv", typeid(KaTheoraWithAlpha)},
        {dir + "/intro.OGV", typeid(KaTheoraWithAlpha)},
        {dir + "/intro.alpha.ogv", typeid(KaTheora)},
        // Any kind with an ".alpha." companion; the colour file of a pair
        // has none of its own.
        {dir + "/door.png", typeid(KaVideoWithAlpha)},
        {dir + "/Tile.JPG", typeid(KaVideoWithAlpha)},
        {dir + "/clip.rgb.ogv", typeid(KaTheora)},
        {dir + "/alone.ogv", typeid(KaTheora)}, {"movie.OGV", typeid(KaTheora)},
        {"Photo.PNG", typeid(KaPng)},   {"a/b.png", typeid(KaPng)},
        {"pic.jpg", typeid(KaJpeg)},    {"pic.JPEG", typeid(KaJpeg)},
        {"old.bmp", typeid(KaBmp)},     {"OLD.Bmp", typeid(KaBmp)},
        {"shot.tga", typeid(KaTga)},    {"shot.TGA", typeid(KaTga)},
        // "pvr" is the version 3 reader here, never the legacy one.
        {"tile.pvr.zlib", typeid(KaPVR3ZLib)}, {"TILE.PVR.ZLIB", typeid(KaPVR3ZLib)},
        {"tile.pvr", typeid(KaPVR3)},   {"tile.Pvr", typeid(KaPVR3)},
        {"walk.anim", typeid(KaImagesSequence)}, {"a/WALK.ANIM", typeid(KaImagesSequence)},
        // Folders whose names hold dots do not change the kind.
        {"../pics/a.png", typeid(KaPng)}, {"./v1.2/x.jpg", typeid(KaJpeg)},
        {"./v1.2/x.pvr.zlib", typeid(KaPVR3ZLib)}, {"../a.b/x.pvr", typeid(KaPVR3)},
        {"a.anim/0.png", typeid(KaPng)}, {"a.pvr/x.zlib.pvr", typeid(KaPVR3)},
    };
    unsigned int count = 0;
    const KaCodecEntry* table = KaIVideoCodec::factoryTable(count);
    std::vector<bool> reached(count, false);
    for (const Case& c : cases) {
        std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(c.path.c_str()));
        // Fatal, since typeid of a dereferenced null pointer throws.
        ASSERT_NE(codec, nullptr) << c.path;
        // typeid gives the dynamic class, so a derived or wrapping decoder does not pass for the
        // expected one.
        EXPECT_EQ(typeid(*codec), c.type) << c.path;
        const int line = firstLine(table, count, c.path.c_str());
        ASSERT_GE(line, 0) << c.path;
        reached[line] = true;
    }
    expectEveryLineUsed(table, count, reached);
}

TEST_F(KaCodecFactory, UnknownPathsGiveNothingAndNoLog)
{
    // Near misses of accepted names: photo.jpg.zlib is read only as a picture, dir.png/file has
    // its extension on the folder, and x.b.pvr.zlib has one dot more in the file name than the
    // accepted x.pvr.zlib.
    const char* paths[] = {"photo.gif", "noext", "photo.jpg.zlib", "", "dir.png/file", "x.tga.txt",
                           "../noext", "./a.b/c", "a.pvr/x.zlib", "x.pvr.zlib.bak",
                           "x.b.pvr.zlib", "a.anim/", "x.anim.txt"};
    for (const char* p : paths) {
        // One capture per path, closed by GetCapturedStdout before the next begins, so a stray
        // message is blamed on its own path.
        CaptureStdout();
        std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(p));
        EXPECT_EQ(codec, nullptr) << p;
        EXPECT_EQ(GetCapturedStdout(), "") << p;
    }
}

TEST_F(KaCodecFactory, PicturesOfKaImageReachTheirStillImageCodec)
{
    // A companion on disk changes nothing for a picture.
    const std::string dir = root + "/image";
    for (const char* name : {"door.alpha.png", "intro.alpha.ogv"})
        katest::writeFile(dir + "/" + name);
    // A pointer, unlike the reference of the factory cases, so that null can stand for a path
    // without a picture codec.
    struct Case { std::string path; const std::type_info* type; };
    const Case cases[] = {
        {"old.bmp", &typeid(KaBmp)},       {"OLD.Bmp", &typeid(KaBmp)},
        {"shot.tga", &typeid(KaTga)},      {"shot.TGA", &typeid(KaTga)},
        {"Photo.PNG", &typeid(KaPng)},     {dir + "/door.png", &typeid(KaPng)},
        {"pic.jpg", &typeid(KaJpeg)},      {"pic.JPEG", &typeid(KaJpeg)},
        // Only pictures read zlib-wrapped JPEG.
        {"x.jpg.zlib", &typeid(KaJpegZLib)}, {"X.JPEG.ZLIB", &typeid(KaJpegZLib)},
        {"../pics/a.jpg.zlib", &typeid(KaJpegZLib)},
        // "pvr" is the legacy wrapped file here, never version 3.
        {"x.pvr", &typeid(KaPvr)},         {"./v1.2/x.PVR", &typeid(KaPvr)},
        // No video, sequence or zlib-wrapped version 3.
        {dir + "/intro.ogv", nullptr}, {"movie.ogv", nullptr}, {"walk.anim", nullptr},
        {"a.pvr.zlib", nullptr}, {"a.gif", nullptr}, {"noext", nullptr}, {"a.pvr/x", nullptr},
        {"x.zlib.jpg.txt", nullptr},
    };
    unsigned int count = 0;
    const KaCodecEntry* table = KaIVideoCodec::imageTable(count);
    std::vector<bool> reached(count, false);
    for (const Case& c : cases) {
        const KaPath path(c.path.c_str());
        CaptureStdout();
        std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::createForImage(path));
        // Asked inside the same capture, so both calls are held to silence, and its answer is
        // compared with the same expected type.
        const bool known = KaIVideoCodec::hasImageCodec(path);
        EXPECT_EQ(GetCapturedStdout(), "") << c.path;
        EXPECT_EQ(known, c.type != nullptr) << c.path;
        if (!c.type) {
            EXPECT_EQ(codec, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(codec, nullptr) << c.path;
        EXPECT_EQ(typeid(*codec), *c.type) << c.path;
        const int line = firstLine(table, count, path);
        ASSERT_GE(line, 0) << c.path;
        reached[line] = true;
    }
    expectEveryLineUsed(table, count, reached);
}

TEST_F(KaPackageCodecChoice, EntriesReachTheirCodecAndTheEntriesItReads)
{
    // first and second are the entry names the medium must ask for, in loading order; an empty
    // second means a single entry.
    struct Case { const char* name; const std::type_info* type; const char* first; const char* second; };
    const Case cases[] = {
        {"intro.ogv", &typeid(KaTheoraWithAlpha), "intro.ogv", "intro.alpha.ogv"},
        {"movie.ogv", &typeid(KaTheora), "movie.ogv", ""},
        {"glass.jpg", &typeid(KaVideoWithAlpha), "glass.rgb.jpg", "glass.alpha.jpg"},
        {"v1.2/sky.jpg", &typeid(KaVideoWithAlpha), "v1.2/sky.rgb.jpg", "v1.2/sky.alpha.jpg"},
        {"wall.jpg", &typeid(KaJpeg), "wall.jpg", ""},
        {"tile.pvr", &typeid(KaPVR3), "tile.pvr", ""},
        {"a.b/tile.pvr", &typeid(KaPVR3), "a.b/tile.pvr", ""},
        {"tile.pvr.zlib", &typeid(KaPVR3ZLib), "tile.pvr.zlib", ""},
        // Names are taken as stored: the case counts, and so does every
        // dot of the file name (the companions are no media of their own).
        {"intro.OGV", nullptr, "", ""}, {"wall.JPG", nullptr, "", ""},
        {"tile.PVR", nullptr, "", ""}, {"intro.alpha.ogv", nullptr, "", ""},
        {"glass.rgb.jpg", nullptr, "", ""}, {"x.jpg.zlib", nullptr, "", ""},
        // Kinds a package does not hold.
        {"pic.jpeg", nullptr, "", ""}, {"a.png", nullptr, "", ""}, {"walk.anim", nullptr, "", ""},
        {"noext", nullptr, "", ""},
    };
    unsigned int count = 0;
    const KaPackageCodecEntry* table = KaIVideoCodec::packageTable(count);
    std::vector<bool> reached(count, false);
    for (const Case& c : cases) {
        KaPackageMedium medium;
        const std::string log = katest::capturedStdout(
            [&] { medium = KaIVideoCodec::createForPackageEntry(package, c.name); });
        // The medium carries a plain pointer; from here the unique_ptr owns the decoder, also on
        // the paths that leave early.
        std::unique_ptr<KaIVideoCodec> codec(medium.codec);
        EXPECT_EQ(log, "") << c.name;
        if (!c.type) {
            EXPECT_EQ(codec, nullptr) << c.name;
            EXPECT_EQ(medium.entryCount, 0u) << c.name;
            // Even with two valid stream pointers, a medium without a codec must refuse to load.
            EXPECT_FALSE(medium.load(&source, &source)) << c.name;
            continue;
        }
        ASSERT_NE(codec, nullptr) << c.name;
        EXPECT_EQ(typeid(*codec), *c.type) << c.name;
        // For glass.jpg the entries are glass.rgb.jpg and glass.alpha.jpg: the name asked for is
        // not itself read.
        EXPECT_STREQ(medium.entries[0].c_str(), c.first) << c.name;
        EXPECT_STREQ(medium.entries[1].c_str(), c.second) << c.name;
        // Follows from the second name: 2 for intro.ogv, 1 for movie.ogv.
        EXPECT_EQ(medium.entryCount, *c.second ? 2u : 1u) << c.name;
        ASSERT_NE(medium.line, nullptr) << c.name;
        // The subtraction gives an index only because medium.line points into the same table that
        // packageTable returned.
        reached[medium.line - table] = true;
    }
    for (unsigned int i = 0; i < count; ++i) {
        ASSERT_NE(table[i].fullExtension, nullptr) << "line " << i;
        EXPECT_STRNE(table[i].fullExtension, "") << "line " << i;
        ASSERT_NE(table[i].make, nullptr) << "line " << i;
        EXPECT_NE(table[i].entryNames, nullptr) << "line " << i;
        EXPECT_NE(table[i].loadStreams, nullptr) << "line " << i;
        std::unique_ptr<KaIVideoCodec> made(table[i].make());
        EXPECT_NE(made, nullptr) << "line " << i;
        EXPECT_TRUE(reached[i]) << "no case reaches line " << i;
    }
}

TEST_F(KaPackageCodecChoice, TheCodecLoadsFromTheOpenedEntriesInTheirOrder)
{
    const katest::Bytes colourVideo = katest::encodeTheora(katest::pairColourVideo(4));
    const katest::Bytes alphaVideo = katest::encodeTheora(katest::pairAlphaVideo(4));
    struct Case
    {
        const char* name;
        katest::Bytes first;
        katest::Bytes second;
        bool loads;
        uint32_t width;
        uint32_t height;
    };
    // Every pair of the table (a colour entry and its alpha entry) has a
    // case that loads and decodes a frame.
    const Case cases[] = {
        {"wall.jpg", rgbJpeg(6, 4), {}, true, 6, 4},
        {"glass.jpg", rgbJpeg(8, 2), greyJpeg(8, 2), true, 8, 2},
        {"glass.jpg", rgbJpeg(8, 2), rgbJpeg(8, 2), true, 8, 2},
        // The colour entry comes first: a grey one there is refused.
        {"glass.jpg", greyJpeg(8, 2), rgbJpeg(8, 2), false, 0, 0},
        {"movie.ogv", colourVideo, {}, true, 48, 32},
        {"intro.ogv", colourVideo, alphaVideo, true, 48, 32},
    };
    unsigned int count = 0;
    const KaPackageCodecEntry* table = KaIVideoCodec::packageTable(count);
    // Marks a line by the success of decoding and not just by being chosen, which the test before
    // already covers.
    std::vector<bool> loadedByLine(count, false);
    for (const Case& c : cases) {
        const KaPackageMedium medium = KaIVideoCodec::createForPackageEntry(package, c.name);
        std::unique_ptr<KaIVideoCodec> codec(medium.codec);
        ASSERT_NE(codec, nullptr) << c.name;
        KaStream first;
        KaStream second;
        katest::fill(first, c.first);
        katest::fill(second, c.second);
        bool loaded = false;
        // A medium with one entry gets null for the second stream, matching the number of entries
        // it names.
        katest::quietly([&] { loaded = medium.load(&first, medium.entryCount == 2 ? &second : nullptr); });
        ASSERT_EQ(loaded, c.loads) << c.name;
        // A refused case ends here and leaves the mark of its line alone: the grey colour image
        // does not undo what the earlier glass.jpg cases set.
        if (!loaded)
            continue;
        EXPECT_EQ(codec->width(), c.width) << c.name;
        EXPECT_EQ(codec->height(), c.height) << c.name;
        KaImage frame;
        // The frame takes the codec's own format and size, which are asked for after the load.
        ASSERT_TRUE(frame.create(codec->format(), codec->width(), codec->height())) << c.name;
        bool decoded = false;
        katest::quietly([&] { decoded = codec->update(0, frame); });
        EXPECT_TRUE(decoded) << c.name;
        loadedByLine[medium.line - table] = decoded;
    }
    for (unsigned int i = 0; i < count; ++i) {
        KaPath colour, alpha;
        // Builds a sample name such as name.jpg and lets the line itself say whether it reads an
        // alpha entry; lines without one need no loading case.
        table[i].entryNames(KaPath((std::string("name.") + table[i].fullExtension).c_str()), colour, alpha);
        if (!alpha.isEmpty()) {
            EXPECT_TRUE(loadedByLine[i]) << "no case loads the pair of line " << i << " ("
                                         << table[i].fullExtension << ")";
        }
    }
}

TEST_F(KaCodecFactory, BaseBehaviourOfTheInterface)
{
    BareCodec codec;
    KaIVideoCodec& base = codec;
    EXPECT_EQ(base.frameCount(), 1);
    EXPECT_EQ(base.frameRate(), 0.0f);
    // The four values differ from each other and from 0, so a base class that stored one of them
    // would show it below.
    base.setLeftBorder(5);
    base.setRightBorder(6);
    base.setBottomBorder(7);
    base.setTopBorder(8);
    EXPECT_EQ(base.leftBorder(), 0);
    EXPECT_EQ(base.rightBorder(), 0);
    EXPECT_EQ(base.bottomBorder(), 0);
    EXPECT_EQ(base.topBorder(), 0);
    // These calls only have to return; the format read after them is BareCodec's own fixed answer.
    base.setColorKeyEnabled(true);
    base.setColorKey(KaColor(1, 2, 3, 4));
    base.setColorKeyTolerance(0.5f);
    EXPECT_EQ(base.format(), KaImage::RGB);
}
