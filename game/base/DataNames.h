#pragma once
// Names read from outside input (a save, a data list) that end up in the
// path of a file the game loads or runs: they must name something inside
// the data folder's own tree.
#include "foundation/KaString.h"

// False for a name holding "/", "\", ".." or ":", which could lead out of
// the folder it is joined to.
bool isPlainDataName(const KaString& name);
