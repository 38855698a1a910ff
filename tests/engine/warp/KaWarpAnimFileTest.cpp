// Animation descriptions are outside input: every count, index and size is
// checked at load, and a broken, cut or hostile file leaves the animation
// unloaded with a log line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/KaInputMgr.h"
#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"
#include "katools/ByteWriter.h"
#include "katools/JpegWriter.h"

using katest::capturedStdout;
using katest::quietly;

namespace {

// TEST_F takes its suite name from the fixture's name, so the alias gives these tests a suite of
// their own without adding members to the shared fixture.
typedef katest::WarpTest KaWarpAnimFileTest;

// A package whose description holds exactly these (inflated) bytes.
katools::Bytes rawPackage(const std::string& name, const katools::Bytes& description,
                          const katest::Media& media = katest::Media())
{
    // The bytes are packed as they are, so a test can store counts and cuts that no katools::Anim
    // could describe.
    return katools::writeAnimPackage(name + ".anim", description, media);
}

// A valid animation of one tile and one pick area, each a quad with 4 vertices and 6 indices; the
// expected messages below rest on these numbers. No medium called nothing.xyz is packed, which
// does not keep an animation from loading.
katools::Anim oneTile()
{
    katools::Anim anim;
    anim.frameCount = 5;
    katools::AnimTile tile;
    tile.fileName = "nothing.xyz";
    tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100));
    anim.tiles.push_back(tile);
    anim.picks.push_back(katest::facePick(2, -100, -100, 100, 100));
    return anim;
}

struct Outcome
{
    bool loaded = false;
    std::string log;
};

// Playing is what loads the package, and the result is read afterwards from the loaded flag, since
// a refusal shows only there and in the log.
Outcome play(KaWarp3& warp, const std::string& name)
{
    Outcome out;
    out.log = capturedStdout([&] { warp.playAnimation(name.c_str(), 0, 1, 5, true, 0); });
    out.loaded = warp.getOrCreateAnim(name.c_str())->loaded;
    return out;
}

// What a loaded animation must hold, whatever the file said.
void expectConsistent(const KaWarp3::Anim& a)
{
    // ASSERT macros return only from this function, so a caller in a loop has to ask
    // HasFatalFailure() and leave by itself. A record without vertices passes only if it has no
    // indices either, because no index is below 0.
    for (unsigned int t = 0; t < a.tiles.size(); ++t) {
        const KaArray<KaWarp3::AnimTileCoords*>& coords = a.tiles[t]->coords;
        for (unsigned int r = 0; r < coords.size(); ++r) {
            const KaWarp3::AnimTileCoords& c = *coords[r];
            // Tile indices end up in 16 bits, whose highest value is 65535, hence at most 65536
            // vertices.
            ASSERT_LE(c.vertices.size(), 65536u);
            ASSERT_EQ(c.texCoords.size(), c.vertices.size());
            ASSERT_EQ(c.indices.size() % 3, 0u);
            for (unsigned int k = 0; k < c.indices.size(); ++k)
                ASSERT_LT(c.indices[k], c.vertices.size());
        }
    }
    // Pick areas have neither texture coordinates nor the 16-bit limit, so only whole triangles
    // and the index range are checked.
    for (unsigned int p = 0; p < a.pickAreas.size(); ++p) {
        const KaWarp3::AnimPickCoords& c = *a.pickAreas[p];
        ASSERT_EQ(c.indices.size() % 3, 0u);
        for (unsigned int k = 0; k < c.indices.size(); ++k)
            ASSERT_LT(c.indices[k], c.vertices.size());
    }
}

