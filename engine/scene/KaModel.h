#pragma once
// A skinned model: a scene node and a shared resource owning meshes, a
// skeleton, per-vertex weight sets, and optionally a skeletal animation and a
// vertex animation. Once a frame its owner calls update, which poses the
// skeleton, runs the cross-fades, turns the pose into one skinning matrix per
// bone and deforms the meshes on the processor; draw then draws the meshes
// with the model's world matrix. Models are read from the engine's "KAMD"
// files, plain or wrapped in a "KAZ0" zlib block.
//
// A model without bones is simply a set of meshes: update only applies a
// vertex animation of the same name or drops the meshes' deformed arrays.
// Tiled surfaces are such models.
#include <cstdint>

#include "Ka3DObject2.h"
#include "foundation/KaArray.h"
#include "foundation/KaCallback.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaMatrix4x4.h"
#include "KaMesh.h"
#include "KaModelAnimation.h"
#include "KaModelVertexAnimation.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"
#include "core/KaResource.h"
#include "foundation/KaSignal.h"
#include "foundation/KaStream.h"
#include "foundation/KaString.h"
#include "KaTRS.h"
#include "core/KaTimer.h"

class KaModel : public Ka3DObject2, public KaResource
{
public:
    static const uint16_t noParent = 0xFFFF;
    // What a file may declare: bone indices are 16-bit with 0xFFFF for "no
    // parent", and a matrix index (16-bit) reaches at most 65536 bones and
    // weight sets together.
    static const uint32_t maxBones = 0xFFFF;
    static const uint32_t maxWeightSets = 0x10000;
    static const uint32_t maxMeshes = 0x10000;

    struct bone
    {
        // Always a lower index than the bone's own.
        uint16_t parent = noParent;
        KaString name;
        // Rest transform.
        KaTRS trs;
    };

    struct weightElement
    {
        float weight = 0.0f;
        uint16_t boneIndex = 0;
    };

    // Cross-fade of every mesh whose name contains 'name' into the mesh at
    // targetMeshIndex.
    struct meshBlender
    {
        KaString name;
        int targetMeshIndex = 0;
        KaTimer timer;
        // Seconds.
        float duration = 0.0f;
        // Elapsed seconds / duration, at most 1; a duration that is not
        // positive is complete at once.
        float progress() const;
    };

    // Cross-fade from the current animation to another.
    struct bonesBlender
    {
        KaIntrusivePtr<KaModelAnimation> animation;
        KaTimer timer;
        float duration = 0.0f;
        float progress() const;
    };

    typedef KaICallback2Param<KaString&, KaMatrix4x4&> BoneMatrixCallback;

    KaModel();
    ~KaModel() override;

    // Meshes, skeleton, weights and every matrix list emptied; the blenders
    // deleted.
    void clear();
    // drawNormals off, both animations released, flags 0, the stored root
    // matrix unused.
    void resetAnimations();

    // The bone's transform in the animation at its current frame, or its rest
    // transform when the animation is null or has no bone of that name.
    KaTRS boneTRS(uint32_t boneIndex, const KaIntrusivePtr<KaModelAnimation>& animation) const;
    // The sum of the bone matrices of weight set k, each times its weight
    // (weights are not normalised).
    KaMatrix4x4 blendedMatrix(uint32_t k) const;

    // Poses the skeleton and deforms the meshes; see the class comment.
    virtual void update();
    // The meshes with the model's world matrix, when it is visible.
    void draw() override;
    // The node's colour, then the same colour on every mesh.
    void setColor(const KaColor& color) override;

    // The resource loader: loadFile.
    bool load(const KaString& path) override;
    // A "KAMD" file, plain or wrapped in "KAZ0".
    bool loadFile(const KaString& path);
    // A "KAMD" file from the stream's position. On failure the model is left
    // empty.
    bool load(KaStream& stream);
    // One mesh record; its matrix indices must lie below the model's bones
    // and weight sets, its triangle indices below its vertex count.
    bool loadMesh(KaStream& stream, KaMesh& mesh);
    // One weight set record; its bone indices must lie below the bone count.
    bool loadWeights(KaStream& stream, KaArray<weightElement>& weightSet);
    // Reads 4 bytes (consumed whatever they are) and compares them.
    static bool readTag(KaStream& stream, const char* tag);

    // Starts a cross-fade to the animation over duration seconds; false for
    // a null animation.
    bool blendToAnimation(const KaIntrusivePtr<KaModelAnimation>& animation, float duration);
    // Starts a cross-fade of the meshes whose name contains 'name' into the
    // mesh at targetMeshIndex; false when there is no such mesh.
    bool blendToMesh(const KaString& name, int targetMeshIndex, float duration);

    KaArray<KaArray<weightElement>> weights;
    KaArray<KaMatrix4x4> blendedMatrices;
    bool drawNormals;
    KaArray<bone> bones;
    // Extra rotation of the root bones.
    KaQuaternion rootRotation;
    KaArray<KaMatrix4x4> boneMatrices;
    KaArray<KaMatrix4x4> bindMatrices;
    // Called with each bone's name and skinning matrix during update, which
    // they may change (the bone's children see the change).
    KaSignal2Param<KaString&, KaMatrix4x4&> boneMatrixCallbacks;
    KaArray<meshBlender*> meshBlenders;
    KaArray<bonesBlender*> bonesBlenders;
    // One-shot: the next update takes bone 0's local matrix from
    // storedRootMatrix.
    bool useStoredRootMatrix;
    KaMatrix4x4 storedRootMatrix;
    // Folder of the textures named by the materials of a file.
    KaPath textureFolder;
    KaArray<KaMesh> meshes;
    // Materials read from a file get lighting.
    bool lightMaterials;
    // Bit 0: skinning sums each vertex's bone transforms itself.
    uint32_t flags;
    // Both released through deferred deletion.
    KaIntrusivePtr<KaModelAnimation> animation;
    KaIntrusivePtr<KaModelVertexAnimation> vertexAnimation;

private:
    // Whether the vertex animation deforms this mesh.
    bool animatesMesh(KaMesh& mesh);
    void skinOnModel(KaMesh& mesh);
    void runMeshBlenders(KaMesh& mesh);
    bool readFile(KaStream& stream);
};
