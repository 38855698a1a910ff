// Effects and trajectories on a window of their own, with the engine's
// generator seeded and a test clock: the draws of counts, lifetimes and
// delays, explosions, the life of an effect until its name is free again,
// the paths that start effects step by step, and a set that dies while
// its effects still run.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FreshUserGlTest.h"
#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestSupport.h"
#include "base/ParticleEffect.h"
#include "platform/KaRand.h"

namespace {

using katest::quietly;

const int kWidth = 320;
const int kHeight = 240;

// A white square, brighter in its middle.
katest::Bytes sparkPng(uint32_t side)
{
    const katest::PngLayout layout = {side, side, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false};
    katest::Bytes rows;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            rows.insert(rows.end(), {255, 255, 255});
            rows.push_back(uint8_t((x > side / 4 && x < side * 3 / 4 && y > side / 4 && y < side * 3 / 4) ? 255 : 128));
        }
    return katest::makePng(layout, rows);
}

class ParticleEffectGlTest : public katest::FreshUserGlTest
{
protected:
    ParticleEffectGlTest() : FreshUserGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        FreshUserGlTest::SetUp();
        if (HasFatalFailure())
            return;
        katest::writeFile(work + "Particles/a.png", sparkPng(16));
        katest::writeFile(work + "Particles/b.png", sparkPng(8));
        katest::writeFile(work + "GUI/ParticleEffect.xml",
                          "<Particles><Group name=\"sparks\"><Particle file=\"Particles/a.png\"/>"
                          "<Particle file=\"Particles/b.png\"/></Group>"
                          "<Group name=\"big\"><Particle file=\"Particles/a.png\"/></Group></Particles>");
        clock.reset(new katest::DrivenAnimationClock);
        clock->frame(now);
        kaSrand(36);
    }

    void TearDown() override
    {
        KaObject::deletePendingObjects();
        clock.reset();
        FreshUserGlTest::TearDown();
    }

    // Frames of the given step until that many milliseconds have passed,
    // each followed by the end-of-frame deletions.
    void run(int64_t milliseconds, int64_t step = 10)
    {
        const int64_t end = now + milliseconds * 1000;
        while (now < end) {
            now += step * 1000;
            clock->frame(now);
            KaObject::deletePendingObjects();
        }
    }

    // The window point (counted from the bottom, as the pointer is) of a
    // percent position (shares of the window from its top-left corner).
    static KaVector3f32 shareAt(float x, float y) { return KaVector3f32(x * kWidth, (1.0f - y) * kHeight, 0.0f); }

    std::unique_ptr<katest::DrivenAnimationClock> clock;
    int64_t now = 0;
};

struct CountCase
{
    uint8_t minimum, maximum;
    int low, high;
};

TEST_F(ParticleEffectGlTest, CountsAreDrawnEvenlyBetweenTheBoundsInEitherOrder)
{
    const CountCase cases[] = {{6, 20, 6, 20}, {3, 6, 3, 6}, {20, 6, 6, 20}, {5, 5, 5, 5}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ", " + std::to_string(c.maximum));
        ParticleEffect effects;
        effects.minimumParticles = c.minimum;
        effects.maximumParticles = c.maximum;
        std::map<int, int> seen;
        const int starts = 150;
        for (int i = 0; i < starts; ++i) {
            effects.addParticleList("sparks", KaString().format("e%d", i), shareAt(0.5f, 0.5f), 1000u);
            ASSERT_EQ(effects.runningEffects.size(), unsigned(i + 1));
            ParticleList* effect = effects.runningEffects[unsigned(i)];
            EXPECT_EQ(effect->particles.size(), unsigned(effect->particleCount));
            ++seen[effect->particleCount];
        }
        EXPECT_EQ(seen.begin()->first, c.low);
        EXPECT_EQ(seen.rbegin()->first, c.high);
        // Every value of the range comes up, none far more often than the
        // others.
        EXPECT_EQ(seen.size(), unsigned(c.high - c.low + 1));
        const double even = double(starts) / double(c.high - c.low + 1);
        for (const auto& count : seen)
            EXPECT_LT(count.second, even * 2.5 + 3) << count.first;
    }
}

