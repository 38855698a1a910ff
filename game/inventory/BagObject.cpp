/*
 * Implements the draggable objects of a bag and the slots that stack them, as templates
 * instantiated at the end for two pairs of classes. A press on an object's button trades the
 * button's handler for the pointer handlers of m_press. The first move beyond the threshold
 * rehangs the object from its slot's layout to the main window, and the release puts it back
 * before onReleased is called. Through all this the object stays in its slot's list; setSlot() is
 * what changes both sides of that link.
 */
#include "BagObject.h"

#include <cmath>
#include <cstdint>

#include <tinyxml.h>

#include "BagPage.h"
#include "FirstAidKitObject.h"
#include "FirstAidKitSlot.h"
#include "InventoryObject.h"
#include "InventorySlot.h"
#include "base/GuiLookup.h"
#include "core/KaVariant.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"

namespace {

// A GUI without that sprite is simply left as it is.
void loadPicture(KaLuaGUI& gui, const char* sprite, const KaString& path)
{
    if (KaSpriteLayout* layout = guiSprite(gui, sprite))
        layout->load(KaPath(path));
}

// One axis of a size or position taken over by the main window: an axis of
// size 0 (a minimised window) keeps the value it had.
float perAxis(float value, float extent, float kept)
{
    return extent != 0.0f ? value / extent : kept;
}

} // namespace

template <class Self, class Slot>
BagObject<Self, Slot>::BagObject()
    : slot(nullptr),
      dragging(false),
      usedUp(false),
      m_press(this, &BagObject::onMouseMove, &BagObject::onButtonUp, KaInputPriority::First, KaInputPriority::First)
{
}

// The slot is left before the GUI goes, so its stack and count no longer include an object without
// a button.
template <class Self, class Slot>
void BagObject<Self, Slot>::leave()
{
    if (slot)
        slot->removeObject(&self());
    slot = nullptr;
    // An object deleted in the middle of a press leaves no handler behind.
    m_press.disconnect();
    unload();
}

template <class Self, class Slot>
void BagObject<Self, Slot>::load(const KaString& newId)
{
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    gui.load(Self::guiPath);
    if (KaLayout* button = guiNode(gui, "object"))
        addChild(button);
    // Comes after gui.load(), because setId() puts the picture into a sprite of that GUI.
    setId(newId);
    if (KaButtonLayout* button = guiButton(gui, "object"))
        button->onDownSignal.add(this, &BagObject::onButtonDown, 0.0f);
}

template <class Self, class Slot>
void BagObject<Self, Slot>::unload()
{
    if (!gui.loaded)
        return;
    // The button is looked up through the GUI, so unhooking and detaching it must come before
    // gui.unload().
    if (KaButtonLayout* button = guiButton(gui, "object")) {
        button->onDownSignal.remove(this, &BagObject::onButtonDown);
        removeChild(button);
    }
    gui.unload();
}

// The picture follows effectiveId(): while a content is set, a new id is stored but the content's
// picture is what gets loaded.
template <class Self, class Slot>
void BagObject<Self, Slot>::setId(const KaString& newId)
{
    id = newId;
    loadPicture(gui, "upLayout", imagePath());
}

// Touches the content sprite only; upLayout keeps its picture until setId() runs again.
template <class Self, class Slot>
void BagObject<Self, Slot>::setContent(const KaString& newContentId)
{
    contentId = newContentId;
    loadPicture(gui, "content", contentImagePath());
}

template <class Self, class Slot>
KaString BagObject<Self, Slot>::effectiveId() const
{
    return contentId.length() ? contentId : id;
}

template <class Self, class Slot>
KaString BagObject<Self, Slot>::picturePath(const KaString& pictureId) const
{
    return KaString(Self::pictureFolder) + pictureId + KaString(".png");
}

template <class Self, class Slot>
KaString BagObject<Self, Slot>::imagePath() const
{
    return picturePath(effectiveId());
}

