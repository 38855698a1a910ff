// The safe's lock on a window of its own: the dials dragged with the
// pointer (half a dial's height turns one, less does not, both ways and
// round the wrap), a second dial pressed during a drag, a release away from
// the dials, the strip held within half a dial; the victory after a release
// only, the latch's slide then 2 s, a skip during either that never wins;
// the dials kept between visits; a GUI without a strip; the saved element
// written and read, with states from a broken file.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// The dials are 32 x 60 pixels of the 320 x 240 window, their centres at
// x 96, 160 and 224, y 120. The latch slides in 500 ms.
std::string safeScript(bool withStrip1 = true)
{
    std::string script = "file0 = 'S//a'\nfile1 = 'S/b'\nfile2 = 'S/c'\nskipDelay = '5'\n"
                         "local function dial(i, strip)\n"
                         "  local children = {KaSpriteLayout{name = 'bouton' .. i .. 'SpriteUp'},\n"
                         "    KaSpriteLayout{name = 'bouton' .. i .. 'SpriteMiddle'},\n"
                         "    KaSpriteLayout{name = 'bouton' .. i .. 'SpriteDown'}}\n"
                         "  local holder = children\n"
                         "  if strip then\n"
                         "    holder = {KaLayout{name = 'bouton' .. i .. 'Layout', sizeType = Percent, size = {1, 1},\n"
                         "      positionType = Percent, position = {0.5, 0.5},\n"
                         "      children[1], children[2], children[3]}}\n"
                         "  end\n"
                         "  return KaButtonLayout{name = 'bouton' .. i, sizeType = Percent, size = {0.1, 0.25},\n"
                         "    positionType = Percent, position = {0.3 + i * 0.2, 0.5}, holder[1], holder[2], holder[3]}\n"
                         "end\n"
                         "KaButtonLayout{name = 'PuzzleSerrureCoffre', sizeType = Percent, size = {1, 1},\n"
                         "  dial(0, true), dial(1, ";
    script += withStrip1 ? "true" : "false";
    script += "), dial(2, true),\n"
              "  KaSpriteLayout{name = 'loquet', positionType = Percent, position = {0.5, 0.8}},\n"
              "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {0.05, 0.05}}}\n"
              "KaLayoutPositionLinearAnimation{name = 'lockDown', duration = 500, startValue = {0.5, 0.8},\n"
              "  endValue = {0.5, 0.95}, curve = {0, 1}}\n";
    return script;
}

const int kDialY = 120;
const int kDialHeight = 60;

int dialX(int dial)
{
    return 96 + dial * 64;
}

class PuzzleSerrureCoffreGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript(true);
        safe = make<PuzzleSerrureCoffre>();
    }

    void writeScript(bool withStrip1)
    {
        katest::writeFile(work + "Puzzles/PuzzleSerrureCoffre/PuzzleSerrureCoffre.lua", safeScript(withStrip1));
    }
    std::string enter()
    {
        const std::string log = katest::capturedStdout([&] { safe->enter(); });
        // Laid out, so that the dials have their places on the window.
        window->render();
        return log;
    }

    // The pointer moved, pressed, released as the window reports them.
    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // Pressed on the dial's centre, moved dy window pixels down (up when
    // negative) in two steps, released there.
    void drag(int dial, int dy)
    {
        moveTo(dialX(dial), kDialY);
        button(true);
        moveTo(dialX(dial), kDialY + dy / 2);
        moveTo(dialX(dial), kDialY + dy);
        button(false);
    }
    std::string picture(int dial, const char* part)
    {
        KaSpriteLayout* sprite = safe->gui.spriteLayout(KaString().format("bouton%d%s", dial, part));
        return sprite && sprite->surface ? sprite->surface->path().c_str() : "";
    }
    float stripY(int dial)
    {
        KaILayout* strip = safe->gui.layout(KaString().format("bouton%dLayout", dial));
        return strip ? strip->userPosition().y : -99.0f;
    }
    std::string states() const { return safe->statesText().c_str(); }
    bool disabled(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* b = gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }
    // The lock at 2-0-4 through the dials, from 4-4-4: dial 0 two back,
    // dial 1 two on, dial 2 as it is, then a click on dial 2.
    void solve()
    {
        drag(0, kDialHeight);
        drag(0, kDialHeight);
        drag(1, -kDialHeight);
        drag(1, -kDialHeight);
        drag(2, 0);
    }

    PuzzleSerrureCoffre* safe = nullptr;
};

