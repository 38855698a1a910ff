// Skeletal animations: "KAAN" files in both modes, plain and wrapped, key
// sampling, frames and loops, and the files that must be refused.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/KaCore.h"
#include "KaDrivenAnimationClock.h"
#include "scene/KaModelAnimation.h"
#include "KaModelFixtures.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"

using katest::Bytes;
using katest::capturedStdout;

namespace {

// The core is made before any test reads the log.
::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new katest::QuietCore);

// Goes straight to the stream reader, without a file on disk or a path, and hands back its verdict
// so that tests can expect success or refusal.
bool loadBytes(KaModelAnimation& anim, const Bytes& bytes)
{
    KaStream stream;
    katest::fill(stream, bytes);
    return anim.load(stream);
}

// Hexadecimal output is exact, so two values print alike only if they are the same number. A
// rounded decimal could hide a small difference between two loads.
std::string text(float f)
{
    char b[32];
    std::snprintf(b, sizeof b, "%a ", double(f));
    return b;
}

// Everything a file puts into an animation, as text.
std::string dump(const KaModelAnimation& a)
{
    // The name is left out on purpose of comparison: it holds the path, which differs between two
    // files with the same content.
    std::string s = "mode " + std::to_string(a.mode) + " frames " + std::to_string(a.frameCount) + " rate "
                    + text(a.frameRate) + "\n";
    for (unsigned i = 0; i < a.boneNames.size(); ++i)
        s += std::string("bone ") + a.boneNames[i].c_str() + "\n";
    for (unsigned i = 0; i < a.translations.size(); ++i)
        for (unsigned k = 0; k < a.translations[i].size(); ++k) {
            const KaModelAnimation::NMOTranslation& t = a.translations[i][k];
            // The leading letter keeps tracks apart, so a translation key cannot pass for a
            // rotation key or a frame with the same numbers.
            s += "t" + text(t.time) + text(t.translation.x) + text(t.translation.y) + text(t.translation.z) + "\n";
        }
    for (unsigned i = 0; i < a.rotations.size(); ++i)
        for (unsigned k = 0; k < a.rotations[i].size(); ++k) {
            const KaModelAnimation::NMORotation& r = a.rotations[i][k];
            s += "r" + text(r.time) + text(r.rotation.x) + text(r.rotation.y) + text(r.rotation.z)
                 + text(r.rotation.w) + "\n";
        }
    for (unsigned i = 0; i < a.frames.size(); ++i)
        for (unsigned k = 0; k < a.frames[i].size(); ++k) {
            const KaTRS& f = a.frames[i][k];
            s += "f" + text(f.translation().x) + text(f.translation().y) + text(f.rotation().w) + "\n";
        }
    return s;
}

TEST(KaModelAnimationFile, KeyTracksAreReadInFileOrder)
{
    KaModelAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleAnimation(1).bytes()));
    EXPECT_EQ(anim.mode, 1u);
    // The count is one more than the last key time: keys at 0 and 10 span the frames 0 to 10.
    EXPECT_EQ(anim.frameCount, 11u);
    EXPECT_EQ(anim.numberOfFrames(), 11u);
    EXPECT_EQ(anim.frameRate, 25.0f);
    ASSERT_EQ(anim.boneNames.size(), 2u);
    EXPECT_STREQ(anim.boneNames[1].c_str(), "arm_l");
    ASSERT_EQ(anim.translations.size(), 2u);
    ASSERT_EQ(anim.translations[0].size(), 2u);
    EXPECT_EQ(anim.translations[0][1].time, 10.0f);
    EXPECT_TRUE(anim.translations[0][1].translation == KaVector3f32(10, 0, 0));
    EXPECT_EQ(anim.rotations[1][0].time, 5.0f);
    // There is a scale track for both bones, but the first holds no keys. Code that reads scales
    // must cope with an empty track.
    EXPECT_EQ(anim.scales.size(), 2u);
    EXPECT_EQ(anim.scales[0].size(), 0u);
    EXPECT_EQ(anim.frames.size(), 0u);
}

