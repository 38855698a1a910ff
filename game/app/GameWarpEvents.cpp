// What the warp scripts hear of: the panorama's hits and animations, the
// dialogs, answers and tutorial texts, movies, scripted looks and effects,
// their own waits and the keys; the in-game screen's two buttons, the
// debug keys, Escape back to the main menu and the contextual cursor.
//
// Each callback runs its function in a coroutine of its own, and only while
// a game runs; a function the script lacks is logged and skipped.
#include "GameWarp.h"

#include "Application.h"
#include "GameSound.h"
#include "base/ProgramObjects.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"

namespace {

const char* const kArrowCursor = "2D/arrow6.png";
const char* const kInventorySound = "Sounds/SFX/ChoixMenu.wav";
const char* const kHelpSound = "Sounds/SFX/Clic_prec-suiv.wav";

bool isRunning(const KaAnimation& animation)
{
    return !animation.timer.stopped;
}

void playButtonSound(const char* path)
{
    KaSoundManager::instance()->playSound(path, 1.0f, "sfx");
}

} // namespace

// ------------------------------------------------------------------- waits

GameWarp::WaitTimer::WaitTimer(GameWarp& owner, const KaString& waitName) : name(waitName), m_owner(owner)
{
    m_alarm.add(timer.onAlarm, this, &WaitTimer::onAlarm, 0.0f);
}

GameWarp::WaitTimer::~WaitTimer() = default;

bool GameWarp::WaitTimer::onAlarm()
{
    // The wait may be started again by its own functions: a new one then
    // takes the name.
    const KaString waitName = name;
    m_owner.stopWait(waitName);
    m_owner.warpScript.execute("OnWait", KaVariant(waitName));
    m_owner.warpScript.execute("OnWait2", KaVariant(waitName));
    return false;
}

void GameWarp::wait(int milliseconds, const KaString& name)
{
    WaitTimer* found = nullptr;
    for (unsigned int i = 0; i < waits.size() && !found; ++i)
        if (waits[i]->name == name)
            found = waits[i];
    if (!found) {
        found = new WaitTimer(*this, name);
        waits.pushBack(found);
    }
    // From zero again: the first delay is forgotten.
    found->timer.stop();
    found->timer.start();
    // The delay is an unsigned 32-bit count of milliseconds; in
    // microseconds it needs 64 bits, or a long wait would wrap round and
    // fire early.
    const uint64_t delay = uint64_t(uint32_t(milliseconds)) * 1000u;
    found->timer.setAlarm(delay);
}

void GameWarp::stopWait(const KaString& name)
{
    for (unsigned int i = 0; i < waits.size(); ++i) {
        WaitTimer* found = waits[i];
        if (!(found->name == name))
            continue;
        found->timer.stop();
        waits.remove(i);
        // Its alarm may be what called this.
        found->deleteLater();
        return;
    }
}

void GameWarp::deleteWaits()
{
    KaArray<WaitTimer*> all = waits;
    waits.clear();
    for (unsigned int i = 0; i < all.size(); ++i)
        delete all[i];
}

// --------------------------------------------------------- script events

bool GameWarp::onWarpObjectHit(const KaString& name)
{
    lastHitObjectName = name;
    warpScript.execute("OnWarpObjectHit", KaVariant(name));
    return true;
}

bool GameWarp::onAnimationFinished(const KaString& name)
{
    warpScript.execute("OnAnimationFinished", KaVariant(name));
    return false;
}

bool GameWarp::onAnswered(const KaString& answerId)
{
    warpScript.execute("OnAnswered", KaVariant(answerId));
    return false;
}

bool GameWarp::onDialogFinished(const KaString& lineId)
{
    warpScript.execute("OnDialogFinished", KaVariant(lineId));
    return false;
}

bool GameWarp::onWarpTutorialFinished(const KaString& tutorialId)
{
    warpScript.execute("OnWarpTutorialFinished", KaVariant(tutorialId));
    return false;
}

bool GameWarp::onMovieFinished(KaString videoName)
{
    // The sounds come back from the movie's silence at their own volumes.
    for (unsigned int i = 0; i < gameSounds.size(); ++i)
        gameSounds[i]->volume(gameSounds[i]->ownVolume);
    for (RandomSoundLists::iterator it = randomSoundLists.begin(); it != randomSoundLists.end(); ++it) {
        RandomSoundList& list = *it->second;
        const KaPath playing = list.music.filePath();
        for (unsigned int i = 0; i < list.entries.size(); ++i)
            if (list.entries[i].path == playing)
                list.music.volume(list.entries[i].volume);
    }
    warpScript.execute("OnMovieFinished", KaVariant(videoName));
    return false;
}

bool GameWarp::onSkipWarp()
{
    warpScript.execute("OnSkipWarp");
    return false;
}

bool GameWarp::onLookAtFinished()
{
    warpScript.execute("OnLookAtFinished");
    return false;
}

bool GameWarp::onWarpEffectFinished(KaString functionName)
{
    KaWarp3* warp = globalWarp.currentWarp();
    if (functionName == "OnFovEffectFinished" && warp)
        warp->setFieldOfView(warpEffect.fovValue);
    warpScript.execute(functionName);
    return false;
}

// ------------------------------------------------------ buttons and keys

