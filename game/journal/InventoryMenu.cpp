#include "InventoryMenu.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/MenuPage.h"
#include "core/KaLua.h"
#include "core/KaVariant.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// The tab of each page, by page type.
const char* const kTabs[] = {"inventoryButton", "firstAidKitButton", "posologyButton", "trophiesButton",
                             "diaryButton",     "dialogsButton",     "documentsButton", "objectivesButton"};
const int32_t kPageCount = 8;

// The bar's buttons a tutorial locks.
const char* const kLockedButtons[] = {"quitButton",    "mainMenuButton",    "documentsButton",  "inventoryButton",
                                      "diaryButton",   "firstAidKitButton", "objectivesButton", "posologyButton",
                                      "dialogsButton", "trophiesButton",    "avatar",           "avatarJaugeButton"};

// The tutorial's page names; any other is the inventory.
struct TutorialPageName
{
    const char* name;
    int32_t type;
};
const TutorialPageName kTutorialPages[] = {
    {"Documents", InventoryMenu::DocumentsPage}, {"FirstAidKit", InventoryMenu::FirstAidKitPage},
    {"Objectives", InventoryMenu::ObjectivesPage}, {"Diary", InventoryMenu::DiaryPage},
    {"Posology", InventoryMenu::PosologyPage},   {"Dialogs", InventoryMenu::DialogsPage},
    {"Trophies", InventoryMenu::TrophiesPage},
};

const char* const kSavedStrings[] = {"tutorialText", "tutorialUnlockedButtons", "tutorialParticles"};

// A picture of the bar's: the pattern's one number in two digits.
KaPath numberedPicture(const char* stem, uint32_t number)
{
    KaString path;
    path.format("InventoryMenu/%s00%.2u.png", stem, number);
    return KaPath(path);
}

} // namespace

InventoryMenu::InventoryMenu(GameContext& context)
    : inventory(context), documentsBrowser(context), diary(context), firstAidKit(context),
      objectivesBrowser(context), posology(context), dialogsBrowser(context), trophiesBrowser(context),
      currentPage(InventoryPage), tutorialPage(InventoryPage), m_context(context)
{
    MenuPage* const pages[] = {&inventory,         &documentsBrowser, &diary,          &firstAidKit,
                               &objectivesBrowser, &posology,         &dialogsBrowser, &trophiesBrowser};
    for (MenuPage* page : pages) {
        page->menuBar = this;
        page->openMenuBar = [this] { open(); };
    }
    inventory.closeMenuBar = [this] { close(); };
    // The dosage page lists the kit's flagged recipes.
    posology.kitRecipes = &firstAidKit.recipes;
    // The kit shows its selection with the inventory catalogue's texts.
    firstAidKit.inventory = &inventory;
    firstAidKit.updateAvatar = [this](uint32_t damage) { updateAvatar(damage); };
    firstAidKit.addToPosology = [this](const Combination& recipe) { return posology.addCombination(recipe, true); };
    firstAidKit.showMenuParticles = [this](const KaString& names) { showTutorialParticles(names); };
}

InventoryMenu::~InventoryMenu()
{
    timer.onAlarm.remove(this, &InventoryMenu::onParticlesAlarm);
    m_context.menuTransitionFinished().remove(this, &InventoryMenu::onTransitionFinished);
}