TEST(KaModelAnimationFile, DenseFramesGrowToTheirKeys)
{
    katest::AnimationFile file;
    file.mode = 0;
    // Read only in keyed files.
    file.frameCount = 99;
    katest::AnimationBone b;
    b.name = "root";
    // A key's time is cut down to a whole frame, and the list grows to hold it: 0, 1 and 2.9 give
    // the frames 0, 1 and 2, so three in all.
    b.rotations = {{0.0f, KaQuaternion()}, {1.0f, KaQuaternion(0, 1, 0, 0)}, {2.9f, KaQuaternion(1, 0, 0, 0)}};
    katest::AnimationBone c = b;
    c.name = "tail";
    // The second bone keeps the three rotation keys and gets a translation at frame 5, so its list
    // grows to six and becomes longer than bone 0's.
    c.translations = {{5.0f, KaVector3f32(5, 5, 5)}};
    file.bones = {b, c};
    KaModelAnimation anim;
    ASSERT_TRUE(loadBytes(anim, file.bytes()));
    EXPECT_EQ(anim.frameCount, 0u);
    ASSERT_EQ(anim.frames.size(), 2u);
    EXPECT_EQ(anim.frames[0].size(), 3u);
    // The length of a dense animation is that of bone 0's list, 3, even though bone 1 has 6
    // frames.
    EXPECT_EQ(anim.numberOfFrames(), 3u);
    // Key time 2.9 is frame 2.
    EXPECT_TRUE(anim.frames[0][2].rotation() == KaQuaternion(1, 0, 0, 0));
    ASSERT_EQ(anim.frames[1].size(), 6u);
    EXPECT_TRUE(anim.frames[1][5].translation() == KaVector3f32(5, 5, 5));
    // The frames between are default transforms.
    EXPECT_TRUE(anim.frames[1][4].translation() == KaVector3f32(0, 0, 0));
    EXPECT_TRUE(anim.frames[1][4].scale() == KaVector3f32(1, 1, 1));
    EXPECT_TRUE(anim.frames[1][1].rotation() == KaQuaternion(0, 1, 0, 0));

    // Frames past bone 0's list give the default transform, even for a bone
    // that has them.
    EXPECT_TRUE(anim.getTRS(5, 1).translation() == KaVector3f32(0, 0, 0));
    // The frame comes first and the bone second. The line after it asks for bone 7, which does not
    // exist, and gets the identity rotation.
    EXPECT_TRUE(anim.getTRS(1, 0).rotation() == KaQuaternion(0, 1, 0, 0));
    EXPECT_TRUE(anim.getTRS(1, 7).rotation() == KaQuaternion());
}

TEST(KaModelAnimationFile, WrappedAndPlainFilesGiveTheSameTracks)
{
    const std::string dir = katest::freshDir(katest::testName());
    // Both modes are run because they fill different members: dense files give frames, keyed files
    // give tracks.
    for (uint32_t mode : {0u, 1u}) {
        katest::AnimationFile file = katest::sampleAnimation(mode);
        file.bones[1].name = "arm_l";
        const Bytes plain = file.bytes();
        katest::writeFile(dir + "/plain.kaan", plain);
        katest::writeFile(dir + "/wrapped.kaan", katest::wrapKaz0(plain));
        KaModelAnimation a, b;
        ASSERT_TRUE(a.loadFile((dir + "/plain.kaan").c_str()));
        // The two loads use different entry points, loadFile() with a C string and load() with a
        // KaString, so the comparison covers both as well as the wrapping.
        ASSERT_TRUE(b.load(KaString((dir + "/wrapped.kaan").c_str())));
        EXPECT_EQ(dump(a), dump(b)) << mode;
        // The name is the path as it was passed in; unwrapping does not change it.
        EXPECT_EQ(std::string(b.name.c_str()), dir + "/wrapped.kaan");
    }
}

