// JPEG pictures through KaJpeg.
#include "KaFuzzCodec.h"
#include "codec/KaJpeg.h"
#include "KaTestFiles.h"

KA_FUZZ_TARGET(data, size)
{
    KaJpeg codec;
    kafuzz::decodeStill(codec, data, size, true);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("grey.jpg", katest::makeJpeg(16, 8, 1, JCS_GRAYSCALE, katest::patternPixels(16, 8, 1)));
    seeds.add("rgb.jpg", katest::makeJpeg(24, 16, 3, JCS_RGB, katest::patternPixels(24, 16, 3)));
    // 17 by 9 is no multiple of the 8 by 8 JPEG block, so the blocks at the right and bottom edges
    // are only partly filled by the picture.
    seeds.add("progressive.jpg",
              katest::makeJpeg(17, 9, 3, JCS_RGB, katest::patternPixels(17, 9, 3), true));
    seeds.add("cmyk.jpg", katest::makeJpeg(8, 8, 4, JCS_CMYK, katest::patternPixels(8, 8, 4)));
}
