// A warp change in a running game: from one warp to another and back, each
// warp six 1024 x 1024 JPEG faces with its scene file (an object with a
// marker, an exit to the other warp) and its script (callbacks that set a
// global). One change is GameWarp::enterWarp without fade: the script's
// "OnWarpLeave", the automatic save of the warp left, the new panorama, its
// scene, its recorded state and its script; then the view turns to each
// face once, so that every face is decoded and uploaded, and the panorama
// left is deleted. The reference decodes the new warp's six JPEG files with
// libjpeg and uploads them with glTexImage2D. Both finish with glFinish.
// Rounds alternate; the median ratio is printed, goal at most 1.25 in a
// release build. The change without the automatic save is timed after, for
// what the save costs.
//
// The game runs the demo's program on a data folder of its own: the demo's
// files, linked, and the two warps.
//
// Freed memory stays in the process, as in warp_load_bench: otherwise the
// big blocks go back to the kernel and whoever allocates next pays for
// fresh pages.
//
//   warpchange_bench [seconds per round, default 1] [rounds, default 7]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <malloc.h>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "KaBenchPanorama.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "foundation/KaObject.h"
#include "katools/ByteWriter.h"
#include "katools/JpegWriter.h"
#include "katools/PanoramaWriter.h"
#include "platform/KaPlatformSystem.h"
#include "render/KaRenderer.h"
#include "warp/KaWarp3.h"

namespace {

using kabench::Bytes;

const uint32_t kFace = 1024;
const char* const kWarps[2] = {"BenchA", "BenchB"};

// The demo's files, linked into data, where data does not hold them.
void linkDemo(const std::filesystem::path& demo, const std::filesystem::path& data)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(data, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(demo)) {
        const fs::path target = data / entry.path().filename();
        const fs::file_status status = fs::symlink_status(target, ec);
        if (fs::is_directory(status))
            linkDemo(entry.path(), target);
        else if (!fs::exists(status))
            fs::create_symlink(fs::absolute(entry.path()), target, ec);
    }
}

