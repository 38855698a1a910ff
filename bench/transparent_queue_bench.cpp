// Transparent queue cost: one frame that queues N half-transparent quad
// meshes through the renderer, sorts and draws them, next to the bare GL
// draw of the same geometry (already transformed and sorted, one
// glDrawElements). Rounds alternate between the two (who goes first
// alternates too); medians are printed.
//
// "cpu" is the main thread's CPU time up to the last GL call (queueing,
// sorting, merging and submitting); "frame" adds glFinish, so it also holds
// the rasterisation, which is the same for both. Goals: both ratios within
// 1.5 at 1,000 and 10,000 quads, within 2 at 100,000. A second table splits
// the queue's CPU time: the meshes' draw calls (matrix, copies into the
// queue, sort keys), then the queue's own drawing (sort, merge and the GL
// calls), next to the bare draw's GL calls; what the queue's drawing costs
// beyond the bare draw is its sorting and merging.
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
    // CPU time of the meshes' draw calls (the bare draw has none).
    double queued;
};

// The most each ratio may be at a number of quads.
double goalFor(int n)
{
    return n >= 100000 ? 2.0 : 1.5;
}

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
    const double queued = threadSeconds();
    renderer->renderTransparentMeshes();
    const double cpuEnd = threadSeconds();
    glFinish();
    return Timing{cpuEnd - cpu, wallSeconds() - wall, queued - cpu};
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
    return Timing{cpuEnd - cpu, wallSeconds() - wall, 0.0};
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
    std::printf("%8s  %10s %10s %7s   %10s %10s %7s  %s\n", "N", "queue cpu", "bare cpu", "ratio", "queue frame",
                "bare frame", "ratio", "goal");
    std::vector<int> sizes = {1000, 10000, 100000};
    // One size alone, for a profiler.
    if (argc > 2 && std::atoi(argv[2]) > 0)
        sizes = {std::atoi(argv[2])};
    struct Split
    {
        int n;
        double draws, render, bare;
    };
    std::vector<Split> splits;
    int status = 0;
    for (int n : sizes) {
        Scene scene(n);
        // Warm up: storage grown, code paged in.
        ours(scene, *camera);
        bare(scene, *camera);
        std::vector<double> oursCpu, oursFrame, bareCpu, bareFrame, cpuRatio, frameRatio, draws, render;
        for (int r = 0; r < rounds; ++r) {
            // Who goes first alternates.
            Timing a, b;
            if (r % 2 == 0) {
                a = ours(scene, *camera);
                b = bare(scene, *camera);
            } else {
                b = bare(scene, *camera);
                a = ours(scene, *camera);
            }
            oursCpu.push_back(a.cpu);
            oursFrame.push_back(a.frame);
            bareCpu.push_back(b.cpu);
            bareFrame.push_back(b.frame);
            cpuRatio.push_back(a.cpu / b.cpu);
            frameRatio.push_back(a.frame / b.frame);
            draws.push_back(a.queued);
            render.push_back(a.cpu - a.queued);
        }
        const double goal = goalFor(n);
        const bool met = median(cpuRatio) <= goal && median(frameRatio) <= goal;
        if (!met)
            status = 2;
        std::printf("%8d  %10.3f %10.3f %7.2f   %10.3f %10.3f %7.2f  %.1f %s\n", n, median(oursCpu) * 1e3,
                    median(bareCpu) * 1e3, median(cpuRatio), median(oursFrame) * 1e3, median(bareFrame) * 1e3,
                    median(frameRatio), goal, met ? "met" : "OVER");
        splits.push_back(Split{n, median(draws), median(render), median(bareCpu)});
    }
    std::printf("where the queue's cpu goes: medians in ms, and ns a quad\n");
    std::printf("%8s  %18s %22s %18s %18s\n", "N", "draw calls", "sort, merge, GL calls", "bare GL calls",
                "queue beyond bare");
    for (const Split& s : splits) {
        const double perQuad = 1e9 / s.n;
        const double beyond = s.draws + s.render - s.bare;
        std::printf("%8d  %9.3f (%6.0f) %13.3f (%6.0f) %9.3f (%6.0f) %9.3f (%6.0f)\n", s.n, s.draws * 1e3,
                    s.draws * perQuad, s.render * 1e3, s.render * perQuad, s.bare * 1e3, s.bare * perQuad,
                    beyond * 1e3, beyond * perQuad);
    }
    kabench::printLoad();

    camera = KaIntrusivePtr<KaCamera>();
    KaRenderer::deleteInstance();
    KaOpenGLContext::destroy();
    kaPlatformDestroyWindow(window);
    return status;
}
