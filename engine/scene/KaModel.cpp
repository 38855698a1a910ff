/*
 * Poses a skeleton and deforms its meshes on the processor, and draws them in a separate step. In
 * update, bone transforms come from the current animation or the rest pose, pass through the
 * running animation fades and are chained parent to child into boneMatrices; weight sets mix these
 * into blendedMatrices. The meshes are skinned from both lists, then mesh fades pull the deformed
 * vertices towards a target mesh. Fades are owned through raw pointers and deleted when they
 * finish or the model is cleared. Without an update before draw, the meshes show their previous
 * pose.
 */
#include "KaModel.h"

#include <cmath>
#include <cstring>

#include <GL/gl.h>

#include "foundation/KaLog.h"
#include "render/KaRenderer.h"

namespace {

// diag(-1, 1, 1, 1): the skeleton's x axis is mirrored into the engine's.
KaMatrix4x4 mirrorX()
{
    KaMatrix4x4 c;
    // A new matrix is the identity, so one element is enough. Applied twice the mirror cancels
    // itself, which update relies on.
    c.m[0] = -1.0f;
    return c;
}

KaMatrix4x4 zeroMatrix()
{
    KaMatrix4x4 z;
    std::memset(z.m, 0, sizeof z.m);
    return z;
}

// Elapsed seconds over the duration, unclamped; complete at once without a
// positive duration.
float rawProgress(const KaTimer& timer, float duration)
{
    if (!(duration > 0.0f))
        return 1.0f;
    // The timer counts microseconds: 500000 elapsed over a duration of 2 gives 0.25.
    return float(timer.timeElapsed() / 1000000.0 / double(duration));
}

bool contains(const KaString& text, const KaString& part)
{
    const unsigned n = text.length();
    const unsigned m = part.length();
    if (m > n)
        return false;
    // The bound admits the last possible start: "arm" is found in "forearm" at i = 4, where 4 + 3
    // equals 7. An empty part matches at once.
    for (unsigned i = 0; i + m <= n; ++i)
        if (std::memcmp(text.c_str() + i, part.c_str(), m) == 0)
            return true;
    return false;
}

} // namespace

float KaModel::meshBlender::progress() const
{
    const float p = rawProgress(timer, duration);
    return p < 1.0f ? p : 1.0f;
}

float KaModel::bonesBlender::progress() const
{
    const float p = rawProgress(timer, duration);
    return p < 1.0f ? p : 1.0f;
}

KaModel::KaModel()
    : drawNormals(false),
      useStoredRootMatrix(false),
      lightMaterials(false),
      flags(0),
      animation(&KaObject::deleteLater),
      vertexAnimation(&KaObject::deleteLater)
{
}

KaModel::~KaModel()
{
    clear();
}

// Both animations, the flags, the root rotation and the matrix callbacks survive this call.
void KaModel::clear()
{
    weights.clear();
    blendedMatrices.clear();
    meshes.clear();
    bones.clear();
    boneMatrices.clear();
    bindMatrices.clear();
    for (unsigned i = 0; i < meshBlenders.size(); ++i)
        delete meshBlenders[i];
    meshBlenders.clear();
    for (unsigned i = 0; i < bonesBlenders.size(); ++i)
        delete bonesBlenders[i];
    bonesBlenders.clear();
}

void KaModel::resetAnimations()
{
    drawNormals = false;
    animation = nullptr;
    vertexAnimation = nullptr;
    flags = 0;
    useStoredRootMatrix = false;
}

KaTRS KaModel::boneTRS(uint32_t boneIndex, const KaIntrusivePtr<KaModelAnimation>& from) const
{
    if (boneIndex >= bones.size())
        return KaTRS();
    const bone& b = bones[boneIndex];
    if (from) {
        // Bones are matched by name, so an animation may list them in another order or lack some.
        // The lookup is a linear search, repeated per bone and per animation in update.
        const uint32_t index = from->findBone(b.name);
        if (index != KaModelAnimation::noBone)
            return from->getTRS(uint32_t(from->currentFrame), index);
    }
    return b.trs;
}

KaMatrix4x4 KaModel::blendedMatrix(uint32_t k) const
{
    KaMatrix4x4 sum = zeroMatrix();
    if (k >= weights.size())
        return sum;
    const KaArray<weightElement>& set = weights[k];
    for (unsigned i = 0; i < set.size(); ++i) {
        const weightElement& e = set[i];
        // Weights 0.75 and 0.25 give three quarters of one matrix plus a quarter of the other.
        // Weights totalling 0.9 leave the sum short, and an index beyond the matrices adds
        // nothing.
        if (e.boneIndex < boneMatrices.size())
            sum += boneMatrices[e.boneIndex] * e.weight;
    }
    return sum;
}

bool KaModel::blendToAnimation(const KaIntrusivePtr<KaModelAnimation>& to, float duration)
{
    if (!to)
        return false;
    bonesBlender* b = new bonesBlender();
    // Set before the reference is taken, so releasing it when the fade ends goes through deferred
    // deletion too.
    b->animation.setReleaseFunction(&KaObject::deleteLater);
    b->animation = to;
    b->duration = duration;
    b->timer.start();
    bonesBlenders.pushBack(b);
    return true;
}

