/*
 * Tests the animations of a KaWarp3 panorama through real package files: each test writes .wpa
 * packages into the warp's animation folder, loads the warp, plays animations by name and reads
 * the resulting Anim objects. Loading and playing report problems on stdout, so the calls are
 * wrapped either to silence that text or to compare it. A missing or broken package still leaves
 * an entry in the list, and the tests tell the outcomes apart by the loaded flag, the tables and
 * the log. Tests about time advance a driven clock by hand, with times in microseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"
#include "katools/ByteWriter.h"
#include "katools/PackageWriter.h"
#include "katools/ZlibBlockWriter.h"

using katest::capturedStdout;
using katest::quietly;

namespace {

// TEST_F takes the suite's name from its fixture class, so this alias gives the shared fixture a
// suite name of its own here.
typedef katest::WarpTest KaWarpAnimTest;

// Copies by length, so a zero byte inside the string would show up in a comparison instead of
// cutting it short.
std::string str(const KaString& s)
{
    return std::string(s.c_str(), s.length());
}

// The order is that of the list itself, which playing changes; tests compare the whole vector to
// check order and content at once.
std::vector<std::string> names(const KaWarp3& warp)
{
    std::vector<std::string> out;
    const KaArray<KaWarp3::Anim*>& list = warp.animations;
    for (unsigned int i = 0; i < list.size(); ++i)
        out.push_back(str(list[i]->name));
    return out;
}

// An animation with a frame count and pick areas only (no tile, no medium).
katools::Anim counted(uint32_t frames)
{
    katools::Anim anim;
    anim.frameCount = frames;
    // One quad, so two triangles: later checks count on exactly one pick area with two alpha
    // values.
    anim.picks.push_back(katest::facePick(2, -100, -100, 100, 100));
    return anim;
}

// A panorama on the warp "3D/Room.wp" (its background plays, if any).
void loadWarp(KaWarp3& warp)
{
    // Loading also puts a "background" entry into the list, even when the test wrote no such
    // package; lists compared after this call therefore start with it.
    quietly([&] { warp.load(katest::WarpFolder::warpPath); });
}

// Finished names, as the panorama reports them.
struct Finished
{
    // Kept in the order of the reports, with repeats, so a second end of the same animation adds a
    // second entry.
    std::vector<std::string> names;
    bool hit(const KaString& name)
    {
        names.push_back(str(name));
        return false;
    }
};

TEST_F(KaWarpAnimTest, LoadNamesTheFilesOfTheAnimationFolderAndPlaysTheBackground)
{
    // One byte is no valid package, but the name list comes from the folder's file names, so the
    // content does not matter for it.
    for (const char* file : {"door.wpa", "door.alpha.ogv", "noext", "background.wpa", "a.b.c"})
        writeFile(file, {1});
    // Must follow the loop: it replaces the one-byte background.wpa with a package that loads.
    writeAnim("background", counted(1));
    KaWarp3 warp;
    // The backslash is deliberate: path() and animationDirectory() below have to come back with
    // forward slashes.
    const std::string log = capturedStdout([&] { warp.load("3D\\Room.wp"); });
    EXPECT_EQ(str(warp.path()), "3D/Room.wp");
    EXPECT_EQ(str(warp.animationDirectory()), "3D/Room");
    // "door.alpha" comes before "door" because whole file names are ordered, before the extension
    // goes: in "door.alpha.ogv" and "door.wpa" the 'a' sorts before the 'w'.
    std::vector<std::string> found;
    for (unsigned int i = 0; i < warp.animationNames.size(); ++i)
        found.push_back(str(warp.animationNames[i]));
    // Name order; only the last extension goes; "." and ".." name nothing.
    EXPECT_EQ(found, (std::vector<std::string>{"a.b", "background", "door.alpha", "door", "noext"}));
    // The other files are names so far; an Anim object exists for the background alone, because
    // loading plays it.
    ASSERT_EQ(names(warp), (std::vector<std::string>{"background"}));
    const KaWarp3::Anim* background = warp.animations[0];
    EXPECT_TRUE(background->loaded) << log;
    // From here on these are the settings playLooping() gives, as PlayedRanges checks: not
    // pickable, a pick threshold of 128, endless repeats and a limit of 2000000000 frames.
    EXPECT_FALSE(background->pickable);
    EXPECT_EQ(background->pickAlphaMin, 128);
    EXPECT_EQ(background->frameAnim.repeatCount, -1);
    EXPECT_EQ(background->frameAnim.frameLimit, 2000000000);
    EXPECT_FALSE(background->frameAnim.timer.stopped);

    // Every ".wp" goes from the folder's name.
    KaWarp3 other;
    // The ".wp" inside "Old.wpx" is cut as well, which leaves "Oldx". Nothing was written under
    // that folder, and the name list just stays empty.
    quietly([&] { other.load("3D/Old.wpx/Room.wp"); });
    EXPECT_EQ(str(other.animationDirectory()), "3D/Oldx/Room");
    EXPECT_EQ(other.animationNames.size(), 0u);
}

TEST_F(KaWarpAnimTest, HasAnimationLooksForThePackage)
{
    writeAnim("door", counted(1));
    KaWarp3 warp;
    quietly([&] { warp.load(warpPath); });
    // Neither name has been played, so the answer cannot come from the list of Anim objects; it
    // depends on the folder set by load().
    EXPECT_TRUE(warp.hasAnimation("door"));
    EXPECT_FALSE(warp.hasAnimation("window"));
}

// The lookup adds an entry when the name is unknown. Tests that use it to fetch an animation would
// therefore get a new, unloaded one for a mistyped name, not null. It works before any warp is
// loaded, and "Door" and "door" are two entries.
TEST_F(KaWarpAnimTest, GetOrCreateAnimFindsByExactName)
{
    KaWarp3 warp;
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    EXPECT_EQ(warp.getOrCreateAnim("door"), a);
    EXPECT_NE(warp.getOrCreateAnim("Door"), a);
    EXPECT_FALSE(a->loaded);
    EXPECT_FALSE(a->pickable);
    EXPECT_EQ(a->warp, &warp);
    EXPECT_EQ(names(warp), (std::vector<std::string>{"door", "Door"}));
}

TEST_F(KaWarpAnimTest, PlayedRanges)
{
    writeAnim("door", counted(30));
    // The first three fields are passed to playAnimation(); the other two are the expected result.
    // The limit is a number of frames to play, not the index of the last one.
    struct Case
    {
        int start, loops, end;
        uint32_t firstFrame;
        int limit;
    };
    // With 30 frames a negative start counts from the end: -10 gives frame 30 - 10 = 20. The
    // limits equal end minus start as passed: -5 - (-10) = 5, 0 - (-1) = 1 and 2000000000 - 5 =
    // 1999999995. In the last case 2147483647 - (-1) is one more than an int holds, so the
    // difference must not be computed in plain int arithmetic.
    const Case cases[] = {
        {0, 1, 10, 0, 10},
        // From the end: the last frame alone.
        {-1, 1, 0, 29, 1},
        {-10, 2, -5, 20, 5},
        {5, -1, 2000000000, 5, 1999999995},
        // Past what an int holds: the limit stays the largest int.
        {-1, 1, 2147483647, 29, 2147483647},
    };
    for (const Case& c : cases) {
        // A new panorama for each case, so that the package is loaded afresh and no range of an
        // earlier case is left over.
        KaWarp3 warp;
        loadWarp(warp);
        quietly([&] { warp.playAnimation("door", c.start, c.loops, c.end, true, 7); });
        KaWarp3::Anim* a = warp.getOrCreateAnim("door");
        EXPECT_TRUE(a->loaded);
        EXPECT_TRUE(a->pickable);
        EXPECT_EQ(a->pickAlphaMin, 7);
        EXPECT_EQ(a->frameAnim.frameCount, 30u);
        EXPECT_EQ(a->frameAnim.firstFrame, c.firstFrame) << c.start;
        EXPECT_EQ(a->frameAnim.frameLimit, c.limit) << c.start;
        EXPECT_EQ(a->frameAnim.repeatCount, c.loops);
        EXPECT_FALSE(a->frameAnim.timer.stopped);
        // The start frame is already current before any clock frame has run, so the first picture
        // shown is the right one.
        EXPECT_EQ(a->frameAnim.currentFrame, int(c.firstFrame));
    }
    // Looping: every frame, no end, not pickable.
    KaWarp3 warp;
    loadWarp(warp);
    quietly([&] { warp.playLooping("door"); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    EXPECT_EQ(a->frameAnim.firstFrame, 0u);
    EXPECT_EQ(a->frameAnim.frameLimit, 2000000000);
    EXPECT_EQ(a->frameAnim.repeatCount, -1);
    EXPECT_FALSE(a->pickable);
    EXPECT_EQ(a->pickAlphaMin, 128);
}

TEST_F(KaWarpAnimTest, FramesAdvanceAndTheEndIsReportedByName)
{
    writeAnim("door", counted(30));
    writeAnim("fire", counted(4));
    // Frames come only when the test calls frame(). The values are microseconds, so 120000 is 120
    // ms.
    katest::DrivenAnimationClock clock;
    KaWarp3 warp;
    loadWarp(warp);
    Finished finished;
    warp.onAnimationFinished.add(&finished, &Finished::hit);

    clock.frame(0);
    quietly([&] {
        // The range 10 to 20 has ten frames, 10 to 19. At 40 ms a frame it lasts 400 ms.
        warp.playAnimation("door", 10, 1, 20, false, 0);
        warp.playLooping("fire");
    });
    KaWarp3::Anim* door = warp.getOrCreateAnim("door");
    KaWarp3::Anim* fire = warp.getOrCreateAnim("fire");
    clock.frame(16000); // the first frame after the start counts from 0 ms
    EXPECT_EQ(door->frameAnim.currentFrame, 10);
    // 25 frames a second.
    clock.frame(16000 + 120000);
    EXPECT_EQ(door->frameAnim.currentFrame, 13);
    // 120 ms are three frames of 40 ms: "door" goes from 10 to 13, "fire" from 0 to 3, the last of
    // its four.
    EXPECT_EQ(fire->frameAnim.currentFrame, 3);
    // One millisecond before the end: 399 / 40 gives nine whole frames, so 10 + 9 = 19 shows and
    // nothing is reported yet.
    clock.frame(16000 + 399000);
    EXPECT_EQ(door->frameAnim.currentFrame, 19);
    EXPECT_TRUE(finished.names.empty());
    // Exactly 400 ms is already the end, so the report does not wait for a further frame.
    clock.frame(16000 + 400000);
    EXPECT_EQ(finished.names, (std::vector<std::string>{"door"}));
    EXPECT_TRUE(door->frameAnim.timer.stopped);
    // The last frame reached stays; the looping one goes on.
    EXPECT_EQ(door->frameAnim.currentFrame, 19);
    // Far beyond the end: a stopped animation must not report itself again, while the looping one
    // keeps its timer running and adds no name.
    clock.frame(16000 + 5000000);
    EXPECT_EQ(finished.names.size(), 1u);
    EXPECT_FALSE(fire->frameAnim.timer.stopped);

    // Played again: two rounds this time.
    clock.frame(6000000);
    // Two rounds of 30 frames last 2 * 30 * 40 = 2400 ms. The replay must restart the timer that
    // the first end stopped.
    quietly([&] { warp.playAnimation("door", 0, 2, 30, false, 0); });
    clock.frame(6016000);
    // 1199 ms is just short of the end of round one, at 1200 ms.
    clock.frame(6016000 + 1199000);
    EXPECT_EQ(finished.names.size(), 1u);
    clock.frame(6016000 + 2400000);
    // One new entry for both rounds: the end is reported per play, not per round.
    EXPECT_EQ(finished.names, (std::vector<std::string>{"door", "door"}));
    // finished is declared after warp and so is destroyed before it; removing the handler first
    // keeps warp from holding a pointer to a dead object.
    warp.onAnimationFinished.remove(&finished, &Finished::hit);
}

// An animation that failed to load has a frame count of 0, so there is no last frame to reach. The
// handler must stay silent although the timer runs.
TEST_F(KaWarpAnimTest, AnAnimationWithoutFramesNeverEnds)
{
    katest::DrivenAnimationClock clock;
    KaWarp3 warp;
    loadWarp(warp);
    Finished finished;
    warp.onAnimationFinished.add(&finished, &Finished::hit);
    clock.frame(0);
    // No package: nothing loads, the frame animation still starts.
    const std::string log = capturedStdout([&] { warp.playAnimation("ghost", 0, 1, 10, true, 0); });
    EXPECT_NE(log.find("KaWarp3::Anim::load: Can't find anim \"3D/Room/ghost.wpa\"\n"), std::string::npos)
        << log;
    // Playing has already added the entry, so this fetches the failed animation and does not
    // create one.
    KaWarp3::Anim* ghost = warp.getOrCreateAnim("ghost");
    EXPECT_FALSE(ghost->loaded);
    EXPECT_FALSE(ghost->frameAnim.timer.stopped);
    // Runs to 2900 ms, far past the 400 ms that ten frames would take; the factor 1000 turns
    // milliseconds into the clock's microseconds.
    for (int ms = 0; ms < 3000; ms += 100)
        clock.frame(16000 + ms * 1000);
    EXPECT_TRUE(finished.names.empty());
    warp.onAnimationFinished.remove(&finished, &Finished::hit);
}

// The list order is the play order: playing an animation, new or known, puts it last. Unloading
// keeps the entry and its place, while clear() removes the entries themselves.
TEST_F(KaWarpAnimTest, PlayingMovesTheAnimationToTheEnd)
{
    for (const char* n : {"a", "b", "c"})
        writeAnim(n, counted(2));
    KaWarp3 warp;
    loadWarp(warp);
    quietly([&] {
        warp.playAnimation("a", 0, 1, 2, false, 0);
        warp.playAnimation("b", 0, 1, 2, false, 0);
        warp.playAnimation("c", 0, 1, 2, false, 0);
    });
    EXPECT_EQ(names(warp), (std::vector<std::string>{"background", "a", "b", "c"}));
    // "a" is still loaded, so this call reads no package; it moves the entry and restarts it.
    std::string log = capturedStdout([&] { warp.playAnimation("a", 0, 1, 2, false, 0); });
    EXPECT_EQ(names(warp), (std::vector<std::string>{"background", "b", "c", "a"}));
    // Loading a loaded animation only says so.
    EXPECT_EQ(log, "[KaWarp3::Anim] load - anim a already loaded\n");

    // Unloaded animations stay in the list and load again when played.
    warp.unloadAnimation("b");
    // Fetching by name does not move the entry, as the order checked after unloadAnimations()
    // shows.
    KaWarp3::Anim* b = warp.getOrCreateAnim("b");
    EXPECT_FALSE(b->loaded);
    EXPECT_TRUE(b->frameAnim.timer.stopped);
    // Both the frame table and the areas must go: the table's entries refer to the areas, as
    // pickAreaForFrame() returns one of them.
    EXPECT_TRUE(b->framePickAreas.isEmpty());
    EXPECT_EQ(b->pickAreas.size(), 0u);
    warp.unloadAnimations();
    EXPECT_EQ(names(warp), (std::vector<std::string>{"background", "b", "c", "a"}));
    for (unsigned int i = 0; i < warp.animations.size(); ++i)
        EXPECT_FALSE(warp.animations[i]->loaded);
    // The list holds pointers, so b stays valid although playing moves its entry to the end.
    quietly([&] { warp.playAnimation("b", 0, 1, 2, true, 0); });
    EXPECT_TRUE(b->loaded);
    EXPECT_EQ(b->pickAreas.size(), 1u);

    // b must not be used from here on, since its entry has left the list.
    warp.clear();
    EXPECT_EQ(warp.animations.size(), 0u);
}

TEST_F(KaWarpAnimTest, PackageFailuresAreLoggedAndLeaveTheAnimationUnloaded)
{
    // A package of another version.
    katools::Bytes wrongVersion = katest::animPackage("old", counted(3));
    // A valid package with just its first byte changed, so the refusal can come from nothing else.
    wrongVersion[0] = 2;
    writeFile("old.wpa", wrongVersion);
    // A package without the description.
    katools::PackageWriter empty;
    // The description itself is valid and compressed; the entry name alone fails, being neither
    // "bare.anim" nor "anim.anim".
    empty.add("other.anim", katools::zlibBlock(katools::writeAnim(counted(3))));
    writeFile("bare.wpa", empty.bytes());
    // A description of version 3.
    katools::Anim v3 = counted(3);
    v3.version = 3;
    writeAnim("new", v3);
    // A description that is not a zlib block.
    katools::PackageWriter raw;
    // Here the entry name is right, but the bytes go in without zlibBlock(), so unpacking has to
    // fail.
    raw.add("raw.anim", katools::writeAnim(counted(3)));
    writeFile("raw.wpa", raw.bytes());

    // The line is searched for inside the whole output, because a panorama may print other lines
    // as well.
    struct Case
    {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"old", "KaWarp3::Anim::load: Can't load anim \"3D/Room/old.wpa\"\n"},
        {"bare", "KaWarp3::Anim::load: Can't open \"3D/Room/bare.wpa/bare.anim\"\n"},
        {"raw", "KaWarp3::Anim::load: Can't open \"3D/Room/raw.wpa/raw.anim\"\n"},
        {"new", "KaWarp3::Anim::load: Can't load file 3D/Room/new.wpa/new.anim, this implementation doesn't "
                "support version 3, supported versions are 1 and 2\n"},
    };
    for (const Case& c : cases) {
        KaWarp3 warp;
        loadWarp(warp);
        const std::string log = capturedStdout([&] { warp.playAnimation(c.name, 0, 1, 3, true, 0); });
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        KaWarp3::Anim* a = warp.getOrCreateAnim(c.name);
        EXPECT_FALSE(a->loaded) << c.name;
        // A failed load leaves no half-filled state. For "bare", "raw" and "new" the package was
        // readable and the failure came later, so its index has to be emptied again.
        EXPECT_EQ(a->pickAreas.size(), 0u);
        EXPECT_EQ(a->frameAnim.frameCount, 0u);
        EXPECT_EQ(a->package.index().size(), 0u);
    }
}

TEST_F(KaWarpAnimTest, TheDescriptionMayBeNamedAnimAnim)
{
    // Built by hand because writeAnim() always names the entry after the package. The name
    // "anim.anim" lets a package file be renamed without its description getting lost.
    writeFile("door.wpa", katest::animPackage("door", counted(12), katest::Media(), "anim.anim"));
    KaWarp3 warp;
    loadWarp(warp);
    quietly([&] { warp.playAnimation("door", 0, 1, 3, true, 0); });
    EXPECT_TRUE(warp.getOrCreateAnim("door")->loaded);
    EXPECT_EQ(warp.getOrCreateAnim("door")->frameAnim.frameCount, 12u);
}

TEST_F(KaWarpAnimTest, VersionOneGivesEveryPickTriangleFullAlpha)
{
    // The quad of counted() has two triangles, which is where the two alpha values expected below
    // come from: one per triangle, not per vertex.
    katools::Anim v1 = counted(3);
    v1.version = 1;
    v1.picks[0].alpha = {1, 2, 3}; // not written in version 1
    writeAnim("door", v1);
    KaWarp3 warp;
    loadWarp(warp);
    quietly([&] { warp.playAnimation("door", 0, 1, 3, true, 0); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    ASSERT_TRUE(a->loaded);
    ASSERT_EQ(a->pickAreas.size(), 1u);
    const KaArray<unsigned char>& alpha = a->pickAreas[0]->alpha;
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(alpha[0], 255);
    EXPECT_EQ(alpha[1], 255);

    // Version 2 keeps what the file says, even fewer values than triangles.
    katools::Anim v2 = counted(3);
    // One value for two triangles is loaded as it is and not padded, so code that reads alpha by
    // triangle has to check the array's size.
    v2.picks[0].alpha = {9};
    writeAnim("window", v2);
    quietly([&] { warp.playAnimation("window", 0, 1, 3, true, 0); });
    KaWarp3::Anim* w = warp.getOrCreateAnim("window");
    ASSERT_TRUE(w->loaded);
    ASSERT_EQ(w->pickAreas[0]->alpha.size(), 1u);
    EXPECT_EQ(w->pickAreas[0]->alpha[0], 9);
}

TEST_F(KaWarpAnimTest, FrameTablesOfTilesAndPickAreas)
{
    katools::Anim anim;
    anim.frameCount = 10;
    katools::AnimTile tile;
    // The package holds no entry of this name, yet the log says "unknown format" and not "can't
    // open": the extension is judged before the entry is looked up.
    tile.fileName = "nothing.xyz";
    tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100, 3));
    tile.coords.push_back(katest::faceQuad(2, -50, -50, 50, 50, 6));
    anim.tiles.push_back(tile);
    // The first area starts at frame 3, like the first tile record, to show that the two tables
    // fill the frames before it differently.
    anim.picks.push_back(katest::facePick(2, -100, -100, 100, 100, 255, 3));
    anim.picks.push_back(katest::facePick(2, -50, -50, 50, 50, 255, 5));
    writeAnim("door", anim);

    KaWarp3 warp;
    loadWarp(warp);
    const std::string log = capturedStdout([&] { warp.playAnimation("door", 0, 1, 10, true, 0); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    ASSERT_TRUE(a->loaded) << log;
    // A medium of no known kind: the tile keeps its geometry, no decoder.
    EXPECT_NE(log.find("KaWarp3::AnimTile::update: unknown format nothing.xyz\n"), std::string::npos) << log;
    ASSERT_EQ(a->tiles.size(), 1u);
    KaWarp3::AnimTile* t = a->tiles[0];
    EXPECT_EQ(t->codec, nullptr);
    EXPECT_FALSE(t->mesh.queueTransparent);
    EXPECT_TRUE(t->mesh.visible());
    // Frames 0 to 2 show nothing; 3 to 5 the first record, then the second.
    ASSERT_EQ(t->frameCoords.size(), 7u);
    // The table has 6 + 1 = 7 entries, up to the first frame of the last record. Frames beyond it,
    // such as 9, use the last entry.
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(t->coordsForFrame(f), nullptr) << f;
    for (int f = 3; f < 6; ++f)
        EXPECT_EQ(t->coordsForFrame(f), t->coords[0]) << f;
    EXPECT_EQ(t->coordsForFrame(6), t->coords[1]);
    EXPECT_EQ(t->coordsForFrame(9), t->coords[1]);
    // Before the first frame is computed (-1): the last entry.
    EXPECT_EQ(t->coordsForFrame(-1), t->coords[1]);

    // The first pick area counts from frame 0 on.
    ASSERT_EQ(a->framePickAreas.size(), 6u);
    // Unlike the tile table there is no empty stretch: frames 0 to 2 already give the first area.
    // The size is 5 + 1 = 6.
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(a->pickAreaForFrame(f), a->pickAreas[0]) << f;
    EXPECT_EQ(a->pickAreaForFrame(5), a->pickAreas[1]);
    // Frame 700 is past both the table and the ten frames of the animation; the last area still
    // answers.
    EXPECT_EQ(a->pickAreaForFrame(700), a->pickAreas[1]);
    EXPECT_EQ(a->frameAnim.frameCount, 10u);
}

TEST_F(KaWarpAnimTest, FirstFramesNearTheEndOfTheRangeCostNoMemory)
{
    // Padding up to frame 4294967290 would be 4 billion entries; the
    // tables keep runs.
    katools::Anim anim;
    anim.frameCount = 10;
    katools::AnimTile tile;
    tile.fileName = "nothing.xyz";
    tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100, 2));
    // Three runs are enough for this tile: nothing for frames 0 and 1, the first record for 2 to
    // 4294967289, the second for 4294967290.
    tile.coords.push_back(katest::faceQuad(2, -50, -50, 50, 50, 4294967290u));
    anim.tiles.push_back(tile);
    anim.picks.push_back(katest::facePick(2, -100, -100, 100, 100, 255, 0));
    // The largest 32-bit frame number gives a table of 4294967296 entries, a size that itself
    // needs 64 bits; held in 32 bits it would wrap to 0.
    anim.picks.push_back(katest::facePick(2, -50, -50, 50, 50, 255, 4294967295u));
    writeAnim("door", anim);

    KaWarp3 warp;
    loadWarp(warp);
    quietly([&] { warp.playAnimation("door", 0, 1, 10, true, 0); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    ASSERT_TRUE(a->loaded);
    KaWarp3::AnimTile* t = a->tiles[0];
    EXPECT_EQ(t->frameCoords.size(), 4294967291ull);
    EXPECT_LE(t->frameCoords.runCount(), 3u);
    EXPECT_EQ(t->coordsForFrame(1), nullptr);
    EXPECT_EQ(t->coordsForFrame(2), t->coords[0]);
    EXPECT_EQ(t->coordsForFrame(2000000000), t->coords[0]);
    // As an int this is -6. The lookup has to take the frame as unsigned, which turns it back into
    // 4294967290, the last entry.
    EXPECT_EQ(t->coordsForFrame(int(4294967290u)), t->coords[1]);
    EXPECT_EQ(a->framePickAreas.size(), 4294967296ull);
    EXPECT_EQ(a->pickAreaForFrame(2147483647), a->pickAreas[0]);
    // Likewise -1 is read as 4294967295, exactly the first frame of the second area.
    EXPECT_EQ(a->pickAreaForFrame(-1), a->pickAreas[1]);
}

TEST_F(KaWarpAnimTest, MediaWithAnUnknownExtensionGetNoDecoder)
{
    katools::Anim anim;
    // The last extension decides, and in lower case: "c.JPG" is not taken for a JPEG, and the
    // ".ogv" in the middle of "e.ogv.txt" does not count. "d" has no extension at all.
    for (const char* name : {"a.b.pvr", "c.JPG", "d", "e.ogv.txt"}) {
        katools::AnimTile tile;
        tile.fileName = name;
        tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100));
        anim.tiles.push_back(tile);
    }
    writeAnim("door", anim);
    KaWarp3 warp;
    loadWarp(warp);
    const std::string log = capturedStdout([&] { warp.playAnimation("door", 0, 1, 1, false, 0); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    ASSERT_TRUE(a->loaded);
    for (const char* name : {"a.b.pvr", "c.JPG", "d", "e.ogv.txt"})
        EXPECT_NE(log.find(std::string("unknown format ") + name + "\n"), std::string::npos) << name;
    for (unsigned int i = 0; i < a->tiles.size(); ++i) {
        EXPECT_EQ(a->tiles[i]->codec, nullptr);
        // The texture object is there although nothing will fill it, unlike the case of a missing
        // entry in the next test.
        EXPECT_FALSE(a->tiles[i]->texture.isNull());
    }
}

TEST_F(KaWarpAnimTest, AMissingMediumEntryEndsTheTileWithoutTexture)
{
    katools::Anim anim;
    katools::AnimTile tile;
    // writeAnim() gets no media below, so the description names an entry that the package lacks.
    // The extension is a known one, so the tile gets as far as opening it.
    tile.fileName = "gone.jpg";
    tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100));
    anim.tiles.push_back(tile);
    writeAnim("door", anim);
    KaWarp3 warp;
    loadWarp(warp);
    const std::string log = capturedStdout([&] { warp.playAnimation("door", 0, 1, 1, false, 0); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    // One tile without its medium does not fail the animation; the rest of it stays usable.
    ASSERT_TRUE(a->loaded);
    EXPECT_NE(log.find("KaWarp3::AnimTile::update: can't open gone.jpg\n"), std::string::npos) << log;
    EXPECT_EQ(a->tiles[0]->codec, nullptr);
    EXPECT_TRUE(a->tiles[0]->texture.isNull());
    EXPECT_EQ(a->package.openEntryCount(), 0u);
}

TEST_F(KaWarpAnimTest, AMediumThatDoesNotLoadGetsNoDecoder)
{
    // Not a JPEG file: the decoder refuses it, and is never asked for frames.
    katools::Anim anim;
    anim.frameCount = 6;
    katools::AnimTile tile;
    tile.fileName = "broken.jpg";
    tile.coords.push_back(katest::faceQuad(2, -100, -100, 100, 100));
    anim.tiles.push_back(tile);
    // The entry exists and opens this time, so the failure comes from decoding. It must be closed
    // again, which the open entry count checks.
    writeAnim("door", anim, {{"broken.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}}});
    KaWarp3 warp;
    loadWarp(warp);
    warp.init(nullptr);
    warp.setViewport(KaVector2f32(64, 64));
    warp.setFieldOfView(90.0f);
    const std::string log = capturedStdout([&] { warp.playAnimation("door", 0, 1, 6, false, 0); });
    KaWarp3::Anim* a = warp.getOrCreateAnim("door");
    ASSERT_TRUE(a->loaded);
    EXPECT_NE(log.find("KaWarp3::AnimTile::update: can't load broken.jpg\n"), std::string::npos) << log;
    EXPECT_EQ(a->tiles[0]->codec, nullptr);
    EXPECT_EQ(a->package.openEntryCount(), 0u);
    // The file's frame count stays; the tile has a texture with no picture.
    EXPECT_EQ(a->frameAnim.frameCount, 6u);
    // Updating has to cope with a tile that has a texture but no decoder; the picture stays
    // unloaded.
    quietly([&] { warp.updateAnimations(); });
    EXPECT_FALSE(a->tiles[0]->texture->isLoaded());
}

} // namespace
