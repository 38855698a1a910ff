// Check boxes under the real main window, with pointer events going through
// the windowing system's queue and the window's pump.
#include <vector>

#include <gtest/gtest.h>

#include "ui/KaButtonLayout.h"
#include "ui/KaCheckboxLayout.h"
#include "KaPointerPump.h"
#include "KaTestSupport.h"

using katest::Counter;

namespace {

// Drives check boxes with pointer moves, presses and releases, and compares their state, the
// layout on show and the states announced. A rig adds its box to the window but sets no state, so
// each test sets one before it uses the pointer. A toggle needs both the press and the release on
// the box, while moving on or off it switches between the plain and the roll-over form of the same
// value. Children added later lie in front, which matters where a button sits behind the box.
typedef KaCheckboxLayout Box;

// A 100 x 100 box with a layout for each of its six states, recording the
// states it announces.
struct BoxRig
{
    BoxRig(KaLayout* parent, float x, float y)
    {
        box.setPositionType(KaILayout::Pixel);
        box.setPosition(KaVector3f32(x, y, 0.0f));
        for (KaLayout* l : all())
            l->setSize(KaVector3f32(100, 100, 0));
        box.setActiveLayout(&active);
        box.setUnactiveLayout(&unactive);
        box.setActiveDisabledLayout(&activeDisabled);
        box.setUnactiveDisabledLayout(&unactiveDisabled);
        box.setActiveRollOverLayout(&activeRollOver);
        box.setUnactiveRollOverLayout(&unactiveRollOver);
        // Connected before a state is set, so the first setState() of a test is recorded too and
        // counts as announcement 1.
        box.onStateChanged.add(this, &BoxRig::changed);
        parent->addChild(&box);
    }

    std::vector<KaLayout*> all()
    {
        return {&active, &unactive, &activeDisabled, &unactiveDisabled, &activeRollOver, &unactiveRollOver};
    }

    // The one state layout on show.
    KaLayout* shown()
    {
        // Null means that no layout shows or that more than one does, so a match with an expected
        // layout also proves that the other five are hidden.
        KaLayout* result = nullptr;
        for (KaLayout* l : all()) {
            if (l->visible()) {
                if (result)
                    return nullptr;
                result = l;
            }
        }
        return result;
    }

    bool changed(Box::State s)
    {
        // Repeats are kept as well, so a state announced twice shows up in the count.
        states.push_back(s);
        return false;
    }

    Box box;
    KaLayout active, unactive, activeDisabled, unactiveDisabled, activeRollOver, unactiveRollOver;
    std::vector<Box::State> states;
};

class KaCheckboxLayoutGlTest : public katest::PumpedWindowTest
{
};

} // namespace

TEST_F(KaCheckboxLayoutGlTest, CyclesItsStatesAndAnnouncesEachRealChangeOnce)
{
    BoxRig rig(window, 0, 0);
    rig.box.setState(Box::Unactive);
    EXPECT_EQ(rig.shown(), &rig.unactive);

    struct Step
    {
        const char* what;
        char action; // m: move, p: press, r: release
        float x, y;
        Box::State state;
        int announced; // states announced so far
    };
    // Each row starts from the state the rows before it left, so their order matters. The
    // setState() above was announcement 1, and moving onto the box makes 2. A press announces
    // nothing. A toggle is a single announcement: the release at (10, 10) goes from
    // UnactiveRollOver straight to ActiveRollOver, and the count from 2 to 3.
    const Step steps[] = {
        {"onto the box", 'm', 0, 0, Box::UnactiveRollOver, 2},
        {"over it again", 'm', 10, 10, Box::UnactiveRollOver, 2},
        {"press: the look stays", 'p', 10, 10, Box::UnactiveRollOver, 2},
        {"release: active", 'r', 10, 10, Box::ActiveRollOver, 3},
        {"away", 'm', 200, 0, Box::Active, 4},
        {"further away", 'm', 210, 0, Box::Active, 4},
        {"back", 'm', 0, 0, Box::ActiveRollOver, 5},
        {"press", 'p', 0, 0, Box::ActiveRollOver, 5},
        {"release: unactive", 'r', 0, 0, Box::UnactiveRollOver, 6},
        {"away again", 'm', -200, 0, Box::Unactive, 7},
        {"press away", 'p', -200, 0, Box::Unactive, 7},
        {"onto the box, held", 'm', 0, 0, Box::UnactiveRollOver, 8},
        {"release on it: no toggle", 'r', 0, 0, Box::UnactiveRollOver, 8},
        {"press on it", 'p', 0, 0, Box::UnactiveRollOver, 8},
        {"leave, held", 'm', 200, 0, Box::Unactive, 9},
        {"release away: no toggle", 'r', 200, 0, Box::Unactive, 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.action == 'm')
            move(s.x, s.y);
        else if (s.action == 'p')
            press(s.x, s.y);
        else
            release(s.x, s.y);
        EXPECT_EQ(rig.box.state(), s.state);
        // Stops the test on a wrong count, because back() below must not be called on an empty
        // list.
        ASSERT_EQ(int(rig.states.size()), s.announced);
        EXPECT_EQ(rig.states.back(), s.state);
    }

    // Each roll-over look stands in for its value's look.
    const std::vector<Box::State> expected = {Box::Unactive,         Box::UnactiveRollOver, Box::ActiveRollOver,
                                              Box::Active,           Box::ActiveRollOver,   Box::UnactiveRollOver,
                                              Box::Unactive,         Box::UnactiveRollOver, Box::Unactive};
    // Compared before the next move, which would announce a tenth state.
    EXPECT_EQ(rig.states, expected);
    move(0, 0);
    EXPECT_EQ(rig.shown(), &rig.unactiveRollOver);
}

