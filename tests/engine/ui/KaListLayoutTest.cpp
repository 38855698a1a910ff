// The list layout: gaps, its own size and where each child lands.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "ui/KaListLayout.h"

namespace {

// A bare pair of floats, so that a row of the table can be written with nested braces; z is added
// where the values become engine vectors.
struct Vec
{
    float x, y;
};

} // namespace

// Builds a fresh list for each row and compares its size and child corners. In the first row three
// 50-high children leave 300 - 150 = 150 free, shared by two gaps of 75, so the tops fall at 0,
// 125 and 250.
TEST(KaListLayout, GapsSizesAndPositions)
{
    struct Case
    {
        const char* what;
        Vec direction;
        Vec listSize;
        // Bounds on the gap as fractions of the list's requested size, not pixels. An upper 0.1 of
        // 300 gives 30, hence a height of 150 + 2 * 30 = 210; a lower 0.1 of 100 gives 10 where
        // the even gap would be (100 - 150) / 2 = -25.
        Vec minimumMargin, maximumMargin;
        std::vector<Vec> children;
        Vec size;                // the list's size afterwards
        std::vector<Vec> corners; // each child's top-left corner from the list's
    };
    // Bounds too wide to limit a gap here. The lower one is negative because zero would already
    // keep children from overlapping.
    const Vec noMin = {-1000000.0f, -1000000.0f};
    const Vec noMax = {FLT_MAX, FLT_MAX};
    const Case cases[] = {
        {"downwards, spread over the height", {0, 1}, {100, 300}, noMin, noMax,
         {{100, 50}, {100, 50}, {100, 50}}, {100, 300}, {{0, 0}, {0, 125}, {0, 250}}},
        {"gap held to a tenth of the height", {0, 1}, {100, 300}, noMin, {0, 0.1f},
         {{100, 50}, {100, 50}, {100, 50}}, {100, 210}, {{0, 0}, {0, 80}, {0, 160}}},
        {"one child: no gap, its size", {0, 1}, {100, 300}, noMin, noMax, {{100, 50}}, {100, 50}, {{0, 0}}},
        {"no child: nothing", {0, 1}, {100, 300}, noMin, noMax, {}, {0, 0}, {}},
        {"left to right", {1, 0}, {300, 40}, noMin, noMax,
         {{60, 40}, {60, 40}, {60, 40}}, {300, 40}, {{0, 0}, {120, 0}, {240, 0}}},
        {"overlapping, held apart by the lower bound", {0, 1}, {100, 100}, {0, 0.1f}, noMax,
         {{100, 50}, {100, 50}, {100, 50}}, {100, 170}, {{0, 0}, {0, 60}, {0, 120}}},
        {"a wider list shifts each next child sideways", {0, 1}, {140, 200}, noMin, noMax,
         {{100, 50}, {80, 50}}, {140, 200}, {{0, 0}, {40, 150}}},
        {"the same list kept straight", {0, 1}, {140, 200}, noMin, {0, FLT_MAX},
         {{100, 50}, {80, 50}}, {100, 200}, {{0, 0}, {0, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaListLayout list;
        list.direction = KaVector3f32(c.direction.x, c.direction.y, 0);
        list.minimumMargin = KaVector3f32(c.minimumMargin.x, c.minimumMargin.y, -1000000.0f);
        list.maximumMargin = KaVector3f32(c.maximumMargin.x, c.maximumMargin.y, FLT_MAX);
        std::vector<std::unique_ptr<KaLayout>> children;
        for (const Vec& s : c.children) {
            // The vector owns the children and the list is handed plain pointers, so the list must
            // not delete them.
            children.emplace_back(new KaLayout());
            children.back()->setSize(KaVector3f32(s.x, s.y, 0));
            list.addChild(children.back().get());
        }
        list.setSize(KaVector3f32(c.listSize.x, c.listSize.y, 0));

        const KaVector3f32 size = list.size();
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
        // What the user asked for survives the layout pass.
        EXPECT_EQ(list.sizeType(), KaILayout::Pixel);
        // The computed size may differ from the request, as in the row that asks for 300 and ends
        // at 210, yet the request must stay 300 or the next pass would start from the shrunken
        // value.
        EXPECT_EQ(list.userSize().x, c.listSize.x);
        EXPECT_EQ(list.userSize().y, c.listSize.y);
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            KaLayout* child = children[i].get();
            EXPECT_EQ(child->positionType(), KaILayout::Percent);
            const KaVector3f32 p = child->position();
            // Positions run from the list's centre to the child's centre, so half of each size
            // converts them to corners: 125 - 25 + 150 = 250 for the last child of the first row.
            EXPECT_NEAR(p.x - child->xSize() / 2 + size.x / 2, c.corners[i].x, 1e-3f);
            EXPECT_NEAR(p.y - child->ySize() / 2 + size.y / 2, c.corners[i].y, 1e-3f);
        }
        // Children keep their automatic depths.
        if (children.size() == 3) {
            EXPECT_FLOAT_EQ(children[0]->position().z, 0.1f);
            EXPECT_FLOAT_EQ(children[2]->position().z, 0.3f);
        }
    }
}

TEST(KaListLayout, LaysOutOnlyWhenItsSizeIsRecomputed)
{
    KaListLayout list;
    KaLayout a, b, c;
    for (KaLayout* l : {&a, &b})
        l->setSize(KaVector3f32(100, 50, 0));
    list.addChild(&a);
    list.addChild(&b);
    list.setSize(KaVector3f32(100, 200, 0));
    EXPECT_FLOAT_EQ(b.position().y, 75.0f); // top at 150 of 200

    // A child alone does not move the others.
    c.setSize(KaVector3f32(100, 50, 0));
    list.addChild(&c);
    a.setSize(KaVector3f32(100, 80, 0));
    EXPECT_FLOAT_EQ(b.position().y, 75.0f);

    // A new size lays them all out again.
    list.setSize(KaVector3f32(100, 300, 0));
    list.size();
    // Heights 80, 50 and 50 leave 120 of 300, so both gaps are 60. Half of a's new height takes
    // its centre back to the list's top edge at -150, and c ends on the bottom edge at 150.
    EXPECT_FLOAT_EQ(a.position().y - 40.0f, -150.0f);
    EXPECT_FLOAT_EQ(c.position().y + 25.0f, 150.0f);
}

TEST(KaListLayout, APercentListKeepsItsSettingsUnderItsParent)
{
    KaLayout parent;
    parent.setSize(KaVector3f32(400, 400, 0));
    KaListLayout list;
    list.setSizeType(KaILayout::Percent);
    list.setSize(KaVector3f32(0.25f, 1.0f, 0));
    KaLayout a, b;
    a.setSize(KaVector3f32(100, 100, 0));
    b.setSize(KaVector3f32(100, 100, 0));
    list.addChild(&a);
    list.addChild(&b);
    parent.addChild(&list);
    EXPECT_FLOAT_EQ(list.ySize(), 400.0f);
    EXPECT_EQ(list.sizeType(), KaILayout::Percent);
    EXPECT_FLOAT_EQ(list.userSize().x, 0.25f);
    // Two 100-high children in 400 put b's top at 300 and its centre at 350, which is 150 from the
    // list's centre. At 600 the same sum gives 550 - 300 = 250.
    EXPECT_FLOAT_EQ(b.position().y, 150.0f);

    // The parent's new size reaches the list's children.
    parent.setSize(KaVector3f32(400, 600, 0));
    parent.size();
    EXPECT_FLOAT_EQ(list.ySize(), 600.0f);
    EXPECT_FLOAT_EQ(b.position().y, 250.0f);
}
