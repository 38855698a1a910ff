// The check box's states and their layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/KaCheckboxLayout.h"
#include "ui/KaInputMgr.h"
#include "KaTestSupport.h"

namespace {

// Sets layouts and states on a check box directly, with no window and no pointer, and checks which
// layout is visible, what is announced and what size the box takes. A new box has no state and
// leaves its layouts as they are; from the first setState() on, the state decides the visibility
// of the layouts already set and of those set later. The last test compares handler counts on the
// shared input manager around a box's lifetime.
typedef KaCheckboxLayout Box;

// Keeps the announced states in order, repeats included, so a test can compare the whole sequence.
struct Recorder
{
    std::vector<Box::State> states;
    bool changed(Box::State s)
    {
        states.push_back(s);
        return false;
    }
};

} // namespace

TEST(KaCheckboxLayout, EachStateShowsItsLayoutOrItsValuesLayout)
{
    struct Case
    {
        const char* layouts; // a, u: active, unactive; A, U: their disabled; r, R: their roll-over
        Box::State state;
        char shown;
    };
    // A missing disabled or roll-over layout is replaced by the plain layout of the same value:
    // with "au", ActiveDisabled shows 'a' and UnactiveRollOver shows 'u'. State 9 matches no
    // layout, so with all six set none is visible, written '-'.
    const Case cases[] = {
        {"auAUrR", Box::Active, 'a'},           {"auAUrR", Box::Unactive, 'u'},
        {"auAUrR", Box::ActiveDisabled, 'A'},   {"auAUrR", Box::UnactiveDisabled, 'U'},
        {"auAUrR", Box::ActiveRollOver, 'r'},   {"auAUrR", Box::UnactiveRollOver, 'R'},
        {"au", Box::ActiveDisabled, 'a'},       {"au", Box::UnactiveDisabled, 'u'},
        {"au", Box::ActiveRollOver, 'a'},       {"au", Box::UnactiveRollOver, 'u'},
        {"auAUrR", Box::State(9), '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + " state " + std::to_string(int(c.state)));
        Box box;
        KaLayout layouts[6];
        // The letters, the setters and the layouts share one index: roles[2] is 'A', which goes
        // with setActiveDisabledLayout and layouts[2]. A change of order in one has to be made in
        // the others.
        const char roles[] = "auAUrR";
        const std::string set = c.layouts;
        void (Box::*setters[6])(KaLayout*) = {&Box::setActiveLayout,         &Box::setUnactiveLayout,
                                               &Box::setActiveDisabledLayout, &Box::setUnactiveDisabledLayout,
                                               &Box::setActiveRollOverLayout, &Box::setUnactiveRollOverLayout};
        for (int i = 0; i < 6; ++i) {
            if (set.find(roles[i]) != std::string::npos)
                (box.*setters[i])(&layouts[i]);
        }
        // A new box has no state yet, so this is a real change for each case and needs no detour
        // through another state.
        box.setState(c.state);
        for (int i = 0; i < 6; ++i) {
            // A layout the box was never given keeps its own visibility, so it is not judged.
            if (set.find(roles[i]) != std::string::npos) {
                EXPECT_EQ(layouts[i].visible(), roles[i] == c.shown) << roles[i];
            }
        }
    }
}

TEST(KaCheckboxLayout, AnnouncesOnlyRealChanges)
{
    Box box;
    KaLayout active, unactive;
    box.setActiveLayout(&active);
    box.setUnactiveLayout(&unactive);
    // No state yet: whatever was set shows.
    EXPECT_EQ(int(box.state()), 6);
    EXPECT_TRUE(active.visible());
    EXPECT_TRUE(unactive.visible());

    Recorder rec;
    box.onStateChanged.add(&rec, &Recorder::changed);
    // The first call leaves the stateless start and is announced; its repeat is not. The disabled
    // pair gives one more, two in all.
    box.setState(Box::Active);
    box.setState(Box::Active);
    box.setState(Box::UnactiveDisabled);
    box.setState(Box::UnactiveDisabled);
    const std::vector<Box::State> expected = {Box::Active, Box::UnactiveDisabled};
    EXPECT_EQ(rec.states, expected);
    EXPECT_FALSE(active.visible());
    // No disabled layout was set, so the unactive one stands in for UnactiveDisabled.
    EXPECT_TRUE(unactive.visible());
}

TEST(KaCheckboxLayout, ALayoutSetOnceTheStateIsShownTakesItsVisibility)
{
    Box box;
    KaLayout active, unactive, activeRollOver, unactiveRollOver, activeDisabled, otherActive;
    box.setActiveLayout(&active);
    box.setUnactiveLayout(&unactive);
    box.setState(Box::Active);

    // Layouts of other states stay hidden: two pictures never show at once.
    box.setUnactiveRollOverLayout(&unactiveRollOver);
    box.setActiveDisabledLayout(&activeDisabled);
    EXPECT_FALSE(unactiveRollOver.visible());
    EXPECT_FALSE(activeDisabled.visible());
    EXPECT_TRUE(active.visible());

    // A roll-over layout replaces its value's stand-in at once.
    box.setState(Box::ActiveRollOver);
    // No roll-over layout is set yet, so the active one stands in until the next line supplies it.
    EXPECT_TRUE(active.visible());
    box.setActiveRollOverLayout(&activeRollOver);
    EXPECT_TRUE(activeRollOver.visible());
    EXPECT_FALSE(active.visible());

    // A new layout of the state on show shows; the old one leaves the box.
    box.setState(Box::Unactive);
    KaLayout otherUnactive;
    // Hidden beforehand, so that only the setter can have made it visible; a layout left at its
    // visible default would prove nothing.
    otherUnactive.setVisible(false);
    box.setUnactiveLayout(&otherUnactive);
    EXPECT_TRUE(otherUnactive.visible());
    EXPECT_EQ(unactive.parent(), nullptr);
    box.setActiveLayout(&otherActive);
    EXPECT_FALSE(otherActive.visible());

    // Counts over the box's children after all the replacements: five layouts are set by now, and
    // only the new unactive one may show.
    int shown = 0;
    for (int i = 0; i < box.childCount(); ++i)
        shown += box.child(i)->visible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST(KaCheckboxLayout, TakesTheSizeOfItsUnactiveLayoutWhileUnsized)
{
    KaLayout face, other, third;
    face.setSize(KaVector3f32(64, 32, 0));
    other.setSize(KaVector3f32(10, 10, 0));
    third.setSize(KaVector3f32(20, 20, 0));
    Box box;
    box.setActiveLayout(&other);
    // The active layout never gives the size, so the box is still at its default of 1.
    EXPECT_EQ(box.size().x, 1.0f);
    box.setUnactiveLayout(&face);
    EXPECT_EQ(box.size().x, 64.0f);
    EXPECT_EQ(box.size().y, 32.0f);
    // The box is 64 x 32 by now and no longer unsized, so a later unactive layout of 20 x 20 does
    // not resize it.
    box.setUnactiveLayout(&third);
    EXPECT_EQ(box.size().x, 64.0f);
}

TEST(KaCheckboxLayout, RegistersWithTheInputManagerForItsLifetime)
{
    KaInputMgr* input = KaInputMgr::instance();
    // Taken before the box exists, as the shared input manager may already hold handlers of
    // others.
    const unsigned ups = input->onButtonUpSignal().size();
    const unsigned downs = input->onButtonDownSignal().size();
    const unsigned moves = input->onMovePrioritySignal().size();
    {
        Box box;
        EXPECT_EQ(input->onButtonUpSignal().size(), ups + 2);
        EXPECT_EQ(input->onButtonDownSignal().size(), downs + 1);
        EXPECT_EQ(input->onMovePrioritySignal().size(), moves + 1);
    }
    // Back to the starting counts: a handler left behind would be called on a destroyed box.
    EXPECT_EQ(input->onButtonUpSignal().size(), ups);
    EXPECT_EQ(input->onButtonDownSignal().size(), downs);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
}
