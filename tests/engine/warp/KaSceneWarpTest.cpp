// The scene description read into a panorama: markers and their version
// rule, markers attached to animations, exits and their blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "warp/KaMarker3.h"
#include "warp/KaSceneWarp3.h"
#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"

using katest::capturedStdout;
using katest::quietly;

namespace {

std::string str(const KaString& s)
{
    return std::string(s.c_str(), s.length());
}

class KaSceneWarpTest : public katest::WarpTest
{
protected:
    // Only lamp and door get a package, and the tests rely on every other name, such as ghost,
    // having none. Empty animations are enough, since nothing here plays them.
    void SetUp() override
    {
        WarpTest::SetUp();
        writeAnim("lamp", katools::Anim());
        writeAnim("door", katools::Anim());
        quietly([this] { warp.load(warpPath); });
        warp.init(nullptr);
    }

    void TearDown() override
    {
        warp.clear();
        WarpTest::TearDown();
    }

    // Writes the scene file of the warp and reads it; what was logged.
    std::string load(const std::string& xml)
    {
        // The stream is a temporary that is destroyed at the end of the statement, which flushes
        // and closes the file before Load opens it. Held in a named variable, the text could still
        // sit in the buffer while it is read.
        std::ofstream(work + "/3D/Room.xml", std::ios::binary) << xml;
        // Load returns true even for a file it cannot parse, so the expectation holds for broken
        // text too, and the returned log is what tells success from failure.
        return capturedStdout([&] { EXPECT_TRUE(scene.Load("3D/Room.xml", &warp)); });
    }

    // Searches the list directly instead of calling getOrCreateAnim, which would add the missing
    // animation and so hide the difference that the null result reports.
    const KaWarp3::Anim* anim(const char* name) const
    {
        for (unsigned int i = 0; i < warp.animations.size(); ++i)
            if (warp.animations[i]->name == name)
                return warp.animations[i];
        return nullptr;
    }

    // An animation that does not exist and one without markers both give an empty list; tests that
    // need to tell them apart check anim() for null.
    std::vector<unsigned int> markerIds(const char* name) const
    {
        std::vector<unsigned int> ids;
        if (const KaWarp3::Anim* a = anim(name))
            for (unsigned int i = 0; i < a->markerIds.size(); ++i)
                ids.push_back(a->markerIds[i]);
        return ids;
    }

    // Both objects live through all loads of a test, but behave differently: the scene drops its
    // records at each load, while the panorama collects markers and exits until clear().
    KaWarp3 warp;
    KaSceneWarp3 scene;
};

} // namespace

