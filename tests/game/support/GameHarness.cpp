/*
 * Drives the real game from a test by feeding it time, sound and SDL events, and reads the result
 * from the layout tree, the front buffer and the save folder. The constructor prepares the
 * environment that start-up will see, start brings the program up, and every loop turn then goes
 * through step, whether asked for by run, until or an input method. Being started and running are
 * kept apart: a failed start-up or an ended loop is no longer running but still needs shutDown,
 * which undoes what start did and allows another start.
 */
#include "GameHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <unistd.h>

#include <GL/gl.h>
#include <SDL.h>

#include "KaDrivenClock.h"
#include "KaTestFiles.h"
#include "KaTestSupport.h"
#include "app/GameMain.h"
#include "core/KaCore.h"
#include "foundation/KaObject.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "platform/KaPlatformSystem.h"
#include "ui/KaITextLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"

namespace katest {

namespace {

// The loopback device's rate: nothing listens, a low one costs least.
const int kSoundRate = 22050;

// The test's own output while the program writes its log over it; -1
// outside a run.
int g_testOutput = -1;

// Failures reported during a run also reach the test's own output: the
// usual report goes into the program's log.
class FailureEcho : public ::testing::EmptyTestEventListener
{
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        // Outside a run the usual report already reaches the test's output, so an echo would only
        // double it.
        if (g_testOutput < 0 || !result.failed())
            return;
        std::string text = std::string(result.file_name() ? result.file_name() : "?") + ":" +
                           std::to_string(result.line_number()) + ": Failure\n" + result.message() + "\n";
        // write may take only part of the text, so the rest is offered again; an error or a zero
        // result ends the loop instead of spinning.
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(g_testOutput, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
    }
};

// Checks each child before going below it, and never the starting node itself. With shownOnly a
// hidden match does not end the search: its children and later siblings are still tried.
KaLayout* findLayout(KaI3DObject2* node, const std::string& name, bool shownOnly = false)
{
    for (int i = 0; i < node->childCount(); ++i) {
        KaI3DObject2* child = node->child(i);
        if (!child)
            continue;
        // A node that is no layout gives null here but is still searched below, as it may hold
        // layouts.
        KaLayout* layout = dynamic_cast<KaLayout*>(child);
        if (layout && name == layout->name().c_str() && (!shownOnly || layout->worldVisible()))
            return layout;
        if (KaLayout* found = findLayout(child, name, shownOnly))
            return found;
    }
    return nullptr;
}

// Layouts of that name under the node, depth first.
void findLayouts(KaI3DObject2* node, const std::string& name, std::vector<KaLayout*>& found)
{
    for (int i = 0; i < node->childCount(); ++i) {
        KaI3DObject2* child = node->child(i);
        if (!child)
            continue;
        KaLayout* layout = dynamic_cast<KaLayout*>(child);
        if (layout && name == layout->name().c_str())
            found.push_back(layout);
        // Goes on below a match too, so nested layouts that share a name are all collected.
        findLayouts(child, name, found);
    }
}

// Whether the node, or a visible node under it, puts something on screen:
// a picture, a text, or a scene object that is no layout. A layout that
// only holds nothing (a closed puzzle's) draws nothing.
bool drawsSomething(KaI3DObject2* node)
{
    // Asks only for the node's own flag; the caller has to check the parents, as shows does with
    // worldVisible.
    if (!node->visible())
        return false;
    KaLayout* layout = dynamic_cast<KaLayout*>(node);
    if (!layout)
        return true;
    // A sprite without a loaded surface is not yet a no: its children may still draw.
    if (KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(node))
        if (sprite->surface && sprite->surface->isLoaded())
            return true;
    if (KaITextLayout* text = dynamic_cast<KaITextLayout*>(node))
        if (!text->text().isEmpty())
            return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (KaI3DObject2* child = node->child(i))
            if (drawsSomething(child))
                return true;
    return false;
}

// The text of the first string literal after `applicationTitle` in the
// data's title settings: the save folder's name.
std::string titleOf(const std::string& data)
{
    const std::string text = readFile(data + "/Texts/ApplicationTitle.lua");
    // For a line such as applicationTitle = "Demo" the result is Demo. A failed find is handed on
    // as npos at every stage, because npos + 1 wraps to 0 and would restart the search at the top
    // of the text.
    size_t at = text.find("applicationTitle");
    at = at == std::string::npos ? at : text.find('"', at);
    const size_t end = at == std::string::npos ? at : text.find('"', at + 1);
    return end == std::string::npos ? std::string() : text.substr(at + 1, end - at - 1);
}

} // namespace

// m_title is read from m_data, which works because m_data is declared first in the class and so is
// initialised first. Both paths are made absolute because the working directory changes during a
// run.
GameHarness::GameHarness(const std::string& dataFolder, const std::string& scratch)
    : m_data(std::filesystem::absolute(dataFolder).string()), m_title(titleOf(m_data))
{
    const std::string root = std::filesystem::absolute(scratch).string();
    const std::string home = root + "/home";
    m_documents = root + "/documents";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", m_documents.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    // The last argument 0 keeps a video driver already set in the environment, while the folders
    // above are always overwritten.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KaSoundManager::setLoopbackRate(kSoundRate);
    m_startFolder = std::filesystem::current_path().string();
}

GameHarness::~GameHarness()
{
    // Covers a test that ended early with the program still up.
    if (m_started)
        shutDown();
    KaSoundManager::setLoopbackRate(0);
}

bool GameHarness::startAtMainMenu()
{
    // 4.1 seconds in steps of a tenth make 41 loop turns, far fewer than at the normal frame
    // length.
    return start() == 0 && run(4100000, 100000) && shows("menu");
}

bool GameHarness::startNewGame()
{
    // Written before start-up, so the file is in place by the time the program runs.
    katest::writeFile(saveFolder() + "/options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    if (!startAtMainMenu() || !click("newGameButton"))
        return false;
    if (shows("confirm") && !click("yes"))
        return false;
    // At 16667 microseconds a turn this takes 66 turns, ending at 1100022, the first time at or
    // past the limit.
    return run(1100000) && !shows("menuTransition");
}

int GameHarness::start()
{
    if (m_started)
        shutDown();
    // The listener list belongs to the whole test process and owns what is appended, so one echo
    // serves all harnesses; a second would report each failure twice.
    static bool echoing = false;
    if (!echoing) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailureEcho());
        echoing = true;
    }
    // Text still buffered would otherwise be flushed later, into the program's log.
    std::fflush(stdout);
    g_testOutput = dup(STDOUT_FILENO);
    // The clock has to be in place before start-up, so that time read there is already test time.
    m_clock.reset(new DrivenClock());
    m_time = 0;
    m_mixed = 0;
    const std::string program = m_data + "/kagame";
    const int code = gameStartUp(program.c_str());
    // Set even when start-up failed, so that shutDown still runs and gives the output back.
    m_started = true;
    m_running = code == 0;
    return code;
}

