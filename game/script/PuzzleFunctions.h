#pragma once
// The puzzle functions of the warp scripts, and their bindings: each start
// function opens its puzzle on the game controller. Each free function
// reaches the game only through Application::instance.
#include <lua.hpp>

void PuzzleCadenasStart();
// The torch picture when torch is true, else the nightmare picture.
void PuzzleTorcheStart(bool torch);
// restart: the current step again, the mask up; else the sequence closes.
void PuzzleTorcheStop(bool restart);
void PulverisateurStart();
void PulverisateurStop();

int PuzzleCadenasStartBinding(lua_State* state);
int PuzzleTorcheStartBinding(lua_State* state);
int PuzzleTorcheStopBinding(lua_State* state);
int PulverisateurStartBinding(lua_State* state);
int PulverisateurStopBinding(lua_State* state);
