// The older scene object: change signals, its matrix (rotation in radians
// about a whole-pixel centre, scale about its centre), parents, and the
// button's hit test through the same matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "xmlgui/Ka3DObject.h"
#include "xmlgui/KaButton.h"
#include "KaTestSupport.h"

namespace {

const float kQuarterTurn = 3.14159265f / 2.0f;

// Sends a point of the plane z = 0 through the matrix, as the object's own corners would go.
KaVector3f32 apply(const KaMatrix4x4& m, float x, float y)
{
    return m * KaVector3f32(x, y, 0.0f);
}

// The sine and cosine of a float quarter turn are not exactly 1 and 0, so results are compared
// within a thousandth.
void expectPoint(const KaVector3f32& got, float x, float y)
{
    EXPECT_NEAR(got.x, x, 1e-3f);
    EXPECT_NEAR(got.y, y, 1e-3f);
}

} // namespace

TEST(Ka3DObject, ConstructionValues)
{
    Ka3DObject o;
    EXPECT_EQ(o.tag(), 0u);
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_EQ(o.position(), KaVector3f32(0, 0, 0));
    EXPECT_EQ(o.size(), KaVector3f32(0, 0, 0));
    EXPECT_EQ(o.scale(), KaVector3f32(1, 1, 1));
    // Centres are fractions of the size, not pixels: 0.5 is the middle whatever the size becomes.
    EXPECT_EQ(o.scaleCenter(), KaVector3f32(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(o.rotationCenter(), KaVector3f32(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(o.rotation(), 0.0f);
    EXPECT_EQ(o.opacity(), 1.0f);
    // With no position, rotation or change of scale the matrix must be the identity.
    EXPECT_EQ(o.transformationMatrix(), KaMatrix4x4());
}

TEST(Ka3DObject, PositionAndSizeAnnounceOnlyRealChanges)
{
    Ka3DObject o;
    katest::Counter moved, sized;
    o.onPositionChanged().add(&moved, &katest::Counter::hit);
    o.onSizeChanged().add(&sized, &katest::Counter::hit);

    // Equal to the values after construction, so even the very first call must stay silent.
    o.setPosition(KaVector3f32(0, 0, 0));
    o.setSize(KaVector3f32(0, 0, 0));
    EXPECT_EQ(moved.calls, 0);
    EXPECT_EQ(sized.calls, 0);

    o.setPosition(KaVector3f32(1, 2, 3));
    // The repeat is the point here: two calls with the same value count as one change.
    o.setPosition(KaVector3f32(1, 2, 3));
    o.setSize(KaVector3f32(4, 5, 0));
    o.setSize(KaVector3f32(4, 5, 0));
    EXPECT_EQ(moved.calls, 1);
    EXPECT_EQ(sized.calls, 1);

    // The other setters only store.
    o.setScale(KaVector3f32(2, 2, 1));
    o.setRotation(1.0f);
    o.setOpacity(0.5f);
    o.setScaleCenter(KaVector3f32(0, 0, 0));
    o.setRotationCenter(0, 0, 0);
    EXPECT_EQ(moved.calls, 1);
    EXPECT_EQ(sized.calls, 1);
    EXPECT_EQ(o.scale(), KaVector3f32(2, 2, 1));
}

TEST(Ka3DObject, RotationIsInRadiansAboutTheWholePixelCentre)
{
    Ka3DObject o;
    o.setSize(KaVector3f32(100, 50, 0));
    o.setRotation(kQuarterTurn);
    const KaMatrix4x4 m = o.transformationMatrix();
    // A quarter turn about the pixel (50, 25), in the sense of the engine's
    // quaternions (the renderer's rotation turns the same way).
    expectPoint(apply(m, 50, 25), 50, 25);
    // The offset from the centre is (50, 0). This turn maps (x, y) to (y, -x), giving (0, -50) and
    // so the point (50, -25). The corner below goes from (-50, -25) to (-25, 50), hence (25, 75).
    expectPoint(apply(m, 100, 25), 50, -25);
    expectPoint(apply(m, 0, 0), 25, 75);
    KaMatrix4x4 same;
    // The calls read in reverse for a point: the last translation applies first and brings the
    // centre to the origin, then comes the turn, then the way back.
    same.translate(KaVector3f32(50, 25, 0));
    same.rotate(KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), kQuarterTurn));
    same.translate(KaVector3f32(-50, -25, 0));
    expectPoint(apply(same, 100, 25), 50, -25);

    o.setPosition(KaVector3f32(10, 20, 0));
    // The position is added after the turn: (50, -25) becomes (60, -5).
    expectPoint(apply(o.transformationMatrix(), 100, 25), 60, -5);
}

TEST(Ka3DObject, AFractionalCentreGoesThereFlooredAndBackFlooredNegatively)
{
    // 101 x 50 about its middle: there by +50, back by -51.
    Ka3DObject o;
    // Half of 101 is 50.5; its floor is 50 and the floor of -50.5 is -51, so the two moves do not
    // cancel.
    o.setSize(KaVector3f32(101, 50, 0));
    o.setRotation(2.0f * kQuarterTurn);
    const KaMatrix4x4 m = o.transformationMatrix();
    // 51 - 51 = 0, unchanged by the half turn, then + 50 gives 50. Below, 50 - 51 = -1 turns into
    // 1 and ends at 51. Rounding both moves alike would break these numbers.
    expectPoint(apply(m, 51, 25), 50, 25);
    expectPoint(apply(m, 50, 25), 51, 25);
}

TEST(Ka3DObject, ScaleAboutItsCentre)
{
    Ka3DObject o;
    o.setSize(KaVector3f32(100, 50, 0));
    o.setScale(KaVector3f32(2, 3, 1));
    const KaMatrix4x4 m = o.transformationMatrix();
    expectPoint(apply(m, 50, 25), 50, 25);
    // x: (100 - 50) * 2 + 50 = 150; y: (50 - 25) * 3 + 25 = 100.
    expectPoint(apply(m, 100, 50), 150, 100);

    o.setScaleCenter(KaVector3f32(0, 0, 0));
    // With the centre at the origin the factors apply directly: 100 * 2 and 50 * 3.
    expectPoint(apply(o.transformationMatrix(), 100, 50), 200, 150);
}

TEST(Ka3DObject, ChildrenArePlacedThroughTheParentsMatrix)
{
    Ka3DObject parent;
    // The parent has no size, so its rotation centre falls on its own origin.
    parent.setPosition(KaVector3f32(100, 100, 0));
    parent.setRotation(kQuarterTurn);
    Ka3DObject child;
    child.setParent(&parent);
    child.setPosition(KaVector3f32(10, 0, 2));

    const KaVector3f32 world = child.worldTransformationMatrix() * KaVector3f32(0, 0, 0);
    EXPECT_NEAR(world.x, 100, 1e-3);
    // The child's offset (10, 0) turns into (0, -10) before the parent's position is added, which
    // gives (100, 90).
    EXPECT_NEAR(world.y, 90, 1e-3);
    EXPECT_NEAR(world.z, 2, 1e-3);
    // The world position is a plain sum.
    EXPECT_EQ(child.worldPosition(), KaVector3f32(110, 100, 2));
}

TEST(Ka3DObject, RotationCentreFromAPoint)
{
    Ka3DObject o;
    o.setPosition(KaVector3f32(10, 20, 0));
    o.setSize(KaVector3f32(100, 50, 0));
    o.setRotationCenter(0.5f, 0.5f, 0.7f);
    o.setRotationCenterFromPoint(35, 30);
    // x: (35 - 10) / 100 = 0.25; y: (30 - 20) / 50 = 0.2. The point is taken relative to the
    // position, and z keeps its 0.7.
    EXPECT_EQ(o.rotationCenter(), KaVector3f32(0.25f, 0.2f, 0.7f));

    // An empty size keeps the component instead of dividing by zero.
    Ka3DObject empty;
    empty.setRotationCenterFromPoint(5, 5);
    // Both components keep their 0.5 from construction.
    EXPECT_EQ(empty.rotationCenter(), KaVector3f32(0.5f, 0.5f, 0.5f));
}

TEST(Ka3DObject, ExtraValuesAreStored)
{
    Ka3DObject o;
    o.setExtra(true, KaVector3f32(1, 2, 3));
    EXPECT_TRUE(o.extraFlag());
    EXPECT_EQ(o.extraVector(), KaVector3f32(1, 2, 3));
    o.setTag(77);
    EXPECT_EQ(o.tag(), 77u);
}

TEST(KaButtonHitTest, TheRectangleFollowsTheRotationOfTheMatrix)
{
    KaButton button;
    button.setTag(5);
    EXPECT_EQ(button.tag(), 0u); // the button keeps no tag
    button.setSize(KaVector3f32(100, 50, 0));
    EXPECT_TRUE(button.containsPoint(90, 25));
    EXPECT_FALSE(button.containsPoint(50, 70));
    EXPECT_FALSE(button.containsPoint(100, 25)); // the far edge is outside

    // A quarter turn about (50, 25): x 25..75, y -25..75.
    button.setRotation(kQuarterTurn);
    // Inside before the turn and outside after it, and the next point the other way round, so a
    // test against the unrotated rectangle would fail on both.
    EXPECT_FALSE(button.containsPoint(90, 25));
    EXPECT_TRUE(button.containsPoint(50, 70));
    EXPECT_TRUE(button.containsPoint(30, -20));

    // Through a moved parent.
    Ka3DObject parent;
    parent.setPosition(KaVector3f32(200, 100, 0));
    button.setParent(&parent);
    // Less the parent's (200, 100) this is (50, 70), the point accepted above; (230, 80) is
    // likewise (30, -20).
    EXPECT_TRUE(button.containsPoint(250, 170));
    EXPECT_TRUE(button.containsPoint(230, 80));
    // A hit before the parent was set; the rectangle has moved away from it.
    EXPECT_FALSE(button.containsPoint(50, 70));
}
