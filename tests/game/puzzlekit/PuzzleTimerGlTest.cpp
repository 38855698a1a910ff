// The countdown on a window of its own: a saved running countdown brought
// back (shown under the planks, its gauge, its end), one saved idle, a load
// while one is on screen, a new duration while it counts, two exits, the
// saved element, and durations and seconds left of 0, below 0 and far too
// many.
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "puzzlekit/PuzzleTimer.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// The duration is pasted in as raw Lua, so the caller brings the quotes: "'20'" makes
// TimerDuration a Lua string, while a bare 42 makes it a number.
std::string timerScript(const char* duration)
{
    return std::string("TimerDuration = ") + duration + "\n" +
           "KaLayout{name = 'PuzzleTimer', sizeType = Percent, size = {0.1, 0.4},\n"
           "  KaSpriteLayout{name = 'JaugeFg', sizeType = Percent, size = {1, 1}}}\n";
}

// Both values go in as plain attribute text, which lets a test save something that is no number,
// such as "x".
std::string savedTimer(const char* running, const char* left)
{
    return std::string("<PuzzleTimer><PuzzleEnCours value=\"") + running + "\"/><TimeLeft value=\"" + left +
           "\"/></PuzzleTimer>";
}

class PuzzleTimerGlTest : public katest::PuzzleGlFixture
{
protected:
    PuzzleTimerGlTest() : timer(context) {}

    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here before work is used.
        if (HasFatalFailure())
            return;
        writeScript("'20'");
    }
    void TearDown() override
    {
        // Stopped while the context's layouts still stand: a test may end with the overlay on
        // screen, and the base TearDown() comes after.
        timer.stop();
        PuzzleGlFixture::TearDown();
    }

    void writeScript(const char* duration)
    {
        katest::writeFile(work + "Puzzles/PuzzleTimer/PuzzleTimer.lua", timerScript(duration));
    }
    // Returns what the timer printed while loading, so a test can check the warnings as well as
    // the state. The document dies on return; the element is only good during the call.
    std::string load(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        return katest::capturedStdout([&] { timer.load(document.FirstChildElement("PuzzleTimer")); });
    }
    // The share of the gauge cut from its top, 1 - timeLeft / duration in the values expected
    // below. -1 stands for no gauge, which no real share can equal.
    float cropping()
    {
        KaSpriteLayout* gauge = timer.gui.spriteLayout("JaugeFg");
        return gauge ? gauge->surface->topCropping : -1.0f;
    }
    // The overlay's place among the orientation layout's children: -1
    // before the planks, 0 when it is not there.
    int placeBeforePlanks()
    {
        KaILayout* root = timer.gui.layout("PuzzleTimer");
        KaArray<KaI3DObject2*>& children = context.orientation.children();
        // The bound is written i + 1 < size() so that children[i + 1] exists and an empty list
        // runs no step.
        for (unsigned int i = 0; i + 1 < children.size(); ++i)
            if (children[i] == root)
                return children[i + 1] == &context.planks ? -1 : 1;
        return 0;
    }

    PuzzleTimer timer;
};

TEST_F(PuzzleTimerGlTest, ASavedRunningCountdownComesBackTicksCropsItsGaugeAndEnds)
{
    startScript();
    load(savedTimer("1", "4"));
    ASSERT_TRUE(timer.gui.loaded);
    EXPECT_EQ(placeBeforePlanks(), -1);
    EXPECT_EQ(timer.running, 1);
    EXPECT_EQ(timer.duration, 20);
    EXPECT_EQ(timer.timeLeft, 4);
    // The runs straddle the second by 10 ms on each side: nothing at 990, the first tick by 1010.
    // The later steps keep that 10 ms margin.
    run(990);
    EXPECT_EQ(timer.timeLeft, 4);
    run(20);
    EXPECT_EQ(timer.timeLeft, 3);
    // The gauge measures against the script's 20 seconds, not the 4 saved: 3 left gives 1 - 3 / 20
    // = 0.85.
    EXPECT_FLOAT_EQ(cropping(), 0.85f);
    run(2000);
    EXPECT_EQ(timer.timeLeft, 1);
    EXPECT_FLOAT_EQ(cropping(), 0.95f);
    EXPECT_EQ(scriptCalls(), "");
    run(1000);
    EXPECT_EQ(scriptCalls(), "PuzzleTimerEnd;");
    EXPECT_FALSE(timer.gui.loaded);
    EXPECT_EQ(timer.running, 0);
    EXPECT_TRUE(timer.timer.stopped);
    // Three more seconds show that the end is reported once and the stopped clock stays still.
    run(3000);
    EXPECT_EQ(scriptCalls(), "PuzzleTimerEnd;");
}

