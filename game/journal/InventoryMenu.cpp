#include "InventoryMenu.h"

#include "base/GuiLookup.h"

InventoryMenu::InventoryMenu() : currentPage(0), tutorialPage(0)
{
}

InventoryMenu::~InventoryMenu()
{
}

void InventoryMenu::Load()
{
    setName("inventoryMenu");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    gui.load("InventoryMenu/InventoryMenu.lua");
    if (KaLayout* bar = guiNode(gui, "inventoryMenu"))
        addChild(bar);
    posology.Load();
    addChild(&posology);
    guiSetVisible(gui, "inventoryMenu", false);
    currentPage = 0;
    tutorialPage = 0;
}

void InventoryMenu::unload()
{
    removeChild(&posology);
    posology.unload();
    gui.unload();
}
