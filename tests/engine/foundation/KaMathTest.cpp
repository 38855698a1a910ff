/*
 * Pins down the results of the engine's vectors, matrices, quaternions, colours and small numeric
 * helpers, down to signed zeros, NaN, wrapping and short reads. Matrices are stored column by
 * column, so row r, column c is m[4 * c + r] and a translation sits in elements 12 to 14; points
 * are columns multiplied on the right. Quaternions share one turning sense with the matrices: a
 * positive quarter turn about z takes +x to -y, and several tests rest on that. The random tests
 * depend on the generator's global state, so they seed it again before replaying a sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/KaColor.h"
#include "foundation/KaMathUtil.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaQuaternion.h"
#include "platform/KaRand.h"
#include "foundation/KaStream.h"
#include "foundation/KaVector.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Sine and cosine of 45 degrees, so (0, 0, kHalfSqrt2, kHalfSqrt2) is the unit quaternion of a
// quarter turn about z.
const float kHalfSqrt2 = float(std::sqrt(0.5));

// Builds a matrix from its rows as written on paper.
KaMatrix4x4 fromRows(const float rows[4][4])
{
    KaMatrix4x4 m;
    // Swaps the index order for the column-wise storage: rows[0][1] goes to m[4], and rows[1][0]
    // to m[1].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[4 * c + r] = rows[r][c];
    return m;
}

// Relies on the default matrix being the identity, and fills in just the top three elements of its
// last column.
KaMatrix4x4 translation(float x, float y, float z)
{
    KaMatrix4x4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// An eps of 0 asks for equal values, though +0 and -0 still count as equal. A NaN component fails
// whatever the eps.
void expectNear(const KaVector3f32& v, float x, float y, float z, float eps = 1e-5f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void expectNear(const KaQuaternion& q, float x, float y, float z, float w, float eps = 1e-5f)
{
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

void expectNear(const KaMatrix4x4& a, const KaMatrix4x4& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

} // namespace

// ---------------------------------------------------------------------------
// Vectors

TEST(KaVector3f32, ArithmeticOperators)
{
    // Small whole numbers keep the results below exact in float, which is why they can be compared
    // without a tolerance.
    const KaVector3f32 a(1, 2, 3), b(4, -5, 6);
    struct Case { const char* name; KaVector3f32 got, want; };
    KaVector3f32 plusEq = a;
    plusEq += b;
    KaVector3f32 timesEq = a;
    timesEq *= 2.0f;
    // A scalar is applied to each component, and a vector times a vector works component by
    // component. The cross product of a and b is (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4) = (27, 6,
    // -13). The constructor from two integers sets z to 0.
    const Case cases[] = {
        {"a + b", a + b, KaVector3f32(5, -3, 9)},
        {"a - b", a - b, KaVector3f32(-3, 7, -3)},
        {"a += b", plusEq, KaVector3f32(5, -3, 9)},
        {"a + s", a + 0.5f, KaVector3f32(1.5f, 2.5f, 3.5f)},
        {"a * s", a * 3.0f, KaVector3f32(3, 6, 9)},
        {"a *= s", timesEq, KaVector3f32(2, 4, 6)},
        {"a / s", a / 2.0f, KaVector3f32(0.5f, 1, 1.5f)},
        {"a * b", a * b, KaVector3f32(4, -10, 18)},
        {"b / a", b / a, KaVector3f32(4, -2.5f, 2)},
        {"-a", -a, KaVector3f32(-1, -2, -3)},
        {"cross x y", KaVector3f32(1, 0, 0).cross(KaVector3f32(0, 1, 0)), KaVector3f32(0, 0, 1)},
        {"cross a b", a.cross(b), KaVector3f32(27, 6, -13)},
        {"from ints", KaVector3f32(int32_t(-7), int32_t(9)), KaVector3f32(-7.0f, 9.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.x, c.want.x) << c.name;
        EXPECT_EQ(c.got.y, c.want.y) << c.name;
        EXPECT_EQ(c.got.z, c.want.z) << c.name;
    }
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(a.dot(b), 12.0f);
    EXPECT_EQ(a.squaredLength(), 14.0f);
    EXPECT_EQ(KaVector3f32(2, 3, 6).length(), 7.0f);
    KaVector3f32 d;
    EXPECT_EQ(d, KaVector3f32(0, 0, 0));
}

TEST(KaVector3f32, ComparisonIsExactFloatComparison)
{
    // Float comparison treats the two zeros as equal, unlike the bytewise comparison of
    // KaMatrix4x4 tested further down.
    EXPECT_TRUE(KaVector3f32(0.0f, 1, 2) == KaVector3f32(-0.0f, 1, 2));
    EXPECT_FALSE(KaVector3f32(0.0f, 1, 2) != KaVector3f32(-0.0f, 1, 2));
    // One NaN component makes a vector unequal even to itself, so == cannot be used to find such a
    // vector again.
    const KaVector3f32 n(kNaN, 1, 2);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
    EXPECT_TRUE(KaVector3f32(1, 2, 3) != KaVector3f32(1, 2, 3.0001f));
}

TEST(KaVector3f32, NormalizeHasNoThresholdButLeavesZero)
{
    // Dividing by a length of 0 would give NaN, so a zero vector has to come back unchanged.
    KaVector3f32 zero(0, 0, 0);
    zero.normalize();
    EXPECT_EQ(zero, KaVector3f32(0, 0, 0));

    // The squared length, about 1e-20, still fits a float, so even this vector reaches length 1.
    // KaQuaternion::normalize leaves an input of the same size as it is.
    KaVector3f32 tiny(1e-10f, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny, KaVector3f32(1, 0, 0));

    const KaVector3f32 v(3, 0, -4);
    const KaVector3f32 n = v.normalized();
    expectNear(n, 0.6f, 0.0f, -0.8f);
    EXPECT_EQ(v, KaVector3f32(3, 0, -4)) << "normalized() leaves the source alone";
}

TEST(KaVector2s32, OperationsAndLength)
{
    KaVector2s32 d;
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_TRUE(KaVector2s32(1, 2) == KaVector2s32(1, 2));
    EXPECT_TRUE(KaVector2s32(1, 2) != KaVector2s32(1, 3));
    EXPECT_FALSE(KaVector2s32(1, 2) != KaVector2s32(1, 2));

    // The x sum is one past INT_MAX and has to come out as INT_MIN; y is the ordinary 5 - 7 = -2.
    // The language leaves signed overflow undefined, so the wrap is a promise of this type.
    KaVector2s32 a(INT_MAX, 5);
    a += KaVector2s32(1, -7);
    EXPECT_EQ(a, KaVector2s32(INT_MIN, -2)) << "sums wrap in 32 bits";
    EXPECT_EQ(KaVector2s32(10, 3) - KaVector2s32(4, 8), KaVector2s32(6, -5));

    // 46340 is the largest integer whose square, 2147395600, still fits a signed 32-bit integer.
    struct { int32_t x, y; float want; } cases[] = {
        {3, 4, 5.0f}, {-6, 8, 10.0f}, {0, 0, 0.0f}, {46340, 0, 46340.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KaVector2s32(c.x, c.y).length(), c.want) << c.x << "," << c.y;
}

TEST(KaVector2f32, HoldsTwoFloats)
{
    KaVector2f32 v(0.25f, 0.75f);
    EXPECT_EQ(v.x, 0.25f);
    EXPECT_EQ(v.y, 0.75f);
    // Two packed floats, with no padding and no virtual table pointer.
    EXPECT_EQ(sizeof(KaVector2f32), 8u);
}

// ---------------------------------------------------------------------------
// Matrices

TEST(KaMatrix4x4, DefaultIsIdentityAndComparisonIsBytewise)
{
    KaMatrix4x4 m;
    // Diagonal elements lie five apart in the array: 0, 5, 10 and 15.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f);

    // The sign bit of -0 changes the stored bytes, though a float comparison would call the two
    // matrices equal.
    KaMatrix4x4 negZero;
    negZero.m[3] = -0.0f;
    EXPECT_TRUE(m != negZero) << "+0 and -0 differ";
    KaMatrix4x4 n1, n2;
    // Both get the same constant and therefore the same bits. Comparing element by element as
    // floats would report them unequal.
    n1.m[7] = n2.m[7] = kNaN;
    EXPECT_TRUE(n1 == n2) << "identical NaN patterns are equal";
    KaMatrix4x4 copy;
    copy = n1;
    EXPECT_TRUE(copy == n1);
}

TEST(KaMatrix4x4, PointTransformDividesByW)
{
    const KaMatrix4x4 id;
    expectNear(id * KaVector3f32(1, 2, 3), 1, 2, 3, 0);

    // Bottom row all zero: w becomes 1e-9 instead of 0.
    KaMatrix4x4 flat;
    // With the point taken as (x, y, z, 1), the bottom row alone makes w. Clearing element 15
    // leaves that row empty, so w would be 0 and the division would give infinities.
    flat.m[15] = 0.0f;
    const KaVector3f32 p = flat * KaVector3f32(1, 2, 3);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_EQ(p.x, 1.0f / 1e-9f);
    EXPECT_EQ(p.z, 3.0f / 1e-9f);

    // A w of 2 halves the point.
    KaMatrix4x4 half;
    // w = 0*2 + 0*4 + 0*6 + 2 = 2, and each coordinate is divided by it.
    half.m[15] = 2.0f;
    expectNear(half * KaVector3f32(2, 4, 6), 1, 2, 3, 0);

    // A NaN w is kept.
    KaMatrix4x4 nanW;
    // The replacement for a zero w must not catch NaN, or a broken matrix would yield finite
    // points and hide the error.
    nanW.m[15] = kNaN;
    EXPECT_TRUE(std::isnan((nanW * KaVector3f32(1, 1, 1)).x));
}

TEST(KaMatrix4x4, AffineAndDirectionTransformsIgnoreTheBottomRow)
{
    // Elements 3 and 15 would give w = 5*1 + 7 = 12 if the bottom row were used. The affine
    // transform gives x = 2*1 + 10 = 12 with no division; the direction transform also drops the
    // translation, so x = 2.
    KaMatrix4x4 m = translation(10, 20, 30);
    m.m[3] = 5.0f;
    m.m[15] = 7.0f;
    m.m[0] = 2.0f;
    const KaVector3f32 v(1, 2, 3);
    expectNear(m.transformAffine(v), 12, 22, 33, 0);
    expectNear(m.transformDirection(v), 2, 2, 3, 0);
    // column() points into the matrix itself and does not hand out a copy.
    EXPECT_EQ(m.column(3), m.m + 12);
    EXPECT_EQ(m.column(3)[0], 10.0f);
}

TEST(KaMatrix4x4, ProductTakesTheLeftMatrixLast)
{
    KaMatrix4x4 s;
    s.m[0] = 2;
    s.m[5] = 3;
    s.m[10] = 4;
    const KaMatrix4x4 t = translation(1, 2, 3);
    struct Case { const char* name; KaMatrix4x4 got; float m0, m5, m10, m12, m13, m14; };
    // In t * s a point is scaled first and then moved, so the translation stays (1, 2, 3). In s *
    // t it is moved first, and the scale multiplies the translation to (2, 6, 12).
    const Case cases[] = {
        {"T*S", t * s, 2, 3, 4, 1, 2, 3},
        {"S*T", s * t, 2, 3, 4, 2, 6, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.m[0], c.m0) << c.name;
        EXPECT_EQ(c.got.m[5], c.m5) << c.name;
        EXPECT_EQ(c.got.m[10], c.m10) << c.name;
        EXPECT_EQ(c.got.m[12], c.m12) << c.name;
        EXPECT_EQ(c.got.m[13], c.m13) << c.name;
        EXPECT_EQ(c.got.m[14], c.m14) << c.name;
    }

    // A full product checked against row-times-column by hand.
    const float ar[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}};
    const float br[4][4] = {{0, 1, 0, 2}, {1, 0, 3, 0}, {2, 0, 1, 1}, {0, 4, 0, 1}};
    // The top left element is 1*0 + 2*1 + 3*2 + 4*0 = 8. Whole numbers this small are exact in
    // float, so the bytewise == can be used on the product.
    const float pr[4][4] = {{8, 17, 9, 9}, {20, 37, 25, 25}, {14, 34, 22, 16}, {3, 11, 4, 9}};
    EXPECT_TRUE(fromRows(ar) * fromRows(br) == fromRows(pr));

    KaMatrix4x4 sum = fromRows(ar);
    sum += fromRows(br);
    EXPECT_EQ(sum.m[4], 3.0f);  // row 0, column 1: 2 + 1
    EXPECT_EQ((fromRows(ar) * 0.5f).m[1], 2.5f);  // row 1, column 0
}

// Every element of a product is the sum of its four products taken in turn
// from +0: the same bits as the plain loop, signed zeros and infinities
// included.
TEST(KaMatrix4x4, ProductRoundsAsTheSumInTurn)
{
    // The reference that the operator is measured against. Float addition is not associative, so
    // the order of k is part of the expected result and must not be changed.
    auto plain = [](const KaMatrix4x4& a, const KaMatrix4x4& b) {
        KaMatrix4x4 out;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // Starting from +0 matters for signs: +0 plus -0 is +0, while a sum begun with the
                // first product could end as -0.
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a.m[4 * k + r] * b.m[4 * c + k];
                out.m[4 * c + r] = sum;
            }
        return out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Sums whose order shows: large and small terms, cancellations.
    const float specials[] = {-0.0f, 0.0f, 1e30f, -1e30f, 1e-7f, 3.0f, 1.0f / 3.0f, inf, -inf, kNaN, tiny, -1.5f};
    // A fixed seed makes each run use the same matrices, so a failing round can be repeated. The
    // lambdas share this state by reference.
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    auto filled = [&](int kind) {
        KaMatrix4x4 x;
        for (float& e : x.m) {
            const uint32_t r = next();
            // Kind 0 takes the upper 24 bits as a signed value from -2^23 to 2^23 - 1, which a
            // float holds exactly, and divides by a power of two from 1 to 2^23. The elements thus
            // differ widely in size, and rounding depends on the order of the sum. The other kind
            // picks from the special values.
            if (kind == 0)
                e = float(int32_t(r >> 8) - (1 << 23)) / float(1 << int(r % 24u));
            else
                e = specials[(r >> 4) % (sizeof specials / sizeof specials[0])];
        }
        return x;
    };
    KaMatrix4x4 allNegativeZero;
    for (float& e : allNegativeZero.m)
        e = -0.0f;
    // Round 0 multiplies all -0 by the identity. After that, every third round uses special values
    // on the left and every fifth on the right, so both sides are special in every fifteenth.
    for (int round = 0; round < 400; ++round) {
        const KaMatrix4x4 a = round == 0 ? allNegativeZero : filled(round % 3 == 0 ? 1 : 0);
        const KaMatrix4x4 b = round == 0 ? KaMatrix4x4() : filled(round % 5 == 0 ? 1 : 0);
        const KaMatrix4x4 got = a * b;
        const KaMatrix4x4 want = plain(a, b);
        // Which NaN comes out of two is the compiler's choice either way.
        for (int i = 0; i < 16; ++i) {
            if (std::isnan(got.m[i]) && std::isnan(want.m[i]))
                continue;
            // Compares bits because == would accept +0 in place of -0.
            ASSERT_EQ(std::memcmp(&got.m[i], &want.m[i], sizeof(float)), 0)
                << "round " << round << ", element " << i << ": " << got.m[i] << " against " << want.m[i];
        }
    }
    // -0 weighted by 1 summed from +0 is +0.
    EXPECT_FALSE(std::signbit((allNegativeZero * KaMatrix4x4()).m[0]));
}

TEST(KaMatrix4x4, TranslateScaleRotateComposeByPostMultiplication)
{
    // Each call multiplies on the right, so the last one made acts on a point first: x = 1 is
    // scaled to 2 and then moved to 3.
    KaMatrix4x4 m;
    m.translate(KaVector3f32(1, 0, 0));
    m.scale(KaVector3f32(2, 2, 2));
    expectNear(m * KaVector3f32(1, 0, 0), 3, 0, 0, 0);

    const KaVector3f32 axis(0, 0, 1);
    KaMatrix4x4 r = translation(5, 0, 0);
    r.rotate(axis, float(M_PI / 2));
    // Compared bit for bit, so rotate(axis, angle) has to round just as the product with the
    // quaternion's matrix does.
    const KaMatrix4x4 expected = translation(5, 0, 0) * KaQuaternion::fromAxisAngle(axis, float(M_PI / 2)).toMatrix();
    EXPECT_TRUE(r == expected);
    // The turn takes (1, 0, 0) to (0, -1, 0), and the earlier translation then adds 5 to x.
    expectNear(r * KaVector3f32(1, 0, 0), 5, -1, 0);

    KaMatrix4x4 rq = translation(5, 0, 0);
    rq.rotate(KaQuaternion(0, 0, kHalfSqrt2, kHalfSqrt2));
    expectNear(rq * KaVector3f32(1, 0, 0), 5, -1, 0);

    // The axis is not normalised: a longer axis gives a different matrix.
    KaMatrix4x4 longAxis;
    longAxis.rotate(KaVector3f32(0, 0, 2), float(M_PI / 2));
    KaMatrix4x4 unitAxis;
    unitAxis.rotate(axis, float(M_PI / 2));
    EXPECT_TRUE(longAxis != unitAxis);
}

TEST(KaMatrix4x4, FromTranslationRotationScale)
{
    // The default quaternion is no rotation, which leaves the scale on the diagonal and the
    // translation in the last column.
    const KaMatrix4x4 m = KaMatrix4x4::fromTranslationRotationScale(
        KaVector3f32(1, 2, 3), KaQuaternion(), KaVector3f32(2, 2, 2));
    const float want[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], want[i]) << i;

    // Scale first, then rotation, then translation.
    const KaMatrix4x4 r = KaMatrix4x4::fromTranslationRotationScale(
        KaVector3f32(10, 0, 0), KaQuaternion(0, 0, kHalfSqrt2, kHalfSqrt2), KaVector3f32(3, 1, 1));
    // Scaling gives (3, 0, 0), the quarter turn (0, -3, 0), and the translation (10, -3, 0).
    expectNear(r * KaVector3f32(1, 0, 0), 10, -3, 0);

    // The same floats as the three products it stands for.
    const struct
    {
        KaVector3f32 t;
        KaQuaternion q;
        KaVector3f32 s;
    } cases[] = {
        {KaVector3f32(-7.25f, 0.1f, 1e6f), KaQuaternion(0.3f, -0.5f, 0.1f, 0.8f), KaVector3f32(0.7f, -2, 1e-3f)},
        {KaVector3f32(3, 4, 5), KaQuaternion(0.9f, 0.1f, -0.2f, 0.3f), KaVector3f32(1, 1, 1)},
        {KaVector3f32(), KaQuaternion(0, 0, kHalfSqrt2, kHalfSqrt2), KaVector3f32(3.5f, 0.25f, 9)},
    };
    // Equality without tolerance means a rearranged formula that rounds differently fails here.
    // The first two quaternions have squared lengths of about 0.99 and 0.95, so normalising them
    // on the way would show too.
    for (const auto& c : cases) {
        KaMatrix4x4 products;
        products.translate(c.t);
        products.rotate(c.q);
        products.scale(c.s);
        const KaMatrix4x4 direct = KaMatrix4x4::fromTranslationRotationScale(c.t, c.q, c.s);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(direct.m[i], products.m[i]) << i;
    }
}

TEST(KaMatrix4x4, DeterminantsAndMinor)
{
    const float rows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}};
    const KaMatrix4x4 m = fromRows(rows);
    EXPECT_EQ(m.determinant(), 72.0f);
    // Upper-left block {{1,2,3},{5,6,7},{2,6,4}}.
    EXPECT_EQ(m.determinant3x3(), 24.0f);

    KaMatrix4x4 diag;
    // The 5 in the corner tells the two determinants apart: the full one is 2*3*4*5 = 120, while
    // the upper block alone would give 24.
    diag.m[0] = 2;
    diag.m[5] = 3;
    diag.m[10] = 4;
    diag.m[15] = 5;
    EXPECT_EQ(diag.determinant(), 120.0f);

    // Without row 0 and column 1: {{5,7,8},{2,4,8},{3,1,2}} in an identity.
    const KaMatrix4x4 minor = m.minor(0, 1);
    const float want[4][4] = {{5, 7, 8, 0}, {2, 4, 8, 0}, {3, 1, 2, 0}, {0, 0, 0, 1}};
    EXPECT_TRUE(minor == fromRows(want));
    // 5*(4*2 - 8*1) - 7*(2*2 - 8*3) + 8*(2*1 - 4*3) = 0 + 140 - 80 = 60. The minor carries no
    // sign; as a cofactor, position (0, 1) would make it -60.
    EXPECT_EQ(minor.determinant3x3(), 60.0f);
}

TEST(KaMatrix4x4, Inverse)
{
    KaMatrix4x4 zero;
    // A default matrix is the identity, so the zeros have to be written explicitly.
    std::memset(zero.m, 0, sizeof zero.m);
    EXPECT_TRUE(zero.inverse() == KaMatrix4x4()) << "singular gives the identity";

    // The second row is twice the first, so the determinant is 0. The identity returned for it
    // looks the same as a real inverse of the identity, so a caller who needs to know must test
    // the determinant.
    const float singularRows[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 1}, {1, 0, 0, 1}};
    EXPECT_TRUE(fromRows(singularRows).inverse() == KaMatrix4x4());

    expectNear(translation(1, 2, 3).inverse(), translation(-1, -2, -3));

    const float rows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}};
    const KaMatrix4x4 m = fromRows(rows);
    // Checked in both orders, with a looser tolerance because the inverse involves a division by
    // the determinant, 72, and its elements are rounded.
    expectNear(m * m.inverse(), KaMatrix4x4(), 1e-4f);
    expectNear(m.inverse() * m, KaMatrix4x4(), 1e-4f);
}

TEST(KaMatrix4x4, LookAt)
{
    // Looking down +z from (1, 2, 3): no rotation, translation to the position.
    const KaMatrix4x4 m = KaMatrix4x4::lookAt(KaVector3f32(1, 2, 13), KaVector3f32(1, 2, 3), KaVector3f32(0, 1, 0));
    // The target is the first argument and the position the second. The position appears unnegated
    // in the last column, so the matrix places an object in the world and is not the inverse that
    // a view transform would need.
    expectNear(m, translation(1, 2, 3), 0);

    // Looking down +x: column 0 is -normalize(f x up), column 2 is f.
    const KaMatrix4x4 x = KaMatrix4x4::lookAt(KaVector3f32(5, 0, 0), KaVector3f32(0, 0, 0), KaVector3f32(0, 1, 0));
    // Listed in storage order, four elements to a column. Here f = (1, 0, 0) and f x up = (0, 0,
    // 1), so column 0 is (0, 0, -1).
    const float want[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(x.m[i], want[i], 1e-6f) << i;

    // Target on the position: a zero direction stays zero.
    const KaMatrix4x4 z = KaMatrix4x4::lookAt(KaVector3f32(4, 4, 4), KaVector3f32(4, 4, 4), KaVector3f32(0, 1, 0));
    // The first three columns are all zero, so the matrix sends each finite point to the position
    // and cannot be inverted.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(z.m[i], 0.0f) << i;
    EXPECT_EQ(z.m[12], 4.0f);
    EXPECT_EQ(z.m[15], 1.0f);
}

// ---------------------------------------------------------------------------
// Quaternions

TEST(KaQuaternion, FromAxisAngleAndProduct)
{
    KaQuaternion id;
    EXPECT_EQ(id, KaQuaternion(0, 0, 0, 1));

    // The vector part is the axis times sin(angle / 2). For a half turn that sine is 1, so the
    // length 2 of the axis passes straight into z.
    const KaQuaternion q = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 2), float(M_PI));
    expectNear(q, 0, 0, 2, 0, 1e-6f);  // axis used unnormalised

    struct Case { const char* name; KaQuaternion got; float x, y, z, w; };
    const KaQuaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    // The unit quaternions follow the usual rules: i*j = k, the swapped order gives -k, and k*k =
    // -1. The result thus depends on the order of the factors.
    const Case cases[] = {
        {"i*j", i * j, 0, 0, 1, 0},
        {"j*i", j * i, 0, 0, -1, 0},
        {"j*k", j * k, 1, 0, 0, 0},
        {"k*k", k * k, 0, 0, 0, -1},
        {"id*i", id * i, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.x, c.x) << c.name;
        EXPECT_EQ(c.got.y, c.y) << c.name;
        EXPECT_EQ(c.got.z, c.z) << c.name;
        EXPECT_EQ(c.got.w, c.w) << c.name;
    }

    // Two quarter turns about z make a half turn.
    const KaQuaternion quarter = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI / 2));
    const KaQuaternion half = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI));
    const KaQuaternion twice = quarter * quarter;
    expectNear(twice, half.x, half.y, half.z, half.w, 1e-6f);

    // All four signs flip, w included; the negated quaternion still stands for the same rotation.
    KaQuaternion n(1, -2, 3, -4);
    n.negate();
    EXPECT_EQ(n, KaQuaternion(-1, 2, -3, 4));
}

TEST(KaQuaternion, ToMatrixIsTheTransposedTextbookLayout)
{
    const KaQuaternion q(0, 0, kHalfSqrt2, kHalfSqrt2);  // 90 degrees about z
    const KaMatrix4x4 m = q.toMatrix();
    // Element 1 is row 1, column 0, where the textbook matrix for this turn has +1. The signs of
    // elements 1 and 4 are exchanged here, so the turn runs the other way.
    EXPECT_NEAR(m.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[4], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    expectNear(m * KaVector3f32(1, 0, 0), 0, -1, 0);
    // Applying the quaternion directly must agree with going through its matrix.
    expectNear(q * KaVector3f32(1, 0, 0), 0, -1, 0);

    // Not normalised: a scaled quaternion gives the raw formulas.
    const KaMatrix4x4 s = KaQuaternion(0, 0, 0, 2).toMatrix();
    // The identity comes out even for w = 2, because w enters the formulas only multiplied by x, y
    // or z, which are 0 here.
    EXPECT_TRUE(s == KaMatrix4x4());
    const KaMatrix4x4 x = KaQuaternion(1, 0, 0, 0).toMatrix();  // half turn about x
    EXPECT_EQ(x.m[0], 1.0f);
    EXPECT_EQ(x.m[5], -1.0f);
    EXPECT_EQ(x.m[10], -1.0f);
}

TEST(KaQuaternion, ToAxisAngle)
{
    // The starting values are ones the calls should not produce, so an output left unwritten would
    // be noticed.
    float angle = -1;
    KaVector3f32 axis(9, 9, 9);
    // Without rotation the axis is undefined; a zero vector is returned, so callers must not
    // expect unit length.
    KaQuaternion().toAxisAngle(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, KaVector3f32(0, 0, 0));

    KaQuaternion::fromAxisAngle(KaVector3f32(0, 1, 0), 1.0f).toAxisAngle(angle, axis);
    EXPECT_NEAR(angle, 1.0f, 1e-5f);
    expectNear(axis, 0, 1, 0);

    // No angle has a half-angle cosine of 1.5. The input is not clamped, so callers have to pass a
    // normalised quaternion to get a usable angle.
    KaQuaternion(0, 0, 0, 1.5f).toAxisAngle(angle, axis);
    EXPECT_TRUE(std::isnan(angle));
}

TEST(KaQuaternion, NormalizeThreshold)
{
    struct Case { KaQuaternion in, want; };
    // The first two stay as they are, since they are too short to be divided by their length; (0,
    // 0, 3, 4) has length 5 and becomes (0, 0, 0.6, 0.8).
    const Case cases[] = {
        {KaQuaternion(0, 0, 0, 0), KaQuaternion(0, 0, 0, 0)},
        {KaQuaternion(1e-10f, 0, 0, 0), KaQuaternion(1e-10f, 0, 0, 0)},
        {KaQuaternion(0, 0, 3, 4), KaQuaternion(0, 0, 0.6f, 0.8f)},
        {KaQuaternion(0, -2, 0, 0), KaQuaternion(0, -1, 0, 0)},
    };
    for (const Case& c : cases) {
        KaQuaternion q = c.in;
        q.normalize();
        expectNear(q, c.want.x, c.want.y, c.want.z, c.want.w, 1e-7f);
    }
}

TEST(KaQuaternion, Slerp)
{
    const KaQuaternion a = KaQuaternion::fromAxisAngle(KaVector3f32(1, 2, 3).normalized(), 0.7f);
    // The angle between equal quaternions is 0, where the usual weights, divided by its sine,
    // would be 0/0. The input itself must come back instead.
    const KaQuaternion same = KaQuaternion::slerp(a, a, 0.5f);
    expectNear(same, a.x, a.y, a.z, a.w, 1e-6f);

    // Halfway between the identity and a quarter turn about z: an eighth turn.
    const KaQuaternion quarter = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI / 2));
    const KaQuaternion eighth = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI / 4));
    const KaQuaternion mid = KaQuaternion::slerp(KaQuaternion(), quarter, 0.5f);
    expectNear(mid, eighth.x, eighth.y, eighth.z, eighth.w);

    // A negative dot product keeps the long arc: b is not negated.
    const KaQuaternion farB(0, 0, float(std::sqrt(0.75)), -0.5f);  // dot with identity -0.5
    // At t = 1 the result is farB with its own signs. Taking the shorter way would have ended at
    // its negative.
    const KaQuaternion longArc = KaQuaternion::slerp(KaQuaternion(), farB, 1.0f);
    expectNear(longArc, farB.x, farB.y, farB.z, farB.w);

    // q and -q: the path goes through the perpendicular quaternion.
    KaQuaternion b = a;
    b.negate();
    // Its dot product with b is -b.y*b.x + b.x*b.y - b.w*b.z + b.z*b.w = 0, whatever b is.
    const KaQuaternion perpendicular(-b.y, b.x, -b.w, b.z);
    const KaQuaternion at0 = KaQuaternion::slerp(a, b, 0.0f);
    expectNear(at0, a.x, a.y, a.z, a.w, 1e-6f);
    // For opposite inputs, t = 1 ends at the perpendicular and not at b, so a caller cannot count
    // on arriving at the second quaternion.
    const KaQuaternion at1 = KaQuaternion::slerp(a, b, 1.0f);
    expectNear(at1, perpendicular.x, perpendicular.y, perpendicular.z, perpendicular.w, 1e-6f);
    EXPECT_NEAR(at1.dot(b), 0.0f, 1e-6f);
}

TEST(KaQuaternion, NormalizedSlerpNormalisesItsInputs)
{
    const KaQuaternion quarter = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI / 2));
    const KaQuaternion scaled(quarter.x * 3, quarter.y * 3, quarter.z * 3, quarter.w * 3);
    // The inputs have lengths 5 and 3. Left unscaled they would distort both the angle and the
    // blend, so the result is compared with slerp on the unit versions.
    const KaQuaternion got = KaQuaternion::normalizedSlerp(KaQuaternion(0, 0, 0, 5), scaled, 0.5f);
    const KaQuaternion want = KaQuaternion::slerp(KaQuaternion(), quarter, 0.5f);
    expectNear(got, want.x, want.y, want.z, want.w, 1e-6f);
}

TEST(KaQuaternion, InterpolateFlipsOnlyBelowTheThreshold)
{
    struct Case { float dot; float sign; };
    // The point where the sign flips lies between -0.2 and -0.1, not at 0: a slightly negative dot
    // product still takes the long arc.
    const Case cases[] = {
        {-0.1f, 1.0f},   // long arc toward b
        {-0.2f, -1.0f},  // toward -b
        {0.5f, 1.0f},
    };
    const KaQuaternion a;
    for (const Case& c : cases) {
        // Against the identity the dot product is simply w. The x component fills the length up to
        // 1: for a dot of 0.5 it is about 0.866.
        const KaQuaternion b(float(std::sqrt(1.0 - double(c.dot) * c.dot)), 0, 0, c.dot);
        const KaQuaternion end = KaQuaternion::interpolate(a, b, 1.0f);
        SCOPED_TRACE(c.dot);
        expectNear(end, c.sign * b.x, 0, 0, c.sign * b.w);
        // The start is a for either sign; a flip affects just the far end.
        const KaQuaternion start = KaQuaternion::interpolate(a, b, 0.0f);
        expectNear(start, 0, 0, 0, 1);
    }

    // Nearly parallel: linear weights.
    const KaQuaternion near(0, 0, 0.0001f, 1.0f);
    const KaQuaternion lin = KaQuaternion::interpolate(a, near, 0.25f);
    // Linear weights give z = 0.75 * 0 + 0.25 * 0.0001, and w = 0.75 + 0.25 = 1.
    EXPECT_FLOAT_EQ(lin.z, 0.25f * 0.0001f);
    EXPECT_FLOAT_EQ(lin.w, 1.0f);

    // Halfway along a quarter turn matches slerp.
    const KaQuaternion quarter = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI / 2));
    const KaQuaternion mid = KaQuaternion::interpolate(a, quarter, 0.5f);
    const KaQuaternion eighth = KaQuaternion::fromAxisAngle(KaVector3f32(0, 0, 1), float(M_PI / 4));
    expectNear(mid, eighth.x, eighth.y, eighth.z, eighth.w);
}

// ---------------------------------------------------------------------------
// Colours

TEST(KaColor, DefaultIsOpaqueBlack)
{
    const KaColor c;
    uint32_t word;
    // Copies the raw bytes to check the layout. Read as a little-endian word, r is the lowest byte
    // and a the highest, so opaque black is 0xff000000.
    std::memcpy(&word, &c, 4);
    EXPECT_EQ(word, 0xff000000u);
    EXPECT_TRUE(c == KaColor(0, 0, 0, 255));
    EXPECT_TRUE(c != KaColor(0, 0, 0, 254));
}

TEST(KaColor, ArithmeticWraps)
{
    struct Case { const char* name; KaColor got, want; };
    // Scaling drops the fraction and keeps the low eight bits: 200 * 2 = 400 becomes 400 - 256 =
    // 144, 100 * 0.999 becomes 99, and -10 becomes 246. Modulating divides the product by 255,
    // again dropping the fraction: 128 * 128 / 255 is 64, and 255 * 255 / 255 stays 255. Sums wrap
    // as well: 200 + 100 = 300 becomes 44. Alpha is treated like the other channels.
    const Case cases[] = {
        {"times 2", KaColor(200, 100, 50, 255) * 2.0f, KaColor(144, 200, 100, 254)},
        {"times 0.5", KaColor(200, 100, 50, 255) * 0.5f, KaColor(100, 50, 25, 127)},
        {"times -1", KaColor(10, 0, 1, 255) * -1.0f, KaColor(246, 0, 255, 1)},
        {"times 0.999", KaColor(1, 2, 255, 100) * 0.999f, KaColor(0, 1, 254, 99)},
        {"modulate", KaColor(255, 128, 0, 255) * KaColor(128, 255, 255, 255), KaColor(128, 128, 0, 255)},
        {"modulate full", KaColor(255, 255, 255, 255) * KaColor(255, 255, 255, 255), KaColor(255, 255, 255, 255)},
        {"modulate half", KaColor(128, 128, 64, 0) * KaColor(128, 64, 128, 77), KaColor(64, 32, 32, 0)},
        {"sum", KaColor(200, 0, 0, 0) + KaColor(100, 0, 0, 0), KaColor(44, 0, 0, 0)},
        {"sum alpha", KaColor(1, 2, 3, 255) + KaColor(1, 2, 3, 2), KaColor(2, 4, 6, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.r, c.want.r) << c.name;
        EXPECT_EQ(c.got.g, c.want.g) << c.name;
        EXPECT_EQ(c.got.b, c.want.b) << c.name;
        EXPECT_EQ(c.got.a, c.want.a) << c.name;
    }
    // The curve blend end * k + start * (1 - k) stays in range.
    const KaColor start(10, 250, 0, 255), end(250, 10, 255, 0);
    const KaColor mid = end * 0.5f + start * 0.5f;
    // Each half is cut to whole numbers before the sum. For blue that is 127 + 0 and for alpha 0 +
    // 127, so an odd channel loses its half.
    EXPECT_TRUE(mid == KaColor(130, 130, 127, 127));
}

TEST(KaColor, Packings)
{
    struct Case { uint8_t r, g, b; uint16_t rgb565, rgb555; };
    // Red goes into the lowest bits and blue into the highest. The low bits of a channel are cut
    // off, not rounded, so (7, 3, 7) packs to 0. For (8, 4, 8) the 565 form is 1 + (1 << 5) + (1
    // << 11) = 0x0821; the 555 form keeps one bit less of green, so its 4 vanishes.
    const Case cases[] = {
        {255, 255, 255, 0xFFFF, 0x7FFF},
        {255, 0, 0, 0x001F, 0x001F},
        {0, 255, 0, 0x07E0, 0x03E0},
        {0, 0, 255, 0xF800, 0x7C00},
        {7, 3, 7, 0x0000, 0x0000},
        {8, 4, 8, 0x0821, 0x0001 | 0x0400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KaColor::toRGB565(c.r, c.g, c.b), c.rgb565) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(KaColor::toRGB555(c.r, c.g, c.b), c.rgb555) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// ---------------------------------------------------------------------------
// Raw form

TEST(KaMathRawForm, DeserializeReadsStorageBytes)
{
    KaStream s;
    const float floats[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    s.write(floats, sizeof floats);
    const unsigned char rgba[4] = {10, 20, 30, 40};
    s.write(rgba, 4);
    // Writing leaves the position at the end, so it has to be set back before reading.
    s.seek(0);

    KaVector3f32 v;
    EXPECT_EQ(v.deserialize(s), 12u);
    EXPECT_EQ(v, KaVector3f32(1, 2, 3));
    s.seek(0);
    KaQuaternion q;
    EXPECT_EQ(q.deserialize(s), 16u);
    EXPECT_EQ(q, KaQuaternion(1, 2, 3, 4));
    s.seek(0);
    KaMatrix4x4 m;
    EXPECT_EQ(m.deserialize(s), 64u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], floats[i]);
    // No seek here: the matrix has consumed the 64 bytes of floats, and the position now stands at
    // the four colour bytes.
    KaColor c;
    EXPECT_EQ(c.deserialize(s), 4u);
    EXPECT_TRUE(c == KaColor(10, 20, 30, 40));
}

TEST(KaMathRawForm, ShortReadKeepsTheBytesNotRead)
{
    // Eight bytes are too few for each of the float types below. The returned count is how a
    // caller learns of it, since the members past the end keep their old values.
    const float two[2] = {7, 8};
    {
        KaStream s;
        s.write(two, 8);
        s.seek(0);
        KaVector3f32 v(1, 2, 3);
        EXPECT_EQ(v.deserialize(s), 8u);
        EXPECT_EQ(v, KaVector3f32(7, 8, 3));
    }
    {
        KaStream s;
        s.write(two, 8);
        s.seek(0);
        KaQuaternion q(1, 2, 3, 4);
        EXPECT_EQ(q.deserialize(s), 8u);
        EXPECT_EQ(q, KaQuaternion(7, 8, 3, 4));
    }
    {
        KaStream s;
        s.write(two, 8);
        s.seek(0);
        KaMatrix4x4 m;
        EXPECT_EQ(m.deserialize(s), 8u);
        EXPECT_EQ(m.m[0], 7.0f);
        EXPECT_EQ(m.m[1], 8.0f);
        // Still 1 from the identity the matrix was built as, so a short read leaves a mix of new
        // and old elements.
        EXPECT_EQ(m.m[5], 1.0f);
    }
    {
        KaStream s;
        const unsigned char one = 99;
        s.write(&one, 1);
        s.seek(0);
        KaColor c(1, 2, 3, 4);
        EXPECT_EQ(c.deserialize(s), 1u);
        EXPECT_TRUE(c == KaColor(99, 2, 3, 4));
        // At the end of the stream nothing is read and the colour stays as it was.
        EXPECT_EQ(c.deserialize(s), 0u);
        EXPECT_TRUE(c == KaColor(99, 2, 3, 4));
    }
}

// ---------------------------------------------------------------------------
// Free helpers

TEST(KaMathUtil, MinMaxAbsFloorIntersect)
{
    EXPECT_TRUE(std::signbit(KaMin(0.0f, -0.0f))) << "equal floats: the second";
    EXPECT_FALSE(std::signbit(KaMin(-0.0f, 0.0f)));
    EXPECT_EQ(KaMin(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(KaMin(3.0f, 2.0f), 2.0f);
    // A comparison with NaN is false, so the second argument is returned: a NaN in first place is
    // dropped, and one in second place passes through. Swapping the arguments therefore changes
    // the result.
    EXPECT_EQ(KaMin(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(KaMin(1.0f, kNaN)));
    EXPECT_EQ(KaMax(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(KaMax(1.0f, kNaN)));
    EXPECT_EQ(KaMax(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(KaMax(3.0f, 2.0f), 3.0f);
    EXPECT_TRUE(std::signbit(KaMax(0.0f, -0.0f))) << "equal floats: the second";

    // The comparison has to be unsigned; read as signed, 0xFFFFFFFF would be -1 and win.
    EXPECT_EQ(KaMin(uint32_t(7), uint32_t(0xFFFFFFFFu)), 7u);
    EXPECT_EQ(KaMin(int32_t(-7), int32_t(3)), -7);

    EXPECT_EQ(KaAbs(-3.5f), 3.5f);
    EXPECT_EQ(KaAbs(2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(KaAbs(kNaN)));
    EXPECT_EQ(KaAbs(int32_t(-12)), 12);
    // 2^31 does not fit a signed 32-bit integer, so the result stays negative and callers cannot
    // assume otherwise.
    EXPECT_EQ(KaAbs(int32_t(INT_MIN)), INT_MIN);

    // Rounds toward minus infinity, not toward zero. The last two lie just inside 2^23, beyond
    // which a float has no room for a fraction.
    struct { float in, want; } floors[] = {{-1.5f, -2.0f}, {2.7f, 2.0f}, {-0.0f, -0.0f}, {5.0f, 5.0f}, {8388607.5f, 8388607.0f}, {-8388607.5f, -8388608.0f}};
    for (const auto& f : floors)
        EXPECT_EQ(KaFloor(f.in), f.want) << f.in;

    EXPECT_EQ(KaSqrt(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(KaSqrt(81.0f), 9.0f);

    // The result is the larger of the two starts and the smaller of the two ends. Ranges that do
    // not meet, such as 0..1 and 2..3, give low = 2 and high = 1, and the caller has to check for
    // that.
    struct { float a, b, c, d, low, high; } meets[] = {
        {0, 5, 3, 8, 3, 5},
        {3, 8, 0, 5, 3, 5},
        {0, 1, 2, 3, 2, 1},  // no test that low <= high
        {0, 10, 2, 3, 2, 3},
    };
    for (const auto& m : meets) {
        float low = -1, high = -1;
        KaIntersect(m.a, m.b, m.c, m.d, low, high);
        EXPECT_EQ(low, m.low);
        EXPECT_EQ(high, m.high);
    }
}

// Draws a sequence of generator values, then the same sequence through
// KaRandomInt, and checks each result against exact integer arithmetic.
TEST(KaRandomInt, FollowsTheFormulaForEveryDraw)
{
    struct Case { uint32_t min, max; int32_t lowest, highest; };
    // With r the draw, the result is min + r * max / (min + 32767) in whole numbers, so max is not
    // in general the upper bound. For (3, 3) the top draw gives 3 + 98301 / 32770 = 5, and for (6,
    // 20) it gives 25.
    const Case cases[] = {
        {0, 10, 0, 10},
        {1, 4, 1, 4},
        {3, 3, 3, 5},
        {6, 20, 6, 25},
        {1, 5, 1, 5},
        {0, 0, 0, 0},
        {0, 360, 0, 360},
    };
    const int draws = 200000;
    for (const Case& c : cases) {
        kaSrand(1234);
        std::vector<int> r(draws);
        for (int& v : r)
            v = kaRand();
        // The same seed repeats the draws recorded above. This works as long as KaRandomInt takes
        // exactly one draw per call.
        kaSrand(1234);
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < draws; ++i) {
            const int32_t got = KaRandomInt(c.min, c.max);
            // The product is formed in 64 bits, so the reference cannot overflow for any 32-bit
            // max.
            const int32_t want = int32_t(c.min + uint64_t(r[i]) * c.max / (c.min + 32767u));
            ASSERT_EQ(got, want) << c.min << "," << c.max << " r=" << r[i];
            lo = got < lo ? got : lo;
            hi = got > hi ? got : hi;
        }
        // The extremes are compared exactly, so the run must be long enough for the smallest and
        // the largest draws to turn up.
        EXPECT_EQ(lo, c.lowest) << c.min << "," << c.max;
        EXPECT_EQ(hi, c.highest) << c.min << "," << c.max;
    }
}

TEST(KaRandomInt, TopValueOnlyForTheTopDrawAndEvenBuckets)
{
    kaSrand(99);
    std::vector<int> r(100000);
    for (int& v : r)
        v = kaRand();
    kaSrand(99);
    int tens = 0, tops = 0;
    for (int v : r) {
        // The quotient r * 10 / 32767 reaches 10 just for r = 32767; one less gives 327660 / 32767
        // = 9. The call has to be made once for each recorded v to stay in step.
        const bool ten = KaRandomInt(0, 10) == 10;
        EXPECT_EQ(ten, v == 32767);
        tens += ten;
        tops += v == 32767;
    }
    EXPECT_EQ(tens, tops);

    // (1, 4): each value about a quarter of the time.
    int counts[5] = {0, 0, 0, 0, 0};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        // Here the formula is 1 + r * 4 / 32768, or 1 + r / 8192, which splits the 32768 possible
        // draws into four equal groups.
        const int v = KaRandomInt(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        ++counts[v];
    }
    // Allows 1000 either way around the expected 25000.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(counts[k], draws / 4, draws / 100) << k;

    // The needle jitter: KaRandomInt(1, 5) - 3 lies in -2..2.
    for (int i = 0; i < 10000; ++i) {
        // 1 + r * 5 / 32768 gives 1 for draws up to 6553 and 5 from 26215 on, so both ends of the
        // jitter can occur.
        const int jitter = KaRandomInt(1, 5) - 3;
        ASSERT_GE(jitter, -2);
        ASSERT_LE(jitter, 2);
    }
}
