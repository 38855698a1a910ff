#pragma once
// Ogg Theora videos for the tests of the video codecs (and anything that
// plays a video), made with katools' encoder, and the page surgery that
// makes broken copies of them: granule positions, header fields and body
// bytes changed with the page checksum made right again, so that the damage
// reaches the decoder instead of being dropped by libogg.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include "katools/TheoraWriter.h"

namespace katest {

typedef std::vector<uint8_t> Bytes;

using katools::encodeTheora;
using katools::frameColour;
using katools::Rgb;
using katools::TheoraVideo;
using katools::toYCbCr;
using katools::YCbCr;

// A transparent video as a pair: the colour video (48 x 32, the frames'
// flat colours) and its companion, whose luma of frame k is alphaLuma(k)
// with neutral chroma: 16 (transparent) to 235 (opaque) and values between.
inline uint8_t alphaLuma(uint32_t k)
{
    const uint8_t values[] = {16, 235, 126, 60, 200};
    return values[k % 5];
}

inline TheoraVideo pairColourVideo(uint32_t frames)
{
    TheoraVideo video;
    video.width = 48;
    video.height = 32;
    video.frames = frames;
    return video;
}

inline TheoraVideo pairAlphaVideo(uint32_t frames)
{
    TheoraVideo video = pairColourVideo(frames);
    video.serial = 0x616C;
    video.sample = [](uint32_t k, int, int) { return YCbCr{alphaLuma(k), 128, 128}; };
    return video;
}

// Where each Ogg page of a file lies.
struct PageSpan
{
    size_t offset;
    size_t headerLength;
    size_t bodyLength;
    size_t end() const { return offset + headerLength + bodyLength; }
};

inline std::vector<PageSpan> findPages(const Bytes& file)
{
    std::vector<PageSpan> pages;
    size_t at = 0;
    while (at + 27 <= file.size() && std::memcmp(&file[at], "OggS", 4) == 0) {
        const size_t segments = file[at + 26];
        if (at + 27 + segments > file.size())
            break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += file[at + 27 + i];
        const PageSpan span = {at, 27 + segments, body};
        if (span.end() > file.size())
            break;
        pages.push_back(span);
        at = span.end();
    }
    return pages;
}

inline int pageSerial(const Bytes& file, const PageSpan& page)
{
    uint32_t serial = 0;
    std::memcpy(&serial, &file[page.offset + 14], 4);
    return int(serial);
}

inline int64_t pageGranule(const Bytes& file, const PageSpan& page)
{
    int64_t granule = 0;
    std::memcpy(&granule, &file[page.offset + 6], 8);
    return granule;
}

// Makes the page's checksum match its bytes again.
inline void rechecksum(Bytes& file, const PageSpan& page)
{
    ogg_page p;
    p.header = &file[page.offset];
    p.header_len = long(page.headerLength);
    p.body = file.data() + page.offset + page.headerLength;
    p.body_len = long(page.bodyLength);
    ogg_page_checksum_set(&p);
}

inline void setPageGranule(Bytes& file, const PageSpan& page, int64_t granule)
{
    std::memcpy(&file[page.offset + 6], &granule, 8);
    rechecksum(file, page);
}

// The pages of the Theora stream (the one of the first page whose body
// starts with its info header).
inline std::vector<PageSpan> theoraPages(const Bytes& file)
{
    std::vector<PageSpan> all = findPages(file);
    int serial = -1;
    for (const PageSpan& p : all)
        if (p.bodyLength >= 7 && std::memcmp(&file[p.offset + p.headerLength], "\x80theora", 7) == 0) {
            serial = pageSerial(file, p);
            break;
        }
    std::vector<PageSpan> mine;
    for (const PageSpan& p : all)
        if (pageSerial(file, p) == serial)
            mine.push_back(p);
    return mine;
}

// Offset of the info header's fields in the first page's body: frame size
// in macroblocks (2 x 16 bits), picture size (2 x 24 bits), picture offset
// (2 x 8 bits, y counted from the bottom of the frame), frame rate (2 x 32
// bits), all big-endian.
enum InfoField : size_t {
    FrameWidthMacroblocks = 10,
    FrameHeightMacroblocks = 12,
    PictureWidth = 14,
    PictureHeight = 17,
    PictureX = 20,
    PictureYFromBottom = 21,
    FrameRateNumerator = 22,
    FrameRateDenominator = 26
};

// Writes a big-endian field of 'bytes' bytes into the info header.
inline bool setInfoField(Bytes& file, InfoField field, uint32_t value, unsigned bytes)
{
    const std::vector<PageSpan> pages = theoraPages(file);
    if (pages.empty())
        return false;
    const PageSpan& first = pages.front();
    const size_t at = first.offset + first.headerLength + field;
    if (at + bytes > first.end())
        return false;
    for (unsigned i = 0; i < bytes; ++i)
        file[at + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
    rechecksum(file, first);
    return true;
}

} // namespace katest
