/*
 * Checks KaWarpBloc3, a block of four corners with positions, texture coordinates, indices and an
 * optional colour array. Copying and comparing do not cover the same fields, and the colours exist
 * only once set, so the tests look at each combination of blocks with and without them.
 */
#include <gtest/gtest.h>

#include "warp/KaWarpBloc3.h"

namespace {

// Each corner gets its own position and index, so a copy that mixes up or skips corners compares
// unequal.
KaWarpBloc3 sample()
{
    KaWarpBloc3 b;
    b.placement[1] = 7;
    for (int i = 0; i < 4; ++i) {
        b.vertices[i] = KaVector3f32(float(i), float(2 * i), -500.0f);
        b.texCoords[i] = KaVector2f32(float(i) / 4.0f, 1.0f);
        b.indices[i] = uint16_t(3 - i);
    }
    return b;
}

TEST(KaWarpBloc3Test, ConstructionHasPlacementSixAndNoColours)
{
    KaWarpBloc3 b;
    EXPECT_EQ(b.placement[0], 6);
    EXPECT_EQ(b.colors(), nullptr);
    EXPECT_TRUE(b.texture.isNull());
}

TEST(KaWarpBloc3Test, SetColorsMakesTheArrayOnFirstUse)
{
    KaWarpBloc3 b;
    const KaColor c[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    b.setColors(c);
    ASSERT_NE(b.colors(), nullptr);
    // The second call must write into the same array; a new one would leave this pointer, and any
    // a caller holds, out of date.
    const KaColor* first = b.colors();
    b.setColors(c);
    EXPECT_EQ(b.colors(), first);
    EXPECT_TRUE(b.colors()[3] == c[3]);
    b.clear();
    EXPECT_EQ(b.colors(), nullptr);
}

TEST(KaWarpBloc3Test, AssignAndEquals)
{
    const KaWarpBloc3 a = sample();
    KaWarpBloc3 b;
    EXPECT_FALSE(b.equals(a));
    b.assign(a);
    EXPECT_TRUE(b.equals(a));
    EXPECT_EQ(b.placement[1], 7);
    // The placement is copied but not compared.
    b.placement[2] = 99;
    EXPECT_TRUE(b.equals(a));

    // Colours on one side only: different; on both and equal: the same.
    const KaColor c[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    b.setColors(c);
    EXPECT_FALSE(b.equals(a));
    EXPECT_FALSE(a.equals(b));
    KaWarpBloc3 d(b);
    EXPECT_TRUE(d.equals(b));
    KaColor other[4] = {c[0], c[1], c[2], {0, 0, 0, 0}};
    // The copy has a colour array of its own: were it shared with b, this change would show in
    // both and they would still be equal.
    d.setColors(other);
    EXPECT_FALSE(d.equals(b));
    // Assigning a block without colours keeps the colours here.
    d.assign(a);
    ASSERT_NE(d.colors(), nullptr);
    EXPECT_TRUE(d.colors()[3] == other[3]);

    KaWarpBloc3 e = sample();
    e.indices[0] = 9;
    EXPECT_FALSE(e.equals(a));
    // Starts again from the sample, so that the changed vertex is the sole difference and the
    // index no longer matters.
    e = sample();
    e.vertices[2].z = -499.0f;
    EXPECT_FALSE(e.equals(a));
}

} // namespace
