#pragma once
// A translation, a rotation and a scale: the rest pose of a bone and the
// samples of skeletal animations.
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"

class KaStream;

class KaTRS
{
public:
    // No translation, identity rotation, unit scale.
    KaTRS();
    KaTRS(const KaVector3f32& translation, const KaQuaternion& rotation, const KaVector3f32& scale);
    virtual ~KaTRS();

    const KaVector3f32& translation() const { return m_translation; }
    const KaQuaternion& rotation() const { return m_rotation; }
    const KaVector3f32& scale() const { return m_scale; }
    void setTranslation(const KaVector3f32& translation) { m_translation = translation; }
    void setRotation(const KaQuaternion& rotation) { m_rotation = rotation; }
    void setScale(const KaVector3f32& scale) { m_scale = scale; }

    // Back to the defaults.
    void identity();
    // Translation and scale linearly, rotation by KaQuaternion::interpolate.
    static KaTRS interpolate(const KaTRS& a, const KaTRS& b, float t);
    // Translation x, y, z, rotation x, y, z, w, scale x, y, z: 40 raw
    // little-endian bytes whatever the stream's text mode. False (and the
    // transform unchanged) when fewer are there.
    bool read(KaStream& stream);
    // identity x translation x rotation x scale.
    KaMatrix4x4 matrix() const;

private:
    KaVector3f32 m_translation;
    KaQuaternion m_rotation;
    KaVector3f32 m_scale;
};
