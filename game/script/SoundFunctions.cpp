/*
 * Passes sound requests from Lua to the running game, the music going to the Application and the
 * other sounds to its GameWarp. A binding checks its arguments, converts them and calls the free
 * function of the same name, which puts the volume, where there is one, through usableVolume
 * before handing it on.
 */
#include "SoundFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"
#include "base/Volumes.h"

namespace {

GameWarp& game()
{
    return Application::instance()->gameWarp();
}

} // namespace

// A script's volumes follow the rule of every other volume: within 0 to 1,
// what is not a number silent.
void PlaySound(const KaPath& path, int loop, float volume)
{
    game().playSound(path, loop, usableVolume(volume));
}

void StopSound(const KaPath& path)
{
    game().stopSound(path);
}

void PlayMusic(const KaPath& path, int loop, float volume)
{
    Application::instance()->playMusic(path, loop, usableVolume(volume));
}

void AddRandomSound(const KaString& list, const KaPath& path, float weight, float volume)
{
    // Only the volume is limited here; the weight goes on just as it was converted.
    game().addRandomSound(list, path, weight, usableVolume(volume));
}

void PlayRandomSound(const KaString& list)
{
    game().playRandomSound(list);
}

void StopRandomSound(const KaString& list)
{
    game().stopRandomSound(list);
}

// ------------------------------------------------------------- bindings

int PlaySoundBinding(lua_State* state)
{
    ScriptArguments a(state, "PlaySound");
    if (!a.check({kString, kNumber, kOptionalNumber}))
        return a.raiseError();
    const KaPath path = a.toPath(1);
    // The numbers can be converted inside the call because nothing is pushed before they are read.
    // PlaySound("a.ogg", 2.7) plays with loop 2 and volume 1.
    return a.call([&] { PlaySound(path, a.toInt(2), a.toFloat(3, 1.0f)); });
}

int StopSoundBinding(lua_State* state)
{
    ScriptArguments a(state, "StopSound");
    if (!a.check({kString}))
        return a.raiseError();
    const KaPath path = a.toPath(1);
    return a.call([&] { StopSound(path); });
}

int PlayMusicBinding(lua_State* state)
{
    ScriptArguments a(state, "PlayMusic");
    if (!a.check({kString, kOptionalNumber, kOptionalNumber}))
        return a.raiseError();
    const KaPath path = a.toPath(1);
    // Here the loop count may be left out and is then -1, while an explicit nil is refused by the
    // check as not being a number.
    return a.call([&] { PlayMusic(path, a.toInt(2, -1), a.toFloat(3, 1.0f)); });
}

int AddRandomSoundBinding(lua_State* state)
{
    ScriptArguments a(state, "AddRandomSound");
    if (!a.check({kString, kString, kNumber, kOptionalNumber}))
        return a.raiseError();
    const KaString list = a.toString(1);
    const KaPath path = a.toPath(2);
    return a.call([&] { AddRandomSound(list, path, a.toFloat(3), a.toFloat(4, 1.0f)); });
}

int PlayRandomSoundBinding(lua_State* state)
{
    return stringBinding(state, "PlayRandomSound", PlayRandomSound);
}

int StopRandomSoundBinding(lua_State* state)
{
    return stringBinding(state, "StopRandomSound", StopRandomSound);
}
