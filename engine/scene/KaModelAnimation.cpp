/*
 * Loads skeletal animations and turns elapsed time into a frame and a pose per bone. loadFile
 * unwraps the file and hands the stream to load, which resets the object and lets readBones fill
 * it. Mode 0 stores a full transform per frame in frames; the other modes store sparse translation
 * and rotation keys, which getTRS interpolates. During playback update asks frameAt for the frame,
 * and frameAt also detects wraps, counts loops and leaves loopCompleted for update to announce. A
 * successful load must come first, since update does nothing without frames.
 */
#include "KaModelAnimation.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "KaModelReader.h"

namespace {

// Smallest bone record: "BONE", name length, "BTRA", key count, "BROT", key
// count.
const uint64_t g_minBoneBytes = 24;
// A 4-byte time and three 4-byte floats; a rotation key has a fourth float, hence 20.
const uint64_t g_translationKeyBytes = 16;
const uint64_t g_rotationKeyBytes = 20;
// Key times of files without a frame count stay below this many frames.
const float g_maxKeyTime = 16777216.0f;

bool failed(const char* message)
{
    KaLog("%s", message);
    return false;
}

} // namespace

KaModelAnimation::KaModelAnimation()
    : currentFrame(0),
      loopsDone(0),
      frameRate(0.0f),
      mode(0),
      frameCount(0),
      previousFrame(0),
      loopCompleted(0),
      firstFrame(0),
      lastFrame(INT32_MAX)
{
}

KaModelAnimation::~KaModelAnimation()
{
}

bool KaModelAnimation::load(const KaString& path)
{
    return loadFile(path);
}

bool KaModelAnimation::loadFile(const KaString& path)
{
    KaFile file;
    if (!file.open(path, KaBaseFile::Read)) {
        KaLog("[KaModel::loadAnimation] File not found : %s\n", path.c_str());
        return false;
    }
    const bool result = KaLoadZLibWrapped(file, [this](KaStream& stream) { return load(stream); });
    // Set after loading because load calls reset, which clears the name. It is set on failure too.
    name = path;
    file.close();
    return result;
}

// The playing range, repeat count and direction are left alone, so they survive loading another
// file.
void KaModelAnimation::reset()
{
    name.clear();
    currentFrame = 0;
    loopsDone = 0;
    previousFrame = 0;
    loopCompleted = 0;
    frameRate = 0.0f;
    mode = 0;
    boneNames.clear();
    translations.clear();
    rotations.clear();
    scales.clear();
    frames.clear();
    frameCount = 0;
}

bool KaModelAnimation::load(KaStream& source)
{
    // Done first, so a file rejected further down leaves an empty animation rather than the old
    // one.
    reset();
    KaStreamView view(source);
    KaModelReader reader(view);

    if (!reader.tag("KAAN"))
        return failed("[KaModelAnimation::load] Unknown format.\n");
    uint32_t version = 0;
    if (!reader.u32(version) || version != 3)
        return failed("[KaModelAnimation::load] Unsupported version.\n");

    uint32_t fileMode = 0, fileFrameCount = 0, boneCount = 0;
    float rate = 0.0f;
    if (!reader.u32(fileMode) || !reader.u32(fileFrameCount) || !reader.u32(boneCount)
        || !reader.f32(rate))
        return failed("[KaModelAnimation::load] Truncated file.\n");
    // A rate that is not a number or negative would make no frame.
    if (!std::isfinite(rate) || rate < 0.0f)
        return failed("[KaModelAnimation::load] Invalid frame rate.\n");
    // noBone is what findBone returns for a missing name, so it cannot also be a valid index.
    // Checking the count against the bytes left keeps a damaged file from causing huge
    // allocations: 1000 bones need at least 24000 bytes.
    if (boneCount >= noBone || !reader.fits(boneCount, g_minBoneBytes))
        return failed("[KaModelAnimation::load] Invalid bone count.\n");

    mode = fileMode;
    // Mode 0 derives its length from the frame lists instead, and keyed modes other than 1 keep 0.
    if (mode == 1)
        frameCount = fileFrameCount;
    frameRate = rate;
    boneNames.resize(boneCount);
    if (mode == 0) {
        frames.resize(boneCount);
    } else {
        translations.resize(boneCount);
        rotations.resize(boneCount);
        scales.resize(boneCount);
    }
    if (!readBones(reader, boneCount)) {
        // Nothing half read stays behind.
        reset();
        return false;
    }
    return true;
}

