#pragma once
// 4x4 float matrix, column-major: element 4c + r is row r, column c; the
// translation is in elements 12, 13, 14. Transforms compose by
// post-multiplication, like the fixed-function OpenGL matrix calls.
#include <cstdint>
#include <cstring>

#include "KaVector.h"

class KaQuaternion;
class KaStream;

class KaMatrix4x4
{
public:
    // Identity.
    KaMatrix4x4();

    // Byte-wise comparison of the 64 bytes: +0 and -0 differ, identical NaNs match.
    bool operator==(const KaMatrix4x4& n) const { return std::memcmp(m, n.m, sizeof m) == 0; }
    bool operator!=(const KaMatrix4x4& n) const { return !(*this == n); }

    KaMatrix4x4& operator+=(const KaMatrix4x4& n);
    KaMatrix4x4 operator*(float s) const;
    // Matrix product, this on the left.
    KaMatrix4x4 operator*(const KaMatrix4x4& n) const;
    // Point transform with the perspective divide (w of exactly 0 becomes 1e-9).
    KaVector3f32 operator*(const KaVector3f32& v) const;

    // Inline: the transparent queue runs them for every queued corner.
    KaVector3f32 transformAffine(const KaVector3f32& v) const
    {
        return KaVector3f32(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
    }
    // The upper-left 3x3 part only.
    KaVector3f32 transformDirection(const KaVector3f32& v) const
    {
        return KaVector3f32(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                            m[2] * v.x + m[6] * v.y + m[10] * v.z);
    }

    float* column(int i) { return m + 4 * i; }
    const float* column(int i) const { return m + 4 * i; }

    // M = M * X for a translation, scale or rotation X: the new transform
    // applies to points before the old one.
    void translate(const KaVector3f32& v);
    void scale(const KaVector3f32& v);
    void rotate(const KaVector3f32& axis, float angle);
    void rotate(const KaQuaternion& q);

    // T(t) * R(r) * S(s): scale first, then rotation, then translation.
    static KaMatrix4x4 fromTranslationRotationScale(const KaVector3f32& t, const KaQuaternion& r,
                                                    const KaVector3f32& s);

    float determinant3x3() const;
    float determinant() const;
    // Identity whose upper-left 3x3 block is this matrix without row i and column j.
    KaMatrix4x4 minor(int i, int j) const;
    // Adjugate over determinant; the identity when the determinant is exactly 0.
    KaMatrix4x4 inverse() const;

    // Places an object at position with its z axis pointing at target.
    static KaMatrix4x4 lookAt(const KaVector3f32& target, const KaVector3f32& position,
                              const KaVector3f32& up);

    // Reads the 16 elements as 64 raw bytes; returns the stream's count.
    uint32_t deserialize(KaStream& stream);

    float m[16];
};

#include "KaQuaternion.h"
