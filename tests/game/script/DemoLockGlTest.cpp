// The landing door's lock played on the demo as a player plays it, from a
// saved game continued on the landing with none, one or both of the study
// safe's tools in the bag: a click on the door opens the lock over a
// frozen room; only the tools carried show, a remark says what is lacking
// and the skip button is offered only with both. With both, the hook slid
// under the pins of the landing's note and the wrench pulled down five
// times open the door 2 s after the last step, and the hook's tip is drawn
// under the pin it stands at each time; the open door leads to the tower.
// Skipped, the door opens all the same; left by "quit", it stays locked
// and the next visit starts at rest. Under what to do, the lock says the
// pins' order is on the landing, clear of its controls. The warp script's
// globals and the saved game tell what happened.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleCrochetage.h"

namespace {

// The pins from the left as the landing's note gives them (4 2 5 1 3).
const int kPins[] = {3, 1, 4, 0, 2};

class DemoLockGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleCrochetage& lock() { return warp().puzzle<PuzzleCrochetage>(); }

    // A game saved on the landing, the safe open, the tools in the bag.
    static std::string landingSave(const std::vector<const char*>& tools)
    {
        std::string slots;
        for (const char* tool : tools)
            slots += std::string("<Slot><Object id=\"") + tool + "\" /></Slot>";
        return "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n<Inventory><Page>" + slots +
               "</Page></Inventory>\n<WarpName name=\"3D/Landing.wp\" />\n<Orientation x=\"0.000000\" "
               "y=\"0.000000\" />\n<Boolean name=\"safeOpen\" value=\"1\" />\n";
    }
    // The program quit, that game saved, the program started again and
    // the game continued from the main menu.
    void continueOnTheLanding(const std::vector<const char*>& tools)
    {
        ASSERT_NO_FATAL_FAILURE(continueFrom(landingSave(tools), "3D/Landing.wp"));
    }
    // A click on the door, the lock up over it.
    bool openLock() { return player->clickObject("door") && game->step() && lock().isRunning(); }

    KaLayout* widget(const char* name) { return dynamic_cast<KaLayout*>(lock().gui.layout(name)); }
    // The window point at that pixel of the lock's 640 x 360 picture.
    KaVector2s32 onLockPicture(float x, float y) { return player->pointIn(widget("lockBack"), x / 640.0f, y / 360.0f); }
    // Where pin i stands, just under its lower end, where only the hook's
    // tip is drawn when the hook stands at that pin.
    KaVector2s32 underPin(int pin) { return onLockPicture(406.0f + 16.0f * float(pin), 143.0f); }
    // The blued steel of the hook at that window point.
    bool hookDrawnAt(const KaVector2s32& at)
    {
        const uint32_t c = game->pixel(at.x, at.y);
        const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
        return b > 130 && b > r + 50 && b > g + 30;
    }

    // The hook dragged by its handle until its tip stands under the pin.
    void hookUnder(int pin)
    {
        KaLayout* handle = widget("hook");
        ASSERT_NE(handle, nullptr);
        const KaVector2s32 from = player->pointIn(handle, 0.5f, 0.5f);
        const int tip = player->pointIn(widget("hookSprite"), 496.0f / 512.0f, 0.5f).x;
        player->drag(from, KaVector2s32(from.x + underPin(pin).x - tip, from.y));
        ASSERT_TRUE(game->step());
    }
    // The wrench pulled down (back: pushed up) by a third of its handle,
    // then its frames played out.
    void pullWrench(bool back = false)
    {
        KaLayout* handle = widget("tenseur");
        ASSERT_NE(handle, nullptr);
        player->drag(player->pointIn(handle, 0.5f, 0.5f), player->pointIn(handle, 0.5f, back ? 0.17f : 0.83f));
        ASSERT_TRUE(game->run(600000));
    }
    // The lock picked by the note's pins, up to the moment its last step
    // is taken ("quit" then goes grey).
    void pick()
    {
        // The pins hang where the tip is looked for, bright steel.
        for (int pin = 0; pin < 5; ++pin) {
            const KaVector2s32 at = onLockPicture(406.0f + 16.0f * float(pin), 110.0f);
            const uint32_t c = game->pixel(at.x, at.y);
            EXPECT_GT(int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF), 550) << "pin " << pin;
        }
        for (int step = 0; step < 5; ++step) {
            ASSERT_NO_FATAL_FAILURE(hookUnder(kPins[step]));
            // The tip is drawn under that pin and under no other.
            for (int pin = 0; pin < 5; ++pin)
                EXPECT_EQ(hookDrawnAt(underPin(pin)), pin == kPins[step]) << "step " << step << " pin " << pin;
            if (step < 4) {
                ASSERT_NO_FATAL_FAILURE(pullWrench());
            }
        }
        KaLayout* handle = widget("tenseur");
        KaButtonLayout* quit = lock().gui.buttonLayout("quit");
        ASSERT_TRUE(handle && quit);
        player->drag(player->pointIn(handle, 0.5f, 0.5f), player->pointIn(handle, 0.5f, 0.83f));
        ASSERT_TRUE(game->until([&] { return quit->state() == KaButtonLayout::Disabled; }));
    }

    const PuzzleTimeHandler::PuzzleTimeData* record()
    {
        return warp().puzzleTimeHandler.findRecord("PuzzleCrochetage");
    }
    std::string savedRecord()
    {
        const std::string save = (warp().saveAs("0.xml"), game->saveFile("Profile1/0.xml"));
        const size_t at = save.find("<Puzzle name=\"PuzzleCrochetage\"");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("/>", at) + 2 - at);
    }
};

