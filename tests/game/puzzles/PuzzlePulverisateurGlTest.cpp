// The sprayer on a window of its own with the test clock: a spray and its
// call, a click during a spray, a stop during a spray, the spray under the
// pointer, at its share of the root, for two window sizes and two root
// sizes, a spray without frames or sound, a second start.
#include <string>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// These tests drive a sprayer puzzle through clicks at chosen window pixels and a clock advanced
// by hand. Each test starts from a fixture that writes a frame folder and a layout script to disk,
// then opens Lua with a counting callback. Entering the puzzle comes next, then a click starts the
// spray, and running the clock past the spray's length lets the callback fire. Results are read
// from the sprite's position and visibility, the Lua counter and the captured log.
const char* const kSprayerScript =
    "sound = 'S/spray.ogg'\n"
    "KaLayout{name = 'PuzzlePulverisateur', sizeType = Percent, size = {1, 1},\n"
    "  KaSpriteLayout{name = 'pulverisateur', image = 'S/Spray.anim', sizeType = Percent, size = {0.1, 0.1},\n"
    "    positionType = Percent, position = {0.5, 0.5}, visible = false}}\n";

// The counter tells how often a spray has ended, while the text appended to calls shows which
// function ran.
const char* const kSprayScript = "sprays = 0\n"
                                 "function OnPulverisateur()\n"
                                 "  sprays = sprays + 1\n"
                                 "  calls = calls .. 'OnPulverisateur;'\n"
                                 "end\n";

class PuzzlePulverisateurGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // Three frames at 10 a second: 300 ms a spray.
        const katest::Bytes png = katest::patternPng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        for (const char* frame : {"0000-10.png", "0001.png", "0002.png"})
            katest::writeFile(work + "S/Spray.anim/" + frame, std::string(png.begin(), png.end()));
        katest::writeFile(work + "Puzzles/PuzzlePulverisateur/PuzzlePulverisateur.lua", kSprayerScript);
        sprayer = attach(new PuzzlePulverisateur(context), &PuzzlePulverisateur::stop);
        startScript();
        // Runs after startScript(), since the callback is defined in the Lua state opened there.
        ASSERT_EQ(luaL_dostring(lua.luaState(), kSprayScript), 0);
    }

    // A left click in the warp at that window pixel.
    std::string clickAt(int x, int y)
    {
        // onClick() takes no position, so the pointer has to be moved first.
        KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0);
        return katest::capturedStdout([&] { sprayer->onClick(); });
    }
    KaSpriteLayout* spray() { return sprayer->gui.spriteLayout("pulverisateur"); }
    int sprays() { return int(lua.global("sprays").toDouble()); }

    PuzzlePulverisateur* sprayer = nullptr;
};

TEST_F(PuzzlePulverisateurGlTest, TwoQuickClicksGiveOneSprayAndOneCall)
{
    EXPECT_FALSE(sprayer->visible());
    quietly([&] { sprayer->enter(); });
    ASSERT_TRUE(sprayer->isRunning());
    EXPECT_TRUE(sprayer->visible());
    EXPECT_EQ(sprayer->name(), "puzzlePulverisateur");
    ASSERT_NE(spray(), nullptr);
    EXPECT_FALSE(spray()->visible());

    clickAt(80, 60);
    EXPECT_TRUE(sprayer->spraying());
    EXPECT_TRUE(spray()->visible());
    // Kept as a copy to compare after the second click: x is a quarter of the width at pixel 80
    // and would be three quarters at 240.
    const KaVector3f32 first = spray()->userPosition();
    run(100);
    // The second click, during the spray, neither moves nor restarts it.
    clickAt(240, 180);
    EXPECT_EQ(spray()->userPosition().x, first.x);
    // Now 250 ms into a 300 ms spray, so no call is due yet.
    run(150);
    EXPECT_EQ(sprays(), 0);
    // At 350 ms the first spray is over. Had the click at 100 ms restarted it, the end would come
    // at 400 ms and the call would still be missing here.
    run(100);
    EXPECT_EQ(scriptCalls(), "OnPulverisateur;");
    EXPECT_FALSE(spray()->visible());
    EXPECT_FALSE(sprayer->spraying());
    // Long enough for a queued second spray to end as well, so a count of 1 shows that the click
    // was dropped.
    run(500);
    EXPECT_EQ(sprays(), 1);

    // Idle again: the next click sprays.
    clickAt(240, 180);
    EXPECT_TRUE(sprayer->spraying());
    run(400);
    EXPECT_EQ(sprays(), 2);
}

