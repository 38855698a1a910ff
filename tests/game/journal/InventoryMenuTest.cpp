// The menu bar over its eight pages: opening and closing, the tabs and the
// in-game flag each switch leaves, its ways out, the portrait, gauge and
// score, the tutorial's pages, locks, texts and events, and its saved
// element.
#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "MenuPagesFixture.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::Calls;
using katest::quietly;

// Drives the bar by its own buttons and reads the results from three places: the pages'
// visibility, the state of the buttons, and context.calls, where the context records in order what
// the menu asked of the game and the script.
class InventoryMenuTest : public katest::MenuPagesTest
{
protected:
    // The page shown, by type; -1 when none is, -2 when more than one.
    int shownPage()
    {
        // The order is the one of kTabs and of the numbers in menu.currentPage and
        // menu.tutorialPage, so that one index serves for all of them.
        MenuPage* const pages[] = {&menu.inventory,       &menu.firstAidKit,    &menu.posology,
                                   &menu.trophiesBrowser, &menu.diary,          &menu.dialogsBrowser,
                                   &menu.documentsBrowser, &menu.objectivesBrowser};
        int shown = -1;
        for (int i = 0; i < 8; ++i)
            if (pages[i]->visible())
                shown = shown == -1 ? i : -2;
        return shown;
    }

    // A missing sprite or one without a surface gives "(none)", so the comparison fails with a
    // readable text and no null pointer is followed.
    std::string pictureOf(const char* name)
    {
        KaSpriteLayout* sprite = menu.gui.spriteLayout(name);
        return sprite && sprite->surface ? sprite->surface->path().c_str() : "(none)";
    }

    void open()
    {
        quietly([&] { menu.open(); });
    }
};

// In the order of the pages in shownPage(): a tab's index is the number of the page it opens.
const char* const kTabs[] = {"inventoryButton", "firstAidKitButton", "posologyButton", "trophiesButton",
                             "diaryButton",     "dialogsButton",     "documentsButton", "objectivesButton"};

TEST_F(InventoryMenuTest, TheTabsSwitchPagesAndLeaveTheInGameFlagAsTheirOrderSays)
{
    EXPECT_FALSE(menu.isOpened());
    EXPECT_EQ(shownPage(), -1);
    // The game is running when the bar opens; the inventory entered by the opening remembers that
    // and clears the flag.
    context.setInGame(true);
    context.calls.clear();
    open();
    EXPECT_TRUE(menu.isOpened());
    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(context.inGame());
    // The score is shown again as the game holds it.
    EXPECT_NE(std::find(context.calls.begin(), context.calls.end(), "setScore 0"), context.calls.end());

    struct Step
    {
        // A tab of the bar, or a book's own quit button.
        const char* tab;
        int page;
        bool inGame;
        int currentPage;
    };
    // The rows are one walk through the bar, not separate cases. The flag left by a switch depends
    // on what the pages before it stored: the inventory gives true in the second row and false in
    // the fifth. A row added or moved changes those after it.
    const Step steps[] = {
        // Entering the trophies clears the flag the inventory put back.
        {"trophiesButton", 3, false, 3},
        // The trophies are left after the inventory stored the clear flag:
        // the game runs behind the open bar.
        {"inventoryButton", 0, true, 0},
        {"posologyButton", 2, false, 2},
        {"firstAidKitButton", 1, false, 1},
        {"inventoryButton", 0, false, 0},
        {"trophiesButton", 3, false, 3},
        // A book is no tab: the last tab stays remembered.
        {"diaryButton", 4, true, 3},
        {"dialogsButton", 5, true, 3},
        {"objectivesButton", 7, true, 3},
        // The documents leave the flag alone.
        {"documentsButton", 6, true, 3},
        {"firstAidKitButton", 1, false, 1},
        {"dialogsButton", 5, false, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tab);
        click(menu.gui, step.tab);
        EXPECT_EQ(shownPage(), step.page);
        EXPECT_EQ(context.inGame(), step.inGame);
        // Pages 0 to 3 are the tabs remembered here. Pages 4 to 7 leave the number as it was,
        // which is why it stays 3 from the diary to the documents.
        EXPECT_EQ(menu.currentPage, step.currentPage);
        // The button of the page shown is disabled, for the books too, while the others can be
        // pressed.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(stateOf(menu.gui, kTabs[i]), i == step.page ? KaButtonLayout::Disabled : KaButtonLayout::Up)
                << kTabs[i];
        EXPECT_EQ(stateOf(menu.gui, "mainMenuButton"), KaButtonLayout::Up);
    }

    // Leaving a book entered from the bar opens the bar again on the last
    // tab; the first-aid kit stored the clear flag when the bar entered it.
    click(menu.dialogsBrowser.gui, "quitButton");
    EXPECT_TRUE(menu.isOpened());
    EXPECT_EQ(shownPage(), 1);
    EXPECT_FALSE(context.inGame());

    // Closing over a book: the book reopens the bar, which then closes.
    click(menu.gui, "diaryButton");
    context.calls.clear();
    quietly([&] { menu.close(); });
    EXPECT_FALSE(menu.isOpened());
    EXPECT_EQ(shownPage(), -1);
    EXPECT_TRUE(context.inGame());
    // The flag set is also the last call of all: nothing after it may clear it again, although the
    // bar was opened once more on the way.
    EXPECT_EQ(context.calls.back(), "setInGame 1");
}

