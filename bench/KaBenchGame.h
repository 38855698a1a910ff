#pragma once
// What the benchmarks that run the game share: a player of their own, the
// program run up to its main menu or to a game's in-game screen, and the
// time of a piece of work against a 60 Hz frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "KaBench.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "platform/KaPlatformSystem.h"

namespace kabench {

// The benchmark's own folder under the temporary one, named with the
// process number: two runs at once (of one benchmark or of two) never share
// a player or data, nor delete each other's while they run.
inline std::string ownFolder(const char* name)
{
    return std::filesystem::temp_directory_path().string() + "/" + name + "-" + std::to_string(getpid());
}

// The player's home, documents and data folders under root; with a
// profile index, that profile is the active one, so the program goes from
// its splash screen to the main menu.
inline void usePlayer(const std::string& root, int profile = -1)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(root + "/home", ec);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    if (profile < 0)
        return;
    const std::string saves = root + "/documents/KaGame Demo";
    fs::create_directories(saves, ec);
    if (std::FILE* f = std::fopen((saves + "/options.xml").c_str(), "w")) {
        std::fprintf(f, "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"%d\" />\n", profile);
        std::fclose(f);
    }
}

// Loop turns until the main menu is up (the splash screen's time is real
// time here); false when the loop ends or ten seconds pass first.
inline bool runToMainMenu()
{
    typedef std::chrono::steady_clock Clock;
    Application* app = Application::instance();
    const Clock::time_point start = Clock::now();
    while (!app->mainMenu().gui.loaded) {
        if (!gameLoopTurn() || std::chrono::duration<double>(Clock::now() - start).count() > 10.0)
            return false;
    }
    return true;
}

const double kFrameMilliseconds = 1000.0 / 60.0;

// Milliseconds the work takes.
inline double timed(const std::function<void()>& work)
{
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

#ifdef KA_DEMO_DIR
// The program on the demo data of the build, for the benchmark of that name:
// a player of its own (under the temporary folder, made afresh) with the
// first profile active, start-up up to the main menu, where the work runs;
// then the shutdown. The program's output is thrown away meanwhile. False
// when the main menu is not reached, else the work's answer. A benchmark
// may give a data folder of its own built on the demo's.
inline bool runAtMainMenu(const char* name, const std::function<bool(Application&)>& work,
                          const std::string& dataFolder = KA_DEMO_DIR)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string root = ownFolder(name);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    usePlayer(root, 0);
    const std::string program = dataFolder + "/kagame";
    bool ok = false;
    withoutOutput([&] {
        if (gameStartUp(program.c_str()) != 0)
            return;
        if (runToMainMenu())
            ok = work(*Application::instance());
        gameShutDown();
        kaPlatformRestoreStandardStreams();
        gameReleaseLeftovers();
    });
    std::filesystem::remove_all(root, ec);
    return ok;
}

// The same, the work running on a game's in-game screen built from the
// main menu. False when that screen is not reached, else the work's answer.
inline bool runInGame(const char* name, const std::function<bool(Application&, GameWarp&)>& work,
                      const std::string& dataFolder = KA_DEMO_DIR)
{
    return runAtMainMenu(
        name,
        [&](Application& app) {
            app.mainMenu().leave();
            app.globalMenu().leave();
            GameWarp& warp = app.gameWarp();
            return warp.loadInGameGui(false, false) && work(app, warp);
        },
        dataFolder);
}
#endif

} // namespace kabench
