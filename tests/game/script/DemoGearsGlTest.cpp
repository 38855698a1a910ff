// The boathouse's gear train played on the demo as a player plays it, down
// the terrace's steps: the machine clicked opens the puzzle over a frozen
// room. Two loose gears dragged between gears 0 and 2 and the crank turned
// take the boat down, then up, then down; one loose gear between gears 1
// and 3 turns it a quarter at each crank, to 270, 180, 90 and 0, and the
// boat down at 90 opens the water gate, as the puzzle's line then says. A
// gear dropped on another goes back to its last free place, one dragged
// past the bounds stops at their edge, a gear in the lever's path throws
// the lever back, and a quick drag off the lever throws it as a click does.
// The instruction line says what the lever does, clear of the controls. Left while a
// gear is held, the game keeps the gear where it was in the saved game and
// puts it back there. Skipped, the gate opens; left by "quit", it stays
// shut; the open gate, clicked, says in a line that it leads nowhere yet.
// On a platform without a pointer the phone's gears stand in the trains
// and nothing drags.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "puzzles/PuzzleEngrenage.h"

namespace {

class DemoGearsGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleEngrenage& train() { return warp().puzzle<PuzzleEngrenage>(); }

    // Out on the terrace, down its steps to the boathouse.
    bool enterBoathouse()
    {
        return jumpTo("Terrace") && walkInto("Boathouse");
    }
    bool openMachine() { return player->clickObject("machine") && game->step() && train().isRunning(); }

    KaLayout* widget(const std::string& name) { return dynamic_cast<KaLayout*>(train().gui.layout(name.c_str())); }
    KaVector2s32 centreOf(const std::string& name) { return game->centre(widget(name)); }
    // A share of the way from one window point to another.
    static KaVector2s32 between(const KaVector2s32& a, const KaVector2s32& b, float share)
    {
        return KaVector2s32(a.x + int(float(b.x - a.x) * share + 0.5f), a.y + int(float(b.y - a.y) * share + 0.5f));
    }
    // The gear dragged by its centre to the window point, in small moves
    // that keep the pointer on it.
    void dragGear(const std::string& name, const KaVector2s32& to)
    {
        player->drag(centreOf(name), to, 24);
        ASSERT_TRUE(game->step());
    }
    // Gears 0 and 2 joined by loose gears 0 and 1; gears 1 and 3 by loose
    // gear 2.
    void joinDownTrain()
    {
        const KaVector2s32 top = centreOf("EngrenageFixe0");
        const KaVector2s32 bottom = centreOf("EngrenageFixe2");
        ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile0", between(top, bottom, 1.0f / 3.0f)));
        ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile1", between(top, bottom, 2.0f / 3.0f)));
    }
    void joinTurnTrain()
    {
        ASSERT_NO_FATAL_FAILURE(
            dragGear("EngrenageMobile2", between(centreOf("EngrenageFixe1"), centreOf("EngrenageFixe3"), 0.5f)));
    }
    bool meshing(const char* a, const char* b)
    {
        Engrenage* first = train().findGear(a);
        Engrenage* second = train().findGear(b);
        return first && second && PuzzleEngrenage::areMeshing(*first, *second);
    }
    // The crank turned once the last turn is over; then until the log has
    // the line.
    bool crankUntil(const std::string& line)
    {
        KaLuaGUI::RotationAnimation* crank = train().gui.rotationLinearAnimation("manivelleRotation");
        const size_t before = game->log().size();
        return crank && game->until([&] { return crank->timer.stopped; }) && player->click(widget("manivelle")) &&
               game->until([&] { return game->log().find(line, before) != std::string::npos; }, 10000000);
    }
    bool logged(const std::string& line) { return game->log().find(line) != std::string::npos; }
    // The puzzle's spoken line as shown, without its markup.
    std::string line()
    {
        KaITextLayout* text = train().gui.loaded ? train().gui.textLayout("text") : nullptr;
        return text ? katest::plainText(text->text().c_str()) : "(none)";
    }
};

