#pragma once
// Medicine combinations written briefly in the tests.
#include <initializer_list>

#include "inventory/Combination.h"

namespace katest {

// Flagged for the dosage page unless told, as every entry of its list.
inline Combination combination(std::initializer_list<const char*> names, int value, bool posology = true)
{
    Combination c;
    for (const char* name : names)
        c.names.pushBack(name);
    c.value = value;
    c.posology = posology;
    return c;
}

} // namespace katest
