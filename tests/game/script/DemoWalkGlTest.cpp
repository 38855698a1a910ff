// The demo walked as a player walks it, its warp scripts using the game's
// Lua interface: a new game, the exits' markers that lead from warp to
// warp, the view a script turns, the key taken into the bag, the bag opened
// and closed, Escape back to the main menu and Continue; the house's sounds
// and the garden's music, the greeting of a new game, and the points, the
// trophy and the condition that the save keeps. The ways a newcomer missed
// are drawn under their markers with a sign: the library's doorway to the
// reading room, the garden's gate to the river bank and its doorway to the
// corridor; the keeper's marker stands on her.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "app/Application.h"
#include "app/GameSound.h"
#include "menus/VideoPlayer.h"
#include "inventory/InventoryObject.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"

namespace {

class DemoWalkGlTest : public katest::DemoHarnessApiTest
{
protected:
    void toMainMenu()
    {
        ASSERT_TRUE(game->startAtMainMenu());
    }
    // A new game from the main menu, in the hall.
    void newGame()
    {
        ASSERT_NO_FATAL_FAILURE(toMainMenu());
        ASSERT_TRUE(game->click("newGameButton"));
        ASSERT_TRUE(game->run(1100000));
    }
    // A new game, then through the hall's door of that marker.
    void newGameThrough(const char* marker, const char* warpName)
    {
        ASSERT_NO_FATAL_FAILURE(newGame());
        clickMarker(marker);
        ASSERT_EQ(warp().currentWarpName(), warpName);
    }

    // The button of the marker of that name in the current warp, the view
    // turned (as the player drags it) to the first side where it shows on
    // the screen, looking level first, then up and down; null when it shows
    // on none.
    KaLayout* facingMarker(const char* name)
    {
        for (float pitch : {0.0f, 30.0f, -30.0f}) {
            for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
                warp().setPitch(pitch);
                warp().setYaw(yaw);
                EXPECT_TRUE(game->step());
                KaMarker3* marker = warp().globalWarp.markerByName(name);
                if (!marker || !marker->button || !marker->button->worldVisible())
                    continue;
                const KaVector2s32 at = game->centre(marker->button);
                const KaVector3f32 size = KaMainWindow::instance()->size();
                if (at.x > 0 && at.y > 0 && at.x < int(size.x) && at.y < int(size.y))
                    return marker->button;
            }
        }
        return nullptr;
    }

    // A random-sound list plays on: one file ends on its own time, and the
    // next frame's sound update starts the next, so between the two nothing
    // plays. True when it plays within a few frames.
    bool playsOn(KaMusic& music)
    {
        for (int frame = 0; frame < 3 && !music.isPlaying(); ++frame)
            EXPECT_TRUE(game->step());
        return music.isPlaying();
    }

    // Clicks the marker, then lets the warp change's fade end.
    void clickMarker(const char* name)
    {
        KaLayout* button = facingMarker(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(game->click(button));
        ASSERT_TRUE(game->run(600000));
    }

    // A window point on the object itself (not on its marker), the view
    // turned to it; (-1, -1) when none is found.
    KaVector2s32 pointOn(const char* name)
    {
        KaMarker3* marker = warp().globalWarp.markerByName(name);
        const KaVector3f32 size = KaMainWindow::instance()->size();
        const int y = int(size.y / 2);
        for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
            warp().setYaw(yaw);
            EXPECT_TRUE(game->step());
            for (int x = 8; x < int(size.x); x += 8) {
                game->moveMouse(x, y);
                const KaVector2s32 p(x, y);
                if (warp().globalWarp.pickedObjectName() != name ||
                    (marker && marker->button && marker->button->isMouseIn(p)))
                    continue;
                // Held still, so that a press drags nothing.
                EXPECT_TRUE(game->run(100000));
                return p;
            }
        }
        return KaVector2s32(-1, -1);
    }

    // The red of the hall's front wall, where the key lay.
    bool showsFrontWall(KaVector2s32 p)
    {
        const uint32_t c = game->pixel(p.x, p.y);
        const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
        return r > 160 && g < 80 && b < 80;
    }

