/*
 * Creates and drives SDL windows with OpenGL contexts behind opaque handles, which are the SDL
 * pointers themselves under another type. The usual path is to create a window, create a context
 * on it, set the swap interval, then draw and swap. Framebuffer attributes are set just before the
 * window is made, because SDL reads them at that moment. Null windows are ignored or answered with
 * a neutral value. SDL keeps the error text, and the checks made here before creating a window or
 * context add their own to it.
 */
#include "KaPlatformGL.h"

#include <SDL.h>

namespace {

// Undoes the cast made in kaPlatformCreateGLWindow; no wrapper object exists, so nothing extra has
// to be freed.
SDL_Window* asWindow(KaPlatformWindow* window)
{
    return reinterpret_cast<SDL_Window*>(window);
}

// The attributes hold for windows created afterwards; SDL chooses the
// framebuffer configuration when the window is made.
void requestFramebuffer()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer is fixed-function OpenGL 1.x: no core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

} // namespace

bool kaPlatformVideoInit()
{
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void kaPlatformVideoQuit()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

KaPlatformWindow* kaPlatformCreateGLWindow(const char* title, int x, int y, int width, int height,
                               unsigned int flags)
{
    // Starts video only when it is not running yet, so a window made after kaPlatformVideoInit
    // adds nothing to SDL's count.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !kaPlatformVideoInit())
        return nullptr;
    if (width <= 0 || height <= 0) {
        // Sets the text itself, since SDL has not been called and kaPlatformGLLastError would
        // return an older message.
        SDL_SetError("window size %dx%d is empty", width, height);
        return nullptr;
    }
    requestFramebuffer();
    Uint32 sdlFlags = SDL_WINDOW_OPENGL;
    // Without kaWindowShown the window starts hidden and waits for kaPlatformShowWindow.
    sdlFlags |= (flags & kaWindowShown) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (flags & kaWindowFullscreen)
        sdlFlags |= SDL_WINDOW_FULLSCREEN;
    // SDL's desktop value includes the plain fullscreen bit, so desktop mode wins when both flags
    // are given.
    if (flags & kaWindowFullscreenDesktop)
        sdlFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (flags & kaWindowBorderless)
        sdlFlags |= SDL_WINDOW_BORDERLESS;
    if (flags & kaWindowResizable)
        sdlFlags |= SDL_WINDOW_RESIZABLE;
    if (flags & kaWindowMaximized)
        sdlFlags |= SDL_WINDOW_MAXIMIZED;
    // SDL's centring constant is unsigned; the cast lets both branches be int.
    const int px = x < 0 ? int(SDL_WINDOWPOS_CENTERED) : x;
    const int py = y < 0 ? int(SDL_WINDOWPOS_CENTERED) : y;
    return reinterpret_cast<KaPlatformWindow*>(SDL_CreateWindow(title ? title : "", px, py, width, height, sdlFlags));
}

void kaPlatformDestroyWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_DestroyWindow(asWindow(window));
}

// A window hidden or resized later still passes, as the test looks only at the OpenGL flag.
bool kaPlatformIsGLWindow(KaPlatformWindow* window)
{
    return window && (SDL_GetWindowFlags(asWindow(window)) & SDL_WINDOW_OPENGL) != 0;
}

void kaPlatformShowWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_ShowWindow(asWindow(window));
}

void kaPlatformHideWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_HideWindow(asWindow(window));
}

bool kaPlatformIsWindowShown(KaPlatformWindow* window)
{
    return window && (SDL_GetWindowFlags(asWindow(window)) & SDL_WINDOW_SHOWN) != 0;
}

void kaPlatformSetWindowTitle(KaPlatformWindow* window, const char* title)
{
    if (window)
        SDL_SetWindowTitle(asWindow(window), title ? title : "");
}

void kaPlatformWindowSize(KaPlatformWindow* window, int& width, int& height)
{
    // Zeroes both results first, so a null window reports 0 by 0 instead of leaving the caller's
    // variables unset.
    width = 0;
    height = 0;
    if (window)
        SDL_GetWindowSize(asWindow(window), &width, &height);
}

void kaPlatformSetWindowSize(KaPlatformWindow* window, int width, int height)
{
    // Empty sizes are dropped without an error, whereas window creation fails on them.
    if (window && width > 0 && height > 0)
        SDL_SetWindowSize(asWindow(window), width, height);
}

void kaPlatformWindowPosition(KaPlatformWindow* window, int& x, int& y)
{
    x = 0;
    y = 0;
    if (window)
        SDL_GetWindowPosition(asWindow(window), &x, &y);
}

unsigned int kaPlatformWindowId(KaPlatformWindow* window)
{
    return window ? SDL_GetWindowID(asWindow(window)) : 0;
}

KaPlatformGLContext* kaPlatformCreateGLContext(KaPlatformWindow* window)
{
    if (!window) {
        SDL_SetError("no window");
        return nullptr;
    }
    return static_cast<KaPlatformGLContext*>(SDL_GL_CreateContext(asWindow(window)));
}

// Both handles are required, so this function cannot be used to release the current context by
// passing null.
bool kaPlatformMakeCurrent(KaPlatformWindow* window, KaPlatformGLContext* context)
{
    if (!window || !context) {
        SDL_SetError("no window or no context");
        return false;
    }
    // The context goes through void* because SDL_GLContext is a plain pointer type unrelated to
    // the opaque one.
    return SDL_GL_MakeCurrent(asWindow(window), static_cast<SDL_GLContext>(static_cast<void*>(context))) == 0;
}

KaPlatformGLContext* kaPlatformCurrentGLContext()
{
    return static_cast<KaPlatformGLContext*>(SDL_GL_GetCurrentContext());
}

void kaPlatformDeleteGLContext(KaPlatformGLContext* context)
{
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(static_cast<void*>(context)));
}

bool kaPlatformSetSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

int kaPlatformSwapInterval()
{
    // SDL answers 0 when no context is current, which would look like vertical sync being off. -2
    // keeps the cases apart; -1 is not free, as SDL uses it for adaptive sync.
    if (!SDL_GL_GetCurrentContext())
        return -2;
    return SDL_GL_GetSwapInterval();
}

void kaPlatformSwapWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_GL_SwapWindow(asWindow(window));
}

void* kaPlatformGLProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    // SDL looks the name up in the loaded driver, and on some systems a non-null result does not
    // prove that the driver supports the function.
    return SDL_GL_GetProcAddress(name);
}

const char* kaPlatformGLLastError()
{
    return SDL_GetError();
}
