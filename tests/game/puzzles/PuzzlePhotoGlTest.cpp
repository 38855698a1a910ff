// The viewfinder on a window of its own with the test clock: the flash's
// alphas every 10 ms, the buttons disabled for that quarter second, the
// shot's yaw and pitch, the quit request that waits for the next shot, the
// bag's button hidden then shown, and a viewfinder closed during a flash
// that takes no photo when it opens again.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "PuzzleGlFixture.h"
#include "puzzles/PuzzlePhoto.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

const char* const kPhotoScript = "KaLayout{name = 'PuzzlePhoto', sizeType = Percent, size = {1, 1},\n"
                                 "  KaButtonLayout{name = 'photo'}, KaButtonLayout{name = 'quit'},\n"
                                 "  KaSpriteLayout{name = 'flash', color = {250, 240, 230, 0}, visible = false}}\n";

// The shots and the closings, in the order the script hears of them.
const char* const kShotScript =
    "function PuzzlePhotoCoords(yaw, pitch) calls = calls .. string.format('Coords %g %g;', yaw, pitch) end\n"
    "function PuzzlePhotoExit() calls = calls .. 'Exit;' end\n";

class PuzzlePhotoGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        katest::writeFile(work + "Puzzles/PuzzlePhoto/PuzzlePhoto.lua", kPhotoScript);
        camera = attach(new PuzzlePhoto(context), &PuzzlePhoto::quit);
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kShotScript), 0);
    }

    void enter()
    {
        quietly([&] { camera->enter(); });
    }
    KaSpriteLayout* flash() { return camera->gui.spriteLayout("flash"); }

    PuzzlePhoto* camera = nullptr;
};

TEST_F(PuzzlePhotoGlTest, AShotFlashesWhiteFadingByTenEveryTenMillisecondsThenReportsTheView)
{
    enter();
    ASSERT_TRUE(camera->isRunning());
    EXPECT_EQ(camera->name(), "puzzlePhoto");
    EXPECT_EQ(context.calls, (std::vector<std::string>{"setCursor 2D/arrow6.png", "setInventoryButtonVisible 0"}));
    ASSERT_NE(flash(), nullptr);
    context.yaw = -30.0f;
    context.pitch = 12.5f;
    // Aimed a moment: the flash's clock runs.
    run(10);

    ASSERT_TRUE(click(camera->gui, "photo"));
    EXPECT_TRUE(flash()->visible());
    const KaColor white = flash()->color();
    EXPECT_EQ(white.a, 255);
    EXPECT_EQ(white.r, 250);
    EXPECT_EQ(white.b, 230);
    std::vector<int> alphas;
    std::string log;
    for (int frame = 0; frame < 40 && flash()->visible(); ++frame) {
        // Neither button takes a click while the flash fades.
        EXPECT_FALSE(click(camera->gui, "photo"));
        EXPECT_FALSE(click(camera->gui, "quit"));
        log += run(10);
        if (flash()->visible())
            alphas.push_back(flash()->color().a);
    }
    std::vector<int> expected;
    for (int a = 245; a >= 15; a -= 10)
        expected.push_back(a);
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(flash()->color().a, 15);
    EXPECT_EQ(scriptCalls(), "Coords 330 12.5;");
    EXPECT_NE(log.find("[PuzzlePhoto] onPhoto - coords: 330.000000 x 12.500000\n"), std::string::npos) << log;
    // Aiming again.
    EXPECT_EQ(camera->gui.buttonLayout("photo")->state(), KaButtonLayout::Up);
    EXPECT_EQ(camera->gui.buttonLayout("quit")->state(), KaButtonLayout::Up);
    EXPECT_TRUE(camera->isRunning());
    run(500);
    EXPECT_EQ(scriptCalls(), "Coords 330 12.5;");
}

