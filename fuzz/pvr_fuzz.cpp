// Legacy PVR textures (a version 2 file in a zlib wrapper) through KaPvr.
// The inflated file is held: a second decode copies the same blocks.
#include "KaFuzzCodec.h"
#include "codec/KaPvr.h"
#include "KaTestFiles.h"

KA_FUZZ_TARGET(data, size)
{
    KaPvr codec;
    kafuzz::decodeStill(codec, data, size, true);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    const struct {
        const char* name;
        uint32_t flags;
        uint32_t alpha;
        uint32_t bytes;
    } kinds[] = {
        {"pvrtc2-alpha-borders.pvr", 0x818, 1, 32}, // 16 x 8 at 2 bits per pixel
        {"pvrtc4-borders.pvr", 0x819, 0, 64},
        {"pvrtc4-alpha.pvr", 0x19, 1, 64},
        {"unknown-kind.pvr", 26, 1, 64},
    };
    for (const auto& k : kinds) {
        katest::Pvr2File file;
        file.flags = k.flags;
        file.alpha = k.alpha;
        file.data = katest::patternPixels(k.bytes, 1, 1);
        seeds.add(k.name, katest::wrapZLib(file.bytes()));
    }
}
