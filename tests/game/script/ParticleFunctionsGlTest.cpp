// The particle functions played by a warp script in a new game on the
// demo, whose "GUI/ParticleEffect.xml" declares the groups: the particle
// count, effects and explosions at window points, trajectories of points
// and circles and their play, the fixed and centred flags, and effects
// placed at panorama directions that stay while fixed and follow the view
// once loose.
#include <cmath>
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "base/ParticleEffect.h"
#include "scene/KaCamera.h"
#include "ui/KaMainWindow.h"
#include "warp/KaWarp3.h"

namespace {

class ParticleFunctionsGlTest : public katest::DemoScriptTest
{
protected:
    static ParticleEffect& effects() { return warp().particleEffect; }
    static float width() { return KaMainWindow::instance()->size().x; }
    static float height() { return KaMainWindow::instance()->size().y; }

    // Where the first particle of the effect stands, as a share of the
    // window from its top-left corner.
    static KaVector3f32 place(const char* name)
    {
        ParticleList* effect = effects().runningEffect(name);
        if (!effect || effect->particles.size() == 0)
            return KaVector3f32(-1.0f, -1.0f, 0.0f);
        return effect->particles[0]->userPosition();
    }
    // The share at which the panorama's camera shows a script's direction:
    // the forward direction turned about y by the yaw less 180 degrees,
    // then about the x axis by the pitch.
    static KaVector3f32 projected(float yaw, float pitch)
    {
        const double radians = 3.14159265358979 / 180.0;
        const double y = yaw * radians;
        const double p = pitch * radians;
        const KaVector3f32 direction(float(std::sin(y)), float(-std::cos(y) * std::sin(p)),
                                     float(std::cos(y) * std::cos(p)));
        const KaVector3f32 s = warp().globalWarp.currentWarp()->camera->projectPoint(direction);
        return KaVector3f32(s.x / width(), s.y / height(), 0.0f);
    }
};

TEST_F(ParticleFunctionsGlTest, TheParticleCountKeepsTheLowBitsOfEachBound)
{
    struct Case
    {
        const char* code;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {"SetNbParticles(300, 20)", 44, 20},
        {"SetNbParticles(6.9, 20.2)", 6, 20},
        {"SetNbParticles('-1', 256)", 255, 0},
        {"SetNbParticles(3, 6)", 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(effects().minimumParticles, c.minimum);
        EXPECT_EQ(effects().maximumParticles, c.maximum);
    }
}

TEST_F(ParticleFunctionsGlTest, EffectsStartOnceByNameWithTheirValuesAndFlags)
{
    play("SetNbParticles(4, 4)"
         " AddParticleEffect('sparks', 'a', 100, 50, 1000)"
         " AddParticleEffect('glint', 'a', 300, 60, 2000)"
         " AddParticleExplosionEffect('sparks', 'b', 200.5, 80, 40.9, '1500')"
         " AddParticleEffect('no group', 'c', 10, 10, 1000)");
    ParticleList* a = effects().runningEffect("a");
    ParticleList* b = effects().runningEffect("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(effects().runningEffect("c"), nullptr);
    EXPECT_EQ(effects().runningEffects.size(), 2u);
    // The second start under "a" changed nothing.
    EXPECT_EQ(a->lifetime, 1000u);
    EXPECT_EQ(a->explosion, 0u);
    EXPECT_EQ(a->particleCount, 4);
    EXPECT_NEAR(a->relativePoint.x * width(), 100.0f, 1.0f);
    EXPECT_EQ(b->lifetime, 1500u);
    EXPECT_EQ(b->explosion, 40u);

    // New effects are fixed and not centred; the flags' defaults are fixed
    // and not centred.
    struct Case
    {
        const char* code;
        bool fixed;
        bool centred;
    };
    const Case cases[] = {
        {"", true, false},
        {"SetParticleEffectFixed('a', false)", false, false},
        {"SetParticleEffectFixed('a')", true, false},
        {"SetParticleEffectFixed('a', nil)", false, false},
        {"SetParticleEffectCentered('a')", false, false},
        {"SetParticleEffectCentered('a', true)", false, true},
        {"SetParticleEffectCentered('a', false)", false, true},
        {"SetParticleEffectFixed('nobody') SetParticleEffectCentered('nobody', true)", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(a->fixed, c.fixed);
        EXPECT_EQ(a->centred, c.centred);
        EXPECT_TRUE(b->fixed);
        EXPECT_FALSE(b->centred);
    }
}

TEST_F(ParticleFunctionsGlTest, ACircleAddsElevenPointsATenthOfTheDurationApart)
{
    play("AddParticleTrajectoryCircle('t', 400, 300, 50, 1000)");
    ParticleTrajectory* t = effects().trajectory("t");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->points.size(), 11u);
    for (unsigned int i = 0; i < t->points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t->points[i].time, 100u);
        EXPECT_EQ(t->points[i].z, 0.0f);
        const double a = -36.0 * i * 3.14159265358979 / 180.0;
        EXPECT_NEAR(t->points[i].x, 400.0 + 50.0 * std::cos(a), 1e-3);
        EXPECT_NEAR(t->points[i].y, 300.0 + 50.0 * std::sin(a), 1e-3);
    }
    EXPECT_NEAR(t->points[0].x, 450.0f, 1e-4f);
    EXPECT_NEAR(t->points[0].y, 300.0f, 1e-4f);
    EXPECT_NEAR(t->points[1].x, 440.45f, 0.01f);
    EXPECT_NEAR(t->points[1].y, 270.61f, 0.01f);

    // Points add to the same trajectory; a duration below ten gives 0.
    play("AddParticleTrajectoryPoint('t', 10.5, 20, 250) AddParticleTrajectoryCircle('t', 0, 0, -1, 9)");
    ASSERT_EQ(t->points.size(), 23u);
    EXPECT_EQ(t->points[11].x, 10.5f);
    EXPECT_EQ(t->points[11].time, 250u);
    EXPECT_EQ(t->points[12].time, 0u);
    // The radius is taken unsigned.
    EXPECT_NEAR(t->points[12].x, 4294967295.0f, 1e3f);
}

TEST_F(ParticleFunctionsGlTest, ATrajectoryPlaysFromTwoPointsAndAnUnknownNameDoesNothing)
{
    struct Case
    {
        const char* code;
        const char* name;
        bool playing;
    };
    const Case cases[] = {
        {"AddParticleTrajectoryPoint('one', 100, 100, 50)", "one", false},
        {"AddParticleTrajectoryPoint('two', 100, 100, 50) AddParticleTrajectoryPoint('two', 300, 100, 500)", "two",
         true},
        {"AddParticleTrajectoryCircle('ring', 400, 300, 60, 1000)", "ring", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        play(std::string("PlayParticleTrajectory('sparks', '") + c.name + "', 700)");
        ParticleTrajectory* t = effects().trajectory(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->lifetime, 700u);
        EXPECT_EQ(t->playing, c.playing);
    }
    // A name with no trajectory makes none, and a point added afterwards
    // starts a trajectory of its own.
    const size_t before = effects().trajectories.size();
    const std::string log = script("PlayParticleTrajectory('sparks', 'none', 700)");
    EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
    EXPECT_EQ(effects().trajectory("none"), nullptr);
    EXPECT_EQ(effects().trajectories.size(), before);
    play("AddParticleTrajectoryPoint('none', 1, 2, 3)");
    ASSERT_NE(effects().trajectory("none"), nullptr);
    EXPECT_EQ(effects().trajectory("none")->lifetime, 500u);
    EXPECT_EQ(effects().trajectory("none")->points.size(), 1u);

    // A played trajectory starts effects along its way, then goes.
    game->run(3000000);
    EXPECT_EQ(effects().trajectory("two"), nullptr);
    EXPECT_EQ(effects().trajectory("ring"), nullptr);
    EXPECT_NE(effects().trajectory("one"), nullptr);
}

TEST_F(ParticleFunctionsGlTest, AnEffectInTheWarpStaysWhileFixedThenFollowsTheView)
{
    warp().setYaw(0.0f);
    warp().setPitch(0.0f);
    ASSERT_TRUE(game->step());
    // The scripts' direction (188, 5) lies off the middle of the window;
    // the effect keeps the angles of the view that has it in the middle.
    play("SetNbParticles(1, 1) AddParticleEffectInWarp('sparks', 'w', 188, 5, 60000)"
         " AddParticleExplosionEffectInWarp('sparks', 'x', 170, -5, 30, 60000)");
    ParticleList* w = effects().runningEffect("w");
    ParticleList* x = effects().runningEffect("x");
    ASSERT_TRUE(w && x);
    EXPECT_NEAR(w->warpYaw, 8.0302f, 1e-3f);
    EXPECT_NEAR(w->warpPitch, 4.9512f, 1e-3f);
    EXPECT_NEAR(x->warpYaw, -10.0374f, 1e-3f);
    EXPECT_NEAR(x->warpPitch, -4.9238f, 1e-3f);
    EXPECT_EQ(x->explosion, 30u);
    const KaVector3f32 first = projected(188.0f, 5.0f);
    EXPECT_GT(std::fabs(first.x - 0.5f), 0.05f);
    EXPECT_GT(std::fabs(first.y - 0.5f), 0.05f);
    EXPECT_NEAR(place("w").x, first.x, 0.003f);
    EXPECT_NEAR(place("w").y, first.y, 0.003f);

    // Fixed, it stays when the view turns.
    warp().setYaw(-20.0f);
    warp().setPitch(10.0f);
    ASSERT_TRUE(game->step());
    const KaVector3f32 turned = projected(188.0f, 5.0f);
    ASSERT_LT(turned.x, first.x - 0.05f);
    EXPECT_NEAR(place("w").x, first.x, 0.003f);
    EXPECT_NEAR(place("w").y, first.y, 0.003f);

    // Loose, it follows its direction from the next frame on.
    play("SetParticleEffectFixed('w', false)");
    ASSERT_TRUE(game->step());
    EXPECT_NEAR(place("w").x, turned.x, 0.003f);
    EXPECT_NEAR(place("w").y, turned.y, 0.003f);
    warp().setYaw(10.0f);
    ASSERT_TRUE(game->step());
    const KaVector3f32 back = projected(188.0f, 5.0f);
    EXPECT_NEAR(place("w").x, back.x, 0.003f);
    EXPECT_NEAR(place("w").y, back.y, 0.003f);

    // Trajectory points and circles in the warp keep the projected point.
    play("AddParticleTrajectoryPointInWarp('p', 188, 5, 40)"
         " AddParticleTrajectoryCircleInWarp('p', 188, 5, 20, 500)");
    ParticleTrajectory* p = effects().trajectory("p");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->points.size(), 12u);
    EXPECT_NEAR(p->points[0].x, back.x * width(), 0.5f);
    EXPECT_NEAR(p->points[0].y, height() - back.y * height(), 0.5f);
    EXPECT_NEAR(p->points[1].x, back.x * width() + 20.0f, 0.5f);
}

TEST_F(ParticleFunctionsGlTest, WithoutAPanoramaAnEffectInTheWarpStandsAtTheWindowHeight)
{
    warp().globalWarp.unloadWarps();
    ASSERT_EQ(warp().globalWarp.currentWarp(), nullptr);
    play("SetNbParticles(1, 1) AddParticleEffectInWarp('sparks', 'w', 30, 40, 60000)"
         " AddParticleTrajectoryPointInWarp('p', 30, 40, 10)");
    ParticleTrajectory* p = effects().trajectory("p");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->points.size(), 1u);
    EXPECT_EQ(p->points[0].x, 0.0f);
    EXPECT_EQ(p->points[0].y, height());
    // (0, window height) counted from the bottom: the top-left corner.
    EXPECT_NEAR(place("w").x, 0.0f, 0.003f);
    EXPECT_NEAR(place("w").y, 0.0f, 0.003f);
    EXPECT_NEAR(effects().runningEffect("w")->warpYaw, -142.9955f, 1e-3f);
    EXPECT_NEAR(effects().runningEffect("w")->warpPitch, -33.8258f, 1e-3f);
}

} // namespace
