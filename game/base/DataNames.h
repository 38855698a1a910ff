#pragma once
// Names read from outside input (a save, a data list) that end up in the
// path of a file the game loads or runs: they must name something inside
// the data folder's own tree. Every reader of such names checks them here.
#include "foundation/KaString.h"

// False for a name holding "/", "\", ".." or ":", which could lead out of
// the folder it is joined to.
bool isPlainDataName(const KaString& name);

// isPlainDataName; a refused name is logged as
// "<where> - skipping <what> "<name>"", and the caller skips what it names.
bool acceptDataName(const KaString& name, const char* where, const char* what);
