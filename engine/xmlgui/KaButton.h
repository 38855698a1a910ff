#pragma once
// An invisible rectangle of the older GUI that turns pointer input from the
// input manager into pressed, released and click signals. The press and
// click tests are ordered by the button's world z (front-most first) and
// take the event; the release bookkeeping of every visible button runs
// before any click test and never consumes.
#include "Ka3DObject.h"
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"

class KaButton : public virtual Ka3DObject
{
public:
    // Visible false, enabled, not pressed; listens to pointer moves.
    KaButton();
    // Hides the button and leaves the input manager.
    ~KaButton() override;

    // The tag is not the button's to keep.
    void setTag(uintptr_t tag) override;
    // Stores (announcing a change), takes the press and click tests to the
    // new world z while visible, and recounts the pointers holding it.
    void setPosition(const KaVector3f32& position) override;

    // The press, release and click callbacks are registered exactly while
    // the button is visible. Hiding releases a pressed button and forgets
    // its pointers.
    void setVisible(bool visible);
    bool isVisible() const { return visible; }
    // Disabling also releases the pointers.
    void setEnabled(bool enabled);
    void releasePointers();
    // On a change: stores and emits onDown (true) or onUp (false).
    void setPressed(bool pressed);
    // The pointer position (window pixels from the bottom-left corner) in
    // the button's rectangle, through its world matrix.
    bool containsPoint(int x, int y);

    bool onMouseMove(unsigned int pointer);
    bool onMousePressed(unsigned int pointer);
    bool onMouseReleased(unsigned int pointer);
    bool onMouseClickValidated(unsigned int pointer);

    bool pressed;
    KaSignal0Param onClick;
    KaSignal0Param onDown;
    KaSignal0Param onUp;
    bool visible;
    bool enabled;
    KaArray<unsigned int> pointers;
    bool releasedHere;

private:
    float worldZ();
    void registerInputCallbacks();
    void removeInputCallbacks();
    // Tracked pointers now inside the visible, enabled button.
    unsigned int pointersInside();
    void recount();
};
