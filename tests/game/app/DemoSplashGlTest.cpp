// The demo's start: its two splash screens, each cross-faded into the next
// from a picture without the pointer, then the first menu over the storm;
// without a first splash screen the menu comes at once, the profile page
// while no profile is active, the main menu otherwise.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "DemoLinks.h"
#include "GameHarness.h"
#include "KaTestSupport.h"
#include "ui/KaLayout.h"

namespace {

using katest::GameHarness;

struct Rgb
{
    int r, g, b;
};

Rgb colourAt(GameHarness& game, int x, int y)
{
    const uint32_t p = game.pixel(x, y);
    return Rgb{int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}

int distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool isLastScreen(KaLayout* layout)
{
    KaLayout& screens = Application::existingInstance()->orientationLayout();
    return screens.child(screens.childCount() - 1) == static_cast<KaI3DObject2*>(layout);
}

TEST(DemoSplashGlTest, TwoSplashScreensCrossFadeIntoTheFirstMenu)
{
    GameHarness game(KA_DEMO_DIR, katest::freshDir(katest::testName()));
    ASSERT_EQ(game.start(), 0);
    ASSERT_TRUE(game.step());
    Application& app = *Application::existingInstance();
    SplashScreens& splash = app.splashScreens();
    MenuTransition& transition = app.menuTransition();
    EXPECT_TRUE(game.shows("splash"));
    EXPECT_EQ(splash.splashIndex, 1);
    // It fades in from the black of the screen before it.
    EXPECT_TRUE(transition.visible());
    ASSERT_TRUE(game.run(1000000));
    EXPECT_FALSE(transition.visible());

    // A point of the first screen's sky, then the pointer over it.
    const int x = 200, y = 600;
    const Rgb first = colourAt(game, x, y);
    EXPECT_GT(first.b, first.r + 20);
    game.moveMouse(x - 8, y - 14);
    const Rgb pointer = colourAt(game, x, y);
    ASSERT_GT(distance(pointer, first), 120);

    // The switch to the second screen, 1.5 s in.
    while (splash.splashIndex == 1 && game.time() < 2000000)
        ASSERT_TRUE(game.step());
    EXPECT_NEAR(double(game.time()), 1500000.0, 2.0 * GameHarness::kFrame);
    EXPECT_EQ(splash.splashIndex, 2);
    EXPECT_TRUE(transition.visible());
    EXPECT_TRUE(isLastScreen(&transition));
    EXPECT_FALSE(transition.captured);
    // The fade counts from this frame on.
    EXPECT_EQ(transition.color().a, 255);

    // The pointer moves away: the picture shows the first screen where it
    // was, not the pointer.
    game.moveMouse(x + 300, y - 300);
    const Rgb ghost = colourAt(game, x, y);
    EXPECT_LT(distance(ghost, first), 30);
    EXPECT_GT(distance(ghost, pointer), 90);

    // The curve 0, 0.7, 0.95, 1 of the fade: read at a third, two thirds,
    // then the end of its second.
    ASSERT_TRUE(game.step(333333 - GameHarness::kFrame));
    EXPECT_NEAR(transition.color().a, 255 * 0.3, 2);
    ASSERT_TRUE(game.step(333334));
    EXPECT_NEAR(transition.color().a, 255 * 0.05, 2);
    ASSERT_TRUE(game.step(332333));
    EXPECT_LE(transition.color().a, 1);
    EXPECT_TRUE(transition.visible());
    ASSERT_TRUE(game.step(1000));
    EXPECT_FALSE(transition.visible());
    EXPECT_TRUE(game.shows("splash"));
    const Rgb second = colourAt(game, x, y);
    EXPECT_GT(distance(second, first), 40);
    EXPECT_GT(second.r, second.b);

    // The first menu 3 s in, over the background; no profile was chosen.
    while (splash.splashIndex == 2 && game.time() < 3500000)
        ASSERT_TRUE(game.step());
    EXPECT_NEAR(double(game.time()), 3000000.0, 2.0 * GameHarness::kFrame);
    EXPECT_EQ(splash.splashIndex, 3);
    EXPECT_FALSE(splash.gui.loaded);
    EXPECT_TRUE(game.shows("profileMenu"));
    EXPECT_TRUE(game.shows("globalMenu"));
    EXPECT_TRUE(game.shows("logoUsual"));
    EXPECT_TRUE(isLastScreen(&transition));
    EXPECT_EQ(transition.color().a, 255);
    ASSERT_TRUE(game.run(1100000));
    EXPECT_FALSE(transition.visible());
    // After the last strike window of the first bolts, the storm goes on.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(app.globalMenu().lightningTimers[i].alarmArmed ||
                    !app.globalMenu().lightningAnims[i].timer.stopped)
            << i;

    game.closeWindow();
    EXPECT_FALSE(game.step());
    EXPECT_EQ(game.shutDown(), 0);
}

TEST(DemoSplashGlTest, WithoutAFirstSplashScreenTheMenuComesAtOnce)
{
    const std::string root = katest::freshDir(katest::testName());
    const std::string data = root + "/data";
    std::filesystem::create_directories(data + "/GUI");
    katest::linkDemo(KA_DEMO_DIR, data);
    std::filesystem::remove(data + "/GUI/Splash0.lua");

    struct Case
    {
        const char* options;
        const char* page;
        const char* other;
    };
    const Case cases[] = {{nullptr, "profileMenu", "menu"},
                          {"<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"-1\" />\n", "profileMenu", "menu"},
                          {"<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"3\" />\n", "menu", "profileMenu"}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        GameHarness game(data, root + "/run" + std::to_string(run++));
        if (c.options)
            katest::writeFile(game.saveFolder() + "/options.xml", c.options);
        ASSERT_EQ(game.start(), 0);
        ASSERT_TRUE(game.step());
        const SplashScreens& splash = Application::existingInstance()->splashScreens();
        EXPECT_EQ(splash.splashIndex, 1);
        EXPECT_FALSE(game.layout("splash"));
        EXPECT_TRUE(game.shows(c.page));
        EXPECT_FALSE(game.layout(c.other));
        EXPECT_TRUE(game.shows("globalMenu"));
        // Nothing more comes of the sequence.
        ASSERT_TRUE(game.run(2000000, 100000));
        EXPECT_EQ(splash.splashIndex, 1);
        EXPECT_TRUE(game.shows(c.page));
        game.closeWindow();
        EXPECT_FALSE(game.step());
        EXPECT_EQ(game.shutDown(), 0);
    }
}

} // namespace
