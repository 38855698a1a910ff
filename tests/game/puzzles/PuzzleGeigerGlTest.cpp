// The geiger counter on a window of its own with the test clock: its table
// read between keys and across 360, a single key, the unreduced key of a
// clear; the running mean, the pitch and the knob; the zone alarm, which
// switching off, the knob and stop cancel; the battery line and its end;
// the saved battery; a second start; a bad delay.
#include <algorithm>
#include <cmath>
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PuzzleGlFixture.h"
#include "foundation/KaMathUtil.h"
#include "puzzles/PuzzleGeiger.h"

namespace {

using katest::quietly;

// The argument is a whole line of Lua, newline included, put in ahead of the layouts. An empty
// string leaves the global out altogether, which is how the test of bad delays gets a script
// without one.
std::string geigerScript(const std::string& zoneDelay)
{
    return "soundGeiger = 'Sounds/crackle.ogg'\n"
           "soundBattery = 'noBattery'\n" +
           zoneDelay +
           "KaLayout{name = 'PuzzleGeiger', sizeType = Percent, size = {1, 1},\n"
           "  KaLayout{name = 'needle', sizeType = Percent, size = {0.02, 0.3}},\n"
           "  KaButtonLayout{name = 'onOff', sizeType = Percent, size = {0.1, 0.1}},\n"
           "  KaButtonLayout{name = 'sensibility', sizeType = Percent, size = {0.1, 0.1}},\n"
           "  KaSpriteLayout{name = 'on', visible = false},\n"
           "  KaSpriteLayout{name = 'off'},\n"
           "  KaSpriteLayout{name = 'sensibility0'},\n"
           "  KaSpriteLayout{name = 'sensibility1'},\n"
           "  KaSpriteLayout{name = 'sensibility2'}}\n";
}

// Both functions append their name to the global "calls", so the string shows the order of the
// outcomes as well as a repeated one: two wins read "PuzzleGeigerWin;PuzzleGeigerWin;".
const char* const kOutcomes = "function PuzzleGeigerWin() calls = calls .. 'PuzzleGeigerWin;' end\n"
                              "function PuzzleGeigerExit() calls = calls .. 'PuzzleGeigerExit;' end\n";

// The members are public because the captureless lambdas in one test's case table reach them
// through a reference to this class, which protected access would refuse.
class PuzzleGeigerGlTest : public katest::PuzzleGlFixture
{
public:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A failed ASSERT only returns from the function it stands in, so a failure in the base's
        // SetUp has to be looked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        writeScript("zoneDelay = '300'\n");
        // The battery line needs a text under its name: without one the counter closes at once
        // instead of playing the line and waiting for its end.
        context.texts.entries.pushBack({"noBattery", "No battery.", ""});
        geiger = attach(new PuzzleGeiger(context), &PuzzleGeiger::stop);
        startScript();
        // luaL_dostring gives 0 when the chunk loads and runs, so a mistake in the Lua above fails
        // the set-up and not a later comparison of calls.
        ASSERT_EQ(luaL_dostring(lua.luaState(), kOutcomes), 0);
    }
    void writeScript(const std::string& zoneDelay)
    {
        katest::writeFile(work + "Puzzles/PuzzleGeiger/PuzzleGeiger.lua", geigerScript(zoneDelay));
    }
    // The assertion here ends only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop along with it.
    void enter()
    {
        quietly([&] { geiger->enter(); });
        ASSERT_TRUE(geiger->isRunning());
        // The timers count from the frame after their start.
        run(10);
    }
    bool clickOnOff() { return click(geiger->gui, "onOff"); }
    bool turnKnob() { return click(geiger->gui, "sensibility"); }
    // Up, with the battery, the knob at x1 and switched on over a table
    // reading 10 everywhere.
    void switchOnAtTheTop()
    {
        geiger->battery = true;
        ASSERT_NO_FATAL_FAILURE(enter());
        // This comes after enter(), since a real start empties the table. A single key is enough:
        // it is read at every yaw.
        geiger->addAngleValue(0, 10.0f, true);
        // A start leaves the knob at index 1 (x2), and each turn moves it on by one round the
        // three: 1, 2, 0. Two turns therefore reach x1, the setting at which the zone counts.
        ASSERT_TRUE(turnKnob());
        ASSERT_TRUE(turnKnob());
        ASSERT_EQ(geiger->sensibility, 0);
        ASSERT_TRUE(clickOnOff());
    }
    // The needle's turn about -z, in degrees from 0 to 360.
    float needleDegrees()
    {
        KaILayout* needle = geiger->gui.layout("needle");
        const KaQuaternion q = needle->rotation();
        // A turn by d about -z has z = -sin(d/2) and w = cos(d/2), so twice atan2(-z, w) gives d
        // back. The result runs from -360 to 360, because a quaternion and its negative are the
        // same turn: 315 degrees can come out as 315 or as -45, and adding 360 to a negative one
        // makes both 315.
        float degrees = float(2.0 * std::atan2(-double(q.z), double(q.w)) * 180.0 / 3.14159265358979);
        return degrees < 0.0f ? degrees + 360.0f : degrees;
    }
    // The needle's angle for a reading: 315 to 405, jitter of 2 either way.
    static void expectNeedleFor(int needleAngle, float reading)
    {
        // The ten points of the scale cover 90 degrees, and the fraction is cut off: 0.5 gives
        // 4.5, so 319; 5 gives 360; 10 gives 405. The angle is not wrapped at 360.
        const int centre = int(reading / 10.0f * 90.0f) + 315;
        EXPECT_GE(needleAngle, centre - 2) << reading;
        EXPECT_LE(needleAngle, centre + 2) << reading;
    }
    void lookAt(float yaw) { context.yaw = yaw; }
    // One tick of 20 ms.
    void tick() { run(20); }

