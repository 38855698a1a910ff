// The widgets of an XML GUI under pointer events that take the player's road:
// pushed into the windowing system's queue and delivered by the main
// window's pump. Clicks, drags, overlapping and disabled buttons, the looks
// of sprite buttons and check boxes read back from the drawn frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xmlgui/KaButton.h"
#include "xmlgui/KaCheckBox.h"
#include "ui/KaInputMgr.h"
#include "xmlgui/KaSprite.h"
#include "xmlgui/KaSpriteButton.h"
#include "KaTestEnv.h"
#include "xmlgui/KaXMLGUI.h"
#include "KaXmlGuiTestSupport.h"

namespace {

// Each picture is a flat colour that no other picture here has, so one pixel read back from the
// frame tells which picture was drawn there.
const katest::Rgba kUp{40, 180, 60, 255};
const katest::Rgba kDown{40, 60, 200, 255};
const katest::Rgba kDisabled{120, 120, 120, 255};
const katest::Rgba kOn{230, 200, 20, 255};
const katest::Rgba kOff{200, 40, 40, 255};
const katest::Rgba kDisabledOn{100, 90, 10, 255};
const katest::Rgba kDisabledOff{90, 20, 20, 255};
const katest::Rgba kLogo{250, 250, 250, 255};

// What a button announces, in order.
struct Events
{
    std::vector<std::string> seen;
    // Returning false does not hand the event on to the game: with these handlers attached, the
    // first test still expects leftDowns and leftUps to stay at 0.
    bool down()
    {
        seen.push_back("down");
        return false;
    }
    bool up()
    {
        seen.push_back("up");
        return false;
    }
    bool click()
    {
        seen.push_back("click");
        return false;
    }
    // The new state is recorded, not just the fact of a call, so a repeated announcement shows up
    // as a second "off" in the list.
    bool state(bool on)
    {
        seen.push_back(on ? "on" : "off");
        return false;
    }
    // The button gets the address of this object and nothing here takes it back. Each test
    // therefore ends with its pointers released, so that TearDown's own release and gui.clear()
    // have no "up" left to announce to an Events that is gone.
    void watch(KaButton& b)
    {
        b.onDown.add(this, &Events::down);
        b.onUp.add(this, &Events::up);
        b.onClick.add(this, &Events::click);
    }
};

// The parentheses in Seen({"down", "up"}) keep the commas inside one macro argument; a bare braced
// list would be split up by EXPECT_EQ.
typedef std::vector<std::string> Seen;

class KaWidgetsGlTest : public katest::FreshUserTest
{
protected:
    // The order matters: the window is opened first, and the pictures and widgets.xml are on disk
    // before Load reads them.
    void SetUp() override
    {
        FreshUserTest::SetUp();
        ASSERT_NE(katest::openMainWindow(320, 240), nullptr);
        katest::writeFlatPng("up.png", 100, 50, kUp);
        katest::writeFlatPng("down.png", 100, 50, kDown);
        katest::writeFlatPng("disabled.png", 100, 50, kDisabled);
        katest::writeFlatPng("on.png", 40, 40, kOn);
        katest::writeFlatPng("off.png", 40, 40, kOff);
        katest::writeFlatPng("don.png", 40, 40, kDisabledOn);
        katest::writeFlatPng("doff.png", 40, 40, kDisabledOff);
        katest::writeFlatPng("logo.png", 10, 10, kLogo);
        katest::writeFile("widgets.xml", katest::fixture("widgets.xml"));
        ASSERT_TRUE(gui.Load("widgets.xml"));

        KaInputMgr* input = KaInputMgr::instance();
        // These counters hang on the input manager's own signals and so count what no widget took.
        // A test that expects 0 says a widget kept the event, 1 that it went through to the game.
        input->onLeftButtonDownSignal().add(&leftDowns, &katest::Counter::hit);
        input->onLeftButtonUpSignal().add(&leftUps, &katest::Counter::hit);
    }
    // The counters are detached first, so the clean-up release below is not counted and the input
    // manager keeps no pointer to a finished test. That release travels through the window's
    // queue, so it has to be pumped before the window closes.
    void TearDown() override
    {
        KaInputMgr* input = KaInputMgr::instance();
        input->onLeftButtonDownSignal().remove(&leftDowns, &katest::Counter::hit);
        input->onLeftButtonUpSignal().remove(&leftUps, &katest::Counter::hit);
        // Nothing held for the next test.
        katest::pushButton(false, 0, 0);
        katest::pump();
        gui.clear();
        katest::closeMainWindow();
        FreshUserTest::TearDown();
    }

