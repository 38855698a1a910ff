#pragma once
// The program-state and system functions of the warp scripts: the kind of
// game being played, the core's tags, the scripts' own conditions, the log
// and web pages, and their bindings. Each free function reaches the game
// only through Application::instance (the tags through the engine core).
#include <lua.hpp>

#include "foundation/KaString.h"

bool IsPrologue();
// The game was started from the end-of-prologue screen.
bool IsContinueFromEndPrologue();
// The casual level of the "Difficulty" option.
bool IsCasual();
// The Boolean of that name in the current profile's prologue save; false
// without it.
bool GetPrologueSaveVariable(const KaString& name);
// Byte for byte; an unset tag reads as the empty string.
bool TestFileFlagSystemFlag(const KaString& tag, const KaString& value);
// A condition is a boolean global of the warp script state, saved with the
// game like every other.
void SetCondition(const KaString& name);
// The global stays, false.
void UnsetCondition(const KaString& name);
// Written as it is: no newline added, no format read from it.
void PrintDebugMessage(const KaString& text);
// Only http and https addresses reach the desktop's opener; anything else
// is logged and ignored.
void OpenURL(const KaString& address);

int IsPrologueBinding(lua_State* state);
int IsContinueFromEndPrologueBinding(lua_State* state);
int IsCasualBinding(lua_State* state);
int GetPrologueSaveVariableBinding(lua_State* state);
int TestFileFlagSystemFlagBinding(lua_State* state);
int SetConditionBinding(lua_State* state);
int UnsetConditionBinding(lua_State* state);
int PrintDebugMessageBinding(lua_State* state);
int OpenURLBinding(lua_State* state);
