#include "DocumentsBrowser.h"

#include <tinyxml.h>

DocumentsBrowser::DocumentsBrowser()
{
}

DocumentsBrowser::~DocumentsBrowser()
{
}

void DocumentsBrowser::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("DocumentsBrowser"));
}

void DocumentsBrowser::loadState(const TiXmlElement*)
{
    // The page holds no document the element could carry yet.
}
