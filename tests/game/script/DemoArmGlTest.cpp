// The workshop's painted arm played on the demo as a player plays it, from
// the belvedere through its right-hand door: without the dervish the canvas
// speaks its one line and is put down a second after it, with no callback
// and no win. With the dervish (from a saved game) the introduction plays,
// then the instruction stands; the sleeve painted red and yellow and the
// wrist blue start the cut; a trace that leaves the band and one released
// early fail, a closed loop inside the band cuts the arm, and a second
// after the closing line the workshop hears of the two failures. On a
// tapping platform the scalpel's press cuts at once. Left by "quit", the
// workshop hears nothing and the arm opens again; a casual player's skip
// runs the workshop's Skip.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "puzzles/PuzzleBras.h"

namespace {

// The arm's canvas, a 256 x 192 picture over the whole "masque": the band
// to cut along is 14 pixels wide, from 40 to 240 across and 50 to 150
// down; its middle line as shares of the picture.
const float kLeft = 47.0f / 256.0f;
const float kRight = 233.0f / 256.0f;
const float kTop = 57.0f / 192.0f;
const float kBottom = 143.0f / 192.0f;

// A game saved in the workshop: the arm tried once, its zones as given,
// its dervish back.
std::string savedInTheWorkshop(int manche, int poignet)
{
    return "<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Workshop.wp\" />\n"
           "<PuzzleTimeHandler><Puzzle name=\"PuzzleBras\" played=\"0\" try=\"1\" skip=\"0\" win=\"0\" />"
           "</PuzzleTimeHandler>\n<PuzzleBras playedTime=\"0\" manche=\"" +
           std::to_string(manche) + "\" main=\"6\" poignet=\"" + std::to_string(poignet) +
           "\" derviche=\"1\" />\n";
}

class DemoArmGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleBras& arm() { return warp().puzzle<PuzzleBras>(); }

    // Up in the belvedere, through its right-hand door.
    bool enterWorkshop()
    {
        return jumpTo("Belvedere") && walkInto("Workshop");
    }
    // The saved game continued where it was left.
    bool continueSaved(const std::string& save)
    {
        katest::writeFile(game->saveFolder() + "/Profile1/arm.xml", save);
        return warp().loadInGameGui(false, false) && warp().load("arm.xml") && arrivedIn("3D/Workshop.wp");
    }
    bool openArm() { return player->clickObject("arm") && game->step() && arm().isRunning(); }

    KaLayout* widget(const char* name) { return dynamic_cast<KaLayout*>(arm().gui.layout(name)); }
    bool enabled(const char* name)
    {
        KaButtonLayout* button = arm().gui.buttonLayout(name);
        return button && button->isEnabled();
    }
    // The subtitle as the player reads it.
    std::string subtitle()
    {
        KaITextLayout* text = arm().gui.loaded ? arm().gui.textLayout("text") : nullptr;
        return text ? katest::plainText(text->text().c_str()) : "(none)";
    }
    // Clicked once the spoken line that holds it has ended.
    void clickWhenEnabled(const char* name)
    {
        ASSERT_TRUE(game->until([&] { return enabled(name); }, 10000000)) << name;
        ASSERT_TRUE(player->click(widget(name))) << name;
        ASSERT_TRUE(game->step());
    }
    KaVector2s32 onCanvas(float x, float y) { return player->pointIn(widget("masque"), x, y); }
    // The pointer pressed at the first point, moved through the others a
    // few pixels at a time; released at the last when release is set.
    void trace(const std::vector<KaVector2s32>& points, bool release)
    {
        game->moveMouse(points[0].x, points[0].y);
        ASSERT_TRUE(game->step());
        game->pressMouse(points[0].x, points[0].y);
        ASSERT_TRUE(game->step());
        for (size_t i = 1; i < points.size(); ++i) {
            const KaVector2s32 a = points[i - 1], b = points[i];
            const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 4 + 1;
            for (int s = 1; s <= steps; ++s)
                game->moveMouse(a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps);
            ASSERT_TRUE(game->step());
        }
        if (release) {
            game->releaseMouse(points.back().x, points.back().y);
            ASSERT_TRUE(game->step());
        }
    }
    // Round the arm along the band's middle, from its lower left corner,
    // and on a little past it.
    std::vector<KaVector2s32> loop()
    {
        return {onCanvas(kLeft, kBottom), onCanvas(kLeft, kTop),    onCanvas(kRight, kTop),
                onCanvas(kRight, kBottom), onCanvas(kLeft, kBottom), onCanvas(kLeft, kBottom - 0.1f)};
    }
    bool logged(const std::string& text) { return game->log().find(text) != std::string::npos; }
    const PuzzleTimeHandler::PuzzleTimeData* record() { return warp().puzzleTimeHandler.findRecord("PuzzleBras"); }
};

