#pragma once
// The 2D layout node: size and position derived lazily from the values its
// user gives and from its parent, automatic depths for its children, window
// position conversion and hit testing. Base of the main window, of every
// widget and of every screen of the game.
#include <typeinfo>

#include "scene/Ka3DObject2.h"
#include "foundation/KaCallback.h"
#include "KaILayout.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaSmartPointer.h"

class KaLayout : public virtual Ka3DObject2, public virtual KaILayout
{
public:
    // Input callback whose priority is the world z of its layout, read at
    // every emission, so that the front-most widget is served first.
    template <class A, class T>
    class KaZPriorityCallback1Param : public KaICallback1Param<A>
    {
    public:
        typedef bool (T::*Method)(A);

        KaZPriorityCallback1Param(T* object, Method method, float priority = 0.0f)
            : m_object(object), m_depthOf(object), m_method(method)
        {
            (void)priority; // the depth decides
        }
        // For a helper that handles the input of a layout it does not derive
        // from: served at that layout's depth.
        KaZPriorityCallback1Param(T* object, Method method, KaLayout* depthOf)
            : m_object(object), m_depthOf(depthOf), m_method(method)
        {
        }

        bool call(A a) override
        {
            if (!m_object || !m_method)
                return false;
            return (m_object->*m_method)(static_cast<A>(a));
        }
        void setPriority(float) override {}
        float priority() const override
        {
            if (!m_depthOf)
                return 0.0f;
            return (m_depthOf->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f)).z;
        }
        bool equals(const KaICallback1Param<A>* other) const override
        {
            const KaZPriorityCallback1Param* o = sameClass(other);
            return o && o->m_object == m_object && o->m_method == m_method;
        }
        bool sameObject(const KaICallback1Param<A>* other) const override
        {
            const KaZPriorityCallback1Param* o = sameClass(other);
            return o && o->m_object == m_object;
        }

        T* object() const { return m_object; }

    private:
        static const KaZPriorityCallback1Param* sameClass(const KaICallback1Param<A>* other)
        {
            if (!other || typeid(*other) != typeid(KaZPriorityCallback1Param))
                return nullptr;
            return static_cast<const KaZPriorityCallback1Param*>(other);
        }

        T* m_object;
        KaLayout* m_depthOf;
        Method m_method;
    };

    KaLayout();
    ~KaLayout() override;

    // KaILayout
    void setAutoZ() override;
    void clearAutoZ() override;
    bool autoZ() override;
    void setUserValue(int32_t value) override;
    int32_t userValue() override;
    void setSizeType(CoordinatesType type) override;
    CoordinatesType sizeType() override;
    KaVector3f32 userSize() override;
    void setRatio(float ratio) override;
    float ratio() override;
    void setRatioMode(RatioMode mode) override;
    RatioMode ratioMode() override;
    void setSafeAreaRatio(float ratio) override;
    float safeAreaRatio() override;
    void setAnchor(const KaVector3f32& anchor) override;
    KaVector3f32 anchor() override;
    void setPositionType(CoordinatesType type) override;
    CoordinatesType positionType() override;
    KaVector3f32 userPosition() override;
    void setDebugColor(const KaColor& color) override;
    KaVector3f32 mouseToLocal(const KaVector2s32& windowPosition) override;
    bool isMouseIn(const KaVector2s32& windowPosition) override;

    // Own operations.
    // Hook run after every size recomputation and anchor change: drawable
    // layouts fit their geometry to the size here.
    virtual void updateMesh();
    virtual void updatePosition();
    virtual void updateZSize();
    virtual void updateSize();
    virtual void updateWorldMatrix();
    virtual bool onChildSizeChanged();
    virtual bool onParentSizeChanged();

    // Scene node operations with the layout's lazy behaviour.
    void setParent(KaI3DObject2* parent) override;
    void addChild(KaI3DObject2* child) override;
    void addChildBefore(KaI3DObject2* child, KaI3DObject2* sibling) override;
    void removeChild(KaI3DObject2* child) override;
    void removeChildren() override;
    bool worldVisible() override;
    void setPosition(const KaVector3f32& position) override;
    void setZPosition(float z) override;
    KaVector3f32 position() override;
    KaVector3f32 worldPosition() override;
    void setSize(const KaVector3f32& size) override;
    KaVector3f32 size() override;
    float xSize() override;
    float ySize() override;
    float zSize() override;
    void setScale(const KaVector3f32& scale) override;
    void setRotation(const KaQuaternion& rotation) override;
    KaMatrix4x4 worldTransformationMatrix() override;
    // The children in their order; those beneath a later child that covers
    // the window are not drawn: it would paint over every pixel of theirs.
    void draw() override;
    // Whether drawing the layout paints every pixel of the main window
    // opaquely, above whatever its earlier siblings draw: shown, stacked
    // by automatic depth, and one of its children (or its own picture) so,
    // looking no more than levels generations down.
    virtual bool coversWindow(int levels);
    void updateZ() override;
    bool onParentWorldTransformationMatrixChanged() override;

protected:
    // A child in a role (a widget's state layout, its hit zone): the one
    // held leaves the children, the new one (none removes) joins them.
    void replaceChild(KaLayout*& role, KaLayout* layout);

    bool m_autoZ;
    bool m_childrenZDirty;
    bool m_zSizeDirty;
    bool m_zSizeUpdating;
    bool m_sizeDirty;
    bool m_positionDirty;
    KaMatrix4x4 m_worldMatrixCache;
    bool m_worldMatrixDirty;
    int32_t m_userValue;
    CoordinatesType m_sizeType;
    KaVector3f32 m_userSize;
    float m_ratio;
    RatioMode m_ratioMode;
    float m_safeAreaRatio;
    KaVector3f32 m_anchor;
    CoordinatesType m_positionType;
    KaVector3f32 m_userPosition;
    KaSmartPointer<KaICallback0Param> m_childSizeCallback;
    KaSmartPointer<KaICallback0Param> m_parentSizeCallback;
    KaSmartPointer<KaICallback0Param> m_parentMatrixLayoutCallback;

    // A child taken from another parent leaves that parent's list first.
    void detachFromOtherParent(KaI3DObject2* child);

private:
    KaLayout(const KaLayout&) = delete;
    KaLayout& operator=(const KaLayout&) = delete;
};
