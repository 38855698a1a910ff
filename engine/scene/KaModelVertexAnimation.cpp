/*
 * Loads key frames of vertex positions and blends the two keys around the current time. load
 * checks the sizes and times and replaces the keys once the whole file has been read. update sets
 * the time, either directly or from the frame of a skeletal animation, and calls onFinished when
 * the position on the time line moves back. verticesAtCurrentTime then maps the time through
 * positionAt, finds the surrounding keys and mixes what vertexAt gives for them. Its result lies
 * in an array shared by the instances, so it must be used or copied before the next such call.
 */
#include "KaModelVertexAnimation.h"

#include <cmath>

#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "KaModelReader.h"

static_assert(sizeof(KaVector3f32) == 12, "positions are read as packed floats");

namespace {

bool failed(const char* message)
{
    KaLog("%s", message);
    return false;
}

// Allocated and not deleted, so no destructor runs on it at exit and references to it stay valid
// until then.
KaArray<KaVector3f32>& sharedPositions()
{
    // One array for every animation, kept for the whole run.
    static KaArray<KaVector3f32>* positions = new KaArray<KaVector3f32>();
    return *positions;
}

} // namespace

KaModelVertexAnimation::KaModelVertexAnimation()
    : time(0.0),
      rotation(),
      skeletalAnimation(&KaObject::deleteLater)
{
}

KaModelVertexAnimation::~KaModelVertexAnimation()
{
}

bool KaModelVertexAnimation::load(const KaString& path)
{
    return loadFile(path);
}

bool KaModelVertexAnimation::loadFile(const KaString& path)
{
    KaFile file;
    if (!file.open(path, KaBaseFile::Read)) {
        KaLog("[KaModelVertexAnimation::load] File not found : %s\n", path.c_str());
        return false;
    }
    const bool result = load(file);
    file.close();
    return result;
}

bool KaModelVertexAnimation::load(KaStream& source)
{
    keys.clear();
    KaStreamView view(source);
    KaModelReader reader(view);

    if (!reader.tag("KAVA"))
        return failed("[KaModelVertexAnimation::load] Unknown format.\n");
    uint32_t version = 0;
    if (!reader.u32(version) || (version != 2 && version != 256))
        return failed("[KaModelVertexAnimation::load] Unsupported version.\n");
    if (!reader.tag("HEAD"))
        return failed("[KaModelVertexAnimation::load] Expected HEAD not found.\n");

    KaString meshName;
    uint32_t vertexCount = 0, keyCount = 0;
    if (!reader.string(meshName) || !reader.u32(vertexCount) || !reader.u32(keyCount))
        return failed("[KaModelVertexAnimation::load] Truncated file.\n");
    // Set before the counts are checked: a failure after this leaves the new name with no keys.
    name = meshName;
    // The times, the two tags and every key's vertices must all be there
    // before any key is made.
    const uint64_t vertexBytes = version == 256 ? 12 + 64 : 12;
    // For version 256 and 100 vertices a key takes 7600 bytes plus 4 for its time, so 10 keys need
    // 76040 bytes and 8 for the TIME and DATA tags.
    const uint64_t keyBytes = uint64_t(vertexCount) * vertexBytes;
    if (keyCount > maxKeys || !reader.fits(keyCount, 4 + keyBytes, 8))
        return failed("[KaModelVertexAnimation::load] Key and vertex counts exceed the file.\n");

    if (!reader.tag("TIME"))
        return failed("[KaModelVertexAnimation::load] Expected TIME not found.\n");
    KaArray<KeyData> read;
    read.resize(keyCount);
    for (uint32_t k = 0; k < keyCount; ++k) {
        float t = 0.0f;
        if (!reader.f32(t))
            return failed("[KaModelVertexAnimation::load] Truncated file.\n");
        // A NaN would make the comparisons of the key search false, and an infinite time would
        // spoil the blend weight.
        if (!std::isfinite(t))
            return failed("[KaModelVertexAnimation::load] Invalid key time.\n");
        read[k].time = t;
    }
    // The time line loops over 0 to the last key's time: it must be longer
    // than nothing.
    if (keyCount != 0 && !(read[keyCount - 1].time > 0.0f))
        return failed("[KaModelVertexAnimation::load] The last key time must be positive.\n");

    if (!reader.tag("DATA"))
        return failed("[KaModelVertexAnimation::load] Expected DATA not found.\n");
    for (uint32_t k = 0; k < keyCount; ++k) {
        KeyData& key = read[k];
        key.vertices.resize(vertexCount);
        if (version == 256)
            key.matrices.resize(vertexCount);
        KaVector3f32* positions = key.vertices.data();
        KaMatrix4x4* matrices = version == 256 ? key.matrices.data() : nullptr;
        if (!matrices) {
            // Positions alone lie packed and are read in one go. In version 256 a matrix follows
            // each position, so the loop below takes them in turn.
            if (!reader.bytes(positions, vertexCount * 12))
                return failed("[KaModelVertexAnimation::load] Truncated file.\n");
            continue;
        }
        for (uint32_t v = 0; v < vertexCount; ++v) {
            if (!reader.vector(positions[v]) || !reader.matrix(matrices[v]))
                return failed("[KaModelVertexAnimation::load] Truncated file.\n");
        }
    }
    // Keys are built in a local array and handed over here, so the failures above leave the list
    // empty as it was cleared.
    keys = read;
    return true;
}

