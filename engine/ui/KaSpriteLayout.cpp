/*
 * Fits one picture to a layout rectangle and keeps the tiled surface that paints it in step with
 * the layout. The loaders empty the surface, load into it and, on success, end in takePicture,
 * which feeds the picture's dimensions back into the ratio and size. Size changes reach the
 * surface through updateMesh as a scale, colour changes through setColor as the world colour.
 * Playback calls are forwarded, and draw paints the surface under the layout's world matrix before
 * the children.
 */
#include "KaSpriteLayout.h"

#include <cmath>

#include "KaMainWindow.h"
#include "render/KaRenderer.h"

// The initializer list creates the surface because both calls in the body dereference it.
KaSpriteLayout::KaSpriteLayout() : surface(new KaTiledSurface()), m_sizeSet(false)
{
    setColor(KaColor(255, 255, 255, 255));
    updateMesh();
}

KaSpriteLayout::~KaSpriteLayout()
{
    surface->unload();
    surface.release();
}

// ---------------------------------------------------------------------------
// Loading

bool KaSpriteLayout::load(const KaPath& path)
{
    // The same file is not reloaded, nor restarted.
    if (path.size() != 0 && path == surface->path() && surface->isLoaded() && surface->hasFrames())
        return true;
    stop();
    unload();
    // The surface's load succeeds on a file it cannot open, with nothing to
    // show: that is no picture either.
    if (!surface->load(path) || !surface->isLoaded())
        return false;
    takePicture();
    return true;
}

bool KaSpriteLayout::loadImage(const KaImage& image)
{
    unload();
    if (!surface->loadImage(image) || !surface->isLoaded())
        return false;
    takePicture();
    return true;
}

bool KaSpriteLayout::loadTexture(const KaIntrusivePtr<Ka3DTexture>& texture)
{
    unload();
    if (!surface->loadTexture(texture) || !surface->isLoaded())
        return false;
    takePicture();
    return true;
}

// Sizing goes through KaLayout::setSize rather than the override, so m_sizeSet stays false and the
// next picture may size the sprite again.
void KaSpriteLayout::takePicture()
{
    const uint32_t w = surface->pictureWidth();
    const uint32_t h = surface->pictureHeight();
    // A 640 by 480 picture gives 1.333; a zero height gives 1 instead of a division by zero.
    setRatio(h > 0 ? float(w) / float(h) : 1.0f);
    // An explicit size, or a Percent one, stays: the ratio alone changes.
    if (m_sizeType == Pixel && !m_sizeSet)
        KaLayout::setSize(KaVector3f32(float(w), float(h), m_userSize.z));
    updateMesh();
}

void KaSpriteLayout::unload()
{
    surface->unload();
}

void KaSpriteLayout::surfaceHook(uint32_t value)
{
    surface->ignoreValue(value);
}

int32_t KaSpriteLayout::surfaceQuery()
{
    return int32_t(surface->returnOne());
}

// ---------------------------------------------------------------------------
// Playback

void KaSpriteLayout::play()
{
    surface->start();
}

void KaSpriteLayout::playVideo()
{
    surface->start();
}

void KaSpriteLayout::stop()
{
    surface->stop();
}

void KaSpriteLayout::pause()
{
    surface->pause();
}

void KaSpriteLayout::resume()
{
    // The names cross: resume maps to the surface's play, while play and playVideo map to its
    // start.
    surface->play();
}

// ---------------------------------------------------------------------------
// Layout

void KaSpriteLayout::updateMesh()
{
    surface->setScale(KaVector3f32(xSize(), -ySize(), 1.0f));
}

void KaSpriteLayout::updateSize()
{
    if (!m_sizeDirty)
        return;
    // The base goes first, since updateMesh reads the resulting xSize and ySize.
    KaLayout::updateSize();
    updateMesh();
}

bool KaSpriteLayout::setName(const KaString& name)
{
    const bool result = Ka3DObject2::setName(name);
    surface->setName(name);
    return result;
}

void KaSpriteLayout::setSize(const KaVector3f32& size)
{
    KaLayout::setSize(size);
    m_sizeSet = true;
}

void KaSpriteLayout::setColor(const KaColor& color)
{
    // Stored before the callbacks run, so that they and worldColor() work from the new value.
    m_color = color;
    onWorldColorChanged().call();
    surface->setColor(worldColor());
}

bool KaSpriteLayout::onParentWorldColorChanged()
{
    onWorldColorChanged().call();
    // The sprite's own colour is unchanged; setting it again hands the surface the new world
    // colour.
    setColor(color());
    return false;
}

void KaSpriteLayout::setLeftCropping(const float& fraction)
{
    surface->setLeftCropping(fraction);
}

// ---------------------------------------------------------------------------
// Drawing

bool KaSpriteLayout::coversWindow(int levels)
{
    if (KaLayout::coversWindow(levels))
        return true;
    if (!visible() || !worldVisible() || !surface->isLoaded() || surface->meshes.size() == 0)
        return false;
    if (worldColor().a != 255 || surface->leftCropping != 0.0f || surface->rightCropping != 0.0f ||
        surface->topCropping != 0.0f || surface->bottomCropping != 0.0f)
        return false;
    for (unsigned i = 0; i < surface->meshes.size(); ++i)
        if (!surface->meshes[i].paintsOpaquely(0))
            return false;
    // The window camera puts world (0, 0) at the window's centre.
    const KaMatrix4x4 m = worldTransformationMatrix();
    // Elements 0 to 2 are the picture's x axis and 4 to 6 its y axis. With these four exactly zero
    // its edges run parallel to the window's; the slightest turn gives the cautious answer, false.
    if (m.m[1] != 0.0f || m.m[2] != 0.0f || m.m[4] != 0.0f || m.m[6] != 0.0f)
        return false;
    // The same truncation as in draw, so the test uses the position really painted.
    const float x = m_sizeType == Pixel ? std::trunc(m.m[12]) : m.m[12];
    const float y = m_sizeType == Pixel ? std::trunc(m.m[13]) : m.m[13];
    const float halfWidth = std::fabs(m.m[0] * xSize()) / 2.0f;
    const float halfHeight = std::fabs(m.m[5] * ySize()) / 2.0f;
    KaMainWindow* window = KaMainWindow::instance();
    const KaCamera* camera = window->windowCamera.get();
    // Within the camera's depth range (its view looks down -z).
    if (!camera || !(m.m[14] > -camera->farPlane && m.m[14] < -camera->nearPlane))
        return false;
    const KaVector3f32 size = window->size();
    // The outermost pixel centres lie half a pixel inside the edges.
    const float w = size.x / 2.0f - 0.5f;
    const float h = size.y / 2.0f - 0.5f;
    // For a window 800 wide, w is 399.5. An 800 wide sprite at x = 0 spans -400 to 400 and covers
    // it; at x = 1 its left edge is -399 and it does not.
    return x - halfWidth < -w && x + halfWidth > w && y - halfHeight < -h && y + halfHeight > h;
}

void KaSpriteLayout::draw()
{
    if (!visible() || !worldVisible())
        return;
    KaMatrix4x4 m = worldTransformationMatrix();
    if (m_sizeType == Pixel) {
        m.m[12] = std::trunc(m.m[12]);
        m.m[13] = std::trunc(m.m[13]);
    }
    KaRenderer* renderer = KaRenderer::instance();
    renderer->pushMatrix();
    renderer->loadCurrentMatrix(m);
    surface->draw();
    renderer->popMatrix();
    // The children are drawn after the pop, so they do not inherit the truncated matrix.
    KaLayout::draw();
}
