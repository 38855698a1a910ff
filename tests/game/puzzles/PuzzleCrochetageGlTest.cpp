// The lock to pick on a window of its own: the tools shown per tools in the
// bag with the remark and the skip they give; the hook dragged past both
// ends and to the midpoints between pins; the wrench stepped on, back and
// sprung back to rest through its image sequence's frame ranges, one step
// per grab and none while it moves; the victory at step 5 then 2 s; broken
// frame lists committed at once with a log line; each visit from rest.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleCrochetage.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// The hook's handle is 160 x 24 pixels of the 320 x 240 window, centred at
// (160, 72): a pin is 8 pixels of it. The wrench's handle is 32 x 60,
// centred at (256, 144): a tenth of it is 6 pixels. The wrench has twelve
// frames at 10 a second, two per step.
std::string lockScript(const char* solution, const char* frames)
{
    // The values of hook and tenseur are the bag names that SetUp and the tool cases fill in
    // bagCounts, so the two must stay in step. Numbers are passed as quoted strings.
    std::string script = "hook = 'crochet'\ntenseur = 'tenseur'\nSoundNoTool = 'lock.noTool'\n"
                         "SoundOneTool = 'lock.oneTool'\nskipDelay = '5'\n";
    // Both lists go in verbatim between single quotes, so a malformed one such as 0-2-x still
    // makes a valid Lua script and is judged by the lock, not by Lua.
    script += std::string("Solution = '") + solution + "'\nTenseurFrames = '" + frames + "'\n";
    // The hook sprite is placed in fractions of its handle: 0.05 of 160 pixels is the 8 pixels of
    // a pin. The wrench's handle and its animation are separate layouts, so the pointer acts on
    // tenseur while the frames are seen on tenseurAnim.
    script += "KaButtonLayout{name = 'PuzzleCrochetage', sizeType = Percent, size = {1, 1},\n"
              "  KaButtonLayout{name = 'hook', sizeType = Percent, size = {0.5, 0.1}, positionType = Percent,\n"
              "    position = {0.5, 0.3},\n"
              "    KaSpriteLayout{name = 'hookSprite', sizeType = Percent, size = {1, 1}, positionType = Percent,\n"
              "      position = {0, 0}}},\n"
              "  KaButtonLayout{name = 'tenseur', sizeType = Percent, size = {0.1, 0.25}, positionType = Percent,\n"
              "    position = {0.8, 0.6}},\n"
              "  KaSpriteLayout{name = 'tenseurAnim', image = 'S/Wrench.anim', loopCount = 1, sizeType = Percent,\n"
              "    size = {0.2, 0.2}, positionType = Percent, position = {0.5, 0.7}},\n"
              "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {0.05, 0.05}}}\n";
    return script;
}

const int kHookX = 160;
const int kHookY = 72;
const int kWrenchX = 256;
const int kWrenchY = 144;
// Valid frames are 0 to 11. The broken-list cases depend on this count, both in the ranges they
// overstep and in the text "among the 12" they look for.
const int kWrenchFrames = 12;

// The frames the wrench announces, in order.
struct FrameLog
{
    // Reads the frame from the animation itself, so anim has to be set before this is connected to
    // the signal.
    bool onFrame()
    {
        frames.push_back(anim->currentFrame);
        return false;
    }
    KaFrameAnim* anim = nullptr;
    std::vector<int> frames;
};

