#pragma once
// The demo's harness on the demo data of the build (KA_DEMO_DIR, which the
// test folder defines), in a scratch folder of the test's own, with profile
// 1 the active one: the program not started yet, for the tests that start
// it their own way (at the main menu, into a new game) and restart it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"

namespace katest {

class DemoHarnessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.reset(new GameHarness(KA_DEMO_DIR, freshDir(testName())));
        writeFile(game->saveFolder() + "/options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    }

    void TearDown() override { game.reset(); }

    static Application& app() { return *Application::instance(); }
    static GameWarp& warp() { return app().gameWarp(); }

    // The program quit by its window and started again at the main menu.
    void restartAtMainMenu()
    {
        game->closeWindow();
        EXPECT_FALSE(game->step());
        ASSERT_EQ(game->shutDown(), 0);
        ASSERT_TRUE(game->startAtMainMenu());
    }
    // The game left by the bar's main-menu button, which saves it on the
    // way, then the program restarted at the main menu.
    void saveAndRestart()
    {
        ASSERT_TRUE(game->click("mainMenuButton"));
        ASSERT_FALSE(warp().inGame);
        ASSERT_NO_FATAL_FAILURE(restartAtMainMenu());
    }

    // Files of the active profile's folder.
    std::string profileFile(const std::string& name) const { return game->saveFile("Profile1/" + name); }
    bool hasProfileFile(const std::string& name) const { return game->hasSaveFile("Profile1/" + name); }
    void writeProfileFile(const std::string& name, const std::string& text) const
    {
        writeFile(game->saveFolder() + "/Profile1/" + name, text);
    }

    std::unique_ptr<GameHarness> game;
};

} // namespace katest
