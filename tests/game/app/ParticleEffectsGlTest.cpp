// Particle effects of the demo in play, started on the controller's set as
// the warp scripts will: what the player sees at the projected point of
// the effect's direction before and after a look drag, for an effect that
// follows the panorama and for a fixed one; and a game left for the main
// menu, or shut down, while effects and a trajectory still run.
#include <SDL.h>

#include <cmath>
#include <string>

#include "InGameHarness.h"
#include "base/ParticleEffect.h"
#include "platform/KaRand.h"

namespace {

using katest::InGameTest;

class ParticleEffectsTest : public InGameTest
{
protected:
    static ParticleEffect& effects() { return warp().particleEffect; }

    // The window pixel (origin top-left, as the camera projects) of a
    // direction of the panorama.
    KaVector2s32 projected(float yaw, float pitch)
    {
        const KaVector3f32 s = warp().anglesToScreen(yaw, pitch);
        return KaVector2s32(int(std::lround(s.x)), int(std::lround(s.y)));
    }
    // The point handed to the set for it: counted from the bottom, as the
    // pointer is and as the controller moves loose effects.
    KaVector3f32 pointOf(KaVector2s32 pixel) { return KaVector3f32(float(pixel.x), float(height - pixel.y), 0.0f); }

    // The small blue dots, stacked, over the hall's red front (no face
    // and not the lamp is that blue).
    bool glows(KaVector2s32 at)
    {
        const uint32_t rgba = game->pixel(at.x, at.y);
        const int r = int(rgba >> 24), b = int((rgba >> 8) & 0xFF);
        return b > 215 && r < 180;
    }

    // A drag held still before its release: the view turns, no inertia.
    void look(int dx)
    {
        const int x = width / 2, y = height / 2 + 40;
        game->pressMouse(x, y);
        for (int i = 1; i <= 8; ++i)
            game->moveMouse(x + dx * i / 8, y);
        for (int i = 0; i < 3; ++i)
            game->step();
        game->releaseMouse(x + dx, y);
    }
};

struct FollowCase
{
    const char* what;
    bool fixed;
};

TEST_F(ParticleEffectsTest, AnEffectShowsAtItsDirectionAndFollowsTheViewUnlessFixed)
{
    const FollowCase cases[] = {{"following", false}, {"fixed", true}};
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.what);
        warp().setYaw(0.0f);
        warp().setPitch(0.0f);
        ASSERT_TRUE(game->step());
        kaSrand(7);
        // A direction a little right of and below the middle, clear of the
        // widgets; the glows all sit on it.
        const float yaw = -8.0f, pitch = -5.0f;
        const KaVector2s32 before = projected(yaw, pitch);
        ASSERT_FALSE(glows(before));
        effects().minimumParticles = 12;
        effects().maximumParticles = 12;
        effects().addParticleList("blue-small", c.what, pointOf(before), 3000u);
        effects().setWarpAngles(c.what, yaw, pitch);
        effects().setCentered(c.what, true);
        effects().setFixed(c.what, c.fixed);
        ASSERT_NE(effects().runningEffect(c.what), nullptr);
        // Past every start delay, the glows near their brightest.
        game->run(1200000);
        EXPECT_TRUE(glows(before));

        // A drag to the right turns the view right: the direction moves left.
        look(20);
        game->run(200000);
        const KaVector2s32 after = projected(yaw, pitch);
        ASSERT_LT(after.x, before.x - 40);
        EXPECT_EQ(glows(after), !c.fixed) << after.x << "," << after.y;
        EXPECT_EQ(glows(before), c.fixed) << before.x << "," << before.y;

        // It ends on its own and frees its name.
        game->run(3500000);
        EXPECT_EQ(effects().runningEffect(c.what), nullptr);
        EXPECT_FALSE(glows(c.fixed ? before : after));
    }
}

struct LeaveCase
{
    const char* what;
    bool toMainMenu;
};

TEST_F(ParticleEffectsTest, LeavingMidEffectLeavesNothingBehind)
{
    // Effects of every demo group, an explosion, and a circle of bursts.
    effects().addParticleList("sparks", "a", KaVector3f32(200.0f, 200.0f, 0.0f), 1500u);
    effects().addParticleList("blue-small", "b", KaVector3f32(300.0f, 200.0f, 0.0f), 60u, 1500u);
    effects().addParticleList("faisceau-16x16", "c", KaVector3f32(400.0f, 200.0f, 0.0f), 1500u);
    effects().addParticleList("glint", "d", KaVector3f32(500.0f, 200.0f, 0.0f), 1500u);
    effects().addTrajectoryCircle("circle", width * 0.5f, height * 0.5f, 80u, 2000u);
    effects().playTrajectory("sparks", "circle", 400u);
    ASSERT_EQ(effects().runningEffects.size(), 4u);
    game->run(500000);
    EXPECT_GE(effects().runningEffects.size(), 5u);

    // Escape saves and leaves for the main menu; the effects and the
    // circle (its steps land on frames: about two frames a step) play out
    // over it and go.
    game->typeKey(SDLK_ESCAPE);
    EXPECT_FALSE(warp().inGame);
    EXPECT_TRUE(app().mainMenu().gui.loaded);
    game->run(6000000);
    EXPECT_EQ(effects().runningEffects.size(), 0u);
    EXPECT_EQ(effects().trajectories.size(), 0u);

    // Shut down while more still run: the set takes them with it.
    effects().addParticleList("glint", "e", KaVector3f32(500.0f, 200.0f, 0.0f), 5000u);
    effects().addTrajectoryPoint("line", 10.0f, 10.0f, 0.0f, 0u);
    effects().addTrajectoryPoint("line", 600.0f, 10.0f, 0.0f, 5000u);
    effects().playTrajectory("blue-small", "line", 1000u);
    game->run(300000);
    EXPECT_GE(effects().runningEffects.size(), 2u);
    EXPECT_EQ(game->shutDown(), 0);
}

} // namespace
