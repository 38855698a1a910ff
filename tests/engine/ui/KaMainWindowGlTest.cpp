// The main window with a real native window and OpenGL context: start-up and
// its failures, drawing the layout tree, and events injected into the
// windowing system's queue so that they take the player's road through the
// pump.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/KaGLContext.h"
#include "ui/KaInputMgr.h"
#include "platform/KaKeyTable.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "render/KaRenderer.h"
#include "ui/KaScreen.h"

namespace {

// A layout that fills its rectangle with one colour.
class QuadLayout : public KaLayout
{
public:
    // The colour is fixed for the layout's life in these tests, so a pixel read back tells which
    // layout was drawn there.
    explicit QuadLayout(KaColor c) : colour(c) {}

    // Draws the quad about the origin, from minus half to plus half the size, and lets the world
    // matrix move it into place on top of the matrix that is already current.
    void draw() override
    {
        // Both flags are needed: the second one also covers a hidden ancestor, as when red is
        // hidden and blue inside it is not.
        if (!visible() || !worldVisible())
            return;
        // Counted after the visibility test, so draws tells how often the quad was really drawn
        // and not how often draw() was called.
        ++draws;
        const KaMatrix4x4 world = worldTransformationMatrix();
        const KaVector3f32 s = size();
        glPushMatrix();
        glMultMatrixf(world.m);
        glColor4ub(colour.r, colour.g, colour.b, colour.a);
        glBegin(GL_QUADS);
        glVertex3f(-s.x / 2, -s.y / 2, 0);
        glVertex3f(s.x / 2, -s.y / 2, 0);
        glVertex3f(s.x / 2, s.y / 2, 0);
        glVertex3f(-s.x / 2, s.y / 2, 0);
        glEnd();
        glPopMatrix();
        // The children come last, so that they cover their parent, and after the pop, because they
        // apply world matrices of their own.
        KaLayout::draw();
    }

    KaColor colour;
    int draws = 0;
};

// A layout that draws a horizontal line across its width through the
// renderer's model-view stack, as the engine's drawables do.
class LineLayout : public KaLayout
{
public:
    // Like QuadLayout::draw, but the transformation goes through KaRenderer, so that the test can
    // check its stack afterwards.
    void draw() override
    {
        if (!visible() || !worldVisible())
            return;
        KaRenderer* renderer = KaRenderer::instance();
        renderer->pushMatrix();
        renderer->multiplyMatrix(worldTransformationMatrix());
        // After the multiplication the top of the stack holds the complete transformation. It is
        // loaded before drawing, as the line's ends are given in the layout's own coordinates.
        renderer->loadMatrix(renderer->currentMatrix().m);
        renderer->setCurrentColor(KaColor(255, 255, 0, 255));
        // The line is centred on the origin: a width of 200 runs from -100 to 100.
        const float half = xSize() / 2;
        renderer->drawLine(KaVector3f32(-half, 0, 0), KaVector3f32(half, 0, 0));
        // Balances the push above. Without it the stack would grow with each draw, and the depth
        // check after the frame would fail.
        renderer->popMatrix();
        KaLayout::draw();
    }
};

// Pixel of the back buffer, origin bottom-left.
KaColor pixelAt(int x, int y)
{
    // Starts black, so a read that fails doesn't return garbage.
    unsigned char p[4] = {0, 0, 0, 0};
    // Reads the back buffer, so it has to be called after rendering and before the buffers are
    // swapped; a swap leaves the back buffer's content undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // The alpha read is dropped and 255 put in, so comparisons depend on red, green and blue
    // alone.
    return KaColor(p[0], p[1], p[2], 255);
}

// Opens the main window (640 x 480, windowed unless asked) with its input
// manager. A window left by an earlier test of the same run goes first.
KaMainWindow* openWindow(int w = 640, int h = 480, bool fullscreen = false)
{
    KaMainWindow* window = KaMainWindow::instance();
    if (window->nativeHandle()) {
        // The context belongs to the window, so it is destroyed first.
        KaOpenGLContext::destroy();
        window->destroyWindow();
    }
    // The mode and the size have to be set before startUp, which creates the window from them.
    window->setFullscreen(fullscreen);
    window->setSize(KaVector3f32(float(w), float(h), 0));
    // The caller gets null on failure and has to check it before using the window.
    if (KaMainWindow::startUp() != 0)
        return nullptr;
    // The renderer needs a current OpenGL context, which exists only once startUp has succeeded.
    KaRenderer::instance()->init();
    // Asking for the instance makes sure that the input manager exists before the first events are
    // pumped.
    KaInputMgr::instance();
    window->pumpMessages(); // what creation queued
    return window;
}

// SDL events name their window by a number, which the injected ones must carry, since the pump
// leaves out input meant for another window.
Uint32 windowIdOf(KaMainWindow* window)
{
    return SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window->nativeHandle()));
}

