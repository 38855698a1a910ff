// The pump room played on the demo as a player plays it: down the
// cistern's low arch, the pistons' machine opened over the room, which
// stays drawn round it with its markers hidden; seven pours set 4-4-0,
// then "quit" goes disabled, the gears turn 2 s, and the script hears the
// win 2 s after the first plate has risen, the grate then open on the sump
// and the machine on the wall showing its tubes at 4-4-0.
// A skip while the plates move ends it skipped and never won; "quit" in a
// pour stops everything and the next visit starts again from "init"; the
// save keeps only the pistons' time record. The pedestal table beside it:
// its rings dragged round to their marks open the panel 2 s later, and its
// skip and its "quit"; the save keeps its rings. Each puzzle says what it
// asks: the table's rim marks where each ring stands, the pistons' panel
// its goal, in either shape of window.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ScreenReadable.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzlePistonsSang.h"

namespace {

// The seven pours from 8-0-0 to 4-4-0 (tubes of 8, 5 and 3), with the
// levels after each.
struct Pour
{
    const char* button;
    const char* levels;
};
const Pour kSolution[] = {
    {"button0Down", "3-5-0"}, {"button1Down", "3-2-3"}, {"button2Up", "6-2-0"}, {"button1Down", "6-0-2"},
    {"button0Down", "1-5-2"}, {"button1Down", "1-4-3"}, {"button2Up", "4-4-0"},
};

class DemoPumpRoomGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzlePistonsSang& pistons() { return warp().puzzle<PuzzlePistonsSang>(); }
    static PuzzleGueridon& pedestal() { return warp().puzzle<PuzzleGueridon>(); }

