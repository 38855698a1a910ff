/*
 * Pins down the in-memory stream by writing bytes, moving the position back and checking what
 * comes out, first with raw bytes, then with typed values in binary and text mode, then with lines
 * and counts. One position serves reading and writing, so a test that wants its data back seeks
 * first; the two builder helpers do this already. Text mode is a switch on the stream that changes
 * how numbers are written and read, while single bytes stay raw. Two subclasses override virtual
 * calls to act as a stream of unknown size and one that cannot go back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/KaStream.h"
#include "foundation/KaString.h"

namespace {

// The size comes from the string object, so zero bytes inside the text reach the stream too. Text
// mode is left off; tests that need it switch it on afterwards.
KaStream fromText(const std::string& text)
{
    KaStream s;
    s.write(text.data(), uint32_t(text.size()));
    s.seek(0);
    return s;
}

// An empty vector is allowed and may hand over a null pointer with count 0; the count tests use
// this for their empty input.
KaStream fromBytes(const std::vector<unsigned char>& bytes)
{
    KaStream s;
    s.write(bytes.data(), uint32_t(bytes.size()));
    s.seek(0);
    return s;
}

// Takes the whole data from the first byte, wherever the position stands, and does not move it.
std::vector<unsigned char> contents(const KaStream& s)
{
    return std::vector<unsigned char>(s.data(), s.data() + s.dataLength());
}

std::string textOf(const KaStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.data()), s.dataLength());
}

// The byte after the current position, or -1 at the end.
int nextByte(KaStream& s)
{
    // Unsigned, so that a byte 0xFF comes back as 255 and cannot be mistaken for the -1 that marks
    // the end. The byte is consumed.
    unsigned char c;
    return s.read(&c, 1) == 1 ? c : -1;
}

// A stream that cannot tell its size: endless bytes, size 0, never at end.
class EndlessStream : public KaStream
{
public:
    uint32_t write(const void*, uint32_t) override { return 0; }
    // Delivers the full count on each call and adds it to the position, so a test can tell from
    // tell() how many bytes were asked for.
    uint32_t read(void* destination, uint32_t count) override
    {
        std::memset(destination, 'x', count);
        at += count;
        return count;
    }
    bool seek(uint32_t p) override
    {
        at = p;
        return true;
    }
    uint32_t tell() override { return at; }
    bool isEnd() override { return false; }
    // An empty memory stream reports size 0 as well; what sets this one apart is that isEnd()
    // stays false.
    uint32_t size() override { return 0; }

    uint32_t at = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Memory stream

TEST(KaStreamMemory, NewStreamIsEmpty)
{
    KaStream s;
    unsigned char buf[4];
    EXPECT_EQ(s.tell(), 0u);
    EXPECT_TRUE(s.isEnd());
    EXPECT_EQ(s.read(buf, 4), 0u);
    // Position 0 equals the length of an empty stream and is therefore valid, while 1 already lies
    // beyond it.
    EXPECT_TRUE(s.seek(0));
    EXPECT_FALSE(s.seek(1));
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.data(), nullptr);
    EXPECT_FALSE(s.textMode);
}

TEST(KaStreamMemory, ReadStopsAtTheEnd)
{
    KaStream s;
    const unsigned char four[4] = {1, 2, 3, 4};
    EXPECT_EQ(s.write(four, 4), 4u);
    EXPECT_EQ(s.tell(), 4u);
    EXPECT_TRUE(s.isEnd());
    ASSERT_TRUE(s.seek(0));
    EXPECT_FALSE(s.isEnd());
    unsigned char buf[8] = {0};
    // Eight bytes are asked for and four are there: the result is the number delivered, and a
    // short read still consumes what it got.
    EXPECT_EQ(s.read(buf, 8), 4u);
    EXPECT_EQ(std::memcmp(buf, four, 4), 0);
    EXPECT_TRUE(s.isEnd());
    EXPECT_EQ(s.read(buf, 8), 0u);
    EXPECT_EQ(s.size(), 4u);
}

TEST(KaStreamMemory, WritesInsideTheDataKeepTheLength)
{
    KaStream s;
    const std::string ten = "0123456789";
    s.write(ten.data(), 10);
    ASSERT_TRUE(s.seek(0));
    // Overwrites two of the ten bytes in place. The data must not be cut off behind the position,
    // so "23456789" has to survive.
    EXPECT_EQ(s.write("ab", 2), 2u);
    EXPECT_EQ(s.tell(), 2u);
    EXPECT_EQ(textOf(s), "ab23456789");

    // A write across the end extends the data.
    ASSERT_TRUE(s.seek(8));
    // Starting at 8 of 10, the first two bytes replace "89" and the other two are appended, which
    // gives a length of 12.
    EXPECT_EQ(s.write("XYZW", 4), 4u);
    EXPECT_EQ(textOf(s), "ab234567XYZW");
    EXPECT_EQ(s.size(), 12u);

    // Seeking to exactly the length is allowed, beyond it is not.
    EXPECT_TRUE(s.seek(12));
    // A refused seek has no side effect: the position stays at 12, as the next check shows.
    EXPECT_FALSE(s.seek(13));
    EXPECT_EQ(s.tell(), 12u);
}

TEST(KaStreamMemory, ResizeAndClear)
{
    KaStream s;
    s.write("abcdef", 6);
    // The position stood at 6 behind the write. Cutting to 3 has to pull it back, or the next
    // access would start outside the data.
    EXPECT_TRUE(s.resize(3));
    EXPECT_EQ(textOf(s), "abc");
    EXPECT_EQ(s.tell(), 3u) << "the position stays inside the data";
    EXPECT_TRUE(s.resize(5));
    EXPECT_EQ(s.dataLength(), 5u);
    // The old bytes 'd' and 'e' once stood where the two new ones are now, so growing has to write
    // zeros there. The expected text needs its explicit count of 5, because the literal alone
    // would end at the first NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data()), 5), std::string("abc\0\0", 5))
        << "grown bytes are zero, not the old data";

    s.clear();
    EXPECT_EQ(s.tell(), 0u);
    EXPECT_EQ(s.dataLength(), 0u);
    EXPECT_EQ(s.data(), nullptr);
    EXPECT_TRUE(s.isEnd());
    // A cleared stream is empty but still usable: the next write starts again at position 0.
    s.write("z", 1);
    EXPECT_EQ(textOf(s), "z");
}

TEST(KaStreamMemory, ManySmallAppendsKeepEveryByte)
{
    KaStream s;
    // One byte at a time makes the buffer grow from nothing to 20000 bytes. The pattern steps by 7
    // modulo 256 (i = 37 gives 259, stored as 3), so neighbours differ and a lost or shifted byte
    // shows up in the read loop.
    for (uint32_t i = 0; i < 20000; ++i)
        s.writeByte(uint8_t(i * 7));
    ASSERT_EQ(s.dataLength(), 20000u);
    ASSERT_TRUE(s.seek(0));
    for (uint32_t i = 0; i < 20000; ++i) {
        uint8_t b = 0;
        ASSERT_EQ(s.readByte(b), 1u);
        ASSERT_EQ(b, uint8_t(i * 7));
    }
}

TEST(KaStreamMemory, CopiesAreIndependent)
{
    KaStream a;
    a.write("hello", 5);
    a.seek(1);
    a.setTextMode(true);
    // The copy takes over bytes, position and text mode, but gets its own storage, which the write
    // into b proves below.
    KaStream b(a);
    EXPECT_EQ(textOf(b), "hello");
    EXPECT_EQ(b.tell(), 1u);
    EXPECT_TRUE(b.textMode);
    b.seek(0);
    b.write("J", 1);
    EXPECT_EQ(textOf(a), "hello");
    EXPECT_EQ(textOf(b), "Jello");

    KaStream c;
    c.write("x", 1);
    c = a;
    EXPECT_EQ(textOf(c), "hello");
    // Self-assignment must not release the buffer before copying from it, or "hello" would be
    // gone.
    c = c;
    EXPECT_EQ(textOf(c), "hello");
    KaStream empty;
    // Assigning an empty stream also discards the old data and resets the position; nothing of
    // "hello" may remain.
    c = empty;
    EXPECT_EQ(c.dataLength(), 0u);
    EXPECT_EQ(c.tell(), 0u);
}

// ---------------------------------------------------------------------------
// Binary typed helpers

TEST(KaStreamBinary, WritersProduceLittleEndianBytes)
{
    struct Case { const char* name; void (*write)(KaStream&); std::vector<unsigned char> bytes; };
    // The lowest byte comes first. For example 258 is 0x0102 and is stored as 02 01 00 00, -2 is
    // 0xFFFFFFFE and starts with FE, and the double 1.0 ends with F0 3F, its sign and exponent
    // bytes. The rows without a returned count use the chained operators.
    const Case cases[] = {
        {"writeInt32", [](KaStream& s) { EXPECT_EQ(s.writeInt32(-2), 4u); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"writeUInt32", [](KaStream& s) { EXPECT_EQ(s.writeUInt32(0x11223344u), 4u); }, {0x44, 0x33, 0x22, 0x11}},
        {"writeDouble", [](KaStream& s) { EXPECT_EQ(s.writeDouble(1.0), 8u); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"writeByte", [](KaStream& s) { EXPECT_EQ(s.writeByte(0xAB), 1u); }, {0xAB}},
        {"<< int32", [](KaStream& s) { s << int32_t(258); }, {0x02, 0x01, 0, 0}},
        {"<< uint32", [](KaStream& s) { s << uint32_t(0xFFFFFFFEu); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"<< uint8", [](KaStream& s) { s << uint8_t(7) << uint8_t(9); }, {7, 9}},
    };
    for (const Case& c : cases) {
        KaStream s;
        c.write(s);
        EXPECT_EQ(contents(s), c.bytes) << c.name;
    }
}

TEST(KaStreamBinary, ReadersTakeTheirWidth)
{
    // The fields follow each other without padding, at offsets 0, 4, 8, 10, 14 and 22. The float
    // and the double thus start at offsets that are not multiples of their size, and the readers
    // must cope with that.
    KaStream s = fromBytes({0x44, 0x33, 0x22, 0x11,              // u32
                            0xFE, 0xFF, 0xFF, 0xFF,              // i32
                            0x34, 0x12,                          // u16
                            0x00, 0x00, 0xC0, 0x3F,              // float 1.5
                            0, 0, 0, 0, 0, 0, 0x04, 0xC0,        // double -2.5
                            0x9C});                              // u8
    uint32_t u = 0;
    int32_t i = 0;
    uint16_t h = 0;
    float f = 0;
    double d = 0;
    uint8_t b = 0;
    EXPECT_EQ(s.readUInt32(u), 4u);
    EXPECT_EQ(u, 0x11223344u);
    EXPECT_EQ(s.readInt32(i), 4u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(s.readUInt16(h), 2u);
    EXPECT_EQ(h, 0x1234);
    EXPECT_EQ(s.readFloat(f), 4u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(s.readDouble(d), 8u);
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(s.readByte(b), 1u);
    EXPECT_EQ(b, 0x9C);
    EXPECT_TRUE(s.isEnd());

    // The extraction forms read the same.
    s.seek(0);
    uint32_t u2 = 0;
    int32_t i2 = 0;
    uint16_t h2 = 0;
    s >> u2 >> i2 >> h2;
    EXPECT_EQ(u2, 0x11223344u);
    EXPECT_EQ(i2, -2);
    EXPECT_EQ(h2, 0x1234);
    // Steps over the float: 4 + 4 + 2 bytes were extracted so far, and four more lead to the
    // double at 14.
    s.seek(14);
    double d2 = 0;
    uint8_t b2 = 0;
    s >> d2 >> b2;
    EXPECT_EQ(d2, -2.5);
    EXPECT_EQ(b2, 0x9C);
}

TEST(KaStreamBinary, WriteThenReadRoundTrip)
{
    KaStream s;
    s.writeInt32(INT_MIN);
    s.writeUInt32(0xFFFFFFFFu);
    s.writeDouble(-1e300);
    s.writeByte(0);
    s.seek(0);
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    // Starts at 1 because the stored byte is 0; a reader that left the variable alone would
    // otherwise pass unnoticed.
    uint8_t b = 1;
    EXPECT_EQ(s.readInt32(i), 4u);
    EXPECT_EQ(s.readUInt32(u), 4u);
    EXPECT_EQ(s.readDouble(d), 8u);
    EXPECT_EQ(s.readByte(b), 1u);
    EXPECT_EQ(i, INT_MIN);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(d, -1e300);
    EXPECT_EQ(b, 0);
}

// A short read reports its count; the destination is partly written.
TEST(KaStreamBinary, TruncatedInputReturnsTheShortCount)
{
    struct Case { const char* name; uint32_t width; uint32_t (*read)(KaStream&); };
    const Case cases[] = {
        {"readUInt32", 4, [](KaStream& s) { uint32_t v = 0; return s.readUInt32(v); }},
        {"readInt32", 4, [](KaStream& s) { int32_t v = 0; return s.readInt32(v); }},
        {"readUInt16", 2, [](KaStream& s) { uint16_t v = 0; return s.readUInt16(v); }},
        {"readFloat", 4, [](KaStream& s) { float v = 0; return s.readFloat(v); }},
        {"readDouble", 8, [](KaStream& s) { double v = 0; return s.readDouble(v); }},
        {"readByte", 1, [](KaStream& s) { uint8_t v = 0; return s.readByte(v); }},
    };
    for (const Case& c : cases) {
        // One byte less than the type needs. For the byte reader this is an empty stream, so both
        // of its reads return 0.
        KaStream s = fromBytes(std::vector<unsigned char>(c.width - 1, 0x55));
        EXPECT_EQ(c.read(s), c.width - 1) << c.name;
        // The first attempt used up the leftover bytes instead of stepping back, so nothing
        // remains for the second.
        EXPECT_EQ(c.read(s), 0u) << c.name << " at the end";
    }

    KaStream three = fromBytes({0x11, 0x22, 0x33});
    // The filler shows which bytes were touched: 11, 22 and 33 land in the low three bytes and the
    // highest one keeps its AA. Callers have to compare the count before they use the value.
    uint32_t v = 0xAAAAAAAAu;
    EXPECT_EQ(three.readUInt32(v), 3u);
    EXPECT_EQ(v, 0xAA332211u);
}

// ---------------------------------------------------------------------------
// Text mode

TEST(KaStreamText, WritersWriteDecimalTextWithoutSeparator)
{
    struct Case { const char* name; uint32_t (*write)(KaStream&); std::string text; };
    // Doubles get six decimals, so 1.5 becomes "1.500000". The last row returns tell() because <<
    // hands back the stream and not a count; "-5", "6" and "z" make 4 characters.
    const Case cases[] = {
        {"int", [](KaStream& s) { return s.writeInt32(-42); }, "-42"},
        {"int min", [](KaStream& s) { return s.writeInt32(INT_MIN); }, "-2147483648"},
        {"uint max", [](KaStream& s) { return s.writeUInt32(4294967295u); }, "4294967295"},
        {"double", [](KaStream& s) { return s.writeDouble(1.5); }, "1.500000"},
        {"double neg", [](KaStream& s) { return s.writeDouble(-0.0625); }, "-0.062500"},
        {"double rounds", [](KaStream& s) { return s.writeDouble(2.0000005); }, "2.000001"},
        {"byte is raw", [](KaStream& s) { return s.writeByte('A'); }, "A"},
        {"two ints run together", [](KaStream& s) { return s.writeInt32(1) + s.writeInt32(23); }, "123"},
        {"<<", [](KaStream& s) { s << int32_t(-5) << uint32_t(6) << uint8_t('z'); return s.tell(); }, "-56z"},
    };
    for (const Case& c : cases) {
        KaStream s;
        s.setTextMode(true);
        EXPECT_EQ(c.write(s), uint32_t(c.text.size())) << c.name;
        EXPECT_EQ(textOf(s), c.text) << c.name;
    }
}

// Doubles whose text needs more than a small fixed block are written whole.
TEST(KaStreamText, LongDoublesAreWrittenWhole)
{
    for (double value : {1e32, -1e300, 1.7976931348623157e308}) {
        char expected[400];
        const int n = std::snprintf(expected, sizeof expected, "%f", value);
        // Guards the test itself: 1e32 has 33 digits, and the point with six decimals brings it to
        // 40 characters. The largest value needs 316, which still fits the array above.
        ASSERT_GT(n, 39);
        KaStream s;
        s.setTextMode(true);
        EXPECT_EQ(s.writeDouble(value), uint32_t(n));
        EXPECT_EQ(textOf(s), std::string(expected, size_t(n)));

        s.seek(0);
        double back = 0;
        EXPECT_EQ(s.readDouble(back), uint32_t(n));
        // Compares the quotient, which makes the tolerance relative. At 1e300 a fixed difference
        // would be far too strict, since even neighbouring doubles are huge distances apart.
        EXPECT_NEAR(back / value, 1.0, 1e-12);
    }
}

TEST(KaStreamText, ReadersParseDecimalText)
{
    enum Kind { U32, I32, U16, F32, F64 };
    // The value is held as a double for all kinds, which represents 32-bit integers exactly. The
    // last field is the byte left for the next reader, or -1 at the end.
    struct Case { const char* text; Kind kind; double value; uint32_t consumed; int next; };
    // Reading stops at the first byte that cannot continue the number, and that byte is not
    // consumed. Exponents are not understood: "-2.5e" yields -2.5 from 4 characters and leaves the
    // 'e'. A wrapped value still counts its digits, as 4294967296 modulo 2^32 is 0 with 10
    // consumed.
    const Case cases[] = {
        {"123,", U32, 123, 3, ','},
        {"4294967295", U32, 4294967295.0, 10, -1},
        {"4294967296", U32, 0, 10, -1},          // wraps in 32 bits
        {"007x", U32, 7, 3, 'x'},
        {"-42", I32, -42, 3, -1},
        {"-42 ", I32, -42, 3, ' '},
        {"2147483647", I32, 2147483647, 10, -1},
        {"-2147483648", I32, -2147483648.0, 11, -1},
        {"-", I32, 0, 1, -1},                     // the sign alone is consumed
        {"-x", I32, 0, 1, 'x'},
        {"65535;", U16, 65535, 5, ';'},
        {"65537", U16, 1, 5, -1},                // wraps in 16 bits
        {"-1.25x", F32, -1.25, 5, 'x'},
        {"3.", F32, 3, 2, -1},
        {"3.x", F32, 3, 2, 'x'},                 // the point is consumed
        {"0.5", F32, 0.5, 3, -1},
        {"12", F32, 12, 2, -1},
        {".75", F32, 0.75, 3, -1},
        {"-2.5e", F64, -2.5, 4, 'e'},
        {"123456789.5", F64, 123456789.5, 11, -1},
    };
    for (const Case& c : cases) {
        KaStream s = fromText(c.text);
        s.setTextMode(true);
        uint32_t got = 0;
        double value = 0;
        switch (c.kind) {
        // The variables start at 99, so the rows with a lone minus also prove that a consumed sign
        // stores a 0.
        case U32: { uint32_t v = 99; got = s.readUInt32(v); value = v; break; }
        case I32: { int32_t v = 99; got = s.readInt32(v); value = v; break; }
        case U16: { uint16_t v = 99; got = s.readUInt16(v); value = v; break; }
        case F32: { float v = 99; got = s.readFloat(v); value = v; break; }
        case F64: { double v = 99; got = s.readDouble(v); value = v; break; }
        }
        EXPECT_EQ(got, c.consumed) << c.text;
        if (c.kind == F32)
            EXPECT_FLOAT_EQ(float(value), float(c.value)) << c.text;
        else
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        // Has to come after the count check, because it consumes the byte it looks at.
        EXPECT_EQ(nextByte(s), c.next) << c.text;
    }
}

// Nothing consumed: result 0, destination unchanged, position unchanged.
TEST(KaStreamText, ReadersLeaveTheDestinationWhenNothingIsConsumed)
{
    // A plus sign and leading blanks are not part of a number here, so callers must skip
    // separators themselves. The empty text covers the case of being at the end already.
    for (const char* text : {"abc", "+5", " 7", ""}) {
        KaStream s = fromText(text);
        s.setTextMode(true);
        uint32_t u = 11;
        int32_t i = 12;
        uint16_t h = 13;
        float f = 14;
        double d = 15;
        EXPECT_EQ(s.readUInt32(u), 0u) << text;
        EXPECT_EQ(s.readInt32(i), 0u) << text;
        EXPECT_EQ(s.readUInt16(h), 0u) << text;
        EXPECT_EQ(s.readFloat(f), 0u) << text;
        EXPECT_EQ(s.readDouble(d), 0u) << text;
        // The extraction forms give no count, so the unchanged variables are the sole sign of
        // failure. They can run on the same text because the five readers before them left the
        // position at 0.
        s >> u >> i >> h >> d;
        EXPECT_EQ(u, 11u);
        EXPECT_EQ(i, 12);
        EXPECT_EQ(h, 13);
        EXPECT_EQ(f, 14.0f);
        EXPECT_EQ(d, 15.0);
        EXPECT_EQ(s.tell(), 0u) << text;
    }
}

TEST(KaStreamText, ByteReaderIsRawAndRoundTripWithSeparators)
{
    KaStream s;
    s.setTextMode(true);
    s.writeInt32(-17);
    // Numbers are written without a separator, so the blank has to be added by hand; without it
    // the digits of both numbers would form one.
    s.writeByte(' ');
    s.writeUInt32(3000000000u);
    s.writeByte(' ');
    s.writeDouble(0.125);
    s.writeByte('\n');
    EXPECT_EQ(textOf(s), "-17 3000000000 0.125000\n");
    s.seek(0);

    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    uint8_t sep = 0;
    EXPECT_EQ(s.readInt32(i), 3u);
    EXPECT_EQ(s.readByte(sep), 1u);
    EXPECT_EQ(sep, ' ');
    EXPECT_EQ(s.readUInt32(u), 10u);
    // The blank must be taken as a byte before the double is read, because the number readers do
    // not skip it and would consume nothing.
    s >> sep >> d >> sep;
    EXPECT_EQ(i, -17);
    EXPECT_EQ(u, 3000000000u);
    EXPECT_EQ(d, 0.125);
    EXPECT_EQ(sep, '\n');
    EXPECT_TRUE(s.isEnd());
}

TEST(KaStreamText, ParsersStepBackOverTheEndingByte)
{
    // Text mode is not switched on here: the parse functions read decimal text regardless of it.
    KaStream s = fromText("12a-3b4.5c");
    EXPECT_EQ(s.parseUInt(), 12u);
    EXPECT_EQ(nextByte(s), 'a');
    EXPECT_EQ(s.parseInt(), -3);
    EXPECT_EQ(nextByte(s), 'b');
    EXPECT_EQ(s.parseDouble(), 4.5);
    EXPECT_EQ(nextByte(s), 'c');
    // At the end the result is plain 0, which looks the same as a parsed zero. Where the
    // difference matters, the read functions with their count are needed.
    EXPECT_EQ(s.parseFloat(), 0.0f);
    EXPECT_TRUE(s.isEnd());
    EXPECT_EQ(s.parseUInt16(), 0);
}

// ---------------------------------------------------------------------------
// readLine

TEST(KaStreamReadLine, SplitsOnLineFeedAndDropsCarriageReturns)
{
    struct Case { std::string text; std::vector<std::string> lines; };
    // Carriage returns vanish wherever they stand, so "a\rb" becomes "ab". A final line feed
    // closes its line without opening another: "one\n\nthree\n" gives three lines, not four.
    const Case cases[] = {
        {"ab\r\ncd", {"ab", "cd"}},
        {"a\rb\n", {"ab"}},
        {"one\n\nthree\n", {"one", "", "three"}},
        {"\r\r\n", {""}},
        {"no end", {"no end"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        KaStream s = fromText(c.text);
        std::vector<std::string> got;
        // The end has to be tested before each call, since an empty result may also be a blank
        // line in the middle.
        while (!s.isEnd()) {
            KaString line = s.readLine();
            got.emplace_back(line.c_str(), line.length());
        }
        EXPECT_EQ(got, c.lines) << c.text;
        // At the end: an empty line.
        EXPECT_EQ(s.readLine().length(), 0u);
    }
}

// A stream that cannot go back: lines are read from it one byte at a time,
// and nothing behind the line feed is consumed.
TEST(KaStreamReadLine, StreamThatCannotSeekLosesNoByte)
{
    struct OneWayStream : public KaStream
    {
        bool seek(uint32_t) override { return false; }
        uint32_t read(void* destination, uint32_t count) override
        {
            ++reads;
            // The qualified call runs the base version, which does the real reading; an
            // unqualified one would call this override again without end.
            return KaStream::read(destination, count);
        }
        int reads = 0;
    };
    OneWayStream s;
    const std::string text = std::string(300, 'a') + "\r\nbc\nrest";
    s.write(text.data(), uint32_t(text.size()));
    // Calls the base seek by name, because the override refuses and the position would stay behind
    // the written data.
    s.KaStream::seek(0);

    KaString line = s.readLine();
    EXPECT_EQ(std::string(line.c_str(), line.length()), std::string(300, 'a'));
    // 300 letters, the carriage return and the line feed make 302 reads of one byte. Had a larger
    // block been fetched, the bytes behind the line feed could not be given back.
    EXPECT_EQ(s.reads, 302);
    EXPECT_EQ(s.tell(), 302u);
    EXPECT_EQ(std::string(s.readLine().c_str()), "bc");
    char rest[4];
    EXPECT_EQ(s.read(rest, 4), 4u);
    EXPECT_EQ(std::string(rest, 4), "rest");
}

// ---------------------------------------------------------------------------
// Counts read from a stream

TEST(KaStreamCount, CountsAreCheckedAgainstTheBytesThatRemain)
{
    struct Case { const char* name; std::vector<unsigned char> bytes; uint32_t itemSize; bool ok; uint32_t count; };
    // The limit is what remains behind the count itself. Three items of 4 bytes need 12, so 11 are
    // too few. 0x40000000 items of 4 bytes need 2^32, which is 0 in 32 bits and would seem to fit,
    // so the product needs a wider type.
    const Case cases[] = {
        {"all ones", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}, 1, false, 0},
        {"a billion", {0x00, 0xCA, 0x9A, 0x3B, 'a', 'b', 'c'}, 1, false, 0},
        {"exact", {3, 0, 0, 0, 'a', 'b', 'c'}, 1, true, 3},
        {"one too many", {4, 0, 0, 0, 'a', 'b', 'c'}, 1, false, 0},
        {"zero", {0, 0, 0, 0}, 1, true, 0},
        {"truncated count", {3, 0, 0}, 1, false, 0},
        {"empty", {}, 1, false, 0},
        {"items fit", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4, true, 3},
        {"items short", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, false, 0},
        {"items wrap 32 bits", {0, 0, 0, 0x40, 1, 2, 3, 4}, 4, false, 0},
    };
    for (const Case& c : cases) {
        KaStream s = fromBytes(c.bytes);
        // A value that no row expects: it shows that a refused count is set to 0 and not left as
        // it was.
        uint32_t count = 12345;
        EXPECT_EQ(s.readCount(count, c.itemSize), c.ok) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST(KaStreamCount, TextModeCounts)
{
    struct Case { const char* text; bool ok; uint32_t count; };
    const Case cases[] = {
        {"5abcde", true, 5},
        {"6abcde", false, 0},
        {"4294967295abc", false, 0},
        {"0", true, 0},
        {"x", false, 0},
    };
    for (const Case& c : cases) {
        KaStream s = fromText(c.text);
        s.setTextMode(true);
        uint32_t count = 12345;
        // The default item size acts as one byte: with five letters left, a count of 5 passes and
        // 6 fails. The digits are consumed first and do not count as remaining data.
        EXPECT_EQ(s.readCount(count), c.ok) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST(KaStreamCount, StreamsOfUnknownSizeAreCapped)
{
    EndlessStream s;
    EXPECT_TRUE(s.canRead(1024 * 1024));
    EXPECT_TRUE(s.canRead(KaStream::maxUnknownBytes));
    // The limit itself is still accepted and one more is not. The cast comes before the addition,
    // so the sum is formed in 64 bits.
    EXPECT_FALSE(s.canRead(uint64_t(KaStream::maxUnknownBytes) + 1));
    EXPECT_FALSE(s.canRead(0xFFFFFFFFull));
    EXPECT_TRUE(s.canRead(0));

    // A memory stream at its end can take nothing more.
    KaStream m;
    // This stream also has size 0, but it is at its end, so the allowance for unknown sizes must
    // not apply.
    EXPECT_FALSE(m.canRead(1));
    EXPECT_TRUE(m.canRead(0));
}

// The string reader relies on the count check: impossible counts fail
// without allocating or wrapping.
TEST(KaStreamCount, StringDeserializeRejectsImpossibleCounts)
{
    {
        KaStream s = fromBytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'});
        KaString str("keep");
        // The count 4294967295 faces three bytes. One more for a terminator would wrap to 0 in 32
        // bits, so the check has to come before the size of the new buffer is computed.
        EXPECT_FALSE(str.deserialize(s));
        EXPECT_TRUE(str == "keep");
        EXPECT_EQ(str.length(), 4u);
    }
    {
        // Endless 'x' bytes: the count is 0x78787878, about two gigabytes.
        EndlessStream s;
        KaString str("keep");
        EXPECT_FALSE(str.deserialize(s));
        EXPECT_TRUE(str == "keep");
        EXPECT_EQ(s.tell(), 4u) << "only the count was read";
    }
    {
        KaStream s = fromBytes({3, 0, 0, 0, 'a', 'b', 'c'});
        KaString str;
        EXPECT_TRUE(str.deserialize(s));
        EXPECT_TRUE(str == "abc");
        EXPECT_EQ(str.length(), 3u);
        EXPECT_TRUE(s.isEnd());
    }
}
