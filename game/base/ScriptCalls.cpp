/*
 * Both overloads fetch the context's script state and run the named function there, wrapping the
 * strings as variants; without a state the call is dropped.
 */
#include "ScriptCalls.h"

#include "core/KaLua.h"

void callGameScript(GameContext& context, const char* function, const KaString& argument)
{
    KaLuaScript& script = context.warpScript();
    if (script.context())
        script.execute(function, KaVariant(argument));
}

void callGameScript(GameContext& context, const char* function, const KaString& argument1,
                    const KaString& argument2)
{
    KaLuaScript& script = context.warpScript();
    if (script.context())
        script.execute(function, KaVariant(argument1), KaVariant(argument2));
}
