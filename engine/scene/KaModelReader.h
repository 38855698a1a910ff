#pragma once
// Reading the engine's model and animation files, which are outside input:
// every value must be there in full (a short read is a failure), and every
// count is checked against the bytes the stream still holds before anything
// is sized from it. Numbers are raw little-endian bytes.
#include <cstdint>
#include <functional>

#include "foundation/KaMatrix4x4.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaStream.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

// A stream seen from one of its positions on: the files count their padding
// from the first byte of their magic, wherever that lies in the stream.
class KaStreamView : public KaStream
{
public:
    // Position 0 of the view is the source's current position.
    explicit KaStreamView(KaStream& source);

    uint32_t write(const void* data, uint32_t count) override;
    uint32_t read(void* destination, uint32_t count) override;
    bool seek(uint32_t position) override;
    uint32_t tell() override;
    bool isEnd() override;
    // 0 (unknown) when the source does not know its own size.
    uint32_t size() override;

private:
    KaStream& m_source;
    uint32_t m_base;
};

class KaModelReader
{
public:
    // Switches the stream to binary reading.
    explicit KaModelReader(KaStream& stream);

    KaStream& stream() { return m_stream; }

    // Reads 4 bytes (consumed whatever they are) and compares them.
    bool tag(const char* fourCharacters);
    bool bytes(void* destination, uint32_t count);
    bool u32(uint32_t& value);
    bool u16(uint16_t& value);
    bool f32(float& value);
    bool vector(KaVector3f32& value);
    bool quaternion(KaQuaternion& value);
    bool matrix(KaMatrix4x4& value);
    // A u32 byte count, then the bytes; nothing allocated for bytes that are
    // not there.
    bool string(KaString& value);
    // Skips to the next multiple of 4 of the stream's position.
    bool pad();
    // Whether count items of itemBytes bytes, plus extraBytes, can follow.
    bool fits(uint64_t count, uint64_t itemBytes, uint64_t extraBytes = 0);

private:
    KaStream& m_stream;
};

// Runs load on what the file holds: the inflated block after a "KAZ0" magic,
// the file itself from its start otherwise. An unreadable block leaves the
// stream empty, so load then fails at its own magic.
bool KaLoadZLibWrapped(KaStream& file, const std::function<bool(KaStream&)>& load);
