// Ogg Vorbis files through KaSound::open and KaOgg: blocks, then the whole
// sound, at most the decoder's own limit. Mutations keep the pages'
// checksums right (KaFuzzOgg.h).
#include "../tests/engine/media/KaSoundFixtures.h"
#include "KaFuzz.h"
#include "KaFuzzOgg.h"
#include "KaFuzzSound.h"
#include "media/KaOgg.h"

// libvorbisfile (1.3.7) leaks what it read of the links of a chained file
// when a later link fails to open: ov_open_callbacks has cleared up after
// itself and nothing is left for the caller to free. Leaks of the library
// are not the reader's; a missing ov_clear of ours is caught by the sound
// tests.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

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
