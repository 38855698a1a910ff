/*
 * Checks the range of the pseudo-random generator and that a seed alone fixes its sequence.
 */
#include "platform/KaRand.h"
#include <gtest/gtest.h>
#include <vector>

TEST(KaRand, ValuesStayInFifteenBitsAndCoverTheRange)
{
    kaSrand(12345);
    int lo = KA_RAND_MAX, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        int v = kaRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, KA_RAND_MAX);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    // The margin of 100 asks for values near both ends without demanding the exact extremes.
    EXPECT_LT(lo, 100);
    EXPECT_GT(hi, KA_RAND_MAX - 100);
}

TEST(KaRand, SameSeedSameSequence)
{
    std::vector<int> a, b;
    kaSrand(7);
    for (int i = 0; i < 16; ++i) a.push_back(kaRand());
    kaSrand(8);
    // Moves the generator on, so the repeat below depends on reseeding.
    kaRand();
    kaSrand(7);
    for (int i = 0; i < 16; ++i) b.push_back(kaRand());
    EXPECT_EQ(a, b);
    // Seed 1 (the default) starts with the well-known first value.
    kaSrand(1);
    EXPECT_EQ(kaRand(), 41);
}