template <class Self, class Slot>
KaString BagObject<Self, Slot>::contentImagePath() const
{
    return picturePath(contentId);
}

// The old slot is left before the new one is entered, so the object sits in one stack at a time.
// Null takes it out of its slot; its present slot again moves it to the end of the stack.
template <class Self, class Slot>
void BagObject<Self, Slot>::setSlot(Slot* newSlot)
{
    if (slot)
        slot->removeObject(&self());
    slot = newSlot;
    if (slot)
        slot->addObject(&self());
}

// Rehangs the object under its slot's layout, from the main window after a drag. The slot's list
// needs no change, and updateText() moves the count text behind the object again unless the count
// is held.
template <class Self, class Slot>
void BagObject<Self, Slot>::resetToSlot()
{
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
    if (slot) {
        slot->layout->addChild(this);
        slot->updateText();
    }
    settleInSlot();
}

template <class Self, class Slot>
void BagObject<Self, Slot>::settleInSlot()
{
    setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    setPosition(KaVector3f32(0.5f, 0.5f, 0.5f));
    dragging = false;
    m_press.disconnect();
    if (KaButtonLayout* button = guiButton(gui, "object")) {
        // Removed before it is added, so that the handler is never connected twice: a press has
        // already taken it off, but resetObjects() also comes here for objects nobody pressed.
        button->onDownSignal.remove(this, &BagObject::onButtonDown);
        button->onDownSignal.add(this, &BagObject::onButtonDown, 0.0f);
    }
}

template <class Self, class Slot>
void BagObject<Self, Slot>::saveState(TiXmlNode* parentElement) const
{
    TiXmlElement* element = new TiXmlElement("Object");
    element->SetAttribute("id", id.c_str());
    if (contentId.length())
        element->SetAttribute("contentID", contentId.c_str());
    // The parent takes ownership of the element, so it is not deleted here.
    parentElement->LinkEndChild(element);
}

template <class Self, class Slot>
void BagObject<Self, Slot>::loadState(const TiXmlElement* element)
{
    const char* savedId = element->Attribute("id");
    // On a fresh object the content is still empty here, so upLayout gets the picture of the id
    // itself; the content then goes into its own sprite.
    load(KaString(savedId ? savedId : ""));
    if (const char* savedContent = element->Attribute("contentID"))
        setContent(KaString(savedContent));
}

template <class Self, class Slot>
bool BagObject<Self, Slot>::onButtonDown()
{
    // A true from handlesPress() means the concrete class has dealt with the press, and no drag
    // begins.
    if (!self().handlesPress())
        startPress();
    return false;
}

template <class Self, class Slot>
void BagObject<Self, Slot>::startPress()
{
    m_press.connect();
    // Stays off until settleInSlot() connects it again, so another down signal cannot restart the
    // press under way.
    if (KaButtonLayout* button = guiButton(gui, "object"))
        button->onDownSignal.remove(this, &BagObject::onButtonDown);
    dragging = false;
    pressPosition = KaInputMgr::instance()->position(0);
    if (slot)
        onPressed.call(self());
}

template <class Self, class Slot>
bool BagObject<Self, Slot>::onMouseMove(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    if (!dragging) {
        const KaVector2s32 now = KaInputMgr::instance()->position(0);
        // In 64 bits: pointer coordinates far apart do not overflow.
        const int64_t dx = int64_t(now.x) - pressPosition.x;
        const int64_t dy = int64_t(now.y) - pressPosition.y;
        // With a threshold of 5, a move by (3, 4) gives exactly 5 and does not drag yet; (4, 4)
        // gives about 5.66 and does.
        const float d = std::sqrt(float(dx * dx + dy * dy));
        if (!(d > float(dragThreshold())))
            return false;
        startDrag();
    }
    followPointer();
    return false;
}

