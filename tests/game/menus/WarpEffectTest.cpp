// The ill fade's pulse count: a fade that runs only takes the new count,
// an idle one with 0 pulses only sets the count.
#include <gtest/gtest.h>

#include "menus/WarpEffect.h"

namespace {

TEST(WarpEffectTest, TheIllFadeTakesItsPulseCountWithoutRestartingARunningFade)
{
    WarpEffect effect;
    effect.pulseCount = 4;
    effect.pulseIndex = 2;
    // Idle, 0 pulses: only the count.
    effect.setIllFade(0);
    EXPECT_EQ(effect.pulseCount, 0);
    EXPECT_EQ(effect.pulseIndex, 2);
    EXPECT_EQ(effect.callbackName, "");
    EXPECT_FALSE(effect.illFadeRunning());

    // Idle, some pulses: a new fade, counted from the start.
    effect.setIllFade(3);
    EXPECT_EQ(effect.pulseCount, 3);
    EXPECT_EQ(effect.pulseIndex, 0);
    EXPECT_EQ(effect.callbackName, "OnIllFadeFinished");

    // Running: the count alone changes.
    effect.tintAnimation.timer.start();
    effect.pulseIndex = 1;
    effect.callbackName = "Running";
    effect.setIllFade(0);
    EXPECT_EQ(effect.pulseCount, 0);
    EXPECT_EQ(effect.pulseIndex, 1);
    EXPECT_EQ(effect.callbackName, "Running");
    effect.tintAnimation.timer.stop();
}

} // namespace