    // The pixels within dx, dy of a window point whose colour passes.
    int pixelsNear(KaVector2s32 at, int dx, int dy, const std::function<bool(int, int, int)>& passes)
    {
        int n = 0;
        for (int y = at.y - dy; y <= at.y + dy; ++y)
            for (int x = at.x - dx; x <= at.x + dx; ++x) {
                const uint32_t c = game->pixel(x, y);
                n += passes(int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)) ? 1 : 0;
            }
        return n;
    }

    // A sign seen round its middle (a point of the cube): its board and its
    // letters, the view turned to it. The way's marker stands under it,
    // between the edges of the way drawn there (points of the cube too),
    // and the pointer on what is drawn of the way, low, is on that way.
    void expectSignOverWay(katest::PlayerGestures& player, const KaVector3f32& sign,
                           const std::function<bool(int, int, int)>& board, const char* marker,
                           const KaVector3f32& wayLeft, const KaVector3f32& wayRight, const KaVector3f32& wayLow)
    {
        SCOPED_TRACE(marker);
        KaMarker3* way = warp().globalWarp.markerByName(marker);
        ASSERT_TRUE(way && way->button);
        // Both in sight: the view turned half-way between them.
        ASSERT_TRUE(player.lookAt((sign + way->position) * 0.5f));
        ASSERT_TRUE(game->run(200000));
        ASSERT_TRUE(way->button->worldVisible());
        const KaVector3f32 window = KaMainWindow::instance()->size();
        const KaVector2s32 at = player.projected(sign);
        ASSERT_GE(at.x, 0);
        const int dx = int(window.x) / 20, dy = int(window.y) / 30;
        EXPECT_GT(pixelsNear(at, dx, dy, board), dx * dy) << at.x << " " << at.y;
        EXPECT_GT(pixelsNear(at, dx, dy, [](int r, int g, int b) { return r > 180 && g > 180 && b > 170; }),
                  dx * dy / 20)
            << at.x << " " << at.y;
        const katest::ScreenRect r = katest::screenRect(static_cast<KaLayout*>(way->button));
        const KaVector2s32 left = player.projected(wayLeft), right = player.projected(wayRight);
        ASSERT_GE(left.x, 0);
        ASSERT_GE(right.x, 0);
        EXPECT_GT((r.left + r.right) / 2.0f, float(left.x)) << r;
        EXPECT_LT((r.left + r.right) / 2.0f, float(right.x)) << r;
        EXPECT_GT(r.top, float(at.y + dy)) << r;
        ASSERT_TRUE(player.lookAt(wayLow));
        const KaVector2s32 low = player.projected(wayLow);
        ASSERT_GE(low.x, 0);
        player.pointAt(low);
        EXPECT_EQ(std::string(warp().globalWarp.pickedObjectName().c_str()), marker);
    }

    // The game sound of that file; null when none plays it.
    static GameSound* gameSound(const char* path)
    {
        for (unsigned int i = 0; i < warp().gameSounds.size(); ++i)
            if (warp().gameSounds[i]->filePath() == path)
                return warp().gameSounds[i];
        return nullptr;
    }

    static KaString currentMusic()
    {
        Application& app = *Application::instance();
        return app.musicChannel(app.currentMusicChannel()).filePath();
    }

    bool keyGlobal()
    {
        bool taken = false;
        return warp().scriptContext.getGlobalBool("key", taken) && taken;
    }

    // The texts appear in the log in this order from 'from' on.
    void expectInOrder(std::initializer_list<std::string> texts, size_t from)
    {
        EXPECT_TRUE(game->loggedInOrder(texts, from));
    }

    // The end of the demo.
    std::string stringGlobal(const char* name)
    {
        lua_State* state = warp().scriptContext.luaState();
        lua_getglobal(state, name);
        const char* value = lua_tostring(state, -1);
        const std::string text = value ? value : "(nil)";
        lua_pop(state, 1);
        return text;
    }
    std::string textOf(const char* name)
    {
        KaITextLayout* text = Application::instance()->videoPlayer().gui.textLayout(name);
        return text ? text->text().c_str() : "(none)";
    }
    // The skip button slid in by a click on the screen, then validated.
    void skip()
    {
        ASSERT_TRUE(game->click("videoBackgroundButton"));
        ASSERT_TRUE(game->run(400000));
        ASSERT_TRUE(game->shows("skipVideoButton"));
        ASSERT_TRUE(game->click("skipVideoButton"));
    }
};

