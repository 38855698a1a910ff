#pragma once
// A slot of the first-aid kit page.
#include "BagObject.h"

class FirstAidKitObject;

class FirstAidKitSlot : public BagSlot<FirstAidKitSlot, FirstAidKitObject, BagPage<FirstAidKitObject, FirstAidKitSlot>>
{
public:
    using BagSlot::BagSlot;
};
