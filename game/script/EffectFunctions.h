#pragma once
// The effect functions of the warp scripts: the drunk wobble and the ill
// swing of the view, the ill fade over its picture, the fades to and from
// black and the heroine's sickness, and their bindings. Each free function
// reaches the game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaString.h"

// The wobble's amplitude, and what sets the time between its steps
// (interval / 20 whole seconds); amplitude 0 stops it without a callback.
void SetDrunkFactor(float amplitude, float interval);
// A swing of the field of view that ends after count returns to its
// centre; amplitude 0 stops it without a callback.
void SetIllFactor(float amplitude, float count);
void SetIllFade(int pulses);
// Empty: the in-game screen's own picture.
void SetIllFadeSprite(const KaString& path);
// Milliseconds.
void FadeToBlack(float duration);
void FadeFromBlack(float duration);
void StartSickness();
void StopSickness();

int SetDrunkFactorBinding(lua_State* state);
int SetIllFactorBinding(lua_State* state);
int SetIllFadeBinding(lua_State* state);
int SetIllFadeSpriteBinding(lua_State* state);
int FadeToBlackBinding(lua_State* state);
int FadeFromBlackBinding(lua_State* state);
int StartSicknessBinding(lua_State* state);
int StopSicknessBinding(lua_State* state);
