#include "KaButtonLayout.h"

#include <cfloat>

#include "KaInputMgr.h"
#include "media/KaSoundManager.h"

bool KaButtonLayout::hoverTaken = false;

namespace {

typedef KaLayout::KaZPriorityCallback1Param<unsigned int, KaButtonLayout> DepthCallback;
typedef KaCallback1Param<unsigned int, KaButtonLayout> FirstCallback;

} // namespace

KaButtonLayout::KaButtonLayout()
    : clickPassThrough(false),
      validationSoundVolume(1.0f),
      m_upLayout(nullptr),
      m_downLayout(nullptr),
      m_disabledLayout(nullptr),
      m_rollOverLayout(nullptr),
      m_hitZone(nullptr),
      m_state(Up),
      m_releasedFromPress(false)
{
    m_clickValidatedCallback = new DepthCallback(this, &KaButtonLayout::onMouseClickValidated);
    // Bookkeeping runs before every depth-ordered handler of the same event.
    m_releasedCallback = new FirstCallback(this, &KaButtonLayout::onMouseReleased, FLT_MAX);
    m_pressedCallback = new DepthCallback(this, &KaButtonLayout::onMousePressed);
    m_moveCallback = new DepthCallback(this, &KaButtonLayout::onMouseMove);
    m_resetHoverCallback = new FirstCallback(this, &KaButtonLayout::resetHover, FLT_MAX);

    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().add(m_clickValidatedCallback);
    input->onButtonUpSignal().add(m_releasedCallback);
    input->onButtonDownSignal().add(m_pressedCallback);
    input->onMovePrioritySignal().add(m_moveCallback);
    input->onMovePrioritySignal().add(m_resetHoverCallback);
}

KaButtonLayout::~KaButtonLayout()
{
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().remove(m_clickValidatedCallback);
    input->onButtonUpSignal().remove(m_releasedCallback);
    input->onButtonDownSignal().remove(m_pressedCallback);
    input->onMovePrioritySignal().remove(m_moveCallback);
    input->onMovePrioritySignal().remove(m_resetHoverCallback);
    m_clickValidatedCallback.release();
    m_releasedCallback.release();
    m_pressedCallback.release();
    m_moveCallback.release();
    m_resetHoverCallback.release();
}

// ---------------------------------------------------------------------------
// State

void KaButtonLayout::setState(State state)
{
    if (state != m_state) {
        m_state = state;
        switch (state) {
        case Up:
            onUpSignal.call();
            break;
        case Down:
            onDownSignal.call();
            break;
        case RollOver:
            onRollOverSignal.call();
            break;
        default:
            break;
        }
    }
    applyVisibility();
}

void KaButtonLayout::applyVisibility()
{
    KaLayout* shown = m_upLayout;
    switch (m_state) {
    case Up:
        break;
    case Down:
        if (m_downLayout)
            shown = m_downLayout;
        break;
    case RollOver:
        if (m_rollOverLayout)
            shown = m_rollOverLayout;
        break;
    default: // Disabled, and any value that names no state
        if (m_disabledLayout)
            shown = m_disabledLayout;
        else if (m_downLayout)
            shown = m_downLayout;
        break;
    }
    KaLayout* const all[4] = {m_upLayout, m_downLayout, m_disabledLayout, m_rollOverLayout};
    for (KaLayout* layout : all) {
        if (layout && layout != shown)
            layout->setVisible(false);
    }
    if (shown)
        shown->setVisible(true);
}

void KaButtonLayout::setEnable(bool enable)
{
    // Stored first: the state applies its look without a signal.
    m_state = enable ? Up : Disabled;
    setState(m_state);
}

void KaButtonLayout::reset()
{
    m_trackedPointers.clear();
    setState(m_state == Disabled ? Disabled : Up);
}

// ---------------------------------------------------------------------------
// State layouts

void KaButtonLayout::setUpLayout(KaLayout* layout)
{
    replaceChild(m_upLayout, layout);
    if (layout && m_sizeType == Pixel && m_userSize.x == 1.0f && m_userSize.y == 1.0f)
        setSize(layout->size());
    setState(m_state);
}

