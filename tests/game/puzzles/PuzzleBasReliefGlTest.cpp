// The bas-relief on a window of its own: the wheels' turns and the two
// cross-swaps, the part pictures by number, one mismatch line per move, the
// win 5 s after a solving move only, a skip that runs the exit first and a
// leave in the delay that never wins, "init" taken by the first visit of a
// game only, the tint under the small-screen platform tag, and the saved
// element written and read, broken ones and wheels of other parts than
// init's included.
#include <climits>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "core/KaCore.h"
#include "puzzles/PuzzleBasRelief.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// Wheel w, slot k sits at place w * 8 + k of this text, so it is also the solved state with the
// three wheels of kSolved joined.
const char* const kCounting = "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24";

// Builds the puzzle's Lua file from three texts for the solution and three for the start, one per
// wheel with the numbers joined by "-". The numbers go in unchecked, so a test can pass broken
// wheels.
std::string reliefScript(const char* solution[3], const char* init[3])
{
    // The double slash in the name is part of the test: the pictures are expected under
    // "Parts/p0001.png", with a single one.
    std::string script = "spriteName = 'Parts//p'\nskipDelay = '5'\n";
    for (int w = 0; w < 3; ++w) {
        script += "solution" + std::to_string(w) + " = '" + solution[w] + "'\n";
        script += "init" + std::to_string(w) + " = '" + init[w] + "'\n";
    }
    // The 24 holders are gathered in a Lua table first. table.unpack has to stay the last entry of
    // the 'parts' layout, since Lua expands a call to its full list of values only in the last
    // place; anywhere else one holder alone would arrive.
    script += "local parts = {}\n"
              "for w = 0, 2 do for k = 0, 7 do\n"
              "  parts[#parts + 1] = KaLayout{name = 'wheel' .. w .. 'Part' .. k .. 'Holder', sizeType = Percent,\n"
              "    size = {0.1, 0.1}, positionType = Percent, position = {0.2 + w * 0.3, 0.5},\n"
              "    KaSpriteLayout{name = 'wheel' .. w .. 'Part' .. k}}\n"
              "end end\n"
              "local function button(name, x)\n"
              "  return KaButtonLayout{name = name, sizeType = Percent, size = {0.05, 0.05},\n"
              "    positionType = Percent, position = {x, 0.9}}\n"
              "end\n"
              "KaButtonLayout{name = 'PuzzleBasRelief', sizeType = Percent, size = {1, 1},\n"
              "  KaLayout{name = 'parts', sizeType = Percent, size = {1, 1}, table.unpack(parts)},\n"
              "  button('wheelButton0', 0.1), button('wheelButton1', 0.2), button('wheelButton2', 0.3),\n"
              "  button('leftButton', 0.4), button('rightButton', 0.5), button('quit', 0.9)}\n";
    return script;
}

const char* kSolved[3] = {"1-2-3-4-5-6-7-8", "9-10-11-12-13-14-15-16", "17-18-19-20-21-22-23-24"};
// Three moves from the solution: wheel 0 turned, the right swap, wheel 1
// turned.
const char* kScrambled[3] = {"2-3-9-5-6-7-8-1", "10-11-12-13-14-15-16-4", "17-18-19-20-21-22-23-24"};
// kScrambled joined in the form tilesText() gives; change the two together.
const char* const kScrambledTiles = "2-3-9-5-6-7-8-1-10-11-12-13-14-15-16-4-17-18-19-20-21-22-23-24";