bool KaModelAnimation::readBones(KaModelReader& reader, uint32_t boneCount)
{
    // Key times are frame numbers: keyed files stay within their frame
    // count, dense ones below maxDenseFrames, and the frames of a dense
    // file all together within what its keys can stand for.
    const float keyLimit = mode == 1 ? float(frameCount) : g_maxKeyTime;
    uint64_t keysRead = 0;
    uint64_t denseEntries = 0;
    // Must pass before denseFrame converts a time, as converting a NaN or an out-of-range float to
    // an integer is undefined. A keyed time may equal its limit; a dense one must stay below it.
    auto validTime = [&](float time) {
        if (!std::isfinite(time) || time < 0.0f)
            return false;
        if (mode != 0)
            return time <= keyLimit;
        return time < float(maxDenseFrames);
    };
    // The frame of a dense key, the list grown to hold it.
    auto denseFrame = [&](uint32_t bone, float time) -> KaTRS* {
        // The fraction is dropped, so time 7.9 lands on frame 7. A list of 3 entries then grows by
        // 5 to 8, and skipped frames keep default transforms.
        const uint32_t index = uint32_t(time);
        KaArray<KaTRS>& list = frames[bone];
        if (index >= list.size()) {
            const uint64_t added = uint64_t(index) + 1 - list.size();
            // The allowance grows by four entries per key read, across all bones, so a few keys
            // with late times cannot inflate the lists. The key being stored is already counted.
            if (denseEntries + added > maxDenseFrames + 4 * keysRead)
                return nullptr;
            denseEntries += added;
            list.resize(index + 1);
        }
        return &list[index];
    };

    for (uint32_t i = 0; i < boneCount; ++i) {
        if (!reader.tag("BONE"))
            return failed("[KaModelAnimation::load] Expected BONE not found.\n");
        KaString boneName;
        if (!reader.string(boneName) || !reader.pad())
            return failed("[KaModelAnimation::load] Truncated file.\n");
        boneNames[i] = boneName;

        uint32_t count = 0;
        if (!reader.tag("BTRA"))
            return failed("[KaModelAnimation::load] Expected BTRA not found.\n");
        if (!reader.u32(count) || !reader.fits(count, g_translationKeyBytes))
            return failed("[KaModelAnimation::load] Truncated file.\n");
        if (mode != 0)
            translations[i].privateStorage().reallocate(count);
        for (uint32_t k = 0; k < count; ++k) {
            NMOTranslation key;
            if (!reader.f32(key.time) || !reader.vector(key.translation))
                return failed("[KaModelAnimation::load] Truncated file.\n");
            if (!validTime(key.time))
                return failed("[KaModelAnimation::load] Invalid key time.\n");
            ++keysRead;
            if (mode != 0) {
                translations[i].pushBack(key);
                continue;
            }
            // A translation and a rotation key of the same frame meet in one transform, each
            // setting its own part.
            KaTRS* frame = denseFrame(i, key.time);
            if (!frame)
                return failed("[KaModelAnimation::load] Invalid key time.\n");
            frame->setTranslation(key.translation);
        }

        if (!reader.tag("BROT"))
            return failed("[KaModelAnimation::load] Expected BROT not found.\n");
        if (!reader.u32(count) || !reader.fits(count, g_rotationKeyBytes))
            return failed("[KaModelAnimation::load] Truncated file.\n");
        if (mode != 0)
            rotations[i].privateStorage().reallocate(count);
        for (uint32_t k = 0; k < count; ++k) {
            NMORotation key;
            if (!reader.f32(key.time) || !reader.quaternion(key.rotation))
                return failed("[KaModelAnimation::load] Truncated file.\n");
            if (!validTime(key.time))
                return failed("[KaModelAnimation::load] Invalid key time.\n");
            ++keysRead;
            if (mode != 0) {
                rotations[i].pushBack(key);
                continue;
            }
            KaTRS* frame = denseFrame(i, key.time);
            if (!frame)
                return failed("[KaModelAnimation::load] Invalid key time.\n");
            frame->setRotation(key.rotation);
        }
    }
    return true;
}

uint32_t KaModelAnimation::findBone(const KaString& boneName) const
{
    const unsigned length = boneName.length();
    // Names must match byte for byte; of duplicates the first wins.
    for (uint32_t i = 0; i < boneNames.size(); ++i) {
        const KaString& candidate = boneNames[i];
        if (candidate.length() == length
            && std::memcmp(candidate.c_str(), boneName.c_str(), length) == 0)
            return i;
    }
    return noBone;
}

KaTRS KaModelAnimation::getTRS(uint32_t frame, uint32_t bone) const
{
    if (mode == 0) {
        // Bone 0's list defines the length, as in numberOfFrames; a bone with a shorter list gives
        // the default transform beyond its end.
        if (frames.size() == 0 || frame >= frames[0].size())
            return KaTRS();
        if (bone >= frames.size() || frame >= frames[bone].size())
            return KaTRS();
        return frames[bone][frame];
    }
    return KaTRS(translationAt(bone, float(frame)), rotationAt(bone, float(frame)),
                 KaVector3f32(1.0f, 1.0f, 1.0f));
}