TEST_F(PuzzleSerrureCoffreGlTest, ItOpensOverThePanoramaWithItsDialsDrawnFromTheirStates)
{
    EXPECT_EQ(states(), "4-4-4");
    startScript();
    enter();
    ASSERT_TRUE(safe->isRunning());
    EXPECT_EQ(safe->name(), "puzzleSerrureCoffre");
    // The cursor only: the in-game flag stays.
    EXPECT_EQ(context.calls, std::vector<std::string>{"setCursor 2D/arrow6.png"});
    EXPECT_EQ(safe->selectedDial, -1);
    EXPECT_FALSE(safe->dragging);
    EXPECT_FALSE(safe->victoryTimer.stopped);
    EXPECT_EQ(picture(0, "SpriteMiddle"), "S/a5.png");
    EXPECT_EQ(picture(0, "SpriteUp"), "S/a4.png");
    EXPECT_EQ(picture(0, "SpriteDown"), "S/a6.png");
    EXPECT_EQ(picture(2, "SpriteMiddle"), "S/c5.png");
    EXPECT_EQ(PuzzleSerrureCoffre::symbolPicture("x\\\\y/", 5), "x/y/6.png");
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(stripY(i), 0.5f) << i;
}

TEST_F(PuzzleSerrureCoffreGlTest, ADragTurnsADialFromHalfItsHeightInEitherDirection)
{
    startScript();
    enter();
    struct Case
    {
        const char* what;
        int from;
        // Window pixels, down when positive.
        int dy;
        int to;
        const char* middle;
        const char* up;
        const char* down;
    };
    const Case cases[] = {
        {"just below half, up", 4, -29, 4, "S/b5.png", "S/b4.png", "S/b6.png"},
        {"half, up: the next", 4, -30, 5, "S/b6.png", "S/b5.png", "S/b1.png"},
        {"just below half, down", 4, 29, 4, "S/b5.png", "S/b4.png", "S/b6.png"},
        {"half, down: the one before", 4, 30, 3, "S/b4.png", "S/b3.png", "S/b5.png"},
        {"a whole dial, up", 1, -60, 2, "S/b3.png", "S/b2.png", "S/b4.png"},
        {"5 on wraps to 0", 5, -30, 0, "S/b1.png", "S/b6.png", "S/b2.png"},
        {"0 back wraps to 5", 0, 30, 5, "S/b6.png", "S/b5.png", "S/b1.png"},
        {"no move", 3, 0, 3, "S/b4.png", "S/b3.png", "S/b5.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        safe->states[1] = c.from;
        drag(1, c.dy);
        EXPECT_EQ(safe->states[1], c.to);
        EXPECT_EQ(safe->states[0], 4);
        EXPECT_EQ(safe->states[2], 4);
        EXPECT_EQ(picture(1, "SpriteMiddle"), c.middle);
        EXPECT_EQ(picture(1, "SpriteUp"), c.up);
        EXPECT_EQ(picture(1, "SpriteDown"), c.down);
        // Released, the strip is back in the middle and nothing is held.
        EXPECT_FLOAT_EQ(stripY(1), 0.5f);
        EXPECT_FALSE(safe->dragging);
        EXPECT_EQ(safe->selectedDial, -1);
    }
}

TEST_F(PuzzleSerrureCoffreGlTest, TheStripFollowsThePointerWithinHalfADialEitherWay)
{
    startScript();
    enter();
    moveTo(dialX(0), kDialY);
    button(true);
    ASSERT_TRUE(safe->dragging);
    EXPECT_EQ(safe->selectedDial, 0);
    struct Case
    {
        int dy;
        float y;
    };
    const Case cases[] = {{15, 0.75f}, {-15, 0.25f}, {59, 1.4833333f}, {61, 1.5f}, {200, 1.5f}, {-61, -0.5f},
                          {-200, -0.5f}, {0, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        moveTo(dialX(0), kDialY + c.dy);
        EXPECT_NEAR(stripY(0), c.y, 1e-4f);
        // The other dials stay.
        EXPECT_FLOAT_EQ(stripY(1), 0.5f);
    }
    button(false);
    EXPECT_FLOAT_EQ(stripY(0), 0.5f);
    EXPECT_EQ(states(), "4-4-4");
}

TEST_F(PuzzleSerrureCoffreGlTest, ASecondDialPressedDuringADragAndAReleaseAwayFromTheDials)
{
    startScript();
    enter();
    moveTo(dialX(0), kDialY);
    button(true);
    const KaVector2s32 pressedAt = safe->pressPosition;
    moveTo(dialX(0), kDialY - 20);
    // A second dial's press is ignored: the first drag goes on.
    ASSERT_TRUE(press(safe->gui, "bouton1"));
    EXPECT_EQ(safe->selectedDial, 0);
    EXPECT_EQ(safe->pressPosition.x, pressedAt.x);
    EXPECT_EQ(safe->pressPosition.y, pressedAt.y);
    // Released far away, off every dial: the drag ends and counts.
    moveTo(5, kDialY - 40);
    button(false);
    EXPECT_FALSE(safe->dragging);
    EXPECT_EQ(safe->selectedDial, -1);
    EXPECT_EQ(states(), "5-4-4");
    // A release without a held dial changes nothing.
    button(true);
    button(false);
    EXPECT_EQ(states(), "5-4-4");
}

TEST_F(PuzzleSerrureCoffreGlTest, TheCombinationSlidesTheLatchThenWinsTwoSecondsLater)
{
    startScript();
    enter();
    run(3010);
    drag(0, kDialHeight);
    drag(0, kDialHeight);
    drag(1, -kDialHeight);
    EXPECT_EQ(states(), "2-5-4");
    EXPECT_FALSE(disabled(safe->gui, "quit"));
    drag(1, -kDialHeight);
    EXPECT_EQ(states(), "2-0-4");
    for (const char* name : {"bouton0", "bouton1", "bouton2", "quit"})
        EXPECT_TRUE(disabled(safe->gui, name)) << name;
    EXPECT_TRUE(disabled(timeHandler.gui, "skip"));
    KaLuaGUI::PositionAnimation* slide = safe->gui.layoutPositionLinearAnimation("lockDown");
    ASSERT_NE(slide, nullptr);
    EXPECT_FALSE(slide->timer.stopped);
    EXPECT_FALSE(safe->victoryTimer.alarmArmed);
    // A dial disabled takes no drag.
    drag(2, kDialHeight);
    EXPECT_EQ(states(), "2-0-4");

    run(510);
    EXPECT_TRUE(slide->timer.stopped);
    // The latch went down with the slide.
    KaSpriteLayout* latch = safe->gui.spriteLayout("loquet");
    ASSERT_NE(latch, nullptr);
    EXPECT_NEAR(latch->userPosition().y, 0.95f, 1e-4f);
    EXPECT_TRUE(safe->victoryTimer.alarmArmed);
    run(1980);
    EXPECT_EQ(scriptCalls(), "");
    run(30);
    EXPECT_EQ(scriptCalls(), "PuzzleSerrureCoffreWin;");
    EXPECT_FALSE(safe->isRunning());
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleSerrureCoffre");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(record->played, 5);
    EXPECT_EQ(safe->playedTime, 5);
    // The latch's end outside a visit arms nothing.
    safe->onLockDownFinished();
    EXPECT_FALSE(safe->victoryTimer.alarmArmed);
}

TEST_F(PuzzleSerrureCoffreGlTest, OpenedOnTheCombinationItWinsOnlyAfterAClickOnADial)
{
    startScript();
    safe->states[0] = 2;
    safe->states[1] = 0;
    safe->states[2] = 4;
    enter();
    run(3000);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_FALSE(disabled(safe->gui, "quit"));
    // A click on a dial turns nothing, and the test runs.
    drag(1, 0);
    EXPECT_EQ(states(), "2-0-4");
    EXPECT_TRUE(disabled(safe->gui, "quit"));
    run(2600);
    EXPECT_EQ(scriptCalls(), "PuzzleSerrureCoffreWin;");
}

TEST_F(PuzzleSerrureCoffreGlTest, ASkipDuringTheSlideOrTheDelayNeverWins)
{
    startScript();
    struct Case
    {
        const char* when;
        int64_t after;
    };
    const Case cases[] = {{"during the latch's slide", 200}, {"during the 2 s delay", 1500}};
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        safe->reset();
        enter();
        solve();
        ASSERT_EQ(states(), "2-0-4");
        run(c.after);
        // The player confirmed the skip in a popup opened before the
        // last turn.
        timeHandler.skipSignal.call();
        expected += "PuzzleSerrureCoffreSkip;";
        EXPECT_EQ(scriptCalls(), expected);
        EXPECT_FALSE(safe->isRunning());
        EXPECT_FALSE(safe->victoryTimer.alarmArmed);
        EXPECT_TRUE(timeHandler.findRecord("PuzzleSerrureCoffre")->skipped);
        run(3000);
        EXPECT_EQ(scriptCalls(), expected);
        // The next visit, still at the combination, waits for a click.
        enter();
        run(3000);
        EXPECT_EQ(scriptCalls(), expected);
        EXPECT_TRUE(safe->isRunning());
        quietly([&] { safe->leave(); });
    }
}

TEST_F(PuzzleSerrureCoffreGlTest, QuitKeepsTheDialsForTheNextVisitAndANewGameSetsThemBack)
{
    startScript();
    enter();
    drag(2, -kDialHeight);
    ASSERT_TRUE(click(safe->gui, "quit"));
    EXPECT_EQ(scriptCalls(), "PuzzleSerrureCoffreExit;");
    run(10);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleSerrureCoffre")->won);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleSerrureCoffre")->skipped);
    // Closed, the input reaches it no more.
    drag(0, kDialHeight);
    EXPECT_EQ(states(), "4-4-5");
    enter();
    EXPECT_EQ(picture(2, "SpriteMiddle"), "S/c6.png");
    EXPECT_EQ(timeHandler.tries("PuzzleSerrureCoffre"), 2);
    quietly([&] { safe->leave(); });
    safe->playedTime = 7;
    safe->reset();
    EXPECT_EQ(states(), "4-4-4");
    EXPECT_EQ(safe->playedTime, 0);
}

