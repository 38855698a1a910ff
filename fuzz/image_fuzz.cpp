// The serialised form of KaImage. Whatever is read back must write out and
// read back again to the same bytes.
#include <cstdlib>
#include <cstring>

#include "KaFuzz.h"
#include "codec/KaImage.h"

namespace {

// Rewinds after writing, so that the caller can pass the stream straight to deserialize and read
// from its first byte.
KaStream written(KaImage& image)
{
    KaStream out;
    image.serialize(out);
    out.seek(0);
    return out;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    KaStream in;
    kafuzz::fill(in, data, size);
    KaImage image;
    if (!image.deserialize(in))
        return 0;
    // The input itself is not compared: it only has to yield an image, and the check is that two
    // successive writes agree.
    KaStream first = written(image);
    KaImage back;
    if (!back.deserialize(first))
        std::abort();
    KaStream second = written(back);
    // Lengths come first, so that memcmp reads no further than both streams hold.
    if (first.dataLength() != second.dataLength()
        || std::memcmp(first.data(), second.data(), first.dataLength()) != 0)
        std::abort();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    const struct {
        const char* name;
        int format;
        uint32_t width, height;
    } shapes[] = {{"rgb", KaImage::RGB, 3, 2},       {"rgba", KaImage::RGBA, 2, 2},
                  {"grey", KaImage::Grey, 5, 1},     {"rgb565", KaImage::RGB565, 2, 3},
                  {"pvrtc4", KaImage::PVRTC4RGB, 4, 4}, {"none", KaImage::None, 0, 0}};
    for (const auto& s : shapes) {
        KaImage image;
        if (s.format != KaImage::None)
            image.create(s.format, s.width, s.height);
        // The pattern wraps at 256: byte 8 is 235 and byte 9, from 264, is 8.
        for (uint64_t i = 0; i < image.byteSize(); ++i)
            image.pixels()[i] = uint8_t(i * 29 + 3);
        KaStream out;
        image.serialize(out);
        seeds.add(s.name, out);
    }
}
