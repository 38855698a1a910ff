// Model files ("KAMD" versions 11 and 13, plain or in a "KAZ0" block)
// through KaModel::loadFile. What loads keeps its indices inside its arrays
// and is posed, skinned both ways and drawn; what fails is left empty. A
// material's texture name makes a texture, so the target draws in a hidden
// window's GL context.
#include <cstdlib>

#include "../tests/engine/scene/KaModelSamples.h"
#include "../tests/engine/scene/KaWindowCamera.h"
#include "scene/KaCamera.h"
#include "KaFuzz.h"
#include "KaFuzzGl.h"
#include "scene/KaModel.h"
#include "foundation/KaObject.h"
#include "render/KaRenderer.h"

namespace {

KaCamera& camera()
{
    // Held for the whole run: drawing takes counted pointers to it.
    static const KaIntrusivePtr<KaCamera> made = [] {
        KaIntrusivePtr<KaCamera> c(new KaCamera());
        katest::setUpWindowCamera(*c, 64, 64);
        return c;
    }();
    return *made;
}

// What the reader promises of a model it loaded.
void checkLoaded(const KaModel& model)
{
    const uint32_t bones = model.bones.size();
    const uint32_t matrices = bones + model.weights.size();
    for (uint32_t m = 0; m < model.meshes.size(); ++m) {
        const KaMesh& mesh = model.meshes[m];
        const uint32_t vertices = mesh.vertices.size;
        if (mesh.normals.size != vertices || mesh.matrixIndices.size != vertices)
            std::abort();
        for (uint32_t i = 0; i < mesh.indices.size; ++i)
            if (mesh.indices.data[i] >= vertices)
                std::abort();
        for (uint32_t v = 0; v < vertices; ++v)
            if (mesh.matrixIndices.data[v] >= matrices)
                std::abort();
    }
    for (uint32_t s = 0; s < model.weights.size(); ++s)
        for (uint32_t e = 0; e < model.weights[s].size(); ++e)
            if (model.weights[s][e].boneIndex >= bones)
                std::abort();
    for (uint32_t b = 0; b < bones; ++b)
        if (model.bones[b].parent != KaModel::noParent && model.bones[b].parent >= b)
            std::abort();
}

void drawFrame(KaModel& model)
{
    model.update();
    camera().apply();
    model.draw();
    KaCamera::restore();
    KaRenderer::instance()->renderTransparentMeshes();
    KaObject::deletePendingObjects();
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    kafuzz::openGl();
    const std::string path = kafuzz::scratchFile(data, size, "kamd");
    KaModel model;
    if (!model.loadFile(path.c_str())) {
        if (model.meshes.size() != 0 || model.bones.size() != 0)
            std::abort(); // a refused file leaves nothing half read
        return 0;
    }
    checkLoaded(model);
    drawFrame(model);
    // The other skinning road over the same data.
    model.flags ^= 1u;
    drawFrame(model);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("v11-textured.kamd", katest::sampleModel(11, "skin.png").bytes());
    seeds.add("v13.kamd", katest::sampleModel(13).bytes());
    seeds.add("v13-textured.kaz0", katest::wrapKaz0(katest::sampleModel(13, "a.png").bytes()));
}
