#pragma once
// A viewport that moves one child, its content, through its own rectangle:
// dragged with pointer 0 (with inertia after the release), or scrolled by
// itself in a timed cycle (wait, forward to the end, wait, back, repeat).
// Where the content stands is the scroll position, one fraction per axis,
// 0 at the start and 1 at the end. It does not clip: put it inside a clip
// layout for that.
#include <cstdint>

#include "foundation/KaArray.h"
#include "KaButtonLayout.h"
#include "scene/KaCurveAnim2.h"
#include "KaLayout.h"
#include "foundation/KaSignal.h"
#include "foundation/KaSmartPointer.h"
#include "core/KaTimer.h"

class KaScrollingLayout : public KaLayout
{
public:
    typedef KaCurveAnim2<KaScrollingLayout, KaVector3f32> Animation;

    // Starts the automatic cycle's delay at once.
    KaScrollingLayout();
    // The content is not deleted.
    ~KaScrollingLayout() override;

    // Showing restarts the cycle, hiding puts the content back at its start.
    void setVisible(bool visible) override;
    bool onParentWorldVisibleChanged() override;
    // The content leaving the children (removed, re-parented or deleted) is
    // forgotten, so that no scroll reaches it any more.
    void removeChild(KaI3DObject2* child) override;
    void removeChildren() override;

    // The content goes in front of nothing but the drag surface; its user
    // position now is where resetScroll puts it back. Null leaves none.
    void setContentLayout(KaLayout* layout);
    KaLayout* contentLayout() const { return m_contentLayout; }

    void setDirection(const KaVector3f32& direction);
    void setEnclose(bool enclose);
    void setMouseControl(bool mouseControl);
    bool mouseControl() const { return m_mouseControl; }
    void setInertiaAnimationDuration(uint32_t duration);
    void setAutoScrollLoop(int32_t loop);
    void setAutoScrollDelay(uint32_t delay);
    void setAutoScrollAnimation1Enabled(bool enabled);
    void setAutoScrollAnimation1Delay(uint32_t delay);
    void setAutoScrollAnimation1Speed(float speed);
    void setAutoScrollAnimation2Enabled(bool enabled);
    void setAutoScrollAnimation2Delay(uint32_t delay);
    void setAutoScrollAnimation2Speed(float speed);
    // The samples reach an animation when it next starts.
    void setInertiaAnimationCurve(const KaArray<float>& curve);
    void setAutoScrollAnimation1Curve(const KaArray<float>& curve);
    void setAutoScrollAnimation2Curve(const KaArray<float>& curve);
    const KaArray<float>& inertiaAnimationCurve() const { return m_inertiaAnimationCurve; }
    const KaArray<float>& autoScrollAnimation1Curve() const { return m_autoScrollAnimation1Curve; }
    const KaArray<float>& autoScrollAnimation2Curve() const { return m_autoScrollAnimation2Curve; }

    // Not clamped: a content moved by other means may stand outside [0, 1].
    KaVector3f32 scrollPosition();
    // Clamped to [0, 1] per axis (not a number counts as 0); an axis whose
    // content is not larger than the viewport stays. Emits
    // onScrollPositionChanged whenever there is a content.
    void setScrollPosition(const KaVector3f32& position);
    void startAutoScroll();
    // Stops every motion and puts the content back at its start position.
    void resetScroll();

    // Handlers (public for the signals that call them).
    bool onDragStart();
    bool onDragMove(unsigned int pointer);
    bool onDragEnd(unsigned int pointer);
    bool onAutoScrollDelayElapsed();
    bool startAutoScrollAnimation1();
    bool startAutoScrollAnimation2();
    bool onAutoScrollAnimation1Finished();
    bool onAutoScrollAnimation2Finished();
    // Setter of the inertia animation: the velocity it has fallen to.
    void applyInertia(const KaVector3f32& velocity);

    KaSignal0Param onScrollPositionChanged;

    // An invisible button over the viewport, in front of the content, that
    // starts the drags.
    KaButtonLayout dragSurface;
    KaVector2s32 lastPointerPosition;
    KaVector3f32 pressPosition;
    // Window pixels from the press beyond which the release is not a click
    // on the content.
    float dragThreshold;
    Animation inertiaAnimation;
    uint32_t inertiaAnimationDuration; // milliseconds
    KaVector3f32 velocity;             // scroll position per second
    KaTimer velocityTimer;
    // Weight of each axis for dragging and for the cycle.
    KaVector3f32 direction;
    // True: the content's edges stop on the viewport's; false: the content
    // passes through the viewport completely.
    bool enclose;
    // Cycles to run: -1 without end; 0 and other negative values none.
    int32_t autoScrollLoop;
    int32_t autoScrollCount;
    uint32_t autoScrollDelay; // milliseconds, before the first cycle
    KaTimer autoScrollDelayTimer;
    bool autoScrollAnimation1Enabled;
    uint32_t autoScrollAnimation1Delay;
    KaTimer autoScrollAnimation1Timer;
    float autoScrollAnimation1Speed; // viewport lengths per second
    Animation autoScrollAnimation1;
    bool autoScrollAnimation2Enabled;
    uint32_t autoScrollAnimation2Delay;
    KaTimer autoScrollAnimation2Timer;
    float autoScrollAnimation2Speed;
    Animation autoScrollAnimation2;
    KaVector3f32 contentStartPosition;

protected:
    void scheduleAutoScrollAnimation1();
    void scheduleAutoScrollAnimation2();
    bool loopLimitReached() const;
    // Starts the timer with an alarm after delay milliseconds.
    void arm(KaTimer& timer, uint32_t delay);
    void startPhase(Animation& animation, const KaArray<float>& curve, float sign, float speed);
    void stopMotion();
    // This layout's size, the content's, and the ratios between them (1
    // when the viewport has no width or height).
    void ratios(float& rx, float& ry);

    KaLayout* m_contentLayout;
    KaI3DObject2* m_contentNode; // the same object, as a node
    bool m_mouseControl;
    KaArray<float> m_inertiaAnimationCurve;
    KaArray<float> m_autoScrollAnimation1Curve;
    KaArray<float> m_autoScrollAnimation2Curve;

    KaSmartPointer<KaICallback1Param<unsigned int>> m_dragMoveCallback;
    KaSmartPointer<KaICallback1Param<unsigned int>> m_dragEndCallback;

private:
    KaScrollingLayout(const KaScrollingLayout&) = delete;
    KaScrollingLayout& operator=(const KaScrollingLayout&) = delete;
};
