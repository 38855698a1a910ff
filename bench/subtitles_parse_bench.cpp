// Subtitle file reading: SRT files loaded through KaSubtitles (the engine's
// file layer, its line reader, the block parser), next to the reference, in
// turns: the same file read whole with stdio and split plainly into lines,
// the texts of the blocks joined the way the track keeps them. Both must
// give the same texts. The files: one block of 200,000 one-letter lines,
// one of a single line of 400,000 letters, and 50,000 small blocks. Nothing
// grows faster than the file, but the ratio is not one number for every
// shape: the engine pays for each line (a read through the file layer) and
// each block (its parse and the track's entry) where the reference pays for
// bytes and small strings, so each shape is compared with itself from one
// change to the next.
//
//   subtitles_parse_bench [rounds, default 7]
//
// The files are written to the system's temporary folder and removed
// afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "KaBench.h"
#include "core/KaCore.h"
#include "media/KaSubtitles.h"

using kabench::withoutOutput;

namespace {

struct Shape
{
    const char* name;
    std::string text;
};

const char* const timeLine = "00:00:01,000 --> 00:00:02,000\n";

std::string oneBlockOfManyLines(unsigned lines)
{
    std::string s = std::string("1\n") + timeLine;
    for (unsigned i = 0; i < lines; ++i) {
        s.push_back(char('a' + i % 26));
        s.push_back('\n');
    }
    return s;
}

std::string oneLongLine(unsigned letters)
{
    std::string s = std::string("1\n") + timeLine;
    for (unsigned i = 0; i < letters; ++i)
        s.push_back(char('a' + i % 26));
    return s + "\n";
}

std::string manyBlocks(unsigned blocks)
{
    std::string s;
    for (unsigned i = 0; i < blocks; ++i)
        s += std::to_string(i + 1) + "\n" + timeLine + "line " + std::to_string(i) + "\nsecond\n\n";
    return s;
}

// The texts of the blocks, read the plain way: the whole file, split at
// each "\n" ("\r" dropped); a block is its number, its times and its lines
// up to an empty one.
bool referenceTexts(const std::string& path, std::vector<std::string>& texts)
{
    texts.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, got);
    std::fclose(f);

    std::vector<std::string> lines(1);
    for (char c : bytes) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    size_t i = 0;
    while (i < lines.size()) {
        while (i < lines.size() && lines[i].empty())
            ++i;
        if (i + 2 >= lines.size())
            break;
        i += 2; // the number and the times
        std::string text;
        while (i < lines.size() && !lines[i].empty()) {
            text += lines[i];
            text += "<br/>";
            ++i;
        }
        texts.push_back(text);
    }
    return true;
}

bool engineTexts(const std::string& path, std::vector<std::string>& texts)
{
    texts.clear();
    KaSubtitles track;
    track.load(KaString(path.c_str()));
    for (unsigned i = 0; i < track.lines.size(); ++i)
        texts.emplace_back(track.lines[i].text.c_str(), track.lines[i].text.length());
    return !texts.empty();
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1)
        rounds = 1;
    // The core logs its first steps; keep them out of the table.
    withoutOutput([] { KaCore::instance(); });

    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp");
    const Shape shapes[] = {
        {"200,000 lines", oneBlockOfManyLines(200000)},
        {"one long line", oneLongLine(400000)},
        {"50,000 blocks", manyBlocks(50000)},
    };

    std::printf("SRT files through KaSubtitles next to a plain split; medians of %d interleaved rounds\n",
                rounds);
    std::printf("%-15s %8s %12s %14s %8s\n", "file", "KB", "engine ms", "reference ms", "ratio");
    int status = 0;
    for (const Shape& shape : shapes) {
        const std::string path =
            folder + "/subtitles_parse_bench_" + std::to_string(getpid()) + ".srt";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(shape.text.data(), 1, shape.text.size(), f) != shape.text.size()) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            if (f)
                std::fclose(f);
            return 1;
        }
        std::fclose(f);

        std::vector<std::string> ours, reference;
        if (!engineTexts(path, ours) || !referenceTexts(path, reference) || ours != reference) {
            std::fprintf(stderr, "%s: the engine read %zu blocks, the reference %zu, or other texts\n",
                         shape.name, ours.size(), reference.size());
            status = 1;
        } else {
            const kabench::Comparison c = kabench::compare([&] { return engineTexts(path, ours); },
                                                           [&] { return referenceTexts(path, reference); },
                                                           unsigned(rounds));
            if (c.ok)
                std::printf("%-15s %8zu %12.2f %14.2f %8.2f\n", shape.name, shape.text.size() / 1024,
                            1e3 / c.ours, 1e3 / c.reference, c.ratio);
            else {
                std::fprintf(stderr, "%s: a run failed\n", shape.name);
                status = 1;
            }
        }
        std::remove(path.c_str());
    }
    kabench::printLoad();
    return status;
}
