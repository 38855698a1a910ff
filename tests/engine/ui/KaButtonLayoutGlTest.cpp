// Buttons under the real main window, with pointer events going through the
// windowing system's queue and the window's pump.
#include <gtest/gtest.h>

#include "ui/KaButtonLayout.h"
#include "KaPointerPump.h"
#include "KaTestSupport.h"

using katest::Counter;

namespace {

// A button with a layout for each state and counters on its signals,
// 100 x 100 pixels at a pixel position of the window.
struct Rig
{
    Rig(KaLayout* parent, float x, float y)
    {
        button.setPositionType(KaILayout::Pixel);
        button.setPosition(KaVector3f32(x, y, 0.0f));
        up.setSize(KaVector3f32(100, 100, 0));
        down.setSize(KaVector3f32(100, 100, 0));
        rollOver.setSize(KaVector3f32(100, 100, 0));
        disabled.setSize(KaVector3f32(100, 100, 0));
        button.setUpLayout(&up);
        button.setDownLayout(&down);
        button.setRollOverLayout(&rollOver);
        button.setDisabledLayout(&disabled);
        button.onValidatedSignal.add(&validated, &Counter::hit);
        button.onUpSignal.add(&ups, &Counter::hit);
        button.onDownSignal.add(&downs, &Counter::hit);
        button.onRollOverSignal.add(&rollOvers, &Counter::hit);
        button.onMouseOverSignal.add(&mouseOvers, &Counter::hit);
        parent->addChild(&button);
    }

    // The one state layout on show.
    KaLayout* shown()
    {
        KaLayout* result = nullptr;
        for (KaLayout* l : {&up, &down, &rollOver, &disabled}) {
            if (l->visible()) {
                if (result)
                    return nullptr;
                result = l;
            }
        }
        return result;
    }

    KaButtonLayout button;
    KaLayout up, down, rollOver, disabled;
    Counter validated, ups, downs, rollOvers, mouseOvers;
};

class KaButtonLayoutGlTest : public katest::PumpedWindowTest
{
protected:
    void SetUp() override
    {
        PumpedWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        input->onLeftButtonDownSignal().add(&leftDowns, &Counter::hit);
        input->onLeftButtonUpSignal().add(&leftUps, &Counter::hit);
    }
    void TearDown() override
    {
        if (input) {
            input->onLeftButtonDownSignal().remove(&leftDowns, &Counter::hit);
            input->onLeftButtonUpSignal().remove(&leftUps, &Counter::hit);
        }
        PumpedWindowTest::TearDown();
    }

    Counter leftDowns, leftUps;
};

} // namespace

