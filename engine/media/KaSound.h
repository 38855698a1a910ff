#pragma once
// Sound decoders: Ogg Vorbis and RIFF WAVE files handed out as 8- or 16-bit
// PCM, block by block (streamed music) or whole (sound effects).
#include <cstdint>

#include "foundation/KaString.h"

class KaISound
{
public:
    // Default duration of one block: four queued blocks hold about a second.
    static constexpr uint32_t defaultBufferDuration = 250;
    // Longest block duration the block size rule can divide by.
    static constexpr uint32_t maxBufferDuration = 1000;
    // Largest block any stream may ask for; a header that asks for more is
    // hostile or broken.
    static constexpr uint32_t maxBlockBytes = 16u * 1024u * 1024u;

    virtual ~KaISound() {}

    // Opens and parses the file; the stream then stands at the first sample.
    virtual bool open(const KaString& path) = 0;
    // Releases the file and the buffer.
    virtual void close() = 0;
    virtual bool isOpen() = 0;

    virtual uint8_t channels() = 0;
    virtual uint32_t sampleRate() = 0;
    virtual uint32_t bitsPerSample() = 0;
    // Sample frames in the file.
    virtual uint32_t sampleCount() = 0;

    // Milliseconds of one block, used by the next open (1 to 1000).
    virtual void setBufferDuration(uint32_t milliseconds) = 0;
    virtual uint32_t bufferDuration() = 0;

    // Decodes the next block into the decoder's buffer (valid until the next
    // read, close or destruction). True when at least one byte came out.
    virtual bool readBlock(unsigned char*& data, uint32_t& size) = 0;
    // Decodes the rest of the sound into one buffer held by the decoder;
    // null with size 0 when nothing came out.
    virtual unsigned char* readAll(uint32_t& size) = 0;

    // The block size rule: frame = channels x (bits / 8); block = frame x
    // rate / (1000 / duration), cut to whole frames. False when no usable
    // block follows (no whole byte per frame, a duration outside 1..1000 ms,
    // an empty block or one above maxBlockBytes).
    static bool blockSize(uint32_t channels, uint32_t bits, uint32_t rate, uint32_t duration,
                          uint32_t& frame, uint32_t& block);
};

// Pick the decoder of a path by its extension ("ogg" or "wav", in any case)
// and open it into the slot, deleting what the slot held. False, with the
// slot empty and a log line, when neither decoder accepts the file.
class KaSound
{
public:
    static bool open(const KaString& path, KaISound*& decoder);
};

// The same for streamed musics; only the log line differs.
class KaSoundStreamed
{
public:
    static bool open(const KaString& path, KaISound*& decoder);
};