void KaButtonLayout::setDownLayout(KaLayout* layout)
{
    replaceChild(m_downLayout, layout);
    if (layout && !m_upLayout && m_sizeType == Pixel && m_userSize.x == 1.0f && m_userSize.y == 1.0f)
        setSize(layout->size());
    setState(m_state);
}

void KaButtonLayout::setDisabledLayout(KaLayout* layout)
{
    replaceChild(m_disabledLayout, layout);
    setState(m_state);
}

void KaButtonLayout::setRollOverLayout(KaLayout* layout)
{
    replaceChild(m_rollOverLayout, layout);
    setState(m_state);
}

void KaButtonLayout::setHitZone(KaLayout* layout)
{
    replaceChild(m_hitZone, layout);
}

// ---------------------------------------------------------------------------
// Node and layout operations

void KaButtonLayout::setPosition(const KaVector3f32& position)
{
    KaLayout::setPosition(position);
    if (m_state != Disabled)
        setState(trackedPointerInside(false) ? Down : Up);
}

bool KaButtonLayout::isMouseIn(const KaVector2s32& windowPosition)
{
    if (m_hitZone)
        return m_hitZone->isMouseIn(windowPosition);
    return KaLayout::isMouseIn(windowPosition);
}

// ---------------------------------------------------------------------------
// Pointers

bool KaButtonLayout::isPointerInside(unsigned int pointer)
{
    return isMouseIn(KaInputMgr::instance()->position(pointer));
}

bool KaButtonLayout::trackedPointerInside(bool heldOnly)
{
    KaInputMgr* input = KaInputMgr::instance();
    for (unsigned int i = 0; i < m_trackedPointers.size(); ++i) {
        const unsigned int pointer = m_trackedPointers[i];
        if (heldOnly && !input->isButtonDown(pointer))
            continue;
        if (isMouseIn(input->position(pointer)))
            return true;
    }
    return false;
}

void KaButtonLayout::forgetPointer(unsigned int pointer)
{
    unsigned int index = 0;
    if (!m_trackedPointers.find(pointer, &index))
        return;
    // The last entry takes its place.
    const unsigned int last = m_trackedPointers.size() - 1;
    if (index != last)
        m_trackedPointers[index] = m_trackedPointers[last];
    m_trackedPointers.resize(last);
}

bool KaButtonLayout::onMousePressed(unsigned int pointer)
{
    if (!worldVisible() || !isPointerInside(pointer))
        return false;
    if (m_state != Disabled) {
        if (!m_trackedPointers.find(pointer))
            m_trackedPointers.pushBack(pointer);
        setState(Down);
    }
    // A disabled button swallows presses over it too.
    return !clickPassThrough;
}

bool KaButtonLayout::onMouseReleased(unsigned int pointer)
{
    if (!worldVisible() || m_state == Disabled)
        return false;
    if (!m_trackedPointers.find(pointer)) {
        m_releasedFromPress = false;
        return false;
    }
    forgetPointer(pointer);
    setState(trackedPointerInside(false) ? Down : Up);
    m_releasedFromPress = true;
    return false;
}

bool KaButtonLayout::onMouseClickValidated(unsigned int pointer)
{
    if (!worldVisible() || !isPointerInside(pointer) || m_state == Disabled)
        return false;
    // Another pointer still holding the button keeps the click for itself.
    if (m_releasedFromPress && !trackedPointerInside(true)) {
        if (validationSound.size() != 0)
            KaSoundManager::instance()->playSound(validationSound, validationSoundVolume, "sfx");
        onValidatedSignal.call();
    }
    return !clickPassThrough;
}

bool KaButtonLayout::resetHover(unsigned int)
{
    if (!worldVisible())
        return false;
    hoverTaken = false;
    return false;
}

bool KaButtonLayout::onMouseMove(unsigned int pointer)
{
    if (!worldVisible())
        return false;
    State s = m_state;
    if (m_trackedPointers.find(pointer))
        s = trackedPointerInside(false) ? Down : Up;
    const bool inside = isPointerInside(pointer);
    const bool taken = hoverTaken;
    if (s == Up && inside && !taken)
        s = RollOver;
    else if (s == RollOver && (!inside || taken))
        s = Up;
    if (m_state != Disabled)
        setState(s);
    if (inside && !hoverTaken) {
        onMouseOverSignal.call();
        if (!clickPassThrough)
            hoverTaken = true;
    }
    return false;
}