TEST_F(KaWarpAnimFileTest, InconsistentRecordsAreRefused)
{
    // The damage is done to the description before it is written, so the file has a sound layout,
    // with each count matching its data, and only the relation between the arrays is wrong.
    struct Case
    {
        const char* what;
        std::function<void(katools::Anim&)> damage;
        const char* reason;
    };
    // Each case goes one step past a limit: index 4 with 4 vertices, 5 or 7 indices where
    // triangles need a multiple of 3, 3 or 5 texture coordinates for 4 vertices.
    const Case cases[] = {
        {"tile index", [](katools::Anim& a) { a.tiles[0].coords[0].indices[4] = 4; },
         "tile 0: coords 0: index 4 is not below the vertex count 4"},
        {"tile index count", [](katools::Anim& a) { a.tiles[0].coords[0].indices.pop_back(); },
         "tile 0: coords 0: 5 indices do not make whole triangles"},
        {"texture coordinates", [](katools::Anim& a) { a.tiles[0].coords[0].texCoords.pop_back(); },
         "tile 0: coords 0: 3 texture coordinates for 4 vertices"},
        {"more texture coordinates",
         [](katools::Anim& a) { a.tiles[0].coords[0].texCoords.push_back({0.5f, 0.5f}); },
         "tile 0: coords 0: 5 texture coordinates for 4 vertices"},
        {"second record", [](katools::Anim& a) {
             // The first record stays valid, so the check must reach later records and name the
             // right one. Read as signed, this index would be -1 and pass as below 4, so the
             // comparison has to be unsigned.
             a.tiles[0].coords.push_back(katest::faceQuad(2, -50, -50, 50, 50, 3));
             a.tiles[0].coords[1].indices[0] = 0xFFFFFFFFu;
         },
         "tile 0: coords 1: index 4294967295 is not below the vertex count 4"},
        {"pick index", [](katools::Anim& a) { a.picks[0].indices[2] = 9; },
         "pick area 0: index 9 is not below the vertex count 4"},
        {"pick index count", [](katools::Anim& a) { a.picks[0].indices.push_back(0); },
         "pick area 0: 7 indices do not make whole triangles"},
        {"pick index count, version 1", [](katools::Anim& a) {
             // Version 1 descriptions are read too and must go through the same pick check.
             a.version = 1;
             a.picks[0].indices.push_back(0);
         },
         "pick area 0: 7 indices do not make whole triangles"},
        {"pick without vertices", [](katools::Anim& a) { a.picks[0].vertices.clear(); },
         "pick area 0: index 0 is not below the vertex count 0"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, otherwise the damage would add up and an earlier message would
        // hide the expected one.
        katools::Anim anim = oneTile();
        c.damage(anim);
        writeAnim("door", anim);
        KaWarp3 warp;
        quietly([&] { warp.load(warpPath); });
        const Outcome out = play(warp, "door");
        EXPECT_FALSE(out.loaded) << c.what;
        // The line break at the end pins the whole reason, so a message with further text after it
        // would not match.
        EXPECT_NE(out.log.find(std::string("KaWarp3::Anim::load: Can't load file 3D/Room/door.wpa/door.anim, ")
                               + c.reason + "\n"),
                  std::string::npos)
            << c.what << ": " << out.log;
        // Nothing read before the fault may remain. In the pick cases the tile was already in
        // order, and in the second record case so was the first record, yet both lists must be
        // empty.
        KaWarp3::Anim* a = warp.getOrCreateAnim("door");
        EXPECT_EQ(a->tiles.size(), 0u);
        EXPECT_EQ(a->pickAreas.size(), 0u);
        EXPECT_TRUE(a->framePickAreas.isEmpty());
        // The frame count is the one it had, the package is closed.
        EXPECT_EQ(a->frameAnim.frameCount, 0u);
        EXPECT_EQ(a->package.index().size(), 0u);
        EXPECT_EQ(warp.pickObject(), KaString());
    }
}

TEST_F(KaWarpAnimFileTest, TileVerticesMustFitSixteenBitIndices)
{
    // 65536 vertices: the last one is index 65535, which 16 bits hold.
    katools::Anim anim;
    katools::AnimTile tile;
    tile.fileName = "nothing.xyz";
    katools::AnimCoords big = katest::faceQuad(2, -100, -100, 100, 100);
    // The quad's four vertices stay in front and the rest is filled with one point. Only the last
    // is moved to a corner of its own, so that a wrong index would show in the position checked
    // below.
    big.vertices.resize(65536, katools::Vec3{0.0f, 0.0f, -500.0f});
    big.texCoords.resize(65536, katools::Vec2{0.0f, 0.0f});
    big.vertices[65535] = katools::Vec3{100.0f, 100.0f, -500.0f};
    big.indices = {0, 1, 65535};
    tile.coords.push_back(big);
    anim.tiles.push_back(tile);
    writeAnim("door", anim);

    KaWarp3 warp;
    quietly([&] { warp.load(warpPath); });
    warp.init(nullptr);
    warp.setViewport(KaVector2f32(64, 64));
    warp.setFieldOfView(90.0f);
    Outcome out = play(warp, "door");
    ASSERT_TRUE(out.loaded) << out.log;
    // The mesh is looked at after the animation has been stepped, with view and viewport set
    // beforehand.
    quietly([&] { warp.updateAnimations(); });
    const KaMesh& mesh = warp.getOrCreateAnim("door")->tiles[0]->mesh;
    ASSERT_EQ(mesh.indices.size, 3u);
    // With a signed 16-bit index this value would come back as -1.
    EXPECT_EQ(mesh.indices.data[2], 65535);
    ASSERT_EQ(mesh.vertices.size, 65536u);
    EXPECT_EQ(mesh.vertices.data[65535].x, 100.0f);

    // One more vertex would wrap the last index to 0.
    big.vertices.push_back(katools::Vec3{-100.0f, 100.0f, -500.0f});
    // The texture coordinates grow along with the vertices; otherwise the load would fail on
    // unequal counts instead of on the limit under test.
    big.texCoords.push_back(katools::Vec2{0.0f, 1.0f});
    big.indices = {0, 1, 65536};
    anim.tiles[0].coords[0] = big;
    // A second name gives a fresh animation, as door is already loaded in this panorama. The
    // package is found although it was written after warp.load.
    writeAnim("window", anim);
    out = play(warp, "window");
    EXPECT_FALSE(out.loaded);
    EXPECT_NE(out.log.find("tile 0: coords 0: 65537 vertices do not fit 16-bit indices\n"), std::string::npos)
        << out.log;
}

TEST_F(KaWarpAnimFileTest, CountsBeyondTheFileAreRefusedBeforeAnyAllocation)
{
    // Every count a file can give, raised far beyond what the file holds.
    struct Case
    {
        const char* what;
        std::function<void(katools::ByteWriter&)> write;
        const char* reason;
    };
    // Every description here starts with the version byte 2 and the frame count 5, so a case
    // begins right at the count it wants to spoil.
    auto head = [](katools::ByteWriter& w) {
        w.u8(2);
        w.u32(5);
    };
    // Leads up to the vertex count of the first record: one tile, its name, one coords record and
    // the field of that record that precedes its vertices.
    auto tileHead = [head](katools::ByteWriter& w) {
        head(w);
        w.u32(1);
        w.string("nothing.xyz");
        w.u32(1);
        w.u32(0);
    };
    const Case cases[] = {
        {"frame count", [](katools::ByteWriter& w) { w.u8(2); }, "the frame count is missing"},
        {"tiles", [head](katools::ByteWriter& w) {
             head(w);
             w.u32(0x7FFFFFFFu);
         },
         "the tile count is missing or larger than the file"},
        {"name", [head](katools::ByteWriter& w) {
             head(w);
             w.u32(1);
             // A length near the top of 32 bits: added to a read position in 32-bit arithmetic, it
             // would wrap and seem to fit.
             w.u32(0xFFFFFFFFu);
             w.u32(0);
         },
         "tile 0: the name count is missing or larger than the file"},
        {"coords", [head](katools::ByteWriter& w) {
             head(w);
             w.u32(1);
             w.string("x");
             w.u32(0x10000000u);
         },
         "tile 0: the coords count is missing or larger than the file"},
        {"vertices", [tileHead](katools::ByteWriter& w) {
             tileHead(w);
             // The product is 4294967304, which is 2^32 + 8, and the two zeros that follow are
             // exactly 8 bytes. A size check done in 32 bits would therefore let this count
             // through and then read far past the end.
             w.u32(0x15555556u); // times 12 wraps past 2^32 to 8 bytes
             w.u32(0);
             w.u32(0);
         },
         "tile 0: coords 0: the vertex count is missing or larger than the file"},
        {"texture coordinates", [tileHead](katools::ByteWriter& w) {
             tileHead(w);
             w.u32(0);
             w.u32(0x20000001u); // times 8 wraps to 8 bytes
             w.u32(0);
         },
         "tile 0: coords 0: the texture coordinate count is missing or larger than the file"},
        {"indices", [tileHead](katools::ByteWriter& w) {
             tileHead(w);
             w.u32(0);
             w.u32(0);
             w.u32(0x40000002u); // times 4 wraps to 8 bytes
             w.u32(0);
         },
         "tile 0: coords 0: the index count is missing or larger than the file"},
        {"picks", [head](katools::ByteWriter& w) {
             head(w);
             w.u32(0);
             w.u32(0x0FFFFFFFu);
         },
         "the pick area count is missing or larger than the file"},
        {"alpha", [head](katools::ByteWriter& w) {
             head(w);
             w.u32(0);
             w.u32(1);
             // The pick area's first field, then no vertices and no indices, so that the next
             // value is read as the alpha count.
             w.u32(0);
             w.u32(0);
             w.u32(0);
             w.u32(0xFFFFFFFFu);
         },
         "pick area 0: the alpha count is missing or larger than the file"},
        {"cut pick", [head](katools::ByteWriter& w) {
             head(w);
             w.u32(0);
             w.u32(1);
             w.u32(0);
             // Here the count itself is modest, but one vertex takes three floats, 12 bytes, and
             // only 8 follow. The check must compare with what is left and not just reject huge
             // numbers.
             w.u32(1);
             w.f32(1.0f);
             w.f32(2.0f);
         },
         "pick area 0: the vertex count is missing or larger than the file"},
    };
    for (const Case& c : cases) {
        katools::ByteWriter w;
        c.write(w);
        writeFile("door.wpa", rawPackage("door", w.bytes()));
        KaWarp3 warp;
        quietly([&] { warp.load(warpPath); });
        const Outcome out = play(warp, "door");
        EXPECT_FALSE(out.loaded) << c.what;
        EXPECT_NE(out.log.find(std::string("Can't load file 3D/Room/door.wpa/door.anim, ") + c.reason + "\n"),
                  std::string::npos)
            << c.what << ": " << out.log;
        EXPECT_EQ(warp.getOrCreateAnim("door")->tiles.size(), 0u);
    }
}

// A description with every kind of record, and a real medium.
katools::Anim richAnim()
{
    // Two tiles, the first with two coords records, and two pick areas, so that cuts and flips
    // fall into repeated records and not only into the first of each kind.
    katools::Anim anim;
    anim.frameCount = 7;
    katools::AnimTile a;
    a.fileName = "t.jpg";
    a.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100, 0));
    a.coords.push_back(katest::faceQuad(2, -50, -50, 50, 50, 2));
    anim.tiles.push_back(a);
    katools::AnimTile b;
    b.fileName = "u.xyz";
    b.coords.push_back(katest::faceQuad(3, -100, -100, 100, 100, 1));
    anim.tiles.push_back(b);
    anim.picks.push_back(katest::facePick(2, -100, -100, 100, 100, 200, 0));
    anim.picks.push_back(katest::facePick(2, -50, -50, 50, 50, 100, 4));
    return anim;
}

