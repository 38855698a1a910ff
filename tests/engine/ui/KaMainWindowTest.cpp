// The main window's behaviour that needs no native window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/KaMainWindow.h"
#include "ui/KaScreen.h"
#include "KaTestSupport.h"

using katest::Counter;

namespace {

// Resumes the search one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". An empty piece still ends the loop and gives the text's length plus one.
int countOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Rejects NaN as well as both infinities, which is what a projection divided by a zero width or
// height would hold.
bool finite(const KaMatrix4x4& m)
{
    for (float e : m.m) {
        if (!std::isfinite(e))
            return false;
    }
    return true;
}

} // namespace

TEST(KaMainWindow, StartsAsAnUnsizedPixelRoot)
{
    KaMainWindow window;
    EXPECT_EQ(window.name(), "KaEngine Application");
    EXPECT_EQ(window.sizeType(), KaILayout::Pixel);
    EXPECT_EQ(window.positionType(), KaILayout::Pixel);
    EXPECT_EQ(window.userSize(), KaVector3f32(0, 0, 100));
    EXPECT_EQ(window.userPosition(), KaVector3f32(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(window.xSize(), 0.0f);
    EXPECT_FALSE(window.quitRequested);
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(window.isCreated());
    EXPECT_FALSE(window.deactivated);
    EXPECT_EQ(window.iconResourceId, 32515);
    EXPECT_EQ(window.nativeHandle(), nullptr);
    EXPECT_EQ(window.windowPosition(), KaVector2s32(0, 0));
    // The root is world-visible by its own flag.
    EXPECT_TRUE(window.worldVisible());
    // With no parent above it, the window's own flag alone decides the result, so clearing it is
    // enough to hide the root.
    window.setVisible(false);
    EXPECT_FALSE(window.worldVisible());

    // Destroying without a native window changes no quit request.
    window.iconResourceId = 104;
    window.destroyWindow();
    EXPECT_FALSE(window.quitRequested);
    // The id was set to 104 just before, so finding 32515 again shows that destroyWindow()
    // restores the default even when there was no native window to destroy.
    EXPECT_EQ(window.iconResourceId, 32515);
}

TEST(KaMainWindow, SizeSetsLayoutCameraAndScreen)
{
    // The odd pair 333 x 77 has half extents of 166.5 and 38.5, so halving in whole pixels would
    // fail the checks below.
    const float sizes[][2] = {{640, 480}, {800, 600}, {1280, 720}, {333, 77}};
    KaMainWindow window;
    Counter viewports;
    window.windowCamera->onViewportChanged.add(&viewports, &Counter::hit);
    for (const auto& s : sizes) {
        SCOPED_TRACE(s[0]);
        // Counting from the current value makes each pass demand exactly one viewport signal per
        // setSize(), whatever came before.
        const int before = viewports.calls;
        window.setSize(KaVector3f32(s[0], s[1], 7));
        EXPECT_EQ(viewports.calls, before + 1);
        EXPECT_EQ(window.size().x, s[0]);
        EXPECT_EQ(window.size().y, s[1]);
        // The depth of 7 passed in is dropped: the window keeps the z of 100 it started with.
        EXPECT_EQ(window.userSize().z, 100.0f);
        // The screen is a singleton, so the size set here outlives this window and is visible to
        // later tests.
        EXPECT_EQ(KaScreen::instance()->size.x, s[0]);
        EXPECT_EQ(KaScreen::instance()->size.y, s[1]);

        KaCamera* c = window.windowCamera.get();
        EXPECT_EQ(c->projectionType, 4);
        EXPECT_EQ(c->viewportX, 0);
        EXPECT_EQ(c->viewportY, 0);
        EXPECT_EQ(c->viewportWidth, uint32_t(s[0]));
        EXPECT_EQ(c->viewportHeight, uint32_t(s[1]));
        EXPECT_FLOAT_EQ(c->orthoLeft, -0.5f * s[0]);
        EXPECT_FLOAT_EQ(c->orthoRight, 0.5f * s[0]);
        EXPECT_FLOAT_EQ(c->nearPlane, -2048.0f);
        EXPECT_FLOAT_EQ(c->farPlane, 2048.0f);
        // The top-left corner of the layouts' space is the screen's top-left.
        const KaMatrix4x4 p = c->buildProjectionMatrix();
        // The negative y scale turns the layouts' downward y into the upward y of clip space. At
        // 640 x 480 it is -2/480, so the corner (-320, -240) lands on (-1, 1).
        EXPECT_FLOAT_EQ(p.m[5], -2.0f / s[1]);
        const KaVector3f32 corner = p * KaVector3f32(-0.5f * s[0], -0.5f * s[1], 0);
        EXPECT_NEAR(corner.x, -1.0f, 1e-5);
        EXPECT_NEAR(corner.y, 1.0f, 1e-5);
    }
    // The counter is declared after the window and destroyed before it, so it must leave the
    // signal while both still exist.
    window.windowCamera->onViewportChanged.remove(&viewports, &Counter::hit);
}

TEST(KaMainWindow, EmptySizeKeepsAUsableCamera)
{
    KaMainWindow window;
    window.setSize(KaVector3f32(640, 480, 0));
    const KaMatrix4x4 before = window.windowCamera->buildProjectionMatrix();

    // What a minimised window may report.
    const float empty[][2] = {{0, 0}, {0, 480}, {640, 0}, {-3, -3}, {0.5f, 0.5f}};
    // No case resets the camera, so each one is compared with the 640 x 480 set at the start. Half
    // a pixel counts as empty as well, and the -3 case expects a screen width of 3, the magnitude
    // of what was reported.
    for (const auto& s : empty) {
        SCOPED_TRACE(s[0]);
        window.setSize(KaVector3f32(s[0], s[1], 0));
        KaCamera* c = window.windowCamera.get();
        EXPECT_EQ(c->viewportWidth, 640u);
        EXPECT_EQ(c->viewportHeight, 480u);
        const KaMatrix4x4 p = c->buildProjectionMatrix();
        EXPECT_TRUE(finite(p));
        EXPECT_EQ(p, before);
        // The layout and the screen take the reported size all the same.
        EXPECT_EQ(KaScreen::instance()->size.x, std::fabs(s[0]));
    }
    // A usable size after the empty ones must get through again. Bottom is +300 and top is -300
    // because y grows downwards.
    window.setSize(KaVector3f32(800, 600, 0));
    EXPECT_EQ(window.windowCamera->viewportWidth, 800u);
    EXPECT_FLOAT_EQ(window.windowCamera->orthoBottom, 300.0f);
    EXPECT_FLOAT_EQ(window.windowCamera->orthoTop, -300.0f);
}

TEST(KaMainWindow, NamesAndMoves)
{
    KaMainWindow window;
    // An empty name is refused with false, and the current name stays.
    EXPECT_FALSE(window.setName(""));
    EXPECT_EQ(window.name(), "KaEngine Application");
    EXPECT_TRUE(window.setName("Adventure"));
    EXPECT_EQ(window.name(), "Adventure");

    struct Case
    {
        bool fullscreen;
        bool maximized;
        KaVector2s32 expected;
    };
    const Case cases[] = {
        {false, false, {120, 45}},
        {false, true, {0, 0}},
        {true, false, {0, 0}},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps flags and position from carrying over. The flags go in
        // before onMove(), which ignores the move when either is set and so leaves the initial (0,
        // 0).
        KaMainWindow w;
        w.setFullscreen(c.fullscreen);
        w.setMaximized(c.maximized);
        w.onMove(KaVector2s32(120, 45));
        EXPECT_EQ(w.windowPosition(), c.expected);
    }
}

TEST(KaMainWindow, LayoutDump)
{
    KaMainWindow window;
    window.setSize(KaVector3f32(640, 480, 0));
    KaLayout menu, button, other;
    menu.setName("menu");
    button.setName("button");
    other.setName("other");
    window.addChild(&menu);
    menu.addChild(&button);
    window.addChild(&other);
    other.setVisible(false);

    struct Case
    {
        const char* filter;
        char mode;
        // Entries a case doesn't fill are null, and the loops below skip them.
        const char* present[4];
        const char* absent[3];
    };
    // Mode 0 lists hidden layouts, mode 1 leaves them out and mode 2 lists none. A filter keeps
    // more than the match itself: "menu" still shows its child button, and "button" still shows
    // its parent menu, while other is dropped by both.
    const Case cases[] = {
        {"", 0, {"KaEngine Application\n", " |  menu\n", " |   |  button\n", " |  other\n"}, {}},
        {"", 1, {"KaEngine Application\n", " |  menu\n", " |   |  button\n"}, {" |  other\n"}},
        {"menu", 0, {"KaEngine Application\n", " |  menu\n", " |   |  button\n"}, {" |  other\n"}},
        {"button", 0, {" |  menu\n", " |   |  button\n"}, {" |  other\n"}},
        {"", 2, {}, {"KaEngine Application\n", " |  menu\n", " |  other\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " mode " + char('0' + c.mode));
        testing::internal::CaptureStdout();
        window.dumpLayoutTree(c.filter, c.mode);
        const std::string log = testing::internal::GetCapturedStdout();
        // A position of 0 means the header opens the output, and it is expected in mode 2 as well,
        // where no layout follows.
        EXPECT_EQ(log.find(std::string(80, '=') + "\nZ sorted, indented by parent number\n"), 0u);
        for (const char* p : c.present) {
            if (p) {
                EXPECT_NE(log.find(p), std::string::npos) << p;
            }
        }
        for (const char* a : c.absent) {
            if (a) {
                EXPECT_EQ(log.find(a), std::string::npos) << a;
            }
        }
    }

    testing::internal::CaptureStdout();
    window.dumpLayoutTree("", 0);
    const std::string log = testing::internal::GetCapturedStdout();
    // Nine lines per layout, one parent line for each layout under a layout.
    EXPECT_EQ(countOf(log, " size = "), 4);
    // Of the four layouts only the window has no parent, which leaves three such lines.
    EXPECT_EQ(countOf(log, " parent: "), 3);
    EXPECT_NE(log.find(" |   |   parent: menu\n"), std::string::npos);
    // Field lines carry one bar per level, so this one belongs to a direct child of the window,
    // and other is the only layout hidden.
    EXPECT_NE(log.find(" |   visible: 0\n"), std::string::npos);
    EXPECT_NE(log.find(" |   |   size = 1.000000 1.000000 0.100000\n"), std::string::npos);
    // Sorted by world z: the window, then menu and button, then other.
    EXPECT_LT(log.find("KaEngine Application\n"), log.find(" |  menu\n"));
    EXPECT_LT(log.find(" |   |  button\n"), log.find(" |  other\n"));
    // The child layouts are locals declared after the window, so they are destroyed first and have
    // to be detached before that.
    window.removeChildren();
}

TEST(KaScreen, ColourFromFloats)
{
    KaScreen screen;
    EXPECT_EQ(screen.size, KaVector3f32(0, 0, 0));
    EXPECT_EQ(screen.renderer, nullptr);
    EXPECT_EQ(screen.color, KaColor(0, 0, 0, 255));

    struct Case
    {
        float r, g, b, a;
        KaColor expected;
    };
    // Each component is multiplied by 255, truncated towards zero and cut to 8 bits, with no
    // rounding or clamping: 0.5 gives 127.5 and so 127, while 2 gives 510 and wraps to 254. -0.003
    // gives -0.765, which truncates to 0.
    const Case cases[] = {
        {0, 0, 0, 1, KaColor(0, 0, 0, 255)},
        {1, 0.5f, 0.25f, 0, KaColor(255, 127, 63, 0)},
        {2, 0.999f, 0.004f, 1, KaColor(254, 254, 1, 255)}, // low 8 bits of 510
        {-1, -0.003f, 0, 1, KaColor(1, 0, 0, 255)},        // -255 truncated, then its low bits
    };
    for (const Case& c : cases) {
        screen.setColor(c.r, c.g, c.b, c.a);
        EXPECT_EQ(screen.color, c.expected);
    }
    EXPECT_EQ(KaScreen::instance(), KaScreen::instance());
}
