#pragma once
// The sprayer: a tool the warp script switches on while the player stays in
// the panorama. Each left click in the warp plays the spray sound and the
// spray animation at the pointer; when the animation ends the warp script's
// "OnPulverisateur" tests what was sprayed. A click during a spray does
// nothing. It stays on until the script switches it off or a game is
// started or loaded.
#include "base/GameContext.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

struct PuzzleEntry;

class PuzzlePulverisateur : public KaLayout
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    // Hidden: off.
    explicit PuzzlePulverisateur(GameContext& context);
    ~PuzzlePulverisateur() override;

    // Switches it on; ignored, logged, while it is on.
    void enter();
    // Switches it off; a spray under way ends without a call.
    void stop();
    // One spray at the pointer, unless one plays.
    bool onClick();
    // The spray is over: the sprite hides, then "OnPulverisateur".
    bool onSprayFinished();

    bool isRunning() const { return gui.loaded; }
    // A spray plays.
    bool spraying();

    KaLuaGUI gui;

private:
    PuzzlePulverisateur(const PuzzlePulverisateur&) = delete;
    PuzzlePulverisateur& operator=(const PuzzlePulverisateur&) = delete;

    GameContext& m_context;
    // The spray's end, while on.
    KaConnections m_visit;
};