TEST_F(DemoArmGlTest, WithoutTheDervishOneLineAndTheCanvasIsPutDownUnwon)
{
    ASSERT_TRUE(enterWorkshop());
    ASSERT_TRUE(openArm());
    EXPECT_FALSE(warp().inGame);
    EXPECT_NE(subtitle().find("the dervish has not danced yet"), std::string::npos) << subtitle();
    EXPECT_FALSE(enabled("pinceau"));
    EXPECT_FALSE(enabled("quit"));
    // The line ends, then a second later the canvas goes.
    ASSERT_TRUE(game->until([] { return arm().victoryTimer.alarmArmed; }, 10000000));
    ASSERT_TRUE(game->run(800000));
    EXPECT_TRUE(arm().isRunning());
    ASSERT_TRUE(game->until([] { return !arm().isRunning(); }, 400000));
    ASSERT_TRUE(game->until([] { return warp().inGame; }, 1000000));
    EXPECT_FALSE(logged("[Workshop] the arm is cut out"));
    ASSERT_NE(record(), nullptr);
    EXPECT_FALSE(record()->won);
    EXPECT_FALSE(global("armCut"));
}

TEST_F(DemoArmGlTest, PaintedThenCutRoundInsideTheBandAfterTwoFailedTraces)
{
    ASSERT_TRUE(continueSaved(savedInTheWorkshop(6, 6)));
    ASSERT_TRUE(openArm());
    // The dervish's introduction, then the standing instruction.
    EXPECT_NE(subtitle().find("The dervish dances again"), std::string::npos) << subtitle();
    ASSERT_TRUE(game->until([&] { return subtitle().find("Mix the paints") != std::string::npos; }, 10000000));

    // The sleeve red and yellow, the wrist blue, the hand left bare.
    ASSERT_NO_FATAL_FAILURE(clickWhenEnabled("pinceau"));
    ASSERT_TRUE(player->click(widget("red")));
    ASSERT_TRUE(player->click(widget("yellow")));
    EXPECT_TRUE(game->shows("pinceauCouleur4"));
    ASSERT_TRUE(player->click(widget("mancheButton")));
    EXPECT_TRUE(game->shows("mancheCouleur4"));
    ASSERT_TRUE(player->click(widget("water")));
    ASSERT_TRUE(player->click(widget("blue")));
    EXPECT_TRUE(game->shows("pinceauCouleur2"));
    ASSERT_TRUE(player->click(widget("poignetButton")));
    EXPECT_TRUE(game->shows("poignetCouleur2"));
    EXPECT_NE(subtitle().find("Take the scalpel"), std::string::npos) << subtitle();
    for (const char* name : {"mancheButton", "mainButton", "poignetButton", "red", "yellow", "blue", "water"})
        EXPECT_FALSE(enabled(name)) << name;

    ASSERT_NO_FATAL_FAILURE(clickWhenEnabled("scalpel"));
    // Into the arm: the trace fails.
    ASSERT_NO_FATAL_FAILURE(trace({onCanvas(kLeft, kBottom), onCanvas(kLeft, kTop), onCanvas(0.5f, 0.5f)}, true));
    EXPECT_EQ(arm().mistakes, 1u);
    // Let go half way: the trace fails again.
    ASSERT_NO_FATAL_FAILURE(trace({onCanvas(kLeft, kBottom), onCanvas(kLeft, kTop), onCanvas(kRight, kTop)}, true));
    EXPECT_EQ(arm().mistakes, 2u);
    EXPECT_TRUE(arm().points.isEmpty());
    // All the way round.
    ASSERT_NO_FATAL_FAILURE(trace(loop(), false));
    EXPECT_TRUE(arm().won);
    EXPECT_TRUE(game->shows("fondWin"));
    EXPECT_TRUE(game->shows("brasCoupe"));
    EXPECT_FALSE(enabled("quit"));
    const KaVector2s32 end = loop().back();
    game->releaseMouse(end.x, end.y);
    EXPECT_EQ(arm().mistakes, 2u);
    ASSERT_TRUE(game->until([&] { return subtitle().find("A clean cut") != std::string::npos; }, 10000000));
    // The cut arm lies in the canvas's hole: round each pot, where its
    // name is written, the workshop's dark table still shows.
    for (const char* pot : {"redPot", "yellowPot", "bluePot", "waterPot"}) {
        const katest::ScreenRect r = katest::screenRect(widget(pot));
        ASSERT_FALSE(r.empty()) << pot;
        for (const float x : {r.left + 2.0f, r.right - 3.0f}) {
            const uint32_t c = game->pixel(int(x), int(r.top + 2.0f));
            EXPECT_LT(int(c >> 24), 110) << pot << " at " << x << ": " << std::hex << c;
        }
    }
    ASSERT_TRUE(game->until([] { return arm().victoryTimer.alarmArmed; }, 10000000));
    ASSERT_TRUE(game->run(800000));
    EXPECT_FALSE(logged("[Workshop] the arm is cut out"));
    ASSERT_TRUE(game->until([&] { return logged("[Workshop] the arm is cut out, failed cuts 2\n"); }, 400000));
    EXPECT_FALSE(arm().isRunning());
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_TRUE(global("armCut"));
    EXPECT_EQ(savedElement("PuzzleBras"),
              "<PuzzleBras playedTime=\"" + std::to_string(arm().playedTime) +
                  "\" manche=\"4\" main=\"6\" poignet=\"2\" derviche=\"1\" />");
}

