// Start-up of the program on small data folders of the tests' own: the
// language of the texts, the driver check, and what the application's
// Create connects (cursor, orientation layout, fade, window activation,
// random seed).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "GameFolders.h"
#include "GameHarness.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "core/KaCore.h"
#include "core/KaThread.h"
#include "media/KaSoundManager.h"
#include "platform/KaRand.h"
#include "render/KaRenderer.h"
#include "ui/KaMainWindow.h"

namespace {

using katest::GameFolders;
using katest::GameHarness;

// The smallest texts file the tests need. Every language gets this same content, since the checks
// look at which language is chosen and not at what its texts say.
const char* const kTexts = "<?xml version=\"1.0\"?>\n<texts><dialog name=\"a\" text=\"b\"/></texts>\n";

// Googletest builds a new fixture for each test, so each one starts with its own folders, named
// after the test, and nothing written by one test is found by another.
class GameStartUpGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In the usual locale lookup LC_ALL and LC_MESSAGES win over LANG. A value inherited from
        // the machine would hide the LANG that the tests set.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_GB.UTF-8", 1);
        folders.writeData("Texts/en.xml", kTexts);
    }

    // Constructed before SetUp runs, so the data folder and its title file are already there when
    // the English texts are added.
    GameFolders folders;
};

TEST_F(GameStartUpGlTest, TextsFallBackThroughTheLanguagesInTheirOrder)
{
    struct Case
    {
        const char* locale;
        // The languages that have a texts file in this case; an empty list leaves no texts at all.
        std::vector<std::string> texts;
        const char* language;
    };
    // The locale's own language wins when its file exists, as "de" does over "en" in the last row.
    // Otherwise "en" is taken, then "fr" before "it". With no file at all the language ends as
    // "ru".
    const std::vector<Case> cases = {{"pl_PL.UTF-8", {"en"}, "en"},
                                     {"pl_PL.UTF-8", {}, "ru"},
                                     {"fr_FR.UTF-8", {"en", "fr"}, "fr"},
                                     {"de_DE.UTF-8", {"fr", "it"}, "fr"},
                                     {"de_DE.UTF-8", {"it"}, "it"},
                                     {"de_DE.UTF-8", {"de", "en"}, "de"}};
    for (const Case& c : cases) {
        // Clears the files of the case before, and in the first round the "en.xml" from SetUp. The
        // title file goes with them, so it is written again with the same title, which keeps
        // saveFolder() pointing at the folder the program uses.
        std::filesystem::remove_all(folders.data + "/Texts");
        folders.writeData("Texts/ApplicationTitle.lua", "applicationTitle = \"GameTest\"\n");
        for (const std::string& language : c.texts)
            folders.writeData("Texts/" + language + ".xml", kTexts);
        setenv("LANG", c.locale, 1);
        // The log file carries over from run to run. Without this the "missing" line of the second
        // case could still be found in the third.
        std::filesystem::remove(folders.saveFolder() + "/logs.txt");
        GameHarness game(folders.data, folders.root);
        ASSERT_EQ(game.start(), 0) << c.locale;
        EXPECT_EQ(KaCore::instance()->language(), c.language) << c.locale;
        EXPECT_EQ(KaCore::instance()->loc(), &Application::instance()->locFile());
        // Only the case without texts reaches "ru" with no file behind it, so the line must appear
        // there and in no other case.
        const bool missing = game.log().find("Application::Create: missing Texts/ru.xml\n") != std::string::npos;
        EXPECT_EQ(missing, c.texts.empty()) << c.locale;
        EXPECT_EQ(game.shutDown(), 0);
    }
}

TEST_F(GameStartUpGlTest, ADebugLanguageIsTriedFirst)
{
    folders.writeData("Texts/de.xml", kTexts);
    // The active profile's number selects the folder whose options are read: value 0 leads to
    // "Profile0/options.xml".
    folders.writeSave("options.xml", "<ActiveProfile value=\"0\"/>");
    folders.writeSave("Profile0/options.xml", "<DebugLanguage value=\"de\"/>");
    GameHarness game(folders.data, folders.root);
    ASSERT_EQ(game.start(), 0);
    // SetUp provides "en.xml" and an English LANG, so without the debug option the answer would be
    // "en".
    EXPECT_EQ(KaCore::instance()->language(), "de");
}

TEST_F(GameStartUpGlTest, OnlyTheSystemSoftwareRendererIsRefused)
{
    GameHarness game(folders.data, folders.root);
    // The machine's own driver (Mesa here) passes.
    ASSERT_EQ(game.start(), 0);
    const KaString vendor = KaRenderer::instance()->glVendor();
    EXPECT_FALSE(KaRenderer::isMissingDriver(vendor, KaRenderer::instance()->glRenderer())) << vendor.c_str();
    struct Case
    {
        const char* vendor;
        const char* renderer;
        bool runs;
    };
    // Vendor and renderer must both match exactly: either one alone passes, and so does a vendor
    // with a trailing space. The refused pair must stay last, because refusal destroys the window
    // that the passing rows expect to find.
    const Case cases[] = {{"Microsoft Corporation", "Direct3D", true},
                          {"Mesa/X.org", "GDI Generic", true},
                          {"", "", true},
                          {"Microsoft Corporation ", "GDI Generic", true},
                          {"Microsoft Corporation", "GDI Generic", false}};
    KaMainWindow* window = KaMainWindow::instance();
    for (const Case& c : cases) {
        const std::string out = katest::capturedStdout([&] {
            EXPECT_EQ(checkGraphicsDriver(c.vendor, c.renderer), c.runs) << c.vendor << "/" << c.renderer;
        });
        EXPECT_EQ(window->nativeHandle() != nullptr, c.runs);
        const bool told = out.find("[KaMainWindow::showMessage] KaEngine: The driver of your graphic "
                                          "card is not installed. Please check with your hardware device vendor "
                                          "to install/reinstall it") != std::string::npos;
        EXPECT_EQ(told, !c.runs) << c.vendor << "/" << c.renderer;
    }
    // The destroyed window ends the loop.
    EXPECT_FALSE(game.step());
}

