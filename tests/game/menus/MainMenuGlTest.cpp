// The main menu's ways into a game and the cross-fade they go through, on
// a window of their own with the screens of a recording context: a new
// game clears the profile's saves, continuing keeps them, both ask the
// controller for the in-game screen and the save, and a game that cannot
// start leaves the menu up.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "codec/KaImage.h"
#include "core/KaCore.h"
#include "core/KaPathResolver.h"
#include "menus/Confirm.h"
#include "menus/GlobalMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuTransition.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

const int kWidth = 320;
const int kHeight = 240;

// The menus run on a real window here, so the capture and the cross-fade happen for real, while
// the recording context only notes which screens were asked for.
class MainMenuGlTest : public katest::MainWindowGlTest
{
protected:
    MainMenuGlTest() : MainWindowGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        // A folder named after the test keeps the saves of one test out of another.
        const std::string root = katest::freshDir(katest::testName());
        ASSERT_TRUE(katest::enterFreshUser(root));
        std::string gui = "KaLayout{name = \"menu\", sizeType = Percent, size = {1, 1},\n";
        for (const char* button : {"newGameButton", "continueGameButton", "loadGameButton", "optionsButton",
                                   "quitButton", "profilButton", "prologueButton"})
            gui += std::string("  KaButtonLayout{name = \"") + button + "\"},\n";
        // The five avatars are children of avatarButton, and the braces added after the loop close
        // both it and the menu.
        gui += "  KaButtonLayout{name = \"avatarButton\"";
        for (int i = 0; i < 5; ++i)
            gui += ", KaButtonLayout{name = \"avatarButton" + std::to_string(i) + "\"}";
        gui += "}}\n";
        katest::writeFile(root + "/work/GUI/MainMenu.lua", gui);
        const std::string popUp = "KaButtonLayout{name = \"confirm\",\n"
                                  "  KaButtonLayout{name = \"yes\"}, KaButtonLayout{name = \"no\"}}\n";
        katest::writeFile(root + "/work/GUI/ConfirmNewGame.lua", popUp);
        katest::writeFile(root + "/work/GUI/ConfirmQuit.lua", popUp);
        MainWindowGlTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use a window that may not exist.
        if (HasFatalFailure())
            return;
        // The window an earlier test of the process closed left its quit
        // request behind.
        window->quitRequested = false;
        quietly([] { KaCore::instance()->setAppName("KaTest"); });
        context.coverWindow(*window);
        context.profile = 0;
    }

    void TearDown() override
    {
        // The request is taken back so that a quit asked for here does not reach a later test.
        window->quitRequested = false;
        // The members themselves live on until after TearDown. They are dropped by hand, menu
        // first, so that they go before the base takes the window down.
        menu.reset();
        background.reset();
        transition.reset();
        MainWindowGlTest::TearDown();
    }

    // Builds a fresh set over the same context. A test that calls this again drops its old menu
    // first, because the menu was handed the transition that is replaced here.
    void makeMenu()
    {
        transition.reset(new MenuTransition(context));
        background.reset(new GlobalMenu(context, *transition));
        menu.reset(new MainMenu(context, *transition, *background));
    }

    static std::string saveFile(const std::string& name)
    {
        // Profile0 goes with context.profile = 0 from SetUp; the menu looks for its saves in the
        // same folder.
        return KaGetBackupPath(KaString(("Profile0/" + name).c_str())).c_str();
    }
    // The content does not matter: the context records a load without needing a real save, and the
    // tests ask only whether the file exists.
    static void writeSave(const std::string& name) { katest::writeFile(saveFile(name), "<Score value=\"3\"/>"); }
    static bool hasSave(const std::string& name) { return std::filesystem::exists(saveFile(name)); }

    static bool shown(Confirm& popUp)
    {
        // A pop-up without its root layout counts as not shown, so this can be asked before the
        // pop-up was ever opened.
        KaButtonLayout* root = popUp.gui.buttonLayout("confirm");
        return root && root->worldVisible();
    }
    static void answer(Confirm& popUp, const char* button)
    {
        // Fires the button's signal directly, without pointer input, so the answer does not depend
        // on where the pop-up lies.
        quietly([&] { popUp.gui.buttonLayout(button)->onValidatedSignal.call(); });
    }

    KaButtonLayout::State continueState() const
    {
        return menu->gui.buttonLayout("continueGameButton")->state();
    }

    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    std::unique_ptr<GlobalMenu> background;
    std::unique_ptr<MainMenu> menu;
};

