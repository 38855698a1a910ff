/*
 * Collects named byte blocks in memory and serialises them as one index followed by the blocks.
 * Adding does not look for duplicates, so callers ask has() first.
 */
#include "katools/PackageWriter.h"

namespace katools {

void PackageWriter::add(const std::string& name, const Bytes& bytes)
{
    m_entries.push_back(Entry{name, bytes});
}

bool PackageWriter::has(const std::string& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return true;
    return false;
}

Bytes PackageWriter::bytes() const
{
    // Offsets count from the file's start, so the index is measured first: one entry "a.jpg" gives
    // 5 + 4 + 5 + 8 = 22, its offset.
    uint64_t indexSize = 1 + 4;
    for (const Entry& e : m_entries)
        indexSize += 4 + e.name.size() + 4 + 4;

    ByteWriter out;
    out.u8(1);
    out.u32(uint32_t(m_entries.size()));
    uint64_t offset = indexSize;
    for (const Entry& e : m_entries) {
        out.string(e.name);
        out.u32(uint32_t(offset));
        out.u32(uint32_t(e.bytes.size()));
        offset += e.bytes.size();
    }
    for (const Entry& e : m_entries)
        out.raw(e.bytes);
    return out.take();
}

bool PackageWriter::writeFile(const std::string& path) const
{
    return katools::writeFile(path, bytes());
}

} // namespace katools