TEST_F(PuzzleSerrureCoffreGlTest, ADialWithoutItsStripIsLoggedAndStillTurns)
{
    writeScript(false);
    startScript();
    const std::string log = enter();
    ASSERT_TRUE(safe->isRunning());
    EXPECT_NE(log.find("bouton1Layout"), std::string::npos) << log;
    const std::string dragged = katest::capturedStdout([&] { drag(1, -kDialHeight); });
    EXPECT_EQ(states(), "4-5-4");
    EXPECT_EQ(picture(1, "SpriteMiddle"), "S/b6.png");
    // Logged once only.
    EXPECT_EQ(dragged.find("bouton1Layout"), std::string::npos) << dragged;
}

TEST_F(PuzzleSerrureCoffreGlTest, TheSavedElementHoldsThePlayedTimeThenTheStates)
{
    safe->states[0] = 2;
    safe->states[1] = 0;
    safe->states[2] = 4;
    safe->playedTime = 42;
    TiXmlDocument document;
    safe->save(&document);
    EXPECT_EQ(katest::printedXml(document), "<PuzzleSerrureCoffre playedTime=\"42\" states=\"2-0-4\" />");

    PuzzleSerrureCoffre copy(context, timeHandler);
    copy.load(document.FirstChildElement("PuzzleSerrureCoffre"));
    EXPECT_EQ(copy.playedTime, 42);
    EXPECT_EQ(std::string(copy.statesText().c_str()), "2-0-4");
}

