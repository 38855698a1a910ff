// The terrace played on the demo: reached through the garden's door, it
// opens the compass, whose needle follows the view and whose rose turns
// under a drag; the camera on its tripod opens the viewfinder (markers and
// the bag's button hidden), a shot beside the lighthouse is only counted,
// a shot of it closes the camera; the rose's angle is in the saved game. A
// game left during a flash puts the camera away once and takes no shot in
// the next one. The viewfinder says what to shoot; a shot that misses says
// it caught nothing, and the lighthouse caught is said once the camera is
// put away.
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzlePhoto.h"

namespace {

class DemoTerraceGlTest : public katest::DemoScriptTest
{
protected:
    bool enterTerrace()
    {
        return jumpTo("Garden", false) && walkInto("Terrace", false);
    }

    double number(const char* name) { return warp().scriptContext.global(name).toDouble(); }

    // The view turned as a player leaves it, one frame drawn.
    bool look(float yaw, float pitch)
    {
        warp().setYaw(yaw);
        warp().setPitch(pitch);
        return game->step();
    }
    // The garden's door, the view turned to it.
    bool doorShown()
    {
        if (!look(180.0f, 0.0f))
            return false;
        KaMarker3* marker = warp().globalWarp.markerByName("3D\\Garden");
        return marker && marker->button && marker->button->worldVisible();
    }
    std::string savedCompass()
    {
        warp().saveAs("0.xml");
        const std::string save = game->saveFile("Profile1/0.xml");
        const size_t at = save.find("<PuzzleBoussole ");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("/>", at) + 2 - at);
    }
};

TEST_F(DemoTerraceGlTest, TheCompassFollowsTheViewAndTheLighthouseIsPhotographed)
{
    ASSERT_TRUE(enterTerrace()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    PuzzleBoussole& compass = warp().puzzle<PuzzleBoussole>();
    ASSERT_TRUE(compass.isRunning());
    EXPECT_TRUE(game->shows("needle"));
    EXPECT_EQ(compass.northAngle, -90);
    // The player still turns the view, the compass up.
    EXPECT_TRUE(warp().inGame);

    // The needle turns with the view: a quarter turn right of north when
    // the view faces west, straight up when it faces the lighthouse.
    KaILayout* needle = compass.gui.layout("needle");
    ASSERT_NE(needle, nullptr);
    for (float yaw : {0.0f, -90.0f}) {
        SCOPED_TRACE(yaw);
        ASSERT_TRUE(look(yaw, 0.0f));
        const KaQuaternion expected = PuzzleBoussole::rotationOf(yaw + 90.0f);
        EXPECT_NEAR(needle->rotation().z, expected.z, 1e-5f);
        EXPECT_NEAR(needle->rotation().w, expected.w, 1e-5f);
    }

    // The rose dragged a quarter turn clockwise, from its top to its right.
    KaLayout* rose = game->layout("boussole");
    ASSERT_NE(rose, nullptr);
    const KaVector2s32 centre = game->centre(rose);
    const int r = int(rose->size().y / 3.0f);
    const float yawBefore = warp().yaw;
    game->moveMouse(centre.x, centre.y - r);
    game->pressMouse(centre.x, centre.y - r);
    ASSERT_TRUE(compass.dragging);
    for (int i = 1; i <= 6; ++i) {
        const double a = 3.14159265358979 / 2.0 * i / 6.0;
        game->moveMouse(centre.x + int(std::lround(r * std::sin(a))), centre.y - int(std::lround(r * std::cos(a))));
    }
    game->releaseMouse(centre.x + r, centre.y);
    EXPECT_FALSE(compass.dragging);
    EXPECT_NEAR(compass.dialAngle, 90, 2);
    // The press was the rose's, not the view's.
    EXPECT_EQ(warp().yaw, yawBefore);

    // The camera on its tripod.
    const double before = number("photoShots");
    ASSERT_TRUE(doorShown());
    ASSERT_TRUE(game->shows("inventoryButton"));
    ASSERT_TRUE(katest::clickWarpObject(*game, "camera", {0.0f, 10.0f, -10.0f}, {-20.0f, -30.0f, -10.0f}));
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->shows("photo"));
    EXPECT_FALSE(doorShown());
    EXPECT_FALSE(game->shows("inventoryButton"));
    EXPECT_FALSE(warp().isScreenFree(false));

    // A shot of the sea: counted, the camera stays.
    ASSERT_TRUE(look(-20.0f, 0.0f));
    ASSERT_TRUE(game->click("photo"));
    EXPECT_TRUE(game->shows("flash"));
    ASSERT_TRUE(game->run(400000));
    EXPECT_FALSE(game->shows("flash"));
    EXPECT_EQ(number("photoShots"), before + 1);
    EXPECT_FALSE(global("lighthousePhotographed"));
    EXPECT_TRUE(game->shows("photo"));
    EXPECT_NE(game->log().find("[Terrace] a shot at 340 x 0.0"), std::string::npos);

    // The lighthouse, the compass still up: the camera is put away after.
    ASSERT_TRUE(look(-88.0f, 6.0f));
    ASSERT_TRUE(game->click("photo"));
    ASSERT_TRUE(game->run(400000));
    EXPECT_TRUE(global("lighthousePhotographed"));
    EXPECT_EQ(number("cameraPutAway"), 1.0);
    EXPECT_FALSE(warp().puzzle<PuzzlePhoto>().isRunning());
    // The markers back as the option has them.
    EXPECT_EQ(doorShown(), app().options().markers);
    EXPECT_TRUE(game->shows("inventoryButton"));
    EXPECT_TRUE(compass.isRunning());
    // The line that says so, read to its end.
    ASSERT_TRUE(game->until([] { return !warp().dialog.isLockButtonVisible(); }));

    // The rose's angle is saved, and the compass goes with the terrace.
    const std::string saved = savedCompass();
    EXPECT_NE(saved.find("angle=\"" + std::to_string(compass.dialAngle) + "\""), std::string::npos) << saved;
    ASSERT_TRUE(jumpTo("Garden", false));
    EXPECT_FALSE(compass.isRunning());
    EXPECT_FALSE(game->shows("needle"));
    EXPECT_TRUE(warp().isScreenFree(false));
}

