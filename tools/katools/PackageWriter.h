#pragma once
// A package file: u8 version 1, u32 entry count, then per entry a u32-counted
// name, the u32 offset of its bytes from the start of the file and their u32
// size; the entries' bytes follow the index, in the order they were added.
#include <string>

#include "katools/ByteWriter.h"

namespace katools {

class PackageWriter
{
public:
    // Names are stored exactly as given ("/" separators).
    void add(const std::string& name, const Bytes& bytes);
    bool has(const std::string& name) const;

    Bytes bytes() const;
    bool writeFile(const std::string& path) const;

private:
    struct Entry
    {
        std::string name;
        Bytes bytes;
    };
    std::vector<Entry> m_entries;
};

} // namespace katools
