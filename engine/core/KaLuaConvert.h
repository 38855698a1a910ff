#pragma once
// Reading engine values from the top of a Lua stack. Every converter logs a
// value of the wrong type and returns its fallback; none raises a Lua error.
// The value read stays on the stack.
#include <cstdint>

#include <lua.hpp>

#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

bool KaLuaToBool(lua_State* state);
float KaLuaToF32(lua_State* state);
uint32_t KaLuaToU32(lua_State* state);
int32_t KaLuaToS32(lua_State* state);
KaString KaLuaToKaString(lua_State* state);
// Elements 1 to 3; a missing or non-numeric one keeps the default's component.
KaVector3f32 KaLuaToKaVector3f32(lua_State* state, const KaVector3f32& defaultValue);
// { x, y, z, angle in degrees } about an axis that is not normalised; the
// default when the angle is missing.
KaQuaternion KaLuaToKaQuaternion(lua_State* state, const KaQuaternion& defaultValue);
// { r, g, b, a } as bytes (low 8 bits), missing channels 255.
KaColor KaLuaToKaColor(lua_State* state);
// Every value of the table in traversal order.
KaArray<float> KaLuaToF32KaArray(lua_State* state);

// Lua's number-to-integer step as scripts rely on it: nearest integer with
// halves to even, and -2147483648 for anything outside the 32-bit range.
int32_t KaLuaNumberToS32(double value);
