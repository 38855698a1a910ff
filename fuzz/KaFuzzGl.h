#pragma once
// For the targets whose reader makes textures or draws: one hidden window
// with a current OpenGL context (SDL's offscreen driver on Mesa), made at
// the first input and kept for the whole run, and the core and renderer
// ready. No leak is suppressed: what Mesa (22.3, llvmpipe through EGL) and
// SDL keep for themselves they still reach at exit, so every leak reported
// is one to look at, ours through their frames included.
#include <cstdio>
#include <cstdlib>

#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"

namespace kafuzz {

inline void openGl()
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KaPlatformWindow* window = kaPlatformCreateGLWindow("fuzz", -1, -1, 64, 64, 0);
    if (!window || !KaOpenGLContext::initialize(window)) {
        std::fprintf(stderr, "no OpenGL context: %s\n", kaPlatformGLLastError());
        std::abort();
    }
    KaCore::instance();
    KaRenderer::instance()->init();
}

} // namespace kafuzz
