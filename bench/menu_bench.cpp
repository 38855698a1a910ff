// From the program's start to its first menu on the screen: the real
// start-up, loop turns and shutdown of the game on the demo data without
// its splash screens (their time is display time, not work), in turns with
// a bare SDL and OpenGL start-up that opens the same window, clears it and
// shows it. Each row prints its parts: start-up (to the end of the
// application's Create, the menu entered) and the menu's first frame (drawn
// and swapped). The budget is 1 second for the whole, in a release build.
//
// Then the menu's frames in a window of 1280 x 720 asked (a display smaller
// than that gives less: the size measured is printed): the median frame on
// the still menu,
// a frame while the wipe's curtains play over it (at most 1.25 times the
// still frame) and the frame of a screen capture (the capture's own drawing
// and copy, then the frame that shows it, with the capture alone beneath);
// each far inside 16.7 ms. Last the wipe from the main menu to the options
// page: the frame in which it switches the pages (the main menu left and
// the options page entered, under 16.7 ms) and its median other frame.
//
//   menu_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "platform/KaPlatformGL.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"

namespace {

typedef std::chrono::steady_clock Clock;

// The window the menu's frames ask for.
const int kFramesWidth = 1280;
const int kFramesHeight = 720;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The demo without its splash screens, and a player of its own.
std::string prepareData(const std::string& root)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(root, ec);
    const std::string data = root + "/data";
    fs::create_directories(root, ec);
    fs::copy(KA_DEMO_DIR, data, fs::copy_options::recursive, ec);
    if (ec)
        return std::string();
    for (const fs::directory_entry& entry : fs::directory_iterator(data + "/GUI"))
        if (entry.path().filename().string().rfind("Splash", 0) == 0)
            fs::remove(entry.path(), ec);
    kabench::usePlayer(root);
    return data;
}

bool shows(const char* name)
{
    std::vector<KaI3DObject2*> todo(1, KaMainWindow::instance());
    while (!todo.empty()) {
        KaI3DObject2* node = todo.back();
        todo.pop_back();
        KaLayout* layout = dynamic_cast<KaLayout*>(node);
        if (layout && layout->name() == name)
            return layout->worldVisible();
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i))
                todo.push_back(node->child(i));
    }
    return false;
}

struct Parts
{
    double startUp = 0.0;
    double firstFrame = 0.0;
};

// One run of the program up to the menu's first swapped frame, then its
// shutdown (not timed).
bool runToMenu(const std::string& program, const char* menu, Parts& parts)
{
    bool ok = false;
    kabench::withoutOutput([&] {
        const Clock::time_point start = Clock::now();
        if (gameStartUp(program.c_str()) != 0)
            return;
        parts.startUp = since(start);
        const Clock::time_point entered = Clock::now();
        ok = shows(menu) && gameLoopTurn();
        glFinish();
        parts.firstFrame = since(entered);
        gameShutDown();
        gameReleaseLeftovers();
    });
    return ok;
}

