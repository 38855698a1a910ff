// The laboratory's blood analysis board played on the demo as a player
// plays it: from the attic through its right door to the laboratory, a
// click on the board opens it over the frozen room; with no valve open the
// right drop fails its first square and the board is set back a second
// later; the two top valves of the outer channels open, "play" runs the
// drops to their tubes, and the cold room's door opens once the tube has
// filled. Skipped, the door opens all the same; left by "quit", nothing is
// called and the door stays shut. While the board is up the room's markers
// are hidden, afterwards they follow the markers option; a second start
// while it is up changes nothing; the save keeps the time record and no
// element of the board.
#include <string>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleSang.h"

namespace {

class DemoBloodGlTest : public katest::DemoScriptTest
{
protected:
    static PuzzleSang& board() { return warp().puzzle<PuzzleSang>(); }

    // Into the attic, then through its right door to the laboratory.
    bool enterLaboratory()
    {
        return jumpTo("Attic", false) && walkInto("Laboratory", false);
    }
    // A click on the board on the front wall; false when no point of the
    // screen picks it or the board does not show.
    bool openBoard()
    {
        return katest::clickWarpObject(*game, "board", {0.0f, 20.0f, -20.0f}, {-20.0f, -10.0f, -30.0f, 0.0f}) &&
               game->step() && game->shows("roundButton0");
    }
    bool clickWidget(const char* name)
    {
        KaILayout* widget = board().gui.layout(name);
        return widget && game->click(dynamic_cast<KaLayout*>(widget));
    }
    bool valveOpen(int k) { return game->shows("activeUp" + std::to_string(k)); }
    const PuzzleTimeHandler::PuzzleTimeData* record() { return warp().puzzleTimeHandler.findRecord("PuzzleSang"); }
    std::string savedRecord()
    {
        const std::string save = (warp().saveAs("0.xml"), game->saveFile("Profile1/0.xml"));
        const size_t at = save.find("<Puzzle name=\"PuzzleSang\"");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("/>", at) + 2 - at);
    }
};

TEST_F(DemoBloodGlTest, TheOuterTopValvesAnalyseTheBloodAndOpenTheColdRoom)
{
    app().options().markers = true;
    ASSERT_TRUE(enterLaboratory());
    ASSERT_TRUE(markerSeen("3D\\Attic"));
    ASSERT_TRUE(openBoard()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    // Over the frozen room, without its markers.
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(false));
    EXPECT_FALSE(markerSeen("3D\\Attic"));

    // No valve open: past its bends the right drop faces 90 where its
    // square wants 270, and a second later the board is back.
    ASSERT_TRUE(clickWidget("play"));
    ASSERT_TRUE(game->until([&] { return game->shows("redPlay"); }, 5000000));
    EXPECT_TRUE(game->shows("squareButtonRed4"));
    EXPECT_FALSE(game->shows("squareButtonRed0"));
    ASSERT_TRUE(game->until([&] { return !game->shows("redPlay"); }, 1500000));
    EXPECT_FALSE(game->shows("squareButtonRed4"));
    EXPECT_TRUE(board().gui.buttonLayout("play")->isEnabled());

    // A valve opened and a second start while the board is up.
    ASSERT_TRUE(clickWidget("roundButton0"));
    const std::string again = script("PuzzleSangStart()");
    EXPECT_NE(again.find("open already"), std::string::npos) << again;
    ASSERT_TRUE(clickWidget("roundButton4"));
    // A third valve, opened and closed again.
    ASSERT_TRUE(clickWidget("roundButton2"));
    ASSERT_TRUE(clickWidget("roundButton2"));
    ASSERT_TRUE(clickWidget("play"));
    EXPECT_TRUE(valveOpen(0));
    EXPECT_TRUE(valveOpen(4));
    EXPECT_FALSE(valveOpen(2));
    ASSERT_TRUE(game->until([&] { return game->shows("becher"); }, 15000000));
    for (int j = 0; j < 6; ++j)
        EXPECT_TRUE(game->shows("squareButtonWhite" + std::to_string(j))) << j;
    EXPECT_FALSE(global("bloodAnalysed"));
    ASSERT_TRUE(game->until([&] { return global("bloodAnalysed"); }, 5000000));
    EXPECT_NE(game->log().find("[Laboratory] the blood is analysed, tries 1\n"), std::string::npos);
    EXPECT_FALSE(game->shows("roundButton0"));
    EXPECT_TRUE(warp().inGame);
    EXPECT_TRUE(markerSeen("3D\\Attic"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_EQ(savedElement("PuzzleSang"), "(none)");
    EXPECT_EQ(savedRecord(), "<Puzzle name=\"PuzzleSang\" played=\"" + std::to_string(record()->played) +
                                 "\" try=\"1\" skip=\"0\" win=\"1\" />");
    ASSERT_TRUE(walkInto("ColdRoom", false));
}

TEST_F(DemoBloodGlTest, SkippedTheColdRoomOpensAllTheSame)
{
    app().options().difficulty = false;
    app().options().markers = true;
    ASSERT_TRUE(enterLaboratory());
    ASSERT_TRUE(openBoard());
    ASSERT_TRUE(clickWidget("roundButton1"));
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(game->shows("roundButton0"));
    EXPECT_TRUE(global("bloodSkipped"));
    EXPECT_TRUE(global("coldRoomOpen"));
    EXPECT_FALSE(global("bloodAnalysed"));
    EXPECT_TRUE(markerSeen("3D\\Attic"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_FALSE(record()->won);
    EXPECT_EQ(savedElement("PuzzleSang"), "(none)");
    ASSERT_TRUE(walkInto("ColdRoom", false));
}

TEST_F(DemoBloodGlTest, QuitCallsNothingAndTheMarkersFollowTheOption)
{
    struct Case
    {
        bool markers;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.markers);
        ASSERT_TRUE(enterLaboratory());
        app().options().markers = c.markers;
        ASSERT_TRUE(openBoard());
        EXPECT_FALSE(markerSeen("3D\\Attic"));
        ASSERT_TRUE(clickWidget("roundButton0"));
        ASSERT_TRUE(clickWidget("play"));
        ASSERT_TRUE(game->run(1000000));
        const size_t before = game->log().size();
        ASSERT_TRUE(clickWidget("quit"));
        ASSERT_TRUE(game->step());
        EXPECT_FALSE(game->shows("roundButton0"));
        EXPECT_EQ(game->log().find("[Laboratory]", before), std::string::npos) << game->log().substr(before);
        EXPECT_TRUE(warp().inGame);
        EXPECT_EQ(markerSeen("3D\\Attic"), c.markers);
        EXPECT_FALSE(global("coldRoomOpen"));
        ASSERT_NE(record(), nullptr);
        EXPECT_FALSE(record()->won);
        EXPECT_FALSE(record()->skipped);
        EXPECT_EQ(savedElement("PuzzleSang"), "(none)");
    }
}

} // namespace
