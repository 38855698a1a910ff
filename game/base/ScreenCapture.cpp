#include "ScreenCapture.h"

#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaMathUtil.h"
#include "render/Ka3DTexture.h"
#include "render/KaRenderer.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"

bool captureScreenInto(KaSpriteLayout& sprite)
{
    const KaVector3f32 size = KaMainWindow::instance()->size();
    const int width = KaTruncate(size.x);
    const int height = KaTruncate(size.y);
    if (width <= 0 || height <= 0)
        return false;
    // Only its sizes matter: the storage it makes is overwritten by the
    // copy.
    KaImage image;
    if (!image.create(KaImage::RGB, uint32_t(width), uint32_t(height)))
        return false;

    KaRenderer* renderer = KaRenderer::instance();
    renderer->enableTexture();
    // Each capture is a texture of its own (a fresh resource name), so two
    // sprites never share one through the registry.
    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    texture->loadImage(image);
    texture->copyFromScreen();
    const bool shown = sprite.loadTexture(texture);
    renderer->disableTexture();
    return shown;
}
