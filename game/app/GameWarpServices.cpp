// What the game asks of the controller besides the view and the sounds:
// the mouse cursor, the bag, the click lock and the sprite GUIs laid over
// the warp.
#include "GameWarp.h"

#include "Application.h"
#include "base/GuiLookup.h"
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
    // Animated cursors loop.
    KaFrameAnim& frames = cursor.surface->frameAnimation;
    if (!(cursor.surface->path() == "2D/arrow6.png") && frames.timer.stopped) {
        frames.repeatCount = -1;
        cursor.play();
    }
}

void GameWarp::addToBag(const KaString& id)
{
    inventoryMenu.inventory.addObject(id, KaString());
    notify.push(id, "inventory");
    KaSoundManager::instance()->playSound(kPickUpSound, 1.0f, "sfx");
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
