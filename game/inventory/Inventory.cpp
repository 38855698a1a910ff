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

void Inventory::addObject(const KaString& id, const KaString& contentId)
{
    HeldObject object;
    object.id = id;
    object.contentId = contentId;
    objects.pushBack(object);
}

void Inventory::unload()
{
    objects.clear();
}
