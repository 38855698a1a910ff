#pragma once
// What every fuzz target shares. A target is one file, <name>_fuzz.cpp,
// that defines
//   KA_FUZZ_TARGET(data, size) { ... }   one input through one reader
//   KA_FUZZ_SEEDS(seeds) { ... }         the valid inputs it starts from,
//                                        made by the engine's own writers or
//                                        the tests' file builders
// Built with clang and libFuzzer (tools/build-fuzzers.sh) it is a fuzzer;
// in the normal build it is a replay program whose seeds and regression
// inputs (fuzz/regressions/<name>/) run as ctest tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KaStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace kafuzz {

typedef std::vector<uint8_t> Bytes;

class Seeds
{
public:
    void add(const std::string& name, const Bytes& bytes) { m_all.emplace_back(name, bytes); }
    void add(const std::string& name, const std::string& text)
    {
        m_all.emplace_back(name, Bytes(text.begin(), text.end()));
    }
    void add(const std::string& name, KaStream& stream)
    {
        const unsigned char* d = stream.data();
        m_all.emplace_back(name, d ? Bytes(d, d + stream.dataLength()) : Bytes());
    }
    const std::vector<std::pair<std::string, Bytes>>& all() const { return m_all; }

private:
    std::vector<std::pair<std::string, Bytes>> m_all;
};

// Defined by the target (KA_FUZZ_SEEDS).
void seeds(Seeds& seeds);

// A memory stream holding the bytes, read from the start.
void fill(KaStream& stream, const uint8_t* data, size_t size);

// A file of this process holding the bytes (replaced at every call); its
// path, absolute. The extension names the kind ("xml", "png").
std::string scratchFile(const uint8_t* data, size_t size, const char* extension);

// A folder of this process, empty (made again at every call); its path,
// absolute.
std::string freshFolder(const std::string& name);

// The bytes as the file at path (replaced).
void writeFile(const std::string& path, const uint8_t* data, size_t size);

// Every seed of the target through it once.
void runSeeds();

} // namespace kafuzz

#define KA_FUZZ_TARGET(data, size)                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)

#define KA_FUZZ_SEEDS(seeds) void kafuzz::seeds(kafuzz::Seeds& seeds)
