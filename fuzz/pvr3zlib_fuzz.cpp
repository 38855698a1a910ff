// PVR version 3 textures in the engine's zlib block through KaPVR3ZLib,
// which inflates the block again at every decode.
#include "KaFuzzCodec.h"
#include "codec/KaPvr.h"
#include "KaTestFiles.h"

KA_FUZZ_TARGET(data, size)
{
    KaPVR3ZLib codec;
    kafuzz::decodeStill(codec, data, size, true);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    const struct {
        uint32_t pixelFormat;
        uint32_t bytes;
        size_t metadata;
    } files[] = {{1, 32, 0}, {3, 64, 12}, {6, 64, 9}};
    for (const auto& f : files) {
        katest::Pvr3File file;
        file.pixelFormat = f.pixelFormat;
        file.metadata = katest::Bytes(f.metadata, 0x42);
        file.data = katest::patternPixels(f.bytes, 1, 1);
        seeds.add("format" + std::to_string(f.pixelFormat) + ".pvr.zlib", katest::zlibBlock(file.bytes()));
    }
}
