// The laboratory's blood analysis board played on the demo as a player
// plays it: from the attic through its right door to the laboratory, a
// click on the board opens it over the frozen room; with no valve open the
// right drop fails its first square and the board is set back a second
// later; the two top valves of the outer channels open, "play" runs the
// drops to their tubes, a line beside the filling tube says the blood is
// analysed, and the cold room's door opens once the tube has filled. Skipped, the door opens all the same; left by "quit", nothing is
// called and the door stays shut. While the board is up the room's markers
// are hidden, afterwards they follow the markers option; a second start
// while it is up changes nothing; the save keeps the time record and no
// element of the board. The board reads its own numbers: a key shows a
// drop at each angle and what turns it, and each valve shows its turn, in
// either shape of window.
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ScreenRects.h"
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

    // The window point at that pixel of the board's 640 x 360 picture.
    KaVector2s32 onBoard(float x, float y)
    {
        const katest::ScreenRect r = katest::screenRect(dynamic_cast<KaLayout*>(board().gui.layout("background")));
        return KaVector2s32(int(r.left + x / 640.0f * (r.right - r.left)),
                            int(r.top + y / 360.0f * (r.bottom - r.top)));
    }
    katest::ScreenRect boardRect(float x0, float y0, float x1, float y1)
    {
        const KaVector2s32 a = onBoard(x0, y0), b = onBoard(x1, y1);
        return katest::ScreenRect{float(a.x), float(a.y), float(b.x), float(b.y)};
    }
    uint32_t pixel(const KaVector2s32& at) { return game->pixel(at.x, at.y); }
    // A drop's bright red, neither the channels' nor the wells' darker one.
    static bool dropRed(uint32_t c) { return (c >> 24) > 170 && ((c >> 16) & 0xFF) < 70 && ((c >> 8) & 0xFF) < 70; }
    // The valves' labels' gold.
    static bool gold(uint32_t c)
    {
        return (c >> 24) > 190 && ((c >> 16) & 0xFF) > 160 && ((c >> 8) & 0xFF) > 60 && ((c >> 8) & 0xFF) < 170;
    }
    // Where the solved line stands, in the picture's pixels: bottom right,
    // beside the tube.
    static constexpr katest::ScreenRect kAnalysedLine{440.0f, 318.0f, 636.0f, 352.0f};
    // The pixels of that area of the board drawn in light ink.
    int lightInk(const katest::ScreenRect& area)
    {
        const KaVector2s32 a = onBoard(area.left, area.top), b = onBoard(area.right, area.bottom);
        int count = 0;
        for (int y = a.y; y <= b.y; ++y)
            for (int x = a.x; x <= b.x; ++x) {
                const uint32_t c = game->pixel(x, y);
                if ((c >> 24) > 180 && ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 180)
                    ++count;
            }
        return count;
    }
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

    // Unsolved, nothing is said beside the tube.
    ASSERT_TRUE(game->step());
    EXPECT_EQ(lightInk(kAnalysedLine), 0);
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
    // Solved, the board says so beside the tube, with nothing over it.
    ASSERT_TRUE(game->step());
    EXPECT_GT(lightInk(kAnalysedLine), 200);
    const std::vector<std::string> over = katest::drawnOver(
        dynamic_cast<KaLayout*>(board().gui.layout("analysed")), boardRect(kAnalysedLine.left, kAnalysedLine.top,
                                                                          kAnalysedLine.right, kAnalysedLine.bottom));
    EXPECT_TRUE(over.empty()) << over.front();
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

