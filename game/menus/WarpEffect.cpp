#include "WarpEffect.h"

#include "ui/KaMainWindow.h"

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
      fovCount(0.0f)
{
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    // A little larger than the window, so no edge shows.
    imageSprite.setSizeType(Percent);
    imageSprite.setSize(KaVector3f32(1.01f, 1.01f, 0.0f));
    tintSprite.setSizeType(Percent);
    tintSprite.setSize(KaVector3f32(1.01f, 1.01f, 0.0f));
    addChild(&imageSprite);
    addChild(&tintSprite);
    KaMainWindow::instance()->addChild(this);
}

WarpEffect::~WarpEffect()
{
    removeChild(&tintSprite);
    removeChild(&imageSprite);
}

void WarpEffect::setIllFade(int pulses)
{
    pulseCount = pulses;
    if (illFadeRunning() || pulses == 0)
        return;
    callbackName = "OnIllFadeFinished";
    pulseIndex = 0;
    fadingOut = false;
}
