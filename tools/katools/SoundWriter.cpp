/*
 * Builds complete sound files in memory, either by pushing float samples through libvorbis and
 * libogg or by writing a PCM header and the samples directly. On the Vorbis path, samples become
 * blocks, blocks become packets and packets become Ogg pages appended to the result. The three
 * header packets have to enter the stream before any audio.
 */
#include "katools/SoundWriter.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

namespace katools {

Bytes encodeVorbis(int channels, long rate, const std::vector<float>& interleaved, float quality, int serial)
{
    if (channels <= 0)
        return Bytes();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return Bytes();
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    Bytes out;
    ogg_page og;
    ogg_packet op;
    // Moves finished pages to the output. With flush set, a page is forced out even when it is not
    // full; otherwise libogg holds packets back until enough have gathered.
    auto pages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };

    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // Vorbis in Ogg wants the first audio packet to start on a fresh page, so the headers are
    // flushed out here.
    pages(true);

    // Integer division drops an incomplete last frame: 7 stereo samples give 3 frames.
    const size_t frames = interleaved.size() / size_t(channels);
    const size_t chunk = 1024;
    size_t done = 0;
    for (;;) {
        const size_t n = frames - done < chunk ? frames - done : chunk;
        if (n == 0) {
            // Writing zero samples tells libvorbis that the input has ended, which lets it release
            // the last blocks and mark the final packet. The loop therefore runs once more after
            // the last chunk, and once even for empty input.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = interleaved[(done + f) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                pages(false);
            }
        }
        if (n == 0)
            break;
    }
    pages(true);

    // The block refers to the DSP state and that to the info, so they are cleared in this order,
    // with the info last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

Bytes pcmWave(int channels, uint32_t rate, const std::vector<int16_t>& interleaved)
{
    const uint32_t dataSize = uint32_t(interleaved.size() * 2);
    const uint16_t blockAlign = uint16_t(channels * 2);
    ByteWriter out;
    out.raw("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk header: 4 stereo frames hold 16 data bytes, so
    // 52 is stored and the file has 60 bytes.
    out.u32(4 + 8 + 16 + 8 + dataSize);
    out.raw("WAVE", 4);
    out.raw("fmt ", 4);
    out.u32(16);
    out.u16(1); // PCM
    out.u16(uint16_t(channels));
    out.u32(rate);
    out.u32(rate * blockAlign);
    out.u16(blockAlign);
    out.u16(16);
    out.raw("data", 4);
    out.u32(dataSize);
    for (int16_t s : interleaved)
        out.u16(uint16_t(s));
    return out.take();
}

} // namespace katools
