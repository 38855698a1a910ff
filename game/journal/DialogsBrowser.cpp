#include "DialogsBrowser.h"

#include <tinyxml.h>

#include "core/LocFile.h"

DialogsBrowser::DialogsBrowser(GameContext& context) : m_context(context)
{
}

DialogsBrowser::~DialogsBrowser()
{
}

void DialogsBrowser::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("DialogsBrowser"));
}

void DialogsBrowser::loadState(const TiXmlElement*)
{
    // The record's saved form comes with the page.
}

void DialogsBrowser::addDialog(bool first, const KaString& id)
{
    const KaString* speaker = m_context.locFile().avatar(id);
    if (!speaker || speaker->isEmpty())
        return;
    DialogLine line;
    line.id = id;
    line.first = first;
    line.show = true;
    lines.pushBack(line);
}

bool DialogsBrowser::hasDialog(const KaString& id) const
{
    for (unsigned int i = 0; i < lines.size(); ++i)
        if (lines[i].id == id)
            return true;
    return false;
}

void DialogsBrowser::unload()
{
    lines.clear();
}
