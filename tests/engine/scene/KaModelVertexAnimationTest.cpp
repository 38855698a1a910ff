// Vertex animations: "KAVA" files of both versions, interpolation on the
// looping time line, following a skeletal animation, the mesh copy, and the
// files that must be refused.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/KaCore.h"
#include "scene/KaMesh.h"
#include "KaModelFixtures.h"
#include "scene/KaModelVertexAnimation.h"
#include "foundation/KaObject.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"

using katest::Bytes;
using katest::capturedStdout;

namespace {

// The core is made before any test reads the log.
::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new katest::QuietCore);

// Puts the bytes in a memory stream and takes the stream overload of load, so the format tests
// need no file on disk. The result is load's own verdict.
bool loadBytes(KaModelVertexAnimation& anim, const Bytes& bytes)
{
    KaStream stream;
    katest::fill(stream, bytes);
    return anim.load(stream);
}

// Compares by component with a small tolerance, since interpolation and rotation round. The text
// in what tells which case failed.
void expectNear(const KaVector3f32& got, const KaVector3f32& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(KaModelVertexAnimationFile, Version2HasPositionsOnly)
{
    KaModelVertexAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleVertexAnimation(2).bytes()));
    EXPECT_STREQ(anim.name.c_str(), "body");
    ASSERT_EQ(anim.keys.size(), 3u);
    EXPECT_EQ(anim.keys[2].time, 30.0f);
    ASSERT_EQ(anim.keys[1].vertices.size(), 3u);
    // Version 2 carries no matrices, so vertexAt has only the stored position to work from.
    EXPECT_EQ(anim.keys[1].matrices.size(), 0u);
    // The first argument is the vertex and the second the key: vertex 2 of key 1 is (2, 1, 0).
    EXPECT_TRUE(anim.vertexAt(2, 1) == KaVector3f32(2, 1, 0));
    // The sample has vertices 0 to 2, so vertex 3 is out of range and gives a default vector
    // instead of reading past the array.
    EXPECT_TRUE(anim.vertexAt(3, 1) == KaVector3f32());
}

TEST(KaModelVertexAnimationFile, Version256TransformsThenRotates)
{
    KaModelVertexAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleVertexAnimation(256).bytes()));
    ASSERT_EQ(anim.keys[0].matrices.size(), 3u);
    // Each vertex moved by z = its number.
    EXPECT_TRUE(anim.vertexAt(2, 1) == KaVector3f32(2, 1, 2));
    // Then a half turn about x.
    anim.rotation = KaQuaternion(1, 0, 0, 0);
    // The matrix comes first and gives (2, 1, 2); the half turn about x then keeps x and negates y
    // and z, giving (2, -1, -2).
    expectNear(anim.vertexAt(2, 1), KaVector3f32(2, -1, -2), "rotated");
}

// One moment of play: the time passed to update, the place expected on the looping line in
// thirtieths of a second, and the y that all three vertices share there.
struct TimeCase
{
    double milliseconds;
    float position;
    float y;
};

TEST(KaModelVertexAnimationPlay, PositionsBetweenKeys)
{
    KaModelVertexAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleVertexAnimation(2).bytes()));
    // Keys at 0, 15 and 30 thirtieths; vertex v of key k is (v, k, 0).
    const TimeCase cases[] = {
        {0.0, 0.0f, 0.0f}, {250.0, 7.5f, 0.5f}, {500.0, 15.0f, 1.0f}, {750.0, 22.5f, 1.5f},
        {1000.0, 0.0f, 0.0f}, {1100.0, 3.0f, 0.2f},
    };
    // One object runs through all cases with rising times. 250 ms is 7.5 thirtieths, halfway from
    // key 0 to key 1, so y is 0.5. 1000 ms is 30, the last key, which already counts as 0 of the
    // next round. 1100 ms is 33, wrapped to 3, and 3 / 15 gives y = 0.2.
    for (const TimeCase& c : cases) {
        anim.update(c.milliseconds);
        EXPECT_NEAR(anim.positionAt(anim.time), c.position, 1e-4f) << c.milliseconds;
        const KaArray<KaVector3f32>& now = anim.verticesAtCurrentTime();
        ASSERT_EQ(now.size(), 3u);
        for (unsigned v = 0; v < 3; ++v)
            expectNear(now[v], KaVector3f32(float(v), c.y, 0), std::to_string(c.milliseconds));
    }
}

TEST(KaModelVertexAnimationPlay, AWrapSignalsOnce)
{
    KaModelVertexAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleVertexAnimation(2).bytes()));
    katest::Counter finished;
    anim.onFinished.add(&finished, &katest::Counter::hit);
    anim.update(900.0);
    // 900 ms is position 27, still short of the last key at 30.
    EXPECT_EQ(finished.calls, 0);
    anim.update(1100.0);
    EXPECT_EQ(finished.calls, 1);
    EXPECT_NEAR(anim.positionAt(anim.time), 3.0f, 1e-4f);
    // 1200 ms is position 6 of the same second round, so no end was crossed since the last update
    // and the count stays at 1.
    anim.update(1200.0);
    EXPECT_EQ(finished.calls, 1);
}

