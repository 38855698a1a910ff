#pragma once
// KaZLibStream: a zlib-wrapped block read from another stream. The header
// (u8 version 1, u32 compressed size, u32 inflated size) is followed by a
// zlib stream; open inflates the whole block at once, after which the
// stream serves the inflated bytes read-only from memory.
#include <cstdint>

#include "foundation/KaStream.h"

class KaZLibStream : public KaStream
{
public:
    KaZLibStream();
    ~KaZLibStream() override;
    KaZLibStream(const KaZLibStream&) = delete;
    KaZLibStream& operator=(const KaZLibStream&) = delete;

    // Writes nothing.
    uint32_t write(const void* data, uint32_t count) override;
    uint32_t read(void* destination, uint32_t count) override;
    // False (position at the end) when p is at or past the end.
    bool seek(uint32_t p) override;
    uint32_t tell() override;
    bool isEnd() override;
    // The inflated size.
    uint32_t size() override;

    // Reads one block from the source's current position (which it leaves
    // behind the block). The source is neither closed nor deleted. On
    // failure the stream is left empty.
    bool open(KaStream* source);
    // Drops the inflated bytes; the stream is empty and at its end.
    void close();

    // Largest inflated/compressed ratio deflate can reach; a declared size
    // beyond it cannot be honest.
    static const uint32_t maxRatio = 1032;

    enum InflateResult { Inflated, ReadError, InflateError };
    // Reads compressedSize bytes of zlib stream from the source and inflates
    // them into at most declaredSize bytes. Memory grows with the bytes
    // really read and produced, never with what the sizes claim. On
    // success *data (to free with std::free) holds *produced bytes, which
    // may be fewer than declared; on failure both are null and 0.
    static InflateResult inflateBlock(KaStream* source, uint32_t compressedSize,
                                      uint32_t declaredSize, unsigned char** data,
                                      uint32_t* produced);

private:
    KaStream* source;
    uint32_t position;
    bool end;
    unsigned char* data;
    uint32_t length;
};
