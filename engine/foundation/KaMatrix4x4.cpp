#include "KaMatrix4x4.h"

#include <type_traits>

#include "KaStream.h"

static_assert(sizeof(KaMatrix4x4) == 64 && std::is_standard_layout<KaMatrix4x4>::value,
              "raw form of a matrix");

namespace {
// Determinant of the upper-left 3x3 block of a column-major 4x4 array.
float det3(const float* m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Upper-left 3x3 block of 'out' = m without row i and column j.
void cut(const float* m, int i, int j, float* out)
{
    for (int c = 0, oc = 0; c < 4; ++c) {
        if (c == j)
            continue;
        for (int r = 0, orow = 0; r < 4; ++r) {
            if (r == i)
                continue;
            out[4 * oc + orow] = m[4 * c + r];
            ++orow;
        }
        ++oc;
    }
}
}

KaMatrix4x4::KaMatrix4x4()
{
    // Copied whole rather than worked out element by element: every
    // product and every node's matrix starts from one.
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof m);
}

KaMatrix4x4& KaMatrix4x4::operator+=(const KaMatrix4x4& n)
{
    for (int i = 0; i < 16; ++i)
        m[i] += n.m[i];
    return *this;
}

KaMatrix4x4 KaMatrix4x4::operator*(float s) const
{
    KaMatrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] * s;
    return r;
}

KaMatrix4x4 KaMatrix4x4::operator*(const KaMatrix4x4& n) const
{
    // A column of the product is the left matrix's columns weighted by the
    // right one's column, four rows at once. Each element still sums its
    // four products in turn from +0, so it rounds as a scalar loop would;
    // every drawn node pays one product.
    typedef float Column __attribute__((vector_size(16)));
    Column left[4];
    std::memcpy(left, m, sizeof left);
    auto column = [&left, &n](int c) {
        const float* weights = n.m + 4 * c;
        Column sum = {0.0f, 0.0f, 0.0f, 0.0f};
        sum += left[0] * weights[0];
        sum += left[1] * weights[1];
        sum += left[2] * weights[2];
        sum += left[3] * weights[3];
        return sum;
    };
    const Column product[4] = {column(0), column(1), column(2), column(3)};
    KaMatrix4x4 out;
    std::memcpy(out.m, product, sizeof out.m);
    return out;
}

KaVector3f32 KaMatrix4x4::operator*(const KaVector3f32& v) const
{
    float x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    float y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    float z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
    float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    if (w == 0.0f)
        w = 1e-9f;
    return KaVector3f32(x / w, y / w, z / w);
}

void KaMatrix4x4::translate(const KaVector3f32& v)
{
    KaMatrix4x4 t;
    t.m[12] = v.x;
    t.m[13] = v.y;
    t.m[14] = v.z;
    *this = *this * t;
}

void KaMatrix4x4::scale(const KaVector3f32& v)
{
    KaMatrix4x4 s;
    s.m[0] = v.x;
    s.m[5] = v.y;
    s.m[10] = v.z;
    *this = *this * s;
}

void KaMatrix4x4::rotate(const KaVector3f32& axis, float angle)
{
    *this = *this * KaQuaternion::fromAxisAngle(axis, angle).toMatrix();
}

void KaMatrix4x4::rotate(const KaQuaternion& q)
{
    *this = *this * q.toMatrix();
}

KaMatrix4x4 KaMatrix4x4::fromTranslationRotationScale(const KaVector3f32& t, const KaQuaternion& r,
                                                      const KaVector3f32& s)
{
    // The product translate * rotate * scale written out: the rotation's
    // columns as KaQuaternion::toMatrix makes them, each rounded and then
    // scaled, the translation beside them. Same values as the three
    // products, without their 192 multiplications; a node's matrix is made
    // every time it is drawn.
    const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    const float xw = r.x * r.w, yw = r.y * r.w, zw = r.z * r.w;
    KaMatrix4x4 out;
    float* m = out.m;
    m[0] = (1.0f - 2.0f * (yy + zz)) * s.x;
    m[1] = (2.0f * (xy - zw)) * s.x;
    m[2] = (2.0f * (xz + yw)) * s.x;
    m[3] = 0.0f;
    m[4] = (2.0f * (xy + zw)) * s.y;
    m[5] = (1.0f - 2.0f * (xx + zz)) * s.y;
    m[6] = (2.0f * (yz - xw)) * s.y;
    m[7] = 0.0f;
    m[8] = (2.0f * (xz - yw)) * s.z;
    m[9] = (2.0f * (yz + xw)) * s.z;
    m[10] = (1.0f - 2.0f * (xx + yy)) * s.z;
    m[11] = 0.0f;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1.0f;
    return out;
}

float KaMatrix4x4::determinant3x3() const
{
    return det3(m);
}

float KaMatrix4x4::determinant() const
{
    // Laplace expansion along row 0.
    float sum = 0.0f;
    float sign = 1.0f;
    float block[16];
    for (int j = 0; j < 4; ++j) {
        cut(m, 0, j, block);
        sum += sign * m[4 * j] * det3(block);
        sign = -sign;
    }
    return sum;
}

KaMatrix4x4 KaMatrix4x4::minor(int i, int j) const
{
    KaMatrix4x4 out;
    cut(m, i, j, out.m);
    return out;
}

KaMatrix4x4 KaMatrix4x4::inverse() const
{
    KaMatrix4x4 out;
    float d = determinant();
    if (d == 0.0f)
        return out;
    float block[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            cut(m, i, j, block);
            float cofactor = det3(block);
            if ((i + j) & 1)
                cofactor = -cofactor;
            // Transposed: row j, column i.
            out.m[4 * i + j] = cofactor / d;
        }
    return out;
}

KaMatrix4x4 KaMatrix4x4::lookAt(const KaVector3f32& target, const KaVector3f32& position,
                                const KaVector3f32& up)
{
    KaVector3f32 f = (target - position).normalized();
    KaVector3f32 s = f.cross(up).normalized();
    KaVector3f32 u = s.cross(f).normalized();
    KaMatrix4x4 out;
    out.m[0] = -s.x;
    out.m[1] = -s.y;
    out.m[2] = -s.z;
    out.m[4] = u.x;
    out.m[5] = u.y;
    out.m[6] = u.z;
    out.m[8] = f.x;
    out.m[9] = f.y;
    out.m[10] = f.z;
    out.m[12] = position.x;
    out.m[13] = position.y;
    out.m[14] = position.z;
    out.m[15] = 1.0f;
    return out;
}

uint32_t KaMatrix4x4::deserialize(KaStream& stream)
{
    return stream.read(reinterpret_cast<unsigned char*>(m), 64);
}
