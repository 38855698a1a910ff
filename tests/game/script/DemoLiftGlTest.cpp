// The freight lift played on the demo as a player plays it: from the
// corridor through its left door to the lift's landing, a click on the
// machinery opens its levers; without power its trap door opens the control
// panel, whose fuses sorted into their sockets do nothing while the
// generator is off. With the generator's switch on, the six fuses dragged
// (or, on another platform, tapped) into place light the panel's lamp and
// 2 s later power the lift: the trap door is disabled and the skip button
// comes; the levers set to the note's code light the basement's lamp, and
// leaving the machinery takes the player down there. The saved game keeps
// the levers, the power and the fuses' places, and a load gives them back.
// Both screens' skips and quits, and the start function's argument check.
// The panel says what it wants between its sockets and its tray, and its
// generator lamp says "NO POWER" until the generator runs, in either shape
// of window, clear of its controls and of the skip button.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"

namespace {

class DemoLiftGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleMonteCharge& lift() { return warp().puzzle<PuzzleMonteCharge>(); }
    static PuzzleMonteChargeCommande& panel() { return warp().puzzle<PuzzleMonteChargeCommande>(); }

    // Into the corridor (its torch burns out first), then through its left
    // door to the lift's landing.
    bool enterLanding()
    {
        return jumpTo("Corridor") && walkInto("Lift");
    }
    bool openMachinery() { return player->clickObject("machinery") && game->step() && lift().isRunning(); }
    bool startGenerator()
    {
        return player->clickObject("generator") && game->until([&] { return global("ETAT_DR005_generateur_ON"); });
    }
    KaLayout* liftWidget(const char* name) { return lift().gui.buttonLayout(name); }
    KaLayout* panelWidget(const std::string& name)
    {
        return dynamic_cast<KaLayout*>(panel().gui.layout(name.c_str()));
    }
    bool openPanel() { return player->click(liftWidget("trappe")) && game->step() && panel().isRunning(); }
    // Each fuse dragged from the tray into the socket of its number.
    void dragFuses()
    {
        for (int i = 0; i < PuzzleMonteChargeCommande::kTiles; ++i) {
            MonteChargeTile* fuse = panel().tiles[unsigned(i)];
            ASSERT_TRUE(player->drag(fuse, panelWidget("tile" + std::to_string(fuse->id)))) << i;
        }
    }
    // Each fuse tapped, then its socket.
    void tapFuses()
    {
        for (int i = 0; i < PuzzleMonteChargeCommande::kTiles; ++i) {
            MonteChargeTile* fuse = panel().tiles[unsigned(i)];
            ASSERT_TRUE(player->click(fuse)) << i;
            ASSERT_TRUE(fuse->selected) << i;
            ASSERT_TRUE(player->click(panelWidget("tile" + std::to_string(fuse->id)))) << i;
        }
    }
    // The levers to the basement's code of the note, 1 0 1 1 0 0, from all
    // up; each move waited out.
    void setBasementCode()
    {
        for (int lever : {0, 2, 3}) {
            ASSERT_TRUE(player->click(liftWidget(("lever" + std::to_string(lever)).c_str())));
            ASSERT_TRUE(game->run(300000));
        }
    }
    const PuzzleTimeHandler::PuzzleTimeData* record(const char* name)
    {
        return warp().puzzleTimeHandler.findRecord(name);
    }
    bool logged(const std::string& text) { return game->log().find(text) != std::string::npos; }
    // $KA_SCREENSHOTS names a folder that gets the frame, to be looked at.
    void saveShot(const std::string& what)
    {
        if (const char* shots = std::getenv("KA_SCREENSHOTS")) {
            const KaVector3f32 window = KaMainWindow::instance()->size();
            EXPECT_TRUE(game->saveFrame(std::string(shots) + "/Lift-" + what + "-" + std::to_string(int(window.x)) +
                                        "x" + std::to_string(int(window.y)) + ".png"));
        }
    }

