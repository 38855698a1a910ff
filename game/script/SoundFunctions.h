#pragma once
// The sound and music functions of the warp scripts: game sounds, random
// sound lists and the music, and their bindings. Each free function reaches
// the game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaPath.h"
#include "foundation/KaString.h"

// A loop count of -1 repeats without end.
void PlaySound(const KaPath& path, int loop, float volume);
void StopSound(const KaPath& path);
// -1 plays without end, n > 0 n times, 0 fades the music out.
void PlayMusic(const KaPath& path, int loop, float volume);
void AddRandomSound(const KaString& list, const KaPath& path, float weight, float volume);
void PlayRandomSound(const KaString& list);
void StopRandomSound(const KaString& list);

int PlaySoundBinding(lua_State* state);
int StopSoundBinding(lua_State* state);
int PlayMusicBinding(lua_State* state);
int AddRandomSoundBinding(lua_State* state);
int PlayRandomSoundBinding(lua_State* state);
int StopRandomSoundBinding(lua_State* state);