TEST_F(DemoGearsGlTest, TheTrainsLowerRaiseAndTurnTheBoatAndTheBoatDownAtNinetyOpensTheGate)
{
    ASSERT_TRUE(enterBoathouse());
    ASSERT_TRUE(openMachine());
    EXPECT_FALSE(warp().inGame);
    ASSERT_NO_FATAL_FAILURE(joinDownTrain());
    EXPECT_TRUE(meshing("EngrenageFixe0", "EngrenageMobile0"));
    EXPECT_TRUE(meshing("EngrenageMobile0", "EngrenageMobile1"));
    EXPECT_TRUE(meshing("EngrenageMobile1", "EngrenageFixe2"));
    ASSERT_TRUE(crankUntil("[Boathouse] the boat goes DOWN\n"));
    EXPECT_FALSE(train().boatPosition);
    EXPECT_FALSE(game->shows("upAndDownOn"));
    ASSERT_TRUE(crankUntil("[Boathouse] the boat goes UP\n"));
    EXPECT_TRUE(train().boatPosition);
    ASSERT_TRUE(crankUntil("[Boathouse] the boat goes DOWN\n"));
    EXPECT_FALSE(global("boathouseGateOpen"));

    // The down train broken (loose gear 1 back in the tray), the turn
    // train joined.
    ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile1", player->pointIn(widget("bounds"), 0.325f, 0.95f)));
    EXPECT_FALSE(meshing("EngrenageMobile1", "EngrenageFixe2"));
    ASSERT_NO_FATAL_FAILURE(joinTurnTrain());
    const int angles[] = {270, 180, 90, 0};
    for (int angle : angles) {
        SCOPED_TRACE(angle);
        ASSERT_TRUE(crankUntil("[Boathouse] the boat turns to " + std::to_string(angle) + "\n"));
        EXPECT_EQ(train().boatAngle, angle);
        EXPECT_EQ(global("boathouseGateOpen"), angle != 270 && angle != 180);
        // The gate, out of sight behind the puzzle, opens in its line.
        EXPECT_EQ(line() == "The gate opens.", angle != 270 && angle != 180) << line();
    }
    EXPECT_TRUE(logged("[Boathouse] the water gate opens\n"));
    EXPECT_FALSE(train().boatPosition);
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !train().isRunning() && warp().inGame; }));
    EXPECT_EQ(savedElement("PuzzleEngrenage").find("<PuzzleEngrenage playedTime=\""), 0u);
    EXPECT_NE(savedElement("PuzzleEngrenage").find("boatPosition=\"0\" boatAngle=\"0\" levier=\"0\">"),
              std::string::npos)
        << savedElement("PuzzleEngrenage");
    // Out through the open gate.
    ASSERT_TRUE(player->clickObject("gateOpen"));
    ASSERT_TRUE(game->until([&] { return global("boathouseGateTaken"); }));
}

