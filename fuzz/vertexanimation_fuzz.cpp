// Vertex animation files ("KAVA" versions 2 and 256) through
// KaModelVertexAnimation::loadFile. What loads deforms the first mesh of the
// sample model at several times, with both skinning roads; what fails is
// left without keys.
#include <cstdlib>

#include "../tests/engine/scene/KaModelSamples.h"
#include "KaFuzz.h"
#include "scene/KaModel.h"
#include "scene/KaModelVertexAnimation.h"
#include "foundation/KaObject.h"
#include "foundation/KaStream.h"

namespace {

// The sample model the animations deform (no texture: no GL needed).
KaModel& base()
{
    static KaModel* model = [] {
        KaModel* m = new KaModel();
        const katest::Bytes bytes = katest::sampleModel(13).bytes();
        KaStream stream;
        kafuzz::fill(stream, bytes.data(), bytes.size());
        if (!m->load(stream))
            std::abort();
        return m;
    }();
    return *model;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    KaModel& model = base();
    const std::string path = kafuzz::scratchFile(data, size, "kava");
    KaIntrusivePtr<KaModelVertexAnimation> anim(new KaModelVertexAnimation());
    if (!anim->loadFile(path.c_str())) {
        if (anim->keys.size() != 0)
            std::abort(); // a refused file leaves no key
        return 0;
    }
    // Whatever its name, it deforms the first mesh.
    const KaString meshName = model.meshes[0].name();
    model.meshes[0].setName(anim->name);
    model.vertexAnimation = anim;
    for (double ms : {0.0, 250.0, 999.0, 1000.0, 12345.0}) {
        anim->update(ms);
        model.update();
        model.flags ^= 1u;
        model.update();
    }
    model.vertexAnimation = nullptr;
    model.meshes[0].setName(meshName);
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("v2.kava", katest::sampleVertexAnimation(2).bytes());
    seeds.add("v256.kava", katest::sampleVertexAnimation(256).bytes());
}