TEST(KaModelAnimationFile, NameIsThePathEvenWhenLoadingFails)
{
    const std::string dir = katest::freshDir(katest::testName());
    // The length is passed because the text contains zero bytes; without it the string would end
    // after the 2. The bytes are the magic followed by version 2, least significant byte first.
    katest::writeFile(dir + "/bad.kaan", std::string("KAAN\x02\0\0\0", 8));
    KaModelAnimation anim;
    const std::string log = capturedStdout([&] { EXPECT_FALSE(anim.loadFile((dir + "/bad.kaan").c_str())); });
    EXPECT_EQ(log, "[KaModelAnimation::load] Unsupported version.\n");
    EXPECT_EQ(std::string(anim.name.c_str()), dir + "/bad.kaan");
    const std::string missing =
        capturedStdout([&] { EXPECT_FALSE(anim.loadFile((dir + "/none.kaan").c_str())); });
    // Searched for rather than compared whole, so other output around the message does not matter.
    EXPECT_NE(missing.find("[KaModel::loadAnimation] File not found : " + dir + "/none.kaan\n"), std::string::npos)
        << missing;
}

struct SampleCase
{
    float time;
    KaVector3f32 translation;
};

TEST(KaModelAnimationSampling, TranslationBetweenKeys)
{
    KaModelAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleAnimation(1).bytes()));
    // Keys (0, 0, 0) at frame 0 and (10, 0, 0) at frame 10.
    const SampleCase cases[] = {
        {0.0f, KaVector3f32(0, 0, 0)},  {2.5f, KaVector3f32(2.5f, 0, 0)}, {10.0f, KaVector3f32(10, 0, 0)},
        {12.0f, KaVector3f32(10, 0, 0)}, {-1.0f, KaVector3f32(0, 0, 0)},
    };
    // Between keys the value is linear: at 2.5 it is a quarter of the way from 0 to 10, so 2.5.
    // Before the first key and after the last, the nearest key is held, with no extrapolation.
    for (const SampleCase& c : cases)
        EXPECT_TRUE(anim.translationAt(0, c.time) == c.translation) << c.time;
    // A bone with one key holds it everywhere; one without a track is zero.
    EXPECT_TRUE(anim.translationAt(1, 7.0f) == KaVector3f32(0, 1, 0));
    EXPECT_TRUE(anim.translationAt(9, 7.0f) == KaVector3f32(0, 0, 0));
    EXPECT_TRUE(anim.rotationAt(9, 7.0f) == KaQuaternion());

    // Halfway from the identity to a half turn about z: a quarter turn.
    const KaQuaternion q = anim.rotationAt(0, 5.0f);
    // A turn by an angle about z has z equal to the sine of half the angle and w to its cosine.
    // For 90 degrees both are 0.7071.
    EXPECT_NEAR(q.z, 0.70710677f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);
    // The same call that reads a stored frame in a dense file samples the tracks here. The empty
    // scale track must give 1, since 0 would collapse the bone.
    const KaTRS t = anim.getTRS(5, 0);
    EXPECT_TRUE(t.translation() == KaVector3f32(5, 0, 0));
    EXPECT_TRUE(t.scale() == KaVector3f32(1, 1, 1));
}

TEST(KaModelAnimationSampling, FindBoneWantsTheWholeName)
{
    KaModelAnimation anim;
    ASSERT_TRUE(loadBytes(anim, katest::sampleAnimation(1).bytes()));
    EXPECT_EQ(anim.findBone("root"), 0u);
    EXPECT_EQ(anim.findBone("arm_l"), 1u);
    // Both directions are tried: a name that is the start of a bone's name, and one that a bone's
    // name is the start of. Comparing just the shorter length would accept them. 0xFFFF means not
    // found.
    EXPECT_EQ(anim.findBone("roo"), 0xFFFFu);
    EXPECT_EQ(anim.findBone("root2"), 0xFFFFu);
    EXPECT_EQ(anim.findBone(""), 0xFFFFu);
}