// The save is written between two visits of the same menu, so the second enter() has to look at
// the files again and not keep its first answer.
TEST_F(MainMenuGlTest, ContinueIsOfferedOnlyWithASave)
{
    makeMenu();
    quietly([&] { menu->enter(); });
    EXPECT_EQ(continueState(), KaButtonLayout::Disabled);
    EXPECT_EQ(menu->gui.buttonLayout("newGameButton")->state(), KaButtonLayout::Up);
    menu->leave();
    writeSave("save.xml");
    quietly([&] { menu->enter(); });
    EXPECT_EQ(continueState(), KaButtonLayout::Up);
}

TEST_F(MainMenuGlTest, ANewGameDeletesTheSavesThenStartsWithTheMainSave)
{
    writeSave("save.xml");
    // Writes 31 numbered saves, 0 to 30. A new game deletes 0 to 29, so 30.xml is the first name
    // beyond the range and has to survive.
    for (int n = 0; n <= 30; ++n)
        writeSave(std::to_string(n) + ".xml");
    writeSave("prologue_save.xml");
    writeSave("options.xml");
    writeSave("best_score.xml");
    makeMenu();
    // Left over from a prologue. A new game has to clear it, or it would go on with the prologue's
    // save instead of save.xml.
    menu->prologueMode = true;
    quietly([&] { menu->enter(); });
    context.calls.clear();

    // Over a save the player is asked first; "no" keeps everything.
    quietly([&] { menu->onNewGameButton(); });
    EXPECT_TRUE(shown(menu->newGameConfirm));
    // Asking alone starts nothing: no capture, no in-game screen.
    EXPECT_TRUE(context.calls.empty());
    answer(menu->newGameConfirm, "no");
    EXPECT_FALSE(shown(menu->newGameConfirm));
    EXPECT_TRUE(hasSave("save.xml"));
    for (int n = 0; n <= 30; ++n)
        EXPECT_TRUE(hasSave(std::to_string(n) + ".xml")) << n;
    EXPECT_TRUE(context.calls.empty());
    EXPECT_TRUE(menu->gui.loaded);

    quietly([&] { menu->onNewGameButton(); });
    answer(menu->newGameConfirm, "yes");
    EXPECT_FALSE(hasSave("save.xml"));
    for (int n = 0; n < 30; ++n)
        EXPECT_FALSE(hasSave(std::to_string(n) + ".xml")) << n;
    // The prologue's save, the options and the best score do not belong to the main game's
    // progress, so they outlive it.
    for (const char* kept : {"30.xml", "prologue_save.xml", "options.xml", "best_score.xml"})
        EXPECT_TRUE(hasSave(kept)) << kept;
    EXPECT_FALSE(menu->prologueMode);
    // The screen captured, then the game started.
    EXPECT_EQ(context.calls, (std::vector<std::string>{"drawWarps", "loadInGameGui 00", "load save.xml"}));
    // The game is on: the menu left.
    EXPECT_FALSE(menu->gui.loaded);
    // The captured picture has been handed to the fade by now, and the next line checks that this
    // fade is running.
    EXPECT_FALSE(transition->captured);
    EXPECT_FALSE(transition->fadeAnimation.timer.stopped);
}

