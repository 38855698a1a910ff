// The self-scrolling text box: a text taller than the box waits, then
// scrolls; a new text starts again from its beginning; the wrap mode sets
// where the text stands and which way it scrolls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KaDrivenAnimationClock.h"
#include "ui/KaExtendedTextLayout.h"
#include "KaTextTestSupport.h"

namespace {

// Runs the self-scrolling text box on a clock that the test moves by hand, so that delays and
// scrolling depend on simulated time alone. Text is set through a helper that adds the font
// markup, then frames are stepped and the scroll position is read from the box's inner scrolling
// layout. Time carries on from one run to the next within a test.
class KaExtendedTextLayoutGlTest : public katest::TextGlTest
{
protected:
    KaExtendedTextLayoutGlTest() : TextGlTest("KaExtendedTextLayoutGlTest", 320, 240) {}

    void SetUp() override
    {
        TextGlTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // checked for here. The pointers then stay null, which the resets in TearDown accept.
        if (HasFatalFailure())
            return;
        clock.reset(new katest::DrivenAnimationClock());
        box.reset(new KaExtendedTextLayout());
        box->setSizeType(KaILayout::Pixel);
        box->setSize(KaVector3f32(200, 40, 0));
        clock->frame(0);
    }
    void TearDown() override
    {
        // The box goes before the clock, the reverse of the order they were made in.
        box.reset();
        clock.reset();
        TextGlTest::TearDown();
    }

    void setText(const std::string& words)
    {
        const std::string markup =
            std::string("<font file=\"") + katest::testFontPath() + "\" size=\"20\"/>" + words;
        box->setText(KaString(markup.c_str()));
        // Both results are dropped: the sizes are asked for only for what the asking does before
        // the next frame.
        box->size();
        box->textLayout.size();
    }
    // Steps in microseconds, 16 ms a frame, and stops at the first frame at or past the end. A run
    // can therefore overshoot by less than one frame: 3900 ms takes 244 frames and ends at 3904.
    void run(int64_t ms)
    {
        for (int64_t end = now + ms * 1000; now < end;)
            clock->frame(now += 16000);
    }
    float scrollY() { return box->scrollingLayout.scrollPosition().y; }

    std::unique_ptr<katest::DrivenAnimationClock> clock;
    std::unique_ptr<KaExtendedTextLayout> box;
    int64_t now = 0;
};

} // namespace

TEST_F(KaExtendedTextLayoutGlTest, ALongTextWaitsScrollsAndStartsAgain)
{
    setText("one<br/>two<br/>three<br/>four<br/>five<br/>six");
    // Three times the box's height of 40, so there is something to scroll.
    EXPECT_GT(box->textLayout.ySize(), 120.0f);
    EXPECT_FLOAT_EQ(box->textLayout.userPosition().y, 0);
    run(3900); // the delay is 4000 ms
    EXPECT_FLOAT_EQ(scrollY(), 0);
    // Ends at 4912 ms, some 900 ms past the delay.
    run(1000);
    const float moved = scrollY();
    EXPECT_GT(moved, 0.0f);
    // The text moves against the scroll position: as that grows, the text's y falls below 0.
    EXPECT_LT(box->textLayout.userPosition().y, 0.0f);
    // A new text: back at the start, waiting again.
    setText("a<br/>b<br/>c<br/>d<br/>e<br/>f");
    EXPECT_FLOAT_EQ(scrollY(), 0);
    EXPECT_FLOAT_EQ(box->textLayout.userPosition().y, 0);
    // Already 6912 ms on the clock, so text still at rest shows that the delay counts from the new
    // text.
    run(2000);
    EXPECT_FLOAT_EQ(scrollY(), 0);
    // ...and scrolls after its delay.
    run(3000);
    EXPECT_GT(scrollY(), 0.0f);
}

TEST_F(KaExtendedTextLayoutGlTest, TheWrapModePlacesTheTextAndTheDirection)
{
    EXPECT_FALSE(box->scrollingLayout.mouseControl());
    EXPECT_EQ(box->scrollingLayout.autoScrollLoop, 1);
    EXPECT_FALSE(box->scrollingLayout.autoScrollAnimation2Enabled);
    box->setWrapMode(KaTextBase2::SingleLine);
    EXPECT_EQ(box->wrapMode(), int(KaTextBase2::SingleLine));
    EXPECT_FLOAT_EQ(box->textLayout.anchor().x, 0);
    EXPECT_FLOAT_EQ(box->textLayout.anchor().y, 0.5f);
    EXPECT_FLOAT_EQ(box->textLayout.userPosition().x, 0);
    EXPECT_FLOAT_EQ(box->scrollingLayout.direction.x, 1);
    EXPECT_FLOAT_EQ(box->scrollingLayout.direction.y, 0);
    EXPECT_EQ(box->scrollingLayout.contentLayout(), static_cast<KaLayout*>(&box->textLayout));
    EXPECT_EQ(box->scrollingLayout.childCount(), 2);
    // A line wider than the box scrolls along x.
    setText("a line of text much wider than the box that holds it");
    EXPECT_GT(box->textLayout.xSize(), 200.0f);
    // Long enough for the 4000 ms delay and about two seconds of scrolling.
    run(6000);
    EXPECT_GT(box->scrollingLayout.scrollPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scrollY(), 0);

    // Back to several lines: the text is centred across the box, and scrolling turns to y.
    box->setWrapMode(KaTextBase2::MultiLine);
    EXPECT_FLOAT_EQ(box->textLayout.anchor().x, 0.5f);
    EXPECT_FLOAT_EQ(box->textLayout.anchor().y, 0);
    EXPECT_FLOAT_EQ(box->scrollingLayout.direction.y, 1);
    box->setAutoScrollSpeed(0.2f);
    box->setAutoScrollDelay(100);
    // One setter feeds both animations' speeds, even though the second was found switched off
    // above.
    EXPECT_FLOAT_EQ(box->scrollingLayout.autoScrollAnimation1Speed, 0.2f);
    EXPECT_FLOAT_EQ(box->scrollingLayout.autoScrollAnimation2Speed, 0.2f);
    EXPECT_EQ(box->scrollingLayout.autoScrollDelay, 100u);
}
