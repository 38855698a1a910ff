#pragma once
// Rotations as quaternions (x, y, z, w), w last. Nothing normalises implicitly
// except where said.
#include <cstdint>

#include "KaVector.h"

class KaMatrix4x4;
class KaStream;

class KaQuaternion
{
public:
    // The identity rotation.
    KaQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    KaQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Rotation of angle radians about axis; the axis is used as given.
    static KaQuaternion fromAxisAngle(const KaVector3f32& axis, float angle);

    // Hamilton product, this on the left.
    KaQuaternion operator*(const KaQuaternion& q) const;
    // v transformed by toMatrix().
    KaVector3f32 operator*(const KaVector3f32& v) const;

    bool operator==(const KaQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const KaQuaternion& q) const { return !(*this == q); }

    void negate()
    {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    // Divides by the length when it is greater than 1e-9.
    void normalize();
    float dot(const KaQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

    // The engine's one conversion from rotations to matrices.
    KaMatrix4x4 toMatrix() const;
    // Angle in radians and axis; the identity gives 0 and (0, 0, 0).
    void toAxisAngle(float& angle, KaVector3f32& axis) const;

    // Spherical interpolation. Takes the long arc when the dot product is
    // negative; nearly opposite inputs go through a perpendicular quaternion.
    static KaQuaternion slerp(const KaQuaternion& a, const KaQuaternion& b, float t);
    // Spherical interpolation that flips b only when the dot product is below
    // -0.15, with linear weights when the inputs are nearly parallel.
    static KaQuaternion interpolate(const KaQuaternion& a, const KaQuaternion& b, float t);
    // slerp of normalised copies.
    static KaQuaternion normalizedSlerp(const KaQuaternion& a, const KaQuaternion& b, float t);

    // Reads x, y, z, w as 16 raw bytes; returns the stream's count.
    uint32_t deserialize(KaStream& stream);

    float x, y, z, w;
};

#include "KaMatrix4x4.h"
