#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include <gtest/gtest.h>

#include "KaBmp.h"
#include "KaCore.h"
#include "KaFile.h"
#include "KaIVideoCodec.h"
#include "KaImage.h"
#include "KaTestSupport.h"
#include "KaTga.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const int kindCount = int(KaCodecKind::Count);
bool g_accept[kindCount];

// A codec standing for one kind: decodes a 1 x 1 picture whose red byte
// names its kind.
class FakeBase : public KaIVideoCodec
{
public:
    explicit FakeBase(int kind) : m_kind(kind) {}

    bool load(KaStream*) override { return true; }
    bool loadFile(const KaPath&) override { return true; }
    uint32_t width() override { return 1; }
    uint32_t height() override { return 1; }
    int format() override { return KaImage::RGB; }
    bool update(uint32_t, KaImage& image) override
    {
        image.setPixel(0, 0, KaColor(uint8_t(m_kind), 0, 0, 255));
        return true;
    }
    bool isAtEnd() override { return true; }
    KaSignal0Param& onFinished() override { return m_finished; }

private:
    int m_kind;
    KaSignal0Param m_finished;
};

// Its test answers by a switch of the test.
template <int N>
class FakeCodec : public FakeBase
{
public:
    FakeCodec() : FakeBase(N) {}
    static bool matchExtension(const KaPath&) { return g_accept[N]; }
};

// A codec that only KaImage::load can build (no test of its own).
class NoMatchCodec : public FakeBase
{
public:
    NoMatchCodec() : FakeBase(99) {}
};

// Puts every kind's entry back when a test is done with the table.
class TableGuard
{
public:
    TableGuard()
    {
        for (int i = 0; i < kindCount; ++i) {
            m_saved[i] = KaIVideoCodec::codecEntry(KaCodecKind(i));
            g_accept[i] = false;
        }
    }
    ~TableGuard()
    {
        for (int i = 0; i < kindCount; ++i)
            KaIVideoCodec::setCodecEntry(KaCodecKind(i), m_saved[i]);
    }

private:
    KaCodecEntry m_saved[kindCount];
};

template <int... N>
void installFakes(std::integer_sequence<int, N...>)
{
    (KaIVideoCodec::registerCodec<FakeCodec<N>>(KaCodecKind(N)), ...);
}

int fakeKind(KaIVideoCodec* codec)
{
    if (!codec)
        return -1;
    KaImage image;
    image.create(KaImage::RGB, 1, 1);
    codec->update(0, image);
    return image.getPixel(KaVector2s32(0, 0)).r;
}

// The companion tests of the video codecs, as they define them.
bool theoraWithAlphaMatch(const KaPath& path)
{
    if (KaIVideoCodec::lowerExtension(path) != "ogv")
        return false;
    KaPath companion = path;
    companion.removeExtension();
    companion.append(".alpha.ogv");
    return KaBaseFile::fileExists(companion);
}

bool videoWithAlphaMatch(const KaPath& path)
{
    KaPath companion = path;
    companion.removeExtension();
    companion.append(".alpha.");
    companion.append(path.extension());
    return KaBaseFile::fileExists(companion);
}

bool theoraMatch(const KaPath& path)
{
    return KaIVideoCodec::lowerExtension(path) == "ogv";
}

} // namespace

TEST(KaCodecFactory, EveryBuiltKindIsChosenByItsExtension)
{
    struct Case { const char* path; KaCodecKind kind; };
    const Case cases[] = {
        {"Photo.PNG", KaCodecKind::Png},          {"a/b.png", KaCodecKind::Png},
        {"pic.jpg", KaCodecKind::Jpeg},           {"pic.JPEG", KaCodecKind::Jpeg},
        {"tile.pvr.zlib", KaCodecKind::PVR3ZLib}, {"tile.PVR.ZLIB", KaCodecKind::PVR3ZLib},
        {"tile.pvr", KaCodecKind::PVR3},          {"frames.anim", KaCodecKind::ImagesSequence},
        {"old.bmp", KaCodecKind::Bmp},            {"OLD.Bmp", KaCodecKind::Bmp},
        {"shot.tga", KaCodecKind::Tga},           {"shot.TGA", KaCodecKind::Tga},
    };
    int checked = 0;
    for (const Case& c : cases) {
        std::unique_ptr<KaIVideoCodec> expected(KaIVideoCodec::createCodec(c.kind));
        if (!expected)
            continue;  // that codec is not built yet
        std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(c.path));
        ASSERT_NE(codec, nullptr) << c.path;
        EXPECT_EQ(typeid(*codec), typeid(*expected)) << c.path;
        ++checked;
    }
    // TGA and BMP are always there.
    EXPECT_GE(checked, 4);
    std::unique_ptr<KaIVideoCodec> bmp(KaIVideoCodec::create("x.bmp"));
    EXPECT_NE(dynamic_cast<KaBmp*>(bmp.get()), nullptr);
    std::unique_ptr<KaIVideoCodec> tga(KaIVideoCodec::create("x.tga"));
    EXPECT_NE(dynamic_cast<KaTga*>(tga.get()), nullptr);
}

