/*
 * Checks that KaZLibStream::open inflates one block from a source stream and that reads and seeks
 * then work on the plain bytes. A block is nine header bytes (version, compressed size, plain
 * size) followed by zlib data. The helpers build such blocks, with true or deliberately wrong
 * headers, and fill a KaStream that open reads from its current position. A failed open logs its
 * cause and leaves the stream empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestStream.h"
#include "core/KaZLibStream.h"

using katest::fill;

namespace {

typedef std::vector<unsigned char> Bytes;

// The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
// 1. Data taken from the wrong page of the block therefore shows up in a comparison.
Bytes patternBytes(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>((i * 7 + i / 256) & 0xFF);
    return b;
}

using katest::deflate;

// The declared size goes into the header as given, unrelated to what zdata inflates to, so tests
// can make it lie.
Bytes block(const Bytes& zdata, uint32_t declaredSize, uint8_t version = 1)
{
    return katest::zlibBlock(zdata, declaredSize, version);
}

Bytes block(const Bytes& plain)
{
    return katest::zlibBlock(plain);
}

// Opens the block and returns the log text.
std::string openLogged(KaZLibStream& z, KaStream& source, bool& ok)
{
    return katest::capturedStdout([&] { ok = z.open(&source); });
}

} // namespace

TEST(KaZLibStreamTest, InflatesWholeBlockAndLeavesSourceBehindIt)
{
    const Bytes plain = patternBytes(600);
    Bytes file = {'K', 'A', 'Z', '0'};
    const Bytes b = block(plain);
    file.insert(file.end(), b.begin(), b.end());
    file.push_back(0xAB);  // whatever follows the block

    KaStream source;
    fill(source, file);
    // The block starts at 4, behind the prefix, so open must work from the source's position and
    // not from its beginning.
    source.seek(4);
    KaZLibStream z;
    EXPECT_TRUE(z.isEnd());
    ASSERT_TRUE(z.open(&source));
    EXPECT_EQ(4u + b.size(), source.tell());
    EXPECT_EQ(600u, z.size());
    EXPECT_EQ(0u, z.tell());
    EXPECT_FALSE(z.isEnd());

    Bytes got(600);
    EXPECT_EQ(600u, z.read(got.data(), 600));
    EXPECT_EQ(plain, got);
    EXPECT_FALSE(z.isEnd());  // exactly the end, not past it
    // The end is flagged by a read that asks for more than is left, not by one that takes the last
    // byte.
    EXPECT_EQ(0u, z.read(got.data(), 1));
    EXPECT_TRUE(z.isEnd());
    // The stream is read-only: a write takes nothing and leaves the size alone.
    EXPECT_EQ(0u, z.write(got.data(), 10));
    EXPECT_EQ(600u, z.size());
}

TEST(KaZLibStreamTest, ReadPastTheEndIsClamped)
{
    const Bytes plain = patternBytes(600);
    KaStream source;
    fill(source, block(plain));
    KaZLibStream z;
    ASSERT_TRUE(z.open(&source));

    ASSERT_TRUE(z.seek(500));
    Bytes got(1000, 0);
    // 600 - 500 leaves 100 bytes. The short read hands them over and flags the end at once, with
    // the position at 600.
    EXPECT_EQ(100u, z.read(got.data(), 1000));
    EXPECT_TRUE(z.isEnd());
    EXPECT_EQ(0, std::memcmp(got.data(), plain.data() + 500, 100));
    EXPECT_EQ(600u, z.tell());
    EXPECT_EQ(0u, z.read(got.data(), 1));
}

TEST(KaZLibStreamTest, SeekRules)
{
    KaStream source;
    fill(source, block(patternBytes(50)));
    KaZLibStream z;
    ASSERT_TRUE(z.open(&source));
    unsigned char c = 0;
    z.seek(49);
    EXPECT_EQ(1u, z.read(&c, 5));
    EXPECT_TRUE(z.isEnd());

    // The last valid target in 50 bytes is 49. Seeking to the size or beyond fails and leaves the
    // stream at its end, position 50.
    EXPECT_FALSE(z.seek(50));
    EXPECT_EQ(50u, z.tell());
    EXPECT_TRUE(z.isEnd());
    EXPECT_FALSE(z.seek(1000));
    EXPECT_EQ(50u, z.tell());

    // A valid seek lifts the end flag, so reading can go on after an overrun.
    EXPECT_TRUE(z.seek(10));
    EXPECT_FALSE(z.isEnd());
    EXPECT_EQ(10u, z.tell());
    EXPECT_EQ(1u, z.read(&c, 1));
    EXPECT_EQ(patternBytes(50)[10], c);
}

TEST(KaZLibStreamTest, EmptyBlockOpensAndReadsNothing)
{
    KaStream source;
    fill(source, block(Bytes()));
    KaZLibStream z;
    ASSERT_TRUE(z.open(&source));
    EXPECT_EQ(0u, z.size());
    unsigned char c[4];
    EXPECT_EQ(0u, z.read(c, 4));
    EXPECT_TRUE(z.isEnd());
    // With size 0 even offset 0 is not below the size, so the seek fails by the same rule as 50 in
    // a block of 50.
    EXPECT_FALSE(z.seek(0));
}

TEST(KaZLibStreamTest, CloseAndReopenReleaseTheData)
{
    KaStream first, second;
    fill(first, block(patternBytes(300)));
    fill(second, block(patternBytes(20)));
    KaZLibStream z;
    ASSERT_TRUE(z.open(&first));
    // Opened again with no close in between; size must be the second block's 20, not 300 or a sum.
    ASSERT_TRUE(z.open(&second));  // the first block's bytes go
    EXPECT_EQ(20u, z.size());
    z.close();
    EXPECT_EQ(0u, z.size());
    EXPECT_EQ(0u, z.tell());
    EXPECT_TRUE(z.isEnd());
    unsigned char c;
    EXPECT_EQ(0u, z.read(&c, 1));
}

TEST(KaZLibStreamTest, DamagedBlocksFailWithTheirMessage)
{
    const Bytes plain = patternBytes(400);
    const Bytes zdata = deflate(plain);
    const uint32_t n = static_cast<uint32_t>(plain.size());
    const std::string readError = "KaZLibStream::open: read error\n";
    const std::string inflateError = "KaZLibStream::open: uncompress error";

    Bytes truncated = block(zdata, n);
    truncated.resize(truncated.size() - 10);
    Bytes corrupt = block(zdata, n);
    // Skips the nine header bytes and the two-byte zlib header, so the damage hits the deflate
    // data itself and not a field that is checked earlier.
    for (size_t i = 9 + 2; i < 9 + 12; ++i)
        corrupt[i] ^= 0x5A;
    Bytes badChecksum = block(zdata, n);
    // The last byte belongs to the Adler-32 checksum that ends zlib data: everything inflates, and
    // only the final check fails.
    badChecksum.back() ^= 1;
    Bytes hugeCompressed = block(zdata, n);
    // Bytes 1 to 4 hold the compressed size. At 0xFFFFFFFF it far exceeds the data present, and
    // the expected result is a read error, before any inflating.
    hugeCompressed[1] = hugeCompressed[2] = hugeCompressed[3] = hugeCompressed[4] = 0xFF;

    // The plain size must match exactly: for 400 bytes, both 399 and 401 are inflate errors.
    struct Case {
        const char* what;
        Bytes file;
        std::string log;
    } cases[] = {
        {"no byte", Bytes(), readError},
        {"version only", Bytes{1}, readError},
        {"compressed size cut", Bytes{1, 5, 0}, readError},
        {"size missing", Bytes{1, 5, 0, 0, 0}, readError},
        {"version 2", block(zdata, n, 2),
         "KaZLibStream::open: This implementation doesn't support version 2, the only supported version is 1\n"},
        {"data truncated", truncated, readError},
        {"compressed size beyond the file", hugeCompressed, readError},
        {"corrupt data", corrupt, inflateError},
        {"bad checksum", badChecksum, inflateError},
        {"declared size too small", block(zdata, n - 1), inflateError},
        {"declared size too large", block(zdata, n + 1), inflateError},
        {"declared size impossible", block(zdata, 0xFFFFFFFFu), inflateError},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaStream source;
        fill(source, c.file);
        KaZLibStream z;
        // Starts as true so that only a result of false from open can pass the check below.
        bool ok = true;
        EXPECT_EQ(c.log, openLogged(z, source, ok));
        EXPECT_FALSE(ok);
        // After a failed open the stream acts as if closed, with no partly inflated bytes to read.
        EXPECT_EQ(0u, z.size());
        unsigned char byte;
        EXPECT_EQ(0u, z.read(&byte, 1));
    }
}

TEST(KaZLibStreamTest, NullSourceFails)
{
    KaZLibStream z;
    testing::internal::CaptureStdout();
    // A null source is reported like a source that ends too early, with the same message.
    EXPECT_FALSE(z.open(nullptr));
    EXPECT_EQ("KaZLibStream::open: read error\n", testing::internal::GetCapturedStdout());
}
