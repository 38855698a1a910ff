#pragma once
// What the main window needs of the windowing system beyond creating a GL
// window (KaPlatformGL.h): its event queue, display modes, the system cursor,
// mouse capture, the screen saver and message boxes. Window handles are the
// opaque KaPlatformWindow of KaPlatformGL.h.

struct KaPlatformWindow;

// One event of the queue, reduced to what the engine reacts to.
struct KaPlatformEvent
{
    enum Type
    {
        None,        // nothing the engine handles
        Quit,        // the application is asked to end
        Close,       // the window's close button or the window manager
        Resized,     // x, y: the new client size
        Minimized,
        Maximized,
        Restored,
        FocusGained,
        FocusLost,
        Moved,       // x, y: the new top-left corner on the screen
        MouseMove,   // x, y: client pixels, origin top-left
        ButtonDown,  // button; x, y as for MouseMove
        ButtonUp,
        KeyDown,     // virtualKey (0 for a key without one), repeat, altHeld
        KeyUp
    };

    Type type;
    unsigned int windowId; // 0 when the event belongs to no window
    int x;
    int y;
    int button; // kaMouseLeft, kaMouseMiddle, kaMouseRight or another number
    unsigned int virtualKey;
    bool repeat;
    bool altHeld;
};

enum KaPlatformMouseButton
{
    kaMouseLeft = 1,
    kaMouseMiddle = 2,
    kaMouseRight = 3
};

// Takes the next event off the queue; false when the queue is empty.
bool kaPlatformPollEvent(KaPlatformEvent& event);

// Size of the desktop (the display's current mode); false, with 0 x 0, when
// the video system cannot tell.
bool kaPlatformDesktopSize(int& width, int& height);
// The widest and the tallest the first display offers: its desktop and the
// modes it lists, each side the largest of them; false, with 0 x 0, when
// the video system cannot tell.
bool kaPlatformLargestDisplaySize(int& width, int& height);
// Pixels per inch of the first display along its height; false, with the
// output untouched, when the video system cannot tell.
bool kaPlatformVerticalDpi(float& dpi);
// Makes the window full screen in a display mode of exactly width x height
// among those the display lists; false, and the window unchanged, when it
// lists none (drivers that list no concrete mode, such as the off-screen one,
// never switch).
bool kaPlatformSetFullscreenMode(KaPlatformWindow* window, int width, int height);
// Makes the window cover the desktop in its current mode.
bool kaPlatformSetFullscreenDesktop(KaPlatformWindow* window);
// A minimised full-screen window gives the display back its desktop mode.
void kaPlatformMinimizeWindow(KaPlatformWindow* window);
void kaPlatformRestoreWindow(KaPlatformWindow* window);
// Brings the window to the front and gives it the keyboard.
void kaPlatformRaiseWindow(KaPlatformWindow* window);
bool kaPlatformIsWindowMaximized(KaPlatformWindow* window);
bool kaPlatformIsWindowMinimized(KaPlatformWindow* window);

// Shows or hides the system cursor over the program's windows.
void kaPlatformShowSystemCursor(bool show);
bool kaPlatformIsSystemCursorShown();
// Keeps mouse events coming while the pointer is outside the window.
void kaPlatformCaptureMouse(bool capture);
void kaPlatformDisableScreenSaver();

// True when a message box can be put on a screen: a display exists and the
// video driver is not one of the off-screen ones.
bool kaPlatformCanShowMessageBox();
// A modal warning box with an OK button. Returns false at once, without
// showing anything, when no screen can show it.
bool kaPlatformMessageBox(const char* caption, const char* text);
// Name of the video driver in use, or the empty string.
const char* kaPlatformVideoDriver();