TEST_F(PuzzleTimerGlTest, AnIdleSaveShowsNothingAndALoadOnScreenChangesNothing)
{
    load(savedTimer("0", "4"));
    EXPECT_FALSE(timer.gui.loaded);
    EXPECT_EQ(timer.running, 0);
    EXPECT_EQ(timer.timeLeft, 4);
    // Idle, an ended countdown's 0 stays; beyond the countdown is cut.
    struct Case
    {
        const char* value;
        int timeLeft;
    };
    // The upper limit is 10 although the script on disk says 20: an idle load does not read the
    // script, so the default duration holds.
    const Case idle[] = {{"0", 0}, {"-5", 0}, {"2147483647", 10}, {"x", 0}};
    for (const Case& c : idle) {
        SCOPED_TRACE(c.value);
        // Each row starts from 0, so the 10 of the third row cannot pass for a result of the
        // fourth.
        timer.timeLeft = 0;
        const std::string log = load(savedTimer("0", c.value));
        EXPECT_EQ(timer.timeLeft, c.timeLeft);
        // Compares two booleans, so it fails both ways: a warning for the accepted "0", or silence
        // about a value that was changed.
        EXPECT_EQ(log.find("TimeLeft") == std::string::npos, std::string(c.value) == "0") << log;
    }

    load(savedTimer("1", "6"));
    ASSERT_TRUE(timer.gui.loaded);
    run(1010);
    EXPECT_EQ(timer.timeLeft, 5);
    // Both saved values differ from the running state, so taking over either one would show.
    load(savedTimer("0", "12"));
    EXPECT_TRUE(timer.gui.loaded);
    EXPECT_EQ(timer.running, 1);
    EXPECT_EQ(timer.timeLeft, 5);
}

TEST_F(PuzzleTimerGlTest, ANewDurationCountsFromTheNextSecondAndTwoExitsAreOne)
{
    startScript();
    load(savedTimer("1", "4"));
    run(500);
    timer.setDuration(30);
    EXPECT_EQ(timer.timeLeft, 30);
    // The change came 500 ms into a second. Had that second gone on, the tick would fall inside
    // these 990 ms.
    run(990);
    EXPECT_EQ(timer.timeLeft, 30);
    run(20);
    EXPECT_EQ(timer.timeLeft, 29);
    EXPECT_NEAR(cropping(), 1.0f / 30.0f, 1e-6);

    // Idle, a new duration changes no state, and the next start takes the
    // GUI's again.
    timer.stop();
    timer.stop();
    EXPECT_FALSE(timer.gui.loaded);
    EXPECT_EQ(timer.running, 0);
    EXPECT_EQ(placeBeforePlanks(), 0);
    timer.setDuration(7);
    EXPECT_FALSE(timer.gui.loaded);
    run(3000);
    // An idle timer still takes the new duration as its seconds left, but three seconds do not
    // count it down.
    EXPECT_EQ(timer.timeLeft, 7);
    EXPECT_EQ(scriptCalls(), "");
    load(savedTimer("1", "20"));
    EXPECT_EQ(timer.duration, 20);
}

