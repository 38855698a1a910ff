/*
 * Drives two stepped effects, a wobble and an oscillation, from the alarm of one shared timer, and
 * a tinted picture fade from two colour animations. The wobble goes first: while it runs the
 * oscillation waits, and its last step hands the timer over. A stepped effect must be switched on
 * before its factor is set, since the factor calls do nothing while it is off. An effect that runs
 * to its end reports its callback name through finish; one switched off, or ended by stopEffects,
 * reports nothing.
 */
#include "WarpEffect.h"

#include <cmath>
#include <initializer_list>

#include "codec/KaImage.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "foundation/KaPath.h"
#include "ui/KaMainWindow.h"

namespace {

// The oscillation's steps come a frame apart.
const uint64_t kFovInterval = 500;
// Pulse and fade-out lengths, in milliseconds.
const float kPulseTime = 2000.0f;
const float kCloseTime = 1000.0f;

void setPoints(KaInterpolation& curve, std::initializer_list<double> points)
{
    KaArray<double> samples;
    for (double p : points)
        samples.pushBack(p);
    // The whole array is replaced, so no point of the curve's previous shape remains.
    curve.samples = samples;
}

// Sign of an offset from the centre: -1, 0 or 1.
int side(float offset)
{
    return offset > 0.0f ? 1 : (offset < 0.0f ? -1 : 0);
}

} // namespace

WarpEffect::WarpEffect()
    : pulseCount(0),
      pulseIndex(0),
      fadingOut(false),
      drunkEffectOn(false),
      drunkLevel(0.0f),
      drunkPeriod(0.0f),
      fovEffectOn(false),
      fovAmplitude(0.0f),
      fovCentre(0.0f),
      fovStep(0.1f),
      fovValue(0.0f),
      fovCount(0.0f),
      illFadeImage(nullptr)
{
    setName("WarpEffect");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    // A little larger than the window, so no edge shows.
    imageSprite.setSizeType(Percent);
    imageSprite.setSize(KaVector3f32(1.01f, 1.01f, 0.0f));
    tintSprite.setSizeType(Percent);
    tintSprite.setSize(KaVector3f32(1.01f, 1.01f, 0.0f));
    addChild(&imageSprite);
    addChild(&tintSprite);
    // Shown only while the ill fade shows.
    setVisible(false);
    KaMainWindow::instance()->addChild(this);
    tintAnimation.target = &tintSprite;
    tintAnimation.setter = &KaSpriteLayout::setColor;
    imageAnimation.target = &imageSprite;
    imageAnimation.setter = &KaSpriteLayout::setColor;
    // Only the tint's end is listened to. The picture's animation is given the same length
    // whenever both start together, so one signal serves for the pair.
    effectTimer.onAlarm.add(this, &WarpEffect::onWarpEffectFinished, 0.0f);
    tintAnimation.onFinished.add(this, &WarpEffect::onIllFadeTick, 0.0f);
}

WarpEffect::~WarpEffect()
{
    tintAnimation.stop();
    imageAnimation.stop();
    // The sprites are members of this object, so they leave the child list before they are
    // destroyed.
    removeChild(&tintSprite);
    removeChild(&imageSprite);
}

uint64_t WarpEffect::drunkInterval() const
{
    const int64_t period = int64_t(drunkPeriod);
    // One of twenty steps, in the timer's microseconds: a period of 40 gives 40 / 20 = 2, so
    // 2000000 a step. A negative period gives 0.
    return period > 0 ? uint64_t(period) / 20u * 1000000u : 0u;
}

void WarpEffect::releaseTimer()
{
    // The timer is shared, so it stops only when neither stepped effect needs it.
    if (drunkEffectOn || fovEffectOn)
        return;
    effectTimer.clearAlarm();
    effectTimer.stop();
}

void WarpEffect::hideUnlessFading()
{
    // The fade uses the same layout, so a stepped effect that ends must not hide it.
    if (!illFadeRunning())
        setVisible(false);
}