TEST_F(ParticleEffectGlTest, ACountOfNoneStartsNothingAndKeepsTheNameFree)
{
    ParticleEffect effects;
    effects.minimumParticles = 0;
    effects.maximumParticles = 0;
    const unsigned int children = window->children().size();
    effects.addParticleList("sparks", "a", shareAt(0.5f, 0.5f), 500u);
    EXPECT_EQ(effects.runningEffects.size(), 0u);
    EXPECT_EQ(window->children().size(), children);
    effects.minimumParticles = 1;
    effects.maximumParticles = 1;
    effects.addParticleList("sparks", "a", shareAt(0.5f, 0.5f), 500u);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    EXPECT_EQ(effects.runningEffects[0]->particles.size(), 1u);
}

TEST_F(ParticleEffectGlTest, LifetimesVaryUpToAFifthBothWaysAndDelaysAreAFifthToATwentieth)
{
    ParticleEffect effects;
    effects.minimumParticles = 20;
    effects.maximumParticles = 20;
    const uint64_t base = 1200;
    int shorter = 0, longer = 0, total = 0;
    std::set<uint64_t> delays;
    for (int i = 0; i < 20; ++i) {
        effects.addParticleList("sparks", KaString().format("e%d", i), shareAt(0.5f, 0.5f), base);
        const KaArray<Particle*>& particles = effects.runningEffects[unsigned(i)]->particles;
        for (unsigned int k = 0; k < particles.size(); ++k) {
            Particle* p = particles[k];
            EXPECT_GE(p->lifetime, base * 4 / 5);
            EXPECT_LE(p->lifetime, base * 6 / 5);
            shorter += p->lifetime < base;
            longer += p->lifetime > base;
            ++total;
            // The timer has not moved yet: the alarm is the delay itself.
            ASSERT_TRUE(p->timer.alarmArmed);
            const uint64_t delay = uint64_t(p->timer.alarmTime) / 1000u;
            EXPECT_TRUE(delay == p->lifetime / 5 || delay == p->lifetime / 10 || delay == p->lifetime / 15 ||
                        delay == p->lifetime / 20)
                << delay << " of " << p->lifetime;
            delays.insert(p->lifetime / std::max<uint64_t>(delay, 1));
            EXPECT_FALSE(p->visible());
        }
    }
    // Even odds for shorter and longer lives.
    EXPECT_GT(shorter, total * 2 / 5);
    EXPECT_GT(longer, total * 2 / 5);
    // The four delays all come up (the lifetime over each, rounded down).
    EXPECT_GE(delays.size(), 4u);
}

TEST_F(ParticleEffectGlTest, ExplodingParticlesFlyOutwardsTheLaterOnesFarther)
{
    ParticleEffect effects;
    effects.minimumParticles = 20;
    effects.maximumParticles = 20;
    const uint32_t explosion = 160;
    effects.addParticleList("big", "boom", shareAt(0.5f, 0.5f), explosion, 1000u);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    const ParticleList* effect = effects.runningEffects[0];
    EXPECT_EQ(effect->explosion, explosion);
    float farthest = 0.0f;
    for (unsigned int i = 0; i < effect->particles.size(); ++i) {
        SCOPED_TRACE(i);
        Particle* p = effect->particles[i];
        const KaVector3f32 a = p->anchor();
        const KaVector3f32 t = p->targetAnchor;
        EXPECT_TRUE(a.x > 0.5f ? t.x >= a.x : t.x <= a.x);
        EXPECT_TRUE(a.y > 0.5f ? t.y >= a.y : t.y <= a.y);
        // At most (i / n) x explosion pixels on each axis.
        const float width = p->size().x;
        const float limit = float(i) / 20.0f * float(explosion) / width + 1e-4f;
        EXPECT_LE(std::fabs(t.x - a.x), limit);
        EXPECT_LE(std::fabs(t.y - a.y), limit);
        farthest = std::max(farthest, std::hypot(t.x - a.x, t.y - a.y) * width);
        if (i == 0) {
            EXPECT_EQ(t.x, a.x);
        }
    }
    // The last one flies about 19/20 of the distance, in pixels.
    EXPECT_GT(farthest, 0.5f * float(explosion));

    // The flight runs from the delay to half the lifetime, when the
    // particle has faded out; it dies at the end of its lifetime.
    Particle* last = effect->particles[effect->particles.size() - 1];
    const KaVector3f32 from = last->anchor();
    const KaVector3f32 to = last->targetAnchor;
    const int64_t delay = last->timer.alarmTime / 1000;
    run(10 + delay + int64_t(last->lifetime / 2) + 20);
    ASSERT_FALSE(last->dead);
    EXPECT_NEAR(last->anchor().x, to.x, 1e-4f);
    EXPECT_NEAR(last->anchor().y, to.y, 1e-4f);
    EXPECT_TRUE(from.x != to.x || from.y != to.y);
    EXPECT_EQ(last->color().a, 0);
}