bool GameWarp::onInventoryButtonClicked()
{
    playButtonSound(kInventorySound);
    if (!currentTutorialId.isEmpty())
        warpScript.execute("OnTutorialEvent", KaVariant(KaString("Inventory-Enter")));
    inventoryMenu.open();
    return false;
}

bool GameWarp::onHelpButtonClicked()
{
    playButtonSound(kHelpSound);
    return false;
}

bool GameWarp::onKeyPressed(unsigned int code)
{
    KaLog("[GameWarp] onKeyPressed - %d - %c\n", int(code), int(code));
    KaString key;
    key.format("%c", int(code));
    warpScript.execute("OnKeyPressed", KaVariant(key));

    // Debug keys, kept in every build.
    KaMainWindow* window = KaMainWindow::instance();
    if (key == "L" || key == "V") {
        for (int i = 0; i < window->childCount(); ++i)
            treeLayout(window->child(i), key == "V", 0);
    } else if (key == "W") {
        window->dumpLayoutTree(KaString(), 0);
    } else if (key == "X") {
        window->dumpLayoutTree(KaString(), 1);
    } else if (key == "A") {
        KaLog("Warp angles: X = %.2f(%.2f) / Y = %.2f\n", double(180.0f - yaw), double(yaw), double(pitch));
    } else if (key == "S") {
        KaLog("SUSPEND\n");
        m_application.suspend();
    } else if (key == "R") {
        KaLog("RESUME\n");
        m_application.resume();
    } else if (key == "I") {
        if (isScreenFree(true))
            onInventoryButtonClicked();
    }
    return false;
}

bool GameWarp::onEscapeKey(KaKey& key)
{
    if (key == KaKeyEscapeB && isScreenFree(false))
        inventoryMenu.onMainMenu();
    return false;
}

bool GameWarp::isScreenFree(bool inventoryKey)
{
    if (!inGameGui.loaded)
        return false;
    // The time records' overlay and the countdown hold both keys, whichever
    // puzzle runs them, but for the puzzles played with the bag at hand;
    // each puzzle holds what its row says.
    if ((puzzleTimeHandler.overlayShown && !puzzleTable.passesKeysOverOverlay()) || puzzleTimer.running ||
        puzzleTable.holdsKey(inventoryKey))
        return false;
    KaButtonLayout* inventoryButton = inGameGui.buttonLayout("inventoryButton");
    if (!inventoryButton || inventoryButton->state() == KaButtonLayout::Disabled)
        return false;
    if (inventoryMenu.isOpened())
        return false;
    if (isRunning(fadeColorAnim) || isRunning(m_application.fadeTransition().colorAnimation))
        return false;
    if (isRunning(lookAtYawAnimation))
        return false;
    if (dialog.isLockButtonVisible() || question.isLockButtonVisible())
        return false;
    if (m_application.videoPlayer().isPlaying())
        return false;
    if (!documentsViewer.name.isEmpty() &&
        documentsViewer.parent() == inGameLayout("documentViewerWithoutInventoryAccess"))
        return false;
    KaButtonLayout* lockClicks = inGameGui.buttonLayout("lockClicks");
    return lockClicks && lockClicks->clickPassThrough;
}

// ------------------------------------------------------------- the cursor

bool GameWarp::onWarpMouseOver()
{
    if (!m_application.options().contextualCursor)
        return true;
    const KaString name = globalWarp.pickedObjectName();
    if (name.isEmpty())
        return true;
    KaMarker3* marker = globalWarp.markerByName(name);
    if (marker) {
        const KaPath picture = marker->visualPath();
        if (!picture.isEmpty())
            cursorImageName = picture;
    }
    return true;
}

bool GameWarp::resetCursor()
{
    cursorImageName = kArrowCursor;
    return false;
}

// ------------------------------------------------------------ connections

void GameWarp::connectGameEvents()
{
    inGameGui.buttonLayout("inventoryButton")->onValidatedSignal.add(this, &GameWarp::onInventoryButtonClicked, 0.0f);
    inGameGui.buttonLayout("helpButton")->onValidatedSignal.add(this, &GameWarp::onHelpButtonClicked, 0.0f);
    VideoPlayer& video = m_application.videoPlayer();
    m_gameEvents.add(video.onSkipWarpSignal, this, &GameWarp::onSkipWarp, 0.0f);
    m_gameEvents.add(video.onVideoStoppedSignal, this, &GameWarp::onMovieFinished, 0.0f);
    m_gameEvents.add(inGameGui.buttonLayout("warpLayout")->onMouseOverSignal, this, &GameWarp::onWarpMouseOver, 0.0f);
    m_gameEvents.add(inGameGui.buttonLayout("lockClicks")->onMouseOverSignal, this, &GameWarp::resetCursor, 0.0f);
    KaInputMgr* input = KaInputMgr::instance();
    m_gameEvents.add(input->onKeyDownSignal(), this, &GameWarp::onKeyPressed, 0.0f);
    m_gameEvents.add(input->onKeyUpSignal, this, &GameWarp::onEscapeKey, 0.0f);
    m_gameEvents.add(lookAtYawAnimation.onFinished, this, &GameWarp::onLookAtFinished, 0.0f);
    m_gameEvents.add(warpEffect.onEffectFinishedSignal, this, &GameWarp::onWarpEffectFinished, 0.0f);
}

void GameWarp::disconnectGameEvents()
{
    // The bag's and help's clicks go with the screen.
    m_gameEvents.clear();
}
