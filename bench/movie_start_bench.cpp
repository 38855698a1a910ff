// The start of a movie on the demo data: the demo run to its main menu,
// then, round after round, "PlayMovie" of the garden's film with its sound
// track and the next frame drawn, next to the bare decode of that film's
// first frame (the codec opened and frame 0 turned into an RGBA picture).
// Each row prints the median in milliseconds; the last the ratio of the
// start to the bare decode, whose goal is at most 2.
//
//   movie_start_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "codec/KaImage.h"
#include "codec/KaTheora.h"
#include "platform/KaPlatformSystem.h"

namespace {

typedef std::chrono::steady_clock Clock;

const char* const kMovie = "Movies/Garden.ogv";
const char* const kSound = "Movies/Garden.ogg";

double timed(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string root = std::filesystem::temp_directory_path().string() + "/movie_start_bench";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    kabench::usePlayer(root, 0);
    const std::string program = std::string(KA_DEMO_DIR) + "/kagame";
    const std::string clip = std::string(KA_DEMO_DIR) + "/" + kMovie;

    std::vector<double> start, bare;
    bool ok = false;
    kabench::withoutOutput([&] {
        if (gameStartUp(program.c_str()) != 0)
            return;
        Application* app = Application::instance();
        if (kabench::runToMainMenu()) {
            VideoPlayer& player = app->videoPlayer();
            ok = true;
            for (unsigned r = 0; r < rounds && ok; ++r) {
                start.push_back(timed([&] {
                    player.playMovie(kMovie, kSound, "", "");
                    gameLoopTurn();
                }));
                ok = player.visible() && player.isPlaying();
                KaImage image;
                bare.push_back(timed([&] {
                    KaTheora codec;
                    ok = ok && codec.open(KaPath(clip.c_str()));
                    if (ok && image.create(KaImage::RGBA, codec.width(), codec.height()))
                        ok = codec.Update(0, image);
                }));
                player.closeVideo();
                gameLoopTurn();
            }
        }
        gameShutDown();
        kaPlatformRestoreStandardStreams();
        gameReleaseLeftovers();
    });
    if (!ok) {
        std::fprintf(stderr, "movie_start_bench: %s did not start on the demo data of %s\n", kMovie, KA_DEMO_DIR);
        return 1;
    }
    const double started = kabench::median(start);
    const double decoded = kabench::median(bare);
    const double ratio = decoded > 0.0 ? started / decoded : 0.0;
    std::printf("movie_start_bench: %s with its sound track on the demo data, %u rounds\n", kMovie, rounds);
    std::printf("%-34s %10s\n", "row", "ms");
    std::printf("%-34s %10.3f\n", "PlayMovie to the first drawn frame", started);
    std::printf("%-34s %10.3f\n", "bare decode of the first frame", decoded);
    std::printf("%-34s %10.2f %s\n", "ratio", ratio, ratio <= 2.0 ? "within 2" : "OVER 2");
    std::fflush(stdout);
    return 0;
}
