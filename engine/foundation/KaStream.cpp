/*
 * Keeps bytes in one growable heap block and moves numbers, lines and counts through it. The block
 * operations maintain position <= length <= capacity, and resize is where the block is allocated.
 * The typed helpers go through the virtual read, write, seek and tell, so a derived stream that
 * overrides these gets them too. The textMode flag picks raw bytes or decimal text; the text
 * parsers find the end of a number by reading one byte too many and seeking back, so they need a
 * stream that can seek.
 */
#include "KaStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "KaLog.h"
#include "KaString.h"

KaStream::KaStream()
    : textMode(false), position(0), length(0), capacity(0), storage(nullptr)
{
}

KaStream::KaStream(const KaStream& other)
    : textMode(other.textMode), position(0), length(0), capacity(0), storage(nullptr)
{
    // If the allocation fails the copy stays an empty stream at position 0, with only the text
    // mode taken over.
    if (other.length && resize(other.length)) {
        std::memcpy(storage, other.storage, other.length);
        position = other.position;
    }
}

KaStream& KaStream::operator=(const KaStream& other)
{
    // Without this test, clear would free the very bytes about to be copied.
    if (this == &other)
        return *this;
    clear();
    textMode = other.textMode;
    if (other.length && resize(other.length)) {
        std::memcpy(storage, other.storage, other.length);
        position = other.position;
    }
    return *this;
}

KaStream::~KaStream()
{
    delete[] storage;
}

// On failure the stream is unchanged, because no field is touched before the new block exists.
// Shrinking keeps the block and pulls the position back to the new end. With a capacity of 100,
// asking for 130 allocates 200, while asking for 500 allocates exactly 500.
bool KaStream::resize(uint32_t n)
{
    if (n > capacity) {
        // Grow geometrically so that appending many small values stays linear.
        uint64_t wanted = capacity ? uint64_t(capacity) * 2 : n;
        if (wanted < n)
            wanted = n;
        if (wanted > 0xFFFFFFFFu)
            wanted = 0xFFFFFFFFu;
        unsigned char* block = new (std::nothrow) unsigned char[size_t(wanted)];
        // Doubling is only a convenience, so when it cannot be had the exact size gets a second
        // try.
        if (!block && wanted > n) {
            wanted = n;
            block = new (std::nothrow) unsigned char[size_t(wanted)];
        }
        if (!block)
            return false;
        if (storage && length)
            std::memcpy(block, storage, length);
        delete[] storage;
        storage = block;
        capacity = uint32_t(wanted);
    }
    // New bytes are zeroed: nothing stale or uninitialised can be read back.
    if (n > length)
        std::memset(storage + length, 0, n - length);
    length = n;
    if (position > length)
        position = length;
    return true;
}

void KaStream::clear()
{
    delete[] storage;
    storage = nullptr;
    capacity = 0;
    length = 0;
    position = 0;
}

// All or nothing: the result is count or 0. Writing inside the existing bytes overwrites them, and
// the length grows only by what passes the end: at position 8 of 10 bytes, writing 4 resizes to
// 12.
uint32_t KaStream::write(const void* data, uint32_t count)
{
    if (count == 0 || !data)
        return 0;
    // A write that would pass the 32-bit range is refused rather than wrapped.
    if (uint64_t(position) + count > 0xFFFFFFFFu)
        return 0;
    if (position + count > length && !resize(position + count))
        return 0;
    std::memcpy(storage + position, data, count);
    position += count;
    return count;
}

uint32_t KaStream::read(void* destination, uint32_t count)
{
    if (!destination || position >= length)
        return 0;
    uint32_t available = length - position;
    if (count > available)
        count = available;
    std::memcpy(destination, storage + position, count);
    position += count;
    return count;
}

bool KaStream::seek(uint32_t p)
{
    // The end itself is a valid position; a write there appends.
    if (p > length)
        return false;
    position = p;
    return true;
}

uint32_t KaStream::tell()
{
    return position;
}

bool KaStream::isEnd()
{
    return position >= length;
}

uint32_t KaStream::size()
{
    return length;
}

// ---------------------------------------------------------------------------
// Typed helpers

