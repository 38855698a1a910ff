#pragma once
// The tutorial functions of the warp scripts: the switch of the tutorial,
// the current tutorial id and the tutorial panel, and their bindings. While
// the switch is off, the functions that change the tutorial do nothing.
// Each free function reaches the game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaString.h"

void PlayTutorial(bool on);
void StartTutorial(const KaString& id);
// The tutorial id emptied: the menu bar's buttons are enabled again.
void StopTutorial();
// The empty string when none, whatever the switch.
KaString CurrentTutorial();
// The localised texts of the "+"-separated ids, joined by "<br/>", queued
// on the tutorial panel.
void DrawTutorialText(const KaString& ids);
// Unless the panel is locked.
void HideTutorial();

int PlayTutorialBinding(lua_State* state);
int StartTutorialBinding(lua_State* state);
int StopTutorialBinding(lua_State* state);
int CurrentTutorialBinding(lua_State* state);
int DrawTutorialTextBinding(lua_State* state);
int HideTutorialBinding(lua_State* state);
