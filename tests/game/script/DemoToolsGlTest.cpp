// The torch and the sprayer on the demo: their script functions and
// arguments, the in-game screen leaving and taking them back, the sprayer
// at the warp's left presses, and the dark corridor played through: the
// torch flickers out, a spray on the wall shows the sign, each told in a
// line of the dialog box, the wall bears a marker, and the save keeps the
// corridor's globals.
#include <string>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "KaTestText.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaMarker3.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleTorche.h"

namespace {

using katest::GameHarness;

const char* const kSprayCount = "sprays = 0\n"
                                "function OnPulverisateur() sprays = sprays + 1 end\n";

class DemoToolsGlTest : public katest::DemoGameApiTest
{
protected:
    void SetUp() override
    {
        DemoGameApiTest::SetUp();
        if (HasFatalFailure())
            return;
        const KaVector3f32 size = KaMainWindow::instance()->size();
        width = int(size.x);
        height = int(size.y);
    }

    static bool runLua(const char* chunk) { return luaL_dostring(warp().scriptContext.luaState(), chunk) == 0; }
    static double number(const char* name) { return warp().scriptContext.global(name).toDouble(); }
    static bool flag(const char* name)
    {
        bool value = false;
        return warp().scriptContext.getGlobalBool(name, value) && value;
    }
    static std::string torchPicture()
    {
        KaSpriteLayout* sprite = warp().puzzle<PuzzleTorche>().gui.spriteLayout("spriteTorche");
        return sprite ? sprite->surface->path().c_str() : "";
    }
    // The line the dialog box shows, as read; "(none)" without the box.
    static std::string dialogText()
    {
        KaITextLayout* box = warp().dialog.gui.loaded ? warp().dialog.gui.textLayout("text") : nullptr;
        return box ? katest::plainText(box->text().c_str()) : "(none)";
    }
    // The line spoken and its box gone: the clicks reach the room again.
    bool lineOver()
    {
        return game->until([] { return !warp().dialog.isBoxUp() && !warp().dialog.isSliding(); }, 30000000);
    }
    static KaSpriteLayout* spray() { return warp().puzzle<PuzzlePulverisateur>().gui.spriteLayout("pulverisateur"); }
    // Index of the child in "inGame"; -1 when it is not one.
    static int placeInGame(KaI3DObject2* child)
    {
        KaILayout* inGame = warp().inGameGui.layout("inGame");
        KaArray<KaI3DObject2*>& children = dynamic_cast<KaLayout*>(inGame)->children();
        for (unsigned int i = 0; i < children.size(); ++i)
            if (children[i] == child)
                return int(i);
        return -1;
    }
    // A left click in the panorama at that window pixel, the pointer held
    // still first so that the press turns no view.
    void clickAt(int x, int y)
    {
        game->moveMouse(x, y);
        EXPECT_TRUE(game->run(100000));
        game->pressMouse(x, y);
        game->releaseMouse(x, y);
    }
    // The marker's button of that name, the view turned to where it shows.
    KaLayout* markerInView(const char* name)
    {
        for (float yaw = 0.0f; yaw < 360.0f; yaw += 45.0f) {
            warp().setPitch(0.0f);
            warp().setYaw(yaw);
            EXPECT_TRUE(game->step());
            KaMarker3* marker = warp().globalWarp.markerByName(name);
            if (!marker || !marker->button || !marker->button->worldVisible())
                continue;
            const KaVector2s32 at = game->centre(marker->button);
            if (at.x > 0 && at.y > 0 && at.x < width && at.y < height)
                return marker->button;
        }
        return nullptr;
    }
    // A window pixel, level and straight ahead, on the object of that name.
    KaVector2s32 pointOn(const char* name)
    {
        warp().setPitch(0.0f);
        warp().setYaw(0.0f);
        EXPECT_TRUE(game->step());
        for (int x = 8; x < width; x += 8) {
            game->moveMouse(x, height / 2);
            if (warp().globalWarp.pickedObjectName() == name)
                return KaVector2s32(x, height / 2);
        }
        return KaVector2s32(-1, -1);
    }

