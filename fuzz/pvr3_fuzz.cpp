// PVR version 3 textures through KaPVR3, which reads its input again at
// every decode.
#include "KaFuzzCodec.h"
#include "codec/KaPvr.h"
#include "KaTestFiles.h"

KA_FUZZ_TARGET(data, size)
{
    KaPVR3 codec;
    kafuzz::decodeStill(codec, data, size, true);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    // 16 x 8 pixels: 32 bytes at 2 bits per pixel, 64 at 4.
    const struct {
        uint32_t pixelFormat;
        uint32_t bytes;
        size_t metadata;
    } files[] = {{0, 32, 0}, {1, 32, 12}, {2, 64, 0}, {3, 64, 15}, {6, 64, 9}};
    for (const auto& f : files) {
        katest::Pvr3File file;
        file.pixelFormat = f.pixelFormat;
        file.metadata = katest::Bytes(f.metadata, 0x42);
        file.data = katest::patternPixels(f.bytes, 1, 1);
        seeds.add("format" + std::to_string(f.pixelFormat) + ".pvr", file.bytes());
    }
}
