// What the game asks of the controller besides the view and the sounds:
// the score, trophies, objectives, the bag and the first-aid kit, the
// document viewer, the mouse cursor, the ill fade's image, the in-game
// toggles, the sprite GUIs laid over the warp and the current tutorial.
#include "GameWarp.h"

#include "Application.h"
#include "base/GuiLookup.h"
#include "core/KaFile.h"
#include "core/LocFile.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

const char* const kPickUpSound = "Sounds/SFX/N_prendre.wav";

} // namespace

void GameWarp::setCursor(const KaString& path)
{
    cursorImageName = path;
    KaSpriteLayout& cursor = m_application.mouseCursor();
    const KaPath file(path);
    // Every frame asks for the cursor: an unchanged one loads nothing.
    if (file == cursor.surface->path())
        return;
    cursor.load(file);
    // The arrow aims with its tip, its picture's corner; a marker's look
    // aims with its middle, as the marker it copies stands on its thing.
    // Hung by its corner, the look stood beside the point it aims at and
    // read as a second marker.
    const bool arrow = cursor.surface->path() == "2D/arrow6.png";
    cursor.setAnchor(arrow ? KaVector3f32(0.0f, 0.0f, 0.0f) : KaVector3f32(0.5f, 0.5f, 0.0f));
    // Animated cursors loop.
    KaFrameAnim& frames = cursor.surface->frameAnimation;
    if (!arrow && frames.timer.stopped) {
        frames.repeatCount = -1;
        cursor.play();
    }
}

void GameWarp::showScore(bool animate)
{
    // The main game shows the prologue's best score with its own.
    const uint32_t shown =
        prologue ? score : uint32_t(prologueBestScore(m_application.currentProfileIndex())) + score;
    inventoryMenu.setScore(shown, animate);
}

void GameWarp::setScore(int value)
{
    score = uint32_t(value);
    showScore(false);
}

void GameWarp::addScore(int delta)
{
    score += uint32_t(delta);
    if (score > 999)
        score = delta <= 0 ? 0 : 999;
    showScore(true);
}

void GameWarp::winTrophy(const KaString& id)
{
    TrophiesBrowser& trophies = inventoryMenu.trophiesBrowser;
    if (!trophies.isTrophyWon(id))
        notify.push(id, "trophy");
    trophies.winTrophy(id);
    // Won for the profile: written now, not with the next save of a game or
    // at the end of its announcement, which a killed program never reaches.
    trophies.saveToBackup("trophies.xml");
    KaSoundManager::instance()->playSound(kPickUpSound, 1.0f, "sfx");
}

void GameWarp::addObjective(const KaString& id, const KaString& parentId)
{
    // The notifications name their text: the notifications' diary format
    // styles it.
    if (m_application.locFile().text("NotifyAddObjective"))
        notify.push("NotifyAddObjective", "diary");
    inventoryMenu.objectivesBrowser.addObjective(id, parentId);
}

void GameWarp::addObjectiveWithoutNotification(const KaString& id, const KaString& parentId)
{
    inventoryMenu.objectivesBrowser.addObjective(id, parentId);
}

void GameWarp::completeObjective(const KaString& id, const KaString& parentId)
{
    inventoryMenu.objectivesBrowser.completeObjective(id, parentId);
    if (m_application.locFile().text("NotifyCompleteObjective"))
        notify.push("NotifyCompleteObjective", "diary");
}

void GameWarp::addToBag(const KaString& id)
{
    if (!addToBagWithoutNotification(id))
        return;
    notify.push(id, "inventory");
    KaSoundManager::instance()->playSound(kPickUpSound, 1.0f, "sfx");
}

bool GameWarp::addToBagWithoutNotification(const KaString& id)
{
    return inventoryMenu.inventory.addObject(id, KaString());
}

