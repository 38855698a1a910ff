// Video decoding speed: every frame of a generated Ogg Theora video, in
// order, through KaTheora::Update into an RGBA image, next to libtheora's
// own decode loop (libogg pages and packets, th_decode_packetin,
// th_decode_ycbcr_out) with a plain Y'CbCr to RGBA conversion into a buffer,
// so that the codec's own cost shows. Both run in turns over several rounds;
// the table gives the medians. The videos are made here with libtheora's
// encoder, in a temporary folder that is removed at the end.
//
//   theora_decode_bench [seconds per round, default 0.5] [rounds, default 7]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <theora/theoraenc.h>

#include <fcntl.h>
#include <unistd.h>

#include "KaBench.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "codec/KaTheora.h"

namespace {

// Per picture size, main has writeVideo encode one clip to disk, then passes decodeEngine and
// decodeDirect to kabench::compare as two callables, and a call to either decodes the whole file
// from opening to last frame. The clip length is the contract between them: the writer emits
// g_frames frames, and both decoders report failure on a different number. The output image and
// the RGBA buffer belong to main and outlive the runs, so the later runs need not allocate them
// again. A size that fails sets the exit status to 1 and the loop goes on to the next.
typedef std::vector<uint8_t> Bytes;

// 50 frames at 25 per second make a clip of two seconds.
const uint32_t g_frames = 50;
const uint32_t g_fps = 25;

struct Size
{
    uint32_t width;
    uint32_t height;
};

// With flush set, everything pending is forced out, even as a short page; without it, libogg gives
// a page only once enough data has gathered. The page points into the stream's own memory, so it
// is written before the next libogg call on that stream.
void writePages(ogg_stream_state& stream, FILE* file, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) > 0 : ogg_stream_pageout(&stream, &page) > 0) {
        std::fwrite(page.header, 1, size_t(page.header_len), file);
        std::fwrite(page.body, 1, size_t(page.body_len), file);
    }
}

// A moving picture with texture: drifting gradients and a grain pattern that
// slides across, so that both intra and inter frames have work to do.
bool writeVideo(const std::string& path, const Size& s)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 x 16 macroblocks, so the coded frame is rounded up while the picture
    // keeps its real size: 1080 rows become 1088, and 720 stays 720.
    info.frame_width = (s.width + 15) & ~15u;
    info.frame_height = (s.height + 15) & ~15u;
    info.pic_width = s.width;
    info.pic_height = s.height;
    info.fps_numerator = g_fps;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.quality = 48;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!encoder || !file) {
        if (file)
            std::fclose(file);
        th_encode_free(encoder);
        return false;
    }
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The Ogg mapping of Theora wants the identification header alone on the first page, hence
        // the flush after the first packet only.
        if (first)
            writePages(stream, file, true);
        first = false;
    }
    // The remaining headers are flushed here so that the first video packet starts on a fresh
    // page.
    writePages(stream, file, true);

    const uint32_t fw = info.frame_width;
    const uint32_t fh = info.frame_height;
    // 4:2:0 chroma has half the width and height; the halves are exact because the coded sizes are
    // multiples of 16.
    Bytes y(size_t(fw) * fh), cb(size_t(fw / 2) * (fh / 2)), cr(cb.size());
    bool ok = true;
    for (uint32_t k = 0; k < g_frames && ok; ++k) {
        for (uint32_t j = 0; j < fh; ++j)
            for (uint32_t i = 0; i < fw; ++i) {
                // The shift keeps the top four bits of the hash, so grain is 0 to 15. It depends
                // on i + 3 * k, so the pattern moves three pixels to the left per frame.
                const uint32_t grain = ((i + 3 * k) * 2654435761u ^ (j * 40503u)) >> 28;
                // The sum cannot overflow a byte: at most 40 + 119 + 39 + 45 = 243.
                y[size_t(j) * fw + i] = uint8_t(40 + (i + 2 * k) % 256 * 120 / 256 + j * 40 / fh + grain * 3);
            }
        for (uint32_t j = 0; j < fh / 2; ++j)
            for (uint32_t i = 0; i < fw / 2; ++i) {
                cb[size_t(j) * (fw / 2) + i] = uint8_t(90 + (j + k) % 64);
                cr[size_t(j) * (fw / 2) + i] = uint8_t(100 + (i + k) % 80);
            }
        th_ycbcr_buffer buffer;
        buffer[0] = {int(fw), int(fh), int(fw), y.data()};
        buffer[1] = {int(fw / 2), int(fh / 2), int(fw / 2), cb.data()};
        buffer[2] = {int(fw / 2), int(fh / 2), int(fw / 2), cr.data()};
        ok = th_encode_ycbcr_in(encoder, buffer) == 0;
        // The flag is true for the last frame only (k = 49) and marks its packet as the end of the
        // stream.
        while (ok && th_encode_packetout(encoder, k + 1 == g_frames, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            writePages(stream, file, false);
        }
    }
    writePages(stream, file, true);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    // fclose stands first in the test so that the file is closed even when encoding failed.
    return std::fclose(file) == 0 && ok;
}

