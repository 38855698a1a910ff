#pragma once
// The clickable widget: shows one of four state layouts (up, down, disabled,
// roll-over), follows the pointers through the input manager's prioritised
// signals, front-most button first, and announces a press and release on
// the button with a signal and an optional sound.
#include <cstdint>

#include "foundation/KaArray.h"
#include "KaLayout.h"
#include "KaPressTracker.h"
#include "foundation/KaSignal.h"
#include "foundation/KaSmartPointer.h"
#include "foundation/KaString.h"

class KaButtonLayout : public KaLayout, private KaPressTracker::Owner
{
public:
    enum State : int32_t
    {
        Up = 0,
        Down = 1,
        Disabled = 2,
        RollOver = 3
    };

    // Registers the input callbacks (making the input manager if needed).
    KaButtonLayout();
    // Removes them. The state layouts and the hit zone are not deleted.
    ~KaButtonLayout() override;

    // Moving the button re-evaluates Down against the tracked pointers and
    // leaves RollOver until the next pointer move.
    void setPosition(const KaVector3f32& position) override;
    // Through the hit zone when there is one.
    bool isMouseIn(const KaVector2s32& windowPosition) override { return m_press.contains(windowPosition); }

    // Emits the signal of the new state on a real change (none for
    // Disabled); shows the layout of the state in every case. Disabled
    // forgets the pressed pointers.
    void setState(State state);
    State state() const { return m_state; }
    // Up or Disabled, without a signal.
    void setEnable(bool enable);
    bool isEnabled() const { return m_state != Disabled; }
    // Forgets the pressed pointers.
    void reset();

    // The layout of each state becomes a child of the button; none removes
    // the previous one. A Pixel button of the default 1 x 1 size takes the
    // size of its up layout (of its down layout while it has no up layout).
    void setUpLayout(KaLayout* layout);
    void setDownLayout(KaLayout* layout);
    void setDisabledLayout(KaLayout* layout);
    void setRollOverLayout(KaLayout* layout);
    KaLayout* upLayout() const { return m_upLayout; }
    KaLayout* downLayout() const { return m_downLayout; }
    KaLayout* disabledLayout() const { return m_disabledLayout; }
    KaLayout* rollOverLayout() const { return m_rollOverLayout; }
    // A child whose rectangle replaces the button's own for hit tests.
    void setHitZone(KaLayout* layout) { m_press.setHitZone(layout); }
    KaLayout* hitZone() const { return m_press.hitZone(); }

    // Pointers pressed on the button and not yet released.
    const KaArray<unsigned int>& trackedPointers() const { return m_press.trackedPointers(); }
    bool releasedFromPress() const { return m_press.releasedFromPress(); }

    // Input handlers (argument: the input manager's pointer index), in the
    // order a pointer's events reach them.
    bool resetHover(unsigned int pointer);
    bool onMouseMove(unsigned int pointer) { return m_press.onMoved(pointer); }
    bool onMousePressed(unsigned int pointer) { return m_press.onPressed(pointer); }
    bool onMouseReleased(unsigned int pointer) { return m_press.onReleased(pointer); }
    bool onMouseClickValidated(unsigned int pointer) { return m_press.onReleasedOver(pointer); }

    KaSignal0Param onValidatedSignal;
    KaSignal0Param onUpSignal;
    KaSignal0Param onDownSignal;
    KaSignal0Param onRollOverSignal;
    // Each pointer move over the button while no button in front has taken
    // the hover.
    KaSignal0Param onMouseOverSignal;

    // Never consumes a press or a release, never takes the hover.
    bool clickPassThrough;
    // Played on the "sfx" channel on a validated click; empty plays nothing.
    KaString validationSound;
    float validationSoundVolume;

    // Shared by every button: set, during one pointer move, once a button
    // in front has claimed the pointer.
    static bool hoverTaken;

private:
    // What the tracker reports: the button's states follow the pointers.
    bool pointerMoved(unsigned int pointer) override;
    bool pointerPressed(unsigned int pointer) override;
    // A disabled button follows no pointer and leaves the last release's
    // flag as it was.
    bool booksReleases() override { return m_state != Disabled; }
    void pointerReleased(unsigned int pointer) override;
    bool pointerReleasedOver(unsigned int pointer) override;

protected:
    typedef KaSmartPointer<KaICallback1Param<unsigned int>> InputCallback;

    void applyVisibility();
    // Down while a tracked pointer is over the button, else up.
    State pressedState() { return m_press.trackedPointerInside() ? Down : Up; }

    KaLayout* m_upLayout;
    KaLayout* m_downLayout;
    KaLayout* m_disabledLayout;
    KaLayout* m_rollOverLayout;
    State m_state;
    InputCallback m_resetHoverCallback;
    // Last: its registrations go first when the button dies.
    KaPressTracker m_press;

private:
    KaButtonLayout(const KaButtonLayout&) = delete;
    KaButtonLayout& operator=(const KaButtonLayout&) = delete;
};
