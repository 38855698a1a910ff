// The in-game controller's frame step on a still view: the demo run to its
// main menu, a game started on the in-game screen with the hall loaded (its
// lamp played, its marker shown), then GameWarp::update timed on its own,
// round after round, with the program's frames between the rounds. It is
// printed as a share of a 16.7 ms frame; the goal is under 1 %, in a
// release build.
//
//   gamewarp_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "platform/KaPlatformSystem.h"
#include "warp/KaSceneWarp3.h"

namespace {

typedef std::chrono::steady_clock Clock;

const double kFrameSeconds = 1.0 / 60.0;
const unsigned kCallsPerRound = 2000;

// The main menu, then the game in the hall, as a new game and its first
// warp change make it.
bool enterHall()
{
    Application* app = Application::instance();
    if (!kabench::runToMainMenu())
        return false;
    app->mainMenu().leave();
    app->globalMenu().leave();
    GameWarp& warp = app->gameWarp();
    if (!warp.loadInGameGui(false, false))
        return false;
    warp.globalWarp.loadWarp("3D/Hall.wp");
    if (!warp.globalWarp.currentWarp())
        return false;
    KaSceneWarp3 scene;
    scene.Load("3D/Hall.xml", warp.globalWarp.currentWarp());
    warp.globalWarp.setFieldOfView(55.0f);
    warp.globalWarp.putObject("lamp", true, 0);
    warp.globalWarp.setMarker("lamp", 0, 0, true);
    warp.globalWarp.setMarkersVisible(true);
    warp.globalWarp.showMarkers();
    for (int i = 0; i < 30; ++i)
        if (!gameLoopTurn())
            return false;
    return warp.inGame;
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string root = kabench::ownFolder("gamewarp_bench");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    kabench::usePlayer(root, 0);
    const std::string program = std::string(KA_DEMO_DIR) + "/kagame";

    std::vector<double> perCall;
    bool ok = false;
    kabench::withoutOutput([&] {
        if (gameStartUp(program.c_str()) != 0)
            return;
        if (enterHall()) {
            GameWarp& warp = Application::instance()->gameWarp();
            for (unsigned r = 0; r < rounds; ++r) {
                const Clock::time_point start = Clock::now();
                for (unsigned i = 0; i < kCallsPerRound; ++i)
                    warp.update();
                perCall.push_back(std::chrono::duration<double>(Clock::now() - start).count() / kCallsPerRound);
                // The program's own frames between the rounds.
                for (int i = 0; i < 3; ++i)
                    gameLoopTurn();
            }
            ok = warp.inGame && warp.yaw == 0.0f;
        }
        gameShutDown();
        kaPlatformRestoreStandardStreams();
        gameReleaseLeftovers();
    });
    std::filesystem::remove_all(root, ec);
    if (!ok) {
        std::fprintf(stderr, "gamewarp_bench: the game did not start in the hall of %s\n", KA_DEMO_DIR);
        return 1;
    }
    const double median = kabench::median(perCall);
    const double share = median / kFrameSeconds * 100.0;
    std::printf("gamewarp_bench: GameWarp::update on a still view in the hall, %u rounds of %u calls\n", rounds,
                kCallsPerRound);
    kabench::printLoad();
    std::printf("%-16s %12s %10s %s\n", "row", "us a call", "% frame", "goal under 1 %");
    std::printf("%-16s %12.2f %10.3f %s\n", "update", median * 1e6, share, share < 1.0 ? "within" : "OVER");
    std::fflush(stdout);
    return share < 1.0 ? 0 : 2;
}
