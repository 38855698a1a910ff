// The study's safe played on the demo as a player plays it: from the
// gallery through its door to the study, a click on the safe opens its lock
// over the room; its dials are dragged to the letters of the gallery's note
// (C A E), the latch slides and 2 s later the safe opens with a hook and a
// wrench inside; skipped through the delayed skip button it opens all the
// same; left by "quit" it stays shut. During the lock the room's markers
// are hidden, after it they come back as the markers option says. The warp
// script's globals, the saved element and the time record tell what
// happened; that save loaded shows the open combination, which wins at the
// next click on a dial. The start function refuses an argument.
#include <string>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleSerrureCoffre.h"

namespace {

class DemoSafeGlTest : public katest::DemoScriptTest
{
protected:
    static PuzzleSerrureCoffre& safe() { return warp().puzzle<PuzzleSerrureCoffre>(); }

    // Into the gallery, then through its door to the study.
    bool enterStudy()
    {
        return jumpTo("Gallery", false) && walkInto("Study", false);
    }

    // A click on the safe itself, the view turned to it first; false when
    // no point of the screen picks it or the lock does not show.
    bool openSafe()
    {
        return katest::clickWarpObject(*game, "safe", {0.0f, 20.0f, -20.0f}, {-20.0f, -10.0f, -30.0f, 0.0f}) &&
               game->shows("bouton0");
    }

    // The dial dragged by whole heights: up turns it on, down back.
    void roll(int dial, int steps)
    {
        KaButtonLayout* button = safe().gui.buttonLayout(KaString().format("bouton%d", dial));
        ASSERT_NE(button, nullptr);
        const KaVector2s32 at = game->centre(button);
        const int height = int(button->size().y);
        for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
            const int to = at.y + (steps < 0 ? height : -height);
            game->pressMouse(at.x, at.y);
            game->moveMouse(at.x, (at.y + to) / 2);
            game->moveMouse(at.x, to);
            game->releaseMouse(at.x, to);
        }
    }

    const PuzzleTimeHandler::PuzzleTimeData* record()
    {
        return warp().puzzleTimeHandler.findRecord("PuzzleSerrureCoffre");
    }
    std::string savedRecord()
    {
        const std::string save = (warp().saveAs("0.xml"), game->saveFile("Profile1/0.xml"));
        const size_t at = save.find("<Puzzle name=\"PuzzleSerrureCoffre\"");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("/>", at) + 2 - at);
    }
    std::string middle(int dial)
    {
        KaSpriteLayout* sprite = safe().gui.spriteLayout(KaString().format("bouton%dSpriteMiddle", dial));
        return sprite && sprite->surface ? sprite->surface->path().c_str() : "";
    }
    // The safe's gift in the bag.
    static int held(const char* id) { return warp().inventoryMenu.inventory.objectCount(id); }
};

