#pragma once
// The tutorial functions of the warp scripts: the switch of the tutorial,
// the current tutorial id and the tutorial panel, and their bindings. While
// the switch is off, the functions that change the tutorial do nothing.
// Each free function reaches the game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaString.h"

void PlayTutorial(bool on);
// The empty string when none, whatever the switch.
KaString CurrentTutorial();

int PlayTutorialBinding(lua_State* state);
int CurrentTutorialBinding(lua_State* state);
