// Markers of a panorama: their configuration by animation and exit, the
// panorama-wide show operations, their place on the screen and their clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"
#include "foundation/KaObject.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"

using katest::capturedStdout;
using katest::Hits;
using katest::quietly;
using katest::str;

namespace {

// A 200 x 200 window holding the marker layout, and a panorama of the same
// size looking at the centre of face 2 (z = -500) with a field of view of
// 90 degrees. The panorama has the animation "lamp" with two markers and an
// exit to "Hall" with one.
class KaMarkerTest : public katest::WarpTest
{
protected:
    void SetUp() override
    {
        WarpTest::SetUp();
        window = KaMainWindow::instance();
        window->setSize(KaVector3f32(200, 200, 0));
        input = KaInputMgr::instance();
        input->init();
        // A size of 1 x 1 in percent mode is the whole parent, so the layout matches the 200 x 200
        // viewport and a fraction of it is also a fraction of the window.
        layout.setSizeType(KaILayout::Percent);
        layout.setSize(KaVector3f32(1, 1, 0));
        window->addChild(&layout);
        warp = new KaWarp3();
        warp->init(&layout);
        warp->setViewport(KaVector2f32(200, 200));
        warp->setFieldOfView(90.0f);
        warp->onObjectHit.add(&hits, &Hits::hit);
        // The order of the add() calls gives lamp0 index 0, lamp1 index 1 and the exit's marker
        // index 2. lamp1 stands behind the viewer.
        lamp0 = add("lamp", KaVector3f32(0, 0, -500));
        lamp1 = add("lamp", KaVector3f32(0, 0, 500));
        KaWarp3::Exit exit;
        exit.name = "Exit_00";
        exit.targetPath = "3D\\Hall";
        // Read before the marker is added, so the current size, 2, is the index the next marker
        // will get. After add() it would be one too high.
        exit.markerIndex = int(warp->markers.size());
        // At 90 degrees the half width seen at a distance of 500 is 500, so x = 250 lies halfway
        // to the right edge: pixel 150 of 200.
        hall = add("Exit_00", KaVector3f32(250, 0, -500));
        warp->addExit(exit);
    }

    void TearDown() override
    {
        delete warp;
        KaObject::deletePendingObjects();
        // The window is shared between tests while the layout is a member of this fixture, so it
        // is taken out before the fixture is destroyed.
        window->removeChildren();
        input->init();
        WarpTest::TearDown();
    }

    // A marker as the scene description makes it: hidden, attached.
    KaMarker3* add(const char* anim, const KaVector3f32& position)
    {
        // createMarker stores the new marker's position in the panorama's array here, and that
        // index is what the animation keeps, not the pointer.
        unsigned int index = 0;
        KaMarker3* marker = warp->createMarker(index);
        marker->position = position;
        marker->visible = false;
        warp->addMarkerToAnim(anim, index);
        return marker;
    }

    void config(int type, const char* name, unsigned int index, bool visible)
    {
        quietly([&] { warp->configMarker(type, name, index, visible); });
    }

    // Projects each marker through the camera again. Tests call it after moving a marker or
    // turning the camera, before they look at the buttons.
    void place()
    {
        for (unsigned int i = 0; i < warp->markers.size(); ++i)
            warp->markers[i]->updateButton(*warp->camera);
    }

    // Asks the button, not the marker: marker->visible can be true while nothing is on the screen,
    // and a marker that was never configured may have no button.
    static bool shows(const KaMarker3* m) { return m->button && m->button->visible(); }

    KaMainWindow* window = nullptr;
    KaInputMgr* input = nullptr;
    KaLayout layout;
    KaWarp3* warp = nullptr;
    Hits hits;
    KaMarker3* lamp0 = nullptr;
    KaMarker3* lamp1 = nullptr;
    KaMarker3* hall = nullptr;
};

} // namespace

