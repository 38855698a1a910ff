// The effect functions played by a warp script in a game on the fixture
// warps, on the test clock: the drunk wobble and its steps, the ill swing
// of the field of view, the ill fade and its picture, the fades to and from
// black with their callbacks, and the sickness flag of the first-aid kit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"
#include <tinyxml.h>

namespace {

// A tenth of a second in microseconds, the unit of the test clock; ten of them make the 1000000
// that a whole second counts below.
const int64_t kTenth = 100000;

// The tests start effects from scripts, move the test clock by hand and compare the effect's state
// at chosen times. Callbacks leave their names in the shared notes, which a test clears before the
// part it wants to judge.
class EffectFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    WarpEffect& effect() { return game().warpEffect; }

    // The names of the callbacks run so far.
    std::vector<std::string> calls() const { return katest::scriptNotes(); }

    // The wobble's offsets at test time t (microseconds), amplitude a.
    static double yawOffset(double a, double t) { return 2.0 * a * std::cos(t / 500000.0); }
    // The pitch runs at twice the yaw's frequency and the yaw swings twice as wide, which draws a
    // lying figure of eight. With amplitude 3 the yaw reaches 6 either way and the pitch 3, and
    // one full round takes about 3.14 seconds.
    static double pitchOffset(double a, double t) { return a * std::sin(2.0 * t / 500000.0); }
};

TEST_F(EffectFunctionsGlTest, TheDrunkWobbleTracesItsFigureAndFadesStepByStep)
{
    defineCallbacks({"OnDrunkEffectFinished"});
    katest::scriptNotes().clear();
    game().setYaw(0.0f);
    game().setPitch(0.0f);
    play("SetDrunkFactor(3, 40)");
    ASSERT_TRUE(effect().drunkEffectOn);
    EXPECT_FLOAT_EQ(effect().drunkLevel, 3.0f);

    // The middle of the window shows the wobbled direction, at every
    // frame; the plain one only where the figure crosses it.
    const KaVector3f32 centre = game().screenCenter();
    double largest = 0.0;
    for (int frame = 0; frame < 12; ++frame) {
        // Twelve frames of a tenth make 1.2 seconds. The interval of 40 lowers the amplitude only
        // after 2 seconds, so 3 holds for the whole loop.
        harness->step(kTenth);
        // The phase follows the application's clock and not the time since the effect began, so
        // the same clock is read, after the step.
        const double t = double(app().applicationClock().timeElapsed());
        SCOPED_TRACE(t);
        float yaw = 0.0f;
        float pitch = 0.0f;
        // Turning the screen's centre back into angles gives the direction shown, while the game's
        // own yaw and pitch stay the ones without the wobble.
        game().screenToAngles(centre.x, centre.y, yaw, pitch);
        EXPECT_NEAR(yaw, game().yaw + yawOffset(3.0, t), 0.05);
        EXPECT_NEAR(pitch, game().pitch + pitchOffset(3.0, t), 0.05);
        largest = std::max(largest, double(std::fabs(yaw - game().yaw) + std::fabs(pitch - game().pitch)));
    }
    // The sum of both offsets must have passed 3 in some frame, so the figure really moved the
    // view.
    EXPECT_GT(largest, 3.0);
    play("SetDrunkFactor(0, 40)");
}

