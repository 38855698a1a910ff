#pragma once
// The older flat scene object used by the XML-described GUI and the video
// player: a 2D-oriented node with a parent pointer and no child list.
// KaI3DObject is its interface, Ka3DObject its implementation.
//
// Coordinates are window pixels with the origin at the bottom-left corner and
// y growing upwards, as the input manager gives pointer positions. A node's
// position is the corner from which its size extends. Rotations are radians
// everywhere: the node's matrix, a sprite's drawing and the hit tests agree.
#include <cstdint>

#include "foundation/KaMatrix4x4.h"
#include "foundation/KaSignal.h"
#include "foundation/KaVector.h"

class KaI3DObject
{
public:
    virtual ~KaI3DObject() {}

    // An opaque value wide enough for a pointer.
    virtual void setTag(uintptr_t tag) = 0;
    virtual uintptr_t tag() = 0;
    // Not owned; there is no child list.
    virtual KaI3DObject* parent() = 0;
    virtual void setParent(KaI3DObject* parent) = 0;
    virtual KaVector3f32 position() = 0;
    virtual void setPosition(const KaVector3f32& position) = 0;
    virtual KaSignal0Param& onPositionChanged() = 0;
    virtual KaVector3f32 worldPosition() = 0;
    virtual KaVector3f32 size() = 0;
    virtual void setSize(const KaVector3f32& size) = 0;
    virtual KaSignal0Param& onSizeChanged() = 0;
    virtual KaVector3f32& scale() = 0;
    virtual void setScale(const KaVector3f32& scale) = 0;
    virtual KaVector3f32& scaleCenter() = 0;
    virtual void setScaleCenter(const KaVector3f32& center) = 0;
    virtual bool extraFlag() = 0;
    virtual void setExtra(bool flag, const KaVector3f32& vector) = 0;
    // Radians about z.
    virtual float rotation() = 0;
    virtual void setRotation(float radians) = 0;
    virtual KaVector3f32 rotationCenter() = 0;
    virtual void setRotationCenter(float x, float y, float z) = 0;
    virtual float opacity() = 0;
    virtual void setOpacity(float opacity) = 0;
    virtual KaMatrix4x4 transformationMatrix() = 0;
    virtual KaMatrix4x4 worldTransformationMatrix() = 0;
};
