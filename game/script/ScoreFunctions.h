#pragma once
// The score, trophy and puzzle statistics functions of the warp scripts,
// and their bindings. Each free function reaches the game only through
// Application::instance. Time limits are seconds of play; -1 is none.
#include <cstdint>

#include <lua.hpp>

#include "foundation/KaString.h"

void SetScore(int score);
uint32_t GetScore();
// False for a puzzle never started.
bool IsPuzzleWon(const KaString& puzzle, int limit);
// 0 for a puzzle never started.
uint32_t NbPuzzleTries(const KaString& puzzle);

int SetScoreBinding(lua_State* state);
int GetScoreBinding(lua_State* state);
int IsPuzzleWonBinding(lua_State* state);
int NbPuzzleTriesBinding(lua_State* state);
