#pragma once
// The program, run in the test's own process: the real start-up, loop turns
// and shutdown of the game library, on a data folder the test names (the
// program path lies inside it, so it becomes the working directory). The
// user's home and XDG folders are under the test's scratch folder, the video
// driver is SDL's off-screen one, and time is a test clock on the engine's
// replaceable time source: every loop turn moves it on by a step the test
// chooses. Sound follows the same clock: it goes to OpenAL Soft's loopback
// device, which mixes the step's length of sound before each turn, so a
// sound ends, and the game hears of its end, at a game time the test knows.
//
// Between start and shutdown the program writes its log over the standard
// output; the harness gives the test its own output back afterwards, also
// when start-up fails.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/KaVector.h"

class KaI3DObject2;
class KaLayout;

namespace katest {

class DrivenClock;

class GameHarness
{
public:
    // One loop turn a 60th of a second after the one before.
    static const int64_t kFrame = 16667;

    // scratch: a folder of the test's own (made when missing), for the
    // home, documents and data folders of the player.
    GameHarness(const std::string& dataFolder, const std::string& scratch);
    ~GameHarness();

    // The program's start-up; its result (0 when the loop may run).
    int start();
    // One loop turn, the clock moved on by step microseconds first. False
    // when the loop ended (the window closed) or nothing is running.
    bool step(int64_t step = kFrame);
    // Loop turns of the given step until that much time has passed; false
    // when the loop ended on the way.
    bool run(int64_t duration, int64_t step = kFrame);
    // Loop turns of the given step until the condition holds (asked before
    // each); false once that much game time has passed without it, or when
    // the loop ended.
    bool until(const std::function<bool()>& condition, int64_t limit = 15000000, int64_t step = kFrame);
    // The demo's way in for most tests: start-up, the two splash screens,
    // then the main menu once the cross-fade into it has ended. False when
    // any of it fails.
    bool startAtMainMenu();
    // With profile 1 active: the main menu, its new-game button (answering
    // "yes" when a save makes it ask) and the cross-fade to its end.
    bool startNewGame();
    // The program's shutdown; its exit code. The window is closed, the
    // test's output back, and a next start begins afresh.
    int shutDown();
    bool started() const { return m_started; }
    // Microseconds of test time since start.
    int64_t time() const { return m_time; }

    // The first layout of that name under the main window (depth first),
    // null when there is none.
    KaLayout* layout(const std::string& name) const;
    // A layout of that name is visible with every parent up to the main
    // window and draws something: a picture or a text of its own or of a
    // visible layout under it (a closed puzzle's empty layout draws
    // nothing).
    bool shows(const std::string& name) const;
    // Window pixel (origin top-left) of the layout's centre.
    KaVector2s32 centre(const std::string& name) const;
    KaVector2s32 centre(KaLayout* layout) const;

    // The mouse, through the window's event queue, each followed by one
    // loop turn: a move, a press and a release at the layout's centre.
    // Buttons are SDL's: 1 left, 2 middle, 3 right. By name: the first
    // visible layout of that name.
    bool click(const std::string& name);
    // The same on a layout found otherwise (a panorama's marker button).
    bool click(KaLayout* layout);
    void moveMouse(int x, int y);
    void pressMouse(int x, int y, int button = 1);
    void releaseMouse(int x, int y, int button = 1);
    // The same with loop turns of another length (another frame rate). A
    // move only queued is handled with the next loop turn's events, as a
    // slow frame takes several at once.
    void moveMouseEvery(int x, int y, int64_t frame);
    void pressMouseEvery(int x, int y, int64_t frame);
    void releaseMouseEvery(int x, int y, int64_t frame);
    void queueMouseMove(int x, int y);
    // The keyboard, through the window's event queue, each followed by one
    // loop turn; keys are SDL's key codes (SDLK_ESCAPE, SDLK_i).
    void pressKey(int key);
    void releaseKey(int key);
    // Pressed, then released.
    void typeKey(int key);
    // The window manager's close request.
    void closeWindow();

    // RGBA of a window pixel (origin top-left) of the last frame shown.
    uint32_t pixel(int x, int y) const;
    // The last frame shown, written as a PNG file, to be looked at as a
    // player sees it; false when it cannot be written.
    bool saveFrame(const std::string& path) const;

    // A sound effect of that file was started and is still held by the
    // sound manager.
    static bool soundStarted(const std::string& path);

    // The save folder ("<documents>/<title>") and files in it.
    std::string saveFolder() const;
    std::string saveFile(const std::string& relative) const;
    bool hasSaveFile(const std::string& relative) const;
    // The log file as it is now.
    std::string log() const;
    // The log holds these texts in this order after its first 'from'
    // bytes; otherwise the failure says which one is missing.
    ::testing::AssertionResult loggedInOrder(std::initializer_list<std::string> texts, size_t from) const;

    const std::string& dataFolder() const { return m_data; }
    const std::string& documents() const { return m_documents; }

private:
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void pushMouse(int type, int x, int y, int button = 1);
    void pushKey(int type, int key);
    void restoreOutput();
    // The sound of the time up to now, mixed before the loop turn that
    // follows.
    void mixSound();

    std::string m_data;
    std::string m_documents;
    std::string m_title;
    std::unique_ptr<DrivenClock> m_clock;
    int64_t m_time = 0;
    // Frames of sound mixed since start.
    int64_t m_mixed = 0;
    bool m_started = false;
    bool m_running = false;
    std::string m_startFolder;
};

// The first layout of that name under the node, depth first, as
// GameHarness::layout finds one under the main window; null when there is
// none, or no node.
KaLayout* layoutUnder(KaI3DObject2* node, const std::string& name);

} // namespace katest