TEST(KaModelVertexAnimationPlay, FollowsASkeletalAnimation)
{
    KaModelVertexAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleVertexAnimation(2).bytes()));
    KaIntrusivePtr<KaModelAnimation> skeleton(new KaModelAnimation());
    skeleton->mode = 1;
    // With 100 frames, frame 45 below lies inside the skeletal animation, so the only wrap tested
    // is the one at the last vertex key.
    skeleton->frameCount = 100;
    skeleton->frameRate = 10.0f;
    skeleton->repeatCount = 0;
    anim.skeletalAnimation = skeleton;
    // 700 ms at 10 frames per second is frame 7, not 21 thirtieths.
    anim.update(700.0);
    EXPECT_NEAR(anim.positionAt(anim.time), 7.0f, 1e-4f);
    // Frame 45 is 45 thirtieths: 15 on the looping time line.
    anim.update(4500.0);
    EXPECT_NEAR(anim.positionAt(anim.time), 15.0f, 1e-4f);
    // Both references are let go before the pending objects are deleted, so the skeleton does not
    // outlive this test.
    anim.skeletalAnimation = nullptr;
    skeleton = nullptr;
    KaObject::deletePendingObjects();
}

TEST(KaModelVertexAnimationPlay, WithoutKeysNothingMoves)
{
    KaModelVertexAnimation anim;
    anim.update(500.0);
    // Without keys there is no last key time to loop over, so update leaves the time at 0 instead
    // of taking the 500.
    EXPECT_EQ(anim.time, 0.0);
    EXPECT_EQ(anim.verticesAtCurrentTime().size(), 0u);
}

// A mesh of n vertices at (10 + v, 0, 0) with one normal each.
void makeMesh(KaMesh& mesh, unsigned n)
{
    mesh.setup(n, 0, 5, 0, 0);
    for (unsigned v = 0; v < n; ++v) {
        // Starting x at 10 keeps a mesh's own vertices apart from the animated ones, whose x runs
        // from 0 to 2.
        mesh.setVertex(v, KaVector3f32(10.0f + float(v), 0, 0));
        mesh.setNormal(v, KaVector3f32(0, 0, 1));
    }
}

TEST(KaModelVertexAnimationPlay, AMeshTakesTheCommonVertices)
{
    KaIntrusivePtr<KaModelVertexAnimation> anim(new KaModelVertexAnimation());
    ASSERT_TRUE(loadBytes(*anim, katest::sampleVertexAnimation(2).bytes()));
    // The time is set directly, without update. 500 ms falls exactly on key 1, so animated vertex
    // v is (v, 1, 0) with no interpolation.
    anim->time = 500.0;

    // More vertices than the animation: the rest keep their own place.
    KaMesh larger;
    makeMesh(larger, 5);
    larger.applyVertexAnimation(anim);
    ASSERT_EQ(larger.updatedVertices.size, 5u);
    // Normals are written for the whole mesh, although the animation holds positions only.
    ASSERT_EQ(larger.updatedNormals.size, 5u);
    expectNear(larger.updatedVertices.data[2], KaVector3f32(2, 1, 0), "animated");
    expectNear(larger.updatedVertices.data[3], KaVector3f32(13, 0, 0), "own");
    expectNear(larger.updatedVertices.data[4], KaVector3f32(14, 0, 0), "own");
    expectNear(larger.updatedNormals.data[4], KaVector3f32(0, 0, 1), "normal");

    // Fewer: only its own vertices are written.
    KaMesh smaller;
    makeMesh(smaller, 2);
    smaller.applyVertexAnimation(anim);
    ASSERT_EQ(smaller.updatedVertices.size, 2u);
    expectNear(smaller.updatedVertices.data[1], KaVector3f32(1, 1, 0), "animated");
    anim = nullptr;
}

// One damaged file and the exact log text it must cause. A case sets one of the two hooks and
// leaves the other null.
struct BrokenVertexAnimation
{
    const char* what;
    // Edits the file's fields before they are turned into bytes.
    std::function<void(katest::VertexAnimationFile&)> change;
    const char* logged;
    // Edits the finished bytes, for damage to tags, lengths or the end of the file.
    std::function<void(Bytes&)> changeBytes;
};

