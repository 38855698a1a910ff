// kagame: start-up, the main loop, shutdown. SIGTERM and SIGINT end the
// loop as closing the window does, so the options are written all the same.
#include <csignal>

#include "app/GameMain.h"
#include "script/GameScriptApi.h"

namespace {

void onTerminate(int)
{
    gameRequestQuit();
}

void catchTermination()
{
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    catchTermination();
    // Every game load registers the warp scripts' functions through it.
    installGameScriptApi();
    const int code = gameStartUp(argc > 0 ? argv[0] : "");
    if (code != 0)
        return code;
    while (gameLoopTurn())
        gameWaitForNextFrame();
    return gameShutDown();
}
