#pragma once
// The puzzle functions of the warp scripts, and their bindings: each start
// function opens its puzzle on the game controller. Each free function
// reaches the game only through Application::instance.
#include <lua.hpp>

void PuzzleCadenasStart();

int PuzzleCadenasStartBinding(lua_State* state);