TEST_F(DemoLockGlTest, TheToolsCarriedShowTheirHandlesTheRemarkAndTheSkip)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> tools;
        const char* remark;
    };
    const Case cases[] = {
        {"no tool", {}, "Locked. With a hook and a tension wrench I could pick it."},
        {"the hook", {"hook"}, "One tool is not enough: I need both the hook and the wrench."},
        {"the wrench", {"wrench"}, "One tool is not enough: I need both the hook and the wrench."},
        {"both", {"hook", "wrench"}, nullptr},
    };
    // Casual play: the skip button may show.
    app().options().difficulty = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(continueOnTheLanding(c.tools));
        const size_t before = game->log().size();
        ASSERT_TRUE(openLock());
        // The room frozen under the lock.
        EXPECT_FALSE(warp().inGame);
        bool hook = false, wrench = false;
        for (const char* tool : c.tools)
            (std::string(tool) == "hook" ? hook : wrench) = true;
        EXPECT_EQ(game->shows("hook"), hook);
        EXPECT_EQ(game->shows("hookSprite"), hook);
        EXPECT_EQ(game->shows("tenseur"), wrench);
        EXPECT_EQ(game->shows("tenseurAnim"), wrench);
        ASSERT_TRUE(game->run(500000));
        if (c.remark) {
            EXPECT_TRUE(game->shows("dialog"));
            EXPECT_EQ(dialogText(), c.remark);
        } else {
            EXPECT_EQ(game->log().find("launchNextDialog", before), std::string::npos);
        }
        // The skip's delay is 30 s: offered with both tools only.
        ASSERT_TRUE(game->run(31000000, 100000));
        EXPECT_EQ(game->shows("skip"), c.remark == nullptr);
        ASSERT_TRUE(player->click(widget("quit")));
        ASSERT_TRUE(game->until([] { return !lock().isRunning() && warp().inGame; }));
        EXPECT_NE(game->log().find("[Landing] the door stays locked, left 1 times\n", before), std::string::npos);
    }
}

TEST_F(DemoLockGlTest, TheNotesPinsAndFiveWrenchPullsOpenTheDoorToTheTower)
{
    ASSERT_NO_FATAL_FAILURE(continueOnTheLanding({"hook", "wrench"}));
    ASSERT_TRUE(openLock());
    ASSERT_NO_FATAL_FAILURE(pick());
    EXPECT_EQ(lock().tensionStep, 5);
    for (const char* tool : {"hook", "tenseur"})
        EXPECT_EQ(lock().gui.buttonLayout(tool)->state(), KaButtonLayout::Disabled) << tool;
    // 2 s after the last step.
    ASSERT_TRUE(game->run(1900000));
    EXPECT_TRUE(lock().isRunning());
    EXPECT_FALSE(global("landingDoorOpen"));
    ASSERT_TRUE(game->run(200000));
    EXPECT_FALSE(lock().isRunning());
    EXPECT_NE(game->log().find("[Landing] the lock gives, tries 1\n"), std::string::npos);
    EXPECT_TRUE(global("lockPicked"));
    EXPECT_TRUE(global("landingDoorOpen"));
    EXPECT_TRUE(warp().inGame);
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_EQ(savedRecord(), "<Puzzle name=\"PuzzleCrochetage\" played=\"" + std::to_string(record()->played) +
                                 "\" try=\"1\" skip=\"0\" win=\"1\" />");
    // Its outcome is the warp script's; the lock keeps no element.
    EXPECT_EQ(savedElement("Boolean name=\"landingDoorOpen\""), "<Boolean name=\"landingDoorOpen\" value=\"1\" />");
    EXPECT_EQ(savedElement("PuzzleCrochetage"), "(none)");
    // The open door leads up, and back down.
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(game->until([] { return warp().currentWarpName() == "3D/Tower.wp"; }, 60000000));
    EXPECT_FALSE(lock().isRunning());
    ASSERT_TRUE(game->until([] { return warp().fadeColorAnim.timer.stopped; }, 60000000));
    ASSERT_TRUE(player->clickMarker("3D\\Landing"));
    ASSERT_TRUE(game->until([] { return warp().currentWarpName() == "3D/Landing.wp"; }, 60000000));
}

