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

const int32_t kPageCount = 8;

// The bar's buttons a tutorial locks.
const char* const kLockedButtons[] = {"quitButton",    "mainMenuButton",    "documentsButton",  "inventoryButton",
                                      "diaryButton",   "firstAidKitButton", "objectivesButton", "posologyButton",
                                      "dialogsButton", "trophiesButton",    "avatar",           "avatarJaugeButton"};

const char* const kSavedStrings[] = {"tutorialText", "tutorialUnlockedButtons", "tutorialParticles"};

// The pages' own operations hide MenuPage's rather than override them: the
// bar calls each through the page's type.
template <class Page>
void loadPage(Page& page)
{
    page.Load();
}

// The trophies page's Load only reads its catalogue; its GUI loader reads
// it too.
void loadPage(TrophiesBrowser& page)
{
    page.loadGui();
}

template <class Page>
void showPageText(Page& page, const KaString& ids)
{
    page.setBasicText(ids);
}

void showPageText(Inventory& page, const KaString& ids)
{
    page.setBasicInventoryText(ids);
}

using Bar = InventoryMenu;

struct PageOps
{
    MenuPage& (*node)(Bar& bar);
    void (*load)(Bar& bar);
    void (*unload)(Bar& bar);
    void (*enter)(Bar& bar);
    void (*leave)(Bar& bar);
    void (*setText)(Bar& bar, const KaString& ids);
    void (*showTutorialParticles)(Bar& bar, const KaString& names);
};

// The operations of the page that member of the bar holds.
template <auto member>
constexpr PageOps opsOf = {
    [](Bar& bar) -> MenuPage& { return bar.*member; },
    [](Bar& bar) { loadPage(bar.*member); },
    [](Bar& bar) { (bar.*member).unload(); },
    [](Bar& bar) { (bar.*member).enter(); },
    [](Bar& bar) { (bar.*member).leave(); },
    [](Bar& bar, const KaString& ids) { showPageText(bar.*member, ids); },
    [](Bar& bar, const KaString& names) { (bar.*member).showTutorialParticles(names); },
};

typedef bool (Bar::*Handler)();

struct BarPage
{
    Bar::PageType type;
    // The tab and its handler.
    const char* tab;
    Handler onTab;
    // The tab's tutorial event, and the page's name for a tutorial.
    const char* name;
    // Left before the chosen page is entered; its tab is not remembered.
    bool book;
    // Added after the others, so that it lies over them.
    bool onTop;
    PageOps ops;
};

// The pages as the bar holds them: they are switched, left and unloaded in
// this order.
const BarPage kPages[] = {
    {Bar::InventoryPage, "inventoryButton", &Bar::onInventory, "Inventory", false, false, opsOf<&Bar::inventory>},
    {Bar::DocumentsPage, "documentsButton", &Bar::onDocuments, "Documents", true, false, opsOf<&Bar::documentsBrowser>},
    {Bar::DiaryPage, "diaryButton", &Bar::onDiary, "Diary", true, true, opsOf<&Bar::diary>},
    {Bar::FirstAidKitPage, "firstAidKitButton", &Bar::onFirstAidKit, "FirstAidKit", false, false, opsOf<&Bar::firstAidKit>},
    {Bar::ObjectivesPage, "objectivesButton", &Bar::onObjectives, "Objectives", true, false, opsOf<&Bar::objectivesBrowser>},
    {Bar::PosologyPage, "posologyButton", &Bar::onPosology, "Posology", false, false, opsOf<&Bar::posology>},
    {Bar::DialogsPage, "dialogsButton", &Bar::onDialogs, "Dialogs", true, false, opsOf<&Bar::dialogsBrowser>},
    {Bar::TrophiesPage, "trophiesButton", &Bar::onTrophies, "Trophies", false, false, opsOf<&Bar::trophiesBrowser>},
};

const BarPage* findPage(int32_t type)
{
    for (const BarPage& page : kPages)
        if (page.type == type)
            return &page;
    return nullptr;
}

// The pages in the order they are loaded, which is also the order they
// hear of the tutorial's locks, unlocked buttons and highlights.
template <class Visit>
void inLoadOrder(Visit visit)
{
    for (const bool onTop : {false, true})
        for (const BarPage& page : kPages)
            if (page.onTop == onTop)
                visit(page);
}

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
    for (const BarPage& page : kPages) {
        MenuPage& node = page.ops.node(*this);
        node.menuBar = this;
        node.openMenuBar = [this] { open(); };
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
    m_particlesAlarm.clear();
    m_transitionEnd.clear();
}