bool KaModel::blendToMesh(const KaString& name, int targetMeshIndex, float duration)
{
    if (targetMeshIndex < 0 || unsigned(targetMeshIndex) >= meshes.size()) {
        KaLog("[KaModel::blendToMesh] No mesh %d to blend into.\n", targetMeshIndex);
        return false;
    }
    meshBlender* b = new meshBlender();
    b->name = name;
    // Kept as an index because the mesh array can change during the fade; runMeshBlenders checks
    // it again.
    b->targetMeshIndex = targetMeshIndex;
    b->duration = duration;
    b->timer.start();
    meshBlenders.pushBack(b);
    return true;
}

bool KaModel::animatesMesh(KaMesh& mesh)
{
    return vertexAnimation && vertexAnimation->name == mesh.name();
}

void KaModel::update()
{
    const unsigned meshCount = meshes.size();
    if (bones.size() == 0) {
        for (unsigned i = 0; i < meshCount; ++i) {
            KaMesh& m = meshes[i];
            if (animatesMesh(m))
                m.applyVertexAnimation(vertexAnimation);
            else
                m.applySkinning(nullptr, nullptr);
        }
        return;
    }

    const unsigned boneCount = bones.size();
    boneMatrices.resize(boneCount);
    blendedMatrices.resize(weights.size());
    const KaMatrix4x4 c = mirrorX();
    const KaMatrix4x4 r = rootRotation.toMatrix();
    // Taken after the resize, which may move the storage. Nothing, callbacks included, may resize
    // boneMatrices while this pointer is in use.
    KaMatrix4x4* matrices = boneMatrices.data();
    const bool callbacks = boneMatrixCallbacks.size() != 0;

    for (unsigned i = 0; i < boneCount; ++i) {
        KaTRS t = boneTRS(i, animation);
        // Running fades apply in starting order, each from the result so far: with p of 0.5 and
        // then 0.2, the pose is 80 percent the half-way mix and 20 percent the second target.
        for (unsigned j = 0; j < bonesBlenders.size();) {
            bonesBlender* b = bonesBlenders[j];
            const float p = rawProgress(b->timer, b->duration);
            if (p < 1.0f) {
                t = KaTRS::interpolate(t, boneTRS(i, b->animation), p);
                ++j;
                continue;
            }
            // A finished fade hands its animation over before it is deleted. The pose is then read
            // afresh, dropping what earlier fades added, and j stays because the next blender
            // takes this slot.
            animation = b->animation;
            bonesBlenders.remove(j);
            delete b;
            t = boneTRS(i, animation);
        }

        KaMatrix4x4 local;
        if (useStoredRootMatrix) {
            // This mirror cancels the one applied to world below, so a root bone 0 ends as
            // storedRootMatrix * r. Clearing the flag limits it to the first bone.
            local = c * storedRootMatrix;
            useStoredRootMatrix = false;
        } else {
            local = t.matrix();
        }
        // Parents precede their children, so matrices[parent] is already this frame's. It was
        // stored mirrored, and multiplying by c again undoes that.
        const uint16_t parent = bones[i].parent;
        KaMatrix4x4 world;
        // A parent outside the skeleton counts as none.
        if (parent == noParent || boneCount < 2 || parent >= boneCount)
            world = local * r;
        else
            world = (c * matrices[parent]) * local;
        matrices[i] = c * world;
        if (callbacks)
            boneMatrixCallbacks.call(bones[i].name, matrices[i]);
    }

    // A separate pass, because children are built from their parent's matrix without its bind
    // matrix; merging the loops would carry bind matrices down the chain.
    const unsigned bindCount = bindMatrices.size() < boneCount ? bindMatrices.size() : boneCount;
    for (unsigned i = 0; i < bindCount; ++i)
        matrices[i] = matrices[i] * bindMatrices[i];

    const bool modelSkinning = (flags & 1u) != 0;
    if (!modelSkinning) {
        KaMatrix4x4* blended = blendedMatrices.data();
        for (unsigned k = 0; k < weights.size(); ++k)
            blended[k] = blendedMatrix(k);
    }

    for (unsigned i = 0; i < meshCount; ++i) {
        KaMesh& m = meshes[i];
        if (!m.visible())
            continue;
        if (!modelSkinning || boneCount < 2) {
            if (animatesMesh(m))
                m.applyVertexAnimation(vertexAnimation);
            else
                m.applySkinning(&boneMatrices, &blendedMatrices);
        } else {
            skinOnModel(m);
        }
        runMeshBlenders(m);
    }
}

