// The scene, view and flow functions played by a warp script in a game on
// the fixture warps: what each call records or changes, with its defaults
// and conversions, and a wrong call that leaves the game going.
#include <cmath>
#include <string>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"
#include "base/ProgramObjects.h"
#include "inventory/InventoryObject.h"
#include "scene/KaCamera.h"
#include "warp/KaMarker3.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaWarp3.h"

namespace {

// Each test gets its own running game from the fixture's SetUp. Calls that must succeed go through
// play, which fails the test on a script error, and script is used where the log itself is
// checked.
class SceneFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    // Looked up at each call, so it follows a change of warp. The pointer is not checked, so a
    // warp must be current.
    KaWarp3& warp() { return *game().globalWarp.currentWarp(); }
    // Gives null when the warp has no animation of that name, so callers test the result before
    // reading it.
    KaWarp3::Anim* animation(const char* name)
    {
        for (unsigned int i = 0; i < warp().animations.size(); ++i)
            if (warp().animations[i]->name == name)
                return warp().animations[i];
        return nullptr;
    }
};

TEST_F(SceneFunctionsGlTest, ObjectsAreRecordedWithTheirDefaultsAndConversions)
{
    struct Case
    {
        const char* code;
        const char* name;
        int loopNum;
        int frameStart;
        // StartAnimation takes no range, so its cases expect frame 0 to 2000000000, while
        // StartAnimationPart records the two frames it is given.
        int frameEnd;
        bool pickable;
        // Only the low eight bits are kept: 300 comes back as 300 - 256 = 44.
        int pickAlphaMin;
    };
    // The last two arguments are the pickable flag and the alpha limit. When the flag is left out,
    // PutObject records true and the three animation calls false. Leaving it out differs from
    // passing nil, which is recorded as false even by PutObject.
    const Case cases[] = {
        {"PutObject('lamp')", "lamp", -1, 0, 1, true, 128},
        {"AnimationSetToStart('lamp')", "lamp", -1, 0, 1, false, 128},
        {"AnimationSetToEnd('lamp')", "lamp", -1, -1, 0, false, 128},
        {"StartAnimation('lamp')", "lamp", -1, 0, 2000000000, false, 128},
        {"StartAnimationPart('lamp', 5, 10)", "lamp", -1, 5, 10, false, 128},
        {"PutObject('lamp', false, 20)", "lamp", -1, 0, 1, false, 20},
        {"AnimationSetToEnd('lamp', true, 0)", "lamp", -1, -1, 0, true, 0},
        {"StartAnimation('lamp', 3, true, 64)", "lamp", 3, 0, 2000000000, true, 64},
        {"StartAnimationPart('lamp', 5.7, '10', 2, true, 300)", "lamp", 2, 5, 10, true, 44},
        // A number is a name; a convertible string a number; nil false.
        {"PutObject(12)", "12", -1, 0, 1, true, 128},
        {"StartAnimation('lamp', '0x10')", "lamp", 16, 0, 2000000000, false, 128},
        {"PutObject('lamp', nil)", "lamp", -1, 0, 1, false, 128},
        {"PutObject('lamp', true, '0x10')", "lamp", -1, 0, 1, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // States are kept by object name, so without this the 'lamp' of one case would still be
        // there beside the '12' of another and the size check would fail.
        game().globalWarp.clear();
        play(c.code);
        const KaGlobalWarp3::AnimationMap& states = game().globalWarp.animationStates();
        // Stops the test here if nothing was recorded, as the next line reads the first entry.
        ASSERT_EQ(states.size(), 1u);
        const KaGlobalWarp3::AnimationState& s = states.begin()->second;
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.loopNum, c.loopNum);
        EXPECT_EQ(s.frameStart, c.frameStart);
        EXPECT_EQ(s.frameEnd, c.frameEnd);
        EXPECT_EQ(s.pickable, c.pickable);
        EXPECT_EQ(s.pickAlphaMin, c.pickAlphaMin);
    }
}