TEST_F(MainMenuGlTest, ContinuingKeepsTheSavesAndAGameThatCannotStartLeavesTheMenuUp)
{
    struct Case
    {
        bool newGame;
        bool prologue;
        // Whether the in-game screen comes up. When it does not, the save is not even asked for.
        bool screen;
        // Whether the save loads once the screen is there.
        bool loads;
        std::vector<std::string> calls;
        // Whether the menu is still loaded at the end, which goes with every start that failed.
        bool menuUp;
    };
    // Both kinds of failure end the same way: the in-game screen is taken down, even if it never
    // came up, and the menu's music is started again. A failed new game ends like a failed
    // continue, except that its saves are gone.
    const Case cases[] = {
        {false, false, true, true, {"drawWarps", "loadInGameGui 00", "load save.xml"}, false},
        // The continue button plays the main game, whatever came before.
        {false, true, true, true, {"drawWarps", "loadInGameGui 00", "load save.xml"}, false},
        {false, false, true, false,
         {"drawWarps", "loadInGameGui 00", "load save.xml", "unloadInGameGui", "playMusic  -1"}, true},
        {false, false, false, true, {"drawWarps", "loadInGameGui 00", "unloadInGameGui", "playMusic  -1"}, true},
        {true, false, true, false,
         {"drawWarps", "loadInGameGui 00", "load save.xml", "unloadInGameGui", "playMusic  -1"}, true},
    };
    for (const Case& c : cases) {
        writeSave("save.xml");
        writeSave("4.xml");
        makeMenu();
        quietly([&] { menu->enter(); });
        // Set after enter() and just before the button, so it is the button that has to clear it.
        menu->prologueMode = c.prologue;
        context.gameScreen = c.screen;
        context.gameLoads = c.loads;
        context.calls.clear();
        const std::string log = katest::capturedStdout([&] {
            if (c.newGame) {
                // save.xml exists in every case, so the new game asks first and "yes" has to be
                // pressed as well.
                menu->onNewGameButton();
                menu->newGameConfirm.gui.buttonLayout("yes")->onValidatedSignal.call();
            } else
                menu->onContinueButton();
        });
        const std::string what = std::string(c.newGame ? "new game" : "continue") + (c.screen ? "" : ", no screen") +
                                 (c.loads ? "" : ", no load");
        EXPECT_EQ(context.calls, c.calls) << what;
        EXPECT_EQ(menu->gui.loaded, c.menuUp) << what;
        // Compared with menuUp, so the message must appear for each failed start and must not
        // appear for one that worked.
        EXPECT_EQ(log.find("[MainMenu] the game could not start") != std::string::npos, c.menuUp)
            << what;
        // Continuing must keep both files. After a new game, one of them missing is enough for
        // this check.
        EXPECT_EQ(hasSave("save.xml") && hasSave("4.xml"), !c.newGame) << what;
        if (c.menuUp) {
            // A failed start updates the button. The new game has already deleted the saves, so
            // there is nothing left to continue; after a failed continue the save is still there.
            EXPECT_EQ(continueState(), c.newGame ? KaButtonLayout::Disabled : KaButtonLayout::Up) << what;
        }
        // Either way the screen fades over from the menu.
        EXPECT_FALSE(transition->fadeAnimation.timer.stopped) << what;
        menu.reset();
        transition.reset();
    }
}

TEST_F(MainMenuGlTest, WithoutASaveANewGameStartsAtOnce)
{
    makeMenu();
    quietly([&] { menu->enter(); });
    // Checked before anything is pressed, so that a pop-up which shows as soon as the menu enters
    // is noticed too.
    EXPECT_FALSE(shown(menu->newGameConfirm));
    EXPECT_FALSE(shown(menu->quitConfirm));
    context.calls.clear();
    quietly([&] { menu->onNewGameButton(); });
    EXPECT_FALSE(shown(menu->newGameConfirm));
    EXPECT_EQ(context.calls, (std::vector<std::string>{"drawWarps", "loadInGameGui 00", "load save.xml"}));
}