// The conversion can leave the byte range: c = 239 with e = 127 gives 481 for red, which must
// become 255 and not wrap.
inline uint8_t clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The reference: libtheora's decode loop over the file and a plain
// BT.601 conversion of each frame into an RGBA buffer.
bool decodeDirect(const std::string& path, Bytes& rgba)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streamReady = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    uint32_t frames = 0;
    bool failed = false;

    ogg_page page;
    ogg_packet packet;
    for (;;) {
        const int got = ogg_sync_pageout(&sync, &page);
        // Zero means that libogg needs more bytes for a page; a negative result means it skipped
        // some to find the next page start, and the loop simply asks again.
        if (got == 0) {
            char* buffer = ogg_sync_buffer(&sync, 4096);
            const size_t n = std::fread(buffer, 1, 4096, file);
            // End of file is the normal way out of the loop; the frame count at the end tells
            // whether the clip was complete.
            if (n == 0)
                break;
            ogg_sync_wrote(&sync, long(n));
            continue;
        }
        if (got < 0)
            continue;
        // The stream takes its serial number from the first page, and ogg_stream_pagein then
        // refuses pages with another number.
        if (!streamReady) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamReady = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0)
            continue;
        while (ogg_stream_packetout(&stream, &packet) > 0) {
            if (!decoder) {
                const int r = th_decode_headerin(&info, &comment, &setup, &packet);
                // A positive result is a header packet. Zero means the first video packet has
                // arrived: the decoder is created and the same packet goes on to be decoded below,
                // or the first frame would be lost.
                if (r > 0)
                    continue;
                if (r < 0 || !(decoder = th_decode_alloc(&info, setup))) {
                    failed = true;
                    break;
                }
                rgba.assign(size_t(info.pic_width) * info.pic_height * 4, 0);
            }
            const int r = th_decode_packetin(decoder, &packet, nullptr);
            // TH_DUPFRAME is no error: the packet repeats the previous frame, which is converted
            // and counted like the others.
            if (r != 0 && r != TH_DUPFRAME) {
                failed = true;
                break;
            }
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(decoder, planes);
            uint8_t* out = rgba.data();
            for (uint32_t j = 0; j < info.pic_height; ++j) {
                const uint32_t fy = info.pic_y + j;
                // The cast keeps the product signed; fy is unsigned, and a negative stride would
                // otherwise turn into a huge offset.
                const uint8_t* ys = planes[0].data + ptrdiff_t(fy) * planes[0].stride;
                const uint8_t* cbs = planes[1].data + ptrdiff_t(fy / 2) * planes[1].stride;
                const uint8_t* crs = planes[2].data + ptrdiff_t(fy / 2) * planes[2].stride;
                for (uint32_t i = 0; i < info.pic_width; ++i, out += 4) {
                    const uint32_t fx = info.pic_x + i;
                    // Fixed point with 8 fractional bits, where 128 rounds to nearest. With
                    // neutral chroma, Y = 16 gives 0 and Y = 235 gives (298 * 219 + 128) >> 8 =
                    // 255.
                    const int c = ys[fx] - 16;
                    const int d = cbs[fx / 2] - 128;
                    const int e = crs[fx / 2] - 128;
                    out[0] = clamp255((298 * c + 409 * e + 128) >> 8);
                    out[1] = clamp255((298 * c - 100 * d - 208 * e + 128) >> 8);
                    out[2] = clamp255((298 * c + 516 * d + 128) >> 8);
                    out[3] = 255;
                }
            }
            ++frames;
        }
        // The break on an error above leaves only the packet loop, so the page loop has to be left
        // here.
        if (failed)
            break;
    }
    if (decoder)
        th_decode_free(decoder);
    if (setup)
        th_setup_free(setup);
    if (streamReady)
        ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    std::fclose(file);
    // A file cut short ends without an error, so the count is checked too.
    return !failed && frames == g_frames;
}