// Only version 1.0 negates y, so 20 becomes -20. A file without the version element counts as 1.0,
// and so does major 1 without a minor. An element without any attribute does not, and its y stays
// 20.
TEST_F(KaSceneWarpTest, VersionOneZeroWritesMarkersUpsideDown)
{
    struct Case
    {
        const char* version;
        float y;
    };
    const Case cases[] = {
        {"", -20.0f},
        {"<FileFormatVersion major=\"1\" minor=\"0\"/>", -20.0f},
        {"<FileFormatVersion major=\"1\"/>", -20.0f},
        {"<FileFormatVersion major=\"1\" minor=\"1\"/>", 20.0f},
        {"<FileFormatVersion major=\"2\" minor=\"0\"/>", 20.0f},
        {"<FileFormatVersion/>", 20.0f},
        // Only the first one counts.
        {"<FileFormatVersion major=\"1\" minor=\"1\"/><FileFormatVersion major=\"1\" minor=\"0\"/>", 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Markers add up over loads, so without this the second case would find six markers
        // instead of three and compare those of the case before.
        warp.clear();
        load(std::string(c.version) +
             "<object name=\"lamp\"><marker x=\"10\" y=\"20\" z=\"-400\"/></object>"
             "<exit linkedWarp=\"Hall\" nbWarpBlock=\"1\"><marker x=\"1\" y=\"20\" z=\"3\"/></exit>"
             "<object name=\"lamp\"><marker x=\"7\"/></object>");
        // Markers are numbered in file order across objects and exits, which is why the exit's
        // marker sits between the two of lamp. The count must hold before the indexed checks.
        ASSERT_EQ(warp.markers.size(), 3u);
        EXPECT_EQ(warp.markers[0]->position, KaVector3f32(10.0f, c.y, -400.0f));
        EXPECT_EQ(warp.markers[1]->position, KaVector3f32(1.0f, c.y, 3.0f));
        // Only x given: 0 whatever the version.
        EXPECT_EQ(warp.markers[2]->position, KaVector3f32(7.0f, 0.0f, 0.0f));
    }
}

TEST_F(KaSceneWarpTest, ObjectsRecordTheirMarkersOnlyWhenTheirPackageExists)
{
    // The markers made are x = 1, 2, 3, 4 and 5, at indices 0 to 4. Object and animation elements
    // are treated alike, while an unknown element is skipped with its marker, so x = 9 never
    // appears. Index 2 belongs to ghost and is missing from both lists below.
    load("<?xml version=\"1.0\" ?>\n<!-- kept out -->\n"
         "<object name=\"lamp\" fps=\"12.5\"><marker x=\"1\"/><other/><marker x=\"2\"/></object>\n"
         "<animation name=\"ghost\"><marker x=\"3\"/></animation>\n"
         "<unknown><marker x=\"9\"/></unknown>\n"
         "<animation name=\"door\" fps=\"fast\"><marker x=\"4\"/></animation>\n"
         "<object name=\"lamp\"><marker x=\"5\"/></object>\n");
    ASSERT_EQ(warp.markers.size(), 5u);
    for (unsigned int i = 0; i < warp.markers.size(); ++i) {
        EXPECT_FALSE(warp.markers[i]->visible);
        EXPECT_EQ(warp.markers[i]->type, -1);
    }
    // Both lamp elements feed the same animation, so its list joins 0 and 1 from the first with 4
    // from the second.
    EXPECT_EQ(markerIds("lamp"), (std::vector<unsigned int>{0, 1, 4}));
    EXPECT_EQ(markerIds("door"), (std::vector<unsigned int>{3}));
    // The marker of a missing package stays, attached to nothing.
    EXPECT_EQ(anim("ghost"), nullptr);

    struct Entry
    {
        std::string name;
        float fps;
        std::vector<int> markers;
    };
    // Unlike the animation, the scene keeps one entry for each element, so lamp appears twice with
    // its own markers and fps. An fps that is absent or not a number, like "fast", gives 15. Ghost
    // has no entry.
    const std::vector<Entry> expected = {{"lamp", 12.5f, {0, 1}}, {"door", 15.0f, {3}}, {"lamp", 15.0f, {4}}};
    // The loop walks the scene's list but indexes expected with i, so unequal sizes would read
    // past the vector's end.
    ASSERT_EQ(scene.objects.size(), expected.size());
    size_t i = 0;
    for (KaLinkedList<KaSceneWarp3::ObjectEntry>::Iterator it = scene.objects.begin(); it != scene.objects.end();
         ++it, ++i) {
        EXPECT_EQ(str(it->name), expected[i].name);
        EXPECT_EQ(it->fps, expected[i].fps);
        std::vector<int> markers;
        for (unsigned int m = 0; m < it->markerIndices.size(); ++m)
            markers.push_back(it->markerIndices[m]);
        EXPECT_EQ(markers, expected[i].markers);
    }
}

TEST_F(KaSceneWarpTest, ExitsAreNamedInFileOrderAndCarryTheirFirstMarker)
{
    // Hall holds two cameras and two markers, of which only the first of each may count. The
    // second exit has no target and no marker, to show that it still uses up a number in the
    // naming.
    load("<exit linkedWarp=\"Hall\" nbWarpBlock=\"2\"><camera angleX=\"10\" angleY=\"-5\"/><camera angleX=\"1\"/>"
         "<marker x=\"1\"/><marker x=\"2\"/><block face=\"2\" offsetX=\"1\"/></exit>"
         "<object name=\"lamp\"><marker x=\"3\"/></object>"
         "<exit nbWarpBlock=\"1\"/>"
         "<exit linkedWarp=\"Cellar\" nbWarpBlock=\"1\"><marker x=\"4\"/></exit>");
    struct Expected
    {
        const char* name;
        const char* linked;
        const char* target;
        float angleX, angleY;
        int marker;
    };
    // The target path is "3D\\" followed by the linked warp, even when that is empty. Hall takes
    // marker 0 and lamp marker 1, so Cellar gets 2; had Hall's second marker been made, it would
    // be 3. An exit without marker has -1.
    const Expected expected[] = {
        {"Exit_00", "Hall", "3D\\Hall", 10.0f, -5.0f, 0},
        {"Exit_01", "", "3D\\", 0.0f, 0.0f, -1},
        {"Exit_02", "Cellar", "3D\\Cellar", 0.0f, 0.0f, 2},
    };
    // Two iterators advance together through the scene's and the panorama's exits, so both sizes
    // must be right before either is dereferenced.
    ASSERT_EQ(scene.exits.size(), 3u);
    ASSERT_EQ(warp.exits.size(), 3u);
    KaLinkedList<KaSceneWarp3::ExitEntry>::Iterator entry = scene.exits.begin();
    KaLinkedList<KaWarp3::Exit>::Iterator exit = warp.exits.begin();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(str(entry->name), e.name);
        EXPECT_EQ(str(entry->linkedWarp), e.linked);
        EXPECT_EQ(entry->angleX, e.angleX);
        EXPECT_EQ(entry->angleY, e.angleY);
        EXPECT_EQ(entry->markerIndex, e.marker);
        EXPECT_EQ(str(exit->name), e.name);
        EXPECT_EQ(str(exit->targetPath), e.target);
        EXPECT_EQ(exit->markerIndex, e.marker);
        ++entry;
        ++exit;
    }
    // Only the first marker of an exit is made; the exit's marker is held by
    // an animation named after it, without a file. An exit without marker
    // has none.
    EXPECT_EQ(warp.markers.size(), 3u);
    EXPECT_EQ(markerIds("Exit_00"), (std::vector<unsigned int>{0}));
    EXPECT_EQ(anim("Exit_01"), nullptr);
    EXPECT_EQ(markerIds("Exit_02"), (std::vector<unsigned int>{2}));
    // The lookup takes the name as the scene file writes it, neither the Exit_00 name nor the path
    // with its 3D prefix.
    EXPECT_EQ(warp.exitByWarp("Hall")->markerIndex, 0);
}

