// Skeletal animation files ("KAAN", dense and key-track modes, plain or in a
// "KAZ0" block) through KaModelAnimation::loadFile. What loads is stepped
// through several times, asked for every frame of every bone (and one past
// each) and poses the sample model; what fails is left without bones.
#include <cstdlib>

#include "../tests/engine/scene/KaModelSamples.h"
#include "KaFuzz.h"
#include "scene/KaModel.h"
#include "scene/KaModelAnimation.h"
#include "foundation/KaObject.h"
#include "foundation/KaStream.h"

namespace {

// The sample model the animations pose (no texture: no GL needed).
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
    const std::string path = kafuzz::scratchFile(data, size, "kaan");
    KaIntrusivePtr<KaModelAnimation> anim(new KaModelAnimation());
    if (!anim->loadFile(path.c_str())) {
        if (anim->boneNames.size() != 0)
            std::abort(); // a refused file leaves nothing half read
        return 0;
    }
    anim->repeatCount = -1;
    model.animation = anim;
    for (double ms : {0.0, 130.0, 470.0, 1000.0, 99999.0}) {
        anim->update(ms);
        // The first frames there are and one past them.
        const uint32_t frames = anim->numberOfFrames() < 40 ? anim->numberOfFrames() : 40;
        for (uint32_t f = 0; f <= frames; ++f)
            for (uint32_t b = 0; b <= anim->boneNames.size(); ++b)
                anim->getTRS(f, b);
        model.update();
    }
    model.animation = nullptr;
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("dense.kaan", katest::sampleAnimation(0).bytes());
    seeds.add("keyed.kaan", katest::sampleAnimation(1).bytes());
    seeds.add("keyed.kaz0", katest::wrapKaz0(katest::sampleAnimation(1).bytes()));
}
