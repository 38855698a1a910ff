/*
 * Turns pointer events into one of four button states and shows the child layout that stands for
 * it. Pointer handlers work out a state from the tracked presses and the hover, and pass it to
 * setState, which sends the signal and then lets applyVisibility choose the layout. All buttons
 * share one hover flag: it is cleared at the start of a move, and the first button under the
 * pointer that does not pass clicks through claims it.
 */
#include "KaButtonLayout.h"

#include "KaInputMgr.h"
#include "KaInputPriority.h"
#include "media/KaSoundManager.h"

bool KaButtonLayout::hoverTaken = false;

KaButtonLayout::KaButtonLayout()
    : clickPassThrough(false),
      validationSoundVolume(1.0f),
      m_upLayout(nullptr),
      m_downLayout(nullptr),
      m_disabledLayout(nullptr),
      m_rollOverLayout(nullptr),
      m_state(Up),
      m_press(this, this)
{
    // Every button clears the hover before any of them hears the move.
    m_resetHoverCallback =
        new KaCallback1Param<unsigned int, KaButtonLayout>(this, &KaButtonLayout::resetHover, KaInputPriority::First);
    KaInputMgr::instance()->onMovePrioritySignal().add(m_resetHoverCallback);
}

KaButtonLayout::~KaButtonLayout()
{
    // The callback points at this button, so it has to leave the input manager's signal before the
    // button is gone.
    KaInputMgr::instance()->onMovePrioritySignal().remove(m_resetHoverCallback);
}

// ---------------------------------------------------------------------------
// State

void KaButtonLayout::setState(State state)
{
    // A disabled button ends the presses it held: none may click it once
    // it is enabled again.
    if (state == Disabled)
        m_press.forgetAll();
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
    // Runs even when the state is unchanged, because the layout setters call setState(m_state)
    // just to refresh the view. It reads m_state, not the argument, so a handler that changed the
    // state during its signal still gets the right layout.
    applyVisibility();
}

void KaButtonLayout::applyVisibility()
{
    // The up layout is the fallback for every state; Disabled tries the down layout before it. A
    // button with only an up layout always shows that one.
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
        // Compared by pointer, so a layout used for two states is not hidden while it is the one
        // to show.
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
    m_press.forgetAll();
    // A Down or RollOver button goes back to Up and sends the Up signal; a disabled one stays
    // disabled.
    setState(m_state == Disabled ? Disabled : Up);
}

// ---------------------------------------------------------------------------
// State layouts

void KaButtonLayout::setUpLayout(KaLayout* layout)
{
    replaceChild(m_upLayout, layout);
    // A pixel size of exactly 1 by 1 counts as not chosen yet, and only then does the button take
    // the layout's size. The down layout does so only while there is no up layout.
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

// ---------------------------------------------------------------------------
// Node and layout operations

void KaButtonLayout::setPosition(const KaVector3f32& position)
{
    KaLayout::setPosition(position);
    // Moving the button can slide it out from under a pointer that holds it, so the state is
    // worked out again at the new place.
    if (m_state != Disabled)
        setState(pressedState());
}

// ---------------------------------------------------------------------------
// Pointers

bool KaButtonLayout::resetHover(unsigned int)
{
    if (!worldVisible())
        return false;
    hoverTaken = false;
    return false;
}

bool KaButtonLayout::pointerMoved(unsigned int pointer)
{
    State s = m_state;
    if (m_press.isTracking(pointer))
        s = pressedState();
    const bool inside = m_press.isInside(pointer);
    const bool taken = hoverTaken;
    // Of two overlapping buttons, the first to hear the move becomes RollOver and claims the
    // hover; the second finds it taken and stays Up, or drops from RollOver to Up.
    if (s == Up && inside && !taken)
        s = RollOver;
    else if (s == RollOver && (!inside || taken))
        s = Up;
    if (m_state != Disabled)
        setState(s);
    // Called on every move inside while the hover is free, not just on entering, and for a
    // disabled button too.
    if (inside && !hoverTaken) {
        onMouseOverSignal.call();
        if (!clickPassThrough)
            hoverTaken = true;
    }
    return false;
}

bool KaButtonLayout::pointerPressed(unsigned int pointer)
{
    if (m_state != Disabled) {
        // Recorded before the Down signal, so a handler that resets or disables the button drops
        // this press as well.
        m_press.track(pointer);
        setState(Down);
    }
    // A disabled button swallows presses over it too.
    return !clickPassThrough;
}

void KaButtonLayout::pointerReleased(unsigned int)
{
    setState(pressedState());
}

bool KaButtonLayout::pointerReleasedOver(unsigned int)
{
    // Unlike a press, a release over a disabled button is not swallowed.
    if (m_state == Disabled)
        return false;
    // Another pointer still holding the button keeps the click for itself.
    if (m_press.releasedFromPress() && !m_press.heldInside()) {
        if (validationSound.size() != 0)
            KaSoundManager::instance()->playSound(validationSound, validationSoundVolume, "sfx");
        onValidatedSignal.call();
    }
    // Read after the validation handlers have returned, so the button must still exist then.
    return !clickPassThrough;
}