    // The whole way with the generator on: the panel mended by drags or
    // taps, then the lift to the basement.
    void mendAndRideDown(bool taps)
    {
        // Casual play: the skip button comes.
        app().options().difficulty = false;
        ASSERT_TRUE(enterLanding());
        ASSERT_TRUE(startGenerator());
        ASSERT_TRUE(openMachinery());
        EXPECT_FALSE(warp().inGame);
        ASSERT_TRUE(openPanel());
        EXPECT_TRUE(game->shows("diodeInit"));
        ASSERT_NO_FATAL_FAILURE(taps ? tapFuses() : dragFuses());
        EXPECT_TRUE(game->shows("diode"));
        ASSERT_TRUE(game->run(1900000));
        EXPECT_TRUE(panel().isRunning());
        ASSERT_TRUE(game->run(200000));
        EXPECT_FALSE(panel().isRunning());
        EXPECT_TRUE(logged("[Lift] the panel is mended, tries 1\n"));
        EXPECT_TRUE(global("panelWon"));
        ASSERT_NE(record("PuzzleMonteChargeCommande"), nullptr);
        EXPECT_TRUE(record("PuzzleMonteChargeCommande")->won);
        // Back on the powered machinery.
        ASSERT_TRUE(lift().isRunning());
        EXPECT_EQ(lift().gui.buttonLayout("trappe")->state(), KaButtonLayout::Disabled);
        EXPECT_FALSE(player->click(liftWidget("trappe")) && panel().isRunning());
        ASSERT_TRUE(game->run(31000000, 100000));
        EXPECT_TRUE(game->shows("skip"));

        ASSERT_NO_FATAL_FAILURE(setBasementCode());
        EXPECT_TRUE(logged("[Lift] lamp 1 lights\n"));
        EXPECT_TRUE(game->shows("diod0"));
        EXPECT_EQ(savedElement("PuzzleMonteCharge"), "<PuzzleMonteCharge playedTime=\"" +
                                                         std::to_string(lift().playedTime) +
                                                         "\" levers=\"1:0:1:1:0:0:0:0\" power=\"1\" />");
        EXPECT_EQ(savedElement("PuzzleMonteChargeCommande"),
                  "<PuzzleMonteChargeCommande playedTime=\"" + std::to_string(panel().playedTime) +
                      "\" pos=\"2:4:0:5:1:3\" />");
        ASSERT_TRUE(player->click(liftWidget("quit")));
        ASSERT_TRUE(arrivedIn("3D/Basement.wp"));
        EXPECT_TRUE(logged("[Lift] the cage goes down to the basement, ride 1\n"));
        EXPECT_FALSE(lift().isRunning());
        // The gate takes the player back up.
        ASSERT_TRUE(walkInto("Lift"));
    }
};

// Another platform than the pointer ones: the options file says so before
// the game starts.
class DemoLiftTapGlTest : public DemoLiftGlTest
{
protected:
    void writeProfileFiles() override
    {
        katest::writeFile(game->saveFolder() + "/Profile1/options.xml",
                          "<?xml version=\"1.0\" ?>\n<DebugPlatform value=\"iPhone\" />\n");
    }
};

TEST_F(DemoLiftGlTest, WithTheGeneratorOffTheSortedPanelDoesNotPowerTheLift)
{
    ASSERT_TRUE(enterLanding());
    ASSERT_TRUE(openMachinery());
    // A lever without power: the remark, once; no lamp.
    ASSERT_TRUE(player->click(liftWidget("lever1")));
    ASSERT_TRUE(game->run(300000));
    ASSERT_TRUE(player->click(liftWidget("lever1")));
    ASSERT_TRUE(game->run(300000));
    EXPECT_FALSE(logged("lights"));
    // The remark sends the player to the trap door, which its box leaves
    // in sight.
    ASSERT_TRUE(game->until([&] { return warp().dialog.isBoxUp() && !warp().dialog.isSliding(); }, 5000000));
    const katest::ScreenRect box = katest::screenRect(dynamic_cast<KaLayout*>(warp().dialog.gui.layout("dialog")));
    ASSERT_FALSE(box.empty());
    EXPECT_FALSE(box.overlaps(katest::screenRect(liftWidget("trappe")))) << box;
    // The box goes once the remark is spoken.
    ASSERT_TRUE(game->until([&] { return !warp().dialog.isBoxUp() && !warp().dialog.isSliding(); }, 30000000));
    ASSERT_TRUE(openPanel());
    EXPECT_FALSE(game->shows("diodeInit"));
    ASSERT_NO_FATAL_FAILURE(dragFuses());
    ASSERT_TRUE(game->run(3000000));
    EXPECT_TRUE(panel().isRunning());
    EXPECT_FALSE(game->shows("diode"));
    ASSERT_TRUE(player->click(panelWidget("quit")));
    EXPECT_FALSE(panel().isRunning());
    EXPECT_TRUE(logged("[Lift] the panel is left, 1 times\n"));
    EXPECT_FALSE(lift().power);
    // The fuses wait where they were put; with the generator started, the
    // next move mends the panel.
    ASSERT_TRUE(player->click(liftWidget("quit")));
    EXPECT_TRUE(logged("[Lift] the machinery is left, 1 times\n"));
    EXPECT_EQ(warp().currentWarpName(), "3D/Lift.wp");
    ASSERT_TRUE(startGenerator());
    ASSERT_TRUE(openMachinery());
    ASSERT_TRUE(openPanel());
    EXPECT_EQ(std::string(panel().positionsText().c_str()), "2:4:0:5:1:3");
    ASSERT_TRUE(game->run(3000000));
    EXPECT_TRUE(panel().isRunning());
    MonteChargeTile* fuse = panel().tiles[0];
    ASSERT_TRUE(player->drag(fuse, panelWidget("tile2")));
    ASSERT_TRUE(game->run(2100000));
    EXPECT_FALSE(panel().isRunning());
    EXPECT_TRUE(lift().power);
}

