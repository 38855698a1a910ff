// The column on a window of its own: the pins' turns and pictures, the
// solved column standing 2 s, its pins fallen back 1 s, then the win; pins
// kept between visits; a solution of eight zeros that still wins; a press in
// the delay; a leave in the delay that brings no later win; the saved
// element written and read, with states and times from a broken file.
#include <climits>
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleColonne.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

std::string columnScript(const char* solution)
{
    // The doubled slash in the base path is deliberate: the pictures are expected as
    // "P/pin0001.png", with it merged into one. The solution is put in as it stands, so a test can
    // write a malformed one.
    return std::string("pinBaseFile = 'P//pin'\nskipDelay = '5'\nsolution = '") + solution + "'\n" +
           "local function pin(i) return KaButtonLayout{name = 'pin' .. i, sizeType = Percent,\n"
           "  size = {0.1, 0.1}, KaSpriteLayout{name = 'pin' .. i .. 'Sprite'}} end\n"
           "KaButtonLayout{name = 'PuzzleColonne', sizeType = Percent, size = {1, 1},\n"
           "  pin(0), pin(1), pin(2), pin(3), pin(4), pin(5), pin(6), pin(7),\n"
           "  KaButtonLayout{name = 'quit'}}\n";
}

class PuzzleColonneGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A failed assert in the base's SetUp returns from that function only, so it has to be
        // asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        writeScript("0-1-2-3-0-1-2-3");
        column = make<PuzzleColonne>();
    }

    void writeScript(const char* solution)
    {
        // Overwrites the file and nothing else; the column takes up a new solution at its next
        // enter().
        katest::writeFile(work + "Puzzles/PuzzleColonne/PuzzleColonne.lua", columnScript(solution));
    }
    void enter()
    {
        quietly([&] { column->enter(); });
    }
    // Presses on the pin; false when one was refused.
    bool turn(int pin, int presses)
    {
        const std::string name = "pin" + std::to_string(pin);
        // Stops at the first refused press, so the pin may have made some of its turns when this
        // returns false.
        for (int i = 0; i < presses; ++i)
            if (!press(column->gui, name.c_str()))
                return false;
        return true;
    }
    // From all pins at 0 to the solution 0-1-2-3-0-1-2-3.
    bool solve()
    {
        // Pin 6 gets 6 % 4 = 2 presses, pins 0 and 4 none. The states match the solution only on
        // the third press of pin 7, so no pin is locked before its turns are done. All pins must
        // be at 0 beforehand, since presses add to the state.
        for (int pin = 0; pin < PuzzleColonne::kPins; ++pin)
            if (!turn(pin, pin % 4))
                return false;
        return true;
    }
    std::string picture(int pin)
    {
        KaSpriteLayout* sprite = column->gui.spriteLayout(KaString().format("pin%dSprite", pin));
        return sprite ? sprite->surface->path().c_str() : "";
    }
    std::string states() const { return column->statesText().c_str(); }

    PuzzleColonne* column = nullptr;
};

TEST_F(PuzzleColonneGlTest, APressTurnsAPinAQuarterAndItsPictureIsItsStatePlusOne)
{
    startScript();
    enter();
    ASSERT_TRUE(column->isRunning());
    EXPECT_EQ(context.calls, std::vector<std::string>{"setCursor 2D/arrow6.png"});
    EXPECT_EQ(column->solution[3], 3);
    struct Case
    {
        int state;
        const char* picture;
    };
    // Four presses on one pin go through the full round: 1, 2, 3 and back to 0. The picture's
    // number is the state plus one in four digits.
    const Case turns[] = {{1, "P/pin0002.png"}, {2, "P/pin0003.png"}, {3, "P/pin0004.png"}, {0, "P/pin0001.png"}};
    EXPECT_EQ(picture(5), "P/pin0001.png");
    for (const Case& c : turns) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(turn(5, 1));
        EXPECT_EQ(column->states[5], c.state);
        EXPECT_EQ(picture(5), c.picture);
    }
    EXPECT_EQ(states(), "0-0-0-0-0-0-0-0");
    // Backslashes become slashes and doubled ones are merged, and state 3 gives 0004.
    EXPECT_EQ(PuzzleColonne::pinPicture("a\\\\b/", 3), "a/b/0004.png");
}