TEST_F(KaButtonLayoutGlTest, OnTwoOverlappingButtonsOnlyTheFrontOneClicks)
{
    Rig back(window, 0, 0);
    Rig front(window, 50, 0); // added later: in front
    ASSERT_GT(front.button.worldTransformationMatrix().m[14], back.button.worldTransformationMatrix().m[14]);

    // (25, 0) lies in both.
    move(25, 0);
    press(25, 0);
    EXPECT_EQ(front.button.state(), KaButtonLayout::Down);
    EXPECT_EQ(back.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(front.shown(), &front.down);
    EXPECT_EQ(back.shown(), &back.up);
    EXPECT_EQ(front.downs.calls, 1);
    EXPECT_EQ(back.downs.calls, 0);
    EXPECT_EQ(leftDowns.calls, 0); // taken by the button
    release(25, 0);
    EXPECT_EQ(front.validated.calls, 1);
    EXPECT_EQ(back.validated.calls, 0);
    EXPECT_EQ(front.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(leftUps.calls, 0);

    // Where only the back one lies, it clicks.
    click(-30, 0);
    EXPECT_EQ(back.validated.calls, 1);
    EXPECT_EQ(front.validated.calls, 1);

    // Outside both, the game's own click handling hears the click.
    click(250, 200);
    EXPECT_EQ(leftDowns.calls, 1);
    EXPECT_EQ(leftUps.calls, 1);
    EXPECT_EQ(back.validated.calls + front.validated.calls, 2);

    // A click-through front button lets the one behind have the click too.
    front.button.clickPassThrough = true;
    click(25, 0);
    EXPECT_EQ(front.validated.calls, 2);
    EXPECT_EQ(back.validated.calls, 2);
    EXPECT_EQ(leftDowns.calls, 1);
}

TEST_F(KaButtonLayoutGlTest, APressThatLeavesAndComesBackClicks)
{
    Rig rig(window, 0, 0);

    press(0, 0);
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Down);
    move(200, 0); // off the button: up again
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(rig.shown(), &rig.up);
    EXPECT_EQ(rig.ups.calls, 1);
    move(10, 5); // back on it: down again
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Down);
    EXPECT_EQ(rig.downs.calls, 2);
    release(10, 5);
    EXPECT_EQ(rig.validated.calls, 1);
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Up);
    EXPECT_TRUE(rig.button.trackedPointers().isEmpty());

    // Leaving and releasing outside is no click.
    press(0, 0);
    move(200, 0);
    release(200, 0);
    EXPECT_EQ(rig.validated.calls, 1);
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Up);

    // Nor is pressing outside and releasing on it.
    press(200, 0);
    move(0, 0);
    EXPECT_EQ(rig.button.state(), KaButtonLayout::RollOver);
    release(0, 0);
    EXPECT_EQ(rig.validated.calls, 1);
    // Of the three releases, only the one outside reached the game: a
    // release over the button is taken even when it is no click.
    EXPECT_EQ(leftUps.calls, 1);
}

TEST_F(KaButtonLayoutGlTest, TwoPointersAtOnce)
{
    Rig left(window, -150, 0);
    Rig right(window, 150, 0);

    // One pointer on each button: each clicks on its own.
    press(-150, 0);
    buttonPointer(1, true, 150, 0);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Down);
    EXPECT_EQ(right.button.state(), KaButtonLayout::Down);
    buttonPointer(1, false, 150, 0);
    EXPECT_EQ(right.validated.calls, 1);
    EXPECT_EQ(right.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Down);
    EXPECT_EQ(left.validated.calls, 0);
    release(-150, 0);
    EXPECT_EQ(left.validated.calls, 1);

    // Both pointers on one button: the first release leaves it held down by
    // the other and clicks nothing; the last release clicks once.
    press(-140, 10);
    buttonPointer(1, true, -160, -10);
    EXPECT_EQ(left.button.trackedPointers().size(), 2u);
    buttonPointer(1, false, -160, -10);
    EXPECT_EQ(left.validated.calls, 1);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Down);
    EXPECT_EQ(left.button.trackedPointers().size(), 1u);
    release(-140, 10);
    EXPECT_EQ(left.validated.calls, 2);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Up);

    // The second pointer pressed on it and slid off: the first pointer's
    // press keeps the button down, and releasing it clicks.
    press(-150, 0);
    buttonPointer(1, true, -150, 0);
    movePointer(1, 150, 0);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Down);
    release(-150, 0);
    EXPECT_EQ(left.validated.calls, 3);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Up); // the other is outside
    buttonPointer(1, false, 150, 0);
    EXPECT_EQ(right.validated.calls, 1); // it was never pressed there
    EXPECT_TRUE(left.button.trackedPointers().isEmpty());
}