    template <class T>
    T* entry(const KaMap<KaString, T*>& map, const char* name)
    {
        typename KaMap<KaString, T*>::Iterator it = map.find(name);
        // ASSERT_NE cannot be used in a function that returns a value, so a missing name is
        // reported here and null is returned; tests that need the entry stop with their own
        // ASSERT_NE.
        EXPECT_NE(it, map.end()) << name;
        return it != map.end() ? it.value() : nullptr;
    }
    KaButton* button(const char* name) { return entry(gui.buttons, name); }

    // The colour drawn at (x, y).
    KaColor drawnAt(int x, int y)
    {
        // Events only change what the widgets will draw next, so a fresh frame is needed before
        // the pixel is read; otherwise the look from before the event would come back.
        katest::drawFrame();
        return katest::pixelAt(x, y);
    }

    KaXMLGUI gui;
    katest::Counter leftDowns, leftUps;
};

} // namespace

TEST_F(KaWidgetsGlTest, APressAndAReleaseInsideGiveDownUpAndClick)
{
    Events e;
    e.watch(*button("buttons.back"));
    katest::click(20, 20);
    EXPECT_EQ(e.seen, Seen({"down", "up", "click"}));
    // Both were taken: the game's own click handling saw nothing.
    EXPECT_EQ(leftDowns.calls, 0);
    EXPECT_EQ(leftUps.calls, 0);
}

TEST_F(KaWidgetsGlTest, DraggingOutAndBackFollowsThePointer)
{
    Events e;
    e.watch(*button("buttons.back"));
    katest::pushMove(20, 20);
    katest::pushButton(true, 20, 20);
    // (5, 5) is off the button. Leaving it with the mouse button still held announces "up" without
    // a click.
    katest::pushMove(5, 5);
    katest::pump();
    EXPECT_EQ(e.seen, Seen({"down", "up"}));
    // Coming back while still held gives a second "down", though no new press was pushed.
    katest::pushMove(30, 30);
    katest::pump();
    EXPECT_EQ(e.seen, Seen({"down", "up", "down"}));
    katest::pushMove(5, 5);
    katest::pushButton(false, 5, 5);
    katest::pump();
    // Released outside: no click, and the release is left to others.
    EXPECT_EQ(e.seen, Seen({"down", "up", "down", "up"}));
    EXPECT_EQ(leftUps.calls, 1);
}

TEST_F(KaWidgetsGlTest, APressOutsideThenAReleaseInsideIsTakenSilently)
{
    Events e;
    e.watch(*button("buttons.back"));
    katest::pushMove(300, 230);
    katest::pushButton(true, 300, 230);
    katest::pushMove(20, 20);
    katest::pushButton(false, 20, 20);
    katest::pump();
    // The press began on empty ground, so the button never went down and has no "up" or click to
    // announce. It still keeps the release, which is why leftUps stays at 0 below.
    EXPECT_TRUE(e.seen.empty());
    EXPECT_EQ(leftDowns.calls, 1);
    EXPECT_EQ(leftUps.calls, 0);
}

TEST_F(KaWidgetsGlTest, TheFrontMostOfTwoOverlappingButtonsTakesThePress)
{
    Events back, front;
    back.watch(*button("buttons.back"));
    front.watch(*button("buttons.front"));
    // (80, 40) lies in both buttons. The whole press goes to one of them, and the other hears none
    // of the three events.
    katest::click(80, 40);
    EXPECT_TRUE(back.seen.empty());
    EXPECT_EQ(front.seen, Seen({"down", "up", "click"}));
}

TEST_F(KaWidgetsGlTest, ADisabledButtonTakesPressesButNeverClicks)
{
    Events e;
    e.watch(*button("buttons.off"));
    katest::click(210, 20);
    EXPECT_TRUE(e.seen.empty());
    // Only the press is kept from the game; the release goes through, so leftUps counts 1 where an
    // enabled button would leave it at 0.
    EXPECT_EQ(leftDowns.calls, 0);
    EXPECT_EQ(leftUps.calls, 1);
}

TEST_F(KaWidgetsGlTest, AHiddenButtonTakesNothingUntilShown)
{
    KaButton* hidden = button("buttons.hidden");
    Events e;
    e.watch(*hidden);
    katest::click(210, 90);
    EXPECT_TRUE(e.seen.empty());
    // While hidden, the button lets the press fall through to the game.
    EXPECT_EQ(leftDowns.calls, 1);

    hidden->setVisible(true);
    katest::click(210, 90);
    EXPECT_EQ(e.seen, Seen({"down", "up", "click"}));
}

