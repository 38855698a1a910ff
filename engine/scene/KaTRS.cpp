/*
 * Keeps translation, rotation and scale apart so that two transforms can be blended part by part,
 * and joins them into one matrix only when matrix() is called.
 */
#include "KaTRS.h"

#include <cstring>

#include "foundation/KaStream.h"

KaTRS::KaTRS() : m_translation(0.0f, 0.0f, 0.0f), m_rotation(), m_scale(1.0f, 1.0f, 1.0f)
{
}

KaTRS::KaTRS(const KaVector3f32& translation, const KaQuaternion& rotation, const KaVector3f32& scale)
    : m_translation(translation), m_rotation(rotation), m_scale(scale)
{
}

KaTRS::~KaTRS()
{
}

void KaTRS::identity()
{
    m_translation = KaVector3f32(0.0f, 0.0f, 0.0f);
    m_rotation = KaQuaternion();
    m_scale = KaVector3f32(1.0f, 1.0f, 1.0f);
}

KaTRS KaTRS::interpolate(const KaTRS& a, const KaTRS& b, float t)
{
    // t is not clamped: 0 gives a's translation and scale, 1 gives b's, and 0.25 mixes three
    // quarters of a with one quarter of b.
    const float s = 1.0f - t;
    return KaTRS(a.m_translation * s + b.m_translation * t,
                 KaQuaternion::interpolate(a.m_rotation, b.m_rotation, t),
                 a.m_scale * s + b.m_scale * t);
}

bool KaTRS::read(KaStream& stream)
{
    // The floats land in a local buffer first, so a short read returns before a member is touched.
    float f[10];
    if (stream.read(f, sizeof f) != sizeof f)
        return false;
    m_translation = KaVector3f32(f[0], f[1], f[2]);
    m_rotation = KaQuaternion(f[3], f[4], f[5], f[6]);
    m_scale = KaVector3f32(f[7], f[8], f[9]);
    return true;
}

KaMatrix4x4 KaTRS::matrix() const
{
    return KaMatrix4x4::fromTranslationRotationScale(m_translation, m_rotation, m_scale);
}