TEST_F(EffectFunctionsGlTest, TheWobbleLosesAStepOfAmplitudeEachIntervalUntilItsCallback)
{
    defineCallbacks({"OnDrunkEffectFinished"});
    struct Case
    {
        const char* code;
        // Seconds between two steps: the interval / 20, whole.
        int seconds;
    };
    // 40 / 20 is 2; 39 / 20 is 1.95 and counts as 1; 79.9 / 20 is just under 4 and counts as 3.
    // The second row also passes its amplitude as a string that Lua converts.
    const Case cases[] = {
        {"SetDrunkFactor(0.15, 40)", 2},
        {"SetDrunkFactor('0.15', 39)", 1},
        {"SetDrunkFactor(0.15, 79.9)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        katest::scriptNotes().clear();
        play(c.code);
        const int64_t step = int64_t(c.seconds) * 1000000;
        // Just before and just after each step.
        int64_t elapsed = 0;
        // It takes a time since the start of the effect and runs only the part not yet run, so its
        // targets must rise. With steps of 2 seconds they are 1.9, 2.1, 3.9, 4.1, 5.9 and 6.1.
        auto runTo = [&](int64_t t) {
            harness->run(t - elapsed, kTenth / 2);
            elapsed = t;
        };
        // Each step takes 0.05 away: 0.15, 0.1, 0.05, and the third step ends the effect. The
        // levels are compared with a tolerance, as 0.05 has no exact float.
        const float levels[] = {0.15f, 0.1f, 0.05f};
        for (int i = 1; i < 3; ++i) {
            runTo(i * step - kTenth);
            EXPECT_NEAR(effect().drunkLevel, levels[i - 1], 1e-5f) << i;
            runTo(i * step + kTenth);
            EXPECT_NEAR(effect().drunkLevel, levels[i], 1e-5f) << i;
        }
        runTo(3 * step - kTenth);
        EXPECT_TRUE(effect().drunkEffectOn);
        EXPECT_TRUE(calls().empty());
        runTo(3 * step + kTenth);
        EXPECT_FALSE(effect().drunkEffectOn);
        // The end sets the level to exactly zero, with no remainder from the subtractions.
        EXPECT_EQ(effect().drunkLevel, 0.0f);
        EXPECT_EQ(calls(), std::vector<std::string>{"OnDrunkEffectFinished"});
    }
}

TEST_F(EffectFunctionsGlTest, AZeroAmplitudeOrCountStopsAtOnceWithoutCallback)
{
    // Both callbacks are defined so that a wrong call would leave its name in the notes instead of
    // passing unseen.
    defineCallbacks({"OnDrunkEffectFinished", "OnFovEffectFinished"});
    katest::scriptNotes().clear();
    struct Case
    {
        const char* start;
        // After a few frames of the effect; none: it never ran.
        const char* stop;
    };
    const Case cases[] = {
        {"SetDrunkFactor(0.5, 40)", "SetDrunkFactor(0, 40)"},
        {"SetDrunkFactor(0.5, 0)", nullptr},
        {"SetIllFactor(2, 0)", nullptr},
        {"SetIllFactor(2, 3)", "SetIllFactor(0, 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        play(c.start);
        if (c.stop) {
            // Three tenths of a second lie well before the first loss of amplitude at 2 seconds,
            // so the wobble is stopped while running and does not end by itself.
            harness->run(3 * kTenth);
            EXPECT_TRUE(effect().drunkEffectOn || effect().fovEffectOn);
            play(c.stop);
        }
        EXPECT_FALSE(effect().drunkEffectOn);
        EXPECT_FALSE(effect().fovEffectOn);
        harness->run(50 * kTenth, kTenth);
        EXPECT_TRUE(calls().empty());
    }
    EXPECT_EQ(effect().drunkLevel, 0.0f);
    EXPECT_EQ(effect().fovAmplitude, 0.0f);
}

TEST_F(EffectFunctionsGlTest, TheIllSwingEndsAtTheBaseFieldOfViewWithItsCallback)
{
    defineCallbacks({"OnFovEffectFinished"});
    katest::scriptNotes().clear();
    KaWarp3* warp = game().globalWarp.currentWarp();
    ASSERT_NE(warp, nullptr);
    // The centre is kept in degrees and the camera's field of view in radians, hence the factor of
    // pi / 180 in the comparisons.
    const float base = effect().fovCentre;
    play("SetIllFactor(0.5, 2)");
    ASSERT_TRUE(effect().fovEffectOn);
    EXPECT_FLOAT_EQ(effect().fovAmplitude, 0.5f);
    bool swung = false;
    // The loop ends with the callback; the limit of 400 frames keeps a callback that never comes
    // from hanging the test.
    for (int frame = 0; frame < 400 && calls().empty(); ++frame) {
        harness->step();
        // Once set, the flag stays set. Without it, an effect that only waited and then called
        // back would pass.
        swung = swung || std::fabs(warp->camera->fov - base * 3.1415927f / 180.0f) > 1e-3f;
    }
    EXPECT_TRUE(swung);
    EXPECT_EQ(calls(), std::vector<std::string>{"OnFovEffectFinished"});
    EXPECT_FALSE(effect().fovEffectOn);
    EXPECT_NEAR(warp->camera->fov, base * 3.1415927f / 180.0f, 1e-5f);
}

TEST_F(EffectFunctionsGlTest, TheIllFadePulsesOverItsPictureThenCallsBack)
{
    defineCallbacks({"OnIllFadeFinished"});
    katest::scriptNotes().clear();
    // An empty path gives the in-game screen's picture; a missing file
    // changes nothing; a file that exists is taken.
    play("SetIllFadeSprite('Texts/FirstWarpPath.lua')");
    // The path has only to exist: a Lua file is accepted as the name here.
    EXPECT_EQ(game().illFadeImageName, "Texts/FirstWarpPath.lua");
    play("SetIllFadeSprite('2D/none.png')");
    EXPECT_EQ(game().illFadeImageName, "Texts/FirstWarpPath.lua");
    play("SetIllFadeSprite()");
    EXPECT_EQ(game().illFadeImageName, "2D/illFade.png");

    play("SetIllFade(1.9)");
    EXPECT_TRUE(effect().illFadeRunning());
    // The count 1.9 is cut to one pulse.
    EXPECT_EQ(effect().pulseCount, 1);
    harness->run(60 * kTenth, kTenth / 2);
    EXPECT_FALSE(effect().illFadeRunning());
    EXPECT_EQ(calls(), std::vector<std::string>{"OnIllFadeFinished"});
}

TEST_F(EffectFunctionsGlTest, LeavingTheGameEndsItsEffectsAndItsWaitingAnnouncements)
{
    const char* const starts[] = {"SetDrunkFactor(0.5, 40)", "SetIllFactor(2, 3)", "SetIllFade(-1)",
                                  "SetDrunkFactor(0.5, 40) SetIllFactor(2, 3) SetIllFade(-1)"};
    for (const char* start : starts) {
        SCOPED_TRACE(start);
        // The callbacks are defined anew in each pass, because the pass before ended by starting
        // another game.
        defineCallbacks({"OnDrunkEffectFinished", "OnFovEffectFinished", "OnIllFadeFinished"});
        play(start);
        harness->run(3 * kTenth);
        ASSERT_TRUE(effect().drunkEffectOn || effect().fovEffectOn || effect().illFadeRunning());
        // Without their GUI the announcements only wait.
        game().notify.unload();
        play("AddScore(1) AddScore(2) AddScore(3)");
        // With nothing to show them, all three announcements are still queued when the game is
        // left.
        ASSERT_EQ(game().notify.queue.size(), 3u);

        // Back to the main menu through the menu bar.
        katest::scriptNotes().clear();
        // The handler is called directly and no frame runs before the checks, so leaving itself
        // must end the effects.
        game().inventoryMenu.onMainMenu();
        EXPECT_FALSE(effect().drunkEffectOn);
        EXPECT_FALSE(effect().fovEffectOn);
        EXPECT_FALSE(effect().illFadeRunning());
        EXPECT_FALSE(effect().visible());
        EXPECT_TRUE(effect().effectTimer.stopped);
        EXPECT_EQ(game().notify.queue.size(), 0u);
        // Nothing comes back over the menus.
        harness->run(30 * kTenth, kTenth);
        EXPECT_FALSE(effect().visible());
        EXPECT_FALSE(effect().illFadeRunning());
        EXPECT_TRUE(calls().empty());

        // The next game starts without them.
        startGame();
        // A few frames of the new game give a leftover effect or announcement the time to show.
        harness->run(3 * kTenth);
        EXPECT_FALSE(effect().drunkEffectOn);
        EXPECT_FALSE(effect().fovEffectOn);
        EXPECT_FALSE(game().notify.isShowing());
        EXPECT_EQ(game().notify.queue.size(), 0u);
    }
}

TEST_F(EffectFunctionsGlTest, FadesToAndFromBlackCallTheirScriptFunctions)
{
    defineCallbacks({"OnFadeToBlackFinished", "OnFadeFromBlackFinished"});
    struct Case
    {
        const char* code;
        uint8_t startAlpha;
        uint8_t endAlpha;
        const char* callback;
    };
    const Case cases[] = {
        {"FadeToBlack(500)", 0, 255, "OnFadeToBlackFinished"},
        {"FadeFromBlack('300')", 255, 0, "OnFadeFromBlackFinished"},
    };
    // The fade belongs to the application, so both rows work on the same object and the second
    // finds it as the first left it.
    FadeTransition& fade = app().fadeTransition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        katest::scriptNotes().clear();
        play(c.code);
        EXPECT_FALSE(fade.colorAnimation.timer.stopped);
        EXPECT_EQ(fade.callbackName, c.callback);
        const KaColor from = fade.colorAnimation.startValue;
        const KaColor to = fade.colorAnimation.endValue;
        EXPECT_EQ(from.a, c.startAlpha);
        EXPECT_EQ(to.a, c.endAlpha);
        // A sum of zero means that all six colour channels are zero: both ends are black and only
        // the alpha moves.
        EXPECT_EQ(from.r + from.g + from.b + to.r + to.g + to.b, 0);
        // At 0.2 seconds both fades, of 500 and 300 milliseconds, are still under way; the next
        // run brings the time to 0.7, past the end of either.
        harness->run(2 * kTenth);
        EXPECT_TRUE(calls().empty());
        harness->run(5 * kTenth);
        EXPECT_TRUE(fade.colorAnimation.timer.stopped);
        EXPECT_EQ(calls(), std::vector<std::string>{c.callback});
    }
}

TEST_F(EffectFunctionsGlTest, SicknessSetsTheKitsFlagWhichItsSaveKeeps)
{
    FirstAidKit& kit = game().inventoryMenu.firstAidKit;
    struct Case
    {
        const char* code;
        bool sick;
    };
    const Case cases[] = {{"StartSickness()", true}, {"StopSickness()", false}, {"StartSickness()", true}};
    // The third row starts the sickness again after a stop, so the flag has to change in every row
    // after the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(kit.malaise, c.sick);
        TiXmlDocument document;
        kit.saveState(&document);
        const TiXmlElement* saved = document.FirstChildElement("FirstAidKit");
        ASSERT_NE(saved, nullptr);
        // The value -1 is neither of the two that are saved, so it cannot pass for one that was
        // read.
        int value = -1;
        ASSERT_EQ(saved->QueryIntAttribute("Malaise", &value), TIXML_SUCCESS);
        EXPECT_EQ(value, c.sick ? 1 : 0);
        // Read back into a kit that is well.
        kit.malaise = !c.sick;
        // The flag was turned to the opposite of the saved one just before, so only the load can
        // bring it back; a row that saved 0 loads into a kit whose flag is set.
        kit.loadState(saved);
        EXPECT_EQ(kit.malaise, c.sick);
    }
}

} // namespace
