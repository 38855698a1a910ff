// From a file to a drawn surface: a PNG of 2048 x 2048 and of 4096 x 4096
// pixels loaded into a tiled surface (decode, cut into tiles, upload) and
// drawn once (glFinish included), next to the bare decode of the same file
// through its codec. Rounds alternate between the two; medians are printed,
// and the difference is what tiling, upload and drawing cost.
//
//   surface_load_bench [rounds, default 5]
//
// Needs an OpenGL context: SDL's offscreen driver (Mesa) unless
// SDL_VIDEODRIVER says otherwise. The files are written to the system's
// temporary folder and removed afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include "KaBench.h"
#include "KaBenchGl.h"
#include "scene/KaCamera.h"
#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "codec/KaIVideoCodec.h"
#include "codec/KaImage.h"
#include "foundation/KaObject.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "scene/KaTiledSurface.h"

using kabench::withoutOutput;

namespace {

const int kWidth = 800;
const int kHeight = 600;

// Smooth colours with some noise: compresses like a photograph would, not
// like a flat fill.
bool writePicture(const std::string& path, uint32_t side)
{
    std::vector<uint8_t> pixels(size_t(side) * side * 3);
    uint32_t seed = 99;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint8_t noise = uint8_t((seed >> 24) & 15);
            uint8_t* p = &pixels[(size_t(y) * side + x) * 3];
            p[0] = uint8_t(x * 255 / side + noise);
            p[1] = uint8_t(y * 255 / side + noise);
            p[2] = uint8_t((x + y) * 127 / side);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The file into a surface, drawn over the window once.
bool loadAndDraw(const std::string& path, KaCamera& camera)
{
    KaTiledSurface surface;
    if (!surface.load(path.c_str()) || !surface.isLoaded())
        return false;
    surface.setScale(KaVector3f32(float(kWidth), -float(kHeight), 1.0f));
    KaRenderer* renderer = KaRenderer::instance();
    renderer->reset();
    camera.apply();
    surface.draw();
    KaCamera::restore();
    renderer->renderTransparentMeshes();
    glFinish();
    return true;
}

// The same file decoded into an image, nothing more.
bool decodeOnly(const std::string& path)
{
    std::unique_ptr<KaIVideoCodec> codec(KaIVideoCodec::create(path.c_str()));
    if (!codec || !codec->loadFile(path.c_str()))
        return false;
    KaImage image;
    if (!image.create(codec->format(), codec->width(), codec->height()))
        return false;
    return codec->update(0, image);
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1)
        rounds = 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    KaPlatformWindow* window = kabench::openGlWindow("surface_load_bench", kWidth, kHeight);
    if (!window)
        return 1;
    std::printf("renderer: %s\n", KaRenderer::instance()->glRenderer().c_str());

    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    camera->projectionType = 4;
    camera->setViewport(kWidth, kHeight);
    camera->setOrthographicBounds(-kWidth / 2.0f, kWidth / 2.0f, kHeight / 2.0f, -kHeight / 2.0f);
    camera->nearPlane = -2048.0f;
    camera->farPlane = 2048.0f;

    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp");
    std::printf("PNG file to a drawn tiled surface, next to its bare decode; medians of %d interleaved rounds\n",
                rounds);
    std::printf("%-10s %7s %14s %14s %8s %20s\n", "picture", "tiles", "surface ms", "decode ms", "ratio",
                "tiles+upload+draw ms");
    int status = 0;
    for (uint32_t side : {2048u, 4096u}) {
        const std::string path = folder + "/surface_load_bench_" + std::to_string(side) + "_" +
                                 std::to_string(getpid()) + ".png";
        if (!writePicture(path, side)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            status = 1;
            continue;
        }
        unsigned tiles = 0;
        {
            KaTiledSurface probe;
            if (probe.load(path.c_str()))
                tiles = probe.meshes.size();
        }
        const kabench::Comparison c = kabench::compare(
            [&]() { return loadAndDraw(path, *camera); }, [&]() { return decodeOnly(path); }, unsigned(rounds),
            0.5);
        if (c.ok) {
            std::printf("%4ux%-5u %7u %14.1f %14.1f %8.2f %20.1f\n", side, side, tiles, 1e3 / c.ours,
                        1e3 / c.reference, c.ratio, 1e3 / c.ours - 1e3 / c.reference);
        } else {
            std::fprintf(stderr, "%ux%u: loading or decoding failed\n", side, side);
            status = 1;
        }
        KaObject::deletePendingObjects();
        std::remove(path.c_str());
    }
    kabench::printLoad();

    camera = KaIntrusivePtr<KaCamera>();
    KaRenderer::deleteInstance();
    KaOpenGLContext::destroy();
    kaPlatformDestroyWindow(window);
    return status;
}
