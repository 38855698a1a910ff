/*
 * Feeds a decoder one valid file and then damaged copies of it, and counts the runs and the
 * pictures that still came out. fuzzCodec wraps a codec factory so that fuzzBytes can drive it
 * like any other decoder; each such run gets a fresh codec and goes through decodeBytes. Cuts come
 * first, then header bit flips, then seeded random damage, all while stdout is captured.
 */
#include "KaCodecFuzzFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "codec/KaIVideoCodec.h"
#include "codec/KaImage.h"
#include "foundation/KaStream.h"

namespace katest {

namespace {

// Small deterministic generator: the same broken files on every run.
class Lcg
{
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        // With a power-of-two modulus the lowest bits repeat quickly (bit 0 just alternates), and
        // the callers take remainders by 2, 4 and 8, so those bits are dropped.
        return m_state >> 8;
    }

private:
    uint32_t m_state;
};

bool runOne(const Bytes& bytes, const std::function<KaIVideoCodec*()>& make)
{
    std::unique_ptr<KaIVideoCodec> codec(make());
    if (!codec) {
        ADD_FAILURE() << "the codec factory gave nothing";
        return false;
    }
    KaImage image;
    return decodeBytes(bytes, *codec, image);
}

} // namespace

uint16_t wordAt(const KaImage& image, uint32_t x, uint32_t y)
{
    uint16_t w;
    // Copying avoids reading through a uint16_t pointer that may be misaligned.
    std::memcpy(&w, image.pixelAddress(x, y), 2);
    return w;
}

bool decodeBytes(const Bytes& bytes, KaIVideoCodec& codec, KaImage& image)
{
    KaStream stream;
    if (!bytes.empty())
        stream.write(bytes.data(), uint32_t(bytes.size()));
    stream.seek(0);
    if (!codec.load(&stream))
        return false;
    const int format = codec.format();
    const uint32_t width = codec.width();
    const uint32_t height = codec.height();
    // The size comes from a possibly damaged header, so a refused size is an ordinary false.
    if (!image.create(format, width, height))
        return false;
    if (!codec.update(0, image))
        return false;
    EXPECT_EQ(image.format(), format);
    EXPECT_NE(format, int(KaImage::None)) << "a picture without pixel layout was reported";
    EXPECT_EQ(image.width(), width);
    EXPECT_EQ(image.height(), height);
    EXPECT_GT(uint64_t(width) * height, 0u);
    EXPECT_NE(image.pixels(), nullptr);
    return true;
}

FuzzReport fuzzCodec(const Bytes& valid, const std::function<KaIVideoCodec*()>& make,
                     const FuzzOptions& options)
{
    return fuzzBytes(valid, [&make](const Bytes& bytes) { return runOne(bytes, make); }, options);
}

FuzzReport fuzzBytes(const Bytes& valid, const std::function<bool(const Bytes&)>& run,
                     const FuzzOptions& options)
{
    FuzzReport report;
    // gtest allows one stdout capture at a time, so 'run' must not start its own.
    testing::internal::CaptureStdout();

    EXPECT_TRUE(run(valid)) << "the valid file itself does not decode";

    for (size_t n = 0; n < valid.size(); ++n) {
        const Bytes prefix(valid.begin(), valid.begin() + long(n));
        const bool decoded = run(prefix);
        ++report.runs;
        report.decoded += decoded ? 1 : 0;
        if (options.truncationMustFail) {
            EXPECT_FALSE(decoded) << "a copy cut to " << n << " of " << valid.size()
                                  << " bytes decoded";
        }
    }

    const size_t headerBytes = std::min<size_t>(options.headerBytes, valid.size());
    for (size_t bit = 0; bit < headerBytes * 8; ++bit) {
        Bytes broken = valid;
        // Bit 13, for example, is mask 0x20 in byte 1.
        broken[bit / 8] ^= uint8_t(1u << (bit % 8));
        report.decoded += run(broken) ? 1 : 0;
        ++report.runs;
    }

    Lcg random(options.seed);
    for (unsigned i = 0; i < options.randomFlips && !valid.empty(); ++i) {
        Bytes broken = valid;
        const unsigned flips = 1 + random.next() % 2;
        for (unsigned f = 0; f < flips; ++f) {
            const size_t at = random.next() % broken.size();
            // Two flips can hit the same bit and cancel out, so a decoded copy is counted here,
            // not reported as a failure.
            broken[at] ^= uint8_t(1u << (random.next() % 8));
        }
        // Now and then also cut the broken copy short.
        if (random.next() % 4 == 0)
            broken.resize(random.next() % broken.size());
        report.decoded += run(broken) ? 1 : 0;
        ++report.runs;
    }

    testing::internal::GetCapturedStdout();
    return report;
}

} // namespace katest