TEST_F(PuzzleSerrureCoffreGlTest, ABrokenElementLeavesTheDialsConcernedAsTheyAreAndIsLogged)
{
    struct Case
    {
        const char* xml;
        int playedTime;
        const char* states;
        std::vector<const char*> log;
    };
    const Case cases[] = {
        {"<PuzzleSerrureCoffre playedTime=\"7\"/>", 7, "1-3-5", {}},
        {"<PuzzleSerrureCoffre states=\"2-0-4\"/>", 0, "2-0-4", {}},
        {"<PuzzleSerrureCoffre states=\"9-x-4\"/>", 0, "1-3-5",
         {"dial 0 state 9 is out of 0 to 5, kept at 1", "dial 1 does not scan, kept at 3",
          "dial 2 does not scan, kept at 5"}},
        {"<PuzzleSerrureCoffre states=\"-1-0-4\"/>", 0, "1-0-4", {"dial 0 state -1 is out of 0 to 5, kept at 1"}},
        {"<PuzzleSerrureCoffre states=\"0-6\"/>", 0, "0-3-5",
         {"dial 1 state 6 is out of 0 to 5, kept at 3", "dial 2 does not scan, kept at 5"}},
        {"<PuzzleSerrureCoffre states=\"\" playedTime=\"x\"/>", 0, "1-3-5",
         {"playedTime \"x\" is no count of seconds", "dial 0 does not scan"}},
        {"<PuzzleSerrureCoffre states=\"2147483648-5-0\"/>", 0, "1-5-0", {"dial 0 state"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        safe->states[0] = 1;
        safe->states[1] = 3;
        safe->states[2] = 5;
        safe->playedTime = 99;
        TiXmlDocument document;
        document.Parse(c.xml);
        const std::string log =
            katest::capturedStdout([&] { safe->load(document.FirstChildElement("PuzzleSerrureCoffre")); });
        EXPECT_EQ(safe->playedTime, c.playedTime);
        EXPECT_EQ(states(), c.states);
        for (const char* line : c.log)
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        if (c.log.empty()) {
            EXPECT_EQ(log, "");
        }
    }
}

} // namespace