    PuzzleGeiger* geiger = nullptr;
};

TEST_F(PuzzleGeigerGlTest, TheTableIsReadBetweenItsKeysAcross360)
{
    struct Case
    {
        const char* table;
        std::initializer_list<std::pair<int, float>> keys;
        float yaw;
        float reading;
    };
    // Yaw 45 lies halfway from 0 to 90 and reads 5. Yaw 300 is 210 degrees past key 90 on the way
    // to key 0 a turn on, so 10 has fallen by 210/270 to about 2.22. Yaw 90.4 is cut to 90, the
    // key itself.
    const Case cases[] = {
        {"0, 90", {{0, 0.0f}, {90, 10.0f}}, 45.0f, 5.0f},
        // Between 90 and 0 the long way round: 210 of 270 degrees.
        {"0, 90", {{0, 0.0f}, {90, 10.0f}}, 300.0f, 10.0f * (1.0f - 210.0f / 270.0f)},
        {"0, 90", {{0, 0.0f}, {90, 10.0f}}, 90.4f, 10.0f},
        // Truncated toward zero, then a turn on: -10.7 reads 350.
        {"350, 10", {{350, 4.0f}, {10, 8.0f}}, -10.7f, 4.0f},
        {"350, 10", {{350, 4.0f}, {10, 8.0f}}, 0.0f, 6.0f},
        // -359.5 reads key 1, 11 of the 20 degrees on.
        {"350, 10", {{350, 4.0f}, {10, 8.0f}}, -359.5f, 6.2f},
        // One key reads the same at every yaw, never a division of 0 by 0.
        {"200", {{200, 3.5f}}, 10.0f, 3.5f},
        {"200", {{200, 3.5f}}, 200.0f, 3.5f},
        {"200", {{200, 3.5f}}, -90.0f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " at " + std::to_string(c.yaw));
        // Adding with false keeps the keys already there, so each case has to empty the table
        // first.
        geiger->angleValues.clear();
        for (const auto& key : c.keys)
            geiger->addAngleValue(key.first, key.second, false);
        const float reading = geiger->valueAtAngle(c.yaw);
        EXPECT_NEAR(reading, c.reading, 1e-4f);
    }
    geiger->angleValues.clear();
    // An empty table has no key to read from and gives 0.
    EXPECT_EQ(geiger->valueAtAngle(120.0f), 0.0f);
}

