#pragma once
// The particle functions of the warp scripts: effects at a window point or
// at a direction of the panorama, explosions, and trajectories of timed
// points along which effects are started, and their bindings. Each free
// function reaches the game controller's particle set only through
// Application::instance.
//
// Window points are passed on as the script gives them. A direction
// (yaw, pitch) in the scripts' convention becomes the controller's
// (180 - yaw, -pitch); its projection counts y from the other edge of the
// window, so the set gets (x, window height - y), as the controller moves
// loose effects every frame.
#include <cstdint>
#include <lua.hpp>

#include "foundation/KaString.h"

// Each bound kept to its low 8 bits.
void SetNbParticles(uint8_t minimum, uint8_t maximum);
void AddParticleEffect(const KaString& group, const KaString& name, float x, float y, int duration);
void AddParticleExplosionEffect(const KaString& group, const KaString& name, float x, float y, int explosion,
                                int duration);
void AddParticleTrajectoryPoint(const KaString& name, float x, float y, int time);
// Eleven points round the centre, a tenth of the duration apart.
void AddParticleTrajectoryCircle(const KaString& name, float x, float y, uint32_t radius, int duration);
// A name with no trajectory does nothing.
void PlayParticleTrajectory(const KaString& group, const KaString& trajectory, int duration);
void SetParticleEffectFixed(const KaString& name, bool fixed);
void SetParticleEffectCentered(const KaString& name, bool centered);
void AddParticleEffectInWarp(const KaString& group, const KaString& name, float yaw, float pitch, int duration);
void AddParticleExplosionEffectInWarp(const KaString& group, const KaString& name, float yaw, float pitch,
                                      int explosion, int duration);
void AddParticleTrajectoryPointInWarp(const KaString& name, float yaw, float pitch, int time);
void AddParticleTrajectoryCircleInWarp(const KaString& name, float yaw, float pitch, uint32_t radius, int duration);

int SetNbParticlesBinding(lua_State* state);
int AddParticleEffectBinding(lua_State* state);
int AddParticleExplosionEffectBinding(lua_State* state);
int AddParticleTrajectoryPointBinding(lua_State* state);
int AddParticleTrajectoryCircleBinding(lua_State* state);
int PlayParticleTrajectoryBinding(lua_State* state);
int SetParticleEffectFixedBinding(lua_State* state);
int SetParticleEffectCenteredBinding(lua_State* state);
int AddParticleEffectInWarpBinding(lua_State* state);
int AddParticleExplosionEffectInWarpBinding(lua_State* state);
int AddParticleTrajectoryPointInWarpBinding(lua_State* state);
int AddParticleTrajectoryCircleInWarpBinding(lua_State* state);
