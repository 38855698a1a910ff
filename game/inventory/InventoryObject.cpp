/*
 * Defines the two data paths and has an object leave its slot when destroyed.
 */
#include "InventoryObject.h"

#include "InventorySlot.h"

const char* const InventoryObject::guiPath = "Inventory/InventoryObject.lua";
const char* const InventoryObject::pictureFolder = "Inventory/Objects/";

InventoryObject::InventoryObject() = default;

InventoryObject::~InventoryObject()
{
    leave();
}
