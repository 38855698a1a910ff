#pragma once
// Plain vector values: texture coordinates, pixel pairs and 3D points.
#include <cstdint>

#include "KaMathUtil.h"

class KaStream;

// Texture coordinates; no operations of its own.
class KaVector2f32
{
public:
    KaVector2f32() : x(0.0f), y(0.0f) {}
    KaVector2f32(float x_, float y_) : x(x_), y(y_) {}

    float x, y;
};

// Pixel coordinates and sizes. Sums and differences wrap in 32 bits.
class KaVector2s32
{
public:
    KaVector2s32() : x(0), y(0) {}
    KaVector2s32(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    bool operator==(const KaVector2s32& b) const { return x == b.x && y == b.y; }
    bool operator!=(const KaVector2s32& b) const { return x != b.x || y != b.y; }

    KaVector2s32& operator+=(const KaVector2s32& b)
    {
        x = int32_t(uint32_t(x) + uint32_t(b.x));
        y = int32_t(uint32_t(y) + uint32_t(b.y));
        return *this;
    }
    KaVector2s32 operator-(const KaVector2s32& b) const
    {
        return KaVector2s32(int32_t(uint32_t(x) - uint32_t(b.x)),
                            int32_t(uint32_t(y) - uint32_t(b.y)));
    }

    // The squares and their sum are 32-bit integers, converted to float last.
    float length() const
    {
        uint32_t sum = uint32_t(x) * uint32_t(x) + uint32_t(y) * uint32_t(y);
        return KaSqrt(float(int32_t(sum)));
    }

    int32_t x, y;
};

class KaVector3f32
{
public:
    KaVector3f32() : x(0.0f), y(0.0f), z(0.0f) {}
    KaVector3f32(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    KaVector3f32(int32_t x_, int32_t y_) : x(float(x_)), y(float(y_)), z(0.0f) {}

    KaVector3f32 operator+(const KaVector3f32& b) const { return KaVector3f32(x + b.x, y + b.y, z + b.z); }
    KaVector3f32 operator-(const KaVector3f32& b) const { return KaVector3f32(x - b.x, y - b.y, z - b.z); }
    KaVector3f32& operator+=(const KaVector3f32& b) { x += b.x; y += b.y; z += b.z; return *this; }
    KaVector3f32& operator-=(const KaVector3f32& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    KaVector3f32 operator+(float s) const { return KaVector3f32(x + s, y + s, z + s); }
    KaVector3f32 operator*(float s) const { return KaVector3f32(x * s, y * s, z * s); }
    KaVector3f32& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    KaVector3f32 operator/(float s) const { return KaVector3f32(x / s, y / s, z / s); }
    // Component-wise product and quotient.
    KaVector3f32 operator*(const KaVector3f32& b) const { return KaVector3f32(x * b.x, y * b.y, z * b.z); }
    KaVector3f32 operator/(const KaVector3f32& b) const { return KaVector3f32(x / b.x, y / b.y, z / b.z); }
    KaVector3f32 operator-() const { return KaVector3f32(-x, -y, -z); }

    // Exact float comparison: a NaN makes vectors unequal, +0 equals -0.
    bool operator==(const KaVector3f32& b) const { return x == b.x && y == b.y && z == b.z; }
    bool operator!=(const KaVector3f32& b) const { return x != b.x || y != b.y || z != b.z; }

    float dot(const KaVector3f32& b) const { return x * b.x + y * b.y + z * b.z; }
    KaVector3f32 cross(const KaVector3f32& b) const
    {
        return KaVector3f32(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }
    float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return KaSqrt(squaredLength()); }

    // Divides by the length unless it is exactly 0 (no small-length threshold).
    KaVector3f32& normalize()
    {
        float l = length();
        if (l != 0.0f) {
            x /= l;
            y /= l;
            z /= l;
        }
        return *this;
    }
    KaVector3f32 normalized() const
    {
        KaVector3f32 v(*this);
        v.normalize();
        return v;
    }

    // Reads x, y, z as 12 raw bytes; returns the stream's count. On a short
    // read the bytes not read keep their values.
    uint32_t deserialize(KaStream& stream);

    float x, y, z;
};

inline KaVector3f32 operator*(float s, const KaVector3f32& v)
{
    return v * s;
}
