/*
 * Converts between the content's user position and a scroll fraction per axis, and drives that
 * fraction by drag, inertia or timed phases. These motions all write through setScrollPosition,
 * which clamps; only resetScroll places the content directly. A press on the drag surface hooks
 * the move and release handlers to the input manager, and the release unhooks them, starts the
 * inertia and may re-arm the cycle. The cycle is a chain in which each alarm or finished signal
 * prepares the next step, so stopMotion can break it at whatever point it has reached. Drag and
 * inertia share velocity and velocityTimer, while autoScrollCount decides when the chain ends.
 */
#include "KaScrollingLayout.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "KaInputMgr.h"
#include "KaInputPriority.h"

namespace {

typedef KaCallback1Param<unsigned int, KaScrollingLayout> PointerCallback;

// Scroll positions live in [0, 1]; something that is not a number is the
// start, so that it never reaches the content's position.
float clamp01(float v)
{
    // The test is negated because every comparison with a NaN is false: written as v <= 0 it would
    // let the NaN through.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

KaArray<float> samples(std::initializer_list<float> values)
{
    KaArray<float> a;
    for (float v : values)
        a.pushBack(v);
    return a;
}

} // namespace

// The two drag callbacks are only created here; onDragStart registers them. The same objects are
// kept for the layout's whole life, so that remove is given exactly what add was given.
KaScrollingLayout::KaScrollingLayout()
    : lastPointerPosition(0, 0),
      pressPosition(0.0f, 0.0f, 0.0f),
      dragThreshold(30.0f),
      inertiaAnimationDuration(500),
      velocity(0.0f, 0.0f, 0.0f),
      direction(0.0f, 1.0f, 0.0f),
      enclose(true),
      autoScrollLoop(-1),
      autoScrollCount(0),
      autoScrollDelay(1500),
      autoScrollAnimation1Enabled(true),
      autoScrollAnimation1Delay(1000),
      autoScrollAnimation1Speed(0.1f),
      autoScrollAnimation2Enabled(true),
      autoScrollAnimation2Delay(1000),
      autoScrollAnimation2Speed(0.1f),
      contentStartPosition(0.0f, 0.0f, 0.0f),
      m_contentLayout(nullptr),
      m_contentNode(nullptr),
      m_mouseControl(true),
      m_inertiaAnimationCurve(samples({0.0f, 0.35f, 0.68f, 0.85f, 0.93f, 0.97f, 1.0f})),
      m_autoScrollAnimation1Curve(samples({0.0f, 1.0f})),
      m_autoScrollAnimation2Curve(samples({0.0f, 1.0f})),
      m_dragMoveCallback(new PointerCallback(this, &KaScrollingLayout::onDragMove, KaInputPriority::First)),
      m_dragEndCallback(new PointerCallback(this, &KaScrollingLayout::onDragEnd, KaInputPriority::First))
{
    dragSurface.setSizeType(Percent);
    dragSurface.setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    addChild(&dragSurface);

    dragSurface.onDownSignal.add(this, &KaScrollingLayout::onDragStart, 0.0f);
    // The three alarms and two finished signals are the links of the cycle: delay, wait 1, phase
    // 1, wait 2, phase 2, then wait 1 again.
    autoScrollDelayTimer.onAlarm.add(this, &KaScrollingLayout::onAutoScrollDelayElapsed, 0.0f);
    autoScrollAnimation1Timer.onAlarm.add(this, &KaScrollingLayout::startAutoScrollAnimation1, 0.0f);
    autoScrollAnimation2Timer.onAlarm.add(this, &KaScrollingLayout::startAutoScrollAnimation2, 0.0f);
    autoScrollAnimation1.onFinished.add(this, &KaScrollingLayout::onAutoScrollAnimation1Finished, 0.0f);
    autoScrollAnimation2.onFinished.add(this, &KaScrollingLayout::onAutoScrollAnimation2Finished, 0.0f);

    Animation* const animations[3] = {&inertiaAnimation, &autoScrollAnimation1, &autoScrollAnimation2};
    for (Animation* a : animations)
        a->target = this;
    inertiaAnimation.setter = &KaScrollingLayout::applyInertia;
    autoScrollAnimation1.setter = &KaScrollingLayout::setScrollPosition;
    autoScrollAnimation2.setter = &KaScrollingLayout::setScrollPosition;

    // Runs for the layout's whole life, as stopMotion leaves it alone. Drag moves and inertia
    // steps both read their elapsed time from it.
    velocityTimer.start();
    autoScrollCount = 0;
    startAutoScroll();
}

KaScrollingLayout::~KaScrollingLayout()
{
    // A drag may still be under way. Its callbacks point at this object, so they must leave the
    // input manager before it goes.
    KaInputMgr* input = KaInputMgr::instance();
    input->onMovePrioritySignal().remove(m_dragMoveCallback);
    input->onButtonUpSignal().remove(m_dragEndCallback);
    m_contentLayout = nullptr;
    m_contentNode = nullptr;
    // The drag surface is a member: it leaves the children before it goes.
    KaLayout::removeChild(&dragSurface);
}

// ---------------------------------------------------------------------------
// Node

void KaScrollingLayout::setVisible(bool visible)
{
    // Showing or hiding the layout itself then takes the same path as a change in a parent, so
    // both restart or reset the cycle alike.
    Ka3DObject2::setVisible(visible);
    onParentWorldVisibleChanged();
}

// Listeners of the visibility signal run first, before the cycle starts or the content moves back.
// The test is on world visibility, so a layout shown under a hidden parent is still reset.
bool KaScrollingLayout::onParentWorldVisibleChanged()
{
    onWorldVisibleChanged().call();
    if (worldVisible()) {
        startAutoScroll();
    } else {
        autoScrollCount = 0;
        resetScroll();
    }
    return false;
}

void KaScrollingLayout::removeChild(KaI3DObject2* child)
{
    // Compared as nodes: a content being destroyed leaves the children from
    // its node destructor, when it is no layout any more.
    if (child && child == m_contentNode) {
        m_contentLayout = nullptr;
        m_contentNode = nullptr;
    }
    KaLayout::removeChild(child);
}

void KaScrollingLayout::removeChildren()
{
    // Forgotten before the base class runs, so whatever the removal sets off finds no content to
    // scroll.
    m_contentLayout = nullptr;
    m_contentNode = nullptr;
    KaLayout::removeChildren();
}

// ---------------------------------------------------------------------------
// Settings

void KaScrollingLayout::setContentLayout(KaLayout* layout)
{
    // The removal goes through this class's override, which clears both content pointers, so they
    // are assigned afterwards. Giving the present content again takes it out and puts it back, and
    // its position at that moment, scrolled or not, becomes the new start.
    if (m_contentLayout)
        removeChild(m_contentLayout);
    m_contentLayout = layout;
    m_contentNode = layout;
    if (!layout)
        return;
    contentStartPosition = layout->userPosition();
    // Before the drag surface in the list, so behind it in depth.
    addChildBefore(layout, &dragSurface);
}

void KaScrollingLayout::setDirection(const KaVector3f32& value)
{
    // Read at the next drag move or the next start of a phase; a phase already running keeps the
    // end it computed.
    direction = value;
}

void KaScrollingLayout::setEnclose(bool value)
{
    // The content does not move now, but the same position reads as another fraction from here on,
    // since scrollPosition and setScrollPosition both choose their formula by this flag.
    enclose = value;
}

void KaScrollingLayout::setMouseControl(bool value)
{
    if (value == m_mouseControl)
        return;
    // Hiding the surface keeps new drags from starting. One already under way goes on to its
    // release, because its handlers hang on the input manager and not on the surface.
    m_mouseControl = value;
    dragSurface.setVisible(value);
}

void KaScrollingLayout::setInertiaAnimationDuration(uint32_t value)
{
    inertiaAnimationDuration = value;
}

void KaScrollingLayout::setAutoScrollLoop(int32_t value)
{
    // Neither starts nor stops anything: the limit is read when a next step is scheduled. A cycle
    // that has already ended needs startAutoScroll to run again.
    autoScrollLoop = value;
}

void KaScrollingLayout::setAutoScrollDelay(uint32_t value)
{
    autoScrollDelay = value;
}

void KaScrollingLayout::setAutoScrollAnimation1Enabled(bool value)
{
    // Read when the phase is scheduled. A phase already waiting for its alarm, or playing, still
    // runs.
    autoScrollAnimation1Enabled = value;
}

void KaScrollingLayout::setAutoScrollAnimation1Delay(uint32_t value)
{
    autoScrollAnimation1Delay = value;
}

void KaScrollingLayout::setAutoScrollAnimation1Speed(float value)
{
    // Read when the phase starts; 0 gives the phase a duration of 0 instead of a division by zero.
    autoScrollAnimation1Speed = value;
}

void KaScrollingLayout::setAutoScrollAnimation2Enabled(bool value)
{
    autoScrollAnimation2Enabled = value;
}

void KaScrollingLayout::setAutoScrollAnimation2Delay(uint32_t value)
{
    autoScrollAnimation2Delay = value;
}

void KaScrollingLayout::setAutoScrollAnimation2Speed(float value)
{
    autoScrollAnimation2Speed = value;
}

void KaScrollingLayout::setInertiaAnimationCurve(const KaArray<float>& curve)
{
    m_inertiaAnimationCurve = curve;
}

void KaScrollingLayout::setAutoScrollAnimation1Curve(const KaArray<float>& curve)
{
    m_autoScrollAnimation1Curve = curve;
}

void KaScrollingLayout::setAutoScrollAnimation2Curve(const KaArray<float>& curve)
{
    m_autoScrollAnimation2Curve = curve;
}

// ---------------------------------------------------------------------------
// Scroll position

void KaScrollingLayout::ratios(float& rx, float& ry)
{
    // A content of 300 in a viewport of 100 gives 3. Without a content, or with either side of the
    // viewport at 0, both ratios are 1, which in enclose mode means nothing to travel.
    const float w = xSize();
    const float h = ySize();
    if (w == 0.0f || h == 0.0f || !m_contentLayout) {
        rx = 1.0f;
        ry = 1.0f;
        return;
    }
    rx = m_contentLayout->xSize() / w;
    ry = m_contentLayout->ySize() / h;
}

// The inverse of the formulas in setScrollPosition; the two must change together, since drag and
// inertia read the position here, add a step and write it back there.
KaVector3f32 KaScrollingLayout::scrollPosition()
{
    if (!m_contentLayout)
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    float rx = 1.0f;
    float ry = 1.0f;
    ratios(rx, ry);
    const KaVector3f32 u = m_contentLayout->userPosition();
    const KaVector3f32 a = m_contentLayout->anchor();
    KaVector3f32 s(0.0f, 0.0f, 0.0f);
    if (enclose) {
        // With anchor 0 and ratio 3, position 0 reads as 0 and position -2 as (0 + 2) / 2 = 1. An
        // axis with a ratio of 1 or less has no travel to divide by and reads as 0.
        if (rx > 1.0f)
            s.x = (a.x * rx - u.x) / (rx - 1.0f);
        if (ry > 1.0f)
            s.y = (a.y * ry - u.y) / (ry - 1.0f);
        return s;
    }
    const float rz = (xSize() == 0.0f || ySize() == 0.0f) ? 0.0f : 1.0f;
    // Here the travel is the content plus the viewport. With anchor 0 and ratio 3, position 1
    // reads as 0, just before the content enters, and position -3 as 4 / 4 = 1, when it has left;
    // position 0 is 0.25.
    s.x = (1.0f + a.x * rx - u.x) / (rx + 1.0f);
    s.y = (1.0f + a.y * ry - u.y) / (ry + 1.0f);
    s.z = (1.0f + a.z * rz - u.z) / (rz + 1.0f);
    return s;
}

void KaScrollingLayout::setScrollPosition(const KaVector3f32& position)
{
    if (!m_contentLayout)
        return;
    const float sx = clamp01(position.x);
    const float sy = clamp01(position.y);
    const float w = xSize();
    const float h = ySize();
    const float cw = m_contentLayout->xSize();
    const float ch = m_contentLayout->ySize();
    float rx = 1.0f;
    float ry = 1.0f;
    ratios(rx, ry);
    // Starting from the present position keeps z, and keeps each axis that the tests below skip.
    KaVector3f32 p = m_contentLayout->userPosition();
    const KaVector3f32 a = m_contentLayout->anchor();
    if (enclose) {
        // With anchor 0 and ratio 3, fraction 0.5 gives 0 - 2 * 0.5 = -1: the content is shifted
        // by one viewport length and its middle third shows.
        if (w < cw)
            p.x = a.x * rx - (rx - 1.0f) * sx;
        if (h < ch)
            p.y = a.y * ry - (ry - 1.0f) * sy;
    } else {
        if (w < cw)
            p.x = a.x * rx + 1.0f - (rx + 1.0f) * sx;
        if (h < ch)
            p.y = a.y * ry + 1.0f - (ry + 1.0f) * sy;
    }
    m_contentLayout->setPosition(p);
    onScrollPositionChanged.call();
}

void KaScrollingLayout::stopMotion()
{
    // Halts the inertia and every stage of the cycle, waiting or playing. After this nothing
    // resumes until a drag ends or startAutoScroll is called.
    inertiaAnimation.stop();
    autoScrollDelayTimer.stop();
    autoScrollAnimation1Timer.stop();
    autoScrollAnimation2Timer.stop();
    autoScrollAnimation1.stop();
    autoScrollAnimation2.stop();
}

void KaScrollingLayout::resetScroll()
{
    if (!m_contentLayout)
        return;
    stopMotion();
    // Set directly and not through setScrollPosition, so a start position whose fraction lies
    // outside [0, 1] comes back exactly.
    m_contentLayout->setPosition(contentStartPosition);
    onScrollPositionChanged.call();
}

// ---------------------------------------------------------------------------
// Dragging

bool KaScrollingLayout::onDragStart()
{
    // Counting begins again, so after the drag the cycle has its full number of rounds once more.
    autoScrollCount = 0;
    stopMotion();
    KaInputMgr* input = KaInputMgr::instance();
    lastPointerPosition = input->position(0);
    // Stays fixed for the whole drag to measure the click threshold, whereas lastPointerPosition
    // advances with each step.
    pressPosition = KaVector3f32(float(lastPointerPosition.x), float(lastPointerPosition.y), 0.0f);
    // The press reaches the content's buttons behind the surface too.
    dragSurface.clickPassThrough = true;
    // Removed before being added, so that a second press without a release between them leaves one
    // registration of each and not two.
    input->onMovePrioritySignal().remove(m_dragMoveCallback);
    input->onButtonUpSignal().remove(m_dragEndCallback);
    input->onMovePrioritySignal().add(m_dragMoveCallback);
    input->onButtonUpSignal().add(m_dragEndCallback);
    return false;
}

bool KaScrollingLayout::onDragMove(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    inertiaAnimation.stop();
    const KaVector3f32 s = scrollPosition();
    KaVector3f32 d(0.0f, 0.0f, 0.0f);
    KaInputMgr* input = KaInputMgr::instance();
    if (m_contentLayout) {
        if (!(userSize().y < m_contentLayout->userSize().y))
            return false;
        const KaVector2s32 p = input->position(0);
        const float w = xSize();
        const float h = ySize();
        const float cw = m_contentLayout->xSize();
        const float ch = m_contentLayout->ySize();
        // The distance the content travels between scroll positions 0 and 1;
        // an axis with nothing to travel is left alone.
        const double travelX = enclose ? double(cw - w) : double(cw + w);
        const double travelY = enclose ? double(ch - h) : double(ch + h);
        // The signs make the content follow the pointer. With a travel of 200 pixels and weight 1,
        // a move of 50 to the right gives -0.25, which raises the content's x position. The y step
        // has the opposite sign, so a growing window y lowers the content's y position. The
        // default direction has x weight 0, so only y moves.
        if (travelX > 0.0)
            d.x = float(-(double(p.x - lastPointerPosition.x) * direction.x) / travelX);
        if (travelY > 0.0)
            d.y = float((double(p.y - lastPointerPosition.y) * direction.y) / travelY);
    }
    setScrollPosition(KaVector3f32(s.x + d.x, s.y + d.y, s.z));
    lastPointerPosition = input->position(0);
    const KaVector3f32 q(float(lastPointerPosition.x), float(lastPointerPosition.y), 0.0f);
    // Worked out anew on each move, so coming back near the press makes the release a click again.
    // At the default 30, a pointer 18 across and 24 down is exactly 30 away and still clicks; 20
    // and 24, about 31.2 away, does not.
    dragSurface.clickPassThrough = !((pressPosition - q).length() > dragThreshold);
    const float t = float(velocityTimer.timeFromLastTimeElapsed() / 1000000.0);
    // Two moves with no measurable time between them keep the earlier velocity rather than divide
    // by zero. A step of 0.25 in 0.02 seconds gives 12.5 per second.
    if (t > 0.0f)
        velocity = KaVector3f32(d.x / t, d.y / t, 0.0f);
    return false;
}

bool KaScrollingLayout::onDragEnd(unsigned int)
{
    inertiaAnimation.stop();
    if (m_contentLayout) {
        // What is animated is the velocity, from that of the last move down to zero; applyInertia
        // turns each value into a scroll step.
        inertiaAnimation.setCurve(m_inertiaAnimationCurve);
        inertiaAnimation.duration = float(inertiaAnimationDuration);
        inertiaAnimation.startValue = velocity;
        inertiaAnimation.endValue = KaVector3f32(0.0f, 0.0f, 0.0f);
        inertiaAnimation.target = this;
        inertiaAnimation.setter = &KaScrollingLayout::applyInertia;
        inertiaAnimation.play();
    }
    KaInputMgr* input = KaInputMgr::instance();
    input->onMovePrioritySignal().remove(m_dragMoveCallback);
    input->onButtonUpSignal().remove(m_dragEndCallback);
    // The count was cleared when the drag began, so a limit of 0 or below -1 keeps the cycle off
    // here too. The delay runs alongside the inertia, not after it.
    if (autoScrollLoop == -1 || autoScrollCount < autoScrollLoop)
        arm(autoScrollDelayTimer, autoScrollDelay);
    return false;
}

void KaScrollingLayout::applyInertia(const KaVector3f32& v)
{
    velocity = v;
    // Velocity times the seconds since the last reading: 2 per second over 0.016 seconds moves the
    // fraction by 0.032, whatever the frame rate. At either end the clamp holds the content while
    // the velocity runs out.
    const float t = float(velocityTimer.timeFromLastTimeElapsed() / 1000000.0);
    setScrollPosition(scrollPosition() + v * t);
}

// ---------------------------------------------------------------------------
// Automatic cycle

bool KaScrollingLayout::loopLimitReached() const
{
    return autoScrollLoop != -1 && autoScrollCount >= autoScrollLoop;
}

void KaScrollingLayout::arm(KaTimer& timer, uint32_t delay)
{
    timer.start();
    // The alarm is set in microseconds. Widening before the multiplication matters: in 32 bits a
    // delay above 4294967 milliseconds, about 71 minutes, would wrap.
    timer.setAlarm(uint64_t(delay) * 1000u);
}

void KaScrollingLayout::startAutoScroll()
{
    autoScrollCount = 0;
    // A limit that allows no cycle returns before stopMotion, so a motion in progress is left
    // alone.
    if (autoScrollLoop != -1 && autoScrollLoop <= 0)
        return;
    stopMotion();
    arm(autoScrollDelayTimer, autoScrollDelay);
}

bool KaScrollingLayout::onAutoScrollDelayElapsed()
{
    autoScrollDelayTimer.stop();
    scheduleAutoScrollAnimation1();
    return false;
}

void KaScrollingLayout::scheduleAutoScrollAnimation1()
{
    // A disabled phase is skipped without its wait. The two schedule methods call each other, but
    // only towards an enabled phase, so the calls cannot go round for ever.
    if (!autoScrollAnimation1Enabled) {
        // With both phases off there is nothing to run: the cycle ends.
        if (autoScrollAnimation2Enabled)
            scheduleAutoScrollAnimation2();
        return;
    }
    // Once the limit is reached no timer is armed, and that is how the cycle ends.
    if (!loopLimitReached())
        arm(autoScrollAnimation1Timer, autoScrollAnimation1Delay);
}

void KaScrollingLayout::scheduleAutoScrollAnimation2()
{
    if (!autoScrollAnimation2Enabled) {
        // Skipping phase 2 still completes a cycle, so it is counted here as
        // onAutoScrollAnimation2Finished would. The count stops at INT32_MAX because an endless
        // cycle could otherwise overflow it.
        if (autoScrollCount < INT32_MAX)
            ++autoScrollCount;
        if (autoScrollAnimation1Enabled)
            scheduleAutoScrollAnimation1();
        return;
    }
    if (!loopLimitReached())
        arm(autoScrollAnimation2Timer, autoScrollAnimation2Delay);
}

void KaScrollingLayout::startPhase(Animation& animation, const KaArray<float>& curve, float sign, float speed)
{
    animation.setCurve(curve);
    const KaVector3f32 start = scrollPosition();
    // The end is one direction weight away from wherever the content now stands, clamped: weight 1
    // goes all the way, weight 0.5 from 0 stops at 0.5. A phase that starts after a drag therefore
    // covers only what is left.
    const KaVector3f32 end(clamp01(start.x + sign * direction.x), clamp01(start.y + sign * direction.y), start.z);
    KaVector3f32 r(1.0f, 1.0f, 0.0f);
    if (m_contentLayout)
        r = m_contentLayout->size() / size();
    float duration = 0.0f;
    if (speed != 0.0f) {
        const KaVector3f32 one(1.0f, 1.0f, 0.0f);
        // The content's travel in viewport lengths.
        const KaVector3f32 d = (end - start) * (enclose ? r - one : r + one) * direction;
        // Speed is per second and duration in milliseconds. A content three times the viewport's
        // height has 2 lengths to travel when enclosed, so at 0.1 the full way takes 2 / 0.0001 =
        // 20000 ms; passing through it has 4 lengths and takes 40000 ms.
        duration = d.length() / (speed / 1000.0f);
    }
    // A viewport without width or height gives no finite travel: such a
    // phase, like one running backwards in time, takes no time at all.
    if (!(duration >= 0.0f) || std::isinf(duration))
        duration = 0.0f;
    animation.duration = duration;
    animation.startValue = start;
    animation.endValue = end;
    animation.target = this;
    animation.setter = &KaScrollingLayout::setScrollPosition;
    animation.play();
}

bool KaScrollingLayout::startAutoScrollAnimation1()
{
    autoScrollAnimation1Timer.stop();
    // Sign 1 runs towards the end of the content; phase 2 passes -1 to come back.
    startPhase(autoScrollAnimation1, m_autoScrollAnimation1Curve, 1.0f, autoScrollAnimation1Speed);
    return false;
}

bool KaScrollingLayout::startAutoScrollAnimation2()
{
    autoScrollAnimation2Timer.stop();
    startPhase(autoScrollAnimation2, m_autoScrollAnimation2Curve, -1.0f, autoScrollAnimation2Speed);
    return false;
}

bool KaScrollingLayout::onAutoScrollAnimation1Finished()
{
    scheduleAutoScrollAnimation2();
    return false;
}

bool KaScrollingLayout::onAutoScrollAnimation2Finished()
{
    // Counted before scheduling, because the limit is checked there: with a loop of 1 the count
    // becomes 1 and nothing more is armed.
    if (autoScrollCount < INT32_MAX)
        ++autoScrollCount;
    scheduleAutoScrollAnimation1();
    return false;
}
