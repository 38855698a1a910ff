#pragma once
// Little-endian byte output: the number and string forms every engine file
// uses (u32 counts, IEEE single floats, u32-counted strings).
#include <cstdint>
#include <string>
#include <vector>

namespace katools {

typedef std::vector<uint8_t> Bytes;

class ByteWriter
{
public:
    void u8(uint8_t value) { m_bytes.push_back(value); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void f32(float value);
    // A u32 byte count, then the bytes (no terminator).
    void string(const std::string& text);
    void raw(const void* data, size_t size);
    void raw(const Bytes& bytes) { raw(bytes.data(), bytes.size()); }

    const Bytes& bytes() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// Writes the bytes to the file, replacing it. False when it cannot.
bool writeFile(const std::string& path, const Bytes& bytes);
// The same, but a file that already holds these bytes is left alone, so that
// its time stamp tells builds that nothing changed.
bool updateFile(const std::string& path, const Bytes& bytes);
// The whole file. False when it cannot be read.
bool readFile(const std::string& path, Bytes& bytes);

} // namespace katools
