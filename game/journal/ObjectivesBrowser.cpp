#include "ObjectivesBrowser.h"

#include <tinyxml.h>

Objectif::Objectif()
{
}

Objectif::~Objectif()
{
}

void Objectif::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("Objectif"));
}

void Objectif::loadState(const TiXmlElement*)
{
    // The tree holds no objective the element could carry yet.
}

ObjectivesBrowser::ObjectivesBrowser()
{
}

ObjectivesBrowser::~ObjectivesBrowser()
{
}
