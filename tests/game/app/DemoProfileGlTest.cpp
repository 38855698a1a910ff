// The way from the first start to the main menu through the profile page
// and the difficulty question, and back to the page later, on the demo and
// on a copy of it without the question; and the help pages from the main
// menu. Real start-ups, injected clicks, an empty save folder, the test
// clock.
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"
#include "menus/HowTo.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "xmlgui/KaSpriteButton.h"

namespace {

using katest::GameHarness;

const int64_t kWipe = 600000;

KaButtonLayout::State stateOf(GameHarness& game, const char* name)
{
    KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(game.layout(name));
    return button ? button->state() : KaButtonLayout::State(-1);
}

// The demo, but for its difficulty question: every entry a link to the
// demo's own.
std::string demoWithoutQuestion(const std::string& root)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(root) / "data";
    fs::create_directories(data / "GUI");
    for (const fs::directory_entry& entry : fs::directory_iterator(KA_DEMO_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "GUI")
            fs::create_symlink(entry.path(), data / name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KA_DEMO_DIR) / "GUI"))
        if (entry.path().filename() != "QuestionDifficulty.lua")
            fs::create_symlink(entry.path(), data / "GUI" / entry.path().filename());
    return data.string();
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class DemoProfileTest : public ::testing::Test
{
protected:
    // Start-up on an empty save folder: two splash screens, then the
    // profile page once its cross-fade has ended.
    void toProfilePage(const std::string& data)
    {
        game.reset(new GameHarness(data, root + "/player"));
        ASSERT_EQ(game->start(), 0);
        ASSERT_TRUE(game->run(4100000, 100000));
        ASSERT_TRUE(game->shows("profileMenu"));
        EXPECT_FALSE(game->shows("menu"));
    }

    // The first visit's page, and profile 2 chosen on it.
    void chooseProfile2()
    {
        EXPECT_TRUE(game->shows("text"));
        EXPECT_TRUE(game->shows("selectionButton"));
        EXPECT_EQ(stateOf(*game, "selectionButton"), KaButtonLayout::Disabled);
        EXPECT_FALSE(game->shows("validationButton"));
        EXPECT_FALSE(game->shows("quitButton"));
        ASSERT_TRUE(game->click("profile2Button"));
        for (int i = 0; i < 5; ++i) {
            const std::string avatar = "avatar" + std::to_string(i);
            const std::string button = "profile" + std::to_string(i) + "Button";
            EXPECT_EQ(game->shows(avatar), i == 2) << avatar;
            EXPECT_EQ(stateOf(*game, button.c_str()), i == 2 ? KaButtonLayout::Disabled : KaButtonLayout::Up)
                << button;
        }
        EXPECT_EQ(stateOf(*game, "selectionButton"), KaButtonLayout::Up);
        // A new profile: nothing won, nothing scored (the text's lines run
        // on in its plain text).
        KaITextLayout* summary = dynamic_cast<KaITextLayout*>(game->layout("profileText"));
        ASSERT_TRUE(summary);
        EXPECT_STREQ(summary->text().c_str(), "Trophies: 0Score: 0Best score: 0");
        // Choosing writes nothing.
        EXPECT_FALSE(game->hasSaveFile("options.xml"));
    }

    void TearDown() override { game.reset(); }

    const std::string root = katest::freshDir(katest::testName());
    std::unique_ptr<GameHarness> game;
};

TEST_F(DemoProfileTest, WithoutTheQuestionANewProfileGetsThePlatformsDefaults)
{
    toProfilePage(demoWithoutQuestion(root + "/fixture"));
    if (HasFatalFailure())
        return;
    chooseProfile2();
    ASSERT_TRUE(game->click("selectionButton"));
    // The wipe closes over the page, then opens on the main menu.
    ASSERT_TRUE(game->run(kWipe));
    EXPECT_FALSE(game->layout("profileMenu"));
    EXPECT_FALSE(game->layout("questionDifficulty"));
    ASSERT_TRUE(game->run(kWipe));
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_EQ(game->saveFile("options.xml"), "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"2\" />\n");
    const std::string options = game->saveFile("Profile2/options.xml");
    EXPECT_TRUE(holds(options, "<Difficulty value=\"1\" />")) << options;
    EXPECT_TRUE(holds(options, "<PermanentHelp value=\"0\" />")) << options;
    EXPECT_TRUE(holds(options, "<ContextualCursor value=\"1\" />")) << options;
}

