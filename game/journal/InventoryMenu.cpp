#include "InventoryMenu.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "core/KaLua.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

InventoryMenu::InventoryMenu(GameContext& context)
    : inventory(context), firstAidKit(context), dialogsBrowser(context), diary(context), trophiesBrowser(context), currentPage(0),
      tutorialPage(0), m_context(context)
{
}

InventoryMenu::~InventoryMenu()
{
}

void InventoryMenu::Load()
{
    setName("inventoryMenu");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    gui.load("InventoryMenu/InventoryMenu.lua");
    if (KaLayout* bar = guiNode(gui, "inventoryMenu"))
        addChild(bar);
    posology.Load();
    addChild(&posology);
    if (KaButtonLayout* quit = guiButton(gui, "quitButton"))
        quit->onValidatedSignal.add(this, &InventoryMenu::onQuit, 0.0f);
    if (KaButtonLayout* mainMenu = guiButton(gui, "mainMenuButton"))
        mainMenu->onValidatedSignal.add(this, &InventoryMenu::onMainMenu, 0.0f);
    guiSetVisible(gui, "inventoryMenu", false);
    currentPage = 0;
    tutorialPage = 0;
}

void InventoryMenu::unload()
{
    close();
    inventory.unload();
    firstAidKit.unload();
    objectivesBrowser.rootObjective.clearChildren();
    dialogsBrowser.unload();
    removeChild(&posology);
    posology.unload();
    gui.unload();
}

void InventoryMenu::open()
{
    m_context.setInGame(false);
    guiSetVisible(gui, "inventoryMenu", true);
}

void InventoryMenu::close()
{
    // The pages shown in the bar are left with the pages themselves.
    if (gui.loaded && gui.layout("inventoryMenu"))
        guiSetVisible(gui, "inventoryMenu", false);
    m_context.setInGame(true);
}

bool InventoryMenu::isOpened() const
{
    if (!gui.loaded)
        return false;
    KaILayout* bar = gui.layout("inventoryMenu");
    return bar && bar->visible();
}

void InventoryMenu::updateTutorialLocks()
{
    if (!gui.loaded)
        return;
    const KaButtonLayout::State state =
        m_context.currentTutorialId().isEmpty() ? KaButtonLayout::Up : KaButtonLayout::Disabled;
    const char* const buttons[] = {"quitButton",    "mainMenuButton",    "documentsButton",  "inventoryButton",
                                   "diaryButton",   "firstAidKitButton", "objectivesButton", "posologyButton",
                                   "dialogsButton", "trophiesButton",    "avatar",           "avatarJaugeButton"};
    for (const char* name : buttons)
        guiSetState(gui, name, state);
}

bool InventoryMenu::onMainMenu()
{
    // The game is left from inside this call (the button's click among
    // them): the bar itself stays, only its pages and GUI go.
    m_context.captureScreen();
    m_context.save();
    m_context.unloadInGameGui();
    m_context.showMainMenu();
    m_context.finishTransition();
    return false;
}

bool InventoryMenu::onQuit()
{
    m_context.warpScript().execute("OnInventoryClosed");
    close();
    return false;
}

void InventoryMenu::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("InventoryMenu"));
}

void InventoryMenu::loadState(const TiXmlElement*)
{
    // The bar holds nothing the element could carry yet.
}

void InventoryMenu::setScore(uint32_t score, bool)
{
    if (!gui.loaded)
        return;
    const uint32_t digits[3] = {score / 100, score / 10 % 10, score % 10};
    const char* const sprites[3] = {"scoreCentaine", "scoreDizaine", "scoreUnite"};
    for (int i = 0; i < 3; ++i) {
        KaSpriteLayout* sprite = guiSprite(gui, sprites[i]);
        if (!sprite)
            continue;
        KaString image;
        image.format("InventoryMenu/i_chiffre00%.2u.png", digits[i] == 0 ? 10u : digits[i]);
        sprite->load(KaPath(image));
    }
}
