#include "ParticleEffect.h"

#include <tinyxml.h>

#include "core/KaXml.h"
#include "foundation/KaLog.h"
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

namespace {

const char* const kGroupsFile = "GUI/ParticleEffect.xml";
const char* const kLoadTag = "[ParticleEffect::Load]";

} // namespace

ParticleEffect::ParticleEffect() : minimumParticles(6), maximumParticles(20)
{
    loadGroups(kGroupsFile);
}

ParticleEffect::~ParticleEffect()
{
    runningEffects.clear();
    groups.clear();
}

bool ParticleEffect::loadGroups(const KaString& path)
{
    groups.clear();
    TiXmlDocument document;
    const bool parsed = KaXmlLoadFile(document, path, kLoadTag);
    KaXmlReleaseBuffer();
    if (!parsed)
        return false;
    const TiXmlElement* root = document.FirstChildElement("Particles");
    if (!root) {
        KaLog("%s file :%s error : no \"Particles\" element\n", kLoadTag, path.c_str());
        return false;
    }
    for (const TiXmlElement* group = root->FirstChildElement("Group"); group;
         group = group->NextSiblingElement("Group")) {
        const char* name = group->Attribute("name");
        const KaString groupName(name ? name : "");
        for (const TiXmlElement* particle = group->FirstChildElement("Particle"); particle;
             particle = particle->NextSiblingElement("Particle")) {
            const char* file = particle->Attribute("file");
            if (!file || !*file)
                continue;
            ParticleGroups::Iterator it = groups.find(groupName);
            if (it == groups.end()) {
                groups.pushBack(groupName, KaArray<KaString>());
                it = groups.last();
            }
            it.value().pushBack(KaString(file));
        }
    }
    return true;
}

const KaArray<KaString>* ParticleEffect::groupImages(const KaString& group) const
{
    const ParticleGroups::Iterator it = groups.find(group);
    if (it == groups.end())
        return nullptr;
    return &it.value();
}
