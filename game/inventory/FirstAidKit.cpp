#include "FirstAidKit.h"

#include <tinyxml.h>

FirstAidKit::FirstAidKit(GameContext& context) : m_context(context)
{
}

FirstAidKit::~FirstAidKit()
{
}

void FirstAidKit::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("FirstAidKit"));
}

void FirstAidKit::loadState(const TiXmlElement*)
{
    // The kit holds nothing the element could carry yet.
}

void FirstAidKit::loadScripts()
{
    script.attachToContext(m_context.warpScript().context());
    script.load("FirstAidKit/FirstAidKitScripts.lua");
    script.execute();
}

void FirstAidKit::addObject(const KaString& id, const KaString& contentId)
{
    Inventory::HeldObject object;
    object.id = id;
    object.contentId = contentId;
    objects.pushBack(object);
}

void FirstAidKit::unload()
{
    objects.clear();
}
