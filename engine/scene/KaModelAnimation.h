#pragma once
// A skeletal animation: per bone, by name, a track of translation keys and
// a track of rotation keys, or (dense files) one transform per frame. Read
// from the engine's "KAAN" files, plain or wrapped in a "KAZ0" zlib block.
// A skinned model asks it for each bone's transform at its current frame.
#include <cstdint>

#include "KaAnimation.h"
#include "foundation/KaArray.h"
#include "foundation/KaQuaternion.h"
#include "core/KaResource.h"
#include "foundation/KaStream.h"
#include "foundation/KaString.h"
#include "KaTRS.h"
#include "foundation/KaVector.h"

class KaModelReader;

class KaModelAnimation : public KaResource, public KaAnimation
{
public:
    // Key times are in frames.
    struct NMOTranslation
    {
        float time = 0.0f;
        KaVector3f32 translation;
    };
    struct NMORotation
    {
        float time = 0.0f;
        KaQuaternion rotation;
    };
    struct NMOScale
    {
        float time = 0.0f;
        KaVector3f32 scale = KaVector3f32(1.0f, 1.0f, 1.0f);
    };

    // The frame index of a dense file stays below this.
    static const uint32_t maxDenseFrames = 65536;
    static const uint32_t noBone = 0xFFFF;

    KaModelAnimation();
    ~KaModelAnimation() override;

    // The resource loader: loadFile.
    bool load(const KaString& path) override;
    // A plain or "KAZ0"-wrapped file; name becomes the path either way.
    bool loadFile(const KaString& path);
    // "KAAN" data from the stream's position. On failure the animation is
    // left empty.
    bool load(KaStream& stream);

    // The first bone whose name is exactly this one; noBone when none is.
    uint32_t findBone(const KaString& boneName) const;
    KaTRS getTRS(uint32_t frame, uint32_t bone) const;
    KaVector3f32 translationAt(uint32_t bone, float time) const;
    KaQuaternion rotationAt(uint32_t bone, float time) const;
    // The frame for an elapsed time, counting the loops played.
    uint32_t frameAt(double milliseconds);

    void update(double milliseconds) override;
    // Counts the loops afresh, then plays.
    void play() override;

    uint32_t numberOfFrames() const;
    int32_t first() const;
    int32_t last() const;

    // The path last loaded from.
    KaString name;
    int32_t currentFrame;
    int32_t loopsDone;
    float frameRate;
    KaArray<KaString> boneNames;
    KaArray<KaArray<NMOTranslation>> translations;
    KaArray<KaArray<NMORotation>> rotations;
    // No file fills it: sampling always uses the unit scale.
    KaArray<KaArray<NMOScale>> scales;
    KaArray<KaArray<KaTRS>> frames;
    // 0: dense per-frame table; anything else: key tracks.
    uint32_t mode;
    uint32_t frameCount;
    int32_t previousFrame;
    uint8_t loopCompleted;
    // The played range; below 1 counts as 0, and the last frame is capped
    // at the last frame there is. The whole animation by default.
    int32_t firstFrame;
    int32_t lastFrame;

private:
    void reset();
    bool readBones(KaModelReader& reader, uint32_t boneCount);
};
