// The pistons and blood on a window of its own: pours of the smaller of the
// source and the free space at 300 ms a unit, the pistons and bars on their
// way and at their end, the buttons of empty and full containers, the ding
// of every container at its level after each pour, broken values (short
// lists, a container without capacity), a start at the solution that waits
// for a pour, the victory's gears and plates with the win 2 s after the
// first plate and a skip still usable, and a quit in a pour.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

const char* const kPours[] = {"button0Down", "button0Up", "button1Down", "button1Up", "button2Down", "button2Up"};

std::string pistonsScript(const char* init, const char* capacities, const char* solution)
{
    std::string script = std::string("init = '") + init + "'\ncapacities = '" + capacities + "'\nsolution = '" +
                         solution + "'\nskipDelay = '30'\nsonRepere = 'Sounds/ding.ogg'\n"
                         "sonPiston = 'Sounds/pour.ogg'\nsonEngrenage = 'Sounds/gears.ogg'\n";
    script += "local items = {}\n"
              "for i = 0, 2 do\n"
              "  items[#items + 1] = KaSpriteLayout{name = 'blood' .. i, sizeType = Percent, size = {0.2, 0.05}}\n"
              "  items[#items + 1] = KaSpriteLayout{name = 'piston' .. i, sizeType = Percent, size = {0.05, 0.05}}\n"
              "  items[#items + 1] = KaSpriteLayout{name = 'repere' .. i, sizeType = Percent, size = {0.02, 0.02}}\n"
              "end\n"
              "for _, b in ipairs({'button0Down', 'button0Up', 'button1Down', 'button1Up', 'button2Down',\n"
              "    'button2Up', 'quit'}) do\n"
              "  items[#items + 1] = KaButtonLayout{name = b, sizeType = Percent, size = {0.05, 0.05}}\n"
              "end\n"
              "for _, s in ipairs({'engrenage0', 'engrenage1', 'plaque0', 'plaque1'}) do\n"
              "  items[#items + 1] = KaSpriteLayout{name = s, sizeType = Percent, size = {0.1, 0.1}}\n"
              "end\n"
              "KaButtonLayout{name = 'PuzzlePistonsSang', sizeType = Percent, size = {1, 1}, table.unpack(items)}\n"
              "KaLayoutPositionLinearAnimation{name = 'plaque0Up', duration = 500, startValue = {0.5, 0.9},\n"
              "  endValue = {0.5, 0.5}, curve = {0, 1}}\n"
              "KaLayoutPositionLinearAnimation{name = 'plaque1Down', duration = 800, startValue = {0.5, 0.1},\n"
              "  endValue = {0.5, 0.5}, curve = {0, 1}}\n";
    return script;
}

class PuzzlePistonsSangGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        pistons = make<PuzzlePistonsSang>();
    }

    std::string enter(const char* init, const char* capacities, const char* solution)
    {
        katest::writeFile(work + "Puzzles/PuzzlePistonsSang/PuzzlePistonsSang.lua",
                          pistonsScript(init, capacities, solution));
        const std::string log = katest::capturedStdout([&] { pistons->enter(); });
        EXPECT_TRUE(pistons->isRunning());
        return log;
    }
    void startOutcomes()
    {
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzlePistonsSang' .. o] = function() calls = calls .. 'PuzzlePistonsSang' .. o"
                                " .. ';' end\n"
                                "end\n"),
                  0);
    }
    std::string levels() const
    {
        return std::to_string(pistons->levels[0]) + "-" + std::to_string(pistons->levels[1]) + "-" +
               std::to_string(pistons->levels[2]);
    }
    std::string pour(const char* button)
    {
        return katest::capturedStdout([&] { EXPECT_TRUE(click(pistons->gui, button)) << button; });
    }
    bool usable(const char* name)
    {
        KaButtonLayout* b = pistons->gui.buttonLayout(name);
        return b && b->state() != KaButtonLayout::Disabled;
    }
    // The pour buttons that can be pressed, in kPours' order.
    std::string usableButtons()
    {
        std::string names;
        for (const char* b : kPours)
            if (usable(b))
                names += std::string(b) + " ";
        return names;
    }
    float cropping(int i)
    {
        KaSpriteLayout* blood = pistons->gui.spriteLayout(KaString().format("blood%d", i));
        return blood ? blood->surface->leftCropping : -1.0f;
    }
    float pistonX(int i)
    {
        KaSpriteLayout* piston = pistons->gui.spriteLayout(KaString().format("piston%d", i));
        return piston ? piston->userPosition().x : -1.0f;
    }
    static int dings()
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == "Sounds/ding.ogg" ? 1 : 0;
        return n;
    }
    bool animating() const
    {
        for (int i = 0; i < 3; ++i)
            if (!pistons->pistonAnimations[i].timer.stopped || !pistons->bloodAnimations[i].timer.stopped)
                return true;
        return !pistons->gearAnimations[0].timer.stopped || !pistons->gearAnimations[1].timer.stopped;
    }

    PuzzlePistonsSang* pistons = nullptr;
};

