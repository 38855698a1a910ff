#pragma once
// A slot of a bag page: one button of the page's GUI holding a stack of
// objects, oldest first, with their count over it from two objects on.
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaVector.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaTextLayout.h"

class InventoryObject;
class MenuPage;

class InventorySlot
{
public:
    // The owner's GUI gives "slotTextFormat"; neither it nor the layout is
    // owned.
    InventorySlot(MenuPage* owner, KaButtonLayout* layout);
    // The objects stay: the page deletes them first.
    ~InventorySlot();

    void addObject(InventoryObject* object);
    void removeObject(InventoryObject* object);
    bool isMouseIn(const KaVector2s32& position);
    // The count text, back on top of the stack.
    void updateText();
    bool onLayoutClicked();

    MenuPage* owner;
    KaButtonLayout* layout;
    KaArray<InventoryObject*> objects;
    KaSignal1Param<InventorySlot&> onClicked;
    KaTextLayout text;

private:
    InventorySlot(const InventorySlot&) = delete;
    InventorySlot& operator=(const InventorySlot&) = delete;
};