// The two numbers are the event's data; for a size change they are the new width and height. SDL
// copies the event into its queue, so a local one is enough.
void pushWindowEvent(KaMainWindow* window, Uint8 what, int a = 0, int b = 0)
{
    SDL_Event e;
    // Cleared first, so the fields not set below are zero and not random.
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowIdOf(window);
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
}

// Takes a window number instead of the window, so that a test can also send a motion for a window
// that isn't this one.
void pushMotion(Uint32 windowId, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// The position is in window pixels from the top-left, as SDL reports it; the input manager turns
// it over.
void pushButton(KaMainWindow* window, bool down, Uint8 button, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowIdOf(window);
    e.button.button = button;
    // SDL tells a press by the type and again by the state, so both are set to agree.
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The modifiers let a test inject Alt combinations, and repeat marks a key that is being held
// down.
void pushKey(KaMainWindow* window, bool down, SDL_Keycode key, Uint16 mod = 0, bool repeat = false)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowIdOf(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Handlers that count their calls. Returning false lets a signal carry on; returning true marks
// the event as taken. It is connected by address, so a test has to remove it from each signal
// before it goes out of scope.
struct Recorder
{
    std::vector<unsigned int> virtualKeys;
    std::vector<int> keyUps;
    int prioritisedDowns = 0, leftDowns = 0, leftUps = 0, moves = 0, prioritisedMoves = 0;
    int activations = 0, before = 0, after = 0;
    // What press() returns: a test sets it to have the prioritised handler take a press away from
    // the plain left-button signal.
    bool consume = false;

    bool keyDown(unsigned int vk)
    {
        // Keeps the codes and not just a count, so that a wrong code and a repeated one can both
        // be seen.
        virtualKeys.push_back(vk);
        return false;
    }
    bool keyUp(KaKey& k)
    {
        keyUps.push_back(k);
        return false;
    }
    bool press(unsigned int)
    {
        ++prioritisedDowns;
        return consume;
    }
    bool leftDown()
    {
        ++leftDowns;
        return false;
    }
    bool leftUp()
    {
        ++leftUps;
        return false;
    }
    bool move()
    {
        ++moves;
        return false;
    }
    // Takes the event each time, to show that moves reach the plain signal even so.
    bool prioritisedMove(unsigned int)
    {
        ++prioritisedMoves;
        return true;
    }
    bool activation()
    {
        ++activations;
        return false;
    }
    bool beforeDraw()
    {
        ++before;
        return false;
    }
    bool afterDraw()
    {
        ++after;
        return false;
    }
};

// Environment variables changed by a test, put back afterwards.
class EnvGuard
{
public:
    // Saves the present value before changing it. A null value removes the variable, which is not
    // the same as setting it to an empty text.
    void set(const char* name, const char* value)
    {
        remember(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Runs also when an ASSERT leaves the test early, so later tests find the environment as it
    // was.
    ~EnvGuard()
    {
        for (const auto& s : saved) {
            if (s.had)
                setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                unsetenv(s.name.c_str());
        }
    }

private:
    struct Saved
    {
        std::string name, value;
        // Tells a variable that was not set from one that was empty, since both are saved with an
        // empty value.
        bool had;
    };
    void remember(const char* name)
    {
        const char* v = std::getenv(name);
        // The text is copied into a string at once, because the pointer from getenv may become
        // invalid when the variable is changed.
        saved.push_back(Saved{name, v ? v : "", v != nullptr});
    }
    std::vector<Saved> saved;
};

} // namespace

// The first of three failures of startUp, each at a later step: no video driver, no window, no
// context. In each case it has to return 1 and leave neither a window nor a context.
TEST(KaMainWindowGl, StartUpFailsCleanlyWithoutAVideoDriver)
{
    EnvGuard env;
    // SDL fails to start its video part when it is told to use a driver it doesn't have.
    env.set("SDL_VIDEODRIVER", "ka-no-such-driver");
    // No screen for a message box either: the run must not wait on one.
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    KaMainWindow* window = KaMainWindow::instance();
    window->setFullscreen(false);
    // The size is valid, so that the missing driver is the only reason to fail.
    window->setSize(KaVector3f32(640, 480, 0));

    testing::internal::CaptureStdout();
    const int code = KaMainWindow::startUp();
    // The capture ends before the checks, so their own messages aren't swallowed.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(log.find("[KaMainWindow::create(const KaString& name)] Failed To Register The Window Class.\n"),
              std::string::npos);
    EXPECT_NE(log.find("[KaMainWindow::showMessage] KaEngine: "), std::string::npos);
    EXPECT_EQ(window->nativeHandle(), nullptr);
    EXPECT_FALSE(window->isCreated());
    EXPECT_EQ(KaOpenGLContext::renderingContext(), nullptr);
}

TEST(KaMainWindowGl, PixelsPerInchAreTheDisplaysVerticalOnesElse96)
{
    {
        // The guard has a block of its own, so the real driver is back before the second half of
        // the test asks for the display.
        EnvGuard env;
        env.set("SDL_VIDEODRIVER", "ka-no-such-driver");
        EXPECT_EQ(KaMainWindow::pixelsPerInch(), 96.0f);
    }
    const float ppi = KaMainWindow::pixelsPerInch();
    float vertical = 0.0f;
    // The expected value comes from SDL directly. Some displays, such as off-screen ones, may not
    // report a density, and then 96 must come back here too.
    const bool known = SDL_GetDisplayDPI(0, nullptr, nullptr, &vertical) == 0 && vertical > 0.0f;
    EXPECT_EQ(ppi, known ? vertical : 96.0f);
}

TEST(KaMainWindowGl, StartUpFailsCleanlyWithoutAWindowSize)
{
    KaMainWindow* window = KaMainWindow::instance();
    window->setFullscreen(false);
    // The driver works this time, but a window of 0 x 0 can't be created, so startUp gets past the
    // first step and fails at the second.
    window->setSize(KaVector3f32(0, 0, 0));

    testing::internal::CaptureStdout();
    const int code = KaMainWindow::startUp();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(log.find("[KaMainWindow::create(const KaString& name)] Window Creation Error.\n"),
              std::string::npos);
    EXPECT_NE(log.find("[KaMainWindow::startUp] The main window could not be created.\n"), std::string::npos);
    EXPECT_EQ(window->nativeHandle(), nullptr);
    EXPECT_EQ(KaOpenGLContext::renderingContext(), nullptr);
}

TEST(KaMainWindowGl, StartUpFailsCleanlyWithoutAContext)
{
    // OpenGL attributes can only be set once the video part runs. SDL counts its users, so this
    // start is matched by the SDL_QuitSubSystem at the end, whatever startUp does in between.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // No driver makes an OpenGL 99 context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 99);
    KaMainWindow* window = KaMainWindow::instance();
    window->setFullscreen(false);
    window->setSize(KaVector3f32(640, 480, 0));

    testing::internal::CaptureStdout();
    const int code = KaMainWindow::startUp();
    const std::string log = testing::internal::GetCapturedStdout();
    // Put back before the checks; otherwise the tests that follow would ask for the impossible
    // version as well.
    SDL_GL_ResetAttributes();
    EXPECT_EQ(code, 1);
    EXPECT_NE(log.find("[KaMainWindow::startUp] No OpenGL context could be made current on the main window.\n"),
              std::string::npos);
    EXPECT_NE(log.find("[KaMainWindow::showMessage] KaEngine: "), std::string::npos);
    // Nothing is left to go on with.
    EXPECT_EQ(window->nativeHandle(), nullptr);
    EXPECT_FALSE(window->isCreated());
    EXPECT_EQ(KaOpenGLContext::renderingContext(), nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(KaMainWindowGl, OpensAt640x480AndDrawsItsLayoutTree)
{
    KaMainWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isCreated());
    int w = 0, h = 0;
    // SDL is asked too, so that the real window and the layout's idea of its size are checked
    // separately.
    SDL_GetWindowSize(reinterpret_cast<SDL_Window*>(window->nativeHandle()), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(window->size().x, 640.0f);
    EXPECT_EQ(window->size().y, 480.0f);
    EXPECT_EQ(KaScreen::instance()->size.y, 480.0f);
    EXPECT_FALSE(window->quitRequested);

    // Seen from the bottom-left, red covers x 0 to 100 and y 380 to 480, green x 580 to 640 and y
    // 0 to 40, and blue, in the middle of red, x 40 to 60 and y 420 to 440.
    QuadLayout red(KaColor(255, 0, 0, 255));
    red.setSize(KaVector3f32(100, 100, 0));
    red.setAnchor(KaVector3f32(0, 0, 0));
    red.setPosition(KaVector3f32(0, 0, 0)); // top-left corner
    QuadLayout green(KaColor(0, 255, 0, 255));
    green.setSize(KaVector3f32(60, 40, 0));
    green.setAnchor(KaVector3f32(1, 1, 0));
    green.setPosition(KaVector3f32(1, 1, 0)); // bottom-right corner
    QuadLayout blue(KaColor(0, 0, 255, 255)); // inside red, drawn after it
    blue.setSize(KaVector3f32(20, 20, 0));
    window->addChild(&red);
    window->addChild(&green);
    red.addChild(&blue);

    Recorder rec;
    window->onBeforeDraw.add(&rec, &Recorder::beforeDraw);
    window->onAfterDraw.add(&rec, &Recorder::afterDraw);

    KaRenderer* renderer = KaRenderer::instance();
    // The renderer is reset before each frame in these tests, so the frame starts from a known
    // matrix state.
    renderer->reset();
    window->render();
    // Waits until the drawing is complete before pixels are read.
    glFinish();

    EXPECT_EQ(rec.before, 1);
    EXPECT_EQ(rec.after, 1);
    EXPECT_EQ(red.draws, 1);
    EXPECT_EQ(green.draws, 1);
    EXPECT_EQ(blue.draws, 1);
    // The frame must not leave its camera set as the current one.
    EXPECT_TRUE(KaCamera::current().isNull());
    EXPECT_EQ(renderer->currentColor(), KaColor(255, 255, 255, 255));

    struct Probe
    {
        const char* what;
        int x, y; // bottom-up
        KaColor expected;
    };
    // The points lie a few pixels inside or outside an edge, so rounding at the border doesn't
    // matter. Reading 110 right of red's edge at 100, or 575 left of green's at 580, would show a
    // quad that is too wide or misplaced.
    const Probe probes[] = {
        {"top-left", 5, 474, KaColor(255, 0, 0, 255)},
        {"red's centre holds blue", 50, 430, KaColor(0, 0, 255, 255)},
        {"red's inner edge", 95, 385, KaColor(255, 0, 0, 255)},
        {"right of red", 110, 474, KaColor(0, 0, 0, 255)},
        {"bottom-right", 634, 5, KaColor(0, 255, 0, 255)},
        {"left of green", 575, 5, KaColor(0, 0, 0, 255)},
        {"centre", 320, 240, KaColor(0, 0, 0, 255)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(pixelAt(p.x, p.y), p.expected);
    }

    // Hidden layouts are not drawn.
    red.setVisible(false);
    renderer->reset();
    window->render();
    glFinish();
    EXPECT_EQ(pixelAt(5, 474), KaColor(0, 0, 0, 255));
    // Green was drawn again while blue, whose parent is hidden, stayed at one draw.
    EXPECT_EQ(green.draws, 2);
    EXPECT_EQ(blue.draws, 1);
    // The swap comes after the last read of the back buffer.
    EXPECT_TRUE(KaOpenGLContext::swapBuffers());

    window->onBeforeDraw.remove(&rec, &Recorder::beforeDraw);
    window->onAfterDraw.remove(&rec, &Recorder::afterDraw);
    // The three layouts are on the stack while the window outlives the test, so they are taken out
    // before they go.
    window->removeChildren();
}

TEST(KaMainWindowGl, FrameClearsToTheScreenColourAndDrawsALineThroughTheRenderer)
{
    // Opened by hand and not with openWindow, because the text logged by the renderer's init has
    // to be captured.
    KaMainWindow* window = KaMainWindow::instance();
    window->setFullscreen(false);
    window->setSize(KaVector3f32(640, 480, 0));
    testing::internal::CaptureStdout();
    const int code = KaMainWindow::startUp();
    KaRenderer* renderer = KaRenderer::instance();
    // Skipped on failure, as init needs a context; the ASSERT below then reports the log.
    if (code == 0)
        renderer->init();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << log;
    for (const char* line : {"[KaRenderer::init] Vendor : ", "[KaRenderer::init] Renderer : ",
                             "[KaRenderer::init] Version : ", "[KaRenderer::init] Sentil buffer bits : ",
                             "[KaRenderer::init] Depth buffer bits : ", "[KaRenderer::init] Extensions : "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    window->pumpMessages();

    KaScreen::instance()->setColor(0.2f, 0.4f, 0.6f, 1.0f);
    const KaColor screen = KaScreen::instance()->color;
    // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153. The pixel counts below rest on this exact
    // colour, so the test stops if it differs.
    ASSERT_EQ(screen, KaColor(51, 102, 153, 255));
    renderer->setClearColor(screen);

    // 200 pixels wide, a quarter of the height below the top.
    LineLayout line;
    line.setSize(KaVector3f32(200, 1, 0));
    line.setPosition(KaVector3f32(0.5f, 0.25f, 0));
    window->addChild(&line);
    renderer->reset();
    window->render();
    glFinish();
    // The pixels are already in the back buffer, so the layout can be taken out before they are
    // read.
    window->removeChild(&line);

    // The pushes were balanced and the frame ends on an identity top.
    EXPECT_EQ(renderer->matrixStack(1).depth(), 1u);
    EXPECT_EQ(renderer->currentMatrix(), KaMatrix4x4());

    std::vector<unsigned char> pixels(size_t(640) * 480 * 4);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, which the index computed in the loop relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Layout y -120 from the centre: row 119.5 below the top edge's
    // 239.5, i.e. row 359 from the bottom.
    const int row = 359;
    int lineOnRow = 0, lineElsewhere = 0, other = 0;
    // Sorts the whole picture into line colour on the right row, line colour elsewhere and
    // anything that is neither line nor background. A shifted, doubled or smoothed line would show
    // up in one of the last two counts.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = &pixels[(size_t(y) * 640 + x) * 4];
            const KaColor c(p[0], p[1], p[2], 255);
            if (c == KaColor(255, 255, 0, 255))
                ++(y == row ? lineOnRow : lineElsewhere);
            else if (!(c == screen))
                ++other;
        }
    }
    EXPECT_EQ(pixelAt(320, row), KaColor(255, 255, 0, 255));
    EXPECT_EQ(pixelAt(320, row + 1), screen);
    // Column 100 lies on the line's row but left of its start at 220.
    EXPECT_EQ(pixelAt(100, row), screen);
    EXPECT_EQ(lineOnRow, 200);
    EXPECT_EQ(lineElsewhere, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Follows events from SDL's queue through pumpMessages to the input manager's signals, and checks
// the positions and button states it keeps.
TEST(KaMainWindowGl, InjectedMouseEventsReachTheInputManager)
{
    KaMainWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    KaInputMgr* input = KaInputMgr::instance();
    Recorder rec;
    // This handler gets a priority, so it is asked before the plain left-button signal and can
    // take the press.
    input->onButtonDownSignal().add(&rec, &Recorder::press, 10.0f);
    input->onLeftButtonDownSignal().add(&rec, &Recorder::leftDown);
    input->onLeftButtonUpSignal().add(&rec, &Recorder::leftUp);
    input->onMoveSignal().add(&rec, &Recorder::move);
    input->onMovePrioritySignal().add(&rec, &Recorder::prioritisedMove);

    // Moves: window pixels from the top-left become engine pixels from the
    // bottom-left; a consuming prioritised handler does not stop them.
    pushMotion(windowIdOf(window), 100, 50);
    window->pumpMessages();
    // The height is 480, so a y of 50 from the top becomes 480 - 50 = 430 from the bottom;
    // rawPosition keeps the 50.
    EXPECT_EQ(input->position(0), KaVector2s32(100, 430));
    EXPECT_EQ(input->rawPosition(0), KaVector2s32(100, 50));
    EXPECT_EQ(rec.moves, 1);
    EXPECT_EQ(rec.prioritisedMoves, 1);

    // A captured pointer left of and above the window.
    pushMotion(windowIdOf(window), -5, -7);
    window->pumpMessages();
    // Positions outside the window are not clamped: 480 - (-7) = 487.
    EXPECT_EQ(input->position(0), KaVector2s32(-5, 487));
    EXPECT_EQ(input->rawPosition(0), KaVector2s32(-5, -7));
    EXPECT_EQ(rec.moves, 2);
    // Back to a known place, so that the next check can tell whether the foreign motion was
    // ignored.
    pushMotion(windowIdOf(window), 100, 50);
    window->pumpMessages();

    // Another window's events are not this window's.
    pushMotion(windowIdOf(window) + 1000, 300, 300);
    window->pumpMessages();
    EXPECT_EQ(input->position(0), KaVector2s32(100, 430));

    // A press taken by a prioritised handler does not reach the plain
    // left-button signal.
    rec.consume = true;
    pushButton(window, true, SDL_BUTTON_LEFT, 120, 60);
    window->pumpMessages();
    // The button counts as down even though the handler took the press: taking it stops the
    // signal, not the state.
    EXPECT_TRUE(input->isButtonDown(0));
    // The press carries a position of its own, which is stored without a motion event: 480 - 60 =
    // 420.
    EXPECT_EQ(input->position(0), KaVector2s32(120, 420));
    EXPECT_EQ(rec.prioritisedDowns, 1);
    EXPECT_EQ(rec.leftDowns, 0);
    pushButton(window, false, SDL_BUTTON_LEFT, 120, 60);
    window->pumpMessages();
    EXPECT_FALSE(input->isButtonDown(0));
    // The release is reported although its press never reached the plain signal.
    EXPECT_EQ(rec.leftUps, 1);

    // Not taken: it does.
    rec.consume = false;
    pushButton(window, true, SDL_BUTTON_LEFT, 10, 10);
    window->pumpMessages();
    EXPECT_EQ(rec.prioritisedDowns, 2);
    EXPECT_EQ(rec.leftDowns, 1);
    // Released again, so the input manager, which outlives the test, doesn't keep a pressed
    // button.
    pushButton(window, false, SDL_BUTTON_LEFT, 10, 10);
    window->pumpMessages();

    // The right button reports nothing to the input manager.
    pushButton(window, true, SDL_BUTTON_RIGHT, 400, 400);
    pushButton(window, false, SDL_BUTTON_RIGHT, 400, 400);
    window->pumpMessages();
    EXPECT_EQ(rec.prioritisedDowns, 2);
    // Still the place of the last left click, 480 - 10 = 470: the right button doesn't even move
    // the position.
    EXPECT_EQ(input->position(0), KaVector2s32(10, 470));

    input->onButtonDownSignal().remove(&rec, &Recorder::press);
    input->onLeftButtonDownSignal().remove(&rec, &Recorder::leftDown);
    input->onLeftButtonUpSignal().remove(&rec, &Recorder::leftUp);
    input->onMoveSignal().remove(&rec, &Recorder::move);
    input->onMovePrioritySignal().remove(&rec, &Recorder::prioritisedMove);
}

// Sends each key as press, repeat and release, and compares the raw signal, which carries virtual
// key codes, with the key states, which exist for some keys only.
TEST(KaMainWindowGl, InjectedKeysReachKeyStatesAndTheRawSignal)
{
    KaMainWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    KaInputMgr* input = KaInputMgr::instance();
    Recorder rec;
    input->onKeyDownSignal().add(&rec, &Recorder::keyDown);
    input->onKeyUpSignal.add(&rec, &Recorder::keyUp);

    struct Case
    {
        SDL_Keycode key;
        unsigned int virtualKey;
        // Keys without a state, such as b or Tab, still reach the raw signal. Return and the
        // keypad's Enter share both the virtual key and the state.
        int code; // -1: no key state
    };
    const Case cases[] = {
        {SDLK_a, 0x41, KaKeyA},
        {SDLK_s, 0x53, KaKeyS},
        {SDLK_w, 0x57, KaKeyW},
        {SDLK_z, 0x5A, KaKeyZ},
        {SDLK_RETURN, 0x0D, KaKeyReturn},
        {SDLK_KP_ENTER, 0x0D, KaKeyReturn},
        {SDLK_SPACE, 0x20, KaKeySpace},
        {SDLK_UP, 0x26, KaKeyUp},
        {SDLK_DOWN, 0x28, KaKeyDown},
        {SDLK_LEFT, 0x25, KaKeyLeft},
        {SDLK_RIGHT, 0x27, KaKeyRight},
        {SDLK_KP_DIVIDE, 0x6F, KaKeyDivide},
        {SDLK_F1, 0x70, KaKeyF1},
        {SDLK_NUMLOCKCLEAR, 0x90, KaKeyNumLock},
        {SDLK_ESCAPE, 0x1B, KaKeyEscape},
        {SDLK_b, 0x42, -1},
        {SDLK_7, 0x37, -1},
        {SDLK_F12, 0x7B, -1},
        {SDLK_KP_3, 0x63, -1},
        {SDLK_TAB, 0x09, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        // The translation is checked alone first, so a failure tells whether the table or the pump
        // is at fault.
        EXPECT_EQ(kaPlatformVirtualKey(c.key), c.virtualKey);
        rec.virtualKeys.clear();
        rec.keyUps.clear();

        pushKey(window, true, c.key);
        window->pumpMessages();
        EXPECT_EQ(rec.virtualKeys, std::vector<unsigned int>{c.virtualKey});
        if (c.code >= 0) {
            EXPECT_TRUE(input->keyState(c.code));
        }
        // Escape is the one key in the table that sets two states.
        if (c.code == KaKeyEscape) {
            EXPECT_TRUE(input->keyState(KaKeyEscapeB));
        }

        // Held down: the raw signal repeats, the state does not change.
        pushKey(window, true, c.key, 0, true);
        window->pumpMessages();
        // Two entries: the first press and the repeat.
        EXPECT_EQ(rec.virtualKeys.size(), 2u);
        EXPECT_TRUE(rec.keyUps.empty());

        pushKey(window, false, c.key);
        window->pumpMessages();
        EXPECT_EQ(rec.virtualKeys.size(), 2u);
        // Goes through the whole range and not just the key at hand, so that a state set by
        // mistake or left over from an earlier case is found.
        for (int k = 0; k < KaKeyCount; ++k)
            EXPECT_FALSE(input->keyState(k)) << k;
        if (c.code == KaKeyEscape) {
            // Both states of Escape are reported on release, in this order.
            EXPECT_EQ(rec.keyUps, (std::vector<int>{KaKeyEscape, KaKeyEscapeB}));
        } else if (c.code >= 0) {
            EXPECT_EQ(rec.keyUps, std::vector<int>{c.code});
        } else {
            EXPECT_TRUE(rec.keyUps.empty());
        }
    }

    // Alt combinations and F10 are the system's.
    rec.virtualKeys.clear();
    // No releases follow, because neither key may leave a state behind.
    pushKey(window, true, SDLK_a, KMOD_LALT);
    pushKey(window, true, SDLK_F10);
    window->pumpMessages();
    EXPECT_TRUE(rec.virtualKeys.empty());
    EXPECT_FALSE(input->keyState(KaKeyA));

    input->onKeyDownSignal().remove(&rec, &Recorder::keyDown);
    input->onKeyUpSignal.remove(&rec, &Recorder::keyUp);
}

// Injects window events in a row on one window, so each step starts from the state the one before
// it left.
TEST(KaMainWindowGl, WindowEvents)
{
    KaMainWindow* window = openWindow();
    ASSERT_NE(window, nullptr);

    // A new client size reaches the layout, the camera and the screen.
    pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    window->pumpMessages();
    EXPECT_EQ(window->size().x, 800.0f);
    EXPECT_EQ(window->size().y, 600.0f);
    // The layout tree and the camera keep the size separately; both have to follow the event.
    EXPECT_EQ(window->windowCamera->viewportWidth, 800u);
    EXPECT_EQ(KaScreen::instance()->size.y, 600.0f);

    pushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED);
    window->pumpMessages();
    EXPECT_TRUE(window->isMaximized());
    pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    window->pumpMessages();
    EXPECT_FALSE(window->isMaximized());

    // A minimised window may report 0 x 0: the layout and the screen take it,
    // the camera keeps the projection it had, and the flag stays.
    const KaMatrix4x4 projection = window->windowCamera->buildProjectionMatrix();
    pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0);
    window->pumpMessages();
    EXPECT_EQ(window->size().x, 0.0f);
    EXPECT_EQ(window->size().y, 0.0f);
    EXPECT_EQ(KaScreen::instance()->size.y, 0.0f);
    EXPECT_EQ(window->windowCamera->viewportWidth, 800u);
    EXPECT_EQ(window->windowCamera->viewportHeight, 600u);
    EXPECT_EQ(window->windowCamera->buildProjectionMatrix(), projection);
    EXPECT_FALSE(window->isMaximized());
    // Restoring reports the real size again, and the layout and the screen must recover from zero.
    pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    window->pumpMessages();
    EXPECT_EQ(window->size().y, 600.0f);
    EXPECT_EQ(KaScreen::instance()->size.y, 600.0f);

    // Minimising keeps the size and the camera.
    pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    window->pumpMessages();
    EXPECT_EQ(window->size().x, 800.0f);
    EXPECT_EQ(window->windowCamera->viewportHeight, 600u);

    // A windowed window ignores activation.
    Recorder rec;
    window->onActivationChanged.add(&rec, &Recorder::activation);
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    window->pumpMessages();
    // The window was opened windowed, so losing the focus neither sets the flag nor calls the
    // signal. The full-screen test below shows the opposite.
    EXPECT_FALSE(window->deactivated);
    EXPECT_EQ(rec.activations, 0);

    EXPECT_TRUE(window->setName("Renamed"));
    EXPECT_STREQ(SDL_GetWindowTitle(reinterpret_cast<SDL_Window*>(window->nativeHandle())), "Renamed");

    // Closing the window asks the main loop to end.
    EXPECT_FALSE(window->quitRequested);
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    window->pumpMessages();
    EXPECT_TRUE(window->quitRequested);
    window->onActivationChanged.remove(&rec, &Recorder::activation);
}

// SDL_QUIT belongs to the application and carries no window number, so the pump has to handle it
// without matching it to the window.
TEST(KaMainWindowGl, QuitEventSetsTheQuitFlag)
{
    KaMainWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    window->pumpMessages();
    EXPECT_TRUE(window->quitRequested);
}

// A full-screen window reports losing and gaining the focus, unlike a windowed one.
TEST(KaMainWindowGl, FullScreenOnTheDesktopFollowsActivation)
{
    const KaVector2s32 desktop = KaMainWindow::desktopSize();
    ASSERT_GT(desktop.x, 0);
    // The desktop has the size already: no display mode is asked for, neither
    // at creation nor on reactivation (the off-screen display lists none, so
    // asking would end in the message).
    testing::internal::CaptureStdout();
    KaMainWindow* window = openWindow(desktop.x, desktop.y, true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isFullscreen());
    SDL_Window* native = reinterpret_cast<SDL_Window*>(window->nativeHandle());
    // The desktop flag consists of two bits, one of them shared with ordinary full screen.
    // Comparing the masked value with the whole flag makes sure that both are set.
    EXPECT_EQ(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));

    Recorder rec;
    window->onActivationChanged.add(&rec, &Recorder::activation);
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    window->pumpMessages();
    EXPECT_TRUE(window->deactivated);
    // One call for the loss; the gain below adds the second.
    EXPECT_EQ(rec.activations, 1);
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    window->pumpMessages();
    EXPECT_FALSE(window->deactivated);
    EXPECT_EQ(rec.activations, 2);
    window->onActivationChanged.remove(&rec, &Recorder::activation);
    // The capture has run since before the window was opened, so a message from the creation or
    // from the reactivation would be in it.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Fullscreen Mode Is Not Supported"), std::string::npos) << log;
    EXPECT_TRUE(window->isFullscreen());
}

// A missing display mode is no failure: startUp logs the message, goes on in a window of the same
// size and clears the full-screen setting.
TEST(KaMainWindowGl, FullScreenWithoutTheModeFallsBackToWindowed)
{
    // The off-screen display offers no 640 x 480 mode.
    testing::internal::CaptureStdout();
    KaMainWindow* window = openWindow(640, 480, true);
    // The capture is closed before the ASSERT, which could leave the test with the output still
    // redirected.
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(log.find("KaEngine: The Fullscreen Mode Is Not Supported By\nYour Video Card.\n"), std::string::npos);
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_TRUE(window->isCreated());
    EXPECT_EQ(window->size().x, 640.0f);
}

// Destroying the window asks the main loop to end, and creating one again withdraws that request.
TEST(KaMainWindowGl, DestroyWindowEndsTheLoop)
{
    KaMainWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Set to something other than the value expected below, so that the check shows destroyWindow
    // resetting it.
    window->iconResourceId = 104;
    window->destroyWindow();
    EXPECT_TRUE(window->quitRequested);
    EXPECT_EQ(window->nativeHandle(), nullptr);
    EXPECT_FALSE(window->isCreated());
    EXPECT_EQ(window->iconResourceId, 32515);
    // The pump has nothing to act on and does no harm.
    window->pumpMessages();

    // A window made again starts without the old window's request; its own
    // closing asks again.
    KaOpenGLContext::destroy();
    // startUp is called directly and not through openWindow, so the flag can be looked at before
    // any message is pumped.
    ASSERT_EQ(KaMainWindow::startUp(), 0);
    EXPECT_FALSE(window->quitRequested);
    window->pumpMessages();
    // Checked again after the pump, so that an event left from the old window would be noticed if
    // it ended the new one.
    EXPECT_FALSE(window->quitRequested);
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    window->pumpMessages();
    EXPECT_TRUE(window->quitRequested);
}
