#include "SplashScreens.h"

#include "MenuTransition.h"
#include "core/KaFile.h"
#include "base/GuiLookup.h"
#include "ui/KaSpriteLayout.h"

SplashScreens::SplashScreens(GameContext& context, MenuTransition& transition)
    : splashIndex(0), m_context(context), m_transition(transition)
{
    splashTimer.onAlarm.add(this, &SplashScreens::showNext, 0.0f);
}

SplashScreens::~SplashScreens()
{
}

bool SplashScreens::showNext()
{
    // The picture that fades out must not hold the pointer: the real one
    // goes on moving above it.
    KaSpriteLayout& cursor = m_context.mouseCursor();
    cursor.setVisible(false);
    m_transition.captureScreen();
    cursor.setVisible(true);

    gui.unload();
    KaString path;
    path.format("GUI/Splash%d.lua", splashIndex);
    ++splashIndex;
    if (KaBaseFile::fileExists(path)) {
        gui.load(path);
        // Beneath the overlays: appended, it would cover the picture that
        // fades out over it.
        if (KaLayout* splash = guiNode(gui, "splash"))
            m_context.orientationLayout().addChildBefore(splash, &m_context.rotationAnim());
        splashTimer.start();
        splashTimer.setAlarm(kSplashDuration);
    } else {
        gui.unload();
        if (m_context.currentProfileIndex() == -1)
            m_context.showProfilePage();
        else
            m_context.showMainMenu();
    }
    m_transition.finish();
    return true;
}

void SplashScreens::start()
{
    splashIndex = 0;
    showNext();
}

void SplashScreens::leave()
{
    gui.unload();
}
