// The tutorial panel of the demo, played through the game's Lua interface
// on the demo data: the texts of a "+"-joined id on two lines, the music
// ducked to half and the sparkles around the panel, the script told of the
// end when the five seconds of the silent voice are over, a second text
// replacing the first at once and ending alone, a hide while the voice
// plays telling the script before the panel goes, and the demo's first
// warp with its two panels in a row.
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "app/Application.h"
#include "ui/KaITextLayout.h"

namespace {

// What the panel reports, and whether its down slide ran by then.
struct Reports
{
    bool onTutorialFinished(const KaString& id)
    {
        ids.push_back(id.c_str());
        KaLuaGUI::AnchorAnimation* down = panel->gui.layoutAnchorLinearAnimation("tutorialAnimationDown");
        slidingDown.push_back(down && !down->timer.stopped);
        return false;
    }
    WarpTutorial* panel = nullptr;
    std::vector<std::string> ids;
    std::vector<bool> slidingDown;
};

class DemoTutorialGlTest : public katest::DemoHarnessApiTest
{
protected:
    void SetUp() override
    {
        DemoHarnessApiTest::SetUp();
        ASSERT_TRUE(game->startNewGame());
        reports.panel = &panel();
    }

    void TearDown() override
    {
        if (Application::instance())
            panel().onTutorialFinishedSignal.remove(&reports, &Reports::onTutorialFinished);
        DemoHarnessApiTest::TearDown();
    }

    static WarpTutorial& panel() { return app().gameWarp().warpTutorial; }

    // Lua in the warp script's state, as a warp script runs it.
    static void lua(const char* chunk)
    {
        ASSERT_EQ(luaL_dostring(app().gameWarp().scriptContext.luaState(), chunk), 0) << chunk;
    }
    static std::string ended() { return app().gameWarp().scriptContext.global("ended").toString().c_str(); }

    // The text shown, its height in pixels.
    static int textHeight()
    {
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(panel().gui.layout("text"));
        return text ? text->textSize().y : 0;
    }

    bool panelUp() const
    {
        KaILayout* up = panel().gui.layout("tutorial");
        return up && up->anchor().y >= 1.0f && game->shows("tutorial");
    }

    Reports reports;
};

TEST_F(DemoTutorialGlTest, APanelShowsItsTextsDucksTheMusicAndReportsItsEndByItsId)
{
    // The demo's own greeting goes first; the script's answers are noted
    // from here on.
    lua("ended = '' function OnWarpTutorialFinished(id) ended = ended .. id .. ';' end");
    panel().hideTutorial();
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }));
    EXPECT_EQ(app().musicVolumeFactor(), 1.0f);

    // One line, then two: the ids' texts joined on two lines.
    lua("ended = '' PlayTutorial(true) DrawTutorialText('tutorial.look')");
    const int oneLine = textHeight();
    panel().hideTutorial();
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }));
    lua("ended = '' DrawTutorialText('tutorial.look+tutorial.markers')");
    const int64_t pushed = game->time();
    EXPECT_EQ(panel().currentTutorial.text,
              "Drag with the mouse to look around.<br/>Click a marker to use an object or go through a door.");
    EXPECT_GT(textHeight(), oneLine * 17 / 10);
    EXPECT_LT(textHeight(), oneLine * 25 / 10);
    EXPECT_EQ(app().musicVolumeFactor(), 0.5f);
    EXPECT_TRUE(game->shows("tutorialLockButton"));

    // Up, then the three bursts.
    ASSERT_TRUE(game->until([&] { return panelUp(); }));
    ASSERT_TRUE(game->step());
    for (const char* burst : {"part1", "part2", "part3"})
        EXPECT_NE(panel().particles.runningEffect(burst), nullptr) << burst;

    // The silent voice's five seconds, then the report; the panel stays.
    ASSERT_TRUE(game->until([&] { return !ended().empty(); }));
    EXPECT_GE(game->time() - pushed, 5000000);
    EXPECT_EQ(ended(), "tutorial.look+tutorial.markers;");
    EXPECT_TRUE(panelUp());
    EXPECT_TRUE(game->shows("tutorialLockButton"));

    // A second text over the first: shown at once, one report, its own.
    lua("ended = '' DrawTutorialText('tutorial.look') DrawTutorialText('tutorial.markers')");
    EXPECT_EQ(panel().currentTutorial.id, "tutorial.markers");
    EXPECT_EQ(panel().currentTutorial.text, "Click a marker to use an object or go through a door.");
    ASSERT_TRUE(game->until([&] { return !ended().empty(); }));
    game->run(1000000);
    EXPECT_EQ(ended(), "tutorial.markers;");
}

TEST_F(DemoTutorialGlTest, AHideWhileTheVoicePlaysReportsBeforeThePanelGoesAndLetsTheMusicGo)
{
    lua("ended = '' function OnWarpTutorialFinished(id) ended = ended .. id .. ';' end");
    panel().hideTutorial();
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }));
    lua("ended = '' PlayTutorial(true) DrawTutorialText('tutorial.bag')");
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(app().musicVolumeFactor(), 0.5f);
    EXPECT_EQ(ended(), "");

    panel().onTutorialFinishedSignal.add(&reports, &Reports::onTutorialFinished, 1.0f);
    lua("HideTutorial()");
    EXPECT_EQ(ended(), "tutorial.bag;");
    EXPECT_EQ(reports.ids, std::vector<std::string>{"tutorial.bag"});
    EXPECT_EQ(reports.slidingDown, std::vector<bool>{false});
    EXPECT_EQ(app().musicVolumeFactor(), 1.0f);
    // The lock button goes with the panel.
    EXPECT_TRUE(game->shows("tutorialLockButton"));
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }, 1000000));
    EXPECT_FALSE(panelUp());
    EXPECT_EQ(ended(), "tutorial.bag;");
}

TEST_F(DemoTutorialGlTest, TheFirstWarpShowsTwoPanelsInARowThenTheGameAlone)
{
    EXPECT_EQ(panel().currentTutorial.id, "tutorial.look+tutorial.markers");
    EXPECT_EQ(app().musicVolumeFactor(), 0.5f);
    ASSERT_TRUE(game->until([&] { return panel().currentTutorial.id == "tutorial.bag"; }));
    EXPECT_TRUE(panelUp());
    EXPECT_EQ(panel().currentTutorial.text,
              "What you pick up goes into the bag: the button in the corner opens it.");
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }));
    EXPECT_FALSE(panelUp());
    EXPECT_EQ(app().musicVolumeFactor(), 1.0f);
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos);
}

} // namespace
