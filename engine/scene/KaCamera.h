#pragma once
// A scene node with a projection and a viewport, loaded into the renderer
// before something is drawn through it. Shared by KaIntrusivePtr<KaCamera>.
#include <cstdint>

#include "Ka3DObject2.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaReferencesCounter.h"
#include "foundation/KaSignal.h"

class KaCamera : public Ka3DObject2, public KaReferencesCounter
{
public:
    KaCamera();
    ~KaCamera() override;

    void setOrthographicBounds(float left, float right, float bottom, float top);
    // Origin (0, 0) and the given size; always announces the change.
    void setViewport(uint32_t width, uint32_t height);

    // Rebuilds projectionMatrix for projectionType; returns a copy. Any type
    // other than 1 to 4 leaves the matrix as it was.
    KaMatrix4x4 buildProjectionMatrix();

    // With a target: a matrix placing the camera at its position and facing
    // the target. Without: the node's own.
    KaMatrix4x4 transformationMatrix() override;
    // Facing a target, the matrix follows the target, which tells the
    // camera nothing: it is made anew on every call.
    KaMatrix4x4 worldTransformationMatrix() override;

    // Window position (x, y from the top of the viewport) and depth of a
    // world point.
    KaVector3f32 projectPoint(const KaVector3f32& point);
    // Ray through a window pixel (x, y from the bottom of the viewport):
    // the camera position and a unit direction.
    void getRay(int x, int y, KaVector3f32& origin, KaVector3f32& direction);

    void apply();
    // Makes this the current camera, sets the viewport and loads the
    // projection into the renderer.
    void applyProjection();
    void loadProjectionMatrix();
    void applyTransformations();
    // The renderer's colour back to opaque white and no current camera.
    static void restore();

    // The camera being drawn through (set by applyProjection), or null.
    static KaIntrusivePtr<KaCamera> current();
    static void setCurrent(KaIntrusivePtr<KaCamera> camera);

    // Debug drawing of the view frustum.
    void draw() override;

    int projectionType;
    float orthoLeft;
    float orthoRight;
    float orthoBottom;
    float orthoTop;
    float fov; // radians
    float nearPlane;
    float farPlane;
    float aspect;
    int viewportX;
    int viewportY;
    uint32_t viewportWidth;
    uint32_t viewportHeight;
    Ka3DObject2* target;
    KaMatrix4x4 projectionMatrix;
    KaSignal0Param onViewportChanged;
};