TEST_F(KaMarkerTest, ConfigReachesAnimationMarkersByIndexAndExitMarkersByWarp)
{
    // Buttons are made by the configuration, not together with the marker.
    EXPECT_EQ(lamp0->button, nullptr);
    config(3, "lamp", 1, true);
    EXPECT_EQ(lamp1->type, 3);
    EXPECT_EQ(str(lamp1->name), "lamp");
    EXPECT_TRUE(lamp1->visible);
    ASSERT_NE(lamp1->button, nullptr);
    EXPECT_EQ(lamp1->button->parent(), &layout);
    // The type selects the picture: its number becomes part of the file name.
    EXPECT_EQ(str(lamp1->visualPath()), "2D/Menus/InGame/Marker_3.anim");
    // Not shown until the panorama shows its markers.
    EXPECT_FALSE(shows(lamp1));
    EXPECT_EQ(lamp0->type, -1);

    // No animation is called "Hall", so the name is matched with the exit leading there. The index
    // 7 has no effect, since an exit has a single marker, and the name stored is the exit's full
    // target path.
    config(5, "Hall", 7, true);
    EXPECT_EQ(hall->type, 5);
    EXPECT_EQ(str(hall->name), "3D\\Hall");
    EXPECT_EQ(warp->markerByName("3D\\Hall"), hall);
    // The exit's marker through the animation named after the exit.
    config(4, "Exit_00", 0, true);
    EXPECT_EQ(str(hall->name), "Exit_00");

    // Type -1 hides and keeps the name; markerByName skips it.
    warp->setMarkersVisible(true);
    EXPECT_TRUE(shows(lamp1));
    // Visible is passed as true, yet type -1 wins and hides the marker.
    config(-1, "lamp", 1, true);
    EXPECT_FALSE(lamp1->visible);
    EXPECT_FALSE(shows(lamp1));
    EXPECT_EQ(str(lamp1->name), "lamp");
    EXPECT_EQ(warp->markerByName("lamp"), nullptr);

    // "lamp" has markers 0 and 1, so index 2 is refused with a message and neither of them
    // changes.
    const std::string log = capturedStdout([&] { warp->configMarker(3, "lamp", 2, true); });
    EXPECT_EQ(log, "[KaWarp3::configMarker: Unknown marker 2 on animation : lamp\n");
    EXPECT_EQ(lamp1->type, -1);
}

TEST_F(KaMarkerTest, IndicesThatOutliveTheirMarkersNameNothing)
{
    config(3, "lamp", 0, true);
    // After these two calls the marker array is empty, so the test does not touch lamp0, lamp1 or
    // hall from here on.
    warp->setInteractive(true, false);
    warp->setInteractive(false, true);
    EXPECT_EQ(warp->markers.size(), 0u);
    // The animation and the exit still hold indices 0, 1 and 2.
    const std::string log = capturedStdout([&] {
        // Three ways to a stored index: an animation, an exit found by its warp, and the animation
        // named after the exit. Each index must be compared with the size of the array before use.
        warp->configMarker(4, "lamp", 1, true);
        warp->configMarker(4, "Hall", 0, true);
        warp->configMarker(4, "Exit_00", 0, true);
    });
    EXPECT_NE(log.find("is gone"), std::string::npos) << log;
    EXPECT_EQ(warp->markerByName("lamp"), nullptr);
    // There is nothing to compare after these calls; going through the empty array and returning
    // is the result wanted.
    warp->showMarkers();
    warp->setMarkersOpacity(0.5f);
    warp->releaseMarkerButtons();
}

