/*
 * Generates video frames from a sample function or from flat colours, encodes them with libtheora
 * and wraps the packets in Ogg pages, all in memory. The header packets go out first, then each
 * frame passes from three sample planes through the encoder into the video's stream, whose pages
 * are appended to the output. An optional second stream puts one page before the video and its
 * remaining pages after it.
 */
#include "katools/TheoraWriter.h"

#include <cstring>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

namespace katools {

namespace {

void appendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void flushAll(ogg_stream_state& stream, Bytes& out)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
        appendPage(out, page);
}

void pageOutAll(ogg_stream_state& stream, Bytes& out)
{
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0)
        appendPage(out, page);
}

// The packet only points at data, which must stay alive until ogg_stream_packetin has copied it
// into the stream.
ogg_packet makePacket(unsigned char* data, long bytes, bool bos, int64_t granule, int64_t number)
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

} // namespace

Bytes encodeTheora(const TheoraVideo& v)
{
    Bytes out;
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16x16 macroblocks, so the offset plus the picture size is rounded up to a
    // multiple of 16. With picX 4 and width 64, (68 + 15) & ~15 gives 80.
    info.frame_width = (v.picX + v.width + 15) & ~15u;
    info.frame_height = (v.picY + v.height + 15) & ~15u;
    info.pic_width = v.width;
    info.pic_height = v.height;
    info.pic_x = v.picX;
    info.pic_y = v.picY;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = v.pixelFormat;
    // With no target bitrate the encoder works at constant quality, using the 0 to 63 value below.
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

    // Set up even when unused, so that the clear at the end needs no condition. Logical streams in
    // one Ogg file need distinct serial numbers, hence the + 1.
    ogg_stream_state foreign;
    ogg_stream_init(&foreign, v.serial + 1);
    int64_t foreignPackets = 0;
    if (v.foreignStream) {
        unsigned char head[] = {0x01, 'f', 'o', 'r', 'e', 'i', 'g', 'n'};
        ogg_packet p = makePacket(head, sizeof head, true, 0, foreignPackets++);
        ogg_stream_packetin(&foreign, &p);
        // Ogg requires the opening pages of all multiplexed streams to come before any other page,
        // so this one is written ahead of the video headers.
        flushAll(foreign, out);
    }

    ogg_stream_state stream;
    ogg_stream_init(&stream, v.serial);
    ogg_packet packet;
    bool first = true;
    // The encoder hands out its headers one per call and returns 0 when none are left; they must
    // all be fetched before the first frame is submitted.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The info header alone on the first page, as the format asks.
        if (first)
            flushAll(stream, out);
        first = false;
    }
    // Ends the page after the remaining headers, so that video data starts on a new one.
    flushAll(stream, out);

    // Chroma is halved in both directions for 4:2:0, in width only for 4:2:2 and not at all for
    // 4:4:4. A 64x48 frame thus has chroma planes of 32x24, 32x48 or 64x48.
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
                // Each chroma sample is taken at the top-left luma position of its group, without
                // averaging. In 4:2:0 with picX 4, chroma column 3 reads x = 6 - 4 = 2, and column
                // 1 reads -2, in the left margin.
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
        // The flag is set on the last frame only, so that the encoder marks its final packet as
        // the end of the stream.
        while (th_encode_packetout(encoder, k + 1 == v.frames, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            if (v.pagePerFrame)
                flushAll(stream, out);
            else
                pageOutAll(stream, out);
        }
    }
    // Writes out packets still waiting for a full page, which happens when pagePerFrame is off.
    flushAll(stream, out);

    if (v.foreignStream && !out.empty()) {
        std::vector<unsigned char> data(1000, 0x5A);
        // The tail grows in whole packets of 1000 bytes, so a request for 2500 writes 3000.
        // Numbering continues from the opening packet, making the first of these number 1.
        for (uint32_t written = 0; written < v.foreignTailBytes; written += uint32_t(data.size())) {
            ogg_packet p = makePacket(data.data(), long(data.size()), false, foreignPackets, foreignPackets);
            ++foreignPackets;
            ogg_stream_packetin(&foreign, &p);
            flushAll(foreign, out);
        }
    }

    ogg_stream_clear(&foreign);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

} // namespace katools
