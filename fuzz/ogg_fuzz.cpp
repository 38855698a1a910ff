// Ogg Vorbis files through KaSound::open and KaOgg: blocks, then the whole
// sound, at most the decoder's own limit.
#include "../tests/engine/media/KaSoundFixtures.h"
#include "KaFuzz.h"
#include "KaFuzzSound.h"
#include "KaOgg.h"

KA_FUZZ_TARGET(data, size)
{
    kafuzz::readSound<KaOgg>(kafuzz::scratchFile(data, size, "ogg"),
                             [](KaOgg&) { return KaOggImplementation::maxDecodedBytes; });
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    using namespace katest::sound;
    seeds.add("mono.ogg", encodeOgg(1, 22050, 3000));
    seeds.add("stereo.ogg", encodeOgg(2, 44100, 5000));
    seeds.add("surround.ogg", encodeOgg(6, 22050, 2000));
}