// Only t.jpg is supplied. The second tile's u.xyz has no medium, and the animation still has to
// load.
katest::Media richMedia()
{
    return {{"t.jpg", katools::solidJpeg(16, 16, 10, 20, 30)}};
}

TEST_F(KaWarpAnimFileTest, EveryCutOfTheDescriptionFails)
{
    for (uint8_t version : {1, 2}) {
        katools::Anim anim = richAnim();
        anim.version = version;
        const katools::Bytes full = katools::writeAnim(anim);
        writeFile("door.wpa", rawPackage("door", full, richMedia()));
        KaWarp3 warp;
        quietly([&] { warp.load(warpPath); });
        // The whole description must load first; without that, the failures of the cuts below
        // would prove nothing.
        ASSERT_TRUE(play(warp, "door").loaded);

        // Runs from an empty description to one that lacks only its last byte. All must fail, so
        // no field at the end of the format may be treated as optional.
        for (size_t n = 0; n < full.size(); ++n) {
            const katools::Bytes cut(full.begin(), full.begin() + long(n));
            writeFile("door.wpa", rawPackage("door", cut, richMedia()));
            // A new panorama for each cut, so that neither the animation loaded above nor an
            // earlier attempt can answer for the file just written.
            KaWarp3 other;
            quietly([&] { other.load(warpPath); });
            const Outcome out = play(other, "door");
            // Fatal on purpose: the loop makes one attempt for each byte, and a single fault could
            // otherwise fill the output with the same message.
            ASSERT_FALSE(out.loaded) << "version " << int(version) << ", " << n << " of " << full.size()
                                     << " bytes: " << out.log;
            ASSERT_EQ(other.getOrCreateAnim("door")->tiles.size(), 0u);
        }
    }
}

