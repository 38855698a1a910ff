#pragma once
// Ogg Theora videos made in memory with libtheora's encoder and libogg, for
// the tests of the video codecs (and anything that plays a video), and the
// page surgery that makes broken copies of them: granule positions, header
// fields and body bytes changed with the page checksum made right again, so
// that the damage reaches the decoder instead of being dropped by libogg.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

namespace katest {

typedef std::vector<uint8_t> Bytes;

struct YCbCr
{
    uint8_t y;
    uint8_t cb;
    uint8_t cr;
};

struct Rgb
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

inline uint8_t roundClamp(double v)
{
    return uint8_t(v < 0.0 ? 0 : (v > 255.0 ? 255 : int(v + 0.5)));
}

// BT.601, video range: the inverse of the matrix the decoder applies.
inline YCbCr toYCbCr(const Rgb& c)
{
    const double r = c.r, g = c.g, b = c.b;
    return {roundClamp(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0),
            roundClamp(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0),
            roundClamp(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0)};
}

// The flat colour of frame k of the test videos: neighbours always differ.
inline Rgb frameColour(uint32_t k)
{
    return {uint8_t(40 + (k * 37) % 176), uint8_t(40 + (k * 71) % 176),
            uint8_t(40 + (k * 113) % 176)};
}

struct TheoraVideo
{
    // Picture size and its place in the coded frame (the frame is the
    // picture and its offset rounded up to 16).
    uint32_t width = 64;
    uint32_t height = 48;
    uint32_t picX = 0;
    uint32_t picY = 0;
    th_pixel_fmt pixelFormat = TH_PF_420;
    uint32_t fpsNumerator = 25;
    uint32_t fpsDenominator = 1;
    int quality = 63;
    // Largest distance between keyframes.
    uint32_t keyframeInterval = 64;
    uint32_t frames = 10;
    std::vector<std::string> comments;
    int serial = 0x4B61;
    // One page per frame, as muxers that flush at every frame write them;
    // else pages fill up to libogg's size.
    bool pagePerFrame = true;
    // The samples of frame k at (x, y), counted from the picture's top-left
    // corner (negative or beyond the picture in the frame's margins). By
    // default the frame's flat colour.
    std::function<YCbCr(uint32_t k, int x, int y)> sample;
    // A second logical stream that is not Theora: its first page before the
    // video's, and pages of that many bytes of its data after the video.
    bool foreignStream = false;
    uint32_t foreignTailBytes = 0;
};

namespace detail {

inline void appendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

inline void flushAll(ogg_stream_state& stream, Bytes& out)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
        appendPage(out, page);
}

inline void pageOutAll(ogg_stream_state& stream, Bytes& out)
{
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0)
        appendPage(out, page);
}

inline ogg_packet makePacket(unsigned char* data, long bytes, bool bos, int64_t granule, int64_t number)
{
    ogg_packet packet;
    std::memset(&packet, 0, sizeof packet);
    packet.packet = data;
    packet.bytes = bytes;
    packet.b_o_s = bos ? 1 : 0;
    packet.granulepos = granule;
    packet.packetno = number;
    return packet;
}

} // namespace detail

// The whole Ogg file; empty when the encoder refuses the settings.
inline Bytes encodeTheora(const TheoraVideo& v)
{
    Bytes out;
    th_info info;
    th_info_init(&info);
    info.frame_width = (v.picX + v.width + 15) & ~15u;
    info.frame_height = (v.picY + v.height + 15) & ~15u;
    info.pic_width = v.width;
    info.pic_height = v.height;
    info.pic_x = v.picX;
    info.pic_y = v.picY;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = v.pixelFormat;
    info.target_bitrate = 0;
    info.quality = v.quality;
    info.fps_numerator = v.fpsNumerator;
    info.fps_denominator = v.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        return out;
    }
    ogg_uint32_t interval = v.keyframeInterval;
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);

    th_comment comment;
    th_comment_init(&comment);
    for (const std::string& c : v.comments)
        th_comment_add(&comment, const_cast<char*>(c.c_str()));

    ogg_stream_state foreign;
    ogg_stream_init(&foreign, v.serial + 1);
    int64_t foreignPackets = 0;
    if (v.foreignStream) {
        unsigned char head[] = {0x01, 'f', 'o', 'r', 'e', 'i', 'g', 'n'};
        ogg_packet p = detail::makePacket(head, sizeof head, true, 0, foreignPackets++);
        ogg_stream_packetin(&foreign, &p);
        detail::flushAll(foreign, out);
    }

    ogg_stream_state stream;
    ogg_stream_init(&stream, v.serial);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The info header alone on the first page, as the format asks.
        if (first)
            detail::flushAll(stream, out);
        first = false;
    }
    detail::flushAll(stream, out);

    const uint32_t cw = info.frame_width >> (v.pixelFormat == TH_PF_444 ? 0 : 1);
    const uint32_t ch = info.frame_height >> (v.pixelFormat == TH_PF_420 ? 1 : 0);
    const int xs = v.pixelFormat == TH_PF_444 ? 0 : 1;
    const int ys = v.pixelFormat == TH_PF_420 ? 1 : 0;
    Bytes planeY(size_t(info.frame_width) * info.frame_height);
    Bytes planeCb(size_t(cw) * ch);
    Bytes planeCr(size_t(cw) * ch);
    auto sampleAt = [&v](uint32_t k, int x, int y) {
        return v.sample ? v.sample(k, x, y) : toYCbCr(frameColour(k));
    };
    for (uint32_t k = 0; k < v.frames; ++k) {
        for (uint32_t y = 0; y < info.frame_height; ++y)
            for (uint32_t x = 0; x < info.frame_width; ++x)
                planeY[size_t(y) * info.frame_width + x] =
                    sampleAt(k, int(x) - int(v.picX), int(y) - int(v.picY)).y;
        for (uint32_t y = 0; y < ch; ++y)
            for (uint32_t x = 0; x < cw; ++x) {
                const YCbCr s = sampleAt(k, int(x << xs) - int(v.picX), int(y << ys) - int(v.picY));
                planeCb[size_t(y) * cw + x] = s.cb;
                planeCr[size_t(y) * cw + x] = s.cr;
            }
        th_ycbcr_buffer buffer;
        buffer[0] = {int(info.frame_width), int(info.frame_height), int(info.frame_width), planeY.data()};
        buffer[1] = {int(cw), int(ch), int(cw), planeCb.data()};
        buffer[2] = {int(cw), int(ch), int(cw), planeCr.data()};
        if (th_encode_ycbcr_in(encoder, buffer) != 0) {
            out.clear();
            break;
        }
        while (th_encode_packetout(encoder, k + 1 == v.frames, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            if (v.pagePerFrame)
                detail::flushAll(stream, out);
            else
                detail::pageOutAll(stream, out);
        }
    }
    detail::flushAll(stream, out);

    if (v.foreignStream && !out.empty()) {
        std::vector<unsigned char> data(1000, 0x5A);
        for (uint32_t written = 0; written < v.foreignTailBytes; written += uint32_t(data.size())) {
            ogg_packet p = detail::makePacket(data.data(), long(data.size()), false,
                                              foreignPackets, foreignPackets);
            ++foreignPackets;
            ogg_stream_packetin(&foreign, &p);
            detail::flushAll(foreign, out);
        }
    }

    ogg_stream_clear(&foreign);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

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