TEST_F(ParticleEffectGlTest, AnExplosionWithTheTopBitSetCountsAsNone)
{
    ParticleEffect effects;
    effects.addParticleList("big", "boom", shareAt(0.5f, 0.5f), 0x80000010u, 1000u);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    const ParticleList* effect = effects.runningEffects[0];
    EXPECT_EQ(effect->explosion, 0u);
    for (unsigned int i = 0; i < effect->particles.size(); ++i) {
        Particle* p = effect->particles[i];
        EXPECT_EQ(p->targetAnchor.x, p->anchor().x);
        EXPECT_EQ(p->targetAnchor.y, p->anchor().y);
    }
}

TEST_F(ParticleEffectGlTest, AnEffectShowsItsParticlesAtThePointAndFreesItsNameAtTheEnd)
{
    ParticleEffect effects;
    effects.minimumParticles = 4;
    effects.maximumParticles = 4;
    effects.addParticleList("sparks", "a", shareAt(0.25f, 0.75f), 400u);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    ParticleList* effect = effects.runningEffects[0];
    EXPECT_NEAR(effect->relativePoint.x, 0.25f, 0.005f);
    EXPECT_NEAR(effect->relativePoint.y, 0.75f, 0.005f);
    EXPECT_TRUE(effect->fixed);
    // A start under a running name changes nothing.
    effects.addParticleList("sparks", "a", shareAt(0.8f, 0.2f), 400u);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    EXPECT_EQ(effects.runningEffects[0], effect);

    // Each shows after its delay, fading in to alpha 200 at a quarter of
    // its life.
    run(130);
    int shown = 0;
    uint8_t brightest = 0;
    for (unsigned int i = 0; i < effect->particles.size(); ++i) {
        Particle* p = effect->particles[i];
        EXPECT_NEAR(p->userPosition().x, 0.25f, 0.005f);
        shown += p->visible();
        brightest = std::max(brightest, p->color().a);
    }
    EXPECT_EQ(shown, 4);
    EXPECT_GT(brightest, 150);
    EXPECT_LE(brightest, 200);

    // All dead by the longest delay plus the longest life.
    run(120 + 480);
    EXPECT_EQ(effects.runningEffects.size(), 0u);
    EXPECT_EQ(effects.runningEffect("a"), nullptr);
    effects.addParticleList("sparks", "a", shareAt(0.8f, 0.2f), 400u);
    EXPECT_EQ(effects.runningEffects.size(), 1u);
}

TEST_F(ParticleEffectGlTest, ALifetimeOfNoneEndsInTheFirstFrame)
{
    ParticleEffect effects;
    effects.addParticleList("sparks", "zero", shareAt(0.5f, 0.5f), 0u);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    const KaArray<Particle*> particles = effects.runningEffects[0]->particles;
    for (unsigned int i = 0; i < particles.size(); ++i) {
        EXPECT_EQ(particles[i]->timer.alarmTime, 0);
        EXPECT_EQ(particles[i]->fade.duration, 0.0f);
    }
    run(10);
    EXPECT_EQ(effects.runningEffects.size(), 0u);
}

TEST_F(ParticleEffectGlTest, UnknownGroupsAndAnEmptyTableStartNothing)
{
    ParticleEffect effects;
    const std::string log =
        katest::capturedStdout([&] { effects.addParticleList("nothing", "a", shareAt(0.5f, 0.5f), 500u); });
    EXPECT_NE(log.find("no group \"nothing\""), std::string::npos) << log;
    EXPECT_EQ(effects.runningEffects.size(), 0u);

    effects.groups.clear();
    const std::string quiet =
        katest::capturedStdout([&] { effects.addParticleList("sparks", "a", shareAt(0.5f, 0.5f), 500u); });
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(effects.runningEffects.size(), 0u);
}