void GameWarp::addToFirstAidKit(const KaString& id)
{
    // A medicine the kit refused is not announced.
    if (!addToFirstAidKitWithoutNotification(id))
        return;
    notify.push(id, "firstAidKit");
    KaSoundManager::instance()->playSound(kPickUpSound, 1.0f, "sfx");
}

bool GameWarp::addToFirstAidKitWithoutNotification(const KaString& id)
{
    return inventoryMenu.firstAidKit.addObject(id, KaString());
}

void GameWarp::showDocument(bool withInventoryAccess, const KaString& name)
{
    if (!inGameGui.loaded)
        return;
    if (KaI3DObject2* holder = documentsViewer.parent())
        holder->removeChild(&documentsViewer);
    // The keys ask which of the two holds it.
    inGameLayout(withInventoryAccess ? "documentViewerWithInventoryAccess" : "documentViewerWithoutInventoryAccess")
        ->addChild(&documentsViewer);
    documentsViewer.showDocument(name, 0);
}

bool GameWarp::onDocumentChosen(const KaString& name)
{
    if (inventoryMenu.isOpened()) {
        warpScript.execute("OnInventoryClosed");
        inventoryMenu.close();
    }
    showDocument(false, name);
    return false;
}

void GameWarp::setIllFadeSprite(const KaString& path)
{
    if (!path.isEmpty() && KaBaseFile::fileExists(KaPath(path))) {
        illFadeImageName = path;
    } else if (path.isEmpty()) {
        illFadeImageName = KaString();
        if (inGameGui.loaded)
            illFadeImageName = inGameGui.value("illFadeSprite").toString();
    }
    // A missing file keeps the image there is.
}

void GameWarp::setInventoryButtonVisible(bool visible)
{
    if (KaLayout* button = inGameLayout("inventoryButton"))
        button->setVisible(visible);
}

void GameWarp::setInventoryAccessUnlocked(bool unlocked)
{
    if (!inGameGui.loaded)
        return;
    if (KaButtonLayout* button = inGameGui.buttonLayout("inventoryButton"))
        button->setState(unlocked ? KaButtonLayout::Up : KaButtonLayout::Disabled);
}

void GameWarp::setCurrentObjectSprite(const KaString& path)
{
    KaSpriteLayout* sprite = inGameGui.loaded ? inGameGui.spriteLayout("currentObjectSprite") : nullptr;
    if (!sprite)
        return;
    if (path.isEmpty())
        sprite->unload();
    else
        sprite->load(KaPath(path));
}

void GameWarp::startTutorial(const KaString& id)
{
    currentTutorialId = id;
    if (id.isEmpty())
        inventoryMenu.updateTutorialLocks();
}

void GameWarp::setClicksLocked(bool locked)
{
    if (!inGameGui.loaded)
        return;
    if (KaButtonLayout* lockClicks = inGameGui.buttonLayout("lockClicks"))
        lockClicks->clickPassThrough = !locked;
}

void GameWarp::loadSprite(const KaString& path)
{
    if (!inGameGui.loaded)
        return;
    KaLuaGUI* gui = new KaLuaGUI();
    gui->load(KaPath(path));
    // A script without the layout lays nothing over the warp.
    KaLayout* sprite = guiNode(*gui, "inGameSprite");
    if (!sprite) {
        gui->unload();
        delete gui;
        return;
    }
    inGameLayout("inGameSprites")->addChild(sprite);
    inGameSprites.pushBack(gui);
}

void GameWarp::unloadSprite(const KaString& path)
{
    const KaPath script(path);
    unsigned int i = 0;
    while (i < inGameSprites.size()) {
        KaLuaGUI* gui = inGameSprites[i];
        if (!(gui->scriptPath() == script)) {
            ++i;
            continue;
        }
        gui->unload();
        delete gui;
        inGameSprites.remove(i);
    }
}

void GameWarp::deleteInGameSprites()
{
    for (unsigned int i = 0; i < inGameSprites.size(); ++i) {
        inGameSprites[i]->unload();
        delete inGameSprites[i];
    }
    inGameSprites.clear();
}
