// Entering the load-game page with a strip of 30 slots, each with a save of
// about 100 KB, next to the bare parse of the same 30 files with the XML
// parser alone: the page reads every save through the save service to
// learn its played time, and should cost little more than that reading
// (goal: at most 1.5 times, in a release build). The page is left again
// after each entry, as the player's quit does.
//
//   loadmenu_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "foundation/KaObject.h"

namespace {

const int kSaves = 30;

void writeText(const std::string& path, const std::string& text)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// A save much like the game's, made large by its script variables.
std::string saveText(int n)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                       "<WarpName name=\"3D/Hall.wp\" />\n<PlayedTime value=\"" +
                       std::to_string((n * 37) % kSaves * 60) + ".500000\" />\n<Score value=\"42\" />\n";
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "<Number name=\"variable" + std::to_string(i) + "\" value=\"" + std::to_string(i * 3) + "\" />\n";
    return text;
}

// The demo's page with 30 slot buttons and 30 places.
std::string pageScript()
{
    std::string gui = "slideTranslation = 0.4\n";
    for (int i = 0; i < kSaves; ++i)
        gui += "KaButtonLayout{name = \"" + std::to_string(i) + "\", sizeType = Percent, size = {1, 1}}\n";
    gui += "KaLayout{name = \"menu\", sizeType = Percent, size = {1, 1},\n"
           "  KaButtonLayout{name = \"quitButton\"},\n"
           "  KaLayout{name = \"slots\", sizeType = Percent, size = {0.6, 0.4}";
    for (int i = 0; i < kSaves; ++i)
        gui += ",\n    KaLayout{name = \"slot" + std::to_string(i) + "\", sizeType = Percent, size = {0.36, 0.9}}";
    gui += "},\n  KaButtonLayout{name = \"slideButton\"},\n  KaTextLayout{name = \"text\"}}\n"
           "KaLayoutPositionLinearAnimation{name = \"slideAnimation\", duration = 300, startValue = {0.5, 0.5},\n"
           "  endValue = {0.5, 0.5}, curve = {0, 1}}\n";
    return gui;
}

// The demo without its program and splash screens, with that page.
std::string prepareData(const std::string& root)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string data = root + "/data";
    fs::create_directories(data, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(KA_DEMO_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "kagame")
            fs::copy(entry.path(), data + "/" + name, fs::copy_options::recursive, ec);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(data + "/GUI"))
        if (entry.path().filename().string().rfind("Splash", 0) == 0)
            fs::remove(entry.path(), ec);
    writeText(data + "/GUI/LoadingMenu.lua", pageScript());
    return data;
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 7;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string root = kabench::ownFolder("loadmenu_bench");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    const std::string data = prepareData(root);
    kabench::usePlayer(root, 0);
    const std::string profile = root + "/documents/KaGame Demo/Profile0";
    std::filesystem::create_directories(profile, ec);
    std::vector<std::string> files;
    for (int n = 0; n < kSaves; ++n) {
        files.push_back(profile + "/" + std::to_string(n) + ".xml");
        writeText(files.back(), saveText(n));
    }
    const std::string program = data + "/kagame";

    kabench::Comparison entry;
    unsigned slots = 0;
    kabench::withoutOutput([&] {
        if (gameStartUp(program.c_str()) != 0)
            return;
        Application* app = Application::instance();
        if (kabench::runToMainMenu()) {
            app->mainMenu().leave();
            LoadingMenu& page = app->loadingMenu();
            page.enter();
            slots = page.saveButtons.size();
            page.leave();
            KaObject::deletePendingObjects();
            entry = kabench::compare(
                [&] {
                    page.enter();
                    const bool full = page.saveButtons.size() == unsigned(kSaves);
                    page.leave();
                    KaObject::deletePendingObjects();
                    return full;
                },
                [&] {
                    for (const std::string& file : files) {
                        TiXmlDocument document;
                        if (!document.LoadFile(file.c_str()))
                            return false;
                    }
                    return true;
                },
                rounds);
        }
        gameShutDown();
    });
    std::filesystem::remove_all(root, ec);
    if (!entry.ok) {
        std::printf("loadmenu_bench: the page could not be entered with %d saves (%u slots)\n", kSaves, slots);
        return 1;
    }
    std::printf("Load-game page entry, %d saves of 100 KB: %.2f ms; bare parse of the files: %.2f ms; "
                "ratio %.2f (goal <= 1.5)\n",
                kSaves, 1000.0 / entry.ours, 1000.0 / entry.reference, entry.ratio);
    kabench::printLoad();
    return 0;
}