TEST_F(PuzzleGeigerGlTest, AClearKeepsItsKeyUnreducedAndOtherKeysTakeTheirTurn)
{
    // Without a clear the key is brought into one turn: -90 becomes 270 and replaces the 5 stored
    // there, and 450 becomes 90. Three calls leave two keys.
    geiger->addAngleValue(270, 5.0f, false);
    geiger->addAngleValue(-90, 6.0f, false);
    geiger->addAngleValue(450, 7.0f, false);
    ASSERT_EQ(geiger->angleValues.size(), 2u);
    EXPECT_EQ(geiger->angleValues[270], 6.0f);
    EXPECT_EQ(geiger->angleValues[90], 7.0f);

    geiger->addAngleValue(360, 2.0f, true);
    ASSERT_EQ(geiger->angleValues.size(), 1u);
    EXPECT_EQ(geiger->angleValues.begin()->first, 360);
    // The key 360 is read by no yaw directly, but bounds the others.
    geiger->addAngleValue(180, 4.0f, false);
    // Yaw 270 is halfway from key 180 (4) to key 360 (2). Yaw 90 is halfway from key 360, taken as
    // 0, to key 180. Both read 3.
    EXPECT_NEAR(geiger->valueAtAngle(270.0f), 3.0f, 1e-5f);
    EXPECT_NEAR(geiger->valueAtAngle(90.0f), 3.0f, 1e-5f);

    // Keys a whole turn apart leave no span between them: the lower one's
    // reading, never 0 divided by 0.
    geiger->addAngleValue(-360, 4.0f, true);
    geiger->addAngleValue(0, 8.0f, false);
    // The 8 belongs to key 0, not to key -360, which holds 4. A yaw that is no number gets the
    // same answer.
    EXPECT_EQ(geiger->valueAtAngle(10.0f), 8.0f);
    EXPECT_EQ(geiger->valueAtAngle(std::nanf("")), 8.0f);

    // A reading that is no number is none.
    const std::string log = katest::capturedStdout([&] { geiger->addAngleValue(10, std::nanf(""), false); });
    EXPECT_NE(log.find("[PuzzleGeiger] addAngleValue - the reading at 10 is no number: 0\n"), std::string::npos);
    EXPECT_EQ(geiger->angleValues[10], 0.0f);
}

TEST_F(PuzzleGeigerGlTest, EachStartShowsTheKnobAtX2AndItCyclesBackToX1)
{
    ASSERT_NO_FATAL_FAILURE(enter());
    EXPECT_EQ(geiger->name(), "PuzzleGeiger");
    // The first entry is the state after the start, checked before any turn; the other three each
    // follow one turn.
    const int expected[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            ASSERT_TRUE(turnKnob());
        }
        EXPECT_EQ(geiger->sensibility, expected[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shows(geiger->gui, ("sensibility" + std::to_string(k)).c_str()), k == expected[i]) << k;
    }
    const float factors[] = {1.0f, 2.0f, 10.0f};
    for (int k = 0; k < 3; ++k) {
        // Setting the index directly checks the factor alone; the knob's sprites are not looked at
        // here.
        geiger->sensibility = k;
        EXPECT_EQ(geiger->sensibilityFactor(), factors[k]);
    }
    // The next start sets the knob back at x2; the needle rests at 315.
    geiger->stop();
    ASSERT_NO_FATAL_FAILURE(enter());
    EXPECT_EQ(geiger->sensibility, 1);
    EXPECT_EQ(geiger->needleAngle, 315);
    EXPECT_NEAR(needleDegrees(), 315.0f, 0.01f);
}

