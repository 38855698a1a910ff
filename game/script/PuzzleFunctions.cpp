#include "PuzzleFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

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

void PuzzleColonneStart()
{
    Application::instance()->gameWarp().puzzleColonne.enter();
}

int PuzzleColonneStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleColonneStart", PuzzleColonneStart);
}

void PuzzleTimerSetDifficulty(int seconds)
{
    Application::instance()->gameWarp().puzzleTimer.setDuration(seconds);
}

int PuzzleTimerSetDifficultyBinding(lua_State* state)
{
    return intBinding(state, "PuzzleTimerSetDifficulty", PuzzleTimerSetDifficulty);
}

void PuzzleTimerExit()
{
    Application::instance()->gameWarp().puzzleTimer.stop();
}

int PuzzleTimerExitBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleTimerExit", PuzzleTimerExit);
}