TEST_F(KaButtonLayoutGlTest, HoverPassesFromButtonToButton)
{
    Rig left(window, -100, 0);
    Rig right(window, 100, 0);

    move(-100, 0);
    EXPECT_EQ(left.button.state(), KaButtonLayout::RollOver);
    EXPECT_EQ(left.shown(), &left.rollOver);
    EXPECT_EQ(right.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(left.rollOvers.calls, 1);
    EXPECT_EQ(left.mouseOvers.calls, 1);

    move(100, 0);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(left.shown(), &left.up);
    EXPECT_EQ(right.button.state(), KaButtonLayout::RollOver);
    EXPECT_EQ(right.shown(), &right.rollOver);
    EXPECT_EQ(left.ups.calls, 1);
    EXPECT_EQ(right.mouseOvers.calls, 1);

    move(101, 1);
    EXPECT_EQ(right.mouseOvers.calls, 2); // every move over it
    EXPECT_EQ(right.rollOvers.calls, 1);  // one change of state

    move(0, 0); // between the two
    EXPECT_EQ(left.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(right.button.state(), KaButtonLayout::Up);

    // Overlapping: only the front one rolls over, and it passes the hover
    // back when the pointer leaves it.
    Rig front(window, -50, 0);
    move(-75, 0);
    EXPECT_EQ(front.button.state(), KaButtonLayout::RollOver);
    EXPECT_EQ(left.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(front.mouseOvers.calls, 1);
    EXPECT_EQ(left.mouseOvers.calls, 1);
    move(-140, 0);
    EXPECT_EQ(front.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(left.button.state(), KaButtonLayout::RollOver);
    EXPECT_EQ(left.mouseOvers.calls, 2);
}

TEST_F(KaButtonLayoutGlTest, ADisabledButtonIgnoresClicks)
{
    Rig behind(window, 0, 0);
    Rig rig(window, 0, 0); // in front
    behind.button.setVisible(false);
    rig.button.setEnable(false);
    EXPECT_EQ(rig.shown(), &rig.disabled);

    click(0, 0);
    EXPECT_EQ(rig.validated.calls, 0);
    EXPECT_EQ(rig.downs.calls, 0);
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Disabled);
    EXPECT_EQ(rig.shown(), &rig.disabled);
    EXPECT_TRUE(rig.button.trackedPointers().isEmpty());
    EXPECT_EQ(leftDowns.calls, 0); // it still covers what lies behind
    move(5, 5);
    EXPECT_EQ(rig.rollOvers.calls, 0);
    EXPECT_EQ(rig.mouseOvers.calls, 2);

    // In front of an enabled button it keeps the press and the hover.
    behind.button.setVisible(true);
    move(10, 0);
    EXPECT_EQ(behind.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(behind.rollOvers.calls, 0);
    EXPECT_EQ(behind.mouseOvers.calls, 0);
    click(10, 0);
    EXPECT_EQ(behind.downs.calls, 0);
    EXPECT_EQ(behind.validated.calls, 0);
    EXPECT_EQ(rig.validated.calls, 0);

    // Enabled again: up, without a signal, and it clicks.
    const int ups = rig.ups.calls;
    rig.button.setEnable(true);
    EXPECT_EQ(rig.button.state(), KaButtonLayout::Up);
    EXPECT_EQ(rig.ups.calls, ups);
    EXPECT_EQ(rig.shown(), &rig.up);
    click(10, 0);
    EXPECT_EQ(rig.validated.calls, 1);
    EXPECT_EQ(behind.validated.calls, 0);
}

TEST_F(KaButtonLayoutGlTest, DisablingEndsThePressItHeld)
{
    // The button is disabled while the pointer holds it, then enabled again
    // before or after the release; that press never clicks it, and neither
    // does a later press made elsewhere and released over it.
    struct Case
    {
        const char* what;
        bool enabledBeforeRelease;
    };
    const Case cases[] = {{"enabled after the release", false}, {"enabled before the release", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(window, 0, 0);
        move(0, 0);
        press(0, 0);
        EXPECT_EQ(rig.button.state(), KaButtonLayout::Down);
        rig.button.setEnable(false);
        EXPECT_TRUE(rig.button.trackedPointers().isEmpty());
        if (c.enabledBeforeRelease)
            rig.button.setEnable(true);
        release(0, 0);
        rig.button.setEnable(true);
        EXPECT_EQ(rig.validated.calls, 0);

        move(200, 0);
        press(200, 0);
        move(0, 0);
        release(0, 0);
        EXPECT_EQ(rig.validated.calls, 0);
        EXPECT_TRUE(rig.button.trackedPointers().isEmpty());

        click(0, 0);
        EXPECT_EQ(rig.validated.calls, 1);
        window->removeChild(&rig.button);
    }
}
