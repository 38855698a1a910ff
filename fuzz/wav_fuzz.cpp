// RIFF WAVE files through KaSound::open and KaWav: blocks to the end, then
// the whole data, never more than the data chunk as cut to the file.
#include "../tests/engine/media/KaSoundFixtures.h"
#include "KaFuzz.h"
#include "KaFuzzSound.h"
#include "media/KaWav.h"

KA_FUZZ_TARGET(data, size)
{
    kafuzz::readSound<KaWav>(kafuzz::scratchFile(data, size, "wav"),
                             [](KaWav& wav) { return wav.dataSize(); });
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    using namespace katest::sound;
    seeds.add("stereo16.wav", makeWav(2, 16, 22050, 300).bytes());
    seeds.add("mono8.wav", makeWav(1, 8, 11025, 301).bytes());
    WavFile chunks = makeWav(2, 16, 8000, 100);
    chunks.fmtSize = 18;
    chunks.beforeFormat.push_back(listChunk());
    chunks.beforeData.push_back(WavChunk{"fact", Bytes{1, 2, 3}});
    chunks.afterData.push_back(listChunk("INFOtail"));
    seeds.add("chunks.wav", chunks.bytes());
    WavFile surround = makeWav(6, 16, 48000, 50);
    seeds.add("surround.wav", surround.bytes());
}