// "Yes" only sets the window's quit request. The menu stays loaded, because its last frame is
// still drawn after that.
TEST_F(MainMenuGlTest, QuittingAsksThenEndsTheLoop)
{
    struct Case
    {
        const char* answer;
        bool quits;
    };
    // Each case on a menu of its own: "no" also after a "yes".
    const Case cases[] = {{"yes", true}, {"no", false}, {"yes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A "yes" leaves the request set, and without this the "no" that follows would seem to
        // quit.
        window->quitRequested = false;
        makeMenu();
        quietly([&] { menu->enter(); });
        ASSERT_FALSE(shown(menu->quitConfirm));
        quietly([&] { menu->gui.buttonLayout("quitButton")->onValidatedSignal.call(); });
        // Asked, not ended yet.
        EXPECT_TRUE(shown(menu->quitConfirm));
        EXPECT_FALSE(window->quitRequested);
        answer(menu->quitConfirm, c.answer);
        EXPECT_FALSE(shown(menu->quitConfirm));
        EXPECT_EQ(window->quitRequested, c.quits);
        // The menu itself stays up, for its last frame when it quits.
        EXPECT_TRUE(menu->gui.loaded);
        menu.reset();
        background.reset();
        transition.reset();
    }
}

TEST_F(MainMenuGlTest, OnlyTheActiveProfilesAvatarShows)
{
    makeMenu();
    for (int active = 0; active < 5; ++active) {
        // Changed while the menu is out. The next enter() has to read the profile again and hide
        // the avatar it showed before.
        context.profile = active;
        quietly([&] { menu->enter(); });
        for (int i = 0; i < 5; ++i) {
            const std::string name = "avatarButton" + std::to_string(i);
            EXPECT_EQ(menu->gui.layout(name.c_str())->visible(), i == active) << active << " " << name;
        }
        for (const char* name : {"profilButton", "avatarButton"})
            EXPECT_TRUE(menu->gui.buttonLayout(name)->clickPassThrough) << name;
        menu->leave();
    }
}

// The end of the wipe is signalled by hand with a name. No picture is taken on this way, so no
// drawWarps comes before the calls.
TEST_F(MainMenuGlTest, TheWipeLeadsWhereItsNameSays)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> calls;
        bool menuUp;
    };
    // The in-game screen is asked for with "10" together with the prologue's save, and with "00"
    // together with save.xml. Names are compared exactly, so "Profil" with a capital leads nowhere
    // and the menu stays up.
    const Case cases[] = {
        {"options", {"showOptionsPage"}, false},
        {"loadGame", {"showLoadingPage"}, false},
        {"continueGame", {"loadInGameGui 00", "load save.xml"}, false},
        {"newPrologue", {"loadInGameGui 10", "load prologue_save.xml"}, false},
        {"restartPrologue", {"showProloguePage"}, false},
        {"profil", {"showProfilePage"}, false},
        {"someOtherPage", {}, true},
        {"Profil", {}, true},
    };
    for (const Case& c : cases) {
        makeMenu();
        quietly([&] { menu->enter(); });
        // The prologue button sets this mode before it starts the wipe to newPrologue; here the
        // test has to do it.
        menu->prologueMode = std::string(c.name) == "newPrologue";
        context.calls.clear();
        quietly([&] { transition->onTransitionAnimFinished.call(c.name); });
        EXPECT_EQ(context.calls, c.calls) << c.name;
        EXPECT_EQ(menu->gui.loaded, c.menuUp) << c.name;
        // A menu that left no longer listens.
        context.calls.clear();
        quietly([&] { transition->onTransitionAnimFinished.call("continueGame"); });
        // After a name that led away, the second signal must do nothing. After an unknown name the
        // menu is still up and must act on it, which shows that it kept listening.
        EXPECT_EQ(context.calls.empty(), !c.menuUp) << c.name;
        menu.reset();
        background.reset();
        transition.reset();
    }
}

TEST_F(MainMenuGlTest, ThePrologueButtonStartsOrResumesThePrologue)
{
    struct Case
    {
        bool saved;
        const char* target;
        bool prologueMode;
    };
    // The order matters: the save written for the second case stays on disk, so the case without
    // one has to come first.
    const Case cases[] = {{false, "newPrologue", true}, {true, "restartPrologue", false}};
    for (const Case& c : cases) {
        if (c.saved)
            writeSave("prologue_save.xml");
        makeMenu();
        quietly([&] { menu->enter(); });
        quietly([&] { menu->gui.buttonLayout("prologueButton")->onValidatedSignal.call(); });
        EXPECT_EQ(menu->prologueMode, c.prologueMode) << c.target;
        // The press only names the target and starts the wipe. What follows at its end is checked
        // in the test above.
        EXPECT_EQ(transition->targetName, c.target);
        menu.reset();
        background.reset();
        transition.reset();
    }
}

} // namespace
