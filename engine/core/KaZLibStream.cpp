/*
 * Unpacks a compressed block from another stream into memory and serves reads from that copy. open
 * checks the header, has inflateBlock do the work, and takes over the returned buffer only if it
 * holds exactly the declared number of bytes. After that, read, seek and tell use only the buffer,
 * position and length, and the source is not touched again. close frees the buffer and resets this
 * state, and open starts with it, so one object can be opened repeatedly.
 */
#include "KaZLibStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <zlib.h>

#include "foundation/KaLog.h"

KaZLibStream::KaZLibStream()
    : source(nullptr), position(0), end(true), data(nullptr), length(0)
{
}

KaZLibStream::~KaZLibStream()
{
    close();
}

void KaZLibStream::close()
{
    source = nullptr;
    std::free(data);
    data = nullptr;
    length = 0;
    position = 0;
    end = true;
}

bool KaZLibStream::open(KaStream* from)
{
    // Resetting first means each failure return below leaves no data from an earlier block.
    close();
    source = from;
    if (!source) {
        KaLog("KaZLibStream::open: read error\n");
        return false;
    }

    uint8_t version = 0;
    if (source->read(&version, 1) != 1) {
        KaLog("KaZLibStream::open: read error\n");
        return false;
    }
    if (version != 1) {
        KaLog("KaZLibStream::open: This implementation doesn't support version %d, the only supported version is %d\n",
              int(version), 1);
        return false;
    }

    uint32_t compressedSize = 0;
    uint32_t inflatedSize = 0;
    if (source->readUInt32(compressedSize) != 4 || source->readUInt32(inflatedSize) != 4) {
        KaLog("KaZLibStream::open: read error\n");
        return false;
    }
    // A declared size beyond what the data can inflate to is a lie.
    if (uint64_t(inflatedSize) > uint64_t(compressedSize) * maxRatio) {
        KaLog("KaZLibStream::open: uncompress error");
        return false;
    }
    unsigned char* inflated = nullptr;
    uint32_t produced = 0;
    const InflateResult result = inflateBlock(source, compressedSize, inflatedSize, &inflated, &produced);
    if (result == ReadError) {
        KaLog("KaZLibStream::open: read error\n");
        return false;
    }
    // A block that inflates to less than it declares would leave bytes
    // nobody wrote behind the data.
    if (result != Inflated || produced != inflatedSize) {
        KaLog("KaZLibStream::open: uncompress error");
        // Needed when the block inflated to fewer bytes than declared; after a failed inflate the
        // pointer is null and the free does nothing.
        std::free(inflated);
        return false;
    }

    data = inflated;
    length = inflatedSize;
    position = 0;
    end = length == 0;
    return true;
}

uint32_t KaZLibStream::write(const void*, uint32_t)
{
    return 0;
}

uint32_t KaZLibStream::read(void* destination, uint32_t count)
{
    if (!destination)
        return 0;
    if (position >= length) {
        end = true;
        return 0;
    }
    // Comparing with the bytes left avoids the overflow that position + count could have. With
    // length 10 and position 8, a read of 2 returns 2 and leaves end false, while a read of 3 also
    // returns 2 but sets end.
    if (count > length - position) {
        count = length - position;
        end = true;
    }
    std::memcpy(destination, data + position, count);
    position += count;
    return count;
}

bool KaZLibStream::seek(uint32_t p)
{
    if (p >= length) {
        position = length;
        return false;
    }
    position = p;
    end = false;
    return true;
}

uint32_t KaZLibStream::tell()
{
    return position;
}

bool KaZLibStream::isEnd()
{
    return end;
}

uint32_t KaZLibStream::size()
{
    return length;
}

namespace {

// Read in pieces, so that a size no data backs costs nothing.
const uint32_t g_readChunk = 64 * 1024;

// Doubles the room, starting at 64 KiB, but gives at least wanted and at most limit. With a limit
// of 100,000 the capacity goes from 0 to 65,536 and then to 100,000, not 131,072. If realloc
// fails, the old block and capacity stay valid, so the caller must still free the block.
bool grow(unsigned char*& block, uint32_t& capacity, uint32_t wanted, uint32_t limit)
{
    uint64_t next = capacity ? uint64_t(capacity) * 2 : g_readChunk;
    if (next < wanted)
        next = wanted;
    if (next > limit)
        next = limit;
    void* bigger = std::realloc(block, next ? size_t(next) : 1);
    if (!bigger)
        return false;
    block = static_cast<unsigned char*>(bigger);
    capacity = uint32_t(next);
    return true;
}

} // namespace

KaZLibStream::InflateResult KaZLibStream::inflateBlock(KaStream* source, uint32_t compressedSize,
                                                       uint32_t declaredSize,
                                                       unsigned char** data, uint32_t* produced)
{
    *data = nullptr;
    *produced = 0;
    if (!source)
        return ReadError;

    z_stream z;
    // Zeroed allocator fields make zlib use its default allocation functions.
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return InflateError;

    unsigned char input[g_readChunk];
    // Gives zlib a non-null output address while there is no buffer, as with a declared size of 0;
    // avail_out is then 0, so nothing is written to it.
    unsigned char none = 0;
    unsigned char* output = nullptr;
    uint32_t capacity = 0;
    uint32_t remaining = compressedSize;
    InflateResult result = InflateError;
    for (;;) {
        // Input is refilled only once zlib has used up the last piece, since the new piece
        // overwrites the same array.
        if (z.avail_in == 0 && remaining > 0) {
            const uint32_t want = remaining < g_readChunk ? remaining : g_readChunk;
            if (source->read(input, want) != want) {
                result = ReadError;
                break;
            }
            remaining -= want;
            z.next_in = input;
            z.avail_in = want;
        }
        // Room is added only when the output is full and still below the declared size. If memory
        // runs out, result is still InflateError.
        if (z.total_out == capacity && capacity < declaredSize
            && !grow(output, capacity, capacity + 1, declaredSize))
            break;
        // Computed anew on each pass because grow may have moved the block.
        z.next_out = output ? output + z.total_out : &none;
        z.avail_out = capacity - uInt(z.total_out);
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            result = Inflated;
            break;
        }
        // No progress: the output is full at the declared size (the data
        // inflates to more), or the data ends before the zlib stream does.
        if (status == Z_BUF_ERROR && (z.avail_out == 0 || (z.avail_in == 0 && remaining == 0)))
            break;
        // A Z_BUF_ERROR that gets here is not fatal, as the next pass can supply more input. Other
        // codes, such as corrupt data or a request for a preset dictionary, end the loop as
        // InflateError.
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
    }
    // Bytes of the block after the end of the zlib stream still belong to
    // it: the source is left behind the whole block.
    if (result == Inflated && remaining > 0) {
        unsigned char rest[1024];
        while (remaining > 0) {
            const uint32_t want = remaining < sizeof rest ? remaining : uint32_t(sizeof rest);
            if (source->read(rest, want) != want) {
                result = ReadError;
                break;
            }
            remaining -= want;
        }
    }
    // The cast loses nothing, because the output never exceeds the 32-bit declared size.
    const uint32_t length = uint32_t(z.total_out);
    inflateEnd(&z);
    if (result != Inflated) {
        std::free(output);
        return result;
    }
    *data = output;
    *produced = length;
    return Inflated;
}
