// The clip layout's scissor rectangle under the main window, read by its
// children while they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "ui/KaClipLayout.h"
#include "ui/KaMainWindow.h"
#include "foundation/KaQuaternion.h"
#include "render/KaRenderer.h"

namespace {

// Draws clip layouts under an 800 x 600 main window and checks which scissor rectangle the
// renderer holds while their children draw. A probe child copies the renderer's scissor state when
// it is drawn, and the tests compare that copy with rectangles worked out by hand. World y grows
// downward while the scissor's y counts up from the bottom edge, so a layout placed lower has a
// smaller scissor y.
struct Scissor
{
    bool enabled;
    int x, y, w, h;
    bool operator==(const Scissor& o) const
    {
        return enabled == o.enabled && x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

// Picked up by googletest when a comparison fails, so the message shows the state in readable
// form.
std::ostream& operator<<(std::ostream& out, const Scissor& s)
{
    return out << (s.enabled ? "on " : "off ") << s.x << ", " << s.y << ", " << s.w << ", " << s.h;
}

Scissor current()
{
    KaRenderer* r = KaRenderer::instance();
    return Scissor{r->isScissorEnabled(), r->scissorX(), r->scissorY(), r->scissorWidth(), r->scissorHeight()};
}

// A leaf that notes the scissor state it is drawn with.
class Probe : public KaLayout
{
public:
    void draw() override
    {
        if (!visible() || !worldVisible())
            return;
        seen = current();
        ++draws;
    }
    // Starts as off, so a probe that was not drawn cannot match an expected rectangle that is on.
    Scissor seen{false, 0, 0, 0, 0};
    int draws = 0;
};

// The main window's world origin lies half a pixel off its centre (its own
// position): pixel positions here are given from the world origin.
void place(KaLayout& layout, float w, float h, float x, float y)
{
    layout.setSize(KaVector3f32(w, h, 0));
    layout.setPositionType(KaILayout::Pixel);
    layout.setPosition(KaVector3f32(x, y, 0));
}

class KaClipLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = KaMainWindow::instance();
        window->setSize(KaVector3f32(800, 600, 0));
        window->setVisible(true);
        const KaVector3f32 origin = window->position();
        offsetX = origin.x;
        offsetY = origin.y;
        // A known state before each test: the tests look for exactly this, off and all zeros, once
        // the drawing is over.
        KaRenderer::instance()->setScissorEnabled(false);
        KaRenderer::instance()->setScissorRect(0, 0, 0, 0);
    }
    void TearDown() override
    {
        // The window is a shared instance, so children left in it would be there for the next
        // test.
        window->removeChildren();
        KaRenderer::deleteInstance();
    }

    KaMainWindow* window = nullptr;
    float offsetX = 0, offsetY = 0;
};

} // namespace

