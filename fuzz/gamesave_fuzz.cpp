// A saved game, read by the game controller over a new game on a small
// data folder of its own (the warp "3D/Hall.wp" with a scene and a script).
// A save the reader takes enters a warp named by a relative path inside the
// data folder, and what the game then writes reads again; a save it refuses
// enters no warp at all.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "KaFuzz.h"
#include "KaFuzzGl.h"
#include "app/Application.h"
#include "foundation/KaObject.h"

KA_FUZZ_GL_SUPPRESSIONS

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

struct Game
{
    Application* app = nullptr;
    // The profile's folder.
    std::string saves;
};

// One application for the whole run, in a data folder whose title names
// the save folder; profile 0 active.
Game& game()
{
    static Game g;
    if (g.app)
        return g;
    const std::string root = kafuzz::freshFolder("gamesave");
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    const std::string data = root + "/data";
    writeText(data + "/Texts/ApplicationTitle.lua", "applicationTitle = \"Fuzz\"\n");
    writeText(data + "/Texts/FirstWarpPath.lua", "firstWarpPath = \"3D/Hall.wp\"\n");
    writeText(data + "/GUI/InGame.lua",
              contents(std::string(KA_FUZZ_SOURCE_DIR) + "/tests/game/app/data/WarpGame/GUI/InGame.lua"));
    writeText(data + "/3D/Hall.xml", "<object name=\"lamp\"><marker x=\"1\"/></object>"
                                     "<exit linkedWarp=\"Room\" nbWarpBlock=\"1\"><marker z=\"-400\"/></exit>");
    writeText(data + "/3D/Hall.lua", "visits = (visits or 0) + 1\nfunction OnWarpEnter() entered = true end\n");
    std::filesystem::create_directories(root + "/documents/Fuzz/Profile0");
    if (chdir(data.c_str()) != 0)
        std::abort();
    kafuzz::openGl();
    g.app = new Application();
    g.app->setCurrentProfileIndex(0);
    g.saves = root + "/documents/Fuzz/Profile0";
    return g;
}

// Leaves the game with what it queued.
void leave(GameWarp& warp)
{
    warp.unloadInGameGui();
    KaObject::deletePendingObjects();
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

} // namespace

KA_FUZZ_TARGET(data, size)
{
    Game& g = game();
    GameWarp& warp = g.app->gameWarp();
    kafuzz::writeFile(g.saves + "/save.xml", data, size);
    if (!warp.loadInGameGui(false, false))
        std::abort(); // the data folder's screen is whole
    const bool taken = warp.load("save.xml");
    if (taken != (warp.globalWarp.currentWarp() != nullptr))
        std::abort(); // a warp exactly when the save is taken
    if (taken) {
        if (!insideData(warp.currentWarpName()))
            std::abort(); // never a warp outside the data folder
        warp.saveAs("again.xml");
        leave(warp);
        if (!warp.loadInGameGui(false, false) || !warp.load("again.xml"))
            std::abort(); // what the game writes reads again
    }
    leave(warp);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    // A save as the game writes it, after some play.
    Game& g = game();
    GameWarp& warp = g.app->gameWarp();
    std::remove((g.saves + "/save.xml").c_str());
    if (!warp.loadInGameGui(false, false) || !warp.load("save.xml"))
        std::abort();
    warp.setYaw(40.0f);
    warp.setPitch(-12.5f);
    Combination found;
    found.names.pushBack("aspirin");
    found.value = -2;
    warp.inventoryMenu.posology.combinations.pushBack(found);
    PuzzleTimeHandler::PuzzleTimeData record;
    record.name = "PuzzleTurner";
    record.tries = 1;
    warp.puzzleTimeHandler.records.pushBack(record);
    warp.globalWarp.setMarker("lamp", 2, 0, true);
    warp.globalWarp.setAnimation("lamp", 1, 0, 3, true, 10);
    warp.setScore(17);
    warp.currentTutorialId = "intro";
    warp.tutorialPlaying = true;
    warp.saveAs("seed.xml");
    leave(warp);
    seeds.add("written.xml", contents(g.saves + "/seed.xml"));

    seeds.add("golden.xml", contents(std::string(KA_FUZZ_SOURCE_DIR) + "/tests/game/app/data/GoldenSave.xml"));
    seeds.add("bare.xml", std::string("<WarpName name=\"3D/Hall.wp\"/>"));
    seeds.add("elements.xml",
              std::string("<?xml version=\"1.0\"?><GameVersion major=\"1\" minor=\"0\"/>"
                          "<WarpName name=\"3D/Hall.wp\"/><Orientation x=\"400\" y=\"-20.5\"/>"
                          "<Music path=\"Sounds/Music/theme.ogg\" loopCountRemaining=\"2\" volume=\"0.5\"/>"
                          "<PlayedTime value=\"12.5\"/><InventoryButtonVisible value=\"-1\"/>"
                          "<Score value=\"-3\"/><Tutorial current=\"map\" playing=\"1\"/>"
                          "<PuzzleTimeHandler><Puzzle name=\"PuzzleTurner\" played=\"3\" try=\"1\"/></PuzzleTimeHandler>"
                          "<Posology><Combination value=\"1\"><in name=\"tea\"/></Combination></Posology>"
                          "<KaGlobalWarp><Markers><Marker name=\"lamp\" type=\"2\" id=\"0\" visible=\"1\"/></Markers>"
                          "</KaGlobalWarp><Boolean name=\"door\" value=\"1\"/><Number name=\"n\" value=\"2.5\"/>"
                          "<String name=\"s\" value=\"x\"/>"));
    seeds.add("outside.xml", std::string("<WarpName name=\"../3D/Hall.wp\"/><Boolean name=\"door\" value=\"1\"/>"));
    seeds.add("nowarp.xml", std::string("<Score value=\"5\"/>"));
}
