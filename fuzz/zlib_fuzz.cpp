// zlib-wrapped blocks: KaZLibStream::open, then the inflation step alone
// with the sizes the input gives.
#include <cstdlib>

#include "KaFuzz.h"
#include "KaTestFiles.h"
#include "core/KaZLibStream.h"

KA_FUZZ_TARGET(data, size)
{
    KaStream source;
    kafuzz::fill(source, data, size);
    {
        // The inner scope ends the reader before the source under it is rewound and read directly.
        KaZLibStream z;
        if (z.open(&source)) {
            unsigned char buffer[512];
            uint32_t total = 0;
            while (uint32_t got = z.read(buffer, sizeof buffer))
                total += got;
            // The loop ends on the first read of 0 bytes; by then the bytes handed out must add up
            // to the announced size.
            if (total != z.size())
                std::abort();
            // Goes back after the end was reached; the 9 bytes asked for may run past the end in a
            // short block.
            z.seek(z.size() / 3);
            z.read(buffer, 9);
        }
    }
    source.seek(0);
    uint32_t compressed = 0;
    uint32_t declared = 0;
    if (source.readUInt32(compressed) == 4 && source.readUInt32(declared) == 4) {
        // Starts null, so the free below is harmless when no buffer was handed back.
        unsigned char* out = nullptr;
        uint32_t produced = 0;
        KaZLibStream::inflateBlock(&source, compressed, declared, &out, &produced);
        if (produced > declared)
            std::abort();
        std::free(out);
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("empty", katest::zlibBlock(katest::Bytes()));
    seeds.add("text", katest::zlibBlock(katest::Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'h', 'e', 'l', 'l', 'o'}));
    seeds.add("pattern", katest::zlibBlock(katest::patternPixels(40, 20, 3)));
    katest::Bytes zeros(4000, 0);
    seeds.add("zeros", katest::zlibBlock(zeros));
}
