/*
 * Checks which object a panorama names under the cursor and when a click reports it. The input
 * manager supplies the cursor, pickObject() turns it into a view ray and answers with an
 * animation's name, an exit's target path or an empty string, and onMouseUp() sends that answer
 * through onObjectHit into the fixture's hits. Animations are asked before exits, the last played
 * first. No window is needed, as nothing is drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/KaInputMgr.h"
#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"

using katest::Hits;
using katest::quietly;
using katest::str;

namespace {

// A panorama of 200 x 200 pixels looking at face 2 (z = -500) with a field
// of view of 90 degrees: the pixel (100, 100) looks at the face's centre.
class KaWarpPickTest : public katest::WarpTest
{
protected:
    void SetUp() override
    {
        WarpTest::SetUp();
        input = KaInputMgr::instance();
        // The input manager is a single instance that outlives the test, so it is initialised here
        // and again in TearDown.
        input->init();
        quietly([this] { warp.load(warpPath); });
        warp.init(nullptr);
        warp.setViewport(KaVector2f32(200, 200));
        warp.setFieldOfView(90.0f);
        warp.onObjectHit.add(&hits, &Hits::hit);
    }

    void TearDown() override
    {
        // hits is declared after warp and so is destroyed before it; the signal must let go of it
        // first.
        warp.onObjectHit.remove(&hits, &Hits::hit);
        warp.clear();
        input->init();
        WarpTest::TearDown();
    }

    // An animation whose one pick area is the square of half side 'half'
    // around the centre of face 2, both triangles with that alpha.
    void writePickable(const char* name, uint8_t alpha, float half = 100.0f)
    {
        katools::Anim anim;
        anim.picks.push_back(katest::facePick(2, -half, -half, half, half, alpha));
        writeAnim(name, anim);
    }

    void play(const char* name, bool pickable = true, uint8_t alphaMin = 128)
    {
        quietly([&] { warp.playAnimation(name, 0, -1, 1, pickable, alphaMin); });
    }

    // Each exit gets the same name, so a test that tells two exits apart proves that the answer is
    // the target path.
    KaWarp3::Exit exitTo(const char* target, int face = 2)
    {
        KaWarp3::Exit exit;
        exit.name = "Exit_00";
        exit.targetPath = target;
        KaWarp3::ExitBlock block;
        block.face = face;
        block.nbWarpBlock = block.nbWarpBlockY = 1;
        exit.blocks.pushBack(block);
        return exit;
    }

    // Coordinates are those of the input manager, before any division by its scale.
    void pointAt(int x, int y) { input->setPosition(KaVector2s32(x, y), 0); }

    KaInputMgr* input = nullptr;
    KaWarp3 warp;
    Hits hits;
};

TEST_F(KaWarpPickTest, TheCentreOfTheViewLooksAtFaceTwo)
{
    // The cursor is set once and stays; each pickObject() call works out the ray anew, so turning
    // the camera alone changes the answer.
    pointAt(100, 100);
    warp.addExit(exitTo("3D\\Front", 2));
    warp.addExit(exitTo("3D\\Back", 3));
    EXPECT_EQ(str(warp.pickObject()), "3D\\Front");
    // Turned half a turn about y: face 3.
    warp.setCameraOrientation(KaQuaternion(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(str(warp.pickObject()), "3D\\Back");
}

TEST_F(KaWarpPickTest, TheLastPlayedAnimationAnswersFirst)
{
    writePickable("door", 255);
    writePickable("safe", 255, 50.0f);
    pointAt(100, 100);
    play("door");
    play("safe");
    EXPECT_EQ(str(warp.pickObject()), "safe");
    // Playing an animation that already runs moves it to the front of the order.
    play("door");
    EXPECT_EQ(str(warp.pickObject()), "door");
    // Off the safe's smaller area, the door answers whatever the order.
    play("safe");
    // With 90 degrees over 200 pixels, one pixel spans 5 units on the face. 15 pixels are 75
    // units: outside the safe's 50, inside the door's 100.
    pointAt(100 + 15, 100);
    EXPECT_EQ(str(warp.pickObject()), "door");
    // Not pickable, not loaded: no answer.
    play("door", false);
    // The safe still plays, but the cursor is beside it, so nothing is left to answer.
    EXPECT_EQ(str(warp.pickObject()), "");
    play("door");
    warp.unloadAnimation("door");
    EXPECT_EQ(str(warp.pickObject()), "");
}

TEST_F(KaWarpPickTest, TheBackgroundIsNeverAnswered)
{
    // The area covers the whole face and is fully opaque, so neither position nor alpha can
    // explain the missing answer.
    writePickable("background", 255, 500.0f);
    play("background");
    pointAt(100, 100);
    EXPECT_EQ(str(warp.pickObject()), "");
    warp.addExit(exitTo("3D\\Hall"));
    EXPECT_EQ(str(warp.pickObject()), "3D\\Hall");
}

TEST_F(KaWarpPickTest, AnAlphaBelowTheMinimumFallsThrough)
{
    writePickable("window", 255);
    writePickable("door", 127);
    warp.addExit(exitTo("3D\\Hall"));
    pointAt(100, 100);

    play("door", true, 128);
    // 127 is below 128, so the search goes on to what lies behind, here the exit and next the
    // window.
    EXPECT_EQ(str(warp.pickObject()), "3D\\Hall");
    play("window");
    play("door", true, 128);
    EXPECT_EQ(str(warp.pickObject()), "window");
    play("door", true, 127);
    // The minimum itself is accepted: 127 against 127 is a hit.
    EXPECT_EQ(str(warp.pickObject()), "door");

    // A triangle without an alpha value has 0: only a minimum of 0 takes it.
    katools::Anim bare;
    bare.picks.push_back(katest::facePick(2, -100, -100, 100, 100));
    bare.picks[0].alpha.clear();
    writeAnim("bare", bare);
    play("bare", true, 1);
    // The bare area fails a minimum of 1, and the door, still playing with its minimum of 127, is
    // next in order.
    EXPECT_EQ(str(warp.pickObject()), "door");
    play("bare", true, 0);
    EXPECT_EQ(str(warp.pickObject()), "bare");
}

TEST_F(KaWarpPickTest, OnlyTheNearestTriangleOfAnAnimationCounts)
{
    // A faint triangle in front of a solid one, both under the centre.
    katools::Anim anim;
    katools::AnimPick pick;
    pick.vertices = {{-200, -200, -300}, {200, -200, -300}, {0, 200, -300},
                     {-200, -200, -500}, {200, -200, -500}, {0, 200, -500}};
    // The far triangle at z = -500 is listed first and has alpha 255; the near one at z = -300 has
    // 10. Taking the first hit in the list instead of the nearest would give the wrong answer.
    pick.indices = {3, 4, 5, 0, 1, 2};
    pick.alpha = {255, 10};
    anim.picks.push_back(pick);
    writeAnim("ghost", anim);
    warp.addExit(exitTo("3D\\Hall"));
    pointAt(100, 100);
    play("ghost", true, 128);
    // The near triangle's 10 fails the minimum, and the solid one behind it is not tried: the
    // whole animation is passed over.
    EXPECT_EQ(str(warp.pickObject()), "3D\\Hall");
    play("ghost", true, 10);
    EXPECT_EQ(str(warp.pickObject()), "ghost");
}

TEST_F(KaWarpPickTest, ThePickAreaFollowsTheFrame)
{
    // Frames 0 and 1: an area off the centre; from frame 2: the centre.
    katools::Anim anim;
    anim.frameCount = 4;
    // On screen this area lies 60 to 80 pixels from the centre along both axes, so the cursor
    // misses it.
    anim.picks.push_back(katest::facePick(2, 300, 300, 400, 400, 255, 0));
    anim.picks.push_back(katest::facePick(2, -100, -100, 100, 100, 255, 2));
    writeAnim("door", anim);
    pointAt(100, 100);
    quietly([&] { warp.playAnimation("door", 0, 1, 4, true, 0); });
    EXPECT_EQ(warp.getOrCreateAnim("door")->frameAnim.currentFrame, 0);
    EXPECT_EQ(str(warp.pickObject()), "");
    // The second argument is the frame to start from, which brings in the second area without
    // moving the clock.
    quietly([&] { warp.playAnimation("door", 2, 1, 4, true, 0); });
    EXPECT_EQ(str(warp.pickObject()), "door");
}

TEST_F(KaWarpPickTest, OfOverlappingExitsTheLastOneAnswers)
{
    warp.addExit(exitTo("3D\\First"));
    warp.addExit(exitTo("3D\\Second"));
    pointAt(100, 100);
    EXPECT_EQ(str(warp.pickObject()), "3D\\Second");
}

TEST_F(KaWarpPickTest, AClickIsAReleaseAtMostTwentyUnitsFromThePress)
{
    warp.addExit(exitTo("3D\\Hall"));
    warp.setInteractive(true, false);
    struct Case
    {
        int x, y;
        bool click;
    };
    // Distance 20.0 exactly, then just beyond.
    const Case cases[] = {{112, 116, true}, {112, 117, false}, {80, 100, true}, {100, 79, false},
                          {100, 100, true}};
    for (const Case& c : cases) {
        hits.names.clear();
        pointAt(100, 100);
        input->setButtonState(true, 0);
        EXPECT_EQ(warp.pressX, 100);
        EXPECT_EQ(warp.pressY, 100);
        pointAt(c.x, c.y);
        input->setButtonState(false, 0);
        // The release is handed over by hand and reads the current cursor, so the pointer must
        // move before this call.
        warp.onMouseUp();
        EXPECT_EQ(hits.names, c.click ? std::vector<std::string>{"3D\\Hall"} : std::vector<std::string>())
            << c.x << ", " << c.y;
    }
    // Nothing under the cursor: nothing emitted.
    warp.clear();
    pointAt(100, 100);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    hits.names.clear();
    warp.onMouseUp();
    EXPECT_TRUE(hits.names.empty());
}

TEST_F(KaWarpPickTest, PressesAreInInputCoordinatesDividedByTheScale)
{
    warp.setInteractive(true, false);
    input->setScale(KaVector3f32(2.0f, 4.0f, 1.0f));
    // 201 / 2 = 100.5 and 403 / 4 = 100.75; both lose their fraction and become 100. Different
    // scales per axis would expose a swap.
    pointAt(201, 403);
    input->setButtonState(true, 0);
    EXPECT_EQ(warp.pressX, 100);
    EXPECT_EQ(warp.pressY, 100);
    input->setButtonState(false, 0);
    // A zero scale gives no coordinate rather than a division's infinity.
    input->setScale(KaVector3f32(0.0f, 0.0f, 1.0f));
    input->setButtonState(true, 0);
    EXPECT_EQ(warp.pressX, 0);
    EXPECT_EQ(warp.pressY, 0);
    input->setButtonState(false, 0);
}

TEST_F(KaWarpPickTest, OnlyAnActivePanoramaRecordsPresses)
{
    // A marker value: it survives the press because the panorama is not yet interactive.
    warp.pressX = 7;
    pointAt(50, 60);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    EXPECT_EQ(warp.pressX, 7);

    warp.setInteractive(true, false);
    EXPECT_TRUE(warp.isActive());
    warp.setInteractive(true, false); // registered once
    EXPECT_EQ(input->onLeftButtonDownSignal().size(), 1u);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    EXPECT_EQ(warp.pressX, 50);
    EXPECT_EQ(warp.pressY, 60);

    warp.setInteractive(false, false);
    EXPECT_EQ(input->onLeftButtonDownSignal().size(), 0u);
    pointAt(10, 10);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    // Still the x of the earlier press, not 10: the handler is gone.
    EXPECT_EQ(warp.pressX, 50);

    // A panorama that goes takes its press handler with it.
    {
        KaWarp3 other;
        other.setInteractive(true, false);
        EXPECT_EQ(input->onLeftButtonDownSignal().size(), 1u);
    }
    EXPECT_EQ(input->onLeftButtonDownSignal().size(), 0u);
    // A handler left behind would now be called on the destroyed panorama.
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
}

} // namespace
