#pragma once
// A medicine of the first-aid kit, lying in a kit slot. Unlike an inventory
// object, a medicine in a combination slot can be pressed but not dragged,
// and a press over the combination zone does nothing.
#include "BagObject.h"

class FirstAidKitSlot;

class FirstAidKitObject : public BagObject<FirstAidKitObject, FirstAidKitSlot>
{
public:
    static const char* const guiPath;
    static const char* const pictureFolder;

    FirstAidKitObject();
    // Leaves its slot, then unloads.
    ~FirstAidKitObject() override;

    // The two tests made on the owning page before a press goes on.
    bool handlesPress();
};