TEST_F(PuzzlePistonsSangGlTest, APourMovesTheSmallerOfSourceAndFreeSpaceAtThreeHundredMillisecondsAUnit)
{
    struct Case
    {
        const char* init;
        const char* capacities;
        const char* button;
        const char* delay;
        const char* after;
        int from;
        int into;
    };
    const Case cases[] = {
        {"3-0-0", "3-5-8", "button0Down", "delay: 900.000000", "0-3-0", 0, 1},
        {"5-0-0", "5-3-8", "button0Down", "delay: 900.000000", "2-3-0", 0, 1},
        {"0-2-4", "3-5-8", "button1Down", "delay: 600.000000", "0-0-6", 1, 2},
        {"1-0-7", "3-5-8", "button2Up", "delay: 600.000000", "3-0-5", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.init) + " " + c.button);
        enter(c.init, c.capacities, "9-9-9");
        const float fromStart = pistons->displayValue(c.from, pistons->levels[c.from]);
        const float intoStart = pistons->displayValue(c.into, pistons->levels[c.into]);
        const std::string log = pour(c.button);
        EXPECT_NE(log.find(std::string("[PuzzlePistonsSang] setPistons - ") + c.delay), std::string::npos) << log;
        // The levels change as the pour starts; every button waits for its end.
        EXPECT_EQ(levels(), c.after);
        EXPECT_EQ(usableButtons(), "");
        const float from = pistons->displayValue(c.from, pistons->levels[c.from]);
        const float into = pistons->displayValue(c.into, pistons->levels[c.into]);
        const float duration = pistons->pistonAnimations[c.from].duration;
        EXPECT_EQ(pistons->pistonAnimations[c.into].duration, duration);
        run(int64_t(duration) / 2);
        // Half way both pistons and bars are between their ends.
        EXPECT_TRUE(animating());
        EXPECT_GT(pistonX(c.from), fromStart + 0.01f);
        EXPECT_LT(pistonX(c.from), from - 0.01f);
        EXPECT_LT(cropping(c.into), intoStart - 0.01f);
        EXPECT_GT(cropping(c.into), into + 0.01f);
        run(int64_t(duration) / 2 + 50);
        EXPECT_FALSE(animating());
        EXPECT_NEAR(cropping(c.from), from, 1e-4f);
        EXPECT_NEAR(pistonX(c.from), from, 1e-4f);
        EXPECT_NEAR(cropping(c.into), into, 1e-4f);
        EXPECT_NEAR(pistonX(c.into), into, 1e-4f);
        EXPECT_NE(usableButtons(), "");
        quietly([&] { pistons->leave(); });
    }
}