// Drives the lock as a player would: the pointer goes through the input manager, time passes
// through run(), and the results are read from the lock's fields, its layouts, the captured log
// and the script's calls.
class PuzzleCrochetageGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked for here before anything is built on a half-made fixture.
        if (HasFatalFailure())
            return;
        const katest::Bytes png = katest::patternPng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        // The files run 0000-10.png, 0001.png and so on to 0011.png. The layout gives no frame
        // rate; the 10 stands only in the first file's name.
        for (int i = 0; i < kWrenchFrames; ++i) {
            const std::string name = KaString().format(i == 0 ? "%04d-10.png" : "%04d.png", i).c_str();
            katest::writeFile(work + "S/Wrench.anim/" + name, std::string(png.begin(), png.end()));
        }
        // Six frame marks bound five steps: step n goes from mark n to just before mark n + 1, so
        // the first step shows frames 0 and 1 and the fifth 8 and 9.
        writeScript("3-1-4-0-2", "0-2-4-6-8-10");
        // One of each tool is the starting point, since the tests that drag need both handles
        // shown; the tool cases overwrite these counts.
        context.bagCounts["crochet"] = 1;
        context.bagCounts["tenseur"] = 1;
        lock = make<PuzzleCrochetage>();
        startScript();
        // Each pass has its own o, so each of the three functions appends its own name and a
        // semicolon to calls, the text scriptCalls() is compared with. The functions need calls to
        // be a string by the time they run.
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzleCrochetage' .. o] = function() calls = calls .. 'PuzzleCrochetage' .. o "
                                ".. ';' end\n"
                                "end\n"),
                  0);
    }

    // To be called before enter(). Once the lock has been visited, the broken-list test also calls
    // reset() between writing a new script and entering again.
    void writeScript(const char* solution, const char* frames)
    {
        katest::writeFile(work + "Puzzles/PuzzleCrochetage/PuzzleCrochetage.lua", lockScript(solution, frames));
    }
    std::string enter()
    {
        const std::string log = entered([&] { lock->enter(); });
        // The sprite is looked up after the entry, and the recorder is connected at each visit.
        // The frames shown during the entry itself are therefore not recorded.
        if (KaSpriteLayout* anim = wrench()) {
            frameLog.anim = &anim->surface->frameAnimation;
            frameLog.anim->onFrameChanged.add(&frameLog, &FrameLog::onFrame);
        }
        // The rest frame shown; from now on every frame shown counts.
        run(200);
        frameLog.frames.clear();
        // With -1 as the current frame, the next one shown is a change even when it is the rest
        // frame. The first step is then recorded as 0, 1 instead of 1 alone.
        if (frameLog.anim)
            frameLog.anim->currentFrame = -1;
        return log;
    }
    KaSpriteLayout* wrench() { return lock->gui.spriteLayout("tenseurAnim"); }

    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // The hook pressed on its handle, moved dx pixels in two steps, let go.
    std::string dragHook(int dx)
    {
        // The captured output is returned because the release logs the pin the hook settled on. No
        // time is run: the tests read the pin straight after the release.
        return katest::capturedStdout([&] {
            moveTo(kHookX, kHookY);
            button(true);
            // The halfway point is cut to whole pixels, for example 2 for a dx of 5, but the
            // second move always lands on the full dx, so the rounding doesn't reach the result.
            moveTo(kHookX + dx / 2, kHookY);
            moveTo(kHookX + dx, kHookY);
            button(false);
        });
    }
    // The wrench grabbed, moved dy pixels (down when positive: the lock
    // turns on), let go, then time for its frames.
    std::string dragWrench(int dy)
    {
        // The pointer is put on the handle before the press, so that the press falls on the wrench
        // and not where the last hook drag ended.
        const std::string log = katest::capturedStdout([&] {
            moveTo(kWrenchX, kWrenchY);
            button(true);
            moveTo(kWrenchX, kWrenchY + dy);
            button(false);
        });
        // The longest range these tests play is the four frames of a spring back, 400 ms, so 1500
        // ms sees it finished. The victory test counts on this figure too.
        return log + run(1500);
    }
    // A fraction of the handle's width, pin n being at n * 0.05; -99 means that there is no
    // sprite. hookTo() turns the difference into pixels: from pin 1 to pin 3 it is 0.10 * 160 =
    // 16. Its cast may cut a pixel off, which still snaps to the wanted pin.
    float hookX()
    {
        KaSpriteLayout* sprite = lock->gui.spriteLayout("hookSprite");
        return sprite ? sprite->userPosition().x : -99.0f;
    }
    // The hook on that pin, from wherever it is.
    void hookTo(int pin) { dragHook(int((float(pin) * 0.05f - hookX()) * 160.0f)); }
    // A button that doesn't exist counts as not disabled.
    bool disabled(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* b = gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }

    PuzzleCrochetage* lock = nullptr;
    // The frame signal is given its address, so it has to live longer than the enter() that
    // connects it.
    FrameLog frameLog;
};

