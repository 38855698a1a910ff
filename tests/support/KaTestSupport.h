#pragma once
// Small helpers shared by the tests.
#include <cstdlib>
#include <string>
#include <filesystem>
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

} // namespace katest
