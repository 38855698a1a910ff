#pragma once
// The torch sequence: a full-screen picture (the torch, or its nightmare)
// under a black mask that goes up and down by a list of delays, so the
// scene flickers between darkness and light. The warp script opens it,
// starts (and restarts) the current step, and learns its end through
// "PuzzleTorcheExit"; the overlay closes after that call.
//
// The delays of every start are appended to those of the earlier ones and
// the step index only grows, so a later run goes on from where the last
// one stopped and its mask follows the parity of the whole list.
#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

struct PuzzleEntry;

class PuzzleTorche : public KaLayout
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    explicit PuzzleTorche(GameContext& context);
    ~PuzzleTorche() override;

    // Opens the overlay with the torch picture (true) or the nightmare one;
    // no step runs until restartStep. Ignored, logged, while it is open.
    void enter(bool torch);
    // The current step's delay from now, the mask up. Nothing while closed;
    // nothing, logged, when the step is past the delays.
    void restartStep();
    // Closes the overlay; no step is left pending. Nothing while closed.
    void stop();
    // The step's delay is over: the next step, or the end.
    bool onTimer();

    bool isRunning() const { return gui.loaded; }

    // Milliseconds a step, in the order they play.
    KaArray<int> delays;
    KaTimer stepTimer;
    int stepIndex;
    KaLuaGUI gui;

private:
    PuzzleTorche(const PuzzleTorche&) = delete;
    PuzzleTorche& operator=(const PuzzleTorche&) = delete;

    // Arms the step of that index: its delay, the mask up or down.
    void armStep(bool maskUp);
    void appendDelays();

    GameContext& m_context;
};
