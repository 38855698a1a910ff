// The start of a dialog line on the demo data: the demo run to its main
// menu, a game's in-game screen built, then, round after round, a line with
// its talking-head video, its voice and a background pushed and the next
// frame drawn. Each row prints the median in milliseconds and as a share of
// a 60 Hz frame; the start stays within two frames in a release build.
//
//   dialog_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/GameMain.h"

namespace {

typedef std::chrono::steady_clock Clock;

using kabench::kFrameMilliseconds;
using kabench::timed;

// Loop turns while the condition holds, for two seconds at most.
bool turnWhile(const std::function<bool()>& condition)
{
    const Clock::time_point start = Clock::now();
    while (condition()) {
        if (!gameLoopTurn() || std::chrono::duration<double>(Clock::now() - start).count() > 2.0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;
    std::vector<double> push, frame, start;
    const bool ok = kabench::runInGame("dialog_bench", [&](Application& app, GameWarp& warp) {
        Dialog2& dialog = warp.dialog;
        bool running = true;
        for (unsigned r = 0; r < rounds && running; ++r) {
            const double pushed = timed([&] {
                app.launchDialog("dialog.keeper.1", "keeper1.ogg", 1, "Keeper", "Dialogs/LibraryRoom", "31-60:0-30",
                                 false);
            });
            const double drawn = timed([&] { gameLoopTurn(); });
            push.push_back(pushed);
            frame.push_back(drawn);
            start.push_back(pushed + drawn);
            running = dialog.mediaSprite && dialog.voice.isPlaying();
            // The line is skipped once the box stands, and the presenter
            // closes behind it.
            running = running && turnWhile([&] { return dialog.isSliding(); });
            dialog.onNextClicked();
            running = running && turnWhile([&] { return dialog.isLockButtonVisible() || dialog.isSliding(); });
        }
        return running;
    });
    if (!ok) {
        std::fprintf(stderr, "dialog_bench: no dialog line ran on the in-game screen of %s\n", KA_DEMO_DIR);
        return 1;
    }
    std::printf("dialog_bench: a line with video, voice and background on the demo data, %u rounds\n", rounds);
    kabench::printLoad();
    std::printf("%-26s %10s %10s %s\n", "row", "ms", "% frame", "goal");
    const double total = kabench::median(start);
    auto print = [](const char* name, const std::vector<double>& ms, const char* goal) {
        const double m = kabench::median(ms);
        std::printf("%-26s %10.3f %10.2f %s\n", name, m, m / kFrameMilliseconds * 100.0, goal);
    };
    print("push", push, "");
    print("first frame", frame, "");
    print("push to first frame", start, total < 2 * kFrameMilliseconds ? "within two frames" : "OVER two frames");
    std::fflush(stdout);
    return total < 2 * kFrameMilliseconds ? 0 : 2;
}
