// The state that outlives a warp: the current and previous panoramas, the
// records of animations and markers re-applied to every panorama entered,
// and the "KaGlobalWarp" element of the saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "warp/KaGlobalWarp3.h"
#include "warp/KaMarker3.h"
#include "foundation/KaObject.h"
#include "warp/KaSceneWarp3.h"
#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"

using katest::Hits;
using katest::quietly;
using katest::str;

namespace {

// Stream printing leaves out indentation and line breaks, so a whole document can be compared with
// one string.
std::string printed(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

// Two warps: "3D/Room.wp" with the animation "lamp" (two markers) and an
// exit to "Hall" with a marker; "3D/Hall.wp" with the animation "ghost".
class KaGlobalWarpTest : public katest::WarpTest
{
protected:
    void SetUp() override
    {
        WarpTest::SetUp();
        katools::Anim anim;
        anim.frameCount = 10;
        writeAnim("lamp", anim);
        // The order here fixes the marker indices the tests use: lamp's two markers become 0 and 1
        // of the room, the exit's marker becomes 2. The temporary stream closes at the end of the
        // statement, so the file is complete before a test enters the room.
        std::ofstream(work + "/3D/Room.xml") << "<object name=\"lamp\"><marker x=\"1\"/><marker x=\"2\"/></object>"
                                                "<exit linkedWarp=\"Hall\" nbWarpBlock=\"1\"><marker z=\"-9\"/>"
                                                "</exit>";
        // An output stream does not create directories, so the folder has to exist before the
        // package is written.
        std::filesystem::create_directories(work + "/3D/Hall");
        const katest::Bytes ghost = katest::animPackage("ghost", anim);
        // Binary mode keeps the package's bytes free of newline translation.
        std::ofstream(work + "/3D/Hall/ghost.wpa", std::ios::binary)
            .write(reinterpret_cast<const char*>(ghost.data()), std::streamsize(ghost.size()));
    }

    void TearDown() override
    {
        // The state is a fixture member and outlives this function, so its panoramas are let go
        // here, before the queue of pending objects is emptied.
        quietly([this] { state.unloadWarps(); });
        KaObject::deletePendingObjects();
        WarpTest::TearDown();
    }

    // The warp change: the panorama, its scene, then the records.
    void enter(const std::string& warp)
    {
        // The order matters: loadWarp makes the panorama current, the scene adds animations'
        // markers and exits to it, and only then can restoreWarpState find the markers its records
        // name.
        quietly([&] {
            state.loadWarp(KaString(warp.c_str()));
            KaSceneWarp3 scene;
            std::string xml = warp;
            // Swaps the last three characters, so the name must end in ".wp": "3D/Room.wp" gives
            // "3D/Room.xml".
            xml.replace(xml.size() - 3, 3, ".xml");
            scene.Load(KaString(xml.c_str()), state.currentWarp());
            state.restoreWarpState();
        });
    }

    // Looks in the current panorama only, which must exist. The result belongs to that panorama,
    // and null means it has no such animation.
    const KaWarp3::Anim* anim(const char* name) const
    {
        const KaWarp3* warp = state.currentWarp();
        for (unsigned int i = 0; i < warp->animations.size(); ++i)
            if (warp->animations[i]->name == name)
                return warp->animations[i];
        return nullptr;
    }

    // The saved element, printed on one line.
    std::string saved() const
    {
        TiXmlDocument document;
        state.save(&document);
        return printed(document);
    }

    bool loadText(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // Malformed text is reported to the caller and never reaches the state, so a typing error
        // in a test is not mistaken for a loading result.
        if (document.Error())
            return false;
        quietly([&] { state.load(document.FirstChildElement("KaGlobalWarp")); });
        return true;
    }

    KaGlobalWarp3 state;
};

} // namespace

TEST_F(KaGlobalWarpTest, RecordsMadeInOnePanoramaAreAppliedWhenItIsEnteredAgain)
{
    enter("3D/Room.wp");
    KaWarp3* room = state.currentWarp();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->markerParent(), &state.markerLayout());
    EXPECT_TRUE(room->isActive());