TEST(KaModelVertexAnimationFile, BrokenFilesAreRefusedAndLeaveNoKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The byte offsets rest on the sample's layout: the name "body" puts TIME at 28, and three
    // four-byte times after that tag put DATA at 44. Another name length or key count would move
    // them. Both cut files report the counts, not a missing DATA, because sizes are checked before
    // that tag.
    const std::vector<BrokenVertexAnimation> cases = {
        {"other magic", nullptr, "[KaModelVertexAnimation::load] Unknown format.\n", [](Bytes& b) { b[1] = 'b'; }},
        {"wrapped", nullptr, "[KaModelVertexAnimation::load] Unknown format.\n",
         [](Bytes& b) { b = katest::wrapKaz0(b); }},
        {"version 3", [](katest::VertexAnimationFile& f) { f.version = 3; },
         "[KaModelVertexAnimation::load] Unsupported version.\n", nullptr},
        {"no HEAD", nullptr, "[KaModelVertexAnimation::load] Expected HEAD not found.\n", [](Bytes& b) { b[8] = 'h'; }},
        {"no TIME", nullptr, "[KaModelVertexAnimation::load] Expected TIME not found.\n", [](Bytes& b) { b[28] = 't'; }},
        {"no DATA", nullptr, "[KaModelVertexAnimation::load] Expected DATA not found.\n", [](Bytes& b) { b[44] = 'd'; }},
        {"cut before DATA", nullptr, "[KaModelVertexAnimation::load] Key and vertex counts exceed the file.\n",
         [](Bytes& b) { b.resize(44); }},
        {"last key at time 0",
         [](katest::VertexAnimationFile& f) {
             // The times still rise evenly, so the last one being 0 is the only reason to refuse.
             f.keys[0].time = -30.0f;
             f.keys[1].time = -15.0f;
             f.keys[2].time = 0.0f;
         },
         "[KaModelVertexAnimation::load] The last key time must be positive.\n", nullptr},
        {"single key at time 0", [](katest::VertexAnimationFile& f) { f.keys.resize(1); },
         "[KaModelVertexAnimation::load] The last key time must be positive.\n", nullptr},
        {"key time not a number", [&](katest::VertexAnimationFile& f) { f.keys[1].time = nan; },
         "[KaModelVertexAnimation::load] Invalid key time.\n", nullptr},
        {"more vertices than the data", [](katest::VertexAnimationFile& f) { f.vertexCount = 0x01000000; },
         "[KaModelVertexAnimation::load] Key and vertex counts exceed the file.\n", nullptr},
        {"keys times vertices past 32 bits",
         [](katest::VertexAnimationFile& f) {
             // 0x40000000 times 0x10000 is 2^46, whose low 32 bits are all zero. Multiplied in 32
             // bits, the counts would seem to need no data at all.
             f.vertexCount = 0x40000000;
             f.keyCount = 0x10000;
         },
         "[KaModelVertexAnimation::load] Key and vertex counts exceed the file.\n", nullptr},
        {"too many keys without vertices",
         [](katest::VertexAnimationFile& f) {
             // With no vertices, the vertex data needs zero bytes for however many keys, so the
             // key count must be bounded separately.
             f.vertexCount = 0;
             f.keys.assign(70000, katest::VertexKey{1.0f, {}, {}});
         },
         "[KaModelVertexAnimation::load] Key and vertex counts exceed the file.\n", nullptr},
        {"absurd name length", nullptr, "[KaModelVertexAnimation::load] Truncated file.\n",
         [](Bytes& b) { b[15] = 0x7F; }},
        {"cut in the last vertex", nullptr, "[KaModelVertexAnimation::load] Key and vertex counts exceed the file.\n",
         [](Bytes& b) { b.pop_back(); }},
    };
    for (const BrokenVertexAnimation& c : cases) {
        katest::VertexAnimationFile file = katest::sampleVertexAnimation(2);
        if (c.change)
            c.change(file);
        Bytes bytes = file.bytes();
        if (c.changeBytes)
            c.changeBytes(bytes);
        KaModelVertexAnimation anim;
        // Starts as true, so the check below passes only if load really returned false.
        bool loaded = true;
        const std::string log = capturedStdout([&] { loaded = loadBytes(anim, bytes); });
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(log, c.logged) << c.what;
        // A refused load must not leave keys behind, even when the fault lies late in the file.
        EXPECT_EQ(anim.keys.size(), 0u) << c.what;
    }
}

TEST(KaModelVertexAnimationFile, MissingFileIsLogged)
{
    const std::string dir = katest::freshDir(katest::testName());
    KaModelVertexAnimation anim;
    const std::string log = capturedStdout([&] { EXPECT_FALSE(anim.load(KaString((dir + "/x.kava").c_str()))); });
    // Searches for the message instead of comparing the whole output, so other log lines do not
    // matter here.
    EXPECT_NE(log.find("[KaModelVertexAnimation::load] File not found : " + dir + "/x.kava\n"), std::string::npos)
        << log;
    katest::writeFile(dir + "/y.kava", katest::sampleVertexAnimation(256).bytes());
    // The same object that just failed to load now takes a good file, so a failure does not spoil
    // it for later use.
    EXPECT_TRUE(anim.loadFile((dir + "/y.kava").c_str()));
    EXPECT_EQ(anim.keys.size(), 3u);
}

} // namespace