TEST_F(KaWidgetsGlTest, HidingAPressedButtonReleasesIt)
{
    KaButton* back = button("buttons.back");
    Events e;
    e.watch(*back);
    katest::pushMove(20, 20);
    katest::pushButton(true, 20, 20);
    katest::pump();
    // Hiding acts at once, without a pump: "up" is announced, no click follows, and the list of
    // pointers on the button is emptied.
    back->setVisible(false);
    EXPECT_EQ(e.seen, Seen({"down", "up"}));
    EXPECT_EQ(back->pointers.size(), 0u);
    back->setVisible(true);
    // The button is visible again under the pointer, but it has forgotten the press, so this
    // release adds neither a second "up" nor a click.
    katest::pushButton(false, 20, 20);
    katest::pump();
    EXPECT_EQ(e.seen, Seen({"down", "up"}));
}

TEST_F(KaWidgetsGlTest, TwoPointersClickOnlyWhenTheLastOneLeaves)
{
    // A second pointer, as a touch screen gives them.
    KaInputMgr* input = KaInputMgr::instance();
    Events e;
    e.watch(*button("buttons.back"));
    katest::pushMove(20, 20);
    katest::pushButton(true, 20, 20);
    katest::pump();
    // Pointer 1 is set straight on the input manager and not through the window's queue, so its
    // changes count at once and need no pump.
    input->setPosition(KaVector2s32(40, 30), 1);
    input->setButtonState(true, 1);
    EXPECT_EQ(e.seen, Seen({"down"}));

    katest::pushButton(false, 20, 20);
    katest::pump();
    // Pointer 1 still holds the button, so the first release is silent. "up" and the click wait
    // for the last pointer to let go.
    EXPECT_EQ(e.seen, Seen({"down"}));
    input->setButtonState(false, 1);
    EXPECT_EQ(e.seen, Seen({"down", "up", "click"}));
}

TEST_F(KaWidgetsGlTest, ASpriteButtonShowsItsPressedLookWhileHeld)
{
    KaSpriteButton* play = entry(gui.spriteButtons, "play");
    ASSERT_NE(play, nullptr);
    // 100 x 50 pictures; margins 10 and 5 leave an 80 x 40 active rectangle.
    EXPECT_EQ(play->size(), KaVector3f32(100, 50, 0));
    EXPECT_EQ(play->button.size(), KaVector3f32(80, 40, 0));
    // The button starts at the picture's corner plus the left and bottom margins: (30, 155) less
    // (10, 5) puts the corner at (20, 150). The point (22, 152) used below is thus 2 inside the
    // picture but outside the button.
    EXPECT_EQ(play->button.position(), KaVector3f32(30, 155, 1));
    Events e;
    e.watch(play->button);

    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kUp)));
    // Inside the picture but in the margin: not the button's.
    katest::pushMove(22, 152);
    katest::pushButton(true, 22, 152);
    katest::pump();
    EXPECT_TRUE(e.seen.empty());
    EXPECT_EQ(leftDowns.calls, 1);
    // Not pumped here: this release waits in the queue and is delivered by the next pump, ahead of
    // the move and press pushed after it.
    katest::pushButton(false, 22, 152);

    katest::pushMove(70, 175);
    katest::pushButton(true, 70, 175);
    katest::pump();
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kDown)));
    // The button covers y from 155 to 195, so 230 is outside. The up picture returns although the
    // mouse button is still held.
    katest::pushMove(70, 230);
    katest::pump();
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kUp)));
    katest::pushMove(70, 175);
    katest::pump();
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kDown)));
    katest::pushButton(false, 70, 175);
    katest::pump();
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kUp)));
    EXPECT_EQ(e.seen, Seen({"down", "up", "down", "up", "click"}));

    // Disabled: the disabled picture, and no click.
    play->setEnabled(false);
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kDisabled)));
    katest::click(70, 175);
    // Five is the count already reached above, so the click on the disabled button added nothing.
    EXPECT_EQ(e.seen.size(), 5u);
    play->setEnabled(true);
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), katest::colourOf(kUp)));

    play->setVisible(false);
    EXPECT_TRUE(katest::sameColour(drawnAt(70, 175), KaColor(0, 0, 0, 255)));
}

