/*
 * Lets the warp scripts start particle effects and build trajectories, placed either by window
 * coordinates or by a direction in the panorama. The bindings read the Lua arguments through three
 * shared helpers, and small adapters fit the plain functions to the signatures those helpers call.
 * The calls that start an effect all end in AddParticleExplosionEffect, the plain ones with an
 * explosion of 0. The InWarp calls turn their angles into a window point, use the window version,
 * and then record the angles under the same name. The effects and trajectories themselves live in
 * the game's ParticleEffect.
 */
#include "ParticleFunctions.h"

#include <cmath>

#include "app/Application.h"
#include "app/GameWarp.h"
#include "foundation/KaVector.h"
#include "ScriptArguments.h"

namespace {

// Dereferences the instance without a test, so an Application must exist before a script starts an
// effect.
GameWarp& game()
{
    return Application::instance()->gameWarp();
}

ParticleEffect& particles()
{
    return game().particleEffect;
}

// A script's int as the set's 64-bit time: the int's bits in the low half.
uint64_t milliseconds(int value)
{
    // The step through uint32_t prevents sign extension. A script's -1 becomes 4294967295; cast
    // straight to 64 bits it would become 18446744073709551615.
    return uint64_t(uint32_t(value));
}

// The scripts' direction in the controller's convention. A script names
// the forward direction turned about y by its yaw less 180 degrees, then
// about the x axis by its pitch (the data's angles are measured so); the
// controller keeps the angles of the view that has that direction in the
// middle of the window.
struct WarpDirection
{
    WarpDirection(float scriptYaw, float scriptPitch)
    {
        // Degrees to radians, with pi at single precision although the sums are done in double.
        // The same factor divides the results back into degrees.
        const double kRadians = 3.1415927410125732 / 180.0;
        const double y = double(scriptYaw) * kRadians;
        const double p = double(scriptPitch) * kRadians;
        // The three parts form a unit vector. The pitch turns about the fixed x axis, so its
        // effect depends on the yaw: with script pitch 30, script yaw 180 gives up = 0.5, yaw 0
        // gives -0.5, and yaw 90 lies along the axis and gives about 0.
        const double x = std::sin(y);
        const double up = -std::cos(y) * std::sin(p);
        const double z = std::cos(y) * std::cos(p);
        // Both signs are turned so that -z is the controller's zero. At script pitch 0, a script
        // yaw of 180 gives about 0, 90 gives about -90 and 270 gives about 90. The result lies
        // within -180 to 180.
        yaw = float(std::atan2(-x, -z) / kRadians);
        // asin has no result outside -1 to 1, so the clamp keeps a rounding error at straight up
        // or down from giving NaN.
        pitch = float(std::asin(up < -1.0 ? -1.0 : (up > 1.0 ? 1.0 : up)) / kRadians);
    }
    // Its window point as the set counts it; (0, window height) without a
    // panorama.
    KaVector3f32 point() const
    {
        // Uses the view as it is at this moment; the point is not updated when the view turns,
        // which is why the angles are recorded as well.
        const KaVector3f32 s = game().anglesToScreen(yaw, pitch);
        // The centre lies at half the window height. With a centre y of 384 the height is 768, and
        // a screen y of 100 becomes 668, since the set counts y from the opposite edge.
        const float height = 2.0f * game().screenCenter().y;
        return KaVector3f32(s.x, height - s.y, 0.0f);
    }
    // Kept by the effects of that name, which follow it once loose.
    void recordOn(const KaString& name) const { particles().setWarpAngles(name, yaw, pitch); }