TEST_F(DemoWalkGlTest, ANewGameWalksThroughTheExitsTheFilmAndTheBirdAndTheHallTurnsTheViewOnReturn)
{
    ASSERT_NO_FATAL_FAILURE(newGame());
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();

    size_t before = game->log().size();
    clickMarker("3D\\Library");
    expectInOrder({"[Hall] hit 3D\\Library\n", "[Hall] leave\n", "entering 3D/Library.wp\n",
                   "[Library] enter, visit 1\n"},
                  before);
    EXPECT_EQ(warp().currentWarpName(), "3D/Library.wp");

    // The trapdoor lies where no level view reaches: the cream plaque on
    // the shelves in front points down to it.
    ASSERT_TRUE(game->step());
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const int width = int(window.x), height = int(window.y);
    int plaque = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            const uint32_t c = game->pixel(x, y);
            const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
            plaque += std::abs(r - 236) + std::abs(g - 214) + std::abs(b - 150) < 30 ? 1 : 0;
        }
    EXPECT_GT(plaque, (width / 4) * (height / 4) / 50);

    // The clock plays its film; the script hears of its end.
    const KaVector2s32 clock = pointOn("clock");
    ASSERT_GE(clock.x, 0);
    before = game->log().size();
    game->pressMouse(clock.x, clock.y);
    game->releaseMouse(clock.x, clock.y);
    VideoPlayer& video = Application::instance()->videoPlayer();
    EXPECT_TRUE(video.isPlaying());
    // Each of its subtitles stays long enough to be read: two seconds and
    // 60 ms a character.
    std::map<std::string, int64_t> shown;
    for (int64_t t = 0; t < 12000000 && video.isPlaying(); t += 100000) {
        KaITextLayout* line = video.gui.textLayout("subtitles");
        if (line && video.gui.layout("subtitlesBackground")->worldVisible() && !line->text().isEmpty())
            shown[katest::plainText(line->text().c_str())] += 100000;
        ASSERT_TRUE(game->run(100000));
    }
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& line : shown)
        EXPECT_GE(line.second, 2000000 + 60000 * int64_t(line.first.size()) - 200000) << line.first;
    ASSERT_TRUE(game->run(500000));
    expectInOrder({"[Library] hit clock\n", "[Library] the film Movies/Clock.ogv is over\n"}, before);
    // Wound by that first click, the clock says so: the line heard out.
    ASSERT_TRUE(game->until([] { return !warp().dialog.isLockButtonVisible(); }, 30000000));
    expectInOrder({"[Library] line library.clockWound over\n"}, before);

    // Back to the hall: the view turns to its front wall in a second.
    before = game->log().size();
    clickMarker("3D\\Hall");
    expectInOrder({"[Library] hit 3D\\Hall\n", "[Library] leave\n", "entering 3D/Hall.wp\n",
                   "[Hall] enter, visit 2\n"},
                  before);
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    ASSERT_TRUE(game->run(1000000));
    EXPECT_NEAR(warp().yaw, 0.0f, 0.5f);
    EXPECT_NEAR(warp().pitch, 0.0f, 0.5f);

    // The garden's door zooms into the hall's picture; a bird sings a
    // moment later.
    before = game->log().size();
    clickMarker("3D\\Garden");
    EXPECT_EQ(warp().currentWarpName(), "3D/Garden.wp");
    ASSERT_TRUE(game->run(1000000));
    expectInOrder({"[Garden] enter, visit 1\n", "[Garden] a bird sings\n"}, before);
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();
}