    int width = 0;
    int height = 0;
};

TEST_F(DemoToolsGlTest, TheTorchFunctionsPickThePictureAndTheStopFunctionItsWay)
{
    struct Case
    {
        const char* call;
        const char* picture;
    };
    const Case cases[] = {{"PuzzleTorcheStart()", "Puzzles/PuzzleTorche/torch.png"},
                          {"PuzzleTorcheStart(true)", "Puzzles/PuzzleTorche/torch.png"},
                          {"PuzzleTorcheStart(false)", "Puzzles/PuzzleTorche/nightmare.png"},
                          {"PuzzleTorcheStart(nil)", "Puzzles/PuzzleTorche/nightmare.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(runLua(c.call));
        ASSERT_TRUE(warp().puzzle<PuzzleTorche>().isRunning());
        EXPECT_EQ(torchPicture(), c.picture);
        EXPECT_EQ(warp().puzzle<PuzzleTorche>().parent(), warp().inGameGui.layout("inGame"));
        // The script starts the steps.
        EXPECT_FALSE(warp().puzzle<PuzzleTorche>().stepTimer.alarmArmed);
        ASSERT_TRUE(runLua("PuzzleTorcheStop(true)"));
        EXPECT_TRUE(warp().puzzle<PuzzleTorche>().stepTimer.alarmArmed);
        ASSERT_TRUE(runLua("PuzzleTorcheStop()"));
        EXPECT_FALSE(warp().puzzle<PuzzleTorche>().isRunning());
        EXPECT_FALSE(warp().puzzle<PuzzleTorche>().stepTimer.alarmArmed);
    }
    // Arguments of the wrong type are the script's error.
    for (const char* call : {"ok, message = pcall(PuzzleTorcheStart, 1)", "ok, message = pcall(PuzzleTorcheStop, 'x')",
                             "ok, message = pcall(PulverisateurStart, true)",
                             "ok, message = pcall(PulverisateurStop, 1)"}) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(runLua(call));
        EXPECT_FALSE(flag("ok"));
        EXPECT_NE(std::string(warp().scriptContext.global("message").toString().c_str()).find("error in function"),
                  std::string::npos);
    }
    EXPECT_FALSE(warp().puzzle<PuzzleTorche>().isRunning());
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().isRunning());
}

TEST_F(DemoToolsGlTest, TheInGameScreenTakesBothToolsDownAndBackUnderTheBagsButton)
{
    KaI3DObject2* bagButton = warp().inGameGui.buttonLayout("inventoryButton");
    ASSERT_GE(placeInGame(&warp().puzzle<PuzzleTorche>()), 0);
    EXPECT_EQ(placeInGame(&warp().puzzle<PuzzleTorche>()) + 1, placeInGame(bagButton));
    EXPECT_EQ(warp().puzzle<PuzzlePulverisateur>().parent(), warp().inGameGui.layout("puzzleLayout"));

    ASSERT_TRUE(runLua("PuzzleTorcheStart() PuzzleTorcheStop(true) PulverisateurStart()"));
    ASSERT_TRUE(warp().puzzle<PuzzleTorche>().isRunning());
    ASSERT_TRUE(warp().puzzle<PuzzlePulverisateur>().isRunning());
    EXPECT_FALSE(warp().isScreenFree(false));
    EXPECT_FALSE(warp().isScreenFree(true));

    warp().unloadInGameGui();
    EXPECT_FALSE(warp().puzzle<PuzzleTorche>().isRunning());
    EXPECT_FALSE(warp().puzzle<PuzzleTorche>().stepTimer.alarmArmed);
    EXPECT_EQ(warp().puzzle<PuzzleTorche>().parent(), nullptr);
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().isRunning());
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().visible());
    EXPECT_EQ(warp().puzzle<PuzzlePulverisateur>().parent(), nullptr);

    ASSERT_TRUE(warp().loadInGameGui(false, false));
    bagButton = warp().inGameGui.buttonLayout("inventoryButton");
    EXPECT_EQ(placeInGame(&warp().puzzle<PuzzleTorche>()) + 1, placeInGame(bagButton));
    EXPECT_EQ(warp().puzzle<PuzzlePulverisateur>().parent(), warp().inGameGui.layout("puzzleLayout"));
    EXPECT_FALSE(warp().puzzle<PuzzleTorche>().isRunning());
}

