#pragma once
// A window with a current OpenGL context for the benchmarks that draw, with
// the core and the renderer ready (their start-up lines thrown away).
#include <cstdio>

#include "KaBench.h"
#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"

namespace kabench {

// Null, said on the standard error, when there is no window or context.
inline KaPlatformWindow* openGlWindow(const char* name, int width, int height)
{
    KaPlatformWindow* window = kaPlatformCreateGLWindow(name, -1, -1, width, height, 0);
    if (!window) {
        std::fprintf(stderr, "no OpenGL window: %s\n", kaPlatformGLLastError());
        return nullptr;
    }
    bool ready = false;
    withoutOutput([&] {
        KaCore::instance();
        ready = KaOpenGLContext::initialize(window);
        if (ready)
            KaRenderer::instance()->init();
    });
    if (!ready) {
        std::fprintf(stderr, "no OpenGL context\n");
        kaPlatformDestroyWindow(window);
        return nullptr;
    }
    return window;
}

} // namespace kabench