KaVector3f32 KaModelVertexAnimation::vertexAt(uint32_t v, uint32_t k) const
{
    if (k >= keys.size())
        return KaVector3f32();
    const KeyData& key = keys[k];
    if (v >= key.vertices.size())
        return KaVector3f32();
    const KaVector3f32 position = key.vertices[v];
    // The first key decides for the whole animation: without matrices there, the rotation is not
    // applied either.
    if (keys[0].matrices.size() == 0)
        return position;
    if (v >= key.matrices.size())
        return rotation * position;
    // The matrix acts first, then the rotation; swapping them would give other positions.
    return rotation * (key.matrices[v] * position);
}

float KaModelVertexAnimation::positionAt(double milliseconds) const
{
    if (keys.size() == 0)
        return 0.0f;
    const float lastTime = keys[keys.size() - 1].time;
    // A time line of no length (keys set by hand) stays at its start.
    if (!(lastTime > 0.0f))
        return 0.0f;
    // With a last key at 60, 2500 ms is 75 thirtieths and lands on 15. The remainder stays below
    // the last time, so exactly 60 becomes 0.
    const float thirtieths = float(milliseconds / 1000.0) * 30.0f;
    return std::fmod(thirtieths, lastTime);
}

const KaArray<KaVector3f32>& KaModelVertexAnimation::verticesAtCurrentTime() const
{
    KaArray<KaVector3f32>& result = sharedPositions();
    const uint32_t keyCount = keys.size();
    if (keyCount == 0) {
        result.clear();
        return result;
    }
    const float position = positionAt(time);
    uint32_t i = 0;
    // Stops at the first key later than the position, or at the last key. The early return for no
    // keys matters here, as keyCount - 1 would wrap.
    while (i < keyCount - 1 && keys[i].time <= position)
        ++i;

    const uint32_t vertexCount = keys[0].vertices.size();
    result.resize(vertexCount);
    KaVector3f32* out = result.data();
    // The position lies before the first key, or there is just one: its vertices are used
    // unblended.
    if (i == 0) {
        for (uint32_t v = 0; v < vertexCount; ++v)
            out[v] = vertexAt(v, 0);
        return result;
    }
    // For keys at 0, 10 and 20 and position 14, i is 2 and a is 0.4: 40% of the key at 20 and 60%
    // of the key at 10. With the positive last time load demands, the divisor is above zero.
    const float a = (position - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
    for (uint32_t v = 0; v < vertexCount; ++v)
        out[v] = vertexAt(v, i) * a + vertexAt(v, i - 1) * (1.0f - a);
    return result;
}

void KaModelVertexAnimation::update(double milliseconds)
{
    if (keys.size() == 0)
        return;
    const float before = positionAt(time);
    // Frame 45 becomes 1500 ms, which positionAt turns back into 45, so frame numbers of the
    // skeletal animation serve directly as key times.
    if (skeletalAnimation)
        time = double(skeletalAnimation->frameAt(milliseconds)) * 1000.0 / 30.0;
    else
        time = milliseconds;
    const float after = positionAt(time);
    // With a last key at 60, going from 55 to 3 counts as finished. The call is made at most once
    // per update, however many loops the time has skipped.
    if (after < before)
        onFinished.call();
}