// The same window opened, cleared and shown with SDL and OpenGL alone.
bool bareStartUp(int width, int height)
{
    KaPlatformWindow* window = kaPlatformCreateGLWindow("menu_bench", 0, 0, width, height, kaWindowShown);
    KaPlatformGLContext* context = window ? kaPlatformCreateGLContext(window) : nullptr;
    if (context) {
        kaPlatformSetSwapInterval(0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        kaPlatformSwapWindow(window);
        glFinish();
        kaPlatformDeleteGLContext(context);
    }
    if (window)
        kaPlatformDestroyWindow(window);
    return context != nullptr;
}

struct FrameTimes
{
    std::vector<double> still, wipe, capture, captureOnly;
    // The same frames' time on the program's own thread: other programs'
    // turns on a shared core do not count there.
    std::vector<double> stillCpu, optionsSwitchCpu;
    // The wipe to the options page: the frame that switches, the others.
    std::vector<double> optionsSwitch, optionsWipe;
    KaVector3f32 size;
};

// One loop turn, finished on the GPU.
// The program's thread's processor seconds in the last timed turn. Pinned to
// one core, the software renderer draws on that thread: it is the frame's
// whole work.
double g_lastTurnCpu = 0.0;

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double timedTurn(bool& ok)
{
    const double cpu = threadSeconds();
    struct CpuMark
    {
        double from;
        ~CpuMark() { g_lastTurnCpu = threadSeconds() - from; }
    } mark{cpu};
    const Clock::time_point start = Clock::now();
    ok = gameLoopTurn() && ok;
    glFinish();
    return since(start);
}

// Loop turns while the wipe plays; the turn in which the page is entered
// goes to switching, the others to frames.
void timeWipe(MenuTransition& transition, const KaLuaGUI& page, std::vector<double>& switching,
              std::vector<double>& frames, std::vector<double>& switchingCpu, bool& ok)
{
    const Clock::time_point start = Clock::now();
    while (ok && transition.visible() && since(start) < 5.0) {
        const bool before = page.loaded;
        const double t = timedTurn(ok);
        const bool switched = !before && page.loaded;
        (switched ? switching : frames).push_back(t);
        if (switched)
            switchingCpu.push_back(g_lastTurnCpu);
    }
    ok = ok && page.loaded;
}

// What stopped the menu's frames, for the report.
const char* g_failure = "";

bool failed(bool ok, const char* step)
{
    if (!ok && !*g_failure)
        g_failure = step;
    return !ok;
}

// The menu's frames, in rounds: still frames, one whole wipe (a target no
// page answers, so the menu stays), then captures with their fades, then
// the wipe to the options page and back.
bool runMenuFrames(const std::string& program, unsigned rounds, FrameTimes& times)
{
    bool ok = false;
    kabench::withoutOutput([&] {
        if (failed(gameStartUp(program.c_str()) == 0, "start-up"))
            return;
        Application* app = Application::instance();
        ok = !failed(kabench::runToMainMenu(), "the main menu not reached");
        MenuTransition& transition = app->menuTransition();
        // The menu comes in with a cross-fade on the same overlay as the
        // wipes: a wipe started under it would be cut off by its end.
        const Clock::time_point entered = Clock::now();
        while (ok && transition.visible() && since(entered) < 5.0)
            ok = gameLoopTurn() && ok;
        ok = ok && !failed(!transition.visible(), "the menu's cross-fade did not end");
        times.size = KaMainWindow::instance()->size();
        for (unsigned r = 0; r < rounds && ok; ++r) {
            for (int i = 0; i < 30; ++i) {
                times.still.push_back(timedTurn(ok));
                times.stillCpu.push_back(g_lastTurnCpu);
            }
            transition.start("menuBench");
            const Clock::time_point start = Clock::now();
            while (ok && transition.visible() && since(start) < 5.0)
                times.wipe.push_back(timedTurn(ok));
            ok = ok && !failed(!transition.visible(), "the wipe over the menu did not end");
            for (int i = 0; i < 3 && ok; ++i) {
                const Clock::time_point capture = Clock::now();
                transition.captureScreen();
                glFinish();
                times.captureOnly.push_back(since(capture));
                ok = gameLoopTurn() && ok;
                glFinish();
                times.capture.push_back(since(capture));
                transition.finish();
                const Clock::time_point fade = Clock::now();
                while (ok && transition.visible() && since(fade) < 5.0)
                    timedTurn(ok);
            }
            app->mainMenu().onOptionsButton();
            timeWipe(transition, app->optionsMenu().gui, times.optionsSwitch, times.optionsWipe,
                     times.optionsSwitchCpu, ok);
            failed(ok, "the wipe to the options page");
            // Back, for the next round (not counted).
            std::vector<double> ignored;
            app->optionsMenu().onQuitButton();
            timeWipe(transition, app->mainMenu().gui, ignored, ignored, ignored, ok);
            failed(ok, "the wipe back to the main menu");
        }
        gameShutDown();
        gameReleaseLeftovers();
    });
    failed(ok, "a loop turn");
    return ok && !failed(!times.optionsSwitch.empty(), "no frame switched to the options page") &&
           !times.still.empty() && !times.wipe.empty() && !times.capture.empty() &&
           !times.optionsSwitch.empty() && !times.optionsWipe.empty();
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 ? unsigned(std::atoi(argv[1])) : 5;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string root = kabench::ownFolder("menu_bench");
    const std::string data = prepareData(root);
    if (data.empty()) {
        std::fprintf(stderr, "no demo data in %s\n", KA_DEMO_DIR);
        return 1;
    }
    const std::string program = data + "/kagame";
    const KaVector2s32 desktop = KaMainWindow::desktopSize();

    struct Row
    {
        const char* name;
        const char* menu;
        bool profile; // a profile is active: the main menu comes first
    };
    const Row rows[] = {{"first start, profile page", "profileMenu", false},
                        {"later start, main menu", "menu", true}};
    std::printf("menu_bench: %u rounds, window %d x %d, medians\n", rounds ? rounds : 1, desktop.x, desktop.y);
    std::printf("%-28s %12s %12s %12s %12s %8s %s\n", "row", "start-up ms", "1st frame ms", "total ms",
                "bare ms", "ratio", "budget 1 s");
    bool allOk = true;
    for (const Row& row : rows) {
        const std::string saves = root + "/documents/KaGame Demo";
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
        if (row.profile) {
            std::filesystem::create_directories(saves, ec);
            std::FILE* f = std::fopen((saves + "/options.xml").c_str(), "w");
            if (f) {
                std::fputs("<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"0\" />\n", f);
                std::fclose(f);
            }
        }
        std::vector<double> startUps, frames, totals, bares, ratios;
        bool ok = true;
        for (unsigned r = 0; r < (rounds ? rounds : 1) && ok; ++r) {
            Parts parts;
            double bare = 0.0;
            const auto ours = [&] { return runToMenu(program, row.menu, parts); };
            const auto reference = [&] {
                const Clock::time_point start = Clock::now();
                const bool done = bareStartUp(desktop.x, desktop.y);
                bare = since(start);
                return done;
            };
            // Who goes first alternates.
            ok = r % 2 == 0 ? ours() && reference() : reference() && ours();
            const double total = parts.startUp + parts.firstFrame;
            startUps.push_back(parts.startUp);
            frames.push_back(parts.firstFrame);
            totals.push_back(total);
            bares.push_back(bare);
            ratios.push_back(bare > 0.0 ? total / bare : 0.0);
        }
        if (!ok) {
            std::printf("%-28s failed\n", row.name);
            allOk = false;
            continue;
        }
        const double total = kabench::median(totals);
        std::printf("%-28s %12.1f %12.1f %12.1f %12.1f %8.1f %s\n", row.name, kabench::median(startUps) * 1e3,
                    kabench::median(frames) * 1e3, total * 1e3, kabench::median(bares) * 1e3,
                    kabench::median(ratios), total < 1.0 ? "within" : "OVER");
        allOk = allOk && total < 1.0;
    }

    // The menu in a window of the size asked, with the main menu first.
    const std::string saves = root + "/documents/KaGame Demo";
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
    kabench::usePlayer(root, 0);
    std::filesystem::create_directories(saves + "/Profile0", ec);
    if (std::FILE* f = std::fopen((saves + "/Profile0/options.xml").c_str(), "w")) {
        std::fprintf(f, "<?xml version=\"1.0\" ?>\n<DebugResolution x=\"%d\" y=\"%d\" />\n"
                        "<DebugFullScreen value=\"0\" />\n",
                     kFramesWidth, kFramesHeight);
        std::fclose(f);
    }
    FrameTimes times;
    const bool framesOk = runMenuFrames(program, rounds ? rounds : 1, times);
    std::filesystem::remove_all(root, ec);
    if (!framesOk) {
        std::printf("menu frames failed: %s\n", g_failure);
        return 2;
    }
    const double still = kabench::median(times.still);
    const double wipe = kabench::median(times.wipe);
    const double capture = kabench::median(times.capture);
    const double frameBudget = 1.0 / 60.0;
    std::printf("\nmenu frames: window %.0f x %.0f (%d x %d asked, display %d x %d), medians (%zu still, %zu wipe, "
                "%zu capture frames)\n",
                double(times.size.x), double(times.size.y), kFramesWidth, kFramesHeight, desktop.x, desktop.y,
                times.still.size(), times.wipe.size(), times.capture.size());
    std::printf("%-28s %12s %12s %s\n", "row", "frame ms", "x still", "goal");
    std::printf("%-28s %12.2f %12.2f %s\n", "still menu", still * 1e3, 1.0,
                still < frameBudget ? "within 16.7 ms" : "OVER 16.7 ms");
    const bool wipeOk = wipe <= 1.25 * still && wipe < frameBudget;
    std::printf("%-28s %12.2f %12.2f %s\n", "wipe over the menu", wipe * 1e3, wipe / still,
                wipeOk ? "within 1.25 x still" : "OVER");
    const bool captureOk = capture < frameBudget;
    std::printf("%-28s %12.2f %12.2f %s\n", "capture frame", capture * 1e3, capture / still,
                captureOk ? "within 16.7 ms" : "OVER 16.7 ms");
    const double captureOnly = kabench::median(times.captureOnly);
    std::printf("%-28s %12.2f %12.2f %s\n", "  of which the capture", captureOnly * 1e3, captureOnly / still,
                "(its frame drawn, then copied)");
    const double optionsSwitch = kabench::median(times.optionsSwitch);
    const double optionsWipe = kabench::median(times.optionsWipe);
    const bool optionsOk = optionsSwitch < frameBudget;
    std::printf("%-28s %12.2f %12.2f %s\n", "options wipe: switch frame", optionsSwitch * 1e3, optionsSwitch / still,
                optionsOk ? "within 16.7 ms" : "OVER 16.7 ms");
    std::printf("%-28s %12.2f %12s %s\n", "  still menu, thread time", kabench::median(times.stillCpu) * 1e3, "",
                "(the program's own thread: the drawing when pinned to one core)");
    std::printf("%-28s %12.2f %12s %s\n", "  switch frame, thread time", kabench::median(times.optionsSwitchCpu) * 1e3,
                "", "");
    std::printf("%-28s %12.2f %12.2f %s\n", "options wipe: median frame", optionsWipe * 1e3, optionsWipe / still,
                "(the curtains over the pages)");
    kabench::printLoad();
    allOk = allOk && still < frameBudget && wipeOk && captureOk && optionsOk;
    return allOk ? 0 : 2;
}
