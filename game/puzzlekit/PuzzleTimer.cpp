#include "PuzzleTimer.h"

#include <tinyxml.h>

PuzzleTimer::PuzzleTimer()
{
}

PuzzleTimer::~PuzzleTimer()
{
}

void PuzzleTimer::save(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("PuzzleTimer"));
}

void PuzzleTimer::load(const TiXmlElement*)
{
    // No countdown runs yet that the element could carry.
}