TEST_F(KaMarkerTest, ShowMarkersAfterHideMarkersShowsOnlyTypeSix)
{
    config(6, "lamp", 0, true);
    config(2, "lamp", 1, true);
    config(3, "Hall", 0, true);
    warp->showMarkers();
    EXPECT_TRUE(warp->markersShown);
    EXPECT_TRUE(shows(lamp0) && shows(lamp1) && shows(hall));

    warp->hideMarkers();
    EXPECT_FALSE(shows(lamp0) || shows(lamp1) || shows(hall));
    // Hiding takes the button off the screen but leaves this flag of the type 6 marker set.
    EXPECT_TRUE(lamp0->shown);

    warp->showMarkers();
    EXPECT_TRUE(lamp0->visible);
    EXPECT_TRUE(shows(lamp0));
    // The other types have lost their own visible flag as well, so showing the panorama's markers
    // again does not bring them back.
    EXPECT_FALSE(lamp1->visible || shows(lamp1));
    EXPECT_FALSE(hall->visible || shows(hall));

    // setMarkersVisible: every typed marker takes the value; untyped ones
    // keep their flag.
    config(-1, "lamp", 1, false);
    // Set by hand so that the call below has a flag it could wrongly clear; with type -1 the
    // marker counts as untyped.
    lamp1->visible = true;
    warp->setMarkersVisible(false);
    EXPECT_FALSE(warp->markersShown);
    EXPECT_FALSE(lamp0->visible || hall->visible);
    EXPECT_TRUE(lamp1->visible);
    EXPECT_FALSE(shows(lamp0) || shows(hall));
    warp->setMarkersVisible(true);
    // Unlike after hideMarkers(), a marker of type 3 comes back here, because setMarkersVisible
    // writes the flag in both directions.
    EXPECT_TRUE(shows(lamp0) && shows(hall));
}

TEST_F(KaMarkerTest, OpacityIsTheButtonsAlphaTruncated)
{
    config(2, "lamp", 0, true);
    config(2, "lamp", 1, true);
    // A distinct colour shows that the opacity replaces the alpha only; the red value must stay
    // 10.
    warp->setColor(KaColor(10, 20, 30, 255));
    struct Case
    {
        float value;
        uint8_t alpha;
    };
    // The value times 255 loses its fraction: 0.5 gives 127.5 and so 127, 0.999 gives 254.7 and so
    // 254. Nothing is clamped: 2.0 gives 510, whose low 8 bits are 254.
    const Case cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {0.999f, 254}, {2.0f, 254}};
    for (const Case& c : cases) {
        warp->setMarkersOpacity(c.value);
        for (KaMarker3* m : {lamp0, lamp1}) {
            EXPECT_EQ(m->color().a, c.alpha) << c.value;
            EXPECT_EQ(m->color().r, 10);
        }
    }
    // A marker without a button is left alone.
    EXPECT_EQ(hall->button, nullptr);
}

