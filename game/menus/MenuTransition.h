#pragma once
// The overlay through which the screens hand over, in three ways:
// - the wipe: a curtain plays over the screen, the target's name is
//   reported when it has closed (the screens switch beneath it), and a
//   second curtain uncovers the new screen;
// - the cross-fade: a picture of the screen as it was is laid over
//   everything, the caller switches screens beneath it, and finish fades the
//   picture out over the new screen in a second;
// - the translation chain: widgets slide in one after the other at fixed
//   intervals, with a report when the last has arrived.
#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaILayout.h"
#include "ui/KaSpriteLayout.h"

class MenuTransition : public KaSpriteLayout
{
public:
    // One widget's slide of the chain. It lets go of its widget the moment
    // the widget is hidden (a screen's GUI hides what it unloads before it
    // deletes it), so that no later frame reaches a deleted widget.
    class TranslationAnim : public KaCurveAnim2<KaI3DObject2, KaVector3f32>
    {
    public:
        TranslationAnim();
        ~TranslationAnim() override;

        void init(MenuTransition* owner, const KaString& name);
        // The widget moved from now on (null: none).
        void setTarget(KaI3DObject2* object);
        // The end of the slide: reported to the owner.
        bool onFinished();
        // The widget went out of sight: the slide stops for good and counts
        // as ended.
        bool onTargetHidden();

        KaString name;
        MenuTransition* owner;
        bool finished;

    private:
        void release();

        // Its own end, for its whole life.
        KaConnections m_finished;
        // The widget's visibility, while it is the target.
        KaConnections m_targetHidden;
    };

    explicit MenuTransition(GameContext& context);
    ~MenuTransition() override;

    // The wipe towards the screen of that name. A cross-fade still fading
    // ends at once: the curtain takes the overlay over.
    void start(KaString target);
    // A wipe's curtain is closing: its target has not been reported yet.
    bool isWiping() const { return !surface->frameAnimation.timer.stopped; }
    // Draws one frame of the screens at once and shows it on top of them,
    // still; nothing while a fade runs.
    void captureScreen();
    // Fades the picture out (capturing one first when none is up); nothing
    // while a fade runs.
    void finish();
    // The wipe's sound; an empty path or a missing file keeps the one set.
    void setSound(KaString path);
    // Appends a slide of the target from one unit beside its place (0 from
    // the right, 1 from above, 2 from the left, 3 from below, in the units
    // of its position type) back to it, over duration ms; the next step
    // starts stepTime ms after this one.
    void addTranslation(const KaString& chain, KaILayout* target, int direction, float duration,
                        float stepTime);
    void playChain();

    // The curtain has closed: the screens switch.
    bool onInAnimationFinished();
    // The curtain has opened again: the overlay goes.
    bool onOutAnimationFinished();
    // The fade ended: the overlay goes, opaque and centred again for the
    // next picture.
    bool onMenuTransitionFinished();
    // Starts the next step of the chain.
    bool onStepTimer();
    // A step has ended: once all have, the chain is emptied and reported.
    void onAnimationFinished(KaString name);

    // Moves the overlay's own colour.
    KaCurveAnim2<KaSpriteLayout, KaColor> fadeAnimation;
    // The fade is over.
    KaSignal0Param onFinished;
    KaMusic sound;
    // Owned.
    KaArray<TranslationAnim*> steps;
    // With the chain's name, once every step has ended.
    KaSignal1Param<KaString> onTranslationsFinished;
    // With the wipe's target, once the first curtain has closed.
    KaSignal1Param<KaString> onTransitionAnimFinished;
    KaString targetName;
    KaTimer stepTimer;
    // Milliseconds from each step to the next.
    KaArray<float> stepTimes;
    unsigned int currentStep;
    KaString chainName;
    // Shows the opening curtain.
    KaSpriteLayout outLayer;
    // A picture is up whose fade has not been started.
    bool captured;

private:
    MenuTransition(const MenuTransition&) = delete;
    MenuTransition& operator=(const MenuTransition&) = delete;

    bool fading() const { return !fadeAnimation.timer.stopped; }
    // Arms the alarm of the step after the current one.
    void armNextStep();
    // Over the screens, beneath the plank overlay.
    void raise();
    // The overlay opaque and centred again, for the next picture or curtain.
    void settle();

    GameContext& m_context;
    // Its own timer's and animations' ends, for its whole life.
    KaConnections m_own;
};
