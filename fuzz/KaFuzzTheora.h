#pragma once
// The Theora videos the video targets start from, made by the tests'
// encoder: small, long enough to bisect, a picture inside a larger frame,
// full chroma with filled pages at an NTSC rate, another stream around it.
#include "../tests/engine/codec/KaTheoraEncoder.h"
#include "KaFuzz.h"

namespace kafuzz {

inline void addTheoraSeeds(Seeds& seeds)
{
    using katest::TheoraVideo;
    TheoraVideo plain;
    plain.width = 32;
    plain.height = 16;
    plain.frames = 6;
    seeds.add("plain.ogv", katest::encodeTheora(plain));

    // Long enough (over 8 KB) for seeks to bisect the file, keyframes every 8.
    TheoraVideo longer;
    longer.frames = 120;
    longer.keyframeInterval = 8;
    seeds.add("long.ogv", katest::encodeTheora(longer));

    // A picture inside a larger frame, chroma at half width only.
    TheoraVideo offset = plain;
    offset.width = 21;
    offset.height = 11;
    offset.picX = 3;
    offset.picY = 5;
    offset.pixelFormat = TH_PF_422;
    offset.comments = {"ColorRange: FullRange"};
    seeds.add("offset-422-fullrange.ogv", katest::encodeTheora(offset));

    // Full chroma, pages filled up, an NTSC rate.
    TheoraVideo packed = plain;
    packed.pixelFormat = TH_PF_444;
    packed.pagePerFrame = false;
    packed.fpsNumerator = 30000;
    packed.fpsDenominator = 1001;
    seeds.add("444-packed-pages.ogv", katest::encodeTheora(packed));

    // Keyframes every 3, another stream before and after the video's, and
    // comments.
    TheoraVideo foreign = plain;
    foreign.keyframeInterval = 3;
    foreign.comments = {"TITLE=clip", "ARTIST=test"};
    foreign.foreignStream = true;
    foreign.foreignTailBytes = 3000;
    seeds.add("foreign-stream.ogv", katest::encodeTheora(foreign));
}

} // namespace kafuzz
