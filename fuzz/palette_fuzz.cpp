// The serialised form of KaPalette. The format is not stored: the first
// byte of the input chooses the palette's format, the rest is the stream.
#include "KaFuzz.h"
#include "codec/KaPalette.h"

KA_FUZZ_TARGET(data, size)
{
    if (size == 0)
        return 0;
    KaPalette palette;
    palette.create(int32_t(int8_t(data[0])));
    KaStream in;
    kafuzz::fill(in, data + 1, size - 1);
    if (palette.deserialize(in)) {
        KaStream out;
        palette.serialize(out);
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    for (int format = KaPalette::RGB555; format <= KaPalette::RGBA; ++format) {
        KaPalette palette;
        palette.create(format);
        for (unsigned i = 0; i < KaPalette::entryCount; ++i)
            palette.setColor(uint8_t(i), KaColor(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 200));
        KaStream out;
        out.writeByte(uint8_t(format));
        palette.serialize(out);
        seeds.add("format" + std::to_string(format), out);
    }
}
