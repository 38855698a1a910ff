/*
 * Builds little-endian byte sequences in memory and moves whole files to and from disk. Multi-byte
 * values are split by shifts, so the output does not depend on the host's byte order.
 */
#include "katools/ByteWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace katools {

void ByteWriter::u16(uint16_t value)
{
    m_bytes.push_back(uint8_t(value));
    m_bytes.push_back(uint8_t(value >> 8));
}

void ByteWriter::u32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(uint8_t(value >> (8 * i)));
}

void ByteWriter::f32(float value)
{
    uint32_t bits = 0;
    // Copies the bit pattern, not the value: 1.0f is 0x3F800000 and is written as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void ByteWriter::string(const std::string& text)
{
    u32(uint32_t(text.size()));
    raw(text.data(), text.size());
}

// The data must not lie in this writer's own buffer, which may move as it grows.
void ByteWriter::raw(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (size)
        m_bytes.insert(m_bytes.end(), p, p + size);
}

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered data.
    return std::fclose(file) == 0 && written;
}

bool updateFile(const std::string& path, const Bytes& bytes)
{
    Bytes old;
    if (readFile(path, old) && old == bytes)
        return true;
    return writeFile(path, bytes);
}

bool readFile(const std::string& path, Bytes& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace katools
