// The press tracker on its own, under the real main window: pointer events
// go through the windowing system's queue and the window's pump.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/KaInputMgr.h"
#include "ui/KaLayout.h"
#include "ui/KaPressTracker.h"
#include "KaPointerPump.h"

namespace {

typedef std::vector<std::string> Log;

// A 100 x 100 clickable layout that follows the presses made on it and
// writes what its tracker tells it into a log shared with other pads.
struct Pad : public KaLayout, public KaPressTracker::Owner
{
    // Without a parent it is made away from the window.
    Pad(const char* name, Log* log, KaLayout* parent, float x, float y)
        : name(name), log(log), press(this, this)
    {
        setPositionType(KaILayout::Pixel);
        setPosition(KaVector3f32(x, y, 0.0f));
        setSize(KaVector3f32(100, 100, 0));
        if (parent)
            parent->addChild(this);
    }

    // Every read of the depth, which orders the handlers, is counted.
    KaMatrix4x4 worldTransformationMatrix() override
    {
        ++depthReads;
        return KaLayout::worldTransformationMatrix();
    }

    void note(const std::string& what, unsigned int pointer)
    {
        log->push_back(name + " " + what + " " + std::to_string(pointer));
    }

    bool pointerMoved(unsigned int) override { return false; }
    bool pointerPressed(unsigned int pointer) override
    {
        note("press", pointer);
        if (follows)
            press.track(pointer);
        return consumes;
    }
    bool booksReleases() override { return books; }
    void pointerReleased(unsigned int pointer) override { note("let go", pointer); }
    bool pointerReleasedOver(unsigned int pointer) override
    {
        note(std::string(press.releasedFromPress() ? "click" : "release") + (press.heldInside() ? " held" : ""),
             pointer);
        return consumes;
    }

    std::string name;
    Log* log;
    bool follows = true;
    bool consumes = true;
    bool books = true;
    KaPressTracker press;
    static int depthReads;
};

int Pad::depthReads = 0;

class KaPressTrackerGlTest : public katest::PumpedWindowTest
{
protected:
    // What the pads wrote since the last call.
    Log take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }

    Log log;
};

} // namespace

TEST_F(KaPressTrackerGlTest, TheFrontLayoutHearsTheHeldPointerFirst)
{
    Pad back("back", &log, window, 0, 0);
    Pad front("front", &log, window, 50, 0); // added later: in front

    // (25, 0) lies in both.
    press(25, 0);
    release(25, 0);
    EXPECT_EQ(take(), (Log{"front press 0", "front let go 0", "front click 0"}));
    EXPECT_TRUE(back.press.trackedPointers().isEmpty());

    // A front layout that consumes nothing lets the one behind hear too,
    // and each books its own press.
    front.consumes = false;
    press(25, 0);
    EXPECT_EQ(front.press.trackedPointers().size(), 1u);
    EXPECT_EQ(back.press.trackedPointers().size(), 1u);
    release(25, 0);
    EXPECT_EQ(take(), (Log{"front press 0", "back press 0", "back let go 0", "front let go 0", "front click 0",
                           "back click 0"}));

    // The depth is read at every event: moved behind, the front one hears last.
    window->removeChild(&front);
    window->addChildBefore(&front, &back);
    press(25, 0);
    release(25, 0);
    EXPECT_EQ(take(), (Log{"back press 0", "back let go 0", "back click 0"}));
    EXPECT_TRUE(front.press.trackedPointers().isEmpty());
}

TEST_F(KaPressTrackerGlTest, OnlyAReleaseOfAPressMadeOnTheLayoutComesFromAPress)
{
    struct Case
    {
        float pressX, releaseX;
        bool follows;
        Log heard;
    };
    const Case cases[] = {
        {0, 10, true, {"pad press 0", "pad let go 0", "pad click 0"}},
        {200, 10, true, {"pad release 0"}},                 // pressed outside, released on it
        {0, 200, true, {"pad press 0", "pad let go 0"}},    // pressed on it, released outside
        {0, 10, false, {"pad press 0", "pad release 0"}},   // a press its owner did not follow
        {200, 300, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pressX) + " to " + std::to_string(c.releaseX));
        Pad pad("pad", &log, window, 0, 0);
        pad.follows = c.follows;
        press(c.pressX, 0);
        move(c.releaseX, 0);
        release(c.releaseX, 0);
        EXPECT_EQ(take(), c.heard);
        EXPECT_EQ(pad.press.releasedFromPress(), c.follows && c.pressX == 0);
        EXPECT_TRUE(pad.press.trackedPointers().isEmpty());
        window->removeChild(&pad);
    }
}

