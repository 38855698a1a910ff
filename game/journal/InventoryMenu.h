#pragma once
// The in-game menu bar: a full-screen layout over the game with the tabs
// of the journal pages, which it holds and drives, the heroine's portrait
// with her health gauge, and the score. The game controller loads it with
// the in-game screen and unloads it when the game is left; while it is
// open the panorama behind it stands still.
//
// A running tutorial (the controller's tutorial id is not empty) locks the
// bar's and the pages' buttons but those it unlocks, shows its text on the
// page it is about, and highlights layouts a moment after the bar opens;
// the buttons then tell the warp script "OnTutorialEvent". The tutorial's
// strings are saved with the game.
#include <cstdint>

#include "base/GameContext.h"
#include "base/ParticleEffect.h"
#include "core/KaTimer.h"
#include "Diary.h"
#include "DialogsBrowser.h"
#include "DocumentsBrowser.h"
#include "inventory/FirstAidKit.h"
#include "inventory/Inventory.h"
#include "inventory/Posology.h"
#include "ObjectivesBrowser.h"
#include "TrophiesBrowser.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class TiXmlElement;
class TiXmlNode;

class InventoryMenu : public KaLayout
{
public:
    // The pages, by the number the bar and the scripts know them by. The
    // first four are the bar's tabs; the others are books.
    enum PageType : int32_t
    {
        InventoryPage = 0,
        FirstAidKitPage = 1,
        PosologyPage = 2,
        TrophiesPage = 3,
        DiaryPage = 4,
        DialogsPage = 5,
        DocumentsPage = 6,
        ObjectivesPage = 7
    };

    explicit InventoryMenu(GameContext& context);
    ~InventoryMenu() override;

    // Builds the bar from "InventoryMenu/InventoryMenu.lua" with its pages,
    // closed, on the inventory.
    void Load();
    // Closes the bar and takes it down with its pages; the tutorial's
    // strings empty. What the pages hold for the game (the dosage page's
    // list) stays.
    void unload();
    // Shows the bar over the game, which stops: on the tutorial's page
    // while one runs, else on the last tab chosen.
    void open();
    // Leaves the pages, hides the bar; the game runs again.
    void close();
    // The bar is loaded and shown.
    bool isOpened() const;
    // The one place where pages change: the books not chosen are left, the
    // chosen page entered, then the tabs left or entered in their order;
    // the chosen tab is disabled.
    void showPage(int32_t type);

    // The portrait and the gauge for that much damage (20 minus the health
    // points). Nothing while the bar is not loaded.
    void updateAvatar(uint32_t damage);
    // Shows the score in three digit pictures, "InventoryMenu/i_chiffre00NN.png"
    // in the sprites "scoreCentaine", "scoreDizaine" and "scoreUnite" (a 0
    // shows picture 10; a score past 999 shows 999); animated, sparks go
    // off while the bar is open.
    void setScore(uint32_t score, bool animate);

    // The tutorial's page by name ("FirstAidKit", "Posology", "Trophies",
    // "Diary", "Dialogs", "Documents", "Objectives"; anything else the
    // inventory); shown at once while the bar is open.
    void setTutorialPage(const KaString& name);
    // The tutorial's text ids; shown at once while the bar is open.
    void setTutorialTextIfOpen(const KaString& ids);
    // Hands the ids to the tutorial page's text.
    void setTutorialText(const KaString& ids);
    // The buttons a tutorial leaves enabled; applied at once while open.
    void unlockButton(const KaString& names);
    // Enables the buttons of the "+" list, on the bar and on every page.
    void unlockButtons(const KaString& names);
    // The bar's buttons and the pages' are disabled while a tutorial runs
    // and enabled when none does.
    void updateTutorialLocks();
    // The layouts to highlight, that many milliseconds from now while the
    // bar is open (stored for the next opening otherwise).
    void setTutorialParticles(const KaString& names, uint32_t delay);
    bool onParticlesAlarm();
    // Highlights the layouts of the list on the bar and the pages, and the
    // shown page's text.
    void showTutorialParticles(const KaString& names);
    // Where the score's sparks go off.
    KaVector3f32 sparksPlace();

    // The tabs: the page shown (the first four remembered), then the
    // tutorial event.
    bool onInventory() { return onTab(InventoryPage); }
    bool onFirstAidKit() { return onTab(FirstAidKitPage); }
    bool onPosology() { return onTab(PosologyPage); }
    bool onTrophies() { return onTab(TrophiesPage); }
    bool onDiary() { return onTab(DiaryPage); }
    bool onDialogs() { return onTab(DialogsPage); }
    bool onDocuments() { return onTab(DocumentsPage); }
    bool onObjectives() { return onTab(ObjectivesPage); }
    // "quitButton": the warp script hears "OnInventoryClosed", then the bar
    // closes.
    bool onQuit();
    bool onAvatar();
    // The gauge's texts ("jaugeText" 0, 1, ...) on the tab page shown.
    bool onJauge();
    // Leaves the game for the main menu under the menus' cross-fade: the
    // game is saved, the in-game screen taken down and the main menu
    // entered. "mainMenuButton", and Escape in the game.
    bool onMainMenu();
    // The cross-fade reached the main menu while the bar was open.
    bool onTransitionFinished(KaString name);

    // Appends the element "InventoryMenu" with the tutorial's strings.
    void saveState(TiXmlNode* parent);
    // Restores the tutorial's strings; a missing attribute gives an empty
    // string.
    void loadState(const TiXmlElement* element);

    KaLuaGUI gui;
    Inventory inventory;
    DocumentsBrowser documentsBrowser;
    Diary diary;
    FirstAidKit firstAidKit;
    ObjectivesBrowser objectivesBrowser;
    Posology posology;
    DialogsBrowser dialogsBrowser;
    TrophiesBrowser trophiesBrowser;
    // The tab page chosen last, and the page a tutorial is about.
    int32_t currentPage;
    int32_t tutorialPage;
    // "+" lists: the tutorial's text ids, the buttons it leaves enabled and
    // the layouts it highlights.
    KaString tutorialText;
    KaString tutorialUnlockedButtons;
    KaString tutorialParticles;
    ParticleEffect particles;
    // Its alarm paces the tutorial's highlights.
    KaTimer timer;

private:
    InventoryMenu(const InventoryMenu&) = delete;
    InventoryMenu& operator=(const InventoryMenu&) = delete;

    // A tab: remembered when it is one of the first four, shown, told.
    bool onTab(int32_t type);
    // "OnTutorialEvent" with "Inventory-" and the event, while a tutorial
    // runs.
    void tutorialEvent(const char* event);

    GameContext& m_context;
    // The timer's alarms while loaded; the menu transition's end while
    // open.
    KaConnections m_particlesAlarm;
    KaConnections m_transitionEnd;
};
