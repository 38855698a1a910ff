#pragma once
// The application of the targets that read a profile's files: built once,
// in a scratch data folder whose title ("Fuzz") names the save folder, with
// silent sound (its device closed at exit) and profile 0's folder made.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "KaFuzz.h"
#include "app/Application.h"
#include "media/KaSoundManager.h"

namespace kafuzz {

// The save folder's path goes to saves.
inline Application* newFuzzApplication(const std::string& name, std::string& saves)
{
    const std::string root = freshFolder(name);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    const std::string data = root + "/data";
    std::filesystem::create_directories(data + "/Texts");
    saves = root + "/documents/Fuzz";
    std::filesystem::create_directories(saves + "/Profile0");
    const char title[] = "applicationTitle = \"Fuzz\"\n";
    writeFile(data + "/Texts/ApplicationTitle.lua", reinterpret_cast<const uint8_t*>(title), sizeof(title) - 1);
    if (chdir(data.c_str()) != 0)
        std::abort();
    // The device closes before the process ends, as at the program's
    // shutdown: OpenAL's own clean-up at exit would race the mixer of a
    // device left open.
    std::atexit([] { KaSoundManager::deleteInstance(); });
    return new Application();
}

} // namespace kafuzz