TEST_F(KaPressTrackerGlTest, FollowsSeveralPointersAtOnce)
{
    Pad pad("pad", &log, window, 0, 0);

    press(-10, 0);
    buttonPointer(1, true, 10, 0);
    buttonPointer(2, true, 300, 0); // elsewhere: not followed
    EXPECT_EQ(pad.press.trackedPointers().size(), 2u);
    EXPECT_TRUE(pad.press.isTracking(0));
    EXPECT_TRUE(pad.press.isTracking(1));
    EXPECT_FALSE(pad.press.isTracking(2));
    EXPECT_TRUE(pad.press.heldInside());

    // Pointer 1 lets go on the layout while pointer 0 still holds it.
    buttonPointer(1, false, 10, 0);
    EXPECT_EQ(take(), (Log{"pad press 0", "pad press 1", "pad let go 1", "pad click held 1"}));
    EXPECT_FALSE(pad.press.isTracking(1));

    // Pointer 0 slides off: still followed, no longer inside.
    move(200, 0);
    EXPECT_TRUE(pad.press.isTracking(0));
    EXPECT_FALSE(pad.press.trackedPointerInside());
    EXPECT_FALSE(pad.press.heldInside());
    move(0, 0);
    EXPECT_TRUE(pad.press.trackedPointerInside());

    // Pointer 2, pressed elsewhere, lets go on the layout: no click; then
    // pointer 0 ends its own press with one.
    buttonPointer(2, false, 5, 5);
    release(0, 0);
    EXPECT_EQ(take(), (Log{"pad release held 2", "pad let go 0", "pad click 0"}));
    EXPECT_TRUE(pad.press.trackedPointers().isEmpty());
}

TEST_F(KaPressTrackerGlTest, TheHitZoneVisibilityAndBookingDecideWhatIsHeard)
{
    Pad pad("pad", &log, window, 0, 0);
    KaLayout zone; // the left half of the pad
    zone.setSize(KaVector3f32(50, 100, 0));
    zone.setPositionType(KaILayout::Pixel);
    zone.setPosition(KaVector3f32(-25, 0, 0));
    pad.press.setHitZone(&zone);
    EXPECT_EQ(zone.parent(), &pad);

    click(30, 0); // the pad, not its zone
    EXPECT_TRUE(take().empty());
    click(-30, 0);
    EXPECT_EQ(take(), (Log{"pad press 0", "pad let go 0", "pad click 0"}));

    // Hidden, it hears nothing and books nothing.
    press(-30, 0);
    pad.setVisible(false);
    release(-30, 0);
    EXPECT_EQ(take(), (Log{"pad press 0"}));
    EXPECT_TRUE(pad.press.isTracking(0));
    pad.setVisible(true);

    // An owner that books no releases keeps its pointers as they are.
    pad.books = false;
    press(-30, 0);
    release(-30, 0);
    EXPECT_TRUE(pad.press.isTracking(0));
    EXPECT_TRUE(pad.press.releasedFromPress()); // the earlier click's
    pad.books = true;
    press(-30, 0);
    release(-30, 0);
    EXPECT_FALSE(pad.press.isTracking(0));
    EXPECT_EQ(take(), (Log{"pad press 0", "pad click 0", "pad press 0", "pad let go 0", "pad click 0"}));

    pad.press.setHitZone(nullptr);
    EXPECT_EQ(zone.parent(), nullptr);
    click(30, 0); // the whole pad again
    EXPECT_EQ(take(), (Log{"pad press 0", "pad let go 0", "pad click 0"}));
}

TEST_F(KaPressTrackerGlTest, RegistersWithTheInputManagerForItsLifetime)
{
    const unsigned ups = input->onButtonUpSignal().size();
    const unsigned downs = input->onButtonDownSignal().size();
    const unsigned moves = input->onMovePrioritySignal().size();
    {
        Pad pad("pad", &log, window, 0, 0);
        EXPECT_EQ(input->onButtonUpSignal().size(), ups + 2);
        EXPECT_EQ(input->onButtonDownSignal().size(), downs + 1);
        EXPECT_EQ(input->onMovePrioritySignal().size(), moves + 1);
        window->removeChild(&pad);
    }
    EXPECT_EQ(input->onButtonUpSignal().size(), ups);
    EXPECT_EQ(input->onButtonDownSignal().size(), downs);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
}