TEST(KaModelAnimationFrames, FrameAtAnElapsedTime)
{
    KaModelAnimation anim;
    anim.mode = 1;
    anim.frameCount = 100;
    anim.frameRate = 25.0f;
    anim.repeatCount = 0;
    // Times are in milliseconds: 1000 ms at 25 per second is frame 25. 3999 ms gives 99.975, cut
    // down to 99, and 4000 ms gives 100, which wraps to 0.
    EXPECT_EQ(anim.frameAt(1000.0), 25u);
    EXPECT_EQ(anim.frameAt(3999.0), 99u);
    EXPECT_EQ(anim.frameAt(4000.0), 0u);
    anim.firstFrame = 10;
    anim.lastFrame = 19;
    // Both ends belong to the range, so 10 to 19 is ten frames. 480 ms is 12 frames, which leaves
    // 2 after one round, and 10 + 2 is 12. 400 ms is exactly one round and lands on the first
    // frame.
    EXPECT_EQ(anim.frameAt(480.0), 12u);
    EXPECT_EQ(anim.frameAt(400.0), 10u);
}

TEST(KaModelAnimationFrames, ARangeOfNoFramesIsOneFrame)
{
    // A first frame past the last would make the span zero or less.
    KaModelAnimation anim;
    anim.mode = 1;
    anim.frameCount = 10;
    anim.frameRate = 10.0f;
    anim.repeatCount = 0;
    // The ten frames end at 9, so counting from 50 gives 9 - 50 + 1 = -40. The span is raised to
    // one frame, and any time then yields the first frame itself.
    anim.firstFrame = 50;
    EXPECT_EQ(anim.frameAt(0.0), 50u);
    EXPECT_EQ(anim.frameAt(12345.0), 50u);
    // This start is just one past the end and makes the span exactly 0, which would otherwise be
    // the divisor when wrapping.
    anim.firstFrame = 10;
    EXPECT_EQ(anim.frameAt(700.0), 10u);
}

// One row of the loop table: the frame expected at each sampled time, and how often onFinished
// must have fired by the end.
struct LoopCase
{
    int repeatCount;
    std::vector<uint32_t> frames;
    int finishes;
};

TEST(KaModelAnimationFrames, LoopsAndTheHeldEndFrame)
{
    // 10 frames at 10 per second, sampled every half second.
    const double times[] = {0, 500, 1000, 1500, 2000, 2500};
    // One run lasts a second. A positive count plays that many runs, fires at the end of each and
    // then holds frame 9. Both 0 and -1 loop on without end, but 0 stays silent while -1 fires at
    // each wrap, here at 1000 and 2000 ms.
    const LoopCase cases[] = {
        {1, {0, 5, 9, 9, 9, 9}, 1},
        {0, {0, 5, 0, 5, 0, 5}, 0},
        {-1, {0, 5, 0, 5, 0, 5}, 2},
        {2, {0, 5, 0, 5, 9, 9}, 2},
    };
    for (const LoopCase& c : cases) {
        // Made anew for each row, because update() carries the current frame and the loops done
        // from one call to the next.
        KaModelAnimation anim;
        anim.mode = 1;
        anim.frameCount = 10;
        anim.frameRate = 10.0f;
        anim.repeatCount = c.repeatCount;
        katest::Counter finished;
        anim.onFinished.add(&finished, &katest::Counter::hit);
        std::vector<uint32_t> frames;
        // The times must rise, since a frame lower than the previous one is how a wrap shows
        // itself.
        for (double t : times) {
            anim.update(t);
            frames.push_back(uint32_t(anim.currentFrame));
        }
        EXPECT_EQ(frames, c.frames) << c.repeatCount;
        EXPECT_EQ(finished.calls, c.finishes) << c.repeatCount;
        EXPECT_EQ(anim.loopCompleted, 0u);
    }
}

TEST(KaModelAnimationFrames, NoFramesNoUpdate)
{
    KaModelAnimation anim;
    // With no frames there is nothing to divide the time into, so update() must leave before the
    // frame is worked out.
    anim.update(1000.0);
    EXPECT_EQ(anim.currentFrame, 0);
}

