// The demo's road into a game and out of it, as a player takes it: the main
// menu's new game (asking over a save), continue, prologue, options, load
// and quit buttons, the first warp entered after the game-entry script, a
// warp change (asked of the controller directly: the walks through the
// demo take each change by a click) fading from a picture of the warp left
// and saving it, a restart that continues where the save left off, the end
// of a game with its end screens, and saves that cannot be played.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <png.h>

#include "DemoHarnessTest.h"
#include "app/Application.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"

namespace {

struct Rgb
{
    int r, g, b;
};

// The middle of each warp's front face, where the player looks first.
const Rgb kHallFront = {190, 50, 50};
// The library's a little above its middle, clear of its doorway's sign.
const Rgb kLibraryFront = {120, 80, 45};
// The garden's tree.
const Rgb kGardenFront = {40, 120, 50};

bool near(const Rgb& a, const Rgb& b, int tolerance = 30)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < tolerance;
}

std::string describe(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class DemoGameTest : public katest::DemoHarnessTest
{
protected:
    void toMainMenu()
    {
        ASSERT_TRUE(game->startAtMainMenu());
    }

    // The new-game button (answering "yes" when a save makes the menu ask),
    // then the cross-fade to its end.
    void newGame()
    {
        ASSERT_TRUE(game->click("newGameButton"));
        if (game->shows("confirm")) {
            ASSERT_TRUE(game->click("yes"));
        }
        ASSERT_TRUE(warp().inGame);
        ASSERT_TRUE(game->run(1100000));
        ASSERT_FALSE(game->shows("menuTransition"));
    }

    static KaVariant global(const char* name) { return warp().scriptContext.global(name); }
    static bool runLua(const char* chunk) { return luaL_dostring(warp().scriptContext.luaState(), chunk) == 0; }

    Rgb centre(float up = 0.0f) const
    {
        const KaVector3f32 size = KaMainWindow::instance()->size();
        const uint32_t p = game->pixel(int(size.x) / 2, int(size.y / 2.0f - size.x * up));
        return Rgb{int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
    }
    // Over the library's shelves, above its doorway's sign.
    Rgb aboveCentre() const { return centre(0.09f); }

    KaButtonLayout::State stateOf(const char* name) const
    {
        KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(game->layout(name));
        return button ? button->state() : KaButtonLayout::State(-1);
    }

    // Where the text first appears in the log from 'from' on; npos when it
    // does not.
    size_t logAt(const std::string& text, size_t from = 0) const { return game->log().find(text, from); }
};

TEST_F(DemoGameTest, ANewGameClearsTheSavesAndEntersTheHallAfterTheGameEntryScript)
{
    const char* const saves[] = {"save.xml", "0.xml", "5.xml", "29.xml", "30.xml"};
    for (const char* name : saves)
        writeProfileFile(name, "<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Garden.wp\" />\n");
    toMainMenu();
    EXPECT_EQ(stateOf("continueGameButton"), KaButtonLayout::Up);
    EXPECT_EQ(KaString(app().musicChannel(app().currentMusicChannel()).filePath()), "Sounds/Music/menu.ogg");

    // Over a save the menu asks first; "no" keeps everything.
    ASSERT_TRUE(game->click("newGameButton"));
    ASSERT_TRUE(game->shows("confirm"));
    ASSERT_TRUE(game->click("no"));
    EXPECT_FALSE(game->shows("confirm"));
    EXPECT_TRUE(game->shows("menu"));
    EXPECT_FALSE(warp().inGame);
    for (const char* name : saves)
        EXPECT_TRUE(hasProfileFile(name)) << name;

    ASSERT_TRUE(game->click("newGameButton"));
    ASSERT_TRUE(game->click("yes"));
    EXPECT_FALSE(game->shows("confirm"));
    for (const char* name : {"save.xml", "0.xml", "5.xml", "29.xml"})
        EXPECT_FALSE(hasProfileFile(name)) << name;
    EXPECT_TRUE(hasProfileFile("30.xml"));
    EXPECT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    const size_t entry = logAt("[OnGameEnter] game entered 1 time(s), last warp: nil\n");
    const size_t entering = logAt("entering 3D/Hall.wp\n");
    const size_t entered = logAt("[Hall] enter, visit 1\n");
    EXPECT_NE(entry, std::string::npos);
    EXPECT_LT(entry, entering);
    EXPECT_NE(entering, std::string::npos);
    EXPECT_LT(entering, entered);
    EXPECT_NE(entered, std::string::npos);
    // The demo has every script a game start runs.
    EXPECT_EQ(logAt("can't be opened"), std::string::npos) << game->log();
    // The first warp of a game is left by nothing, so nothing is saved.
    EXPECT_EQ(logAt("[Hall] leave"), std::string::npos);
    EXPECT_FALSE(hasProfileFile("save.xml"));

    // The menu went; a picture of it fades out over the hall in a second.
    EXPECT_TRUE(game->shows("inGame"));
    EXPECT_FALSE(game->layout("menu"));
    EXPECT_TRUE(game->shows("menuTransition"));
    ASSERT_TRUE(game->run(1100000));
    EXPECT_FALSE(game->shows("menuTransition"));
    EXPECT_TRUE(near(centre(), kHallFront)) << describe(centre());
}

TEST_F(DemoGameTest, AChangeSavesTheWarpLeftAndFadesFromItsPictureToTheNewWarp)
{
    toMainMenu();
    newGame();
    ASSERT_TRUE(near(centre(), kHallFront)) << describe(centre());
    const size_t before = game->log().size();

    warp().enterWarp("3D/Library.wp", true, false);
    EXPECT_NE(profileFile("save.xml").find("<WarpName name=\"3D/Hall.wp\" />"), std::string::npos);
    const size_t left = logAt("[Hall] leave\n", before);
    const size_t saved = logAt("GameWarp::save mPrologue = 0 fileName = save.xml\n", before);
    const size_t entered = logAt("[Library] enter, visit 1\n", before);
    EXPECT_LT(left, saved);
    EXPECT_LT(saved, logAt("entering 3D/Library.wp\n", before));
    EXPECT_LT(logAt("entering 3D/Library.wp\n", before), entered);
    EXPECT_NE(entered, std::string::npos);

    // The hall's picture lies over the library, opaque at the first frame,
    // half gone after 250 ms, gone after 500.
    KaSpriteLayout* capture = warp().inGameGui.spriteLayout("fadeCapture");
    ASSERT_TRUE(capture);
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(game->shows("fadeCapture"));
    EXPECT_EQ(capture->color().a, 255);
    EXPECT_TRUE(near(centre(), kHallFront)) << describe(centre());
    ASSERT_TRUE(game->step(250000));
    EXPECT_NEAR(capture->color().a, 127, 3);
    const Rgb half = aboveCentre();
    EXPECT_NEAR(half.r, (kHallFront.r + kLibraryFront.r) / 2, 12) << describe(half);
    EXPECT_NEAR(half.g, (kHallFront.g + kLibraryFront.g) / 2, 12) << describe(half);
    ASSERT_TRUE(game->step(250000));
    EXPECT_FALSE(game->shows("fadeCapture"));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(near(aboveCentre(), kLibraryFront)) << describe(aboveCentre());
    EXPECT_FALSE(warp().globalWarp.previousWarp());
}

TEST_F(DemoGameTest, ARestartContinuesWhereTheSaveLeftOff)
{
    toMainMenu();
    EXPECT_EQ(stateOf("continueGameButton"), KaButtonLayout::Disabled);
    // Without a save nothing asks.
    ASSERT_TRUE(game->click("newGameButton"));
    EXPECT_FALSE(game->shows("confirm"));
    EXPECT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    ASSERT_TRUE(game->run(1100000));
    warp().enterWarp("3D/Library.wp", false, false);
    // What the player and the scripts did in the library.
    warp().setYaw(30.0f);
    warp().setPitch(-10.0f);
    warp().setScore(42);
    warp().globalWarp.setMarker("Hall", 1, 0, true);
    ASSERT_TRUE(runLua("bookRead = true; shelf = 'third'; pages = 12.5"));
    app().playMusic("Sounds/Music/warp.ogg", -1, 0.8f);
    // Leaving it saves it.
    warp().enterWarp("3D/Garden.wp", false, false);
    const std::string save = profileFile("save.xml");
    EXPECT_NE(save.find("<WarpName name=\"3D/Library.wp\" />"), std::string::npos) << save;
    EXPECT_NE(save.find("<Orientation x=\"30.000000\" y=\"-10.000000\" />"), std::string::npos) << save;

    restartAtMainMenu();
    EXPECT_EQ(stateOf("continueGameButton"), KaButtonLayout::Up);
    ASSERT_TRUE(game->click("continueGameButton"));
    EXPECT_TRUE(hasProfileFile("save.xml"));
    EXPECT_EQ(warp().currentWarpName(), "3D/Library.wp");
    EXPECT_NEAR(warp().yaw, 30.0f, 0.01f);
    EXPECT_NEAR(warp().pitch, -10.0f, 0.01f);
    EXPECT_EQ(warp().score, 42u);
    const KaGlobalWarp3::MarkerMap& markers = warp().globalWarp.markerStates();
    ASSERT_EQ(markers.count("Hall"), 1u);
    EXPECT_EQ(markers.at("Hall").type, 1);
    EXPECT_TRUE(markers.at("Hall").visible);
    // The record reached the library's door back to the hall.
    KaMarker3* door = warp().globalWarp.currentWarp()->markerByName("3D\\Hall");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->type, 1);
    EXPECT_TRUE(global("bookRead").toBool());
    EXPECT_EQ(global("shelf").toString(), "third");
    EXPECT_EQ(global("pages").toDouble(), 12.5);
    // Saved once each, then counted again by the scripts that ran now.
    EXPECT_EQ(global("gamesEntered").toDouble(), 2.0);
    EXPECT_EQ(global("libraryVisits").toDouble(), 2.0);
    EXPECT_EQ(global("hallVisits").toDouble(), 1.0);
    EXPECT_NE(logAt("[OnGameEnter] game entered 2 time(s), last warp: 3D/Library.wp\n"), std::string::npos);
    EXPECT_EQ(KaString(app().musicChannel(app().currentMusicChannel()).filePath()), "Sounds/Music/warp.ogg");
    EXPECT_FLOAT_EQ(app().musicVolume(), 0.8f);
}

TEST_F(DemoGameTest, TheEndOfAGameSavesLeavesAndOpensTheEndScreensFromTheNextFrame)
{
    struct Case
    {
        bool prologue;
        const char* save;
        const char* bestScore;
        const char* screen;
    };
    const Case cases[] = {{false, "save.xml", "best_score.xml", "endGamePopUp"},
                          {true, "prologue_save.xml", "prologue_best_score.xml", "endPrologueMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prologue ? "prologue" : "main game");
        toMainMenu();
        app().mainMenu().prologueMode = c.prologue;
        app().mainMenu().continueGame();
        ASSERT_TRUE(warp().inGame);
        EXPECT_EQ(warp().prologue, c.prologue);
        warp().enterWarp("3D/Garden.wp", false, false);
        EXPECT_TRUE(hasProfileFile(c.save));
        warp().setScore(120);

        warp().finishGame();
        // Nothing ends inside the call: the screen is only captured.
        EXPECT_TRUE(warp().inGame);
        EXPECT_TRUE(app().menuTransition().captured);
        ASSERT_TRUE(game->step());
        EXPECT_FALSE(warp().inGame);
        EXPECT_FALSE(game->layout("inGame"));
        // Over the end screens, the game's last picture, its panorama
        // included.
        EXPECT_TRUE(near(centre(), kGardenFront)) << describe(centre());
        EXPECT_EQ(game->saveFile("Profile1/" + std::string(c.bestScore)), "<BestScore value=\"120\" />\n");
        EXPECT_TRUE(game->shows(c.screen));
        if (c.prologue) {
            // The prologue is over: its save goes, and the main menu stays
            // closed behind the end page.
            EXPECT_FALSE(hasProfileFile(c.save));
            EXPECT_FALSE(game->layout("menu"));
        } else {
            EXPECT_NE(profileFile(c.save).find("<WarpName name=\"3D/Garden.wp\" />"), std::string::npos);
            EXPECT_NE(profileFile(c.save).find("<Score value=\"120\" />"), std::string::npos);
            EXPECT_TRUE(game->shows("menu"));
        }
        // The game's last picture fades out over the end screens.
        EXPECT_TRUE(game->shows("menuTransition"));
        EXPECT_FALSE(app().menuTransition().captured);
        ASSERT_TRUE(game->run(1100000));
        EXPECT_FALSE(game->shows("menuTransition"));
        EXPECT_TRUE(game->shows(c.screen));
        game->closeWindow();
        EXPECT_FALSE(game->step());
        ASSERT_EQ(game->shutDown(), 0);
    }
}

TEST_F(DemoGameTest, ASaveThatCannotBePlayedLeavesTheMainMenuUp)
{
    struct Case
    {
        const char* save;
        const char* line;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Hall.wp\"", "[GameWarp::Load] file :"},
        {"<WarpName name=\"/tmp/3D/Hall.wp\" />\n", "is not a path inside the data folder"},
        {"<WarpName name=\"3D/../../Hall.wp\" />\n", "is not a path inside the data folder"},
        {"<Score value=\"5\" />\n", "error : no WarpName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        writeProfileFile("save.xml", c.save);
        toMainMenu();
        ASSERT_EQ(stateOf("continueGameButton"), KaButtonLayout::Up);
        const size_t before = game->log().size();
        ASSERT_TRUE(game->click("continueGameButton"));
        EXPECT_NE(logAt(c.line, before), std::string::npos) << game->log().substr(before);
        EXPECT_EQ(logAt("entering ", before), std::string::npos);
        EXPECT_FALSE(warp().inGame);
        EXPECT_FALSE(game->layout("inGame"));
        EXPECT_FALSE(warp().globalWarp.currentWarp());
        EXPECT_TRUE(game->shows("menu"));
        ASSERT_TRUE(game->run(1100000));
        EXPECT_TRUE(game->shows("menu"));
        game->closeWindow();
        EXPECT_FALSE(game->step());
        ASSERT_EQ(game->shutDown(), 0);
    }
    // The menu that stayed still starts a new game.
    toMainMenu();
    ASSERT_TRUE(game->click("newGameButton"));
    ASSERT_TRUE(game->click("yes"));
    EXPECT_EQ(warp().currentWarpName(), "3D/Hall.wp");
}

TEST_F(DemoGameTest, ThePrologueStartsInTheAtticOrItsPageComesUp)
{
    toMainMenu();
    ASSERT_TRUE(game->click("prologueButton"));
    ASSERT_TRUE(game->run(1500000));
    EXPECT_TRUE(warp().inGame);
    EXPECT_TRUE(warp().prologue);
    EXPECT_EQ(warp().currentWarpName(), "3D/Attic.wp");
    EXPECT_NE(logAt("[Attic] enter, visit 1\n"), std::string::npos);
    EXPECT_FALSE(hasProfileFile("save.xml"));
    game->closeWindow();
    EXPECT_FALSE(game->step());
    ASSERT_EQ(game->shutDown(), 0);

    // A prologue under way: its page, then back to the main menu.
    writeProfileFile("prologue_save.xml", "<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Attic.wp\" />\n");
    toMainMenu();
    ASSERT_TRUE(game->click("prologueButton"));
    ASSERT_TRUE(game->run(1500000));
    EXPECT_FALSE(warp().inGame);
    ASSERT_TRUE(game->shows("prologueMenu"));
    EXPECT_TRUE(game->shows("avatarButton1"));
    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->run(1500000));
    EXPECT_FALSE(game->layout("prologueMenu"));
    EXPECT_TRUE(game->shows("newGameButton"));

    // Its continue button enters the saved prologue.
    ASSERT_TRUE(game->click("prologueButton"));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_TRUE(game->click("continueButton"));
    EXPECT_TRUE(warp().inGame);
    EXPECT_TRUE(warp().prologue);
    EXPECT_EQ(warp().currentWarpName(), "3D/Attic.wp");
    EXPECT_FALSE(game->layout("prologueMenu"));
}

TEST_F(DemoGameTest, TheOptionsAndLoadPagesComeUpAndLeadBack)
{
    const char* const buttons[] = {"optionsButton", "loadGameButton"};
    toMainMenu();
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(game->click(button));
        ASSERT_TRUE(game->run(1500000));
        EXPECT_FALSE(game->layout("newGameButton"));
        EXPECT_EQ(app().optionsMenu().gui.loaded, std::string(button) == "optionsButton");
        EXPECT_EQ(app().loadingMenu().gui.loaded, std::string(button) == "loadGameButton");
        ASSERT_TRUE(game->click("quitButton"));
        ASSERT_TRUE(game->run(1500000));
        EXPECT_FALSE(app().optionsMenu().gui.loaded);
        EXPECT_FALSE(app().loadingMenu().gui.loaded);
        EXPECT_TRUE(game->shows("newGameButton"));
    }
}