TEST_F(ParticleEffectGlTest, CentringPutsEveryParticleOnThePointAndFixingIsPerName)
{
    ParticleEffect effects;
    effects.addParticleList("big", "c", shareAt(0.5f, 0.5f), 200u, 1000u);
    effects.addParticleList("big", "d", shareAt(0.5f, 0.5f), 200u, 1000u);
    ASSERT_EQ(effects.runningEffects.size(), 2u);
    ParticleList* c = effects.runningEffects[0];
    ParticleList* d = effects.runningEffects[1];
    effects.setCentered("c", false);
    EXPECT_FALSE(c->centred);
    effects.setCentered("c", true);
    EXPECT_TRUE(c->centred);
    EXPECT_FALSE(d->centred);
    for (unsigned int i = 0; i < c->particles.size(); ++i) {
        EXPECT_EQ(c->particles[i]->anchor().x, 0.5f);
        EXPECT_EQ(c->particles[i]->anchor().y, 0.5f);
        EXPECT_EQ(c->particles[i]->targetAnchor.x, 0.5f);
    }
    // False leaves a centred effect centred.
    effects.setCentered("c", false);
    EXPECT_TRUE(c->centred);

    effects.setFixed("d", false);
    effects.setWarpAngles("d", 12.0f, -3.0f);
    EXPECT_TRUE(c->fixed);
    EXPECT_FALSE(d->fixed);
    EXPECT_EQ(d->warpYaw, 12.0f);
    EXPECT_EQ(d->warpPitch, -3.0f);
    EXPECT_EQ(c->warpYaw, 0.0f);
    // A loose effect goes where it is moved, a fixed one stays.
    c->moveTo(shareAt(0.1f, 0.1f));
    d->moveTo(shareAt(0.1f, 0.1f));
    EXPECT_NEAR(c->particles[0]->userPosition().x, 0.5f, 0.005f);
    EXPECT_NEAR(d->particles[0]->userPosition().x, 0.1f, 0.005f);
    EXPECT_NEAR(d->particles[0]->userPosition().y, 0.1f, 0.005f);
}

TEST_F(ParticleEffectGlTest, ACircleHasElevenPointsFromTheRightmostUpwardsAndBack)
{
    ParticleEffect effects;
    effects.addTrajectoryCircle("t", 400.0f, 300.0f, 50u, 1000u);
    ParticleTrajectory* circle = effects.trajectory("t");
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->points.size(), 11u);
    EXPECT_FLOAT_EQ(circle->points[0].x, 450.0f);
    EXPECT_FLOAT_EQ(circle->points[0].y, 300.0f);
    EXPECT_NEAR(circle->points[1].x, 440.45f, 0.01f);
    EXPECT_NEAR(circle->points[1].y, 270.61f, 0.01f);
    EXPECT_NEAR(circle->points[10].x, 450.0f, 0.001f);
    EXPECT_NEAR(circle->points[10].y, 300.0f, 0.001f);
    for (unsigned int i = 0; i < 11; ++i) {
        EXPECT_EQ(circle->points[i].time, 100u);
        EXPECT_EQ(circle->points[i].z, 0.0f);
        EXPECT_NEAR(std::hypot(circle->points[i].x - 400.0f, circle->points[i].y - 300.0f), 50.0f, 0.01f);
    }
    // A second circle under the name extends the path.
    effects.addTrajectoryCircle("t", 0.0f, 0.0f, 0u, 55u);
    EXPECT_EQ(circle->points.size(), 22u);
    EXPECT_EQ(circle->points[21].time, 5u);
    EXPECT_EQ(circle->points[21].x, 0.0f);
}