TEST_F(DemoArmGlTest, LeftTheWorkshopHearsNothingAndTheArmOpensAgain)
{
    ASSERT_TRUE(continueSaved(savedInTheWorkshop(6, 6)));
    ASSERT_TRUE(openArm());
    ASSERT_NO_FATAL_FAILURE(clickWhenEnabled("quit"));
    EXPECT_FALSE(arm().isRunning());
    ASSERT_TRUE(game->until([] { return warp().inGame; }, 1000000));
    EXPECT_FALSE(logged("[Workshop] the arm"));
    EXPECT_FALSE(record()->won);
    ASSERT_TRUE(openArm());
}

// Another platform than the pointer ones: the options file says so before
// the game starts.
class DemoArmTapGlTest : public DemoArmGlTest
{
protected:
    void writeProfileFiles() override
    {
        katest::writeFile(game->saveFolder() + "/Profile1/options.xml",
                          "<?xml version=\"1.0\" ?>\n<DebugPlatform value=\"iPhone\" />\n");
    }
};

TEST_F(DemoArmTapGlTest, AScalpelTapOnTheCanvasCutsAtOnce)
{
    // Painted already: the visit starts in the cut stage.
    ASSERT_TRUE(continueSaved(savedInTheWorkshop(4, 2)));
    ASSERT_TRUE(openArm());
    EXPECT_TRUE(arm().masqueActive);
    ASSERT_NO_FATAL_FAILURE(clickWhenEnabled("scalpel"));
    // On the canvas above the sleeve.
    ASSERT_TRUE(player->clickAt(onCanvas(0.3f, 0.38f)));
    EXPECT_TRUE(arm().won);
    ASSERT_TRUE(game->until([&] { return logged("[Workshop] the arm is cut out, failed cuts 0\n"); }, 10000000));
}

// A casual player: the skip is offered once the puzzle has run its delay.
class DemoArmCasualGlTest : public DemoArmGlTest
{
protected:
    void writeProfileFiles() override { writeCasualOptions(); }
};

TEST_F(DemoArmCasualGlTest, SkippedTheWorkshopHearsOfIt)
{
    ASSERT_TRUE(continueSaved(savedInTheWorkshop(6, 6)));
    ASSERT_TRUE(openArm());
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(arm().isRunning());
    EXPECT_TRUE(logged("[Workshop] the arm is skipped\n"));
    EXPECT_TRUE(record()->skipped);
    EXPECT_TRUE(global("armCut"));
}

} // namespace
