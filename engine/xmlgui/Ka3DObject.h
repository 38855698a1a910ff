#pragma once
// The older scene object: position, size, scale about a scale centre,
// rotation about a rotation centre (both centres are fractions of the size)
// and an opacity. Position and size announce real changes (exact float
// comparison); the other setters only store.
#include "KaI3DObject.h"
#include "foundation/KaObject.h"

class Ka3DObject : public KaObject, public KaI3DObject
{
public:
    Ka3DObject();
    ~Ka3DObject() override;

    void setTag(uintptr_t tag) override;
    uintptr_t tag() override;
    KaI3DObject* parent() override;
    void setParent(KaI3DObject* parent) override;
    KaVector3f32 position() override;
    void setPosition(const KaVector3f32& position) override;
    KaSignal0Param& onPositionChanged() override;
    // The position plus the parent's world position (a plain sum).
    KaVector3f32 worldPosition() override;
    KaVector3f32 size() override;
    void setSize(const KaVector3f32& size) override;
    KaSignal0Param& onSizeChanged() override;
    KaVector3f32& scale() override;
    void setScale(const KaVector3f32& scale) override;
    KaVector3f32& scaleCenter() override;
    void setScaleCenter(const KaVector3f32& center) override;
    bool extraFlag() override;
    void setExtra(bool flag, const KaVector3f32& vector) override;
    float rotation() override;
    void setRotation(float radians) override;
    KaVector3f32 rotationCenter() override;
    void setRotationCenter(float x, float y, float z) override;
    float opacity() override;
    void setOpacity(float opacity) override;
    // Translation by the position, then the rotation about the rotation
    // centre, then the scale about the scale centre; the centres are whole
    // pixels (the products floored each way).
    KaMatrix4x4 transformationMatrix() override;
    // The parent's world matrix times the local one.
    KaMatrix4x4 worldTransformationMatrix() override;

    // The rotation centre through a point of the parent's space; a component
    // of an empty size keeps its value.
    virtual void setRotationCenterFromPoint(float x, float y);

    // Stored for users only.
    KaVector3f32 extraVector() const { return m_extraVector; }

protected:
    uintptr_t m_tag;
    KaI3DObject* m_parent;
    KaVector3f32 m_position;
    KaSignal0Param m_onPositionChanged;
    KaVector3f32 m_size;
    KaSignal0Param m_onSizeChanged;
    KaVector3f32 m_scale;
    KaVector3f32 m_scaleCenter;
    bool m_extraFlag;
    KaVector3f32 m_extraVector;
    KaVector3f32 m_rotationCenter;
    float m_rotation;
    float m_opacity;

private:
    Ka3DObject(const Ka3DObject&) = delete;
    Ka3DObject& operator=(const Ka3DObject&) = delete;
};
