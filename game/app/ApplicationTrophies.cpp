// The trophies and notifications of the game controller, reached from the
// menus outside a game: the credits award a trophy there.
#include "Application.h"

namespace {

const char* const kTrophiesFile = "trophies.xml";

} // namespace

void Application::loadTrophies()
{
    TrophiesBrowser& trophies = m_gameWarp.inventoryMenu.trophiesBrowser;
    trophies.Load();
    trophies.loadFromBackup(kTrophiesFile);
}

void Application::saveTrophies()
{
    TrophiesBrowser& trophies = m_gameWarp.inventoryMenu.trophiesBrowser;
    trophies.saveToBackup(kTrophiesFile);
    // Outside a game the page holds no catalogue.
    trophies.mTrophies.clear();
}

void Application::loadNotify()
{
    m_gameWarp.notify.Load();
}

void Application::unloadNotify()
{
    m_gameWarp.notify.unload();
}

bool Application::notifyShowing()
{
    return m_gameWarp.notify.isShowing();
}

KaSignal0Param& Application::notifyQueueEmptied()
{
    return m_gameWarp.notify.onQueueEmptied;
}

void Application::winTrophy(const KaString& id)
{
    m_gameWarp.winTrophy(id);
}
