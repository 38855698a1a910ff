#pragma once
// The overlay through which the screens hand over. Here, the cross-fade: a
// picture of the screen as it was is laid over everything, the caller
// switches screens beneath it, and finish fades the picture out over the
// new screen in a second.
#include "base/GameContext.h"
#include "foundation/KaColor.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

class MenuTransition : public KaSpriteLayout
{
public:
    explicit MenuTransition(GameContext& context);
    ~MenuTransition() override;

    // Draws one frame of the screens at once and shows it on top of them,
    // still; nothing while a fade runs.
    void captureScreen();
    // Fades the picture out (capturing one first when none is up); nothing
    // while a fade runs.
    void finish();
    // The fade ended: the overlay goes, opaque and centred again for the
    // next picture.
    bool onMenuTransitionFinished();

    // Moves the overlay's own colour.
    KaCurveAnim2<KaSpriteLayout, KaColor> fadeAnimation;
    // A picture is up whose fade has not been started.
    bool captured;

private:
    MenuTransition(const MenuTransition&) = delete;
    MenuTransition& operator=(const MenuTransition&) = delete;

    bool fading() const { return !fadeAnimation.timer.stopped; }

    GameContext& m_context;
};