TEST_F(KaPressTrackerGlTest, TheFrontLayoutHearsFirstWhenEverItWasMadeAndEqualDepthsInTheOrderOfMaking)
{
    // Made and placed in an order of their own, between events; none
    // consumes, so that every one is heard.
    Pad a("a", &log, window, 0, 0);
    click(0, 0);
    EXPECT_EQ(take(), (Log{"a press 0", "a let go 0", "a click 0"}));
    Pad b("b", &log, nullptr, 0, 0);
    click(0, 0);
    EXPECT_EQ(take(), (Log{"a press 0", "a let go 0", "a click 0"})); // b is not shown
    window->addChild(&b);
    Pad c("c", &log, nullptr, 0, 0);
    window->addChildBefore(&c, &a);
    // Under a layout without automatic depths, pads that share one depth,
    // placed in the other order than they were made.
    KaLayout holder;
    holder.clearAutoZ();
    window->addChildBefore(&holder, &c);
    Pad tie1("tie1", &log, nullptr, 0, 0);
    click(0, 0);
    Pad tie2("tie2", &log, nullptr, 0, 0);
    take();
    for (Pad* pad : {&tie2, &tie1}) {
        pad->setZPosition(0.0f);
        holder.addChild(pad);
    }
    for (Pad* pad : {&a, &b, &c, &tie1, &tie2})
        pad->consumes = false;

    // Front-most first, the pads of one depth in the order they were made;
    // every release is booked first, in the order of making.
    click(0, 0);
    EXPECT_EQ(take(), (Log{"b press 0", "a press 0", "c press 0", "tie1 press 0", "tie2 press 0", "a let go 0",
                           "b let go 0", "c let go 0", "tie1 let go 0", "tie2 let go 0", "b click 0", "a click 0",
                           "c click 0", "tie1 click 0", "tie2 click 0"}));
    // A pad that consumes stops the ones behind.
    c.consumes = true;
    click(0, 0);
    EXPECT_EQ(take(), (Log{"b press 0", "a press 0", "c press 0", "a let go 0", "b let go 0", "c let go 0",
                           "b click 0", "a click 0", "c click 0"}));
    window->removeChild(&holder);
}

TEST_F(KaPressTrackerGlTest, RegisteringReadsAtMostOneDepthHoweverManyTrackersAreThere)
{
    std::vector<std::unique_ptr<Pad>> pads;
    for (int i = 0; i < 20; ++i)
        pads.emplace_back(new Pad("pad", &log, window, float(10 * i), 0));
    click(0, 0); // the handlers ordered by an event
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Pad::depthReads = 0;
        // The release bookkeeping goes in front of every depth-ordered
        // handler: finding their first costs at most one read.
        pads.emplace_back(new Pad("more", &log, nullptr, 0, 0));
        EXPECT_LE(Pad::depthReads, 1);
    }
    window->removeChildren();
}

namespace {

// Owns a drag started by a press on a pad, and notes what the drag hears.
struct Dragger : public KaPressTracker::Owner
{
    explicit Dragger(KaLayout* parent) : drag(this, &Dragger::moved, &Dragger::released), press(&pad, this)
    {
        pad.setPositionType(KaILayout::Pixel);
        pad.setPosition(KaVector3f32(0, 0, 0));
        pad.setSize(KaVector3f32(100, 100, 0));
        parent->addChild(&pad);
    }
    bool moved(unsigned int)
    {
        if (held)
            ++moves;
        return false;
    }
    bool released(unsigned int)
    {
        releases += held ? 1 : 0;
        held = false;
        return false;
    }
    bool pointerMoved(unsigned int) override { return false; }
    bool pointerPressed(unsigned int pointer) override
    {
        held = true;
        drag.start(pointer);
        return true;
    }
    bool pointerReleasedOver(unsigned int) override { return false; }

    KaLayout pad;
    KaDrag drag;
    KaPressTracker press;
    bool held = false;
    int moves = 0;
    int releases = 0;
};

} // namespace

TEST_F(KaPressTrackerGlTest, ADragHearsThePointerOffItsLayoutUntilTheRelease)
{
    Dragger d(window);
    d.drag.connect();
    d.drag.connect(); // once, however often
    press(0, 0);
    ASSERT_TRUE(d.held);
    move(200, 150);
    move(-250, -200);
    EXPECT_EQ(d.moves, 2);
    EXPECT_EQ(d.drag.step(), KaInputMgr::instance()->position(0));
    release(-250, -200);
    EXPECT_EQ(d.releases, 1);
    EXPECT_FALSE(d.held);

    d.drag.disconnect();
    press(0, 0);
    move(200, 150);
    release(200, 150);
    EXPECT_EQ(d.moves, 2);
    EXPECT_EQ(d.releases, 1);
}

TEST_F(KaPressTrackerGlTest, ADragWithoutAReleaseHandlerHearsTheMovesAlone)
{
    // Its end comes from the dragged widget; nothing waits on the release.
    Dragger d(window);
    KaDrag movesOnly(&d, &Dragger::moved, KaInputPriority::Drag);
    KaInputMgr* input = KaInputMgr::instance();
    const unsigned ups = input->onButtonUpSignal().size();
    const unsigned moves = input->onMovePrioritySignal().size();
    movesOnly.connect();
    EXPECT_EQ(input->onButtonUpSignal().size(), ups);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves + 1);
    press(0, 0);
    move(200, 150);
    EXPECT_EQ(d.moves, 1);
    release(200, 150);
    movesOnly.disconnect();
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
    press(0, 0);
    move(20, 15);
    EXPECT_EQ(d.moves, 1);
}

