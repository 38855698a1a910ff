#pragma once
// A medicine combination: the medicines mixed, in their order, and what the
// mix does to the health. The first-aid kit's recipes and the dosage page's
// list are made of them.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaString.h"

class TiXmlElement;

struct Combination
{
    KaArray<KaString> names;
    // Health change.
    int32_t value = 0;
    // Listed on the dosage page.
    bool posology = false;
};

// The same medicines in the same order with the same value.
bool sameCombination(const Combination& a, const Combination& b);

// Both files that hold combinations write them alike: the value in the
// attribute "value", each medicine an "in" child with a "name".
// The value is a whole number (a sign and digits, blanks around them and
// nothing else); absent, not a number or beyond 32 bits gives 0.
int32_t readCombinationValue(const TiXmlElement& element);
// The attribute read the same way; false, the number untouched, when it is
// absent, not a number or beyond 32 bits.
bool readDecimalAttribute(const TiXmlElement& element, const char* name, int32_t& number);
// The "name" of every "in" child, in order; "" for one without it. The
// names lead to the medicines' pictures: false, the refused name logged
// under where, when one could lead out of their folder, and the caller
// skips the combination.
bool readCombinationNames(const TiXmlElement& element, KaArray<KaString>& names, const char* where);
