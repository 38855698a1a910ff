#pragma once
// A fresh user (KaTestEnv.h) on the program's main window: the tests of the
// game's layers that draw, from game/base up. "work", the working folder,
// takes the files the test writes; the core is named "KaTest".
#include <string>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "core/KaCore.h"

namespace katest {

class FreshUserGlTest : public MainWindowGlTest
{
protected:
    FreshUserGlTest(int width, int height) : MainWindowGlTest(width, height) {}

    void SetUp() override
    {
        const std::string root = freshDir(testName());
        ASSERT_TRUE(enterFreshUser(root));
        work = root + "/work/";
        MainWindowGlTest::SetUp();
        if (HasFatalFailure())
            return;
        quietly([] { KaCore::instance()->setAppName("KaTest"); });
    }

    // The working folder, ending in "/".
    std::string work;
};

} // namespace katest