// Holds one puzzle whose script is read on entry. A test writes its script, enters, presses
// buttons and compares the parts as one text of 24 numbers.
class PuzzleBasReliefGlTest : public katest::PuzzleGlFixture
{
protected:
    // A failed ASSERT in the base SetUp returns from that function only, so the failure is checked
    // again here before the puzzle is made.
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript(kSolved, kSolved);
        relief = make<PuzzleBasRelief>();
    }
    void TearDown() override
    {
        // KaCore is a shared instance: a test that set "iPhone" would otherwise pass its tag on to
        // the next one.
        KaCore::instance()->setTag("platform", "PC");
        PuzzleGlFixture::TearDown();
    }

    // Replaces the script on disk. The new wheels count from the next enter(), so call this before
    // it; "init" also needs a first visit or a reset().
    void writeScript(const char* solution[3], const char* init[3])
    {
        katest::writeFile(work + "Puzzles/PuzzleBasRelief/PuzzleBasRelief.lua", reliefScript(solution, init));
    }
    std::string enter()
    {
        return entered([&] { relief->enter(); });
    }
    std::string tiles() const { return relief->tilesText().c_str(); }
    // Path of the picture that wheel w shows in slot k, or an empty text when the sprite or its
    // surface is missing, so that a comparison fails instead of reading through a null pointer.
    std::string picture(int w, int k)
    {
        KaSpriteLayout* sprite = relief->gui.spriteLayout(KaString().format("wheel%dPart%d", w, k));
        return sprite && sprite->surface ? sprite->surface->path().c_str() : "";
    }
    // A missing button gives false, so the checks that expect a disabled button also fail on a
    // wrong name.
    bool disabled(const char* name)
    {
        KaButtonLayout* b = relief->gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }
    // Clicks a button and returns what was printed meanwhile. A click that fails is reported with
    // the button's name and the test goes on.
    std::string press(const char* name)
    {
        return katest::capturedStdout([&] { EXPECT_TRUE(click(relief->gui, name)) << name; });
    }
    // The mismatch lines of a log (the pictures' loads log too).
    static int mismatches(const std::string& log)
    {
        int n = 0;
        // The search resumes one character after the last hit; starting at the hit itself would
        // find the same line again without end.
        for (size_t at = log.find("[PuzzleBasRelief] onVictory"); at != std::string::npos;
             at = log.find("[PuzzleBasRelief] onVictory", at + 1))
            ++n;
        return n;
    }
    // The moves that bring kScrambled to the solution.
    void solve()
    {
        // Traced from kScrambled: the turn makes wheel 0 1-2-3-9-5-6-7-8, the right swap trades
        // its 9 for the 4 in wheel 1's last slot, and the turn of wheel 1 brings that 9 to the
        // front. Another order would not end in the solution.
        press("wheelButton0");
        press("rightButton");
        press("wheelButton1");
    }

    PuzzleBasRelief* relief = nullptr;
};

