// The time records' overlay on a window of its own: the skip button by the
// clock and by clicks, the pop-up and its answers, the difficulty option,
// the arm flag and restartSkipDelay, disableSkip, the play clock past 2^32
// microseconds, the counts on the records, and a GUI script that lacks its
// widgets.
#include <climits>
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PuzzleGlFixture.h"

namespace {

using katest::quietly;

// Counts the skip signals it receives, so a test can tell one confirmed skip from none or from
// two.
struct Skips
{
    bool onSkip()
    {
        ++count;
        return false;
    }
    int count = 0;
};

// Puts the time handler straight under puzzleLayout with no puzzle around it. The tests play the
// puzzle's part: they call start and leave themselves and listen for the skip signal.
class PuzzleTimeHandlerGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        puzzleLayout.addChild(&timeHandler);
        timeHandler.skipSignal.add(&skips, &Skips::onSkip);
    }
    void TearDown() override
    {
        // skips belongs to this class and is destroyed before the base fixture, so the signal has
        // to let go of it here. The steps undo SetUp in reverse order.
        timeHandler.skipSignal.remove(&skips, &Skips::onSkip);
        puzzleLayout.removeChild(&timeHandler);
        PuzzleGlFixture::TearDown();
    }

    // previous is the seconds played before this visit and delay the seconds until the skip button
    // comes. With arm false the button waits for restartSkipDelay.
    void start(const char* name, int previous, int delay, bool arm)
    {
        quietly([&] { timeHandler.start(name, previous, delay, arm); });
    }
    bool skipShown() { return shows(timeHandler.gui, "skip"); }
    bool popupShown() { return shows(timeHandler.gui, "popup"); }
    // Clicks a button of the overlay by name, the pop-up's "yes" and "no" as well as "skip". True
    // does not mean that the overlay acted on the click: one made during a slide returns true and
    // changes nothing.
    bool clickSkip(const char* name) { return click(timeHandler.gui, name); }

    Skips skips;
};

// skipState as followed here: 0 until the first slide in has ended, 2 while the button is out, 1
// while it is drawn back to its tab. A click at 1 brings it out, and a click at 2 opens the
// pop-up.
TEST_F(PuzzleTimeHandlerGlTest, TheSkipButtonSlidesInRetractsComesOutAndAsksBeforeItSkips)
{
    start("PuzzleA", 0, 5, true);
    EXPECT_TRUE(timeHandler.overlayShown);
    EXPECT_TRUE(timeHandler.visible());
    // run counts in milliseconds, the delay in seconds: 4990 stops 10 ms short of the 5 s alarm,
    // and the 20 after it go past, to 5010.
    run(4990);
    EXPECT_FALSE(skipShown());
    EXPECT_FALSE(popupShown());

    // The alarm: shown and sliding in; out 100 ms later.
    const std::string log = run(20);
    EXPECT_NE(log.find("[PuzzleTimeHandler] onTimer - show skip button\n"), std::string::npos) << log;
    EXPECT_TRUE(skipShown());
    EXPECT_TRUE(slideRunning("skipDownFull"));
    // A click while a slide runs is ignored.
    ASSERT_TRUE(clickSkip("skip"));
    EXPECT_EQ(timeHandler.skipState, 0);
    // The state changes at the end of a slide, not at its start, so the 100 ms slide gets 110 ms
    // to finish.
    run(110);
    EXPECT_EQ(timeHandler.skipState, 2);
    // The slide moved the skip button, whatever the script named.
    EXPECT_NEAR(timeHandler.gui.layout("skip")->userPosition().x, 0.9f, 0.001f);

    // Out for 2 s, then back to its tab.
    run(1950);
    // Roughly 10 ms of the run before came after the slide's end, so the button has been out for
    // about 1960 ms here. The next 60 ms take it past its 2 s.
    EXPECT_EQ(timeHandler.skipState, 2);
    run(60);
    EXPECT_TRUE(slideRunning("skipUp"));
    run(110);
    EXPECT_EQ(timeHandler.skipState, 1);

    // A click brings it out again, a second one opens the pop-up, which
    // stays until answered.
    ASSERT_TRUE(clickSkip("skip"));
    EXPECT_TRUE(slideRunning("skipDown"));
    run(110);
    EXPECT_EQ(timeHandler.skipState, 2);
    ASSERT_TRUE(clickSkip("skip"));
    EXPECT_TRUE(popupShown());
    // Longer than the 2 s after which the button went back before: an open pop-up holds it out.
    run(3000);
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(timeHandler.skipState, 2);

    // "no": hidden, back to the tab.
    ASSERT_TRUE(clickSkip("no"));
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(slideRunning("skipUp"));
    run(110);
    EXPECT_EQ(timeHandler.skipState, 1);
    EXPECT_EQ(skips.count, 0);

    // Out, asked, "yes": the skip signal.
    ASSERT_TRUE(clickSkip("skip"));
    // This wait is needed: during the slide the next click on "skip" would be ignored and no
    // pop-up would open for "yes".
    run(110);
    ASSERT_TRUE(clickSkip("skip"));
    ASSERT_TRUE(clickSkip("yes"));
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(skips.count, 1);

    // Leaving stops both timers and unloads the GUI, so no alarm is left running for a closed
    // overlay.
    quietly([&] { timeHandler.leave(); });
    EXPECT_FALSE(timeHandler.overlayShown);
    EXPECT_FALSE(timeHandler.visible());
    EXPECT_FALSE(timeHandler.gui.loaded);
    EXPECT_TRUE(timeHandler.skipTimer.stopped);
    EXPECT_TRUE(timeHandler.popupTimer.stopped);
}

