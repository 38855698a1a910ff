// TGA pictures through KaTga.
#include "KaFuzzCodec.h"
#include "codec/KaTga.h"
#include "KaTestFiles.h"

KA_FUZZ_TARGET(data, size)
{
    KaTga codec;
    kafuzz::decodeStill(codec, data, size);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    using katest::Bytes;
    katest::TgaFile raw;
    raw.width = 4;
    raw.height = 3;
    raw.depth = 24;
    raw.pixels = katest::patternPixels(4, 3, 3);
    seeds.add("raw24.tga", raw.bytes());

    // A copy of raw, so only what differs is set. In descriptor 0x28, bit 5 puts the first row at
    // the top and the low four bits give 8 alpha bits.
    katest::TgaFile top = raw;
    top.depth = 32;
    top.descriptor = 0x28;
    top.id = Bytes{'i', 'd'};
    top.pixels = katest::patternPixels(4, 3, 4);
    seeds.add("top32.tga", top.bytes());

    katest::TgaFile rle;
    // Type 10 is run-length coded true colour. A packet's low seven bits hold its length less one,
    // so 0x83 repeats one pixel 4 times. The packets give 4 + 3 + 3 = 10 pixels, which fills 5 x
    // 2, and the middle one crosses the row end.
    rle.imageType = 10;
    rle.width = 5;
    rle.height = 2;
    rle.depth = 24;
    // A run of 4, three single pixels, a run of 3.
    rle.pixels = Bytes{0x83, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x82, 13, 14, 15};
    seeds.add("rle24.tga", rle.bytes());

    katest::TgaFile indexed;
    indexed.imageType = 1;
    indexed.colorMapType = 1;
    indexed.colorMapLength = 4;
    indexed.colorMapEntrySize = 24;
    indexed.colorMap = katest::patternPixels(4, 1, 3);
    indexed.width = 3;
    indexed.height = 2;
    indexed.depth = 8;
    // One index per pixel, 3 x 2, all within the four palette entries.
    indexed.pixels = Bytes{0, 1, 2, 3, 2, 1};
    seeds.add("indexed8.tga", indexed.bytes());

    katest::TgaFile high = raw;
    high.depth = 16;
    high.pixels = katest::patternPixels(4, 3, 2);
    seeds.add("rgb16.tga", high.bytes());
}
