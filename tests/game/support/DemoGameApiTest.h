#pragma once
// DemoGameTest and DemoHarnessTest with the game's script interface
// installed before the game starts, as the program installs it: for the
// tests of game/script.
#include "DemoGameTest.h"
#include "DemoHarnessTest.h"
#include "script/GameScriptApi.h"

namespace katest {

class DemoGameApiTest : public DemoGameTest
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
        DemoGameTest::SetUp();
    }
};

class DemoHarnessApiTest : public DemoHarnessTest
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
        DemoHarnessTest::SetUp();
    }
};

} // namespace katest