TEST_F(PuzzleGeigerGlTest, TheMeanClimbsHalfAPointATickAndReachesTheZoneAtTheTwentiethTick)
{
    ASSERT_NO_FATAL_FAILURE(switchOnAtTheTop());
    // Nothing before the first tick.
    EXPECT_EQ(geiger->mean, 0.0f);
    for (int t = 1; t <= 20; ++t) {
        SCOPED_TRACE(t);
        tick();
        // After t ticks over a reading of 10 the mean is 10 * t / 20, so readings not yet taken
        // weigh as 0. Only the twentieth tick brings it to 10, and with it the zone.
        EXPECT_FLOAT_EQ(geiger->mean, 0.5f * float(t));
        EXPECT_EQ(geiger->inZone, t == 20);
        expectNeedleFor(geiger->needleAngle, 0.5f * float(t));
        // needleAngle goes past 360 while needleDegrees() stays within one turn: 405 against 45
        // differ by 360, which fmod makes 0. Taking the smaller of off and 360 - off also accepts
        // a difference just short of a whole turn.
        const float off = std::fmod(std::fabs(needleDegrees() - float(geiger->needleAngle)), 360.0f);
        EXPECT_LT(std::min(off, 360.0f - off), 0.01f) << geiger->needleAngle;
    }
    // The needle's full scale, about 405 degrees.
    expectNeedleFor(geiger->needleAngle, 10.0f);
}

TEST_F(PuzzleGeigerGlTest, ThePitchWeakensTheReadingAboveFifteenDegreesAndTheKnobScalesIt)
{
    struct Case
    {
        float pitch;
        int knobTurns;
        float reading;
    };
    // A table reading 2 everywhere, after 20 ticks.
    const Case cases[] = {
        {0.0f, 2, 2.0f},   {-40.0f, 2, 2.0f}, {14.9f, 2, 2.0f}, {52.5f, 2, 1.0f},
        {90.0f, 2, 0.0f},  {0.0f, 0, 4.0f},   {0.0f, 1, 10.0f}, {52.5f, 1, 10.0f},
    };
    geiger->battery = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.knobTurns));
        ASSERT_NO_FATAL_FAILURE(enter());
        geiger->addAngleValue(0, 2.0f, true);
        for (int k = 0; k < c.knobTurns; ++k)
            ASSERT_TRUE(turnKnob());
        context.pitch = c.pitch;
        ASSERT_TRUE(clickOnOff());
        run(400);
        // The mean is 2 in every case, so pitch and knob act on what the needle shows and not on
        // the mean itself.
        EXPECT_NEAR(geiger->mean, 2.0f, 1e-4f);
        expectNeedleFor(geiger->needleAngle, c.reading);
        geiger->stop();
    }
}

TEST_F(PuzzleGeigerGlTest, HoldingTheTopAtX1WinsOnceAfterTheZoneDelayUntilSwitchedOff)
{
    ASSERT_NO_FATAL_FAILURE(switchOnAtTheTop());
    run(400);
    ASSERT_TRUE(geiger->inZone);
    // The zone was reached at the 20th tick, 400 ms after switching on. With a delay of 300 ms,
    // 280 more is too early and 320 is past it.
    run(280);
    EXPECT_EQ(scriptCalls(), "");
    run(40);
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerWin;");
    EXPECT_TRUE(geiger->won);
    // Still at the top: no second win, the overlay stays up.
    run(1000);
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerWin;");
    EXPECT_TRUE(geiger->isRunning());

    // Off and on again: a new stay wins again.
    ASSERT_TRUE(clickOnOff());
    EXPECT_FALSE(geiger->won);
    EXPECT_EQ(geiger->mean, 0.0f);
    EXPECT_EQ(geiger->needleAngle, 315);
    ASSERT_TRUE(clickOnOff());
    // A new stay starts from a mean of 0, so it needs the 400 ms of climbing and the 300 ms of
    // delay over again.
    run(800);
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerWin;PuzzleGeigerWin;");
}

