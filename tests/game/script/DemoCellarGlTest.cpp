// The demo's cellar in play, on the test clock: down the library's
// trapdoor through a fade to black and back, sparks that sit on the bottle
// and follow the view, the bottle's drunk wobble, swing and red ill fade
// each leading on from the callback of the one before, the crate's burst,
// the ring of glints round the lantern, and the barrel's sickness cured by
// a mixture of the kit. Each of the four things says a line in the dialog
// box as it acts. Objects are hit as a click on them hits them.
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "base/ParticleEffect.h"
#include "warp/KaMarker3.h"

namespace {

const int64_t kStep = 50000;

class DemoCellarGlTest : public katest::DemoScriptTest
{
protected:
    // Loop turns until the log holds the text after the given length;
    // false when that much test time ran out.
    bool runUntilLogged(const std::string& text, size_t from, int64_t limit)
    {
        for (int64_t t = 0; t <= limit; t += kStep) {
            if (game->log().find(text, from) != std::string::npos)
                return true;
            if (!game->step(kStep))
                return false;
        }
        return false;
    }
    static ParticleEffect& effects() { return warp().particleEffect; }
    static WarpEffect& effect() { return warp().warpEffect; }

    void goDown()
    {
        play("ChangeWarp('3D/Library.wp', false)");
        ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
        const size_t before = game->log().size();
        warp().onWarpObjectHit("trapdoor");
        FadeTransition& fade = app().fadeTransition();
        EXPECT_FALSE(fade.colorAnimation.timer.stopped);
        EXPECT_EQ(fade.callbackName, "OnFadeToBlackFinished");
        EXPECT_EQ(warp().currentWarpName(), "3D/Library.wp");
        ASSERT_TRUE(runUntilLogged("[Cellar] the cellar shows\n", before, 3000000));
        EXPECT_EQ(warp().currentWarpName(), "3D/Cellar.wp");
        const std::string log = game->log().substr(before);
        EXPECT_LT(log.find("[Library] down the trapdoor\n"), log.find("[Cellar] enter, visit 1\n")) << log;
    }
};

TEST_F(DemoCellarGlTest, TheBottleLeadsFromTheWobbleToTheSwingToTheRedFade)
{
    goDown();
    ASSERT_FALSE(HasFatalFailure());
    // The sparks sit on the bottle, loose, at its direction.
    ParticleList* sparks = effects().runningEffect("bottleSparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->fixed);
    EXPECT_NEAR(sparks->warpYaw, 0.0f, 1e-4f);
    EXPECT_NEAR(sparks->warpPitch, -16.7f, 1e-4f);
    // The view turned down to the bottle has them in its middle, and the
    // bottle under them.
    warp().setYaw(0.0f);
    warp().setPitch(-16.7f);
    ASSERT_TRUE(game->step());
    ASSERT_GT(sparks->particles.size(), 0u);
    EXPECT_NEAR(sparks->particles[0]->userPosition().x, 0.5f, 0.01f);
    EXPECT_NEAR(sparks->particles[0]->userPosition().y, 0.5f, 0.01f);
    const KaVector3f32 middle = warp().screenCenter();
    game->moveMouse(int(middle.x), int(middle.y));
    EXPECT_EQ(warp().globalWarp.pickedObjectName(), "bottle");

    size_t before = game->log().size();
    warp().onWarpObjectHit("bottle");
    EXPECT_TRUE(effect().drunkEffectOn);
    EXPECT_FLOAT_EQ(effect().drunkLevel, 0.6f);
    // Twelve steps of a second.
    game->run(11000000, kStep);
    EXPECT_TRUE(effect().drunkEffectOn);
    ASSERT_TRUE(runUntilLogged("[Cellar] the wobble stops: the view swings\n", before, 2000000));
    EXPECT_FALSE(effect().drunkEffectOn);
    EXPECT_TRUE(effect().fovEffectOn);
    EXPECT_FLOAT_EQ(effect().fovAmplitude, 2.0f);

    ASSERT_TRUE(runUntilLogged("[Cellar] the swing stops: the sight reddens\n", before, 10000000));
    EXPECT_FALSE(effect().fovEffectOn);
    EXPECT_TRUE(effect().illFadeRunning());
    EXPECT_EQ(warp().illFadeImageName, "2D/InGame/cellarIllFade.png");
    ASSERT_TRUE(runUntilLogged("[Cellar] the head clears\n", before, 10000000));
    EXPECT_FALSE(effect().illFadeRunning());
    // The in-game screen's own picture again.
    EXPECT_EQ(warp().illFadeImageName, "2D/InGame/illFade.png");
    // No sparks come back on the emptied bottle.
    game->run(2500000, kStep);
    EXPECT_EQ(effects().runningEffect("bottleSparks"), nullptr);
}

TEST_F(DemoCellarGlTest, TheCrateBurstsTheLanternGlintsAndTheBarrelMakesSick)
{
    goDown();
    ASSERT_FALSE(HasFatalFailure());
    // Each thing's effect at the thing: hit with the view that has it in
    // the middle of the window.
    const KaVector3f32 middle = warp().screenCenter();
    warp().setYaw(-31.8f);
    warp().setPitch(-19.64f);
    ASSERT_TRUE(game->step());
    warp().onWarpObjectHit("crate");
    ParticleList* burst = effects().runningEffect("crate");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->explosion, 120u);
    EXPECT_NEAR(burst->relativePoint.x, 0.5f, 0.005f);
    EXPECT_NEAR(burst->relativePoint.y, 0.5f, 0.005f);

    warp().setYaw(0.0f);
    warp().setPitch(20.81f);
    ASSERT_TRUE(game->step());
    warp().onWarpObjectHit("lantern");
    ParticleTrajectory* ring = effects().trajectory("ring");
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->points.size(), 11u);
    EXPECT_NEAR(ring->points[0].x, middle.x + 90.0f, 1.0f);
    EXPECT_NEAR(ring->points[0].y, middle.y, 1.0f);
    EXPECT_TRUE(ring->playing);
    EXPECT_EQ(ring->lifetime, 600u);

