#pragma once
// A slot of the inventory page.
#include "BagObject.h"

class InventoryObject;
class MenuPage;

class InventorySlot : public BagSlot<InventorySlot, InventoryObject, MenuPage>
{
public:
    using BagSlot::BagSlot;
};