TEST_F(PuzzleTimerGlTest, TheSavedElementHoldsTheRunningFlagThenTheSecondsLeft)
{
    TiXmlDocument document;
    timer.save(&document);
    EXPECT_EQ(katest::printedXml(document),
              "<PuzzleTimer><PuzzleEnCours value=\"0\" /><TimeLeft value=\"0\" /></PuzzleTimer>");
    load(savedTimer("1", "9"));
    // One tick first, so the saved 8 must be the current count and not the 9 that was loaded.
    run(1010);
    TiXmlDocument again;
    timer.save(&again);
    EXPECT_EQ(katest::printedXml(again),
              "<PuzzleTimer><PuzzleEnCours value=\"1\" /><TimeLeft value=\"8\" /></PuzzleTimer>");
}

TEST_F(PuzzleTimerGlTest, DurationsAndSecondsLeftOfZeroBelowZeroOrFarTooManyStillEnd)
{
    struct Case
    {
        const char* value;
        // "TimerDuration", then the duration a script sets, then the saved
        // seconds left.
        int guiDuration;
        int scriptDuration;
        int timeLeft;
        const char* log;
    };
    // One text serves as the script's duration, the saved seconds and, through atoi, the duration
    // set later. A running "0" is raised to 1 so that it can end, while "x" gives the full 10. A
    // scriptDuration of 20 marks a refused value; atoi makes "x" a 0. The empty log of the third
    // row matches anything.
    const Case cases[] = {
        {"0", 10, 20, 1, "TimeLeft \"0\" is not within 1 to 10: 1"},
        {"-5", 10, 20, 1, "TimerDuration -5 is below one second: 10"},
        {"2147483647", 2147483647, 2147483647, 2147483647, ""},
        {"x", 10, 20, 10, "TimeLeft \"x\" is not within 1 to 10: 10"},
    };
    startScript();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeScript((std::string("'") + c.value + "'").c_str());
        std::string log = load(savedTimer("1", c.value));
        ASSERT_TRUE(timer.gui.loaded);
        EXPECT_EQ(timer.duration, c.guiDuration);
        EXPECT_EQ(timer.timeLeft, c.timeLeft);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;

        // A known value to fall back on, so that a refusal shows as "stays 20".
        timer.setDuration(20);
        log = katest::capturedStdout([&] { timer.setDuration(std::atoi(c.value)); });
        EXPECT_EQ(timer.duration, c.scriptDuration);
        if (c.scriptDuration == 20) {
            EXPECT_NE(log.find("the duration stays 20"), std::string::npos) << log;
        }

        // Every countdown reaches its end; the gauge never divides by zero.
        timer.setDuration(2);
        // Two ticks and 10 ms over. The short duration set just before also brings the row with
        // 2147483647 seconds to its end.
        run(2010);
        EXPECT_FALSE(timer.gui.loaded);
        EXPECT_EQ(timer.running, 0);
    }
    EXPECT_EQ(scriptCalls(), "PuzzleTimerEnd;PuzzleTimerEnd;PuzzleTimerEnd;PuzzleTimerEnd;");
}

TEST_F(PuzzleTimerGlTest, ADurationThatIsNoWholeNumberOfSecondsIsTheDefault)
{
    struct Case
    {
        const char* value;
        int duration;
    };
    // Blanks around the number and a plus sign are accepted; a letter after it or a blank inside
    // it gives the default 10. The saved 4 seconds fit either duration, so they stay.
    const Case cases[] = {{"'20s'", 10}, {"'2 0'", 10}, {"' 20 '", 20}, {"'+20'", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeScript(c.value);
        load(savedTimer("1", "4"));
        ASSERT_TRUE(timer.gui.loaded);
        EXPECT_EQ(timer.duration, c.duration);
        EXPECT_EQ(timer.timeLeft, 4);
        // A load while the overlay is on screen changes nothing, so without this stop the next
        // row's script would not be read.
        timer.stop();
    }
}

// startScript() is left out on purpose here: the end has no script function to reach and must
// close the overlay all the same.
TEST_F(PuzzleTimerGlTest, WithoutAScriptStateTheEndStillClosesTheOverlay)
{
    writeScript("42");
    load(savedTimer("1", "2"));
    // A Lua number is no text: the default duration.
    EXPECT_EQ(timer.duration, 10);
    run(2010);
    EXPECT_FALSE(timer.gui.loaded);
    EXPECT_EQ(timer.running, 0);
}

} // namespace
