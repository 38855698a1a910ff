#pragma once
// The physical effects scripts put on the player inside a warp: a drunk
// wobble of the view, an oscillation of the field of view and a pulsing
// ill fade over the whole screen. The first two only compute values, which
// the game controller reads every frame; the fade is this overlay, a child
// of the main window from construction on. The end of an effect names a
// script function on onEffectFinishedSignal.
//
// Each effect keeps the name of its own script function, so that effects
// running together each end with theirs. The wobble and the oscillation
// share one timer: while the wobble runs the oscillation waits, and the
// end of the wobble hands the timer over to a waiting oscillation.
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

    // On: the effect runs, its script function named, the timer started.
    // Off: it stops without a word (the timer stops unless the other
    // effect still needs it).
    void setDrunkEffect(bool on);
    void setFovEffect(bool on);
    // The wobble's step interval: trunc(period) / 20 whole seconds (0 for
    // a period below 20: a step a frame); 0 ends the wobble quietly.
    // Nothing while the wobble is off.
    void setDrunkFactor(float period);
    // The oscillation's returns to the centre; 0 ends it quietly. Nothing
    // while the oscillation is off.
    void setIllFactor(float count);
    // The ill fade for that many pulses (negative: endless). A fade that
    // runs only takes the new count (0 ends it after the pulse under way);
    // with 0 and no fade running only the count becomes 0.
    void setIllFade(int pulses);
    // The game is left: every effect ends at once and without a word (no
    // script is there to hear of it), the overlay hidden.
    void stopEffects();
    // The ill fade's tint is pulsing or fading out.
    bool illFadeRunning() const { return !tintAnimation.timer.stopped; }

    // The timer's alarm: a wobble step, or else an oscillation step.
    bool onWarpEffectFinished();
    // The end of a tint run: pulse again, close, or, after the close, end.
    bool onIllFadeTick();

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
    // The script function of the effect started last; each effect ends
    // with its own name below.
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

    // Each effect's script function, empty while it is idle.
    KaString drunkCallbackName;
    KaString fovCallbackName;
    KaString illFadeCallbackName;
    // The controller's ill-fade picture path; null or empty: the tint
    // alone.
    const KaString* illFadeImage;

private:
    WarpEffect(const WarpEffect&) = delete;
    WarpEffect& operator=(const WarpEffect&) = delete;

    // Microseconds between two wobble steps.
    uint64_t drunkInterval() const;
    // The timer stops once neither the wobble nor the oscillation runs.
    void releaseTimer();
    // The wobble or the oscillation on (its name, the timer started) or
    // off (quietly).
    void switchEffect(bool& flag, KaString& ownName, const char* name, bool on);
    // The end of the wobble or the oscillation: the overlay goes unless the
    // ill fade is showing.
    void hideUnlessFading();
    // Empties the effect's name (and the shared one when it is the same)
    // and fires it.
    void finish(KaString& ownName);
    void stepDrunk();
    void stepFov();
};