bool GameHarness::step(int64_t step)
{
    if (!m_running)
        return false;
    m_time += step;
    m_clock->set(m_time);
    mixSound();
    // Once this is false, further steps do nothing and leave the time alone until the next start.
    m_running = gameLoopTurn();
    return m_running;
}

void GameHarness::mixSound()
{
    // Counted from the total time and not from the step, so that rounding never adds up: the first
    // frame is due 367 samples, two frames 735, so the second mixes 368.
    const int64_t due = m_time * kSoundRate / 1000000;
    KaSoundManager* manager = KaSoundManager::existingInstance();
    if (manager && manager->isLoopback() && due > m_mixed)
        manager->renderLoopback(int(due - m_mixed));
    // Moves on even when nothing was mixed, so a sound manager that appears later is not made to
    // catch up on the time before it.
    m_mixed = due;
}

bool GameHarness::until(const std::function<bool()>& condition, int64_t limit, int64_t step)
{
    const int64_t end = m_time + limit;
    // The condition is asked before the limit, so one that comes true on the very last turn still
    // counts, and one that holds at once costs no time.
    while (!condition()) {
        if (m_time >= end || !this->step(step))
            return false;
    }
    return true;
}

bool GameHarness::run(int64_t duration, int64_t step)
{
    const int64_t end = m_time + duration;
    while (m_time < end)
        if (!this->step(step))
            return false;
    return true;
}

