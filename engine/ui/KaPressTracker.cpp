#include "KaPressTracker.h"

#include <algorithm>
#include <cmath>

#include "KaInputMgr.h"
#include "KaInputPriority.h"
#include "KaLayout.h"

namespace {

// Served at the tracked layout's depth, so that the front-most widget hears
// the pointer first.
typedef KaLayout::KaZPriorityCallback1Param<unsigned int, KaPressTracker> DepthCallback;
typedef KaCallback1Param<unsigned int, KaPressTracker> FirstCallback;

} // namespace

KaPressTracker::KaPressTracker(KaLayout* layout, Owner* owner)
    : m_layout(layout), m_owner(owner), m_hitZone(nullptr), m_releasedFromPress(false)
{
    m_releasedOverCallback = new DepthCallback(this, &KaPressTracker::onReleasedOver, m_layout);
    // Release bookkeeping runs before every depth-ordered handler of the
    // same event, so that each knows whether its own press ended.
    m_releasedCallback = new FirstCallback(this, &KaPressTracker::onReleased, KaInputPriority::First);
    m_pressedCallback = new DepthCallback(this, &KaPressTracker::onPressed, m_layout);
    m_movedCallback = new DepthCallback(this, &KaPressTracker::onMoved, m_layout);

    // The depth-ordered handlers are appended: their depth is read at every
    // emission, which sorts the handlers by it, and a layout being built has
    // none worth placing them by, while inserting by it would read the depth
    // of every handler already registered.
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().pushBack(m_releasedOverCallback);
    input->onButtonUpSignal().add(m_releasedCallback);
    input->onButtonDownSignal().pushBack(m_pressedCallback);
    input->onMovePrioritySignal().pushBack(m_movedCallback);
}

KaPressTracker::~KaPressTracker()
{
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().remove(m_releasedOverCallback);
    input->onButtonUpSignal().remove(m_releasedCallback);
    input->onButtonDownSignal().remove(m_pressedCallback);
    input->onMovePrioritySignal().remove(m_movedCallback);
}

// ---------------------------------------------------------------------------
// Where the pointers are

void KaPressTracker::setHitZone(KaLayout* zone)
{
    if (m_hitZone)
        m_layout->removeChild(m_hitZone);
    if (zone)
        m_layout->addChild(zone);
    m_hitZone = zone;
}

bool KaPressTracker::contains(const KaVector2s32& windowPosition)
{
    if (m_hitZone)
        return m_hitZone->isMouseIn(windowPosition);
    return m_layout->KaLayout::isMouseIn(windowPosition);
}

bool KaPressTracker::isOver(const KaVector2s32& windowPosition)
{
    // Without a hit zone the layout's own test counts: its shape may be
    // its owner's.
    return m_hitZone ? contains(windowPosition) : m_layout->isMouseIn(windowPosition);
}

bool KaPressTracker::isInside(unsigned int pointer)
{
    return isOver(KaInputMgr::instance()->position(pointer));
}

bool KaPressTracker::trackedInside(bool heldOnly)
{
    KaInputMgr* input = KaInputMgr::instance();
    for (unsigned int i = 0; i < m_trackedPointers.size(); ++i) {
        const unsigned int pointer = m_trackedPointers[i];
        if (heldOnly && !input->isButtonDown(pointer))
            continue;
        if (isOver(input->position(pointer)))
            return true;
    }
    return false;
}

bool KaPressTracker::trackedPointerInside()
{
    return trackedInside(false);
}

bool KaPressTracker::heldInside()
{
    return trackedInside(true);
}

// ---------------------------------------------------------------------------
// Tracked pointers

void KaPressTracker::track(unsigned int pointer)
{
    if (!m_trackedPointers.find(pointer))
        m_trackedPointers.pushBack(pointer);
}

bool KaPressTracker::forget(unsigned int pointer)
{
    unsigned int index = 0;
    if (!m_trackedPointers.find(pointer, &index))
        return false;
    // The last entry takes its place.
    const unsigned int last = m_trackedPointers.size() - 1;
    if (index != last)
        m_trackedPointers[index] = m_trackedPointers[last];
    m_trackedPointers.resize(last);
    return true;
}

bool KaPressTracker::isTracking(unsigned int pointer) const
{
    return m_trackedPointers.find(pointer);
}

// ---------------------------------------------------------------------------
// Input handlers

bool KaPressTracker::shown()
{
    return m_layout->worldVisible();
}

bool KaPressTracker::onMoved(unsigned int pointer)
{
    if (!shown())
        return false;
    return m_owner->pointerMoved(pointer);
}

bool KaPressTracker::onPressed(unsigned int pointer)
{
    if (!shown() || !isInside(pointer))
        return false;
    return m_owner->pointerPressed(pointer);
}

bool KaPressTracker::onReleased(unsigned int pointer)
{
    if (!shown() || !m_owner->booksReleases())
        return false;
    m_releasedFromPress = forget(pointer);
    if (m_releasedFromPress)
        m_owner->pointerReleased(pointer);
    return false;
}

bool KaPressTracker::onReleasedOver(unsigned int pointer)
{
    if (!shown() || !isInside(pointer))
        return false;
    return m_owner->pointerReleasedOver(pointer);
}

// ---------------------------------------------------------------------------
// Drags

namespace {

const double kPi = 3.14159265358979323846;

bool hasDirection(const KaVector3f32& v, float dead)
{
    const float length = v.length();
    return length != 0.0f && !(length < dead);
}

} // namespace

KaDrag::~KaDrag()
{
    disconnect();
}

void KaDrag::connect()
{
    disconnect();
    KaInputMgr* input = KaInputMgr::instance();
    if (m_released)
        input->onButtonUpSignal().add(m_released);
    input->onMovePrioritySignal().add(m_moved);
    m_connected = true;
}

void KaDrag::disconnect()
{
    if (!m_connected)
        return;
    m_connected = false;
    if (KaInputMgr* input = KaInputMgr::existingInstance()) {
        if (m_released)
            input->onButtonUpSignal().remove(m_released);
        input->onMovePrioritySignal().remove(m_moved);
    }
}

void KaDrag::start(unsigned int pointer)
{
    m_pointer = pointer;
    m_last = KaInputMgr::instance()->position(pointer);
}

KaVector2s32 KaDrag::step()
{
    m_last = KaInputMgr::instance()->position(m_pointer);
    return m_last;
}

KaVector3f32 KaDrag::inFrame(KaILayout& frame, const KaVector2s32& windowPosition)
{
    // The layout's depth would bend the angle.
    KaVector3f32 local = frame.mouseToLocal(windowPosition);
    local.z = 0.0f;
    return local;
}

double KaDrag::Turn::positiveAngle() const
{
    return positive ? angle : 2.0 * kPi - angle;
}

bool KaDrag::turn(KaILayout& frame, float dead, Turn& turned)
{
    const KaVector2s32 now = KaInputMgr::instance()->position(m_pointer);
    KaVector3f32 c = inFrame(frame, now);
    KaVector3f32 p = inFrame(frame, m_last);
    if (!hasDirection(c, dead))
        return false;
    m_last = now;
    if (!hasDirection(p, dead))
        return false;
    c.normalize();
    p.normalize();
    // Rounding can push the product of two unit vectors past 1, and the
    // acos of that is no angle.
    const float dot = std::max(-1.0f, std::min(1.0f, p.dot(c)));
    turned.angle = std::acos(double(dot));
    turned.positive = p.x * c.y - p.y * c.x > 0.0f;
    return true;
}