TEST_F(KaPressTrackerGlTest, ADragsReleaseMayStandAtFirst)
{
    // A handler between Drag and First takes every release.
    struct Taker
    {
        bool take(unsigned int) { return true; }
    } taker;
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonUpSignal().add(&taker, &Taker::take, KaInputPriority::Drag + 1.0f);
    Dragger d(window);
    d.drag.connect();
    press(0, 0);
    release(0, 0);
    EXPECT_EQ(d.releases, 0);
    d.drag.disconnect();

    KaDrag first(&d, &Dragger::moved, &Dragger::released, KaInputPriority::Drag, KaInputPriority::First);
    first.connect();
    press(0, 0);
    release(0, 0);
    EXPECT_EQ(d.releases, 1);
    first.disconnect();
    input->onButtonUpSignal().remove(&taker, &Taker::take);
}

TEST_F(KaPressTrackerGlTest, ADragRemovesOnlyWhatItRegistered)
{
    // Handlers equal to the drag's, registered by hand, are someone else's.
    Dragger d(window);
    KaInputMgr* input = KaInputMgr::instance();
    input->onMovePrioritySignal().add(&d, &Dragger::moved, KaInputPriority::Drag);
    input->onButtonUpSignal().add(&d, &Dragger::released, KaInputPriority::Drag);
    const unsigned ups = input->onButtonUpSignal().size();
    const unsigned moves = input->onMovePrioritySignal().size();
    EXPECT_FALSE(d.drag.connected());
    d.drag.disconnect();
    EXPECT_EQ(input->onButtonUpSignal().size(), ups);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
    d.drag.connect();
    EXPECT_TRUE(d.drag.connected());
    EXPECT_EQ(input->onButtonUpSignal().size(), ups + 1);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves + 1);
    d.drag.disconnect();
    d.drag.disconnect();
    EXPECT_FALSE(d.drag.connected());
    EXPECT_EQ(input->onButtonUpSignal().size(), ups);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
    input->onMovePrioritySignal().remove(&d, &Dragger::moved);
    input->onButtonUpSignal().remove(&d, &Dragger::released);
}

TEST_F(KaPressTrackerGlTest, ADragMeasuresTurnsRoundItsLayoutsOrigin)
{
    Dragger d(window);
    // The pad's origin in the layout world, from the frame's own mapping.
    press(0, 0);
    const KaVector3f32 at0 = KaDrag::inFrame(d.pad, KaInputMgr::instance()->position(0));
    EXPECT_EQ(at0.z, 0.0f);
    move(10, 0);
    const KaVector3f32 at1 = KaDrag::inFrame(d.pad, KaInputMgr::instance()->position(0));
    move(0, 10);
    const KaVector3f32 at2 = KaDrag::inFrame(d.pad, KaInputMgr::instance()->position(0));
    const float sx = (at1.x - at0.x) / 10.0f;
    const float sy = (at2.y - at0.y) / 10.0f;
    ASSERT_NE(sx, 0.0f);
    ASSERT_NE(sy, 0.0f);
    const float ox = -at0.x / sx;
    const float oy = -at0.y / sy;
    const double kHalfPi = 1.5707963267948966;

    struct Step
    {
        const char* what;
        float x, y; // from the origin, in the layout world
        bool turned;
        double angle;
    };
    // Each step measures from the last point that had a direction.
    const Step steps[] = {
        {"the start, on the +x side", 40, 0, false, 0.0},
        {"a quarter round", 0, 40, true, kHalfPi},
        {"at the origin: no direction", 0, 0, false, 0.0},
        {"back a quarter, from the last point with one", 40, 0, true, kHalfPi},
        {"within the dead radius", 1, 1, false, 0.0},
        {"half a turn from there", -40, 0, true, 2.0 * kHalfPi},
    };
    std::vector<bool> senses;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        move(ox + s.x, oy + s.y);
        if (&s == steps) {
            d.drag.start();
            continue;
        }
        KaDrag::Turn turn{0.0, false};
        ASSERT_EQ(d.drag.turn(d.pad, 3.0f, turn), s.turned);
        if (!s.turned)
            continue;
        EXPECT_NEAR(turn.angle, s.angle, 0.05);
        // A turn of a the other way round is one of 2 pi - a.
        EXPECT_NEAR(turn.positiveAngle(), turn.positive ? turn.angle : 4.0 * kHalfPi - turn.angle, 1e-9);
        senses.push_back(turn.positive);
    }
    // The quarter and its way back turn opposite ways.
    ASSERT_EQ(senses.size(), 3u);
    EXPECT_NE(senses[0], senses[1]);
    release(ox - 40, oy);
}