TEST_F(DemoWalkGlTest, TheLibrarysDoorwayToTheReadingRoomShowsUnderItsSignAndMarker)
{
    ASSERT_NO_FATAL_FAILURE(newGameThrough("3D\\Library", "3D/Library.wp"));
    katest::PlayerGestures player(*game);

    // The sign in the reading room's green over the doorway, its marker
    // on the door's top.
    const auto green = [](int r, int g, int b) { return r < 75 && g > 55 && g < 95 && b > 35 && b < 75 && g > r + 10; };
    ASSERT_NO_FATAL_FAILURE(expectSignOverWay(player, KaVector3f32(0.0f, -51.0f, -500.0f), green,
                                              "3D\\ReadingRoom", KaVector3f32(-109.0f, -120.0f, -500.0f),
                                              KaVector3f32(109.0f, -120.0f, -500.0f),
                                              KaVector3f32(0.0f, -330.0f, -500.0f)));
    // Below it, looking down a little, the opening through the shelves.
    const KaVector3f32 opening(0.0f, -330.0f, -500.0f);
    ASSERT_TRUE(player.lookAt(opening));
    ASSERT_TRUE(game->run(200000));
    const KaVector2s32 at = player.projected(opening);
    ASSERT_GE(at.x, 0);
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const int dx = int(window.x) / 30, dy = int(window.y) / 15;
    EXPECT_GT(pixelsNear(at, dx, dy, [](int r, int g, int b) { return r < 45 && g < 40 && b < 35; }),
              (2 * dx + 1) * (2 * dy + 1) * 9 / 10);
}

TEST_F(DemoWalkGlTest, TheKeepersMarkerStandsOnHer)
{
    ASSERT_NO_FATAL_FAILURE(newGameThrough("3D\\Library", "3D/Library.wp"));
    katest::PlayerGestures player(*game);
    // The keeper's marker on her face: her skin either side of it, where
    // the shelves showed when it floated over her head.
    KaMarker3* keeper = warp().globalWarp.markerByName("keeper");
    ASSERT_TRUE(keeper && keeper->button);
    ASSERT_TRUE(player.lookAt(keeper->position));
    ASSERT_TRUE(game->run(200000));
    ASSERT_TRUE(keeper->button->worldVisible());
    const katest::ScreenRect r = katest::screenRect(static_cast<KaLayout*>(keeper->button));
    const int y = int((r.top + r.bottom) / 2.0f);
    for (const int x : {int(r.left) - 4, int(r.right) + 4}) {
        const uint32_t c = game->pixel(x, y);
        EXPECT_TRUE((c >> 24) > 190 && ((c >> 16) & 0xFF) > 160 && ((c >> 8) & 0xFF) > 110)
            << x << " " << y << " " << std::hex << c;
    }
}

// The gallery's lavender door and the terrace's cream one on the garden's
// right wall carry their markers near their tops, where they floated beside
// them; in the booth beyond, the pivot's marker stands on the pivot.
TEST_F(DemoWalkGlTest, TheGardensRightDoorsAndTheBoothsPivotCarryTheirMarkersOnThem)
{
    ASSERT_NO_FATAL_FAILURE(newGameThrough("3D\\Garden", "3D/Garden.wp"));
    katest::PlayerGestures player(*game);
    // The marker's button, looked at: the colour of what lies on each side
    // (left and right, or just above it).
    const auto expectAround = [&](const char* name, bool sides, bool (*colour)(int, int, int)) {
        SCOPED_TRACE(name);
        KaMarker3* marker = warp().globalWarp.markerByName(name);
        ASSERT_TRUE(marker && marker->button);
        ASSERT_TRUE(player.lookAt(marker->position));
        ASSERT_TRUE(game->run(200000));
        ASSERT_TRUE(marker->button->worldVisible());
        const katest::ScreenRect r = katest::screenRect(static_cast<KaLayout*>(marker->button));
        const int x = int((r.left + r.right) / 2.0f), y = int((r.top + r.bottom) / 2.0f);
        for (const KaVector2s32& at : sides ? std::vector<KaVector2s32>{{int(r.left) - 4, y}, {int(r.right) + 4, y}}
                                            : std::vector<KaVector2s32>{{x, int(r.top) - 4}}) {
            const uint32_t c = game->pixel(at.x, at.y);
            EXPECT_TRUE(colour(int((c >> 24) & 0xFF), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)))
                << at.x << " " << at.y << " " << std::hex << c;
        }
    };
    const auto lavender = [](int r, int g, int b) { return b > r && r > g && g > 140; };
    const auto cream = [](int r, int g, int b) { return r > g && g > b && b > 160; };
    ASSERT_NO_FATAL_FAILURE(expectAround("3D\\Gallery", true, lavender));
    ASSERT_NO_FATAL_FAILURE(expectAround("3D\\Terrace", true, cream));
    ASSERT_TRUE(player.clickMarker("3D\\Gallery"));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_TRUE(player.clickMarker("3D\\Booth"));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Booth.wp");
    // Brass or its brown ground above the marker, not the wall's plum; the
    // marker's middle less than its own height from the pivot's.
    const auto pivot = [](int r, int g, int b) { return r > g && g > b && r > 90; };
    ASSERT_NO_FATAL_FAILURE(expectAround("pivot", false, pivot));
    KaVector3f32 middle;
    ASSERT_TRUE(player.objectPoint("pivot", middle));
    const KaVector2s32 at = player.projected(middle);
    const katest::ScreenRect r =
        katest::screenRect(static_cast<KaLayout*>(warp().globalWarp.markerByName("pivot")->button));
    EXPECT_LT(std::abs(at.y - (r.top + r.bottom) / 2.0f), r.bottom - r.top) << at.y << " " << r;
    EXPECT_LT(std::abs(at.x - (r.left + r.right) / 2.0f), r.right - r.left) << at.x << " " << r;
}