TEST_F(PuzzleCrochetageGlTest, TheToolsShowPerToolsCarriedWithTheirRemarkAndTheSkip)
{
    struct Case
    {
        const char* what;
        int hooks;
        int wrenches;
        std::vector<std::string> dialog;
        bool skip;
    };
    // Two wrenches get the same remark as a single hook: what counts is which kinds of tool are
    // carried, not how many pieces. Only the full pair gives the skip and no remark.
    const Case cases[] = {
        {"no tool", 0, 0, {"launchDialog lock.noTool lock.noTool.ogg 0 [||] 0"}, false},
        {"the hook", 1, 0, {"launchDialog lock.oneTool lock.oneTool.ogg 0 [||] 0"}, false},
        {"the wrench, twice", 0, 2, {"launchDialog lock.oneTool lock.oneTool.ogg 0 [||] 0"}, false},
        {"both", 1, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.bagCounts["crochet"] = c.hooks;
        context.bagCounts["tenseur"] = c.wrenches;
        context.calls.clear();
        enter();
        ASSERT_TRUE(lock->isRunning());
        EXPECT_EQ(lock->name(), "PuzzleCrochetage");
        EXPECT_EQ(shows(lock->gui, "hook"), c.hooks != 0);
        EXPECT_EQ(shows(lock->gui, "tenseur"), c.wrenches != 0);
        // The comparison includes the order: the panorama is frozen and the cursor set before any
        // remark is launched.
        std::vector<std::string> expected = {"setInGame 0", "setCursor 2D/arrow6.png"};
        expected.insert(expected.end(), c.dialog.begin(), c.dialog.end());
        std::vector<std::string> calls;
        // Keeps only the three kinds of call in question, so whatever else the context records on
        // entering doesn't matter.
        for (const std::string& call : context.calls)
            for (const char* kind : {"setCursor", "setInGame", "launchDialog"})
                if (call.rfind(kind, 0) == 0)
                    calls.push_back(call);
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(context.inGameFlag);
        // The skip's delay is 5 s; the button comes with its slide.
        run(5300);
        // With the 200 ms spent in enter(), 5.5 s have gone by. Looking sooner would make the
        // cases without a skip pass for lack of time.
        EXPECT_EQ(shows(timeHandler.gui, "skip"), c.skip);
        ASSERT_TRUE(click(lock->gui, "quit"));
        run(10);
        EXPECT_TRUE(context.inGameFlag);
    }
    // One exit per case: the script's record is not cleared between visits, unlike context.calls.
    EXPECT_EQ(scriptCalls(), "PuzzleCrochetageExit;PuzzleCrochetageExit;PuzzleCrochetageExit;PuzzleCrochetageExit;");
}

TEST_F(PuzzleCrochetageGlTest, TheHookStopsAtBothEndsAndSnapsToAPinAsItsArithmeticGives)
{
    enter();
    struct Case
    {
        const char* what;
        // Pixels from the hook on pin 0.
        int dx;
        int pin;
    };
    // 8 pixels a pin; the midpoints fall as single floats give them.
    const Case cases[] = {
        {"past the left end", -50, 0}, {"a pixel left", -1, 0},     {"midpoint 0-1", 4, 0},
        {"just past it", 5, 1},        {"pin 1", 8, 1},            {"midpoint 1-2", 12, 2},
        {"midpoint 2-3", 20, 2},       {"midpoint 3-4", 28, 3},    {"pin 4", 32, 4},
        {"past the right end", 33, 4}, {"far right", 300, 4},      {"just short of 3", 21, 3},
    };
    // The midpoints follow no single direction: 4, 20 and 28 pixels fall to the lower pin but 12
    // rises to pin 2. Reordering the float operations of the snap can therefore flip a case
    // without any real change of rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hookTo(0);
        ASSERT_EQ(lock->hookPin, 0);
        const std::string log = dragHook(c.dx);
        EXPECT_EQ(lock->hookPin, c.pin);
        // The sprite has to sit on the pin itself after the release, not where the pointer left
        // it: 21 pixels are drawn at 0.15, which is 24 pixels.
        EXPECT_FLOAT_EQ(hookX(), float(c.pin) * 0.05f);
        EXPECT_NE(log.find("[PuzzleCrochetage] onHookUp - current pos:" + std::to_string(c.pin)), std::string::npos)
            << log;
        EXPECT_FALSE(lock->hookDragging);
    }
    // Moved without a press, the hook stays.
    const float at = hookX();
    // 24 pixels are three whole pins, so a hook that followed the pointer would plainly show it.
    moveTo(kHookX + 24, kHookY);
    EXPECT_EQ(hookX(), at);
}