TEST_F(DemoTerraceGlTest, TheViewfinderSaysWhatToShootAndEachShotSaysWhatItCaught)
{
    ASSERT_TRUE(enterTerrace());
    katest::PlayerGestures player(*game);
    ASSERT_TRUE(doorShown());
    ASSERT_TRUE(katest::clickWarpObject(*game, "camera", {0.0f, 10.0f, -10.0f}, {-20.0f, -30.0f, -10.0f}));
    ASSERT_TRUE(game->step());
    PuzzlePhoto& camera = warp().puzzle<PuzzlePhoto>();
    ASSERT_TRUE(camera.isRunning());
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const katest::ScreenRect screen{0.0f, 0.0f, window.x, window.y};
    const katest::ScreenRect rose = katest::screenRect(game->layout("boussole"));
    // Whole, readable, on the screen, clear of the compass and the buttons,
    // under nothing.
    auto readable = [&](const char* name) {
        SCOPED_TRACE(name);
        // The pointer rests on "quit", off the texts.
        const KaVector2s32 rest = game->centre(static_cast<KaLayout*>(camera.gui.buttonLayout("quit")));
        game->moveMouse(rest.x, rest.y);
        ASSERT_TRUE(game->step());
        KaLayout* layout = dynamic_cast<KaLayout*>(camera.gui.layout(name));
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(game->shows(name));
        const katest::ScreenRect box = katest::screenRect(layout);
        const katest::ScreenRect shown = katest::textRect(layout);
        ASSERT_FALSE(shown.empty());
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(layout);
        EXPECT_LE(float(text->textSize().y), box.bottom - box.top + 1.0f);
        EXPECT_GE(text->textSize().y, 14);
        EXPECT_TRUE(screen.contains(shown)) << shown;
        EXPECT_FALSE(shown.overlaps(rose)) << shown << " and the compass " << rose;
        for (const char* button : {"photo", "quit"})
            EXPECT_FALSE(shown.overlaps(katest::screenRect(camera.gui.buttonLayout(button)))) << button;
        const std::vector<std::string> over = katest::drawnOver(layout, shown);
        EXPECT_TRUE(over.empty()) << (over.empty() ? std::string() : over.front());
    };
    auto textOf = [&](const char* name) { return katest::plainText(camera.gui.textLayout(name)->text().c_str()); };

    // What to shoot, and where to find it.
    readable("rule");
    EXPECT_EQ(textOf("rule"), "Put the cross on the lighthouse, due north where the compass needle points, and press "
                              "the shutter.");
    EXPECT_FALSE(game->shows("resultText"));

    // The sea to the west, then the sky to the south: each says it caught
    // nothing, the line gone while the next flash lasts.
    const char* nothing = "Nothing of note in this picture: the lighthouse is not in it.";
    for (const KaVector3f32& aim : {KaVector3f32(-300.0f, 0.0f, -500.0f), KaVector3f32(-500.0f, 150.0f, 100.0f)}) {
        ASSERT_TRUE(player.lookAt(aim));
        ASSERT_TRUE(game->click("photo"));
        EXPECT_FALSE(game->shows("resultText"));
        ASSERT_TRUE(game->run(400000));
        readable("resultText");
        EXPECT_EQ(textOf("resultText"), nothing);
        EXPECT_TRUE(camera.isRunning());
    }
    EXPECT_FALSE(global("lighthousePhotographed"));

    // The lighthouse, the cross on its lamp at the top: the camera put
    // away, and a line in the dialog box says what the picture caught.
    ASSERT_TRUE(player.lookAt(KaVector3f32(500.0f, 300.0f, 0.0f), 0.02f));
    ASSERT_TRUE(game->click("photo"));
    ASSERT_TRUE(game->until([&] { return !camera.isRunning(); }));
    EXPECT_TRUE(global("lighthousePhotographed"));
    ASSERT_TRUE(game->until([&] { return game->shows("dialog"); }));
    EXPECT_EQ(dialogText(), "The lighthouse is in the picture. The camera is put away.");
    EXPECT_TRUE(game->until([] { return !warp().dialog.isLockButtonVisible(); }));
}

