// Warp changes on fixture warps: their order as the scripts see it, the
// first warp of a game, a change from inside another, the field of view,
// the sounds that go on, and the cross-fade from a picture of the warp
// left, in test time.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "WarpGameFixture.h"
#include "app/GameSound.h"
#include "core/KaCore.h"
#include "foundation/KaObject.h"
#include "scene/KaCamera.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaWarp3.h"

namespace {

using katest::scriptNotes;
typedef std::vector<std::string> Notes;

class GameWarpChangeGlTest : public katest::WarpGameTest
{
protected:
    KaSpriteLayout& capture() { return *game().inGameGui.spriteLayout("fadeCapture"); }

    bool pendingDeletion(const KaObject* object)
    {
        const KaArray<KaObject*>& pending = KaObject::pendingObjects();
        for (unsigned int i = 0; i < pending.size(); ++i)
            if (pending[i] == object)
                return true;
        return false;
    }

    // Starts the fade's clock at the first frame after a change, when its
    // animations begin to count.
    void startFadeClock()
    {
        ASSERT_TRUE(harness->step());
        fadeTime = 0;
    }
    // One loop turn that brings the fade's clock to 'at' milliseconds.
    void advanceFadeClock(int64_t at)
    {
        if (at > fadeTime) {
            ASSERT_TRUE(harness->step((at - fadeTime) * 1000));
        }
        fadeTime = at;
    }

    GameSound* sound(const char* path)
    {
        for (unsigned int i = 0; i < game().gameSounds.size(); ++i)
            if (game().gameSounds[i]->filePath() == path)
                return game().gameSounds[i];
        return nullptr;
    }

