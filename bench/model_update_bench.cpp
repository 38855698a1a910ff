// Skinned model update: a skeleton of 50 bones sampled from a keyed
// animation, 10,000 vertices skinned on the processor (four in five on one
// bone, the rest through 100 weight sets of 2 to 4 bones). Next to it, a
// plain loop doing the same matrix-palette skinning over bare float arrays
// from the same samples. Rounds alternate between the two; medians are
// printed.
//
//   model_update_bench [rounds, default 9]
//
// One core, no GL: update deforms the meshes' arrays only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KaBench.h"
#include "scene/KaModel.h"

namespace {

// A mesh's matrix index below kBones names one bone; an index from kBones up names weight set
// index - kBones. makeModel and Plain::update both rely on this split.
const unsigned kBones = 50;
const unsigned kVertices = 10000;
const unsigned kWeightSets = 100;
const uint32_t kFrames = 100;

// Fixed start value, so repeated runs of one build skin the same model.
uint32_t g_seed = 7;
float random01()
{
    g_seed = g_seed * 1664525u + 1013904223u;
    // The upper 24 bits over 2^24 give a value from 0 up to, but not including, 1; a float holds
    // 24 bits exactly, so nothing rounds up to 1.
    return float(g_seed >> 8) / float(1u << 24);
}

// Dividing by the axis length inside s lets callers pass an axis of any length except zero. The
// quaternion takes half the angle.
KaQuaternion axisAngle(float x, float y, float z, float angle)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(angle / 2) / l;
    return KaQuaternion(x * s, y * s, z * s, std::cos(angle / 2));
}

// The keyed animation both sides sample: 10 translation and 10 rotation keys
// per bone over 100 frames.
KaModelAnimation* makeAnimation()
{
    // Returned with no owner; main puts it in a KaIntrusivePtr at once.
    KaModelAnimation* anim = new KaModelAnimation();
    anim->mode = 1;
    anim->frameCount = kFrames;
    anim->frameRate = 30.0f;
    anim->boneNames.resize(kBones);
    anim->translations.resize(kBones);
    anim->rotations.resize(kBones);
    for (unsigned b = 0; b < kBones; ++b) {
        KaString name;
        name.format("bone%02u", b);
        anim->boneNames[b] = name;
        for (unsigned k = 0; k < 10; ++k) {
            // Keys fall on frames 0, 11, 22 and so on to 99, the last of the kFrames frames, so no
            // sampled frame lies past the last key.
            KaModelAnimation::NMOTranslation t;
            t.time = float(k * 11);
            t.translation = KaVector3f32(random01(), 1.0f + random01(), random01() * 0.1f);
            anim->translations[b].pushBack(t);
            KaModelAnimation::NMORotation r;
            r.time = float(k * 11);
            // The z of 1 keeps the axis from having zero length, whatever x and y come out as.
            r.rotation = axisAngle(random01() - 0.5f, random01() - 0.5f, 1.0f, random01() - 0.5f);
            anim->rotations[b].pushBack(r);
        }
    }
    return anim;
}

// Bone b's parent is (b - 1) / 2: a tree seven levels deep.
void makeModel(KaModel& model, const KaIntrusivePtr<KaModelAnimation>& anim)
{
    model.bones.resize(kBones);
    model.bindMatrices.resize(kBones);
    for (unsigned b = 0; b < kBones; ++b) {
        // A parent's index is below its child's, which lets Plain::update finish the skeleton in
        // one forward pass. Bone 49 hangs from 24, then 11, 5, 2 and 0.
        model.bones[b].parent = b == 0 ? KaModel::noParent : uint16_t((b - 1) / 2);
        model.bones[b].name = anim->boneNames[b];
        // Element 13 is the y of the translation column: bone 10 gets -1.0.
        model.bindMatrices[b].m[13] = -float(b) * 0.1f;
    }
    model.weights.resize(kWeightSets);
    for (unsigned s = 0; s < kWeightSets; ++s) {
        const unsigned n = 2 + s % 3;
        KaArray<KaModel::weightElement>& set = model.weights[s];
        set.resize(n);
        for (unsigned e = 0; e < n; ++e) {
            // Within a set the offsets 0, 13, 26 and 39 stay below kBones, so its bones are
            // distinct. Set 5 has four: 35, 48, 11 and 24.
            set[e].boneIndex = uint16_t((s * 7 + e * 13) % kBones);
            // Equal shares that sum to 1, so blending does not scale the mesh.
            set[e].weight = 1.0f / float(n);
        }
    }
    model.meshes.resize(1);
    KaMesh& mesh = model.meshes[0];
    mesh.setName("skin");
    mesh.setup(kVertices, 0, 5, 0, 0);
    for (unsigned v = 0; v < kVertices; ++v) {
        mesh.setVertex(v, KaVector3f32(random01() * 2 - 1, random01() * 10, random01() * 2 - 1));
        mesh.setNormal(v, KaVector3f32(random01(), random01(), 1.0f).normalize());
        const bool weighted = v % 5 == 4;
        // Vertex 7 takes bone 7; vertex 9 is weighted and takes 50 + 9 = 59, which is set 9.
        mesh.setMatrixIndex(v, uint16_t(weighted ? kBones + v % kWeightSets : v % kBones));
    }
    model.animation = anim;
}

