// The demo from its first start: splash screens, profile page, choice of a
// profile, the difficulty question, main menu with the version; the new
// profile's options are written; the next start goes to the main menu.
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaLayout.h"

namespace {

using katest::GameHarness;

std::string golden(const std::string& name)
{
    return katest::readFile(std::string(std::getenv("KA_TEST_DATA")) + "/" + name);
}

struct Rgb
{
    int r, g, b;
};

Rgb colourAt(GameHarness& game, int x, int y)
{
    const uint32_t p = game.pixel(x, y);
    return Rgb{int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}

// A point inside the button, left of its label.
Rgb buttonColour(GameHarness& game, const char* name)
{
    const KaVector2s32 at = game.centre(name);
    return colourAt(game, at.x - int(game.layout(name)->size().x * 0.4f), at.y);
}

KaButtonLayout::State stateOf(GameHarness& game, const char* name)
{
    KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(game.layout(name));
    return button ? button->state() : KaButtonLayout::State(-1);
}

TEST(DemoEndToEndGlTest, FirstStartChoosesAProfileAndTheNextGoesToTheMainMenu)
{
    GameHarness game(KA_DEMO_DIR, katest::freshDir(katest::testName()));
    ASSERT_EQ(game.start(), 0);
    ASSERT_TRUE(game.step());
    EXPECT_TRUE(game.shows("splash"));
    EXPECT_FALSE(game.layout("profileMenu"));
    // The splash picture's blue gradient, not the black of an empty screen,
    // once it has faded in.
    ASSERT_TRUE(game.run(1100000, 100000));
    const Rgb splash = colourAt(game, 20, 740);
    EXPECT_GT(splash.b, 60);
    EXPECT_GT(splash.b, splash.r + 30);

    // Two splash screens of 1.5 seconds, then the profile page: nobody has
    // played yet.
    ASSERT_TRUE(game.run(1800000, 100000));
    EXPECT_TRUE(game.shows("splash"));
    ASSERT_TRUE(game.run(200000, 100000));
    EXPECT_FALSE(game.layout("splash"));
    // The cross-fade into the page ends.
    ASSERT_TRUE(game.run(1000000, 100000));
    ASSERT_TRUE(game.shows("profileMenu"));
    EXPECT_TRUE(game.shows("text"));
    EXPECT_EQ(stateOf(game, "selectionButton"), KaButtonLayout::Disabled);
    EXPECT_FALSE(game.shows("validationButton"));
    EXPECT_FALSE(game.shows("avatar2"));

    // Buttons in their dark blue up look; the chosen one turns gold.
    const Rgb up = buttonColour(game, "profile2Button");
    EXPECT_GT(up.b, up.r);
    ASSERT_TRUE(game.click("profile2Button"));
    const Rgb chosen = buttonColour(game, "profile2Button");
    EXPECT_GT(chosen.r, chosen.b + 40);
    EXPECT_GT(buttonColour(game, "profile3Button").b, buttonColour(game, "profile3Button").r);
    EXPECT_TRUE(game.shows("avatar2"));
    EXPECT_EQ(stateOf(game, "profile2Button"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(game, "selectionButton"), KaButtonLayout::Up);
    EXPECT_FALSE(game.hasSaveFile("options.xml"));

    ASSERT_TRUE(game.click("selectionButton"));
    ASSERT_TRUE(game.step());
    EXPECT_EQ(game.saveFile("options.xml"), "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"2\" />\n");
    // A new profile: the wipe leads to the difficulty question; the
    // adventure then gives the pointer platform's options.
    ASSERT_TRUE(game.run(1200000, 100000));
    EXPECT_FALSE(game.layout("profileMenu"));
    ASSERT_TRUE(game.shows("questionDifficulty"));
    ASSERT_TRUE(game.click("adventureDifficultyButton"));
    EXPECT_FALSE(game.layout("questionDifficulty"));
    ASSERT_TRUE(game.shows("menu"));
    KaITextLayout* version = dynamic_cast<KaITextLayout*>(game.layout("versionNumber"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "Demo 0.1");

    game.closeWindow();
    EXPECT_FALSE(game.step());
    EXPECT_NE(game.log().find("[Game] the program ends: its window was closed or the player quit\n"), std::string::npos);
    EXPECT_EQ(game.shutDown(), 0);
    EXPECT_EQ(game.saveFile("Profile2/options.xml"), golden("NewProfileOptions.xml"));

    ASSERT_EQ(game.start(), 0);
    ASSERT_TRUE(game.run(3100000, 100000));
    EXPECT_TRUE(game.shows("menu"));
    EXPECT_FALSE(game.layout("profileMenu"));
    game.closeWindow();
    EXPECT_FALSE(game.step());
    EXPECT_EQ(game.shutDown(), 0);
    EXPECT_EQ(game.saveFile("Profile2/options.xml"), golden("NewProfileOptions.xml"));
    EXPECT_NE(game.log().find("[Application] create - mainWindow size: "), std::string::npos);
}

} // namespace
