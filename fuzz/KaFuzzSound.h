#pragma once
// The roads of a sound file: opened through KaSound::open (which picks the
// decoder by the extension), read block by block, and read whole after a
// second open. Whatever comes out is whole frames, no block is larger than
// the decoder's block, and nothing is more than 'limit' bytes (0: no limit).
#include <cstdlib>
#include <string>

#include "media/KaSound.h"

namespace kafuzz {

template <class Decoder>
void readSound(const std::string& path, uint32_t (*limit)(Decoder&))
{
    // Blocks read before the stream is left: a few bytes of a compressed
    // stream may decode to far more.
    const uint64_t blockReading = 8u * 1024u * 1024u;

    const KaString name(path.c_str());
    KaISound* opened = nullptr;
    if (!KaSound::open(name, opened))
        return;
    Decoder* decoder = dynamic_cast<Decoder*>(opened);
    if (!decoder)
        std::abort(); // the extension chooses the decoder
    const uint32_t frame = uint32_t(decoder->channels()) * (decoder->bitsPerSample() / 8);
    const uint32_t most = limit(*decoder);
    const uint32_t block = decoder->blockSize();
    if (frame == 0 || block == 0)
        std::abort(); // an opened sound has whole frames and blocks
    uint64_t total = 0;
    unsigned char* data = nullptr;
    uint32_t got = 0;
    while (total < blockReading && decoder->readBlock(data, got)) {
        if (!data || got % frame != 0 || got > block)
            std::abort();
        total += got;
        if (most && total > most)
            std::abort();
    }
    delete opened;

    opened = nullptr;
    if (!KaSound::open(name, opened))
        std::abort(); // it opened a moment ago
    uint32_t size = 0;
    const unsigned char* all = opened->readAll(size);
    if ((all == nullptr) != (size == 0) || size % frame != 0 || (most && size > most))
        std::abort();
    delete opened;
}

} // namespace kafuzz
