#include "PuzzleFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"

void PuzzleCadenasStart()
{
    Application::instance()->gameWarp().puzzleCadenas.enter();
}

int PuzzleCadenasStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleCadenasStart");
    if (!a.check({}))
        return a.raiseError();
    return a.call([] { PuzzleCadenasStart(); });
}
