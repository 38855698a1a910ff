/*
 * Works out the layout's rectangle in window pixels from its world matrix and size, and narrows
 * the renderer's scissor to it while the children are drawn. The renderer's scissor is the shared
 * state: a nested clip layout draws within the outer one's draw, reads the outer rectangle back
 * from the renderer and puts it back when done.
 */
#include "KaClipLayout.h"

#include <cstdint>

#include "KaMainWindow.h"
#include "foundation/KaMathUtil.h"
#include "render/KaRenderer.h"

namespace {

int64_t minOf(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

int64_t maxOf(int64_t a, int64_t b)
{
    return a < b ? b : a;
}

} // namespace

KaClipLayout::KaClipLayout()
{
}

KaClipLayout::~KaClipLayout()
{
}

void KaClipLayout::clipRectangle(int& x, int& y, int& width, int& height)
{
    const KaMatrix4x4 m = worldTransformationMatrix();
    // Subtracting the transformed origin from the transformed unit points cancels the translation,
    // leaving the scale along each axis.
    const KaVector3f32 o = m * KaVector3f32(0.0f, 0.0f, 0.0f);
    const KaVector3f32 ex = m * KaVector3f32(1.0f, 0.0f, 0.0f);
    const KaVector3f32 ey = m * KaVector3f32(0.0f, 1.0f, 0.0f);
    // The world scale along the layout's own axes.
    const float lx = (ex - o).length();
    const float ly = (ey - o).length();
    const float sw = xSize() * lx;
    const float sh = ySize() * ly;
    const KaVector3f32 c = m * KaVector3f32(0.0f, 0.0f, 0.0f);
    const float left = c.x - sw / 2.0f;
    const float lower = c.y + sh / 2.0f; // y grows downwards in the world

    // The window camera puts world (0, 0) at the window's centre; scissor
    // rows count from the bottom.
    const KaVector3f32 windowSize = KaMainWindow::instance()->size();
    const float wm = windowSize.x;
    const float hm = windowSize.y;
    // In an 800 x 600 window, an unscaled 200 x 100 layout centred on world (0, 0) has left -100
    // and lower 50, giving x = 300 and y = 600 - (50 + 300) = 250.
    x = KaTruncate(left + wm / 2.0f);
    y = KaTruncate(hm - (lower + hm / 2.0f));
    width = KaTruncate(sw);
    height = KaTruncate(sh);
}

bool KaClipLayout::coversWindow(int)
{
    return false;
}

void KaClipLayout::draw()
{
    if (!visible() || !worldVisible())
        return;
    KaRenderer* renderer = KaRenderer::instance();
    const bool wasEnabled = renderer->isScissorEnabled();
    const int oldX = renderer->scissorX();
    const int oldY = renderer->scissorY();
    const int oldWidth = renderer->scissorWidth();
    const int oldHeight = renderer->scissorHeight();

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    clipRectangle(x, y, width, height);
    if (wasEnabled) {
        // Within an enclosing clip only what both rectangles keep is drawn.
        const int64_t x0 = maxOf(x, oldX);
        const int64_t y0 = maxOf(y, oldY);
        // Sums are taken in 64 bits so that position plus size cannot overflow an int. An outer
        // span of 100 to 300 and an inner one of 250 to 350 give x0 = 250, x1 = 300 and a width of
        // 50; spans that do not meet give a negative difference, which becomes 0.
        const int64_t x1 = minOf(int64_t(x) + maxOf(width, 0), int64_t(oldX) + maxOf(oldWidth, 0));
        const int64_t y1 = minOf(int64_t(y) + maxOf(height, 0), int64_t(oldY) + maxOf(oldHeight, 0));
        x = int(x0);
        y = int(y0);
        width = int(maxOf(x1 - x0, 0));
        height = int(maxOf(y1 - y0, 0));
    }
    renderer->setScissorEnabled(true);
    renderer->setScissorRect(x, y, width, height);

    KaLayout::draw();

    renderer->setScissorRect(oldX, oldY, oldWidth, oldHeight);
    renderer->setScissorEnabled(wasEnabled);
}
