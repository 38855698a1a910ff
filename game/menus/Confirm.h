#pragma once
// The yes/no pop-up that a menu page puts in front of a final action. The
// owner picks the script and listens to the answer; the pop-up only shows
// itself over the screens, hides itself and reports. The script's root is
// the button layout "confirm"; "yes" and "no" are optional (a missing one
// cannot be chosen).
#include "base/GameContext.h"
#include "foundation/KaSignal.h"
#include "ui/KaLuaGUI.h"

class Confirm
{
public:
    explicit Confirm(GameContext& context);
    ~Confirm();

    // Loads the script and binds "yes" and "no"; a script without
    // "confirm" is logged and gives a pop-up that never shows.
    void load(KaString path);
    // Shown, the pop-up goes over everything but the orientation planks.
    void enter(bool show);
    void leave();

    bool onYesButton();
    bool onNoButton();

    // Emitted once the pop-up is hidden again.
    KaSignal0Param onYes;
    KaSignal0Param onNo;
    KaLuaGUI gui;

private:
    Confirm(const Confirm&) = delete;
    Confirm& operator=(const Confirm&) = delete;

    GameContext& m_context;
};
