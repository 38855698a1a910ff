#pragma once
// The clickable widget: shows one of four state layouts (up, down, disabled,
// roll-over), follows the pointers through the input manager's prioritised
// signals, front-most button first, and announces a press and release on
// the button with a signal and an optional sound.
#include <cstdint>

#include "foundation/KaArray.h"
#include "KaLayout.h"
#include "foundation/KaSignal.h"
#include "foundation/KaSmartPointer.h"
#include "foundation/KaString.h"

class KaButtonLayout : public KaLayout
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
    bool isMouseIn(const KaVector2s32& windowPosition) override;

    // Emits the signal of the new state on a real change (none for
    // Disabled); shows the layout of the state in every case.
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
    void setHitZone(KaLayout* layout);
    KaLayout* hitZone() const { return m_hitZone; }

    // Pointers pressed on the button and not yet released.
    const KaArray<unsigned int>& trackedPointers() const { return m_trackedPointers; }
    bool releasedFromPress() const { return m_releasedFromPress; }

    // Input handlers (argument: the input manager's pointer index).
    bool onMouseClickValidated(unsigned int pointer);
    bool onMouseReleased(unsigned int pointer);
    bool onMousePressed(unsigned int pointer);
    bool onMouseMove(unsigned int pointer);
    bool resetHover(unsigned int pointer);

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

protected:
    typedef KaSmartPointer<KaICallback1Param<unsigned int>> InputCallback;

    void applyVisibility();
    // Whether one of the tracked pointers is over the button; with
    // `heldOnly`, only those whose button is still down count.
    bool trackedPointerInside(bool heldOnly);
    bool isPointerInside(unsigned int pointer);
    void forgetPointer(unsigned int pointer);

    KaLayout* m_upLayout;
    KaLayout* m_downLayout;
    KaLayout* m_disabledLayout;
    KaLayout* m_rollOverLayout;
    KaLayout* m_hitZone;
    State m_state;
    bool m_releasedFromPress;
    KaArray<unsigned int> m_trackedPointers;
    InputCallback m_clickValidatedCallback;
    InputCallback m_releasedCallback;
    InputCallback m_pressedCallback;
    InputCallback m_moveCallback;
    InputCallback m_resetHoverCallback;

private:
    KaButtonLayout(const KaButtonLayout&) = delete;
    KaButtonLayout& operator=(const KaButtonLayout&) = delete;
};
