// Transparent queue cost: one frame that queues N half-transparent quad
// meshes through the renderer, sorts and draws them, next to the bare GL
// draw of the same geometry (already transformed and sorted, one
// glDrawElements). Rounds alternate between the two; medians are printed.
//
// "cpu" is the main thread's CPU time up to the last GL call (queueing,
// sorting, merging and submitting); "frame" adds glFinish, so it also holds
// the rasterisation, which is the same for both.
//
//   transparent_queue_bench [rounds, default 15] [N, default 1000, 10000 and 100000]
//
// Needs an OpenGL context: SDL's offscreen driver (Mesa) unless
// SDL_VIDEODRIVER says otherwise.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include "KaBench.h"
#include "KaBenchGl.h"
#include "scene/KaCamera.h"
#include "render/KaGLContext.h"
#include "scene/KaMesh.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"

using kabench::withoutOutput;

namespace {

const int kWidth = 800;
const int kHeight = 600;

double threadSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Timing
{
    double cpu;
    double frame;
};

// N quads of 6 x 6 pixels spread over the window at random depths.
struct Scene
{
    std::vector<std::unique_ptr<KaMesh>> meshes;
    // The same quads for the bare draw, in world space, sorted far to near.
    std::vector<KaVector3f32> vertices;
    std::vector<KaColor> colors;
    std::vector<uint32_t> indices;

    explicit Scene(int n)
    {
        uint32_t seed = 2024;
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(range));
        };
        struct Placed
        {
            KaVector3f32 at;
            KaColor color;
        };
        std::vector<Placed> placed;
        for (int i = 0; i < n; ++i) {
            const KaVector3f32 at(float(next(kWidth - 10) - (kWidth - 10) / 2),
                                  float(next(kHeight - 10) - (kHeight - 10) / 2), float(next(2000) - 1000));
            const KaColor color(uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), 128);
            placed.push_back({at, color});

            std::unique_ptr<KaMesh> mesh(new KaMesh());
            mesh->setup(4, 6, 5, 0, 0);
            mesh->setVertex(0, KaVector3f32(-3, -3, 0));
            mesh->setVertex(1, KaVector3f32(3, -3, 0));
            mesh->setVertex(2, KaVector3f32(3, 3, 0));
            mesh->setVertex(3, KaVector3f32(-3, 3, 0));
            const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
            for (unsigned k = 0; k < 6; ++k)
                mesh->setIndex(k, corners[k]);
            mesh->setPosition(at);
            mesh->setColor(color);
            meshes.push_back(std::move(mesh));
        }
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at.z < b.at.z; });
        for (const Placed& p : placed) {
            const uint32_t base = uint32_t(vertices.size());
            for (const KaVector3f32& corner :
                 {KaVector3f32(-3, -3, 0), KaVector3f32(3, -3, 0), KaVector3f32(3, 3, 0), KaVector3f32(-3, 3, 0)}) {
                vertices.push_back(p.at + corner);
                colors.push_back(p.color);
            }
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(base + k);
        }
    }
};

Timing ours(Scene& scene, KaCamera& camera)
{
    KaRenderer* renderer = KaRenderer::instance();
    renderer->reset();
    const double wall = wallSeconds();
    const double cpu = threadSeconds();
    camera.apply();
    for (const std::unique_ptr<KaMesh>& mesh : scene.meshes)
        mesh->draw();
    KaCamera::restore();
    renderer->renderTransparentMeshes();
    const double cpuEnd = threadSeconds();
    glFinish();
    return Timing{cpuEnd - cpu, wallSeconds() - wall};
}

Timing bare(const Scene& scene, KaCamera& camera)
{
    KaRenderer* renderer = KaRenderer::instance();
    renderer->reset();
    camera.apply();
    KaCamera::restore();
    const double wall = wallSeconds();
    const double cpu = threadSeconds();
    glDepthMask(GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, scene.vertices.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 4, scene.colors.data());
    glDrawElements(GL_TRIANGLES, GLsizei(scene.indices.size()), GL_UNSIGNED_INT, scene.indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDepthMask(GL_TRUE);
    const double cpuEnd = threadSeconds();
    glFinish();
    return Timing{cpuEnd - cpu, wallSeconds() - wall};
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (rounds < 1)
        rounds = 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    KaPlatformWindow* window = kabench::openGlWindow("transparent_queue_bench", kWidth, kHeight);
    if (!window)
        return 1;
    std::printf("renderer: %s\n", KaRenderer::instance()->glRenderer().c_str());

    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    camera->projectionType = 4;
    camera->setViewport(kWidth, kHeight);
    camera->setOrthographicBounds(-kWidth / 2.0f, kWidth / 2.0f, kHeight / 2.0f, -kHeight / 2.0f);
    camera->nearPlane = -2048.0f;
    camera->farPlane = 2048.0f;

    std::printf("one frame of N half-transparent quads, medians of %d interleaved rounds (ms; ratio: median of\n"
                "the rounds' queue / bare)\n",
                rounds);
    std::printf("%8s  %10s %10s %7s   %10s %10s %7s\n", "N", "queue cpu", "bare cpu", "ratio", "queue frame",
                "bare frame", "ratio");
    std::vector<int> sizes = {1000, 10000, 100000};
    // One size alone, for a profiler.
    if (argc > 2 && std::atoi(argv[2]) > 0)
        sizes = {std::atoi(argv[2])};
    for (int n : sizes) {
        Scene scene(n);
        // Warm up: storage grown, code paged in.
        ours(scene, *camera);
        bare(scene, *camera);
        std::vector<double> oursCpu, oursFrame, bareCpu, bareFrame, cpuRatio, frameRatio;
        for (int r = 0; r < rounds; ++r) {
            const Timing a = ours(scene, *camera);
            const Timing b = bare(scene, *camera);
            oursCpu.push_back(a.cpu);
            oursFrame.push_back(a.frame);
            bareCpu.push_back(b.cpu);
            bareFrame.push_back(b.frame);
            cpuRatio.push_back(a.cpu / b.cpu);
            frameRatio.push_back(a.frame / b.frame);
        }
        std::printf("%8d  %10.3f %10.3f %7.1f   %10.3f %10.3f %7.1f\n", n, median(oursCpu) * 1e3,
                    median(bareCpu) * 1e3, median(cpuRatio), median(oursFrame) * 1e3, median(bareFrame) * 1e3,
                    median(frameRatio));
    }

    camera = KaIntrusivePtr<KaCamera>();
    KaRenderer::deleteInstance();
    KaOpenGLContext::destroy();
    kaPlatformDestroyWindow(window);
    return 0;
}
