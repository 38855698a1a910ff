#pragma once
// The scene, view and flow functions of the warp scripts: warp changes and
// saves, the panorama's objects and markers, the view, and their bindings.
// Each free function reaches the game only through Application::instance.
#include <cstdint>

#include <lua.hpp>

#include "foundation/KaPath.h"
#include "foundation/KaString.h"

void ChangeWarp(const KaPath& path, bool fade, bool zoom);
void SaveGame(const KaString& file);
void EnableSaves(bool enabled);
// The game ends after the frame, to the end screens.
void FinishGame();

// The tile animations of the panorama, recorded by name in the global warp
// state.
void PutObject(const KaString& name, bool pickable, uint8_t pickAlphaMin);
void AnimationSetToStart(const KaString& name, bool pickable, uint8_t pickAlphaMin);
void AnimationSetToEnd(const KaString& name, bool pickable, uint8_t pickAlphaMin);
void StartAnimation(const KaString& name, int loopNum, bool pickable, uint8_t pickAlphaMin);
void StartAnimationPart(const KaString& name, int frameStart, int frameEnd, int loopNum, bool pickable,
                        uint8_t pickAlphaMin);
void RemoveObject(const KaString& name);
// Works on the last object clicked, whatever the script names: its global
// becomes true and it leaves the panorama; a non-empty id enters the bag.
void TakeObject(const KaString& id);

// A marker of type 6 shows whatever the player's marker option says.
void SetMarker(const KaString& name, int type, int id);
void ShowMarkers();
void HideMarkers();
void LockClicks();
void UnlockClicks();

// x and y in the scripts' angles: the yaw is 180 - x, the pitch -y (y
// brought below 90 first).
void LookAt(int x, int y, int duration);
void SetFOV(float degrees);
// The rooms left to the yaw: increase first.
void SetViewAngleXLimits(int increase, int decrease);
// The rooms left to the pitch: decrease first.
void SetViewAngleYLimits(int decrease, int increase);

// "OnWait" then "OnWait2" with the name once the time has run out; the
// same name starts its wait again.
void Wait(uint32_t milliseconds, const KaString& name);
void StopWait(const KaString& name);

// Empty subtitle paths take the video's own.
void PlayMovie(const KaString& video, const KaString& sound, const KaString& subtitles,
               const KaString& synthSubtitles);
// The video screen as a click-to-skip overlay, without its background when
// transparent.
void SkipWarp(bool transparent);
void LoadSprite(const KaString& name);
void UnloadSprite(const KaString& name);

int ChangeWarpBinding(lua_State* state);
int SaveGameBinding(lua_State* state);
int EnableSavesBinding(lua_State* state);
int FinishGameBinding(lua_State* state);
int PutObjectBinding(lua_State* state);
int AnimationSetToStartBinding(lua_State* state);
int AnimationSetToEndBinding(lua_State* state);
int StartAnimationBinding(lua_State* state);
int StartAnimationPartBinding(lua_State* state);
int RemoveObjectBinding(lua_State* state);
int TakeObjectBinding(lua_State* state);
int SetMarkerBinding(lua_State* state);
int ShowMarkersBinding(lua_State* state);
int HideMarkersBinding(lua_State* state);
int LockClicksBinding(lua_State* state);
int UnlockClicksBinding(lua_State* state);
int LookAtBinding(lua_State* state);
int SetFOVBinding(lua_State* state);
int SetViewAngleXLimitsBinding(lua_State* state);
int SetViewAngleYLimitsBinding(lua_State* state);
int WaitBinding(lua_State* state);
int StopWaitBinding(lua_State* state);
int PlayMovieBinding(lua_State* state);
int SkipWarpBinding(lua_State* state);
int LoadSpriteBinding(lua_State* state);
int UnloadSpriteBinding(lua_State* state);
