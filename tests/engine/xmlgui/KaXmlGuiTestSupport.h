#pragma once
// What the tests of the older GUI share: the main window opened offscreen
// with its input manager, the shared 2D camera set to window pixels (origin
// bottom-left, y up), one drawn frame read back, pointer events pushed into
// the windowing system's queue so that they take the player's road through
// the pump, and pictures written with libpng.
#include <GL/gl.h>
#include <SDL.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "foundation/KaColor.h"
#include "render/KaGLContext.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "foundation/KaObject.h"
#include "render/KaRenderer.h"
#include "xmlgui/KaSprite.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"

namespace katest {

// The shared 2D camera over a w x h window: one unit per pixel, origin at
// the bottom-left corner.
inline void setUpSharedCamera(int w, int h)
{
    KaIntrusivePtr<KaCamera>& camera = KaSprite::sharedCamera2D();
    if (!camera)
        camera = KaIntrusivePtr<KaCamera>(new KaCamera());
    camera->projectionType = 4;
    camera->setViewport(uint32_t(w), uint32_t(h));
    camera->setOrthographicBounds(0.0f, float(w), 0.0f, float(h));
    camera->nearPlane = -2048.0f;
    camera->farPlane = 2048.0f;
}

// Opens the main window offscreen (a window left by an earlier test goes
// first), with its renderer and input manager.
inline KaMainWindow* openMainWindow(int w, int h)
{
    KaMainWindow* window = KaMainWindow::instance();
    if (window->nativeHandle()) {
        KaOpenGLContext::destroy();
        window->destroyWindow();
    }
    window->setFullscreen(false);
    window->setSize(KaVector3f32(float(w), float(h), 0.0f));
    int started = 1;
    quietly([&] {
        started = KaMainWindow::startUp();
        if (started == 0)
            KaRenderer::instance()->init();
    });
    if (started != 0)
        return nullptr;
    KaInputMgr::instance();
    window->pumpMessages();
    setUpSharedCamera(w, h);
    return window;
}

// The objects queued for deletion, the renderer, the context and the window.
inline void closeMainWindow()
{
    KaObject::deletePendingObjects();
    KaRenderer::deleteInstance();
    KaOpenGLContext::destroy();
    KaMainWindow::instance()->destroyWindow();
}

// One frame: cleared, the layout tree and the sprites drawn, then the
// transparent geometry.
inline void drawFrame()
{
    KaRenderer* renderer = KaRenderer::instance();
    renderer->reset();
    KaMainWindow::instance()->render();
    renderer->renderTransparentMeshes();
}

// The back buffer at (x, y) from the bottom-left corner.
inline KaColor pixelAt(int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return KaColor(p[0], p[1], p[2], 255);
}

inline bool near(const KaColor& a, const KaColor& b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance
           && std::abs(a.b - b.b) <= tolerance;
}

inline ::testing::AssertionResult sameColour(const KaColor& got, const KaColor& wanted,
                                             int tolerance = 3)
{
    if (near(got, wanted, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), wanted ("
           << int(wanted.r) << ", " << int(wanted.g) << ", " << int(wanted.b) << ")";
}

inline Uint32 mainWindowId()
{
    return SDL_GetWindowID(reinterpret_cast<SDL_Window*>(KaMainWindow::instance()->nativeHandle()));
}

inline int windowHeight()
{
    return int(KaMainWindow::instance()->size().y);
}

// Pointer events at (x, y) in the older GUI's pixels (origin bottom-left),
// pushed into SDL's queue; pump() delivers them.
inline void pushMove(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = mainWindowId();
    e.motion.x = x;
    e.motion.y = windowHeight() - y;
    SDL_PushEvent(&e);
}

inline void pushButton(bool down, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = mainWindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = windowHeight() - y;
    SDL_PushEvent(&e);
}

inline void pump()
{
    KaMainWindow::instance()->pumpMessages();
}

// A click: move there, press, release, all through the pump.
inline void click(int x, int y)
{
    pushMove(x, y);
    pushButton(true, x, y);
    pushButton(false, x, y);
    pump();
}

struct Rgba
{
    uint8_t r, g, b, a;
};

inline void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void flushNothing(png_structp)
{
}

// libpng's error return lands here: nothing but plain values live in this
// frame.
inline bool writePngGuarded(std::vector<uint8_t>* out, uint32_t w, uint32_t h, bool withAlpha,
                            png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, &appendPngBytes, &flushNothing);
    png_set_IHDR(png, info, w, h, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A PNG of w x h pixels, colour(x, y) with y counted from the top row.
inline std::vector<uint8_t> makePng(uint32_t w, uint32_t h,
                                    const std::function<Rgba(uint32_t, uint32_t)>& colour,
                                    bool withAlpha = false)
{
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> pixels(size_t(w) * h * channels);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Rgba c = colour(x, y);
            uint8_t* p = &pixels[(size_t(y) * w + x) * channels];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (withAlpha)
                p[3] = c.a;
        }
    std::vector<png_bytep> rows(h);
    for (uint32_t y = 0; y < h; ++y)
        rows[y] = &pixels[size_t(y) * w * channels];

    std::vector<uint8_t> out;
    if (!writePngGuarded(&out, w, h, withAlpha, rows.data()))
        out.clear();
    return out;
}

// A flat PNG file.
inline void writeFlatPng(const std::string& path, uint32_t w, uint32_t h, Rgba c)
{
    writeFile(path, makePng(w, h, [c](uint32_t, uint32_t) { return c; }));
}

inline KaColor colourOf(Rgba c)
{
    return KaColor(c.r, c.g, c.b, 255);
}

// The text of a committed fixture.
inline std::string fixture(const std::string& name)
{
    const char* root = std::getenv("KA_TEST_DATA");
    return readFile(std::string(root ? root : ".") + "/" + name);
}

} // namespace katest