TEST_F(DemoWalkGlTest, TheGardensGateToTheRiverBankAndDoorwayToTheCorridorShowUnderTheirMarkersWithTheirSigns)
{
    ASSERT_NO_FATAL_FAILURE(newGameThrough("3D\\Garden", "3D/Garden.wp"));
    katest::PlayerGestures player(*game);
    // On the left wall, U to the right is -z: the river bank's gate on the
    // left, the corridor's doorway on the right.
    const auto blue = [](int r, int g, int b) { return r < 70 && g > 50 && g < 100 && b > 95 && b < 150; };
    ASSERT_NO_FATAL_FAILURE(expectSignOverWay(player, KaVector3f32(-500.0f, 105.0f, 164.0f), blue, "3D\\RiverBank",
                                              KaVector3f32(-500.0f, 0.0f, 242.0f),
                                              KaVector3f32(-500.0f, 0.0f, 102.0f),
                                              KaVector3f32(-500.0f, -260.0f, 170.0f)));
    const auto dark = [](int r, int g, int b) { return r > 35 && r < 75 && g > 25 && g < 60 && b > 15 && b < 45; };
    ASSERT_NO_FATAL_FAILURE(expectSignOverWay(player, KaVector3f32(-500.0f, 105.0f, -164.0f), dark, "3D\\Corridor",
                                              KaVector3f32(-500.0f, 0.0f, -102.0f),
                                              KaVector3f32(-500.0f, 0.0f, -242.0f),
                                              KaVector3f32(-500.0f, -190.0f, -170.0f)));
}