TEST_F(PuzzleGeigerGlTest, NothingWinsWhenTheStayEndsInTheDelay)
{
    struct Case
    {
        const char* how;
        // A plain function pointer is enough because the lambdas capture nothing; the test object
        // comes in as the argument.
        void (*end)(PuzzleGeigerGlTest& test);
    };
    const Case cases[] = {
        {"switched off", [](PuzzleGeigerGlTest& t) { ASSERT_TRUE(t.clickOnOff()); }},
        {"stopped", [](PuzzleGeigerGlTest& t) { t.geiger->stop(); }},
        {"the knob turned", [](PuzzleGeigerGlTest& t) {
             ASSERT_TRUE(t.turnKnob());
             // A turn of the knob or the view is noticed only at the next tick, hence the extra
             // one here. Switching off and stopping leave the zone at once.
             t.tick();
         }},
        {"the view turned away", [](PuzzleGeigerGlTest& t) {
             // The new key reads 0 at yaw 180, and a single such reading pulls the mean below 10,
             // which is enough to leave the zone.
             t.geiger->addAngleValue(180, 0.0f, false);
             t.lookAt(180.0f);
             t.tick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case may have left the view turned and calls recorded, so both are put back
        // before switching on.
        context.yaw = 0.0f;
        lua.setGlobal("calls", "");
        ASSERT_NO_FATAL_FAILURE(switchOnAtTheTop());
        // 400 ms of climbing and then 100 of the 300 ms delay: the alarm is pending when the stay
        // is ended.
        run(500);
        ASSERT_TRUE(geiger->inZone);
        c.end(*this);
        EXPECT_FALSE(geiger->inZone);
        run(1000);
        EXPECT_EQ(scriptCalls(), "");
        quietly([&] { geiger->stop(); });
    }
}

TEST_F(PuzzleGeigerGlTest, TheKnobBackAtX1InTheZoneArmsTheAlarmAtTheNextTick)
{
    ASSERT_NO_FATAL_FAILURE(switchOnAtTheTop());
    ASSERT_TRUE(turnKnob());
    // Long enough for the mean to reach 10 and for the delay to pass, yet at x2 neither the zone
    // nor the alarm comes.
    run(1000);
    EXPECT_FALSE(geiger->inZone);
    EXPECT_EQ(scriptCalls(), "");
    ASSERT_TRUE(turnKnob());
    ASSERT_TRUE(turnKnob());
    tick();
    EXPECT_TRUE(geiger->inZone);
    run(320);
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerWin;");
}

TEST_F(PuzzleGeigerGlTest, WithoutABatteryTheLineSpeaksAndItsEndClosesTheOverlay)
{
    ASSERT_NO_FATAL_FAILURE(enter());
    geiger->addAngleValue(0, 10.0f, true);
    // Drops what the start itself recorded, so that the one call counted below comes from the
    // switch.
    context.calls.clear();
    ASSERT_TRUE(clickOnOff());
    EXPECT_TRUE(shows(geiger->gui, "on"));
    EXPECT_FALSE(shows(geiger->gui, "off"));
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0], "launchDialog noBattery noBattery.ogg 0 [||] 0");
    // No tick runs while the line plays.
    run(500);
    EXPECT_EQ(geiger->mean, 0.0f);
    // Another line's end changes nothing.
    context.lineFinished.call(KaString("other"));
    EXPECT_TRUE(geiger->isRunning());
    EXPECT_EQ(scriptCalls(), "");
    context.lineFinished.call(KaString("noBattery"));
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerExit;");
    EXPECT_FALSE(geiger->isRunning());
    // Closed, it hears no more lines.
    context.lineFinished.call(KaString("noBattery"));
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerExit;");
}