TEST_F(PuzzleCrochetageGlTest, TheWrenchStepsOnBackAndSpringsBackThroughItsFrameRanges)
{
    enter();
    struct Case
    {
        const char* what;
        int pin;
        // Window pixels: down (when positive) turns the lock on.
        int dy;
        // Checked before the pull, since the cases form one chain: each begins at the step where
        // the one before ended, and they can't be reordered or removed singly.
        int stepBefore;
        int stepAfter;
        std::vector<int> frames;
    };
    // Solution 3-1-4-0-2, a step every two frames.
    const Case cases[] = {
        {"a wrong pin at step 0", 2, 10, 0, 0, {}},
        {"back at step 0", 3, -10, 0, 0, {}},
        {"too short a pull", 3, 5, 0, 0, {}},
        {"0 to 1, a tenth exactly", 3, 6, 0, 1, {0, 1}},
        {"1 to 2", 1, 40, 1, 2, {2, 3}},
        {"a wrong pin at step 2", 0, 10, 2, 0, {3, 2, 1, 0}},
        {"0 to 1 again", 3, 10, 0, 1, {0, 1}},
        {"1 to 2 again", 1, 10, 1, 2, {2, 3}},
        {"2 to 3", 4, 10, 2, 3, {4, 5}},
        {"3 back to 2, on the pin of 3", 0, -10, 3, 2, {5, 4}},
        {"2 back to 1, on the pin of 2", 4, -6, 2, 1, {3, 2}},
        {"1 back, off the pin of 1", 3, -10, 1, 0, {1, 0}},
    };
    // A wrong pin at step 2 plays from the last frame of step 2 down to the rest frame: 3, 2, 1,
    // 0. A pull back by one step plays only that step's range in reverse, 5, 4 from step 3. The
    // least pull that counts is 6 pixels, a tenth of the handle's 60.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hookTo(c.pin);
        ASSERT_EQ(lock->hookPin, c.pin);
        ASSERT_EQ(lock->tensionStep, c.stepBefore);
        frameLog.frames.clear();
        // The spring back from step 2 starts on frame 3, where the wrench already stands; without
        // the -1 that frame would be missing from the record.
        frameLog.anim->currentFrame = -1;
        dragWrench(c.dy);
        EXPECT_EQ(lock->tensionStep, c.stepAfter);
        EXPECT_EQ(frameLog.frames, c.frames);
        EXPECT_FALSE(lock->tensorDragging);
        // The range has come to its end and stopped, which the next case needs, as a moving wrench
        // can't be grabbed.
        EXPECT_TRUE(wrench()->surface->frameAnimation.timer.stopped);
    }
    EXPECT_EQ(scriptCalls(), "");
}

