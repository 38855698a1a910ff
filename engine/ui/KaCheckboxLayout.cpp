/*
 * Turns pointer events into state changes of a two-valued box and shows the one child layout that
 * fits the state. Events come in through the press tracker, which calls back the three pointer
 * methods; these change the state through setState, which stores it, switches the visible layout
 * and then emits the signal, in that order. The layout setters share one path, which swaps the
 * child and applies the visibility again once a real state is set.
 */
#include "KaCheckboxLayout.h"

#include "media/KaSoundManager.h"

namespace {

// Relies on the states running without a gap from Active (0) to UnactiveRollOver (5). NoState is 6
// and falls outside; a state numbered beyond 5 would count as none.
bool isRealState(KaCheckboxLayout::State s)
{
    return s >= KaCheckboxLayout::Active && s <= KaCheckboxLayout::UnactiveRollOver;
}

} // namespace

// Starting from NoState makes the first setState with a real state count as a change, so it hides
// the surplus layouts and emits the signal even for Unactive.
KaCheckboxLayout::KaCheckboxLayout()
    : clickPassThrough(false),
      m_activeLayout(nullptr),
      m_unactiveLayout(nullptr),
      m_activeDisabledLayout(nullptr),
      m_unactiveDisabledLayout(nullptr),
      m_activeRollOverLayout(nullptr),
      m_unactiveRollOverLayout(nullptr),
      m_state(NoState),
      m_press(this, this)
{
}

KaCheckboxLayout::~KaCheckboxLayout() {}

// ---------------------------------------------------------------------------
// State

void KaCheckboxLayout::setState(State state)
{
    // A disabled box ends the presses it held: their releases toggle
    // nothing, now or once it is enabled again.
    if (state == ActiveDisabled || state == UnactiveDisabled)
        m_press.forgetAll();
    // Also ends the recursion when a listener of onStateChanged sets the state it has just been
    // told.
    if (state == m_state)
        return;
    // Stored before the signal goes out, so a listener that reads state() finds the new value with
    // its layout already showing. A listener may also call setState itself, as nothing here
    // touches the state after the call.
    m_state = state;
    applyVisibility();
    onStateChanged.call(state);
}

void KaCheckboxLayout::applyVisibility()
{
    KaLayout* shown = nullptr;
    // A missing disabled or roll-over layout falls back to the plain one of the same value:
    // without a roll-over layout, ActiveRollOver keeps showing m_activeLayout. If that is null
    // too, nothing is shown.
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
    // Hiding comes before showing: if one layout served two roles, hiding the other roles
    // afterwards would hide the chosen one as well.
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
    // The role is a reference to one of the six fields, because applyVisibility reads those fields
    // right afterwards and must find the newcomer there.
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

// ---------------------------------------------------------------------------
// Pointers

bool KaCheckboxLayout::pointerMoved(unsigned int pointer)
{
    // Only the four enabled states react. Disabled states and NoState match no branch, and further
    // moves inside find the roll-over state already set, so entering the box emits one signal and
    // not one per move.
    if (m_press.isInside(pointer)) {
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

bool KaCheckboxLayout::pointerPressed(unsigned int pointer)
{
    // A disabled box lets presses through to what lies behind it.
    if (m_state == ActiveDisabled || m_state == UnactiveDisabled)
        return false;
    // A box with clickPassThrough still tracks the press and can toggle; the flag changes only
    // what is returned.
    m_press.track(pointer);
    return !clickPassThrough;
}

bool KaCheckboxLayout::pointerReleasedOver(unsigned int)
{
    // The release must end a press that began on the box, and no pointer may still be held inside.
    // Two fingers pressed together and lifted in turn thus toggle once, at the second release.
    if (m_press.releasedFromPress() && !m_press.heldInside()) {
        // The pointer is over the box: the new value shows its roll-over.
        if (m_state == Active || m_state == ActiveRollOver) {
            setState(UnactiveRollOver);
            if (unactivationSound.size() != 0)
                KaSoundManager::instance()->playSound(unactivationSound, 1.0f, "sfx");
        } else {
            // NoState comes here too, so a click on a box that was never given a state makes it
            // active. The sound follows the signal, since setState emits before it returns.
            setState(ActiveRollOver);
            if (activationSound.size() != 0)
                KaSoundManager::instance()->playSound(activationSound, 1.0f, "sfx");
        }
    }
    return !clickPassThrough;
}