TEST_F(DemoTerraceGlTest, AGameLeftDuringAFlashPutsTheCameraAwayOnceAndTakesNoShotInTheNext)
{
    ASSERT_TRUE(enterTerrace());
    play("PuzzlePhotoStart() PuzzlePhotoQuit()");
    ASSERT_TRUE(warp().puzzle<PuzzlePhoto>().isRunning());
    // Asked while aiming, the camera waits for its shot.
    ASSERT_TRUE(game->run(300000));
    EXPECT_TRUE(warp().puzzle<PuzzlePhoto>().isRunning());
    // Up already: a second start is only logged.
    const std::string again = script("PuzzlePhotoStart()");
    EXPECT_NE(again.find("[PuzzlePhoto] enter - the viewfinder is up already\n"), std::string::npos) << again;
    ASSERT_TRUE(game->click("photo"));
    ASSERT_TRUE(game->run(100000));
    const size_t before = game->log().size();
    warp().unloadInGameGui();
    const std::string left = game->log().substr(before);
    EXPECT_NE(left.find("[Terrace] the camera is put away"), std::string::npos) << left;
    EXPECT_EQ(left.find("[Terrace] the camera is put away"), left.rfind("[Terrace] the camera is put away"));
    EXPECT_EQ(left.find("[Terrace] a shot"), std::string::npos) << left;
    EXPECT_FALSE(warp().puzzle<PuzzlePhoto>().isRunning());
    EXPECT_FALSE(warp().puzzle<PuzzleBoussole>().isRunning());

    // The next game: a compass that is closed, at 0, and a camera that
    // shoots only when told.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_EQ(warp().puzzle<PuzzleBoussole>().dialAngle, 0);
    EXPECT_FALSE(warp().puzzle<PuzzleBoussole>().visible());
    ASSERT_TRUE(warp().load("none.xml"));
    ASSERT_TRUE(enterTerrace());
    const size_t next = game->log().size();
    play("PuzzlePhotoStart()");
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(game->log().find("[Terrace] a shot", next), std::string::npos);
    EXPECT_TRUE(warp().puzzle<PuzzlePhoto>().isRunning());
    EXPECT_NE(savedCompass().find("angle=\"0\""), std::string::npos);
}

} // namespace