TEST_F(KaMarkerTest, ButtonsFollowTheProjectionAndHideBehindTheViewer)
{
    config(2, "lamp", 0, true);
    config(2, "lamp", 1, true);
    config(2, "Hall", 0, true);
    warp->showMarkers();
    struct Case
    {
        KaVector3f32 point;
        bool inFront;
        float x, y;
    };
    // With 90 degrees and a face at distance 500, the fraction across is 0.5 + x / 1000: x = 500
    // is the right edge. The vertical one is 0.5 - y / 1000, as screen positions grow downwards.
    // Points behind the viewer have no position to compare, so their zeros are not read.
    const Case cases[] = {
        {KaVector3f32(0, 0, -500), true, 0.5f, 0.5f},
        {KaVector3f32(500, 0, -500), true, 1.0f, 0.5f},
        {KaVector3f32(-500, 0, -500), true, 0.0f, 0.5f},
        {KaVector3f32(0, 500, -500), true, 0.5f, 0.0f},
        {KaVector3f32(0, -500, -500), true, 0.5f, 1.0f},
        {KaVector3f32(0, 0, 500), false, 0, 0},
        {KaVector3f32(300, 200, 400), false, 0, 0},
    };
    for (const Case& c : cases) {
        lamp0->position = c.point;
        place();
        ASSERT_NE(lamp0->button, nullptr);
        EXPECT_EQ(lamp0->button->visible(), c.inFront) << c.point.x << " " << c.point.y << " " << c.point.z;
        if (c.inFront) {
            const KaVector3f32 p = lamp0->button->userPosition();
            EXPECT_NEAR(p.x, c.x, 1e-3) << c.point.x << " " << c.point.y;
            EXPECT_NEAR(p.y, c.y, 1e-3) << c.point.x << " " << c.point.y;
            EXPECT_LE(p.z, 1.0f);
        }
    }
    // Half a turn about y: the marker behind comes in front and the other
    // goes.
    lamp0->position = KaVector3f32(0, 0, -500);
    place();
    EXPECT_TRUE(shows(lamp0));
    EXPECT_FALSE(shows(lamp1));
    // The components are x, y, z, w, and w = 0 means half a turn, here about y. The identity
    // further down has w = 1.
    warp->setCameraOrientation(KaQuaternion(0.0f, 1.0f, 0.0f, 0.0f));
    place();
    EXPECT_FALSE(shows(lamp0));
    EXPECT_TRUE(shows(lamp1));

    // A marker that is not visible keeps what its button last received.
    lamp1->visible = false;
    warp->setCameraOrientation(KaQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
    place();
    EXPECT_TRUE(shows(lamp1));
}

TEST_F(KaMarkerTest, AClickOnAMarkerIsAnObjectHitWithItsName)
{
    config(2, "lamp", 0, true);
    config(2, "Hall", 0, true);
    warp->showMarkers();
    // Sized before place(), so that the 20 x 20 buttons are positioned around their projected
    // points with their final size.
    for (KaMarker3* m : {lamp0, hall})
        m->button->setSize(KaVector3f32(20, 20, 0));
    place();
    struct Case
    {
        int x, y;
        std::vector<std::string> names;
    };
    // The lamp's button is centred on (100, 100) and covers 90 to 110, so (108, 92) is still
    // inside. The exit's is centred on x = 150 and starts at 140, which leaves (130, 100) between
    // the two.
    const Case cases[] = {
        {100, 100, {"lamp"}},
        {108, 92, {"lamp"}},
        {150, 100, {"3D\\Hall"}},
        {130, 100, {}},
    };
    for (const Case& c : cases) {
        // The list gathers hits across clicks, so it is emptied to check each click by itself.
        hits.names.clear();
        input->setWindowPosition(KaVector2s32(c.x, c.y), 0);
        input->setButtonState(true, 0);
        input->setButtonState(false, 0);
        EXPECT_EQ(hits.names, c.names) << c.x << ", " << c.y;
    }
    // Hidden markers take no click.
    warp->hideMarkers();
    hits.names.clear();
    input->setWindowPosition(KaVector2s32(100, 100), 0);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    EXPECT_TRUE(hits.names.empty());
}

TEST_F(KaMarkerTest, ReleasingTheButtonsPutsThemUpWithoutASignalAndCancelsTheClick)
{
    config(2, "lamp", 0, true);
    warp->showMarkers();
    KaButtonLayout* button = lamp0->button;
    button->setSize(KaVector3f32(20, 20, 0));
    place();
    input->setWindowPosition(KaVector2s32(100, 100), 0);
    input->setButtonState(true, 0);
    // Makes sure the press really reached the button; otherwise the Up state checked below would
    // prove nothing.
    ASSERT_EQ(button->state(), KaButtonLayout::Down);
    katest::Counter ups;
    // Connected while the button is down, so a signal sent by the forced release would be counted.
    button->onUpSignal.add(&ups, &katest::Counter::hit);
    warp->releaseMarkerButtons();
    EXPECT_EQ(button->state(), KaButtonLayout::Up);
    EXPECT_EQ(ups.calls, 0);
    // The pointer's own release arrives afterwards. The button is already up, so it no longer
    // completes a click and no object hit follows.
    input->setButtonState(false, 0);
    EXPECT_TRUE(hits.names.empty());
}
