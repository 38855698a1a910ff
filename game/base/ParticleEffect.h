#pragma once
// Particle effects: short bursts of small sprites around a screen point.
// A ParticleEffect is one owner's set of running effects, with the bounds
// of the particle count drawn for each effect it starts; a ParticleList is
// one running effect, a full-window layout that owns its particles; a
// Particle is one sprite of it, which waits, fades in and out and, in an
// explosion, flies outwards. An effect placed in a panorama stores the
// panorama angles it belongs to, and its owner moves it to their
// projection every frame unless it is fixed. A ParticleTrajectory starts
// effects again and again along a timed path of window points.
//
// Times are milliseconds; positions given to the set are window pixels
// counted as the input manager counts the pointer (origin bottom-left, see
// KaLayout::mouseToLocal). The controller's projection of a direction
// counts from the top, so it hands the set (x, window height - y).
#include <cstdint>

#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaMap.h"
#include "foundation/KaObject.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"

// One sprite of an effect, a child of the main window; its list holds the
// pointer. With percent positioning, its position is the effect's point as
// a share of the window, shifted by the anchor times its own size.
class Particle : public KaSpriteLayout
{
public:
    // Hidden until its delay has passed; its timer runs from here.
    Particle(const KaString& image, const KaVector3f32& relativePoint, uint64_t lifetime);
    // Stops the frames, unloads the picture, drops its handlers and leaves
    // the main window.
    ~Particle() override;

    // Draws the start delay (a fifth to a twentieth of the lifetime) and,
    // when the particle flies, sets up its movement.
    void start();
    bool onDelayElapsed();
    bool onFadeFinished();
    bool onSpriteFinished();

    KaCurveAnim2<KaSpriteLayout, KaColor> fade;
    KaCurveAnim2<KaSpriteLayout, KaVector3f32> movement;
    KaSignal0Param deadSignal;
    KaTimer timer;
    uint64_t lifetime;
    KaVector3f32 targetAnchor;
    bool dead;
    // The picture is a sprite animation (".anim").
    bool animated;

private:
    // The ends of its own timer, fade and picture.
    KaConnections m_own;
};

class ParticleList : public KaLayout
{
public:
    // A full-window layout under the main window, fixed, not centred, at
    // the panorama angles (0, 0), with a particle count drawn evenly
    // between the two bounds (either order). Each particle takes one of the
    // images and lives the lifetime give or take up to a fifth; explosion
    // is how far the last particles fly, in pixels (0: they stay).
    ParticleList(const KaString& name, const KaArray<KaString>& images, const KaVector3f32& point,
                 uint64_t lifetime, uint8_t minimum, uint8_t maximum, uint32_t explosion);
    // The particles are not deleted here (each goes when it dies); the
    // list leaves the main window.
    ~ParticleList() override;

    // Puts every particle on the window point (truncated), unless the
    // effect is fixed.
    void moveTo(const KaVector3f32& point);
    // True puts every particle exactly on the point and keeps those that
    // have not started moving still; false changes nothing.
    void setCentered(bool centred);
    void spawnParticle();
    bool onParticleDead();
    // Queued for deletion and dropped from the list.
    void removeParticle(Particle* particle);

    // The window point as the particles' percent position.
    KaVector3f32 shareOf(const KaVector3f32& point);

    KaSignal0Param finishedSignal;
    KaArray<Particle*> particles;
    KaString name;
    // True: the effect stays where it was placed.
    bool fixed;
    bool centred;
    KaVector3f32 relativePoint;
    uint64_t lifetime;
    bool finished;
    uint32_t explosion;
    uint8_t particleCount;
    // The panorama angles the effect follows, in the controller's
    // convention.
    float warpYaw;
    float warpPitch;
    KaArray<KaString> images;
};

// One point of a trajectory: window pixels (z is 0) and its time: the
// delay before the first step for the first point, else the time it takes
// to get there from the point before.
struct ParticlePoint
{
    float x;
    float y;
    float z;
    uint64_t time;
};

