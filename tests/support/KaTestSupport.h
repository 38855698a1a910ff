#pragma once
// Small helpers shared by the tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace katest {

// A fresh empty folder for one test, under the build tree.
inline std::string freshDir(const std::string& name)
{
    const char* root = std::getenv("KA_TEST_TMP");
    std::filesystem::path p = std::filesystem::path(root ? root : "/tmp/ka-tests") / name;
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    std::filesystem::create_directories(p, ec);
    return p.string();
}

// Name of the running test, usable as a folder name.
inline std::string testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string n = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : n)
        if (c == '/') c = '_';
    return n;
}

// Counts the emissions of a signal it listens to with hit, which consumes
// none of them.
struct Counter
{
    int calls = 0;
    bool hit()
    {
        ++calls;
        return false;
    }
};

// Writes the bytes to the file (replacing it), making its folder first.
inline void writeBytes(const std::string& path, const void* data, size_t size)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

// A file of the given text (of one byte when none is given).
inline void writeFile(const std::string& path, const std::string& bytes = "x")
{
    writeBytes(path, bytes.data(), bytes.size());
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    writeBytes(path, bytes.data(), bytes.size());
}

// The file 'name' in the folder 'dir'; its path.
inline std::string writeFile(const std::string& dir, const std::string& name,
                             const std::vector<uint8_t>& bytes)
{
    const std::string path = dir + "/" + name;
    writeFile(path, bytes);
    return path;
}

// The whole file (empty when it cannot be read).
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace katest
