#pragma once
// The named callbacks the screens call in the game's script state: nothing
// happens while no game has a script state (a screen loaded outside a game).
#include "base/GameContext.h"
#include "foundation/KaString.h"

void callGameScript(GameContext& context, const char* function, const KaString& argument);
void callGameScript(GameContext& context, const char* function, const KaString& argument1,
                    const KaString& argument2);
