#pragma once
// Native windows that carry an OpenGL context, over SDL2. Handles are opaque
// types (an SDL_Window and an SDL_GLContext underneath) so that callers need
// no SDL header. Every function reports its failure with a false or null result;
// kaPlatformGLLastError then tells why.

struct KaPlatformWindow;
struct KaPlatformGLContext;

// Window creation flags, combinable.
enum KaPlatformWindowFlags
{
    kaWindowShown = 1,
    kaWindowFullscreen = 2,      // takes over the display at the window's size
    kaWindowFullscreenDesktop = 4, // covers the desktop at its own size
    kaWindowBorderless = 8,
    kaWindowResizable = 16,
    kaWindowMaximized = 32
};

// Starts SDL's video subsystem (counted: one kaPlatformVideoQuit per success).
bool kaPlatformVideoInit();
void kaPlatformVideoQuit();

// A window able to carry an OpenGL context, with the engine's framebuffer:
// RGBA 8 bits each, depth 24, stencil 8, double-buffered (the driver may give
// fewer bits). x and y are screen positions; a negative value centres the
// window on that axis. Starts the video subsystem when needed. Null on failure.
KaPlatformWindow* kaPlatformCreateGLWindow(const char* title, int x, int y, int width, int height,
                               unsigned int flags);
void kaPlatformDestroyWindow(KaPlatformWindow* window);
// True when the window was created with OpenGL support.
bool kaPlatformIsGLWindow(KaPlatformWindow* window);

void kaPlatformShowWindow(KaPlatformWindow* window);
void kaPlatformHideWindow(KaPlatformWindow* window);
bool kaPlatformIsWindowShown(KaPlatformWindow* window);
void kaPlatformSetWindowTitle(KaPlatformWindow* window, const char* title);
void kaPlatformWindowSize(KaPlatformWindow* window, int& width, int& height);
void kaPlatformSetWindowSize(KaPlatformWindow* window, int width, int height);
void kaPlatformWindowPosition(KaPlatformWindow* window, int& x, int& y);
// SDL's window id, to match events to windows; 0 for a null window.
unsigned int kaPlatformWindowId(KaPlatformWindow* window);

// A new OpenGL context on the window, made current on the calling thread.
// Null on failure.
KaPlatformGLContext* kaPlatformCreateGLContext(KaPlatformWindow* window);
bool kaPlatformMakeCurrent(KaPlatformWindow* window, KaPlatformGLContext* context);
// The context current on the calling thread, or null.
KaPlatformGLContext* kaPlatformCurrentGLContext();
void kaPlatformDeleteGLContext(KaPlatformGLContext* context);
// 0 switches vertical synchronisation off. Needs a current context.
bool kaPlatformSetSwapInterval(int interval);
// The interval in force, or -2 when it cannot be read.
int kaPlatformSwapInterval();
void kaPlatformSwapWindow(KaPlatformWindow* window);
// Entry point of an OpenGL function by name, or null. Needs a loaded GL library
// (any GL window created).
void* kaPlatformGLProcAddress(const char* name);

// Text of the last failure reported by SDL.
const char* kaPlatformGLLastError();
