// The freight lift on a window of its own: its levers moved in 200 ms
// between their two positions, the diodes lit and reported only with power
// (the list ending at the first empty code), the remark spoken once, the
// trap door to the panel, the skip that quits first; the seconds of its own
// runs only, with the panel's between them; the saved element, with levers
// from a broken file; a quit during a lever's move.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "MonteChargeFixture.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

class PuzzleMonteChargeGlTest : public katest::MonteChargeFixture
{
protected:
    float handleY(int lever)
    {
        KaSpriteLayout* handle = lift->gui.spriteLayout(KaString().format("lever%dSprite", lever));
        return handle ? handle->userPosition().y : -99.0f;
    }
    bool leverEnabled(int lever)
    {
        KaButtonLayout* b = lift->gui.buttonLayout(KaString().format("lever%d", lever));
        return b && b->isEnabled();
    }
    // A lever clicked as a pointer clicks it (the release throws it).
    bool clickLever(int lever) { return click(lift->gui, KaString().format("lever%d", lever).c_str()); }
    // A lever clicked and its move played to the end.
    void moveLever(int lever)
    {
        ASSERT_TRUE(clickLever(lever));
        run(210);
    }
    std::vector<std::string> dialogs() const
    {
        std::vector<std::string> lines;
        for (const std::string& call : context.calls)
            if (call.rfind("launchDialog ", 0) == 0)
                lines.push_back(call);
        return lines;
    }
};