namespace {

// The first key at or after t: its index, or the count when there is none.
template <class Key>
uint32_t keyAtOrAfter(const KaArray<Key>& track, float t)
{
    uint32_t k = 0;
    // Every key passed over lies before t, so the key before the result is strictly earlier and
    // the interpolations divide by a positive number.
    while (k < track.size() && !(track[k].time >= t))
        ++k;
    return k;
}

} // namespace

KaVector3f32 KaModelAnimation::translationAt(uint32_t bone, float time) const
{
    if (bone >= translations.size() || translations[bone].size() == 0)
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    const KaArray<NMOTranslation>& track = translations[bone];
    const uint32_t k = keyAtOrAfter(track, time);
    // Past the last key the last value holds, and before the first key the first does. k - 1 is
    // valid because empty tracks returned above.
    if (k == track.size())
        return track[k - 1].translation;
    if (k == 0 || track[k].time == time)
        return track[k].translation;
    const NMOTranslation& previous = track[k - 1];
    // Keys at 10 and 20 sampled at 13 give a = 0.3, so 70 percent of the earlier key and 30
    // percent of the later.
    const float a = (time - previous.time) / (track[k].time - previous.time);
    return previous.translation * (1.0f - a) + track[k].translation * a;
}

KaQuaternion KaModelAnimation::rotationAt(uint32_t bone, float time) const
{
    if (bone >= rotations.size() || rotations[bone].size() == 0)
        return KaQuaternion();
    const KaArray<NMORotation>& track = rotations[bone];
    const uint32_t k = keyAtOrAfter(track, time);
    if (k == track.size())
        return track[k - 1].rotation;
    if (k == 0 || track[k].time == time)
        return track[k].rotation;
    const NMORotation& previous = track[k - 1];
    const float a = (time - previous.time) / (track[k].time - previous.time);
    return KaQuaternion::interpolate(previous.rotation, track[k].rotation, a);
}

uint32_t KaModelAnimation::numberOfFrames() const
{
    if (mode != 0)
        return frameCount;
    return frames.size() ? frames[0].size() : 0;
}

int32_t KaModelAnimation::first() const
{
    return firstFrame >= 1 ? firstFrame : 0;
}

int32_t KaModelAnimation::last() const
{
    // Computed in 64 bits so that an animation without frames gives -1 rather than a wrapped
    // unsigned value.
    const int64_t end = int64_t(numberOfFrames()) - 1;
    return int32_t(lastFrame < end ? lastFrame : end);
}

uint32_t KaModelAnimation::frameAt(double milliseconds)
{
    // Whole frames elapsed, kept to their low 32 bits; a time no 64-bit
    // integer holds counts none.
    const double whole = std::trunc(double(frameRate) * milliseconds / 1000.0);
    uint32_t elapsed = 0;
    if (whole > -9.2e18 && whole < 9.2e18)
        elapsed = uint32_t(uint64_t(int64_t(whole)));

    // At least one frame, so nothing is taken modulo 0.
    int64_t span = int64_t(last()) - int64_t(first()) + 1;
    if (span < 1)
        span = 1;
    // At 30 frames a second, 1500 ms is 45 frames; in a range of 10 to 29 the span is 20, 45 % 20
    // is 5 and the frame is 15.
    const uint32_t frame = uint32_t(first()) + uint32_t(elapsed % uint64_t(span));

    // A smaller frame than last time means the range wrapped. The flag is set before the count
    // rises, so the final loop is announced too; a repeat count of 0 loops on with no
    // announcement.
    if (!reverse && int64_t(frame) < int64_t(previousFrame)) {
        if (repeatCount < 0 || loopsDone < repeatCount)
            loopCompleted = 1;
        if (repeatCount > 0 && loopsDone < repeatCount)
            ++loopsDone;
    }
    previousFrame = int32_t(frame);

    if (repeatCount > 0 && loopsDone >= repeatCount)
        return uint32_t(reverse ? first() : last());
    return frame;
}

void KaModelAnimation::update(double milliseconds)
{
    if (numberOfFrames() == 0)
        return;
    currentFrame = int32_t(frameAt(milliseconds));
    if (loopCompleted) {
        // Cleared before the call, so a handler that calls update again does not get the same loop
        // twice; currentFrame is already the new one.
        loopCompleted = 0;
        onFinished.call();
    }
}

void KaModelAnimation::play()
{
    loopsDone = 0;
    // A new run starts without a previous frame: the one left by the last
    // run would read as a wrap.
    previousFrame = 0;
    KaAnimation::play();
}
