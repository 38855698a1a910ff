#pragma once
// The numbered start-up screens "GUI/Splash0.lua", "GUI/Splash1.lua", ...,
// 1.5 seconds each, each cross-faded into the next, then the first menu:
// the profile page while no profile is active, the main menu otherwise.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"
#include "core/KaTimer.h"

class MenuTransition;

class SplashScreens
{
public:
    SplashScreens(GameContext& context, MenuTransition& transition);
    ~SplashScreens();

    // Shows splash splashIndex and moves the index on, or, when there is no
    // such file, opens the first menu; either way the screen as it was
    // fades out over the new one. The timer's alarm calls it.
    bool showNext();
    // The sequence from its first screen.
    void start();
    void leave();

    KaLuaGUI gui;
    KaTimer splashTimer;
    // Number of the next splash file.
    int splashIndex;

    // How long one splash screen stays, in microseconds.
    static const uint64_t kSplashDuration = 1500000;

private:
    SplashScreens(const SplashScreens&) = delete;
    SplashScreens& operator=(const SplashScreens&) = delete;

    GameContext& m_context;
    MenuTransition& m_transition;
};
