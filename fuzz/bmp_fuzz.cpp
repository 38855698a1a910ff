// Windows bitmaps through KaBmp.
#include "codec/KaBmp.h"
#include "KaFuzzCodec.h"
#include "KaTestFiles.h"

namespace {

katest::Bytes bitmap(uint32_t width, uint32_t height, uint16_t bits, const katest::Bytes& table)
{
    katest::BmpFile b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = bits;
    b.table = table;
    std::vector<katest::Bytes> rows;
    for (uint32_t y = 0; y < height; ++y) {
        katest::Bytes row = katest::patternPixels(width, 1, bits / 8);
        // Each row comes from the same pattern call, so the row number in its first byte tells the
        // rows apart.
        row[0] = uint8_t(y);
        rows.push_back(row);
    }
    // BMP rows end on a 4-byte boundary: three 24-bit pixels take 9 bytes and are stored as 12.
    b.data = katest::BmpFile::padRows(rows);
    return b.bytes();
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    KaBmp codec;
    kafuzz::decodeStill(codec, data, size);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("rgb24.bmp", bitmap(3, 2, 24, {}));
    seeds.add("rgba32.bmp", bitmap(2, 3, 32, {}));
    seeds.add("rgb16.bmp", bitmap(5, 2, 16, {}));
    // Pixels of 8 bits are palette indices, so only this seed passes a table: 256 entries of 4
    // bytes.
    seeds.add("indexed8.bmp", bitmap(6, 2, 8, katest::patternPixels(256, 1, 4)));
}