TEST_F(InventoryMenuTest, ClosingLeavesTheKitBeforeTheBagEachPuttingBackTheFlagItFound)
{
    // The bag entered found the flag set; the kit entered over it found it
    // cleared. Closing puts back the kit's, then the bag's.
    startGame();
    context.setInGame(true);
    // The two pages are entered directly, one over the other, because the tabs would leave the
    // first before entering the second.
    quietly([&] {
        menu.inventory.enter();
        menu.firstAidKit.enter();
    });
    context.calls.clear();
    quietly([&] { menu.close(); });
    Calls flags;
    // rfind() from position 0 asks whether the call starts with the text. The other calls of the
    // closing are of no interest here.
    for (const std::string& call : context.calls)
        if (call.rfind("setInGame", 0) == 0)
            flags.push_back(call);
    ASSERT_GE(flags.size(), 2u);
    // The kit's stored value is 0 and the bag's is 1. Left in the other order, the two calls would
    // come as 1 and then 0. More calls may follow these, so the last one is checked separately.
    EXPECT_EQ(flags[0], "setInGame 0");
    EXPECT_EQ(flags[1], "setInGame 1");
    EXPECT_EQ(flags.back(), "setInGame 1");
}

TEST_F(InventoryMenuTest, TheQuitButtonTellsTheScriptWhileTheBarIsStillOpen)
{
    struct Case
    {
        const char* name;
        bool game;
        const char* tutorial;
        Calls calls;
    };
    // The "(open)" at the end of a call records that the bar was still open when the script heard
    // it. In a tutorial the closing event comes before the tutorial's own; outside a game the
    // script is told nothing.
    const Case cases[] = {
        {"in a game", true, "", {"OnInventoryClosed (open)"}},
        {"in a tutorial", true, "look", {"OnInventoryClosed (open)", "OnTutorialEvent Inventory-Quit (open)"}},
        {"outside a game", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the game of the case before, or the case outside a game would still have one.
        game.close();
        if (c.game)
            startGame();
        context.tutorialId = c.tutorial;
        open();
        context.calls.clear();
        click(menu.gui, "quitButton");
        EXPECT_FALSE(menu.isOpened());
        Calls script;
        // Keeps the events to the script, which start with "On", and drops those to the game.
        for (const std::string& call : context.calls)
            if (call.rfind("On", 0) == 0)
                script.push_back(call);
        EXPECT_EQ(script, c.calls);
        // With or without a game, closing leaves the flag set.
        EXPECT_EQ(context.calls.back(), "setInGame 1");
    }
}

TEST_F(InventoryMenuTest, TheMainMenuButtonLeavesTheGameUnderTheCrossFade)
{
    startGame();
    for (const char* tutorial : {"", "look"}) {
        SCOPED_TRACE(tutorial);
        context.tutorialId = tutorial;
        open();
        context.calls.clear();
        click(menu.gui, "mainMenuButton");
        // The whole list is compared, so the order counts: the screen is captured before the
        // in-game GUI goes, and the main menu is shown before the transition is finished.
        Calls expected = {"setIllFade 0", "captureScreen", "save", "unloadInGameGui", "showMainMenu",
                          "finishTransition"};
        if (*tutorial)
            expected.insert(expected.begin() + 1, "OnTutorialEvent Inventory-MainMenu (open)");
        EXPECT_EQ(context.calls, expected);
        // The button does not close the bar, so the next turn has to start from a closed one.
        quietly([&] { menu.close(); });
    }

    // The cross-fade's end reaches the bar only while it is open, and only
    // for the main menu.
    context.tutorialId = "";
    open();
    context.calls.clear();
    // The signal is called by hand here, as if a cross-fade had ended. Another menu's name does
    // nothing; "mainMenu" gives the same three calls as in the middle of the button's list.
    context.transitionFinished.call("profileMenu");
    EXPECT_TRUE(context.calls.empty());
    context.transitionFinished.call("mainMenu");
    EXPECT_EQ(context.calls, (Calls{"save", "unloadInGameGui", "showMainMenu"}));
    quietly([&] { menu.close(); });
    // Closing makes calls of its own, which have to go before the silence is checked.
    context.calls.clear();
    context.transitionFinished.call("mainMenu");
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(InventoryMenuTest, OpeningGivesThePointerItsArrowBack)
{
    context.calls.clear();
    open();
    // Searched for and not compared as a list, since opening makes other calls as well.
    EXPECT_NE(std::find(context.calls.begin(), context.calls.end(), "setCursor 2D/arrow6.png"), context.calls.end());
}

TEST_F(InventoryMenuTest, ThePortraitAndTheGaugeFollowTheHealth)
{
    struct Case
    {
        int health;
        const char* portrait;
        const char* gauge;
        bool gaugeShown;
    };
    // The gauge's picture number is 21 minus the health: 20 gives 0001, 13 gives 0008 and 1 gives
    // 0020. At 0 there would be no such picture in the row, and the gauge is hidden. The portrait
    // changes in coarser steps, with one of its own for 0.
    const Case cases[] = {
        {20, "InventoryMenu/i_Nora0001.png", "InventoryMenu/i_jauge0001.png", true},
        {13, "InventoryMenu/i_Nora0002.png", "InventoryMenu/i_jauge0008.png", true},
        {1, "InventoryMenu/i_Nora0005.png", "InventoryMenu/i_jauge0020.png", true},
        {0, "InventoryMenu/i_Nora0006.png", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        // Set before opening, and the bar is closed after each case, because the pictures are
        // checked as the opening leaves them.
        menu.firstAidKit.health = c.health;
        open();
        EXPECT_EQ(pictureOf("avatarSprite"), c.portrait);
        EXPECT_EQ(menu.gui.spriteLayout("avatarJauge")->visible(), c.gaugeShown);
        if (c.gauge) {
            EXPECT_EQ(pictureOf("avatarJauge"), c.gauge);
        }
        quietly([&] { menu.close(); });
    }
}

TEST_F(InventoryMenuTest, TheScoreShowsThreeDigitsAndNoMoreThan999)
{
    struct Case
    {
        uint32_t score;
        const char* digits[3];
    };
    // A digit's picture has the digit's number, except that 0 is picture 0010: 105 gives 0001,
    // 0010, 0005. Leading zeros are shown. Above 999 each digit is a 9; 4000000000 does not fit a
    // signed 32-bit integer, so the limit has to be applied to the unsigned value.
    const Case cases[] = {
        {0, {"0010", "0010", "0010"}},
        {105, {"0001", "0010", "0005"}},
        {990, {"0009", "0009", "0010"}},
        {999, {"0009", "0009", "0009"}},
        // The pictures hold one digit each.
        {1000, {"0009", "0009", "0009"}},
        {4000000000u, {"0009", "0009", "0009"}},
    };
    // From the hundreds to the units, in the order of the digits in a case.
    const char* const sprites[] = {"scoreCentaine", "scoreDizaine", "scoreUnite"};
    // The effects must be loaded for the sparks to start at all; without them the last check below
    // could not tell a missing effect from a closed bar.
    quietly([&] { menu.particles.loadGroups("GUI/ParticleEffect.xml"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Asks for the animation each time although the bar is closed, which prepares the check
        // after the loop that no sparks were started.
        quietly([&] { menu.setScore(c.score, true); });
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pictureOf(sprites[i]), std::string("InventoryMenu/i_chiffre") + c.digits[i] + ".png");
    }
    // A closed bar shows no sparks; an open one does when animated.
    EXPECT_EQ(menu.particles.runningEffect("score"), nullptr);
    open();
    // The order matters: the score is first set without animation, while no effect runs yet, and
    // then with it.
    quietly([&] { menu.setScore(12, false); });
    EXPECT_EQ(menu.particles.runningEffect("score"), nullptr);
    quietly([&] { menu.setScore(12, true); });
    EXPECT_NE(menu.particles.runningEffect("score"), nullptr);
}

TEST_F(InventoryMenuTest, TheTutorialPageIsNamedExactly)
{
    struct Case
    {
        const char* name;
        int page;
    };
    // Case and spaces count: "diary" and "Trophies " are unknown and give page 0, the same as the
    // inventory's own name and the empty one.
    const Case cases[] = {
        {"FirstAidKit", 1}, {"Posology", 2}, {"Trophies", 3},   {"Diary", 4},  {"Dialogs", 5},
        {"Documents", 6},   {"Objectives", 7}, {"Inventory", 0}, {"", 0},       {"diary", 0},
        {"Trophies ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a page other than 0, so that an unknown name is seen to reset the number and
        // not just to leave it.
        menu.tutorialPage = 3;
        menu.setTutorialPage(c.name);
        EXPECT_EQ(menu.tutorialPage, c.page);
        // Closed, nothing shows.
        EXPECT_EQ(shownPage(), -1);
    }
    // Open, the page shows at once.
    open();
    // With the bar open the setter also switches the page and disables its button, as a click on
    // the tab would.
    menu.setTutorialPage("Objectives");
    EXPECT_EQ(shownPage(), 7);
    EXPECT_EQ(stateOf(menu.gui, "objectivesButton"), KaButtonLayout::Disabled);
}

TEST_F(InventoryMenuTest, ARunningTutorialLocksShowsItsTextAndArmsTheHighlights)
{
    startGame();
    context.tutorialId = "firstAid";
    // Set while the bar is closed: only stored.
    menu.setTutorialPage("FirstAidKit");
    // Ids and names are lists joined by "+". The text becomes "One" and "Two" with a line break
    // between them; of the unlocked names "quitButton" is on the bar, "exit" on a page, and
    // "noSuchButton" must do no harm.
    menu.setTutorialTextIfOpen("t.one+t.two");
    menu.unlockButton("quitButton+exit+noSuchButton");
    menu.setTutorialParticles("avatar", 0);
    EXPECT_FALSE(menu.timer.alarmArmed);
    EXPECT_EQ(shownPage(), -1);

    // Opening brings the stored values into effect all at once: the page, the locks, the text and
    // the alarm for the highlights.
    open();
    EXPECT_EQ(shownPage(), 1);
    const char* const barButtons[] = {"quitButton",       "mainMenuButton",    "documentsButton", "inventoryButton",
                                      "diaryButton",      "firstAidKitButton", "objectivesButton", "posologyButton",
                                      "dialogsButton",    "trophiesButton",    "avatar",           "avatarJaugeButton"};
    for (const char* name : barButtons)
        EXPECT_EQ(stateOf(menu.gui, name), std::string(name) == "quitButton" ? KaButtonLayout::Up
                                                                              : KaButtonLayout::Disabled)
            << name;
    for (const char* name : {"combinationZone", "combinationCancel", "combinationTestFinished"})
        EXPECT_EQ(stateOf(menu.firstAidKit.gui, name), KaButtonLayout::Disabled) << name;
    // The unlocked names hold for the pages as well as for the bar, so "exit" stays usable in the
    // kit.
    EXPECT_EQ(stateOf(menu.firstAidKit.gui, "exit"), KaButtonLayout::Up);
    // The pages not shown are locked too; the dosage and trophies pages
    // have no locks.
    EXPECT_EQ(stateOf(menu.inventory.gui, "auto"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(menu.diary.gui, "quit"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(menu.posology.gui, "flecheDown"), KaButtonLayout::Up);
    EXPECT_EQ(textOf(menu.firstAidKit.gui), plain("[One<br/>Two]"));
    // The highlights one second after opening.
    EXPECT_TRUE(menu.timer.alarmArmed);
    // Alarm times are in microseconds. The delay of 0 given while the bar was closed is not used;
    // opening sets its own full second. No time passes between arming and this line, so the sum is
    // exact.
    EXPECT_EQ(menu.timer.alarmTime, int64_t(menu.timer.timeElapsed()) + 1000000);

    // While open, the setters act at once.
    menu.setTutorialTextIfOpen("t.two");
    EXPECT_EQ(textOf(menu.firstAidKit.gui), plain("[Two]"));
    // A new list replaces the old one and is not added to it: the quit button is locked again by
    // unlocking another.
    menu.unlockButton("mainMenuButton");
    EXPECT_EQ(stateOf(menu.gui, "quitButton"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(menu.gui, "mainMenuButton"), KaButtonLayout::Up);
    menu.setTutorialParticles("avatar", 250);
    // The delay is given in milliseconds: 250 becomes 250000.
    EXPECT_EQ(menu.timer.alarmTime, int64_t(menu.timer.timeElapsed()) + 250000);
    EXPECT_EQ(menu.tutorialParticles, "avatar");

    // The tutorial ends: the buttons come back, and the next opening
    // forgets the text and the unlocked buttons but not the highlights.
    quietly([&] { menu.close(); });
    // Closing takes the alarm back, so that no highlights appear over a closed bar.
    EXPECT_FALSE(menu.timer.alarmArmed);
    context.tutorialId = "";
    // The locks are worked out again from the tutorial's id, which is now empty. The bar is closed
    // here, so the update must work on the buttons without an opening.
    menu.updateTutorialLocks();
    for (const char* name : barButtons)
        EXPECT_EQ(stateOf(menu.gui, name), KaButtonLayout::Up) << name;
    EXPECT_EQ(stateOf(menu.diary.gui, "quit"), KaButtonLayout::Up);
    open();
    EXPECT_EQ(shownPage(), 0);
    EXPECT_EQ(menu.tutorialText, "");
    EXPECT_EQ(menu.tutorialUnlockedButtons, "");
    // The names of the highlights are kept, but without a tutorial the opening does not arm the
    // alarm for them.
    EXPECT_EQ(menu.tutorialParticles, "avatar");
    EXPECT_FALSE(menu.timer.alarmArmed);
}

TEST_F(InventoryMenuTest, EveryButtonTellsTheTutorialItsEventAndNoneWithoutATutorial)
{
    startGame();
    struct Case
    {
        KaLuaGUI* gui;
        MenuPage* page;
        const char* button;
        const char* event;
    };
    // A case without a page is a button of the bar itself. A case without an event stands for a
    // button that stays silent even in a tutorial. The names of events don't follow from those of
    // the buttons: "auto" is on the inventory, but "quit" of the diary and "quitButton" of the
    // dialogs both end in "-Quit".
    const Case cases[] = {
        {&menu.gui, nullptr, "inventoryButton", "Inventory-Inventory"},
        {&menu.gui, nullptr, "firstAidKitButton", "Inventory-FirstAidKit"},
        {&menu.gui, nullptr, "posologyButton", "Inventory-Posology"},
        {&menu.gui, nullptr, "trophiesButton", "Inventory-Trophies"},
        {&menu.gui, nullptr, "diaryButton", "Inventory-Diary"},
        {&menu.gui, nullptr, "dialogsButton", "Inventory-Dialogs"},
        {&menu.gui, nullptr, "documentsButton", "Inventory-Documents"},
        {&menu.gui, nullptr, "objectivesButton", "Inventory-Objectives"},
        {&menu.gui, nullptr, "avatar", "Inventory-Avatar"},
        {&menu.gui, nullptr, "avatarJaugeButton", "Inventory-Jauge"},
        {&menu.inventory.gui, &menu.inventory, "previousPage", "Inventory-PreviousPage"},
        {&menu.inventory.gui, &menu.inventory, "nextPage", "Inventory-NextPage"},
        // Nothing is selected: the text's background sends nothing.
        {&menu.inventory.gui, &menu.inventory, "backgroundText", nullptr},
        {&menu.inventory.gui, &menu.inventory, "auto", "Inventory-Auto"},
        {&menu.inventory.gui, &menu.inventory, "combinationZone", "Inventory-CombinationZone"},
        {&menu.inventory.gui, &menu.inventory, "combinationCancel", "Inventory-CombinationCancel"},
        {&menu.inventory.gui, &menu.inventory, "exit", "Inventory-Exit"},
        {&menu.firstAidKit.gui, &menu.firstAidKit, "combinationZone", "FirstAidKit-CombinationZone"},
        {&menu.firstAidKit.gui, &menu.firstAidKit, "combinationCancel", "FirstAidKit-CombinationCancel"},
        {&menu.firstAidKit.gui, &menu.firstAidKit, "combinationTestFinished", "FirstAidKit-CombinationTest"},
        {&menu.firstAidKit.gui, &menu.firstAidKit, "exit", "FirstAidKit-Exit"},
        {&menu.diary.gui, &menu.diary, "previousPage", "Diary-PreviousPage"},
        {&menu.diary.gui, &menu.diary, "nextPage", "Diary-NextPage"},
        {&menu.diary.gui, &menu.diary, "quit", "Diary-Quit"},
        {&menu.dialogsBrowser.gui, &menu.dialogsBrowser, "previousPage", "Dialogs-PreviousPage"},
        {&menu.dialogsBrowser.gui, &menu.dialogsBrowser, "nextPage", "Dialogs-NextPage"},
        {&menu.dialogsBrowser.gui, &menu.dialogsBrowser, "quitButton", "Dialogs-Quit"},
        {&menu.objectivesBrowser.gui, &menu.objectivesBrowser, "previousPage", "Objectives-PreviousPage"},
        {&menu.objectivesBrowser.gui, &menu.objectivesBrowser, "nextPage", "Objectives-NextPage"},
        {&menu.objectivesBrowser.gui, &menu.objectivesBrowser, "quitButton", "Objectives-Quit"},
        // The documents page sends nothing.
        {&menu.documentsBrowser.gui, &menu.documentsBrowser, "previousPage", nullptr},
        {&menu.documentsBrowser.gui, &menu.documentsBrowser, "nextPage", nullptr},
    };
    // The same clicks are made twice, with a tutorial and without, so that silence in the second
    // round is known to come from the missing id and not from a dead button.
    for (const char* tutorial : {"look", ""}) {
        context.tutorialId = tutorial;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (*tutorial ? " in a tutorial" : ""));
            // Opened and closed anew for each case, because many of the clicks switch the page and
            // would change what the next case finds.
            open();
            if (c.page)
                quietly([&] { c.page->enter(); });
            // Comes after opening and entering, so that what follows is the click's work alone.
            context.calls.clear();
            click(*c.gui, c.button);
            Calls events;
            for (const std::string& call : context.calls)
                if (call.rfind("OnTutorialEvent", 0) == 0)
                    events.push_back(call.substr(0, call.find(" (open)")));
            if (*tutorial && c.event)
                EXPECT_EQ(events, Calls{std::string("OnTutorialEvent ") + c.event});
            else
                EXPECT_TRUE(events.empty());
            quietly([&] { menu.close(); });
        }
        // The arrows of the scrolling pages tell it when pressed.
        struct Arrow
        {
            KaLuaGUI* gui;
            const char* button;
            const char* event;
        };
        const Arrow arrows[] = {
            {&menu.posology.gui, "flecheUp", "Posology-Up"},
            {&menu.posology.gui, "flecheDown", "Posology-Down"},
            {&menu.trophiesBrowser.gui, "flecheUp", "Trophies-Up"},
            {&menu.trophiesBrowser.gui, "flecheDown", "Trophies-Down"},
        };
        for (const Arrow& arrow : arrows) {
            SCOPED_TRACE(std::string(arrow.event) + (*tutorial ? " in a tutorial" : ""));
            context.calls.clear();
            // These act on the press and not on the click, so their down signal is called by hand.
            // The bar was closed by the last case, hence no "(open)" in the expected call, and the
            // list is compared unfiltered.
            arrow.gui->buttonLayout(arrow.button)->onDownSignal.call();
            EXPECT_EQ(context.calls, *tutorial ? Calls{std::string("OnTutorialEvent ") + arrow.event} : Calls{});
        }
    }
}

TEST_F(InventoryMenuTest, TheGaugeShowsItsTextsOnTheTabPage)
{
    struct Case
    {
        const char* tab;
        KaLuaGUI* gui;
        const char* text;
    };
    // "jaugeText2" is missing: the list ends before "jaugeText3".
    const Case cases[] = {
        {"inventoryButton", &menu.inventory.gui, "[Health<br/>Care]"},
        {"firstAidKitButton", &menu.firstAidKit.gui, "[Health<br/>Care]"},
        {"posologyButton", &menu.posology.gui, "[Health<br/>Care]"},
        {"trophiesButton", &menu.trophiesBrowser.gui, "[Health<br/>Care]"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        click(menu.gui, c.tab);
        // Checks the resting text first, so that the gauge's text is known to come from the click
        // that follows.
        EXPECT_EQ(textOf(*c.gui), plain("[Rest]"));
        click(menu.gui, "avatarJaugeButton");
        EXPECT_EQ(textOf(*c.gui), plain(c.text));
    }
    // A book shows nothing: the remembered tab is hidden.
    click(menu.gui, "dialogsButton");
    click(menu.gui, "avatarJaugeButton");
    EXPECT_EQ(textOf(menu.dialogsBrowser.gui), plain("[Rest]"));
}

TEST_F(InventoryMenuTest, TheTutorialStringsAreSavedAndEmptiedByUnload)
{
    // All three are set with the bar closed and no tutorial, when they are just stored.
    menu.setTutorialTextIfOpen("t.one+t.two");
    menu.unlockButton("quitButton");
    menu.setTutorialParticles("avatar+exit", 100);
    TiXmlDocument document;
    menu.saveState(&document);
    // Points into the document, which stays alive to the end of the test; that is why the element
    // can still be read after the menu was unloaded.
    const TiXmlElement* saved = document.FirstChildElement("InventoryMenu");
    ASSERT_NE(saved, nullptr);
    // The lists are saved as they were given, with their "+", and not split or translated.
    EXPECT_STREQ(saved->Attribute("tutorialText"), "t.one+t.two");
    EXPECT_STREQ(saved->Attribute("tutorialUnlockedButtons"), "quitButton");
    EXPECT_STREQ(saved->Attribute("tutorialParticles"), "avatar+exit");

    quietly([&] { menu.unload(); });
    EXPECT_FALSE(menu.isOpened());
    EXPECT_EQ(menu.tutorialText, "");
    EXPECT_EQ(menu.tutorialUnlockedButtons, "");
    EXPECT_EQ(menu.tutorialParticles, "");

    // The menu is still unloaded here: restoring the strings needs no GUI.
    menu.loadState(saved);
    EXPECT_EQ(menu.tutorialText, "t.one+t.two");
    EXPECT_EQ(menu.tutorialUnlockedButtons, "quitButton");
    EXPECT_EQ(menu.tutorialParticles, "avatar+exit");

    // Missing attributes give empty strings.
    TiXmlElement partial("InventoryMenu");
    partial.SetAttribute("tutorialParticles", "exit");
    menu.loadState(&partial);
    EXPECT_EQ(menu.tutorialText, "");
    EXPECT_EQ(menu.tutorialUnlockedButtons, "");
    EXPECT_EQ(menu.tutorialParticles, "exit");
    // The fixture had loaded the menu before the test, so it is handed back loaded.
    quietly([&] { menu.Load(); });
}

TEST_F(InventoryMenuTest, TheBarHighlightsItsLayoutsCountingEveryName)
{
    open();
    // The first name has no layout and gives no highlight, but still uses up number 0. The other
    // two are therefore "part1" and "part2" at places 0 and 1 of the array, and the number in a
    // name cannot be taken from the array's index.
    const KaArray<Highlight> places = layoutHighlights(menu.gui, menu, "noSuchLayout+avatar+plainLayout");
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name, "part1");
    EXPECT_EQ(places[1].name, "part2");
    // World positions count from the middle of the screen with y upwards, highlights from the top
    // left corner with y downwards. Half the size is added to x, and y is taken from half the
    // height: a layout at world 0, 0 gives the middle of the screen.
    const KaVector3f32 half(menu.size().x / 2.0f, menu.size().y / 2.0f, 0.0f);
    KaILayout* avatar = menu.gui.layout("avatar");
    EXPECT_FLOAT_EQ(places[0].point.x, avatar->worldPosition().x + half.x);
    EXPECT_FLOAT_EQ(places[0].point.y, half.y - avatar->worldPosition().y);
    // A layout that is no button takes its own height.
    KaILayout* plain = menu.gui.layout("plainLayout");
    EXPECT_FLOAT_EQ(places[1].point.y, half.y - plain->worldPosition().y);
    // Has no check after it: it has to get through a list with a missing layout.
    quietly([&] { menu.showTutorialParticles("noSuchLayout+avatar+plainLayout"); });

    // The sparks go off at the tens digit, from the screen's centre.
    KaILayout* tens = menu.gui.layout("scoreDizaine");
    // The same turn of the y axis, but around the centre the context gives and not around half the
    // bar's size.
    const KaVector3f32 sparks = menu.sparksPlace();
    EXPECT_FLOAT_EQ(sparks.x, context.centre.x + tens->worldPosition().x);
    EXPECT_FLOAT_EQ(sparks.y, context.centre.y - tens->worldPosition().y);
}

} // namespace