TEST_F(KaWarpAnimFileTest, FlippedBitsOfTheDescriptionLoadOrFailCleanly)
{
    const katools::Bytes full = katools::writeAnim(richAnim());
    int loaded = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        // Three bits change a byte by 1, 32 or 128, so counts and indices are hit by small and
        // large errors alike, without the cost of trying all eight.
        for (int bit : {0, 5, 7}) {
            // Starts again from the intact bytes, so exactly one bit differs in each attempt.
            katools::Bytes flipped = full;
            flipped[i] ^= uint8_t(1u << bit);
            writeFile("door.wpa", rawPackage("door", flipped, richMedia()));
            KaWarp3 warp;
            quietly([&] {
                warp.load(warpPath);
                warp.init(nullptr);
                warp.setViewport(KaVector2f32(32, 32));
                warp.setFieldOfView(90.0f);
                warp.playAnimation("door", 0, 1, 5, true, 0);
            });
            KaWarp3::Anim* a = warp.getOrCreateAnim("door");
            // Refusing the file is a valid outcome. What matters is that an animation that does
            // claim to be loaded keeps the rules checked next.
            if (!a->loaded)
                continue;
            ++loaded;
            expectConsistent(*a);
            // Needed because the helper's ASSERT leaves only the helper; without it an
            // inconsistent animation would go on to be stepped and picked.
            if (HasFatalFailure())
                return;
            // Whatever loaded can be stepped and picked.
            quietly([&] {
                warp.updateAnimations();
                warp.pickObject();
            });
        }
    }
    // Flips in the vertex values and most names still load.
    EXPECT_GT(loaded, 0);
}

