// The start of a movie on the demo data: the demo run to its main menu,
// then, round after round, "PlayMovie" of the garden's film with its sound
// track and the next frame drawn, next to the bare decode of that film's
// first frame (the codec opened and frame 0 turned into an RGBA picture).
// Each row prints the median in milliseconds; then the ratio of the start
// to the bare decode, whose goal is at most 2. The start holds a whole
// frame of the screen, finished by OpenGL (the menu under the movie's
// backdrop is not drawn): the rows beneath split it (the call, the frame
// after it), give a frame of the menu alone (taken just before, each round)
// and the call's own ratio to the decode.
//
//   movie_start_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "codec/KaImage.h"
#include "codec/KaTheora.h"

namespace {

const char* const kMovie = "Movies/Garden.ogv";
const char* const kSound = "Movies/Garden.ogg";

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;
    const std::string clip = std::string(KA_DEMO_DIR) + "/" + kMovie;

    std::vector<double> start, bare, call, frame, still;
    const bool ok = kabench::runAtMainMenu("movie_start_bench", [&](Application& app) {
        VideoPlayer& player = app.videoPlayer();
        bool played = true;
        // A frame is drawn once OpenGL has finished it: each timed turn ends
        // with glFinish, and the drawing left from the turn before is
        // finished first, out of the time (a software renderer draws at the
        // flush: a turn would pay for the one before it).
        for (unsigned r = 0; r < rounds && played; ++r) {
            glFinish();
            still.push_back(kabench::timed([&] {
                gameLoopTurn();
                glFinish();
            }));
            double called = 0.0;
            start.push_back(kabench::timed([&] {
                called = kabench::timed([&] { player.playMovie(kMovie, kSound, "", ""); });
                gameLoopTurn();
                glFinish();
            }));
            call.push_back(called);
            frame.push_back(start.back() - called);
            played = player.visible() && player.isPlaying();
            KaImage image;
            bare.push_back(kabench::timed([&] {
                KaTheora codec;
                played = played && codec.open(KaPath(clip.c_str()));
                if (played && image.create(KaImage::RGBA, codec.width(), codec.height()))
                    played = codec.Update(0, image);
            }));
            player.closeVideo();
            gameLoopTurn();
        }
        return played;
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
    std::printf("%-34s %10.3f\n", "  of which PlayMovie itself", kabench::median(call));
    std::printf("%-34s %10.3f\n", "  of which the frame after it", kabench::median(frame));
    std::printf("%-34s %10.3f\n", "a frame of the menu alone", kabench::median(still));
    std::printf("%-34s %10.3f\n", "bare decode of the first frame", decoded);
    std::printf("%-34s %10.2f %s\n", "ratio", ratio, ratio <= 2.0 ? "within 2" : "OVER 2");
    const double called = kabench::median(call);
    std::printf("%-34s %10.2f %s\n", "PlayMovie itself over the decode", decoded > 0.0 ? called / decoded : 0.0,
                "(the start without the frame)");
    std::fflush(stdout);
    return 0;
}
