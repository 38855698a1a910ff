/*
 * Runs KaOpenGLContext, the kaPlatform window functions and KaOpenGLExtensions against real SDL
 * windows and a real OpenGL driver. Most tests follow one path: the fixture creates a hidden
 * window, initialize binds a context to it and shows it, the test inspects the result through GL
 * or the platform layer, and TearDown releases the context before the window. The context is
 * static state shared by the whole process, so a test that left one behind would affect the next.
 * Messages are part of what is checked: stdout is captured around single calls and compared with
 * the expected text.
 */
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/KaGLContext.h"
#include "platform/KaPlatformGL.h"

namespace {

// Flattens the fifteen differently typed function pointers into one list, so that a test can check
// them in a loop. A pointer added to the struct goes unchecked until it is listed here too.
std::vector<void*> entryPoints(const KaOpenGLExtensions& e)
{
    return {reinterpret_cast<void*>(e.glIsRenderbufferEXT),
            reinterpret_cast<void*>(e.glBindRenderbufferEXT),
            reinterpret_cast<void*>(e.glDeleteRenderbuffersEXT),
            reinterpret_cast<void*>(e.glGenRenderbuffersEXT),
            reinterpret_cast<void*>(e.glRenderbufferStorageEXT),
            reinterpret_cast<void*>(e.glGetRenderbufferParameterivEXT),
            reinterpret_cast<void*>(e.glIsFramebufferEXT),
            reinterpret_cast<void*>(e.glBindFramebufferEXT),
            reinterpret_cast<void*>(e.glDeleteFramebuffersEXT),
            reinterpret_cast<void*>(e.glGenFramebuffersEXT),
            reinterpret_cast<void*>(e.glCheckFramebufferStatusEXT),
            reinterpret_cast<void*>(e.glFramebufferTexture2DEXT),
            reinterpret_cast<void*>(e.glFramebufferRenderbufferEXT),
            reinterpret_cast<void*>(e.glGetFramebufferAttachmentParameterivEXT),
            reinterpret_cast<void*>(e.glGenerateMipmapEXT)};
}

// Searched for byte for byte, spelling and newline included, so this text and the message printed
// by initialize have to change together.
const char* kPixelFormatLine = "[KaOpenGLContext::initialize(void* handle)] Unsoported pixel format.\n";
const char* kContextLine = "[KaOpenGLContext::initialize(void* handle)] Unable to create the context.\n";

class KaGLContextTest : public ::testing::Test
{
protected:
    // The context goes first because it was made for the window. The result of destroy is ignored:
    // it is false when the test has already destroyed the context or never had one.
    void TearDown() override
    {
        KaOpenGLContext::destroy();
        kaPlatformDestroyWindow(window);
    }

    // A hidden 640x480 window with a current context.
    void openContext()
    {
        window = kaPlatformCreateGLWindow("KaGLContextTest", -1, -1, 640, 480, 0);
        ASSERT_NE(window, nullptr) << kaPlatformGLLastError();
        // Checked before initialize, so that a window found shown afterwards must have been shown
        // by initialize.
        ASSERT_FALSE(kaPlatformIsWindowShown(window));
        ASSERT_TRUE(KaOpenGLContext::initialize(window));
    }

