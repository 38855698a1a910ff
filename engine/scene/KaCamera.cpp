/*
 * Builds projection and view matrices from the camera's settings and hands them to the renderer.
 * apply() sets up the projection and viewport and makes this the current camera, then loads the
 * inverse of the world matrix as the view; restore() clears the current camera again.
 * projectPoint() and getRay() convert between space and viewport coordinates, and draw() outlines
 * the viewed volume. They share projectionMatrix, which buildProjectionMatrix() refreshes from the
 * settings.
 */
#include "KaCamera.h"

#include <cfloat>
#include <cmath>

#include "foundation/KaMathUtil.h"
#include "render/KaRenderer.h"

namespace {

// Reciprocal of a span; an empty span gives the largest float instead of a
// division by zero.
float reciprocal(float span)
{
    return span == 0.0f ? FLT_MAX : 1.0f / span;
}

// Holds a reference, so the current camera stays alive until setCurrent() replaces it or restore()
// clears it.
KaIntrusivePtr<KaCamera> g_currentCamera;

} // namespace

KaIntrusivePtr<KaCamera> KaCamera::current()
{
    return g_currentCamera;
}

void KaCamera::setCurrent(KaIntrusivePtr<KaCamera> camera)
{
    g_currentCamera = camera;
}

KaCamera::KaCamera()
    : projectionType(0),
      orthoLeft(0.0f),
      orthoRight(1.0f),
      orthoBottom(1.0f),
      orthoTop(0.0f),
      fov(40.0f),
      nearPlane(10.0f),
      farPlane(4000.0f),
      aspect(1.0f),
      viewportX(0),
      viewportY(0),
      viewportWidth(1),
      viewportHeight(1),
      target(nullptr)
{
}

KaCamera::~KaCamera()
{
}

void KaCamera::setOrthographicBounds(float left, float right, float bottom, float top)
{
    orthoLeft = left;
    orthoRight = right;
    orthoBottom = bottom;
    orthoTop = top;
}

// Moves the origin back to (0, 0) and leaves aspect alone. Neither side may be zero, since
// getRay() and projection type 1 divide by them.
void KaCamera::setViewport(uint32_t width, uint32_t height)
{
    viewportX = 0;
    viewportY = 0;
    viewportWidth = width;
    viewportHeight = height;
    onViewportChanged.call();
}

KaMatrix4x4 KaCamera::buildProjectionMatrix()
{
    // Other types leave projectionMatrix as it is, so the matrix already there stays in use.
    if (projectionType < 1 || projectionType > 4)
        return projectionMatrix;

    KaMatrix4x4 p;
    for (float& e : p.m)
        e = 0.0f;
    const float n = nearPlane;
    const float f = farPlane;
    if (projectionType == 4) {
        const float rl = reciprocal(orthoRight - orthoLeft);
        const float tb = reciprocal(orthoTop - orthoBottom);
        const float fn = reciprocal(f - n);
        // Maps left to -1 and right to 1: with 0 and 800, rl is 1/800, so m[0] = 0.0025 and m[12]
        // = -1.
        p.m[0] = 2.0f * rl;
        p.m[5] = 2.0f * tb;
        p.m[10] = -2.0f * fn;
        p.m[12] = -(orthoRight + orthoLeft) * rl;
        p.m[13] = -(orthoTop + orthoBottom) * tb;
        p.m[14] = -(f + n) * fn;
        p.m[15] = 1.0f;
    } else {
        const float a = 1.0f / std::tan(fov * 0.5f);
        if (projectionType == 1) {
            // The ratio of the viewport's sides, not an integer quotient.
            p.m[0] = a / (float(viewportWidth) / float(viewportHeight));
            p.m[5] = a;
            p.m[10] = (f + n) / (n - f);
            p.m[11] = f * n / (n - f);
            p.m[14] = -1.0f;
        } else {
            // Type 2 fits fov to the width, type 3 to the height; both use the aspect field, not
            // the viewport's sides.
            p.m[0] = projectionType == 2 ? a : a / aspect;
            p.m[5] = projectionType == 2 ? a * aspect : a;
            p.m[10] = (f + n) / (f - n);
            p.m[11] = 1.0f;
            // After the division by w, depth runs from -1 at the near plane to 1 at the far plane.
            p.m[14] = 2.0f * f * n / (n - f);
        }
    }
    projectionMatrix = p;
    return projectionMatrix;
}

KaMatrix4x4 KaCamera::transformationMatrix()
{
    if (!target)
        return Ka3DObject2::transformationMatrix();
    // With a target, the camera's own rotation and scale are not used. Both positions are relative
    // to a parent, so the two nodes are expected to share one space.
    const KaVector3f32 targetPosition = target->position();
    const KaVector3f32 own = position();
    const KaVector3f32 d = targetPosition - own;
    // A level vector at right angles to d, which keeps the view from tilting sideways: d = (0, 0,
    // 5) gives side (1, 0, 0) and up (0, 1, 0).
    const KaVector3f32 side = KaVector3f32(d.z, 0.0f, -d.x).normalized();
    const KaVector3f32 up = d.cross(side).normalized();
    return KaMatrix4x4::lookAt(targetPosition, own, up);
}

