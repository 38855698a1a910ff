#include "SplashScreens.h"

#include "core/KaFile.h"
#include "base/GuiLookup.h"

SplashScreens::SplashScreens(GameContext& context) : splashIndex(0), m_context(context)
{
    splashTimer.onAlarm.add(this, &SplashScreens::showNext, 0.0f);
}

SplashScreens::~SplashScreens()
{
    splashTimer.onAlarm.remove(this, &SplashScreens::showNext, 0.0f);
}

bool SplashScreens::showNext()
{
    gui.unload();
    KaString path;
    path.format("GUI/Splash%d.lua", splashIndex);
    ++splashIndex;
    if (KaBaseFile::fileExists(path)) {
        gui.load(path);
        if (KaLayout* splash = guiNode(gui, "splash"))
            m_context.orientationLayout().addChild(splash);
        splashTimer.start();
        splashTimer.setAlarm(kSplashDuration);
        return true;
    }
    gui.unload();
    if (m_context.currentProfileIndex() == -1)
        m_context.showProfilePage();
    else
        m_context.showMainMenu();
    return true;
}