TEST_F(DemoWalkGlTest, TheKeyTakenGoesIntoTheBagAndStaysTakenThroughEscapeAndContinue)
{
    ASSERT_NO_FATAL_FAILURE(newGame());
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_FALSE(keyGlobal());

    // A click on the key itself: gone from the wall, its global set, one
    // object in the bag with the pick-up chime.
    const KaVector2s32 key = pointOn("key");
    ASSERT_GE(key.x, 0);
    EXPECT_FALSE(showsFrontWall(key));
    size_t before = game->log().size();
    game->pressMouse(key.x, key.y);
    game->releaseMouse(key.x, key.y);
    expectInOrder({"[Hall] hit key\n", "[Hall] took the key\n"}, before);
    EXPECT_TRUE(game->soundStarted("Sounds/SFX/N_prendre.wav"));
    EXPECT_TRUE(keyGlobal());
    EXPECT_EQ(warp().globalWarp.animationStates().count("key"), 0u);
    ASSERT_EQ(warp().inventoryMenu.inventory.bagObjects().size(), 1u);
    EXPECT_EQ(warp().inventoryMenu.inventory.bagObjects()[0]->id, "key");
    // Its marker went with it.
    EXPECT_EQ(warp().globalWarp.markerByName("key"), nullptr);
    game->moveMouse(key.x + 1, key.y);
    EXPECT_NE(warp().globalWarp.pickedObjectName(), "key");
    EXPECT_TRUE(showsFrontWall(key));

    // The bag opens over the game, which stops, and its quit button gives
    // the game back.
    ASSERT_TRUE(game->click("inventoryButton"));
    EXPECT_TRUE(warp().inventoryMenu.isOpened());
    EXPECT_TRUE(game->shows("quitButton"));
    EXPECT_TRUE(game->shows("mainMenuButton"));
    EXPECT_FALSE(warp().inGame);
    before = game->log().size();
    ASSERT_TRUE(game->click("quitButton"));
    expectInOrder({"[Game] bag closed\n"}, before);
    EXPECT_FALSE(warp().inventoryMenu.isOpened());
    EXPECT_FALSE(game->shows("quitButton"));
    EXPECT_TRUE(warp().inGame);
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(showsFrontWall(key));

    // Escape: saved in the hall, out to the main menu.
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    EXPECT_FALSE(warp().inGameGui.loaded);
    EXPECT_TRUE(game->shows("menu"));
    const std::string save = game->saveFile("Profile1/save.xml");
    EXPECT_NE(save.find("\"3D/Hall.wp\""), std::string::npos) << save;

    // Continue: the hall again, without the key.
    before = game->log().size();
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    expectInOrder({"entering 3D/Hall.wp\n", "[Hall] enter, visit 2\n"}, before);
    EXPECT_TRUE(keyGlobal());
    EXPECT_EQ(warp().globalWarp.animationStates().count("key"), 0u);
    EXPECT_EQ(warp().globalWarp.markerByName("key"), nullptr);
    EXPECT_EQ(pointOn("key").x, -1);
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();
}

TEST_F(DemoWalkGlTest, TheHouseKeepsItsAmbienceFromRoomToRoomAndTheGardenHasItsOwnMusic)
{
    ASSERT_NO_FATAL_FAILURE(newGame());
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    GameSound* ambience = gameSound("Sounds/Hall/ambience.ogg");
    ASSERT_NE(ambience, nullptr);
    EXPECT_TRUE(ambience->isLooping());
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_EQ(currentMusic(), "Sounds/Music/warp.ogg");
    ASSERT_EQ(warp().randomSoundLists.count("creaks"), 1u);
    GameWarp::RandomSoundList& creaks = *warp().randomSoundLists["creaks"];
    EXPECT_EQ(creaks.entries.size(), 2u);
    EXPECT_TRUE(playsOn(creaks.music));

    // The library plays the same loop and music: both go on, the loop
    // without a second sound.
    const int channel = Application::instance()->currentMusicChannel();
    clickMarker("3D\\Library");
    ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
    EXPECT_EQ(gameSound("Sounds/Hall/ambience.ogg"), ambience);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_EQ(warp().gameSounds.size(), 1u);
    EXPECT_EQ(Application::instance()->currentMusicChannel(), channel);
    EXPECT_TRUE(playsOn(creaks.music));

    // The garden plays neither: the loop and the creaks stop, its own
    // music takes the other channel while the house's fades out.
    clickMarker("3D\\Hall");
    // The hall turns the view on a return.
    ASSERT_TRUE(game->run(1000000));
    clickMarker("3D\\Garden");
    ASSERT_EQ(warp().currentWarpName(), "3D/Garden.wp");
    EXPECT_EQ(gameSound("Sounds/Hall/ambience.ogg"), nullptr);
    EXPECT_FALSE(creaks.music.isPlaying());
    EXPECT_EQ(currentMusic(), "Sounds/Music/garden.ogg");
    EXPECT_NE(Application::instance()->currentMusicChannel(), channel);
    EXPECT_EQ(Application::instance()->musicChannel(channel).filePath(), "Sounds/Music/warp.ogg");
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();
}