    // In degrees and in the controller's convention, so not interchangeable with the script's
    // angles given to the constructor.
    float yaw;
    float pitch;
};

// The arguments shared by the rows that start an effect: group, name, two
// coordinates, then an explosion when the row has one, then the duration.
struct EffectArguments
{
    KaString group;
    KaString name;
    // Window x and y for the plain rows, script yaw and pitch in degrees for the InWarp rows; run
    // decides which.
    float first;
    float second;
    // Stays 0 for rows without an explosion, whose adapters do not read it.
    int explosion;
    int duration;
};

int effectBinding(lua_State* state, const char* function, bool withExplosion,
                  void (*run)(const EffectArguments&))
{
    ScriptArguments a(state, function);
    // The explosion sits before the duration, so it shifts the duration from fifth to sixth place.
    // This list and the indexes read below have to change together.
    const bool valid = withExplosion ? a.check({kString, kString, kNumber, kNumber, kNumber, kNumber})
                                     : a.check({kString, kString, kNumber, kNumber, kNumber});
    if (!valid)
        return a.raiseError();
    EffectArguments e;
    e.group = a.toString(1);
    e.name = a.toString(2);
    e.first = a.toFloat(3);
    e.second = a.toFloat(4);
    e.explosion = withExplosion ? a.toInt(5) : 0;
    e.duration = a.toInt(withExplosion ? 6 : 5);
    return a.call([&] { run(e); });
}

// Name, two coordinates, and the point's time, or the circle's radius and
// duration.
int trajectoryBinding(lua_State* state, const char* function, bool circle,
                      void (*run)(const KaString&, float, float, uint32_t, int))
{
    ScriptArguments a(state, function);
    // A circle has its radius in fourth place and its duration in fifth; a point has its time in
    // fourth. The reads below follow the same choice.
    const bool valid = circle ? a.check({kString, kNumber, kNumber, kNumber, kNumber})
                              : a.check({kString, kNumber, kNumber, kNumber});
    if (!valid)
        return a.raiseError();
    const KaString name = a.toString(1);
    const float first = a.toFloat(2);
    const float second = a.toFloat(3);
    // Points pass a radius of 0, which their adapters ignore, so that both kinds share one run
    // signature.
    const uint32_t radius = circle ? a.toUnsigned(4) : 0u;
    const int time = a.toInt(circle ? 5 : 4);
    return a.call([&] { run(name, first, second, radius, time); });
}

// The default is a parameter because the two users differ: leaving the flag out means true for
// SetParticleEffectFixed and false for SetParticleEffectCentered.
int nameFlagBinding(lua_State* state, const char* function, bool byDefault, void (*run)(const KaString&, bool))
{
    ScriptArguments a(state, function);
    if (!a.check({kString, kOptionalBoolean}))
        return a.raiseError();
    const KaString name = a.toString(1);
    const bool flag = a.toBoolean(2, byDefault);
    return a.call([&] { run(name, flag); });
}

} // namespace

void SetNbParticles(uint8_t minimum, uint8_t maximum)
{
    // These are settings of the whole set and not of one named effect. Both are stored as given,
    // without being compared.
    particles().minimumParticles = minimum;
    particles().maximumParticles = maximum;
}

void AddParticleEffect(const KaString& group, const KaString& name, float x, float y, int duration)
{
    AddParticleExplosionEffect(group, name, x, y, 0, duration);
}

void AddParticleExplosionEffect(const KaString& group, const KaString& name, float x, float y, int explosion,
                                int duration)
{
    // The position is flat, with z at 0. The explosion is reinterpreted as unsigned, so a negative
    // one arrives as a very large number.
    particles().addParticleList(group, name, KaVector3f32(x, y, 0.0f), uint32_t(explosion), milliseconds(duration));
}

void AddParticleTrajectoryPoint(const KaString& name, float x, float y, int time)
{
    particles().addTrajectoryPoint(name, x, y, 0.0f, milliseconds(time));
}

void AddParticleTrajectoryCircle(const KaString& name, float x, float y, uint32_t radius, int duration)
{
    particles().addTrajectoryCircle(name, x, y, radius, milliseconds(duration));
}

void PlayParticleTrajectory(const KaString& group, const KaString& trajectory, int duration)
{
    // An unknown name must not make an empty trajectory that a later point
    // would extend; the set's lookup creates none.
    if (!particles().trajectory(trajectory))
        return;
    particles().playTrajectory(group, trajectory, milliseconds(duration));
}

void SetParticleEffectFixed(const KaString& name, bool fixed)
{
    particles().setFixed(name, fixed);
}

void SetParticleEffectCentered(const KaString& name, bool centered)
{
    particles().setCentered(name, centered);
}

void AddParticleEffectInWarp(const KaString& group, const KaString& name, float yaw, float pitch, int duration)
{
    AddParticleExplosionEffectInWarp(group, name, yaw, pitch, 0, duration);
}

void AddParticleExplosionEffectInWarp(const KaString& group, const KaString& name, float yaw, float pitch,
                                      int explosion, int duration)
{
    const WarpDirection d(yaw, pitch);
    const KaVector3f32 p = d.point();
    AddParticleExplosionEffect(group, name, p.x, p.y, explosion, duration);
    // Comes after the addition because the angles are kept by effects found by name; recorded
    // earlier, they would miss the effect just started.
    d.recordOn(name);
}

