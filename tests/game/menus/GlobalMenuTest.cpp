// The menu background on a test clock, the engine's generator seeded: the
// bolts' first strikes fall in their windows, a bolt that ends strikes
// again 0.9 to 1.1 periods later, a page switch only swaps the logo, and
// leaving stops the storm for good, also in the middle of a strike.
#include <string>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "menus/GlobalMenu.h"
#include "menus/MenuTransition.h"
#include "platform/KaRand.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

// The clock and the alarms count in microseconds, so this is one millisecond and 10 * kMs is a
// frame of 10 ms.
const int64_t kMs = 1000;

// The background is held by pointer so that a test can throw it away and build another one for a
// new seed or script. Without a reset, a further enter works on the same object, which is what a
// page switch does.
class GlobalMenuTest : public katest::FreshUserTest
{
protected:
    void TearDown() override
    {
        // The background goes first, while the context and the transition it refers to are alive;
        // what it queued for deletion is then cleared before the input manager is deleted.
        background.reset();
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        FreshUserTest::TearDown();
    }

    // The background's script, with that line for the period.
    void writeGui(const std::string& period)
    {
        // The period line opens the script; an empty one leaves lightningTimer undefined. The
        // bolts and the flash start hidden, so seeing one means that a strike showed it. The sky
        // moves from x = 0 to x = 1 in 1000 ms along a straight curve, so its x equals the elapsed
        // fraction.
        katest::writeFile(work + "/GUI/GlobalMenu.lua",
                          period + "\n"
                                   "transitionAnimSound = \"Sounds/wipe.ogg\"\n"
                                   "KaButtonLayout{name = \"globalMenu\", clickPassThrough = true,\n"
                                   "  KaLayout{name = \"animatedSky\"},\n"
                                   "  KaSpriteLayout{name = \"animatedSky0\"}, KaSpriteLayout{name = \"animatedSky1\"},\n"
                                   "  KaSpriteLayout{name = \"logoUsual\"}, KaSpriteLayout{name = \"logoSpecial\"},\n"
                                   "  KaSpriteLayout{name = \"lightning0\", visible = false},\n"
                                   "  KaSpriteLayout{name = \"lightning1\", visible = false},\n"
                                   "  KaSpriteLayout{name = \"lightning2\", visible = false},\n"
                                   "  KaSpriteLayout{name = \"flash\", visible = false}}\n"
                                   "KaLayoutPositionLinearAnimation{name = \"animatedSky\", duration = 1000,\n"
                                   "  startValue = {0, 0.5}, endValue = {1, 0.5}, curve = {0, 1}}\n");
    }

    void enter(bool usualLogo = true)
    {
        // An existing background is kept, with its timers and animations; tests that need fresh
        // draws reset it first.
        if (!background)
            background.reset(new GlobalMenu(context, transition));
        quietly([&] { background->enter(usualLogo); });
    }

    KaSpriteLayout* sprite(const char* name) { return background->gui.spriteLayout(name); }
    // False for a widget that is missing as well as for a hidden one.
    bool shows(const char* name) { return sprite(name) && sprite(name)->visible(); }
    KaTimer& timer(int bolt) { return background->lightningTimers[bolt]; }

    // The order of these three matters: the transition refers to the context and the background to
    // both, so they are built in this order and destroyed in reverse.
    RecordingContext context;
    MenuTransition transition{context};
    std::unique_ptr<GlobalMenu> background;
};

