// Particle effect cost: a frame with 20 running effects of 25 particles
// each (their timers, fades and sprites), next to a frame of the same 500
// sprites placed bare under the window, same picture, place, anchor and
// colour. Both frames step the timers and the animations, draw the layout
// tree and wait for the GL. Rounds alternate between the two (who goes
// first alternates too); the median of the per-round ratios is printed,
// with the goal of at most 1.25.
//
//   particles_bench [rounds, default 9]
//
// 1280 x 720 on SDL's offscreen driver (Mesa's software GL) unless
// SDL_VIDEODRIVER says otherwise.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <unistd.h>

#include "KaBench.h"
#include "base/ParticleEffect.h"
#include "core/KaCore.h"
#include "core/KaTimer.h"
#include "foundation/KaObject.h"
#include "katools/PngWriter.h"
#include "platform/KaRand.h"
#include "render/KaRenderer.h"
#include "scene/KaAnimation.h"
#include "ui/KaMainWindow.h"

using kabench::withoutOutput;

namespace {

// The window is set to this size, and the effect positions in main are chosen to fall inside it.
const int kWidth = 1280;
const int kHeight = 720;
// Twenty effects fill a grid of five columns and four rows. The result row is labelled with the
// literal text "500 sprites", the product of this and the next constant, so the three change
// together.
const int kEffects = 20;
const int kParticles = 25;
const char* const kImage = "spark.png";

// A soft 16 x 16 glow.
bool writeSpark(const std::string& path)
{
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distance from the point (8, 8) sets the alpha: 4 pixels away gives 255 * 0.5, stored
            // as 127. From 8 pixels outwards it is forced to 0, because a corner such as (0, 0),
            // at about 11.3, would give a negative number that does not fit a byte.
            const float d = std::sqrt(float((x - 8) * (x - 8) + (y - 8) * (y - 8)));
            uint8_t* p = &pixels[size_t(y * 16 + x) * 4];
            p[0] = 255;
            p[1] = 220;
            p[2] = 140;
            p[3] = uint8_t(d >= 8.0f ? 0 : 255.0f * (1.0f - d / 8.0f));
        }
    const katools::Bytes png = katools::encodePng(16, 16, pixels.data(), true);
    if (png.empty())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose runs first, so the file is closed even after a short write, and a failure to flush
    // the last bytes also counts as an error.
    return std::fclose(f) == 0 && ok;
}