TEST_F(DemoSafeGlTest, TheLettersOfTheNoteOpenTheSafeTwoSecondsAfterTheLatchSlides)
{
    app().options().markers = true;
    ASSERT_TRUE(enterStudy());
    EXPECT_EQ(savedElement("PuzzleSerrureCoffre"), "(none)");
    ASSERT_TRUE(markerSeen("3D\\Gallery"));
    ASSERT_TRUE(openSafe()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    // Over the room, drawn and stepped behind it, without its markers.
    EXPECT_TRUE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(false));
    EXPECT_FALSE(warp().isScreenFree(true));
    EXPECT_FALSE(markerSeen("3D\\Gallery"));
    EXPECT_EQ(middle(0), "Puzzles/PuzzleSerrureCoffre/Dial0/symbol5.png");
    // C A E from E E E: two back, two on (round the wrap), none.
    ASSERT_NO_FATAL_FAILURE(roll(0, -2));
    ASSERT_NO_FATAL_FAILURE(roll(1, 2));
    EXPECT_EQ(middle(0), "Puzzles/PuzzleSerrureCoffre/Dial0/symbol3.png");
    EXPECT_EQ(middle(1), "Puzzles/PuzzleSerrureCoffre/Dial1/symbol1.png");
    EXPECT_EQ(middle(2), "Puzzles/PuzzleSerrureCoffre/Dial2/symbol5.png");
    EXPECT_EQ(safe().gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    // The latch slides for 0.8 s, then 2 s.
    ASSERT_TRUE(game->run(2600000));
    EXPECT_FALSE(global("safeOpen"));
    EXPECT_TRUE(safe().isRunning());
    ASSERT_TRUE(game->run(400000));
    EXPECT_NE(game->log().find("[Study] the safe opens, tries 1\n"), std::string::npos);
    EXPECT_TRUE(global("safeSolved"));
    EXPECT_TRUE(global("safeOpen"));
    EXPECT_FALSE(game->shows("bouton0"));
    EXPECT_EQ(held("hook"), 1);
    EXPECT_EQ(held("wrench"), 1);
    EXPECT_TRUE(markerSeen("3D\\Gallery"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_EQ(savedElement("PuzzleSerrureCoffre"),
              "<PuzzleSerrureCoffre playedTime=\"" + std::to_string(record()->played) + "\" states=\"2-0-4\" />");
    EXPECT_EQ(savedRecord(), "<Puzzle name=\"PuzzleSerrureCoffre\" played=\"" + std::to_string(record()->played) +
                                 "\" try=\"1\" skip=\"0\" win=\"1\" />");
    // Open, the safe takes no click.
    EXPECT_FALSE(openSafe());

    // That save loaded: the lock shows the open combination and waits.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_EQ(std::string(safe().statesText().c_str()), "4-4-4");
    ASSERT_TRUE(warp().load("0.xml"));
    EXPECT_EQ(std::string(safe().statesText().c_str()), "2-0-4");
    ASSERT_TRUE(game->until([&] { return warp().currentWarpName() == "3D/Study.wp"; }, 60000000));
    play("PuzzleSerrureCoffreStart()");
    ASSERT_TRUE(game->step());
    EXPECT_EQ(middle(1), "Puzzles/PuzzleSerrureCoffre/Dial1/symbol1.png");
    ASSERT_TRUE(game->run(4000000));
    EXPECT_TRUE(safe().isRunning());
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(safe().gui.buttonLayout("bouton2"))));
    ASSERT_TRUE(game->run(3000000));
    EXPECT_FALSE(safe().isRunning());
    EXPECT_NE(game->log().find("[Study] the safe opens, tries 2\n"), std::string::npos);
}

TEST_F(DemoSafeGlTest, SkippedTheSafeOpensAllTheSame)
{
    app().options().difficulty = false;
    app().options().markers = true;
    ASSERT_TRUE(enterStudy());
    ASSERT_TRUE(openSafe());
    ASSERT_NO_FATAL_FAILURE(roll(2, 1));
    EXPECT_FALSE(markerSeen("3D\\Gallery"));
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(game->shows("bouton0"));
    EXPECT_TRUE(global("safeSkipped"));
    EXPECT_TRUE(global("safeOpen"));
    EXPECT_FALSE(global("safeSolved"));
    EXPECT_EQ(held("hook"), 1);
    EXPECT_EQ(held("wrench"), 1);
    EXPECT_TRUE(markerSeen("3D\\Gallery"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_FALSE(record()->won);
    EXPECT_NE(savedRecord().find("try=\"1\" skip=\"1\" win=\"0\""), std::string::npos) << savedRecord();
    EXPECT_EQ(savedElement("PuzzleSerrureCoffre"),
              "<PuzzleSerrureCoffre playedTime=\"" + std::to_string(record()->played) + "\" states=\"4-4-5\" />");
}

TEST_F(DemoSafeGlTest, QuitLeavesTheSafeShutAndTheMarkersAsTheOptionSays)
{
    ASSERT_TRUE(enterStudy());
    // Off once the player is in the study: the lock gives back none.
    app().options().markers = false;
    ASSERT_TRUE(openSafe());
    ASSERT_NO_FATAL_FAILURE(roll(0, 1));
    EXPECT_FALSE(markerSeen("3D\\Gallery"));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(safe().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(game->shows("bouton0"));
    EXPECT_NE(game->log().find("[Study] the safe stays shut, left 1 times\n"), std::string::npos);
    EXPECT_FALSE(global("safeOpen"));
    EXPECT_EQ(held("hook"), 0);
    // The option is off: the door's marker stays hidden.
    EXPECT_FALSE(markerSeen("3D\\Gallery"));
    ASSERT_NE(record(), nullptr);
    EXPECT_FALSE(record()->won);
    EXPECT_FALSE(record()->skipped);
    EXPECT_EQ(savedElement("PuzzleSerrureCoffre"),
              "<PuzzleSerrureCoffre playedTime=\"" + std::to_string(record()->played) + "\" states=\"5-4-4\" />");
    // The dials wait as they were left.
    ASSERT_TRUE(openSafe());
    EXPECT_EQ(middle(0), "Puzzles/PuzzleSerrureCoffre/Dial0/symbol6.png");
    EXPECT_EQ(record()->tries, 2);
}

TEST_F(DemoSafeGlTest, TheStartFunctionRefusesAnArgumentAndOpensNothing)
{
    expectArgumentErrors({{"PuzzleSerrureCoffreStart(1)", "PuzzleSerrureCoffreStart", 1, "number", "(null)"}});
    EXPECT_FALSE(safe().isRunning());
    EXPECT_EQ(record(), nullptr);
    play("PuzzleSerrureCoffreStart()");
    EXPECT_TRUE(safe().isRunning());
    // The in-game flag stays: the panorama goes on behind.
    EXPECT_TRUE(warp().inGame);
}

} // namespace
