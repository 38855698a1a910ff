#include "KaPressTracker.h"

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
