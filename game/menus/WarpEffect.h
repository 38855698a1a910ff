#pragma once
// The physical effects scripts put on the player inside a warp: a drunk
// wobble of the view, an oscillation of the field of view and a pulsing
// ill fade over the whole screen. The first two only compute values, which
// the game controller reads every frame; the fade is this overlay, a child
// of the main window from construction on. The end of an effect names a
// script function on onEffectFinishedSignal.
//
// Here: the overlay and its fields, and the ill fade's pulse count. Starting,
// stepping and ending the effects come with the effects themselves.
#include <cstdint>

#include "core/KaTimer.h"
#include "foundation/KaColor.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

class WarpEffect : public KaSpriteLayout
{
public:
    WarpEffect();
    ~WarpEffect() override;

    // The ill fade for that many pulses (negative: endless). A fade that
    // runs only takes the new count (0 ends it after the pulse under way);
    // with 0 and no fade running only the count becomes 0.
    void setIllFade(int pulses);
    // The ill fade's tint is pulsing.
    bool illFadeRunning() const { return !tintAnimation.timer.stopped; }

    // The script function to run, when an effect ends.
    KaSignal1Param<KaString> onEffectFinishedSignal;
    // Ill-fade pulses to play (negative: endless), played so far, and the
    // closing fade-out.
    int pulseCount;
    int pulseIndex;
    bool fadingOut;
    // The ill-fade image, and over it a white pixel whose colour pulses.
    KaSpriteLayout imageSprite;
    KaSpriteLayout tintSprite;
    KaCurveAnim2<KaSpriteLayout, KaColor> tintAnimation;
    KaCurveAnim2<KaSpriteLayout, KaColor> imageAnimation;
    // One name for all effects.
    KaString callbackName;
    bool drunkEffectOn;
    // The wobble's amplitude, and what sets the time between its steps.
    float drunkLevel;
    float drunkPeriod;
    bool fovEffectOn;
    // Degrees: the largest distance from the centre, the warp's own field
    // of view, the step and the present value.
    float fovAmplitude;
    float fovCentre;
    float fovStep;
    float fovValue;
    // Returns to the centre still to make.
    float fovCount;
    // Paces the wobble and the oscillation.
    KaTimer effectTimer;

private:
    WarpEffect(const WarpEffect&) = delete;
    WarpEffect& operator=(const WarpEffect&) = delete;
};