void InventoryMenu::Load()
{
    setName("inventoryMenu");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    gui.load("InventoryMenu/InventoryMenu.lua");
    if (KaLayout* bar = guiNode(gui, "inventoryMenu"))
        addChild(bar);

    inventory.Load();
    addChild(&inventory);
    documentsBrowser.Load();
    addChild(&documentsBrowser);
    firstAidKit.Load();
    addChild(&firstAidKit);
    objectivesBrowser.Load();
    addChild(&objectivesBrowser);
    posology.Load();
    addChild(&posology);
    dialogsBrowser.Load();
    addChild(&dialogsBrowser);
    trophiesBrowser.loadGui();
    addChild(&trophiesBrowser);
    diary.Load();
    addChild(&diary);

    typedef bool (InventoryMenu::*Handler)();
    struct Binding
    {
        const char* button;
        Handler handler;
    };
    const Binding bindings[] = {
        {"quitButton", &InventoryMenu::onQuit},
        {"mainMenuButton", &InventoryMenu::onMainMenu},
        {"inventoryButton", &InventoryMenu::onInventory},
        {"firstAidKitButton", &InventoryMenu::onFirstAidKit},
        {"posologyButton", &InventoryMenu::onPosology},
        {"trophiesButton", &InventoryMenu::onTrophies},
        {"diaryButton", &InventoryMenu::onDiary},
        {"dialogsButton", &InventoryMenu::onDialogs},
        {"documentsButton", &InventoryMenu::onDocuments},
        {"objectivesButton", &InventoryMenu::onObjectives},
        {"avatar", &InventoryMenu::onAvatar},
        {"avatarJaugeButton", &InventoryMenu::onJauge},
    };
    for (const Binding& binding : bindings)
        if (KaButtonLayout* button = guiButton(gui, binding.button))
            button->onValidatedSignal.add(this, binding.handler, 0.0f);

    guiSetVisible(gui, "inventoryMenu", false);
    currentPage = InventoryPage;
    tutorialPage = InventoryPage;
    timer.onAlarm.remove(this, &InventoryMenu::onParticlesAlarm);
    timer.onAlarm.add(this, &InventoryMenu::onParticlesAlarm, 0.0f);
    if (timer.stopped)
        timer.start();
}

void InventoryMenu::unload()
{
    close();
    removeChild(&inventory);
    inventory.unload();
    removeChild(&documentsBrowser);
    documentsBrowser.unload();
    removeChild(&diary);
    diary.unload();
    removeChild(&firstAidKit);
    firstAidKit.unload();
    removeChild(&objectivesBrowser);
    objectivesBrowser.unload();
    removeChild(&posology);
    posology.unload();
    removeChild(&dialogsBrowser);
    dialogsBrowser.unload();
    removeChild(&trophiesBrowser);
    trophiesBrowser.unload();
    timer.onAlarm.remove(this, &InventoryMenu::onParticlesAlarm);
    // Nothing of the game keeps running once it is left; Load starts it
    // again.
    timer.stop();
    if (KaLayout* bar = dynamic_cast<KaLayout*>(gui.layout("inventoryMenu")))
        removeChild(bar);
    gui.unload();
    tutorialText.clear();
    tutorialUnlockedButtons.clear();
    tutorialParticles.clear();
}

void InventoryMenu::open()
{
    m_context.setInGame(false);
    guiSetVisible(gui, "inventoryMenu", true);
    const int32_t health = firstAidKit.health;
    updateAvatar(health >= 20 ? 0u : uint32_t(20 - health));
    m_context.setScore(int(m_context.score()));
    if (!m_context.currentTutorialId().isEmpty()) {
        showPage(tutorialPage);
        updateTutorialLocks();
        setTutorialText(tutorialText);
        unlockButtons(tutorialUnlockedButtons);
        timer.setAlarm(1000000);
    } else {
        setTutorialTextIfOpen(KaString());
        unlockButton(KaString());
        updateTutorialLocks();
        showPage(currentPage);
    }
    m_context.menuTransitionFinished().remove(this, &InventoryMenu::onTransitionFinished);
    m_context.menuTransitionFinished().add(this, &InventoryMenu::onTransitionFinished, 0.0f);
}