// In a player's 16:9 window the lift's board stands framed in the middle;
// the remark's box keeps the board's 4:3 width and leaves its X in the
// bottom corner free, and the trap door.
TEST_F(DemoLiftGlTest, InAWideWindowTheRemarksBoxLeavesTheBoardsQuitAndTrapDoorFree)
{
    ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
    ASSERT_TRUE(enterLanding());
    ASSERT_TRUE(openMachinery());
    ASSERT_TRUE(player->click(liftWidget("lever1")));
    ASSERT_TRUE(game->until([&] { return warp().dialog.isBoxUp() && !warp().dialog.isSliding(); }, 5000000));
    const katest::ScreenRect box = katest::screenRect(dynamic_cast<KaLayout*>(warp().dialog.gui.layout("dialog")));
    ASSERT_FALSE(box.empty());
    for (const char* name : {"quit", "trappe"}) {
        ASSERT_TRUE(liftWidget(name)->worldVisible()) << name;
        EXPECT_FALSE(box.overlaps(katest::screenRect(liftWidget(name)))) << name << " " << box;
    }
}

TEST_F(DemoLiftGlTest, DraggedFusesPowerTheLiftWhoseCodeTakesThePlayerToTheBasement)
{
    ASSERT_NO_FATAL_FAILURE(mendAndRideDown(false));

    // That save loaded: the levers, the power and the fuses come back.
    warp().saveAs("1.xml");
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_FALSE(lift().power);
    EXPECT_EQ(std::string(lift().leversText().c_str()), "-1:-1:-1:-1:-1:-1:-1:-1");
    ASSERT_TRUE(warp().load("1.xml"));
    EXPECT_TRUE(lift().power);
    EXPECT_EQ(std::string(lift().leversText().c_str()), "1:0:1:1:0:0:0:0");
    EXPECT_EQ(std::string(panel().positionsText().c_str()), "2:4:0:5:1:3");
    ASSERT_TRUE(arrivedIn("3D/Lift.wp"));
    ASSERT_TRUE(openMachinery());
    EXPECT_EQ(lift().gui.buttonLayout("trappe")->state(), KaButtonLayout::Disabled);
    EXPECT_TRUE(game->shows("diod0"));
}

TEST_F(DemoLiftTapGlTest, TappedFusesPowerTheLiftAsWell)
{
    ASSERT_NO_FATAL_FAILURE(mendAndRideDown(true));
}