// A block adds two triangles to the exit's pick mesh, so two blocks give 4. With a count that is
// missing, zero, negative or not a number, the blocks are dropped and logged, yet the exit still
// gets its mesh, with 0 triangles.
TEST_F(KaSceneWarpTest, BlocksNeedACountAboveZeroAndAFace)
{
    struct Case
    {
        const char* exit;
        uint32_t triangles;
        bool logged;
    };
    const Case cases[] = {
        {"<exit linkedWarp=\"A\" nbWarpBlock=\"2\"><block face=\"2\"/><block face=\"3\" offsetX=\"1\"/></exit>", 4,
         false},
        {"<exit linkedWarp=\"A\"><block face=\"2\"/></exit>", 0, true},
        {"<exit linkedWarp=\"A\" nbWarpBlock=\"0\"><block face=\"2\"/></exit>", 0, true},
        {"<exit linkedWarp=\"A\" nbWarpBlock=\"-2\"><block face=\"2\"/></exit>", 0, true},
        {"<exit linkedWarp=\"A\" nbWarpBlock=\"many\"><block face=\"2\"/></exit>", 0, true},
        // A block without a face is left out; the others stay.
        {"<exit linkedWarp=\"A\" nbWarpBlock=\"1\"><block/><block face=\"2\"/><block face=\"x\"/></exit>", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        // Pick meshes also stay in the panorama between loads; clearing keeps the count at one, so
        // that begin() is the mesh of this case.
        warp.clear();
        const std::string log = load(c.exit);
        ASSERT_EQ(warp.exitPickMeshes.size(), 1u);
        EXPECT_EQ((*warp.exitPickMeshes.begin())->nbTriangles, c.triangles);
        // Compared in both directions: a bad case must log, and the good one must stay silent.
        EXPECT_EQ(log.find("KaSceneWarp3::Load") != std::string::npos, c.logged) << log;
    }
}

TEST_F(KaSceneWarpTest, AFileThatCannotBeReadIsLoggedAndStillTrue)
{
    const std::string missing = capturedStdout([&] { EXPECT_TRUE(scene.Load("3D/None.xml", &warp)); });
    EXPECT_NE(missing.find("[KaSceneWarp3::Load] file :"), std::string::npos) << missing;
    EXPECT_NE(missing.find("error : could not open file"), std::string::npos) << missing;
    const std::string broken = load("<object name=\"lamp\"><marker x=\"1\"/>\n<exit");
    EXPECT_NE(broken.find("[KaSceneWarp3::Load] file :"), std::string::npos) << broken;
    EXPECT_NE(broken.find("ligne : 2"), std::string::npos) << broken;
    EXPECT_EQ(warp.markers.size(), 0u);
    EXPECT_EQ(warp.exits.size(), 0u);
}

TEST_F(KaSceneWarpTest, ASecondLoadStartsFromEmptyRecordsAndTheMarkersFollowTheShowState)
{
    const std::string xml = "<object name=\"lamp\"><marker x=\"1\"/></object><exit nbWarpBlock=\"1\"/>";
    load(xml);
    // Switched on between the loads, so that the marker made by the second load has to pick up the
    // state of the panorama. That marker is index 1, and it is shown but not yet visible: the two
    // flags are separate.
    warp.setMarkersVisible(true);
    load(xml);
    EXPECT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.exits.size(), 1u);
    // Numbering of exits starts over with each load, otherwise this one would be Exit_01.
    EXPECT_EQ(str(scene.exits.begin()->name), "Exit_00");
    // The panorama keeps what the first load made.
    EXPECT_EQ(warp.markers.size(), 2u);
    EXPECT_TRUE(warp.markers[1]->shown);
    EXPECT_FALSE(warp.markers[1]->visible);
}
