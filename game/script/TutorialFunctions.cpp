/*
 * Lets scripts switch the tutorial on or off and change what it shows. The shared state is
 * tutorialPlaying in the GameWarp: StartTutorial, StopTutorial, DrawTutorialText and HideTutorial
 * test it at every call, while CurrentTutorial reads the id regardless. Turning the switch off
 * clears nothing here, so a script that wants the id emptied calls StopTutorial before
 * PlayTutorial(false).
 */
#include "TutorialFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

namespace {

GameWarp& game()
{
    return Application::instance()->gameWarp();
}

} // namespace

void PlayTutorial(bool on)
{
    game().tutorialPlaying = on;
}

void StartTutorial(const KaString& id)
{
    if (game().tutorialPlaying)
        game().startTutorial(id);
}

void StopTutorial()
{
    // Stopping goes through startTutorial with the empty id.
    if (game().tutorialPlaying)
        game().startTutorial("");
}

KaString CurrentTutorial()
{
    return game().currentTutorialId;
}

void DrawTutorialText(const KaString& ids)
{
    if (game().tutorialPlaying)
        Application::instance()->drawTutorialText(ids);
}

void HideTutorial()
{
    if (game().tutorialPlaying)
        game().warpTutorial.hideTutorial();
}

// ------------------------------------------------------------- bindings

int PlayTutorialBinding(lua_State* state)
{
    ScriptArguments a(state, "PlayTutorial");
    if (!a.check({kBoolean}))
        return a.raiseError();
    return a.call([&] { PlayTutorial(a.toBoolean(1)); });
}

int CurrentTutorialBinding(lua_State* state)
{
    ScriptArguments a(state, "CurrentTutorial");
    if (!a.check({}))
        return a.raiseError();
    // lua_pushstring copies the text, so the temporary KaString may end with this statement.
    return a.call([&] { lua_pushstring(state, CurrentTutorial().c_str()); }, 1);
}

int StartTutorialBinding(lua_State* state)
{
    return stringBinding(state, "StartTutorial", StartTutorial);
}

int StopTutorialBinding(lua_State* state)
{
    return noArgumentBinding(state, "StopTutorial", StopTutorial);
}

int DrawTutorialTextBinding(lua_State* state)
{
    return stringBinding(state, "DrawTutorialText", DrawTutorialText);
}

int HideTutorialBinding(lua_State* state)
{
    return noArgumentBinding(state, "HideTutorial", HideTutorial);
}