TEST_F(DemoLiftGlTest, TheSkipsAndTheQuitsOfBothScreens)
{
    app().options().difficulty = false;
    ASSERT_TRUE(enterLanding());
    ASSERT_TRUE(openMachinery());
    // Without power the machinery offers no skip.
    ASSERT_TRUE(game->run(31000000, 100000));
    EXPECT_FALSE(game->shows("skip"));
    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(player->drag(panel().tiles[1], panelWidget("tile0")));
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(panel().isRunning());
    EXPECT_TRUE(global("panelSkipped"));
    EXPECT_TRUE(record("PuzzleMonteChargeCommande")->skipped);
    EXPECT_TRUE(lift().power);
    EXPECT_EQ(savedElement("PuzzleMonteChargeCommande"),
              "<PuzzleMonteChargeCommande playedTime=\"" + std::to_string(panel().playedTime) +
                  "\" pos=\"-1:0:-1:-1:-1:-1\" />");
    // The machinery's quit without the code: the player stays.
    ASSERT_TRUE(player->click(liftWidget("quit")));
    EXPECT_TRUE(logged("[Lift] the machinery is left, 1 times\n"));
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(warp().currentWarpName(), "3D/Lift.wp");
    EXPECT_FALSE(global("liftSkipped"));
    // Its skip quits, then takes the cage down.
    ASSERT_TRUE(openMachinery());
    const size_t before = game->log().size();
    ASSERT_TRUE(skipPuzzle());
    EXPECT_TRUE(game->loggedInOrder({"[Lift] the machinery is left, 2 times\n", "[Lift] the machinery is skipped\n",
                                     "[Lift] the cage goes down to the basement, ride 1\n"},
                                    before));
    EXPECT_TRUE(global("liftSkipped"));
    ASSERT_TRUE(arrivedIn("3D/Basement.wp"));
    EXPECT_TRUE(record("PuzzleMonteCharge")->skipped);
}

// The pixels of the panel's area, given in its picture's 1024 x 768, that
// pass the test.
int panelPixels(katest::GameHarness& game, const katest::ScreenRect& panel, const katest::ScreenRect& area,
                bool (*wanted)(int r, int g, int b))
{
    const float sx = (panel.right - panel.left) / 1024.0f, sy = (panel.bottom - panel.top) / 768.0f;
    int n = 0;
    for (int y = int(panel.top + area.top * sy); y < int(panel.top + area.bottom * sy); ++y)
        for (int x = int(panel.left + area.left * sx); x < int(panel.left + area.right * sx); ++x) {
            const uint32_t c = game.pixel(x, y);
            if (wanted(int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)))
                ++n;
        }
    return n;
}

// The same area on the screen.
katest::ScreenRect onPanel(const katest::ScreenRect& panel, const katest::ScreenRect& area)
{
    const float sx = (panel.right - panel.left) / 1024.0f, sy = (panel.bottom - panel.top) / 768.0f;
    return katest::ScreenRect{panel.left + area.left * sx, panel.top + area.top * sy, panel.left + area.right * sx,
                              panel.top + area.bottom * sy};
}

