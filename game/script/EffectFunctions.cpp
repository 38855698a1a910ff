/*
 * Turns script calls into changes of the view's effects, the screen fades and the sickness flag.
 * The bindings check the Lua arguments, then run a free function, mostly through a small wrapper
 * chosen by argument type. The free functions hold no state of their own: wobble and swing
 * settings live in the game's warpEffect, fades in the application's transition, and sickness in
 * the first aid kit of the inventory menu.
 */
#include "EffectFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "foundation/KaColor.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

namespace {

GameWarp& game()
{
    return Application::instance()->gameWarp();
}

WarpEffect& effect()
{
    return game().warpEffect;
}

void fade(float duration, const KaColor& from, const KaColor& to, const char* callback)
{
    // The callback travels as a name, not as a function, so each fade can announce its end under a
    // different one.
    Application::instance()->fadeTransition().fadeToColor(duration, from, to, KaString(callback));
}

// Two numbers, both floats.
int twoFloatBinding(lua_State* state, const char* function, void (*run)(float, float))
{
    ScriptArguments a(state, function);
    if (!a.check({kNumber, kNumber}))
        return a.raiseError();
    // The numbers are read only after the check has passed, and reach run in script order:
    // amplitude first, then interval or count.
    return a.call([&] { run(a.toFloat(1), a.toFloat(2)); });
}

int floatBinding(lua_State* state, const char* function, void (*run)(float))
{
    ScriptArguments a(state, function);
    if (!a.check({kNumber}))
        return a.raiseError();
    return a.call([&] { run(a.toFloat(1)); });
}

} // namespace

void SetDrunkFactor(float amplitude, float interval)
{
    WarpEffect& e = effect();
    // The level is stored before the effect is switched, and the interval comes last;
    // SetDrunkFactor(0, 40) therefore switches off before 40 arrives.
    e.drunkLevel = amplitude;
    // Off, the interval that follows is ignored by the effect.
    e.setDrunkEffect(amplitude != 0.0f);
    e.setDrunkFactor(interval);
}

void SetIllFactor(float amplitude, float count)
{
    WarpEffect& e = effect();
    e.fovAmplitude = amplitude;
    // Any amplitude other than zero, negative ones included, counts as on.
    e.setFovEffect(amplitude != 0.0f);
    e.setIllFactor(count);
}

void SetIllFade(int pulses)
{
    effect().setIllFade(pulses);
}

void SetIllFadeSprite(const KaString& path)
{
    game().setIllFadeSprite(path);
}

void FadeToBlack(float duration)
{
    // Both colours are black and only the alpha moves, 0 to 255, so the picture darkens without a
    // tint.
    fade(duration, KaColor(0, 0, 0, 0), KaColor(0, 0, 0, 255), "OnFadeToBlackFinished");
}

void FadeFromBlack(float duration)
{
    fade(duration, KaColor(0, 0, 0, 255), KaColor(0, 0, 0, 0), "OnFadeFromBlackFinished");
}

void StartSickness()
{
    // Only the flag is set here, so a second call in a row changes nothing.
    game().inventoryMenu.firstAidKit.malaise = true;
}

void StopSickness()
{
    game().inventoryMenu.firstAidKit.malaise = false;
}

// ------------------------------------------------------------- bindings

int SetDrunkFactorBinding(lua_State* state)
{
    return twoFloatBinding(state, "SetDrunkFactor", SetDrunkFactor);
}

int SetIllFactorBinding(lua_State* state)
{
    return twoFloatBinding(state, "SetIllFactor", SetIllFactor);
}

int SetIllFadeBinding(lua_State* state)
{
    return intBinding(state, "SetIllFade", SetIllFade);
}

int SetIllFadeSpriteBinding(lua_State* state)
{
    ScriptArguments a(state, "SetIllFadeSprite");
    // The path may be left out, so a call without arguments passes the check too.
    if (!a.check({kOptionalString}))
        return a.raiseError();
    const KaString path = a.toString(1);
    return a.call([&] { SetIllFadeSprite(path); });
}

int FadeToBlackBinding(lua_State* state)
{
    return floatBinding(state, "FadeToBlack", FadeToBlack);
}

int FadeFromBlackBinding(lua_State* state)
{
    return floatBinding(state, "FadeFromBlack", FadeFromBlack);
}

int StartSicknessBinding(lua_State* state)
{
    return noArgumentBinding(state, "StartSickness", StartSickness);
}

int StopSicknessBinding(lua_State* state)
{
    return noArgumentBinding(state, "StopSickness", StopSickness);
}