void InventoryMenu::Load()
{
    setName("inventoryMenu");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    gui.load("InventoryMenu/InventoryMenu.lua");
    if (KaLayout* bar = guiNode(gui, "inventoryMenu"))
        addChild(bar);

    inLoadOrder([this](const BarPage& page) {
        page.ops.load(*this);
        addChild(&page.ops.node(*this));
    });

    const auto bind = [this](const char* name, Handler handler) {
        if (KaButtonLayout* button = guiButton(gui, name))
            button->onValidatedSignal.add(this, handler, 0.0f);
    };
    bind("quitButton", &InventoryMenu::onQuit);
    bind("mainMenuButton", &InventoryMenu::onMainMenu);
    for (int32_t type = 0; type < kPageCount; ++type)
        bind(findPage(type)->tab, findPage(type)->onTab);
    bind("avatar", &InventoryMenu::onAvatar);
    bind("avatarJaugeButton", &InventoryMenu::onJauge);

    guiSetVisible(gui, "inventoryMenu", false);
    currentPage = InventoryPage;
    tutorialPage = InventoryPage;
    m_particlesAlarm.clear();
    m_particlesAlarm.add(timer.onAlarm, this, &InventoryMenu::onParticlesAlarm, 0.0f);
    if (timer.stopped)
        timer.start();
}

void InventoryMenu::unload()
{
    close();
    for (const BarPage& page : kPages) {
        removeChild(&page.ops.node(*this));
        page.ops.unload(*this);
    }
    m_particlesAlarm.clear();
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
    // A marker's picture left by the panorama would stay the pointer over
    // the bar's pages: they have no marker of their own.
    m_context.setCursor("2D/arrow6.png");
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
    m_transitionEnd.clear();
    m_transitionEnd.add(m_context.menuTransitionFinished(), this, &InventoryMenu::onTransitionFinished, 0.0f);
}

void InventoryMenu::close()
{
    // The books first: one entered from the bar opens it again on a tab.
    // Then the tabs, the kit and the dosage before the bag and the
    // trophies: each leave puts back the flag its page found.
    for (const BarPage& page : kPages)
        if (page.book)
            page.ops.leave(*this);
    for (const int32_t type : {FirstAidKitPage, PosologyPage, InventoryPage, TrophiesPage})
        findPage(type)->ops.leave(*this);
    if (gui.loaded && gui.layout("inventoryMenu"))
        guiSetVisible(gui, "inventoryMenu", false);
    timer.clearAlarm();
    m_transitionEnd.clear();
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
    for (const BarPage& page : kPages)
        if (page.book && page.type != type)
            page.ops.leave(*this);
    for (const BarPage& page : kPages)
        if (page.book && page.type == type)
            page.ops.enter(*this);
    // The tabs after the chosen page: a tab left here may put back a flag
    // the chosen page has just cleared.
    for (const BarPage& page : kPages) {
        if (page.book)
            continue;
        if (page.type == type)
            page.ops.enter(*this);
        else
            page.ops.leave(*this);
    }

    guiSetState(gui, "mainMenuButton", KaButtonLayout::Up);
    for (int32_t i = 0; i < kPageCount; ++i)
        guiSetState(gui, findPage(i)->tab, i == type ? KaButtonLayout::Disabled : KaButtonLayout::Up);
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
    for (const BarPage& page : kPages)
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
    // A page without texts (the documents) leaves them to the inventory.
    const BarPage* page = findPage(tutorialPage);
    if (!page || !page->ops.node(*this).traits().textFormatKey)
        page = findPage(InventoryPage);
    page->ops.setText(*this, ids);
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
    inLoadOrder([&](const BarPage& page) { page.ops.node(*this).unlockButtons(names); });
}

void InventoryMenu::updateTutorialLocks()
{
    if (gui.loaded) {
        const KaButtonLayout::State state =
            m_context.currentTutorialId().isEmpty() ? KaButtonLayout::Up : KaButtonLayout::Disabled;
        for (const char* name : kLockedButtons)
            guiSetState(gui, name, state);
    }
    inLoadOrder([this](const BarPage& page) { page.ops.node(*this).updateTutorialLocks(); });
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
    inLoadOrder([&](const BarPage& page) { page.ops.showTutorialParticles(*this, names); });
    // The shown page's text: by page type, the inventory last.
    for (int32_t type = 1; type <= kPageCount; ++type)
        findPage(type % kPageCount)->ops.node(*this).showTextParticles();
}

bool InventoryMenu::onTab(int32_t type)
{
    const BarPage* page = findPage(type);
    if (!page->book)
        currentPage = type;
    showPage(type);
    tutorialEvent(page->name);
    return false;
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
    const BarPage* page = findPage(currentPage);
    if (page && !page->book)
        page->ops.setText(*this, ids);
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