uint32_t KaStream::writeText(const char* format, ...)
{
    // Formatted into a block of the size the text needs, whatever the value.
    char small[64];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length without the terminator, even when the text was cut. Up to
    // 63 characters fit here; the largest double needs 316 with "%f" and takes the heap path.
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n <= 0)
        return 0;
    if (size_t(n) < sizeof small)
        return write(small, uint32_t(n));
    char* big = new (std::nothrow) char[size_t(n) + 1];
    if (!big)
        return 0;
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    int m = std::vsnprintf(big, size_t(n) + 1, format, args);
    va_end(args);
    uint32_t written = (m == n) ? write(big, uint32_t(n)) : 0;
    delete[] big;
    return written;
}

// Text mode adds no separator: 12 followed by 34 gives "1234", which reads back as one number. The
// caller must write a delimiter between values and consume it when reading.
uint32_t KaStream::writeInt32(int32_t value)
{
    if (textMode)
        return writeText("%d", int(value));
    return write(&value, 4);
}

uint32_t KaStream::writeUInt32(uint32_t value)
{
    if (textMode)
        return writeText("%u", unsigned(value));
    return write(&value, 4);
}

uint32_t KaStream::writeDouble(double value)
{
    // "%f" keeps six decimals, so 0.1234567 is stored as "0.123457".
    if (textMode)
        return writeText("%f", value);
    return write(&value, 8);
}

uint32_t KaStream::writeByte(uint8_t value)
{
    return write(&value, 1);
}

template <class T>
uint32_t KaStream::readValue(T& value, T (KaStream::*parse)())
{
    if (!textMode)
        return read(&value, sizeof value);
    const uint32_t before = tell();
    const T parsed = (this->*parse)();
    const uint32_t after = tell();
    // The parser returns only a value, so the distance moved tells whether it found anything. On
    // "abc" it steps back to the start and value is kept; a lone "-" counts as one byte consumed
    // and sets 0.
    if (after != before)
        value = parsed;
    return after - before;
}

uint32_t KaStream::readUInt32(uint32_t& value)
{
    return readValue(value, &KaStream::parseUInt);
}

uint32_t KaStream::readInt32(int32_t& value)
{
    return readValue(value, &KaStream::parseInt);
}

uint32_t KaStream::readUInt16(uint16_t& value)
{
    return readValue(value, &KaStream::parseUInt16);
}

uint32_t KaStream::readFloat(float& value)
{
    return readValue(value, &KaStream::parseFloat);
}

uint32_t KaStream::readDouble(double& value)
{
    return readValue(value, &KaStream::parseDouble);
}

// Raw in both modes: the text "7" yields 55, its character code.
uint32_t KaStream::readByte(uint8_t& value)
{
    return read(&value, 1);
}

// ---------------------------------------------------------------------------
// Text parsers

namespace {
inline bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Gives back the byte just read.
void stepBack(KaStream& s)
{
    uint32_t p = s.tell();
    if (p)
        s.seek(p - 1);
}
}

// Overflow wraps modulo 2^32, so "4294967296" gives 0. On "42,7" the result is 42 and the comma is
// the next byte to be read.
uint32_t KaStream::parseUInt()
{
    uint32_t value = 0;
    unsigned char c;
    while (read(&c, 1) == 1) {
        if (!isDigit(c)) {
            stepBack(*this);
            break;
        }
        value = value * 10u + uint32_t(c - '0');
    }
    return value;
}

uint16_t KaStream::parseUInt16()
{
    uint16_t value = 0;
    unsigned char c;
    while (read(&c, 1) == 1) {
        if (!isDigit(c)) {
            stepBack(*this);
            break;
        }
        // Truncated at each digit, so the value wraps modulo 65536: "65537" gives 1.
        value = uint16_t(value * 10u + unsigned(c - '0'));
    }
    return value;
}

int32_t KaStream::parseInt()
{
    bool negative = false;
    unsigned char c;
    if (read(&c, 1) == 1) {
        if (c == '-')
            negative = true;
        else
            stepBack(*this);
    }
    // Parsing the magnitude unsigned lets "-2147483648" through: 2147483648 negated keeps the same
    // bits, which are the lowest int32_t.
    uint32_t value = parseUInt();
    // Wrapping negation, done unsigned: the text may overflow 32 bits.
    return int32_t(negative ? 0u - value : value);
}