void InventoryMenu::close()
{
    documentsBrowser.leave();
    diary.leave();
    objectivesBrowser.leave();
    dialogsBrowser.leave();
    // The bag pages go back to the flag they found without their own
    // leave: their dragged objects come back with the pages' content.
    if (firstAidKit.visible()) {
        firstAidKit.resetObjects();
        firstAidKit.setVisible(false);
        m_context.setInGame(firstAidKit.savedWarpInteraction);
    }
    posology.leave();
    if (inventory.visible()) {
        inventory.resetObjects();
        inventory.setVisible(false);
        m_context.setInGame(inventory.savedWarpInteraction);
    }
    trophiesBrowser.leave();
    if (gui.loaded && gui.layout("inventoryMenu"))
        guiSetVisible(gui, "inventoryMenu", false);
    timer.clearAlarm();
    m_context.menuTransitionFinished().remove(this, &InventoryMenu::onTransitionFinished);
    m_context.setInGame(true);
}

bool InventoryMenu::isOpened() const
{
    if (!gui.loaded)
        return false;
    KaILayout* bar = gui.layout("inventoryMenu");
    return bar && bar->visible();
}

void InventoryMenu::showPage(int32_t type)
{
    if (type != DocumentsPage)
        documentsBrowser.leave();
    if (type != DiaryPage)
        diary.leave();
    if (type != ObjectivesPage)
        objectivesBrowser.leave();
    if (type != DialogsPage)
        dialogsBrowser.leave();

    switch (type) {
    case InventoryPage:
        inventory.enter();
        break;
    case DiaryPage:
        diary.enter();
        break;
    case DialogsPage:
        dialogsBrowser.enter();
        break;
    case DocumentsPage:
        documentsBrowser.enter();
        break;
    case ObjectivesPage:
        objectivesBrowser.enter();
        break;
    default:
        break;
    }

    // The tabs after the chosen page: a tab left here may put back a flag
    // the chosen page has just cleared.
    if (type != InventoryPage)
        inventory.leave();
    if (type == FirstAidKitPage)
        firstAidKit.enter();
    else
        firstAidKit.leave();
    if (type == PosologyPage)
        posology.enter();
    else
        posology.leave();
    if (type == TrophiesPage)
        trophiesBrowser.enter();
    else
        trophiesBrowser.leave();

    guiSetState(gui, "mainMenuButton", KaButtonLayout::Up);
    for (int32_t i = 0; i < kPageCount; ++i)
        guiSetState(gui, kTabs[i], i == type ? KaButtonLayout::Disabled : KaButtonLayout::Up);
}

void InventoryMenu::updateAvatar(uint32_t damage)
{
    if (!gui.loaded)
        return;
    const uint32_t portrait = damage / 4 + 1;
    if (KaSpriteLayout* sprite = guiSprite(gui, "avatarSprite"))
        sprite->load(numberedPicture("i_Nora", portrait));
    if (KaSpriteLayout* gauge = guiSprite(gui, "avatarJauge")) {
        if (damage >= 20) {
            gauge->setVisible(false);
        } else {
            gauge->load(numberedPicture("i_jauge", damage + 1));
            gauge->setVisible(true);
        }
    }
    KaLog("[InventoryMenu] updateAvatar - loading avatar %.2u - jauge %.2u\n", portrait, damage + 1);
}

void InventoryMenu::setScore(uint32_t score, bool animate)
{
    if (!gui.loaded)
        return;
    // The pictures hold one digit each.
    const uint32_t shown = score > 999 ? 999 : score;
    const uint32_t digits[3] = {shown / 100, shown / 10 % 10, shown % 10};
    const char* const sprites[3] = {"scoreCentaine", "scoreDizaine", "scoreUnite"};
    for (int i = 0; i < 3; ++i)
        if (KaSpriteLayout* sprite = guiSprite(gui, sprites[i]))
            sprite->load(numberedPicture("i_chiffre", digits[i] == 0 ? 10u : digits[i]));
    if (animate && isOpened()) {
        particles.minimumParticles = 6;
        particles.maximumParticles = 20;
        particles.addParticleList("sparks", "score", sparksPlace(), 80u, 1000u);
    }
}