class ParticleEffect;

// A named path along which its owner starts effects, about ten a segment,
// named after the trajectory and the step ("t0", "t1", ...). It deletes
// itself once the last point is reached.
class ParticleTrajectory : public KaObject
{
public:
    ParticleTrajectory(const KaString& name, ParticleEffect* owner);
    ~ParticleTrajectory() override;

    void addPoint(float x, float y, float z, uint64_t time);
    // Nothing with fewer than two points or while it plays.
    void play(const KaString& group);
    bool onStep();

    KaString name;
    KaString group;
    KaArray<ParticlePoint> points;
    bool centred;
    KaVector3f32 stepPosition;
    int32_t segmentIndex;
    KaTimer timer;
    ParticleEffect* owner;
    // Of the effects it starts.
    uint64_t lifetime;
    uint8_t stepCounter;
    bool playing;

private:
    ParticleTrajectory(const ParticleTrajectory&) = delete;
    ParticleTrajectory& operator=(const ParticleTrajectory&) = delete;

    KaConnections m_own;
};

// Group name -> image paths (still images, or sprite animations when the
// path holds ".anim"), in document order.
typedef KaMap<KaString, KaArray<KaString>> ParticleGroups;

class ParticleEffect
{
public:
    // Reads the groups of "GUI/ParticleEffect.xml".
    ParticleEffect();
    // Ends what still runs: the effects with their particles and the
    // trajectories are stopped, taken off the window and deleted, since
    // their handlers point here.
    ~ParticleEffect();

    // Replaces the group table by the groups of the file: each "Group"
    // element under the root "Particles" names a group, each of its
    // "Particle" elements adds its "file"; groups of the same name feed one
    // group and a group without a file is left out. A file that cannot be
    // read, or has no root, leaves the table empty (logged): every start
    // then does nothing. False in that case.
    bool loadGroups(const KaString& path);
    // The images of a group; null when the table has no such group.
    const KaArray<KaString>* groupImages(const KaString& group) const;

    // Starts an effect of the group at the window point (x and y used).
    // Nothing when the group is unknown (logged), when an effect of that
    // name runs, or when the count drawn is 0.
    void addParticleList(const KaString& group, const KaString& name, const KaVector3f32& point,
                         uint32_t explosion, uint64_t lifetime);
    void addParticleList(const KaString& group, const KaString& name, const KaVector3f32& point,
                         uint64_t lifetime);
    // A running effect of that name, or null.
    ParticleList* runningEffect(const KaString& name) const;

    void addTrajectoryPoint(const KaString& name, float x, float y, float z, uint64_t time);
    // Eleven points around the centre, from the rightmost one upwards and
    // back to it, a tenth of the duration apart.
    void addTrajectoryCircle(const KaString& name, float centreX, float centreY, uint32_t radius,
                             uint64_t duration);
    // The trajectory of that name, or null.
    ParticleTrajectory* trajectory(const KaString& name) const;
    // Sets the lifetime of the effects the trajectory starts and plays it;
    // an unknown name does nothing (logged).
    void playTrajectory(const KaString& group, const KaString& name, uint64_t lifetime);
    void removeTrajectory(const KaString& name);
    // Called by a trajectory that has reached its end.
    void forgetTrajectory(ParticleTrajectory* trajectory);

    // On every running effect of that name (and, for the centring, the
    // trajectory of that name).
    void setWarpAngles(const KaString& name, float yaw, float pitch);
    void setCentered(const KaString& name, bool centred);
    void setFixed(const KaString& name, bool fixed);

    bool onListFinished();

    // Each effect started afterwards draws its particle count between the
    // two.
    uint8_t minimumParticles;
    uint8_t maximumParticles;
    ParticleGroups groups;
    KaMap<KaString, ParticleTrajectory*> trajectories;
    // In start order; each is deleted once it has finished.
    KaArray<ParticleList*> runningEffects;

private:
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;
};
