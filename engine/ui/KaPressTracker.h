#pragma once
// Follows the pointers pressed on one layout for a clickable widget. It
// listens to the input manager's pointer signals, the depth-ordered ones at
// the layout's world depth so that the front-most widget is served first,
// keeps the pointers pressed on the layout and the hit zone, and tells its
// owner of presses, moves and releases; the owner keeps its own states.
#include "foundation/KaArray.h"
#include "foundation/KaCallback.h"
#include "foundation/KaSmartPointer.h"
#include "foundation/KaVector.h"
#include "KaInputPriority.h"

class KaILayout;
class KaLayout;

class KaPressTracker
{
public:
    // What the owner hears. Nothing arrives while the layout is not shown
    // in the window's tree. A true result consumes the event: widgets
    // behind and the game do not hear it.
    class Owner
    {
    public:
        virtual ~Owner() {}
        // Any pointer moved, front-most widget first.
        virtual bool pointerMoved(unsigned int pointer) = 0;
        // A pointer went down over the layout, front-most widget first. The
        // owner follows it by calling track().
        virtual bool pointerPressed(unsigned int pointer) = 0;
        // Asked on every release: while false, none is booked, and the
        // tracked pointers and releasedFromPress() stay as they are.
        virtual bool booksReleases() { return true; }
        // A tracked pointer went up, wherever it is; the tracker has already
        // forgotten it. Runs before every depth-ordered handler of the release.
        virtual void pointerReleased(unsigned int pointer) { (void)pointer; }
        // A pointer went up over the layout, front-most widget first, after
        // every release bookkeeping; releasedFromPress() says whether its
        // press was tracked here.
        virtual bool pointerReleasedOver(unsigned int pointer) = 0;
    };

    // Registers on the input manager (making it if needed). Neither the
    // layout nor the owner is owned; both outlive the tracker.
    KaPressTracker(KaLayout* layout, Owner* owner);
    // Removes the registrations.
    ~KaPressTracker();

    KaLayout* layout() const { return m_layout; }

    // A layout whose rectangle replaces the tracked layout's for hit tests.
    // It becomes a child of the tracked layout and the previous one leaves
    // it (none removes); neither is deleted.
    void setHitZone(KaLayout* zone);
    KaLayout* hitZone() const { return m_hitZone; }

    // The hit zone's test when there is one, else the plain rectangle of
    // the layout: an owner's isMouseIn answers with it.
    bool contains(const KaVector2s32& windowPosition);
    // Whether the pointer is over the hit zone, else over the layout
    // (through its isMouseIn).
    bool isInside(unsigned int pointer);

    // Follows a pointer (once, however often it is given).
    void track(unsigned int pointer);
    // Whether it was followed; it no longer is.
    bool forget(unsigned int pointer);
    void forgetAll() { m_trackedPointers.clear(); }
    bool isTracking(unsigned int pointer) const;
    // Pointers pressed on the layout and not yet released.
    const KaArray<unsigned int>& trackedPointers() const { return m_trackedPointers; }
    // Whether a tracked pointer is inside.
    bool trackedPointerInside();
    // Whether a tracked pointer is inside with its button still down.
    bool heldInside();
    // Whether the last release booked was that of a tracked pointer.
    bool releasedFromPress() const { return m_releasedFromPress; }

    // Input handlers (argument: the input manager's pointer index), also
    // callable directly.
    bool onMoved(unsigned int pointer);
    bool onPressed(unsigned int pointer);
    bool onReleased(unsigned int pointer);
    bool onReleasedOver(unsigned int pointer);

private:
    KaPressTracker(const KaPressTracker&) = delete;
    KaPressTracker& operator=(const KaPressTracker&) = delete;

    typedef KaSmartPointer<KaICallback1Param<unsigned int>> InputCallback;

    bool shown();
    bool isOver(const KaVector2s32& windowPosition);
    bool trackedInside(bool heldOnly);

    KaLayout* m_layout;
    Owner* m_owner;
    KaLayout* m_hitZone;
    KaArray<unsigned int> m_trackedPointers;
    bool m_releasedFromPress;
    InputCallback m_releasedOverCallback;
    InputCallback m_releasedCallback;
    InputCallback m_pressedCallback;
    InputCallback m_movedCallback;
};

// Follows a drag from the press that starts it to the release that ends
// it, wherever the pointer goes meanwhile (a widget's state follows the
// pointer only while it stays over the widget). While connected, the
// owner's release handler hears every release before any widget, and its
// move handler every move at the priority given; the owner keeps its own
// drag state. The drag measures the pointer in a layout's frame, and its
// turns round that frame's origin.
class KaDrag
{
public:
    // The release stands at Drag unless told: a held object that owns the
    // pointer hears it at First.
    template <class C>
    KaDrag(C* owner, bool (C::*moved)(unsigned int), bool (C::*released)(unsigned int),
           float movePriority = KaInputPriority::Drag, float releasePriority = KaInputPriority::Drag)
        : m_moved(new KaCallback1Param<unsigned int, C>(owner, moved, movePriority)),
          m_released(new KaCallback1Param<unsigned int, C>(owner, released, releasePriority)),
          m_connected(false),
          m_pointer(0),
          m_last(0, 0)
    {
    }
    // A drag whose end the dragged widget hears itself (its own release,
    // which also comes when it loses the pointer): only the moves.
    template <class C>
    KaDrag(C* owner, bool (C::*moved)(unsigned int), float movePriority)
        : m_moved(new KaCallback1Param<unsigned int, C>(owner, moved, movePriority)),
          m_released(),
          m_connected(false),
          m_pointer(0),
          m_last(0, 0)
    {
    }
    // Disconnects.
    ~KaDrag();

    // Registers the handlers (once, however often it is called), the
    // release first; disconnect removes them. A drag not connected touches
    // no signal: the input's long handler lists are searched only when it
    // registered something there.
    void connect();
    void disconnect();
    bool connected() const { return m_connected; }

    // Measures from where the pointer is now.
    void start(unsigned int pointer = 0);
    unsigned int pointer() const { return m_pointer; }
    // Where the last step (or the start) left the pointer.
    const KaVector2s32& lastPosition() const { return m_last; }
    // The pointer's position now; the last position becomes it.
    KaVector2s32 step();

    // A window position in the frame's plane (local x and y, z 0).
    static KaVector3f32 inFrame(KaILayout& frame, const KaVector2s32& windowPosition);

    // A turn round the frame's origin: the angle between the two
    // directions (0 to pi), and whether it goes from x towards y.
    struct Turn
    {
        double angle;
        bool positive;
        // The turn as one angle from 0 to 2 pi in the positive sense.
        double positiveAngle() const;
    };
    // The turn from the last position to the pointer's position now. Closer
    // to the origin than `dead` (or on it) the pointer has no direction:
    // false, nothing turns, and the next turn measures from the last point
    // that had one. A step from a point without direction is no turn
    // either (false), and starts from there.
    bool turn(KaILayout& frame, float dead, Turn& turned);

private:
    KaDrag(const KaDrag&) = delete;
    KaDrag& operator=(const KaDrag&) = delete;

    typedef KaSmartPointer<KaICallback1Param<unsigned int>> InputCallback;

    InputCallback m_moved;
    InputCallback m_released;
    bool m_connected;
    unsigned int m_pointer;
    KaVector2s32 m_last;
};