TEST_F(GameStartUpGlTest, CreateBuildsTheScreensRootAndTheCursor)
{
    GameHarness game(folders.data, folders.root);
    ASSERT_EQ(game.start(), 0);
    ASSERT_TRUE(game.step());
    Application* app = Application::instance();
    EXPECT_TRUE(app->isRunning());
    KaMainWindow* window = KaMainWindow::instance();

    // Drawn larger by the display's density over the density of the screens.
    const float s = KaMainWindow::pixelsPerInch() / 92.0f;
    KaLayout* orientation = game.layout("orientationLayout");
    ASSERT_TRUE(orientation);
    // The scale and the width in user units cancel out, so the enlarged layout still spans the
    // window. At 184 pixels per inch s is 2, the width 0.5, and their product 1.
    EXPECT_NEAR(orientation->scale().x, s, 1e-5);
    EXPECT_NEAR(orientation->userSize().x, 1.0f / s, 1e-5);
    EXPECT_EQ(orientation->parent(), static_cast<KaI3DObject2*>(window));
    // The planks lie over the screens; only the picture that fades from
    // the start into the first page lies above them.
    const int last = orientation->childCount() - 1;
    EXPECT_EQ(orientation->child(last), static_cast<KaI3DObject2*>(&app->menuTransition()));
    EXPECT_EQ(orientation->child(last - 1), static_cast<KaI3DObject2*>(&app->rotationAnim()));
    // The cursor is drawn above the screens.
    EXPECT_EQ(window->child(window->childCount() - 1), static_cast<KaI3DObject2*>(&app->mouseCursor()));
    EXPECT_EQ(app->mouseCursor().name(), "mouseCursor");

    const KaVector3f32 size = window->size();
    // The cursor's user position is a fraction of the window, so a quarter of the width gives
    // 0.25. The tolerance covers the pixel lost when the division is cut to an int.
    game.moveMouse(int(size.x / 4), int(size.y / 2));
    EXPECT_NEAR(app->mouseCursor().userPosition().x, 0.25f, 0.01f);
    EXPECT_NEAR(app->mouseCursor().userPosition().y, 0.5f, 0.01f);
    game.moveMouse(int(size.x / 2), int(size.y / 8));
    EXPECT_NEAR(app->mouseCursor().userPosition().x, 0.5f, 0.01f);
    EXPECT_NEAR(app->mouseCursor().userPosition().y, 0.125f, 0.01f);

    // The fade's end reaches the application once.
    EXPECT_EQ(app->fadeTransition().onFadeFinishedSignal.size(), 1u);
    EXPECT_FALSE(app->fadeTransition().onFadeFinishedSignal.call(KaString("OnFadeToBlackFinished")));
    // The video screen is loaded and hidden.
    EXPECT_FALSE(app->videoPlayer().visible());
    EXPECT_TRUE(KaCore::instance()->landscapeOrientation);
    EXPECT_EQ(orientation->rotation().w, 1.0f);
}

TEST_F(GameStartUpGlTest, CreateSeedsTheEngineGeneratorFromTheClock)
{
    GameHarness game(folders.data, folders.root);
    ASSERT_EQ(game.start(), 0);
    // The test clock has not moved since Create read it.
    std::vector<int> drawn;
    // Drawn before any step of the loop, which would move the test clock and could use up numbers
    // of the sequence.
    for (int i = 0; i < 8; ++i)
        drawn.push_back(kaRand());
    // The seed is the low 32 bits of the clock. Seeding again with the same value must replay the
    // eight numbers just drawn.
    kaSrand(static_cast<unsigned int>(KaRealTimer::systemTime() & 0xFFFFFFFFu));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(kaRand(), drawn[size_t(i)]);
        EXPECT_LE(drawn[size_t(i)], 32767);
    }
}

TEST_F(GameStartUpGlTest, RegainingTheFocusGivesTheMusicItsVolumeBack)
{
    GameHarness game(folders.data, folders.root);
    ASSERT_EQ(game.start(), 0);
    Application* app = Application::instance();
    KaMainWindow* window = KaMainWindow::instance();
    KaSoundManager* sound = KaSoundManager::instance();
    KaMusic& channel = app->musicChannel(app->currentMusicChannel());
    // A volume that is neither 0 nor 1, so that giving it back can be told from silence and from a
    // reset to full.
    channel.volume(0.4f);

    // The signal carries no argument: the handler learns from this flag whether the focus was lost
    // or gained, so the flag must be set before the call.
    window->deactivated = true;
    window->onActivationChanged.call();
    EXPECT_EQ(channel.currentVolume(), 0.0f);
    EXPECT_EQ(sound->globalVolume(), 0.0f);
    // A second loss keeps the volume of before the first.
    window->onActivationChanged.call();
    window->deactivated = false;
    window->onActivationChanged.call();
    EXPECT_FLOAT_EQ(channel.currentVolume(), 0.4f);
    EXPECT_EQ(sound->globalVolume(), 1.0f);
    // Gaining the focus without a loss changes no volume of the music.
    window->onActivationChanged.call();
    EXPECT_FLOAT_EQ(channel.currentVolume(), 0.4f);
}

} // namespace