TEST(KaModelAnimationFrames, PlayingAgainStartsAFreshRun)
{
    katest::DrivenAnimationClock clock;
    // The clock gets a time before play() so that the animation starts from a known moment. Its
    // unit is the microsecond: 500000 is half a second, or frame 5 at 10 per second.
    clock.frame(0);
    KaModelAnimation anim;
    anim.mode = 1;
    anim.frameCount = 10;
    anim.frameRate = 10.0f;
    katest::Counter finished;
    anim.onFinished.add(&finished, &katest::Counter::hit);
    anim.play();
    // A timer counts from the first frame after its start.
    clock.frame(0);
    clock.frame(500000);
    EXPECT_EQ(anim.currentFrame, 5);
    // The repeat count was left at its default, which plays one run: after a full second the last
    // frame is held and the event has fired once.
    clock.frame(1000000);
    EXPECT_EQ(anim.currentFrame, 9);
    EXPECT_EQ(finished.calls, 1);
    clock.frame(1500000);
    anim.stop();

    // The frame left by the last run must not read as a wrap.
    anim.play();
    // play() rewinds at once, before the clock moves. The drop from 9 to 0 would look like a
    // finished loop if the old frame were kept for comparison, and the event would fire a second
    // time.
    EXPECT_EQ(anim.currentFrame, 0);
    EXPECT_EQ(finished.calls, 1);
    EXPECT_EQ(anim.loopsDone, 0);
    // This frame becomes the new zero, so 1800000 is 0.3 seconds into the run and gives frame 3,
    // not frame 18.
    clock.frame(1500000);
    clock.frame(1800000);
    EXPECT_EQ(anim.currentFrame, 3);
    anim.stop();
}

// One way to spoil a good file. change edits the fields before they are written, changeBytes
// patches the finished bytes, and either may be null. logged is the complete output expected.
struct BrokenAnimation
{
    const char* what;
    std::function<void(katest::AnimationFile&)> change;
    const char* logged;
    std::function<void(Bytes&)> changeBytes;
};