KaMatrix4x4 KaCamera::worldTransformationMatrix()
{
    if (!target)
        return Ka3DObject2::worldTransformationMatrix();
    // The kept matrix is bypassed from here on, because a target can move without marking this
    // camera stale.
    if (!m_parent)
        return transformationMatrix();
    return m_parent->worldTransformationMatrix() * transformationMatrix();
}

KaVector3f32 KaCamera::projectPoint(const KaVector3f32& point)
{
    m_rotation.normalize();
    buildProjectionMatrix();
    const KaVector3f32 c = (projectionMatrix * worldTransformationMatrix().inverse()) * point;
    // From -1..1 to pixels, with y turned over: in an 800 by 600 viewport at (0, 0), c = (0, 0.5)
    // gives (400, 150).
    return KaVector3f32(float(viewportX) + float(viewportWidth) * (c.x + 1.0f) / 2.0f,
                        float(viewportY) + float(viewportHeight) * (1.0f - c.y) / 2.0f, c.z);
}

void KaCamera::getRay(int x, int y, KaVector3f32& origin, KaVector3f32& direction)
{
    const float u = 2.0f * float(x - viewportX) / float(viewportWidth) - 1.0f;
    const float v = 2.0f * float(y - viewportY) / float(viewportHeight) - 1.0f;
    // Uses the projection as last built, so changed settings count only after
    // buildProjectionMatrix() has run.
    direction = (projectionMatrix.inverse() * KaVector3f32(u, v, 1.0f)).normalized();
    origin = position();
    m_rotation.normalize();
    direction = m_rotation * direction;
}

void KaCamera::apply()
{
    applyProjection();
    applyTransformations();
}

void KaCamera::applyProjection()
{
    KaRenderer* renderer = KaRenderer::instance();
    setCurrent(KaIntrusivePtr<KaCamera>(this));
    const KaVector3f32 s = scale();
    KaRenderer::CameraView view;
    view.camera = this;
    view.projectionType = projectionType;
    view.nearPlane = nearPlane;
    view.viewportX = viewportX;
    view.viewportY = viewportY;
    // The scale resizes only what the renderer gets: 800 at scale 0.5 is passed as 400, and
    // viewportWidth stays 800.
    view.viewportWidth = KaTruncate(float(viewportWidth) * s.x);
    view.viewportHeight = KaTruncate(float(viewportHeight) * s.y);
    view.projection = buildProjectionMatrix();
    renderer->setViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    renderer->loadProjection(view.projection);
    // What the transparent queue needs of this camera, for the end of the frame.
    renderer->setCurrentCamera(view);
}

void KaCamera::loadProjectionMatrix()
{
    buildProjectionMatrix();
    KaRenderer::instance()->loadProjectionMatrix(projectionMatrix);
}

void KaCamera::applyTransformations()
{
    KaRenderer* renderer = KaRenderer::instance();
    const KaMatrix4x4 view = worldTransformationMatrix().inverse();
    renderer->loadCurrentMatrix(view);
    renderer->loadMatrix(view.m);
}

void KaCamera::restore()
{
    KaRenderer* renderer = KaRenderer::instance();
    renderer->setCurrentColor(KaColor(255, 255, 255, 255));
    setCurrent(KaIntrusivePtr<KaCamera>());
    renderer->clearCurrentCamera();
}

void KaCamera::draw()
{
    loadProjectionMatrix();
    const KaMatrix4x4 inverseProjection = projectionMatrix.inverse();
    // The depths the projection gives to the two planes; unprojecting the corners at these depths
    // lands them back on the planes.
    const float zNear = (projectionMatrix * KaVector3f32(0.0f, 0.0f, nearPlane)).z;
    const float zFar = (projectionMatrix * KaVector3f32(0.0f, 0.0f, farPlane)).z;
    const KaMatrix4x4 world = worldTransformationMatrix();
    static const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    KaVector3f32 nearCorners[4];
    KaVector3f32 farCorners[4];
    for (int i = 0; i < 4; ++i) {
        nearCorners[i] = world * (inverseProjection * KaVector3f32(corners[i][0], corners[i][1], zNear));
        farCorners[i] = world * (inverseProjection * KaVector3f32(corners[i][0], corners[i][1], zFar));
    }
    KaRenderer* renderer = KaRenderer::instance();
    for (int i = 0; i < 4; ++i) {
        // Wraps from 3 to 0 to close both rings; with the four connecting edges this makes twelve
        // lines.
        const int next = (i + 1) % 4;
        renderer->drawLine(nearCorners[i], nearCorners[next]);
        renderer->drawLine(farCorners[i], farCorners[next]);
        renderer->drawLine(farCorners[i], nearCorners[i]);
    }
}
