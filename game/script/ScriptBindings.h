#pragma once
// The shapes that many bindings share, so that a function of one of them
// is bound in one line: its arguments tested, converted and passed on, its
// result pushed.
#include <lua.hpp>

#include "foundation/KaString.h"

// No argument, no result.
int noArgumentBinding(lua_State* state, const char* function, void (*run)());
// One string, no result.
int stringBinding(lua_State* state, const char* function, void (*run)(const KaString&));
// A string and a boolean, no result.
int stringBooleanBinding(lua_State* state, const char* function, void (*run)(const KaString&, bool));
// A string and an optional string (default empty), no result.
int stringOptionalStringBinding(lua_State* state, const char* function,
                                void (*run)(const KaString&, const KaString&));
// One number truncated to an int, no result.
int intBinding(lua_State* state, const char* function, void (*run)(int));
// No argument, a boolean.
int booleanResultBinding(lua_State* state, const char* function, bool (*run)());
// One string, a boolean.
int stringToBooleanBinding(lua_State* state, const char* function, bool (*run)(const KaString&));