TEST_F(PuzzleCrochetageGlTest, AGrabGivesOneStepAndTheMovingWrenchCannotBeGrabbed)
{
    enter();
    hookTo(3);
    moveTo(kWrenchX, kWrenchY);
    button(true);
    ASSERT_TRUE(lock->tensorDragging);
    // However far the pointer goes: one step.
    for (int dy = 7; dy <= 70; dy += 7)
        moveTo(kWrenchX, kWrenchY + dy);
    button(false);
    EXPECT_FALSE(wrench()->surface->frameAnimation.timer.stopped);
    // While the frames play, the step reached is held here; tensionStep is checked only once they
    // have run.
    EXPECT_EQ(lock->pendingStep, 1);
    // Grabbed again while it moves: nothing.
    hookTo(1);
    // The hook now stands on pin 1, the right one for the second step, and the pull below is well
    // over 6 pixels. Only the movement can be the reason that this grab is refused.
    moveTo(kWrenchX, kWrenchY);
    button(true);
    EXPECT_FALSE(lock->tensorDragging);
    moveTo(kWrenchX, kWrenchY + 20);
    button(false);
    run(1000);
    EXPECT_EQ(lock->tensionStep, 1);
    // Frames 2 and 3 would appear here if the long first drag or the second grab had given another
    // step.
    EXPECT_EQ(frameLog.frames, (std::vector<int>{0, 1}));
}

TEST_F(PuzzleCrochetageGlTest, FiveStepsOnTheRightPinsWinTwoSecondsAfterTheLast)
{
    enter();
    // Has to match the solution written in SetUp.
    const int pins[] = {3, 1, 4, 0, 2};
    for (int step = 0; step < 5; ++step) {
        hookTo(pins[step]);
        // Quitting stays possible up to the last step; the checks after the loop show that the
        // fifth one disables it with both tools and the skip.
        EXPECT_FALSE(disabled(lock->gui, "quit"));
        dragWrench(10);
        run(10);
        ASSERT_EQ(lock->tensionStep, step + 1);
    }
    for (const char* name : {"hook", "tenseur", "quit"})
        EXPECT_TRUE(disabled(lock->gui, name)) << name;
    EXPECT_TRUE(disabled(timeHandler.gui, "skip"));
    EXPECT_TRUE(lock->victoryTimer.alarmArmed);
    // The last range took 200 ms of the 1.51 s gone: 2 s from its end.
    run(600);
    EXPECT_EQ(scriptCalls(), "");
    // The first look comes 1910 ms after the last range ended (1310 + 600), just short of the 2 s,
    // and this one 2110 ms after it.
    run(200);
    EXPECT_EQ(scriptCalls(), "PuzzleCrochetageWin;");
    EXPECT_FALSE(lock->isRunning());
    EXPECT_TRUE(context.inGameFlag);
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleCrochetage");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(record->played, lock->playedTime);
    // The win falls about 8.4 s into the visit: 0.2 s in enter(), four pulls of 1.51 s, 0.2 s for
    // the last range and the 2 s wait.
    EXPECT_GE(lock->playedTime, 8);
}

TEST_F(PuzzleCrochetageGlTest, EachVisitStartsAtRestAndCountsItsOwnSeconds)
{
    enter();
    hookTo(3);
    dragWrench(10);
    ASSERT_EQ(lock->tensionStep, 1);
    run(4000);
    ASSERT_TRUE(click(lock->gui, "quit"));
    const int first = lock->playedTime;
    // 200 ms in enter(), 1500 in the pull and 4000 here make 5.7 s.
    EXPECT_GE(first, 5);
    EXPECT_EQ(timeHandler.findRecord("PuzzleCrochetage")->played, first);
    // The next visit: step 0, pin 0, its seconds from 0.
    enter();
    EXPECT_EQ(lock->tensionStep, 0);
    EXPECT_EQ(lock->hookPin, 0);
    EXPECT_EQ(lock->playedTime, 0);
    EXPECT_EQ(timeHandler.tries("PuzzleCrochetage"), 2);
    run(2000);
    // Called directly, because the skip button itself would not be there before the 5 s are up.
    timeHandler.skipSignal.call();
    EXPECT_EQ(scriptCalls(), "PuzzleCrochetageExit;PuzzleCrochetageSkip;");
    EXPECT_EQ(lock->playedTime, 2);
    // The record holds the last visit's seconds, not a sum: the 5 or more of the first visit are
    // replaced by 2, from 200 + 2000 ms.
    EXPECT_EQ(timeHandler.findRecord("PuzzleCrochetage")->played, 2);
    EXPECT_TRUE(timeHandler.findRecord("PuzzleCrochetage")->skipped);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleCrochetage")->won);
}