TEST_F(DemoLockGlTest, SkippedTheDoorOpensAllTheSame)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(continueOnTheLanding({"hook", "wrench"}));
    ASSERT_TRUE(openLock());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !lock().isRunning() && warp().inGame; }));
    EXPECT_NE(game->log().find("[Landing] the lock is skipped\n"), std::string::npos);
    EXPECT_TRUE(global("lockSkipped"));
    EXPECT_TRUE(global("landingDoorOpen"));
    EXPECT_FALSE(global("lockPicked"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_NE(savedRecord().find("try=\"1\" skip=\"1\" win=\"0\""), std::string::npos) << savedRecord();
}

TEST_F(DemoLockGlTest, QuitLeavesTheDoorLockedAndTheNextVisitStartsAtRest)
{
    ASSERT_NO_FATAL_FAILURE(continueOnTheLanding({"hook", "wrench"}));
    ASSERT_TRUE(openLock());
    ASSERT_NO_FATAL_FAILURE(hookUnder(kPins[0]));
    ASSERT_NO_FATAL_FAILURE(pullWrench());
    ASSERT_NO_FATAL_FAILURE(hookUnder(kPins[1]));
    ASSERT_NO_FATAL_FAILURE(pullWrench());
    EXPECT_EQ(lock().tensionStep, 2);
    // Pushed up with the hook under the pin of step 2: one step back.
    ASSERT_NO_FATAL_FAILURE(hookUnder(kPins[2]));
    ASSERT_NO_FATAL_FAILURE(pullWrench(true));
    EXPECT_EQ(lock().tensionStep, 1);
    ASSERT_NO_FATAL_FAILURE(hookUnder(kPins[1]));
    ASSERT_NO_FATAL_FAILURE(pullWrench());
    EXPECT_EQ(lock().tensionStep, 2);
    // Pulled with the hook under another pin: the wrench springs back.
    ASSERT_NO_FATAL_FAILURE(hookUnder(kPins[0]));
    ASSERT_NO_FATAL_FAILURE(pullWrench());
    EXPECT_EQ(lock().tensionStep, 0);
    ASSERT_TRUE(game->run(4000000));
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !lock().isRunning() && warp().inGame; }));
    EXPECT_NE(game->log().find("[Landing] the door stays locked, left 1 times\n"), std::string::npos);
    EXPECT_FALSE(global("landingDoorOpen"));
    ASSERT_NE(record(), nullptr);
    EXPECT_FALSE(record()->won);
    EXPECT_FALSE(record()->skipped);
    const int firstVisit = record()->played;
    EXPECT_GE(firstVisit, 4);
    // Again: at rest, the hook at pin 0, the seconds of this visit alone.
    ASSERT_TRUE(openLock());
    EXPECT_EQ(lock().tensionStep, 0);
    EXPECT_EQ(lock().hookPin, 0);
    EXPECT_TRUE(hookDrawnAt(underPin(0)));
    EXPECT_EQ(record()->tries, 2);
    ASSERT_TRUE(game->run(1000000));
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([] { return !lock().isRunning(); }));
    EXPECT_LT(record()->played, firstVisit);
}

TEST_F(DemoLockGlTest, UnderWhatToDoALineSendsThePlayerToTheLandingsNote)
{
    ASSERT_NO_FATAL_FAILURE(continueOnTheLanding({"hook", "wrench"}));
    ASSERT_TRUE(openLock());
    ASSERT_TRUE(game->run(500000));
    // The line's gold letters, under the three lines of what to do: the
    // ground alone stood there before.
    const KaVector2s32 from = onLockPicture(18.0f, 276.0f), to = onLockPicture(318.0f, 294.0f);
    int gold = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x) {
            const uint32_t c = game->pixel(x, y);
            const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
            if (r > 200 && g > 170 && b < 160 && r - b > 80)
                ++gold;
        }
    EXPECT_GT(gold, 200);
    // Clear of every control, wherever the hook and the wrench stand.
    const katest::ScreenRect line{float(from.x), float(from.y), float(to.x), float(to.y)};
    for (const char* control : {"quit", "hook", "tenseur"})
        EXPECT_FALSE(katest::screenRect(widget(control)).overlaps(line)) << control << " " << line;
    ASSERT_NO_FATAL_FAILURE(hookUnder(4));
    EXPECT_FALSE(katest::screenRect(widget("hook")).overlaps(line)) << line;
}

TEST_F(DemoLockGlTest, TheStartFunctionRefusesAnArgumentAndOpensNothing)
{
    expectArgumentErrors({{"PuzzleCrochetageStart(1)", "PuzzleCrochetageStart", 1, "number", "(null)"}});
    EXPECT_FALSE(lock().isRunning());
    EXPECT_EQ(record(), nullptr);
    EXPECT_TRUE(warp().inGame);
}

} // namespace