// The same skinning over bare arrays.
struct Plain
{
    std::vector<int> parent;
    std::vector<float> bind;     // 16 per bone
    std::vector<float> palette;  // 16 per bone
    std::vector<float> world;    // 16 per bone
    std::vector<float> blended;  // 16 per weight set
    std::vector<std::vector<std::pair<unsigned, float>>> sets;
    std::vector<float> positions, normals, outPositions, outNormals;
    std::vector<unsigned> index;

    // c = a x b, column-major.
    static void multiply(const float* a, const float* b, float* c)
    {
        // c is written while a and b are still being read, so it must not overlap either of them.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                c[col * 4 + row] = a[row] * b[col * 4] + a[4 + row] * b[col * 4 + 1]
                                   + a[8 + row] * b[col * 4 + 2] + a[12 + row] * b[col * 4 + 3];
    }

    // Copies the bones, weights and rest pose out of the model, which must be complete by now:
    // later changes to it do not reach these arrays. The outputs are sized here, so update only
    // overwrites them.
    explicit Plain(KaModel& model)
    {
        for (unsigned b = 0; b < kBones; ++b) {
            // The root's marker becomes -1, which update tests for by sign.
            parent.push_back(model.bones[b].parent == KaModel::noParent ? -1 : int(model.bones[b].parent));
            bind.insert(bind.end(), model.bindMatrices[b].m, model.bindMatrices[b].m + 16);
        }
        palette.resize(16 * kBones);
        world.resize(16 * kBones);
        blended.resize(16 * kWeightSets);
        for (unsigned s = 0; s < kWeightSets; ++s) {
            sets.emplace_back();
            for (unsigned e = 0; e < model.weights[s].size(); ++e)
                sets.back().push_back({model.weights[s][e].boneIndex, model.weights[s][e].weight});
        }
        const KaMesh& mesh = model.meshes[0];
        for (unsigned v = 0; v < kVertices; ++v) {
            positions.insert(positions.end(), {mesh.vertices.data[v].x, mesh.vertices.data[v].y, mesh.vertices.data[v].z});
            normals.insert(normals.end(), {mesh.normals.data[v].x, mesh.normals.data[v].y, mesh.normals.data[v].z});
            index.push_back(mesh.matrixIndices.data[v]);
        }
        outPositions.resize(positions.size());
        outNormals.resize(normals.size());
    }

