// A saved game, read as the main menu's "Continue" reads it: the program
// started as kagame starts, on the demo's data built beside the targets,
// with the game's script interface installed and a profile active in a
// small window (its options files), brought to its main menu once. Each input is the profile's "save.xml": Continue
// loads it, a few frames run, the menu bar opens on each of its pages, and
// the game is left for the main menu as its button leaves it (which saves).
// A save the reader takes enters a warp named by a relative path inside
// the data folder, and what the game wrote on the way out continues again;
// a save it refuses enters no warp and leaves the main menu up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "KaDrivenClock.h"
#include "KaFuzz.h"
#include "KaFuzzGl.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "core/KaPathResolver.h"
#include "platform/KaPlatformSystem.h"
#include "script/GameScriptApi.h"
#include "ui/KaLayout.h"

namespace {

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kafuzz::writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The profile the player plays in.
const int kProfile = 1;

struct Game
{
    Application* app = nullptr;
    katest::DrivenClock* clock = nullptr;
    int64_t time = 0;
    // The profile's "save.xml", absolute.
    std::string save;
};

Game& game();

// Loop turns of the program, the game time moved on by step before each;
// a fade of the menus ends within a second.
void turns(int count, int64_t step = 100000)
{
    Game& g = game();
    for (int i = 0; i < count; ++i) {
        g.time += step;
        g.clock->set(g.time);
        gameLoopTurn();
    }
}

bool shows(const KaLuaGUI& gui, const char* name)
{
    KaLayout* layout = dynamic_cast<KaLayout*>(gui.layout(name));
    return layout && layout->worldVisible();
}

// The main menu is up and no cross-fade lies over it.
bool atMainMenu(Application& app)
{
    return shows(app.mainMenu().gui, "menu") && !app.menuTransition().worldVisible();
}

// One program for the whole run: start-up as kagame's (its log file given
// back to the standard streams, which the fuzzer reports on), then the
// splash screens to the main menu.
Game& game()
{
    static Game g;
    if (g.app)
        return g;
    const std::string root = kafuzz::freshFolder("gamesave");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    std::filesystem::create_directories(root + "/home");
    // The profile active from the start, in a small window: every input
    // draws some forty frames in software.
    const std::string saves = root + "/documents/KaGame Demo";
    writeText(saves + "/options.xml", "<ActiveProfile value=\"" + std::to_string(kProfile) + "\"/>");
    writeText(saves + "/Profile" + std::to_string(kProfile) + "/options.xml",
              "<DebugResolution x=\"320\" y=\"240\"/><DebugFullScreen value=\"0\"/>");
    g.clock = new katest::DrivenClock();
    installGameScriptApi();
    const std::string program = std::string(KA_FUZZ_DEMO_DIR) + "/kagame";
    if (gameStartUp(program.c_str()) != 0)
        std::abort(); // the demo's data starts
    kaPlatformRestoreStandardStreams();
    g.app = Application::instance();
    if (g.app->currentProfileIndex() != kProfile)
        std::abort(); // the options were read where they were written
    for (int i = 0; i < 200 && !atMainMenu(*g.app); ++i)
        turns(1);
    if (!atMainMenu(*g.app))
        std::abort();
    // The run ends as the program ends: OpenAL's own clean-up at exit would
    // race the mixer of a device left open.
    std::atexit([] { gameShutDown(); });
    g.save = KaGetBackupPath(profileFileName(kProfile, "save.xml")).c_str();
    std::filesystem::create_directories(std::filesystem::path(g.save).parent_path());
    return g;
}

// A game runs: its screen is up (the warp's interaction may be off while a
// page or a puzzle is).
bool running(GameWarp& warp)
{
    return warp.inGameGui.loaded;
}

// A warp the data folder holds: a relative path none of whose parts climbs.
bool insideData(const KaString& warpName)
{
    const std::filesystem::path path(warpName.c_str());
    if (path.empty() || !path.is_relative())
        return false;
    for (const std::filesystem::path& part : path)
        if (part == "..")
            return false;
    return true;
}

// The main menu's Continue; whether a game runs after it.
bool continueGame(Game& g)
{
    g.app->mainMenu().onContinueButton();
    GameWarp& warp = g.app->gameWarp();
    const bool taken = running(warp);
    if (taken != (warp.globalWarp.currentWarp() != nullptr))
        std::abort(); // a warp exactly when the save is taken
    if (taken && !insideData(warp.currentWarpName()))
        std::abort(); // never a warp outside the data folder
    return taken;
}

// A few frames of the game, each page of the menu bar, then back to the
// main menu through the bar's button. False when the game left by itself.
bool play(Game& g)
{
    GameWarp& warp = g.app->gameWarp();
    turns(5);
    if (!running(warp))
        return false;
    InventoryMenu& bar = warp.inventoryMenu;
    bar.open();
    turns(1);
    for (int32_t page = InventoryMenu::InventoryPage; page <= InventoryMenu::ObjectivesPage; ++page) {
        bar.showPage(page);
        turns(1);
    }
    if (!running(warp))
        return false;
    bar.onMainMenu();
    turns(12);
    if (running(warp) || !atMainMenu(*g.app))
        std::abort(); // the bar's button leads to the main menu
    return true;
}

// The game left by itself (its scripts ended it): back to the main menu
// for the next input, as a player leaves the end screens.
void backToMainMenu(Game& g)
{
    g.app->gameWarp().unloadInGameGui();
    g.app->showMainMenu();
    turns(12);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    Game& g = game();
    kafuzz::writeFile(g.save, data, size);
    if (!continueGame(g)) {
        turns(12);
        if (!atMainMenu(*g.app))
            std::abort(); // a refused save leaves the main menu up
        return 0;
    }
    // Played and left, which saves; what the game wrote is played again.
    for (int round = 0; round < 2; ++round) {
        if (round > 0 && !continueGame(g))
            std::abort(); // what the game writes reads again
        if (!play(g)) {
            backToMainMenu(g);
            break;
        }
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    // A save as the game writes it, after some play: a new game (no save),
    // with objects in the bag and the kit, a document, diary pages and the
    // records of a puzzle, the dosage page and a tutorial.
    Game& g = game();
    std::remove(g.save.c_str());
    if (!continueGame(g))
        std::abort();
    GameWarp& warp = g.app->gameWarp();
    InventoryMenu& bar = warp.inventoryMenu;
    bar.inventory.addObject("lamp", "");
    bar.inventory.addObject("box", "key");
    bar.firstAidKit.addObject("aspirin", "");
    bar.documentsBrowser.addDocument("letter");
    bar.diary.addPage("notes");
    warp.setYaw(40.0f);
    warp.setPitch(-12.5f);
    Combination found;
    found.names.pushBack("aspirin");
    found.value = -2;
    bar.posology.combinations.pushBack(found);
    PuzzleTimeHandler::PuzzleTimeData record;
    record.name = "PuzzleTurner";
    record.tries = 1;
    warp.puzzleTimeHandler.records.pushBack(record);
    warp.setScore(17);
    warp.currentTutorialId = "intro";
    warp.tutorialPlaying = true;
    turns(3);
    warp.saveAs("seed.xml");
    const std::string written = std::filesystem::path(g.save).replace_filename("seed.xml").string();
    seeds.add("written.xml", contents(written));
    bar.onMainMenu();
    turns(12);

    seeds.add("golden.xml", contents(std::string(KA_FUZZ_SOURCE_DIR) + "/tests/game/app/data/GoldenSave.xml"));
    seeds.add("bare.xml", std::string("<WarpName name=\"3D/Hall.wp\"/>"));
    seeds.add("elements.xml",
              std::string("<?xml version=\"1.0\"?><GameVersion major=\"1\" minor=\"0\"/>"
                          "<WarpName name=\"3D/Library.wp\"/><Orientation x=\"400\" y=\"-20.5\"/>"
                          "<Music path=\"Sounds/Music/theme.ogg\" loopCountRemaining=\"2\" volume=\"0.5\"/>"
                          "<PlayedTime value=\"12.5\"/><InventoryButtonVisible value=\"-1\"/>"
                          "<Score value=\"-3\"/><Tutorial current=\"map\" playing=\"1\"/>"
                          "<PuzzleTimeHandler><Puzzle name=\"PuzzleTurner\" played=\"3\" try=\"1\"/></PuzzleTimeHandler>"
                          "<Posology><Combination value=\"1\"><in name=\"tea\"/></Combination></Posology>"
                          "<Inventory><Page><Slot><Object id=\"battery\"/></Slot></Page></Inventory>"
                          "<Diary currentPage=\"1\"><Page id=\"notes_1\"/></Diary>"
                          "<DocumentsBrowser><Page><Slot><Document id=\"letter\"/></Slot></Page></DocumentsBrowser>"
                          "<KaGlobalWarp><Markers><Marker name=\"lamp\" type=\"2\" id=\"0\" visible=\"1\"/></Markers>"
                          "</KaGlobalWarp><Boolean name=\"door\" value=\"1\"/><Number name=\"n\" value=\"2.5\"/>"
                          "<String name=\"s\" value=\"x\"/>"));
    seeds.add("outside.xml", std::string("<WarpName name=\"../3D/Hall.wp\"/><Boolean name=\"door\" value=\"1\"/>"));
    seeds.add("nowarp.xml", std::string("<Score value=\"5\"/>"));
    // On the landing with the lock's tools; the lock keeps no element, so
    // one found in a save is not read.
    seeds.add("landing.xml", std::string("<Inventory><Page><Slot><Object id=\"hook\"/></Slot><Slot><Object "
                                         "id=\"wrench\"/></Slot></Page></Inventory><WarpName name=\"3D/Landing.wp\"/>"
                                         "<PuzzleTimeHandler><Puzzle name=\"PuzzleCrochetage\" played=\"9\" try=\"2\"/>"
                                         "</PuzzleTimeHandler><PuzzleCrochetage playedTime=\"x\" tensionStep=\"9\"/>"
                                         "<Boolean name=\"safeOpen\" value=\"1\"/>"));
}
