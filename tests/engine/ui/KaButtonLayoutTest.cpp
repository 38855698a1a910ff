// The button's states, their layouts and its sizes; the pointer handlers
// are fed through the input manager.
#include <gtest/gtest.h>

#include <vector>

#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "KaTestSupport.h"

using katest::Counter;

namespace {

// Checks a button by driving it directly and by feeding pointer positions and presses to the input
// manager. The fixture takes the shared main window and input manager, sizes the window, and
// empties it after each test. A button hears the pointer through handlers it registers on
// construction, but reacts only while it is visible in the window's tree, so a test that expects a
// reaction to the pointer adds the button to the window first. The tests of states, signals and
// sizes need no window tree.
typedef KaButtonLayout B;

class KaButtonLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = KaMainWindow::instance();
        window->setSize(KaVector3f32(640, 480, 0));
        input = KaInputMgr::instance();
        input->init();
    }
    void TearDown() override { window->removeChildren(); }

    // Pointer at a point of the layout world (origin at the window centre,
    // y downwards), as the window would report it.
    void pointerAt(unsigned int pointer, float x, float y)
    {
        // Half of the 640 x 480 size set in SetUp is added to get window pixels, so (0, 0) becomes
        // (320, 240). If the size changes there, the offsets here must change with it. Fractions
        // are cut off.
        input->setWindowPosition(KaVector2s32(int(x) + 320, int(y) + 240), pointer);
    }

    KaMainWindow* window = nullptr;
    KaInputMgr* input = nullptr;
};

} // namespace

TEST_F(KaButtonLayoutTest, EachStateShowsItsLayoutOrAStandIn)
{
    struct Case
    {
        const char* layouts; // u: up, d: down, x: disabled, r: roll-over
        B::State state;
        char shown;
    };
    // With these layouts set, this state shows that one. A missing down or roll-over look falls
    // back to up; a missing disabled look falls back to down and then to up, so "ud" shows 'd' and
    // "u" shows 'u'. Nothing stands in for up: "dx" in the up state shows none, written '-'.
    const Case cases[] = {
        {"udxr", B::Up, 'u'},       {"udxr", B::Down, 'd'},     {"udxr", B::Disabled, 'x'},
        {"udxr", B::RollOver, 'r'}, {"u", B::Down, 'u'},        {"u", B::RollOver, 'u'},
        {"u", B::Disabled, 'u'},    {"ud", B::Disabled, 'd'},   {"ux", B::Down, 'u'},
        {"ur", B::Down, 'u'},       {"ud", B::RollOver, 'u'},   {"udr", B::State(7), 'd'},
        {"dx", B::Up, '-'},         {"d", B::Disabled, 'd'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + " state " + std::to_string(int(c.state)));
        B button;
        KaLayout up, down, disabled, rollOver;
        const std::string set = c.layouts;
        if (set.find('u') != std::string::npos)
            button.setUpLayout(&up);
        if (set.find('d') != std::string::npos)
            button.setDownLayout(&down);
        if (set.find('x') != std::string::npos)
            button.setDisabledLayout(&disabled);
        if (set.find('r') != std::string::npos)
            button.setRollOverLayout(&rollOver);
        // From another state, so that the change is a real one.
        button.setState(c.state == B::RollOver ? B::Down : B::RollOver);
        button.setState(c.state);
        const std::pair<char, KaLayout*> roles[] = {{'u', &up}, {'d', &down}, {'x', &disabled}, {'r', &rollOver}};
        for (const auto& role : roles) {
            if (set.find(role.first) == std::string::npos)
                continue;
            // For '-' no role matches, so each layout that was set must be hidden.
            EXPECT_EQ(role.second->visible(), role.first == c.shown) << role.first;
        }
    }
}