TEST_F(DemoGameTest, QuittingAsksThenEndsTheProgramWhichWritesItsOptions)
{
    toMainMenu();
    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->shows("confirm"));
    ASSERT_TRUE(game->click("no"));
    EXPECT_FALSE(game->shows("confirm"));
    EXPECT_TRUE(game->step());

    std::remove((game->saveFolder() + "/Profile1/options.xml").c_str());
    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->click("yes"));
    EXPECT_FALSE(game->step());
    ASSERT_EQ(game->shutDown(), 0);
    // The active profile's options.
    EXPECT_NE(profileFile("options.xml").find("<Difficulty"), std::string::npos) << profileFile("options.xml");
}

// The opaque pixels of a picture of the demo, row by row; empty when it
// cannot be read.
std::vector<bool> opaquePixels(const std::string& path, int& width, int& height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    std::vector<bool> opaque(size_t(width) * size_t(height));
    for (size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = rgba[i * 4 + 3] == 255;
    return opaque;
}

// A marker shows what a click does (a hand to take, an arrow to go, an eye
// to look) and its frames move that sign about: each frame's figure is the
// first one's, shifted a few pixels at most, never a figure of its own
// (such as the frame's number).
TEST(DemoMarkersTest, EachMarkersFramesMoveOneFigure)
{
    for (int type : {0, 1, 6}) {
        int width = 0;
        int height = 0;
        const std::string folder = std::string(KA_DEMO_DIR) + "/2D/Menus/InGame/Marker_" + std::to_string(type) + ".anim/";
        const std::vector<bool> first = opaquePixels(folder + "0000.png", width, height);
        ASSERT_FALSE(first.empty()) << type;
        size_t figure = 0;
        for (bool o : first)
            figure += o ? 1 : 0;
        EXPECT_GT(figure, 100u) << type;
        for (int frame = 1; frame < 4; ++frame) {
            char name[16];
            std::snprintf(name, sizeof name, "%04d.png", frame);
            int w = 0;
            int h = 0;
            const std::vector<bool> other = opaquePixels(folder + name, w, h);
            ASSERT_EQ(w, width);
            ASSERT_EQ(h, height);
            size_t best = figure;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    size_t differ = 0;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) {
                            const int sx = x - dx;
                            const int sy = y - dy;
                            const bool was = sx >= 0 && sy >= 0 && sx < width && sy < height &&
                                             first[size_t(sy) * size_t(width) + size_t(sx)];
                            differ += was != other[size_t(y) * size_t(width) + size_t(x)] ? 1 : 0;
                        }
                    best = std::min(best, differ);
                }
            EXPECT_LE(best, figure / 30) << "marker " << type << ", frame " << frame;
        }
    }
}

} // namespace
