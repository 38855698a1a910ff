// Transparent Theora videos through KaTheoraWithAlpha::loadStreams: the
// input is the colour video, the separator, then its alpha companion. Frames
// are merged into an RGBA image in and out of order. Mutations keep the
// pages' checksums right (KaFuzzOgg.h).
#include <algorithm>

#include "../tests/engine/codec/KaTheoraEncoder.h"
#include "KaFuzz.h"
#include "KaFuzzOgg.h"
#include "codec/KaImage.h"
#include "codec/KaTheoraWithAlpha.h"

namespace {

const char separator[] = "--ALPHA-OGV--";
const size_t separatorLength = sizeof separator - 1;

katest::Bytes pair(const katest::TheoraVideo& colour, const katest::TheoraVideo& alpha)
{
    katest::Bytes b = katest::encodeTheora(colour);
    b.insert(b.end(), separator, separator + separatorLength);
    const katest::Bytes a = katest::encodeTheora(alpha);
    b.insert(b.end(), a.begin(), a.end());
    return b;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    const uint8_t* end = data + size;
    const uint8_t* at = std::search(data, end, separator, separator + separatorLength);
    const size_t colourSize = size_t(at - data);
    const size_t alphaStart = at == end ? size : colourSize + separatorLength;
    KaStream colour, alpha;
    kafuzz::fill(colour, data, colourSize);
    kafuzz::fill(alpha, data + alphaStart, size - alphaStart);

    KaTheoraWithAlpha codec;
    if (!codec.loadStreams(&colour, &alpha))
        return 0;
    KaImage image;
    if (!image.create(codec.format(), codec.width(), codec.height()))
        return 0;
    const uint32_t count = uint32_t(codec.frameCount());
    const uint32_t last = count ? count - 1 : 0;
    for (uint32_t frame : {0u, 1u, last, last / 2, 0u})
        codec.update(frame, image);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("pair.ogv", pair(katest::pairColourVideo(6), katest::pairAlphaVideo(6)));
    katest::TheoraVideo fullRange = katest::pairAlphaVideo(6);
    fullRange.comments = {"ColorRange: FullRange"};
    seeds.add("full-range-pair.ogv", pair(katest::pairColourVideo(6), fullRange));
    // Videos that do not match: another frame count.
    seeds.add("mismatched-pair.ogv", pair(katest::pairColourVideo(6), katest::pairAlphaVideo(5)));
}