    // Into the cistern, then down its low arch.
    void toPumpRoom()
    {
        ASSERT_TRUE(jumpTo("Cistern", false));
        ASSERT_TRUE(walkInto("PumpRoom", false));
    }
    void openPistons() { openPuzzle(pistons(), Through::Marker, "pistons", "button0Down"); }
    void openPedestal() { openPuzzle(pedestal(), Through::Marker, "pedestal", "wheel0"); }
    static KaLayout* pistonsWidget(const char* name) { return dynamic_cast<KaLayout*>(pistons().gui.layout(name)); }
    static KaLayout* pedestalWidget(const char* name)
    {
        return dynamic_cast<KaLayout*>(pedestal().gui.layout(name));
    }
    static bool enabled(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->state() != KaButtonLayout::Disabled;
    }
    // The machine's picture on the front wall (160 x 128 over U -300 to
    // 300, V 220 to -260): the colour drawn at that pixel of it, the view
    // turned to the pixel.
    uint32_t machineAt(float x, float y)
    {
        const KaVector3f32 point(-300.0f + x / 160.0f * 600.0f, 220.0f - y / 128.0f * 480.0f, -500.0f);
        EXPECT_TRUE(player->lookAt(point, 0.05f));
        EXPECT_TRUE(game->step());
        const KaVector2s32 at = player->projected(point);
        return game->pixel(at.x, at.y);
    }
    // Blood in a tube of the machine's picture.
    static bool blood(uint32_t c) { return (c >> 24) > 110 && ((c >> 16) & 0xFF) < 60 && ((c >> 8) & 0xFF) < 60; }
    static std::string levels()
    {
        const PuzzlePistonsSang& p = pistons();
        return std::to_string(p.levels[0]) + "-" + std::to_string(p.levels[1]) + "-" + std::to_string(p.levels[2]);
    }
    static bool pouring()
    {
        for (int i = 0; i < PuzzlePistonsSang::kContainers; ++i)
            if (!pistons().pistonAnimations[i].timer.stopped)
                return true;
        return false;
    }
    // A lever clicked, then the pour waited for.
    void pour(const Pour& p)
    {
        ASSERT_TRUE(player->click(pistonsWidget(p.button))) << p.button;
        EXPECT_EQ(levels(), p.levels);
        ASSERT_TRUE(game->until([] { return !pouring(); }));
    }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (size_t at = game->log().find(line); at != std::string::npos; at = game->log().find(line, at + 1))
            ++n;
        return n;
    }
    const PuzzleTimeHandler::PuzzleTimeData* record(const char* name)
    {
        return warp().puzzleTimeHandler.findRecord(name);
    }
    static bool markerShown(const char* name)
    {
        KaMarker3* marker = warp().globalWarp.markerByName(name);
        return marker && marker->button && marker->button->worldVisible();
    }
    // A ring dragged round the table's centre at its middle radius, through
    // that many degrees clockwise on the screen (the way the angles grow)
    // in steps of 5.
    void turnRing(int ring, double degrees)
    {
        KaLayout* own = pedestalWidget(("wheel" + std::to_string(ring)).c_str());
        ASSERT_NE(own, nullptr);
        KaLayout* inner = ring < 2 ? pedestalWidget(("wheel" + std::to_string(ring + 1)).c_str()) : nullptr;
        const double radius = (own->size().x + (inner ? inner->size().x : own->size().x * 0.3)) / 4.0;
        const KaVector2s32 centre = game->centre(pedestalWidget("wheel0"));
        const auto at = [&](double d) {
            const double a = d * 3.14159265358979 / 180.0;
            // Window pixels count y downwards.
            return KaVector2s32(int(std::lround(centre.x + radius * std::cos(a))),
                                int(std::lround(centre.y + radius * std::sin(a))));
        };
        KaVector2s32 p = at(0.0);
        game->pressMouse(p.x, p.y);
        const int steps = int(std::fabs(degrees) / 5.0);
        for (int step = 1; step <= steps; ++step) {
            p = at(degrees * step / steps);
            game->moveMouse(p.x, p.y);
        }
        game->releaseMouse(p.x, p.y);
        ASSERT_TRUE(game->step());
    }
    // The tutorial's panels read out first: they come over the bottom of
    // a puzzle's screen.
    void tutorialDone()
    {
        ASSERT_TRUE(game->until(
            [] {
                KaILayout* lock = warp().warpTutorial.gui.layout("tutorialLockButton");
                return !lock || !lock->visible();
            },
            60000000));
    }
    // Some pixel within a few of the point shows the colour (a numeral's
    // stroke is thin, a mark's edge smoothed).
    bool showsNear(double x, double y, int r, int g, int b, int reach = 3) const
    {
        const int tolerance = 24;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const uint32_t c = game->pixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
                if (std::abs(int(c >> 24) - r) <= tolerance && std::abs(int((c >> 16) & 0xFF) - g) <= tolerance &&
                    std::abs(int((c >> 8) & 0xFF) - b) <= tolerance)
                    return true;
            }
        return false;
    }
    // The window point of a point of a ring's picture (pixels of its 256
    // square), the ring turned as it stands.
    static KaVector2f32 onRing(int ring, double px, double py)
    {
        // Measured on the unturned top: a turned ring's corners stand
        // elsewhere.
        const katest::ScreenRect r = katest::screenRect(pedestalWidget("top"));
        const double share = pedestalWidget(("wheel" + std::to_string(ring)).c_str())->size().x /
                             pedestalWidget("top")->size().x;
        const double scale = (r.right - r.left) * share / 256.0;
        const double x = (px - 128.0) * scale, y = (py - 128.0) * scale;
        const double a = pedestal().wheelAngles[ring] * 3.14159265358979 / 180.0;
        return KaVector2f32(float((r.left + r.right) / 2.0 + x * std::cos(a) - y * std::sin(a)),
                            float((r.top + r.bottom) / 2.0 + x * std::sin(a) + y * std::cos(a)));
    }
    static std::string rings()
    {
        const PuzzleGueridon& t = pedestal();
        return std::to_string(t.wheelAngles[0]) + ":" + std::to_string(t.wheelAngles[1]) + ":" +
               std::to_string(t.wheelAngles[2]);
    }
};

