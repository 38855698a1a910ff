/*
 * Keeps one native window and the root of the layout tree in step. startUp creates the window
 * before the OpenGL context, which needs its handle. After that pumpMessages drains the platform's
 * queue through windowProc into handleEvent, which records flags, resizes, activates, or hands
 * pointer and keys to the input manager. A new size goes to the camera, the layout, the screen and
 * then the native window. render draws the children through the camera that setupCamera prepared.
 * g_mainWindow holds the singleton, g_currentWindow the receiver of events; create and
 * pumpMessages set the latter, and the destructor clears both.
 */
#include "KaMainWindow.h"

#include <cmath>
#include <map>

#include "foundation/KaMathUtil.h"
#include "foundation/KaLog.h"
#include "render/KaGLContext.h"
#include "KaInputMgr.h"
#include "platform/KaKeyTable.h"
#include "platform/KaPlatformGL.h"
#include "platform/KaPlatformWindow.h"
#include "render/KaRenderer.h"
#include "KaScreen.h"

namespace {

KaMainWindow* g_mainWindow = nullptr;
// The window the event handling acts on.
KaMainWindow* g_currentWindow = nullptr;

const char* const kCaption = "KaEngine";

// Key codes of the input manager, by virtual key. Escape has two.
int keyCodeOf(unsigned int virtualKey)
{
    switch (virtualKey) {
    case 'A': return KaKeyA;
    case 'S': return KaKeyS;
    case 'W': return KaKeyW;
    case 'Z': return KaKeyZ;
    case kaVkReturn: return KaKeyReturn;
    case kaVkSpace: return KaKeySpace;
    case kaVkUp: return KaKeyUp;
    case kaVkDown: return KaKeyDown;
    case kaVkLeft: return KaKeyLeft;
    case kaVkRight: return KaKeyRight;
    case kaVkDivide: return KaKeyDivide;
    case kaVkF1: return KaKeyF1;
    case kaVkNumLock: return KaKeyNumLock;
    case kaVkEscape: return KaKeyEscape;
    // Marks a key without a code. keyChange drops negative results, so real codes must not be
    // negative.
    default: return -1;
    }
}

KaLayout* asLayout(KaI3DObject2* node)
{
    // A null node gives null as well, so callers need one test for both "no node" and "not a
    // layout".
    return dynamic_cast<KaLayout*>(node);
}

float worldZ(KaLayout* layout)
{
    // Sends the layout's own origin through its world matrix and keeps the depth.
    return (layout->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f)).z;
}

// Depth first, parent before children; children that are not layouts are
// skipped with their subtrees.
void collectLayouts(KaLayout* layout, std::multimap<float, KaLayout*>& sorted)
{
    // A multimap, because many layouts share a depth. Equal keys stay in insertion order, so a
    // parent at the same z is listed before its children.
    sorted.insert(std::make_pair(worldZ(layout), layout));
    for (int i = 0; i < layout->childCount(); ++i) {
        KaLayout* c = asLayout(layout->child(i));
        if (c)
            collectLayouts(c, sorted);
    }
}

// Looks below the layout, not at the layout itself, and descends through layouts only.
bool descendantNamed(KaLayout* layout, const KaString& name)
{
    for (int i = 0; i < layout->childCount(); ++i) {
        KaLayout* c = asLayout(layout->child(i));
        if (!c)
            continue;
        if (c->name() == name || descendantNamed(c, name))
            return true;
    }
    return false;
}

// True for the named node, everything below it and everything above it. With root > menu > button
// and the filter "menu", all three pass, while a sibling "hud" of the menu fails: neither its
// ancestors nor its descendants bear the name.
bool inBranchOf(KaLayout* layout, const KaString& name)
{
    for (KaI3DObject2* node = layout; node; node = node->parent()) {
        if (node->name() == name)
            return true;
    }
    return descendantNamed(layout, name);
}

} // namespace

// ---------------------------------------------------------------------------
// KaMainWindowBase

KaMainWindowBase::KaMainWindowBase()
    : quitRequested(false),
      windowCamera(new KaCamera()),
      fullscreen(false),
      maximized(false),
      windowTopLeft(0, 0)
{
    m_sizeType = Pixel;
    // Width and height are zero until a size is set, and create takes the native window's size
    // from the layout. The depth is the 100 that setSize also enforces.
    m_userSize = KaVector3f32(0.0f, 0.0f, 100.0f);
    m_positionType = Pixel;
    m_userPosition = KaVector3f32(0.5f, 0.5f, 0.5f);
    m_name = "KaEngine Application";
    // The size reported before the first setSize is the one set here.
    m_sizeDirty = true;
}