TEST_F(PuzzlePistonsSangGlTest, EmptyContainersPourNothingAndFullOnesTakeNothing)
{
    struct Case
    {
        const char* init;
        const char* capacities;
        const char* usable;
    };
    const Case cases[] = {
        // 0 empty: nothing out of it; 1 and 2 pour everywhere they can.
        {"0-2-4", "3-5-8", "button0Up button1Down button1Up button2Up "},
        // 0 full: nothing into it.
        {"3-2-0", "3-5-8", "button0Down button1Down button2Down "},
        // 2 full and 1 empty.
        {"1-0-8", "3-5-8", "button0Down button1Up button2Up "},
        // Nothing at all to pour.
        {"0-0-0", "3-5-8", ""},
        // A container without capacity stays out of every pour.
        {"2-1-0", "3-5-0", "button0Down button0Up "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.init);
        enter(c.init, c.capacities, "9-9-9");
        EXPECT_EQ(usableButtons(), c.usable);
        // A button of an impossible pour is no pour, clicked or not.
        const std::string before = levels();
        for (int from = 0; from < 3; ++from)
            for (int into = 0; into < 3; ++into)
                if (from != into &&
                    (pistons->levels[from] == 0 || pistons->capacities[from] == 0 || pistons->capacities[into] == 0 ||
                     pistons->levels[into] >= pistons->capacities[into]))
                    quietly([&] { pistons->setPistons(from, into); });
        EXPECT_EQ(levels(), before);
        EXPECT_FALSE(animating());
        quietly([&] { pistons->leave(); });
    }
}

