// The pages the main menu leads to: each comes up over the menu background
// and finds its way back; the prologue page also continues or restarts the
// prologue.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "core/KaPathResolver.h"
#include "menus/GlobalMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuTransition.h"
#include "OptionsPages.h"
#include "menus/PrologueMenu.h"
#include "ui/KaButtonLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;
// Whole call lists are compared, so a missing, extra or out-of-order call fails a test.
typedef std::vector<std::string> Calls;

// Builds the Lua text of a minimal page: a music path and one root layout holding the named
// buttons. The tests later look up the root and buttons by these same names.
std::string page(const char* root, std::vector<const char*> buttons)
{
    std::string gui = std::string("musicPath = \"Sounds/page.ogg\"\nKaLayout{name = \"") + root + "\",\n";
    for (const char* button : buttons)
        gui += std::string("  KaButtonLayout{name = \"") + button + "\"},\n";
    return gui + "}\n";
}

// Fixture for pages opened over a real menu background, with the calls they make on the screens
// noted by a recording context. Each test enters a page, fires a button's signal, then checks the
// recorded calls, the wipe's target and whether the page's gui is still loaded.
class MenuSubPagesGlTest : public katest::MainWindowGlTest
{
protected:
    MenuSubPagesGlTest() : MainWindowGlTest(320, 240) {}

    void SetUp() override
    {
        const std::string root = katest::freshDir(katest::testName());
        ASSERT_TRUE(katest::enterFreshUser(root));
        katest::writeFile(root + "/work/GUI/OptionsMenu.lua", page("options", {"quitButton"}));
        katest::writeFile(root + "/work/GUI/LoadingMenu.lua", page("menu", {"quitButton"}));
        std::vector<const char*> prologue = {"profilButton", "avatarButton", "continueButton", "restartButton",
                                             "quitButton"};
        std::string avatars;
        // The five avatar buttons stand before the page's root, not inside it, and are found by
        // name: avatarButton0 to avatarButton4.
        for (int i = 0; i < 5; ++i)
            avatars += "KaButtonLayout{name = \"avatarButton" + std::to_string(i) + "\"}\n";
        katest::writeFile(root + "/work/GUI/PrologueMenu.lua", avatars + page("prologueMenu", prologue));
        MainWindowGlTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be checked
        // here before the window is used.
        if (HasFatalFailure())
            return;
        quietly([] { KaCore::instance()->setAppName("KaTest"); });
        context.coverWindow(*window);
        context.profile = 0;
        transition.reset(new MenuTransition(context));
        background.reset(new GlobalMenu(context, *transition));
    }

    void TearDown() override
    {
        // The background was built on the transition, so it goes first, and both go before the
        // base class tears down. After a failed SetUp the pointers are empty and the resets do
        // nothing.
        background.reset();
        transition.reset();
        MainWindowGlTest::TearDown();
    }

    // The path is fixed to Profile0, so it matches the active profile only while context.profile
    // is 0.
    static std::string saveFile(const std::string& name)
    {
        return KaGetBackupPath(KaString(("Profile0/" + name).c_str())).c_str();
    }

    // Fires the button's validated signal directly, so neither pointer position nor visibility
    // plays a part.
    static void click(KaLuaGUI& gui, const char* name)
    {
        quietly([&] { gui.buttonLayout(name)->onValidatedSignal.call(); });
    }

    // The page's root hangs under the menu background.
    bool underBackground(KaLuaGUI& gui, const char* root) const
    {
        // A root that is missing or of another type gives null, which counts as not being under
        // the background.
        KaLayout* layout = dynamic_cast<KaLayout*>(gui.layout(root));
        return layout && layout->parent() == background.get();
    }

    // Declared before the transition and background, which are built on it, so it is destroyed
    // after them.
    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    std::unique_ptr<GlobalMenu> background;
};

