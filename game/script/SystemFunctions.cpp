/*
 * Answers script questions about the state of the game and carries out a few actions: setting
 * script globals, writing log lines and opening web pages. The free functions read the GameWarp,
 * the Application's options or KaCore afresh at each call and keep nothing themselves. The
 * bindings wrap them, mostly through the shared shapes; only the function taking two strings
 * checks and converts its own arguments.
 */
#include "SystemFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "platform/KaPlatformSystem.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

namespace {

GameWarp& game()
{
    return Application::instance()->gameWarp();
}

} // namespace

bool IsPrologue()
{
    return game().prologue;
}

bool IsContinueFromEndPrologue()
{
    return game().afterPrologue;
}

bool IsCasual()
{
    // Difficulty 0 is the casual level; any other value gives false.
    return !Application::instance()->options().difficulty;
}

bool GetPrologueSaveVariable(const KaString& name)
{
    return game().GetPrologueSaveVariable(name);
}

bool TestFileFlagSystemFlag(const KaString& tag, const KaString& value)
{
    return KaCore::instance()->getTag(tag) == value;
}

void SetCondition(const KaString& name)
{
    // The condition is the global itself, so it shares one set of names with the script's own
    // globals and overwrites one of the same name.
    game().scriptContext.setGlobal(name, true);
}

void UnsetCondition(const KaString& name)
{
    game().scriptContext.setGlobal(name, false);
}

void PrintDebugMessage(const KaString& text)
{
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    KaLog("%s", text.c_str());
}

void OpenURL(const KaString& address)
{
    // Script text is never handed to a shell, and only web pages open.
    if (!kaPlatformIsWebAddress(address.c_str())) {
        KaLog("OpenURL: \"%s\" is not an http or https address\n", address.c_str());
        // The script is not told: a refused address raises no Lua error and returns no value.
        return;
    }
    if (!kaPlatformOpenWebAddress(address.c_str()))
        KaLog("OpenURL: can't start xdg-open for \"%s\"\n", address.c_str());
}

// ------------------------------------------------------------- bindings

int IsPrologueBinding(lua_State* state)
{
    return booleanResultBinding(state, "IsPrologue", IsPrologue);
}

int IsContinueFromEndPrologueBinding(lua_State* state)
{
    return booleanResultBinding(state, "IsContinueFromEndPrologue", IsContinueFromEndPrologue);
}

int IsCasualBinding(lua_State* state)
{
    return booleanResultBinding(state, "IsCasual", IsCasual);
}

int GetPrologueSaveVariableBinding(lua_State* state)
{
    return stringToBooleanBinding(state, "GetPrologueSaveVariable", GetPrologueSaveVariable);
}

int TestFileFlagSystemFlagBinding(lua_State* state)
{
    ScriptArguments a(state, "TestFileFlagSystemFlag");
    if (!a.check({kString, kString}))
        return a.raiseError();
    const KaString tag = a.toString(1);
    const KaString value = a.toString(2);
    return a.call([&] { lua_pushboolean(state, TestFileFlagSystemFlag(tag, value)); }, 1);
}

int SetConditionBinding(lua_State* state)
{
    return stringBinding(state, "SetCondition", SetCondition);
}

int UnsetConditionBinding(lua_State* state)
{
    return stringBinding(state, "UnsetCondition", UnsetCondition);
}

int PrintDebugMessageBinding(lua_State* state)
{
    return stringBinding(state, "PrintDebugMessage", PrintDebugMessage);
}

int OpenURLBinding(lua_State* state)
{
    return stringBinding(state, "OpenURL", OpenURL);
}
