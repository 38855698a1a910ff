/*
 * Keeps the objects lying in one button of the page and shows their count when several share it.
 * Adding or removing an object changes the list and the layout's children together, then refreshes
 * the count. A validated button is passed on as onClicked with this slot.
 */
#include "InventorySlot.h"

#include "InventoryObject.h"
#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/MenuPage.h"

InventorySlot::InventorySlot(MenuPage* ownerPage, KaButtonLayout* slotLayout) : owner(ownerPage), layout(slotLayout)
{
    text.setText(KaString());
    text.setSizeType(KaILayout::Percent);
    text.setSize(KaVector3f32(0.4f, 0.4f, 0.0f));
    text.setPositionType(KaILayout::Percent);
    text.setPosition(KaVector3f32(0.75f, 0.75f, 0.0f));
    text.setTextSizeType(KaITextLayout::Proportional);
    text.setTextSizeProportionalToWidth(40);
    layout->addChild(&text);
    layout->onValidatedSignal.add(this, &InventorySlot::onLayoutClicked, 0.0f);
    updateText();
}

InventorySlot::~InventorySlot()
{
    // The page's GUI outlives its slots within the frame: the button keeps
    // no handler of a deleted slot.
    layout->onValidatedSignal.remove(this, &InventorySlot::onLayoutClicked);
    layout->removeChild(&text);
}

void InventorySlot::addObject(InventoryObject* object)
{
    objects.pushBack(object);
    layout->addChild(object);
    updateText();
}

void InventorySlot::removeObject(InventoryObject* object)
{
    objects.remove(object);
    layout->removeChild(object);
    updateText();
}

bool InventorySlot::isMouseIn(const KaVector2s32& position)
{
    // The qualified call takes the base layout's test, whatever the button's own class defines.
    return layout->worldVisible() && layout->KaLayout::isMouseIn(position);
}

void InventorySlot::updateText()
{
    // Taken out and added again, the text ends up last among the children, after an object just
    // added. One object shows no count; three give "3" to the format.
    layout->removeChild(&text);
    layout->addChild(&text);
    if (objects.size() < 2) {
        text.setText(KaString());
        return;
    }
    KaString count;
    count.format("%d", int(objects.size()));
    // The format is data: it fills its "%s" and nothing else.
    text.setText(fillFormat(guiString(owner->gui, "slotTextFormat"), count));
}

bool InventorySlot::onLayoutClicked()
{
    onClicked.call(*this);
    return false;
}
