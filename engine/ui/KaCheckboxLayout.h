#pragma once
// A two-valued toggle (active / unactive), each value with a disabled and a
// roll-over look. A press and release on the box toggles it; every state
// change is announced with the new state.
#include <cstdint>

#include "foundation/KaArray.h"
#include "KaLayout.h"
#include "KaPressTracker.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"

class KaCheckboxLayout : public KaLayout, private KaPressTracker::Owner
{
public:
    enum State : int32_t
    {
        Active = 0,
        Unactive = 1,
        ActiveDisabled = 2,
        UnactiveDisabled = 3,
        ActiveRollOver = 4,
        UnactiveRollOver = 5
    };
    // The state of a new box, which names no state: every state layout set
    // stays visible until the first real state.
    static const State NoState = State(6);

    // Registers the input callbacks (making the input manager if needed).
    KaCheckboxLayout();
    // Removes them. The state layouts and the hit zone are not deleted.
    ~KaCheckboxLayout() override;

    void setPosition(const KaVector3f32& position) override;
    void setSize(const KaVector3f32& size) override;
    // Through the hit zone when there is one: a child used for hit tests
    // instead of the box's own rectangle.
    bool isMouseIn(const KaVector2s32& windowPosition) override { return m_press.contains(windowPosition); }
    void setHitZone(KaLayout* layout) { m_press.setHitZone(layout); }
    KaLayout* hitZone() const { return m_press.hitZone(); }

    // On a real change: shows the layout of the state only and emits
    // onStateChanged. A disabled state forgets the pressed pointers.
    void setState(State state);
    State state() const { return m_state; }

    // Each layout becomes a child of the box; none removes the previous one.
    // Once the state is established, a new layout takes the visibility of
    // that state at once. A Pixel box of the default 1 x 1 size takes the
    // size of its unactive layout.
    void setActiveLayout(KaLayout* layout);
    void setUnactiveLayout(KaLayout* layout);
    void setActiveDisabledLayout(KaLayout* layout);
    void setUnactiveDisabledLayout(KaLayout* layout);
    void setActiveRollOverLayout(KaLayout* layout);
    void setUnactiveRollOverLayout(KaLayout* layout);
    KaLayout* activeLayout() const { return m_activeLayout; }
    KaLayout* unactiveLayout() const { return m_unactiveLayout; }
    KaLayout* activeDisabledLayout() const { return m_activeDisabledLayout; }
    KaLayout* unactiveDisabledLayout() const { return m_unactiveDisabledLayout; }
    KaLayout* activeRollOverLayout() const { return m_activeRollOverLayout; }
    KaLayout* unactiveRollOverLayout() const { return m_unactiveRollOverLayout; }
    const KaArray<unsigned int>& trackedPointers() const { return m_press.trackedPointers(); }
    bool releasedFromPress() const { return m_press.releasedFromPress(); }

    // Input handlers (argument: the input manager's pointer index), in the
    // order a pointer's events reach them.
    bool onMouseMove(unsigned int pointer) { return m_press.onMoved(pointer); }
    bool onMousePressed(unsigned int pointer) { return m_press.onPressed(pointer); }
    bool onMouseReleased(unsigned int pointer) { return m_press.onReleased(pointer); }
    bool onMouseClickValidated(unsigned int pointer) { return m_press.onReleasedOver(pointer); }

    KaSignal1Param<KaCheckboxLayout::State> onStateChanged;

    // Never consumes a press or a release.
    bool clickPassThrough;
    // Played on the "sfx" channel when a click makes the box active, and
    // unactive; empty plays nothing.
    KaString activationSound;
    KaString unactivationSound;

private:
    // What the tracker reports: roll-over on moves, a toggle on a click.
    bool pointerMoved(unsigned int pointer) override;
    bool pointerPressed(unsigned int pointer) override;
    bool pointerReleasedOver(unsigned int pointer) override;

protected:
    // Hides every state layout and shows the one of the current state.
    void applyVisibility();
    void setStateLayout(KaLayout*& role, KaLayout* layout);

    KaLayout* m_activeLayout;
    KaLayout* m_unactiveLayout;
    KaLayout* m_activeDisabledLayout;
    KaLayout* m_unactiveDisabledLayout;
    KaLayout* m_activeRollOverLayout;
    KaLayout* m_unactiveRollOverLayout;
    State m_state;
    // Last: its registrations go first when the box dies.
    KaPressTracker m_press;

private:
    KaCheckboxLayout(const KaCheckboxLayout&) = delete;
    KaCheckboxLayout& operator=(const KaCheckboxLayout&) = delete;
};
