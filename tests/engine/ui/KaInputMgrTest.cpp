/*
 * Feeds an input manager made-up positions, buttons and keys on a clock that moves only when a
 * test sets it, then checks both the state it reports and the signals it emits. The fixture puts
 * that clock behind the engine's timer, sets the screen height the y flip works with, and hooks a
 * recorder to the manager's signals. A test sets the time first, then sends input, then compares
 * counts and values. Clock and screen size are global, so the fixture sets both before it creates
 * its manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/KaInputMgr.h"
#include "ui/KaScreen.h"
#include "core/KaThread.h"

namespace {

// The clock the manager's samples are timed with, in microseconds.
uint64_t g_now = 1000000;
// Time stands still between writes to g_now, so the age of a sample is an exact number and not a
// matter of how fast the test runs.
uint64_t fakeNow()
{
    return g_now;
}

// Records what reaches the manager's signals.
struct Listener
{
    // Each entry is the pointer number of one call, so one comparison checks how often a signal
    // fired and for whom.
    std::vector<unsigned int> downs, ups, moves, keyDowns;
    std::vector<int> keyUps;
    int leftDowns = 0, leftUps = 0, plainMoves = 0;
    // What down and up answer. True ends the event there, so the left-button signals stay silent.
    bool consume = false;

    bool down(unsigned int p)
    {
        downs.push_back(p);
        return consume;
    }
    bool up(unsigned int p)
    {
        ups.push_back(p);
        return consume;
    }
    bool move(unsigned int p)
    {
        moves.push_back(p);
        return true; // moves cannot be consumed
    }
    bool keyDown(unsigned int vk)
    {
        keyDowns.push_back(vk);
        return false;
    }
    bool keyUp(KaKey& k)
    {
        keyUps.push_back(k);
        return false;
    }
    bool leftDown()
    {
        ++leftDowns;
        return false;
    }
    bool leftUp()
    {
        ++leftUps;
        return false;
    }
    bool plainMove()
    {
        ++plainMoves;
        return false;
    }

    // The manager keeps pointers to this object, so a listener has to outlive the manager it is
    // attached to. The fixture deletes its manager while the listener member still exists, and
    // local pairs declare the listener first.
    void attach(KaInputMgr& m)
    {
        m.onButtonDownSignal().add(this, &Listener::down);
        m.onButtonUpSignal().add(this, &Listener::up);
        m.onMovePrioritySignal().add(this, &Listener::move);
        m.onKeyDownSignal().add(this, &Listener::keyDown);
        m.onKeyUpSignal.add(this, &Listener::keyUp);
        m.onLeftButtonDownSignal().add(this, &Listener::leftDown);
        m.onLeftButtonUpSignal().add(this, &Listener::leftUp);
        m.onMoveSignal().add(this, &Listener::plainMove);
    }
};

class KaInputMgrTest : public ::testing::Test
{
protected:
    // The time source is in place before the manager is created, so no time from the real clock
    // can mix with the test's own times.
    void SetUp() override
    {
        g_now = 1000000;
        KaRealTimer::setSystemTimeSource(&fakeNow);
        // Window y counts down and engine y counts up from the bottom: with height 480, window y
        // 20 becomes 460.
        KaScreen::instance()->size = KaVector3f32(640, 480, 100);
        mgr = new KaInputMgr();
        listener.attach(*mgr);
    }
    void TearDown() override
    {
        delete mgr;
        KaRealTimer::setSystemTimeSource(nullptr);
    }

    // The time is absolute, in microseconds, and is set before the move because the sample is
    // stamped while setPosition runs. 1125000 is 1/8 s after the fixture's start.
    void moveAt(uint64_t time, int x, int y)
    {
        g_now = time;
        mgr->setPosition(KaVector2s32(x, y), 0);
    }

    KaInputMgr* mgr = nullptr;
    Listener listener;
};

} // namespace

// Needs no fixture, as it is about the shared instance. The first check holds only if nothing run
// earlier in the process left that instance alive.
TEST(KaInputMgrSingleton, CreatedOnFirstUseAndDeleted)
{
    EXPECT_EQ(KaInputMgr::existingInstance(), nullptr);
    KaInputMgr* m = KaInputMgr::instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(KaInputMgr::instance(), m);
    EXPECT_EQ(KaInputMgr::existingInstance(), m);
    KaInputMgr::deleteInstance();
    EXPECT_EQ(KaInputMgr::existingInstance(), nullptr);
}

// The order of the steps is flip, scale, rotate, offset. In the scale row (10, 20) flips to (10,
// 460) and scales to (20, 230). In the last row the offset gives (1037.75, -17.5), which is cut
// towards zero to (1037, -17).
TEST_F(KaInputMgrTest, WindowPositionsBecomeEngineCoordinates)
{
    struct Case
    {
        const char* what;
        float rotation;
        KaVector2s32 offset;
        KaVector3f32 scale;
        KaVector2s32 window;
        KaVector2s32 engine;
    };
    const Case cases[] = {
        {"identity: y flipped on the screen height", 0, {0, 0}, {1, 1, 1}, {10, 20}, {10, 460}},
        {"bottom-left pixel row", 0, {0, 0}, {1, 1, 1}, {0, 480}, {0, 0}},
        {"captured pointer left of and below the window", 0, {0, 0}, {1, 1, 1}, {-5, 490}, {-5, -10}},
        {"offset", 0, {7, -3}, {1, 1, 1}, {10, 20}, {17, 457}},
        {"scale", 0, {0, 0}, {2, 0.5f, 1}, {10, 20}, {20, 230}},
        // The engine's rotations turn +x towards -y. Fractional results, so
        // that rounding in the rotation cannot cross an integer:
        // (10, 459) scaled (22.5, 1032.75), turned (1032.75, -22.5), moved.
        {"quarter turn, scale, offset", 90, {5, 5}, {2.25f, 2.25f, 1}, {10, 21}, {1037, -17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr->init();
        mgr->setRotation(c.rotation);
        mgr->setOffset(c.offset);
        mgr->setScale(c.scale);
        mgr->setWindowPosition(c.window, 0);
        EXPECT_EQ(mgr->position(0), c.engine);
        // The raw position stays in window pixels, untouched by flip, scale, rotation and offset.
        EXPECT_EQ(mgr->rawPosition(0), c.window);
    }
}

// The second call comes 0.1 s later but at the same place. Time alone makes no sample, so a
// resting pointer does not fill the ring.
TEST_F(KaInputMgrTest, SamePositionRecordsAndEmitsNothing)
{
    moveAt(1100000, 5, 5);
    ASSERT_EQ(mgr->recordedSamples(), 1u);
    ASSERT_EQ(listener.plainMoves, 1);
    moveAt(1200000, 5, 5);
    EXPECT_EQ(mgr->recordedSamples(), 1u);
    EXPECT_EQ(listener.plainMoves, 1);
    EXPECT_EQ(listener.moves.size(), 1u);
}

TEST_F(KaInputMgrTest, ConsumedPressDoesNotReachTheLeftButtonSignal)
{
    struct Case
    {
        bool consume;
        int leftSignals;
    };
    const Case cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consume ? "consumed" : "not consumed");
        // A new pair for each row, so that the counts start at zero.
        Listener l;
        KaInputMgr m;
        l.attach(m);
        l.consume = c.consume;
        m.setButtonState(true, 0);
        // Consuming holds back only the later signal; the button state changes either way.
        EXPECT_TRUE(m.isButtonDown(0));
        // The braces build a list with one element, pointer 0, not a vector of length zero.
        EXPECT_EQ(l.downs, std::vector<unsigned int>{0});
        EXPECT_EQ(l.leftDowns, c.leftSignals);
        m.setButtonState(false, 0);
        EXPECT_FALSE(m.isButtonDown(0));
        EXPECT_EQ(l.ups, std::vector<unsigned int>{0});
        EXPECT_EQ(l.leftUps, c.leftSignals);
        // Moves reach both move signals whatever the prioritised handler says.
        m.setPosition(KaVector2s32(3, 4), 0);
        EXPECT_EQ(l.moves, std::vector<unsigned int>{0});
        EXPECT_EQ(l.plainMoves, 1);
    }
}

TEST_F(KaInputMgrTest, OtherPointersReachOnlyThePrioritisedSignals)
{
    mgr->setButtonState(true, 1);
    mgr->setPosition(KaVector2s32(9, 9), 1);
    mgr->setButtonState(false, 1);
    EXPECT_EQ(listener.downs, std::vector<unsigned int>{1});
    EXPECT_EQ(listener.ups, std::vector<unsigned int>{1});
    EXPECT_EQ(listener.moves, std::vector<unsigned int>{1});
    EXPECT_EQ(listener.leftDowns, 0);
    EXPECT_EQ(listener.leftUps, 0);
    EXPECT_EQ(listener.plainMoves, 0);
    // setPosition takes engine coordinates, so (9, 9) comes back without a flip.
    EXPECT_EQ(mgr->position(1), KaVector2s32(9, 9));
    EXPECT_EQ(mgr->position(0), KaVector2s32(0, 0));
    EXPECT_EQ(mgr->recordedSamples(), 0u); // only pointer 0 is sampled

    // Pointer numbers beyond the supported ones are ignored, not indexed.
    mgr->setButtonState(true, 100000);
    mgr->setPosition(KaVector2s32(1, 1), 100000);
    EXPECT_FALSE(mgr->isButtonDown(100000));
    EXPECT_EQ(mgr->position(100000), KaVector2s32(0, 0));
    EXPECT_EQ(listener.downs.size(), 1u);
}

// The rows run in order on one manager, and each relies on the state the row before it left. Key
// 14 is the highest one accepted here; 15 and -1 change nothing and read as not pressed.
TEST_F(KaInputMgrTest, KeyStates)
{
    struct Case
    {
        int key;
        bool down;
        bool stateAfter; // of `key`, when in range
        int keyUpsAfter;
    };
    const Case steps[] = {
        {3, true, true, 0},
        {3, true, true, 0},   // already down: nothing
        {3, false, false, 1}, // released once
        {3, false, false, 1},
        {14, true, true, 1},
        {14, false, false, 2},
        {15, true, false, 2}, // out of range
        {-1, true, false, 2},
    };
    for (const Case& s : steps) {
        SCOPED_TRACE(s.key);
        mgr->setKeyState(s.key, s.down);
        EXPECT_EQ(mgr->keyState(s.key), s.stateAfter);
        EXPECT_EQ(int(listener.keyUps.size()), s.keyUpsAfter);
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(listener.keyUps, (std::vector<int>{3, 14}));
}

TEST_F(KaInputMgrTest, ReleaseMakesTheNextMoveStartAfresh)
{
    mgr->setPosition(KaVector2s32(10, 10), 0);
    mgr->setPosition(KaVector2s32(20, 10), 0);
    EXPECT_EQ(mgr->previousPosition(0), KaVector2s32(10, 10));
    mgr->setButtonState(true, 0);
    mgr->setButtonState(false, 0);
    mgr->setPosition(KaVector2s32(200, 100), 0);
    // Without the fresh start the previous position would be (20, 10), and the move would look
    // like a drag by (180, 90).
    EXPECT_EQ(mgr->previousPosition(0), KaVector2s32(200, 100));
    mgr->setPosition(KaVector2s32(210, 100), 0);
    EXPECT_EQ(mgr->previousPosition(0), KaVector2s32(200, 100));
}

TEST_F(KaInputMgrTest, AveragesAndSpeedsUseOnlyRecordedSamples)
{
    // Three moves, 1/8 s apart (exact in floats), the first 1/8 s after the
    // start.
    moveAt(1125000, 100, 0);
    moveAt(1250000, 200, 0);
    moveAt(1375000, 300, 60);
    ASSERT_EQ(mgr->recordedSamples(), 3u);

    // The window reaches back from the current time. With 1/16 s since the newest move, the ages
    // are 0.0625, 0.1875 and 0.3125 s, so 0.2 s takes in two moves with mean (250, 30). The speed
    // also needs the sample before them as its starting point: (200, 60) in 0.3125 s gives (640,
    // 192). With no sample in the window, the average falls back to the latest position and the
    // speed is zero.
    struct Case
    {
        const char* what;
        uint64_t now;
        float seconds;
        KaVector2s32 average;
        KaVector2s32 speed;
    };
    const Case cases[] = {
        // Long window: the mean of the three moves, not of twenty entries,
        // and the speed over the two recorded steps only.
        {"all samples", 1375000, 10.0f, {200, 20}, {800, 240}},
        {"the newest only", 1375000, 0.1f, {300, 60}, {800, 480}},
        {"time since the newest counts", 1437500, 0.2f, {250, 30}, {640, 192}},
        {"nothing recent", 1875000, 0.4f, {300, 60}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the clock moves here; the three samples stay the same for every row.
        g_now = c.now;
        EXPECT_EQ(mgr->averagePosition(0, c.seconds), c.average);
        EXPECT_EQ(mgr->speed(c.seconds), c.speed);
    }
    // Another pointer's average is pointer 0's position.
    EXPECT_EQ(mgr->averagePosition(1, 10.0f), KaVector2s32(300, 60));
}

TEST_F(KaInputMgrTest, SingleSampleHasNoSpeed)
{
    moveAt(1100000, 40, 40);
    EXPECT_EQ(mgr->averagePosition(0, 10.0f), KaVector2s32(40, 40));
    // A speed needs a distance between two samples, so one alone gives zero and no division by an
    // empty time span.
    EXPECT_EQ(mgr->speed(10.0f), KaVector2s32(0, 0));
    // After init nothing counts any more.
    mgr->init();
    EXPECT_EQ(mgr->recordedSamples(), 0u);
    EXPECT_EQ(mgr->averagePosition(0, 10.0f), KaVector2s32(0, 0));
}

TEST_F(KaInputMgrTest, NegativePositionsAverageAsSignedValues)
{
    moveAt(1125000, -10, -21);
    moveAt(1250000, -31, -40);
    // The means -20.5 and -30.5 are cut towards zero. The speed is (-21, -19) in 1/8 s.
    EXPECT_EQ(mgr->averagePosition(0, 10.0f), KaVector2s32(-20, -30));
    EXPECT_EQ(mgr->speed(10.0f), KaVector2s32(-168, -152));
}

TEST_F(KaInputMgrTest, RingKeepsTheLastTwentyMoves)
{
    // Steps of 1/64 s are exact in floats, so the results can be compared for equality. The first
    // five moves are overwritten.
    for (int i = 1; i <= 25; ++i)
        moveAt(1000000 + uint64_t(i) * 15625, i * 10, 0);
    EXPECT_EQ(mgr->recordedSamples(), 20u);
    // Moves 6 to 25: mean x 155.
    EXPECT_EQ(mgr->averagePosition(0, 100.0f), KaVector2s32(155, 0));
    // 19 steps of 10 units in 19/64 s.
    EXPECT_EQ(mgr->speed(100.0f), KaVector2s32(640, 0));
}

TEST_F(KaInputMgrTest, LockedManagerKeepsOnlyTheRawPosition)
{
    mgr->setPosition(KaVector2s32(5, 5), 0);
    const int movesBefore = listener.plainMoves;
    mgr->setLocked(true);
    EXPECT_TRUE(mgr->isLocked());
    mgr->setWindowPosition(KaVector2s32(50, 60), 0);
    mgr->setButtonState(true, 0);
    mgr->setKeyState(2, true);
    mgr->cancelClick(false, 0);
    EXPECT_EQ(mgr->rawPosition(0), KaVector2s32(50, 60));
    EXPECT_EQ(mgr->position(0), KaVector2s32(5, 5));
    EXPECT_FALSE(mgr->isButtonDown(0));
    EXPECT_FALSE(mgr->keyState(2));
    EXPECT_EQ(listener.plainMoves, movesBefore);
    EXPECT_TRUE(listener.downs.empty());
    mgr->setLocked(false);
    // The first press after unlocking counts, so the calls made under the lock left nothing behind
    // that blocks it.
    mgr->setButtonState(true, 0);
    EXPECT_TRUE(mgr->isButtonDown(0));
}

// cancelClick sends the release signals at once, while the user still holds the button. The later
// real release must therefore not signal a second time.
TEST_F(KaInputMgrTest, CancelClickSwallowsTheRealRelease)
{
    mgr->setButtonState(true, 0);
    mgr->cancelClick(false, 0);
    EXPECT_FALSE(mgr->isButtonDown(0));
    EXPECT_EQ(listener.ups.size(), 1u);
    EXPECT_EQ(listener.leftUps, 1);

    // A press before the real release is ignored as well.
    mgr->setButtonState(true, 0);
    EXPECT_FALSE(mgr->isButtonDown(0));
    EXPECT_EQ(listener.downs.size(), 1u);
    // The real release clears the state without signals.
    mgr->setButtonState(false, 0);
    EXPECT_EQ(listener.ups.size(), 1u);
    // Then presses count again.
    mgr->setButtonState(true, 0);
    EXPECT_TRUE(mgr->isButtonDown(0));
    EXPECT_EQ(listener.downs.size(), 2u);
}

TEST_F(KaInputMgrTest, ShortPositionsAndMotion)
{
    mgr->setPosition16(65535, 1, 77);
    EXPECT_EQ(mgr->position(0), KaVector2s32(65535, 1));
    mgr->setPosition(KaVector2s32(70000, -1), 0);
    int16_t x = 0, y = 0;
    mgr->positionShort(x, y, 0);
    // Only the low 16 bits survive: 70000 becomes 4464, while -1 stays -1.
    EXPECT_EQ(x, int16_t(70000 - 65536));
    EXPECT_EQ(y, -1);
    int16_t bx = 0, by = 0;
    mgr->positionShortB(bx, by, 0);
    EXPECT_EQ(bx, x);
    EXPECT_EQ(by, y);

    // Nothing writes the motion ring: all zero.
    int16_t mx = 1, my = 1, mz = 1;
    // The variables start at 1 so that the zeros prove the call wrote them.
    mgr->lastMotion(mx, my, mz);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    EXPECT_EQ(mz, 0);
    const KaVector3f32 none = mgr->averageMotionOf(0);
    EXPECT_EQ(none, KaVector3f32(0, 0, 0));
    EXPECT_EQ(mgr->averageMotionOf(1000), KaVector3f32(0, 0, 0));
}

TEST_F(KaInputMgrTest, InitRestoresTheStartState)
{
    mgr->setRotation(45);
    mgr->setOffset(KaVector2s32(3, 3));
    mgr->setScale(KaVector3f32(2, 2, 2));
    mgr->setLocked(true);
    mgr->init();
    EXPECT_FALSE(mgr->isLocked());
    EXPECT_EQ(mgr->scale(), KaVector3f32(1, 1, 1));
    mgr->setWindowPosition(KaVector2s32(1, 2), 0);
    // Only the flip is left, 480 - 2. Rotation, offset and scale are gone, and a lock still in
    // force would have kept the position unchanged.
    EXPECT_EQ(mgr->position(0), KaVector2s32(1, 478));
}
