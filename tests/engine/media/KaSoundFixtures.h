#pragma once
// Sound files made by code: RIFF WAVE files written byte by byte, Ogg Vorbis
// files encoded with libvorbisenc (through katools), reference decoding
// through bare vorbisfile, and the broken copies (truncated, bit-flipped)
// that decoders must refuse or read cleanly. Header only and free of the
// test framework, so benchmarks and fuzz targets can seed from the same
// generators.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include "katools/SoundWriter.h"

namespace katest {
namespace sound {

typedef std::vector<uint8_t> Bytes;

inline void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline void putId(Bytes& b, const char* id)
{
    b.insert(b.end(), id, id + 4);
}

// One sample of a test signal in -1..1: a tone per channel (its own pitch
// and level) with a little deterministic noise, so channels and positions
// can be told apart.
inline float signal(uint32_t channel, uint32_t frame, uint32_t rate)
{
    const double t = double(frame) / rate;
    const double pi = 3.14159265358979323846;
    const double pitch = 220.0 * (channel + 1);
    const double level = 0.15 + 0.1 * channel;
    uint32_t h = frame * 2654435761u + channel * 40503u;
    h ^= h >> 13;
    const double noise = (double(h & 0xFFFF) / 65535.0 - 0.5) * 0.02;
    return float(level * std::sin(2.0 * pi * pitch * t) + noise);
}

// Interleaved PCM of the test signal, 8-bit unsigned or 16-bit signed
// little-endian as in WAVE files.
inline Bytes pcm(uint32_t channels, uint32_t bits, uint32_t rate, uint32_t frames)
{
    Bytes b;
    b.reserve(size_t(frames) * channels * (bits / 8));
    for (uint32_t f = 0; f < frames; ++f) {
        for (uint32_t c = 0; c < channels; ++c) {
            const float s = signal(c, f, rate);
            if (bits == 8)
                b.push_back(uint8_t(std::lround(128.0 + s * 127.0)));
            else
                put16(b, uint16_t(int16_t(std::lround(s * 32767.0))));
        }
    }
    return b;
}

struct WavChunk
{
    std::string id; // four characters
    Bytes body;
};

// A WAVE file, byte by byte. The fields hold what is written, right or not.
struct WavFile
{
    uint16_t audioFormat = 1;
    uint16_t channels = 2;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // 16, or 18 and more: the extra bytes are written as zeros.
    uint32_t fmtSize = 16;
    Bytes samples;
    // Chunks before "fmt ", between "fmt " and "data", and after "data".
    std::vector<WavChunk> beforeFormat, beforeData, afterData;
    bool dataBeforeFormat = false;
    bool writeFormat = true;
    bool writeData = true;
    // The size written in the "data" header; the real size when negative.
    int64_t declaredDataSize = -1;