template <class Self, class Slot>
bool BagObject<Self, Slot>::onButtonUp(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    // The object is back at rest before the listeners hear of the release, so they find dragging
    // false. A press that never became a drag ends the same way.
    resetToSlot();
    onReleased.call(self());
    return false;
}

template <class Self, class Slot>
int32_t BagObject<Self, Slot>::dragThreshold()
{
    const KaVariant value = gui.value("dragThreshold");
    // A value that is missing or not numeric gives 0, and then the slightest move starts a drag.
    switch (value.type()) {
    case KaVariant::Int32:
    case KaVariant::UInt32:
    case KaVariant::Int64:
    case KaVariant::UInt64:
    case KaVariant::Float:
    case KaVariant::Double:
        break;
    default:
        return 0;
    }
    const double threshold = std::trunc(value.toDouble());
    // Not finite or beyond 32 bits counts as missing: the truncation stays
    // defined.
    if (!std::isfinite(threshold) || threshold < double(INT32_MIN) || threshold > double(INT32_MAX))
        return 0;
    return int32_t(threshold);
}

template <class Self, class Slot>
void BagObject<Self, Slot>::startDrag()
{
    dragging = true;
    // Percent sizes are relative to the parent, so the size is measured while the slot still holds
    // the object and then divided by the window's: 64 in a window 1280 wide becomes 0.05, which
    // looks the same.
    const KaVector3f32 onScreen = size();
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
    KaMainWindow* window = KaMainWindow::instance();
    window->addChild(this);
    const KaVector3f32 extent = window->size();
    setSize(KaVector3f32(perAxis(onScreen.x, extent.x, onScreen.x), perAxis(onScreen.y, extent.y, onScreen.y),
                         perAxis(onScreen.z, extent.z, onScreen.z)));
}

template <class Self, class Slot>
void BagObject<Self, Slot>::followPointer()
{
    KaMainWindow* window = KaMainWindow::instance();
    const KaVector3f32 local = window->mouseToLocal(KaInputMgr::instance()->position(0));
    const KaVector3f32 extent = window->size();
    const KaVector3f32 at = position();
    // Local coordinates count from the window's centre, positions are fractions counted from its
    // edge: in a window 800 wide, a local x of -200 gives (-200 + 400) / 800 = 0.25.
    setPosition(KaVector3f32(perAxis(local.x + extent.x / 2.0f, extent.x, at.x),
                             perAxis(local.y + extent.y / 2.0f, extent.y, at.y),
                             perAxis(local.z + extent.z / 2.0f, extent.z, at.z)));
}

// The layout is borrowed, must not be null and has to outlive the slot, whose destructor still
// uses it.
template <class Self, class Object, class Owner>
BagSlot<Self, Object, Owner>::BagSlot(Owner* ownerPage, KaButtonLayout* slotLayout) : owner(ownerPage), layout(slotLayout)
{
    text.setText(KaString());
    text.setSizeType(KaILayout::Percent);
    text.setSize(KaVector3f32(0.4f, 0.4f, 0.0f));
    text.setPositionType(KaILayout::Percent);
    text.setPosition(KaVector3f32(0.75f, 0.75f, 0.0f));
    text.setTextSizeType(KaITextLayout::Proportional);
    text.setTextSizeProportionalToWidth(40);
    layout->addChild(&text);
    layout->onValidatedSignal.add(this, &BagSlot::onLayoutClicked, 0.0f);
    updateText();
}

template <class Self, class Object, class Owner>
BagSlot<Self, Object, Owner>::~BagSlot()
{
    // The page's GUI outlives its slots within the frame: the button keeps
    // no handler of a deleted slot.
    layout->onValidatedSignal.remove(this, &BagSlot::onLayoutClicked);
    // The text is a member and dies with the slot, so the layout has to let go of it first.
    layout->removeChild(&text);
}