void KaModel::skinOnModel(KaMesh& m)
{
    const unsigned vertexCount = m.vertices.size;
    m.updatedVertices.resize(vertexCount);
    m.updatedNormals.resize(vertexCount);

    const bool animated = animatesMesh(m);
    unsigned held = 0;
    const KaVector3f32* animatedPositions = nullptr;
    if (animated) {
        const KaArray<KaVector3f32>& positions = vertexAnimation->verticesAtCurrentTime();
        held = positions.size();
        animatedPositions = positions.data();
    }

    const unsigned boneCount = boneMatrices.size();
    const KaMatrix4x4* matrices = boneMatrices.data();
    for (unsigned v = 0; v < vertexCount; ++v) {
        const bool fromAnimation = v < held;
        const KaVector3f32 source = fromAnimation ? animatedPositions[v] : m.vertices.data[v];
        const KaVector3f32 normal = v < m.normals.size ? m.normals.data[v] : KaVector3f32();
        // Matrix indices count bones first, then weight sets: with 20 bones, 7 means bone 7 and 23
        // means weight set 3. A vertex without an index follows bone 0.
        const unsigned k = v < m.matrixIndices.size ? m.matrixIndices.data[v] : 0;
        KaVector3f32 position;
        KaVector3f32 n;
        if (k < boneCount) {
            position = fromAnimation ? source : matrices[k] * source;
            n = matrices[k].transformDirection(normal);
        } else if (k - boneCount < weights.size()) {
            const KaArray<weightElement>& set = weights[k - boneCount];
            for (unsigned e = 0; e < set.size(); ++e) {
                const weightElement& w = set[e];
                if (w.boneIndex >= boneCount)
                    continue;
                position += (matrices[w.boneIndex] * source) * w.weight;
                n += matrices[w.boneIndex].transformDirection(normal) * w.weight;
            }
        } else {
            // An index beyond the bones and weight sets stays where it is.
            position = source;
            n = normal;
        }
        m.updatedVertices.data[v] = position;
        m.updatedNormals.data[v] = n.normalize();
    }
}

void KaModel::runMeshBlenders(KaMesh& m)
{
    const KaString name = m.name();
    if (name.length() == 0)
        return;
    for (unsigned j = 0; j < meshBlenders.size();) {
        meshBlender* b = meshBlenders[j];
        if (!contains(name, b->name)) {
            ++j;
            continue;
        }
        // The meshes may have changed since the blend started.
        if (b->targetMeshIndex < 0 || unsigned(b->targetMeshIndex) >= meshes.size()) {
            KaLog("[KaModel::update] Mesh blender without mesh %d dropped.\n", b->targetMeshIndex);
            meshBlenders.remove(j);
            delete b;
            continue;
        }
        KaMesh& target = meshes[unsigned(b->targetMeshIndex)];
        const float p = rawProgress(b->timer, b->duration);
        if (p >= 1.0f) {
            m.setVisible(false);
            target.setVisible(true);
            // The loop in update skips hidden meshes, so a target hidden until now would show an
            // old pose without this.
            target.applySkinning(&boneMatrices, &blendedMatrices);
            meshBlenders.remove(j);
            delete b;
            continue;
        }

        const unsigned n = target.vertices.size > m.vertices.size ? target.vertices.size : m.vertices.size;
        KaArrayImplementation<KaVector3f32> positions, normals;
        // Sized to the larger mesh, so the loops below stay in bounds whichever mesh has more
        // vertices.
        positions.resize(n);
        normals.resize(n);
        target.skinTo(positions, normals, &boneMatrices, &blendedMatrices);
        // The current pose is the deformed one; without it, the rest pose.
        if (m.updatedVertices.size == 0)
            m.updatedVertices = m.vertices;
        if (m.updatedNormals.size == 0)
            m.updatedNormals = m.normals;
        const float q = 1.0f - p;
        const unsigned vertexCount = m.updatedVertices.size < n ? m.updatedVertices.size : n;
        // At p = 0.25 a coordinate of 8 with target 0 becomes 6. The updated arrays were rebuilt
        // earlier in this update, so the fade does not compound from frame to frame.
        for (unsigned v = 0; v < vertexCount; ++v)
            m.updatedVertices.data[v] = positions.data[v] * p + m.updatedVertices.data[v] * q;
        const unsigned normalCount = m.updatedNormals.size < n ? m.updatedNormals.size : n;
        for (unsigned v = 0; v < normalCount; ++v)
            m.updatedNormals.data[v] = normals.data[v] * p + m.updatedNormals.data[v] * q;
        ++j;
    }
}

void KaModel::draw()
{
    if (!worldVisible())
        return;
    KaRenderer* renderer = KaRenderer::instance();
    renderer->pushMatrix();
    renderer->multiplyMatrix(worldTransformationMatrix());
    for (unsigned i = 0; i < meshes.size(); ++i) {
        KaMesh& m = meshes[i];
        m.drawNormals = drawNormals;
        m.draw();
    }
    renderer->popMatrix();
    // Keeps lighting that the mesh materials may have enabled from reaching what is drawn next.
    glDisable(GL_LIGHTING);
}

void KaModel::setColor(const KaColor& color)
{
    Ka3DObject2::setColor(color);
    for (unsigned i = 0; i < meshes.size(); ++i)
        meshes[i].setColor(color);
}