    // Null until a test creates its window. TearDown destroys whatever is stored here, so a test
    // must not destroy that window itself.
    KaPlatformWindow* window = nullptr;
};

TEST_F(KaGLContextTest, InitializeMakesTheContextCurrentAndShowsTheWindow)
{
    openContext();
    EXPECT_EQ(KaOpenGLContext::windowHandle(), window);
    // Fatal, because the comparison on the next line would also hold if both sides were null.
    ASSERT_NE(KaOpenGLContext::renderingContext(), nullptr);
    EXPECT_EQ(kaPlatformCurrentGLContext(), KaOpenGLContext::renderingContext());
    EXPECT_TRUE(kaPlatformIsWindowShown(window));
    // glGetString gives null when no context is current, so this has to hold before the queries
    // below mean anything.
    ASSERT_NE(glGetString(GL_VERSION), nullptr);

    // The framebuffer asked for: 8-bit RGBA with depth and stencil (a driver
    // may give fewer depth bits than the 24 asked). Double buffering is not
    // checked: offscreen surfaces have a single buffer.
    GLint bits[6] = {};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[4]);
    glGetIntegerv(GL_STENCIL_BITS, &bits[5]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_GE(bits[4], 16);
    EXPECT_EQ(bits[5], 8);

    // Vertical synchronisation off.
    EXPECT_TRUE(KaOpenGLContext::hasSwapControl());
    // An interval of 0 lets a swap go ahead without waiting for the vertical retrace.
    EXPECT_EQ(kaPlatformSwapInterval(), 0);
}

TEST_F(KaGLContextTest, SwapAndDestroyActOnTheKeptContextOnce)
{
    openContext();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(KaOpenGLContext::swapBuffers());
    // Only this first call finds a context and returns true. It also clears the kept pointer,
    // which is why the later calls, including the one in TearDown, have nothing to act on.
    EXPECT_TRUE(KaOpenGLContext::destroy());
    EXPECT_EQ(KaOpenGLContext::renderingContext(), nullptr);
    // Nothing left to delete or present.
    EXPECT_FALSE(KaOpenGLContext::destroy());
    EXPECT_FALSE(KaOpenGLContext::swapBuffers());
    EXPECT_FALSE(KaOpenGLContext::hasSwapControl());
}

TEST_F(KaGLContextTest, NoWindowIsReportedAndLeavesNoContext)
{
    ::testing::internal::CaptureStdout();
    // Only the call itself runs under capture. The assertions come after it, so their own output
    // cannot end up in the log being searched.
    const bool ok = KaOpenGLContext::initialize(nullptr);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(KaOpenGLContext::renderingContext(), nullptr);
    EXPECT_NE(log.find(kContextLine), std::string::npos) << log;
    EXPECT_FALSE(KaOpenGLContext::swapBuffers());
    EXPECT_FALSE(KaOpenGLContext::destroy());
}

TEST_F(KaGLContextTest, WindowWithoutOpenGLIsReportedAndLeavesNoContext)
{
    // Video has to be initialised before SDL_CreateWindow. The window is made through SDL directly
    // because the platform function would create one with OpenGL support.
    ASSERT_TRUE(kaPlatformVideoInit());
    SDL_Window* sdlPlain = SDL_CreateWindow("plain", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdlPlain, nullptr) << SDL_GetError();
    KaPlatformWindow* plain = reinterpret_cast<KaPlatformWindow*>(sdlPlain);
    // Confirms the premise: if this window had OpenGL support, the failure expected below would
    // prove nothing.
    ASSERT_FALSE(kaPlatformIsGLWindow(plain));

    ::testing::internal::CaptureStdout();
    const bool ok = KaOpenGLContext::initialize(plain);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(KaOpenGLContext::renderingContext(), nullptr);
    EXPECT_EQ(kaPlatformCurrentGLContext(), nullptr);
    const size_t format = log.find(kPixelFormatLine);
    const size_t context = log.find(kContextLine);
    ASSERT_NE(format, std::string::npos) << log;
    ASSERT_NE(context, std::string::npos) << log;
    // Both messages appear, pixel format first: the first failure does not end initialize before
    // the context error is reported as well.
    EXPECT_LT(format, context);
    // The window was not shown for a context that does not exist.
    EXPECT_FALSE(kaPlatformIsWindowShown(plain));
    // This window is not stored in the fixture, so the test destroys it itself, and does so before
    // video shuts down.
    SDL_DestroyWindow(sdlPlain);
    kaPlatformVideoQuit();
}

TEST_F(KaGLContextTest, PlatformWindowSizeTitleAndVisibility)
{
    // The shown flag is the opposite of the 0 passed in openContext, so the two together cover
    // both starting states. No context is initialised here.
    window = kaPlatformCreateGLWindow("first", -1, -1, 320, 200, kaWindowShown);
    ASSERT_NE(window, nullptr) << kaPlatformGLLastError();
    EXPECT_TRUE(kaPlatformIsGLWindow(window));
    EXPECT_TRUE(kaPlatformIsWindowShown(window));
    // SDL uses 0 as the id that means no window.
    EXPECT_NE(kaPlatformWindowId(window), 0u);
    int w = 0, h = 0;
    kaPlatformWindowSize(window, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    kaPlatformSetWindowTitle(window, "second");
    // Read back through SDL rather than the platform layer, so the setter is checked
    // independently.
    EXPECT_STREQ(SDL_GetWindowTitle(reinterpret_cast<SDL_Window*>(window)), "second");
    kaPlatformHideWindow(window);
    EXPECT_FALSE(kaPlatformIsWindowShown(window));
    // An empty size is refused, not handed to SDL.
    EXPECT_EQ(kaPlatformCreateGLWindow("empty", 0, 0, 0, 480, 0), nullptr);
}

// Needs neither window nor context, since listHas is static and works on strings alone. The match
// is case sensitive, and a null or empty list contains nothing.
TEST(KaOpenGLExtensionsTest, ExtensionNameIsFoundAsSubstring)
{
    struct Case
    {
        const char* list;
        bool found;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"GL_EXT_framebuffer_object", true},
        {"GL_ARB_multitexture GL_EXT_framebuffer_object GL_EXT_bgra", true},
        // Only the start of a longer name: still present.
        {"GL_EXT_framebuffer_object_extended", true},
        {"GL_ARB_framebuffer_object GL_EXT_framebuffer_blit", false},
        {"gl_ext_framebuffer_object", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KaOpenGLExtensions::listHas(c.list, "GL_EXT_framebuffer_object"), c.found)
            << (c.list ? c.list : "(null)");
}

TEST_F(KaGLContextTest, MissingExtensionIsLoggedAndLeavesEntryPointsNull)
{
    openContext();
    // The cast gives both elements the type const char*; a bare nullptr beside a string literal
    // would leave the list without a single deducible type.
    for (const char* list : {static_cast<const char*>(nullptr), "GL_ARB_framebuffer_object"}) {
        KaOpenGLExtensions extensions;
        ::testing::internal::CaptureStdout();
        extensions.loadFrom(list);
        const std::string log = ::testing::internal::GetCapturedStdout();
        // Compared as a whole, so a second line or any extra output fails the test too.
        EXPECT_EQ(log, "[KaExtensions::LoadExtensions] GL_EXT_framebuffer_object failed.\n");
        for (void* p : entryPoints(extensions))
            EXPECT_EQ(p, nullptr);
    }
}

TEST_F(KaGLContextTest, LoadedEntryPointsWork)
{
    openContext();
    KaOpenGLExtensions extensions;
    // Null before loading, so the non-null pointers further down can only come from
    // LoadExtensions.
    for (void* p : entryPoints(extensions))
        EXPECT_EQ(p, nullptr);
    ::testing::internal::CaptureStdout();
    extensions.LoadExtensions();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "[KaExtensions::LoadExtensions] GL_EXT_framebuffer_object loaded.\n");
    for (void* p : entryPoints(extensions))
        EXPECT_NE(p, nullptr);

    // A framebuffer object with a colour renderbuffer, through the pointers.
    GLuint fbo = 0, rb = 0;
    extensions.glGenFramebuffersEXT(1, &fbo);
    extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    // A generated name becomes a framebuffer object only once it is bound, so this check has to
    // follow the bind.
    EXPECT_EQ(extensions.glIsFramebufferEXT(fbo), GL_TRUE);
    extensions.glGenRenderbuffersEXT(1, &rb);
    extensions.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
    // Storage must exist before the completeness check, as an attachment without storage leaves
    // the framebuffer incomplete.
    extensions.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 4, 4);
    extensions.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                            GL_RENDERBUFFER_EXT, rb);
    EXPECT_EQ(extensions.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
              GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Pixel (1, 1) lies inside the 4x4 storage. With the framebuffer still bound, the read returns
    // the red just cleared into the renderbuffer: 255 in red, 0 in green.
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    extensions.glDeleteRenderbuffersEXT(1, &rb);
    extensions.glDeleteFramebuffersEXT(1, &fbo);
    // The variable still holds the old number, but after deletion that number no longer names a
    // framebuffer.
    EXPECT_EQ(extensions.glIsFramebufferEXT(fbo), GL_FALSE);
    // GL keeps an error flag until it is read, so one check here covers the calls made above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
