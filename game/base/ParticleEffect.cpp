/*
 * Runs bursts of sprites from creation to deletion by timers and signals. The set looks up a
 * group's images and creates a list, which spawns its particles at once; each particle waits for
 * its alarm, plays its fade and signals its death. The list drops dead particles and, once empty,
 * signals the set, which drops the list in turn. These signals carry no sender, so the receiver
 * searches for the dead or finished flag, which must be set before the call. A trajectory feeds
 * the same path, asking the set for a new list at each step.
 */
#include "ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <tinyxml.h>

#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "foundation/KaPath.h"
#include "platform/KaRand.h"
#include "ui/KaMainWindow.h"

namespace {

// Single precision, as the spread and circle angles were tuned with it.
const float kDegree = 3.1415927f / 180.0f;
const unsigned int kGeneratorSpan = KA_RAND_MAX + 1u;

// An even draw from lo to hi, both included (either order), from the
// engine's generator: exactly even when the span divides 32768, within
// one part in 128 for spans up to 256.
int drawBetween(int lo, int hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    // Scaling the draw keeps it within the bounds: for 6 to 20 the span is 15, and a draw of 16384
    // out of 32768 gives 6 + 7 = 13.
    const uint64_t span = uint64_t(hi - lo) + 1u;
    return lo + int(uint64_t(kaRand()) * span / kGeneratorSpan);
}

// Heads or tails.
bool drawCoin()
{
    return kaRand() < int(kGeneratorSpan / 2);
}

KaArray<float> curveOf(std::initializer_list<float> values)
{
    KaArray<float> curve;
    for (float v : values)
        curve.pushBack(v);
    return curve;
}

bool differs(const KaVector3f32& a, const KaVector3f32& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

} // namespace

Particle::Particle(const KaString& image, const KaVector3f32& relativePoint, uint64_t particleLifetime)
    : lifetime(particleLifetime), targetAnchor(0.0f, 0.0f, 0.0f), dead(false), animated(false)
{
    setRatioMode(PanScan);
    setRatio(16.0f / 9.0f);
    setPositionType(Percent);
    setPosition(KaVector3f32(relativePoint.x, relativePoint.y, 0.0f));
    setVisible(false);
    const KaPath path(image.c_str());
    load(path);
    animated = path.find(".anim");
    m_own.add(surface->frameAnimation.onFinished, this, &Particle::onSpriteFinished, 0.0f);

    // The picture's own colour is kept and only the alpha moves, between 0 and 200, so a particle
    // never becomes fully opaque. The curve returns to 0, which makes the fade end invisible
    // although its end value is 200.
    const KaColor colour = color();
    fade.startValue = KaColor(colour.r, colour.g, colour.b, 0);
    fade.endValue = KaColor(colour.r, colour.g, colour.b, 200);
    fade.duration = float(lifetime);
    fade.setCurve(curveOf({0.0f, 1.0f, 0.95f, 0.7f, 0.0f}));
    fade.target = this;
    fade.setter = &KaSpriteLayout::setColor;
    movement.target = this;
    movement.setter = &KaLayout::setAnchor;

    KaMainWindow::instance()->addChild(this);
    // The timer runs from here, but no alarm is set before start().
    timer.start();
    m_own.add(timer.onAlarm, this, &Particle::onDelayElapsed, 0.0f);
    m_own.add(fade.onFinished, this, &Particle::onFadeFinished, 0.0f);
}

Particle::~Particle()
{
    if (animated)
        stop();
    unload();
    // The handlers are dropped before the movement, fade and timer are stopped, so nothing
    // signalled while stopping can reach a particle that is being destroyed.
    m_own.clear();
    movement.stop();
    fade.stop();
    timer.stop();
    if (KaI3DObject2* window = parent())
        window->removeChild(this);
}

void Particle::start()
{
    // A fifth, tenth, fifteenth or twentieth of the lifetime.
    const uint64_t k = uint64_t(kaRand()) * 4u / kGeneratorSpan;
    // k is 0 to 3, so a lifetime of 500 ms waits 100, 50, 33 or 25 ms. The varied delays keep the
    // particles of one burst from all appearing together.
    const uint64_t delay = lifetime / (5u * (k + 1u));
    // Both anchors must be set before start() is called, since their difference decides whether
    // the particle flies. The flight takes half the lifetime; the fifth of the nine fade values,
    // 4/8 of the way along, is the first to be back at 0.
    if (differs(targetAnchor, anchor())) {
        movement.startValue = anchor();
        movement.endValue = targetAnchor;
        movement.duration = float(double(lifetime) * 0.5);
        movement.setCurve(curveOf({0.0f, 0.5f, 0.75f, 0.95f, 1.0f}));
        // Faded out at half the lifetime, when the flight ends.
        fade.setCurve(curveOf({0.0f, 1.0f, 0.95f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    }
    // The alarm takes microseconds, the delay is in milliseconds.
    timer.setAlarm(delay * 1000u);
}

bool Particle::onDelayElapsed()
{
    fade.play();
    // A fade of no length ends at once: the particle is already dead.
    if (dead)
        return false;
    // Compared again because setCentered() may have made the two anchors equal since start(); the
    // movement prepared there is then not played.
    if (differs(targetAnchor, anchor()))
        movement.play();
    setVisible(true);
    if (animated)
        play();
    return false;
}

// A sprite animation that ends before the fade only hides the particle. Its death still waits for
// the fade, so the list keeps it until then.
bool Particle::onSpriteFinished()
{
    setVisible(false);
    return false;
}

bool Particle::onFadeFinished()
{
    movement.stop();
    // Set before the signal, because ParticleList::onParticleDead() finds the particle by this
    // flag.
    dead = true;
    setVisible(false);
    deadSignal.call();
    return false;
}

ParticleList::ParticleList(const KaString& listName, const KaArray<KaString>& groupImages,
                           const KaVector3f32& point, uint64_t baseLifetime, uint8_t minimum, uint8_t maximum,
                           uint32_t explosionDistance)
    : name(listName),
      fixed(true),
      centred(false),
      relativePoint(0.0f, 0.0f, 0.0f),
      lifetime(baseLifetime),
      finished(false),
      // A negative distance from a script would send the particles miles
      // off: it counts as none.
      explosion((explosionDistance & 0x80000000u) ? 0u : explosionDistance),
      particleCount(0),
      warpYaw(0.0f),
      warpPitch(0.0f),
      images(groupImages)
{
    setName(listName);
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    KaMainWindow::instance()->addChild(this);
    // Needs the layout's size, so it comes after the sizing and the attachment to the window, and
    // before the spawning, which hands the result to each particle.
    relativePoint = shareOf(point);
    particleCount = uint8_t(drawBetween(minimum, maximum));
    // spawnParticle() takes an index modulo the number of images, which must not be 0. A count of
    // 0 also tells addParticleList() to discard the list.
    if (images.size() == 0)
        particleCount = 0;
    for (unsigned int i = 0; i < particleCount; ++i)
        spawnParticle();
    finished = false;
}

ParticleList::~ParticleList()
{
    particles.clear();
    if (KaI3DObject2* window = parent())
        window->removeChild(this);
}

KaVector3f32 ParticleList::shareOf(const KaVector3f32& point)
{
    // The local point is counted from the layout's centre, hence the added half: in a width of
    // 1000, a local x of 250 gives 0.75. A layout without a size gives the middle instead of a
    // division by zero.
    const KaVector3f32 local = mouseToLocal(KaVector2s32(KaTruncate(point.x), KaTruncate(point.y)));
    const KaVector3f32 s = size();
    if (!(s.x > 0.0f) || !(s.y > 0.0f))
        return KaVector3f32(0.5f, 0.5f, 0.0f);
    return KaVector3f32((local.x + s.x * 0.5f) / s.x, (local.y + s.y * 0.5f) / s.y, 0.0f);
}

void ParticleList::spawnParticle()
{
    // Up to a fifth shorter or longer, with even odds.
    const uint64_t delta = lifetime * uint64_t(drawBetween(0, 20)) / 100u;
    const uint64_t particleLifetime = drawCoin() ? lifetime - delta : lifetime + delta;

    const unsigned int n = images.size();
    // The modulo keeps the index inside the array whatever the draw; the mask means that only the
    // first 256 images can be chosen.
    const unsigned int index = (unsigned int)(KaRandomInt(0, n) & 0xff) % n;
    Particle* particle = new Particle(images[index], relativePoint, particleLifetime);

    // The starting anchor scatters the particles around the point in tenths of their own size.
    const float ax = float(KaRandomInt(0, 10)) / 10.0f;
    const float ay = float(KaRandomInt(0, 10)) / 10.0f;
    KaVector3f32 target(ax, ay, 0.0f);
    const float width = particle->size().x;
    if (explosion != 0 && width > 0.0f) {
        // The later particles fly farther, each outwards on both axes.
        const float r = float(particles.size()) / float(particleCount) * float(explosion) / width;
        const float theta = float(KaRandomInt(0, 360)) * kDegree;
        const float dx = std::fabs(std::cos(theta)) * r;
        const float dy = std::fabs(std::sin(theta)) * r;
        // The side of the middle on which the particle starts decides its direction, so the cosine
        // and sine are used without their signs. A start at exactly 0.5 goes to the lower side.
        target.x = ax > 0.5f ? ax + dx : ax - dx;
        target.y = ay > 0.5f ? ay + dy : ay - dy;
    }
    particle->targetAnchor = target;
    particle->setAnchor(KaVector3f32(ax, ay, 0.0f));
    particle->deadSignal.add(this, &ParticleList::onParticleDead, 0.0f);
    particle->start();
    particles.pushBack(particle);
}

void ParticleList::moveTo(const KaVector3f32& point)
{
    if (fixed)
        return;
    const KaVector3f32 share = shareOf(point);
    // Only the position changes. The anchor is left alone, so an explosion goes on around the new
    // point.
    for (unsigned int i = 0; i < particles.size(); ++i)
        particles[i]->setPosition(share);
}

void ParticleList::setCentered(bool centre)
{
    if (!centre)
        return;
    centred = true;
    const KaVector3f32 middle(0.5f, 0.5f, 0.0f);
    for (unsigned int i = 0; i < particles.size(); ++i) {
        // Setting both anchors leaves onDelayElapsed() no difference to animate. A movement
        // already playing has its own start and end values and goes on setting the anchor.
        particles[i]->setAnchor(middle);
        particles[i]->targetAnchor = middle;
    }
}

bool ParticleList::onParticleDead()
{
    // A copy, since removeParticle() shortens the array during the loop.
    const KaArray<Particle*> all = particles;
    for (unsigned int i = 0; i < all.size(); ++i) {
        Particle* particle = all[i];
        if (!particle->dead)
            continue;
        particle->deadSignal.remove(this, &ParticleList::onParticleDead, 0.0f);
        removeParticle(particle);
    }
    // All particles are spawned in the constructor, so an empty array means the end. The flag goes
    // up before the signal, for onListFinished() to find, and keeps the signal from being sent
    // twice.
    if (particles.size() == 0 && !finished) {
        finished = true;
        finishedSignal.call();
    }
    return false;
}

void ParticleList::removeParticle(Particle* particle)
{
    // Deferred because the particle is still inside its own fade handler, which called this
    // through deadSignal.
    particle->deleteLater();
    particles.remove(particle);
}

ParticleTrajectory::ParticleTrajectory(const KaString& trajectoryName, ParticleEffect* set)
    : name(trajectoryName),
      centred(false),
      stepPosition(0.0f, 0.0f, 0.0f),
      segmentIndex(0),
      owner(set),
      lifetime(500),
      stepCounter(0),
      playing(false)
{
    timer.start();
    m_own.add(timer.onAlarm, this, &ParticleTrajectory::onStep, 0.0f);
}

ParticleTrajectory::~ParticleTrajectory()
{
    m_own.clear();
    timer.stop();
    points.clear();
}

void ParticleTrajectory::addPoint(float x, float y, float z, uint64_t time)
{
    ParticlePoint point;
    point.x = x;
    point.y = y;
    point.z = z;
    point.time = time;
    points.pushBack(point);
}

void ParticleTrajectory::play(const KaString& effectGroup)
{
    // A segment needs two points. A second call during play is ignored, so it neither restarts the
    // path nor changes the group.
    if (points.size() < 2 || playing)
        return;
    group = effectGroup;
    playing = true;
    segmentIndex = 0;
    stepPosition = KaVector3f32(points[0].x, points[0].y, points[0].z);
    timer.setAlarm(points[0].time * 1000u);
}

// Each call moves a tenth of the current segment, starts one effect there and sets the alarm for
// the next call, until the last point ends the chain.
bool ParticleTrajectory::onStep()
{
    const unsigned int i = unsigned(segmentIndex);
    if (i + 1 >= points.size())
        return false;
    const ParticlePoint p = points[i];
    const ParticlePoint q = points[i + 1];
    KaVector3f32 n(stepPosition.x + (q.x - p.x) / 10.0f, stepPosition.y + (q.y - p.y) / 10.0f,
                   stepPosition.z + (q.z - p.z) / 10.0f);
    // Within a tenth of the segment on both axes counts as arrived. From x = 0 to 100 the steps
    // are 10, 20 and so on; at 90 the test holds and the position snaps to 100, so rounding errors
    // don't carry into the next segment. The counter bounds the number of steps if the test should
    // fail; z is not tested.
    const bool reached = (std::fabs(n.x - q.x) <= std::fabs(q.x - p.x) / 10.0f &&
                          std::fabs(n.y - q.y) <= std::fabs(q.y - p.y) / 10.0f) ||
                         stepCounter > 10;
    if (reached) {
        n = KaVector3f32(q.x, q.y, q.z);
        stepCounter = 0;
    }

    KaString effectName;
    // The counter has already been reset when a point is reached, so that step's effect is named
    // with 0 again. A name whose effect is still running starts nothing.
    effectName.format("%s%d", name.c_str(), int(stepCounter));
    owner->addParticleList(group, effectName, n, 0u, lifetime);
    if (centred)
        owner->setCentered(effectName, true);

    if (reached) {
        // With three points the segments are 0 and 1, and reaching the end of segment 1 finishes
        // the path. The owner must forget the pointer before the deletion, which is deferred
        // because this runs inside the timer's handler.
        if (segmentIndex >= int32_t(points.size()) - 2) {
            points.clear();
            playing = false;
            owner->forgetTrajectory(this);
            deleteLater();
            return false;
        }
        ++segmentIndex;
    }
    stepPosition = n;
    // A tenth of the segment's time, in microseconds: 200 ms gives 20000. After a reached point
    // the index has already moved on, so the next segment's time applies.
    timer.setAlarm(points[unsigned(segmentIndex) + 1].time * 100u);
    ++stepCounter;
    return false;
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
    // What still runs points back here: it goes with the set.
    const KaArray<ParticleList*> effects = runningEffects;
    runningEffects.clear();
    for (unsigned int i = 0; i < effects.size(); ++i) {
        ParticleList* effect = effects[i];
        effect->finishedSignal.remove(this, &ParticleEffect::onListFinished, 0.0f);
        const KaArray<Particle*> particles = effect->particles;
        for (unsigned int k = 0; k < particles.size(); ++k) {
            particles[k]->deadSignal.remove(effect, &ParticleList::onParticleDead, 0.0f);
            delete particles[k];
        }
        delete effect;
    }
    // The pointers are gathered first so that the map is already empty when the trajectories are
    // deleted.
    KaArray<ParticleTrajectory*> paths;
    for (KaMap<KaString, ParticleTrajectory*>::Iterator it = trajectories.begin(); it != trajectories.end(); ++it)
        paths.pushBack(it.value());
    trajectories.clear();
    for (unsigned int i = 0; i < paths.size(); ++i)
        delete paths[i];
    groups.clear();
}

bool ParticleEffect::loadGroups(const KaString& path)
{
    groups.clear();
    TiXmlDocument document;
    const bool parsed = KaXmlLoadFile(document, path, kLoadTag);
    // Released on both outcomes, before the early return.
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
            // The group is created by its first usable file, so a group without one never enters
            // the table. A repeated name finds the existing entry and extends it.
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
    // Points into the table, so it must not be kept across loadGroups(), which clears it.
    return &it.value();
}

ParticleList* ParticleEffect::runningEffect(const KaString& name) const
{
    for (unsigned int i = 0; i < runningEffects.size(); ++i)
        if (runningEffects[i]->name == name)
            return runningEffects[i];
    return nullptr;
}

void ParticleEffect::addParticleList(const KaString& group, const KaString& name, const KaVector3f32& point,
                                     uint32_t explosion, uint64_t lifetime)
{
    // An empty table returns silently, so a failed load is not logged again at every start. A
    // running effect keeps its name until it has finished.
    if (groups.size() == 0 || runningEffect(name))
        return;
    const KaArray<KaString>* images = groupImages(group);
    if (!images) {
        KaLog("[ParticleEffect] addParticleList - no group \"%s\" for \"%s\"\n", group.c_str(), name.c_str());
        return;
    }
    ParticleList* effect =
        new ParticleList(name, *images, point, lifetime, minimumParticles, maximumParticles, explosion);
    // Without particles it would never finish: the name stays free.
    if (effect->particleCount == 0) {
        delete effect;
        return;
    }
    effect->finishedSignal.add(this, &ParticleEffect::onListFinished, 0.0f);
    runningEffects.pushBack(effect);
}

void ParticleEffect::addParticleList(const KaString& group, const KaString& name, const KaVector3f32& point,
                                     uint64_t lifetime)
{
    addParticleList(group, name, point, 0u, lifetime);
}

bool ParticleEffect::onListFinished()
{
    // The same pattern as in onParticleDead(): a copy to loop over, a search by flag, and a
    // deferred deletion because the list is still sending its signal.
    const KaArray<ParticleList*> effects = runningEffects;
    for (unsigned int i = 0; i < effects.size(); ++i) {
        ParticleList* effect = effects[i];
        if (!effect->finished)
            continue;
        effect->finishedSignal.remove(this, &ParticleEffect::onListFinished, 0.0f);
        effect->deleteLater();
        runningEffects.remove(effect);
    }
    return false;
}

ParticleTrajectory* ParticleEffect::trajectory(const KaString& name) const
{
    const KaMap<KaString, ParticleTrajectory*>::Iterator it = trajectories.find(name);
    return it == trajectories.end() ? nullptr : it.value();
}

// The first point of an unknown name creates the trajectory. Points added during play extend the
// path, since each step reads the array's current size.
void ParticleEffect::addTrajectoryPoint(const KaString& name, float x, float y, float z, uint64_t time)
{
    ParticleTrajectory* path = trajectory(name);
    if (!path) {
        path = new ParticleTrajectory(name, this);
        trajectories.pushBack(name, path);
    }
    path->addPoint(x, y, z, time);
}

void ParticleEffect::addTrajectoryCircle(const KaString& name, float centreX, float centreY, uint32_t radius,
                                         uint64_t duration)
{
    const float r = float(radius);
    // Each point gets a tenth of the duration; for the first one it is the delay before the start.
    const uint64_t step = duration / 10u;
    for (int f = 0; f <= 10; ++f) {
        // Ten steps of -36 degrees close the circle, so the last point falls on the first. Around
        // (400, 300) with radius 100 the path starts at (500, 300) and goes on to about (481,
        // 241), towards smaller y. A second call with the same name appends another round.
        const float angle = float(f * -36) * kDegree;
        addTrajectoryPoint(name, std::cos(angle) * r + centreX, std::sin(angle) * r + centreY, 0.0f, step);
    }
}

void ParticleEffect::playTrajectory(const KaString& group, const KaString& name, uint64_t lifetime)
{
    ParticleTrajectory* path = trajectory(name);
    if (!path) {
        KaLog("[ParticleEffect] playTrajectory - no trajectory \"%s\"\n", name.c_str());
        return;
    }
    // Set even when the trajectory is already playing, in which case its remaining effects take
    // the new lifetime.
    path->lifetime = lifetime;
    path->play(group);
}

// Effects the trajectory has already started belong to the set and run to their end; the name can
// be used for a new path at once.
void ParticleEffect::removeTrajectory(const KaString& name)
{
    const KaMap<KaString, ParticleTrajectory*>::Iterator it = trajectories.find(name);
    if (it == trajectories.end())
        return;
    // No step between now and the deletion.
    it.value()->timer.clearAlarm();
    it.value()->deleteLater();
    trajectories.erase(it);
}

void ParticleEffect::forgetTrajectory(ParticleTrajectory* path)
{
    for (KaMap<KaString, ParticleTrajectory*>::Iterator it = trajectories.begin(); it != trajectories.end(); ++it) {
        if (it.value() == path) {
            // The loop must end here, as the iterator's entry is gone. The trajectory deletes
            // itself afterwards.
            trajectories.erase(it);
            return;
        }
    }
}

// Only stores the angles; moving the effect to their projection is left to the owner, through
// moveTo().
void ParticleEffect::setWarpAngles(const KaString& name, float yaw, float pitch)
{
    for (unsigned int i = 0; i < runningEffects.size(); ++i) {
        if (runningEffects[i]->name == name) {
            runningEffects[i]->warpYaw = yaw;
            runningEffects[i]->warpPitch = pitch;
        }
    }
}

void ParticleEffect::setCentered(const KaString& name, bool centred)
{
    for (unsigned int i = 0; i < runningEffects.size(); ++i)
        if (runningEffects[i]->name == name)
            runningEffects[i]->setCentered(centred);
    // Here false does count: it stops the trajectory from centring its later effects, while the
    // lists above ignore it.
    if (ParticleTrajectory* path = trajectory(name))
        path->centred = centred;
}

// A new list starts fixed, so moveTo() has no effect on it until false is set here, after the
// start.
void ParticleEffect::setFixed(const KaString& name, bool fixed)
{
    for (unsigned int i = 0; i < runningEffects.size(); ++i)
        if (runningEffects[i]->name == name)
            runningEffects[i]->fixed = fixed;
}
