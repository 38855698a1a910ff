/*
 * Builds, combines and blends rotations held as four floats, and converts them to matrices and to
 * axis and angle. Vectors are rotated through toMatrix, so its sign convention decides which way
 * every rotation turns. The blends share one scheme: an angle from the dot product, then a sine
 * weight for each input. They expect unit inputs, and only normalizedSlerp prepares them itself.
 */
#include "KaQuaternion.h"

#include <cmath>
#include <type_traits>

#include "KaStream.h"

// deserialize overwrites the object as 16 raw bytes, so another field or a virtual method would
// break it.
static_assert(sizeof(KaQuaternion) == 16 && std::is_standard_layout<KaQuaternion>::value,
              "raw form of a quaternion");

KaQuaternion KaQuaternion::fromAxisAngle(const KaVector3f32& axis, float angle)
{
    float h = angle * 0.5f;
    float s = float(std::sin(double(h)));
    return KaQuaternion(s * axis.x, s * axis.y, s * axis.z, float(std::cos(double(h))));
}

// With toMatrix's convention, unit p * q applied to a vector turns it by p first, then by q.
KaQuaternion KaQuaternion::operator*(const KaQuaternion& q) const
{
    const KaQuaternion& p = *this;
    return KaQuaternion(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                        p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                        p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                        p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

KaVector3f32 KaQuaternion::operator*(const KaVector3f32& v) const
{
    return toMatrix() * v;
}

void KaQuaternion::normalize()
{
    float sum = x * x + y * y + z * z + w * w;
    float length = float(std::sqrt(double(sum)));
    if (length > 1e-9f) {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    }
}

// Elements are column-major, so m[1] is row 1, column 0. A quarter turn about +z (z = w = 0.7071)
// gives m[1] = -1 and m[4] = 1, taking +x to -y. KaMatrix4x4::fromTranslationRotationScale writes
// out the same formulas; change both together.
KaMatrix4x4 KaQuaternion::toMatrix() const
{
    // Each product is rounded to a float before it is combined.
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float xw = x * w, yw = y * w, zw = z * w;
    KaMatrix4x4 r;
    float* m = r.m;
    m[0] = 1.0f - 2.0f * (yy + zz);
    m[1] = 2.0f * (xy - zw);
    m[2] = 2.0f * (xz + yw);
    m[3] = 0.0f;
    m[4] = 2.0f * (xy + zw);
    m[5] = 1.0f - 2.0f * (xx + zz);
    m[6] = 2.0f * (yz - xw);
    m[7] = 0.0f;
    m[8] = 2.0f * (xz - yw);
    m[9] = 2.0f * (yz + xw);
    m[10] = 1.0f - 2.0f * (xx + yy);
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return r;
}

void KaQuaternion::toAxisAngle(float& angle, KaVector3f32& axis) const
{
    float a = float(std::acos(double(w)));
    angle = a + a;
    float s = float(std::sqrt(double(1.0f - w * w)));
    // Near a zero turn the sine of the half angle vanishes; dividing by 1 instead leaves a very
    // short axis, not a unit one.
    if (std::fabs(s) < 0.0005f)
        s = 1.0f;
    axis = KaVector3f32(x / s, y / s, z / s);
}

namespace {
KaQuaternion weighted(const KaQuaternion& a, double w0, const KaQuaternion& b, double w1)
{
    return KaQuaternion(float(w0 * a.x + w1 * b.x), float(w0 * a.y + w1 * b.y),
                        float(w0 * a.z + w1 * b.z), float(w0 * a.w + w1 * b.w));
}
}

KaQuaternion KaQuaternion::slerp(const KaQuaternion& a, const KaQuaternion& b, float t)
{
    double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    if (1.0 + d > 1e-6) {
        double w0, w1;
        // Nearly equal inputs would divide by a sine near 0, and rounding can push d above 1,
        // outside acos; linear weights avoid both. For d = 0 and t = 0.5 both sine weights are
        // 0.7071.
        if (1.0 - d > 1e-6) {
            double theta = std::acos(d);
            double s = std::sin(theta);
            w0 = std::sin((1.0 - t) * theta) / s;
            w1 = std::sin(t * theta) / s;
        } else {
            w0 = 1.0 - t;
            w1 = t;
        }
        return weighted(a, w0, b, w1);
    }
    // Nearly opposite: go through a quaternion perpendicular to b. b is not
    // negated, so the long arc is kept.
    const KaQuaternion p(-b.y, b.x, -b.w, b.z);
    const double h = double(float(M_PI / 2.0));
    double w0 = std::sin((1.0 - t) * h);
    double w1 = double(float(std::sin(t * h)));
    return weighted(a, w0, p, w1);
}

KaQuaternion KaQuaternion::interpolate(const KaQuaternion& a, const KaQuaternion& b, float t)
{
    KaQuaternion target = b;
    float d = a.dot(b);
    // Negating all four components keeps the rotation, since toMatrix uses only products of pairs.
    // A dot of -0.5 becomes 0.5 with b flipped; -0.1 stays, and the longer arc is taken.
    if (d < -0.15f) {
        // Shorter arc only beyond this threshold.
        target.negate();
        d = -d;
    }
    float w0, w1;
    if (std::fabs(d) > 0.999999f) {
        w0 = 1.0f - t;
        w1 = t;
    } else {
        float theta = float(std::acos(double(d)));
        float k = float(1.0 / std::sin(double(theta)));
        w0 = float(std::sin(double((1.0f - t) * theta)) * k);
        w1 = float(std::sin(double(t * theta)) * k);
    }
    return KaQuaternion(w0 * a.x + w1 * target.x, w0 * a.y + w1 * target.y,
                        w0 * a.z + w1 * target.z, w0 * a.w + w1 * target.w);
}

KaQuaternion KaQuaternion::normalizedSlerp(const KaQuaternion& a, const KaQuaternion& b, float t)
{
    KaQuaternion na = a, nb = b;
    na.normalize();
    nb.normalize();
    return slerp(na, nb, t);
}

uint32_t KaQuaternion::deserialize(KaStream& stream)
{
    return stream.read(reinterpret_cast<unsigned char*>(this), 16);
}
