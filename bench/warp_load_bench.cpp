// Panorama load: a warp whose background is six 1024 x 1024 JPEG faces in
// its package, with three more animations of one 256 x 256 JPEG tile each.
// One load is what the game does on entering the warp and looking around
// once: the panorama is made and loaded, the three animations are played,
// and the view turns to each of the six faces with one animation update
// each, so that every picture is decoded and uploaded exactly once (the
// field of view, a little under 90 degrees on a square view, shows one
// face at a time). The reference decodes the same nine JPEG files with
// libjpeg and uploads them with glTexImage2D. Both upload, both finish with
// glFinish and delete their textures. Rounds alternate; medians are printed.
//
// Freed memory stays in the process (mallopt), as it does in a game that
// has run for a while. Otherwise the allocator hands the big blocks of both
// sides (file buffers, pictures, texture storage) back to the kernel and
// whichever side allocates next pays for fresh pages; on the virtual
// machines this runs on a page fault costs tens of microseconds, which
// drowns what is measured and depends only on the order of allocations.
//
//   warp_load_bench [seconds per round, default 1] [rounds, default 7]
//
// Needs an OpenGL context: SDL's offscreen driver (Mesa) unless
// SDL_VIDEODRIVER says otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include "render/Ka3DTexture.h"
#include "KaBench.h"
#include "KaBenchPanorama.h"
#include "KaBenchGl.h"
#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "warp/KaWarp3.h"
#include "katools/AnimWriter.h"
#include "katools/JpegWriter.h"
#include "katools/PackageWriter.h"
#include "katools/ZlibBlockWriter.h"
#include "katools/PanoramaWriter.h"

using kabench::withoutOutput;