TEST_F(PuzzleBasReliefGlTest, AWheelHoldsWholeNumbersOnlyTheOthersStayAsTheyWere)
{
    // Each number is the last of wheel 0's solution.
    struct Case
    {
        const char* number;
        int last;
        bool logged;
    };
    // A number with letters behind it, a lone "-" and an empty one are refused and logged. One too
    // large for an int is held at INT_MAX without a log line, and blanks around a number are
    // accepted.
    const Case cases[] = {
        {"5abc", 99, true}, {"99999999999", INT_MAX, false}, {"-", 99, true}, {"", 99, true}, {" 8 ", 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string wheel = std::string("1-2-3-4-5-6-7-") + c.number;
        const char* solution[3] = {wheel.c_str(), kSolved[1], kSolved[2]};
        writeScript(solution, kSolved);
        // A marker that no script here contains: if it is still there after enter(), the number
        // was refused and the slot left alone. It has to be set again for each case, as the case
        // before may have overwritten it.
        relief->mSolution[0][7] = 99;
        const std::string log = enter();
        // The seventh number is good in every case, so one bad number does not make the rest of
        // its wheel be dropped.
        EXPECT_EQ(relief->mSolution[0][6], 7);
        EXPECT_EQ(relief->mSolution[0][7], c.last);
        EXPECT_EQ(log.find("\"solution0\" \"" + wheel + "\" is not eight parts") != std::string::npos, c.logged)
            << log;
        quietly([&] { relief->leave(); });
    }
}

TEST_F(PuzzleBasReliefGlTest, TheWheelsTurnAndTheCrossSwapsExchangeTheirSlots)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> presses;
        const char* tiles;
    };
    // Eight turns of one slot bring a wheel of eight back to where it began.
    const std::vector<const char*> eight0(8, "wheelButton0");
    const std::vector<const char*> eight1(8, "wheelButton1");
    const std::vector<const char*> eight2(8, "wheelButton2");
    // A turn moves the last part to the front and the others one slot on. In the swap cases "0.3
    // and 1.7" means wheel 0 slot 3 and wheel 1 slot 7, so 4 and 16 change places. A null text
    // stands for a return to kCounting.
    const Case cases[] = {
        {"wheel 0 once", {"wheelButton0"}, "8-1-2-3-4-5-6-7-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24"},
        {"wheel 2 once", {"wheelButton2"}, "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-24-17-18-19-20-21-22-23"},
        {"wheel 0 eight times", eight0, kCounting},
        {"wheel 1 eight times", eight1, kCounting},
        {"wheel 2 eight times", eight2, kCounting},
        {"right: 0.3 and 1.7", {"rightButton"}, "1-2-3-16-5-6-7-8-9-10-11-12-13-14-15-4-17-18-19-20-21-22-23-24"},
        {"left: 0.5 and 2.1", {"leftButton"}, "1-2-3-4-5-18-7-8-9-10-11-12-13-14-15-16-17-6-19-20-21-22-23-24"},
        {"right twice", {"rightButton", "rightButton"}, nullptr},
        {"left twice", {"leftButton", "leftButton"}, nullptr},
    };
    // A solution no case reaches, a mismatch in its last slot.
    const char* solution[3] = {kSolved[0], kSolved[1], "17-18-19-20-21-22-23-0"};
    // With the plain solution, the last press of the cases that return to kCounting would solve
    // the puzzle and leave no differing slot to log. The 0 in the last slot keeps the count at one
    // line for each press.
    writeScript(solution, kSolved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the next enter() take "init" again; without it a case would start from the parts
        // the one before left.
        relief->reset();
        enter();
        ASSERT_EQ(tiles(), kCounting);
        for (const char* name : c.presses) {
            const std::string log = press(name);
            // One line for each move: the first slot that differs.
            EXPECT_EQ(mismatches(log), 1) << log;
        }
        EXPECT_EQ(tiles(), c.tiles ? c.tiles : kCounting);
        quietly([&] { relief->leave(); });
    }
}

TEST_F(PuzzleBasReliefGlTest, EachPartShowsItsNumberedPictureAndAMoveLogsTheFirstMismatch)
{
    // The 0 is a number no part has, so wheel 1 slot 7 differs from the start while the fifteen
    // slots before it match.
    const char* solution[3] = {kSolved[0], "9-10-11-12-13-14-15-0", kSolved[2]};
    writeScript(solution, kSolved);
    enter();
    EXPECT_EQ(picture(0, 0), "Parts/p0001.png");
    EXPECT_EQ(picture(1, 7), "Parts/p0016.png");
    EXPECT_EQ(picture(2, 7), "Parts/p0024.png");
    const std::string log = press("wheelButton2");
    EXPECT_EQ(mismatches(log), 1) << log;
    // The turn has put wheel 2 wrong as well, yet the line names wheel 1: the wheels are compared
    // in order and the first difference is the one logged.
    EXPECT_NE(log.find("[PuzzleBasRelief] onVictory mIndex[1][7] = 16 != mSolution[1][7] = 0\n"), std::string::npos)
        << log;
    // The pictures follow the turn: 24 came round from slot 7 to slot 0 and pushed 17 to slot 1.
    EXPECT_EQ(picture(2, 0), "Parts/p0024.png");
    EXPECT_EQ(picture(2, 1), "Parts/p0017.png");
    // The holders sit 45 degrees apart: slot 2 a quarter turn about -z.
    KaILayout* holder = relief->gui.layout("wheel1Part2Holder");
    ASSERT_NE(holder, nullptr);
    // A quaternion holds the half angle: slot 2 is at 2 * 45 = 90 degrees, so z is -sin 45 and w
    // is cos 45, both 0.7071068 in size.
    EXPECT_NEAR(holder->rotation().z, -0.7071068f, 1e-6f);
    EXPECT_NEAR(holder->rotation().w, 0.7071068f, 1e-6f);
}

