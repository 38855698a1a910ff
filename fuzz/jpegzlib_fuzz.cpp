// zlib-wrapped JPEG pictures through KaJpegZLib.
#include "KaFuzzCodec.h"
#include "codec/KaJpeg.h"
#include "KaTestFiles.h"

KA_FUZZ_TARGET(data, size)
{
    KaJpegZLib codec;
    kafuzz::decodeStill(codec, data, size);
    return 0;
}

// The seeds wrap finished JPEG files, so that fuzzing starts from inputs whose zlib layer is
// intact and whose content is a picture; bare JPEG bytes would lack that outer layer.
KA_FUZZ_SEEDS(seeds)
{
    seeds.add("grey.jpg.zlib",
              katest::wrapZLib(katest::makeJpeg(16, 8, 1, JCS_GRAYSCALE, katest::patternPixels(16, 8, 1))));
    seeds.add("rgb.jpg.zlib",
              katest::wrapZLib(katest::makeJpeg(24, 16, 3, JCS_RGB, katest::patternPixels(24, 16, 3))));
    seeds.add("progressive.jpg.zlib", katest::wrapZLib(katest::makeJpeg(
                                          17, 9, 3, JCS_RGB, katest::patternPixels(17, 9, 3), true)));
}
