#pragma once
// For the targets whose reader makes textures or draws: one hidden window
// with a current OpenGL context (SDL's offscreen driver on Mesa), made at
// the first input and kept for the whole run, and the core and renderer
// ready. A target that includes this file defines the sanitizer's leak
// suppressions for the driver too (KA_FUZZ_GL_SUPPRESSIONS): Mesa and the
// window system keep blocks of their own for the life of the process.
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

#define KA_FUZZ_GL_SUPPRESSIONS                                                             \
    extern "C" const char* __lsan_default_suppressions()                                   \
    {                                                                                      \
        return "leak:libGLX\nleak:libEGL\nleak:libGL.so\nleak:libgallium\nleak:_dri.so\n"  \
               "leak:libglapi\nleak:libLLVM\nleak:libSDL2\nleak:libX11\nleak:libdrm\n";    \
    }