TEST_F(GlobalMenuTest, FirstStrikesFallInTheirWindows)
{
    struct Case
    {
        const char* line;
        int64_t period;
    };
    // Without the line in the script the period is 5 seconds; the second case sets 2 seconds.
    const Case cases[] = {{"", 5000000}, {"lightningTimer = \"2000000\"", 2000000}};
    for (const Case& c : cases) {
        writeGui(c.line);
        const int64_t p = c.period;
        // These are the lower ends of the windows, each a fifth of the period wide and centred on
        // 0.5, 1 and 1.5 periods. With p = 2000000 they start at 800000, 1800000 and 2800000 and
        // end 400000 later.
        const int64_t windows[3] = {p / 2 - p / 10, p - p / 10, 3 * p / 2 - p / 10};
        // The lowest offset starts at p, above the largest allowed offset of p / 5, so that the
        // first draw replaces it.
        int64_t lowest = p, highest = 0;
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            SCOPED_TRACE(std::string(c.line) + " seed " + std::to_string(seed));
            // The alarms are drawn during enter, so the seed has to be set before it, and the old
            // background dropped so that enter builds a new one.
            kaSrand(seed);
            background.reset();
            enter();
            EXPECT_EQ(background->lightningPeriod, uint64_t(p));
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(timer(i).alarmArmed);
                const int64_t offset = timer(i).alarmTime - windows[i];
                EXPECT_GE(offset, 0) << i;
                EXPECT_LE(offset, p / 5) << i;
                lowest = std::min(lowest, offset);
                highest = std::max(highest, offset);
            }
        }
        // The draws spread over the window.
        EXPECT_GT(highest - lowest, p / 10);
    }

    // Driven: each bolt shows when its alarm comes, with the flash, and
    // hides a second later; then it strikes again 0.9 to 1.1 periods on.
    kaSrand(11);
    // The script on disk is still that of the last case, so the period is 2 seconds, as p says
    // below.
    background.reset();
    enter();
    const int64_t p = 2000000;
    // -1 marks a strike or an end not seen yet, so only the first of each bolt is recorded even if
    // it strikes again within the loop.
    int64_t struck[3] = {-1, -1, -1}, ended[3] = {-1, -1, -1};
    int64_t nextAlarm[3] = {0, 0, 0};
    // Copied before the clock runs, because a bolt that ends arms its timer with a new alarm time.
    const int64_t alarms[3] = {timer(0).alarmTime, timer(1).alarmTime, timer(2).alarmTime};
    katest::DrivenAnimationClock clock;
    // Five seconds are enough: the last bolt strikes by 3.2 s at the latest and is hidden again
    // about a second later.
    for (int64_t t = 0; t <= 5000 * kMs; t += 10 * kMs) {
        quietly([&] { clock.frame(t); });
        for (int i = 0; i < 3; ++i) {
            const char* name = i == 0 ? "lightning0" : i == 1 ? "lightning1" : "lightning2";
            if (struck[i] < 0 && shows(name)) {
                struck[i] = t;
                EXPECT_TRUE(shows("flash")) << i;
                EXPECT_FALSE(background->flashAnim.timer.stopped) << i;
            }
            if (struck[i] >= 0 && ended[i] < 0 && !shows(name)) {
                ended[i] = t;
                // The alarm time counts from the start of the timer, so subtracting what has
                // already elapsed gives the wait from this frame on.
                nextAlarm[i] = timer(i).alarmTime - int64_t(timer(i).timeElapsed());
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(struck[i], 0);
        // Strikes and ends are only seen on the 10 ms grid of frames, hence the tolerance of two
        // frames here and below.
        EXPECT_NEAR(struck[i], alarms[i], 20 * kMs);
        ASSERT_GE(ended[i], 0);
        EXPECT_NEAR(ended[i] - struck[i], 1000 * kMs, 20 * kMs);
        // The wait may look shorter if the timer was already running when the frame noticed the
        // end, so only the lower bound has slack. With p = 2000000 the range is 1780000 to
        // 2200000.
        EXPECT_GE(nextAlarm[i], p - p / 10 - 20 * kMs);
        EXPECT_LE(nextAlarm[i], p + p / 10);
    }
}

TEST_F(GlobalMenuTest, APageSwitchKeepsSkyAndStormAndOnlySwapsTheLogo)
{
    // With the default period the first bolt cannot strike before 2 s, and the clock below stops
    // at 1.4 s, so no strike changes the alarms that are compared.
    writeGui("");
    katest::writeFile(work + "/Sounds/wipe.ogg", "not played here");
    kaSrand(3);
    enter(true);
    // The wipe's sound comes from the background's script.
    EXPECT_EQ(std::string(transition.sound.filePath().c_str()), "Sounds/wipe.ogg");
    EXPECT_TRUE(shows("logoUsual"));
    EXPECT_FALSE(shows("logoSpecial"));
    EXPECT_EQ(sprite("animatedSky0")->color().a, 125);
    EXPECT_EQ(sprite("animatedSky1")->color().a, 125);
    KaButtonLayout* root = background->gui.buttonLayout("globalMenu");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), static_cast<KaI3DObject2*>(background.get()));
    // Beneath the planks.
    ASSERT_EQ(context.orientation.childCount(), 2);
    EXPECT_EQ(context.orientation.child(0), static_cast<KaI3DObject2*>(background.get()));

    katest::DrivenAnimationClock clock;
    // The sky runs 1 s, then starts over.
    quietly([&] { clock.frame(0); });
    // Its restart counts from the frame after its end.
    for (int64_t t : {1000 * kMs, 1100 * kMs, 1400 * kMs})
        quietly([&] { clock.frame(t); });
    KaLuaGUI::PositionAnimation* sky = background->gui.layoutPositionLinearAnimation("animatedSky");
    ASSERT_TRUE(sky);
    EXPECT_FALSE(sky->timer.stopped);
    const double skyBefore = sky->timer.timeElapsed();
    // The sky ends at 1000 ms and its second run counts from the frame at 1100 ms, so at 1400 ms
    // it has run for 300 ms. That puts the layout at x = 0.3 below.
    EXPECT_NEAR(skyBefore, 300 * kMs, 1);
    KaLayout* skyLayout = dynamic_cast<KaLayout*>(background->gui.layout("animatedSky"));
    ASSERT_TRUE(skyLayout);
    EXPECT_NEAR(skyLayout->userPosition().x, 0.3f, 0.01f);
    int64_t alarms[3];
    for (int i = 0; i < 3; ++i)
        alarms[i] = timer(i).alarmTime;

    // A different path is set so that the check after the second enter can tell a new handover
    // from the old value.
    transition.sound.setFilePath("Sounds/other.ogg");
    enter(false);
    // Handed over again.
    EXPECT_EQ(std::string(transition.sound.filePath().c_str()), "Sounds/wipe.ogg");
    EXPECT_FALSE(shows("logoUsual"));
    EXPECT_TRUE(shows("logoSpecial"));
    EXPECT_EQ(background->gui.spriteLayout("logoUsual"), sprite("logoUsual"));
    // No frame has run in between, so the times must be exactly equal; a restarted animation would
    // have lost its 300 ms.
    EXPECT_EQ(sky->timer.timeElapsed(), skyBefore);
    // Arming the timers again would have drawn new times.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(timer(i).alarmTime, alarms[i]) << i;
    enter(true);
    EXPECT_TRUE(shows("logoUsual"));
    EXPECT_FALSE(shows("logoSpecial"));
}