TEST_F(DemoGearsGlTest, AGearInItsPathThrowsTheLeverBackADropOnAGearGoesBackAndTheBoundsHoldTheDrag)
{
    ASSERT_TRUE(enterBoathouse());
    ASSERT_TRUE(openMachine());
    Engrenage* loose = train().findGear("EngrenageMobile3");
    ASSERT_NE(loose, nullptr);
    // Straight above the lever's pivot, a quarter of the height up, where
    // gear 4 passes as the lever swings.
    KaLayout* lever = widget("EngrenageLevier");
    const KaVector2s32 pivot = centreOf("EngrenageLevier");
    const int height = int(KaMainWindow::instance()->size().y);
    ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile3", KaVector2s32(pivot.x, pivot.y - height / 4)));
    const KaQuaternion rest = lever->rotation();
    EXPECT_FALSE(train().levier);
    ASSERT_TRUE(player->click(widget("levier")));
    EXPECT_TRUE(game->shows("levierGauche"));
    ASSERT_TRUE(game->run(400000));
    // Thrown back: the sprites and the flag as they were, the button grey
    // till the lever is back.
    EXPECT_FALSE(train().levier);
    EXPECT_TRUE(game->shows("levierDroite"));
    EXPECT_FALSE(game->shows("levierGauche"));
    EXPECT_EQ(train().gui.buttonLayout("levier")->state(), KaButtonLayout::Disabled);
    ASSERT_TRUE(game->until([&] { return train().gui.buttonLayout("levier")->isEnabled(); }));
    // Back at rest (q and -q are the same turn).
    const KaQuaternion back = lever->rotation();
    EXPECT_NEAR(std::fabs(back.x * rest.x + back.y * rest.y + back.z * rest.z + back.w * rest.w), 1.0f, 0.001f);
    // Moved away, the lever swings over; thrown by a quick drag off it as
    // by a click.
    KaLayout* bounds = widget("bounds");
    ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile3", player->pointIn(bounds, 0.6f, 0.95f)));
    player->drag(centreOf("levier"), player->pointIn(widget("levier"), -0.5f, 0.5f), 2);
    ASSERT_TRUE(game->until([&] { return train().gui.buttonLayout("levier")->isEnabled(); }));
    EXPECT_TRUE(train().levier);
    EXPECT_TRUE(game->shows("levierGauche"));
    player->drag(centreOf("levier"), player->pointIn(widget("levier"), 1.5f, 0.5f), 2);
    ASSERT_TRUE(game->until([&] { return train().gui.buttonLayout("levier")->isEnabled(); }));
    EXPECT_FALSE(train().levier);
    ASSERT_TRUE(player->click(widget("levier")));
    ASSERT_TRUE(game->until([&] { return train().gui.buttonLayout("levier")->isEnabled(); }));
    EXPECT_TRUE(train().levier);
    EXPECT_TRUE(game->shows("levierGauche"));

    // Onto gear 1: back where it last touched none.
    ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile3", centreOf("EngrenageFixe1")));
    for (unsigned int i = 0; i < train().gears.size(); ++i)
        EXPECT_FALSE(PuzzleEngrenage::areOverlapping(*loose, *train().gears[i])) << i;
    EXPECT_GT(loose->button->userPosition().y, 0.3f + 0.144f);
    // Past the right edge of the bounds: held at it, and let go there once
    // the pointer has left it.
    ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile3", player->pointIn(bounds, 0.9f, 0.95f)));
    const KaVector2s32 edge = player->pointIn(bounds, 1.0f, 0.95f);
    const int width = int(KaMainWindow::instance()->size().x);
    player->drag(centreOf("EngrenageMobile3"), KaVector2s32(std::min(edge.x + 100, width - 2), edge.y), 20);
    ASSERT_TRUE(game->step());
    EXPECT_NEAR(loose->button->userPosition().x, 0.94f, 0.0001f);
    EXPECT_EQ(train().heldGear, nullptr);
    for (unsigned int i = 0; i < train().gears.size(); ++i)
        EXPECT_TRUE(train().gears[i]->button->isEnabled()) << i;
}

// The instruction line, which now also says what the lever does, runs from
// further left than the gears' part alone, clear of every control in
// either shape of window.
TEST_F(DemoGearsGlTest, TheInstructionSaysWhatTheLeverDoesClearOfTheControls)
{
    // Where the picture (640 x 360) writes the line, and its first words.
    const katest::ScreenRect line{66.0f, 32.0f, 514.0f, 48.0f};
    const katest::ScreenRect start{66.0f, 32.0f, 98.0f, 48.0f};
    auto light = [](int r, int g, int b) { return r > 170 && g > 160 && b > 130; };
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        // Casual play: the skip button comes too.
        app().options().difficulty = false;
        ASSERT_TRUE(enterBoathouse());
        ASSERT_TRUE(openMachine());
        ASSERT_TRUE(game->run(31000000, 100000));
        ASSERT_TRUE(game->shows("skip"));
        ASSERT_TRUE(game->run(600000));
        const katest::ScreenRect back = katest::screenRect(widget("background"));
        EXPECT_GT(katest::pixelsIn(*game, katest::onPicture(back, 640.0f, 360.0f, start), light), 30);
        const katest::ScreenRect drawn = katest::onPicture(back, 640.0f, 360.0f, line);
        std::vector<KaLayout*> controls = {widget("quit"), widget("levier"), widget("manivelle"),
                                           game->layout("skip"), widget("shaft")};
        for (unsigned int i = 0; i < train().gears.size(); ++i)
            controls.push_back(train().gears[i]->button);
        for (KaLayout* control : controls) {
            ASSERT_NE(control, nullptr);
            EXPECT_FALSE(katest::screenRect(control).overlaps(drawn))
                << control->name().c_str() << " " << katest::screenRect(control) << " over " << drawn;
        }
    }
}