TEST_F(DemoPumpRoomGlTest, SevenPoursMoveThePlatesAndTheWinComesTwoSecondsAfterTheFirstPlate)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toPumpRoom());
    ASSERT_TRUE(markerShown("pistons"));
    // The machine on the wall: blood at the far end of the big tube, and
    // in the small one.
    EXPECT_TRUE(blood(machineAt(120.0f, 28.0f)));
    EXPECT_TRUE(blood(machineAt(40.0f, 100.0f)));
    ASSERT_NO_FATAL_FAILURE(openPistons());
    ASSERT_TRUE(game->step());
    // The room is still drawn round the machine, without its markers: the
    // same pixels beside it as once it has gone, and no black.
    const int sideX = 6;
    const int sideY = int(KaMainWindow::instance()->size().y) / 2;
    const uint32_t during = game->pixel(sideX, sideY);
    EXPECT_NE(during & 0xffffff00u, 0u);
    EXPECT_TRUE(warp().inGame);
    EXPECT_FALSE(markerShown("pistons"));
    EXPECT_EQ(levels(), "8-0-0");
    EXPECT_FALSE(enabled(pistons().gui, "button0Up"));

    for (const Pour& p : kSolution)
        ASSERT_NO_FATAL_FAILURE(pour(p));
    EXPECT_EQ(levels(), "4-4-0");
    // The victory: "quit" and the levers disabled, the gears turning.
    EXPECT_FALSE(enabled(pistons().gui, "quit"));
    for (const char* lever : {"button0Down", "button0Up", "button1Down", "button1Up", "button2Down", "button2Up"})
        EXPECT_FALSE(enabled(pistons().gui, lever)) << lever;
    EXPECT_FALSE(pistons().gearAnimations[0].timer.stopped);
    EXPECT_FALSE(pistons().gearAnimations[1].timer.stopped);
    const int64_t victory = game->time();
    KaLuaGUI::PositionAnimation* plate = pistons().gui.layoutPositionLinearAnimation("plaque0Up");
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(game->until([&] { return plate->timer.stopped; }));
    const int64_t raised = game->time();
    ASSERT_TRUE(game->until([&] { return pistons().gearAnimations[0].timer.stopped; }));
    EXPECT_NEAR(double(game->time() - victory), 2000000.0, 60000.0);
    ASSERT_TRUE(game->until([&] { return count("[PumpRoom] the plates have moved, tries 1\n") == 1; }));
    EXPECT_NEAR(double(game->time() - raised), 2000000.0, 60000.0);
    EXPECT_FALSE(pistons().isRunning());
    ASSERT_TRUE(game->step());
    // The markers are back, the grate open on the sump.
    EXPECT_TRUE(global("pistonsSolved"));
    EXPECT_TRUE(record("PuzzlePistonsSang")->won);
    EXPECT_EQ(game->pixel(sideX, sideY), during);
    // The machine on the wall as won: four measures in each big tube (blood
    // at the start of the big one, none at its far end), the small one
    // empty.
    EXPECT_TRUE(blood(machineAt(40.0f, 28.0f)));
    EXPECT_TRUE(blood(machineAt(40.0f, 64.0f)));
    EXPECT_FALSE(blood(machineAt(120.0f, 28.0f)));
    EXPECT_FALSE(blood(machineAt(40.0f, 100.0f)));
    ASSERT_TRUE(player->clickMarker("grateOpen"));
    EXPECT_TRUE(arrivedIn("3D/Sump.wp", false));
}