TEST_F(PuzzleColonneGlTest, TheSolutionHoldsWholeNumbersOnlyTheOthersStayAsTheyWere)
{
    startScript();
    // Each number is the last of the solution.
    struct Case
    {
        const char* number;
        int last;
        bool logged;
    };
    // Digits followed by letters are refused as a whole, while blanks around a number are
    // accepted. A number too large for an int is cut to INT_MAX without a warning, even though no
    // pin can ever reach it.
    const Case cases[] = {
        {"5abc", 9, true}, {"99999999999", INT_MAX, false}, {"-", 9, true}, {"", 9, true}, {" 3 ", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string solution = std::string("3-2-1-0-3-2-1-") + c.number;
        writeScript(solution.c_str());
        // 9 is no state a pin can have, so finding it afterwards proves the entry was left alone
        // and not set to 0.
        for (int& pin : column->solution)
            pin = 9;
        const std::string log = entered([&] { column->enter(); });
        // The seven good numbers are taken even when the last one is refused.
        EXPECT_EQ(column->solution[6], 1);
        EXPECT_EQ(column->solution[7], c.last);
        EXPECT_EQ(log.find("\"solution\" \"" + solution + "\" is not eight states") != std::string::npos, c.logged)
            << log;
        quietly([&] { column->leave(); });
    }
}

TEST_F(PuzzleColonneGlTest, SolvedItStandsTwoSecondsFallsBackOneSecondThenWins)
{
    startScript();
    enter();
    // Three seconds of play before the solution, to be found again in the played time at the end.
    run(3010);
    ASSERT_TRUE(solve());
    EXPECT_EQ(states(), "0-1-2-3-0-1-2-3");
    for (int i = 0; i < PuzzleColonne::kPins; ++i)
        EXPECT_EQ(column->gui.buttonLayout(KaString().format("pin%d", i))->state(), KaButtonLayout::Disabled) << i;
    EXPECT_EQ(column->gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    // A press in the delay does nothing.
    EXPECT_FALSE(turn(1, 1));
    EXPECT_EQ(column->states[1], 1);

    // Times from here are counted from the solving press: 1950 ms is still in the 2 seconds of
    // standing, and the next 60 go past its end.
    run(1950);
    EXPECT_EQ(picture(3), "P/pin0004.png");
    run(60);
    // The fall-back: every pin at its first picture, still no win.
    EXPECT_EQ(states(), "0-0-0-0-0-0-0-0");
    for (int i = 0; i < PuzzleColonne::kPins; ++i)
        EXPECT_EQ(picture(i), "P/pin0001.png") << i;
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(column->isRunning());
    // This makes 2950 ms since the solving press, just before the end of the fall-back second; the
    // win comes between there and 3010 ms.
    run(940);
    EXPECT_EQ(scriptCalls(), "");
    run(60);
    EXPECT_EQ(scriptCalls(), "PuzzleColonneWin;");
    EXPECT_FALSE(column->isRunning());
    // 3010 ms before the solution and 3010 after it make 6 whole seconds: the time spent waiting
    // for the win counts as played.
    EXPECT_EQ(column->playedTime, 6);
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleColonne");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(record->played, 6);
}

TEST_F(PuzzleColonneGlTest, ThePinsStayBetweenVisitsAndOnlyANewGameClearsThem)
{
    startScript();
    enter();
    ASSERT_TRUE(turn(0, 3) && turn(7, 1));
    ASSERT_TRUE(click(column->gui, "quit"));
    EXPECT_EQ(scriptCalls(), "PuzzleColonneExit;");
    enter();
    EXPECT_EQ(states(), "3-0-0-0-0-0-0-1");
    EXPECT_EQ(picture(0), "P/pin0004.png");
    // Coming back after a quit counts as a second try although the pins were kept.
    EXPECT_EQ(timeHandler.tries("PuzzleColonne"), 2);
    quietly([&] { column->leave(); });
    column->reset();
    EXPECT_EQ(states(), "0-0-0-0-0-0-0-0");
    EXPECT_EQ(column->playedTime, 0);
}

TEST_F(PuzzleColonneGlTest, ASolutionOfEightZerosWinsAfterItsFallBack)
{
    startScript();
    writeScript("0-0-0-0-0-0-0-0");
    // Solved as it opens; the fall-back solves it again, the second alarm
    // wins all the same.
    enter();
    EXPECT_EQ(column->gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    run(2010);
    EXPECT_EQ(scriptCalls(), "");
    // The second alarm comes 1 second after the first, 3010 ms in all. If the zeros met in the
    // fall-back were taken for a new solution, the delay of 2 seconds would start over and no win
    // would have come yet.
    run(1000);
    EXPECT_EQ(scriptCalls(), "PuzzleColonneWin;");
    EXPECT_FALSE(column->isRunning());
}

TEST_F(PuzzleColonneGlTest, ALeaveInTheVictoryDelayBringsNoLaterWin)
{
    startScript();
    enter();
    ASSERT_TRUE(solve());
    run(1000);
    // What the in-game screen's unload does.
    quietly([&] { column->leave(); });
    EXPECT_FALSE(column->victoryTimer.alarmArmed);
    run(3000);
    EXPECT_EQ(scriptCalls(), "");
    // The next game's column, opened again, waits for its pins.
    column->reset();
    enter();
    // Longer than the 3 seconds from solution to win, so an alarm left over from the first visit
    // would have shown itself.
    run(4000);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(column->isRunning());
    // Left in the fall-back second: the next visit's first alarm is a
    // delay again, not the win.
    ASSERT_TRUE(solve());
    // 500 ms into the fall-back, with the pins already at 0 and the second alarm pending.
    run(2500);
    quietly([&] { column->leave(); });
    EXPECT_EQ(states(), "0-0-0-0-0-0-0-0");
    enter();
    ASSERT_TRUE(solve());
    // If the phase had survived the leave, this first alarm would already be the win; it has to be
    // the fall-back, with the win a second later.
    run(2010);
    EXPECT_EQ(scriptCalls(), "");
    run(1000);
    EXPECT_EQ(scriptCalls(), "PuzzleColonneWin;");
}

TEST_F(PuzzleColonneGlTest, TheSavedElementHoldsThePlayedTimeFirstThenTheStates)
{
    for (int i = 0; i < PuzzleColonne::kPins; ++i)
        column->states[i] = i % 4;
    column->playedTime = 42;
    TiXmlDocument document;
    column->save(&document);
    // Compared as a whole, so the order of the attributes counts as well as their values.
    EXPECT_EQ(katest::printedXml(document), "<PuzzleColonne playedTime=\"42\" states=\"0-1-2-3-0-1-2-3\" />");

    PuzzleColonne copy(context, timeHandler);
    copy.load(document.FirstChildElement("PuzzleColonne"));
    EXPECT_EQ(copy.playedTime, 42);
    EXPECT_EQ(std::string(copy.statesText().c_str()), "0-1-2-3-0-1-2-3");

    // The next visit draws them.
    startScript();
    // The loaded copy takes the column's place in the layout, so the first one is removed and its
    // pointer cleared.
    destroy(column);
    column = nullptr;
    puzzleLayout.addChild(&copy);
    quietly([&] { copy.enter(); });
    KaSpriteLayout* sprite = copy.gui.spriteLayout("pin3Sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(std::string(sprite->surface->path().c_str()), "P/pin0004.png");
    quietly([&] { copy.leave(); });
    // The copy lives on the stack, so it is left and taken out of the layout before its scope
    // ends.
    puzzleLayout.removeChild(&copy);
}

TEST_F(PuzzleColonneGlTest, ABrokenElementIsLoggedAndTakenIntoRange)
{
    struct Case
    {
        const char* xml;
        int playedTime;
        const char* states;
        const char* log;
    };
    // In the third case 4 to 7 wrap to 0 to 3, -1 wraps to 3, and 2147483647 % 4 is 3; the "x"
    // leaves its pin at the 1 set below. The doubled "-" there is a separator followed by a minus
    // sign. A list that is short or absent leaves the remaining pins alone, while a missing,
    // negative or unreadable time becomes 0.
    const Case cases[] = {
        {"<PuzzleColonne playedTime=\"7\"/>", 7, "1-1-1-1-1-1-1-1", ""},
        {"<PuzzleColonne states=\"3-2\"/>", 0, "3-2-1-1-1-1-1-1", ""},
        {"<PuzzleColonne playedTime=\"-5\" states=\"4-5-6-7--1-2147483647-0-x\"/>", 0, "0-1-2-3-3-3-0-1",
         "pin 4 state -1 is out of 0 to 3: 3"},
        {"<PuzzleColonne playedTime=\"abc\"/>", 0, "1-1-1-1-1-1-1-1", "playedTime \"abc\" is no count of seconds"},
        {"<PuzzleColonne playedTime=\"2147483647\" states=\"\"/>", 2147483647, "1-1-1-1-1-1-1-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Starting values that differ from a new game's zeros, so a pin left untouched can be told
        // from one set to 0.
        for (int i = 0; i < PuzzleColonne::kPins; ++i)
            column->states[i] = 1;
        column->playedTime = 99;
        TiXmlDocument document;
        document.Parse(c.xml);
        const std::string log =
            katest::capturedStdout([&] { column->load(document.FirstChildElement("PuzzleColonne")); });
        EXPECT_EQ(column->playedTime, c.playedTime);
        EXPECT_EQ(states(), c.states);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

} // namespace