TEST_F(PuzzleCrochetageGlTest, BrokenFrameListsCommitTheirStepsAtOnceWithALogLine)
{
    struct Case
    {
        const char* what;
        const char* frames;
        // The hook's pin and the pull for each grab: down when positive.
        std::vector<std::pair<int, int>> moves;
        int step;
        std::vector<const char*> log;
    };
    // In 9-3-1-0-5-2 the fourth step goes from 0 to 5 and can be played, which is why the list has
    // no line for it. In 5-4-3-2-1-0 the spring back from step 2 spans marks 3 and 5, hence -2
    // frames. In the 40 case only the last step, frames 8 to 39, leaves the sequence.
    const Case cases[] = {
        {"frames going back", "9-3-1-0-5-2", {{3, 10}, {1, 10}, {4, 10}, {0, 10}, {2, 10}}, 5,
         {"onTensorMove - -6 frames from frame 9: no range to play, step 1 taken at once",
          "onTensorMove - -2 frames from frame 3: no range to play, step 2 taken at once",
          "onTensorMove - -1 frames from frame 1: no range to play, step 3 taken at once",
          "onTensorMove - -3 frames from frame 5: no range to play, step 5 taken at once"}},
        {"an empty step", "0-2-2-4-6-8", {{3, 10}, {1, 10}}, 2,
         {"onTensorMove - 0 frames from frame 2: no range to play, step 2 taken at once"}},
        {"past the sequence", "0-2-4-6-8-40", {{3, 10}, {1, 10}, {4, 10}, {0, 10}, {2, 10}}, 5,
         {"onTensorMove - frames 8 to 39 are not all among the 12 of \"tenseurAnim\", step 5 taken at once"}},
        {"a rest frame past the end", "12-13-14-15-16-17", {{3, 10}}, 1,
         {"enter - frames 12 to 12 are not all among the 12", "frames 12 to 12 are not all among the 12"}},
        {"a spring back over a negative range", "5-4-3-2-1-0", {{3, 10}, {1, 10}, {0, 10}}, 0,
         {"onTensorMove - -1 frames from frame 5: no range to play, step 1 taken at once",
          "onTensorMove - -2 frames from frame 5: no range to play, step 0 taken at once"}},
        {"frames that do not scan", "0-2-x", {{3, 10}}, 1,
         {"\"TenseurFrames\" \"0-2-x\" is not six frames"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScript("3-1-4-0-2", c.frames);
        lock->reset();
        std::string log = enter();
        // The entry's log and those of the pulls are joined, because a bad rest frame is reported
        // on entering and a bad step only when it is taken. The lines are searched for one by one,
        // so their order isn't tested.
        for (const auto& move : c.moves) {
            hookTo(move.first);
            log += dragWrench(move.second);
        }
        EXPECT_EQ(lock->tensionStep, c.step);
        for (const char* line : c.log)
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_TRUE(wrench()->surface->frameAnimation.timer.stopped);
        // The five-step cases get here 1.5 s after their last step, before the 2 s to the victory
        // are over, so the visit is ended by hand.
        quietly([&] { lock->leave(); });
        run(10);
    }
}

TEST_F(PuzzleCrochetageGlTest, PinsAndFramesWithATailAreNoWholeNumbers)
{
    // Each list would be valid without its last letter, so a reader that stops at the end of the
    // digits would accept them.
    writeScript("3-1-4-0-2x", "0-2-4-6-8-10y");
    const std::string log = enter();
    EXPECT_NE(log.find("\"Solution\" \"3-1-4-0-2x\" is not five pins"), std::string::npos) << log;
    // Both complaints come from one entry: a bad solution doesn't keep the frames from being
    // checked.
    EXPECT_NE(log.find("\"TenseurFrames\" \"0-2-4-6-8-10y\" is not six frames"), std::string::npos) << log;
    quietly([&] { lock->leave(); });
}

} // namespace
