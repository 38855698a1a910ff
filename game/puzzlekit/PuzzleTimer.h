#pragma once
// The countdown of the timed puzzles, held by the game controller: whole
// seconds counted down from a duration, the time used shown as a gauge
// whose top is cut away as the seconds pass, and the warp script's
// "PuzzleTimerEnd" when the time is up. Only a saved game that recorded a
// running countdown starts one (load); the scripts change its duration or
// stop it.
//
// Its GUI script "Puzzles/PuzzleTimer/PuzzleTimer.lua" gives the root
// layout "PuzzleTimer", laid in the application's orientation layout just
// under the orientation planks, the gauge sprite "JaugeFg" and the text
// value "TimerDuration" (seconds; 10 without it). The saved game keeps
//   <PuzzleTimer><PuzzleEnCours value="0|1"/><TimeLeft value="…"/></PuzzleTimer>
// Durations are at least one second: the gauge divides by it and the
// count must reach its end.
#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "ui/KaLuaGUI.h"

class TiXmlElement;
class TiXmlNode;

class PuzzleTimer
{
public:
    static const char* const kScript;
    static const int kDefaultDuration = 10;

    explicit PuzzleTimer(GameContext& context);
    ~PuzzleTimer();

    // Shows the overlay and counts down from the GUI's duration; nothing
    // while a countdown runs.
    void start();
    // One second passed: the gauge follows, or the countdown ends and calls
    // "PuzzleTimerEnd". Always false.
    bool onTick();
    // The overlay goes, the clock stops; no script call. Harmless when idle.
    void stop();
    // A new duration, and as many seconds left, counted from the next
    // second on; the overlay, the clock and the running flag stay as they
    // are. A duration below one second is logged and refused.
    void setDuration(int seconds);
    void save(TiXmlNode* parent);
    // Restores the countdown; nothing while one is on screen. A running one
    // starts again with its seconds left, taken into 1 to the duration (0
    // to the duration for an idle one).
    void load(const TiXmlElement* element);

    // The game-time clock; its alarm is the one-second tick.
    KaTimer timer;
    KaLuaGUI gui;
    int duration;
    int timeLeft;
    // 1 while a countdown runs, else 0.
    int running;

private:
    PuzzleTimer(const PuzzleTimer&) = delete;
    PuzzleTimer& operator=(const PuzzleTimer&) = delete;

    GameContext& m_context;
};
