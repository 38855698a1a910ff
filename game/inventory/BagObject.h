#pragma once
// What the bag objects and slots of both bag pages share: an object lying in
// a slot is pressed, follows the mouse once moved far enough and falls back
// into its slot at the release; what a press or a drop means is the page's
// business, the object only reports both. A slot holds a stack of objects,
// oldest first, with their count over it from two objects on.
//
// Each page has its own twin pair (object, slot), so its signals carry its
// own types; the twin object names its GUI script and picture folder and may
// answer a press itself before the drag starts (`handlesPress`).
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaPressTracker.h"
#include "ui/KaTextLayout.h"

class TiXmlElement;
class TiXmlNode;

template <class Object, class Slot>
class BagPage;

template <class Self, class Slot>
class BagObject : public KaButtonLayout
{
public:
    // Fills its parent, builds the twin's GUI and takes the id's picture.
    // Once, right after construction.
    void load(const KaString& id);
    void unload();
    void setId(const KaString& id);
    void setContent(const KaString& contentId);
    // The content id when there is one, else the id: the id that counts
    // for the catalogue, counts and recipes.
    KaString effectiveId() const;
    KaString imagePath() const;
    KaString contentImagePath() const;

    // Moves the object to that slot, or to none (then it has no parent).
    void setSlot(Slot* slot);
    // Back into the slot, filling it, with any press or drag ended.
    void resetToSlot();
    // What resetToSlot does besides the move into the slot's layout: for an
    // object that lies there already.
    void settleInSlot();

    // The element "Object" appended to the parent.
    void saveState(TiXmlNode* parent) const;
    void loadState(const TiXmlElement* element);

    // Input: the press on the "object" button, then, while it lasts, the
    // moves and the release of pointer 0. None consumes the event.
    bool onButtonDown();
    bool onMouseMove(unsigned int pointer);
    bool onButtonUp(unsigned int pointer);

    KaString id;
    KaLuaGUI gui;
    // Pressed while lying in a slot.
    KaSignal1Param<Self&> onPressed;
    KaString contentId;
    // Released after a press, already back in its slot.
    KaSignal1Param<Self&> onReleased;
    // Not owned.
    Slot* slot;
    bool dragging;
    KaVector2s32 pressPosition;
    // Used up by a recipe that leaves it in its slot, counted, until the
    // end of the frame (the first-aid kit's): queued for deletion already,
    // its page neither removes nor deletes it again.
    bool usedUp;

protected:
    BagObject();
    // The twin's destructor: leaves the slot, ends a press, unloads. Run
    // there, while the object is still whole.
    void leave();
    // The twin hides it to take a press over; true when it did.
    bool handlesPress() { return false; }
    // The press proper: the move and release handlers, the press signal.
    void startPress();

private:
    BagObject(const BagObject&) = delete;
    BagObject& operator=(const BagObject&) = delete;

    Self& self() { return static_cast<Self&>(*this); }
    KaString picturePath(const KaString& pictureId) const;
    // The move handler's threshold; 0 when missing or out of reach.
    int32_t dragThreshold();
    void startDrag();
    void followPointer();

    // The moves and the release of a press, ahead of everything: the held
    // object owns the pointer. Connected from the press to the fall back
    // into the slot (or the object's end).
    KaDrag m_press;
};

template <class Self, class Object, class Owner>
class BagSlot
{
public:
    // The owner's GUI gives "slotTextFormat"; neither it nor the layout is
    // owned.
    BagSlot(Owner* owner, KaButtonLayout* layout);
    // The objects stay: the page deletes them first.
    ~BagSlot();

    void addObject(Object* object);
    void removeObject(Object* object);
    // Every object back in the slot, as each one's resetToSlot in turn
    // would leave them. Objects that already lie in the layout in stack
    // order, under the count, keep their place: moving each out and back
    // costs the whole stack.
    void resetObjects();
    bool isMouseIn(const KaVector2s32& position);
    // The count text, back on top of the stack.
    void updateText();
    // While held, objects come and go without the count following; let
    // go, it catches up once: a load that fills a slot with many objects
    // lays its text out once rather than for each of them.
    void holdCount(bool held);
    bool onLayoutClicked();

    Owner* owner;
    KaButtonLayout* layout;
    KaArray<Object*> objects;
    KaSignal1Param<Self&> onClicked;
    KaTextLayout text;

private:
    BagSlot(const BagSlot&) = delete;
    BagSlot& operator=(const BagSlot&) = delete;

    // The layout ends with the objects in stack order, then the count.
    bool objectsInPlace();

    bool m_countHeld = false;
    bool m_countBehind = false;
};