TEST_F(DemoWalkGlTest, ANewGameOpensWithATutorialTextThatAContinuedGameDoesNotShow)
{
    ASSERT_NO_FATAL_FAILURE(newGame());
    EXPECT_TRUE(warp().tutorialPlaying);
    const WarpTutorial::TutorialData& shown = warp().warpTutorial.currentTutorial;
    EXPECT_EQ(shown.id, "tutorial.look+tutorial.markers");
    EXPECT_EQ(shown.text, "Drag with the mouse to look around.<br/>"
                          "Click a marker to use an object or go through a door.");
    EXPECT_TRUE(game->shows("tutorial"));
    KaITextLayout* text = dynamic_cast<KaITextLayout*>(warp().warpTutorial.gui.layout("text"));
    ASSERT_NE(text, nullptr);
    // The break is a line break on the panel.
    EXPECT_STREQ(text->text().c_str(),
                 "Drag with the mouse to look around.Click a marker to use an object or go through a door.");

    // Out and back in: no second greeting.
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    const size_t before = game->log().size();
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_EQ(game->log().find("[WarpTutorial] pushTutorial", before), std::string::npos) << game->log().substr(before);
}

TEST_F(DemoWalkGlTest, TheKeyAndTheClockEarnPointsATrophyAndAConditionThatTheSaveKeeps)
{
    ASSERT_NO_FATAL_FAILURE(newGame());
    const KaVector2s32 key = pointOn("key");
    ASSERT_GE(key.x, 0);
    game->pressMouse(key.x, key.y);
    game->releaseMouse(key.x, key.y);
    EXPECT_EQ(warp().score, 10u);
    EXPECT_TRUE(warp().inventoryMenu.trophiesBrowser.isTrophyWon("I_trophy_001"));

    // The clock's lever, once.
    clickMarker("3D\\Library");
    for (int pull = 0; pull < 2; ++pull) {
        const size_t before = game->log().size();
        KaLayout* clock = facingMarker("clock");
        ASSERT_NE(clock, nullptr);
        ASSERT_TRUE(game->click(clock));
        // The film runs to its end.
        ASSERT_TRUE(game->until(
            [&] { return game->log().find("[Library] the film Movies/Clock.ogv is over\n", before) != std::string::npos; },
            15000000));
        EXPECT_EQ(game->log().find("[Library] the clock is wound", before) != std::string::npos, pull == 0);
        // Its line heard out: the second click reaches the clock.
        ASSERT_TRUE(game->until([] { return !warp().dialog.isLockButtonVisible(); }, 30000000));
    }
    bool wound = false;
    EXPECT_TRUE(warp().scriptContext.getGlobalBool("clockWound", wound) && wound);
    EXPECT_EQ(warp().score, 15u);

    // Out to the menu and back: the score and the condition come back from
    // the save, the trophy from the profile.
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->shows("menu"));
    EXPECT_EQ(Application::trophiesCount(1), 1);
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1100000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
    EXPECT_EQ(warp().score, 15u);
    wound = false;
    EXPECT_TRUE(warp().scriptContext.getGlobalBool("clockWound", wound) && wound);
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();
}