TEST_F(DemoProfileTest, ANewProfileAnswersTheQuestionAndLaterVisitsGoStraightBack)
{
    toProfilePage(KA_DEMO_DIR);
    if (HasFatalFailure())
        return;
    chooseProfile2();
    ASSERT_TRUE(game->click("selectionButton"));
    ASSERT_TRUE(game->run(2 * kWipe));
    ASSERT_TRUE(game->shows("questionDifficulty"));
    EXPECT_TRUE(game->shows("avatarButton2"));
    EXPECT_FALSE(game->shows("avatarButton1"));
    EXPECT_EQ(game->saveFile("options.xml"), "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"2\" />\n");
    EXPECT_FALSE(game->hasSaveFile("Profile2/options.xml"));

    // Casual: the markers on, the platform's contextual cursor kept; the
    // main menu fades in over a second.
    ASSERT_TRUE(game->click("casualDifficultyButton"));
    const std::string options = game->saveFile("Profile2/options.xml");
    EXPECT_TRUE(holds(options, "<Difficulty value=\"0\" />")) << options;
    EXPECT_TRUE(holds(options, "<PermanentHelp value=\"1\" />")) << options;
    EXPECT_TRUE(holds(options, "<ContextualCursor value=\"1\" />")) << options;
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_FALSE(game->layout("questionDifficulty"));
    ASSERT_TRUE(game->run(900000));
    EXPECT_TRUE(game->shows("menuTransition"));
    ASSERT_TRUE(game->run(200000));
    EXPECT_FALSE(game->shows("menuTransition"));

    // A later visit: the active profile chosen, nothing to validate.
    ASSERT_TRUE(game->click("profilButton"));
    ASSERT_TRUE(game->run(2 * kWipe));
    ASSERT_TRUE(game->shows("profileMenu"));
    EXPECT_FALSE(game->shows("text"));
    EXPECT_FALSE(game->shows("selectionButton"));
    EXPECT_TRUE(game->shows("avatar2"));
    EXPECT_EQ(stateOf(*game, "validationButton"), KaButtonLayout::Disabled);
    EXPECT_TRUE(game->shows("quitButton"));
    // A profile that has its options goes straight back.
    katest::writeFile(game->saveFolder() + "/Profile4/options.xml",
                      "<?xml version=\"1.0\" ?>\n<Difficulty value=\"0\" />\n");
    ASSERT_TRUE(game->click("profile4Button"));
    EXPECT_EQ(stateOf(*game, "validationButton"), KaButtonLayout::Up);
    ASSERT_TRUE(game->click("validationButton"));
    ASSERT_TRUE(game->run(2 * kWipe));
    EXPECT_FALSE(game->layout("questionDifficulty"));
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_TRUE(game->shows("avatarButton4"));
    EXPECT_EQ(game->saveFile("options.xml"), "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"4\" />\n");
    EXPECT_FALSE(Application::instance()->options().difficulty);

    // After a restart the splash screens end in the main menu.
    game->closeWindow();
    EXPECT_FALSE(game->step());
    EXPECT_EQ(game->shutDown(), 0);
    ASSERT_EQ(game->start(), 0);
    ASSERT_TRUE(game->run(4100000, 100000));
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_FALSE(game->layout("profileMenu"));
    EXPECT_TRUE(game->shows("avatarButton4"));
}

