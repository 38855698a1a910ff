#pragma once
// A slot of the first-aid kit page.
#include "BagObject.h"

class FirstAidKit;
class FirstAidKitObject;

class FirstAidKitSlot : public BagSlot<FirstAidKitSlot, FirstAidKitObject, FirstAidKit>
{
public:
    using BagSlot::BagSlot;
};