KaMainWindowBase::~KaMainWindowBase()
{
}

KaVector2s32 KaMainWindowBase::windowPosition()
{
    return windowTopLeft;
}

void KaMainWindowBase::setFullscreen(bool value)
{
    // Records the flag and nothing more. The window's mode follows when create or activate next
    // acts on it.
    fullscreen = value;
}

bool KaMainWindowBase::isFullscreen()
{
    return fullscreen;
}

void KaMainWindowBase::setMaximized(bool value)
{
    // Like the full-screen flag, this does not touch the window. While it is set, KaMainWindow
    // leaves the stored position and the native size alone.
    maximized = value;
}

bool KaMainWindowBase::isMaximized()
{
    return maximized;
}

bool KaMainWindowBase::worldVisible()
{
    return visible();
}

void KaMainWindowBase::setSize(const KaVector3f32& size)
{
    KaLayout::setSize(KaVector3f32(size.x, size.y, 100.0f));
    // Computed at once, so that m_size is current for code that reads it right after this call.
    KaLayout::updateSize();
}

void KaMainWindowBase::render()
{
    // Handlers run before the window camera is applied; those of onAfterDraw run while it still
    // is, since restore comes after them.
    onBeforeDraw.call();
    windowCamera->applyProjection();
    windowCamera->applyTransformations();
    for (int i = 0; i < childCount(); ++i) {
        KaI3DObject2* c = child(i);
        if (c)
            c->draw();
    }
    onAfterDraw.call();
    KaCamera::restore();
    // Software stack only: the next frame's reset loads OpenGL's matrices.
    KaRenderer::instance()->loadIdentity();
}

void KaMainWindowBase::setupCamera(const KaVector3f32& size)
{
    KaCamera* camera = windowCamera.get();
    camera->projectionType = 4;
    camera->viewportX = 0;
    camera->viewportY = 0;
    // Fractions are cut off, and negative results become zero below: cast to unsigned they would
    // wrap to a huge viewport.
    const int w = KaTruncate(size.x);
    const int h = KaTruncate(size.y);
    camera->viewportWidth = static_cast<uint32_t>(w > 0 ? w : 0);
    camera->viewportHeight = static_cast<uint32_t>(h > 0 ? h : 0);
    // Handlers see the new viewport but still the former spans, which are set after this call.
    camera->onViewportChanged.call();
    // Bottom below the top in numbers: y grows downwards on the screen, as in
    // the layouts.
    camera->orthoLeft = -0.5f * size.x;
    // For 800 x 600 the spans run from -400 to 400 across and from -300 at the top to 300 at the
    // bottom, which makes one unit one pixel.
    camera->orthoRight = 0.5f * size.x;
    camera->orthoBottom = 0.5f * size.y;
    camera->orthoTop = -0.5f * size.y;
    camera->nearPlane = -2048.0f;
    camera->farPlane = 2048.0f;
}

void KaMainWindowBase::updateCamera()
{
    setupCamera(m_size);
}

void KaMainWindowBase::dumpLayoutTree(const KaString& filter, char mode)
{
    std::multimap<float, KaLayout*> sorted;
    collectLayouts(this, sorted);

    KaLog("================================================================================\n");
    KaLog("Z sorted, indented by parent number\n");
    for (const auto& entry : sorted) {
        KaLayout* layout = entry.second;
        if (filter.size() != 0 && !inBranchOf(layout, filter))
            continue;
        // A mode other than 0 or 1 prints nothing.
        const bool shown = mode == 0 || (mode == 1 && layout->worldVisible());
        if (!shown)
            continue;

        KaString indent;
        // One bar for each ancestor, so a grandchild of a parentless root is indented by two.
        for (KaI3DObject2* p = layout->parent(); p; p = p->parent())
            indent.append(" |  ");
        // Points into indent, which must not change while the lines below use it.
        const char* in = indent.c_str();

        KaLog("%s%s\n", in, layout->name().c_str());
        KaLayout* parentLayout = asLayout(layout->parent());
        if (parentLayout)
            KaLog("%s parent: %s\n", in, parentLayout->name().c_str());
        KaLog("%s visible: %d\n", in, int(layout->visible()));
        KaLog("%s worldVisible: %d\n", in, int(layout->worldVisible()));
        const KaVector3f32 up = layout->userPosition();
        KaLog("%s userPosition = %f %f %f\n", in, double(up.x), double(up.y), double(up.z));
        const KaVector3f32 us = layout->userSize();
        KaLog("%s userSize = %f %f %f\n", in, double(us.x), double(us.y), double(us.z));
        // The same calculation as in worldZ, so the z printed here is the key the list is sorted
        // by.
        const KaVector3f32 wp = layout->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        KaLog("%s worldPosition = %f %f %f\n", in, double(wp.x), double(wp.y), double(wp.z));
        const KaVector3f32 p = layout->position();
        KaLog("%s position = %f %f %f\n", in, double(p.x), double(p.y), double(p.z));
        const KaVector3f32 s = layout->size();
        KaLog("%s size = %f %f %f\n", in, double(s.x), double(s.y), double(s.z));
    }
}

