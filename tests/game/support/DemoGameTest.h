#pragma once
// A fixture for the tests that play the demo: each test starts a new game
// on the demo data of the build (KA_DEMO_DIR, which the test folder
// defines) in a scratch folder of its own, and runs on its in-game screen.
#include <memory>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"
#include "ui/KaButtonLayout.h"

namespace katest {

class DemoGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.reset(new GameHarness(KA_DEMO_DIR, freshDir(testName())));
        ASSERT_TRUE(game->startNewGame());
        ASSERT_TRUE(warp().inGame);
    }

    void TearDown() override { game.reset(); }

    static GameWarp& warp() { return Application::instance()->gameWarp(); }
    static InventoryMenu& bar() { return warp().inventoryMenu; }

    // A button of the menu bar, clicked where the player sees it.
    bool clickBar(const char* name)
    {
        KaButtonLayout* button = bar().gui.buttonLayout(name);
        return button && game->click(static_cast<KaLayout*>(button));
    }

    std::unique_ptr<GameHarness> game;
};

} // namespace katest