TEST_F(DemoLiftGlTest, ThePanelSaysWhatItWantsAndWhetherTheGeneratorRuns)
{
    // Where the panel's picture writes: its title and instruction, and the
    // label beside the generator's lamp.
    const katest::ScreenRect instruction{100.0f, 290.0f, 924.0f, 446.0f};
    // Either side of it, to the panel's edges: no letter runs out there.
    const katest::ScreenRect margins[] = {{0.0f, 290.0f, 100.0f, 446.0f}, {924.0f, 290.0f, 1024.0f, 446.0f}};
    const katest::ScreenRect label{90.0f, 44.0f, 320.0f, 110.0f};
    const katest::ScreenRect lamp{52.0f, 67.0f, 72.0f, 87.0f};
    auto light = [](int r, int g, int b) { return r > 180 && g > 180 && b > 150; };
    auto red = [](int r, int g, int b) { return r > 200 && g < 150 && b < 130; };
    auto green = [](int r, int g, int b) { return g > 190 && r < 190 && b < 190; };
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        // Casual play: the skip button comes to the top right corner.
        app().options().difficulty = false;
        ASSERT_TRUE(enterLanding());
        ASSERT_TRUE(openMachinery());
        ASSERT_TRUE(openPanel());
        ASSERT_TRUE(game->run(31000000, 100000));
        ASSERT_TRUE(game->shows("skip"));
        const katest::ScreenRect panelRect = katest::screenRect(panelWidget("background"));
        ASSERT_NO_FATAL_FAILURE(saveShot("panel"));
        // Drawn with its picture's shape in either window, not stretched.
        EXPECT_NEAR((panelRect.right - panelRect.left) / (panelRect.bottom - panelRect.top), 1024.0f / 768.0f, 0.02f)
            << panelRect;
        EXPECT_GT(panelPixels(*game, panelRect, instruction, light), 2000);
        for (const katest::ScreenRect& margin : margins)
            EXPECT_EQ(panelPixels(*game, panelRect, margin, light), 0) << margin;
        // Without the generator the lamp is dark and its label says so.
        EXPECT_GT(panelPixels(*game, panelRect, label, red), 200);
        EXPECT_EQ(panelPixels(*game, panelRect, lamp, red), 0);
        // Neither the instruction nor the label lies under a control.
        std::vector<KaLayout*> controls = {panelWidget("quit"), warp().puzzleTimeHandler.gui.buttonLayout("skip")};
        for (int i = 0; i < PuzzleMonteChargeCommande::kTiles; ++i) {
            controls.push_back(panelWidget("tile" + std::to_string(i)));
            controls.push_back(panelWidget("cartouchePos" + std::to_string(i)));
        }
        for (const katest::ScreenRect& area : {instruction, label}) {
            const katest::ScreenRect drawn = onPanel(panelRect, area);
            EXPECT_TRUE(katest::screenRect(panelWidget("PuzzleMonteChargeCommande")).contains(drawn)) << drawn;
            for (KaLayout* control : controls) {
                ASSERT_NE(control, nullptr);
                EXPECT_FALSE(katest::screenRect(control).overlaps(drawn))
                    << control->name().c_str() << " " << katest::screenRect(control) << " over " << drawn;
            }
        }

        // The generator started: its lamp lit, "NO POWER" covered by its
        // running label.
        ASSERT_TRUE(player->click(panelWidget("quit")));
        ASSERT_TRUE(player->click(liftWidget("quit")));
        ASSERT_TRUE(startGenerator());
        ASSERT_TRUE(openMachinery());
        ASSERT_TRUE(openPanel());
        ASSERT_TRUE(game->run(300000));
        EXPECT_EQ(panelPixels(*game, panelRect, label, red), 0);
        EXPECT_GT(panelPixels(*game, panelRect, label, green), 200);
        // Lit green, as the lift's power lamp: a red one read as a fault.
        EXPECT_GT(panelPixels(*game, panelRect, lamp, green), 50);
        EXPECT_EQ(panelPixels(*game, panelRect, lamp, red), 0);
        EXPECT_GT(panelPixels(*game, panelRect, instruction, light), 2000);
        ASSERT_NO_FATAL_FAILURE(saveShot("panelPowered"));
    }
}

TEST_F(DemoLiftGlTest, TheStartFunctionRefusesAnArgument)
{
    expectArgumentErrors({{"PuzzleMonteChargeStart(1)", "PuzzleMonteChargeStart", 1, "number", "(null)"}});
    EXPECT_FALSE(lift().isRunning());
    EXPECT_EQ(record("PuzzleMonteCharge"), nullptr);
}

// A lever is thrown as a player throws it: its handle grabbed, where it
// stands half past its slot's end, and dragged quickly past the other end,
// off the lever; a click still throws it once.
TEST_F(DemoLiftGlTest, ALeverDraggedByItsHandlePastItsSlotsEndIsThrown)
{
    ASSERT_TRUE(enterLanding());
    ASSERT_TRUE(openMachinery());
    KaLayout* lever = liftWidget("lever1");
    KaLayout* handle = lift().gui.spriteLayout("lever1Sprite");
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(lift().levers[1], 0);
    // The handle's middle lies on the slot's top end, off the slot.
    player->drag(game->centre(handle), player->pointIn(lever, 0.5f, 1.25f), 2);
    ASSERT_TRUE(game->run(300000));
    EXPECT_EQ(lift().levers[1], 1);
    // Without power the first move's remark holds the screen till spoken.
    ASSERT_TRUE(game->until([&] { return !warp().dialog.isBoxUp() && !warp().dialog.isSliding(); }, 30000000));
    player->drag(game->centre(handle), player->pointIn(lever, 0.5f, -0.25f), 2);
    ASSERT_TRUE(game->run(300000));
    EXPECT_EQ(lift().levers[1], 0);
    ASSERT_TRUE(player->click(lever));
    ASSERT_TRUE(game->run(300000));
    EXPECT_EQ(lift().levers[1], 1);
    EXPECT_EQ(std::string(lift().leversText().c_str()), "0:1:0:0:0:0:0:0");
}

} // namespace