TEST_F(DemoProfileTest, AWipeLeadsWhereItsFirstClickSaidEvenOverACrossFade)
{
    game.reset(new GameHarness(KA_DEMO_DIR, root + "/player"));
    katest::writeFile(game->saveFolder() + "/options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    ASSERT_TRUE(game->startAtMainMenu());
    ASSERT_TRUE(game->click("profilButton"));
    ASSERT_TRUE(game->run(2 * kWipe));
    ASSERT_TRUE(game->shows("profileMenu"));

    // A new profile, then Back while the curtain closes: the question all
    // the same.
    ASSERT_TRUE(game->click("profile3Button"));
    ASSERT_TRUE(game->click("validationButton"));
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->run(2 * kWipe));
    ASSERT_TRUE(game->shows("questionDifficulty"));
    EXPECT_FALSE(game->layout("menu"));

    // The main menu fades in over a second; a wipe asked meanwhile, whose
    // curtain closes after the fade's end, and a second click on another
    // page while it closes.
    ASSERT_TRUE(game->click("casualDifficultyButton"));
    ASSERT_TRUE(game->run(700000));
    ASSERT_TRUE(game->shows("menuTransition"));
    ASSERT_TRUE(game->click("optionsButton"));
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->click("profilButton"));
    // Past the fade's end the curtain still closes over the menu.
    ASSERT_TRUE(game->run(400000));
    EXPECT_TRUE(game->shows("menuTransition"));
    EXPECT_TRUE(game->shows("menu"));
    ASSERT_TRUE(game->run(2 * kWipe));
    EXPECT_TRUE(game->shows("options"));
    EXPECT_FALSE(game->layout("menu"));
    EXPECT_FALSE(game->layout("profileMenu"));
    EXPECT_FALSE(game->shows("menuTransition"));
}

TEST_F(DemoProfileTest, TheHelpPagesTurnAndThePlanksHandBackToTheMainMenu)
{
    game.reset(new GameHarness(KA_DEMO_DIR, root + "/player"));
    katest::writeFile(game->saveFolder() + "/options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
    ASSERT_TRUE(game->startAtMainMenu());
    ASSERT_TRUE(game->click("helpButton"));
    ASSERT_TRUE(game->run(2 * kWipe));
    EXPECT_FALSE(game->layout("menu"));
    HowTo& howTo = Application::instance()->howTo();
    ASSERT_TRUE(howTo.pageButton);
    ASSERT_TRUE(howTo.skipButton);
    EXPECT_EQ(howTo.pageIndex, 1);

    // The page fills the window: the sky of its drawing (the page is the
    // window's size here); clicks anywhere on it turn it.
    const KaVector3f32 size = KaMainWindow::instance()->size();
    ASSERT_EQ(int(size.x), 1024);
    const uint32_t sky = game->pixel(300, 250);
    EXPECT_NEAR(int(sky >> 24), 40, 4);
    EXPECT_NEAR(int((sky >> 16) & 0xFF), 70, 4);
    EXPECT_NEAR(int((sky >> 8) & 0xFF), 110, 4);
    const int x = int(size.x / 2);
    const int y = int(size.y / 2);
    for (int page = 2; page <= 3; ++page) {
        game->moveMouse(x, y);
        game->pressMouse(x, y);
        game->releaseMouse(x, y);
        EXPECT_EQ(howTo.pageIndex, page);
    }
    ASSERT_TRUE(game->step());
    // Another drawing.
    EXPECT_NE(game->pixel(300, 250), sky);

    // The skip button, bottom right, closes the planks over the page.
    const KaVector3f32 corner = howTo.skipButton->button.worldTransformationMatrix().transformAffine(
        KaVector3f32(howTo.skipButton->button.size().x / 2, howTo.skipButton->button.size().y / 2, 0.0f));
    const int sx = int(corner.x);
    const int sy = int(size.y) - int(corner.y);
    EXPECT_GT(sx, x);
    EXPECT_GT(sy, y);
    game->moveMouse(sx, sy);
    game->pressMouse(sx, sy);
    game->releaseMouse(sx, sy);
    EXPECT_EQ(howTo.pageIndex, 3);
    EXPECT_TRUE(game->shows("plancheHaut"));
    EXPECT_FALSE(game->layout("menu"));
    // Shut, they open again on the main menu; the pages are gone.
    ASSERT_TRUE(game->run(600000));
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_FALSE(howTo.pageButton);
    ASSERT_TRUE(game->run(600000));
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_EQ(howTo.gui.spriteButtons.size(), 0u);
}

} // namespace