int GameHarness::shutDown()
{
    if (!m_started)
        return 0;
    // The program ends after a failed start-up without tearing anything
    // down; here the process goes on, so the shutdown runs all the same.
    const int code = gameShutDown();
    // What the screens let go of as they unloaded went with them.
    EXPECT_EQ(KaObject::pendingObjects().size(), 0u);
    // Comes after the check above, whose failure can thus still be echoed; one reported further
    // down goes to the restored output directly.
    restoreOutput();
    gameReleaseLeftovers();
    // Kept until the program's leftovers are gone, so that they too are released under test time.
    m_clock.reset();
    m_started = false;
    m_running = false;
    // Start-up moved into the data folder; without the way back, relative paths in later tests
    // would point there.
    if (!m_startFolder.empty() && chdir(m_startFolder.c_str()) != 0)
        ADD_FAILURE() << "cannot go back to " << m_startFolder;
    return code;
}

void GameHarness::restoreOutput()
{
    kaPlatformRestoreStandardStreams();
    if (g_testOutput >= 0)
        close(g_testOutput);
    // Also switches the failure echo off.
    g_testOutput = -1;
}

KaLayout* GameHarness::layout(const std::string& name) const
{
    return findLayout(KaMainWindow::instance(), name);
}

KaLayout* layoutUnder(KaI3DObject2* node, const std::string& name)
{
    return node ? findLayout(node, name) : nullptr;
}

bool GameHarness::shows(const std::string& name) const
{
    std::vector<KaLayout*> found;
    // Several pages may use one name, so a hidden or empty first match must not decide the answer.
    findLayouts(KaMainWindow::instance(), name, found);
    for (KaLayout* layout : found)
        if (layout->worldVisible() && drawsSomething(layout))
            return true;
    return false;
}

KaVector2s32 GameHarness::centre(const std::string& name) const
{
    return centre(layout(name));
}

KaVector2s32 GameHarness::centre(KaLayout* found) const
{
    if (!found)
        return KaVector2s32(-1, -1);
    // World coordinates start at the middle of the window, so half its size is added: in a window
    // 800 wide, a world x of -100 is pixel 300. The y axis is not flipped, as both run downwards.
    const KaVector3f32 world = found->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
    const KaVector3f32 size = KaMainWindow::instance()->size();
    return KaVector2s32(int(world.x + size.x * 0.5f), int(world.y + size.y * 0.5f));
}

void GameHarness::pushMouse(int type, int x, int y, int button)
{
    SDL_Window* window = reinterpret_cast<SDL_Window*>(KaMainWindow::instance()->nativeHandle());
    SDL_Event e;
    SDL_zero(e);
    e.type = Uint32(type);
    // Motion and button events lie in different members of the SDL_Event union, so the position
    // has to go into the one that matches the type. The button is ignored for a move.
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = Uint8(button);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    // SDL copies the event into its queue, so a local one will do.
    SDL_PushEvent(&e);
}

void GameHarness::moveMouse(int x, int y)
{
    pushMouse(SDL_MOUSEMOTION, x, y);
    step();
}

void GameHarness::pressMouse(int x, int y, int button)
{
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y, button);
    step();
}

void GameHarness::releaseMouse(int x, int y, int button)
{
    pushMouse(SDL_MOUSEBUTTONUP, x, y, button);
    step();
}

void GameHarness::moveMouseEvery(int x, int y, int64_t frame)
{
    pushMouse(SDL_MOUSEMOTION, x, y);
    step(frame);
}

void GameHarness::pressMouseEvery(int x, int y, int64_t frame)
{
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    step(frame);
}

void GameHarness::releaseMouseEvery(int x, int y, int64_t frame)
{
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
    step(frame);
}

void GameHarness::queueMouseMove(int x, int y)
{
    pushMouse(SDL_MOUSEMOTION, x, y);
}

bool GameHarness::click(const std::string& name)
{
    // Pages may share widget names ("yes" of two pop-ups): a player can only
    // hit the one on screen.
    return click(findLayout(KaMainWindow::instance(), name, true));
}