namespace {

using kabench::Bytes;

const int kView = 512;
const uint32_t kFace = 1024;
const uint32_t kTile = 256;

katools::AnimTile quadTile(const std::string& file, int face, float half)
{
    katools::AnimCoords c;
    using katools::panoramaFacePoint;
    c.vertices = {panoramaFacePoint(face, -half, -half), panoramaFacePoint(face, half, -half),
                  panoramaFacePoint(face, half, half), panoramaFacePoint(face, -half, half)};
    c.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    c.indices = {0, 1, 2, 0, 2, 3};
    katools::AnimTile tile;
    tile.fileName = file;
    tile.coords.push_back(c);
    return tile;
}

bool writePackage(const std::string& path, const std::string& name, const katools::Anim& anim,
                  const std::vector<std::pair<std::string, Bytes>>& media)
{
    katools::PackageWriter package;
    package.add(name + ".anim", katools::zlibBlock(katools::writeAnim(anim)));
    for (const auto& m : media)
        package.add(m.first, m.second);
    return package.writeFile(path);
}

const char* const g_animations[3] = {"door", "window", "lamp"};

// Ours: the panorama as the game loads it. 'decoded' counts the tiles that
// received a picture, for the check of the set-up.
bool loadPanorama(int* decoded)
{
    static const std::vector<KaQuaternion> views = kabench::sixViews();
    KaWarp3* warp = new KaWarp3();
    warp->init(nullptr);
    warp->setViewport(KaVector2f32(float(kView), float(kView)));
    warp->setFieldOfView(88.0f);
    warp->load("3D/Bench.wp");
    for (const char* name : g_animations)
        warp->playLooping(name);
    int count = 0;
    for (const KaQuaternion& q : views) {
        warp->setCameraOrientation(q);
        warp->updateAnimations();
        if (decoded) {
            for (unsigned int a = 0; a < warp->animations.size(); ++a) {
                const KaArray<KaWarp3::AnimTile*>& tiles = warp->animations[a]->tiles;
                for (unsigned int t = 0; t < tiles.size(); ++t)
                    count += !tiles[t]->texture.isNull() && tiles[t]->texture->isLoaded() ? 1 : 0;
            }
        }
    }
    glFinish();
    const bool ok = warp->getOrCreateAnim("background")->loaded;
    delete warp;
    if (decoded)
        *decoded = count;
    return ok;
}

void removeTree(const std::string& dir)
{
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = dir + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                removeTree(path);
            else
                std::remove(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    KaPlatformWindow* window = kabench::openGlWindow("warp_load_bench", kView, kView);
    if (!window)
        return 1;

    char folder[] = "/tmp/warp_load_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;
    mkdir("3D", 0755);
    mkdir("3D/Bench", 0755);
    mkdir("bare", 0755);

    // The six faces, then the three animations on faces 2, 4 and 0.
    std::vector<std::string> bareFiles;
    size_t pictureBytes = 0;
    katools::Anim background;
    std::vector<std::pair<std::string, Bytes>> faces;
    for (int face = 0; face < 6; ++face) {
        const std::string name = "face" + std::to_string(face) + ".jpg";
        const Bytes pixels = kabench::photoPixels(kFace, 77u + uint32_t(face));
        const Bytes jpeg = katools::encodeJpeg(kFace, kFace, pixels.data(), 90);
        background.tiles.push_back(quadTile(name, face, 500.0f));
        faces.emplace_back(name, jpeg);
        bareFiles.push_back("bare/" + name);
        katools::writeFile(bareFiles.back(), jpeg);
        pictureBytes += jpeg.size();
    }
    bool written = writePackage("3D/Bench/background.wpa", "background", background, faces);
    const int tileFaces[3] = {2, 4, 0};
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(g_animations[i]) + ".jpg";
        const Bytes pixels = kabench::photoPixels(kTile, 5u + uint32_t(i));
        const Bytes jpeg = katools::encodeJpeg(kTile, kTile, pixels.data(), 90);
        katools::Anim anim;
        anim.tiles.push_back(quadTile(name, tileFaces[i], 120.0f));
        written = written && writePackage("3D/Bench/" + std::string(g_animations[i]) + ".wpa", g_animations[i],
                                          anim, {{name, jpeg}});
        bareFiles.push_back("bare/" + name);
        katools::writeFile(bareFiles.back(), jpeg);
        pictureBytes += jpeg.size();
    }
    if (!written) {
        std::fprintf(stderr, "cannot write the panorama\n");
        return 1;
    }

    int decoded = 0;
    bool loaded = false;
    withoutOutput([&] {
        KaCore::instance();
        loaded = loadPanorama(&decoded);
    });
    // Each view holds its face and, on three of them, one animation tile.
    if (!loaded || decoded != 9) {
        std::fprintf(stderr, "the panorama did not load as expected (%d pictures in view)\n", decoded);
        return 1;
    }

    std::printf("renderer: %s\n", KaRenderer::instance()->glRenderer().c_str());
    std::printf("panorama load: six %ux%u JPEG faces and three %ux%u JPEG tiles (%zu KB of JPEG),\n"
                "decoded and uploaded; medians of %d interleaved rounds of %.1f s\n",
                kFace, kFace, kTile, kTile, pictureBytes / 1024, rounds, seconds);
    kabench::Comparison c;
    withoutOutput([&] {
        c = kabench::compare([] { return loadPanorama(nullptr); }, [&] { return kabench::decodeAndUpload(bareFiles); },
                             unsigned(rounds), seconds);
    });
    if (!c.ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%22s %10s\n", "", "ms per load");
    std::printf("%22s %10.2f\n", "panorama (KaWarp3)", 1000.0 / c.ours);
    std::printf("%22s %10.2f\n", "bare libjpeg + GL", 1000.0 / c.reference);
    std::printf("ratio (median of rounds): %.3f  (goal: at most 1.25)\n", c.ratio);
    kabench::printLoad();

    KaCore::deleteInstance();
    if (chdir("/") == 0)
        removeTree(dir);
    KaRenderer::deleteInstance();
    KaOpenGLContext::destroy();
    kaPlatformDestroyWindow(window);
    return 0;
}
