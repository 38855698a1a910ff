#include "KaCheckboxLayout.h"

#include <cfloat>

#include "KaInputMgr.h"
#include "media/KaSoundManager.h"

namespace {

typedef KaLayout::KaZPriorityCallback1Param<unsigned int, KaCheckboxLayout> DepthCallback;
typedef KaCallback1Param<unsigned int, KaCheckboxLayout> FirstCallback;

bool isRealState(KaCheckboxLayout::State s)
{
    return s >= KaCheckboxLayout::Active && s <= KaCheckboxLayout::UnactiveRollOver;
}

} // namespace

KaCheckboxLayout::KaCheckboxLayout()
    : clickPassThrough(false),
      m_activeLayout(nullptr),
      m_unactiveLayout(nullptr),
      m_activeDisabledLayout(nullptr),
      m_unactiveDisabledLayout(nullptr),
      m_activeRollOverLayout(nullptr),
      m_unactiveRollOverLayout(nullptr),
      m_hitZone(nullptr),
      m_state(NoState),
      m_releasedFromPress(false)
{
    m_clickValidatedCallback = new DepthCallback(this, &KaCheckboxLayout::onMouseClickValidated);
    // Release bookkeeping runs before every depth-ordered handler.
    m_releasedCallback = new FirstCallback(this, &KaCheckboxLayout::onMouseReleased, FLT_MAX);
    m_pressedCallback = new DepthCallback(this, &KaCheckboxLayout::onMousePressed);
    m_moveCallback = new DepthCallback(this, &KaCheckboxLayout::onMouseMove);

    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().add(m_clickValidatedCallback);
    input->onButtonUpSignal().add(m_releasedCallback);
    input->onButtonDownSignal().add(m_pressedCallback);
    input->onMovePrioritySignal().add(m_moveCallback);
}

KaCheckboxLayout::~KaCheckboxLayout()
{
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().remove(m_clickValidatedCallback);
    input->onButtonUpSignal().remove(m_releasedCallback);
    input->onButtonDownSignal().remove(m_pressedCallback);
    input->onMovePrioritySignal().remove(m_moveCallback);
    m_clickValidatedCallback.release();
    m_releasedCallback.release();
    m_pressedCallback.release();
    m_moveCallback.release();
}

// ---------------------------------------------------------------------------
// State

void KaCheckboxLayout::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    applyVisibility();
    onStateChanged.call(state);
}

void KaCheckboxLayout::applyVisibility()
{
    KaLayout* shown = nullptr;
    switch (m_state) {
    case Active:
        shown = m_activeLayout;
        break;
    case Unactive:
        shown = m_unactiveLayout;
        break;
    case ActiveDisabled:
        shown = m_activeDisabledLayout ? m_activeDisabledLayout : m_activeLayout;
        break;
    case UnactiveDisabled:
        shown = m_unactiveDisabledLayout ? m_unactiveDisabledLayout : m_unactiveLayout;
        break;
    case ActiveRollOver:
        shown = m_activeRollOverLayout ? m_activeRollOverLayout : m_activeLayout;
        break;
    case UnactiveRollOver:
        shown = m_unactiveRollOverLayout ? m_unactiveRollOverLayout : m_unactiveLayout;
        break;
    default:
        break;
    }
    KaLayout* const all[6] = {m_activeLayout,         m_unactiveLayout,         m_activeDisabledLayout,
                              m_unactiveDisabledLayout, m_activeRollOverLayout, m_unactiveRollOverLayout};
    for (KaLayout* layout : all) {
        if (layout)
            layout->setVisible(false);
    }
    if (shown)
        shown->setVisible(true);
}

// ---------------------------------------------------------------------------
// State layouts

void KaCheckboxLayout::setStateLayout(KaLayout*& role, KaLayout* layout)
{
    replaceChild(role, layout);
    // Once a state is shown, a newcomer must not show beside it.
    if (isRealState(m_state))
        applyVisibility();
}

void KaCheckboxLayout::setActiveLayout(KaLayout* layout)
{
    setStateLayout(m_activeLayout, layout);
}

void KaCheckboxLayout::setUnactiveLayout(KaLayout* layout)
{
    setStateLayout(m_unactiveLayout, layout);
    if (layout && m_sizeType == Pixel && m_userSize.x == 1.0f && m_userSize.y == 1.0f)
        setSize(layout->size());
}