TEST_F(DemoPumpRoomGlTest, ASkipWhileThePlatesMoveEndsItSkippedAndNeverWon)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toPumpRoom());
    ASSERT_NO_FATAL_FAILURE(openPistons());
    // The skip shows 30 s after the start; the pours then set the levels.
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->until([&] { return game->shows("skip"); }));
    for (const Pour& p : kSolution)
        ASSERT_NO_FATAL_FAILURE(pour(p));
    ASSERT_FALSE(enabled(pistons().gui, "quit"));
    // While the plates move the skip still answers.
    // The button slid back in while the levers were pulled: a click slides
    // it out again, the next asks.
    ASSERT_TRUE(game->run(600000));
    ASSERT_TRUE(game->click("skip"));
    ASSERT_TRUE(game->run(600000));
    ASSERT_TRUE(game->click("skip"));
    ASSERT_TRUE(game->click("yes"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(pistons().isRunning());
    EXPECT_EQ(count("[PumpRoom] the pistons are skipped\n"), 1u);
    ASSERT_TRUE(game->run(6000000, 100000));
    EXPECT_EQ(count("[PumpRoom] the plates have moved"), 0u);
    EXPECT_EQ(count("[PumpRoom] the pistons are left"), 0u);
    EXPECT_TRUE(record("PuzzlePistonsSang")->skipped);
    EXPECT_FALSE(record("PuzzlePistonsSang")->won);
    EXPECT_TRUE(global("grateOpen"));
}

TEST_F(DemoPumpRoomGlTest, QuitInAPourStopsEverythingAndTheNextVisitStartsAgainFromInit)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toPumpRoom());
    EXPECT_EQ(savedElement("PuzzlePistonsSang"), "(none)");
    ASSERT_NO_FATAL_FAILURE(openPistons());
    ASSERT_TRUE(player->click(pistonsWidget("button0Down")));
    ASSERT_TRUE(game->run(300000));
    ASSERT_TRUE(pouring());
    ASSERT_TRUE(player->click(pistonsWidget("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(pistons().isRunning());
    EXPECT_FALSE(pouring());
    for (int i = 0; i < PuzzlePistonsSang::kContainers; ++i)
        EXPECT_TRUE(pistons().bloodAnimations[i].timer.stopped) << i;
    EXPECT_EQ(count("[PumpRoom] the pistons are left, 1 times\n"), 1u);
    EXPECT_TRUE(markerShown("pistons"));

    ASSERT_NO_FATAL_FAILURE(openPistons());
    EXPECT_EQ(levels(), "8-0-0");
    KaSpriteLayout* blood = pistons().gui.spriteLayout("blood0");
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->surface->leftCropping, 0.0f);
    ASSERT_TRUE(player->click(pistonsWidget("quit")));
    ASSERT_TRUE(game->step());
    // The save keeps the time record and no element of the pistons.
    EXPECT_EQ(savedElement("PuzzlePistonsSang"), "(none)");
    EXPECT_NE(game->saveFile("Profile1/0.xml").find("<Puzzle name=\"PuzzlePistonsSang\""), std::string::npos);
    EXPECT_EQ(record("PuzzlePistonsSang")->tries, 2);
}

TEST_F(DemoPumpRoomGlTest, ThePedestalsRingsSetToTheirMarksOpenThePanelTwoSecondsLater)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toPumpRoom());
    ASSERT_NO_FATAL_FAILURE(openPedestal());
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(rings(), "0:40:0");
    // The outer ring two notches round takes the middle one back to its
    // mark; the inner ring four notches round.
    ASSERT_NO_FATAL_FAILURE(turnRing(0, 40.0));
    EXPECT_EQ(rings(), "40:0:0");
    EXPECT_TRUE(enabled(pedestal().gui, "quit"));
    ASSERT_NO_FATAL_FAILURE(turnRing(2, 80.0));
    EXPECT_EQ(rings(), "40:0:80");
    EXPECT_FALSE(enabled(pedestal().gui, "quit"));
    ASSERT_TRUE(game->run(1900000));
    EXPECT_EQ(count("[PumpRoom] the rings are set"), 0u);
    ASSERT_TRUE(game->run(200000));
    EXPECT_EQ(count("[PumpRoom] the rings are set, tries 1\n"), 1u);
    EXPECT_FALSE(pedestal().isRunning());
    EXPECT_TRUE(global("panelOpen"));
    const std::string saved = savedElement("PuzzleGueridon");
    EXPECT_NE(saved.find("w0=\"40\" w1=\"0\" w2=\"80\" />"), std::string::npos) << saved;
    // A way through to the sump.
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("panelOpen"));
    ASSERT_TRUE(player->clickMarker("panelOpen"));
    EXPECT_TRUE(arrivedIn("3D/Sump.wp", false));
}

