/*
 * Connects the engine's window calls and events to SDL's video system. kaPlatformPollEvent takes
 * one SDL event at a time and reduces it to a KaPlatformEvent, passing window events through
 * translateWindowEvent. The desktop size and DPI queries start the video subsystem when it is not
 * running, while the cursor, capture and screen saver calls then do nothing. Display queries
 * without a window use display 0.
 */
#include "KaPlatformWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "KaKeyTable.h"

namespace {

// The opaque handle is the SDL_Window pointer itself under another type, so the cast needs no
// lookup and null stays null.
SDL_Window* asWindow(KaPlatformWindow* window)
{
    return reinterpret_cast<SDL_Window*>(window);
}

// Callers may reuse one event structure, and each kind of event fills only some fields; without
// this reset the others would keep values from the previous event.
void clear(KaPlatformEvent& e)
{
    e.type = KaPlatformEvent::None;
    e.windowId = 0;
    e.x = 0;
    e.y = 0;
    e.button = 0;
    e.virtualKey = 0;
    e.repeat = false;
    e.altHeld = false;
}

// A window event not listed here keeps the type None but still carries its window id.
void translateWindowEvent(const SDL_WindowEvent& w, KaPlatformEvent& e)
{
    e.windowId = w.windowID;
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        e.type = KaPlatformEvent::Close;
        break;
    // SDL sends this one for size changes made by the program as well as by the user;
    // SDL_WINDOWEVENT_RESIZED would miss the former.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        e.type = KaPlatformEvent::Resized;
        e.x = w.data1;
        e.y = w.data2;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        e.type = KaPlatformEvent::Minimized;
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        e.type = KaPlatformEvent::Maximized;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        e.type = KaPlatformEvent::Restored;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        e.type = KaPlatformEvent::FocusGained;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        e.type = KaPlatformEvent::FocusLost;
        break;
    case SDL_WINDOWEVENT_MOVED:
        e.type = KaPlatformEvent::Moved;
        e.x = w.data1;
        e.y = w.data2;
        break;
    default:
        break;
    }
}

// A variable that is set but empty counts as unset.
bool envSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

bool isOffscreenDriver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0
                   );
}

} // namespace

bool kaPlatformPollEvent(KaPlatformEvent& event)
{
    clear(event);
    SDL_Event e;
    // Without video there is no queue to read, and the caller gets false with a cleared event.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_PollEvent(&e) == 0)
        return false;
    switch (e.type) {
    case SDL_QUIT:
        event.type = KaPlatformEvent::Quit;
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(e.window, event);
        break;
    case SDL_MOUSEMOTION:
        // Touch input arrives twice otherwise: as touch and as mouse.
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        event.type = KaPlatformEvent::MouseMove;
        event.windowId = e.motion.windowID;
        event.x = e.motion.x;
        event.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        event.type = e.type == SDL_MOUSEBUTTONDOWN ? KaPlatformEvent::ButtonDown : KaPlatformEvent::ButtonUp;
        event.windowId = e.button.windowID;
        event.button = e.button.button;
        event.x = e.button.x;
        event.y = e.button.y;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.type = e.type == SDL_KEYDOWN ? KaPlatformEvent::KeyDown : KaPlatformEvent::KeyUp;
        event.windowId = e.key.windowID;
        event.virtualKey = kaPlatformVirtualKey(e.key.keysym.sym);
        event.repeat = e.key.repeat != 0;
        // KMOD_ALT covers both the left and the right Alt key.
        event.altHeld = (e.key.keysym.mod & KMOD_ALT) != 0;
        break;
    default:
        break;
    }
    // True even when the type stayed None: an event was taken, and false would end a caller's
    // polling loop with others still waiting.
    return true;
}

bool kaPlatformDesktopSize(int& width, int& height)
{
    // Zeroed first, so that both failure returns below leave 0 x 0.
    width = 0;
    height = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool kaPlatformLargestDisplaySize(int& width, int& height)
{
    if (!kaPlatformDesktopSize(width, height))
        return false;
    // A negative count, SDL's error result, skips the loop and leaves the desktop size as the
    // answer.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        // Each side grows on its own, so the result need not be a real mode: a 1920x1080 desktop
        // with a listed 1600x1200 gives 1920 x 1200.
        if (mode.w > width)
            width = mode.w;
        if (mode.h > height)
            height = mode.h;
    }
    return true;
}

