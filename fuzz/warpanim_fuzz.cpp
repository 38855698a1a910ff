// Panorama animation descriptions (".anim", inflated) through
// KaWarp3::Anim: each input is put into a zlib block as "door.anim" in a
// package beside fixed media (a picture, a picture and a video with alpha
// companions, a plain video), then the animation is played (see
// KaFuzzWarp.h).
#include "KaFuzzWarp.h"

KA_FUZZ_TARGET(data, size)
{
    kafuzz::playWarpAnimation(
        katools::writeAnimPackage("door.anim", katools::Bytes(data, data + size), kafuzz::warpMedia()));
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    for (const auto& anim : kafuzz::warpAnims())
        seeds.add(anim.first + ".anim", katools::writeAnim(anim.second));
}
