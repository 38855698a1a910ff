#pragma once
// A fixture for the tests that play the demo: each test starts a new game
// on the demo's harness (DemoHarnessTest) and runs on its in-game screen.
#include <gtest/gtest.h>

#include "DemoHarnessTest.h"
#include "ui/KaButtonLayout.h"

namespace katest {

class DemoGameTest : public DemoHarnessTest
{
protected:
    void SetUp() override
    {
        DemoHarnessTest::SetUp();
        ASSERT_TRUE(game->startNewGame());
        ASSERT_TRUE(warp().inGame);
    }

    static InventoryMenu& bar() { return warp().inventoryMenu; }

    // A button of the menu bar, clicked where the player sees it.
    bool clickBar(const char* name)
    {
        KaButtonLayout* button = bar().gui.buttonLayout(name);
        return button && game->click(static_cast<KaLayout*>(button));
    }
};

} // namespace katest
