#include "Inventory.h"

#include <tinyxml.h>

Inventory::Inventory(GameContext& context) : m_context(context)
{
}

Inventory::~Inventory()
{
}

void Inventory::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("Inventory"));
}

void Inventory::loadState(const TiXmlElement*)
{
    // The page holds nothing the element could carry yet.
}

void Inventory::loadScripts()
{
    scripts.attachToContext(m_context.warpScript().context());
    scripts.load("Inventory/InventoryScripts.lua");
    scripts.execute();
}
