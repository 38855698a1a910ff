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

    // Runs while a fade is under way; the game takes no key meanwhile.
    KaCurveAnim2<KaSpriteLayout, KaColor> colorAnimation;
    // The callback name of the fade that ended.
    KaSignal1Param<KaString> onFadeFinishedSignal;
    // The script function to run when the current fade ends.
    KaString callbackName;
};
