// Lines read from every kind of stream a reader meets: plain files, package
// entries opened as files, inflated blocks, buffered files and memory. Each
// is checked against the same bytes read one byte at a time from a twin
// stream of the same kind: same texts, same positions, same end flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/KaFile.h"
#include "core/KaPackage.h"
#include "core/KaZLibStream.h"
#include "foundation/KaString.h"
#include "KaTestFiles.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"

namespace {

typedef std::vector<unsigned char> Bytes;

const size_t longLineLength = 200000;

// A line of 200,000 characters, then lines of every shape (empty, ended by
// "\r\n", with a "\r" or a NUL inside, up to 300 bytes of all values but
// "\n"), the last one without a line feed.
std::string manyLines()
{
    std::string text;
    for (size_t i = 0; i < longLineLength; ++i)
        text.push_back(char('a' + i % 26));
    text += "\n";
    for (unsigned i = 0; i < 2000; ++i) {
        const unsigned length = (i * 37 + 50) % 300;
        for (unsigned j = 0; j < length; ++j) {
            const char c = char((i * 7 + j * 13) & 0xFF);
            text.push_back(c == '\n' ? 'n' : c);
        }
        text += i % 3 == 0 ? "\r\n" : "\n";
    }
    text += "last line";
    return text;
}

// The lines the rule gives, split plainly: pieces between "\n", every "\r"
// dropped.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

// One line read one byte at a time, by the same rule.
std::string lineByBytes(KaStream& s)
{
    std::string line;
    char c;
    while (s.read(&c, 1) == 1 && c != '\n')
        if (c != '\r')
            line.push_back(c);
    return line;
}

std::string text(const KaString& s)
{
    return std::string(s.c_str(), s.length());
}

// What a reader sees after each line.
struct Step
{
    std::string line;
    uint32_t position;
    bool end;
    bool operator==(const Step& o) const { return line == o.line && position == o.position && end == o.end; }
};

// Reads both streams line by line until the first says it is at its end
// (at most 'limit' lines): the first with readLine, the second a byte at
// a time. Empty when all agree, else what differs first.
std::string firstDifference(KaStream& lines, KaStream& bytes, std::vector<std::string>& read,
                            size_t limit = 100000)
{
    for (size_t i = 0; i < limit && !lines.isEnd(); ++i) {
        const KaString line = lines.readLine();
        const Step got{text(line), lines.tell(), lines.isEnd()};
        const std::string expectedLine = lineByBytes(bytes);
        const Step expected{expectedLine, bytes.tell(), bytes.isEnd()};
        read.push_back(got.line);
        if (!(got == expected))
            return "line " + std::to_string(i) + ": " + std::to_string(got.line.size()) + " bytes at " +
                   std::to_string(got.position) + (got.end ? " (end)" : "") + " instead of " +
                   std::to_string(expected.line.size()) + " bytes at " + std::to_string(expected.position) +
                   (expected.end ? " (end)" : "") + (got.line == expected.line ? "" : ", other bytes");
    }
    return lines.isEnd() ? std::string() : "no end after " + std::to_string(limit) + " lines";
}

// The kinds of stream, each opened twice over the same bytes.
enum class Kind { Memory, File, BufferedFile, PackageEntry, InflatedBlock };

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Memory: return "memory";
    case Kind::File: return "file";
    case Kind::BufferedFile: return "buffered file";
    case Kind::PackageEntry: return "package entry";
    case Kind::InflatedBlock: return "inflated block";
    }
    return "";
}

const Kind allKinds[] = {Kind::Memory, Kind::File, Kind::BufferedFile, Kind::PackageEntry,
                         Kind::InflatedBlock};