    // Covers each kind of record: an animation and a marker of this room, a marker found through
    // the exit to "Hall", an animation that exists only in the other panorama, and a name that
    // exists in neither.
    quietly([&] {
        // The arguments are the name, the loop count, the first and the end frame, whether it can
        // be picked, and the lowest alpha that counts as a pick, the same order as the attributes
        // of the saved element.
        state.setAnimation("lamp", 2, 1, 3, true, 200);
        state.setMarker("lamp", 3, 1, true);
        state.setMarker("Hall", 6, 0, true);
        state.setAnimation("ghost", 4, 2, 5, false, 9);
        state.setMarker("nothing", 1, 0, true);
    });
    ASSERT_NE(anim("lamp"), nullptr);
    EXPECT_EQ(anim("lamp")->frameAnim.repeatCount, 2);
    EXPECT_EQ(room->markers[1]->type, 3);
    // The record was made under "Hall", but the marker takes the full target path of the exit it
    // belongs to.
    EXPECT_EQ(str(room->markers[2]->name), "3D\\Hall");
    // Not an animation of this warp: recorded only.
    EXPECT_EQ(anim("ghost"), nullptr);

    enter("3D/Hall.wp");
    EXPECT_EQ(state.previousWarp(), room);
    KaWarp3* hall = state.currentWarp();
    ASSERT_NE(anim("ghost"), nullptr);
    // The record made in the room takes effect now that the animation exists. Frames 2 to 5 become
    // a first frame of 2 and a limit of 5 - 2 = 3.
    EXPECT_EQ(anim("ghost")->frameAnim.repeatCount, 4);
    EXPECT_EQ(anim("ghost")->frameAnim.firstFrame, 2u);
    EXPECT_EQ(anim("ghost")->frameAnim.frameLimit, 3);

    // Back in the room: a new panorama, configured as it was left. The
    // panorama held from the change before goes.
    enter("3D/Room.wp");
    // Only one earlier panorama is kept: the hall takes that place and the first room has to give
    // it up.
    EXPECT_EQ(state.previousWarp(), hall);
    const KaArray<KaObject*>& pending = KaObject::pendingObjects();
    bool roomQueued = false;
    // The room is queued for deletion, not deleted at once, so it is looked for by address in the
    // pending objects and not dereferenced.
    for (unsigned int i = 0; i < pending.size(); ++i)
        roomQueued = roomQueued || pending[i] == room;
    EXPECT_TRUE(roomQueued);