TEST(KaCodecFactory, UnknownPathsGiveNothingAndNoLog)
{
    const char* paths[] = {"photo.gif", "noext", "photo.jpg.zlib", "", "dir.png/file", "x.tga.txt"};
    for (const char* p : paths) {
        CaptureStdout();
        std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(p));
        EXPECT_EQ(codec, nullptr) << p;
        EXPECT_EQ(GetCapturedStdout(), "") << p;
    }
}

TEST(KaCodecFactory, TestsRunInTheirFixedOrder)
{
    TableGuard guard;
    installFakes(std::make_integer_sequence<int, kindCount>());
    for (bool& a : g_accept)
        a = true;
    // Each kind wins over every later one; switching it off hands the path on.
    for (int kind = 0; kind <= int(KaCodecKind::Tga); ++kind) {
        std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create("anything.xyz"));
        EXPECT_EQ(fakeKind(codec.get()), kind);
        g_accept[kind] = false;
    }
    // Kinds only KaImage::load builds never come from the factory.
    EXPECT_TRUE(g_accept[int(KaCodecKind::JpegZLib)]);
    EXPECT_TRUE(g_accept[int(KaCodecKind::Pvr)]);
    EXPECT_EQ(KaIVideoCodec::create("anything.xyz"), nullptr);
}

TEST(KaCodecFactory, VideoCodecsSlotInWithTheirCompanionTests)
{
    TableGuard guard;
    KaIVideoCodec::registerCodec<FakeCodec<int(KaCodecKind::TheoraWithAlpha)>>(KaCodecKind::TheoraWithAlpha);
    KaIVideoCodec::registerCodec<FakeCodec<int(KaCodecKind::VideoWithAlpha)>>(KaCodecKind::VideoWithAlpha);
    KaIVideoCodec::registerCodec<FakeCodec<int(KaCodecKind::Theora)>>(KaCodecKind::Theora);
    KaIVideoCodec::setCodecEntry(KaCodecKind::TheoraWithAlpha,
                                 {&theoraWithAlphaMatch, KaIVideoCodec::codecEntry(KaCodecKind::TheoraWithAlpha).make});
    KaIVideoCodec::setCodecEntry(KaCodecKind::VideoWithAlpha,
                                 {&videoWithAlphaMatch, KaIVideoCodec::codecEntry(KaCodecKind::VideoWithAlpha).make});
    KaIVideoCodec::setCodecEntry(KaCodecKind::Theora,
                                 {&theoraMatch, KaIVideoCodec::codecEntry(KaCodecKind::Theora).make});

    const std::string dir = katest::freshDir(katest::testName());
    const KaPath intro((dir + "/intro.ogv").c_str());
    std::unique_ptr<KaIVideoCodec> plain(KaIVideoCodec::create(intro));
    EXPECT_EQ(fakeKind(plain.get()), int(KaCodecKind::Theora));
    katest::writeFile(dir + "/intro.alpha.ogv");
    std::unique_ptr<KaIVideoCodec> alpha(KaIVideoCodec::create(intro));
    EXPECT_EQ(fakeKind(alpha.get()), int(KaCodecKind::TheoraWithAlpha));

    // Any extension with a companion goes to the alpha video, ahead of the
    // still-image codecs except the two PVR ones.
    katest::writeFile(dir + "/door.alpha.png");
    katest::writeFile(dir + "/wall.alpha.tga");
    std::unique_ptr<KaIVideoCodec> door(KaIVideoCodec::create((dir + "/door.png").c_str()));
    EXPECT_EQ(fakeKind(door.get()), int(KaCodecKind::VideoWithAlpha));
    std::unique_ptr<KaIVideoCodec> wall(KaIVideoCodec::create((dir + "/wall.tga").c_str()));
    EXPECT_EQ(fakeKind(wall.get()), int(KaCodecKind::VideoWithAlpha));
    std::unique_ptr<KaIVideoCodec> other(KaIVideoCodec::create((dir + "/other.tga").c_str()));
    EXPECT_NE(dynamic_cast<KaTga*>(other.get()), nullptr);

    katest::writeFile(dir + "/tile.alpha.pvr");
    if (KaIVideoCodec::codecEntry(KaCodecKind::PVR3).make) {
        std::unique_ptr<KaIVideoCodec> tile(KaIVideoCodec::create((dir + "/tile.pvr").c_str()));
        std::unique_ptr<KaIVideoCodec> pvr3(KaIVideoCodec::createCodec(KaCodecKind::PVR3));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(typeid(*tile), typeid(*pvr3));
    }
}