// The two warps, their scripts, and the JPEG files of their faces for the
// reference (faces[w]).
bool writeWarps(const std::string& data, std::vector<std::string> faces[2])
{
    std::error_code ec;
    std::filesystem::create_directories(data + "/bench", ec);
    for (int w = 0; w < 2; ++w) {
        const std::string name = kWarps[w];
        katools::PanoramaDescription d;
        d.warp = "3D/" + name;
        for (int face = 0; face < 6; ++face) {
            const std::string file = data + "/bench/" + name + std::to_string(face) + ".jpg";
            const Bytes pixels = kabench::photoPixels(kFace, 31u * uint32_t(w + 1) + uint32_t(face));
            if (!katools::writeFile(file, katools::encodeJpeg(kFace, kFace, pixels.data(), 90))) {
                std::fprintf(stderr, "warpchange_bench: cannot write %s\n", file.c_str());
                return false;
            }
            faces[w].push_back(file);
            d.faces[face].file = file;
            d.faceGiven[face] = true;
        }
        katools::PanoramaObject object;
        object.name = "lamp";
        object.markers.push_back(katools::panoramaFacePoint(2, -200.0f, 0.0f));
        d.objects.push_back(object);
        katools::PanoramaExit exit;
        exit.linkedWarp = kWarps[1 - w];
        exit.blocksPerSide = 3;
        exit.blocks.push_back(katools::PanoramaExitBlock{3, 1, 0});
        exit.hasMarker = true;
        exit.marker = katools::panoramaFacePoint(3, 0.0f, -150.0f);
        d.exits.push_back(exit);
        std::string error;
        if (!katools::writePanorama(d, data, error)) {
            std::fprintf(stderr, "warpchange_bench: %s\n", error.c_str());
            return false;
        }
        const std::string script = "visits" + name + " = (visits" + name + " or 0) + 1\n"
                                   "function OnWarpEnter() entered = \"" + name + "\" end\n"
                                   "function OnWarpLeave() left = \"" + name + "\" end\n"
                                   "function OnWarpObjectHit(n) hit = n end\n";
        const Bytes bytes(script.begin(), script.end());
        if (!katools::writeFile(data + "/3D/" + name + ".lua", bytes)) {
            std::fprintf(stderr, "warpchange_bench: cannot write the script of %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

// The main menu, then a new game, then the first bench warp.
bool enterGame()
{
    Application* app = Application::instance();
    if (!kabench::runToMainMenu())
        return false;
    app->mainMenu().newGame();
    GameWarp& warp = app->gameWarp();
    if (!warp.inGame || !warp.globalWarp.currentWarp())
        return false;
    warp.enterWarp("3D/BenchA.wp", false, false);
    for (int i = 0; i < 10; ++i)
        if (!gameLoopTurn())
            return false;
    return warp.currentWarpName() == "3D/BenchA.wp";
}

// Marks the faces of the panorama that hold a picture now (a face out of
// view gives its picture back).
void markLoadedFaces(KaWarp3* warp, std::vector<bool>& seen)
{
    const KaArray<KaWarp3::AnimTile*>& tiles = warp->getOrCreateAnim("background")->tiles;
    seen.resize(tiles.size(), false);
    for (unsigned int t = 0; t < tiles.size(); ++t)
        if (!tiles[t]->texture.isNull() && tiles[t]->texture->isLoaded())
            seen[t] = true;
}

// Ours: the change to the other warp, every face of it in view once, the
// warp left deleted. 'loaded' counts the faces that received a picture,
// for the check of the set-up.
bool changeWarp(int& next, int* loaded)
{
    static const std::vector<KaQuaternion> views = kabench::sixViews();
    GameWarp& game = Application::instance()->gameWarp();
    const std::string path = std::string("3D/") + kWarps[next] + ".wp";
    game.enterWarp(path.c_str(), false, false);
    KaWarp3* warp = game.globalWarp.currentWarp();
    if (!warp || !(game.currentWarpName() == path.c_str()))
        return false;
    std::vector<bool> seen;
    for (const KaQuaternion& q : views) {
        warp->setCameraOrientation(q);
        warp->updateAnimations();
        if (loaded)
            markLoadedFaces(warp, seen);
    }
    KaObject::deletePendingObjects();
    glFinish();
    if (loaded) {
        *loaded = 0;
        for (bool face : seen)
            *loaded += face ? 1 : 0;
    }
    next = 1 - next;
    return true;
}

// The reference: the six faces of the next warp read, decoded and
// uploaded.
bool decodeBare(const std::vector<std::string> faces[2], int& next)
{
    if (!kabench::decodeAndUpload(faces[next]))
        return false;
    next = 1 - next;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 && std::atof(argv[1]) > 0.0 ? std::atof(argv[1]) : 1.0;
    const int rounds = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 7;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    namespace fs = std::filesystem;
    const std::string root = kabench::ownFolder("warpchange_bench");
    std::error_code ec;
    fs::remove_all(root, ec);
    const std::string data = root + "/data";
    linkDemo(KA_DEMO_DIR, data);
    std::vector<std::string> faces[2];
    if (!writeWarps(data, faces))
        return 1;
    kabench::usePlayer(root, 0);
    const std::string program = data + "/kagame";

    bool ok = false;
    int loaded = 0;
    std::string renderer;
    kabench::Comparison c;
    double unsavedSeconds = 0.0;
    kabench::withoutOutput([&] {
        if (gameStartUp(program.c_str()) != 0)
            return;
        if (enterGame()) {
            renderer = KaRenderer::instance()->glRenderer().c_str();
            int ourNext = 1;
            int bareNext = 1;
            ok = changeWarp(ourNext, &loaded) && loaded == 6;
            if (ok)
                c = kabench::compare([&] { return changeWarp(ourNext, nullptr); },
                                     [&] { return decodeBare(faces, bareNext); }, unsigned(rounds), seconds);
            // The same change without the automatic save, for what the save
            // costs (not the comparison's).
            if (ok && c.ok) {
                GameWarp& game = Application::instance()->gameWarp();
                game.savesEnabled = false;
                unsavedSeconds = kabench::secondsPerRun([&] { return changeWarp(ourNext, nullptr); },
                                                        seconds * rounds / 2.0);
                game.savesEnabled = true;
            }
        }
        gameShutDown();
        kaPlatformRestoreStandardStreams();
        gameReleaseLeftovers();
    });
    const bool saved = fs::exists(root + "/documents/KaGame Demo/Profile0/save.xml");
    fs::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "warpchange_bench: the game did not change warps as expected (%d faces loaded)\n",
                     loaded);
        return 1;
    }
    if (!c.ok || !saved) {
        std::fprintf(stderr, "warpchange_bench: a run failed%s\n", saved ? "" : " (no automatic save)");
        return 1;
    }
    std::printf("renderer: %s\n", renderer.c_str());
    std::printf("warp change: six %ux%u JPEG faces, scene, script and the automatic save of the warp left,\n"
                "next to the bare decode and upload of the six faces; medians of %d interleaved rounds of "
                "%.1f s\n",
                kFace, kFace, rounds, seconds);
    std::printf("%24s %10s\n", "", "ms a change");
    std::printf("%24s %10.2f\n", "GameWarp::enterWarp", 1000.0 / c.ours);
    std::printf("%24s %10.2f\n", "bare libjpeg + GL", 1000.0 / c.reference);
    std::printf("%24s %10.2f  (a run of its own, not interleaved)\n", "without the save", unsavedSeconds * 1000.0);
    std::printf("ratio (median of rounds): %.3f  (goal: at most 1.25)\n", c.ratio);
    kabench::printLoad();
    std::fflush(stdout);
    return 0;
}
