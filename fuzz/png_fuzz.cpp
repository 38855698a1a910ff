// PNG pictures through KaPng.
#include "KaFuzzCodec.h"
#include "codec/KaPng.h"
#include "KaTestFiles.h"

// Decodes each input with a new KaPng through the shared still-picture helper, so no codec state
// carries over between inputs.
KA_FUZZ_TARGET(data, size)
{
    KaPng codec;
    kafuzz::decodeStill(codec, data, size, true);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    using katest::PngLayout;
    seeds.add("rgb.png", katest::patternPng(PngLayout{8, 6, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false}));
    seeds.add("rgba.png", katest::patternPng(PngLayout{5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, true}));
    seeds.add("palette.png", katest::patternPng(PngLayout{4, 4, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, false}));
    // Adam7 works in blocks of 8 by 8, so 9 by 9 leaves partial blocks at the right and bottom
    // edges.
    seeds.add("interlaced.png", katest::patternPng(PngLayout{9, 9, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, false}));
    seeds.add("grey16.png", katest::patternPng(PngLayout{3, 2, PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, false}));
}