bool GameHarness::click(KaLayout* target)
{
    if (!target || !target->worldVisible())
        return false;
    // Read before any turn runs, and the target is not touched afterwards, since the game may
    // react by moving or dropping it. True means that the events were sent, not that the layout
    // answered.
    const KaVector2s32 at = centre(target);
    moveMouse(at.x, at.y);
    pressMouse(at.x, at.y);
    releaseMouse(at.x, at.y);
    return true;
}

void GameHarness::pushKey(int type, int key)
{
    SDL_Window* window = reinterpret_cast<SDL_Window*>(KaMainWindow::instance()->nativeHandle());
    SDL_Event e;
    SDL_zero(e);
    e.type = Uint32(type);
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the key code is filled in; scan code and modifiers stay zero.
    e.key.keysym.sym = SDL_Keycode(key);
    SDL_PushEvent(&e);
}

void GameHarness::pressKey(int key)
{
    pushKey(SDL_KEYDOWN, key);
    step();
}

void GameHarness::releaseKey(int key)
{
    pushKey(SDL_KEYUP, key);
    step();
}

void GameHarness::typeKey(int key)
{
    pressKey(key);
    releaseKey(key);
}

bool GameHarness::soundStarted(const std::string& path)
{
    const KaLinkedList<KaSFX*>& sounds = KaSoundManager::instance()->sounds();
    // The path must match in full, and a sound that the manager has let go of is no longer found.
    for (auto it = sounds.begin(); it != sounds.end(); ++it)
        if ((*it)->filePath() == path.c_str())
            return true;
    return false;
}

void GameHarness::closeWindow()
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    // Only queued: the loop learns of it with the next step, which then returns false.
    SDL_PushEvent(&e);
}

uint32_t GameHarness::pixel(int x, int y) const
{
    const KaVector3f32 size = KaMainWindow::instance()->size();
    unsigned char rgba[4] = {0, 0, 0, 0};
    // The front buffer holds the frame last shown. The read buffer is set back to the back buffer
    // afterwards, for reads the game makes itself.
    glReadBuffer(GL_FRONT);
    // OpenGL counts rows from the bottom, so in a window 600 high the top row, y 0, is row 599.
    glReadPixels(x, int(size.y) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glReadBuffer(GL_BACK);
    // Red ends up in the highest byte: opaque red is 0xFF0000FF.
    return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
}

bool GameHarness::saveFrame(const std::string& path) const
{
    const KaVector3f32 size = KaMainWindow::instance()->size();
    const int width = int(size.x), height = int(size.y);
    if (width <= 0 || height <= 0)
        return false;
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> bottomFirst(row * size_t(height));
    glReadBuffer(GL_FRONT);
    // Rows must follow each other without padding, as the copy below assumes; with an alignment of
    // 8, a row of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    glReadBuffer(GL_BACK);
    katest::Bytes topFirst(bottomFirst.size());
    // Turns the rows over, since a PNG starts with the top one.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomFirst.data() + size_t(height - 1 - y) * row, row, topFirst.data() + size_t(y) * row);
    const katest::PngLayout layout{uint32_t(width), uint32_t(height), PNG_COLOR_TYPE_RGB_ALPHA, 8,
                                   PNG_INTERLACE_NONE, false};
    const katest::Bytes png = katest::makePng(layout, topFirst);
    if (png.empty())
        return false;
    katest::writeFile(path, png);
    return true;
}

std::string GameHarness::saveFolder() const
{
    return m_documents + "/" + m_title;
}

std::string GameHarness::saveFile(const std::string& relative) const
{
    return readFile(saveFolder() + "/" + relative);
}

bool GameHarness::hasSaveFile(const std::string& relative) const
{
    return std::filesystem::exists(saveFolder() + "/" + relative);
}

std::string GameHarness::log() const
{
    return saveFile("logs.txt");
}

::testing::AssertionResult GameHarness::loggedInOrder(std::initializer_list<std::string> texts, size_t from) const
{
    const std::string text = log();
    size_t at = from;
    for (const std::string& line : texts) {
        const size_t found = text.find(line, at);
        // The message shows the log from the starting offset. The min is needed because substr
        // throws for an offset past the end, where find merely fails.
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "\"" << line << "\" after:\n" << text.substr(std::min(from, text.size()));
        // Continues behind the match, so a text listed twice has to occur twice in the log.
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

} // namespace katest