TEST_F(PuzzleBasReliefGlTest, OnlyASolvingMoveWinsFiveSecondsLaterAndALeaveOrSkipInTheDelayNever)
{
    startScript();
    // Solved from the start: nothing until a move.
    enter();
    // Longer than the 5 s delay, so a win started by the entry itself would have shown by now.
    run(6000);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_FALSE(disabled("quit"));
    // The first swap breaks the solution and the second restores it, which makes the second a
    // solving move.
    press("leftButton");
    press("leftButton");
    for (const char* name : {"leftButton", "rightButton", "wheelButton0", "wheelButton1", "wheelButton2", "quit"})
        EXPECT_TRUE(disabled(name)) << name;
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
    // 4.9 s and then 0.2 s more enclose the 5 s mark from both sides.
    run(4900);
    EXPECT_EQ(scriptCalls(), "");
    run(200);
    EXPECT_EQ(scriptCalls(), "PuzzleBasReliefWin;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleBasRelief")->won);

    // Won in a visit left, or skipped, during the delay: never.
    writeScript(kSolved, kScrambled);
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        // The calls have to start empty again, since the win above is already recorded and the
        // first round expects none.
        startScript();
        relief->reset();
        enter();
        ASSERT_EQ(tiles(), kScrambledTiles);
        solve();
        ASSERT_EQ(tiles(), kCounting);
        // Stops 2 s into the delay. The 6 s run below then passes the moment, 3 s on, when the win
        // would have come.
        run(2000);
        if (skip)
            timeHandler.skipSignal.call();
        else
            quietly([&] { relief->leave(); });
        run(6000);
        EXPECT_EQ(scriptCalls(), skip ? "PuzzleBasReliefExit;PuzzleBasReliefSkip;" : "");
    }
}

TEST_F(PuzzleBasReliefGlTest, ASkipRunsTheExitThenTheSkipAndQuitTheExitAlone)
{
    startScript();
    writeScript(kSolved, kScrambled);
    enter();
    // A move that does not solve, so that the parts differ from "init" and the second entry can
    // show which of the two it took.
    press("wheelButton2");
    timeHandler.skipSignal.call();
    EXPECT_EQ(scriptCalls(), "PuzzleBasReliefExit;PuzzleBasReliefSkip;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleBasRelief")->skipped);
    EXPECT_FALSE(relief->isRunning());
    enter();
    // The parts as the skip left them.
    EXPECT_EQ(tiles(), "2-3-9-5-6-7-8-1-10-11-12-13-14-15-16-4-24-17-18-19-20-21-22-23");
    ASSERT_TRUE(click(relief->gui, "quit"));
    // The recorded calls add up over both visits: the last Exit is the one "quit" brought, with no
    // Skip after it.
    EXPECT_EQ(scriptCalls(), "PuzzleBasReliefExit;PuzzleBasReliefSkip;PuzzleBasReliefExit;");
}

