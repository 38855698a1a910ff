// Ogg Vorbis decoding speed: a generated minute of stereo music decoded in
// quarter-second blocks through KaOgg (vorbisfile over the engine's files)
// and through bare libvorbisfile on the same file, the two interleaved over
// several rounds. Speeds are multiples of real time.
//
//   sound_decode_bench [rounds, default 7]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <vorbis/vorbisfile.h>

#include "../tests/engine/media/KaSoundFixtures.h"
#include "KaBench.h"
#include "core/KaCore.h"
#include "media/KaOgg.h"

namespace {

// Writes a generated Ogg file into a temporary folder, then has each round decode it through both
// paths and turn the times into speeds. Both decoders return a Result and feed their blocks to the
// same account(), so that cost falls on both sides. main() accepts a round's times only if byte
// counts and sums agree, and takes medians over the accepted rounds. The core is started before
// the first timed decode.
typedef std::chrono::steady_clock Clock;

const int rate = 44100;
const int seconds = 60;

// seconds stays at -1 until a decode has run to its end, so a failed open reaches main() as a time
// it rejects.
struct Result
{
    double seconds = -1.0;
    uint64_t bytes = 0;
    uint64_t sum = 0; // so that both are seen to decode the same samples
};

// Samples one byte in 64 to stay cheap next to the decoding. Counting restarts with each block:
// 44100 bytes give 690 samples, the last at offset 44096. Equal sums therefore need equal block
// boundaries as well as equal audio.
void account(Result& r, const unsigned char* data, size_t size)
{
    r.bytes += size;
    for (size_t i = 0; i < size; i += 64)
        r.sum = r.sum * 31 + data[i];
}

Result decodeEngine(const std::string& path)
{
    Result r;
    const Clock::time_point start = Clock::now();
    KaOgg ogg;
    if (!ogg.open(path.c_str()))
        return r;
    unsigned char* block = nullptr;
    uint32_t size = 0;
    while (ogg.readBlock(block, size))
        account(r, block, size);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
}

// The same quarter-second blocks, straight from vorbisfile.
Result decodeLibrary(const std::string& path)
{
    Result r;
    const Clock::time_point start = Clock::now();
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return r;
    // 44100 frames of 4 bytes (two 16-bit channels) make a second; a quarter of that is 44100
    // bytes.
    std::vector<char> block(size_t(rate) * 4 / 4);
    for (;;) {
        size_t size = 0;
        int section = 0;
        // ov_read may return far less than asked for, so keep reading until the block is full.
        // Only the end of the stream or an error leaves it short.
        while (size < block.size()) {
            const long got = ov_read(&vf, block.data() + size, int(block.size() - size), 0, 2, 1, &section);
            if (got <= 0)
                break;
            size += size_t(got);
        }
        if (size == 0)
            break;
        account(r, reinterpret_cast<unsigned char*>(block.data()), size);
    }
    ov_clear(&vf);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
}

// Takes a copy, so sorting leaves the caller's order alone. The input must not be empty; 1, 2, 3,
// 4 gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char folder[] = "/tmp/ka-sound-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(folder) + "/minute.ogg";

    // The engine core logs its first steps; keep them out of the table.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0)
        dup2(null, STDOUT_FILENO);
    KaCore::instance();
    // Flush while stdout still points at /dev/null, or buffered log text would appear after the
    // restore.
    std::fflush(stdout);
    if (saved >= 0 && null >= 0)
        dup2(saved, STDOUT_FILENO);
    if (saved >= 0)
        close(saved);
    if (null >= 0)
        close(null);

    const Clock::time_point encodeStart = Clock::now();
    const katest::sound::Bytes ogg = katest::sound::encodeOgg(2, rate, uint32_t(rate) * seconds, 0.4f);
    const double encodeTime = std::chrono::duration<double>(Clock::now() - encodeStart).count();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (ogg.empty() || !f || std::fwrite(ogg.data(), 1, ogg.size(), f) != ogg.size()) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    // Closing flushes the last buffered bytes, which the decoders need to find in the file.
    std::fclose(f);
    std::printf("%d s of stereo at %d Hz: %zu KB of Ogg Vorbis (encoded in %.1f s)\n", seconds, rate,
                ogg.size() / 1024, encodeTime);
    std::printf("%-6s %14s %14s %8s\n", "round", "KaOgg x RT", "vorbisfile x RT", "ratio");

    std::vector<double> engine, library, ratio;
    int status = 0;
    for (int i = 0; i < rounds; ++i) {
        // Alternate which goes first, so that neither always finds warm caches.
        Result e, l;
        if (i % 2) {
            l = decodeLibrary(path);
            e = decodeEngine(path);
        } else {
            e = decodeEngine(path);
            l = decodeLibrary(path);
        }
        if (e.seconds <= 0.0 || l.seconds <= 0.0 || e.bytes != l.bytes || e.sum != l.sum) {
            std::printf("round %d: decoding failed or differs (%llu and %llu bytes)\n", i + 1,
                        (unsigned long long)e.bytes, (unsigned long long)l.bytes);
            status = 1;
            continue;
        }
        engine.push_back(seconds / e.seconds);
        library.push_back(seconds / l.seconds);
        // A ratio of times, not speeds: 0.6 s against 0.5 s gives 1.2, though the speeds read 100
        // and 120.
        ratio.push_back(e.seconds / l.seconds);
        std::printf("%-6d %14.1f %14.1f %8.3f\n", i + 1, engine.back(), library.back(), ratio.back());
        std::fflush(stdout);
    }
    if (!ratio.empty())
        std::printf("median: KaOgg %.1f x real time, vorbisfile %.1f x real time, time ratio "
                    "KaOgg / vorbisfile %.3f\n",
                    median(engine), median(library), median(ratio));
    kabench::printLoad();
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
    return status;
}
