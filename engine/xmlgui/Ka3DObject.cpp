/*
 * Stores an object's placement relative to its parent and builds matrices from it.
 * transformationMatrix reads the values through the virtual getters each time and caches nothing,
 * so a setter takes effect at the next call. The world versions climb the parent chain by
 * recursion, which needs a chain without loops.
 */
#include "Ka3DObject.h"

#include <cmath>

#include "foundation/KaQuaternion.h"

namespace {

// Rounds towards minus infinity, so 2.5 becomes 2 but -2.5 becomes -3.
KaVector3f32 floored(const KaVector3f32& v)
{
    return KaVector3f32(std::floor(v.x), std::floor(v.y), std::floor(v.z));
}

} // namespace

Ka3DObject::Ka3DObject()
    : m_tag(0),
      m_parent(nullptr),
      m_position(0.0f, 0.0f, 0.0f),
      m_size(0.0f, 0.0f, 0.0f),
      m_scale(1.0f, 1.0f, 1.0f),
      m_scaleCenter(0.5f, 0.5f, 0.5f),
      m_extraFlag(false),
      m_extraVector(0.0f, 0.0f, 0.0f),
      m_rotationCenter(0.5f, 0.5f, 0.5f),
      m_rotation(0.0f),
      m_opacity(1.0f)
{
}

Ka3DObject::~Ka3DObject()
{
}

void Ka3DObject::setTag(uintptr_t tag)
{
    m_tag = tag;
}

uintptr_t Ka3DObject::tag()
{
    return m_tag;
}

KaI3DObject* Ka3DObject::parent()
{
    return m_parent;
}

void Ka3DObject::setParent(KaI3DObject* parent)
{
    // Only the pointer is kept and the destructor does not free it, so the parent must stay alive
    // while it is set.
    m_parent = parent;
}

KaVector3f32 Ka3DObject::position()
{
    return m_position;
}

void Ka3DObject::setPosition(const KaVector3f32& position)
{
    if (position == m_position)
        return;
    // Stored before the signal goes out, so a listener that asks for the position reads the new
    // one.
    m_position = position;
    m_onPositionChanged.call();
}

KaSignal0Param& Ka3DObject::onPositionChanged()
{
    return m_onPositionChanged;
}

KaVector3f32 Ka3DObject::worldPosition()
{
    KaI3DObject* p = parent();
    return p ? position() + p->worldPosition() : position();
}

KaVector3f32 Ka3DObject::size()
{
    return m_size;
}

void Ka3DObject::setSize(const KaVector3f32& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_onSizeChanged.call();
}

KaSignal0Param& Ka3DObject::onSizeChanged()
{
    return m_onSizeChanged;
}

KaVector3f32& Ka3DObject::scale()
{
    return m_scale;
}

void Ka3DObject::setScale(const KaVector3f32& scale)
{
    m_scale = scale;
}

KaVector3f32& Ka3DObject::scaleCenter()
{
    return m_scaleCenter;
}

void Ka3DObject::setScaleCenter(const KaVector3f32& center)
{
    m_scaleCenter = center;
}

bool Ka3DObject::extraFlag()
{
    return m_extraFlag;
}

void Ka3DObject::setExtra(bool flag, const KaVector3f32& vector)
{
    m_extraFlag = flag;
    m_extraVector = vector;
}

float Ka3DObject::rotation()
{
    return m_rotation;
}

void Ka3DObject::setRotation(float radians)
{
    m_rotation = radians;
}

KaVector3f32 Ka3DObject::rotationCenter()
{
    return m_rotationCenter;
}

void Ka3DObject::setRotationCenter(float x, float y, float z)
{
    m_rotationCenter = KaVector3f32(x, y, z);
}

float Ka3DObject::opacity()
{
    return m_opacity;
}

void Ka3DObject::setOpacity(float opacity)
{
    m_opacity = opacity;
}

KaMatrix4x4 Ka3DObject::transformationMatrix()
{
    KaMatrix4x4 m;
    m.translate(position());
    const KaVector3f32 s = size();

    const float angle = rotation();
    // Skipping a zero angle also avoids a shift: with size 5 and centre 0.5 the two translations
    // are 2 and -3, which with no rotation between them would move the object by -1.
    if (angle != 0.0f) {
        const KaVector3f32 c = rotationCenter();
        // The way back floors the negative products, so for a fractional
        // centre it can differ from the way there by one pixel.
        m.translate(floored(s * c));
        // A unit quaternion about z takes half the angle: a quarter turn gives about 0.707 for
        // both sine and cosine.
        m.rotate(KaQuaternion(0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f)));
        m.translate(floored(-s * c));
    }

    const KaVector3f32 k = scale();
    if (k.x != 1.0f || k.y != 1.0f || k.z != 1.0f) {
        const KaVector3f32 c = scaleCenter();
        m.translate(floored(s * c));
        m.scale(k);
        m.translate(floored(-s * c));
    }
    return m;
}

KaMatrix4x4 Ka3DObject::worldTransformationMatrix()
{
    KaI3DObject* p = parent();
    // The parent's matrix stands on the left, so a point goes through the local transformation
    // first.
    return p ? p->worldTransformationMatrix() * transformationMatrix() : transformationMatrix();
}

void Ka3DObject::setRotationCenterFromPoint(float x, float y)
{
    const KaVector3f32 p = position();
    const KaVector3f32 s = size();
    KaVector3f32 c = rotationCenter();
    // Turns the point into a fraction of the size: x 125 with position 100 and size 50 gives 0.5.
    // The test avoids dividing by zero.
    if (s.x != 0.0f)
        c.x = (x - p.x) / s.x;
    if (s.y != 0.0f)
        c.y = (y - p.y) / s.y;
    setRotationCenter(c.x, c.y, c.z);
}