bool kaPlatformSetFullscreenMode(KaPlatformWindow* window, int width, int height)
{
    if (!window || width <= 0 || height <= 0)
        return false;
    // The mode must come from the display the window is on; when SDL cannot tell, the first
    // display stands in.
    int display = SDL_GetWindowDisplayIndex(asWindow(window));
    if (display < 0)
        display = 0;
    // Only a resolution the display lists will do, as when the mode is
    // changed by hand; the list is sorted with the best refresh rate first.
    SDL_DisplayMode found;
    SDL_zero(found);
    bool listed = false;
    const int count = SDL_GetNumDisplayModes(display);
    // Stops at the first match, which by the list's order has the highest refresh rate for that
    // size.
    for (int i = 0; i < count && !listed; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w == width && mode.h == height) {
            found = mode;
            listed = true;
        }
    }
    if (!listed) {
        // No SDL call has failed here, so the reason is stored by hand for a caller that reads
        // SDL_GetError.
        SDL_SetError("the display lists no %dx%d mode", width, height);
        return false;
    }
    // The mode goes in before the switch, since SDL_WINDOW_FULLSCREEN uses the display mode stored
    // for the window.
    if (SDL_SetWindowDisplayMode(asWindow(window), &found) != 0)
        return false;
    return SDL_SetWindowFullscreen(asWindow(window), SDL_WINDOW_FULLSCREEN) == 0;
}

bool kaPlatformSetFullscreenDesktop(KaPlatformWindow* window)
{
    if (!window)
        return false;
    // The desktop variant ignores any mode stored by kaPlatformSetFullscreenMode and changes no
    // resolution.
    return SDL_SetWindowFullscreen(asWindow(window), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void kaPlatformMinimizeWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_MinimizeWindow(asWindow(window));
}

void kaPlatformRestoreWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_RestoreWindow(asWindow(window));
}

void kaPlatformRaiseWindow(KaPlatformWindow* window)
{
    if (window)
        SDL_RaiseWindow(asWindow(window));
}

bool kaPlatformIsWindowMaximized(KaPlatformWindow* window)
{
    return window && (SDL_GetWindowFlags(asWindow(window)) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool kaPlatformIsWindowMinimized(KaPlatformWindow* window)
{
    return window && (SDL_GetWindowFlags(asWindow(window)) & SDL_WINDOW_MINIMIZED) != 0;
}

void kaPlatformShowSystemCursor(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool kaPlatformIsSystemCursorShown()
{
    // Until video runs, kaPlatformShowSystemCursor has no effect, so the cursor counts as shown.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // SDL_QUERY reads the state without changing it.
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void kaPlatformCaptureMouse(bool capture)
{
    // Drivers without capture (off-screen ones) refuse quietly; the events
    // inside the window keep coming all the same.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void kaPlatformDisableScreenSaver()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_DisableScreenSaver();
}

const char* kaPlatformVideoDriver()
{
    const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // Never null, so callers can compare or print the result directly.
    return name ? name : "";
}

bool kaPlatformVerticalDpi(float& dpi)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    float vertical = 0.0f;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (SDL_GetDisplayDPI(0, nullptr, nullptr, &vertical) != 0 || !(vertical > 0.0f))
        return false;
    dpi = vertical;
    return true;
}

bool kaPlatformCanShowMessageBox()
{
    // The variable is checked first because it tells the choice even before video has started; the
    // check after it covers a driver that was selected some other way.
    if (isOffscreenDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    if (SDL_WasInit(SDL_INIT_VIDEO) && isOffscreenDriver(SDL_GetCurrentVideoDriver()))
        return false;
    // Without a display server the box would fail, or wait on a helper
    // program that cannot show anything.
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

bool kaPlatformMessageBox(const char* caption, const char* text)
{
    if (!kaPlatformCanShowMessageBox())
        return false;
    // Blocks until the user closes the box. It has no parent window, and null texts become empty
    // strings.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption ? caption : "", text ? text : "",
                                    nullptr) == 0;
}
