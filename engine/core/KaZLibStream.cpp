#include "KaZLibStream.h"

#include <cstring>
#include <new>

#include <zlib.h>

#include "KaLog.h"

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
    delete[] data;
    data = nullptr;
    length = 0;
    position = 0;
    end = true;
}

bool KaZLibStream::open(KaStream* from)
{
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
    // Both sizes come from the file: nothing is allocated for more data than
    // the source can still hold, nor for more than that data can inflate to.
    if (!source->canRead(compressedSize)) {
        KaLog("KaZLibStream::open: read error\n");
        return false;
    }
    if (uint64_t(inflatedSize) > uint64_t(compressedSize) * maxRatio) {
        KaLog("KaZLibStream::open: uncompress error");
        return false;
    }

    unsigned char* compressed = new (std::nothrow) unsigned char[compressedSize ? compressedSize : 1];
    unsigned char* inflated = new (std::nothrow) unsigned char[inflatedSize ? inflatedSize : 1];
    if (!compressed || !inflated) {
        KaLog("KaZLibStream::open: out of memory (%u bytes)\n", compressedSize + inflatedSize);
        delete[] compressed;
        delete[] inflated;
        return false;
    }

    if (source->read(compressed, compressedSize) != compressedSize) {
        KaLog("KaZLibStream::open: read error\n");
        delete[] compressed;
        delete[] inflated;
        return false;
    }

    uLongf produced = inflatedSize;
    const int result = uncompress(inflated, &produced, compressed, compressedSize);
    delete[] compressed;
    // A block that inflates to less than it declares would leave bytes
    // nobody wrote behind the data.
    if (result != Z_OK || produced != inflatedSize) {
        KaLog("KaZLibStream::open: uncompress error");
        delete[] inflated;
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
