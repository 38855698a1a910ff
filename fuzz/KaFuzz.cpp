#include "KaFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kafuzz {

void fill(KaStream& stream, const uint8_t* data, size_t size)
{
    stream.clear();
    if (size)
        stream.write(data, uint32_t(size));
    stream.seek(0);
}

namespace {

std::string scratchFolder()
{
    static std::string folder;
    if (folder.empty()) {
        // On a memory file system when there is one: a file written to disk
        // at every run costs more than the run itself.
        const char* tmp = std::getenv("TMPDIR");
        std::error_code ec;
        const char* base = tmp && *tmp ? tmp : std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::filesystem::path p = std::filesystem::path(base) / ("ka-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        folder = p.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
    }
    return folder;
}

void writeSeeds(const std::string& name)
{
    // Made absolute first: making the seeds may change the working folder.
    const std::filesystem::path folder = std::filesystem::absolute(name);
    Seeds all;
    seeds(all);
    std::filesystem::create_directories(folder);
    for (const auto& seed : all.all()) {
        std::ofstream out(folder / seed.first, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.second.data()), std::streamsize(seed.second.size()));
    }
    std::fprintf(stderr, "%zu seeds written to %s\n", all.all().size(), folder.c_str());
}

} // namespace

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

std::string scratchFile(const uint8_t* data, size_t size, const char* extension)
{
    const std::string path = scratchFolder() + "/input." + extension;
    writeFile(path, data, size);
    return path;
}

std::string freshFolder(const std::string& name)
{
    const std::filesystem::path p = std::filesystem::path(scratchFolder()) / name;
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    std::filesystem::create_directories(p, ec);
    return p.string();
}

void runSeeds()
{
    Seeds all;
    seeds(all);
    for (const auto& seed : all.all())
        LLVMFuzzerTestOneInput(seed.second.data(), seed.second.size());
    std::fprintf(stderr, "%zu seeds replayed\n", all.all().size());
}

} // namespace kafuzz

// The engine logs on the standard output; a fuzzer reports on the error
// output. The log is dropped unless KA_FUZZ_VERBOSE is set, also while the
// seeds are made. KA_FUZZ_WRITE_SEEDS=<folder> writes the seeds there and
// ends the program.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::getenv("KA_FUZZ_VERBOSE"))
        std::freopen("/dev/null", "w", stdout);
    if (const char* folder = std::getenv("KA_FUZZ_WRITE_SEEDS")) {
        kafuzz::writeSeeds(folder);
        std::exit(0);
    }
    return 0;
}