// Changes the slot's side of the link only; the object's own pointer is set by setSlot(), which
// calls this.
template <class Self, class Object, class Owner>
void BagSlot<Self, Object, Owner>::addObject(Object* object)
{
    objects.pushBack(object);
    layout->addChild(object);
    updateText();
}

template <class Self, class Object, class Owner>
void BagSlot<Self, Object, Owner>::removeObject(Object* object)
{
    objects.remove(object);
    layout->removeChild(object);
    updateText();
}

template <class Self, class Object, class Owner>
void BagSlot<Self, Object, Owner>::resetObjects()
{
    if (objects.isEmpty())
        return;
    // Rehanging the objects in list order restores the order of the children; when that already
    // stands, resetting each object where it hangs is enough.
    if (!objectsInPlace()) {
        const KaArray<Object*> stack = objects;
        for (unsigned int i = 0; i < stack.size(); ++i)
            stack[i]->resetToSlot();
        return;
    }
    // Taken out and put back one by one, they would end as they stand.
    for (unsigned int i = 0; i < objects.size(); ++i)
        objects[i]->settleInSlot();
    updateText();
}

template <class Self, class Object, class Owner>
bool BagSlot<Self, Object, Owner>::objectsInPlace()
{
    const int count = layout->childCount();
    // The last children must be the objects in list order, then the text. With 5 children and 3
    // objects, first is 5 - 1 - 3 = 1: children 1 to 3 are the objects, child 4 the text. A
    // dragged object hangs from the window and so fails the test.
    const int first = count - 1 - int(objects.size());
    if (first < 0 || layout->child(count - 1) != static_cast<KaI3DObject2*>(&text))
        return false;
    for (unsigned int i = 0; i < objects.size(); ++i) {
        Object* object = objects[i];
        if (object->slot != static_cast<Self*>(this) ||
            layout->child(first + int(i)) != static_cast<KaI3DObject2*>(object))
            return false;
    }
    return true;
}

template <class Self, class Object, class Owner>
bool BagSlot<Self, Object, Owner>::isMouseIn(const KaVector2s32& position)
{
    // The qualified call runs KaLayout's own test, bypassing any override in the button class.
    return layout->worldVisible() && layout->KaLayout::isMouseIn(position);
}

// Lets many changes share one refresh: ten objects added while held leave m_countBehind set, and
// releasing the hold updates the text once.
template <class Self, class Object, class Owner>
void BagSlot<Self, Object, Owner>::holdCount(bool held)
{
    m_countHeld = held;
    if (!held && m_countBehind)
        updateText();
}

template <class Self, class Object, class Owner>
void BagSlot<Self, Object, Owner>::updateText()
{
    m_countBehind = m_countHeld;
    if (m_countHeld)
        return;
    // Taking the text out and adding it again makes it the last child, behind objects added since,
    // where objectsInPlace() expects it.
    layout->removeChild(&text);
    layout->addChild(&text);
    // A lone object shows no number; the text is emptied rather than removed, so it keeps its
    // place among the children.
    if (objects.size() < 2) {
        text.setText(KaString());
        return;
    }
    KaString count;
    count.format("%d", int(objects.size()));
    // The format is data: it fills its "%s" and nothing else.
    text.setText(KaFillFormat(guiString(owner->gui, "slotTextFormat"), count));
}

template <class Self, class Object, class Owner>
bool BagSlot<Self, Object, Owner>::onLayoutClicked()
{
    // Self derives from this template, so listeners receive the concrete slot.
    onClicked.call(static_cast<Self&>(*this));
    return false;
}

// The member bodies are in this source file, so a new pair of classes has to be instantiated here
// too, or it will not link.
template class BagObject<InventoryObject, InventorySlot>;
template class BagSlot<InventorySlot, InventoryObject, MenuPage>;
template class BagObject<FirstAidKitObject, FirstAidKitSlot>;
template class BagSlot<FirstAidKitSlot, FirstAidKitObject, BagPage<FirstAidKitObject, FirstAidKitSlot>>;
