#pragma once
// The full-screen colour fade. Its end names the script function to run,
// on onFadeFinishedSignal. A button, so that while shown it swallows the
// clicks meant for what lies beneath.
#include "foundation/KaColor.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"

class FadeTransition : public KaButtonLayout
{
public:
    FadeTransition();
    ~FadeTransition() override;

    // Fades the whole screen from one colour to the other over that many
    // milliseconds, then fires onFadeFinishedSignal with the callback name.
    // Nothing while a fade runs: the running one keeps its callback. A
    // duration that is no finite number or is below 0 counts as 0.
    void fadeToColor(float duration, const KaColor& from, const KaColor& to, const KaString& callback);
    // The end of a fade: hidden again, the callback announced.
    bool onFadeTransitionFinished();

    // A white pixel stretched over the screen: its colour is the fade's.
    KaSpriteLayout colorSprite;
    // Runs while a fade is under way; the game takes no key meanwhile.
    KaCurveAnim2<KaSpriteLayout, KaColor> colorAnimation;
    // The callback name of the fade that ended.
    KaSignal1Param<KaString> onFadeFinishedSignal;
    // The script function to run when the current fade ends.
    KaString callbackName;
};
