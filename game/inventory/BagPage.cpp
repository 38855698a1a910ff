#include "BagPage.h"

#include <tinyxml.h>

#include "FirstAidKitObject.h"
#include "FirstAidKitSlot.h"
#include "InventoryObject.h"
#include "InventorySlot.h"
#include "foundation/KaLog.h"

template <class Object, class Slot>
BagPage<Object, Slot>::BagPage(GameContext& context, const MenuPageTraits& traits, const BagPageTraits& bagTraits)
    : MenuPage(context, traits), stackSlot(nullptr), avatarSlot(nullptr), selected(nullptr), m_bagTraits(bagTraits)
{
}

template <class Object, class Slot>
BagPage<Object, Slot>::~BagPage() = default;

template <class Object, class Slot>
void BagPage<Object, Slot>::unload()
{
    leave();
    if (gui.loaded) {
        // The mark may lie on an object about to go.
        selectObject(nullptr);
        KaArray<Slot*> slots = heldSlots();
        if (avatarSlot)
            slots.pushBack(avatarSlot);
        for (unsigned int s = 0; s < slots.size(); ++s) {
            // Each object leaves its slot as it goes; a used-up one is
            // already queued and only leaves.
            while (!slots[s]->objects.isEmpty()) {
                Object* object = slots[s]->objects[0];
                if (object->usedUp)
                    object->setSlot(nullptr);
                else
                    delete object;
            }
            delete slots[s];
        }
        combinationSlots.clear();
        pages.clear();
        stackSlot = nullptr;
        avatarSlot = nullptr;
        selected = nullptr;
    }
    unloadGui();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::leave()
{
    if (!visible())
        return;
    resetObjects();
    MenuPage::leave();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::resetObjects()
{
    if (!gui.loaded)
        return;
    // Slot by slot, in the order of bagObjects.
    const KaArray<Slot*> slots = heldSlots();
    for (unsigned int s = 0; s < slots.size(); ++s)
        slots[s]->resetObjects();
}

template <class Object, class Slot>
KaArray<Slot*> BagPage<Object, Slot>::heldSlots() const
{
    KaArray<Slot*> slots;
    if (stackSlot)
        slots.pushBack(stackSlot);
    for (Slot* slot : combinationSlots)
        slots.pushBack(slot);
    for (Slot* slot : pageSlots())
        slots.pushBack(slot);
    return slots;
}

template <class Object, class Slot>
KaArray<Slot*> BagPage<Object, Slot>::pageSlots() const
{
    KaArray<Slot*> slots;
    for (unsigned int j = 0; j < pages.size(); ++j)
        for (unsigned int i = 0; i < pages[j].size(); ++i)
            slots.pushBack(pages[j][i]);
    return slots;
}

template <class Object, class Slot>
KaArray<Object*> BagPage<Object, Slot>::bagObjects() const
{
    KaArray<Object*> objects;
    const KaArray<Slot*> slots = heldSlots();
    for (unsigned int s = 0; s < slots.size(); ++s)
        for (unsigned int i = 0; i < slots[s]->objects.size(); ++i)
            objects.pushBack(slots[s]->objects[i]);
    return objects;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::addObject(const KaString& id, const KaString& contentId)
{
    Object* object = new Object;
    object->load(id);
    if (!contentId.isEmpty())
        object->setContent(contentId);
    return addObjectToSlots(object);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::putBack(Object* object)
{
    if (stackSlot)
        object->setSlot(stackSlot);
    else
        placeObject(object);
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::addObjectToSlots(Object* object)
{
    putBack(object);
    return settle(object);
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::settle(Object* object)
{
    if (!object->slot) {
        // Out of every slot it could not be seen, counted or saved.
        KaLog("[%s] no slot for the %s \"%s\": it is not added\n", m_bagTraits.logTag, m_bagTraits.objectWord,
              object->effectiveId().c_str());
        delete object;
        return false;
    }
    object->onPressed.add(this, &BagPage::onObjectPressed, 0.0f);
    object->onReleased.add(this, &BagPage::onObjectDropped, 0.0f);
    return true;
}

template <class Object, class Slot>
void BagPage<Object, Slot>::placeObject(Object* object)
{
    const KaString id = object->effectiveId();
    Slot* empty = nullptr;
    for (unsigned int j = 0; j < pages.size(); ++j) {
        for (unsigned int i = 0; i < pages[j].size(); ++i) {
            Slot* slot = pages[j][i];
            for (unsigned int k = 0; k < slot->objects.size(); ++k) {
                if (slot->objects[k]->effectiveId() == id) {
                    object->setSlot(slot);
                    return;
                }
            }
            if (!empty && slot->objects.isEmpty())
                empty = slot;
        }
    }
    if (empty)
        object->setSlot(empty);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::release(Object* object)
{
    object->setSlot(nullptr);
    // A dragged object lies under the main window.
    if (KaI3DObject2* holder = object->parent())
        holder->removeChild(object);
    object->deleteLater();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::removeObject(const KaString& name)
{
    const KaArray<Object*> objects = bagObjects();
    for (unsigned int i = 0; i < objects.size(); ++i) {
        Object* object = objects[i];
        if (object->usedUp || object->effectiveId() != name)
            continue;
        if (object == selected)
            selectObject(nullptr);
        release(object);
        updateCombinationZone();
        return;
    }
}

template <class Object, class Slot>
int32_t BagPage<Object, Slot>::objectCount(const KaString& name) const
{
    const KaArray<Object*> objects = bagObjects();
    int32_t count = 0;
    for (unsigned int i = 0; i < objects.size(); ++i)
        if (objects[i]->effectiveId() == name)
            ++count;
    return count;
}

template <class Object, class Slot>
void BagPage<Object, Slot>::moveStack(Slot* from, Slot* to)
{
    const KaArray<Object*> stack = from->objects;
    for (unsigned int i = 0; i < stack.size(); ++i)
        stack[i]->setSlot(to);
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::inZone(const Object* object) const
{
    return object->slot && combinationSlots.find(object->slot);
}

template class BagPage<InventoryObject, InventorySlot>;
template class BagPage<FirstAidKitObject, FirstAidKitSlot>;