TEST_F(SceneFunctionsGlTest, ObjectsShowInThePanoramaUntilRemoved)
{
    // The same held frame; only PutObject leaves it clickable.
    play("AnimationSetToStart('lamp')");
    ASSERT_NE(animation("lamp"), nullptr);
    EXPECT_TRUE(animation("lamp")->loaded);
    EXPECT_FALSE(animation("lamp")->pickable);
    // Kept to show that the second call changes the clickability without moving the animation to
    // another frame.
    const int frame = animation("lamp")->frameAnim.currentFrame;
    play("PutObject('lamp')");
    EXPECT_TRUE(animation("lamp")->pickable);
    EXPECT_EQ(animation("lamp")->frameAnim.currentFrame, frame);

    // Both calls turn the number into the name "12", so the removal finds what the first call put
    // there.
    play("PutObject(12) RemoveObject(12)");
    EXPECT_EQ(game().globalWarp.animationStates().count("12"), 0u);
    play("RemoveObject('lamp')");
    EXPECT_EQ(game().globalWarp.animationStates().count("lamp"), 0u);
    // Passes whether the animation has left the warp's list or is still in it but unloaded.
    EXPECT_FALSE(animation("lamp") && animation("lamp")->loaded);
}

TEST_F(SceneFunctionsGlTest, TakeObjectTakesTheLastHitObjectWhateverItsId)
{
    struct Case
    {
        const char* code;
        // The bag afterwards, ids joined by spaces.
        const char* bag;
    };
    // The id names only what enters the bag; an empty one adds nothing.
    const Case cases[] = {
        {"TakeObject('key')", "key"},
        {"TakeObject(12)", "key 12"},
        {"TakeObject('')", "key 12"},
        {"TakeObject(nil)", "key 12"},
    };
    // The bag is not emptied between cases, so their order matters: "key 12" in the second case
    // includes the key taken in the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The case before removed the object and set the global to true, so both are put back
        // before each call.
        play("PutObject('lamp') lamp = false");
        // Set by hand in place of a click. It is this name, not the argument of TakeObject, that
        // decides which object leaves the scene and which global turns true.
        lastHitObjectName = "lamp";
        play(c.code);
        EXPECT_EQ(game().globalWarp.animationStates().count("lamp"), 0u);
        EXPECT_FALSE(animation("lamp") && animation("lamp")->loaded);
        // Starts false, so the check below passes only if the read really stored true.
        bool taken = false;
        EXPECT_TRUE(game().scriptContext.getGlobalBool("lamp", taken));
        EXPECT_TRUE(taken);
        std::string bag;
        for (const InventoryObject* o : game().inventoryMenu.inventory.bagObjects())
            bag += (bag.empty() ? "" : " ") + std::string(o->id.c_str());
        EXPECT_EQ(bag, c.bag);
    }
}

TEST_F(SceneFunctionsGlTest, LockClicksStopsTheClicksOverTheWarp)
{
    KaButtonLayout* lock = game().inGameGui.buttonLayout("lockClicks");
    ASSERT_NE(lock, nullptr);
    play("LockClicks()");
    // The lock is a layout of the game's interface: while it lets no click through, the screen no
    // longer counts as free.
    EXPECT_FALSE(lock->clickPassThrough);
    EXPECT_FALSE(game().isScreenFree(false));
    play("UnlockClicks()");
    EXPECT_TRUE(lock->clickPassThrough);
}

