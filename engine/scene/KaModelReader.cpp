/*
 * Reads typed values from a stream and reports a short read as false, so that callers can chain
 * reads in one condition. The typed reads go through bytes, which succeeds only when the full
 * count arrives. KaStreamView shifts positions so that pad counts from the view's start, while
 * sharing the source's read position. Callers ask fits before sizing an array from a count, then
 * read the items. KaLoadZLibWrapped chooses the stream a loader gets.
 */
#include "KaModelReader.h"

#include <cstring>
#include <string>

#include "core/KaZLibStream.h"

KaStreamView::KaStreamView(KaStream& source) : m_source(source), m_base(source.tell())
{
}

uint32_t KaStreamView::write(const void*, uint32_t)
{
    return 0;
}

uint32_t KaStreamView::read(void* destination, uint32_t count)
{
    return m_source.read(destination, count);
}

bool KaStreamView::seek(uint32_t position)
{
    // Added in 64 bits: with base 16, position 0xFFFFFFF8 gives 0x100000008 and is refused, where
    // a 32-bit sum would wrap to 8.
    if (uint64_t(m_base) + position > 0xFFFFFFFFu)
        return false;
    return m_source.seek(m_base + position);
}

uint32_t KaStreamView::tell()
{
    const uint32_t at = m_source.tell();
    return at > m_base ? at - m_base : 0;
}

bool KaStreamView::isEnd()
{
    return m_source.isEnd();
}

uint32_t KaStreamView::size()
{
    const uint32_t total = m_source.size();
    if (total == 0)
        return 0;
    // A source with nothing after the base reads as unknown here, but then
    // its very first read fails.
    return total > m_base ? total - m_base : 0;
}

KaModelReader::KaModelReader(KaStream& stream) : m_stream(stream)
{
    m_stream.setTextMode(false);
}

bool KaModelReader::tag(const char* fourCharacters)
{
    char read[4];
    if (!bytes(read, 4))
        return false;
    return std::memcmp(read, fourCharacters, 4) == 0;
}

bool KaModelReader::bytes(void* destination, uint32_t count)
{
    if (count == 0)
        return true;
    return m_stream.read(destination, count) == count;
}

bool KaModelReader::u32(uint32_t& value)
{
    return bytes(&value, 4);
}

bool KaModelReader::u16(uint16_t& value)
{
    return bytes(&value, 2);
}

bool KaModelReader::f32(float& value)
{
    return bytes(&value, 4);
}

bool KaModelReader::vector(KaVector3f32& value)
{
    float f[3];
    if (!bytes(f, sizeof f))
        return false;
    value = KaVector3f32(f[0], f[1], f[2]);
    return true;
}

bool KaModelReader::quaternion(KaQuaternion& value)
{
    float f[4];
    if (!bytes(f, sizeof f))
        return false;
    value = KaQuaternion(f[0], f[1], f[2], f[3]);
    return true;
}

bool KaModelReader::matrix(KaMatrix4x4& value)
{
    return bytes(value.m, sizeof value.m);
}

bool KaModelReader::string(KaString& value)
{
    uint32_t length = 0;
    if (!u32(length) || !fits(length, 1))
        return false;
    // In pieces: a stream of unknown size may still end early.
    std::string text;
    char piece[256];
    // A length of 600 is read as 256, 256 and 88 bytes. The value is assigned after the last
    // piece, so a failure leaves it unchanged.
    for (uint32_t left = length; left;) {
        const uint32_t n = left < sizeof piece ? left : uint32_t(sizeof piece);
        if (!bytes(piece, n))
            return false;
        text.append(piece, n);
        left -= n;
    }
    value = KaString(text.data(), unsigned(text.size()));
    return true;
}

bool KaModelReader::pad()
{
    // At position 13 this gives 3, leading to 16; at 16 the outer remainder turns 4 into 0. It is
    // at most 3, the size of the buffer.
    const uint32_t padding = (4u - m_stream.tell() % 4u) % 4u;
    char skipped[3];
    return bytes(skipped, padding);
}

bool KaModelReader::fits(uint64_t count, uint64_t itemBytes, uint64_t extraBytes)
{
    // Nothing the stream can hold reaches 2^32 bytes: larger products are
    // refused before they could overflow.
    const uint64_t limit = uint64_t(1) << 32;
    // Dividing the limit instead of multiplying the count keeps the test itself from overflowing.
    if (itemBytes != 0 && count > limit / itemBytes)
        return false;
    const uint64_t total = count * itemBytes + extraBytes;
    if (total >= limit)
        return false;
    return m_stream.canRead(total);
}

bool KaLoadZLibWrapped(KaStream& file, const std::function<bool(KaStream&)>& load)
{
    char magic[4] = {0, 0, 0, 0};
    if (file.read(magic, 4) == 4 && std::memcmp(magic, "KAZ0", 4) == 0) {
        KaZLibStream inflated;
        inflated.open(&file);
        return load(inflated);
    }
    // The magic test has consumed up to 4 bytes, which a plain file's loader must see again. Files
    // shorter than 4 bytes come this way too.
    file.seek(0);
    return load(file);
}