TEST(KaModelAnimationFile, BrokenFilesAreRefusedAndLeaveNothing)
{
    // Comparisons with NaN are false, so a check such as "less than zero" lets it through. The
    // loader has to refuse it for key times and for the frame rate.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Byte offsets follow the layout: the first bone tag is at 24, then come 4 bytes of tag, 8 of
    // name, 4 of the next tag and 4 of key count. Two keys of 16 bytes follow, so the rotation tag
    // is 32 further on. The patch at + 3 hits the top byte of the key count and turns 2 into
    // 0x40000002.
    const std::vector<BrokenAnimation> cases = {
        {"other magic", nullptr, "[KaModelAnimation::load] Unknown format.\n", [](Bytes& b) { b[0] = 'k'; }},
        {"version 2", [](katest::AnimationFile& f) { f.version = 2; }, "[KaModelAnimation::load] Unsupported version.\n", nullptr},
        {"negative key time", [](katest::AnimationFile& f) { f.bones[0].translations[0].time = -1.0f; },
         "[KaModelAnimation::load] Invalid key time.\n", nullptr},
        {"key time not a number", [&](katest::AnimationFile& f) { f.bones[1].rotations[0].time = nan; },
         "[KaModelAnimation::load] Invalid key time.\n", nullptr},
        {"key time past the frame count", [](katest::AnimationFile& f) { f.bones[0].rotations[1].time = 11.5f; },
         "[KaModelAnimation::load] Invalid key time.\n", nullptr},
        {"dense key at frame 4e9",
         [](katest::AnimationFile& f) {
             // In a dense file the key time decides how many frames are allocated, so this one key
             // would ask for four billion of them.
             f.mode = 0;
             f.bones[0].translations[0].time = 4.0e9f;
         },
         "[KaModelAnimation::load] Invalid key time.\n", nullptr},
        {"dense keys beyond what the file stands for",
         [](katest::AnimationFile& f) {
             f.mode = 0;
             // Each bone alone stays under the frame limit.
             f.bones[0].translations[0].time = 65000.0f;
             // Together the two bones would need about 130000 frames for a handful of keys, so the
             // total has to be limited as well as the single bone.
             f.bones[1].translations[0].time = 65000.0f;
         },
         "[KaModelAnimation::load] Invalid key time.\n", nullptr},
        {"frame rate not a number", [&](katest::AnimationFile& f) { f.frameRate = nan; },
         "[KaModelAnimation::load] Invalid frame rate.\n", nullptr},
        {"negative frame rate", [](katest::AnimationFile& f) { f.frameRate = -25.0f; },
         "[KaModelAnimation::load] Invalid frame rate.\n", nullptr},
        {"absurd bone count", [](katest::AnimationFile& f) { f.boneCount = 0x40000000; },
         "[KaModelAnimation::load] Invalid bone count.\n", nullptr},
        {"more bones than the data", [](katest::AnimationFile& f) { f.boneCount = 20; },
         "[KaModelAnimation::load] Invalid bone count.\n", nullptr},
        {"no bone tag", nullptr, "[KaModelAnimation::load] Expected BONE not found.\n", [](Bytes& b) { b[24] = 'b'; }},
        {"no rotation tag", nullptr, "[KaModelAnimation::load] Expected BROT not found.\n",
         [](Bytes& b) { b[24 + 4 + 8 + 4 + 4 + 32] = 'x'; }},
        {"absurd key count", nullptr, "[KaModelAnimation::load] Truncated file.\n",
         [](Bytes& b) { b[24 + 4 + 8 + 4 + 3] = 0x40; }},
        {"cut in the last key", nullptr, "[KaModelAnimation::load] Truncated file.\n", [](Bytes& b) { b.pop_back(); }},
    };
    for (const BrokenAnimation& c : cases) {
        katest::AnimationFile file = katest::sampleAnimation(1);
        if (c.change)
            c.change(file);
        // The order matters: field changes must be in place before the bytes are made, and byte
        // patches need the finished bytes.
        Bytes bytes = file.bytes();
        if (c.changeBytes)
            c.changeBytes(bytes);
        KaModelAnimation anim;
        // Starts as true so that the check below passes only if load() really ran and returned
        // false.
        bool loaded = true;
        const std::string log = capturedStdout([&] { loaded = loadBytes(anim, bytes); });
        EXPECT_FALSE(loaded) << c.what;
        // Compared whole, so a file must be refused with exactly one message and not with a chain
        // of follow-up errors.
        EXPECT_EQ(log, c.logged) << c.what;
        // Bones read before the error must be dropped too. In the file cut in its last key, nearly
        // everything has been read by the time it fails.
        EXPECT_EQ(anim.boneNames.size(), 0u) << c.what;
        EXPECT_EQ(anim.translations.size(), 0u) << c.what;
        EXPECT_EQ(anim.frames.size(), 0u) << c.what;
        EXPECT_EQ(anim.numberOfFrames(), 0u) << c.what;
    }
}

TEST(KaModelAnimationFile, BoundaryKeyTimesAreAccepted)
{
    katest::AnimationFile keyed = katest::sampleAnimation(1);
    // The limit includes the frame count itself: with 11 frames a key at 11.0 passes, while the
    // 11.5 in the table above is refused.
    keyed.bones[0].rotations[1].time = 11.0f;
    KaModelAnimation a;
    EXPECT_TRUE(loadBytes(a, keyed.bytes()));
    katest::AnimationFile dense = katest::sampleAnimation(0);
    // The highest dense frame is 65535. The fraction is cut off before it counts, so 65535.5 still
    // fits and the list gets 65536 entries, counting frame 0.
    dense.bones[0].translations[0].time = 65535.5f;
    KaModelAnimation b;
    ASSERT_TRUE(loadBytes(b, dense.bytes()));
    EXPECT_EQ(b.frames[0].size(), 65536u);
}

} // namespace