TEST_F(PuzzleGeigerGlTest, ABatteryLineWithoutTextClosesAtOnceInsteadOfWaitingForever)
{
    context.texts.entries.clear();
    ASSERT_NO_FATAL_FAILURE(enter());
    context.calls.clear();
    const std::string log = katest::capturedStdout([&] { ASSERT_TRUE(clickOnOff()); });
    EXPECT_NE(log.find("[PuzzleGeiger] onOnOff - without a battery, the counter finds no text for its "
                       "\"soundBattery\" line: it closes at once\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(context.calls.empty());
    EXPECT_EQ(scriptCalls(), "PuzzleGeigerExit;");
    EXPECT_FALSE(geiger->isRunning());
    // The overlay closed from inside its own button's click; the frames after that have to run
    // through, with nothing more expected of them.
    run(100);
}

TEST_F(PuzzleGeigerGlTest, ASecondStartKeepsTheTableAndStopKeepsTheNeedleState)
{
    geiger->battery = true;
    ASSERT_NO_FATAL_FAILURE(switchOnAtTheTop());
    run(100);
    geiger->addAngleValue(90, 1.0f, false);
    // Entering while already running is no new start: the two keys, the knob at x1 and the mean
    // all stay.
    quietly([&] { geiger->enter(); });
    EXPECT_EQ(geiger->angleValues.size(), 2u);
    EXPECT_EQ(geiger->sensibility, 0);
    const float mean = geiger->mean;
    EXPECT_GT(mean, 0.0f);
    geiger->stop();
    EXPECT_FALSE(geiger->isRunning());
    EXPECT_EQ(geiger->mean, mean);
    // Closed, no tick runs.
    run(100);
    EXPECT_EQ(geiger->mean, mean);
    // A real start empties the table.
    ASSERT_NO_FATAL_FAILURE(enter());
    EXPECT_TRUE(geiger->angleValues.empty());
    EXPECT_EQ(geiger->mean, 0.0f);
}

TEST_F(PuzzleGeigerGlTest, AZoneDelayThatIsNoNumberOfMillisecondsIsTwoSeconds)
{
    // The value has to be a string holding a whole, non-negative number and nothing else: a
    // missing one, a word, a Lua number, a negative and a unit behind the digits are each logged
    // and replaced.
    for (const char* delay :
         {"", "zoneDelay = 'soon'\n", "zoneDelay = 300\n", "zoneDelay = '-5'\n", "zoneDelay = '300ms'\n"}) {
        SCOPED_TRACE(delay);
        writeScript(delay);
        lua.setGlobal("calls", "");
        ASSERT_NO_FATAL_FAILURE(switchOnAtTheTop());
        // The delay is read when the zone is entered, at the 20th tick, so the complaint appears
        // in this stretch. From there 1980 ms is just short of the two seconds and 40 more passes
        // them.
        const std::string log = run(400);
        EXPECT_NE(log.find("[PuzzleGeiger] onTimer - \"zoneDelay\""), std::string::npos) << log;
        run(1980);
        EXPECT_EQ(scriptCalls(), "");
        run(40);
        EXPECT_EQ(scriptCalls(), "PuzzleGeigerWin;");
        // The next case needs a real start, which a call to enter() on a running counter would not
        // be.
        geiger->stop();
    }
}

TEST_F(PuzzleGeigerGlTest, TheBatteryIsSavedAndABadValueLoadsAsNone)
{
    for (bool battery : {true, false}) {
        geiger->battery = battery;
        TiXmlDocument document;
        geiger->save(&document);
        const TiXmlElement* element = document.FirstChildElement("PuzzleGeiger");
        ASSERT_NE(element, nullptr);
        EXPECT_STREQ(element->Attribute("battery"), battery ? "1" : "0");
        // Turned round first, so that the value checked afterwards can only come from load().
        geiger->battery = !battery;
        geiger->load(element);
        EXPECT_EQ(geiger->battery, battery);
    }
    struct Case
    {
        const char* xml;
        bool battery;
        bool logged;
    };
    // Only 1 means a battery. Other numbers, even one too large for an int, and a missing
    // attribute load as none without a word; text that is not wholly a number, such as " 1x" or
    // "yes", is logged too.
    const Case cases[] = {
        {"<PuzzleGeiger battery=\"1\"/>", true, false},     {"<PuzzleGeiger battery=\" 1x\"/>", false, true},
        {"<PuzzleGeiger battery=\"2\"/>", false, false},    {"<PuzzleGeiger battery=\"-1\"/>", false, false},
        {"<PuzzleGeiger battery=\"yes\"/>", false, true},   {"<PuzzleGeiger/>", false, false},
        {"<PuzzleGeiger battery=\"99999999999\"/>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Starting from true shows that load() clears the battery for a bad or missing value and
        // does not just leave the field alone.
        geiger->battery = true;
        TiXmlDocument document;
        document.Parse(c.xml);
        const std::string log = katest::capturedStdout([&] { geiger->load(document.FirstChildElement()); });
        EXPECT_EQ(geiger->battery, c.battery);
        EXPECT_EQ(log.find("[PuzzleGeiger] load - battery") != std::string::npos, c.logged) << log;
    }
}

} // namespace
