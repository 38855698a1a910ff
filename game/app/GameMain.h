#pragma once
// The program's three phases; main() only calls them, and the end-to-end
// tests call them in their own process.
//
//   int code = gameStartUp(argv[0]);
//   if (code != 0) return code;
//   while (gameLoopTurn())
//       gameWaitForNextFrame();
//   return gameShutDown();
#include "foundation/KaString.h"

// Start-up, in the program's fixed order: the core (the program's folder
// becomes the working directory), the application, the log file, the main
// window and its OpenGL context, the renderer, the driver check and the
// application's Create. 0 when the loop may run; otherwise the exit code
// (1: no usable window or graphics driver), and the loop must not run.
int gameStartUp(const char* programPath);

// One turn of the main loop: the window's pending messages, then, unless
// the window was closed or the end was asked for, one frame and the buffer
// swap. False when the loop must end (no frame was run).
bool gameLoopTurn();

// Between two turns of the program's loop: waits out what is left of a
// 60 Hz frame since the last call (nothing when the turn took a frame or
// more, as a swap held to the display's refresh does). Frames are not tied
// to the refresh: without this the loop would draw again at once.
void gameWaitForNextFrame();
extern const double kGameFrameSeconds;

// Shutdown after the loop, in the fixed order: pending deletions, the
// application (which writes the options) and the layouts and animations its
// screens let go of, the input manager, the resource registry, the
// renderer, the OpenGL context, the sound manager (with the effects still
// playing), the core, then the log is closed and trimmed. Returns the exit
// code, 0.
int gameShutDown();

// What a shut-down program leaves for its process's end to clean up: the
// native window and the widgets queued for deletion during shutdown. A
// process that starts the program again (tests, benchmarks) calls this
// after gameShutDown.
void gameReleaseLeftovers();

// Ends the loop at its next turn as if the window had been closed. Safe to
// call from a signal handler.
void gameRequestQuit();

// The driver check of start-up: false on the system's software renderer
// ("Microsoft Corporation", "GDI Generic"), after the window is destroyed
// and the user is told.
bool checkGraphicsDriver(const KaString& vendor, const KaString& renderer);

// The log: "Backup/logs.txt" in the save folder, deleted when it is larger
// than this at start-up (before it is opened) or at exit.
extern const char* const kGameLogName;
const unsigned long long kGameLogSizeLimit = 10000000;
// Deletes the log at the path when it is larger than the limit; true when it
// did.
bool trimGameLog(const KaString& path);
