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
// release build.
//
// The game runs the demo's program on a data folder of its own: the demo's
// files, linked, and the two warps.
//
// Freed memory stays in the process, as in warp_load_bench: otherwise the
// big blocks go back to the kernel and whoever allocates next pays for
// fresh pages.
//
//   warpchange_bench [seconds per round, default 1] [rounds, default 7]
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <jpeglib.h>
#include <malloc.h>

#include "KaBench.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "foundation/KaObject.h"
#include "foundation/KaQuaternion.h"
#include "katools/ByteWriter.h"
#include "katools/JpegWriter.h"
#include "katools/PanoramaWriter.h"
#include "platform/KaPlatformSystem.h"
#include "render/KaRenderer.h"
#include "warp/KaWarp3.h"

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::chrono::steady_clock Clock;

const uint32_t kFace = 1024;
const char* const kWarps[2] = {"BenchA", "BenchB"};

// A smooth picture with some grain, so that decoding has the work of a
// photograph.
Bytes makePixels(uint32_t side, uint32_t seed)
{
    Bytes rgb(size_t(side) * side * 3);
    size_t i = 0;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t grain = (seed >> 24) & 15;
            rgb[i++] = uint8_t(x * 255 / side / 2 + grain * 4);
            rgb[i++] = uint8_t(y * 255 / side / 2 + grain * 3);
            rgb[i++] = uint8_t(((x / 8) ^ (y / 8)) & 0x7F);
        }
    return rgb;
}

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
            const Bytes pixels = makePixels(kFace, 31u * uint32_t(w + 1) + uint32_t(face));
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

// A player of its own, whose profile is chosen: the program goes from its
// splash screen to the main menu.
void preparePlayer(const std::string& root)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(root + "/home", ec);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    const std::string saves = root + "/documents/KaGame Demo";
    fs::create_directories(saves, ec);
    if (std::FILE* f = std::fopen((saves + "/options.xml").c_str(), "w")) {
        std::fputs("<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"0\" />\n", f);
        std::fclose(f);
    }
}

// The main menu, then a new game, then the first bench warp.
bool enterGame()
{
    Application* app = Application::instance();
    const Clock::time_point start = Clock::now();
    while (!app->mainMenu().gui.loaded) {
        if (!gameLoopTurn() || std::chrono::duration<double>(Clock::now() - start).count() > 10.0)
            return false;
    }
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

// The views of the six faces: turns about y, then about x.
std::vector<KaQuaternion> sixViews()
{
    std::vector<KaQuaternion> views;
    const float s = std::sin(3.1415927f / 4.0f);
    views.push_back(KaQuaternion());
    views.push_back(KaQuaternion(0.0f, s, 0.0f, s));
    views.push_back(KaQuaternion(0.0f, 1.0f, 0.0f, 0.0f));
    views.push_back(KaQuaternion(0.0f, -s, 0.0f, s));
    views.push_back(KaQuaternion(s, 0.0f, 0.0f, s));
    views.push_back(KaQuaternion(-s, 0.0f, 0.0f, s));
    return views;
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
    static const std::vector<KaQuaternion> views = sixViews();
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

struct JpegError
{
    jpeg_error_mgr base;
    std::jmp_buf recovery;
};

void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->recovery, 1);
}

bool readFile(const std::string& path, Bytes& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    out.resize(size_t(size > 0 ? size : 0));
    const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    return ok;
}

bool decodeJpeg(const Bytes& file, Bytes& rgb, uint32_t& width, uint32_t& height)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onJpegError;
    if (setjmp(error.recovery)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    rgb.resize(size_t(width) * height * 3);
    while (info.output_scanline < height) {
        JSAMPROW row = rgb.data() + size_t(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The reference: the six faces of the next warp read, decoded and
// uploaded.
bool decodeBare(const std::vector<std::string> faces[2], int& next)
{
    const std::vector<std::string>& files = faces[next];
    std::vector<GLuint> names(files.size());
    glGenTextures(GLsizei(names.size()), names.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Bytes file;
    Bytes rgb;
    for (size_t i = 0; i < files.size(); ++i) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!readFile(files[i], file) || !decodeJpeg(file, rgb, width, height))
            return false;
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(width), GLsizei(height), 0, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data());
    }
    glFinish();
    glDeleteTextures(GLsizei(names.size()), names.data());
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
    const std::string root = fs::temp_directory_path().string() + "/warpchange_bench";
    std::error_code ec;
    fs::remove_all(root, ec);
    const std::string data = root + "/data";
    linkDemo(KA_DEMO_DIR, data);
    std::vector<std::string> faces[2];
    if (!writeWarps(data, faces))
        return 1;
    preparePlayer(root);
    const std::string program = data + "/kagame";

    bool ok = false;
    int loaded = 0;
    std::string renderer;
    kabench::Comparison c;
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
    std::printf("ratio (median of rounds): %.3f  (goal: at most 1.25)\n", c.ratio);
    std::fflush(stdout);
    return 0;
}