TEST_F(MenuSubPagesGlTest, TheOptionsPageWipesBackToTheMainMenu)
{
    katest::OptionsPages pages(context, *transition, *background);
    OptionsMenu& options = pages.options;
    std::string log = katest::capturedStdout([&] { options.enter(1); });
    EXPECT_NE(log.find("[OptionsMenu] enter\n"), std::string::npos);
    EXPECT_TRUE(underBackground(options.gui, "options"));
    EXPECT_EQ(context.calls, (Calls{"playMusic Sounds/page.ogg -1"}));
    context.calls.clear();

    // Other pages' wipes leave it up.
    quietly([&] { transition->onTransitionAnimFinished.call("loading"); });
    EXPECT_TRUE(options.gui.loaded);
    // Without curtain pictures the wipe ends at once.
    log = katest::capturedStdout([&] { options.gui.buttonLayout("quitButton")->onValidatedSignal.call(); });
    EXPECT_EQ(transition->targetName, "main");
    EXPECT_NE(log.find("[OptionsMenu] leave\n"), std::string::npos);
    EXPECT_FALSE(options.gui.loaded);
    EXPECT_EQ(context.calls, (Calls{"showMainMenu"}));
    // It listens no more.
    context.calls.clear();
    // Were the page still connected, this second report of its target would record another
    // showMainMenu.
    quietly([&] { transition->onTransitionAnimFinished.call("main"); });
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(MenuSubPagesGlTest, TheLoadingPageCrossFadesBackToTheMainMenu)
{
    LoadingMenu loading(context, *background);
    quietly([&] { loading.enter(); });
    EXPECT_TRUE(underBackground(loading.gui, "menu"));
    context.calls.clear();
    click(loading.gui, "quitButton");
    EXPECT_FALSE(loading.gui.loaded);
    // The order matters: the old screen is pictured before the main menu replaces it, and the fade
    // starts only afterwards.
    EXPECT_EQ(context.calls, (Calls{"captureScreen", "showMainMenu", "finishTransition"}));
    EXPECT_TRUE(context.cursor.visible());
}

TEST_F(MenuSubPagesGlTest, TheProloguePageLeadsBackToTheMenusOrIntoThePrologue)
{
    struct Case
    {
        const char* button;
        // Null when the button starts no wipe; targetName must then stay empty.
        const char* target;
        // Handed to context.gameScreen; false makes the prologue's start fail.
        bool screen;
        Calls calls;
        bool up;
        bool saveKept;
    };
    const Case cases[] = {
        {"quitButton", "back", true, {"showMainMenu"}, false, true},
        {"profilButton", "profil", true, {"showProfilePage"}, false, true},
        {"avatarButton", "profil", true, {"showProfilePage"}, false, true},
        {"continueButton", nullptr, true, {"loadInGameGui 10", "load prologue_save.xml"}, false, true},
        {"restartButton", nullptr, true, {"loadInGameGui 10", "load prologue_save.xml"}, false, false},
        // A prologue that cannot start leaves the page up.
        {"continueButton", nullptr, false, {"loadInGameGui 10", "unloadInGameGui"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Written anew for each case, because restartButton deletes it and the case after that
        // expects it to be kept.
        katest::writeFile(saveFile("prologue_save.xml"), "<Score value=\"3\"/>");
        // Profile 2 is active only while the page is entered, so avatarButton2 alone must be
        // visible.
        context.profile = 2;
        context.gameScreen = c.screen;
        // A fresh cross-fade each time: one under way takes no new picture.
        transition.reset(new MenuTransition(context));
        background.reset(new GlobalMenu(context, *transition));
        PrologueMenu prologue(context, *transition, *background);
        quietly([&] { prologue.enter(); });
        ASSERT_TRUE(underBackground(prologue.gui, "prologueMenu"));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(prologue.gui.layout(("avatarButton" + std::to_string(i)).c_str())->visible(), i == 2);
        // The prologue save is the active profile's.
        context.profile = 0;
        // Drops what entering the page recorded, leaving only the click's calls to compare.
        context.calls.clear();
        transition->targetName = "";
        click(prologue.gui, c.button);
        // Without curtain pictures a wipe ends at once.
        EXPECT_EQ(transition->targetName, c.target ? c.target : "");
        // A copy, since the table is const. For restartButton the full expectation becomes
        // drawWarps, loadInGameGui 10, load prologue_save.xml.
        Calls calls = c.calls;
        // The cross-fade's picture of the screen draws the warps once.
        if (!c.target)
            calls.insert(calls.begin(), "drawWarps");
        EXPECT_EQ(context.calls, calls);
        EXPECT_EQ(prologue.gui.loaded, c.up);
        EXPECT_EQ(std::filesystem::exists(saveFile("prologue_save.xml")), c.saveKept);
        // In the last case the page is still up and is taken down here; in the others its gui is
        // already unloaded.
        prologue.leave();
    }
}

} // namespace