TEST_F(DemoToolsGlTest, TheSprayerSpraysOnceAtTheLeftPressAndANewGameSwitchesItOff)
{
    ASSERT_TRUE(runLua(kSprayCount));
    // Off, a press sprays nothing.
    clickAt(width / 2, height / 2);
    ASSERT_TRUE(runLua("PulverisateurStart()"));
    ASSERT_TRUE(warp().puzzle<PuzzlePulverisateur>().visible());
    EXPECT_FALSE(warp().isScreenFree(false));

    // Two quick clicks: one spray, one call, at the first click's point.
    clickAt(width / 4, height / 4);
    EXPECT_TRUE(GameHarness::soundStarted("Puzzles/PuzzlePulverisateur/spray.ogg"));
    ASSERT_TRUE(warp().puzzle<PuzzlePulverisateur>().spraying());
    clickAt(width * 3 / 4, height * 3 / 4);
    ASSERT_NE(spray(), nullptr);
    EXPECT_NEAR(spray()->userPosition().x, 0.25f, 0.02f);
    EXPECT_NEAR(spray()->userPosition().y, 0.25f, 0.02f);
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(number("sprays"), 1.0);
    EXPECT_FALSE(spray()->visible());

    // The right button does not spray.
    game->pressMouse(width / 2, height / 2, 3);
    game->releaseMouse(width / 2, height / 2, 3);
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().spraying());

    // Switched off during a spray: no call.
    clickAt(width / 2, height / 2);
    ASSERT_TRUE(warp().puzzle<PuzzlePulverisateur>().spraying());
    ASSERT_TRUE(runLua("PulverisateurStop()"));
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().visible());
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(number("sprays"), 1.0);

    // On when a new game starts: off in it, and its presses spray nothing.
    ASSERT_TRUE(runLua("PulverisateurStart()"));
    ASSERT_TRUE(game->startNewGame());
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().isRunning());
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().visible());
    ASSERT_TRUE(runLua(kSprayCount));
    clickAt(width / 2, height / 2);
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(number("sprays"), 0.0);
}

TEST_F(DemoToolsGlTest, TheCorridorsTorchFlickersOutAndASprayOnTheWallShowsTheSign)
{
    ASSERT_TRUE(runLua("ChangeWarp('3D/Garden.wp')"));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Garden.wp");
    KaLayout* door = markerInView("3D\\Corridor");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(game->click(door));
    ASSERT_TRUE(game->run(300000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Corridor.wp");
    // The torch is up, its mask first.
    ASSERT_TRUE(warp().puzzle<PuzzleTorche>().isRunning());
    EXPECT_TRUE(game->shows("cache"));
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().isRunning());

    // 2.55 s of steps, then the exit hands the sprayer over.
    ASSERT_TRUE(game->run(3000000));
    EXPECT_NE(game->log().find("[Corridor] the torch is out, run 1\n"), std::string::npos) << game->log();
    EXPECT_FALSE(warp().puzzle<PuzzleTorche>().isRunning());
    ASSERT_TRUE(warp().puzzle<PuzzlePulverisateur>().isRunning());
    // A line says the torch is out and what the sprayer does.
    EXPECT_EQ(dialogText(), "The torch has burnt out, but I have my spray can of luminous paint: a click sprays it.");
    ASSERT_TRUE(lineOver());
    // The wall that takes the sprays bears a marker.
    EXPECT_NE(markerInView("wall"), nullptr);

    // A spray beside the wall shows nothing; one on it, the sign, and a
    // line says so.
    ASSERT_GE(pointOn("wall").x, 0);
    warp().setYaw(90.0f);
    clickAt(width / 2, height / 4);
    ASSERT_TRUE(game->run(800000));
    EXPECT_EQ(number("sprays"), 1.0);
    EXPECT_FALSE(flag("signShown"));
    const KaVector2s32 wall = pointOn("wall");
    ASSERT_GE(wall.x, 0);
    clickAt(wall.x, wall.y);
    ASSERT_TRUE(game->run(800000));
    EXPECT_EQ(number("sprays"), 2.0);
    EXPECT_TRUE(flag("signShown"));
    EXPECT_NE(game->log().find("[Corridor] a sign shows on the wall\n"), std::string::npos);
    EXPECT_EQ(dialogText(), "The paint shows EXIT on the wall: the way on is the door on the left.");
    ASSERT_TRUE(lineOver());

    // The save keeps the globals; a load, as the load page runs it, brings
    // them back with the sprayer off and the torch up again.
    warp().saveAs("0.xml");
    const std::string save = game->saveFile("Profile1/0.xml");
    EXPECT_NE(save.find("<Boolean name=\"signShown\" value=\"1\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Number name=\"torchRuns\" value=\"1\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Number name=\"sprays\" value=\"2\" />"), std::string::npos) << save;
    ASSERT_TRUE(runLua("signShown = false sprays = 0"));
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    ASSERT_TRUE(warp().load("0.xml"));
    ASSERT_TRUE(game->run(300000));
    EXPECT_TRUE(flag("signShown"));
    EXPECT_EQ(number("sprays"), 2.0);
    EXPECT_FALSE(warp().puzzle<PuzzlePulverisateur>().isRunning());
    EXPECT_TRUE(warp().puzzle<PuzzleTorche>().isRunning());
}

} // namespace
