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

KaString CurrentTutorial()
{
    return game().currentTutorialId;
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
    return a.call([&] { lua_pushstring(state, CurrentTutorial().c_str()); }, 1);
}
