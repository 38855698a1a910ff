#pragma once
// Particle effects: short bursts of small sprites around a screen point.
// A ParticleEffect is one owner's set of running effects, with the bounds
// of the particle count drawn for each effect it starts; a ParticleList is
// one running effect, a full-window layout that owns its particles; a
// Particle is one sprite of it. An effect placed in a panorama stores the
// panorama angles it belongs to, and its owner moves it to their
// projection every frame unless it is fixed.
//
// Here: the count bounds, the particle groups, the running effects and
// moving an effect. Starting effects and the particles' own lives come with
// the rest of the effects.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaMap.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"

// One sprite of an effect, a child of the main window; its list holds the
// pointer. With percent positioning, its position is the effect's point as
// a share of the window.
class Particle : public KaSpriteLayout
{
public:
    Particle();
    ~Particle() override;
};

class ParticleList : public KaLayout
{
public:
    // A full-window layout under the main window, fixed, not centred, at
    // the panorama angles (0, 0).
    explicit ParticleList(const KaString& name);
    // The particles are not deleted here (each goes when it dies); the
    // list leaves the main window.
    ~ParticleList() override;

    // Puts every particle on the window point, counted as the input
    // manager counts the pointer (pixels, y upwards; truncated), unless the
    // effect is fixed.
    void moveTo(const KaVector3f32& point);

    KaArray<Particle*> particles;
    KaString name;
    // True: the effect stays where it was placed.
    bool fixed;
    bool centred;
    // The panorama angles the effect follows, in the controller's
    // convention.
    float warpYaw;
    float warpPitch;
};

// Group name -> image paths (still images, or sprite animations when the
// path holds ".anim"), in document order.
typedef KaMap<KaString, KaArray<KaString>> ParticleGroups;

class ParticleEffect
{
public:
    // Reads the groups of "GUI/ParticleEffect.xml".
    ParticleEffect();
    // Forgets the running effects; it deletes none of them.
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

    // Each effect started afterwards draws its particle count between the
    // two.
    uint8_t minimumParticles;
    uint8_t maximumParticles;
    ParticleGroups groups;
    // In start order; each is deleted once it has finished.
    KaArray<ParticleList*> runningEffects;

private:
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;
};