TEST_F(SceneFunctionsGlTest, WaitsAreNamedAndTheirDelayIsUnsigned)
{
    // Both callbacks are defined because a wait that ends calls the two of them, each with the
    // name of the wait.
    play("function OnWait(name) Note('OnWait ' .. name) end "
         "function OnWait2(name) Note('OnWait2 ' .. name) end");
    // The alarm time of the wait with that name, or -2 when there is none, a value that no
    // expectation below uses.
    auto alarm = [this](const char* name) -> int64_t {
        for (unsigned int i = 0; i < game().waits.size(); ++i)
            if (game().waits[i]->name == name)
                return game().waits[i]->timer.alarmTime;
        return -2;
    };
    // Taken as unsigned and counted in 64 bits: -1 is the longest wait and
    // nothing past 4294967 ms wraps round.
    play("Wait(-1) Wait('0x10', 12) Wait(4294968.9, 'long')");
    // A wait without a name is kept under the empty one. The time is in microseconds: -1 becomes
    // 4294967295 ms, then times 1000.
    EXPECT_EQ(alarm(""), 4294967295000LL);
    EXPECT_EQ(alarm("12"), 16000);
    // The fraction is dropped first: 4294968.9 gives 4294968 ms, whose 4294968000 microseconds no
    // longer fit in 32 bits and would wrap to 704.
    EXPECT_EQ(alarm("long"), 4294968000LL);
    // Three calls for two waits: the unnamed one and 'long' are gone afterwards. One call
    // therefore finds nothing to stop, and that must not be a script error, or play would fail.
    play("StopWait() StopWait(nil) StopWait('long')");
    ASSERT_EQ(game().waits.size(), 1u);
    EXPECT_EQ(game().waits[0]->name, "12");
    // The number names the same wait that was started with 12 as its second argument.
    play("StopWait(12)");
    EXPECT_EQ(game().waits.size(), 0u);

    // Started again 500 ms later, it fires once, 1500 ms after the first
    // start.
    const int64_t ms = 1000;
    const int64_t frame = katest::GameHarness::kFrame;
    katest::scriptNotes().clear();
    play("Wait(1000, 'a')");
    ASSERT_TRUE(harness->run(500 * ms));
    play("Wait(1000, 'a')");
    // Stops one frame short of 1500 ms. The first start alone would have been due at 1000 ms, so
    // the empty notes show that the second start replaced it.
    ASSERT_TRUE(harness->run(1000 * ms - frame));
    EXPECT_TRUE(katest::scriptNotes().empty());
    // Two frames carry the time from just before the alarm to just after it.
    ASSERT_TRUE(harness->run(2 * frame));
    EXPECT_EQ(katest::scriptNotes(), (std::vector<std::string>{"OnWait a", "OnWait2 a"}));
    // Twice the delay again, so a wait that repeated itself would have added notes by now.
    ASSERT_TRUE(harness->run(2000 * ms));
    EXPECT_EQ(katest::scriptNotes().size(), 2u);
}