TEST_F(PuzzlePistonsSangGlTest, BrokenValuesAreLoggedAndNeverDivideByZero)
{
    const std::string log = enter("4-1", "5-0-x", "2-2-2-2");
    EXPECT_NE(log.find("\"init\" \"4-1\" is not three numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("\"capacities\" \"5-0-x\" is not three numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("container 1 has no capacity"), std::string::npos) << log;
    EXPECT_EQ(pistons->levels[2], 0u);
    EXPECT_EQ(pistons->capacities[2], 0u);
    // Containers without capacity show empty, never a NaN.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(cropping(i), 1.0f) << i;
        EXPECT_EQ(pistonX(i), 1.0f) << i;
    }
    EXPECT_EQ(usableButtons(), "");
    quietly([&] { pistons->leave(); });

    // A level over its capacity is full; a negative one empty.
    const std::string over = enter("9--2-1", "5-3-8", "0-0-0");
    EXPECT_NE(over.find("container 0 starts at 9, over its capacity 5: full"), std::string::npos) << over;
    EXPECT_EQ(levels(), "5-0-1");
    EXPECT_EQ(cropping(0), 0.0f);
    quietly([&] { pistons->leave(); });

    // A number with a tail is no number: the list stops before it.
    const std::string tail = enter("1-1-1x", "5-3-8", "0-0-0");
    EXPECT_NE(tail.find("\"init\" \"1-1-1x\" is not three numbers"), std::string::npos) << tail;
    EXPECT_EQ(levels(), "1-1-0");
}

TEST_F(PuzzlePistonsSangGlTest, EveryContainerAtItsLevelDingsAfterEachPourAndAtTheStart)
{
    // Container 2 starts and stays at its level: it dings at the start and
    // after every pour, though no pour touches it.
    const int start = dings();
    enter("3-0-0", "3-5-8", "1-2-0");
    EXPECT_EQ(dings() - start, 1);
    EXPECT_FALSE(shows(pistons->gui, "repere0"));
    EXPECT_TRUE(shows(pistons->gui, "repere2"));
    pour("button0Down"); // 0-3-0
    run(1000);
    EXPECT_EQ(dings() - start, 2);
    EXPECT_FALSE(shows(pistons->gui, "repere1"));
    pour("button0Up"); // all three back
    run(1000);
    EXPECT_EQ(levels(), "3-0-0");
    EXPECT_EQ(dings() - start, 3);
}

TEST_F(PuzzlePistonsSangGlTest, AStartAtTheSolutionWaitsForAPourAndTheVictoryKeepsTheSkip)
{
    startOutcomes();
    enter("4-4-0", "8-5-3", "4-4-0");
    run(3000);
    EXPECT_TRUE(pistons->isRunning());
    EXPECT_TRUE(usable("quit"));
    EXPECT_EQ(scriptCalls(), "");

    // Two pours away and back: 4-1-3, then 4-4-0 again.
    pour("button1Down");
    run(1000);
    EXPECT_EQ(levels(), "4-1-3");
    EXPECT_TRUE(usable("quit"));
    pour("button1Up");
    EXPECT_TRUE(usable("quit"));
    run(950);
    EXPECT_EQ(levels(), "4-4-0");
    // The victory: quit and the pours disabled, the gears turning, the skip
    // still offered.
    EXPECT_FALSE(usable("quit"));
    EXPECT_EQ(usableButtons(), "");
    EXPECT_FALSE(pistons->gearAnimations[0].timer.stopped);
    EXPECT_FALSE(pistons->gearAnimations[1].timer.stopped);
    EXPECT_EQ(pistons->gearAnimations[0].duration, 2000.0f);
    EXPECT_TRUE(timeHandler.skipTimer.alarmArmed);
    // The plate rises in 500 ms; the win comes 2 s after it.
    run(400);
    EXPECT_FALSE(pistons->victoryTimer.alarmArmed);
    run(200);
    EXPECT_TRUE(pistons->victoryTimer.alarmArmed);
    EXPECT_FALSE(pistons->gearAnimations[0].timer.stopped);
    run(1800);
    // The gears have turned their 2 s; the win is still 100 ms away.
    EXPECT_TRUE(pistons->gearAnimations[0].timer.stopped);
    EXPECT_TRUE(pistons->gearAnimations[1].timer.stopped);
    EXPECT_EQ(scriptCalls(), "");
    run(300);
    EXPECT_EQ(scriptCalls(), "PuzzlePistonsSangWin;");
    EXPECT_FALSE(pistons->isRunning());
    EXPECT_TRUE(timeHandler.findRecord("PuzzlePistonsSang")->won);
}

TEST_F(PuzzlePistonsSangGlTest, ASkipDuringTheVictoryEndsItSkippedAndNeverWins)
{
    startOutcomes();
    enter("4-1-3", "8-5-3", "4-4-0");
    pour("button1Up");
    run(1000);
    ASSERT_FALSE(usable("quit"));
    run(1000); // the plate is up, the alarm pending
    ASSERT_TRUE(pistons->victoryTimer.alarmArmed);
    quietly([&] { timeHandler.skipSignal.call(); });
    EXPECT_EQ(scriptCalls(), "PuzzlePistonsSangSkip;");
    EXPECT_FALSE(animating());
    run(4000);
    // A next visit runs past the old alarm's time without a win.
    enter("4-1-3", "8-5-3", "4-4-0");
    run(4000);
    EXPECT_EQ(scriptCalls(), "PuzzlePistonsSangSkip;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzlePistonsSang")->skipped);
    EXPECT_FALSE(timeHandler.findRecord("PuzzlePistonsSang")->won);
}

TEST_F(PuzzlePistonsSangGlTest, QuitDuringAPourStopsEverythingAndTheNextVisitStartsFromInit)
{
    startOutcomes();
    enter("8-0-0", "8-5-3", "4-4-0");
    pour("button0Down");
    run(500);
    ASSERT_TRUE(animating());
    ASSERT_TRUE(click(pistons->gui, "quit"));
    EXPECT_FALSE(animating());
    EXPECT_FALSE(pistons->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzlePistonsSangExit;");
    run(3000);
    enter("8-0-0", "8-5-3", "4-4-0");
    EXPECT_EQ(levels(), "8-0-0");
    EXPECT_EQ(cropping(0), 0.0f);
    EXPECT_EQ(cropping(1), 1.0f);
}

} // namespace
