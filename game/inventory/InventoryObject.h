#pragma once
// An object of the bag lying in a slot: built from its own GUI script, it
// is pressed, follows the mouse once moved far enough and falls back into
// its slot at the release. What a press or a drop means is the page's
// business; the object only reports both.
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLuaGUI.h"

class InventorySlot;
class TiXmlElement;
class TiXmlNode;

class InventoryObject : public KaButtonLayout
{
public:
    InventoryObject();
    // Leaves its slot, then unloads.
    ~InventoryObject() override;

    // Fills its parent, builds the GUI "Inventory/InventoryObject.lua" and
    // takes the id's picture. Once, right after construction.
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
    void setSlot(InventorySlot* slot);
    // Back into the slot, filling it, with any press or drag ended.
    void resetToSlot();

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
    KaSignal1Param<InventoryObject&> onPressed;
    KaString contentId;
    // Released after a press, already back in its slot.
    KaSignal1Param<InventoryObject&> onReleased;
    // Not owned.
    InventorySlot* slot;
    bool dragging;
    KaVector2s32 pressPosition;

private:
    InventoryObject(const InventoryObject&) = delete;
    InventoryObject& operator=(const InventoryObject&) = delete;

    // The move handler's threshold; 0 when missing or out of reach.
    int32_t dragThreshold();
    void startDrag();
    void followPointer();
    void releaseInput();
};