TEST_F(PuzzleBasReliefGlTest, TheFirstVisitOfAGameTakesInitAndLaterOnesKeepTheParts)
{
    writeScript(kSolved, kScrambled);
    enter();
    EXPECT_FALSE(relief->pendingInit);
    press("wheelButton1");
    const std::string moved = tiles();
    quietly([&] { relief->leave(); });
    enter();
    // Entered again without a reset(), so "init" is not taken a second time.
    EXPECT_EQ(tiles(), moved);
    quietly([&] { relief->leave(); });
    relief->reset();
    EXPECT_TRUE(relief->pendingInit);
    enter();
    EXPECT_EQ(tiles(), kScrambledTiles);
    quietly([&] { relief->leave(); });
    // A wheel of fewer than eight numbers leaves its other slots as they were.
    const char* shortInit[3] = {"5-6", kScrambled[1], kScrambled[2]};
    writeScript(kSolved, shortInit);
    relief->reset();
    enter();
    // Slots 0 and 1 take 5 and 6, while slots 2 to 7 still hold 9-5-6-7-8-1 from the visit before:
    // reset() asks for "init" again but does not clear the parts.
    EXPECT_EQ(tiles(), "5-6-9-5-6-7-8-1-10-11-12-13-14-15-16-4-17-18-19-20-21-22-23-24");
}

