#pragma once
// KaStream: the engine's byte-stream interface. Its own bodies of the virtual
// operations make it a growable in-memory stream, which many readers use as a
// plain buffer. The typed helpers move numbers as raw little-endian bytes, or
// as decimal text while the text-mode flag is set.
#include <cstddef>
#include <cstdint>

class KaString;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "KaStream moves numbers as raw machine bytes, which must be little-endian"
#endif

class KaStream
{
public:
    // Largest number of bytes a count read from a stream may announce when the
    // stream cannot tell how much follows (see canRead).
    static const uint32_t maxUnknownBytes = 64u * 1024u * 1024u;

    KaStream();
    KaStream(const KaStream& other);
    KaStream& operator=(const KaStream& other);
    virtual ~KaStream();

    // The stream interface. Concrete streams override all of these.
    virtual uint32_t write(const void* data, uint32_t count);
    virtual uint32_t read(void* destination, uint32_t count);
    virtual bool seek(uint32_t position);
    virtual uint32_t tell();
    virtual bool isEnd();
    // The memory stream reports its length; 0 means "unknown" for streams
    // that keep no size.
    virtual uint32_t size();

    // Memory buffer management (memory stream only).
    // Sets the length to n, growing the storage when needed (new bytes are
    // zero). False when the storage could not be allocated.
    bool resize(uint32_t n);
    // Position 0, length 0, storage released.
    void clear();
    // The memory buffer (null while empty) and its valid byte count.
    const unsigned char* data() const { return storage; }
    uint32_t dataLength() const { return length; }

    void setTextMode(bool on) { textMode = on; }

    // Typed writers; each returns the bytes written.
    uint32_t writeInt32(int32_t value);
    uint32_t writeUInt32(uint32_t value);
    uint32_t writeDouble(double value);
    uint32_t writeByte(uint8_t value);

    // Typed readers; each returns the bytes consumed. In text mode the
    // destination is set only when something was consumed; in binary mode a
    // short read leaves it partly written.
    uint32_t readUInt32(uint32_t& value);
    uint32_t readInt32(int32_t& value);
    uint32_t readUInt16(uint16_t& value);
    uint32_t readFloat(float& value);
    uint32_t readDouble(double& value);
    uint32_t readByte(uint8_t& value);

    KaStream& operator<<(int32_t value) { writeInt32(value); return *this; }
    KaStream& operator<<(uint32_t value) { writeUInt32(value); return *this; }
    KaStream& operator<<(uint8_t value) { writeByte(value); return *this; }
    KaStream& operator>>(uint32_t& value) { readUInt32(value); return *this; }
    KaStream& operator>>(int32_t& value) { readInt32(value); return *this; }
    KaStream& operator>>(uint16_t& value) { readUInt16(value); return *this; }
    KaStream& operator>>(double& value) { readDouble(value); return *this; }
    KaStream& operator>>(uint8_t& value) { readByte(value); return *this; }

    // Decimal text parsers used by the text mode. They read one byte at a
    // time, skip no white space and accept "-" but not "+" as a sign.
    uint32_t parseUInt();
    uint16_t parseUInt16();
    int32_t parseInt();
    float parseFloat();
    double parseDouble();

    // One line without its "\n"; every "\r" is dropped. Empty at the end of
    // the stream: test isEnd to stop. The stream is left just behind the
    // line feed, in the state one-byte reads would leave it: one that can
    // seek is read in chunks and goes back, one that cannot is read a byte
    // at a time. Files override it with the C library's line reader.
    virtual KaString readLine();

    // Guards for counts read from the stream: true when 'bytes' more bytes can
    // follow the current position. Streams that know their size are checked
    // against it; a stream reporting size 0 that is not at its end is taken
    // as unknown and allowed up to maxUnknownBytes.
    bool canRead(uint64_t bytes);
    // Reads a u32 count by the readUInt32 rules and checks that count items of
    // itemSize bytes can follow. False (count 0) when no count could be read
    // or when it announces more than the stream can hold. A count of 0 read
    // correctly gives true.
    bool readCount(uint32_t& count, uint32_t itemSize = 1);

    // Off at construction: the typed helpers of every stream read it.
    bool textMode;

protected:
    // The line made of 'count' bytes (its line feed left out): every "\r"
    // dropped, built at once in a buffer of its exact size; no byte left
    // gives a string without buffer. The bytes are changed.
    static KaString lineOf(char* bytes, size_t count);

private:
    uint32_t writeText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // What every typed reader does: the value's bytes in binary mode, the
    // parser's result in text mode.
    template <class T>
    uint32_t readValue(T& value, T (KaStream::*parse)());

    uint32_t position;
    uint32_t length;
    uint32_t capacity;
    unsigned char* storage;
};

// Objects that can be written to a stream and read back.
class KaSerialize
{
public:
    virtual ~KaSerialize() {}
    // Returns the number of bytes written.
    virtual uint32_t serialize(KaStream& stream) = 0;
    // Returns false when the stream did not hold a valid object.
    virtual bool deserialize(KaStream& stream) = 0;
};

// readLine returns a KaString; KaString only needs the declaration above.
#include "KaString.h"