TEST_F(ParticleEffectGlTest, ATrajectoryStartsNamedStepsAndEndsOnItsLastPoint)
{
    ParticleEffect effects;
    effects.minimumParticles = 2;
    effects.maximumParticles = 2;
    effects.addTrajectoryPoint("t", 100.0f, 100.0f, 0.0f, 50u);
    effects.addTrajectoryPoint("t", 200.0f, 100.0f, 0.0f, 1000u);
    ParticleTrajectory* path = effects.trajectory("t");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->lifetime, 500u);
    effects.playTrajectory("sparks", "t", 20u);
    EXPECT_TRUE(path->playing);
    EXPECT_EQ(path->lifetime, 20u);
    // Played again while it plays: only the lifetime changes.
    effects.playTrajectory("big", "t", 30u);
    EXPECT_EQ(std::string(path->group.c_str()), "sparks");
    EXPECT_EQ(path->lifetime, 30u);

    // The effects as they start, with where they were placed.
    std::vector<std::string> names;
    std::vector<KaVector3f32> places;
    // New: not running in the frame before (a finished effect's memory may
    // hold the next one).
    std::set<ParticleList*> before;
    int64_t firstStep = -1;
    for (int frame = 0; frame < 150 && effects.trajectory("t"); ++frame) {
        run(10);
        std::set<ParticleList*> running;
        for (unsigned int i = 0; i < effects.runningEffects.size(); ++i) {
            ParticleList* effect = effects.runningEffects[i];
            running.insert(effect);
            if (!before.count(effect)) {
                names.push_back(effect->name.c_str());
                places.push_back(effect->relativePoint);
                if (firstStep < 0)
                    firstStep = now;
            }
        }
        before.swap(running);
    }
    // The first point's time is the wait before the first step, counted
    // from the first frame after the path was made.
    EXPECT_EQ(firstStep, 60000);
    // Nine steps of a tenth of the way, the last one placed on the point.
    const std::vector<std::string> expected = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t0"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(places.size(), expected.size());
    const float share = 1.0f / float(kWidth);
    EXPECT_NEAR(places[0].x, 110.0f * share, 0.004f);
    EXPECT_NEAR(places.back().x, 200.0f * share, 0.004f);
    EXPECT_NEAR(places.back().y, 1.0f - 100.0f / float(kHeight), 0.005f);
    // Done: gone from the table and deleted.
    EXPECT_EQ(effects.trajectory("t"), nullptr);
    EXPECT_EQ(effects.trajectories.size(), 0u);
}

TEST_F(ParticleEffectGlTest, ShortOrUnknownPathsDoNothing)
{
    ParticleEffect effects;
    effects.addTrajectoryPoint("one", 10.0f, 10.0f, 0.0f, 0u);
    effects.playTrajectory("sparks", "one", 100u);
    ParticleTrajectory* one = effects.trajectory("one");
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->playing);
    EXPECT_FALSE(one->timer.alarmArmed);
    EXPECT_EQ(one->lifetime, 100u);

    const std::string log = katest::capturedStdout([&] { effects.playTrajectory("sparks", "none", 100u); });
    EXPECT_NE(log.find("no trajectory \"none\""), std::string::npos) << log;
    EXPECT_EQ(effects.trajectories.size(), 1u);

    // A centred trajectory centres what it starts.
    effects.addTrajectoryPoint("one", 20.0f, 10.0f, 0.0f, 100u);
    effects.setCentered("one", true);
    EXPECT_TRUE(one->centred);
    effects.playTrajectory("big", "one", 1000u);
    run(10);
    ASSERT_EQ(effects.runningEffects.size(), 1u);
    EXPECT_TRUE(effects.runningEffects[0]->centred);

    effects.removeTrajectory("one");
    EXPECT_EQ(effects.trajectory("one"), nullptr);
    run(200);
    EXPECT_EQ(effects.runningEffects.size(), 1u);
}

TEST_F(ParticleEffectGlTest, ASetThatGoesMidEffectTakesItsEffectsAndPathsWithIt)
{
    const unsigned int children = window->children().size();
    ParticleEffect* effects = new ParticleEffect;
    effects->addParticleList("sparks", "a", shareAt(0.5f, 0.5f), 100u, 800u);
    effects->addParticleList("big", "b", shareAt(0.2f, 0.5f), 800u);
    effects->addTrajectoryCircle("circle", 160.0f, 120.0f, 40u, 1000u);
    effects->addTrajectoryPoint("idle", 1.0f, 1.0f, 0.0f, 10u);
    effects->playTrajectory("sparks", "circle", 300u);
    run(200);
    // Some particles died already and wait for the end of the frame.
    run(150, 150);
    ASSERT_GE(effects->runningEffects.size(), 2u);
    EXPECT_GT(window->children().size(), children);
    delete effects;
    EXPECT_EQ(window->children().size(), children);
    // Nothing left fires into the deleted set.
    run(1500);
    KaObject::deletePendingObjects();
    EXPECT_EQ(window->children().size(), children);
}

} // namespace