namespace {
// Shared by parseFloat and parseDouble: the integer part is accumulated in
// Real, the fraction and its divisor are single precision in both.
template <typename Real>
Real parseReal(KaStream& s)
{
    // "-12.5;" gives sign -1, whole 12 and fraction 0.5, and leaves the ";" unread. Exponents are
    // not understood: "1e3" gives 1 and stops at the "e".
    Real sign = 1;
    unsigned char c;
    if (s.read(&c, 1) == 1) {
        if (c == '-')
            sign = -1;
        else
            stepBack(s);
    }
    Real whole = 0;
    float fraction = 0.0f;
    bool gotByte = false;
    while ((gotByte = s.read(&c, 1) == 1) && isDigit(c))
        whole = whole * 10 + Real(c - '0');
    if (gotByte && c == '.') {
        float divisor = 10.0f;
        while ((gotByte = s.read(&c, 1) == 1) && isDigit(c)) {
            fraction += float(c - '0') / divisor;
            divisor *= 10.0f;
        }
    }
    // gotByte is false when the stream ended. Stepping back then would return a digit that is
    // already part of the value.
    if (gotByte)
        stepBack(s);
    return sign * (whole + fraction);
}
}

float KaStream::parseFloat()
{
    return parseReal<float>(*this);
}

double KaStream::parseDouble()
{
    return parseReal<double>(*this);
}

// ---------------------------------------------------------------------------

KaString KaStream::lineOf(char* bytes, size_t count)
{
    // Compacts the kept bytes to the front in place, wherever the "\r" stood: "a\rb\r" becomes
    // "ab" with kept 2.
    const size_t kept = size_t(std::remove(bytes, bytes + count, '\r') - bytes);
    if (kept == 0)
        return KaString();
    return KaString(bytes, unsigned(kept));
}

KaString KaStream::readLine()
{
    // A stream that cannot go back is read one byte at a time: nothing
    // behind the line may be consumed.
    const uint32_t start = tell();
    // Seeking to the current position moves nothing and only shows whether the stream can seek.
    if (!seek(start)) {
        std::vector<char> bytes;
        char c;
        while (read(&c, 1) == 1 && c != '\n')
            bytes.push_back(c);
        return lineOf(bytes.data(), bytes.size());
    }

    // Chunks that double from a small one: a short line costs little more
    // than its bytes, a long one is read in few calls.
    const uint32_t firstChunk = 128;
    const uint32_t largestChunk = 64 * 1024;
    std::vector<char> bytes;
    uint32_t chunk = firstChunk;
    for (;;) {
        const uint32_t at = tell();
        const size_t filled = bytes.size();
        bytes.resize(filled + chunk);
        const uint32_t got = read(bytes.data() + filled, chunk);
        bytes.resize(filled + got);
        // End of the stream: whatever was gathered is returned as a last line without a line feed.
        if (got == 0)
            break;
        const void* feed = std::memchr(bytes.data() + filled, '\n', got);
        if (feed) {
            // k counts from this chunk, as does at. For a 200-byte line the second chunk starts at
            // 128 and finds the feed at k = 72, so the seek goes to 200 bytes past the line's
            // start.
            const uint32_t k = uint32_t(static_cast<const char*>(feed) - (bytes.data() + filled));
            bytes.resize(filled + k);
            // Back to the line feed, which is read alone: the stream is then
            // left as one-byte reads leave it (entry and inflated streams
            // mark their end when a read asks for more than they hold).
            char c;
            if (!seek(at + k) || read(&c, 1) != 1)
                KaLog("KaStream::readLine: cannot go back to the end of the line at %u\n", at + k);
            break;
        }
        if (chunk < largestChunk)
            chunk *= 2;
    }
    return lineOf(bytes.data(), bytes.size());
}

bool KaStream::canRead(uint64_t bytes)
{
    if (bytes == 0)
        return true;
    uint32_t total = size();
    if (total) {
        uint32_t at = tell();
        // Testing at first keeps the subtraction from wrapping. At 90 of 100 bytes, 10 more pass
        // and 11 do not.
        return at <= total && bytes <= uint64_t(total - at);
    }
    if (isEnd())
        return false;
    return bytes <= maxUnknownBytes;
}

bool KaStream::readCount(uint32_t& count, uint32_t itemSize)
{
    uint32_t value = 0;
    uint32_t got = readUInt32(value);
    // A short binary read may have filled value partly, so all 4 bytes are required; text digits
    // vary in number.
    bool ok = textMode ? got != 0 : got == 4;
    // The product is formed in 64 bits: 0x40000000 items of 4 bytes would wrap to 0 in 32 bits and
    // pass. A refused count has still been consumed from the stream.
    if (ok)
        ok = canRead(uint64_t(value) * itemSize);
    count = ok ? value : 0;
    return ok;
}