void KaCheckboxLayout::setActiveDisabledLayout(KaLayout* layout)
{
    setStateLayout(m_activeDisabledLayout, layout);
}

void KaCheckboxLayout::setUnactiveDisabledLayout(KaLayout* layout)
{
    setStateLayout(m_unactiveDisabledLayout, layout);
}

void KaCheckboxLayout::setActiveRollOverLayout(KaLayout* layout)
{
    setStateLayout(m_activeRollOverLayout, layout);
}

void KaCheckboxLayout::setUnactiveRollOverLayout(KaLayout* layout)
{
    setStateLayout(m_unactiveRollOverLayout, layout);
}

void KaCheckboxLayout::setHitZone(KaLayout* layout)
{
    replaceChild(m_hitZone, layout);
}

// ---------------------------------------------------------------------------
// Node and layout operations

void KaCheckboxLayout::setPosition(const KaVector3f32& position)
{
    KaLayout::setPosition(position);
}

void KaCheckboxLayout::setSize(const KaVector3f32& size)
{
    KaLayout::setSize(size);
}

bool KaCheckboxLayout::isMouseIn(const KaVector2s32& windowPosition)
{
    if (m_hitZone)
        return m_hitZone->isMouseIn(windowPosition);
    return KaLayout::isMouseIn(windowPosition);
}

// ---------------------------------------------------------------------------
// Pointers

bool KaCheckboxLayout::isPointerInside(unsigned int pointer)
{
    return isMouseIn(KaInputMgr::instance()->position(pointer));
}

bool KaCheckboxLayout::trackedPointerHeldInside()
{
    KaInputMgr* input = KaInputMgr::instance();
    for (unsigned int i = 0; i < m_trackedPointers.size(); ++i) {
        const unsigned int pointer = m_trackedPointers[i];
        if (input->isButtonDown(pointer) && isMouseIn(input->position(pointer)))
            return true;
    }
    return false;
}

bool KaCheckboxLayout::onMouseMove(unsigned int pointer)
{
    if (!worldVisible())
        return false;
    if (isPointerInside(pointer)) {
        if (m_state == Active)
            setState(ActiveRollOver);
        else if (m_state == Unactive)
            setState(UnactiveRollOver);
    } else {
        if (m_state == ActiveRollOver)
            setState(Active);
        else if (m_state == UnactiveRollOver)
            setState(Unactive);
    }
    return false;
}

bool KaCheckboxLayout::onMousePressed(unsigned int pointer)
{
    if (!worldVisible())
        return false;
    // A disabled box lets presses through to what lies behind it.
    if (m_state == ActiveDisabled || m_state == UnactiveDisabled)
        return false;
    if (!isPointerInside(pointer))
        return false;
    if (!m_trackedPointers.find(pointer))
        m_trackedPointers.pushBack(pointer);
    return !clickPassThrough;
}

bool KaCheckboxLayout::onMouseReleased(unsigned int pointer)
{
    if (!worldVisible())
        return false;
    unsigned int index = 0;
    if (!m_trackedPointers.find(pointer, &index)) {
        m_releasedFromPress = false;
        return false;
    }
    // The last entry takes its place.
    const unsigned int last = m_trackedPointers.size() - 1;
    if (index != last)
        m_trackedPointers[index] = m_trackedPointers[last];
    m_trackedPointers.resize(last);
    m_releasedFromPress = true;
    return false;
}

bool KaCheckboxLayout::onMouseClickValidated(unsigned int pointer)
{
    if (!worldVisible() || !isPointerInside(pointer))
        return false;
    if (m_releasedFromPress && !trackedPointerHeldInside()) {
        // The pointer is over the box: the new value shows its roll-over.
        if (m_state == Active || m_state == ActiveRollOver) {
            setState(UnactiveRollOver);
            if (unactivationSound.size() != 0)
                KaSoundManager::instance()->playSound(unactivationSound, 1.0f, "sfx");
        } else {
            setState(ActiveRollOver);
            if (activationSound.size() != 0)
                KaSoundManager::instance()->playSound(activationSound, 1.0f, "sfx");
        }
    }
    return !clickPassThrough;
}
