/*
 * Declares what a scene node must answer and holds no state itself: everything but the destructor
 * is pure virtual. Nodes form a tree through plain parent and child pointers. Visibility,
 * position, scale, rotation, colour and matrix can each be read as the node's own value or as a
 * world value, and only own values have setters. Listeners learn of changes through signals, which
 * are handed out by reference.
 */
#pragma once
// Scene-graph node interface. Every visible thing of the engine is one:
// layouts, meshes, models, cameras, panoramas.

#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

// Getters are not const: derived nodes (the layouts) recompute lazily in
// them and announce changes from there.
class KaI3DObject2
{
public:
    // Virtual, so a node can be deleted through a pointer to this interface.
    virtual ~KaI3DObject2() {}

    virtual bool setName(const KaString& name) = 0;
    virtual KaString name() = 0;

    virtual void setParent(KaI3DObject2* parent) = 0;
    virtual KaI3DObject2* parent() = 0;
    virtual void addChild(KaI3DObject2* child) = 0;
    virtual void addChildBefore(KaI3DObject2* child, KaI3DObject2* sibling) = 0;
    virtual void removeChild(KaI3DObject2* child) = 0;
    virtual void removeChildren() = 0;
    virtual int childCount() = 0;
    virtual KaI3DObject2* child(int index) = 0;
    virtual int childIndex(KaI3DObject2* child) = 0;
    virtual KaSignal0Param& onChildrenChanged() = 0;
    // A reference, not a copy: adding or removing children while looping over it changes the array
    // under the loop.
    virtual KaArray<KaI3DObject2*>& children() = 0;

    virtual void setVisible(bool visible) = 0;
    virtual bool visible() = 0;
    virtual bool worldVisible() = 0;
    // Visibility, colour and matrix are announced for the world value, position and size for the
    // node's own; scale and rotation have no signal of their own.
    virtual KaSignal0Param& onWorldVisibleChanged() = 0;

    virtual void setPosition(const KaVector3f32& position) = 0;
    virtual void setZPosition(float z) = 0;
    virtual KaVector3f32 position() = 0;
    virtual KaSignal0Param& onPositionChanged() = 0;
    virtual KaVector3f32 worldPosition() = 0;

    virtual void setSize(const KaVector3f32& size) = 0;
    virtual KaVector3f32 size() = 0;
    virtual float xSize() = 0;
    virtual float ySize() = 0;
    virtual float zSize() = 0;
    virtual KaSignal0Param& onSizeChanged() = 0;

    virtual void translate(const KaVector3f32& delta) = 0;
    virtual void rotate(const KaQuaternion& q) = 0;

    virtual void setScale(const KaVector3f32& scale) = 0;
    virtual KaVector3f32 scale() = 0;
    virtual KaVector3f32 worldScale() = 0;

    virtual void setRotation(const KaQuaternion& rotation) = 0;
    virtual KaQuaternion rotation() = 0;
    virtual KaQuaternion worldRotation() = 0;

    virtual void setColor(const KaColor& color) = 0;
    virtual KaColor color() = 0;
    virtual KaColor worldColor() = 0;
    virtual KaSignal0Param& onWorldColorChanged() = 0;
    virtual void setColorInheritance(bool inherit) = 0;
    virtual bool colorInheritance() = 0;

    virtual KaMatrix4x4 transformationMatrix() = 0;
    virtual KaMatrix4x4 worldTransformationMatrix() = 0;
    virtual KaSignal0Param& onWorldTransformationMatrixChanged() = 0;

    virtual void draw() = 0;
    virtual void updateZ() = 0;
};