KaVector3f32 InventoryMenu::sparksPlace()
{
    const KaVector3f32 centre = m_context.screenCenter();
    KaILayout* tens = guiLayout(gui, "scoreDizaine");
    if (!tens)
        return centre;
    const KaVector3f32 position = tens->worldPosition();
    return KaVector3f32(centre.x + position.x, centre.y - position.y, 0.0f);
}

void InventoryMenu::setTutorialPage(const KaString& name)
{
    tutorialPage = InventoryPage;
    for (const TutorialPageName& page : kTutorialPages)
        if (name.equals(page.name))
            tutorialPage = page.type;
    if (isOpened())
        showPage(tutorialPage);
}

void InventoryMenu::setTutorialTextIfOpen(const KaString& ids)
{
    tutorialText = ids;
    if (isOpened())
        setTutorialText(tutorialText);
}

void InventoryMenu::setTutorialText(const KaString& ids)
{
    switch (tutorialPage) {
    case FirstAidKitPage:
        firstAidKit.setBasicText(ids);
        break;
    case PosologyPage:
        posology.setBasicText(ids);
        break;
    case TrophiesPage:
        trophiesBrowser.setBasicText(ids);
        break;
    case DiaryPage:
        diary.setBasicText(ids);
        break;
    case DialogsPage:
        dialogsBrowser.setBasicText(ids);
        break;
    case ObjectivesPage:
        objectivesBrowser.setBasicText(ids);
        break;
    default:
        // The documents page shows no text: the inventory's shows it.
        inventory.setBasicInventoryText(ids);
        break;
    }
}

void InventoryMenu::unlockButton(const KaString& names)
{
    tutorialUnlockedButtons = names;
    if (isOpened()) {
        updateTutorialLocks();
        unlockButtons(tutorialUnlockedButtons);
    }
}

void InventoryMenu::unlockButtons(const KaString& names)
{
    if (gui.loaded) {
        const KaArray<KaString> list = names.split("+");
        for (unsigned int i = 0; i < list.size(); ++i)
            if (KaButtonLayout* button = gui.buttonLayout(list[i]))
                button->setState(KaButtonLayout::Up);
    }
    inventory.unlockButtons(names);
    firstAidKit.unlockButtons(names);
    objectivesBrowser.unlockButtons(names);
    posology.unlockButtons(names);
    dialogsBrowser.unlockButtons(names);
    trophiesBrowser.unlockButtons(names);
    diary.unlockButtons(names);
}

void InventoryMenu::updateTutorialLocks()
{
    if (gui.loaded) {
        const KaButtonLayout::State state =
            m_context.currentTutorialId().isEmpty() ? KaButtonLayout::Up : KaButtonLayout::Disabled;
        for (const char* name : kLockedButtons)
            guiSetState(gui, name, state);
    }
    inventory.updateTutorialLocks();
    firstAidKit.updateTutorialLocks();
    objectivesBrowser.updateTutorialLocks();
    dialogsBrowser.updateTutorialLocks();
    diary.updateTutorialLocks();
}

void InventoryMenu::setTutorialParticles(const KaString& names, uint32_t delay)
{
    tutorialParticles = names;
    if (isOpened()) {
        timer.clearAlarm();
        timer.setAlarm(uint64_t(delay) * 1000u);
    }
}

bool InventoryMenu::onParticlesAlarm()
{
    showTutorialParticles(tutorialParticles);
    return false;
}

void InventoryMenu::showTutorialParticles(const KaString& names)
{
    if (gui.loaded)
        startHighlights(particles, layoutHighlights(gui, *this, names));
    inventory.showTutorialParticles(names);
    firstAidKit.showTutorialParticles(names);
    objectivesBrowser.showTutorialParticles(names);
    posology.showTutorialParticles(names);
    dialogsBrowser.showTutorialParticles(names);
    trophiesBrowser.showTutorialParticles(names);
    diary.showTutorialParticles(names);

    firstAidKit.showTextParticles();
    posology.showTextParticles();
    trophiesBrowser.showTextParticles();
    diary.showTextParticles();
    dialogsBrowser.showTextParticles();
    objectivesBrowser.showTextParticles();
    inventory.showTextParticles();
}

