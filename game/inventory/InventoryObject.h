#pragma once
// An object of the inventory, lying in an inventory slot.
#include "BagObject.h"

class InventorySlot;

class InventoryObject : public BagObject<InventoryObject, InventorySlot>
{
public:
    static const char* const guiPath;
    static const char* const pictureFolder;

    InventoryObject();
    // Leaves its slot, then unloads.
    ~InventoryObject() override;
};