TEST_F(PuzzleTimeHandlerGlTest, TheButtonShowsOnlyWithADelayOutsideTheDifficultyOptionWhenArmed)
{
    struct Case
    {
        const char* what;
        int delay;
        bool difficulty;
        bool arm;
        bool shown;
    };
    // The first case is the one that shows the button. The others each change one value of it, so
    // a failure points at that one condition.
    const Case cases[] = {{"casual, armed", 5, false, true, true},    {"no delay", 0, false, true, false},
                          {"negative delay", -5, false, true, false}, {"difficulty", 5, true, true, false},
                          {"not armed", 5, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.gameOptions.difficulty = c.difficulty;
        start("PuzzleA", 0, c.delay, c.arm);
        // 100 ms past the 5 s delay, enough for the alarm to have shown the button if it was
        // armed.
        run(5100);
        EXPECT_EQ(skipShown(), c.shown);
        quietly([&] { timeHandler.leave(); });
    }
}

TEST_F(PuzzleTimeHandlerGlTest, RestartSkipDelayArmsTheButtonAgainOnlyWhileAPuzzleRunsInCasualPlay)
{
    // Nothing while no puzzle runs.
    timeHandler.skipDelay = 5;
    // The delay is set by hand first, so that a missing delay cannot be the reason why nothing is
    // armed here: no puzzle is running.
    timeHandler.restartSkipDelay();
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);

    start("PuzzleA", 0, 5, false);
    run(6000);
    EXPECT_FALSE(skipShown());
    // The delay counts from this call, not from the start 6 s earlier: still hidden after 4990 ms,
    // shown after 5010.
    timeHandler.restartSkipDelay();
    run(4990);
    EXPECT_FALSE(skipShown());
    run(20);
    EXPECT_TRUE(skipShown());
    // Long enough for the slide in to end, and well short of the 2 s after which the button would
    // go back and the state would be 1.
    run(200);
    EXPECT_EQ(timeHandler.skipState, 2);

    // Again from now: hidden, state 0, the delay counted anew.
    timeHandler.restartSkipDelay();
    EXPECT_FALSE(skipShown());
    EXPECT_EQ(timeHandler.skipState, 0);
    run(4990);
    EXPECT_FALSE(skipShown());
    run(20);
    EXPECT_TRUE(skipShown());

    // Under the difficulty option it arms nothing.
    quietly([&] { timeHandler.leave(); });
    context.gameOptions.difficulty = true;
    start("PuzzleA", 0, 5, false);
    timeHandler.restartSkipDelay();
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
}

TEST_F(PuzzleTimeHandlerGlTest, DisableSkipClearsTheAlarmAndDisablesTheButtonWhileTheClockRunsOn)
{
    // Without an overlay only the alarm goes.
    timeHandler.skipTimer.start();
    timeHandler.skipTimer.setAlarm(1000);
    timeHandler.disableSkip();
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
    // Stopped again so that the timer started by hand does not run on into the visit below.
    timeHandler.skipTimer.stop();

    start("PuzzleA", 7, 5, true);
    // The first frame after a start counts no time.
    run(3010);
    timeHandler.disableSkip();
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    run(2000);
    int total = 0;
    const std::string log = katest::capturedStdout([&] { total = timeHandler.getTotalTime("PuzzleA"); });
    // 3010 and 2000 ms, less the first frame that counts nothing, make 5 whole seconds, and the 7
    // from before bring the total to 12.
    EXPECT_EQ(total, 12);
    EXPECT_EQ(log, "[PuzzleTimeHandler] getTotalTime: 7 + 5\n");
    // getTotalTime does more than answer: it also stores the total in the puzzle's record.
    EXPECT_EQ(timeHandler.findRecord("PuzzleA")->played, 12);
    // Disabled at 3 s, before the 5 s alarm was due. These further 5 s go well past that time, and
    // the button still stays away.
    run(5000);
    EXPECT_FALSE(skipShown());
}

