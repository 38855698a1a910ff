// The played time the load-game page reads from each numbered save of the
// profile, through the save service: any file gives a finite time found in
// the file, or none (and a file that could not be read gives none).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "KaFuzz.h"
#include "core/KaCore.h"
#include "menus/LoadingMenu.h"

namespace {

// The profile's folder, made once for the whole run.
const std::string& profileFolder()
{
    static std::string folder;
    if (folder.empty()) {
        const std::string root = kafuzz::freshFolder("loadslot");
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        KaCore::instance()->setAppName("Fuzz");
        folder = root + "/documents/Fuzz/Profile0";
        std::filesystem::create_directories(folder);
    }
    return folder;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    kafuzz::writeFile(profileFolder() + "/0.xml", data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    double time = LoadingMenu::kNoPlayedTime;
    const bool read = LoadingMenu::readPlayedTime("Backup/Profile0/0.xml", time);
    if (time == LoadingMenu::kNoPlayedTime)
        return 0;
    if (!read || !std::isfinite(time))
        std::abort(); // a time only from a file read, and a usable one
    if (text.find("PlayedTime") == std::string::npos)
        std::abort(); // only from a "PlayedTime" element
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("save.xml", std::string("<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                      "<WarpName name=\"3D/Hall.wp\" />\n<PlayedTime value=\"125.500000\" />\n"
                                      "<Score value=\"42\" />\n"));
    seeds.add("odd.xml", std::string("<PlayedTime value=\"nan\"/><PlayedTime value=\"3\"/>"));
    seeds.add("inf.xml", std::string("<PlayedTime value=\"-1e999\"/>"));
    seeds.add("text.xml", std::string("<PlayedTime value=\"  12abc\"/>"));
    seeds.add("broken.xml", std::string("<PlayedTime value=\"7\""));
}
