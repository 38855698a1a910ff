#pragma once
#include "warp/KaWarpAttributes.h"
// The one reader of whole numbers that come from files (saves, catalogues,
// scripts' data): "5abc" is no number, and a number beyond the int range is
// told apart instead of wrapping round.

enum class WholeNumber
{
    Read,       // the value holds the number
    OutOfRange, // a whole number beyond int: the value holds the nearest int
    Bad         // no text, or anything besides
};

// An optional sign and digits, with blanks around them and nothing else.
WholeNumber readWholeNumber(const char* text, int& value);

// One number of a text, stored as a "%d" scan stores it (the nearest int
// beyond the range), but only when the text is a whole number: whether it
// was stored.
bool scanWholeNumber(const char* text, int& value);

// An attribute of a file through the same reader: Absent, Bad (the value
// untouched) or Read, a number beyond int read as the nearest int.
KaAttributeRead readWholeAttribute(const TiXmlElement& element, const char* name, int& value);