void WarpEffect::finish(KaString& ownName)
{
    // The name is copied and both fields are settled before the signal, so a listener can start
    // the effect again without its new name being wiped. callbackName is cleared only if no other
    // effect has claimed it since.
    const KaString name = ownName;
    ownName = KaString();
    if (callbackName == name)
        callbackName = KaString();
    onEffectFinishedSignal.call(name);
}

void WarpEffect::switchEffect(bool& flag, KaString& ownName, const char* name, bool on)
{
    flag = on;
    if (on) {
        ownName = name;
        callbackName = ownName;
        effectTimer.start();
        return;
    }
    if (callbackName == ownName)
        callbackName = KaString();
    ownName = KaString();
    releaseTimer();
}

void WarpEffect::setDrunkEffect(bool on)
{
    switchEffect(drunkEffectOn, drunkCallbackName, "OnDrunkEffectFinished", on);
}

void WarpEffect::setFovEffect(bool on)
{
    switchEffect(fovEffectOn, fovCallbackName, "OnFovEffectFinished", on);
}

void WarpEffect::setDrunkFactor(float period)
{
    if (!drunkEffectOn)
        return;
    drunkPeriod = period;
    effectTimer.clearAlarm();
    // A period below one, such as 0.5, truncates to 0 and ends the wobble without the finished
    // signal.
    if (KaTruncate(period) == 0) {
        setDrunkEffect(false);
        drunkLevel = 0.0f;
        // An oscillation that waited goes on.
        if (fovEffectOn)
            effectTimer.setAlarm(kFovInterval);
        return;
    }
    effectTimer.setAlarm(drunkInterval());
}

void WarpEffect::setIllFactor(float count)
{
    if (!fovEffectOn)
        return;
    fovCount = count;
    if (count == 0.0f) {
        setFovEffect(false);
        fovAmplitude = 0.0f;
        return;
    }
    // A running wobble keeps its pace; the oscillation starts after it.
    if (drunkEffectOn)
        return;
    effectTimer.clearAlarm();
    effectTimer.setAlarm(kFovInterval);
}

bool WarpEffect::onWarpEffectFinished()
{
    if (drunkEffectOn)
        stepDrunk();
    else if (fovEffectOn)
        stepFov();
    return false;
}

void WarpEffect::stepDrunk()
{
    drunkLevel -= 0.05f;
    // Twenty steps of 0.05 from 1.0 leave a float crumb above 0.
    if (drunkLevel > 1e-4f) {
        effectTimer.setAlarm(drunkInterval());
        return;
    }
    KaLog("[WarpEffect] onWarpEffectFinished - callBack:%s\n", drunkCallbackName.c_str());
    drunkLevel = 0.0f;
    // Saved first, because switching the effect off empties its name and finish still has to
    // report it.
    KaString name = drunkCallbackName;
    drunkCallbackName = KaString();
    setDrunkEffect(false);
    hideUnlessFading();
    // The oscillation that waited takes the timer over.
    if (fovEffectOn)
        effectTimer.setAlarm(kFovInterval);
    finish(name);
}

void WarpEffect::stepFov()
{
    const float before = fovValue - fovCentre;
    fovValue += fovStep;
    const float offset = fovValue - fovCentre;
    // The step turns round at the amplitude. With centre 0, step 0.1 and amplitude 0.2 the value
    // goes 0.1, 0.2, 0.1, 0, then -0.1, -0.2, -0.1, 0.
    if (fovAmplitude <= std::fabs(offset))
        fovStep = -fovStep;
    // Back at the centre, or past it: a float sum seldom meets the centre
    // exactly. Leaving the centre is no return.
    if (offset == 0.0f || (side(before) != 0 && side(offset) != side(before))) {
        // Each return to the centre uses up one count, so a count of 2 is one swing to either
        // side.
        fovCount -= 1.0f;
        if (fovCount <= 0.0f) {
            KaLog("[WarpEffect] onWarpEffectFinished - callBack:%s\n", fovCallbackName.c_str());
            fovValue = fovCentre;
            fovAmplitude = 0.0f;
            KaString name = fovCallbackName;
            fovCallbackName = KaString();
            setFovEffect(false);
            hideUnlessFading();
            finish(name);
            return;
        }
    }
    effectTimer.setAlarm(kFovInterval);
}

