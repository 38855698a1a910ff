// Panorama animation packages (".wpa") through KaWarp3::Anim: the package
// index, the zlib-wrapped description found by either of its names, the
// media of its tiles opened on the package's entries, then the animation
// played (see KaFuzzWarp.h).
#include "KaFuzzWarp.h"

KA_FUZZ_TARGET(data, size)
{
    kafuzz::playWarpAnimation(katools::Bytes(data, data + size));
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    for (const auto& anim : kafuzz::warpAnims())
        seeds.add(anim.first + ".wpa",
                  katools::writeAnimPackage("door.anim", katools::writeAnim(anim.second), kafuzz::warpMedia()));
    // The description under its other name, with no media.
    seeds.add("anim-anim.wpa",
              katools::writeAnimPackage("anim.anim", katools::writeAnim(kafuzz::warpAnims()[0].second), {}));
}
