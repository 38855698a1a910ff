/*
 * Runs the same sequence for each shared signature: check the arguments, raise the error if a test
 * failed, convert, then run the function inside call(). The order matters, since the error must
 * leave before a string is built and the conversions must read the stack before a result is
 * pushed. A standard exception thrown by the function becomes a Lua error under the name given.
 */
#include "ScriptBindings.h"

#include "ScriptArguments.h"

int noArgumentBinding(lua_State* state, const char* function, void (*run)())
{
    ScriptArguments a(state, function);
    if (!a.check({}))
        return a.raiseError();
    return a.call([&] { run(); });
}

int stringBinding(lua_State* state, const char* function, void (*run)(const KaString&))
{
    ScriptArguments a(state, function);
    if (!a.check({kString}))
        return a.raiseError();
    const KaString text = a.toString(1);
    return a.call([&] { run(text); });
}

int stringBooleanBinding(lua_State* state, const char* function, void (*run)(const KaString&, bool))
{
    ScriptArguments a(state, function);
    if (!a.check({kString, kBoolean}))
        return a.raiseError();
    const KaString text = a.toString(1);
    const bool flag = a.toBoolean(2);
    return a.call([&] { run(text, flag); });
}

int stringOptionalStringBinding(lua_State* state, const char* function,
                                void (*run)(const KaString&, const KaString&))
{
    ScriptArguments a(state, function);
    if (!a.check({kString, kOptionalString}))
        return a.raiseError();
    const KaString first = a.toString(1);
    // An omitted second argument and an explicit nil both arrive as the empty string.
    const KaString second = a.toString(2);
    return a.call([&] { run(first, second); });
}

int intBinding(lua_State* state, const char* function, void (*run)(int))
{
    ScriptArguments a(state, function);
    if (!a.check({kNumber}))
        return a.raiseError();
    const int value = a.toInt(1);
    return a.call([&] { run(value); });
}

int booleanResultBinding(lua_State* state, const char* function, bool (*run)())
{
    ScriptArguments a(state, function);
    if (!a.check({}))
        return a.raiseError();
    // The push happens inside call(), so an exception from run leaves no result behind, and the 1
    // tells Lua to take one value from the stack.
    return a.call([&] { lua_pushboolean(state, run()); }, 1);
}

int stringToBooleanBinding(lua_State* state, const char* function, bool (*run)(const KaString&))
{
    ScriptArguments a(state, function);
    if (!a.check({kString}))
        return a.raiseError();
    const KaString text = a.toString(1);
    return a.call([&] { lua_pushboolean(state, run(text)); }, 1);
}