TEST_F(DemoWalkGlTest, TheGardenTreeAsksThenEndsTheDemoThroughAPanAFilmAndTheScorePopUp)
{
    toMainMenu();
    Application& app = *Application::instance();
    VideoPlayer& player = app.videoPlayer();
    ASSERT_TRUE(game->click("newGameButton"));
    ASSERT_TRUE(game->run(1100000));
    clickMarker("3D\\Garden");
    ASSERT_EQ(warp().currentWarpName(), "3D/Garden.wp");

    // A fade to black and back calls the garden's functions in order, and
    // the bag's button takes no click meanwhile.
    app.fadeTransition().fadeToColor(300.0f, KaColor(0, 0, 0, 0), KaColor(0, 0, 0, 255), "OnFadeToBlackFinished");
    ASSERT_TRUE(game->click("inventoryButton"));
    EXPECT_FALSE(warp().inventoryMenu.isOpened());
    ASSERT_TRUE(game->run(400000));
    app.fadeTransition().fadeToColor(300.0f, KaColor(0, 0, 0, 255), KaColor(0, 0, 0, 0), "OnFadeFromBlackFinished");
    ASSERT_TRUE(game->run(400000));
    EXPECT_EQ(stringGlobal("fadeCalls"), "toBlack;fromBlack;");

    // The tree asks first: "not yet" leaves the player in the garden, free,
    // and the next click asks again; "yes" starts a pan under the
    // click-to-skip screen, without its backdrop.
    KaLayout* tree = facingMarker("tree");
    ASSERT_NE(tree, nullptr);
    Question2& question = warp().question;
    size_t before = game->log().size();
    for (const int answer : {1, 0}) {
        ASSERT_TRUE(game->click(tree));
        ASSERT_TRUE(game->until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); },
                                30000000));
        EXPECT_FALSE(player.visible());
        // The question stays readable over its answers, as long as they wait.
        ASSERT_TRUE(game->run(1500000));
        KaILayout* box = warp().dialog.gui.layout("dialog");
        KaITextLayout* line = warp().dialog.gui.textLayout("text");
        ASSERT_TRUE(box && line);
        EXPECT_TRUE(box->visible());
        const KaVector3f32 window = KaMainWindow::instance()->size();
        const katest::ScreenRect screen{0.0f, 0.0f, window.x, window.y};
        const katest::ScreenRect boxRect = katest::screenRect(dynamic_cast<KaLayout*>(box));
        EXPECT_TRUE(screen.contains(boxRect)) << boxRect;
        EXPECT_NE(katest::plainText(line->text().c_str()).find("ends the visit of the house"), std::string::npos)
            << line->text().c_str();
        ASSERT_TRUE(game->click(static_cast<KaLayout*>(question.answers[answer]->answerLayout())));
        if (answer == 1) {
            ASSERT_TRUE(game->until([&] { return warp().inGame && !question.isLockButtonVisible(); }, 5000000));
            EXPECT_FALSE(player.visible());
            EXPECT_EQ(warp().currentWarpName(), "3D/Garden.wp");
        }
    }
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(player.visible());
    EXPECT_FALSE(player.gui.spriteLayout("background")->visible());
    skip();
    expectInOrder({"[Garden] hit tree\n", "[Garden] the tree asks\n", "[Garden] answered answer.garden.stay\n",
                   "[Garden] hit tree\n", "[Garden] answered answer.garden.end\n", "[Garden] the pan is skipped\n"},
                  before);
    EXPECT_EQ(game->log().find("[Garden] the film", before), std::string::npos);

    // The film, its subtitles read from the language folder, the music
    // ducked while it plays.
    EXPECT_EQ(player.currentVideo, "Movies/Garden.ogv");
    EXPECT_FLOAT_EQ(app.musicVolumeFactor(), 0.0f);
    EXPECT_EQ(player.subtitles.lines.size(), 2u);
    EXPECT_EQ(player.synthSubtitles.lines.size(), 2u);
    ASSERT_TRUE(game->run(500000));
    EXPECT_NE(textOf("subtitles").find("The garden goes quiet."), std::string::npos) << textOf("subtitles");
    EXPECT_NE(textOf("synthSubtitles").find("[a voice hums]"), std::string::npos) << textOf("synthSubtitles");
    before = game->log().size();
    skip();
    ASSERT_TRUE(game->run(1500000));
    const std::string log = game->log().substr(before);
    const std::string over = "[Garden] the film Movies/Garden.ogv is over\n";
    ASSERT_NE(log.find(over), std::string::npos) << log;
    EXPECT_EQ(log.find(over, log.find(over) + 1), std::string::npos) << log;
    EXPECT_FLOAT_EQ(app.musicVolumeFactor(), 1.0f);

    // The end of the game: the pop-up over the main menu, then its closing
    // film, then the main menu alone.
    EXPECT_TRUE(game->shows("endGamePopUp"));
    EXPECT_TRUE(game->shows("newGameButton"));
    ASSERT_TRUE(game->click("quit"));
    EXPECT_EQ(player.currentVideo, "Movies/Extro.ogv");
    ASSERT_TRUE(game->run(2500000));
    EXPECT_FALSE(player.visible());
    EXPECT_FALSE(game->shows("endGamePopUp"));
    EXPECT_TRUE(game->shows("newGameButton"));
}

} // namespace
