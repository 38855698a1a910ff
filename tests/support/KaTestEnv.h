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

// A fresh user under root: "home" and "work" made, "docs" and "data" named
// as the documents and data folders, and "work" the working folder. False
// when it cannot be entered.
inline bool enterFreshUser(const std::string& root)
{
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/work");
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/docs").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    return chdir((root + "/work").c_str()) == 0;
}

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
        ASSERT_TRUE(enterFreshUser(root));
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