    static void chunk(Bytes& b, const std::string& id, const Bytes& body)
    {
        putId(b, id.c_str());
        put32(b, uint32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        if (body.size() & 1)
            b.push_back(0); // pad byte
    }

    Bytes formatChunk() const
    {
        Bytes f;
        put16(f, audioFormat);
        put16(f, channels);
        put32(f, rate);
        put32(f, rate * channels * (bits / 8));
        put16(f, uint16_t(channels * (bits / 8)));
        put16(f, bits);
        while (f.size() < fmtSize)
            f.push_back(0);
        return f;
    }

    Bytes dataChunk() const
    {
        Bytes d;
        putId(d, "data");
        put32(d, declaredDataSize < 0 ? uint32_t(samples.size()) : uint32_t(declaredDataSize));
        d.insert(d.end(), samples.begin(), samples.end());
        if (samples.size() & 1)
            d.push_back(0);
        return d;
    }

    Bytes bytes() const
    {
        Bytes body;
        putId(body, "WAVE");
        for (const WavChunk& c : beforeFormat)
            chunk(body, c.id, c.body);
        if (dataBeforeFormat && writeData) {
            Bytes d = dataChunk();
            body.insert(body.end(), d.begin(), d.end());
        }
        if (writeFormat)
            chunk(body, "fmt ", formatChunk());
        for (const WavChunk& c : beforeData)
            chunk(body, c.id, c.body);
        if (!dataBeforeFormat && writeData) {
            Bytes d = dataChunk();
            body.insert(body.end(), d.begin(), d.end());
        }
        for (const WavChunk& c : afterData)
            chunk(body, c.id, c.body);
        Bytes b;
        putId(b, "RIFF");
        put32(b, uint32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        return b;
    }
};

// A plain PCM file of the test signal.
inline WavFile makeWav(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames)
{
    WavFile w;
    w.channels = channels;
    w.bits = bits;
    w.rate = rate;
    w.samples = pcm(channels, bits, rate, frames);
    return w;
}

// A LIST chunk whose text holds the chunk names a naive reader looks for.
inline WavChunk listChunk(const std::string& text = "INFOICMTdata fmt data")
{
    WavChunk c;
    c.id = "LIST";
    c.body.assign(text.begin(), text.end());
    return c;
}

// Encodes the test signal (or the first frames of the given interleaved
// floats) as Ogg Vorbis.
inline Bytes encodeOgg(int channels, long rate, uint32_t frames, float quality = 0.3f,
                       const std::vector<float>* samples = nullptr)
{
    const size_t count = size_t(frames) * size_t(channels);
    std::vector<float> interleaved;
    if (samples) {
        interleaved.assign(samples->begin(), samples->begin() + count);
    } else {
        interleaved.resize(count);
        for (uint32_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                interleaved[size_t(f) * channels + c] = signal(uint32_t(c), f, uint32_t(rate));
    }
    return katools::encodeVorbis(channels, rate, interleaved, quality, 0x4B61 + channels);
}

// vorbisfile over a byte vector.
struct MemorySource
{
    const Bytes* bytes;
    size_t position;

    static size_t read(void* to, size_t size, size_t count, void* self)
    {
        MemorySource* m = static_cast<MemorySource*>(self);
        size_t n = size * count;
        if (n > m->bytes->size() - m->position)
            n = m->bytes->size() - m->position;
        if (n)
            std::memcpy(to, m->bytes->data() + m->position, n);
        m->position += n;
        return size ? n / size : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence)
    {
        MemorySource* m = static_cast<MemorySource*>(self);
        ogg_int64_t base = whence == SEEK_SET ? 0
                           : whence == SEEK_CUR ? ogg_int64_t(m->position)
                                                : ogg_int64_t(m->bytes->size());
        const ogg_int64_t to = base + offset;
        if (to < 0 || to > ogg_int64_t(m->bytes->size()))
            return -1;
        m->position = size_t(to);
        return 0;
    }
    static long tell(void* self) { return long(static_cast<MemorySource*>(self)->position); }
};

// Whole stream decoded by bare vorbisfile: 16-bit little-endian samples in
// Vorbis channel order. Empty when vorbisfile refuses the bytes.
struct ReferenceDecode
{
    int channels = 0;
    long rate = 0;
    int64_t totalFrames = 0;
    Bytes samples;
};

inline ReferenceDecode decodeOggReference(const Bytes& bytes)
{
    ReferenceDecode r;
    MemorySource source{&bytes, 0};
    ov_callbacks callbacks = {&MemorySource::read, &MemorySource::seek, nullptr, &MemorySource::tell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0)
        return r;
    vorbis_info* info = ov_info(&vf, -1);
    r.channels = info->channels;
    r.rate = info->rate;
    r.totalFrames = ov_pcm_total(&vf, -1);
    char block[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&vf, block, sizeof block, 0, 2, 1, &section)) > 0)
        r.samples.insert(r.samples.end(), block, block + got);
    ov_clear(&vf);
    return r;
}

// Sets the CRC of every Ogg page again after bytes were changed, so that the
// change reaches the codec instead of being dropped with its page. Stops at
// the first place that is no page any more.
inline void fixOggChecksums(Bytes& b)
{
    size_t p = 0;
    while (p + 27 <= b.size() && std::memcmp(&b[p], "OggS", 4) == 0) {
        const size_t segments = b[p + 26];
        const size_t headerLength = 27 + segments;
        if (p + headerLength > b.size())
            return;
        size_t bodyLength = 0;
        for (size_t i = 0; i < segments; ++i)
            bodyLength += b[p + 27 + i];
        if (p + headerLength + bodyLength > b.size())
            return;
        ogg_page page;
        page.header = &b[p];
        page.header_len = long(headerLength);
        page.body = bodyLength ? &b[p + headerLength] : &b[p];
        page.body_len = long(bodyLength);
        ogg_page_checksum_set(&page);
        p += headerLength + bodyLength;
    }
}

// Small deterministic generator for the mutations.
struct Lcg
{
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A copy with one bit inverted.
inline Bytes flipBit(const Bytes& b, size_t bit)
{
    Bytes c = b;
    c[bit / 8] ^= uint8_t(1u << (bit % 8));
    return c;
}

// The broken copies of a valid file: every strict prefix (with a stride past
// the first headBytes bytes), every bit of the first headBytes bytes flipped
// one at a time, and randomFlips random single-bit flips. For Ogg files the
// flipped copies get their page checksums set again.
inline std::vector<std::pair<std::string, Bytes>> brokenCopies(const Bytes& valid, bool ogg,
                                                               size_t headBytes = 64,
                                                               size_t truncationStride = 1,
                                                               unsigned randomFlips = 200,
                                                               uint32_t seed = 7)
{
    std::vector<std::pair<std::string, Bytes>> out;
    for (size_t n = 0; n < valid.size(); n += (n < headBytes ? 1 : truncationStride))
        out.emplace_back("truncated to " + std::to_string(n), Bytes(valid.begin(), valid.begin() + n));
    auto flipped = [&](size_t bit) {
        Bytes c = flipBit(valid, bit);
        if (ogg)
            fixOggChecksums(c);
        out.emplace_back("bit " + std::to_string(bit) + " flipped", c);
    };
    const size_t head = headBytes < valid.size() ? headBytes : valid.size();
    for (size_t bit = 0; bit < head * 8; ++bit)
        flipped(bit);
    Lcg rng(seed);
    for (unsigned i = 0; i < randomFlips && !valid.empty(); ++i)
        flipped(rng.next() % (valid.size() * 8));
    return out;
}

} // namespace sound
} // namespace katest
