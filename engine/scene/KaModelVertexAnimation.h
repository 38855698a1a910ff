#pragma once
// Key frames of whole vertex positions for one mesh of a model (the mesh
// whose name is the animation's name), read from the engine's "KAVA" files.
// Key times are thirtieths of a second; the current positions are linearly
// interpolated between the keys around the current time, looping over the
// whole time line. The time can follow a skeletal animation's frame.
#include <cstdint>

#include "KaAnimation.h"
#include "foundation/KaArray.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaMatrix4x4.h"
#include "KaModelAnimation.h"
#include "foundation/KaQuaternion.h"
#include "core/KaResource.h"
#include "foundation/KaStream.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

class KaModelVertexAnimation : public KaResource, public KaAnimation
{
public:
    struct KeyData
    {
        // Thirtieths of a second.
        float time = 0.0f;
        KaArray<KaVector3f32> vertices;
        // Version 256 only: one matrix per vertex.
        KaArray<KaMatrix4x4> matrices;
    };

    // More keys than this are refused (about 36 minutes of key frames).
    static const uint32_t maxKeys = 65536;

    KaModelVertexAnimation();
    ~KaModelVertexAnimation() override;

    // The resource loader: loadFile.
    bool load(const KaString& path) override;
    // A plain "KAVA" file (there is no wrapped form).
    bool loadFile(const KaString& path);
    // "KAVA" data from the stream's position. On failure no key is left.
    bool load(KaStream& stream);

    // Vertex v of key k, transformed by the key's matrix and the rotation
    // when the keys carry matrices. A vertex the key does not hold is zero.
    KaVector3f32 vertexAt(uint32_t v, uint32_t k) const;
    // The interpolated positions at the current time, in one array shared
    // by every vertex animation and overwritten by the next call.
    const KaArray<KaVector3f32>& verticesAtCurrentTime() const;
    // Where a time in milliseconds lies on the looping time line, in
    // thirtieths of a second.
    float positionAt(double milliseconds) const;

    void update(double milliseconds) override;

    KaArray<KeyData> keys;
    // The name of the mesh this animation deforms.
    KaString name;
    // Milliseconds.
    double time;
    KaQuaternion rotation;
    KaIntrusivePtr<KaModelAnimation> skeletalAnimation;
};