bool decodeEngine(const std::string& path, KaImage& image)
{
    // The codec is opened anew in each run, so reading the headers is part of the time, as it is
    // in decodeDirect.
    KaTheora codec;
    if (!codec.open(path.c_str()) || codec.frameCount() != int(g_frames))
        return false;
    if (image.width() != codec.width() || image.height() != codec.height())
        image.create(KaImage::RGBA, codec.width(), codec.height());
    for (uint32_t k = 0; k < g_frames; ++k)
        if (!codec.Update(k, image))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const unsigned rounds = argc > 2 ? unsigned(std::atoi(argv[2])) : 7;
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/ka-theora-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;

    // The engine core logs its first steps; keep them out of the table.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0)
        dup2(null, STDOUT_FILENO);
    KaCore::instance();
    // Flushed while stdout still points to /dev/null; text left in the buffer would otherwise come
    // out in the table after the switch back.
    std::fflush(stdout);
    if (saved >= 0 && null >= 0)
        dup2(saved, STDOUT_FILENO);
    if (saved >= 0)
        close(saved);
    if (null >= 0)
        close(null);

    std::printf("%u frames at %u fps per video, 4:2:0, decoded in order into RGBA\n", g_frames, g_fps);
    std::printf("%-10s %8s %12s %14s %12s %12s\n", "size", "file KB", "engine fps", "libtheora fps",
                "time ratio", "x real time");
    const Size sizes[] = {{1280, 720}, {1920, 1080}};
    int status = 0;
    for (const Size& s : sizes) {
        const std::string path =
            dir + "/video_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".ogv";
        char sizeText[32];
        std::snprintf(sizeText, sizeof sizeText, "%ux%u", s.width, s.height);
        if (!writeVideo(path, s)) {
            std::printf("%-10s  could not be encoded\n", sizeText);
            status = 1;
            continue;
        }
        FILE* file = std::fopen(path.c_str(), "rb");
        long bytes = 0;
        if (file) {
            std::fseek(file, 0, SEEK_END);
            bytes = std::ftell(file);
            std::fclose(file);
        }
        // One image and one buffer per video, reused by every run.
        KaImage image;
        Bytes rgba;
        const kabench::Comparison c = kabench::compare([&] { return decodeEngine(path, image); },
                                                       [&] { return decodeDirect(path, rgba); },
                                                       rounds, seconds);
        if (!c.ok) {
            std::printf("%-10s  decoding failed\n", sizeText);
            status = 1;
            continue;
        }
        // compare gives whole-clip runs per second: 4 runs are 4 * 50 = 200 frames per second, or
        // 8 times real time at 25 fps.
        const double engineFps = c.ours * g_frames;
        std::printf("%-10s %8ld %12.1f %14.1f %12.3f %12.1f\n", sizeText, bytes / 1024, engineFps,
                    c.reference * g_frames, c.ratio, engineFps / g_fps);
        std::fflush(stdout);
        // rmdir at the end only takes an empty folder, so the video is deleted once its row is
        // printed.
        std::remove(path.c_str());
    }
    std::printf("time ratio = median over %u interleaved rounds of the engine's time per video "
                "divided by the bare libtheora loop's (1.00 = same speed); x real time = engine "
                "fps / %u fps\n",
                rounds, g_fps);
    kabench::printLoad();
    rmdir(dir.c_str());
    return status;
}
