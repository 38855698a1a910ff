// The main menu's ways into a game and the cross-fade they go through, on
// a window of their own with the screens of a recording context: a new
// game clears the profile's saves, continuing keeps them, both ask the
// controller for the in-game screen and the save, and a game that cannot
// start leaves the menu up. The cross-fade shows the screen as it was and
// fades it out over what comes next.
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
#include "RecordingContext.h"
#include "codec/KaImage.h"
#include "core/KaCore.h"
#include "core/KaPathResolver.h"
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

class MainMenuGlTest : public katest::MainWindowGlTest
{
protected:
    MainMenuGlTest() : MainWindowGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        const std::string root = katest::freshDir(katest::testName());
        ASSERT_TRUE(katest::enterFreshUser(root));
        katest::writeFile(root + "/work/GUI/MainMenu.lua",
                          "KaLayout{name = \"menu\", sizeType = Percent, size = {1, 1},\n"
                          "  KaButtonLayout{name = \"newGameButton\"},\n"
                          "  KaButtonLayout{name = \"continueGameButton\"}}\n");
        MainWindowGlTest::SetUp();
        if (HasFatalFailure())
            return;
        quietly([] { KaCore::instance()->setAppName("KaTest"); });
        context.orientation.setSizeType(KaILayout::Percent);
        context.orientation.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        window->addChild(&context.orientation);
        context.profile = 0;
    }

    void TearDown() override
    {
        menu.reset();
        background.reset();
        transition.reset();
        MainWindowGlTest::TearDown();
    }

    void makeMenu()
    {
        transition.reset(new MenuTransition(context));
        background.reset(new GlobalMenu(context, *transition));
        menu.reset(new MainMenu(context, *transition, *background));
    }

    static std::string saveFile(const std::string& name)
    {
        return KaGetBackupPath(KaString(("Profile0/" + name).c_str())).c_str();
    }
    static void writeSave(const std::string& name) { katest::writeFile(saveFile(name), "<Score value=\"3\"/>"); }
    static bool hasSave(const std::string& name) { return std::filesystem::exists(saveFile(name)); }

    KaButtonLayout::State continueState() const
    {
        return menu->gui.buttonLayout("continueGameButton")->state();
    }

    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    std::unique_ptr<GlobalMenu> background;
    std::unique_ptr<MainMenu> menu;
};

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
    for (int n = 0; n <= 30; ++n)
        writeSave(std::to_string(n) + ".xml");
    writeSave("prologue_save.xml");
    writeSave("options.xml");
    writeSave("best_score.xml");
    makeMenu();
    menu->prologueMode = true;
    quietly([&] { menu->enter(); });
    context.calls.clear();

    quietly([&] { menu->onNewGameButton(); });
    EXPECT_FALSE(hasSave("save.xml"));
    for (int n = 0; n < 30; ++n)
        EXPECT_FALSE(hasSave(std::to_string(n) + ".xml")) << n;
    for (const char* kept : {"30.xml", "prologue_save.xml", "options.xml", "best_score.xml"})
        EXPECT_TRUE(hasSave(kept)) << kept;
    EXPECT_FALSE(menu->prologueMode);
    // The screen captured, then the game started.
    EXPECT_EQ(context.calls, (std::vector<std::string>{"drawWarps", "loadInGameGui 00", "load save.xml"}));
    // The game is on: the menu left.
    EXPECT_FALSE(menu->gui.loaded);
    EXPECT_FALSE(transition->captured);
    EXPECT_FALSE(transition->fadeAnimation.timer.stopped);
}