void AddParticleTrajectoryPointInWarp(const KaString& name, float yaw, float pitch, int time)
{
    const WarpDirection d(yaw, pitch);
    const KaVector3f32 p = d.point();
    AddParticleTrajectoryPoint(name, p.x, p.y, time);
    d.recordOn(name);
}

void AddParticleTrajectoryCircleInWarp(const KaString& name, float yaw, float pitch, uint32_t radius, int duration)
{
    const WarpDirection d(yaw, pitch);
    const KaVector3f32 p = d.point();
    // Only the centre comes from the direction; the radius is passed on unchanged, in the window
    // version's unit.
    AddParticleTrajectoryCircle(name, p.x, p.y, radius, duration);
    d.recordOn(name);
}

// ------------------------------------------------------------- bindings

namespace {

void plainEffect(const EffectArguments& e)
{
    AddParticleEffect(e.group, e.name, e.first, e.second, e.duration);
}

void explosionEffect(const EffectArguments& e)
{
    AddParticleExplosionEffect(e.group, e.name, e.first, e.second, e.explosion, e.duration);
}

void plainEffectInWarp(const EffectArguments& e)
{
    AddParticleEffectInWarp(e.group, e.name, e.first, e.second, e.duration);
}

void explosionEffectInWarp(const EffectArguments& e)
{
    AddParticleExplosionEffectInWarp(e.group, e.name, e.first, e.second, e.explosion, e.duration);
}

// Drops the unused radius so that the function fits trajectoryBinding. The circle functions
// already have that signature and are passed without an adapter.
void point(const KaString& name, float x, float y, uint32_t, int time)
{
    AddParticleTrajectoryPoint(name, x, y, time);
}

void pointInWarp(const KaString& name, float yaw, float pitch, uint32_t, int time)
{
    AddParticleTrajectoryPointInWarp(name, yaw, pitch, time);
}

} // namespace

int SetNbParticlesBinding(lua_State* state)
{
    ScriptArguments a(state, "SetNbParticles");
    if (!a.check({kNumber, kNumber}))
        return a.raiseError();
    // The numbers are cut to bytes inside the call, while the argument reader is still alive.
    return a.call([&] { SetNbParticles(a.toByte(1), a.toByte(2)); });
}

int AddParticleEffectBinding(lua_State* state)
{
    return effectBinding(state, "AddParticleEffect", false, plainEffect);
}

int AddParticleExplosionEffectBinding(lua_State* state)
{
    return effectBinding(state, "AddParticleExplosionEffect", true, explosionEffect);
}

int AddParticleTrajectoryPointBinding(lua_State* state)
{
    return trajectoryBinding(state, "AddParticleTrajectoryPoint", false, point);
}

int AddParticleTrajectoryCircleBinding(lua_State* state)
{
    return trajectoryBinding(state, "AddParticleTrajectoryCircle", true, AddParticleTrajectoryCircle);
}

int PlayParticleTrajectoryBinding(lua_State* state)
{
    ScriptArguments a(state, "PlayParticleTrajectory");
    // The duration is required; there is no default that would mean the trajectory's own length.
    if (!a.check({kString, kString, kNumber}))
        return a.raiseError();
    const KaString group = a.toString(1);
    const KaString trajectory = a.toString(2);
    return a.call([&] { PlayParticleTrajectory(group, trajectory, a.toInt(3)); });
}

int SetParticleEffectFixedBinding(lua_State* state)
{
    // A script that names only the effect fixes it; it has to pass false to release it.
    return nameFlagBinding(state, "SetParticleEffectFixed", true, SetParticleEffectFixed);
}

int SetParticleEffectCenteredBinding(lua_State* state)
{
    return nameFlagBinding(state, "SetParticleEffectCentered", false, SetParticleEffectCentered);
}

int AddParticleEffectInWarpBinding(lua_State* state)
{
    return effectBinding(state, "AddParticleEffectInWarp", false, plainEffectInWarp);
}

int AddParticleExplosionEffectInWarpBinding(lua_State* state)
{
    return effectBinding(state, "AddParticleExplosionEffectInWarp", true, explosionEffectInWarp);
}

int AddParticleTrajectoryPointInWarpBinding(lua_State* state)
{
    return trajectoryBinding(state, "AddParticleTrajectoryPointInWarp", false, pointInWarp);
}

int AddParticleTrajectoryCircleInWarpBinding(lua_State* state)
{
    return trajectoryBinding(state, "AddParticleTrajectoryCircleInWarp", true, AddParticleTrajectoryCircleInWarp);
}
