#pragma once
// Native windows that carry an OpenGL context, over SDL2. Handles are opaque
// pointers (an SDL_Window and an SDL_GLContext) so that callers need no SDL
// header. Every function reports its failure with a false or null result;
// kaPlatformGLLastError then tells why.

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
void* kaPlatformCreateGLWindow(const char* title, int x, int y, int width, int height,
                               unsigned int flags);
void kaPlatformDestroyWindow(void* window);
// True when the window was created with OpenGL support.
bool kaPlatformIsGLWindow(void* window);

void kaPlatformShowWindow(void* window);
void kaPlatformHideWindow(void* window);
bool kaPlatformIsWindowShown(void* window);
void kaPlatformSetWindowTitle(void* window, const char* title);
void kaPlatformWindowSize(void* window, int& width, int& height);
void kaPlatformSetWindowSize(void* window, int width, int height);
void kaPlatformWindowPosition(void* window, int& x, int& y);
// SDL's window id, to match events to windows; 0 for a null window.
unsigned int kaPlatformWindowId(void* window);

// A new OpenGL context on the window, made current on the calling thread.
// Null on failure.
void* kaPlatformCreateGLContext(void* window);
bool kaPlatformMakeCurrent(void* window, void* context);
// The context current on the calling thread, or null.
void* kaPlatformCurrentGLContext();
void kaPlatformDeleteGLContext(void* context);
// 0 switches vertical synchronisation off. Needs a current context.
bool kaPlatformSetSwapInterval(int interval);
// The interval in force, or -2 when it cannot be read.
int kaPlatformSwapInterval();
void kaPlatformSwapWindow(void* window);
// Entry point of an OpenGL function by name, or null. Needs a loaded GL library
// (any GL window created).
void* kaPlatformGLProcAddress(const char* name);

// Text of the last failure reported by SDL.
const char* kaPlatformGLLastError();