TEST_F(PuzzleTimeHandlerGlTest, StartsCountTriesAndEachVisitsClockStartsFromNothing)
{
    for (int i = 0; i < 3; ++i) {
        start("PuzzleA", 0, 0, true);
        run(1010);
        quietly([&] { timeHandler.getTotalTime("PuzzleA"); });
        quietly([&] { timeHandler.leave(); });
    }
    const PuzzleTimeHandler::PuzzleTimeData* a = timeHandler.findRecord("PuzzleA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tries, 3);
    // Three visits of one second leave 1, not 3: the record is overwritten with the previous
    // seconds plus this visit's, and previous was 0 each time. A caller that wants a running sum
    // has to pass the earlier total in.
    EXPECT_EQ(a->played, 1);
    EXPECT_FALSE(a->won);
    EXPECT_FALSE(a->skipped);

    start("PuzzleB", 40, 0, true);
    EXPECT_EQ(timeHandler.startSecond, 0);
    EXPECT_EQ(timeHandler.previousSeconds, 40);
    EXPECT_EQ(timeHandler.currentPuzzle, "PuzzleB");
    EXPECT_EQ(timeHandler.tries("PuzzleB"), 1);
    // Asking for the tries of an unknown name gives 0 and adds no record, as the size checked next
    // confirms.
    EXPECT_EQ(timeHandler.tries("PuzzleC"), 0);
    ASSERT_EQ(timeHandler.records.size(), 2u);
    EXPECT_EQ(timeHandler.records[1].name, "PuzzleB");
}

TEST_F(PuzzleTimeHandlerGlTest, AVisitLongerThanTwoToTheThirtyTwoMicrosecondsGoesOnCounting)
{
    start("PuzzleA", 0, 0, true);
    // Uses up the first frame, which counts no time, so that the jump below is counted in full.
    run(10);
    // 5000 s: past 4294.967296 s, where a 32-bit microsecond count wraps.
    jump(5000LL * 1000000);
    int total = 0;
    quietly([&] { total = timeHandler.getTotalTime("PuzzleA"); });
    // A count wrapped at 2^32 microseconds would have lost 4294.967296 s and given 705.
    EXPECT_EQ(total, 5000);
    // Seconds that pass the record's range stay at its largest.
    start("PuzzleA", INT_MAX - 10, 0, true);
    // INT_MAX - 10 plus 20 would be 10 past the top of an int, so the sum has to be held before it
    // overflows.
    jump(20LL * 1000000);
    quietly([&] { total = timeHandler.getTotalTime("PuzzleA"); });
    EXPECT_EQ(total, INT_MAX);
}

TEST_F(PuzzleTimeHandlerGlTest, ASavedCountOfTriesAtItsTopStaysThereAsTheSecondsDo)
{
    struct Case
    {
        const char* tries;
        int after;
    };
    // A count at the top stays there, one below it reaches the top and stops, and a number too
    // large for an int is read as INT_MAX. The 6 shows ordinary counting: 7 after one start, 8
    // after two.
    const Case cases[] = {{"2147483647", INT_MAX}, {"2147483646", INT_MAX}, {"99999999999", INT_MAX}, {"6", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tries);
        TiXmlDocument saved;
        saved.Parse((std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzleA\" played=\"2147483647\" try=\"") + c.tries +
                     "\" skip=\"0\" win=\"0\"/></PuzzleTimeHandler>")
                        .c_str());
        // Loading replaces the records held, so no count is carried over from the case before.
        quietly([&] { timeHandler.load(saved.FirstChildElement("PuzzleTimeHandler")); });
        start("PuzzleA", INT_MAX, 0, true);
        EXPECT_EQ(timeHandler.tries("PuzzleA"), c.after);
        // A second start without a leave between them counts as another try.
        start("PuzzleA", INT_MAX, 0, true);
        EXPECT_EQ(timeHandler.tries("PuzzleA"), c.after == INT_MAX ? INT_MAX : c.after + 1);
        int total = 0;
        jump(3LL * 1000000);
        quietly([&] { total = timeHandler.getTotalTime("PuzzleA"); });
        EXPECT_EQ(total, INT_MAX);
        quietly([&] { timeHandler.leave(); });
    }
}