void WarpEffect::setIllFade(int pulses)
{
    // Stored before the check, so a call during a running fade changes its length: 0 lets the
    // current pulse end and then closes. A negative count pulses on until such a call.
    pulseCount = pulses;
    if (illFadeRunning() || pulses == 0)
        return;
    illFadeCallbackName = "OnIllFadeFinished";
    callbackName = illFadeCallbackName;
    pulseIndex = 0;
    fadingOut = false;

    // Over everything attached before.
    KaMainWindow* window = KaMainWindow::instance();
    // Being the last child puts the layout on top, so it is detached and added again.
    window->removeChild(this);
    window->addChild(this);

    imageSprite.unload();
    if (illFadeImage && !illFadeImage->isEmpty() && !imageSprite.load(KaPath(*illFadeImage)))
        KaLog("[WarpEffect] setIllFade - no picture %s: the tint alone\n", illFadeImage->c_str());
    KaImage white;
    // A single white pixel is enough, as the sprite stretches it and the animation colours it.
    if (white.create(KaImage::RGB, 1, 1)) {
        white.fill(255, 255, 255, 255);
        tintSprite.loadImage(white);
    }

    tintAnimation.duration = kPulseTime;
    tintAnimation.startValue = KaColor(255, 100, 100, 0);
    tintAnimation.endValue = KaColor(255, 100, 100, 50);
    // Rises from nothing but ends at 0.4, an alpha of 20 out of 50, where the next pulse or the
    // fade-out picks up without a jump.
    setPoints(tintAnimation.curve, {0.0, 0.4, 0.8, 1.0, 0.8, 0.4});
    imageAnimation.duration = kPulseTime;
    imageAnimation.startValue = KaColor(255, 255, 255, 0);
    imageAnimation.endValue = KaColor(255, 255, 255, 255);
    setPoints(imageAnimation.curve, {0.0, 1.0});

    setVisible(true);
    tintAnimation.play();
    imageAnimation.play();
}

void WarpEffect::stopEffects()
{
    setDrunkEffect(false);
    setFovEffect(false);
    drunkLevel = 0.0f;
    fovAmplitude = 0.0f;
    fovCount = 0.0f;
    fovValue = fovCentre;
    // A stopped tint does not tick: the fade ends here.
    tintAnimation.stop();
    imageAnimation.stop();
    pulseCount = 0;
    pulseIndex = 0;
    fadingOut = false;
    illFadeCallbackName = KaString();
    callbackName = KaString();
    setVisible(false);
}

bool WarpEffect::onIllFadeTick()
{
    // This tick is the end of the fade-out, not of a pulse, so the effect is over.
    if (fadingOut) {
        fadingOut = false;
        setVisible(false);
        KaString name = illFadeCallbackName;
        illFadeCallbackName = KaString();
        finish(name);
        return false;
    }
    bool close = pulseCount == 0;
    if (pulseCount > 0) {
        ++pulseIndex;
        // The count includes the first pulse: with 3, two ticks replay the tint and the third
        // closes, 3 x 2000 + 1000 = 7000 milliseconds in all.
        close = pulseIndex >= pulseCount;
    }
    if (close) {
        fadingOut = true;
        setPoints(tintAnimation.curve, {0.4, 0.0});
        tintAnimation.duration = kCloseTime;
        setPoints(imageAnimation.curve, {1.0, 0.0});
        imageAnimation.duration = kCloseTime;
        tintAnimation.play();
        imageAnimation.play();
        return false;
    }
    // Later pulses start at 0.4 instead of 0. The picture is not replayed, as it stays fully shown
    // until the fade-out.
    setPoints(tintAnimation.curve, {0.4, 0.8, 1.0, 0.8, 0.4});
    tintAnimation.play();
    return false;
}