TEST_F(SceneFunctionsGlTest, MoviesAndSpritesReachTheirScreens)
{
    VideoPlayer& player = app().videoPlayer();
    // Defined before the clip is asked for, since the callback runs within the same call when the
    // clip fails.
    play("function OnMovieFinished(video) Note('finished ' .. video) end");
    katest::scriptNotes().clear();
    // A clip that cannot play ends at once; a number is a path.
    const std::string log = script("PlayMovie(12, nil)");
    EXPECT_NE(log.find("[VideoPlayer] playMovie - can't play 12\n"), std::string::npos) << log;
    EXPECT_EQ(katest::scriptNotes(), std::vector<std::string>{"finished 12"});

    struct Case
    {
        const char* code;
        bool transparent;
    };
    // In the last case two calls run in one script, and the later one decides.
    const Case cases[] = {{"SkipWarp(true)", true}, {"SkipWarp()", false}, {"SkipWarp(nil)", false},
                          {"SkipWarp(true) SkipWarp(false)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_TRUE(player.visible());
        EXPECT_EQ(player.skipWarpMode, c.transparent);
        // Closed after each case, so that the player being visible in the next one is due to that
        // case's own call.
        player.closeVideo();
    }

    folders.writeData("GUI/Star.lua", "KaLayout{name = \"inGameSprite\", sizeType = Percent, size = {1, 1}}\n");
    // The four backslashes are one in the path: C++ halves them, then Lua does. Loading a sprite
    // that is already there adds a second one.
    play("LoadSprite('GUI/Star.lua') LoadSprite('GUI\\\\Star.lua')");
    EXPECT_EQ(game().inGameSprites.size(), 2u);
    // One call removes both sprites, including the one loaded through the backslash path.
    play("UnloadSprite('GUI/Star.lua')");
    EXPECT_EQ(game().inGameSprites.size(), 0u);
}

TEST_F(SceneFunctionsGlTest, ChangeWarpTakesAPathAndFadesByDefault)
{
    struct Case
    {
        const char* code;
        bool fade;
        bool zoom;
    };
    // The fade is on when left out and off when nil. The zoom takes effect only together with a
    // fade, so (false, true) gives neither. Backslashes and doubled slashes all end up as
    // 3D/Room.wp.
    const Case cases[] = {
        {"ChangeWarp('3D/Room.wp')", true, false},
        {"ChangeWarp('3D\\\\Room.wp', nil)", false, false},
        {"ChangeWarp('3D//Room.wp', false, true)", false, false},
        {"ChangeWarp('3D/Room.wp', true, true)", true, true},
        {"ChangeWarp('3D/Room.wp', 'fade' == 'fade', nil)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Back to the hall without a transition, so each case makes a real change and any previous
        // warp seen afterwards comes from it.
        game().enterWarp("3D/Hall.wp", false, false);
        play(c.code);
        EXPECT_EQ(game().currentWarpName(), "3D/Room.wp");
        // A fade keeps the warp left until it ends; a zoom grows its picture.
        EXPECT_EQ(game().globalWarp.previousWarp() != nullptr, c.fade);
        EXPECT_EQ(!game().fadeZoomAnim.timer.stopped, c.zoom);
        // Two seconds in microseconds, enough for the fade to end and let go of the warp left.
        ASSERT_TRUE(harness->run(2000000));
        EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
    }
}

TEST_F(SceneFunctionsGlTest, SaveGameWritesAPlainNameWhateverTheSavesFlag)
{
    play("EnableSaves(false)");
    EXPECT_FALSE(game().savesEnabled);
    // Both files are written although saves are switched off just above: the flag does not hold
    // back a save the script asks for by name.
    play("SaveGame('mine.xml') SaveGame(12)");
    EXPECT_TRUE(hasProfileFile("mine.xml"));
    EXPECT_TRUE(hasProfileFile("12"));
    // A name with a separator of either kind is refused. The second reaches the script function as
    // ..\theirs.xml.
    for (const char* name : {"Sub/theirs.xml", "..\\\\theirs.xml"}) {
        SCOPED_TRACE(name);
        const std::string log = script(std::string("SaveGame('") + name + "')");
        EXPECT_NE(log.find("is not a plain file name"), std::string::npos) << log;
    }
    EXPECT_FALSE(hasProfileFile("Sub/theirs.xml"));
    EXPECT_FALSE(std::filesystem::exists(folders.saveFolder() + "/theirs.xml"));

    play("EnableSaves(true)");
    EXPECT_TRUE(game().savesEnabled);
    // An explicit nil counts as false, so it switches off the saves enabled just before.
    play("EnableSaves(nil)");
    EXPECT_FALSE(game().savesEnabled);
}

TEST_F(SceneFunctionsGlTest, FinishGameEndsTheGameAfterTheCall)
{
    // The script runs in the game's own Lua state, so the game cannot be taken down inside the
    // call: the rest of the script still runs, and the interface stays loaded until the next
    // frame.
    play("FinishGame() Note('still in')");
    ASSERT_FALSE(katest::scriptNotes().empty());
    EXPECT_EQ(katest::scriptNotes().back(), "still in");
    EXPECT_TRUE(game().inGameGui.loaded);
    ASSERT_TRUE(harness->step());
    EXPECT_FALSE(game().inGameGui.loaded);
    // Ending the game this way also leaves a save in the profile.
    EXPECT_TRUE(hasProfileFile("save.xml"));
}

TEST_F(SceneFunctionsGlTest, MarkersOfTypeSixShowWhateverTheOption)
{
    struct Case
    {
        bool option;
        const char* code;
        int type;
        int id;
        bool visible;
    };
    // A marker is recorded as visible when the option is on or its type is 6. Numbers are cut to
    // whole ones, '6.5' to 6 and '0x1' to 1, and a negative type is kept as it is.
    const Case cases[] = {
        {true, "SetMarker('lamp', 0)", 0, 0, true},
        {false, "SetMarker('lamp', 0)", 0, 0, false},
        {false, "SetMarker('lamp', 6)", 6, 0, true},
        {true, "SetMarker('lamp', 6)", 6, 0, true},
        {false, "SetMarker('lamp', '6.5', '0x1')", 6, 1, true},
        {true, "SetMarker('lamp', -1)", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Set before the call, because the visibility is worked out when the marker is recorded.
        app().options().markers = c.option;
        play(c.code);
        const KaGlobalWarp3::MarkerState& s = game().globalWarp.markerStates().at("lamp");
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.index, c.id);
        EXPECT_EQ(s.visible, c.visible);
    }

    // Shown again by the option, but type 6 always; hidden whatever the
    // option says.
    for (bool option : {true, false}) {
        SCOPED_TRACE(option);
        app().options().markers = option;
        for (int type : {0, 6}) {
            // Setting the marker again gives it the type of this round before it is hidden.
            play("SetMarker('lamp', " + std::to_string(type) + ") HideMarkers()");
            KaMarker3* marker = game().globalWarp.markerByName("lamp");
            ASSERT_NE(marker, nullptr);
            EXPECT_FALSE(marker->visible);
            play("ShowMarkers()");
            EXPECT_EQ(marker->visible, option || type == 6);
        }
    }
}

TEST_F(SceneFunctionsGlTest, LookAtTurnsToTheScriptsAngles)
{
    struct Case
    {
        const char* code;
        float yaw;
        float pitch;
    };
    // The yaw is 180 less the first angle and the pitch is the second with its sign turned: 350
    // gives -350, which is 10. Fractions are dropped, so '0x10' and 20.9 give 180 - 16 = 164 and
    // -20.
    const Case cases[] = {
        {"LookAt(180, 0)", 0.0f, 0.0f},
        {"LookAt(0, 350)", 180.0f, 10.0f},
        {"LookAt(90, 30)", 90.0f, -30.0f},
        {"LookAt(90, 90)", 90.0f, 45.0f}, // 270, stopped at the highest pitch
        {"LookAt('0x10', 20.9)", 164.0f, -20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        game().yaw = 0.0f;
        game().pitch = 0.0f;
        // A turn uses up the room on its side, so without a reset an earlier case could stop a
        // later one short.
        game().resetViewLimits();
        play(c.code);
        EXPECT_FLOAT_EQ(game().yaw, c.yaw);
        EXPECT_FLOAT_EQ(game().pitch, c.pitch);
    }

    // With a duration the camera turns there over that time.
    game().yaw = 0.0f;
    game().pitch = 0.0f;
    game().resetViewLimits();
    play("LookAt(0, 10, 500)");
    // Right after the call the view has not moved yet. The 700 ms run below outlasts the 500 ms
    // turn.
    EXPECT_FLOAT_EQ(game().yaw, 0.0f);
    ASSERT_TRUE(harness->run(700000));
    EXPECT_NEAR(game().yaw, 180.0f, 0.01f);
    EXPECT_NEAR(game().pitch, -10.0f, 0.01f);
}

TEST_F(SceneFunctionsGlTest, LookingAtWhereTheClickWasBringsItToTheMiddle)
{
    // Passes the angles of the click straight to LookAt, so the test holds only if both use the
    // same convention.
    play("function GetClickAngles(x, y) LookAt(x, y) end");
    // The clicked direction, from the view's own, in degrees.
    const float views[][2] = {{0.0f, 0.0f}, {90.0f, 5.0f}, {180.0f, -10.0f}, {-135.0f, 20.0f}};
    const float points[][2] = {{12.0f, 8.0f}, {-15.0f, -6.0f}, {6.0f, -12.0f}};
    for (const auto& v : views) {
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "view " << v[0] << ", " << v[1] << "; point " << p[0] << ", " << p[1]);
            // Not wrapped: 180 + 12 gives 192, which is the same direction as -168. The comparison
            // below therefore takes the remainder by 360.
            const float yaw = v[0] + p[0];
            const float pitch = v[1] + p[1];
            game().resetViewLimits();
            game().lookAt(v[0], v[1], 0);
            // A frame is run with the view in place before the direction is turned into a screen
            // position.
            ASSERT_TRUE(harness->step());
            const KaVector3f32 s = game().anglesToScreen(yaw, pitch);
            const int x = int(std::lround(s.x));
            const int y = int(std::lround(s.y));
            // Resting there first: a release right after a jump would set the
            // view turning on.
            harness->moveMouse(x, y);
            ASSERT_TRUE(harness->run(600000));
            game().resetViewLimits();
            // The view is set once more, so that the click starts from the one for which x and y
            // were worked out.
            game().lookAt(v[0], v[1], 0);
            ASSERT_TRUE(harness->step());
            harness->pressMouse(x, y);
            harness->releaseMouse(x, y);
            // LookAt takes whole degrees.
            EXPECT_NEAR(std::remainder(game().yaw - yaw, 360.0f), 0.0f, 1.0f);
            EXPECT_NEAR(game().pitch, pitch, 1.0f);
        }
    }
}

TEST_F(SceneFunctionsGlTest, ViewLimitsTakeTheirArgumentsInTheirOwnOrder)
{
    game().yaw = 0.0f;
    game().pitch = 0.0f;
    // The first argument is the room to increase for the yaw but the room to decrease for the
    // pitch. Fractions are dropped here too, 10.9 becoming 10.
    play("SetViewAngleXLimits(30, 10.9) SetViewAngleYLimits(5, '20')");
    EXPECT_EQ(game().yawIncreaseRoom, 30.0f);
    EXPECT_EQ(game().yawDecreaseRoom, 10.0f);
    EXPECT_EQ(game().pitchDecreaseRoom, 5.0f);
    EXPECT_EQ(game().pitchIncreaseRoom, 20.0f);

    // A turn takes from the room ahead and gives to the one behind.
    play("SetViewAngleXLimits(30, 30)");
    // From 30 on both sides, a turn by 20 leaves 10 ahead and 50 behind.
    game().setYaw(game().yaw + 20.0f);
    EXPECT_EQ(game().yawIncreaseRoom, 10.0f);
    EXPECT_EQ(game().yawDecreaseRoom, 50.0f);
    // The angle 80 asks for a yaw of 100, but from 20 only 10 degrees are left, so the view stops
    // at 30.
    play("LookAt(180 - 100, 0)");
    EXPECT_FLOAT_EQ(game().yaw, 30.0f);
}

TEST_F(SceneFunctionsGlTest, SetFOVSetsTheCameraAlone)
{
    const float base = game().warpEffect.fovValue;
    play("SetFOV(60)");
    // The script gives degrees and the camera holds radians: 60 becomes about 1.047.
    EXPECT_FLOAT_EQ(warp().camera->fov, 60.0f * 3.1415927f / 180.0f);
    // Compared exactly, as the call must leave this value untouched.
    EXPECT_EQ(game().warpEffect.fovValue, base);
    play("SetFOV('30')");
    EXPECT_FLOAT_EQ(warp().camera->fov, 30.0f * 3.1415927f / 180.0f);
}

TEST_F(SceneFunctionsGlTest, AWrongCallEndsItsScriptAndTheGameGoesOn)
{
    // Counted before the wrong calls, so that a note from either 'after' would show.
    const size_t notes = katest::scriptNotes().size();
    // The error ends the coroutine at the call, so nothing after it in the same script runs. The
    // "step:1" in the message is the chunk name the fixture gives the code, and its line.
    std::string log = script("ChangeWarp() Note('after')");
    EXPECT_NE(log.find("KaLuaThread::_resume: step:1: error in function 'ChangeWarp'.\n"
                       "     argument #1 is '[no object]'; 'string' expected.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(game().currentWarpName(), "3D/Hall.wp");
    log = script("StartAnimationPart('lamp', 5) Note('after')");
    EXPECT_NE(log.find("KaLuaThread::_resume: step:1: error in function 'StartAnimationPart'.\n"
                       "     argument #3 is '[no object]'; 'number' expected.\n"),
              std::string::npos)
        << log;
    // The missing argument is found before anything is recorded, so no half-made state remains.
    EXPECT_EQ(game().globalWarp.animationStates().count("lamp"), 0u);
    EXPECT_EQ(katest::scriptNotes().size(), notes);
    // The next call runs.
    play("Note('next')");
    ASSERT_EQ(katest::scriptNotes().size(), notes + 1);
    EXPECT_EQ(katest::scriptNotes().back(), "next");
    EXPECT_TRUE(harness->step());
}

} // namespace