TEST(KaCodecFactory, RegistrationTable)
{
    TableGuard guard;
    EXPECT_EQ(KaIVideoCodec::createCodec(KaCodecKind::Count), nullptr);
    const KaCodecEntry none = KaIVideoCodec::setCodecEntry(KaCodecKind::Count, {&theoraMatch, nullptr});
    EXPECT_EQ(none.matchExtension, nullptr);
    EXPECT_EQ(KaIVideoCodec::codecEntry(KaCodecKind::Count).matchExtension, nullptr);

    // A codec without a test of its own is built on request only.
    const KaCodecEntry before = KaIVideoCodec::registerCodec<NoMatchCodec>(KaCodecKind::JpegZLib);
    EXPECT_EQ(KaIVideoCodec::codecEntry(KaCodecKind::JpegZLib).matchExtension, nullptr);
    std::unique_ptr<KaIVideoCodec> made(KaIVideoCodec::createCodec(KaCodecKind::JpegZLib));
    EXPECT_NE(dynamic_cast<NoMatchCodec*>(made.get()), nullptr);
    KaIVideoCodec::setCodecEntry(KaCodecKind::JpegZLib, before);

    // Switching a kind off removes it from the factory.
    KaIVideoCodec::setCodecEntry(KaCodecKind::Tga, {nullptr, nullptr});
    EXPECT_EQ(KaIVideoCodec::create("x.tga"), nullptr);
    EXPECT_EQ(KaIVideoCodec::createCodec(KaCodecKind::Tga), nullptr);
}

TEST(KaCodecFactory, BaseBehaviourOfTheInterface)
{
    FakeCodec<0> codec;
    KaIVideoCodec& base = codec;
    EXPECT_EQ(base.frameCount(), 1);
    EXPECT_EQ(base.frameRate(), 0.0f);
    base.setLeftBorder(5);
    base.setRightBorder(6);
    base.setBottomBorder(7);
    base.setTopBorder(8);
    EXPECT_EQ(base.leftBorder(), 0);
    EXPECT_EQ(base.rightBorder(), 0);
    EXPECT_EQ(base.bottomBorder(), 0);
    EXPECT_EQ(base.topBorder(), 0);
    base.setColorKeyEnabled(true);
    base.setColorKey(KaColor(1, 2, 3, 4));
    base.setColorKeyTolerance(0.5f);
    EXPECT_EQ(base.format(), KaImage::RGB);
}

TEST(KaImageLoadCodecs, LoadPicksItsCodecByExtensionIndependentlyOfTheFactory)
{
    TableGuard guard;
    installFakes(std::make_integer_sequence<int, kindCount>());
    const bool variants = KaCore::instance()->variantsEnabled;
    KaCore::instance()->variantsEnabled = true;
    struct Case { const char* path; KaCodecKind kind; };
    const Case cases[] = {
        {"x.bmp", KaCodecKind::Bmp},       {"x.TGA", KaCodecKind::Tga},
        {"x.png", KaCodecKind::Png},       {"pic.JPG", KaCodecKind::Jpeg},
        {"x.jpeg", KaCodecKind::Jpeg},     {"x.jpg.zlib", KaCodecKind::JpegZLib},
        {"x.jpeg.zlib", KaCodecKind::JpegZLib}, {"x.pvr", KaCodecKind::Pvr},
    };
    for (const Case& c : cases) {
        KaImage image;
        ASSERT_TRUE(image.load(c.path)) << c.path;
        EXPECT_EQ(image.getPixel(KaVector2s32(0, 0)).r, int(c.kind)) << c.path;
    }
    // A type whose codec is not built fails cleanly.
    KaIVideoCodec::setCodecEntry(KaCodecKind::Png, {nullptr, nullptr});
    KaImage image;
    CaptureStdout();
    EXPECT_FALSE(image.load("x.png"));
    EXPECT_NE(GetCapturedStdout().find("[KaImage::load]"), std::string::npos);
    EXPECT_EQ(image.pixels(), nullptr);
    KaCore::instance()->variantsEnabled = variants;
}
