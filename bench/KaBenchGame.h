#pragma once
// What the benchmarks that run the game share: a player of their own, and
// the program run up to its main menu.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "app/GameMain.h"

namespace kabench {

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

} // namespace kabench