// ---------------------------------------------------------------------------
// KaMainWindow

KaMainWindow* KaMainWindow::instance()
{
    if (!g_mainWindow)
        g_mainWindow = new KaMainWindow();
    return g_mainWindow;
}

KaMainWindow::KaMainWindow()
    : iconResourceId(32515),
      deactivated(false),
      hwnd(nullptr),
      windowId(0),
      created(false)
{
}

KaMainWindow::~KaMainWindow()
{
    destroyWindow();
    if (g_currentWindow == this)
        g_currentWindow = nullptr;
    // Without this, instance() would return a dangling pointer instead of making a new window.
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

int KaMainWindow::startUp()
{
    KaMainWindow* window = instance();
    if (!window->create()) {
        KaLog("[KaMainWindow::startUp] The main window could not be created.\n");
        showMessage(kCaption, "The main window of the program could not be created.");
        window->destroyWindow();
        return 1;
    }
    window->setVisible(true);
    if (!KaOpenGLContext::initialize(window->nativeHandle())) {
        KaLog("[KaMainWindow::startUp] No OpenGL context could be made current on the main window.\n");
        showMessage(kCaption, "OpenGL could not be started on the main window.");
        // A native window exists at this point, so this also sets quitRequested, besides bringing
        // back the system cursor.
        window->destroyWindow();
        return 1;
    }
    return 0;
}

void KaMainWindow::showMessage(const KaString& caption, const KaString& text)
{
    // Logged first, so the text is on record before a message box can hold up the program.
    KaLog("[KaMainWindow::showMessage] %s: %s\n", caption.c_str(), text.c_str());
    kaPlatformMessageBox(caption.c_str(), text.c_str());
}

KaVector2s32 KaMainWindow::desktopSize()
{
    int w = 0;
    int h = 0;
    kaPlatformDesktopSize(w, h);
    return KaVector2s32(w, h);
}

float KaMainWindow::pixelsPerInch()
{
    // Stays as the answer if the platform call writes nothing.
    float dpi = 96.0f;
    kaPlatformVerticalDpi(dpi);
    return dpi;
}

void KaMainWindow::destroyWindow()
{
    kaPlatformShowSystemCursor(true);
    // Makes repeated calls harmless: without a native window no quit is requested, and the fields
    // are merely reset.
    if (hwnd) {
        kaPlatformDestroyWindow(hwnd);
        // What the closing of the window means for the main loop.
        quitRequested = true;
    }
    hwnd = nullptr;
    // With the id at zero, handleEvent drops events still queued for the old window, as their id
    // is not zero.
    windowId = 0;
    iconResourceId = 32515;
    created = false;
    deactivated = false;
}

bool KaMainWindow::create()
{
    // Set before the window exists, so that events arriving through windowProc find their
    // receiver.
    g_currentWindow = this;
    if (!kaPlatformVideoInit()) {
        KaLog("[KaMainWindow::create(const KaString& name)] Failed To Register The Window Class.\n");
        KaLog("[KaMainWindow::create(const KaString& name)] %s\n", kaPlatformGLLastError());
        return false;
    }

    const KaVector3f32 s = size();
    const int width = KaTruncate(s.x);
    const int height = KaTruncate(s.y);
    const KaString title = name();

    if (isFullscreen()) {
        hwnd = kaPlatformCreateGLWindow(title.c_str(), 0, 0, width, height, kaWindowBorderless);
        if (hwnd) {
            const KaVector2s32 desktop = desktopSize();
            // Compared as floats, so a fractional size never equals the desktop. On a 1920 x 1080
            // desktop, a 1280 x 720 layout takes the branch that changes the mode.
            if (float(desktop.x) == s.x && float(desktop.y) == s.y) {
                // The desktop already has the size: no mode change.
                kaPlatformSetFullscreenDesktop(hwnd);
            } else if (!kaPlatformSetFullscreenMode(hwnd, width, height)) {
                showMessage(kCaption, "The Fullscreen Mode Is Not Supported By\nYour Video Card.");
                // Counts as windowed from now on, in its borderless window.
                setFullscreen(false);
            }
        }
    } else {
        unsigned int flags = kaWindowResizable;
        if (isMaximized())
            flags |= kaWindowMaximized;
        hwnd = kaPlatformCreateGLWindow(title.c_str(), windowTopLeft.x, windowTopLeft.y, width, height, flags);
    }

    // Both branches end here, so a failed full-screen window and a failed desktop one are reported
    // alike.
    if (!hwnd) {
        KaLog("[KaMainWindow::create(const KaString& name)] Window Creation Error.\n");
        KaLog("[KaMainWindow::create(const KaString& name)] %s\n", kaPlatformGLLastError());
        return false;
    }
    // handleEvent compares event ids with this; until it is set, events carrying the new window's
    // id are ignored.
    windowId = kaPlatformWindowId(hwnd);
    kaPlatformShowWindow(hwnd);
    kaPlatformRaiseWindow(hwnd);
    // The game draws its own cursor over the window.
    kaPlatformShowSystemCursor(false);
    kaPlatformDisableScreenSaver();

    updateCamera();
    created = true;
    // A new window starts with no quit pending: the request a destroyed
    // one left is spent.
    quitRequested = false;
    return true;
}

KaPlatformWindow* KaMainWindow::nativeHandle()
{
    return hwnd;
}

void KaMainWindow::onMove(const KaVector2s32& point)
{
    // Keeps windowTopLeft at the last windowed place, which create uses for the next windowed
    // start.
    if (isFullscreen() || isMaximized())
        return;
    // Without a native window the point is kept for create. With one, the position the platform
    // reports replaces it.
    windowTopLeft = point;
    if (hwnd) {
        int x = 0;
        int y = 0;
        kaPlatformWindowPosition(hwnd, x, y);
        windowTopLeft = KaVector2s32(x, y);
    }
}

bool KaMainWindow::setName(const KaString& name)
{
    if (name.size() == 0)
        return false;
    Ka3DObject2::setName(name);
    // Before creation the name is just stored; create reads it for the title.
    if (hwnd)
        kaPlatformSetWindowTitle(hwnd, name.c_str());
    return true;
}

void KaMainWindow::setSize(const KaVector3f32& size)
{
    // A minimised window has no area: its camera keeps the last projection
    // instead of one with empty spans.
    if (KaTruncate(size.x) > 0 && KaTruncate(size.y) > 0)
        setupCamera(size);
    KaLayout::setSize(KaVector3f32(size.x, size.y, 100.0f));
    KaLayout::updateSize();
    // Has to follow updateSize, which brings m_size up to date.
    KaScreen::instance()->size = m_size;
    // A maximised window keeps the size the system gave it.
    if (hwnd && !isMaximized())
        kaPlatformSetWindowSize(hwnd, KaTruncate(m_size.x), KaTruncate(m_size.y));
}

void KaMainWindow::pumpMessages()
{
    // windowProc is static and finds its window through this pointer.
    g_currentWindow = this;
    KaPlatformEvent event;
    while (kaPlatformPollEvent(event))
        windowProc(event);
}

void KaMainWindow::windowProc(const KaPlatformEvent& event)
{
    if (g_currentWindow)
        g_currentWindow->handleEvent(event);
}

void KaMainWindow::handleEvent(const KaPlatformEvent& event)
{
    // Only this window's events, and those of no window (quit).
    if (event.windowId != 0 && event.windowId != windowId)
        return;
    // Does not create the manager. Until one exists, pointer and key events are dropped, while
    // window events still work.
    KaInputMgr* input = KaInputMgr::existingInstance();

    switch (event.type) {
    case KaPlatformEvent::Quit:
    case KaPlatformEvent::Close:
        // A request only: the native window lives on until destroyWindow.
        quitRequested = true;
        break;
    case KaPlatformEvent::Resized:
        setSize(KaVector3f32(float(event.x), float(event.y), 0.0f));
        break;
    case KaPlatformEvent::Maximized:
        setMaximized(true);
        break;
    case KaPlatformEvent::Restored:
        // Asked of the platform, because a window restored from its minimised state may come back
        // maximised.
        setMaximized(kaPlatformIsWindowMaximized(hwnd));
        break;
    case KaPlatformEvent::Minimized:
        // The size is kept: a minimised window has none worth drawing to.
        if (isFullscreen())
            activate(false);
        break;
    case KaPlatformEvent::FocusGained:
        if (isFullscreen())
            activate(!kaPlatformIsWindowMinimized(hwnd));
        break;
    case KaPlatformEvent::FocusLost:
        if (isFullscreen())
            activate(false);
        break;
    case KaPlatformEvent::Moved:
        onMove(KaVector2s32(event.x, event.y));
        break;
    case KaPlatformEvent::MouseMove:
        if (input)
            input->setWindowPosition(KaVector2s32(event.x, event.y), 0);
        break;
    case KaPlatformEvent::ButtonDown:
    case KaPlatformEvent::ButtonUp: {
        // The mouse is captured while a button is held.
        const bool down = event.type == KaPlatformEvent::ButtonDown;
        if (event.button == kaMouseLeft) {
            if (input) {
                // The position goes first, because press and release handlers such as
                // KaPressTracker's look up where the pointer is.
                input->setWindowPosition(KaVector2s32(event.x, event.y), 0);
                input->setButtonState(down, 0);
            }
            kaPlatformCaptureMouse(down);
        } else if (event.button == kaMouseRight) {
            kaPlatformCaptureMouse(down);
        }
        break;
    }
    case KaPlatformEvent::KeyDown:
    case KaPlatformEvent::KeyUp: {
        // Alt combinations and F10 are system keys: the window ignores them.
        if (event.altHeld || event.virtualKey == kaVkMenu || event.virtualKey == kaVkF10)
            break;
        const bool down = event.type == KaPlatformEvent::KeyDown;
        // Carries the raw virtual key, so listeners also hear keys that have no code, and hear
        // them before the key state changes.
        if (down && input && event.virtualKey != 0)
            input->onKeyDownSignal().call(event.virtualKey);
        keyChange(event.virtualKey, down);
        break;
    }
    default:
        break;
    }
}

void KaMainWindow::keyChange(unsigned int virtualKey, bool down)
{
    const int code = keyCodeOf(virtualKey);
    KaInputMgr* input = KaInputMgr::existingInstance();
    if (code < 0 || !input)
        return;
    input->setKeyState(code, down);
    // Both Escape codes change together, so a reader of either sees the same state.
    if (code == KaKeyEscape)
        input->setKeyState(KaKeyEscapeB, down);
}

void KaMainWindow::activate(bool active)
{
    // Minimising can bring a Minimized and a FocusLost event, both leading to activate(false).
    // Comparing with the old value makes that one signal.
    const bool wasDeactivated = deactivated;
    if (active) {
        kaPlatformRaiseWindow(hwnd);
        kaPlatformRestoreWindow(hwnd);
        // Needed on each return, as the desktop got its own mode back when the window was
        // minimised.
        switchDisplayMode();
        deactivated = false;
    } else {
        // Minimising a full-screen window gives the desktop its own mode back.
        kaPlatformMinimizeWindow(hwnd);
        deactivated = true;
    }
    // Emitted last, so handlers find the flag and the window already in the new state.
    if (deactivated != wasDeactivated)
        onActivationChanged.call();
}

void KaMainWindow::switchDisplayMode()
{
    const KaVector3f32 s = size();
    const KaVector2s32 desktop = desktopSize();
    // The same test as in create: a layout of the desktop's size needs no mode change.
    if (float(desktop.x) == s.x && float(desktop.y) == s.y)
        return;
    if (!kaPlatformSetFullscreenMode(hwnd, KaTruncate(s.x), KaTruncate(s.y)))
        showMessage(kCaption, "The Fullscreen Mode Is Not Supported By\nYour Video Card.");
}