TEST_F(PuzzleTimeHandlerGlTest, AScriptWithoutItsWidgetsIsLoggedAndTheVisitGoesOn)
{
    katest::writeFile(work + "Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua",
                      "KaLayout{name = 'somethingElse'}\n");
    // Called without the start helper because the log is needed here.
    const std::string log = katest::capturedStdout([&] { timeHandler.start("PuzzleA", 0, 1, true); });
    EXPECT_NE(log.find("has no layout \"PuzzleTimeHandler\""), std::string::npos) << log;
    EXPECT_NE(log.find("has no layout \"skip\""), std::string::npos) << log;
    // Goes past the 1 s delay. With no skip button to slide in, the state stays 0.
    run(1500);
    EXPECT_EQ(timeHandler.skipState, 0);
    // There are no widgets to click, so the handlers are called directly. All of them have to cope
    // with a GUI that lacks its buttons and pop-up.
    quietly([&] {
        timeHandler.onSkipButton();
        timeHandler.onSkipConfirmed();
        timeHandler.onSkipCancelled();
        timeHandler.disableSkip();
        timeHandler.restartSkipDelay();
    });
    // The one signal comes from the confirmation, which sends it although no pop-up was ever
    // shown.
    EXPECT_EQ(skips.count, 1);
    // The try counts even without the overlay's widgets, since the visit itself goes on.
    EXPECT_EQ(timeHandler.tries("PuzzleA"), 1);
}

} // namespace

namespace {

PuzzleTimeHandler::PuzzleTimeData won(const char* name, int played)
{
    PuzzleTimeHandler::PuzzleTimeData r;
    r.name = name;
    r.played = played;
    r.tries = 1;
    r.won = true;
    return r;
}

TEST(PuzzleTimeHandlerRulesTest, WonInTimeTakesTheShortestFirstOnlyWhenTheRecordsOrderDoesNotFit)
{
    katest::RecordingContext context;
    struct Case
    {
        std::vector<int> played;
        int limit;
        int expected;
    };
    // With 90, 10, 5 and a limit of 20, the first record alone is over, but shortest first gives 5
    // + 10 = 15, so 2. A sum equal to the limit still fits: 30 + 40 + 50 = 120. In the last case 1
    // + INT_MAX must count as over the limit, not wrap below it.
    const Case cases[] = {{{30, 50, 40}, 100, 2}, {{20, 30}, 100, 2},        {{60}, 100, 1},
                          {{160}, 100, 0},        {{30, 40, 50}, 120, 3},    {{90, 10, 5}, 20, 2},
                          {{INT_MAX, INT_MAX, 1}, INT_MAX, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        PuzzleTimeHandler handler(context);
        for (size_t i = 0; i < c.played.size(); ++i)
            handler.records.pushBack(won(std::to_string(i).c_str(), c.played[i]));
        EXPECT_EQ(handler.nbPuzzleWonInTime(c.limit), c.expected);
    }
}

TEST(PuzzleTimeHandlerRulesTest, APuzzleIsWonWithinALimitOfItsPlayedSeconds)
{
    katest::RecordingContext context;
    PuzzleTimeHandler handler(context);
    handler.records.pushBack(won("PuzzleA", 300));
    // Its 10 s would fit the limit of 100 used below, so the cleared flag alone makes it count as
    // not won.
    PuzzleTimeHandler::PuzzleTimeData lost = won("PuzzleB", 10);
    lost.won = false;
    handler.records.pushBack(lost);
    struct Case
    {
        const char* name;
        int limit;
        bool expected;
    };
    // A limit of -1 accepts any time, and a limit is inclusive: 300 s pass at 300 and fail at 299.
    // An unknown name is simply not won.
    const Case cases[] = {{"PuzzleA", -1, true},  {"PuzzleA", 300, true}, {"PuzzleA", 299, false},
                          {"PuzzleB", -1, false}, {"PuzzleB", 100, false}, {"PuzzleC", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        EXPECT_EQ(handler.isPuzzleWon(c.name, c.limit), c.expected);
    }
    // Done after the loop because it changes PuzzleB's result. Winning does not clear the skipped
    // flag, and setWon on an unknown name adds no record.
    handler.setSkipped("PuzzleB");
    handler.setWon("PuzzleB");
    handler.setWon("PuzzleC");
    EXPECT_TRUE(handler.records[1].skipped);
    EXPECT_TRUE(handler.records[1].won);
    EXPECT_EQ(handler.records.size(), 2u);
}

} // namespace