TEST_F(KaWarpAnimFileTest, CutAndFlippedPackagesFailCleanly)
{
    // Now the finished package file is damaged instead of the description inside it, so the faults
    // also reach the package's own structure and the stored picture.
    const katools::Bytes full = katest::animPackage("door", richAnim(), richMedia());
    for (size_t n = 0; n < full.size(); ++n) {
        writeFile("door.wpa", katools::Bytes(full.begin(), full.begin() + long(n)));
        KaWarp3 warp;
        quietly([&] { warp.load(warpPath); });
        // The index names entries beyond the end of a cut file.
        ASSERT_FALSE(play(warp, "door").loaded) << n;
    }
    // One flip for each byte, with the bit moving along: byte 0 gets bit 0, byte 1 bit 1, byte 8
    // bit 0 again. All bit positions are covered at an eighth of the attempts.
    for (size_t i = 0; i < full.size(); ++i) {
        katools::Bytes flipped = full;
        flipped[i] ^= uint8_t(1u << (i % 8));
        writeFile("door.wpa", flipped);
        KaWarp3 warp;
        quietly([&] {
            warp.load(warpPath);
            warp.init(nullptr);
            warp.setViewport(KaVector2f32(32, 32));
            warp.setFieldOfView(90.0f);
            warp.playAnimation("door", 0, 1, 5, true, 0);
        });
        KaWarp3::Anim* a = warp.getOrCreateAnim("door");
        // Damage may also fall where it leaves the description readable, so loading is allowed
        // here, unlike for the cut files above.
        if (!a->loaded)
            continue;
        expectConsistent(*a);
        if (HasFatalFailure())
            return;
        // Stepping and picking use the indices and vertices that were loaded, so this runs only
        // after the consistency check has passed.
        quietly([&] {
            warp.updateAnimations();
            warp.pickObject();
        });
    }
}

} // namespace
