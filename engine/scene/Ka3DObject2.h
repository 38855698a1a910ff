#pragma once
// The scene-graph node. World values are computed from the parent chain on
// every call, except the world matrix: it is kept until the node moves (its
// own setters and setParent) or its parent's world matrix differs from the
// one it was made from (the layouts keep their own).

#include "foundation/KaCallback.h"
#include "KaI3DObject2.h"
#include "foundation/KaObject.h"
#include "foundation/KaSmartPointer.h"

class Ka3DObject2 : public virtual KaObject, public virtual KaI3DObject2
{
public:
    Ka3DObject2();
    ~Ka3DObject2() override;

    bool setName(const KaString& name) override;
    KaString name() override;

    void setParent(KaI3DObject2* parent) override;
    KaI3DObject2* parent() override;
    void addChild(KaI3DObject2* child) override;
    void addChildBefore(KaI3DObject2* child, KaI3DObject2* sibling) override;
    void removeChild(KaI3DObject2* child) override;
    void removeChildren() override;
    int childCount() override;
    KaI3DObject2* child(int index) override;
    int childIndex(KaI3DObject2* child) override;
    KaSignal0Param& onChildrenChanged() override;
    KaArray<KaI3DObject2*>& children() override;

    void setVisible(bool visible) override;
    bool visible() override;
    bool worldVisible() override;
    KaSignal0Param& onWorldVisibleChanged() override;

    void setPosition(const KaVector3f32& position) override;
    void setZPosition(float z) override;
    KaVector3f32 position() override;
    KaSignal0Param& onPositionChanged() override;
    KaVector3f32 worldPosition() override;

    void setSize(const KaVector3f32& size) override;
    KaVector3f32 size() override;
    float xSize() override;
    float ySize() override;
    float zSize() override;
    KaSignal0Param& onSizeChanged() override;

    void translate(const KaVector3f32& delta) override;
    void rotate(const KaQuaternion& q) override;

    void setScale(const KaVector3f32& scale) override;
    KaVector3f32 scale() override;
    KaVector3f32 worldScale() override;

    void setRotation(const KaQuaternion& rotation) override;
    KaQuaternion rotation() override;
    KaQuaternion worldRotation() override;

    void setColor(const KaColor& color) override;
    KaColor color() override;
    KaColor worldColor() override;
    KaSignal0Param& onWorldColorChanged() override;
    void setColorInheritance(bool inherit) override;
    bool colorInheritance() override;

    KaMatrix4x4 transformationMatrix() override;
    KaMatrix4x4 worldTransformationMatrix() override;
    KaSignal0Param& onWorldTransformationMatrixChanged() override;

    void draw() override;
    void updateZ() override;

    // Relays of the parent's world signals; derived nodes may react first.
    virtual bool onParentWorldVisibleChanged();
    virtual bool onParentWorldTransformationMatrixChanged();
    virtual bool onParentWorldColorChanged();

protected:
    KaString m_name;
    KaI3DObject2* m_parent;
    KaArray<KaI3DObject2*> m_children;
    KaSignal0Param m_onChildrenChanged;
    bool m_visible;
    KaSignal0Param m_onWorldVisibleChanged;
    KaVector3f32 m_position;
    KaSignal0Param m_onPositionChanged;
    KaVector3f32 m_size;
    KaSignal0Param m_onSizeChanged;
    KaVector3f32 m_scale;
    KaQuaternion m_rotation;
    KaColor m_color;
    bool m_colorInheritance;
    KaSignal0Param m_onWorldColorChanged;
    KaSignal0Param m_onWorldTransformationMatrixChanged;

    // One callback per parent signal, kept so that re-parenting removes
    // exactly the registration it made.
    KaSmartPointer<KaICallback0Param> m_parentVisibleCallback;
    KaSmartPointer<KaICallback0Param> m_parentColorCallback;
    KaSmartPointer<KaICallback0Param> m_parentMatrixCallback;

    // The world matrix as last made, and the parent's world matrix it was
    // made from. A subclass that writes the position, scale or rotation
    // above directly sets m_worldMatrixStale.
    KaMatrix4x4 m_worldMatrix;
    KaMatrix4x4 m_parentWorldMatrix;
    bool m_worldMatrixStale;

private:
    Ka3DObject2(const Ka3DObject2&) = delete;
    Ka3DObject2& operator=(const Ka3DObject2&) = delete;
};