TEST_F(DemoGearsGlTest, TheSaveKeepsTheGearsPlacesAndALoadWhileAGearIsHeldPutsThemBack)
{
    ASSERT_TRUE(enterBoathouse());
    ASSERT_TRUE(openMachine());
    ASSERT_NO_FATAL_FAILURE(joinDownTrain());
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !train().isRunning() && warp().inGame; }));
    const std::string element = savedElement("PuzzleEngrenage");
    EXPECT_NE(element.find("<Engrenage id=\"EngrenageMobile0\" x=\"0.29"), std::string::npos) << element;
    EXPECT_NE(element.find("<Engrenage id=\"EngrenageMobile3\" x=\"0.800000\" y=\"0.880000\" />"),
              std::string::npos)
        << element;
    warp().saveAs("1.xml");

    // Loose gear 3 carried up and held there as that save is loaded.
    ASSERT_TRUE(openMachine());
    ASSERT_NO_FATAL_FAILURE(dragGear("EngrenageMobile1", player->pointIn(widget("bounds"), 0.325f, 0.95f)));
    const KaVector2s32 from = centreOf("EngrenageMobile3");
    game->moveMouse(from.x, from.y);
    game->pressMouse(from.x, from.y);
    for (int k = 1; k <= 10; ++k)
        game->moveMouse(from.x, from.y - 12 * k);
    ASSERT_NE(train().heldGear, nullptr);
    // The game's screens built again leave the puzzle, then the save.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_FALSE(train().isRunning());
    EXPECT_EQ(train().heldGear, nullptr);
    ASSERT_TRUE(warp().load("1.xml"));
    game->releaseMouse(from.x, from.y - 120);
    ASSERT_TRUE(arrivedIn("3D/Boathouse.wp"));
    ASSERT_TRUE(openMachine());
    EXPECT_EQ(train().findGear("EngrenageMobile3")->button->userPosition().y, 0.88f);
    EXPECT_TRUE(meshing("EngrenageFixe0", "EngrenageMobile0"));
    EXPECT_TRUE(meshing("EngrenageMobile1", "EngrenageFixe2"));
    ASSERT_TRUE(crankUntil("[Boathouse] the boat goes DOWN\n"));
}

TEST_F(DemoGearsGlTest, SkippedTheGateOpensAndQuitLeavesItShut)
{
    app().options().difficulty = false;
    ASSERT_TRUE(enterBoathouse());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !train().isRunning() && warp().inGame; }));
    EXPECT_TRUE(logged("[Boathouse] the machine is left, 1 times\n"));
    EXPECT_FALSE(global("boathouseGateOpen"));
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !train().isRunning() && warp().inGame; }));
    EXPECT_TRUE(logged("[Boathouse] the gear train is skipped\n"));
    EXPECT_TRUE(global("boathouseGateOpen"));
    const PuzzleTimeHandler::PuzzleTimeData* record = warp().puzzleTimeHandler.findRecord("PuzzleEngrenage");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->skipped);
    EXPECT_EQ(record->tries, 2);

    // The open gate's hand, clicked, says in a line that it leads nowhere
    // yet.
    ASSERT_TRUE(player->clickMarker("gateOpen"));
    ASSERT_TRUE(game->until([&] { return game->shows("dialog"); }));
    EXPECT_EQ(dialogText(), "Beyond the open water gate lies only the sea: there is nothing more to do here for now.");
    EXPECT_TRUE(game->until([] { return !warp().dialog.isLockButtonVisible(); }));
}

// Another platform than the pointer ones: the options file says so before
// the game starts.
class DemoGearsTapGlTest : public DemoGearsGlTest
{
protected:
    void writeProfileFiles() override
    {
        katest::writeFile(game->saveFolder() + "/Profile1/options.xml",
                          "<?xml version=\"1.0\" ?>\n<DebugPlatform value=\"iPhone\" />\n");
    }
};

TEST_F(DemoGearsTapGlTest, ThePhonesGearsStandInTheTrainsAndNothingDrags)
{
    ASSERT_TRUE(enterBoathouse());
    ASSERT_TRUE(openMachine());
    ASSERT_EQ(train().gears.size(), 12u);
    EXPECT_EQ(train().gears[9]->name, "iPhoneEngrenageMobile0");
    EXPECT_TRUE(game->shows("iPhoneEngrenageMobile0"));
    const KaVector3f32 before = train().findGear("EngrenageMobile0")->button->userPosition();
    player->drag(centreOf("EngrenageMobile0"), centreOf("EngrenageFixe1"), 24);
    ASSERT_TRUE(game->step());
    EXPECT_EQ(train().findGear("EngrenageMobile0")->button->userPosition().y, before.y);
    EXPECT_EQ(train().heldGear, nullptr);
    // Both trains at once: down and a quarter round.
    ASSERT_TRUE(crankUntil("[Boathouse] the boat goes DOWN\n"));
    ASSERT_TRUE(
        game->until([] { return Application::instance()->gameWarp().puzzle<PuzzleEngrenage>().boatAngle == 270; }));
}

} // namespace