TEST_F(KaButtonLayoutTest, SignalsOnlyOnRealChanges)
{
    B button;
    Counter ups, downs, rollOvers;
    button.onUpSignal.add(&ups, &Counter::hit);
    button.onDownSignal.add(&downs, &Counter::hit);
    button.onRollOverSignal.add(&rollOvers, &Counter::hit);
    EXPECT_EQ(button.state(), B::Up);

    // The button is already up, so this call signals nothing, and the repeated down below is
    // dropped the same way. Of the six calls, three are counted: one down, one roll-over and one
    // up.
    button.setState(B::Up);
    button.setState(B::Down);
    button.setState(B::Down);
    button.setState(B::RollOver);
    button.setState(B::Up);
    button.setState(B::Disabled);
    EXPECT_EQ(ups.calls, 1);
    EXPECT_EQ(downs.calls, 1);
    EXPECT_EQ(rollOvers.calls, 1);
    // Enabling puts the button up silently: it leaves the disabled state twice here and the up
    // count stays at 1.
    button.setEnable(true);
    button.setEnable(false);
    button.setEnable(true);
    EXPECT_EQ(ups.calls, 1);
    EXPECT_EQ(button.state(), B::Up);
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(KaButtonLayoutTest, TakesTheSizeOfItsFirstLayoutOnlyWhileUnsized)
{
    KaLayout big, small;
    big.setSize(KaVector3f32(120, 40, 0));
    small.setSize(KaVector3f32(30, 30, 0));
    {
        B button;
        button.setUpLayout(&big);
        EXPECT_EQ(button.size().x, 120.0f);
        EXPECT_EQ(button.size().y, 40.0f);
        button.setUpLayout(&small); // no longer 1 x 1
        EXPECT_EQ(button.size().x, 120.0f);
        // Replacing a layout takes the old one out of the button; setting null takes out the
        // current one and leaves no child.
        EXPECT_EQ(big.parent(), nullptr);
        EXPECT_EQ(small.parent(), &button);
        button.setUpLayout(nullptr);
        EXPECT_EQ(button.childCount(), 0);
    }
    {
        B button;
        // With no up layout set, the down layout gives the size.
        button.setDownLayout(&small);
        EXPECT_EQ(button.size().x, 30.0f);
    }
    {
        B button;
        button.setUpLayout(&small);
        button.setDownLayout(&big); // an up layout is set
        EXPECT_EQ(button.size().x, 30.0f);
    }
    {
        B button;
        // A size set by hand is not the 1 x 1 default, so the 120 x 40 layout leaves it alone.
        button.setSize(KaVector3f32(10, 10, 0));
        button.setUpLayout(&big);
        EXPECT_EQ(button.size().x, 10.0f);
    }
    {
        B button;
        // The number is still the default 1, but as a percentage it is not replaced by the
        // layout's pixels.
        button.setSizeType(KaILayout::Percent);
        button.setUpLayout(&big);
        EXPECT_EQ(button.userSize().x, 1.0f);
    }
}

TEST_F(KaButtonLayoutTest, MovingTheButtonReviewsItsState)
{
    B button;
    button.setSize(KaVector3f32(100, 100, 0));
    button.setPositionType(KaILayout::Pixel);
    window->addChild(&button);

    pointerAt(0, 0, 0);
    EXPECT_EQ(button.state(), B::RollOver);
    // The pointer is still over the button, as the press below shows, yet the state becomes up: a
    // move of the button settles on up or down and does not keep the roll-over.
    button.setPosition(KaVector3f32(10, 0, 0));
    EXPECT_EQ(button.state(), B::Up);

    input->setButtonState(true, 0);
    EXPECT_EQ(button.state(), B::Down);
    // The press stays tracked while the button is away, so moving it back under the pointer shows
    // down without a new press.
    button.setPosition(KaVector3f32(300, 0, 0)); // away from the pointer
    EXPECT_EQ(button.state(), B::Up);
    button.setPosition(KaVector3f32(0, 0, 0)); // back under it
    EXPECT_EQ(button.state(), B::Down);

    // The pointer still holds its press here; reset() makes the button forget it.
    button.reset();
    EXPECT_EQ(button.state(), B::Up);
    EXPECT_TRUE(button.trackedPointers().isEmpty());
    // Neither a move nor reset() lifts the disabled state.
    button.setEnable(false);
    button.setPosition(KaVector3f32(1, 0, 0));
    button.reset();
    EXPECT_EQ(button.state(), B::Disabled);
    // Ends the press begun above, since the input manager is shared with other tests.
    input->setButtonState(false, 0);
}

TEST_F(KaButtonLayoutTest, AHiddenButtonIgnoresThePointer)
{
    B button;
    button.setSize(KaVector3f32(100, 100, 0));
    Counter clicks;
    button.onValidatedSignal.add(&clicks, &Counter::hit);
    // Not in the window's tree: never world-visible.
    pointerAt(0, 0, 0);
    // Presses and releases act at the last reported position, (0, 0), so the three tries differ
    // only in whether the button is in the tree and visible.
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    EXPECT_EQ(button.state(), B::Up);
    EXPECT_EQ(clicks.calls, 0);

    window->addChild(&button);
    button.setVisible(false);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    EXPECT_EQ(clicks.calls, 0);
    button.setVisible(true);
    input->setButtonState(true, 0);
    input->setButtonState(false, 0);
    EXPECT_EQ(clicks.calls, 1);
}

TEST_F(KaButtonLayoutTest, RegistersWithTheInputManagerForItsLifetime)
{
    // The counts are compared with what was there before, because other objects may have handlers
    // on the shared input manager.
    const unsigned ups = input->onButtonUpSignal().size();
    const unsigned downs = input->onButtonDownSignal().size();
    const unsigned moves = input->onMovePrioritySignal().size();
    {
        B button;
        EXPECT_EQ(input->onButtonUpSignal().size(), ups + 2);
        EXPECT_EQ(input->onButtonDownSignal().size(), downs + 1);
        EXPECT_EQ(input->onMovePrioritySignal().size(), moves + 2);
        window->addChild(&button);
        // The depth-ordered handlers follow the button's world depth.
        bool found = false;
        // Transforming the origin gives the button's place in the world. The handler was
        // registered before the button joined the window, so its priority has to follow the depth
        // the button gets there.
        const float z = (button.worldTransformationMatrix() * KaVector3f32(0, 0, 0)).z;
        for (unsigned i = 0; i < input->onButtonDownSignal().size(); ++i) {
            if (input->onButtonDownSignal()[i]->priority() == z)
                found = true;
        }
        EXPECT_TRUE(found);
    }
    // The destructor must take out each handler, or the next pointer event would call into a dead
    // button.
    EXPECT_EQ(input->onButtonUpSignal().size(), ups);
    EXPECT_EQ(input->onButtonDownSignal().size(), downs);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
}