TEST_F(KaWidgetsGlTest, ASpriteButtonWithOnlyAnUpPictureKeepsItWhenPressed)
{
    KaSpriteButton* upOnly = entry(gui.spriteButtons, "upOnly");
    ASSERT_NE(upOnly, nullptr);
    // Margin children: the same rectangles as the margin element.
    EXPECT_EQ(upOnly->size(), KaVector3f32(100, 50, 0));
    EXPECT_EQ(upOnly->button.size(), KaVector3f32(80, 40, 0));
    // Less the margins 10 and 5 this puts the picture's corner at (20, 80), so (60, 100) below is
    // well inside the button.
    EXPECT_EQ(upOnly->button.position(), KaVector3f32(30, 85, 0));
    EXPECT_EQ(upOnly->scaleCenter(), KaVector3f32(0, 0, 0.5f));

    katest::pushMove(60, 100);
    katest::pushButton(true, 60, 100);
    katest::pump();
    // Checked first, so that an unchanged picture cannot be explained by a press that missed the
    // button.
    EXPECT_TRUE(upOnly->button.pressed);
    EXPECT_TRUE(katest::sameColour(drawnAt(60, 100), katest::colourOf(kUp)));
    katest::pushButton(false, 60, 100);
    katest::pump();

    // The second kind keeps its button sized to its own size.
    KaSpriteButton2* two = entry(gui.spriteButtons2, "two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->size(), KaVector3f32(60, 30, 0));
    EXPECT_EQ(two->button.size(), KaVector3f32(60, 30, 0));
    // Button and picture are hidden together; a hidden picture with a live button would still take
    // presses.
    EXPECT_FALSE(two->button.visible);
    EXPECT_FALSE(two->upSprite.visible);
}

TEST_F(KaWidgetsGlTest, ARadioCheckBoxOnlyTurnsOn)
{
    KaCheckBox* radio = entry(gui.checkBoxes, "radio");
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->mode, KaCheckBox::Radio);
    Events e;
    radio->onStateChanged.add(&e, &Events::state);
    EXPECT_TRUE(katest::sameColour(drawnAt(220, 170), katest::colourOf(kOff)));

    katest::pushMove(220, 170);
    katest::pushButton(true, 220, 170);
    katest::pump();
    // While held it shows what a click would give.
    EXPECT_TRUE(katest::sameColour(drawnAt(220, 170), katest::colourOf(kOn)));
    katest::pushButton(false, 220, 170);
    katest::pump();
    EXPECT_TRUE(radio->active);
    EXPECT_EQ(e.seen, Seen({"on"}));
    EXPECT_TRUE(katest::sameColour(drawnAt(220, 170), katest::colourOf(kOn)));

    // A second click does nothing and says nothing.
    katest::click(220, 170);
    EXPECT_TRUE(radio->active);
    EXPECT_EQ(e.seen, Seen({"on"}));
    EXPECT_TRUE(katest::sameColour(drawnAt(220, 170), katest::colourOf(kOn)));

    // Only setChecked turns it off, announced even without a change.
    radio->setChecked(false);
    radio->setChecked(false);
    EXPECT_EQ(e.seen, Seen({"on", "off", "off"}));

    // A disabled box shows the disabled picture of its state.
    radio->button.setEnabled(false);
    radio->refreshSprites();
    EXPECT_TRUE(katest::sameColour(drawnAt(220, 170), katest::colourOf(kDisabledOff)));
    // Being disabled does not stop setChecked, which changes the state and also refreshes the
    // picture by itself.
    radio->setChecked(true);
    EXPECT_TRUE(katest::sameColour(drawnAt(220, 170), katest::colourOf(kDisabledOn)));
}

TEST_F(KaWidgetsGlTest, ANormalCheckBoxFlipsOnEveryClick)
{
    KaCheckBox* box = entry(gui.checkBoxes, "toggle");
    ASSERT_NE(box, nullptr);
    Events e;
    box->onStateChanged.add(&e, &Events::state);
    katest::click(280, 170);
    katest::click(280, 170);
    katest::click(280, 170);
    // An odd number of clicks leaves the box on, which the pixel below confirms.
    EXPECT_EQ(e.seen, Seen({"on", "off", "on"}));
    EXPECT_TRUE(katest::sameColour(drawnAt(280, 170), katest::colourOf(kOn)));

    box->setVisible(false);
    EXPECT_TRUE(katest::sameColour(drawnAt(280, 170), KaColor(0, 0, 0, 255)));
    katest::click(280, 170);
    // Still the three announcements from before: a hidden box takes no click.
    EXPECT_EQ(e.seen.size(), 3u);
}

TEST_F(KaWidgetsGlTest, ASpriteOfTheFileScalesFromItsCorner)
{
    KaSprite* logo = entry(gui.sprites, "logo");
    ASSERT_NE(logo, nullptr);
    // size() stays the picture's own 10 x 10 and the scale is kept apart. Drawn at twice the size
    // the logo is 20 x 20, and the two points below lie on either side of its far corner: (298,
    // 28) inside, (302, 32) outside.
    EXPECT_EQ(logo->size(), KaVector3f32(10, 10, 0));
    EXPECT_EQ(logo->scale(), KaVector3f32(2, 2, 1));
    EXPECT_TRUE(katest::sameColour(drawnAt(298, 28), katest::colourOf(kLogo)));
    EXPECT_TRUE(katest::sameColour(drawnAt(302, 32), KaColor(0, 0, 0, 255)));
}
