#include "DialogsBrowser.h"

#include <tinyxml.h>

DialogsBrowser::DialogsBrowser()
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
    // The book holds no line the element could carry yet.
}