class KaReadLineTest : public ::testing::Test
{
protected:
    // Runs check on two fresh streams of the kind holding the bytes.
    void withTwoStreams(Kind kind, const std::string& content,
                        const std::function<void(KaStream&, KaStream&)>& check)
    {
        const Bytes bytes(content.begin(), content.end());
        const std::string dir = katest::freshDir(katest::testName());
        switch (kind) {
        case Kind::Memory: {
            KaStream a, b;
            katest::fill(a, bytes);
            katest::fill(b, bytes);
            check(a, b);
            break;
        }
        case Kind::File:
        case Kind::BufferedFile: {
            const std::string path = katest::writeFile(dir, "lines.txt", bytes);
            std::unique_ptr<KaStream> a, b;
            if (kind == Kind::File) {
                auto fa = std::make_unique<KaFile>(), fb = std::make_unique<KaFile>();
                ASSERT_TRUE(fa->open(path.c_str(), KaBaseFile::Read));
                ASSERT_TRUE(fb->open(path.c_str(), KaBaseFile::Read));
                a = std::move(fa);
                b = std::move(fb);
            } else {
                auto fa = std::make_unique<KaBufferedFile>(), fb = std::make_unique<KaBufferedFile>();
                ASSERT_TRUE(fa->open(path.c_str(), KaBaseFile::Read));
                ASSERT_TRUE(fb->open(path.c_str(), KaBaseFile::Read));
                a = std::move(fa);
                b = std::move(fb);
            }
            check(*a, *b);
            break;
        }
        case Kind::PackageEntry: {
            // The entry lies between other bytes, which a read must never reach.
            const uint32_t offset = 100;
            Bytes package = katest::packageBytes({{"data/lines.txt", offset, uint32_t(bytes.size())}}, offset);
            package.insert(package.end(), bytes.begin(), bytes.end());
            package.insert(package.end(), 64, '\n');
            KaStream source;
            katest::fill(source, package);
            KaPackage* global = KaPackage::instance();
            ASSERT_TRUE(global->open(&source));
            {
                KaFile a, b;
                const bool opened = a.open("data/lines.txt", KaBaseFile::Read) &&
                                    b.open("data/lines.txt", KaBaseFile::Read);
                EXPECT_TRUE(opened);
                if (opened)
                    check(a, b);
            }
            global->close();
            break;
        }
        case Kind::InflatedBlock: {
            KaStream source;
            katest::fill(source, katest::zlibBlock(bytes));
            KaZLibStream a, b;
            ASSERT_TRUE(a.open(&source));
            source.seek(0);
            ASSERT_TRUE(b.open(&source));
            check(a, b);
            break;
        }
        }
    }
};

TEST_F(KaReadLineTest, LinesAreTheBytesBetweenLineFeedsAndLeaveTheStreamAsByteReadsDo)
{
    const std::string big = manyLines();
    // Line feeds and carriage returns at the edges of a stream, where the
    // end flags of the streams differ.
    const std::string texts[] = {big, "a\n", "a\r\n", "\n", "\n\n", "a\nb", "\r", "x"};
    for (Kind kind : allKinds)
        for (const std::string& t : texts)
            withTwoStreams(kind, t, [&](KaStream& lines, KaStream& bytes) {
                std::vector<std::string> read;
                EXPECT_EQ(firstDifference(lines, bytes, read), "")
                    << kindName(kind) << ", text of " << t.size() << " bytes";
                // The lines of the plain split; a stream that knows it is
                // at its end after a last line feed gives no empty line
                // behind it.
                std::vector<std::string> expected = splitLines(t);
                if (read.size() + 1 == expected.size() && expected.back().empty())
                    expected.pop_back();
                EXPECT_TRUE(read == expected) << kindName(kind) << ", text of " << t.size() << " bytes";
                EXPECT_EQ(text(lines.readLine()), "") << kindName(kind);
            });
}

TEST_F(KaReadLineTest, LongLineThenReadsSeeksAndLines)
{
    const std::string big = manyLines();
    const std::vector<std::string> expected = splitLines(big);
    for (Kind kind : allKinds)
        withTwoStreams(kind, big, [&](KaStream& s, KaStream&) {
            SCOPED_TRACE(kindName(kind));
            const KaString first = s.readLine();
            EXPECT_TRUE(text(first) == expected[0]);
            // Built in a buffer of the exact size: the characters and one NUL.
            EXPECT_EQ(first.length(), longLineLength);
            EXPECT_EQ(first.capacity(), longLineLength + 1);
            EXPECT_EQ(first.c_str()[longLineLength], '\0');
            EXPECT_EQ(s.tell(), longLineLength + 1);
            EXPECT_FALSE(s.isEnd());

            // Nothing behind the line was consumed.
            char bytes[8] = {};
            EXPECT_EQ(s.read(bytes, 3), 3u);
            EXPECT_EQ(std::string(bytes, 3), big.substr(longLineLength + 1, 3));
            EXPECT_EQ(s.tell(), longLineLength + 4);
            const size_t second = big.find('\n', longLineLength + 1);
            EXPECT_EQ(text(s.readLine()),
                      splitLines(big.substr(longLineLength + 4, second - (longLineLength + 4)))[0]);

            // Into the middle of the long line, then the lines that follow.
            ASSERT_TRUE(s.seek(5));
            EXPECT_TRUE(text(s.readLine()) == expected[0].substr(5));
            EXPECT_EQ(text(s.readLine()), expected[1]);
            EXPECT_EQ(text(s.readLine()), expected[2]);
            const size_t fourth = big.find('\n', second + 1) + 1;
            EXPECT_EQ(s.tell(), fourth);
            EXPECT_EQ(s.read(bytes, 2), 2u);
            EXPECT_EQ(std::string(bytes, 2), big.substr(fourth, 2));

            // An empty line is a string without buffer.
            ASSERT_TRUE(s.seek(uint32_t(big.find("\n\n") + 1)));
            const KaString empty = s.readLine();
            EXPECT_EQ(empty.length(), 0u);
            EXPECT_EQ(empty.capacity(), 0u);
        });
}

} // namespace
