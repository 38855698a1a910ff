/*
 * Covers the window with a stretched one-pixel sprite and animates its colour. fadeToColor()
 * stores the callback name and starts the animation, whose end hides the cover and emits that
 * name. The animation's timer tells whether a fade is running, and a request made meanwhile is
 * dropped.
 */
#include "FadeTransition.h"

#include <cmath>

#include "codec/KaImage.h"
#include "foundation/KaLog.h"
#include "ui/KaMainWindow.h"

FadeTransition::FadeTransition()
{
    setName("fadeTransition");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    // A little larger than the window, so no edge shows.
    colorSprite.setName("fadeColor");
    colorSprite.setSizeType(Percent);
    colorSprite.setSize(KaVector3f32(1.01f, 1.01f, 0.0f));
    if (!colorSprite.parent())
        addChild(&colorSprite);
    // Shown only while a fade runs.
    setVisible(false);
    KaMainWindow::instance()->addChild(this);
    callbackName = KaString();
    colorAnimation.startValue = KaColor(0, 0, 0, 255);
    colorAnimation.endValue = KaColor(0, 0, 0, 255);
    colorAnimation.onFinished.add(this, &FadeTransition::onFadeTransitionFinished, 0.0f);
}

FadeTransition::~FadeTransition()
{
    // The sprite is a member and is destroyed before the base class's destructor runs, so it
    // leaves the child list here.
    colorAnimation.stop();
    removeChild(&colorSprite);
}

void FadeTransition::fadeToColor(float duration, const KaColor& from, const KaColor& to, const KaString& callback)
{
    KaLog("[FadeTransition] fadeToColor - enter\n");
    if (!colorAnimation.timer.stopped)
        return;
    callbackName = callback;
    KaLog("[FadeTransition] fadeToColor - callBack: %s()\n", callbackName.c_str());

    // Over everything attached before.
    KaMainWindow* window = KaMainWindow::instance();
    window->removeChild(this);
    window->addChild(this);

    KaImage white;
    if (white.create(KaImage::RGB, 1, 1)) {
        white.fill(255, 255, 255, 255);
        colorSprite.loadImage(white);
    }

    // A fade that never ended would swallow every click for good.
    if (!std::isfinite(duration) || duration < 0.0f) {
        KaLog("[FadeTransition] fadeToColor - duration %f taken as 0\n", double(duration));
        duration = 0.0f;
    }
    colorAnimation.duration = duration;
    colorAnimation.startValue = from;
    colorAnimation.endValue = to;
    // Two samples give a straight ramp from the first colour to the second.
    KaArray<double> points;
    points.pushBack(0.0);
    points.pushBack(1.0);
    colorAnimation.curve.samples = points;
    colorAnimation.target = &colorSprite;
    colorAnimation.setter = &KaSpriteLayout::setColor;

    setVisible(true);
    colorAnimation.play();
}

bool FadeTransition::onFadeTransitionFinished()
{
    KaLog("[FadeTransition] onFadeTransitionFinished - calling %s()\n", callbackName.c_str());
    // Copied and cleared before the signal, because a listener may start the next fade at once:
    // clearing or hiding afterwards would wipe that fade's callback name or its cover.
    const KaString name = callbackName;
    callbackName = KaString();
    setVisible(false);
    onFadeFinishedSignal.call(KaString(name));
    return false;
}