TEST_F(PuzzlePhotoGlTest, TheYawIsReportedInWholeDegreesFrom0To359AndThePitchAsItIs)
{
    struct Case
    {
        float yaw;
        int reported;
    };
    const Case cases[] = {{-30.0f, 330}, {359.9f, 359}, {0.0f, 0}, {-0.5f, 359}, {-359.9f, 0}, {180.7f, 180},
                          {-90.0f, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_EQ(PuzzlePhoto::photoYaw(c.yaw), c.reported);
    }

    enter();
    context.yaw = 359.9f;
    context.pitch = -54.25f;
    ASSERT_TRUE(click(camera->gui, "photo"));
    run(300);
    EXPECT_EQ(scriptCalls(), "Coords 359 -54.25;");
}

TEST_F(PuzzlePhotoGlTest, AQuitRequestWaitsForTheNextShotAndTheBagsButtonComesBack)
{
    enter();
    camera->quitPending = true;
    run(500);
    EXPECT_TRUE(camera->isRunning());
    EXPECT_EQ(scriptCalls(), "");

    ASSERT_TRUE(click(camera->gui, "photo"));
    run(300);
    EXPECT_EQ(scriptCalls(), "Coords 0 0;Exit;");
    EXPECT_FALSE(camera->isRunning());
    EXPECT_EQ(context.calls.back(), "setInventoryButtonVisible 1");
    EXPECT_TRUE(camera->flashTimer.stopped);

    // A new start clears the request; "quit" closes at once.
    enter();
    EXPECT_FALSE(camera->quitPending);
    ASSERT_TRUE(click(camera->gui, "photo"));
    run(300);
    EXPECT_TRUE(camera->isRunning());
    ASSERT_TRUE(click(camera->gui, "quit"));
    EXPECT_FALSE(camera->isRunning());
    EXPECT_EQ(scriptCalls(), "Coords 0 0;Exit;Coords 0 0;Exit;");
    // Closed, a quit calls nothing.
    camera->quit();
    EXPECT_EQ(scriptCalls(), "Coords 0 0;Exit;Coords 0 0;Exit;");
}

TEST_F(PuzzlePhotoGlTest, ClosedDuringAFlashItTakesNoPhotoWhenItOpensAgain)
{
    enter();
    ASSERT_TRUE(click(camera->gui, "photo"));
    run(100);
    camera->quit();
    EXPECT_EQ(scriptCalls(), "Exit;");
    run(500);
    enter();
    run(500);
    EXPECT_EQ(scriptCalls(), "Exit;");
    EXPECT_FALSE(flash()->visible());

    // Up while it is up: one viewfinder, the flash untouched.
    const std::string log = katest::capturedStdout([&] { camera->enter(); });
    EXPECT_NE(log.find("[PuzzlePhoto] enter - the viewfinder is up already\n"), std::string::npos) << log;
}

TEST_F(PuzzlePhotoGlTest, WithoutAFlashTheShotEndsAtOnceAndWithoutARootItStaysClosed)
{
    katest::writeFile(work + "Puzzles/PuzzlePhoto/PuzzlePhoto.lua",
                      "KaLayout{name = 'PuzzlePhoto', KaButtonLayout{name = 'photo'}, KaButtonLayout{name = 'quit'}}\n");
    enter();
    ASSERT_TRUE(camera->isRunning());
    ASSERT_TRUE(click(camera->gui, "photo"));
    const std::string log = run(20);
    EXPECT_NE(log.find("[PuzzlePhoto] onPhoto - coords:"), std::string::npos) << log;
    EXPECT_EQ(camera->gui.buttonLayout("photo")->state(), KaButtonLayout::Up);

    // No root: closed again, the bag's button and the markers untouched.
    katest::writeFile(work + "Puzzles/PuzzlePhoto/PuzzlePhoto.lua", "KaLayout{name = 'somethingElse'}\n");
    camera->quit();
    context.calls.clear();
    enter();
    EXPECT_FALSE(camera->isRunning());
    EXPECT_EQ(context.calls, std::vector<std::string>{"setCursor 2D/arrow6.png"});
}

} // namespace