TEST_F(DemoBloodGlTest, AKeyAndTheValvesTurnsReadTheBoardsNumbersInEitherWindow)
{
    // The key between the middle and right channels, in the picture's
    // pixels; each of its drops by its body's centre and the way its tip
    // points for its number (0 up, then a quarter clockwise each 90).
    const float key[4] = {318.0f, 50.0f, 488.0f, 142.0f};
    struct KeyDrop
    {
        int angle;
        float x, y, dx, dy;
    };
    const KeyDrop drops[] = {{0, 352, 82, 0, -1}, {90, 384, 78, 1, 0}, {180, 420, 74, 0, 1}, {270, 462, 78, -1, 0}};
    // Where each valve's label is drawn: the middle row of its figures,
    // beside the valve's seat.
    struct Label
    {
        float x, y;
    };
    const Label labels[6] = {{90, 95}, {190, 225}, {270, 110}, {368, 262}, {510, 95}, {503, 225}};
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        ASSERT_TRUE(enterLaboratory());
        ASSERT_TRUE(openBoard());
        ASSERT_TRUE(game->run(200000));
        if (const char* shots = std::getenv("KA_SCREENSHOTS")) {
            EXPECT_TRUE(
                game->saveFrame(std::string(shots) + "/Laboratory-board-key-" + (wide ? "16x9" : "4x3") + ".png"));
        }

        // Each drop of the key points its tip its number's way: red a
        // little beyond its body that way, none the other way.
        for (const KeyDrop& d : drops) {
            SCOPED_TRACE(d.angle);
            EXPECT_TRUE(dropRed(pixel(onBoard(d.x + 8.0f * d.dx, d.y + 8.0f * d.dy))));
            EXPECT_FALSE(dropRed(pixel(onBoard(d.x - 8.0f * d.dx, d.y - 8.0f * d.dy))));
        }
        // The board's own drop, turned by 90 as a valve or bend turns it,
        // points the same way as the key's 90.
        KaSpriteLayout* real = dynamic_cast<KaSpriteLayout*>(board().gui.layout("goutte1"));
        ASSERT_NE(real, nullptr);
        real->setRotation(PuzzleSang::angleQuaternion(90));
        ASSERT_TRUE(game->step());
        EXPECT_TRUE(dropRed(pixel(onBoard(309.0f, 60.0f))));
        EXPECT_FALSE(dropRed(pixel(onBoard(300.0f, 51.0f))));
        real->setRotation(PuzzleSang::angleQuaternion(0));
        ASSERT_TRUE(game->step());

        // Nothing stands on the key: no valve, square, drop or button of
        // the board, nor anything drawn over the board there.
        const katest::ScreenRect area = boardRect(key[0], key[1], key[2], key[3]);
        std::vector<std::string> controls = {"play", "quit", "redPlay", "becher", "goutteBas"};
        for (int k = 0; k < PuzzleSang::kRoundButtons; ++k)
            controls.push_back("roundButton" + std::to_string(k));
        for (int j = 0; j < PuzzleSang::kSquares; ++j)
            controls.push_back("squareButton" + std::to_string(j));
        for (int i = 0; i < PuzzleSang::kDrops; ++i)
            controls.push_back("goutte" + std::to_string(i));
        for (const std::string& name : controls) {
            const katest::ScreenRect r = katest::screenRect(dynamic_cast<KaLayout*>(board().gui.layout(name.c_str())));
            EXPECT_FALSE(r.overlaps(area)) << name << " " << r << " on the key " << area;
        }
        const std::vector<std::string> over =
            katest::drawnOver(dynamic_cast<KaLayout*>(board().gui.layout("background")), area);
        EXPECT_TRUE(over.empty()) << over.front();

        // Each valve's label says its turn, a "+" and figures, wider than
        // a one-figure name would be; clear of its valve.
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const KaVector2s32 from = onBoard(labels[k].x - 20.0f, labels[k].y);
            const KaVector2s32 to = onBoard(labels[k].x + 20.0f, labels[k].y);
            int first = -1, last = -1;
            for (int x = from.x; x <= to.x; ++x)
                if (gold(game->pixel(x, from.y))) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            const float boardPixel = float(to.x - from.x) / 40.0f;
            EXPECT_GE(float(last - first), 16.0f * boardPixel) << first << " to " << last;
            const std::string name = "roundButton" + std::to_string(k);
            const katest::ScreenRect valve =
                katest::screenRect(dynamic_cast<KaLayout*>(board().gui.layout(name.c_str())));
            const katest::ScreenRect label{float(first), float(from.y) - 1.0f, float(last), float(from.y) + 1.0f};
            EXPECT_FALSE(valve.overlaps(label)) << label << " on " << valve;
        }
        ASSERT_TRUE(clickWidget("quit"));
        ASSERT_TRUE(game->step());
    }
}

} // namespace
