#include "ParticleEffect.h"

#include "foundation/KaMathUtil.h"
#include "ui/KaMainWindow.h"

Particle::Particle()
{
}

Particle::~Particle()
{
}

ParticleList::ParticleList(const KaString& listName)
    : name(listName), fixed(true), centred(false), warpYaw(0.0f), warpPitch(0.0f)
{
    setName(listName);
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    KaMainWindow::instance()->addChild(this);
}

ParticleList::~ParticleList()
{
    particles.clear();
    if (KaI3DObject2* window = parent())
        window->removeChild(this);
}

void ParticleList::moveTo(const KaVector3f32& point)
{
    if (fixed)
        return;
    // The point as a share of the list, from its lower-left corner: what
    // percent positions of the particles take.
    const KaVector3f32 local = mouseToLocal(KaVector2s32(KaTruncate(point.x), KaTruncate(point.y)));
    const KaVector3f32 s = size();
    if (!(s.x > 0.0f) || !(s.y > 0.0f))
        return;
    const KaVector3f32 relative((local.x + s.x * 0.5f) / s.x, (local.y + s.y * 0.5f) / s.y, 0.0f);
    for (unsigned int i = 0; i < particles.size(); ++i)
        particles[i]->setPosition(relative);
}

ParticleEffect::ParticleEffect() : minimumParticles(6), maximumParticles(20)
{
}

ParticleEffect::~ParticleEffect()
{
    runningEffects.clear();
}