TEST_F(GlobalMenuTest, LeavingDuringAStrikeArmsNothingAndASecondLeaveIsHarmless)
{
    writeGui("lightningTimer = \"2000000\"");
    kaSrand(5);
    enter();
    katest::DrivenAnimationClock clock;
    int64_t t = 0;
    // Bolt 0 strikes by 1.2 s at the latest with this period, so the bound of 2 s only ends the
    // loop when no strike comes at all.
    while (!shows("lightning0") && t < 2000 * kMs) {
        t += 10 * kMs;
        quietly([&] { clock.frame(t); });
    }
    ASSERT_TRUE(shows("lightning0"));
    // 200 ms into a strike that lasts a second, the bolt's animation is still running when the
    // background is left.
    quietly([&] { clock.frame(t + 200 * kMs); });

    quietly([&] { background->leave(); });
    EXPECT_FALSE(background->gui.loaded);
    // Both halves of the cycle have to stop: an armed alarm would start a strike, and an animation
    // that ran to its end would arm the next alarm.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(timer(i).alarmArmed) << i;
        EXPECT_TRUE(background->lightningAnims[i].timer.stopped) << i;
    }
    EXPECT_TRUE(background->flashAnim.timer.stopped);
    // The layout stays, empty once the widgets are gone, beneath the
    // planks.
    KaObject::deletePendingObjects();
    EXPECT_EQ(context.orientation.child(0), static_cast<KaI3DObject2*>(background.get()));
    EXPECT_EQ(background->childCount(), 0);
    // Nearly ten seconds pass, several times the longest wait of 2.2 s, so anything still running
    // would have had time to arm a timer.
    quietly([&] {
        for (int64_t later = t + 300 * kMs; later < t + 10000 * kMs; later += 100 * kMs)
            clock.frame(later);
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(timer(i).alarmArmed) << i;

    // The second leave finds nothing loaded and must not write a line to the log.
    const std::string again = katest::capturedStdout([&] { background->leave(); });
    EXPECT_TRUE(again.empty()) << again;
    EXPECT_FALSE(background->gui.loaded);

    // The next enter arms all three afresh.
    enter();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(timer(i).alarmArmed) << i;
}

TEST_F(GlobalMenuTest, ABadPeriodIsNamedAndKeepsThePeriod)
{
    struct Case
    {
        const char* line;
        uint64_t period;
        bool logged;
    };
    // Accepted values are quoted whole numbers from 1 to 3600000000, leading zeros included.
    // Signs, spaces, units, exponents and unquoted numbers are refused. 18446744073709551617 is 2
    // to the 64th plus 1, which would wrap round to a valid 1 if overflow went unnoticed.
    const Case cases[] = {
        {"lightningTimer = \"1\"", 1, false},
        {"lightningTimer = \"3600000000\"", 3600000000ull, false},
        {"lightningTimer = \"007000000\"", 7000000, false},
        {"lightningTimer = \"\"", 5000000, false},
        {"lightningTimer = \"-1\"", 5000000, true},
        {"lightningTimer = \"-2000000\"", 5000000, true},
        {"lightningTimer = \"0\"", 5000000, true},
        {"lightningTimer = \"soon\"", 5000000, true},
        {"lightningTimer = \"2000000ms\"", 5000000, true},
        {"lightningTimer = \" 2000000\"", 5000000, true},
        {"lightningTimer = \"2e6\"", 5000000, true},
        {"lightningTimer = \"3600000001\"", 5000000, true},
        {"lightningTimer = \"18446744073709551617\"", 5000000, true},
        {"lightningTimer = \"99999999999999999999999999\"", 5000000, true},
        {"lightningTimer = 2000000", 5000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeGui(c.line);
        // Each case gets a new background, so a refused value is seen to leave the default and not
        // the period of the case before.
        background.reset(new GlobalMenu(context, transition));
        const std::string log = katest::capturedStdout([&] { background->enter(true); });
        EXPECT_EQ(background->lightningPeriod, c.period);
        EXPECT_EQ(log.find("[GlobalMenu] lightningTimer") != std::string::npos, c.logged) << log;
        // A fifth of the period always fits the draw: every alarm lies
        // within its window.
        const uint64_t p = background->lightningPeriod;
        // The third bolt has the latest window. At the longest period it runs from 5040000000 to
        // 5760000000, beyond 32 bits; at a period of 1 both divisions by 5 and 10 give 0 and the
        // alarm must be exactly 1.
        ASSERT_TRUE(timer(2).alarmArmed);
        EXPECT_GE(uint64_t(timer(2).alarmTime), 3 * p / 2 - p / 10);
        EXPECT_LE(uint64_t(timer(2).alarmTime), 3 * p / 2 - p / 10 + p / 5);
    }
}

TEST_F(GlobalMenuTest, MissingWidgetsAreNamedOnceAndTheStormGoesOn)
{
    katest::writeFile(work + "/GUI/GlobalMenu.lua", "KaButtonLayout{name = \"globalMenu\"}\n");
    kaSrand(2);
    background.reset(new GlobalMenu(context, transition));
    const std::string first = katest::capturedStdout([&] { background->enter(true); });
    // The closing quote after animatedSky keeps the message about animatedSky0 from matching in
    // its place.
    for (const char* name : {"animatedSky\"", "animatedSky0", "logoUsual", "lightning0", "transitionAnimSound"})
        EXPECT_NE(first.find(name), std::string::npos) << name << "\n" << first;
    katest::DrivenAnimationClock clock;
    // Strikes without bolts or a flash: each bolt comes round again.
    std::string later;
    // Twelve seconds take in a whole strike of each bolt: with the default period the last one
    // starts by 8 s and lasts one second.
    for (int64_t t = 0; t <= 12000 * kMs; t += 20 * kMs)
        later += katest::capturedStdout([&] { clock.frame(t); });
    // A bolt is either waiting for its alarm or in the middle of a strike; if neither held, its
    // cycle would have broken off.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(timer(i).alarmArmed || !background->lightningAnims[i].timer.stopped) << i;
    // Missing bolts are reported on entering and not again when they strike. The flash is first
    // looked up at a strike, so its message comes here, and equal first and last positions mean
    // that it comes once.
    EXPECT_EQ(later.find("lightning0"), std::string::npos) << later;
    EXPECT_NE(later.find("flash"), std::string::npos) << later;
    EXPECT_EQ(later.find("flash"), later.rfind("flash")) << later;
}

} // namespace