TEST_F(PuzzleMonteChargeGlTest, ItFreezesThePanoramaKeepsTheCursorAndRunsWithoutSkipUnpowered)
{
    enterLift();
    ASSERT_TRUE(lift->isRunning());
    EXPECT_EQ(lift->name(), "PuzzleMonteCharge");
    EXPECT_EQ(context.calls, std::vector<std::string>{"setInGame 0"});
    EXPECT_EQ(std::string(lift->leversText().c_str()), "0:0:0:0:0:0:0:0");
    EXPECT_EQ(lift->leverHandlers.size(), 4u);
    KaButtonLayout* trappe = lift->gui.buttonLayout("trappe");
    ASSERT_NE(trappe, nullptr);
    EXPECT_EQ(trappe->state(), KaButtonLayout::Up);
    // Its run counts, without the overlay and without a skip.
    EXPECT_EQ(tries("PuzzleMonteCharge"), 1);
    EXPECT_NE(timeHandler.parent(), static_cast<KaI3DObject2*>(lift.get()));
    run(6000);
    EXPECT_FALSE(shows(timeHandler.gui, "skip"));
    capturedStdout([&] { click(lift->gui, "quit"); });
    EXPECT_FALSE(lift->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleMonteChargeExit;");
    EXPECT_EQ(context.calls.back(), "setInGame 1");
}

TEST_F(PuzzleMonteChargeGlTest, ALeverMovesToItsOtherPositionIn200MsWithEveryLeverHeld)
{
    katest::LiftScript script;
    script.init = "";
    writeLift(script);
    enterLift();
    struct Case
    {
        const char* what;
        int from;
        int to;
    };
    const Case cases[] = {{"unset", -1, 0}, {"0 to 1", 0, 1}, {"1 to 0", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lift->levers[2], c.from);
        EXPECT_FLOAT_EQ(handleY(2), float(c.from));
        ASSERT_TRUE(clickLever(2));
        EXPECT_EQ(lift->levers[2], c.to);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(leverEnabled(i)) << i;
        EXPECT_TRUE(lift->gui.buttonLayout("quit")->isEnabled());
        run(100);
        EXPECT_NEAR(handleY(2), (c.from + c.to) / 2.0f, 0.1f);
        run(110);
        EXPECT_FLOAT_EQ(handleY(2), float(c.to));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(leverEnabled(i)) << i;
        // The others stay unset.
        EXPECT_EQ(lift->levers[1], -1);
    }
}

TEST_F(PuzzleMonteChargeGlTest, WithPowerTheDiodesOfTheLeversLightAndReportUpToTheFirstEmptyCode)
{
    lift->power = true;
    setGenerator(true);
    enterLift();
    // 0:0:… is diode 3's code, but diode 2 is empty: the list ends there.
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(shows(lift->gui, "diodeTrappe"));
    lift->gui.spriteLayout("diod3")->setVisible(true);
    struct Case
    {
        int lever;
        const char* levers;
        const char* calls;
        bool lit0;
        bool lit1;
    };
    const Case cases[] = {{0, "1:0:0:0:0:0:0:0", "DiodeOn1;", true, false},
                          {1, "1:1:0:0:0:0:0:0", "", false, false},
                          {0, "0:1:0:0:0:0:0:0", "DiodeOn2;", false, true},
                          {1, "0:0:0:0:0:0:0:0", "", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levers);
        clearCalls();
        moveLever(c.lever);
        EXPECT_EQ(std::string(lift->leversText().c_str()), c.levers);
        EXPECT_EQ(scriptCalls(), c.calls);
        EXPECT_EQ(shows(lift->gui, "diod0"), c.lit0);
        EXPECT_EQ(shows(lift->gui, "diod1"), c.lit1);
        EXPECT_TRUE(shows(lift->gui, "diod3")) << "never evaluated";
    }
    // The generator's lamp follows the global at each evaluation.
    setGenerator(false);
    moveLever(3);
    EXPECT_FALSE(shows(lift->gui, "diodeTrappe"));
}

TEST_F(PuzzleMonteChargeGlTest, WithoutPowerNoDiodeIsEvaluatedAndTheRemarkIsSpokenOnce)
{
    enterLift();
    lift->gui.spriteLayout("diod0")->setVisible(false);
    moveLever(0);
    moveLever(0);
    moveLever(0);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_FALSE(shows(lift->gui, "diod0"));
    const std::string remark = "launchDialog LIFT_REMARK LIFT_REMARK.ogg 0 [||] 0";
    EXPECT_EQ(dialogs(), std::vector<std::string>{remark});
    capturedStdout([&] {
        click(lift->gui, "paper");
        click(lift->gui, "diods");
    });
    EXPECT_EQ(dialogs(), (std::vector<std::string>{remark, "launchDialog LIFT_PAPER LIFT_PAPER.ogg 0 [||] 0",
                                                   "launchDialog LIFT_DIODS LIFT_DIODS.ogg 0 [||] 0"}));
    // A load keeps it spoken; a new game speaks it again.
    capturedStdout([&] { click(lift->gui, "quit"); });
    TiXmlElement element("PuzzleMonteCharge");
    element.SetAttribute("levers", "0:0:0:0:0:0:0:0");
    lift->load(&element);
    enterLift();
    moveLever(1);
    EXPECT_EQ(dialogs().size(), 3u);
    capturedStdout([&] { click(lift->gui, "quit"); });
    lift->reset();
    enterLift();
    moveLever(1);
    EXPECT_EQ(dialogs().size(), 4u);
}

TEST_F(PuzzleMonteChargeGlTest, EnteringWithPowerOnAMatchingCodeReportsItsDiodeTwice)
{
    katest::LiftScript script;
    script.init = "1:0:0:0:0:0:0:0";
    writeLift(script);
    lift->power = true;
    enterLift();
    EXPECT_EQ(scriptCalls(), "DiodeOn1;DiodeOn1;");
    EXPECT_TRUE(shows(lift->gui, "diod0"));
    // With power the skip is offered, on the overlay over the lift.
    EXPECT_EQ(timeHandler.parent(), static_cast<KaI3DObject2*>(lift.get()));
    EXPECT_EQ(lift->gui.buttonLayout("trappe")->state(), KaButtonLayout::Disabled);
    run(5010);
    EXPECT_TRUE(shows(timeHandler.gui, "skip"));
}

TEST_F(PuzzleMonteChargeGlTest, TheTrapDoorOpensThePanelOnlyWithoutPower)
{
    enterLift();
    context.calls.clear();
    openPanel();
    ASSERT_TRUE(panel->isRunning());
    EXPECT_EQ(panel->name(), "puzzleMonteChargeCommande");
    // The cursor; the in-game flag stays as the lift left it.
    EXPECT_EQ(context.calls, std::vector<std::string>{"setCursor 2D/arrow6.png"});
    EXPECT_EQ(tries("PuzzleMonteChargeCommande"), 1);
    EXPECT_TRUE(lift->isRunning());
    // The lift's buttons under the panel do nothing meanwhile.
    ASSERT_TRUE(clickLever(0));
    EXPECT_EQ(lift->levers[0], 0);
    capturedStdout([&] { click(panel->gui, "quit"); });
    EXPECT_FALSE(panel->isRunning());
    EXPECT_TRUE(lift->isRunning());
    EXPECT_FALSE(lift->power);

    // Powered, the trap door is disabled and its handler refuses too.
    lift->setPower(true);
    EXPECT_FALSE(click(lift->gui, "trappe"));
    lift->onTrappe();
    EXPECT_FALSE(panel->isRunning());
}

TEST_F(PuzzleMonteChargeGlTest, ASkipOfTheLiftQuitsThenSkips)
{
    lift->power = true;
    enterLift();
    run(5010);
    skip();
    EXPECT_FALSE(lift->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleMonteChargeExit;PuzzleMonteChargeSkip;");
    ASSERT_NE(timeHandler.findRecord("PuzzleMonteCharge"), nullptr);
    EXPECT_TRUE(timeHandler.findRecord("PuzzleMonteCharge")->skipped);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleMonteCharge")->won);
    EXPECT_EQ(lift->playedTime, 5);
}

TEST_F(PuzzleMonteChargeGlTest, TheLiftCountsTheSecondsOfItsOwnRunsAroundThePanels)
{
    struct Case
    {
        const char* what;
        bool win;
        int panelSeconds;
        bool power;
    };
    const Case cases[] = {{"panel won", true, 20, true}, {"panel quit", false, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lift->reset();
        panel->reset();
        timeHandler.records.clear();
        clearCalls();
        setGenerator(true);
        enterLift();
        jump(30 * 1000000LL);
        openPanel();
        if (c.win) {
            // Solved 2 s before the win.
            jump(int64_t(c.panelSeconds - 2) * 1000000);
            solvePanel();
            run(2010);
        } else {
            jump(int64_t(c.panelSeconds) * 1000000);
            capturedStdout([&] { click(panel->gui, "quit"); });
            run(10);
        }
        ASSERT_FALSE(panel->isRunning());
        EXPECT_EQ(lift->power, c.power);
        jump(10 * 1000000LL);
        capturedStdout([&] { click(lift->gui, "quit"); });
        EXPECT_NEAR(lift->playedTime, 40, 1);
        EXPECT_NEAR(timeHandler.findRecord("PuzzleMonteCharge")->played, 40, 1);
        EXPECT_NEAR(panel->playedTime, c.panelSeconds, 1);
        // One try per run: the enter and the panel's end.
        EXPECT_EQ(tries("PuzzleMonteCharge"), 2);
        EXPECT_EQ(tries("PuzzleMonteChargeCommande"), 1);
    }
}

TEST_F(PuzzleMonteChargeGlTest, AFirstVisitAfterAnotherPuzzleCountsOnlyItsOwnSeconds)
{
    capturedStdout([&] { timeHandler.start("PuzzleFixture", 100, 0, false); });
    jump(50 * 1000000LL);
    capturedStdout([&] {
        timeHandler.getTotalTime("PuzzleFixture");
        timeHandler.leave();
    });
    enterLift();
    jump(10 * 1000000LL);
    capturedStdout([&] { click(lift->gui, "quit"); });
    EXPECT_NEAR(lift->playedTime, 10, 1);
    // A second visit goes on from there.
    enterLift();
    jump(5 * 1000000LL);
    capturedStdout([&] { click(lift->gui, "quit"); });
    EXPECT_NEAR(lift->playedTime, 15, 1);
}

TEST_F(PuzzleMonteChargeGlTest, TheSavedElementHoldsTheLeversAndThePower)
{
    lift->playedTime = 12;
    lift->power = true;
    lift->levers[0] = 1;
    lift->levers[3] = 0;
    TiXmlDocument document;
    lift->save(&document);
    const TiXmlElement* element = document.FirstChildElement("PuzzleMonteCharge");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("playedTime"), "12");
    EXPECT_STREQ(element->Attribute("levers"), "1:-1:-1:0:-1:-1:-1:-1");
    EXPECT_STREQ(element->Attribute("power"), "1");

    struct Case
    {
        const char* levers;
        const char* power;
        const char* read;
        bool powered;
        bool logged;
    };
    const Case cases[] = {
        {"0:1:1:0:1:0:0:1", "1", "0:1:1:0:1:0:0:1", true, false},
        {"1:0", "0", "1:0:-1:-1:-1:-1:-1:-1", false, false},
        {nullptr, nullptr, "-1:-1:-1:-1:-1:-1:-1:-1", false, false},
        {"1:7:-2:0:x:1:1:1", "2", "1:-1:-1:0:-1:-1:-1:-1", false, true},
        // A power with a tail is no number: no power.
        {"2147483647:1:1:1:1:1:1:-1", "1x", "-1:1:1:1:1:1:1:-1", false, true},
        {"0:0:0:0:0:0:0:0", " 1 ", "0:0:0:0:0:0:0:0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        lift->power = !c.powered;
        lift->remarkPlayed = true;
        TiXmlElement loaded("PuzzleMonteCharge");
        if (c.levers)
            loaded.SetAttribute("levers", c.levers);
        if (c.power)
            loaded.SetAttribute("power", c.power);
        const std::string log = capturedStdout([&] { lift->load(&loaded); });
        EXPECT_EQ(std::string(lift->leversText().c_str()), c.read);
        EXPECT_EQ(lift->power, c.powered);
        EXPECT_TRUE(lift->remarkPlayed);
        EXPECT_EQ(log.find("[PuzzleMonteCharge] load - levers") != std::string::npos, c.logged) << log;
    }
}

TEST_F(PuzzleMonteChargeGlTest, AQuitDuringALeverMoveLeavesTheUnloadedHandleAlone)
{
    enterLift();
    ASSERT_TRUE(clickLever(1));
    run(100);
    capturedStdout([&] { click(lift->gui, "quit"); });
    EXPECT_EQ(lift->leverAnimation.target, nullptr);
    EXPECT_TRUE(lift->leverHandlers.isEmpty());
    // The handle is deleted with the GUI; the move must not reach it.
    run(300);
    EXPECT_EQ(lift->levers[1], 1);
    // Back in, the lever stands where it went and answers again.
    enterLift();
    EXPECT_FLOAT_EQ(handleY(1), 1.0f);
    EXPECT_TRUE(leverEnabled(1));
    moveLever(1);
    EXPECT_EQ(lift->levers[1], 0);
}

TEST_F(PuzzleMonteChargeGlTest, NineLeverButtonsGiveEightLevers)
{
    katest::LiftScript script;
    script.levers = 9;
    writeLift(script);
    enterLift();
    EXPECT_EQ(lift->leverHandlers.size(), 8u);
    moveLever(7);
    EXPECT_EQ(lift->levers[7], 1);
    // The ninth does nothing.
    ASSERT_TRUE(clickLever(8));
    EXPECT_EQ(std::string(lift->leversText().c_str()), "0:0:0:0:0:0:0:1");
}

} // namespace
