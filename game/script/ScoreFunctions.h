#pragma once
// The score, trophy and puzzle statistics functions of the warp scripts,
// and their bindings. Each free function reaches the game only through
// Application::instance. Time limits are seconds of play; -1 is none.
#include <cstdint>

#include <lua.hpp>

#include "foundation/KaString.h"

void SetScore(int score);
uint32_t GetScore();
// Kept within 0 to 999; the points are announced unless the in-game menu
// is open.
void AddScore(int points);
// Announced the first time only.
void WinTrophy(const KaString& trophy);
// Whole names, case-sensitive.
bool IsTrophyWon(const KaString& trophy);
// False for a puzzle never started.
bool IsPuzzleWon(const KaString& puzzle, int limit);
// 0 for a puzzle never started.
uint32_t NbPuzzleTries(const KaString& puzzle);
uint32_t NbPuzzleWon(int limit);
// How many won puzzles, shortest first, fit together in the limit.
uint32_t NbPuzzleWonInTime(int limit);

int SetScoreBinding(lua_State* state);
int GetScoreBinding(lua_State* state);
int AddScoreBinding(lua_State* state);
int WinTrophyBinding(lua_State* state);
int IsTrophyWonBinding(lua_State* state);
int IsPuzzleWonBinding(lua_State* state);
int NbPuzzleTriesBinding(lua_State* state);
int NbPuzzleWonBinding(lua_State* state);
int NbPuzzleWonInTimeBinding(lua_State* state);
