#pragma once
// A medicine combination: the medicines mixed, in their order, and what the
// mix does to the health. The first-aid kit's recipes and the dosage page's
// list are made of them.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaString.h"

struct Combination
{
    KaArray<KaString> names;
    // Health change.
    int32_t value = 0;
    // Listed on the dosage page.
    bool posology = false;
};
