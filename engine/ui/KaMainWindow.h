#pragma once
// The main window: the program's one native window and, at the same time, the
// root of the 2D layout tree. KaMainWindowBase is the platform-neutral part
// (window camera, flags, quit request, draw signals, layout dump);
// KaMainWindow adds the native window, its events and the display modes.
#include "scene/KaCamera.h"
#include "foundation/KaIntrusivePtr.h"
#include "KaLayout.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

struct KaPlatformEvent;
struct KaPlatformWindow;

class KaMainWindowBase : public KaLayout
{
public:
    KaMainWindowBase();
    ~KaMainWindowBase() override;

    virtual void destroyWindow() = 0;
    virtual bool create() = 0;
    virtual KaPlatformWindow* nativeHandle() = 0;
    // The window was moved to `point` (screen pixels of its top-left corner).
    virtual void onMove(const KaVector2s32& point) = 0;
    virtual KaVector2s32 windowPosition();
    virtual void setFullscreen(bool fullscreen);
    virtual bool isFullscreen();
    virtual void setMaximized(bool maximized);
    virtual bool isMaximized();

    // The root is world-visible exactly when it is visible.
    bool worldVisible() override;
    // (width, height) in pixels; z is ignored.
    void setSize(const KaVector3f32& size) override;

    // Draws the layout tree through the window camera.
    void render();
    // The window camera for a window of that size: orthographic, origin at
    // the centre, y down, one unit per pixel.
    void setupCamera(const KaVector3f32& size);
    // setupCamera with the size last computed.
    void updateCamera();
    // Writes the layouts, sorted by world z, to the log. With a filter, only
    // the branch of the layout of that name. Mode 0 prints every layout,
    // mode 1 the world-visible ones.
    void dumpLayoutTree(const KaString& filter, char mode);

    // Set when the window is closed (and by the game's quit button); the
    // main loop ends on it. A window made again clears it.
    bool quitRequested;
    KaIntrusivePtr<KaCamera> windowCamera;
    KaSignal0Param onBeforeDraw;
    KaSignal0Param onAfterDraw;

protected:
    bool fullscreen;
    bool maximized;
    KaVector2s32 windowTopLeft;
};

class KaMainWindow : public KaMainWindowBase
{
public:
    // Get-or-create accessor; the window object is never deleted.
    static KaMainWindow* instance();

    KaMainWindow();
    ~KaMainWindow() override;

    // Program start: creates the native window, makes it visible and makes
    // the OpenGL context current on it. 0 when the program can go on; 1 (the
    // program's exit code) when either failed, after a log line and a
    // message, with no window left behind.
    static int startUp();

    // A warning for the user: always logged, and shown in a message box when
    // a screen can show one (otherwise the program does not wait).
    static void showMessage(const KaString& caption, const KaString& text);

    // Size of the desktop in pixels.
    static KaVector2s32 desktopSize();
    // Pixels per inch of the display along its height; 96 when the system
    // cannot tell.
    static float pixelsPerInch();

    void destroyWindow() override;
    // Full screen or windowed by the flag, at the layout's size. False, with
    // a log line, when no window could be made.
    bool create() override;
    KaPlatformWindow* nativeHandle() override;
    void onMove(const KaVector2s32& point) override;

    // Refuses an empty name; otherwise also the window title.
    bool setName(const KaString& name) override;
    // Layout, camera, screen and client area take the size.
    void setSize(const KaVector3f32& size) override;

    // Handles every pending event of the window. Once per frame.
    void pumpMessages();
    // What the window does with one event.
    static void windowProc(const KaPlatformEvent& event);

    bool isCreated() const { return created; }

    int iconResourceId;
    // True while a full-screen window is in the background or minimised.
    bool deactivated;
    // Emitted each time `deactivated` changes.
    KaSignal0Param onActivationChanged;

private:
    void handleEvent(const KaPlatformEvent& event);
    void activate(bool active);
    void switchDisplayMode();
    void keyChange(unsigned int virtualKey, bool down);

    KaPlatformWindow* hwnd;
    unsigned int windowId;
    bool created;
};
