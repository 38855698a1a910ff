// Where a pointer stands in a layout's frame, under the real main window.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/KaDragFrame.h"
#include "ui/KaLayout.h"
#include "ui/KaPressTracker.h"
#include "KaPointerPump.h"

namespace {

class KaDragFrameGlTest : public katest::PumpedWindowTest
{
protected:
    void SetUp() override
    {
        PumpedWindowTest::SetUp();
        frame.setPositionType(KaILayout::Pixel);
        frame.setPosition(KaVector3f32(30, -20, 0));
        frame.setSize(KaVector3f32(200, 100, 0));
        window->addChild(&frame);
    }

    // The window position whose point in the frame's plane is that one,
    // from the frame's own mapping (a scale and a shift on each axis).
    KaVector2s32 windowAt(float x, float y)
    {
        const KaVector3f32 o = KaDrag::inFrame(frame, KaVector2s32(0, 0));
        const KaVector3f32 ox = KaDrag::inFrame(frame, KaVector2s32(100, 0));
        const KaVector3f32 oy = KaDrag::inFrame(frame, KaVector2s32(0, 100));
        const float sx = (ox.x - o.x) / 100.0f;
        const float sy = (oy.y - o.y) / 100.0f;
        return KaVector2s32(int(std::lround((x - o.x) / sx)), int(std::lround((y - o.y) / sy)));
    }

    KaLayout frame;
};

} // namespace

TEST_F(KaDragFrameGlTest, MeasuresFromTheTopLeftCornerAndInSharesOfTheSize)
{
    const KaVector2s32 points[] = {{0, 0}, {320, 240}, {350, 220}, {639, 479}, {-40, 600}};
    for (const KaVector2s32& at : points) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        const KaVector3f32 local = KaDrag::inFrame(frame, at);
        KaVector3f32 point(-1, -1, -1);
        KaVector3f32 size;
        ASSERT_TRUE(KaDragFrame::fromCorner(frame, at, point, size));
        EXPECT_EQ(size.x, 200.0f);
        EXPECT_EQ(size.y, 100.0f);
        EXPECT_FLOAT_EQ(point.x, local.x + 100.0f);
        EXPECT_FLOAT_EQ(point.y, local.y + 50.0f);
        EXPECT_EQ(point.z, 0.0f);
        KaVector3f32 shares(-1, -1, -1);
        ASSERT_TRUE(KaDragFrame::sharesIn(frame, at, shares));
        EXPECT_FLOAT_EQ(shares.x, point.x / 200.0f);
        EXPECT_FLOAT_EQ(shares.y, point.y / 100.0f);
        EXPECT_EQ(shares.z, 0.0f);
    }
    // The frame's centre is half of it each way.
    KaVector3f32 shares;
    ASSERT_TRUE(KaDragFrame::sharesIn(frame, windowAt(0, 0), shares));
    EXPECT_NEAR(shares.x, 0.5f, 0.02f);
    EXPECT_NEAR(shares.y, 0.5f, 0.02f);

    // A frame without area measures nothing and leaves the point alone.
    for (const KaVector3f32& flat : {KaVector3f32(0, 100, 0), KaVector3f32(200, 0, 0)}) {
        frame.setSize(flat);
        KaVector3f32 point(7, 7, 7);
        KaVector3f32 size;
        EXPECT_FALSE(KaDragFrame::fromCorner(frame, KaVector2s32(320, 240), point, size));
        EXPECT_FALSE(KaDragFrame::sharesIn(frame, KaVector2s32(320, 240), point));
        EXPECT_EQ(point, KaVector3f32(7, 7, 7));
    }
}

TEST_F(KaDragFrameGlTest, AChildPlacedInSharesHoldsThePointsStrictlyInside)
{
    // A 40 x 20 child whose corner stands at a quarter and a half of a
    // 200 x 100 frame: from (50, 50) to (90, 70).
    KaLayout child;
    child.setPositionType(KaILayout::Percent);
    child.setPosition(KaVector3f32(0.25f, 0.5f, 0));
    child.setSize(KaVector3f32(40, 20, 0));
    frame.addChild(&child);
    const KaVector3f32 frameSize(200, 100, 0);
    struct Case
    {
        float x, y;
        bool held;
    };
    const Case cases[] = {
        {70, 60, true},  {50.5f, 50.5f, true}, {89.5f, 69.5f, true}, {50, 60, false}, {90, 60, false},
        {70, 50, false}, {70, 70, false},      {20, 60, false},      {70, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(KaDragFrame::holds(child, frameSize, KaVector3f32(c.x, c.y, 0)), c.held);
    }
    // The same child in a frame twice as wide stands twice as far.
    EXPECT_FALSE(KaDragFrame::holds(child, KaVector3f32(400, 100, 0), KaVector3f32(70, 60, 0)));
    EXPECT_TRUE(KaDragFrame::holds(child, KaVector3f32(400, 100, 0), KaVector3f32(120, 60, 0)));
    frame.removeChild(&child);
}

TEST_F(KaDragFrameGlTest, FindsTheInnermostDiscRoundTheOrigin)
{
    // Rings of 160, 100 and 40 across, the outermost first.
    KaLayout rings[3];
    const float across[3] = {160, 100, 40};
    for (int i = 0; i < 3; ++i)
        rings[i].setSize(KaVector3f32(across[i], across[i], 0));
    KaILayout* present[3] = {&rings[0], &rings[1], &rings[2]};
    auto ring = [&](int i) { return present[i]; };
    struct Case
    {
        const char* what;
        float x, y;
        int disc;
    };
    const Case cases[] = {
        {"the centre", 0, 0, 2},
        {"inside the hub", 12, -10, 2},
        {"on the middle ring", 0, 35, 1},
        {"on the outer ring", -65, 10, 0},
        {"outside them all", 60, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KaDragFrame::discAt(frame, windowAt(c.x, c.y), 3, ring), c.disc);
    }
    // A missing ring is passed over: the next one out answers.
    present[2] = nullptr;
    EXPECT_EQ(KaDragFrame::discAt(frame, windowAt(0, 0), 3, ring), 1);
    present[1] = nullptr;
    EXPECT_EQ(KaDragFrame::discAt(frame, windowAt(0, 35), 3, ring), 0);
    // Fewer rings counted, fewer found.
    present[1] = &rings[1];
    present[2] = &rings[2];
    EXPECT_EQ(KaDragFrame::discAt(frame, windowAt(0, 0), 2, ring), 1);
    EXPECT_EQ(KaDragFrame::discAt(frame, windowAt(0, 0), 0, ring), -1);
}