    FirstAidKit& kit = warp().inventoryMenu.firstAidKit;
    EXPECT_FALSE(kit.malaise);
    ASSERT_EQ(kit.health, 20);
    warp().onWarpObjectHit("barrel");
    EXPECT_TRUE(kit.malaise);
    // The sickness costs points, so the kit takes the cure at once.
    EXPECT_EQ(kit.health, 17);
    EXPECT_EQ(kit.objectCount("aspirin"), 1);
    const auto water = kit.objectCount("water");
    EXPECT_GE(water, 1);
    // Sniffed again while the kit holds the cure: no dose more, no point
    // less.
    warp().onWarpObjectHit("barrel");
    EXPECT_EQ(kit.objectCount("aspirin"), 1);
    EXPECT_EQ(kit.objectCount("water"), water);
    EXPECT_EQ(kit.health, 17);
    // The mixture of aspirin and water cures her.
    play("OnFirstAidKitCombinationFinished('aspirin + water')");
    EXPECT_FALSE(kit.malaise);
    EXPECT_NE(effects().runningEffect("cure"), nullptr);

    // Up the ladder.
    warp().onWarpObjectHit("3D\\Library");
    EXPECT_EQ(warp().currentWarpName(), "3D/Library.wp");
}

TEST_F(DemoCellarGlTest, EachThingSaysWhatItDidInTheDialogBox)
{
    goDown();
    ASSERT_FALSE(HasFatalFailure());
    // The new game's panels read out, as a player down here has read them.
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialUp"); }, 30000000));
    const struct
    {
        const char* thing;
        const char* line;
    } things[] = {
        {"bottle", "A swig from the bottle: the head spins."},
        {"crate", "The rotten crate bursts apart: nothing inside."},
        {"lantern", "Glints run round the old lantern."},
        {"barrel", "The barrel stinks: Nora feels sick. Mix aspirin and water in the first-aid kit."},
    };
    for (const auto& t : things) {
        SCOPED_TRACE(t.thing);
        EXPECT_FALSE(warp().dialog.isLockButtonVisible());
        warp().onWarpObjectHit(t.thing);
        ASSERT_NO_FATAL_FAILURE(hearLine(t.line));
    }
    // The lantern glints and says so at every click.
    warp().onWarpObjectHit("lantern");
    ASSERT_NO_FATAL_FAILURE(hearLine("Glints run round the old lantern."));
}

} // namespace

// The lantern's marker stands on its light, not below it, where a look up
// at the lantern left it at the window's bottom edge.
TEST_F(DemoCellarGlTest, TheLanternsMarkerStandsOnItsLight)
{
    // Down the library's trapdoor as a player goes, by its marker.
    katest::PlayerGestures player(*game);
    ASSERT_TRUE(player.clickMarker("3D\\Library"));
    ASSERT_TRUE(game->run(1100000));
    const size_t before = game->log().size();
    ASSERT_TRUE(player.clickObject("trapdoor"));
    ASSERT_TRUE(runUntilLogged("[Cellar] the cellar shows\n", before, 3000000));
    KaMarker3* lantern = warp().globalWarp.markerByName("lantern");
    ASSERT_TRUE(lantern && lantern->button);
    ASSERT_TRUE(player.lookAt(lantern->position));
    ASSERT_TRUE(game->run(200000));
    ASSERT_TRUE(lantern->button->worldVisible());
    const katest::ScreenRect r = katest::screenRect(static_cast<KaLayout*>(lantern->button));
    const int x = int((r.left + r.right) / 2.0f);
    // The light's warm yellow just above and just below the marker.
    for (const int y : {int(r.top) - 4, int(r.bottom) + 4}) {
        const uint32_t c = game->pixel(x, y);
        EXPECT_TRUE((c >> 24) > 200 && ((c >> 16) & 0xFF) > 160 && ((c >> 8) & 0xFF) < 160)
            << x << " " << y << " " << std::hex << c;
    }
}
