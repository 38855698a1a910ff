#pragma once
// For a target whose inputs are Ogg pages: after each mutation the checksum
// of every page found in the input is set again, so that a changed byte
// reaches the decoder instead of having its whole page dropped by libogg.
// Pages are looked for anywhere, so that inputs holding more than one file
// get all of theirs mended. Included by the target's file only.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <ogg/ogg.h>

namespace kafuzz {

inline void setOggChecksums(uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at + 27 <= size) {
        if (std::memcmp(data + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = data[at + 26];
        size_t body = 0;
        for (size_t i = 0; i < segments && at + 27 + i < size; ++i)
            body += data[at + 27 + i];
        const size_t header = 27 + segments;
        if (at + header + body > size) {
            ++at;
            continue;
        }
        ogg_page page;
        page.header = data + at;
        page.header_len = long(header);
        page.body = data + at + header;
        page.body_len = long(body);
        ogg_page_checksum_set(&page);
        at += header + body;
    }
}

} // namespace kafuzz

#ifdef KA_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    kafuzz::setOggChecksums(data, size);
    return size;
}
#endif
