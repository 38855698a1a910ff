// What the application's start-up connects: the end of a colour fade, the
// cursor that follows the mouse, silence while the full-screen window is in
// the background, and the rendering definition of the window's size;
// suspending and resuming the game's sound and time; and the localised
// dialog lines and tutorial texts of the game.
#include "Application.h"

#include <cmath>

#include "base/ProgramObjects.h"
#include "core/KaCore.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "foundation/KaQuaternion.h"
#include "media/KaSoundManager.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"

namespace {

// The rendering definitions, tried in this order, with the square of the
// smallest screen diagonal (inches) each is meant for.
struct Definition
{
    const char* name;
    float diagonalSquared;
};
const Definition kDefinitions[] = {{"SD", 0.0f}, {"HD", 49.0f}};

} // namespace

void Application::launchDialog(const KaString& id, const KaString& voice, int character, const KaString& media,
                               const KaString& background, const KaString& frames, bool force)
{
    const KaString* text = m_locFile.text(id);
    if (!text)
        return;
    InventoryMenu& bar = m_gameWarp.inventoryMenu;
    if (bar.isOpened())
        bar.close();
    if (m_gameWarp.tutorialPlaying)
        m_gameWarp.warpTutorial.hideTutorial();
    m_gameWarp.dialog.pushDialog(id, *text, voice, character, media, background, frames, force);
}

void Application::drawTutorialText(const KaString& ids)
{
    const KaArray<KaString> pieces = ids.split("+");
    KaString text;
    bool found = false;
    for (unsigned int i = 0; i < pieces.size(); ++i) {
        const KaString* piece = m_locFile.text(pieces[i]);
        // A missing text brings no separator either.
        if (!piece) {
            KaLog("[Application] drawTutorialText - no text for %s\n", pieces[i].c_str());
            continue;
        }
        if (found)
            text.append("<br/>");
        text.append(*piece);
        found = true;
    }
    if (!text.isEmpty())
        m_gameWarp.warpTutorial.pushTutorial(ids, text);
}

void Application::suspend()
{
    m_gameWarp.save();
    writeOptions("options.xml");
    KaSoundManager::instance()->pauseAll();
    KaTimer::pauseAll();
}

void Application::resume()
{
    KaSoundManager::instance()->resumeAll();
    KaTimer::resumeAll();
}

bool Application::onFadeFinished(KaString name)
{
    // The named function (or "OnFadeFinished") runs in the warp script,
    // which the game controller holds while a game runs; outside a game
    // there is none and nothing runs.
    warpScript().execute(name.isEmpty() ? KaString("OnFadeFinished") : name);
    return false;
}

bool Application::onEndGameQuestion()
{
    m_endGameQuestion.enter();
    return false;
}

void Application::winProfileTrophy(const KaString& id)
{
    TrophiesBrowser& trophies = m_gameWarp.inventoryMenu.trophiesBrowser;
    trophies.Load();
    trophies.loadFromBackup("trophies.xml");
    m_gameWarp.notify.Load();
    m_gameWarp.winTrophy(id);
}

void Application::releaseTrophies()
{
    m_gameWarp.notify.unload();
    // Only the catalogue: the won list stays the profile's, as read.
    m_gameWarp.inventoryMenu.trophiesBrowser.mTrophies.clear();
}

bool Application::onMouseMove(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    const KaVector2s32 position = KaInputMgr::instance()->position(0);
    const KaVector3f32 size = KaMainWindow::instance()->size();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return false;
    const float z = m_mouseCursor.userPosition().z;
    m_mouseCursor.setPosition(
        KaVector3f32(float(position.x) / size.x, 1.0f - float(position.y) / size.y, z));
    return false;
}

bool Application::onWindowActivation()
{
    KaMusic& channel = m_musicChannels[m_currentMusicChannel];
    KaSoundManager* sound = KaSoundManager::instance();
    if (KaMainWindow::instance()->deactivated) {
        // The first loss keeps the volume to give back.
        if (!m_silencedByDeactivation) {
            m_volumeBeforeDeactivation = channel.currentVolume();
            m_silencedByDeactivation = true;
        }
        channel.volume(0.0f);
        sound->setGlobalVolume(0.0f);
    } else {
        if (m_silencedByDeactivation) {
            channel.volume(m_volumeBeforeDeactivation);
            m_silencedByDeactivation = false;
        }
        sound->setGlobalVolume(1.0f);
    }
    return false;
}

KaString Application::chooseDefinition(float width, float height, float pixelsPerInch,
                                       const KaString& current)
{
    const float w = width / pixelsPerInch;
    const float h = height / pixelsPerInch;
    const float diagonalSquared = w * w + h * h;
    KaString best = current;
    for (const Definition& definition : kDefinitions) {
        if (!(definition.diagonalSquared <= diagonalSquared || best.length() == 0))
            continue;
        KaString marker("Versions/Definitions/");
        marker.append(definition.name);
        marker.append("/Definition.lua");
        if (KaBaseFile::fileExists(marker))
            best = definition.name;
    }
    return best;
}

bool Application::updateDefinition()
{
    KaMainWindow* window = KaMainWindow::instance();
    const KaVector3f32 size = window->size();
    if (size.x == m_lastWindowSize.x && size.y == m_lastWindowSize.y)
        return false;
    m_lastWindowSize = size;

    KaCore* core = KaCore::instance();
    core->setTag("definition",
                 chooseDefinition(size.x, size.y, KaMainWindow::pixelsPerInch(), core->getTag("definition")));

    const int width = KaTruncate(size.x);
    const int height = KaTruncate(size.y);
    guiCamera->setViewport(uint32_t(width > 0 ? width : 0), uint32_t(height > 0 ? height : 0));
    // The sprites of the XML-described GUI (the help pages): one unit a
    // pixel from the bottom-left corner, their depths well inside the range.
    guiCamera->setOrthographicBounds(0.0f, size.x, 0.0f, size.y);
    guiCamera->nearPlane = -2048.0f;
    guiCamera->farPlane = 2048.0f;

    // A portrait window turns the screens a quarter, unless the orientation
    // is fixed (always, on this platform).
    if (size.y > size.x && !core->landscapeOrientation) {
        const float half = 3.14159265f / 4.0f;
        m_orientationLayout.setRotation(KaQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));
    } else {
        m_orientationLayout.setRotation(KaQuaternion());
    }

    m_gameWarp.setWarpViewport(KaVector2f32(size.x, size.y));
    return false;
}