TEST_F(DemoPumpRoomGlTest, ThePedestalSkippedOpensThePanelAndLeftKeepsItsRings)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toPumpRoom());
    ASSERT_NO_FATAL_FAILURE(openPedestal());
    ASSERT_NO_FATAL_FAILURE(turnRing(1, -20.0));
    EXPECT_EQ(rings(), "0:20:320");
    ASSERT_TRUE(player->click(pedestalWidget("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(pedestal().isRunning());
    EXPECT_EQ(count("[PumpRoom] the pedestal table is left, 1 times\n"), 1u);
    EXPECT_NE(savedElement("PuzzleGueridon").find("w0=\"0\" w1=\"20\" w2=\"320\" />"), std::string::npos);

    // Back: the rings as they were left, then skipped.
    ASSERT_NO_FATAL_FAILURE(openPedestal());
    EXPECT_EQ(rings(), "0:20:320");
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(pedestal().isRunning());
    EXPECT_EQ(count("[PumpRoom] the pedestal table is skipped\n"), 1u);
    EXPECT_TRUE(record("PuzzleGueridon")->skipped);
    EXPECT_TRUE(global("panelOpen"));
}

// The table's name and what to do stand in the band over it; its rim
// shows, in each ring's colour, where that ring's mark is to stand (the
// solution's angle, clockwise from the top), each ring's numeral shows
// beside its mark, in either shape of window.
TEST_F(DemoPumpRoomGlTest, ThePedestalsRimShowsWhereEachRingsMarkStandsUnderItsNameAndWhatToDo)
{
    for (int wide = 0; wide < 2; ++wide) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        app().options().difficulty = false;
        ASSERT_NO_FATAL_FAILURE(tutorialDone());
        ASSERT_NO_FATAL_FAILURE(toPumpRoom());
        ASSERT_NO_FATAL_FAILURE(openPedestal());
        ASSERT_TRUE(game->run(500000));
        ASSERT_EQ(rings(), "0:40:0");

        // The heading: over the table, clear of it and of "quit", with
        // its two lines in the plate's upper and lower halves.
        const KaVector3f32 window = KaMainWindow::instance()->size();
        const katest::ScreenRect title = katest::screenRect(pedestalWidget("title"));
        const katest::ScreenRect top = katest::screenRect(pedestalWidget("top"));
        ASSERT_FALSE(title.empty());
        EXPECT_TRUE((katest::ScreenRect{0.0f, 0.0f, window.x, window.y}.contains(title))) << title;
        EXPECT_LE(title.bottom, top.top + 1.0f) << title << " " << top;
        EXPECT_FALSE(title.overlaps(katest::screenRect(pedestalWidget("quit"))));
        // Its line's font is a quarter of the plate's height.
        EXPECT_GE((title.bottom - title.top) * 0.24f, katest::minimumTextPixels()) << title;
        const float high = title.bottom - title.top;
        const auto words = [&](float from, float to) {
            for (float y = title.top + high * from; y < title.top + high * to; y += 2.0f)
                for (float x = title.left + 8.0f; x < title.right - 8.0f; x += 2.0f)
                    if (showsNear(x, y, 235, 225, 200, 0))
                        return true;
            return false;
        };
        EXPECT_TRUE(words(0.1f, 0.5f));
        EXPECT_TRUE(words(0.55f, 0.9f));

        // The marks on the fixed rim, beyond the outer ring, each the
        // colour of its ring's own mark.
        const double cx = (top.left + top.right) / 2.0, cy = (top.top + top.bottom) / 2.0;
        const double rim = (top.right - top.left) / 2.0 * 484.0 / 512.0;
        const katest::ScreenRect outer = katest::screenRect(pedestalWidget("wheel0"));
        EXPECT_GT(rim, (outer.right - outer.left) / 2.0 + 2.0);
        // Each ring's mark a little in from its picture's top edge.
        const double markY[PuzzleGueridon::kWheels] = {26.0, 30.0, 38.0};
        uint32_t colours[PuzzleGueridon::kWheels];
        for (int i = 0; i < PuzzleGueridon::kWheels; ++i) {
            const KaVector2f32 mark = onRing(i, 128.0, markY[i]);
            colours[i] = game->pixel(int(mark.x), int(mark.y));
        }
        for (int i = 0; i < PuzzleGueridon::kWheels; ++i) {
            SCOPED_TRACE("ring " + std::to_string(i));
            const double a = pedestal().solutionAngles[i] * 3.14159265358979 / 180.0;
            const double x = cx + rim * std::sin(a), y = cy - rim * std::cos(a);
            for (int j = 0; j < PuzzleGueridon::kWheels; ++j)
                EXPECT_EQ(showsNear(x, y, int(colours[j] >> 24), int((colours[j] >> 16) & 0xFF),
                                    int((colours[j] >> 8) & 0xFF)),
                          i == j)
                    << "the rim at " << x << ", " << y << " against ring " << j << "'s mark";
        }
        // The numerals stand beside the marks, where the inner rings
        // leave them in sight.
        const KaVector2f32 numerals[PuzzleGueridon::kWheels] = {onRing(0, 106.0, 25.0), onRing(1, 102.0, 28.0),
                                                                onRing(2, 128.0, 84.0)};
        for (int i = 0; i < PuzzleGueridon::kWheels; ++i)
            EXPECT_TRUE(showsNear(numerals[i].x, numerals[i].y, 40, 28, 20, 4)) << "ring " << i << "'s numeral";

        ASSERT_TRUE(player->click(pedestalWidget("quit")));
        ASSERT_TRUE(game->step());
    }
}

// The pistons' panel says what it asks under its title, left of the
// levers and over the first tube, in either shape of window.
TEST_F(DemoPumpRoomGlTest, ThePistonsSayTheirGoalUnderTheirTitleClearOfTheLevers)
{
    for (int wide = 0; wide < 2; ++wide) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        ASSERT_NO_FATAL_FAILURE(tutorialDone());
        ASSERT_NO_FATAL_FAILURE(toPumpRoom());
        ASSERT_NO_FATAL_FAILURE(openPistons());
        ASSERT_TRUE(game->run(500000));
        const katest::ScreenRect panel = katest::screenRect(pistonsWidget("panel"));
        const katest::ScreenRect piston = katest::screenRect(pistonsWidget("piston0"));
        const katest::ScreenRect label = katest::screenRect(pistonsWidget("label0"));
        // The rows between the title (its upper tenth) and the first
        // tube, left of the levers (whose letters are as light): the goal
        // line's letters there, ending short of the levers (a line run
        // under them would reach their edge), as tall as a readable
        // text's capitals.
        const float levers = std::min(katest::screenRect(pistonsWidget("button0Down")).left,
                                      katest::screenRect(pistonsWidget("button0Up")).left);
        float left = panel.right, right = panel.left, high = panel.bottom, low = panel.top;
        const float from = panel.top + (panel.bottom - panel.top) * 0.09f;
        for (float y = from; y < std::min(piston.top, label.top); y += 1.0f)
            for (float x = panel.left; x < levers; x += 1.0f)
                if (showsNear(x, y, 220, 210, 200, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    high = std::min(high, y);
                    low = std::max(low, y);
                }
        ASSERT_LT(left, right) << "no goal line under the title";
        EXPECT_LT(right, levers - 4.0f);
        EXPECT_GE(low - high, 0.7f * katest::minimumTextPixels());
        ASSERT_TRUE(player->click(pistonsWidget("quit")));
        ASSERT_TRUE(game->step());
    }
}

} // namespace
