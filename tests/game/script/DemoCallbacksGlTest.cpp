// The demo's scripts answer every callback the game calls while a player
// plays: clicks in the panorama, keys, game sounds that end, waits, the
// dialog box, documents and diary pages, in every room. A missing one
// leaves a line in the log on each call, so a log shows only what is wrong.
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ui/KaButtonLayout.h"

namespace {

const char* const kMissing = "[KaLuaThread::Execute] La fonction : \"";

class DemoCallbacksGlTest : public katest::DemoScriptTest
{
protected:
    static InventoryMenu& bar() { return warp().inventoryMenu; }

    bool clickButton(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }

    // A click on the panorama away from its objects.
    void clickTheView()
    {
        game->moveMouse(640, 40);
        ASSERT_TRUE(game->run(100000));
        game->pressMouse(640, 40);
        game->releaseMouse(640, 40);
    }

    // The names of the functions the game missed since 'from', one line
    // each.
    std::string missed(size_t from) const
    {
        const std::string log = game->log();
        std::string names;
        for (size_t at = log.find(kMissing, from); at != std::string::npos; at = log.find(kMissing, at + 1)) {
            const size_t start = at + std::string(kMissing).size();
            names += log.substr(start, log.find('"', start) - start) + "\n";
        }
        return names;
    }
};

TEST_F(DemoCallbacksGlTest, APlayerMeetsNoCallbackTheScriptsLack)
{
    play("PlayTutorial(false)");
    warp().warpTutorial.hideTutorial();
    const size_t start = game->log().size();

    // The hall: clicks on the view, a key typed, the key taken, the bag's
    // pages looked at.
    clickTheView();
    clickTheView();
    game->typeKey(SDLK_a);
    clickMarker("key");
    ASSERT_TRUE(game->run(1000000));
    ASSERT_TRUE(game->click("inventoryButton"));
    for (const char* tab : {"firstAidKitButton", "diaryButton", "dialogsButton", "documentsButton",
                            "objectivesButton", "inventoryButton"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(clickButton(bar().gui, tab));
        ASSERT_TRUE(game->step());
    }
    ASSERT_TRUE(clickButton(bar().gui, "quitButton"));

    // The library: the keeper's scene to her letter, read and closed.
    clickMarker("3D\\Library");
    ASSERT_TRUE(game->run(600000));
    clickTheView();
    ASSERT_TRUE(katest::clickWarpObject(*game, "keeper", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -10.0f, 10.0f}));
    Question2& question = warp().question;
    ASSERT_TRUE(
        game->until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); }, 20000000));
    KaButtonLayout* answer = question.answers[1]->answerLayout();
    ASSERT_TRUE(answer && game->click(static_cast<KaLayout*>(answer)));
    DocumentsViewer& viewer = warp().documentsViewer;
    ASSERT_TRUE(game->until([&] { return viewer.hasDocument(); }, 20000000));
    // A click turns to its second image, a double click closes it.
    game->pressMouse(20, 20);
    game->releaseMouse(20, 20);
    ASSERT_TRUE(game->run(300000));
    for (int i = 0; i < 2; ++i) {
        game->pressMouse(20, 20);
        game->releaseMouse(20, 20);
        if (i == 0) {
            ASSERT_TRUE(game->run(100000));
        }
    }
    ASSERT_TRUE(game->step());
    ASSERT_FALSE(viewer.hasDocument());

    // Back through the hall to the garden, whose bird waits to sing.
    clickMarker("3D\\Hall");
    ASSERT_TRUE(game->run(1100000));
    clickMarker("3D\\Garden");
    ASSERT_TRUE(game->run(3000000));
    clickTheView();
    EXPECT_NE(game->log().find("[Garden] a bird sings\n", start), std::string::npos);
    EXPECT_EQ(missed(start), "");

    // Out to the main menu and back: the kit's saved health is checked once
    // its script has run, so that call too is answered.
    const size_t saved = game->log().size();
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Garden.wp");
    clickTheView();
    ASSERT_TRUE(game->run(2000000));
    EXPECT_EQ(missed(saved), "");
    const size_t ready = game->log().find("[FirstAidKit] scripts ready\n", saved);
    ASSERT_NE(ready, std::string::npos);
    EXPECT_NE(game->log().find("[FirstAidKit] health checked\n", ready), std::string::npos);
}

} // namespace