TEST_F(PuzzlePulverisateurGlTest, AStopDuringASprayHidesItAndCallsNothing)
{
    quietly([&] { sprayer->enter(); });
    clickAt(100, 100);
    run(100);
    sprayer->stop();
    EXPECT_FALSE(sprayer->visible());
    EXPECT_FALSE(sprayer->isRunning());
    // Runs well past the 300 ms at which the stopped spray would have ended and made its call.
    run(600);
    EXPECT_EQ(scriptCalls(), "");
    // Flushes deferred deletions first, so that objects only waiting to be deleted are not counted
    // as children.
    KaObject::deletePendingObjects();
    EXPECT_EQ(sprayer->children().size(), 0u);
    // Off, a click does nothing; stopping again neither.
    clickAt(100, 100);
    sprayer->stop();
    run(400);
    EXPECT_EQ(sprays(), 0);
}

TEST_F(PuzzlePulverisateurGlTest, TheSprayLandsUnderThePointerAtEachWindowSizeAndRootShare)
{
    struct Case
    {
        int width, height;
        float rootShare; // of the window, centred
        int x, y;
        float shareX, shareY;
    };
    // The expected share is the pointer's distance from the root's top left corner over the root's
    // size. At 320 x 240 with a half-size root, the root spans 80 to 240 across and 60 to 180
    // down, so pixel 200, 150 gives 120/160 and 90/120, both 0.75.
    const Case cases[] = {
        {320, 240, 1.0f, 80, 60, 0.25f, 0.25f},   {320, 240, 1.0f, 160, 180, 0.5f, 0.75f},
        {320, 240, 0.5f, 80, 60, 0.0f, 0.0f},     {320, 240, 0.5f, 200, 150, 0.75f, 0.75f},
        {800, 450, 1.0f, 80, 60, 0.1f, 0.1333f},  {800, 450, 1.0f, 600, 225, 0.75f, 0.5f},
        {800, 450, 0.5f, 400, 225, 0.5f, 0.5f},   {800, 450, 0.5f, 500, 168, 0.75f, 0.2467f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.rootShare) +
                     " " + std::to_string(c.x) + "," + std::to_string(c.y));
        window->setSize(KaVector3f32(float(c.width), float(c.height), 0.0f));
        // Window and root are resized before enter() and the short run, so the click meets the new
        // layout.
        puzzleLayout.setSize(KaVector3f32(c.rootShare, c.rootShare, 0.0f));
        quietly([&] { sprayer->enter(); });
        run(10);
        clickAt(c.x, c.y);
        ASSERT_NE(spray(), nullptr);
        EXPECT_NEAR(spray()->userPosition().x, c.shareX, 0.01f);
        EXPECT_NEAR(spray()->userPosition().y, c.shareY, 0.01f);
        // The spray's centre is the pointer's pixel.
        const KaVector3f32 centre = spray()->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        // World coordinates start at the window's middle, hence the half width: pixel 80 of 320
        // lies at -80, and -80 + 160 gives 80 again. One pixel is a tighter bound than the 0.01
        // share above, which is 8 pixels on a full 800-wide root.
        EXPECT_NEAR(centre.x + c.width / 2.0f, float(c.x), 1.0f);
        EXPECT_NEAR(centre.y + c.height / 2.0f, float(c.y), 1.0f);
        sprayer->stop();
    }
}

TEST_F(PuzzlePulverisateurGlTest, ASprayWithoutFramesEndsAtOnce)
{
    // Replaces the script from SetUp before enter() loads it; this one has no image and no sound,
    // and asks for an endless loop.
    katest::writeFile(work + "Puzzles/PuzzlePulverisateur/PuzzlePulverisateur.lua",
                      "KaLayout{name = 'PuzzlePulverisateur', sizeType = Percent, size = {1, 1},\n"
                      "  KaSpriteLayout{name = 'pulverisateur', loopCount = -1}}\n");
    const std::string entered = katest::capturedStdout([&] { sprayer->enter(); });
    EXPECT_NE(entered.find("[PuzzlePulverisateur] enter - the spray plays once, not forever\n"), std::string::npos)
        << entered;
    const std::string log = clickAt(100, 100);
    EXPECT_NE(log.find("[PuzzlePulverisateur] onClick - \"sound\" names no sound: the spray is silent\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[PuzzlePulverisateur] onClick - \"pulverisateur\" has no frames to play\n"), std::string::npos)
        << log;
    // The clock is not advanced after the click: with nothing to play, the spray ends and makes
    // its call within onClick() itself.
    EXPECT_EQ(scriptCalls(), "OnPulverisateur;");
    EXPECT_FALSE(spray()->visible());
    EXPECT_FALSE(sprayer->spraying());
}

TEST_F(PuzzlePulverisateurGlTest, ASecondStartWhileOnIsLoggedAndKeepsTheSpray)
{
    quietly([&] { sprayer->enter(); });
    clickAt(100, 100);
    // Entered again while the spray is playing; the single call after 400 ms shows that the
    // running spray was neither lost nor doubled.
    const std::string log = katest::capturedStdout([&] { sprayer->enter(); });
    EXPECT_NE(log.find("[PuzzlePulverisateur] enter - the sprayer is on already\n"), std::string::npos) << log;
    EXPECT_TRUE(sprayer->spraying());
    run(400);
    EXPECT_EQ(sprays(), 1);
}

} // namespace