double now()
{
    // The steady clock is not moved by changes to the system time, so differences between two
    // calls are real durations.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void frame()
{
    KaTimer::updateAll();
    KaAnimation::updateAll();
    KaRenderer* renderer = KaRenderer::instance();
    renderer->reset();
    KaMainWindow::instance()->render();
    renderer->renderTransparentMeshes();
    // Without this wait, drawing still queued in the GL could spill out of the frame being timed
    // and into a later one.
    glFinish();
    KaObject::deletePendingObjects();
}

// Seconds per frame over about 'seconds'.
double framesFor(double seconds)
{
    const double start = now();
    int frames = 0;
    double elapsed = 0.0;
    // The time is checked after each frame, so the last one may overrun, and the division uses the
    // time really spent. Frames of 0.04 s against 0.3 s give 8 frames in 0.32 s. Frames of 0.2 s
    // still run three times.
    do {
        frame();
        ++frames;
        elapsed = now() - start;
    } while (elapsed < seconds || frames < 3);
    return elapsed / frames;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and so gives one round, not the default nine.
    int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    if (rounds < 1)
        rounds = 1;
    // The final 0 keeps a driver already set in the environment. This has to come before startUp
    // opens the window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The process id keeps two runs at the same time out of each other's folder.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("particles_bench_" + std::to_string(getpid()))).string();
    std::error_code ec;
    std::filesystem::create_directories(folder + "/GUI", ec);
    // The working directory moves into the new folder because the XML file and the picture are
    // named by relative paths from here on.
    if (ec || chdir(folder.c_str()) != 0 || !writeSpark(folder + "/" + kImage)) {
        std::fprintf(stderr, "could not prepare %s\n", folder.c_str());
        return 1;
    }
    if (std::FILE* f = std::fopen("GUI/ParticleEffect.xml", "w")) {
        std::fprintf(f, "<Particles><Group name=\"sparks\"><Particle file=\"%s\"/></Group></Particles>\n", kImage);
        std::fclose(f);
    }

    KaMainWindow* window = KaMainWindow::instance();
    int code = 1;
    withoutOutput([&] {
        KaCore::instance()->setAppName("particles_bench");
        window->setFullscreen(false);
        window->setSize(KaVector3f32(float(kWidth), float(kHeight), 0.0f));
        code = KaMainWindow::startUp();
        if (code == 0)
            KaRenderer::instance()->init();
    });
    if (code != 0) {
        std::fprintf(stderr, "no window or OpenGL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", KaRenderer::instance()->glRenderer().c_str());

    // The effects, every particle past its start delay (a long life: the
    // fades run through the whole measure).
    kaSrand(2024);
    ParticleEffect* effects = nullptr;
    withoutOutput([&] { effects = new ParticleEffect; });
    effects->minimumParticles = kParticles;
    effects->maximumParticles = kParticles;
    for (int i = 0; i < kEffects; ++i) {
        // The remainder picks the column and the quotient the row: i = 7 lands at (600, 280). The
        // whole grid spans x 100 to 1100 and y 120 to 600.
        const KaVector3f32 point(float(100 + (i % 5) * 250), float(120 + (i / 5) * 160), 0.0f);
        effects->addParticleList("sparks", KaString().format("e%d", i), point, 600000u);
    }
    std::vector<Particle*> particles;
    for (unsigned int i = 0; i < effects->runningEffects.size(); ++i) {
        const KaArray<Particle*>& list = effects->runningEffects[i]->particles;
        for (unsigned int k = 0; k < list.size(); ++k) {
            list[k]->timer.clearAlarm();
            list[k]->onDelayElapsed();
            particles.push_back(list[k]);
        }
    }
    // The comparison needs one bare sprite per particle, so a wrong count ends the run before
    // anything is measured.
    if (particles.size() != size_t(kEffects * kParticles)) {
        std::fprintf(stderr, "%zu particles instead of %d\n", particles.size(), kEffects * kParticles);
        return 1;
    }

    // The same sprites, bare, under a layout of their own.
    KaLayout* bare = new KaLayout();
    bare->setSizeType(KaILayout::Percent);
    bare->setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    window->addChild(bare);
    std::vector<KaSpriteLayout*> sprites;
    for (Particle* p : particles) {
        KaSpriteLayout* sprite = new KaSpriteLayout();
        sprite->setRatioMode(KaILayout::PanScan);
        sprite->setRatio(16.0f / 9.0f);
        sprite->setPositionType(KaILayout::Percent);
        sprite->setPosition(p->userPosition());
        sprite->load(KaPath(kImage));
        sprite->setAnchor(p->anchor());
        sprite->setColor(KaColor(255, 255, 255, 200));
        bare->addChild(sprite);
        sprites.push_back(sprite);
    }

    // Exactly one of the two sets is visible after each call.
    auto show = [&](bool effectsShown) {
        for (Particle* p : particles)
            p->setVisible(effectsShown);
        bare->setVisible(!effectsShown);
    };
    // Each set is drawn once before the rounds, so that first-draw costs stay out of the figures.
    show(true);
    frame();
    show(false);
    frame();

    std::vector<double> ratios, ours, reference;
    for (int r = 0; r < rounds; ++r) {
        double a = 0.0, b = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            // In round 0 the effects go first, in round 1 the bare sprites do, and so on by turns.
            const bool effectsTurn = (turn == 0) == (r % 2 == 0);
            show(effectsTurn);
            // One untimed frame absorbs the cost of switching the visible set.
            frame();
            (effectsTurn ? a : b) = framesFor(0.3);
        }
        ours.push_back(a);
        reference.push_back(b);
        ratios.push_back(a / b);
    }
    // This is not the quotient of the two printed medians. Rounds of 2/1, 3/3 and 8/5 have a
    // median ratio of 1.6, while both medians are 3.
    const double ratio = kabench::median(ratios);
    std::printf("%d effects x %d particles, %d x %d, medians of %d interleaved rounds\n", kEffects, kParticles,
                kWidth, kHeight, rounds);
    kabench::printLoad();
    std::printf("%-22s %10s %10s %8s %s\n", "frame", "effects ms", "bare ms", "ratio", "goal <= 1.25");
    std::printf("%-22s %10.3f %10.3f %8.3f %s\n", "500 sprites", kabench::median(ours) * 1e3,
                kabench::median(reference) * 1e3, ratio, ratio <= 1.25 ? "met" : "missed");

    withoutOutput([&] {
        delete effects;
        // Each sprite leaves its parent before it is deleted, and the parent goes only once it is
        // empty.
        for (KaSpriteLayout* sprite : sprites) {
            bare->removeChild(sprite);
            delete sprite;
        }
        window->removeChild(bare);
        delete bare;
        KaObject::deletePendingObjects();
        window->removeChildren();
    });
    std::filesystem::remove_all(folder, ec);
    // Exit code 0 means the goal was met, 2 that it was missed; 1 is kept for a failed setup.
    return ratio <= 1.25 ? 0 : 2;
}