    // Three passes, each needing the one before: bone matrices into the palette, palette matrices
    // summed into the weight sets, then each vertex through one matrix from either. The frame
    // comes as an argument; the animation's currentFrame is not read here.
    void update(const KaModelAnimation& anim, uint32_t frame)
    {
        for (unsigned b = 0; b < kBones; ++b) {
            const KaTRS t = anim.getTRS(frame, b);
            const KaQuaternion& q = t.rotation();
            const KaVector3f32& p = t.translation();
            const KaVector3f32& s = t.scale();
            // Translation x rotation x scale, the rotation as the engine
            // writes quaternions into matrices.
            float local[16] = {(1 - 2 * (q.y * q.y + q.z * q.z)) * s.x, 2 * (q.x * q.y - q.z * q.w) * s.x,
                               2 * (q.x * q.z + q.y * q.w) * s.x, 0,
                               2 * (q.x * q.y + q.z * q.w) * s.y, (1 - 2 * (q.x * q.x + q.z * q.z)) * s.y,
                               2 * (q.y * q.z - q.x * q.w) * s.y, 0,
                               2 * (q.x * q.z - q.y * q.w) * s.z, 2 * (q.y * q.z + q.x * q.w) * s.z,
                               (1 - 2 * (q.x * q.x + q.y * q.y)) * s.z, 0,
                               p.x, p.y, p.z, 1};
            float* w = &world[16 * b];
            if (parent[b] < 0)
                std::copy(local, local + 16, w);
            else
                multiply(&world[16 * unsigned(parent[b])], local, w);
            float* m = &palette[16 * b];
            // The bind matrix acts first, then the bone's world matrix. The mirror below goes into
            // the palette only: in w it would be passed on to the child bones, which multiply by
            // it.
            multiply(w, &bind[16 * b], m);
            // The engine's mirror of x.
            for (int col = 0; col < 4; ++col)
                m[col * 4] = -m[col * 4];
        }
        for (unsigned s = 0; s < kWeightSets; ++s) {
            float* m = &blended[16 * s];
            // The sum below adds onto what is there, so the last update's matrix has to be cleared
            // first.
            std::fill(m, m + 16, 0.0f);
            for (const auto& e : sets[s])
                for (int i = 0; i < 16; ++i)
                    m[i] += palette[16 * e.first + unsigned(i)] * e.second;
        }
        for (unsigned v = 0; v < kVertices; ++v) {
            const unsigned k = index[v];
            const float* m = k < kBones ? &palette[16 * k] : &blended[16 * (k - kBones)];
            const float* p = &positions[3 * v];
            const float* n = &normals[3 * v];
            float* o = &outPositions[3 * v];
            float* on = &outNormals[3 * v];
            for (int r = 0; r < 3; ++r) {
                o[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
                // Normals are directions, so the translation in m[12 + r] is left out. They are
                // not brought back to unit length.
                on[r] = m[r] * n[0] + m[4 + r] * n[1] + m[8 + r] * n[2];
            }
        }
    }
};

} // namespace

// Exits with 0 when the model's update meets the budget, 1 when the two sides disagree or the
// comparison fails, and 2 when the budget is missed. The ratio to the plain loop is printed but
// does not affect the result.
int main(int argc, char** argv)
{
    const unsigned rounds = argc > 1 ? unsigned(std::atoi(argv[1])) : 9;

    KaIntrusivePtr<KaModelAnimation> anim(makeAnimation());
    KaModel model;
    makeModel(model, anim);
    Plain plain(model);

    // Both sides agree before anything is timed.
    anim->currentFrame = 37;
    model.update();
    // Frame 37 lies between the keys at 33 and 44, so the check covers interpolated poses too.
    plain.update(*anim, 37);
    double worst = 0.0;
    const KaMesh& mesh = model.meshes[0];
    for (unsigned v = 0; v < kVertices; ++v) {
        const KaVector3f32 p = mesh.updatedVertices.data[v];
        // Keeps the largest difference in any one coordinate; only positions are compared, not
        // normals.
        worst = std::max(worst, double(std::fabs(p.x - plain.outPositions[3 * v])));
        worst = std::max(worst, double(std::fabs(p.y - plain.outPositions[3 * v + 1])));
        worst = std::max(worst, double(std::fabs(p.z - plain.outPositions[3 * v + 2])));
    }
    if (worst > 1e-3) {
        std::fprintf(stderr, "the plain loop and the model disagree by %g\n", worst);
        return 1;
    }

    // Both sides advance this one counter, so each call poses a new frame, wrapping from 99 to 0,
    // rather than repeating the last.
    uint32_t frame = 0;
    const kabench::Comparison c = kabench::compare(
        [&]() {
            anim->currentFrame = int32_t(frame++ % kFrames);
            model.update();
            return true;
        },
        [&]() {
            plain.update(*anim, frame++ % kFrames);
            return true;
        },
        rounds, 0.3);
    if (!c.ok) {
        std::fprintf(stderr, "benchmark failed\n");
        return 1;
    }
    // The comparison gives updates per second: 20,000 of them would be 50 us each.
    const double oursUs = 1e6 / c.ours;
    const double plainUs = 1e6 / c.reference;
    std::printf("model update, %u bones, %u skinned vertices (%u weight sets), median of %u rounds:\n",
                kBones, kVertices, kWeightSets, rounds);
    kabench::printLoad();
    std::printf("  KaModel::update  %8.1f us per update\n", oursUs);
    std::printf("  plain loop       %8.1f us per update\n", plainUs);
    std::printf("  time ratio       %8.2f (median of the per-round ratios)\n", c.ratio);
    std::printf("  budget 1000 us: %s\n", oursUs < 1000.0 ? "met" : "NOT met");
    // The model holds a reference of its own, so both are dropped before the pending objects are
    // deleted.
    model.animation = nullptr;
    anim = nullptr;
    KaObject::deletePendingObjects();
    return oursUs < 1000.0 ? 0 : 2;
}