TEST_F(KaCheckboxLayoutGlTest, ADisabledBoxLetsPressesThroughButKeepsReleases)
{
    // Added to the window before the box, which puts it behind.
    KaButtonLayout button; // behind the box
    KaLayout buttonFace;
    buttonFace.setSize(KaVector3f32(100, 100, 0));
    button.setUpLayout(&buttonFace);
    button.setPositionType(KaILayout::Pixel);
    button.setPosition(KaVector3f32(0, 0, 0));
    Counter clicks;
    button.onValidatedSignal.add(&clicks, &Counter::hit);
    window->addChild(&button);
    BoxRig rig(window, 0, 0);
    rig.box.setState(Box::ActiveDisabled);
    EXPECT_EQ(rig.shown(), &rig.activeDisabled);

    move(0, 0);
    // A disabled box lets the press reach the button and does not track the pointer itself, unlike
    // a disabled button, which keeps the press from what lies behind it.
    press(0, 0);
    EXPECT_EQ(button.state(), KaButtonLayout::Down);
    EXPECT_TRUE(rig.box.trackedPointers().isEmpty());
    release(0, 0);
    EXPECT_EQ(clicks.calls, 0); // the box took the release
    EXPECT_EQ(rig.box.state(), Box::ActiveDisabled);
    // The one entry is the setState() above; the pointer passing over and pressing a disabled box
    // announces nothing.
    EXPECT_EQ(rig.states.size(), 1u);

    // Click-through, it keeps nothing.
    rig.box.clickPassThrough = true;
    // A full new press and release: now both reach the button, which makes its first click.
    press(0, 0);
    release(0, 0);
    EXPECT_EQ(clicks.calls, 1);
    EXPECT_EQ(rig.box.state(), Box::ActiveDisabled);
}

TEST_F(KaCheckboxLayoutGlTest, TheHitZoneDecidesWhereTheBoxIs)
{
    BoxRig rig(window, 0, 0);
    KaLayout zone; // the left half of the box
    // 50 wide and centred at -25, the zone spans x from -50 to 0. So 30 is on the 100 wide box but
    // outside the zone, and -30 is inside it.
    zone.setSize(KaVector3f32(50, 100, 0));
    zone.setPositionType(KaILayout::Pixel);
    zone.setPosition(KaVector3f32(-25, 0, 0));
    rig.box.setHitZone(&zone);
    rig.box.setState(Box::Unactive);

    click(30, 0); // the box, not its zone
    // The state is not even a roll-over: hovering goes by the zone as well.
    EXPECT_EQ(rig.box.state(), Box::Unactive);
    click(-30, 0);
    EXPECT_EQ(rig.box.state(), Box::ActiveRollOver);
}

TEST_F(KaCheckboxLayoutGlTest, DisablingEndsThePressItHeld)
{
    // The box is disabled while the pointer holds it: the release toggles
    // nothing, whether the box is still disabled then or enabled again.
    struct Case
    {
        const char* what;
        Box::State disabled;
        Box::State enabled;
        bool enabledBeforeRelease;
    };
    const Case cases[] = {
        {"active, released while disabled", Box::ActiveDisabled, Box::Active, false},
        {"unactive, released while disabled", Box::UnactiveDisabled, Box::Unactive, false},
        {"active, enabled before the release", Box::ActiveDisabled, Box::Active, true},
        {"unactive, enabled before the release", Box::UnactiveDisabled, Box::Unactive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxRig rig(window, 0, 0);
        rig.box.setState(c.enabled);
        move(0, 0);
        press(0, 0);
        // Disabling through setState() drops the tracked pointer at once, so the later release
        // finds no press to complete, even if the box is enabled again by then.
        rig.box.setState(c.disabled);
        EXPECT_TRUE(rig.box.trackedPointers().isEmpty());
        if (c.enabledBeforeRelease)
            rig.box.setState(c.enabled);
        release(0, 0);
        // The box keeps exactly the state last set: the release neither toggles it nor brings back
        // the roll-over look, though the pointer is over it.
        EXPECT_EQ(rig.box.state(), c.enabledBeforeRelease ? c.enabled : c.disabled);

        // Enabled again, a click toggles it.
        rig.box.setState(c.enabled);
        click(0, 0);
        // The pointer rests on the box after the click, so the opposite value comes in its
        // roll-over form.
        EXPECT_EQ(rig.box.state(), c.enabled == Box::Active ? Box::UnactiveRollOver : Box::ActiveRollOver);
        // The window outlives the rig, so the box is taken out before the next case puts its own
        // at the same place.
        window->removeChild(&rig.box);
    }
}