bool InventoryMenu::onTab(int32_t type, const char* event)
{
    if (type <= TrophiesPage)
        currentPage = type;
    showPage(type);
    tutorialEvent(event);
    return false;
}

bool InventoryMenu::onInventory()
{
    return onTab(InventoryPage, "Inventory");
}

bool InventoryMenu::onFirstAidKit()
{
    return onTab(FirstAidKitPage, "FirstAidKit");
}

bool InventoryMenu::onPosology()
{
    return onTab(PosologyPage, "Posology");
}

bool InventoryMenu::onTrophies()
{
    return onTab(TrophiesPage, "Trophies");
}

bool InventoryMenu::onDiary()
{
    return onTab(DiaryPage, "Diary");
}

bool InventoryMenu::onDialogs()
{
    return onTab(DialogsPage, "Dialogs");
}

bool InventoryMenu::onDocuments()
{
    return onTab(DocumentsPage, "Documents");
}

bool InventoryMenu::onObjectives()
{
    return onTab(ObjectivesPage, "Objectives");
}

bool InventoryMenu::onQuit()
{
    m_context.warpScript().execute("OnInventoryClosed");
    tutorialEvent("Quit");
    close();
    return false;
}

bool InventoryMenu::onAvatar()
{
    tutorialEvent("Avatar");
    return false;
}

bool InventoryMenu::onJauge()
{
    KaString ids;
    for (int i = 0;; ++i) {
        KaString name;
        name.format("jaugeText%d", i);
        const KaVariant value = gui.value(name);
        if (value.type() != KaVariant::String || value.toString().isEmpty())
            break;
        if (i > 0)
            ids.append("+");
        ids.append(value.toString());
    }
    switch (currentPage) {
    case InventoryPage:
        inventory.setBasicInventoryText(ids);
        break;
    case FirstAidKitPage:
        firstAidKit.setBasicText(ids);
        break;
    case PosologyPage:
        posology.setBasicText(ids);
        break;
    case TrophiesPage:
        trophiesBrowser.setBasicText(ids);
        break;
    default:
        break;
    }
    tutorialEvent("Jauge");
    return false;
}

bool InventoryMenu::onMainMenu()
{
    m_context.setIllFade(0);
    tutorialEvent("MainMenu");
    // The game is left from inside this call (the button's click among
    // them): the bar itself stays, only its pages and GUI go.
    m_context.captureScreen();
    m_context.save();
    m_context.unloadInGameGui();
    m_context.showMainMenu();
    m_context.finishTransition();
    return false;
}

bool InventoryMenu::onTransitionFinished(KaString name)
{
    if (!name.equals("mainMenu"))
        return false;
    m_context.save();
    m_context.unloadInGameGui();
    m_context.showMainMenu();
    return false;
}

void InventoryMenu::tutorialEvent(const char* event)
{
    sendTutorialEvent(m_context, "Inventory", event);
}

void InventoryMenu::saveState(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement("InventoryMenu");
    element->SetAttribute(kSavedStrings[0], tutorialText.c_str());
    element->SetAttribute(kSavedStrings[1], tutorialUnlockedButtons.c_str());
    element->SetAttribute(kSavedStrings[2], tutorialParticles.c_str());
    parent->LinkEndChild(element);
}

void InventoryMenu::loadState(const TiXmlElement* element)
{
    KaString* const strings[] = {&tutorialText, &tutorialUnlockedButtons, &tutorialParticles};
    for (int i = 0; i < 3; ++i) {
        strings[i]->clear();
        if (const char* value = element->Attribute(kSavedStrings[i]))
            *strings[i] = value;
    }
}