// The window's centre is (400, 300), and a clip's edge lies half its scaled size from its own
// centre. For "left and up", x is 400 - 300 - 50 = 50 and y is 300 + 200 - 25 = 475. For
// "fractions truncated", the left edge 400 + 0.3 - 100.45 = 299.85 becomes 299, and the width
// 200.9 becomes 200.
TEST_F(KaClipLayoutTest, ScissorRectangleUnderTheWindowCamera)
{
    struct Case
    {
        const char* what;
        float w, h;    // size
        float x, y;    // world centre
        float scale;
        Scissor expected;
    };
    const Case cases[] = {
        {"centred", 200, 100, 0, 0, 1, {true, 300, 250, 200, 100}},
        {"100 lower", 200, 100, 0, 100, 1, {true, 300, 150, 200, 100}},
        {"left and up", 100, 50, -300, -200, 1, {true, 50, 475, 100, 50}},
        {"fractions truncated", 200.9f, 100.9f, 0.3f, 0.3f, 1, {true, 299, 249, 200, 100}},
        {"scaled twice", 200, 100, 0, 0, 2, {true, 200, 200, 400, 200}},
        {"zero size: empty", 0, 0, 0, 0, 1, {true, 400, 300, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaClipLayout clip;
        // The window's own position is taken off, so that c.x and c.y are the clip's centre in the
        // world.
        place(clip, c.w, c.h, c.x - offsetX, c.y - offsetY);
        clip.setScale(KaVector3f32(c.scale, c.scale, 1));
        Probe probe;
        clip.addChild(&probe);
        window->addChild(&clip);
        window->draw();
        EXPECT_EQ(probe.draws, 1);
        EXPECT_EQ(probe.seen, c.expected);
        // Put back afterwards.
        EXPECT_EQ(current(), (Scissor{false, 0, 0, 0, 0}));
        // The clip and its probe are locals of this pass, so the window must let go of them first.
        window->removeChild(&clip);
    }
}

TEST_F(KaClipLayoutTest, ARotatedClipKeepsTheBoxOfItsScaledSize)
{
    KaClipLayout clip;
    place(clip, 200, 100, -offsetX, -offsetY);
    // A quaternion holds the sine and cosine of half the angle, hence pi / 4 for a quarter turn.
    const float half = 3.14159265f / 4.0f; // a quarter turn about z
    clip.setRotation(KaQuaternion(0, 0, std::sin(half), std::cos(half)));
    Probe probe;
    clip.addChild(&probe);
    window->addChild(&clip);
    window->draw();
    // Not turned to 100 x 200; the rotated axes' lengths may round below 1.
    const Scissor s = probe.seen;
    EXPECT_NEAR(s.w, 200, 1);
    EXPECT_NEAR(s.h, 100, 1);
    EXPECT_NEAR(s.x, 300, 1);
    EXPECT_NEAR(s.y, 250, 1);
}

// The outer clip spans columns 300 to 500 and rows 250 to 350. An inner one centred 80 to the
// right spans 430 to 530 and is cut at 500, which leaves 70. With no overlap the width becomes 0,
// not negative, and x stays at the inner clip's own 675.
TEST_F(KaClipLayoutTest, NestedClipsKeepToTheOuterRectangle)
{
    struct Case
    {
        const char* what;
        float w, h, x, y; // the inner clip, from the outer one's centre
        Scissor inner;
    };
    // The outer clip: (300, 250, 200, 100).
    const Case cases[] = {
        {"inside", 50, 40, 0, 0, {true, 375, 280, 50, 40}},
        {"over the right edge", 100, 100, 80, 0, {true, 430, 250, 70, 100}},
        {"over the top-left corner", 100, 100, -100, -50, {true, 300, 300, 50, 50}},
        {"around it", 400, 400, 0, 0, {true, 300, 250, 200, 100}},
        {"beside it", 50, 50, 300, 0, {true, 675, 275, 0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaClipLayout outer, inner;
        place(outer, 200, 100, -offsetX, -offsetY);
        // No window offset here: the inner clip's position counts from the outer one's centre,
        // which already has it.
        place(inner, c.w, c.h, c.x, c.y);
        Probe before, within, after;
        outer.addChild(&before);
        outer.addChild(&inner);
        outer.addChild(&after);
        inner.addChild(&within);
        window->addChild(&outer);
        window->draw();
        const Scissor outerRect{true, 300, 250, 200, 100};
        EXPECT_EQ(before.seen, outerRect);
        EXPECT_EQ(within.seen, c.inner);
        EXPECT_EQ(after.seen, outerRect); // the outer one is back
        // The extra parentheses keep the macro from splitting the braces at their commas.
        EXPECT_EQ(current(), (Scissor{false, 0, 0, 0, 0}));
        window->removeChild(&outer);
    }
}

// Two ways of being hidden, one after the other: without a parent, then under the window with its
// own visibility off. The single count at the end covers both draws.
TEST_F(KaClipLayoutTest, AHiddenClipSetsNothing)
{
    KaClipLayout clip;
    place(clip, 200, 100, 0, 0);
    Probe probe;
    clip.addChild(&probe);
    clip.draw(); // no parent: not world-visible
    window->addChild(&clip);
    clip.setVisible(false);
    window->draw();
    EXPECT_EQ(probe.draws, 0);
    EXPECT_EQ(current(), (Scissor{false, 0, 0, 0, 0}));
}
