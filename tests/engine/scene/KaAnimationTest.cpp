/*
 * Checks how animations behave on a hand-driven clock: when they are listed as running, which
 * times their updates receive, which frames a frame animation shows and when the stop and finish
 * signals fire. The clock is fed microseconds, while updates receive milliseconds. Playing updates
 * once with 0, and the next clock frame still counts as 0 ms, because time runs from that frame
 * and not from the call to play. A time of 400 ms is therefore reached 400 ms after that frame. A
 * recording animation or a probe hooked to the signals collects what happened, and the tests
 * compare it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "scene/KaAnimation.h"
#include "KaDrivenAnimationClock.h"
#include "scene/KaFrameAnim.h"

namespace {

// Counts the entries instead of stopping at the first, so an animation entered twice would show as
// 2. Entries are compared by address and not dereferenced.
unsigned listed(KaAnimation* animation)
{
    const KaArray<KaAnimation*>& list = KaAnimation::runningAnimations();
    unsigned n = 0;
    for (unsigned i = 0; i < list.size(); ++i)
        n += list[i] == animation ? 1 : 0;
    return n;
}

// Records the times its update receives.
class RecordingAnim : public KaAnimation
{
public:
    // Nothing in here ends the animation, so it runs until it is stopped and can be used to read
    // times of any size.
    void update(double milliseconds) override { updates.push_back(milliseconds); }
    std::vector<double> updates;
};

// Counts the signals of an animation and the frames a frame animation shows.
class AnimProbe
{
public:
    // The signals hold the probe from here until its destructor takes it out again, and the probe
    // refers to the animation. It must therefore go first, which the tests get by declaring it
    // after the animation in the same scope.
    explicit AnimProbe(KaAnimation& anim, KaFrameAnim* frames = nullptr)
        : m_anim(anim), m_frames(frames)
    {
        m_anim.onStop.add(this, &AnimProbe::stopped, 0.0f);
        m_anim.onFinished.add(this, &AnimProbe::finished, 0.0f);
        if (m_frames)
            m_frames->onFrameChanged.add(this, &AnimProbe::frame, 0.0f);
    }
    ~AnimProbe()
    {
        m_anim.onStop.remove(this, &AnimProbe::stopped, 0.0f);
        m_anim.onFinished.remove(this, &AnimProbe::finished, 0.0f);
        if (m_frames)
            m_frames->onFrameChanged.remove(this, &AnimProbe::frame, 0.0f);
    }

    bool stopped()
    {
        ++stops;
        return false;
    }
    bool finished()
    {
        ++finishes;
        // Looked up while onFinished is being signalled, because a check after the clock frame
        // could not tell whether the list was changed before or after the signal.
        finishedListed = listed(&m_anim) != 0;
        return false;
    }
    bool frame()
    {
        // Reads the frame from the animation during the signal, so currentFrame has to be set
        // before onFrameChanged fires.
        shown.push_back(m_frames->currentFrame);
        return false;
    }

    int stops = 0;
    int finishes = 0;
    // Starts as true so that false proves two things: the handler ran, and the animation was
    // already off the list.
    bool finishedListed = true;
    std::vector<int> shown;

private:
    KaAnimation& m_anim;
    KaFrameAnim* m_frames;
};

// Both ends are included and the direction follows their order: range(2, 4) gives 2, 3, 4 and
// range(4, 2) gives 4, 3, 2. Equal ends give one value.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    if (from <= to)
        for (int i = from; i <= to; ++i)
            v.push_back(i);
    else
        for (int i = from; i >= to; --i)
            v.push_back(i);
    return v;
}

} // namespace

TEST(KaAnimation, PlayPauseStopLifecycle)
{
    katest::DrivenAnimationClock clock;
    RecordingAnim anim;
    AnimProbe probe(anim);
    EXPECT_EQ(listed(&anim), 0u);

    // stop on an idle animation: nothing.
    anim.stop();
    EXPECT_EQ(probe.stops, 0);

    clock.frame(0);
    anim.play();
    // Playing an animation that already runs changes nothing: there is still one entry and one
    // update.
    anim.play();
    EXPECT_EQ(listed(&anim), 1u);
    EXPECT_EQ(anim.updates, (std::vector<double>{0.0}));

    clock.frame(16000);
    clock.frame(66000);
    // The first 0 comes from play, the second from the frame at 16 ms, which sets the zero point.
    // The frame at 66 ms then gives 66 - 16 = 50.
    EXPECT_EQ(anim.updates, (std::vector<double>{0.0, 0.0, 50.0}));

    // Pausing leaves the entry in the list; the pass over the list skips it instead.
    anim.pause();
    EXPECT_EQ(listed(&anim), 1u);
    clock.frame(500000); // paused: skipped
    EXPECT_EQ(anim.updates.size(), 3u);
    // Stop has no effect until the animation is resumed, so neither the entry nor the 50 ms kept
    // so far is lost.
    anim.stop(); // paused: nothing
    EXPECT_EQ(probe.stops, 0);
    EXPECT_EQ(listed(&anim), 1u);

    // resume plays on from the kept time.
    anim.resume();
    EXPECT_EQ(listed(&anim), 1u);
    EXPECT_EQ(anim.updates.back(), 50.0);
    // As after play, the first frame after resume only sets a new base. The 50 ms kept plus 530 -
    // 510 = 20 ms give 70; the paused time and the 10 ms before this frame are not counted.
    clock.frame(510000);
    clock.frame(530000);
    EXPECT_EQ(anim.updates.back(), 70.0);

    anim.stop();
    // Stopping by hand signals onStop alone; onFinished is kept for an animation that reaches its
    // own end.
    EXPECT_EQ(probe.stops, 1);
    EXPECT_EQ(probe.finishes, 0);
    EXPECT_EQ(listed(&anim), 0u);
    EXPECT_EQ(anim.timer.timeElapsed(), 0.0);

    // Played again: from 0.
    anim.play();
    EXPECT_EQ(anim.updates.back(), 0.0);
}

TEST(KaAnimation, DestroyingPausedAnimationUnlists)
{
    katest::DrivenAnimationClock clock;
    RecordingAnim* anim = new RecordingAnim;
    RecordingAnim other;
    anim->play();
    other.play();
    anim->pause();
    ASSERT_EQ(listed(anim), 1u);
    // A paused animation is still listed, so its destructor has to take it out. Otherwise the
    // clock frames below would walk over a dangling pointer.
    delete anim;
    EXPECT_EQ(listed(anim), 0u);
    clock.frame(1000);
    clock.frame(2000);
    // The frame at 1000 microseconds is the zero point, so the one at 2000 gives 1 ms. The
    // remaining animation is still stepped after its neighbour has gone.
    EXPECT_EQ(other.updates.back(), 1.0);
}

TEST(KaAnimation, TheEntryMovingIntoAStoppedOnesPlaceWaitsForTheNextFrame)
{
    // Two frame animations that end at the same time, then one that runs
    // on. The first ends and leaves the list during the pass; the one that
    // moves into its place is stepped, and so ends, one frame later; the
    // same holds for the one behind when the second ends.
    katest::DrivenAnimationClock clock;
    KaFrameAnim first;
    KaFrameAnim second;
    RecordingAnim behind;
    AnimProbe firstProbe(first, &first);
    AnimProbe secondProbe(second, &second);
    // Ten frames at the default 25 fps take 400 ms, so both animations are due in the same clock
    // frame.
    first.frameCount = 10;
    second.frameCount = 10;
    clock.frame(0);
    first.play();
    second.play();
    behind.play();
    clock.frame(16000); // the frame after the start: 0 ms
    EXPECT_EQ(behind.updates.back(), 0.0);

    // The list is first, second, behind. At index 0 first ends and leaves, which moves second to
    // index 0 and behind to index 1. The pass goes on with index 1, so behind gets its 400 ms and
    // second is passed over.
    clock.frame(16000 + 400000);
    EXPECT_EQ(firstProbe.finishes, 1);
    EXPECT_EQ(secondProbe.finishes, 0);
    EXPECT_EQ(listed(&second), 1u);
    EXPECT_EQ(second.currentFrame, 0); // not stepped in this pass
    EXPECT_EQ(behind.updates.back(), 400.0);

    // Now second ends at index 0 and behind moves into its place, so behind misses this pass and
    // keeps 400.
    clock.frame(16000 + 416000);
    EXPECT_EQ(firstProbe.finishes, 1);
    EXPECT_EQ(secondProbe.finishes, 1);
    EXPECT_EQ(listed(&second), 0u);
    EXPECT_EQ(behind.updates.back(), 400.0);

    clock.frame(16000 + 432000);
    // No time is lost by the missed step: the next update carries the full 432 ms, not 416.
    EXPECT_EQ(behind.updates.back(), 432.0);
}

TEST(KaFrameAnim, Defaults)
{
    KaFrameAnim anim;
    EXPECT_EQ(anim.frameCount, 0u);
    EXPECT_EQ(anim.fps, 25.0f);
    EXPECT_EQ(anim.firstFrame, 0u);
    EXPECT_EQ(anim.frameLimit, -1);
    // No real frame has this index, so showing frame 0 for the first time counts as a change and
    // is announced.
    EXPECT_EQ(anim.currentFrame, -1);
    EXPECT_EQ(anim.repeatCount, 1);
    EXPECT_FALSE(anim.reverse);
}

TEST(KaFrameAnim, TenFramesAt25FpsFinishOnTime)
{
    katest::DrivenAnimationClock clock;
    KaFrameAnim anim;
    AnimProbe probe(anim, &anim);
    anim.frameCount = 10;

    clock.frame(0);
    anim.play();
    EXPECT_EQ(probe.shown, (std::vector<int>{0}));
    clock.frame(16000); // first frame after the start: still 0 ms

    // One frame every 40 ms; the same frame twice is announced once.
    for (int ms = 20; ms <= 360; ms += 20)
        clock.frame(16000 + ms * 1000);
    EXPECT_EQ(probe.shown, range(0, 9));
    EXPECT_EQ(anim.currentFrame, 9);
    EXPECT_EQ(probe.finishes, 0);
    EXPECT_EQ(listed(&anim), 1u);

    // The last frame is held for its full 40 ms. It appears at 360 ms, and the end comes at 10 *
    // 40 = 400 ms, not at 399.
    clock.frame(16000 + 399000);
    EXPECT_EQ(probe.finishes, 0);
    clock.frame(16000 + 400000);
    EXPECT_EQ(probe.stops, 1);
    EXPECT_EQ(probe.finishes, 1);
    EXPECT_FALSE(probe.finishedListed); // stopped before onFinished
    // Finishing leaves the last frame in place; it neither wraps to 0 nor goes back to -1.
    EXPECT_EQ(anim.currentFrame, 9);
    EXPECT_TRUE(anim.timer.stopped);
    EXPECT_EQ(listed(&anim), 0u);

    clock.frame(16000 + 800000);
    EXPECT_EQ(probe.finishes, 1);
}

TEST(KaFrameAnim, ReverseRepeatAndEndless)
{
    struct Case {
        const char* what;
        bool reverse;
        int repeatCount;
        int frames; // 40 ms steps fed after the start
        std::vector<int> shown;
        int finishes;
    };
    std::vector<int> twice = range(0, 9);
    const std::vector<int> again = range(0, 9);
    twice.insert(twice.end(), again.begin(), again.end());
    std::vector<int> backTwice = range(9, 0);
    const std::vector<int> backAgain = range(9, 0);
    backTwice.insert(backTwice.end(), backAgain.begin(), backAgain.end());
    std::vector<int> endless;
    for (int pass = 0; pass < 5; ++pass)
        for (int f = 0; f < 10; ++f)
            endless.push_back(f);

    // With 10 frames of 40 ms, one pass ends at step 10 and two passes at step 20. The endless
    // case stops feeding at step 49, which is frame 9 of the fifth pass, so exactly 50 frames are
    // seen. With a repeat count of 0 the animation finishes without showing a frame.
    const Case cases[] = {
        {"reverse", true, 1, 10, range(9, 0), 1},
        {"two passes", false, 2, 20, twice, 1},
        {"two passes reversed", true, 2, 20, backTwice, 1},
        {"endless", false, -1, 49, endless, 0},
        {"no pass at all", false, 0, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::DrivenAnimationClock clock;
        KaFrameAnim anim;
        AnimProbe probe(anim, &anim);
        anim.frameCount = 10;
        anim.reverse = c.reverse;
        anim.repeatCount = c.repeatCount;
        clock.frame(0);
        anim.play();
        clock.frame(1000);
        for (int k = 1; k <= c.frames; ++k)
            clock.frame(1000 + k * 40000);
        EXPECT_EQ(probe.shown, c.shown);
        EXPECT_EQ(probe.finishes, c.finishes);
        EXPECT_EQ(listed(&anim), c.finishes ? 0u : 1u);
    }
}

TEST(KaFrameAnim, PlayedRanges)
{
    struct Case {
        const char* what;
        uint32_t firstFrame;
        // A number of frames counted from firstFrame, not a last index: start 2 with limit 3 plays
        // 2, 3, 4. Reversed, the same range runs from 4 down to 2.
        int frameLimit;
        bool reverse;
        std::vector<int> shown; // one pass, then the finish
    };
    const Case cases[] = {
        {"whole", 0, -1, false, range(0, 9)},
        {"inner range", 2, 3, false, range(2, 4)},
        {"inner range reversed", 2, 3, true, range(4, 2)},
        {"up to the last frame", 7, 3, false, range(7, 9)},
        // Ranges that do not end inside the sequence play to its end.
        {"limit -1 after the start", 3, -1, false, range(3, 9)},
        {"limit -1 after the start reversed", 3, -1, true, range(9, 3)},
        {"limit 0", 4, 0, false, range(4, 9)},
        {"limit past the count", 8, 5, false, range(8, 9)},
        {"endless loop limit", 3, 2000000000, false, range(3, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::DrivenAnimationClock clock;
        KaFrameAnim anim;
        AnimProbe probe(anim, &anim);
        anim.frameCount = 10;
        anim.firstFrame = c.firstFrame;
        anim.frameLimit = c.frameLimit;
        anim.reverse = c.reverse;
        clock.frame(0);
        anim.play();
        clock.frame(1000);
        const int span = static_cast<int>(c.shown.size());
        // Step k shows the k-th frame after the first, so the loop stops on the last frame of the
        // range, before its time is up.
        for (int k = 1; k < span; ++k)
            clock.frame(1000 + k * 40000);
        EXPECT_EQ(probe.shown, c.shown);
        EXPECT_EQ(probe.finishes, 0);
        for (int f : probe.shown) {
            EXPECT_GE(f, 0);
            EXPECT_LT(f, 10);
        }
        // The duration follows the played range, not frameCount: the range 2 to 4 is done after 3
        // * 40 = 120 ms.
        clock.frame(1000 + span * 40000); // one whole pass: done
        EXPECT_EQ(probe.finishes, 1);
        EXPECT_EQ(probe.shown, c.shown);
    }
}

// Unlike a repeat count of 0, which finishes without a frame, a range with nothing in it keeps
// running. Whoever plays one has to stop or destroy it, since onFinished will not come.
TEST(KaFrameAnim, EmptyRangesNeverFinish)
{
    struct Case {
        const char* what;
        uint32_t frameCount;
        uint32_t firstFrame;
        std::vector<int> shown;
    };
    const Case cases[] = {
        // A start at or past the count leaves nothing to play but frame 0.
        {"start past the count", 5, 7, {0}},
        {"start at the count", 5, 5, {0}},
        // No frame exists at all: none is asked for.
        {"empty sequence", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::DrivenAnimationClock clock;
        KaFrameAnim anim;
        AnimProbe probe(anim, &anim);
        anim.frameCount = c.frameCount;
        anim.firstFrame = c.firstFrame;
        clock.frame(0);
        anim.play();
        // The first of these frames is the zero point, so the last one stands at 1900 ms, far
        // beyond any pass of five frames.
        for (int k = 1; k <= 20; ++k)
            clock.frame(k * 100000);
        EXPECT_EQ(probe.shown, c.shown);
        EXPECT_EQ(probe.finishes, 0);
        EXPECT_EQ(listed(&anim), 1u);
    }
}

TEST(KaFrameAnim, DirectUpdateComputesFrames)
{
    // Without a clock: the frame for a time, 25 fps, 10 frames.
    struct Case {
        // The frame is the whole part of ms * fps / 1000: 39.9 ms gives 0.9975 and so frame 0,
        // while 40 ms gives exactly 1.
        double ms;
        int frame;
    };
    const Case cases[] = {{0, 0}, {39.9, 0}, {40, 1}, {200, 5}, {360, 9}, {399, 9}};
    KaFrameAnim anim;
    anim.frameCount = 10;
    // Endless, so that a time past 400 ms wraps into another pass instead of ending the animation.
    anim.repeatCount = -1;
    for (const Case& c : cases) {
        anim.update(c.ms);
        EXPECT_EQ(anim.currentFrame, c.frame) << c.ms << " ms";
    }
    // 440 ms is frame 11 counted from the start, and 11 modulo 10 is 1.
    anim.update(440); // second pass when endless
    EXPECT_EQ(anim.currentFrame, 1);
    // The rate is read at each update, so the same time gives another frame after a change: 440 *
    // 10 / 1000 = 4.4, frame 4.
    anim.fps = 10.0f;
    anim.update(440);
    EXPECT_EQ(anim.currentFrame, 4);
}
