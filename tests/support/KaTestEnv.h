#pragma once
// A fresh user for every test: home, documents and data folders of its own,
// a working folder it runs in, and a fresh core named "KaTest". The folders
// sit under the test's scratch folder (root); documents and data are made by
// the engine when it needs them.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include "core/KaCore.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"

namespace katest {

// The core logs its language when first made: a test program whose tests
// read the log registers this environment so that the core is made, quietly,
// before any test runs:
//   ::testing::AddGlobalTestEnvironment(new katest::QuietCore)
class QuietCore : public ::testing::Environment
{
public:
    void SetUp() override { quietly([] { KaCore::instance(); }); }
};

class FreshUserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = freshDir(testName());
        home = root + "/home";
        docs = root + "/docs";
        data = root + "/data";
        work = root + "/work";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(work);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ASSERT_EQ(chdir(work.c_str()), 0);
        // Making the core logs the language.
        quietly([this] {
            core = KaCore::instance();
            core->setAppName("KaTest");
        });
    }

    void TearDown() override { KaCore::deleteInstance(); }

    std::string root, home, docs, data, work;
    KaCore* core = nullptr;
};

} // namespace katest
