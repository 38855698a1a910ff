#pragma once
// The game's Lua interface: the functions the warp scripts call, put into
// the warp script state each time a game load builds it. The engine core
// reaches the interface only through the opener the program installs.
#include <cstddef>

#include <lua.hpp>

struct PuzzleEntry;

// One row of the registration table.
struct GameScriptFunction
{
    // In the complete table of the interface, counted from 1.
    int position;
    const char* name;
    lua_CFunction binding;
    // The puzzle a start function of the catalogue opens, for its binding;
    // null for the others.
    const PuzzleEntry* entry = nullptr;
};

// The rows in registration order. A later row of a name already set
// replaces the earlier one.
const GameScriptFunction* gameScriptFunctions(size_t& count);

// Sets each row's global, in table order, by a raw set into the global
// table. Returns 1.
int openGameScriptApi(lua_State* state);

// Makes openGameScriptApi the opener of the engine core: from now on every
// game load registers the interface in its fresh warp script state. The
// program calls it before its start-up; tests that need the interface call
// it too.
void installGameScriptApi();
