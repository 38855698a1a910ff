// The demo walked as a player walks it, its warp scripts using the game's
// Lua interface: a new game, the exits' markers that lead from warp to
// warp, the view a script turns.
#include <initializer_list>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"
#include "script/GameScriptApi.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"

namespace {

using katest::GameHarness;

class DemoWalkGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
        game.reset(new GameHarness(KA_DEMO_DIR, katest::freshDir(katest::testName())));
        katest::writeFile(game->saveFolder() + "/options.xml",
                          "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    }

    void TearDown() override { game.reset(); }

    void toMainMenu()
    {
        ASSERT_EQ(game->start(), 0);
        ASSERT_TRUE(game->run(4100000, 100000));
        ASSERT_TRUE(game->shows("menu"));
    }

    static GameWarp& warp() { return Application::instance()->gameWarp(); }

    // The button of the marker of that name in the current warp, the view
    // turned (as the player drags it) to the first side where it shows on
    // the screen; null when it shows on none.
    KaLayout* facingMarker(const char* name)
    {
        for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
            warp().setYaw(yaw);
            EXPECT_TRUE(game->step());
            KaMarker3* marker = warp().globalWarp.markerByName(name);
            if (!marker || !marker->button || !marker->button->worldVisible())
                continue;
            const KaVector2s32 at = game->centre(marker->button);
            const KaVector3f32 size = KaMainWindow::instance()->size();
            if (at.x > 0 && at.y > 0 && at.x < int(size.x) && at.y < int(size.y))
                return marker->button;
        }
        return nullptr;
    }

    // Clicks the marker, then lets the warp change's fade end.
    void clickMarker(const char* name)
    {
        KaLayout* button = facingMarker(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(game->click(button));
        ASSERT_TRUE(game->run(600000));
    }

    // The texts appear in the log in this order from 'from' on.
    void expectInOrder(std::initializer_list<std::string> texts, size_t from)
    {
        const std::string log = game->log();
        size_t at = from;
        for (const std::string& text : texts) {
            const size_t found = log.find(text, at);
            ASSERT_NE(found, std::string::npos) << "\"" << text << "\" after:\n" << log.substr(from);
            at = found + text.size();
        }
    }

    std::unique_ptr<GameHarness> game;
};

TEST_F(DemoWalkGlTest, ANewGameWalksThroughTheExitsAndTheHallTurnsTheViewOnReturn)
{
    toMainMenu();
    ASSERT_TRUE(game->click("newGameButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();

    size_t before = game->log().size();
    clickMarker("3D\\Library");
    expectInOrder({"[Hall] hit 3D\\Library\n", "[Hall] leave\n", "entering 3D/Library.wp\n",
                   "[Library] enter, visit 1\n"},
                  before);
    EXPECT_EQ(warp().currentWarpName(), "3D/Library.wp");

    // Back to the hall: the view turns to its front wall in a second.
    before = game->log().size();
    clickMarker("3D\\Hall");
    expectInOrder({"[Library] hit 3D\\Hall\n", "[Library] leave\n", "entering 3D/Hall.wp\n",
                   "[Hall] enter, visit 2\n"},
                  before);
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    ASSERT_TRUE(game->run(1000000));
    EXPECT_NEAR(warp().yaw, 0.0f, 0.5f);
    EXPECT_NEAR(warp().pitch, 0.0f, 0.5f);

    // The garden's door zooms into the hall's picture.
    clickMarker("3D\\Garden");
    EXPECT_EQ(warp().currentWarpName(), "3D/Garden.wp");
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();
}

} // namespace
