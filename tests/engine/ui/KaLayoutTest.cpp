/*
 * Checks how layouts turn user sizes, positions, anchors and tree order into pixel geometry, and
 * how a change travels to children, listeners and hit tests. Size and position setters only mark a
 * value as outdated; the getter computes it and announces the change. The tests therefore set,
 * then ask, and only then look at counts or at children. Parent and child are tied by signal
 * registrations that must come and go with the tree link. Hit tests and drawing go through the one
 * shared main window, so tests size it themselves and take their layouts out of it again.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "foundation/KaSignal.h"
#include "KaTestSupport.h"

using katest::Counter;

namespace {

// A layout that counts how often it is drawn.
class CountingLayout : public KaLayout
{
public:
    // Counts before the base class decides whether to draw, so a call to a hidden layout counts
    // too.
    void draw() override
    {
        ++draws;
        KaLayout::draw();
    }
    int draws = 0;
};

// Tolerance 0 still allows the few units of rounding EXPECT_FLOAT_EQ accepts. Any other value is
// an absolute distance, needed where matrix products leave small errors.
void expectVector(const KaVector3f32& v, float x, float y, float z, float tolerance = 0.0f)
{
    if (tolerance == 0.0f) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
    } else {
        EXPECT_NEAR(v.x, x, tolerance);
        EXPECT_NEAR(v.y, y, tolerance);
        EXPECT_NEAR(v.z, z, tolerance);
    }
}

// The window the layouts convert pointer positions through.
void sizeMainWindow(float w, float h)
{
    KaMainWindow::instance()->setSize(KaVector3f32(w, h, 0.0f));
}

} // namespace

TEST(KaLayout, NewLayoutDefaults)
{
    KaLayout layout;
    // The z here is the computed depth of a layout without children, 0.1, and not the user z of 1
    // checked next.
    expectVector(layout.size(), 1.0f, 1.0f, 0.1f);
    expectVector(layout.userSize(), 1.0f, 1.0f, 1.0f);
    expectVector(layout.userPosition(), 0.5f, 0.5f, 0.5f);
    expectVector(layout.anchor(), 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(layout.sizeType(), KaILayout::Pixel);
    EXPECT_EQ(layout.positionType(), KaILayout::Percent);
    EXPECT_EQ(layout.ratioMode(), KaILayout::None);
    EXPECT_FLOAT_EQ(layout.ratio(), 1.0f);
    EXPECT_FLOAT_EQ(layout.safeAreaRatio(), 4.0f / 3.0f);
    EXPECT_TRUE(layout.autoZ());
    EXPECT_EQ(layout.userValue(), 0);
    EXPECT_TRUE(layout.visible());
    // Being visible is the layout's own flag; being visible in the world also takes a chain of
    // parents up to the window, which a new layout lacks.
    EXPECT_FALSE(layout.worldVisible());
}

// Percent sizes start as a share of the parent: half of 800 by 600 is a box of 400 by 300.
// Letter-box then shrinks one side until width over height equals the ratio, so ratio 1 gives 300
// by 300 and ratio 2 gives 400 by 200.
TEST(KaLayout, SizesByTypeAndRatioMode)
{
    struct Case
    {
        const char* what;
        // Plain ints here and for the ratio mode, so that a row can carry a type outside the enum,
        // such as 7.
        int sizeType;
        float userW, userH;
        float parentW, parentH; // 0: no parent
        float ratio;
        int ratioMode;
        float safeArea;
        float w, h;
    };
    const float fourThirds = 4.0f / 3.0f;
    // Pan-scan keeps the height and derives the width from it. At the safe area's aspect, height
    // 600 with ratio 2 gives 1200, wider than the parent. A parent of 600 by 600 has aspect 1,
    // which is 0.75 of 4/3, so the width is 300 * 0.75 = 225. A negative pixel width loses its
    // sign, while a negative percent keeps it and skips the ratio.
    const Case cases[] = {
        {"pixel, negative width", KaILayout::Pixel, -20, 10, 0, 0, 1, KaILayout::None, fourThirds, 20, 10},
        {"pixel ignores the parent", KaILayout::Pixel, 30, 40, 800, 600, 1, KaILayout::LetterBox, fourThirds, 30, 40},
        {"percent", KaILayout::Percent, 0.5f, 0.5f, 800, 600, 1, KaILayout::None, fourThirds, 400, 300},
        {"letter-box 1", KaILayout::Percent, 0.5f, 0.5f, 800, 600, 1, KaILayout::LetterBox, fourThirds, 300, 300},
        {"letter-box 2", KaILayout::Percent, 0.5f, 0.5f, 800, 600, 2, KaILayout::LetterBox, fourThirds, 400, 200},
        {"pan-scan, aspect at the safe area", KaILayout::Percent, 0.5f, 0.5f, 800, 600, 1, KaILayout::PanScan,
         fourThirds, 300, 300},
        {"pan-scan, narrow parent", KaILayout::Percent, 0.5f, 0.5f, 600, 600, 1, KaILayout::PanScan, fourThirds,
         225, 300},
        {"pan-scan, wide ratio", KaILayout::Percent, 1.0f, 1.0f, 800, 600, 2, KaILayout::PanScan, fourThirds, 1200,
         600},
        {"ratio 0 switches letter-box off", KaILayout::Percent, 0.5f, 0.5f, 800, 600, 0, KaILayout::LetterBox,
         fourThirds, 400, 300},
        {"safe area 0 switches pan-scan off", KaILayout::Percent, 0.5f, 0.5f, 600, 600, 1, KaILayout::PanScan, 0,
         300, 300},
        {"negative percent switches the ratio off", KaILayout::Percent, -0.5f, 0.5f, 800, 600, 1,
         KaILayout::LetterBox, fourThirds, -400, 300},
        {"percent without parent", KaILayout::Percent, 0.5f, 0.5f, 0, 0, 1, KaILayout::None, fourThirds, 0, 0},
        {"unknown type keeps the size", 7, 50, 60, 800, 600, 1, KaILayout::None, fourThirds, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaLayout parent;
        parent.setSizeType(KaILayout::Pixel);
        parent.setSize(KaVector3f32(c.parentW, c.parentH, 0));
        KaLayout layout;
        // Rows with parent width 0 leave the layout without a parent; a percent size is then 0.
        if (c.parentW > 0)
            parent.addChild(&layout);
        layout.setSizeType(static_cast<KaILayout::CoordinatesType>(c.sizeType));
        layout.setRatio(c.ratio);
        layout.setRatioMode(static_cast<KaILayout::RatioMode>(c.ratioMode));
        layout.setSafeAreaRatio(c.safeArea);
        layout.setSize(KaVector3f32(c.userW, c.userH, 9));
        const KaVector3f32 s = layout.size();
        EXPECT_NEAR(s.x, c.w, 1e-3);
        EXPECT_NEAR(s.y, c.h, 1e-3);
        EXPECT_FLOAT_EQ(layout.xSize(), s.x);
        EXPECT_FLOAT_EQ(layout.ySize(), s.y);
        // setSize keeps the z the user size had.
        EXPECT_FLOAT_EQ(layout.userSize().z, 1.0f);
    }
}

// The origin is the parent's centre, and the result is the layout's own centre. A percent position
// gives (position - 0.5) * parent size - (anchor - 0.5) * own size. For the top-left row that is
// -400 + 50 = -350 and -300 + 25 = -275. A pixel position is taken as it is, without the anchor.
TEST(KaLayout, PositionsByTypeAndAnchor)
{
    struct Case
    {
        const char* what;
        int positionType;
        KaVector3f32 userPosition;
        KaVector3f32 anchor;
        bool withParent;
        KaVector3f32 expected;
    };
    const Case cases[] = {
        {"centre", KaILayout::Percent, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true, {0, 0, 0}},
        {"top-left corner on top-left corner", KaILayout::Percent, {0, 0, 0}, {0, 0, 0}, true, {-350, -275, 0}},
        {"bottom-right on bottom-right", KaILayout::Percent, {1, 1, 0}, {1, 1, 0}, true, {350, 275, 0}},
        {"right edge centre, anchor centre", KaILayout::Percent, {1, 0.5f, 0}, {0.5f, 0.5f, 0}, true, {400, 0, 0}},
        {"pixel", KaILayout::Pixel, {12, -7, 0}, {0, 0, 0}, true, {12, -7, 0}},
        {"percent without parent keeps the position", KaILayout::Percent, {0, 0, 0}, {0, 0, 0}, false,
         {0.5f, 0.5f, 0.5f}},
        {"unknown type keeps the position", 3, {40, 40, 0}, {0, 0, 0}, true, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaLayout parent;
        parent.setSize(KaVector3f32(800, 600, 0));
        KaLayout layout;
        layout.setSize(KaVector3f32(100, 50, 0));
        if (c.withParent)
            parent.addChild(&layout);
        // No automatic depth: z stays what the test gives.
        parent.clearAutoZ();
        layout.setPositionType(static_cast<KaILayout::CoordinatesType>(c.positionType));
        layout.setAnchor(c.anchor);
        layout.setPosition(c.userPosition);
        // The row with the unknown type gets this depth as well, yet expects z 0.5, because its
        // position is never recomputed from the user values.
        if (c.positionType == KaILayout::Pixel || c.withParent)
            layout.setZPosition(0.0f);
        expectVector(layout.position(), c.expected.x, c.expected.y, c.expected.z);
    }

    // The corners really meet.
    KaLayout parent;
    parent.setSize(KaVector3f32(800, 600, 0));
    KaLayout layout;
    layout.setSize(KaVector3f32(100, 50, 0));
    parent.addChild(&layout);
    layout.setAnchor(KaVector3f32(1, 1, 0));
    layout.setPosition(KaVector3f32(1, 1, 0));
    const KaVector3f32 p = layout.position();
    // Centre plus half the layout's size must land on half the parent's size, which is its corner.
    EXPECT_FLOAT_EQ(p.x + 50, 400);
    EXPECT_FLOAT_EQ(p.y + 25, 300);
}

// The z of the vector given to setPosition or setSize is dropped, here the 9. The depth has its
// own setter, so placing a layout in the plane cannot disturb its order.
TEST(KaLayout, SettersKeepTheUserZ)
{
    KaLayout layout;
    layout.setZPosition(2.0f);
    layout.setPosition(KaVector3f32(3, 4, 9));
    expectVector(layout.userPosition(), 3, 4, 2);
    layout.setSize(KaVector3f32(5, 6, 9));
    expectVector(layout.userSize(), 5, 6, 1);
}

TEST(KaLayout, ChangeSignalsOnlyOnRealChanges)
{
    KaLayout layout;
    // A percent position without a parent never changes, so it would give the position signal
    // nothing to announce.
    layout.setPositionType(KaILayout::Pixel);
    Counter sizes, positions;
    layout.onSizeChanged().add(&sizes, &Counter::hit);
    layout.onPositionChanged().add(&positions, &Counter::hit);
    // Both values are asked for once so that marks left from construction are used up before the
    // counts are noted.
    layout.size();
    layout.position();
    const int sizesBefore = sizes.calls;
    const int positionsBefore = positions.calls;

    layout.setSize(layout.userSize()); // same value: nothing marked
    layout.size();
    EXPECT_EQ(sizes.calls, sizesBefore);
    layout.setSize(KaVector3f32(10, 20, 0));
    EXPECT_EQ(sizes.calls, sizesBefore); // setters only mark
    layout.size();
    EXPECT_EQ(sizes.calls, sizesBefore + 1);
    layout.size();
    EXPECT_EQ(sizes.calls, sizesBefore + 1);

    layout.setPosition(KaVector3f32(1, 2, 0));
    layout.position();
    EXPECT_EQ(positions.calls, positionsBefore + 1);
    layout.setPosition(KaVector3f32(1, 2, 0));
    layout.position();
    EXPECT_EQ(positions.calls, positionsBefore + 1);
    // The counters are destroyed before the layout, so they have to leave its signals first.
    layout.onSizeChanged().remove(&sizes, &Counter::hit);
    layout.onPositionChanged().remove(&positions, &Counter::hit);
}

// The child keeps its computed size until the parent's size signal marks it as outdated. The
// parent sends that signal only when its own size is asked for, so the order of the calls below
// matters.
TEST(KaLayout, ParentSizeChangesReachPercentChildren)
{
    KaLayout parent;
    parent.setSize(KaVector3f32(200, 100, 0));
    KaLayout child;
    child.setSizeType(KaILayout::Percent);
    child.setSize(KaVector3f32(0.5f, 0.5f, 0));
    parent.addChild(&child);
    expectVector(child.size(), 100, 50, 0.1f);
    parent.setSize(KaVector3f32(400, 300, 0));
    parent.size(); // announces the change to the child
    expectVector(child.size(), 200, 150, 0.1f);
}

TEST(KaLayout, ReparentingMovesTheRegistrations)
{
    KaLayout a, b;
    a.setSize(KaVector3f32(200, 100, 0));
    b.setSize(KaVector3f32(400, 400, 0));
    // Counted before the child joins, because only the difference tells what the link itself adds.
    const unsigned aSizeListeners = a.onSizeChanged().size();
    const unsigned aMatrixListeners = a.onWorldTransformationMatrixChanged().size();

    KaLayout child;
    child.setSizeType(KaILayout::Percent);
    child.setSize(KaVector3f32(0.5f, 0.5f, 0));
    a.addChild(&child);
    EXPECT_EQ(a.onSizeChanged().size(), aSizeListeners + 1);
    // Asking here makes the child store a size computed from the first parent, which must not
    // survive the move to the second.
    expectVector(child.size(), 100, 50, 0.1f);

    a.removeChild(&child);
    b.addChild(&child);
    EXPECT_EQ(a.onSizeChanged().size(), aSizeListeners);
    EXPECT_EQ(a.onWorldTransformationMatrixChanged().size(), aMatrixListeners);
    expectVector(child.size(), 200, 200, 0.1f);

    // The old parent changes and announces it, but the child must stay at half of 400 by 400. Only
    // the new parent's change may reach it.
    a.setSize(KaVector3f32(10, 10, 0));
    a.size();
    expectVector(child.size(), 200, 200, 0.1f);
    b.setSize(KaVector3f32(40, 20, 0));
    b.size();
    expectVector(child.size(), 20, 10, 0.1f);
}

TEST(KaLayout, DestructionLeavesNoCallbacksBehind)
{
    KaLayout parent;
    const unsigned sizeListeners = parent.onSizeChanged().size();
    {
        // At the end of this block the grandchild dies first, then the child, each while its
        // parent is still alive. Each has to take its own registrations out of the parent.
        KaLayout child;
        parent.addChild(&child);
        KaLayout grandChild;
        child.addChild(&grandChild);
        EXPECT_GT(parent.onSizeChanged().size(), sizeListeners);
    }
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(parent.onSizeChanged().size(), sizeListeners);
    // Signals still work on the survivor.
    parent.setSize(KaVector3f32(3, 3, 0));
    expectVector(parent.size(), 3, 3, 0.1f);

    // The opposite order: the parent dies first, and the child must lose both its parent pointer
    // and the listeners that came with the link.
    KaLayout* owner = new KaLayout();
    KaLayout orphan;
    owner->addChild(&orphan);
    const unsigned orphanListeners = orphan.onSizeChanged().size();
    EXPECT_GT(orphanListeners, 0u);
    delete owner;
    EXPECT_EQ(orphan.parent(), nullptr);
    EXPECT_EQ(orphan.onSizeChanged().size(), 0u);
}

// A layout's z size is 0.1 plus the z sizes of its children. A child's depth is 0.1 plus the z
// sizes of the siblings before it. Three leaves thus lie at 0.1, 0.2 and 0.3, and the parent needs
// 0.4.
TEST(KaLayout, AutomaticDepths)
{
    KaLayout parent;
    KaLayout c0, c1, c2;
    parent.addChild(&c0);
    parent.addChild(&c1);
    parent.addChild(&c2);
    EXPECT_NEAR(c0.position().z, 0.1f, 1e-6);
    EXPECT_NEAR(c1.position().z, 0.2f, 1e-6);
    EXPECT_NEAR(c2.position().z, 0.3f, 1e-6);
    EXPECT_NEAR(parent.zSize(), 0.4f, 1e-6);

    // A grown subtree pushes the later siblings forward.
    KaLayout g0, g1;
    c0.addChild(&g0);
    c0.addChild(&g1);
    // The first child now takes 0.1 for itself and 0.1 for each grandchild. The next sibling
    // therefore starts at 0.1 + 0.3 = 0.4.
    EXPECT_NEAR(c0.zSize(), 0.3f, 1e-6);
    EXPECT_NEAR(parent.zSize(), 0.6f, 1e-6);
    parent.position();
    EXPECT_NEAR(c1.position().z, 0.4f, 1e-6);
    EXPECT_NEAR(c2.position().z, 0.5f, 1e-6);

    // Removing a child lowers the z size at once and reassigns depths.
    parent.removeChild(&c0);
    EXPECT_NEAR(parent.zSize(), 0.3f, 1e-6);
    EXPECT_NEAR(c1.position().z, 0.1f, 1e-6);
    EXPECT_NEAR(c2.position().z, 0.2f, 1e-6);

    // Without automatic depths the given z stays.
    KaLayout manual;
    manual.clearAutoZ();
    KaLayout m0, m1;
    m0.setZPosition(5.0f);
    m1.setZPosition(7.0f);
    manual.addChild(&m0);
    manual.addChild(&m1);
    manual.position();
    EXPECT_FLOAT_EQ(m0.position().z, 5.0f);
    EXPECT_FLOAT_EQ(m1.position().z, 7.0f);
    // The z size still counts the children's sizes and not where they were put, so depths of 5 and
    // 7 do not enlarge it.
    EXPECT_NEAR(manual.zSize(), 0.3f, 1e-6);
}

TEST(KaLayout, WorldMatrixFollowsTheChain)
{
    KaLayout root;
    root.setPositionType(KaILayout::Pixel);
    root.setPosition(KaVector3f32(10, 20, 0));
    root.setZPosition(0);
    root.setSize(KaVector3f32(200, 100, 0));
    KaLayout child;
    child.setSize(KaVector3f32(20, 10, 0));
    child.setAnchor(KaVector3f32(0, 0, 0));
    child.setPosition(KaVector3f32(0, 0, 0));
    root.addChild(&child);

    // Child: top-left corner on the parent's: centre at (-100 + 10, -50 + 5),
    // z 0.1 from the automatic depth, plus the parent's translation.
    const KaVector3f32 w = child.worldTransformationMatrix() * KaVector3f32(0, 0, 0);
    expectVector(w, -80, -25, 0.1f, 1e-4f);
    expectVector(child.worldPosition(), -80, -25, 0.1f, 1e-4f);

    // A parent scale reaches the child's matrix (marked through the signal).
    root.setScale(KaVector3f32(2, 2, 1));
    const KaVector3f32 scaled = child.worldTransformationMatrix() * KaVector3f32(0, 0, 0);
    expectVector(scaled, 10 - 180, 20 - 90, 0.1f, 1e-4f);
}

// A layout moves without a word until its matrix is asked for: a plain node
// under it still follows each move.
TEST(KaLayout, PlainNodeUnderAMovedLayoutFollowsIt)
{
    KaLayout root;
    root.setPositionType(KaILayout::Pixel);
    root.setPosition(KaVector3f32(10, 20, 0));
    root.setSize(KaVector3f32(200, 100, 0));
    Ka3DObject2 node;
    node.setPosition(KaVector3f32(1, 1, 0));
    root.addChild(&node);
    const KaVector3f32 before = node.worldTransformationMatrix() * KaVector3f32(0, 0, 0);
    EXPECT_NEAR(before.x, 11, 1e-4f);
    EXPECT_NEAR(before.y, 21, 1e-4f);

    // The moves add up from row to row: the scale row still has the position of the first. Its x
    // is 40 + 3 * 1 = 43. The depth row leaves x and y alone and shows only in the matrix
    // comparison.
    struct Case
    {
        const char* name;
        void (*move)(KaLayout&);
        float x, y;
    };
    const Case cases[] = {
        {"position", [](KaLayout& l) { l.setPosition(KaVector3f32(40, 20, 0)); }, 41, 21},
        {"scale", [](KaLayout& l) { l.setScale(KaVector3f32(3, 3, 1)); }, 43, 23},
        {"depth", [](KaLayout& l) { l.setZPosition(5); }, 43, 23},
    };
    for (const Case& c : cases) {
        // Read before the move, so that the node holds a finished matrix which could go stale.
        const KaMatrix4x4 kept = node.worldTransformationMatrix();
        c.move(root);
        // The node is asked before the root. Were the root asked first, its own update could hide
        // a node that fails to notice the move.
        const KaMatrix4x4 now = node.worldTransformationMatrix();
        EXPECT_TRUE(now != kept) << c.name;
        EXPECT_TRUE(now == root.worldTransformationMatrix() * node.transformationMatrix()) << c.name;
        const KaVector3f32 at = now * KaVector3f32(0, 0, 0);
        EXPECT_NEAR(at.x, c.x, 1e-4f) << c.name;
        EXPECT_NEAR(at.y, c.y, 1e-4f) << c.name;
    }
    // The node is destroyed before the root, so it leaves the tree first.
    root.removeChild(&node);
}

TEST(KaLayout, SetScaleAnnouncesOnlyRealChanges)
{
    KaLayout layout;
    Counter matrices;
    layout.onWorldTransformationMatrixChanged().add(&matrices, &Counter::hit);
    // Computes the matrix once, so that the counts after this come from setScale alone.
    layout.worldTransformationMatrix();
    const int before = matrices.calls;
    layout.setScale(layout.scale());
    EXPECT_EQ(matrices.calls, before);
    layout.setScale(KaVector3f32(2, 3, 1));
    // Nothing is asked for between the setter and this check: unlike size and position, a new
    // scale is announced at once.
    EXPECT_EQ(matrices.calls, before + 1);
    const KaMatrix4x4 m = layout.worldTransformationMatrix();
    // Elements 0 and 5 are the x and y places on the matrix diagonal, where the scale stands alone
    // as long as there is no rotation.
    EXPECT_FLOAT_EQ(m.m[0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[5], 3.0f);
    layout.onWorldTransformationMatrixChanged().remove(&matrices, &Counter::hit);
}

TEST(KaLayout, HitTests)
{
    sizeMainWindow(800, 600);
    // A pixel is turned into the layout's local coordinates and compared with half its size, edges
    // included. Pixel 450 is 50 right of the centre, just inside a width of 100. Shifting the
    // layout by -0.001 makes that 50.001 and a miss. After a quarter turn, 40 pixels above the
    // centre lie along the local x axis, within 50, but 40 pixels beside it lie along the local y
    // axis, beyond 25.
    struct Case
    {
        const char* what;
        float w, h;     // layout size
        float offsetX;  // pixel position x of the layout
        float rotation; // degrees about z
        int px, py;     // window pixel, origin bottom-left
        bool inside;
    };
    // The window's centre is (400, 300); a layout at pixel position 0 without
    // parent is centred there.
    const Case cases[] = {
        {"left edge", 100, 50, 0, 0, 350, 300, true},
        {"right edge", 100, 50, 0, 0, 450, 300, true},
        {"past the right edge", 100, 50, 0, 0, 451, 300, false},
        {"past the left edge", 100, 50, 0, 0, 349, 300, false},
        {"top edge", 100, 50, 0, 0, 400, 325, true},
        {"bottom edge", 100, 50, 0, 0, 400, 275, true},
        {"below", 100, 50, 0, 0, 400, 274, false},
        {"local x 50.001", 100, 50, -0.001f, 0, 450, 300, false},
        {"local x 49.999", 100, 50, 0.001f, 0, 450, 300, true},
        {"size 0 holds its centre", 0, 0, 0, 0, 400, 300, true},
        {"size 0 nothing else", 0, 0, 0, 0, 401, 300, false},
        {"rotated: above the centre, within the width", 100, 50, 0, 90, 400, 340, true},
        {"rotated: beside the centre, past the height", 100, 50, 0, 90, 440, 300, false},
        {"far away", 100, 50, 0, 0, -5000, 9000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaLayout layout;
        layout.setSize(KaVector3f32(c.w, c.h, 0));
        layout.setPositionType(KaILayout::Pixel);
        layout.setPosition(KaVector3f32(c.offsetX, 0, 0));
        layout.setZPosition(0);
        if (c.rotation != 0) {
            // A quaternion holds the sine and cosine of half the angle, so 90 degrees uses 45.
            const float half = c.rotation * 3.14159265f / 180.0f * 0.5f;
            layout.setRotation(KaQuaternion(0, 0, std::sin(half), std::cos(half)));
        }
        EXPECT_EQ(layout.isMouseIn(KaVector2s32(c.px, c.py)), c.inside);
    }
}

TEST(KaLayout, MouseToLocalThroughTheWindowTree)
{
    sizeMainWindow(640, 480);
    KaMainWindow* window = KaMainWindow::instance();
    KaLayout panel;
    panel.setSize(KaVector3f32(100, 100, 0));
    panel.setAnchor(KaVector3f32(0, 0, 0));
    panel.setPosition(KaVector3f32(0, 0, 0)); // top-left corner of the window
    window->addChild(&panel);

    // The window's top-left pixel is (0, 480) bottom-up; the panel's centre
    // is 50 pixels right of and below it. The window itself lies half a pixel
    // off the origin.
    const KaVector3f32 local = panel.mouseToLocal(KaVector2s32(50, 430));
    // The pixel is the panel's centre, so the result would be 0 but for the window's half pixel.
    EXPECT_NEAR(local.x, -0.5f, 1e-4);
    EXPECT_NEAR(local.y, -0.5f, 1e-4);
    EXPECT_TRUE(panel.isMouseIn(KaVector2s32(1, 479)));
    // The panel covers only the first 100 pixels from the left, so x 200 misses it although it is
    // inside the window.
    EXPECT_FALSE(panel.isMouseIn(KaVector2s32(200, 240)));
    window->removeChild(&panel);

    // A singular world matrix (scale 0) converts through the identity: the
    // world point itself, origin at the window's centre, y down.
    KaLayout flat;
    // A scale of 0 flattens x and y, so the matrix has no inverse. With a window of 640 by 480 the
    // point is 50 - 320 = -270 and 240 - 430 = -190.
    flat.setScale(KaVector3f32(0, 0, 1));
    expectVector(flat.mouseToLocal(KaVector2s32(50, 430)), -270, -190, 0);
}

TEST(KaLayout, DrawNeedsAVisibleChainToTheWindow)
{
    KaLayout root;
    CountingLayout child;
    root.addChild(&child);
    root.draw();
    EXPECT_EQ(child.draws, 0); // a layout without parent is never drawn

    KaMainWindow* window = KaMainWindow::instance();
    window->addChild(&root);
    // Joining the window completes the chain. The root was just as visible by its own flag before,
    // but was not drawn.
    EXPECT_TRUE(root.worldVisible());
    root.draw();
    EXPECT_EQ(child.draws, 1);
    child.setVisible(false);
    root.draw();
    EXPECT_EQ(child.draws, 2); // called, draws nothing below it
    root.setVisible(false);
    root.draw();
    // A hidden parent does not even call its children, so the count stays where it was.
    EXPECT_EQ(child.draws, 2);
    window->removeChild(&root);
}

namespace {

// Stands for a control under the pointer. It counts its presses, and as long as consumes is true
// the signal stops at the first one served.
struct Widget : KaLayout
{
    bool press(unsigned int)
    {
        ++presses;
        return consumes;
    }
    int presses = 0;
    bool consumes = true;
};

} // namespace

// This callback takes its priority from the world depth of its layout, so the layout in front is
// asked first and can keep the press from those behind it.
TEST(KaLayout, DepthPriorityCallbacksServeTheFrontFirst)
{
    typedef KaLayout::KaZPriorityCallback1Param<unsigned int, Widget> ZCallback;
    KaLayout root;
    // A root fixed at depth 0 makes each child's world depth equal to its automatic depth, 0.1 for
    // the first and 0.2 for the second.
    root.setPositionType(KaILayout::Pixel);
    root.setPosition(KaVector3f32(0, 0, 0));
    root.setZPosition(0);
    Widget back, front;
    root.addChild(&back);
    root.addChild(&front);

    KaSignal1Param<unsigned int> signal;
    // The priorities given here, 99 for the back and 0 for the front, would serve the back first
    // if they counted.
    signal.add(KaSignal1Param<unsigned int>::Pointer(new ZCallback(&back, &Widget::press, 99.0f)));
    signal.add(KaSignal1Param<unsigned int>::Pointer(new ZCallback(&front, &Widget::press, 0.0f)));

    ZCallback probe(&front, &Widget::press);
    EXPECT_GT(probe.priority(), ZCallback(&back, &Widget::press).priority());
    probe.setPriority(1000.0f); // ignored
    EXPECT_NEAR(probe.priority(), 0.2f, 1e-5);

    EXPECT_TRUE(signal.call(0));
    EXPECT_EQ(front.presses, 1);
    // The front widget consumed the press, so the one behind never saw it.
    EXPECT_EQ(back.presses, 0);

    // Reordering the children changes who is served first.
    root.removeChild(&front);
    // Now the front widget comes first in the tree and gets depth 0.1, while the other moves up to
    // 0.2.
    root.addChildBefore(&front, &back);
    // The callbacks were not added again, so the signal has to order them by the depths at the
    // time of the call.
    EXPECT_TRUE(signal.call(0));
    EXPECT_EQ(back.presses, 1);
    EXPECT_EQ(front.presses, 1);

    // Equality: same type, object and member function.
    ZCallback same(&front, &Widget::press);
    EXPECT_TRUE(probe.equals(&same));
    EXPECT_TRUE(probe.sameObject(&same));
    ZCallback other(&back, &Widget::press);
    EXPECT_FALSE(probe.equals(&other));
    // Same object and same member function, but another callback type. Equality needs all three,
    // so a plain callback cannot stand in for a depth callback.
    KaCallback1Param<unsigned int, Widget> plain(&front, &Widget::press, 0.0f);
    EXPECT_FALSE(probe.equals(&plain));
    EXPECT_FALSE(probe.sameObject(&plain));

    // Removal gets a newly built callback, so it finds the registered one by equality and not by
    // address. A size of 0 afterwards proves that both were found.
    signal.remove(KaSignal1Param<unsigned int>::Pointer(new ZCallback(&front, &Widget::press)));
    signal.remove(KaSignal1Param<unsigned int>::Pointer(new ZCallback(&back, &Widget::press)));
    EXPECT_EQ(signal.size(), 0u);
}

TEST(KaLayout, UserValueAndFlags)
{
    KaLayout layout;
    layout.setUserValue(-42);
    EXPECT_EQ(layout.userValue(), -42);
    layout.clearAutoZ();
    EXPECT_FALSE(layout.autoZ());
    layout.setAutoZ();
    EXPECT_TRUE(layout.autoZ());
    layout.setDebugColor(KaColor(1, 2, 3, 4)); // accepted, no effect
    // Neither the debug colour nor switching the automatic depth off and on again changes the
    // computed size.
    expectVector(layout.size(), 1, 1, 0.1f);
}