TEST_F(PuzzleBasReliefGlTest, TheSmallScreenPlatformTintsEachPartByItsThirdOfTheNumbers)
{
    // Set before enter(), and put back before the second visit below to compare the two.
    KaCore::instance()->setTag("platform", "iPhone");
    // The numbers on both sides of each limit: 1 and 8, 9 and 16, 17 and 24. Beyond them, 25 keeps
    // its colour while 0 is tinted like the first third.
    const char* init[3] = {"1-8-9-16-17-24-25-0", kSolved[1], kSolved[2]};
    writeScript(kSolved, init);
    enter();
    struct Case
    {
        int slot;
        KaColor color;
    };
    const KaColor untouched = KaColor(255, 255, 255, 255);
    const Case cases[] = {{0, KaColor(200, 210, 200, 255)}, {1, KaColor(200, 210, 200, 255)},
                          {2, KaColor(200, 200, 210, 255)}, {3, KaColor(200, 200, 210, 255)},
                          {4, KaColor(210, 200, 200, 255)}, {5, KaColor(210, 200, 200, 255)},
                          {6, untouched},                   {7, KaColor(200, 210, 200, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        KaSpriteLayout* sprite = relief->gui.spriteLayout(KaString().format("wheel0Part%d", c.slot));
        ASSERT_NE(sprite, nullptr);
        const KaColor color = sprite->color();
        EXPECT_EQ(color.r, c.color.r);
        EXPECT_EQ(color.g, c.color.g);
        EXPECT_EQ(color.b, c.color.b);
    }
    quietly([&] { relief->leave(); });
    KaCore::instance()->setTag("platform", "PC");
    relief->reset();
    enter();
    const KaColor color = relief->gui.spriteLayout("wheel0Part0")->color();
    // Green alone tells the two apart: part 1 would have 210 when tinted and has 255 when not.
    EXPECT_EQ(color.g, untouched.g);
}

TEST_F(PuzzleBasReliefGlTest, TheElementSavesTheTwentyFourPartsAndOnlyAFullListIsResumed)
{
    // Number i + 1 goes to wheel i / 8, slot i % 8; for example i = 15 puts 16 in wheel 1, slot 7.
    for (int i = 0; i < 24; ++i)
        relief->mIndex[i / 8][i % 8] = i + 1;
    relief->playedTime = 9;
    TiXmlDocument document;
    relief->save(&document);
    EXPECT_EQ(katest::printedXml(document),
              std::string("<PuzzleBasRelief playedTime=\"9\" tiles=\"") + kCounting + "\" />");

    // What load() leaves in the slots when the list is missing or has not exactly 24 entries.
    const std::string ones = "1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1";
    struct Case
    {
        std::string xml;
        std::string tiles;
        bool resumed;
        bool logged;
    };
    const std::string reversed = "24-23-22-21-20-19-18-17-16-15-14-13-12-11-10-9-8-7-6-5-4-3-2-1";
    // The count decides whether a list is resumed: 23 and 25 entries are refused, while 24 with an
    // unreadable "x" are kept, that slot becoming 1. A missing attribute is refused too, but
    // without a log line.
    const Case cases[] = {
        {"<PuzzleBasRelief playedTime='4' tiles='" + reversed + "'/>", reversed, true, false},
        {"<PuzzleBasRelief tiles='1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23'/>", ones, false,
         true},
        {"<PuzzleBasRelief tiles='" + std::string(kCounting) + "-25'/>", ones, false, true},
        {"<PuzzleBasRelief tiles='7-x-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24'/>",
         "7-1-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24", true, true},
        {"<PuzzleBasRelief playedTime='4'/>", ones, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        relief->reset();
        TiXmlDocument read;
        read.Parse(c.xml.c_str());
        const std::string log = katest::capturedStdout([&] { relief->load(read.FirstChildElement()); });
        EXPECT_EQ(tiles(), c.tiles);
        // A resumed list clears the pending "init", which would otherwise overwrite the loaded
        // parts on the next visit.
        EXPECT_EQ(relief->pendingInit, !c.resumed);
        EXPECT_EQ(!log.empty(), c.logged) << log;
    }
    // The last list was no list: the next visit takes "init".
    writeScript(kSolved, kScrambled);
    enter();
    EXPECT_EQ(tiles(), kScrambledTiles);
}

TEST_F(PuzzleBasReliefGlTest, SavedWheelsOfOtherPartsThanInitsStartFromInitAndAreSolvedAndSavedSound)
{
    startScript();
    writeScript(kSolved, kScrambled);
    struct Case
    {
        std::string tiles;
        bool refused;
    };
    std::string zeros = "0";
    for (int i = 1; i < 24; ++i)
        zeros += "-0";
    // Each part a number, but never wheels that "init" can become.
    const Case cases[] = {
        {zeros, true},
        {"99999-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24", true},
        {"1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-25", true},
        {"1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-2147483647", true},
        {"1-1-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24", true},
        {"24-23-22-21-20-19-18-17-16-15-14-13-12-11-10-9-8-7-6-5-4-3-2-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        relief->reset();
        TiXmlDocument read;
        read.Parse(("<PuzzleBasRelief playedTime='4' tiles='" + c.tiles + "'/>").c_str());
        quietly([&] { relief->load(read.FirstChildElement()); });
        // load() takes any 24 numbers as they are; the comparison with the parts of "init" comes
        // only in enter(), once the script is read.
        ASSERT_EQ(tiles(), c.tiles);
        const std::string log = enter();
        EXPECT_EQ(log.find("[PuzzleBasRelief] enter - tiles \"" + c.tiles +
                           "\" is no rearrangement of the parts of init: the wheels start from init") !=
                      std::string::npos,
                  c.refused)
            << log;
        // The reversed list holds the same 24 parts in another order and stays. The list beginning
        // 1-1 has a second 1 and no 2, so it gives way to "init".
        EXPECT_EQ(tiles(), c.refused ? kScrambledTiles : c.tiles);
        // The kept list is not three moves from the solution, so solve() would not win from it;
        // its case ends here.
        if (!c.refused) {
            quietly([&] { relief->leave(); });
            continue;
        }
        // Every slot shows a part of init's.
        EXPECT_EQ(picture(0, 0), "Parts/p0002.png");
        EXPECT_EQ(picture(1, 7), "Parts/p0004.png");
        // The script is started once for the whole test, so the wins of earlier cases are still in
        // the text and only the addition is checked.
        const std::string calls = scriptCalls();
        solve();
        run(5100);
        EXPECT_EQ(scriptCalls(), calls + "PuzzleBasReliefWin;");
        TiXmlDocument saved;
        relief->save(&saved);
        EXPECT_STREQ(saved.FirstChildElement("PuzzleBasRelief")->Attribute("tiles"), kCounting);
    }
}

} // namespace
