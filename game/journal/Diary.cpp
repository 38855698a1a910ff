#include "Diary.h"

#include <tinyxml.h>

Diary::Diary(GameContext& context) : m_context(context)
{
}

Diary::~Diary()
{
}

void Diary::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("Diary"));
}

void Diary::loadState(const TiXmlElement*)
{
    // The diary holds no page the element could carry yet.
}

void Diary::loadScripts()
{
    script.attachToContext(m_context.warpScript().context());
    script.load("Diary/Diary.lua");
    script.execute();
}