    KaWarp3* again = state.currentWarp();
    const KaWarp3::Anim* lamp = anim("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->frameAnim.repeatCount, 2);
    EXPECT_EQ(lamp->frameAnim.firstFrame, 1u);
    // The recorded frames 1 to 3 give a limit of 3 - 1 = 2.
    EXPECT_EQ(lamp->frameAnim.frameLimit, 2);
    EXPECT_TRUE(lamp->pickable);
    EXPECT_EQ(lamp->pickAlphaMin, 200);
    ASSERT_EQ(again->markers.size(), 3u);
    // No record was made for lamp's first marker, so in the new panorama it still has type -1.
    EXPECT_EQ(again->markers[0]->type, -1);
    EXPECT_EQ(again->markers[1]->type, 3);
    EXPECT_TRUE(again->markers[1]->visible);
    EXPECT_EQ(again->markers[2]->type, 6);
    EXPECT_EQ(str(again->markers[2]->name), "3D\\Hall");
    EXPECT_EQ(state.markerByName("3D\\Hall"), again->markers[2]);
    // Entries of other warps stay recorded.
    EXPECT_EQ(state.animationStates().count("ghost"), 1u);
    EXPECT_EQ(state.markerStates().count("nothing"), 1u);
}

// The state passes on the signals of whichever panorama is current, so its listeners connect once
// and stay connected across changes.
TEST_F(KaGlobalWarpTest, OnlyTheCurrentPanoramaIsForwarded)
{
    Hits objects;
    Hits finished;
    state.onObjectHit.add(&objects, &Hits::hit);
    state.onAnimationFinished.add(&finished, &Hits::hit);
    enter("3D/Room.wp");
    KaWarp3* room = state.currentWarp();
    room->onObjectHit.call("lamp");
    room->onAnimationFinished.call("lamp");
    enter("3D/Hall.wp");
    // The room still exists as the previous panorama, but its signals are no longer passed on:
    // "old" must be missing from the names below.
    room->onObjectHit.call("old");
    state.currentWarp()->onObjectHit.call("3D\\Room");
    EXPECT_EQ(objects.names, (std::vector<std::string>{"lamp", "3D\\Room"}));
    EXPECT_EQ(finished.names, (std::vector<std::string>{"lamp"}));

    // The panorama left is handed over once; the state holds it no longer.
    EXPECT_EQ(state.takePreviousWarp(), room);
    EXPECT_EQ(state.previousWarp(), nullptr);
    EXPECT_EQ(state.takePreviousWarp(), nullptr);
    room->deleteLater();
    quietly([this] { state.unloadWarps(); });
    EXPECT_EQ(state.currentWarp(), nullptr);
    EXPECT_EQ(state.previousWarp(), nullptr);
    EXPECT_EQ(str(state.pickedObjectName()), "");
    EXPECT_FALSE(state.markersVisible());
}

// Records are kept by name, one for an animation and one for a marker, and each kind is replaced
// or removed without touching the other.
TEST_F(KaGlobalWarpTest, ReplacingAndRemovingRecords)
{
    enter("3D/Room.wp");
    quietly([&] {
        state.setMarker("lamp", 3, 0, true);
        // The same name with another index replaces the record instead of adding a second one, so
        // the map keeps one entry, of type 4.
        state.setMarker("lamp", 4, 1, false);
        state.startAnimation("lamp", 1, true, 7);
    });
    ASSERT_EQ(state.markerStates().size(), 1u);
    EXPECT_EQ(state.markerStates().at("lamp").type, 4);
    // startAnimation takes no end frame; the record gets 2000000000 in its place, a number far
    // beyond the animation's 10 frames.
    EXPECT_EQ(state.animationStates().at("lamp").frameEnd, 2000000000);
    ASSERT_NE(anim("lamp"), nullptr);

    quietly([&] { state.removeObject("lamp"); });
    EXPECT_EQ(state.animationStates().count("lamp"), 0u);
    // removeObject drops the animation's record but leaves the marker recorded under the same
    // name.
    EXPECT_EQ(state.markerStates().count("lamp"), 1u);
    // Accepts either outcome, the animation gone from the panorama or still listed but unloaded.
    EXPECT_FALSE(anim("lamp") && anim("lamp")->loaded);

    // The room has no "door" or "safe", so these two calls leave nothing but records.
    state.putObject("door", false, 1);
    state.showAnimationFrame("safe", 5, true, 2);
    EXPECT_EQ(state.animationStates().at("door").frameEnd, 1);
    EXPECT_EQ(state.animationStates().at("safe").frameStart, 5);
    // A single frame is recorded as a range whose end is one past it: frame 5 becomes 5 to 6.
    EXPECT_EQ(state.animationStates().at("safe").frameEnd, 6);
    state.clear();
    EXPECT_TRUE(state.markerStates().empty());
    EXPECT_TRUE(state.animationStates().empty());
}

TEST_F(KaGlobalWarpTest, TheSavedElementIsInByteWiseNameOrderAndReadsBackTheSame)
{
    // Without a panorama the records are only made.
    state.setMarker("b", 1, 2, true);
    state.setMarker("B", -1, 0, false);
    // The name starts with byte 0xE9, which sorts last only if bytes compare as unsigned; as a
    // signed char it would be -23 and come first.
    state.setMarker("\xe9t\xe9", 6, 0, true);
    state.setMarker("ab", 2, 1, false);
    state.setMarker("a", 3, 0, true);
    state.setAnimation("lamp", -1, -1, 0, true, 255);
    state.setAnimation("Lamp", 3, 0, 2000000000, false, 0);
    state.setAnimation("lamp2", 0, 7, 8, true, 128);

    // Upper case comes before lower case (0x42 for "B", 0x61 for "a"), and a name comes before a
    // longer one it begins: "a" before "ab", "lamp" before "lamp2". The 0xE9 bytes are written as
    // they are, not as character references.
    const std::string expected =
        "<KaGlobalWarp><Markers>"
        "<Marker name=\"B\" type=\"-1\" id=\"0\" visible=\"0\" />"
        "<Marker name=\"a\" type=\"3\" id=\"0\" visible=\"1\" />"
        "<Marker name=\"ab\" type=\"2\" id=\"1\" visible=\"0\" />"
        "<Marker name=\"b\" type=\"1\" id=\"2\" visible=\"1\" />"
        "<Marker name=\"\xe9t\xe9\" type=\"6\" id=\"0\" visible=\"1\" />"
        "</Markers><Animations>"
        "<Animation name=\"Lamp\" loopNum=\"3\" frameStart=\"0\" frameEnd=\"2000000000\" pickable=\"0\" "
        "pickAlphaMin=\"0\" />"
        "<Animation name=\"lamp\" loopNum=\"-1\" frameStart=\"-1\" frameEnd=\"0\" pickable=\"1\" "
        "pickAlphaMin=\"255\" />"
        "<Animation name=\"lamp2\" loopNum=\"0\" frameStart=\"7\" frameEnd=\"8\" pickable=\"1\" "
        "pickAlphaMin=\"128\" />"
        "</Animations></KaGlobalWarp>";
    const std::string first = saved();
    EXPECT_EQ(first, expected);

    KaGlobalWarp3 other;
    // Loading must replace the records, not add to them; if this one survived, the second print
    // would contain "stale" and differ from the first.
    other.setMarker("stale", 1, 1, true);
    TiXmlDocument document;
    // The document stays in a variable because the element passed to load belongs to it.
    state.save(&document);
    other.load(document.FirstChildElement("KaGlobalWarp"));
    TiXmlDocument again;
    other.save(&again);
    EXPECT_EQ(printed(again), first);

    // Empty records still write both children.
    state.clear();
    EXPECT_EQ(saved(), "<KaGlobalWarp><Markers /><Animations /></KaGlobalWarp>");
}

// Numbers too large for an int stop at its maximum, while pickAlphaMin keeps only its low 8 bits,
// so the two kinds of excess end differently.
TEST_F(KaGlobalWarpTest, ReadingClampsValuesAndTheFirstEntryOfANameWins)
{
    state.setMarker("stale", 1, 1, true);
    ASSERT_TRUE(loadText("<KaGlobalWarp>"
                         "<Markers><Marker name=\"m\" type=\"2\" id=\"3\" visible=\"2\"/>"
                         "<Marker name=\"m\" type=\"9\" id=\"9\" visible=\"1\"/>"
                         "<Marker name=\"v\" visible=\"1\"/><Other name=\"o\"/><Marker type=\"x\"/></Markers>"
                         "<!-- ignored --><Unknown/>"
                         "<Animations><Animation name=\"a\" loopNum=\"-1\" frameStart=\"-2\" frameEnd=\"0\" "
                         "pickable=\"2\" pickAlphaMin=\"300\"/>"
                         "<Animation name=\"b\" pickable=\"1\" pickAlphaMin=\"-1\"/>"
                         "<Animation name=\"c\" frameEnd=\"99999999999\"/></Animations>"
                         "</KaGlobalWarp>"));
    const KaGlobalWarp3::MarkerMap& markers = state.markerStates();
    // The entries are "m", "v" and the marker without a name. The second "m" loses to the first,
    // the element called Other is skipped, and "stale" was dropped by the load.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers.count("stale"), 0u);
    const KaGlobalWarp3::MarkerState& m = markers.at("m");
    EXPECT_EQ(m.type, 2);
    EXPECT_EQ(m.index, 3);
    // The text holds visible="2": only 1 counts as true, and the same goes for pickable below.
    EXPECT_FALSE(m.visible);
    // Absent numbers read as 0.
    EXPECT_EQ(markers.at("v").type, 0);
    EXPECT_TRUE(markers.at("v").visible);
    // This marker's type is "x", which is no number and reads as 0 like an absent one.
    EXPECT_EQ(markers.at("").type, 0);

    const KaGlobalWarp3::AnimationMap& anims = state.animationStates();
    ASSERT_EQ(anims.size(), 3u);
    // 300 - 256 = 44.
    EXPECT_EQ(anims.at("a").pickAlphaMin, 44);
    EXPECT_FALSE(anims.at("a").pickable);
    EXPECT_EQ(anims.at("a").frameStart, -2);
    // -1 wraps to 255, the highest alpha there is.
    EXPECT_EQ(anims.at("b").pickAlphaMin, 255);
    EXPECT_TRUE(anims.at("b").pickable);
    EXPECT_EQ(anims.at("b").loopNum, 0);
    // 99999999999 does not fit in 32 bits and becomes the largest int.
    EXPECT_EQ(anims.at("c").frameEnd, 2147483647);

    // No element: both records empty.
    state.load(nullptr);
    EXPECT_TRUE(state.markerStates().empty());
    EXPECT_TRUE(state.animationStates().empty());
}