    int64_t fadeTime = 0;
};

TEST_F(GameWarpChangeGlTest, TheFirstWarpOfAGameIsEnteredWithoutLeavingOrSaving)
{
    struct Case
    {
        bool prologue;
        const char* warp;
    };
    const Case cases[] = {{false, "3D/Hall.wp"}, {true, "3D/Cellar.wp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warp);
        scriptNotes().clear();
        const size_t before = harness->log().size();
        startGame(c.prologue);
        ASSERT_NE(game().globalWarp.currentWarp(), nullptr);
        EXPECT_EQ(game().currentWarpName(), c.warp);
        EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
        // The pages' scripts, then the game's entry, then the warp's own.
        const std::string warp = c.warp;
        EXPECT_EQ(scriptNotes(), (Notes{"diary scripts", "inventory scripts", "first-aid kit scripts", "game entry",
                                        "run " + warp, "enter " + warp}));
        const std::string log = logSince(before);
        EXPECT_NE(log.find("GameWarp::load mPrologue = " + std::to_string(c.prologue) + " warpName = " + warp +
                           "\nentering " + warp + "\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("GameWarp::save"), std::string::npos);
        EXPECT_FALSE(hasProfileFile("save.xml"));
        EXPECT_FALSE(hasProfileFile("prologue_save.xml"));
        // Nothing to fade from: the picture stays hidden.
        EXPECT_FALSE(capture().visible());
        leaveGame();
    }
}

TEST_F(GameWarpChangeGlTest, AChangeLeavesSavesResetsTheCallbacksThenEntersWithSceneStateAndScript)
{
    startGame();
    // A marker state recorded in the hall is applied to the room before
    // its script runs.
    game().globalWarp.setMarker("lamp", 2, 0, true);
    scriptNotes().clear();
    const size_t before = harness->log().size();
    game().enterWarp(KaPath("3D/Room.wp"), false, false);

    EXPECT_EQ(scriptNotes(), (Notes{"leave 3D/Hall.wp saved=false",
                                    "run 3D/Room.wp saved=true markers=2 lamp=2 callbacks=",
                                    "enter 3D/Room.wp sounds=3"}));
    const std::string log = logSince(before);
    const size_t saved = log.find("GameWarp::save mPrologue = 0\nGameWarp::save mPrologue = 0 fileName = save.xml\n");
    const size_t entering = log.find("entering 3D/Room.wp\n");
    EXPECT_NE(saved, std::string::npos) << log;
    EXPECT_NE(entering, std::string::npos) << log;
    EXPECT_LT(saved, entering);

    // The save names the warp left, with what its "OnWarpLeave" did.
    const std::string save = readProfileFile("save.xml");
    EXPECT_NE(save.find("<WarpName name=\"3D/Hall.wp\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Boolean name=\"leftHall\" value=\"1\" />"), std::string::npos) << save;

    // Sounds settle after "OnWarpEnter": the hum is gone.
    EXPECT_EQ(game().gameSounds.size(), 2u);
    EXPECT_EQ(game().currentWarpName(), "3D/Room.wp");
    EXPECT_EQ(game().scriptContext.global("warpName").toString(), "3D/Room.wp");
    // Without fade the panorama left goes at once.
    EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
}

TEST_F(GameWarpChangeGlTest, LoopingSoundsGoOnOnlyWhenPlayedAgainAndUnplayedListsFallSilent)
{
    startGame();
    GameSound* drip = sound("Sounds/drip.wav");
    GameSound* hum = sound("Sounds/hum.wav");
    GameSound* bell = sound("Sounds/bell.wav");
    ASSERT_TRUE(drip && hum && bell);
    ASSERT_TRUE(drip->isPlaying() && hum->isPlaying() && bell->isPlaying());
    GameWarp::RandomSoundList* steps = game().randomSoundLists["steps"];
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->music.isPlaying());

    game().enterWarp(KaPath("3D/Room.wp"), false, false);
    struct Case
    {
        const char* path;
        GameSound* before;
        bool kept;
    };
    // The drip is looping and played again by the room; the hum is looping
    // and not; the bell plays a limited number of times.
    const Case cases[] = {{"Sounds/drip.wav", drip, true}, {"Sounds/hum.wav", hum, false},
                          {"Sounds/bell.wav", bell, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameSound* now = sound(c.path);
        EXPECT_EQ(now == c.before, c.kept);
        if (c.kept) {
            EXPECT_TRUE(now->isPlaying());
        } else {
            EXPECT_TRUE(pendingDeletion(c.before));
        }
    }
    EXPECT_FALSE(hum->isPlaying());

    // The list stays defined, silent, and plays again when asked.
    ASSERT_EQ(game().randomSoundLists.count("steps"), 1u);
    EXPECT_EQ(game().randomSoundLists["steps"], steps);
    EXPECT_FALSE(steps->music.isPlaying());
    ASSERT_TRUE(harness->step());
    EXPECT_FALSE(steps->music.isPlaying());
    game().playRandomSound("steps");
    EXPECT_TRUE(steps->music.isPlaying());
}

TEST_F(GameWarpChangeGlTest, AChangeFromInsideTheArrivalOfAnotherReleasesThePanoramaItHeld)
{
    startGame();
    KaWarp3* hall = game().globalWarp.currentWarp();
    game().scriptContext.setGlobal("goDown", true);
    scriptNotes().clear();
    game().enterWarp(KaPath("3D/Room.wp"), true, false);

    EXPECT_EQ(scriptNotes(),
              (Notes{"leave 3D/Hall.wp saved=false", "run 3D/Room.wp saved=true markers=2 lamp=-1 callbacks=",
                     "enter 3D/Room.wp sounds=3", "leave 3D/Room.wp", "run 3D/Cellar.wp", "enter 3D/Cellar.wp"}));
    EXPECT_EQ(game().currentWarpName(), "3D/Cellar.wp");
    // The inner change let the hall go; the outer change's fade found the
    // room's fade running and ended it, so no panorama is held and no
    // picture shows.
    EXPECT_TRUE(pendingDeletion(hall));
    EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
    EXPECT_FALSE(capture().visible());
    EXPECT_TRUE(game().fadeColorAnim.timer.stopped);
    // The inner change saved while in the room.
    EXPECT_NE(readProfileFile("save.xml").find("<WarpName name=\"3D/Room.wp\" />"), std::string::npos);
}

TEST_F(GameWarpChangeGlTest, TheFieldOfViewFollowsTheRenderingDefinition)
{
    startGame();
    struct Case
    {
        const char* definition;
        float degrees;
        float radians;
    };
    const Case cases[] = {{"HD", 55.0f, 0.9599311f}, {"SD", 45.0f, 0.7853982f}, {"", 45.0f, 0.7853982f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        katest::quietly([&] { KaCore::instance()->setTag("definition", c.definition); });
        game().enterWarp(KaPath("3D/Room.wp"), false, false);
        EXPECT_EQ(game().warpEffect.fovCentre, c.degrees);
        EXPECT_EQ(game().warpEffect.fovValue, c.degrees);
        EXPECT_FLOAT_EQ(game().globalWarp.currentWarp()->camera->fov, c.radians);
    }
}

TEST_F(GameWarpChangeGlTest, ThePictureOfTheWarpLeftFadesOutLinearlyInTestTime)
{
    startGame();
    const KaVector3f32 size = KaMainWindow::instance()->size();
    const int x = int(size.x) / 2;
    const int y = int(size.y) / 2;
    // The hall is red, the room blue.
    EXPECT_EQ(harness->pixel(x, y) >> 24, 200u);

    struct Step
    {
        int64_t at; // milliseconds from the first frame after the change
        int alpha;  // -1: hidden
    };
    const Step steps[] = {{0, 255}, {100, 204}, {250, 127}, {400, 51}, {499, 0}, {500, -1}};
    game().enterWarp(KaPath("3D/Room.wp"), true, false);
    ASSERT_NE(game().globalWarp.previousWarp(), nullptr);
    startFadeClock();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        advanceFadeClock(s.at);
        if (s.alpha < 0) {
            EXPECT_FALSE(capture().visible());
            EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
        } else {
            EXPECT_TRUE(capture().visible());
            EXPECT_NEAR(capture().color().a, s.alpha, 1);
            EXPECT_EQ(capture().scale().x, 1.0f);
        }
    }
    // What shows now is the room.
    ASSERT_TRUE(harness->step());
    const uint32_t room = harness->pixel(x, y);
    EXPECT_NEAR(int(room >> 24), 30, 8);
    EXPECT_NEAR(int(room >> 8 & 0xFF), 200, 8);
}

TEST_F(GameWarpChangeGlTest, TheCapturedPictureShowsTheWarpLeftOverTheNewOne)
{
    startGame();
    const KaVector3f32 size = KaMainWindow::instance()->size();
    game().enterWarp(KaPath("3D/Room.wp"), true, false);
    ASSERT_TRUE(harness->step(1000));
    // Still the red of the hall, nearly opaque, over the blue room.
    const uint32_t shown = harness->pixel(int(size.x) / 2, int(size.y) / 2);
    EXPECT_NEAR(int(shown >> 24), 200, 10);
    EXPECT_NEAR(int(shown >> 8 & 0xFF), 30, 10);
}

TEST_F(GameWarpChangeGlTest, AZoomingFadeGrowsThePictureThreeTimesOverFifteenHundredMilliseconds)
{
    startGame();
    struct Step
    {
        int64_t at;
        float scale;
        int alpha;
    };
    const Step steps[] = {{0, 1.0f, 255}, {250, 1.33f, 212}, {500, 1.66f, 170}, {750, 2.33f, 127},
                          {1000, 3.0f, 85}, {1250, 3.0f, 42}};
    game().enterWarp(KaPath("3D/Room.wp"), true, true);
    startFadeClock();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        advanceFadeClock(s.at);
        EXPECT_TRUE(capture().visible());
        EXPECT_NEAR(capture().scale().x, s.scale, 0.001f);
        EXPECT_NEAR(capture().scale().y, s.scale, 0.001f);
        EXPECT_NEAR(capture().color().a, s.alpha, 1);
    }
    ASSERT_TRUE(harness->step(250000));
    EXPECT_FALSE(capture().visible());
    EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
}

TEST_F(GameWarpChangeGlTest, AChangeDuringAFadeEndsThatFadeFirst)
{
    startGame();
    game().enterWarp(KaPath("3D/Room.wp"), true, false);
    KaWarp3* hall = game().globalWarp.previousWarp();
    KaWarp3* room = game().globalWarp.currentWarp();
    ASSERT_TRUE(harness->step(200000));
    ASSERT_TRUE(capture().visible());
    game().enterWarp(KaPath("3D/Cellar.wp"), true, false);
    // The hall went with the first fade; the new fade leaves the room.
    EXPECT_TRUE(pendingDeletion(hall));
    EXPECT_EQ(game().globalWarp.previousWarp(), room);
    EXPECT_TRUE(capture().visible());
    EXPECT_EQ(capture().color().a, 255);
}

TEST_F(GameWarpChangeGlTest, WithoutTheFadePictureAFadingChangeEndsAtOnce)
{
    // Outside a game there is no in-game screen, so no picture to fade:
    // the change happens all the same and keeps no panorama of the warp
    // left.
    scriptNotes().clear();
    katest::quietly([this] { game().enterWarp(KaPath("3D/Hall.wp"), true, true); });
    KaWarp3* hall = game().globalWarp.currentWarp();
    katest::quietly([this] { game().enterWarp(KaPath("3D/Room.wp"), true, true); });
    EXPECT_EQ(game().currentWarpName(), "3D/Room.wp");
    EXPECT_EQ(game().globalWarp.previousWarp(), nullptr);
    EXPECT_TRUE(pendingDeletion(hall));
    EXPECT_TRUE(game().fadeColorAnim.timer.stopped);
    EXPECT_TRUE(game().fadeZoomAnim.timer.stopped);
    // Without a game no script runs.
    EXPECT_TRUE(scriptNotes().empty());
    game().globalWarp.unloadWarps();
}

TEST_F(GameWarpChangeGlTest, TheSceneAndTheScriptReplaceTheExtensionOfTheFileNameOnly)
{
    startGame();
    // A warp in a folder with a "." and a file name without one.
    folders.writeData("3D/v1.2/hall.lua", "Note('run ' .. warpName)\n");
    folders.writeData("3D/v1.2/hall.xml", "<exit linkedWarp=\"Hall\" nbWarpBlock=\"1\"><marker z=\"-400\"/></exit>\n");
    scriptNotes().clear();
    const size_t before = harness->log().size();
    game().enterWarp(KaPath("3D/v1.2/hall"), false, false);
    EXPECT_EQ(scriptNotes(), (Notes{"leave 3D/Hall.wp saved=false", "run 3D/v1.2/hall"}));
    EXPECT_EQ(game().globalWarp.currentWarp()->markers.size(), 1u);
    const std::string log = logSince(before);
    EXPECT_EQ(log.find("can't be opened"), std::string::npos) << log;
}

} // namespace