TEST_F(MainMenuGlTest, ContinuingKeepsTheSavesAndAGameThatCannotStartLeavesTheMenuUp)
{
    struct Case
    {
        bool newGame;
        bool prologue;
        bool screen;
        bool loads;
        std::vector<std::string> calls;
        bool menuUp;
    };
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
        menu->prologueMode = c.prologue;
        context.gameScreen = c.screen;
        context.gameLoads = c.loads;
        context.calls.clear();
        quietly([&] {
            if (c.newGame)
                menu->onNewGameButton();
            else
                menu->onContinueButton();
        });
        const std::string what = std::string(c.newGame ? "new game" : "continue") + (c.screen ? "" : ", no screen") +
                                 (c.loads ? "" : ", no load");
        EXPECT_EQ(context.calls, c.calls) << what;
        EXPECT_EQ(menu->gui.loaded, c.menuUp) << what;
        EXPECT_EQ(hasSave("save.xml") && hasSave("4.xml"), !c.newGame) << what;
        if (c.menuUp) {
            EXPECT_EQ(continueState(), c.newGame ? KaButtonLayout::Disabled : KaButtonLayout::Up) << what;
        }
        // Either way the screen fades over from the menu.
        EXPECT_FALSE(transition->fadeAnimation.timer.stopped) << what;
        menu.reset();
        transition.reset();
    }
}

// The upper half red, the lower half black: the capture must keep its
// picture the right way up.
TEST_F(MainMenuGlTest, TheCrossFadeShowsTheScreenAsItWasAndFadesItOutInASecond)
{
    makeMenu();
    KaSpriteLayout* red = new KaSpriteLayout();
    red->setSizeType(KaILayout::Percent);
    red->setSize(KaVector3f32(1.0f, 0.5f, 0.0f));
    red->setPositionType(KaILayout::Percent);
    red->setPosition(KaVector3f32(0.5f, 0.25f, 0.0f));
    KaImage picture;
    ASSERT_TRUE(picture.create(KaImage::RGB, 8, 8));
    picture.fill(230, 20, 20, 255);
    ASSERT_TRUE(red->loadImage(picture));
    context.orientation.addChildBefore(red, &context.planks);
    katest::DrivenAnimationClock clock;
    clock.frame(0);

    context.calls.clear();
    quietly([&] { transition->captureScreen(); });
    // In a game the panoramas come first, beneath the screens.
    EXPECT_EQ(context.calls, std::vector<std::string>{"drawWarps"});
    EXPECT_TRUE(transition->captured);
    EXPECT_TRUE(transition->visible());
    EXPECT_EQ(context.orientation.child(context.orientation.childCount() - 1), transition.get());
    // The screen changes beneath the picture, which still shows the old
    // one.
    context.orientation.removeChild(red);
    delete red;
    frame();
    EXPECT_GT(at(kWidth / 2, kHeight / 4).r, 200);
    EXPECT_LT(at(kWidth / 2, kHeight * 3 / 4).r, 30);

    quietly([&] { transition->finish(); });
    EXPECT_FALSE(transition->captured);
    // Its first step, at once: the time from now on counts.
    clock.frame(0);
    struct Sample
    {
        int64_t ms;
        int alpha;
    };
    // The curve 0, 0.7, 0.95, 1 over 1000 ms.
    const Sample samples[] = {{0, 255}, {167, 166}, {333, 77}, {500, 44}, {667, 13}, {900, 4}};
    for (const Sample& s : samples) {
        clock.frame(s.ms * 1000);
        EXPECT_NEAR(transition->color().a, s.alpha, 3) << s.ms << " ms";
    }
    // A capture or a finish while it fades changes nothing.
    quietly([&] {
        transition->captureScreen();
        transition->finish();
    });
    EXPECT_FALSE(transition->captured);
    EXPECT_NEAR(transition->color().a, 4, 3);

    const std::string log = katest::capturedStdout([&] { clock.frame(1000000); });
    EXPECT_NE(log.find("[Application] onMenuTransitionFinished\n"), std::string::npos);
    EXPECT_FALSE(transition->visible());
    EXPECT_EQ(transition->color().a, 255);
    EXPECT_FALSE(transition->surface->isLoaded());
    frame();
    EXPECT_LT(at(kWidth / 2, kHeight / 4).r, 30);

    // A finish without a capture takes one first.
    quietly([&] { transition->finish(); });
    EXPECT_TRUE(transition->visible());
    EXPECT_FALSE(transition->fadeAnimation.timer.stopped);
}

} // namespace
