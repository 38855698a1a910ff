// The demo played from a first start to its end with a player's input
// alone: mouse moves, presses, drags and keys where the markers, buttons and
// objects are drawn (PlayerGestures), never a script function, a callback or
// a member set. A new profile plays casually (every marker shows, a puzzle
// may be skipped); the hall's lamp, battery and key are taken, the lamp lit
// in the bag, every page of the menu bar opened, the keeper heard out, every
// puzzle solved by its clues (the safe's dials dragged to the letters of
// the gallery's note, the crypt's wheel door turned to its plaque's marks
// with the stones of the cellar, the crypt and the plaque set in it, the
// landing door's lock picked in the order of the landing's note, the
// listening table's voice cleared by the setting its help texts give, the
// lift's fuses dragged into their sockets and its levers set to the note's
// code, the river's ferry paddled along its map's channels to the far bank,
// the boathouse's gear train joined and cranked until the boat lies down
// turned to the water gate, the booth's shadow theatre played broken,
// repaired with the shelf's pivot and played to its final rope, the fuse
// room's circuit turned and tiled) and the compass skipped through the skip
// question, the tree ends the demo when asked to, and a continued game
// comes back facing the same way with its bag and its score; the aunt is
// then called on the hall's side-room telephone, and the player goes down
// to the cellar and through its low door to the strong room, whose vault opens on its
// clock of tiles set with the medal in its socket, and whose bas-relief's
// wheels are set whole; back through the crypt's wheel door to the chapel
// and its storeroom, whose right crate opens on the cross its lamps show
// and whose slab floor opens its left grid on the walk chalked on the
// wall, and back to the cellar; through the crypt's wheel door, turned to
// its middle way, to the belvedere and the workshop beside it, whose
// painted arm is painted and cut round; then through the door turned to its
// right way to the cistern and the pump room below it, whose pistons are
// poured to their marks and whose pedestal table's rings are set; back up
// in the library, the archive's terminal has its lists dragged to the
// record its ledger names, and the record's line heard out opens the
// records room; back in the reading room, its keypad is looked at and the
// projection room's slide viewer is flipped the right way round, its red
// point's lines heard and left solved; back through the hall's low
// right-hand door, the dark room's geiger counter, switched on without a
// battery, says so and is put away, and with the crate's spare battery,
// turned to x1 and held on the right wall, finds the passage; from the
// records room, down through the library's trapdoor to the cellar and its
// small door to the oratory, whose pentacle has air and fire slid along its
// lines to the points its labels name and the niche's candle set on its top
// point, and whose spirit's line heard out opens the sanctum, and back up to
// the records room; the prologue's attic leads on to the
// laboratory, whose blood analysis board runs its drops to their tubes
// through the two valves its angles call for and opens the cold room. Each step checks
// what the player sees (a layout shown, a text, the score's digits, the
// pointer) or what the game keeps (the save, the trophies); each puzzle's
// screen, once up, is looked at whole: every text on it reads and every
// control on it takes its clicks.
//
// On the way, a page of the bar has no "Close" that would leave the bar
// empty, the Documents page closes by its own button back to the bar, and
// a game left in the hall and continued there keeps its facing.
//
// The route is played in four chapters, a case each, so that they run side
// by side: each after the first goes on, through "Continue", from the saves
// the one before it ends with, kept under data/Playthrough/. Run with
// KA_PLAYTHROUGH_SAVES=<folder>, each chapter copies the saves it ends with
// there, to bring those of the next one up to date after a change to the
// demo.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "GameHarness.h"
#include "KaTestSupport.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenReadable.h"
#include "app/Application.h"
#include "inventory/FirstAidKitObject.h"
#include "inventory/FirstAidKitSlot.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "script/GameScriptApi.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaScrollingLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaMarker3.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCadenas.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTurner.h"

namespace {

using katest::GameHarness;
using katest::PlayerGestures;

class DemoPlaythroughGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
        game.reset(new GameHarness(KA_DEMO_DIR, katest::freshDir(katest::testName())));
        player.reset(new PlayerGestures(*game));
    }

    void TearDown() override
    {
        player.reset();
        game.reset();
    }

    static Application& app() { return *Application::instance(); }
    static GameWarp& warp() { return app().gameWarp(); }
    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static Inventory& bag() { return bar().inventory; }

    // ------------------------------------------------------------ seeing
    std::string textOf(const std::string& name)
    {
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(game->layout(name));
        return text ? katest::plainText(text->text().c_str()) : "(none)";
    }
    // The same in one screen's GUI (several share names such as "text").
    static std::string textOf(KaLuaGUI& gui, const char* name)
    {
        KaITextLayout* text = gui.loaded ? gui.textLayout(name) : nullptr;
        return text ? katest::plainText(text->text().c_str()) : "(none)";
    }
    // The score as the menu bar's three digits show it.
    int shownScore()
    {
        int score = 0;
        for (const char* name : {"scoreCentaine", "scoreDizaine", "scoreUnite"}) {
            KaSpriteLayout* digit = dynamic_cast<KaSpriteLayout*>(game->layout(name));
            const std::string path = digit && digit->surface ? digit->surface->path().c_str() : "";
            // ".../i_chiffre0010.png": the picture of digit 10 is the 0.
            const size_t dot = path.rfind('.');
            const int number = dot == std::string::npos || dot < 4 ? -1 : std::atoi(path.substr(dot - 4, 4).c_str());
            score = score * 10 + number % 10;
        }
        return score;
    }
    // The ids of the bag's objects, in the order of its slots.
    static std::string bagContents()
    {
        std::string ids;
        const KaArray<InventoryObject*> objects = bag().bagObjects();
        for (unsigned int i = 0; i < objects.size(); ++i)
            ids += (ids.empty() ? "" : " ") + std::string(objects[i]->effectiveId().c_str());
        return ids;
    }
    // The texts appear in the log in this order from 'from' on.
    void expectLogged(std::initializer_list<std::string> texts, size_t from)
    {
        EXPECT_TRUE(game->loggedInOrder(texts, from));
    }
    size_t logSize() { return game->log().size(); }
    // ------------------------------------------------------------ waiting
    // While the player only waits and watches, loop turns of a twentieth
    // of a second do.
    static const int64_t kWatch = 50000;
    bool until(const std::function<bool()>& condition, int64_t limit = 15000000)
    {
        return game->until(condition, limit, kWatch);
    }
    // Loop turns until the log holds the text after 'from'.
    bool untilLogged(const std::string& text, size_t from, int64_t limit = 15000000)
    {
        return until([&] { return game->log().find(text, from) != std::string::npos; }, limit);
    }
    bool wait(int64_t duration) { return game->run(duration, kWatch); }
    // A line said in the room, its box come up and heard out: the room
    // takes clicks again.
    bool lineHeard()
    {
        return until([&] { return warp().dialog.isLockButtonVisible(); }) &&
               until([&] { return !warp().dialog.isLockButtonVisible(); }, 30000000);
    }
    // The warp entered, its fade and any scripted look over; with inGame,
    // the view free to play (no puzzle laid over it).
    bool arrivedIn(const char* warpName, bool inGame = true)
    {
        return until([&] {
            return warp().currentWarpName() == warpName && warp().fadeColorAnim.timer.stopped &&
                   app().fadeTransition().colorAnimation.timer.stopped && (warp().inGame || !inGame) &&
                   warp().lookAtYawAnimation.timer.stopped;
        });
    }
    // The puzzle's screen up, once the condition holds (at once for a limit
    // of kAtOnce), and drawn as it stands: there every text reads and every
    // control takes its clicks (katest::readsAndClicks).
    static const int64_t kAtOnce = 0;
    template <class P>
    bool puzzleUp(const std::function<bool()>& up, int64_t limit = 15000000)
    {
        if (!(limit == kAtOnce ? up() : until(up, limit)) || !game->step())
            return false;
        EXPECT_TRUE(
            katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); }, &warp().puzzle<P>()));
        return true;
    }
    // The marker clicked, then the next warp entered.
    void walkTo(const char* marker, const char* warpName, bool inGame = true)
    {
        ASSERT_NO_FATAL_FAILURE(katest::expectArrow(marker));
        ASSERT_TRUE(player->clickMarker(marker)) << marker;
        ASSERT_TRUE(arrivedIn(warpName, inGame)) << warpName << " from " << warp().currentWarpName().c_str();
        // Whatever the view was next door, the room opens level, facing its
        // front wall (its name and its main thing).
        EXPECT_EQ(warp().pitch, 0.0f) << warpName;
        EXPECT_NEAR(warp().yaw, 0.0f, 0.01f) << warpName;
    }

    // ---------------------------------------------------------- gestures
    // The skip button slid in by a click on the film's screen, then clicked.
    void skipFilm()
    {
        VideoPlayer& video = app().videoPlayer();
        ASSERT_TRUE(player->click(static_cast<KaLayout*>(video.gui.buttonLayout("videoBackgroundButton"))));
        ASSERT_TRUE(game->run(500000));
        ASSERT_TRUE(player->click(static_cast<KaLayout*>(video.gui.buttonLayout("skipVideoButton"))));
    }

    // The wheel door's rings, outer to inner, each pressed at its top and
    // dragged round clockwise by that many twelfths of a turn in steps of
    // ten degrees.
    void turnDoorRings(const int (&twelfths)[3])
    {
        KaLayout* outer = game->layout("wheel0");
        ASSERT_NE(outer, nullptr);
        const KaVector2s32 centre = game->centre(outer);
        for (int ring = 0; ring < 3; ++ring) {
            KaLayout* own = game->layout("wheel" + std::to_string(ring));
            KaLayout* inner =
                game->layout(ring < 2 ? "wheel" + std::to_string(ring + 1) : std::string("wheel3"));
            ASSERT_TRUE(own && inner);
            const double radius = (own->size().x + inner->size().x) / 4.0;
            const auto at = [&](double degrees) {
                const double a = degrees * 3.14159265358979 / 180.0;
                return KaVector2s32(int(std::lround(centre.x + radius * std::cos(a))),
                                    int(std::lround(centre.y + radius * std::sin(a))));
            };
            KaVector2s32 p = at(-90.0);
            game->pressMouse(p.x, p.y);
            for (int step = 1; step <= twelfths[ring] * 3; ++step) {
                p = at(-90.0 + step * 10.0);
                game->moveMouse(p.x, p.y);
            }
            game->releaseMouse(p.x, p.y);
        }
    }

    // Through the bag: the object of that id taken in hand, the bag closed.
    void takeInHand(const char* id)
    {
        ASSERT_TRUE(player->click("inventoryButton"));
        ASSERT_TRUE(bar().isOpened());
        if (!game->shows("inventory")) {
            ASSERT_TRUE(player->click(bar().gui.buttonLayout("inventoryButton")));
        }
        ASSERT_TRUE(player->click(slotHolding(id))) << id;
        EXPECT_EQ(std::string(bag().selectedObject().c_str()), id);
        ASSERT_TRUE(player->click("quitButton"));
        ASSERT_FALSE(bar().isOpened());
    }

    // A wheel or pin pressed until its sprite shows the picture; false
    // after a whole turn without it.
    bool turnUntil(const std::string& button, const std::string& sprite, const std::string& picture)
    {
        for (int press = 0; press <= 10; ++press) {
            if (pictureOf(sprite) == picture)
                return true;
            if (!player->click(button))
                return false;
        }
        return false;
    }

    // ------------------------------------------------------------ finding
    // A point of the painting at its picture's pixels (256 x 192).
    KaVector2s32 onPainting(float x, float y)
    {
        KaLayout* side = dynamic_cast<KaLayout*>(warp().puzzle<PuzzleTurner>().gui.layout(
            warp().puzzle<PuzzleTurner>().frontShown ? "Front" : "Back"));
        return side ? player->pointIn(side, x / 256.0f, y / 192.0f) : KaVector2s32(-1, -1);
    }

    // The inner layout lies whole within the outer one on the window.
    bool within(KaLayout* inner, KaLayout* outer)
    {
        const KaVector2s32 a0 = player->pointIn(inner, 0.0f, 0.0f), a1 = player->pointIn(inner, 1.0f, 1.0f);
        const KaVector2s32 b0 = player->pointIn(outer, 0.0f, 0.0f), b1 = player->pointIn(outer, 1.0f, 1.0f);
        return a0.x >= b0.x - 1 && a0.y >= b0.y - 1 && a1.x <= b1.x + 1 && a1.y <= b1.y + 1;
    }

    // The bag's slot that holds an object of that id; null when none does.
    static KaLayout* slotHolding(const char* id)
    {
        KaArray<InventorySlot*> slots = bag().pageSlots();
        if (bag().stackSlot)
            slots.pushBack(bag().stackSlot);
        for (unsigned int i = 0; i < slots.size(); ++i)
            for (unsigned int j = 0; j < slots[i]->objects.size(); ++j)
                if (slots[i]->objects[j]->effectiveId() == id)
                    return slots[i]->layout;
        return nullptr;
    }
    // The picture a sprite shows; empty without one.
    std::string pictureOf(const std::string& sprite)
    {
        KaSpriteLayout* layout = dynamic_cast<KaSpriteLayout*>(game->layout(sprite));
        return layout && layout->surface ? layout->surface->path().c_str() : "";
    }

    // ----------------------------------------------------------- chapters
    // A chapter after the first goes on from the saves the one before it
    // ended with (data/Playthrough/<saves>/: the active profile's choice and
    // profile 1's folder): the program started, "Continue" clicked, the warp
    // entered.
    void continueChapter(const char* saves, const char* warpName)
    {
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        const std::filesystem::path from = std::filesystem::path(data) / "Playthrough" / saves;
        ASSERT_TRUE(std::filesystem::is_directory(from)) << from;
        std::filesystem::create_directories(game->saveFolder());
        std::filesystem::copy(from, game->saveFolder(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(game->startAtMainMenu());
        ASSERT_TRUE(until([&] { return game->shows("continueGameButton") && !game->shows("menuTransition"); }));
        ASSERT_TRUE(player->click("continueGameButton"));
        ASSERT_TRUE(arrivedIn(warpName));
    }
    // The saves a chapter ends with, copied for the next one to
    // $KA_PLAYTHROUGH_SAVES/<saves>/ when that is set: how data/Playthrough
    // is brought up to date after a change to the demo, a chapter at a time.
    void keepSavesFor(const char* saves)
    {
        const char* to = std::getenv("KA_PLAYTHROUGH_SAVES");
        if (!to)
            return;
        const std::filesystem::path kept = std::filesystem::path(to) / saves;
        std::filesystem::remove_all(kept);
        std::filesystem::create_directories(kept);
        std::filesystem::copy(game->saveFolder() + "/options.xml", kept / "options.xml");
        std::filesystem::copy(game->saveFolder() + "/Profile1", kept / "Profile1",
                              std::filesystem::copy_options::recursive);
    }
    // Every function the game called was there to answer it. A box that
    // only made room after a question ended no line.
    void expectEveryCallAnswered()
    {
        const std::string log = game->log();
        const std::string lacking = "[KaLuaThread::Execute] La fonction : \"";
        std::string missed;
        for (size_t at = log.find(lacking); at != std::string::npos; at = log.find(lacking, at + 1)) {
            const size_t start = at + lacking.size();
            missed += log.substr(start, log.find('"', start) - start) + "\n";
        }
        EXPECT_EQ(missed, "");
        EXPECT_EQ(log.find(" line  over"), std::string::npos);
    }

    // ------------------------------------------------------------- steps
    void firstStart();
    void newGame();
    void hallObjects();
    void lightTheLamp();
    void carryAndPutDown();
    void padlock();
    void keeper();
    void clock();
    void column();
    void cellarDoor();
    void menuBarPages();
    void trophiesPage();
    void cellar();
    void wheelDoor();
    void manifest();
    void listeningTable();
    void examine(const char* what, float x, float y);
    void corridor();
    void freightLift();
    void painting();
    void safe();
    void landingLock();
    void ferry();
    void gearTrain();
    void compassSkipped();
    void photo();
    void telephone();
    void fuseRoom();
    void shadowTheatre();
    void ending();
    void continuedInTheHall();
    void continued();
    void strongRoom();
    void storeroom();
    void paintedArm();
    void pumpRoom();
    void archive();
    void slideViewer();
    void geigerCounter();
    void pentacle();
    void bloodAnalysis();

    std::unique_ptr<GameHarness> game;
    std::unique_ptr<PlayerGestures> player;
    // The game as it ended: the facing its save recorded, its score and
    // its bag.
    float leftYaw = 0.0f;
    float leftPitch = 0.0f;
    int leftScore = 0;
    std::string leftBag;
};

// The program's first start: the splash screens, the profile page, a
// profile chosen and, new, answered casual; the main menu.
void DemoPlaythroughGlTest::firstStart()
{
    ASSERT_EQ(game->start(), 0);
    ASSERT_TRUE(game->until([&] { return game->shows("profileMenu") && !game->shows("menuTransition"); }, 10000000,
                            100000));
    ASSERT_TRUE(game->run(1000000, 100000));
    ASSERT_TRUE(player->click("profile1Button"));
    ASSERT_TRUE(player->click("selectionButton"));
    ASSERT_TRUE(game->until([&] { return game->shows("questionDifficulty"); }, 5000000, 100000));
    ASSERT_TRUE(game->run(1000000, 100000));
    ASSERT_TRUE(player->click("casualDifficultyButton"));
    ASSERT_TRUE(game->until([&] { return game->shows("newGameButton") && !game->shows("menuTransition"); }));
    ASSERT_TRUE(game->run(1000000, 100000));
    EXPECT_EQ(textOf("versionNumber"), "Demo 0.1");
    EXPECT_FALSE(game->shows("continueGameButton") &&
                 dynamic_cast<KaButtonLayout*>(game->layout("continueGameButton"))->isEnabled());
}

// "New game": the hall, with the greeting on the tutorial panel.
void DemoPlaythroughGlTest::newGame()
{
    ASSERT_TRUE(player->click("newGameButton"));
    ASSERT_TRUE(arrivedIn("3D/Hall.wp"));
    ASSERT_TRUE(game->shows("tutorial"));
    EXPECT_EQ(textOf(warp().warpTutorial.gui, "text"),
              "Drag with the mouse to look around.Click a marker to use an object or go through a door.");
}

// The hall's lamp, battery and key taken where they are drawn; over the
// lamp the pointer shows that a click takes it. The key's points and trophy.
void DemoPlaythroughGlTest::hallObjects()
{
    const size_t before = logSize();
    const KaVector2s32 lamp = player->pointOnObject("lamp");
    ASSERT_GE(lamp.x, 0);
    EXPECT_NE(player->cursor(), "2D/arrow6.png");
    ASSERT_TRUE(player->clickAt(lamp));
    ASSERT_TRUE(player->clickObject("battery"));
    ASSERT_TRUE(player->clickObject("key"));
    expectLogged({"[Hall] took the lamp\n", "[Hall] took the battery\n", "[Hall] took the key\n"}, before);
    KaVector3f32 gone;
    for (const char* name : {"lamp", "battery", "key"})
        EXPECT_FALSE(player->objectPoint(name, gone)) << name;
    EXPECT_EQ(bagContents(), "lamp battery key");
    EXPECT_TRUE(bar().trophiesBrowser.isTrophyWon("I_trophy_001"));
    EXPECT_EQ(warp().score, 10u);
}

// The bag opened with its key: its lesson makes Sort sparkle, Sort ends
// it; sorted, the lamp dropped on the battery lights it (points and a
// trophy, the battery used up).
void DemoPlaythroughGlTest::lightTheLamp()
{
    player->typeKey(SDLK_i);
    ASSERT_TRUE(bar().isOpened());
    ASSERT_TRUE(game->shows("inventory"));
    // The key's marker, under the pointer when it was taken, stays in the
    // panorama.
    EXPECT_EQ(player->cursor(), "2D/arrow6.png");
    EXPECT_EQ(slotHolding("lamp"), bag().stackSlot->layout);
    // The bar's tabs answer during the lesson too.
    EXPECT_TRUE(dynamic_cast<KaButtonLayout*>(game->layout("trophiesButton"))->isEnabled());
    ASSERT_TRUE(player->click("auto"));
    EXPECT_EQ(warp().currentTutorialId, "");
    KaLayout* lamp = slotHolding("lamp");
    KaLayout* battery = slotHolding("battery");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(battery, nullptr);
    EXPECT_NE(lamp, bag().stackSlot->layout);
    const size_t before = logSize();
    ASSERT_TRUE(player->drag(lamp, battery));
    ASSERT_TRUE(untilLogged("[Inventory] combination LightTheLamp\n", before));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(bagContents(), "litLamp key");
    EXPECT_NE(slotHolding("litLamp"), nullptr);
    EXPECT_EQ(shownScore(), 15);
    EXPECT_TRUE(bar().trophiesBrowser.isTrophyWon("I_trophy_002"));
}

// The lit lamp taken in hand and the bag closed: its picture shows beside
// the bag's button, out of the view's way; the first drag turns the view;
// the next click on a thing of the hall (the chest) puts it back.
void DemoPlaythroughGlTest::carryAndPutDown()
{
    ASSERT_TRUE(player->click(slotHolding("litLamp")));
    EXPECT_EQ(std::string(bag().selectedObject().c_str()), "litLamp");
    ASSERT_TRUE(player->click("quitButton"));
    ASSERT_FALSE(bar().isOpened());
    KaSpriteLayout* carried = warp().inGameGui.spriteLayout("currentObjectSprite");
    ASSERT_NE(carried, nullptr);
    ASSERT_TRUE(carried->surface && carried->surface->isLoaded());
    EXPECT_EQ(std::string(carried->surface->path().c_str()), "Inventory/Objects/litLamp.png");
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const KaVector2s32 at = game->centre(carried);
    EXPECT_GT(at.x, int(window.x * 0.7f));
    EXPECT_GT(at.y, int(window.y * 0.75f));
    const KaVector2s32 bagButton = game->centre("inventoryButton");
    EXPECT_LT(at.x, bagButton.x);
    const float yaw = warp().yaw;
    player->drag(KaVector2s32(int(window.x * 0.6f), int(window.y * 0.3f)),
                 KaVector2s32(int(window.x * 0.4f), int(window.y * 0.3f)));
    EXPECT_GT(std::fabs(warp().yaw - yaw), 30.0f);
    const size_t before = logSize();
    ASSERT_TRUE(player->clickObject("chest"));
    expectLogged({"[Hall] hit chest\n"}, before);
    EXPECT_TRUE(bag().selectedObject().isEmpty());
    EXPECT_FALSE(carried->surface->isLoaded());
}

// The chest's padlock opened with the combination on the note beside it,
// 1 9 3 0: a spare key in the chest.
void DemoPlaythroughGlTest::padlock()
{
    ASSERT_TRUE(puzzleUp<PuzzleCadenas>([&] { return game->shows("molette0"); }, kAtOnce));
    const char* digits[4] = {"0001", "0009", "0003", "0010"};
    const size_t before = logSize();
    for (int wheel = 0; wheel < 4; ++wheel) {
        const std::string name = "molette" + std::to_string(wheel);
        ASSERT_TRUE(turnUntil(name, name + "Sprite", std::string("Puzzles/PuzzleCadenas/Wheel/digit") + digits[wheel] +
                                                          ".png"))
            << name << " shows " << pictureOf(name + "Sprite");
    }
    ASSERT_TRUE(untilLogged("[Hall] a spare key, keys held 2\n", before));
    ASSERT_TRUE(until([&] { return !game->shows("molette0") && warp().inGame; }));
    EXPECT_EQ(bag().objectCount("key"), 2);
}

// The library's keeper: three voiced lines, a question with two answers;
// the first answer's reply, then the letter she hands over, whose second
// image's button keeps notes in the diary and completes the objective the
// library gave on arrival; a double click closes the letter.
void DemoPlaythroughGlTest::keeper()
{
    EXPECT_EQ(warp().inventoryMenu.objectivesBrowser.root.collectLines(0).size(), 1u);
    const size_t before = logSize();
    ASSERT_TRUE(player->clickObject("keeper"));
    Question2& question = warp().question;
    ASSERT_TRUE(until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); }, 30000000));
    expectLogged({"[Library] the keeper talks\n", "[Library] line dialog.keeper.3 over\n"}, before);
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(question.answers[0]->answerLayout())));
    DocumentsViewer& viewer = warp().documentsViewer;
    ASSERT_TRUE(until([&] { return viewer.hasDocument() && viewer.worldVisible(); }, 30000000));
    expectLogged({"[Library] answered answer.keeper.book\n", "[Library] line dialog.keeper.book over\n"}, before);
    EXPECT_EQ(std::string(viewer.name.c_str()), "letter");
    // A click turns to the second image; its button keeps the notes.
    const KaVector3f32 window = KaMainWindow::instance()->size();
    ASSERT_TRUE(player->clickAt(KaVector2s32(int(window.x * 0.1f), int(window.y * 0.1f))));
    ASSERT_TRUE(until([&] { return viewer.level == 1; }));
    ASSERT_TRUE(game->run(300000));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(viewer.documentGui.buttonLayout("button0"))));
    expectLogged({"[Game] letter_zoomed_1 button0\n"}, before);
    const KaArray<ObjectifData> lines = warp().inventoryMenu.objectivesBrowser.root.collectLines(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].visible);
    ASSERT_TRUE(player->doubleClickAt(KaVector2s32(int(window.x * 0.1f), int(window.y * 0.1f))));
    ASSERT_TRUE(until([&] { return !viewer.hasDocument() && warp().inGame; }));
}

// The clock's film, with its subtitles; the first time, its lever is wound
// (points).
void DemoPlaythroughGlTest::clock()
{
    const size_t before = logSize();
    ASSERT_TRUE(player->clickObject("clock"));
    VideoPlayer& video = app().videoPlayer();
    EXPECT_TRUE(video.isPlaying());
    ASSERT_TRUE(untilLogged("[Library] the film Movies/Clock.ogv is over\n", before));
    expectLogged({"[Library] the clock is wound\n"}, before);
    ASSERT_TRUE(until([&] { return warp().inGame; }));
    ASSERT_TRUE(lineHeard());
    EXPECT_EQ(warp().score, 30u);
}

// The column's eight pins turned to the marks chalked on the wall beside
// it, from the top: 1 3 0 2 2 0 3 1.
void DemoPlaythroughGlTest::column()
{
    ASSERT_TRUE(player->clickObject("column"));
    ASSERT_TRUE(puzzleUp<PuzzleColonne>([&] { return game->shows("pin0"); }, kAtOnce));
    const int marks[8] = {1, 3, 0, 2, 2, 0, 3, 1};
    const size_t before = logSize();
    for (int pin = 0; pin < 8; ++pin) {
        const std::string name = "pin" + std::to_string(pin);
        const std::string picture = "Puzzles/PuzzleColonne/Pin/pin000" + std::to_string(marks[pin] + 1) + ".png";
        ASSERT_TRUE(turnUntil(name, name + "Sprite", picture)) << name << " shows " << pictureOf(name + "Sprite");
    }
    ASSERT_TRUE(untilLogged("[Library] the column opens, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !game->shows("pin0") && warp().inGame; }));
    ASSERT_TRUE(lineHeard());
}

// The door before the cellar stairs opens to the hall's key in hand (the
// key stays in its lock, the spare one in the bag); the stairs in the dark:
// a fall, and a bandage at the bottom.
void DemoPlaythroughGlTest::cellarDoor()
{
    size_t before = logSize();
    ASSERT_TRUE(player->clickObject("door"));
    expectLogged({"[Library] the door is locked\n"}, before);
    ASSERT_TRUE(until([&] { return !game->shows("dialog"); }, 20000000));
    ASSERT_NO_FATAL_FAILURE(takeInHand("key"));
    before = logSize();
    ASSERT_TRUE(player->clickObject("door"));
    expectLogged({"[Library] the door opens, keys left 1\n"}, before);
    EXPECT_TRUE(bag().selectedObject().isEmpty());
    before = logSize();
    ASSERT_TRUE(player->clickObject("stairs"));
    expectLogged({"[Library] a fall on the cellar stairs\n"}, before);
    EXPECT_EQ(bar().firstAidKit.objectCount("bandage"), 1);
    ASSERT_TRUE(until([&] { return !game->shows("dialog"); }, 20000000));
}

// The trophies page: the two trophies won show their pictures of success,
// the list holds still until the player moves it, its first row whole at
// the top; the down arrow held takes it to its end, the second row whole.
void DemoPlaythroughGlTest::trophiesPage()
{
    KaScrollingLayout* list = dynamic_cast<KaScrollingLayout*>(game->layout("scrollLayoutTrophies"));
    KaLayout* clip = game->layout("trophiesClip");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(clip, nullptr);
    const float top = list->scrollPosition().y;
    EXPECT_EQ(top, 0.0f);
    const char* pictures[5] = {"trophy_key_success", "trophy_lamp_success", "trophy_talk", "trophy_secret",
                               "trophy_end"};
    for (int i = 0; i < 5; ++i) {
        KaLayout* slot = game->layout("trophy" + std::to_string(i));
        KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(katest::layoutUnder(slot, "sprite"));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(std::string(sprite->surface->path().c_str()),
                  std::string("TrophiesBrowser/Trophies/") + pictures[i] + ".png");
    }
    ASSERT_TRUE(wait(4000000));
    EXPECT_EQ(list->scrollPosition().y, top);
    for (const char* slot : {"trophy0", "trophy1", "trophy2"})
        EXPECT_TRUE(within(game->layout(slot), clip)) << slot;
    ASSERT_TRUE(player->hold(static_cast<KaLayout*>(bar().trophiesBrowser.gui.buttonLayout("flecheDown")), 2000000));
    EXPECT_EQ(list->scrollPosition().y, 1.0f);
    for (const char* slot : {"trophy3", "trophy4"})
        EXPECT_TRUE(within(game->layout(slot), clip)) << slot;
    ASSERT_TRUE(wait(4000000));
    EXPECT_EQ(list->scrollPosition().y, 1.0f);
}

// Every page of the menu bar, each by its tab: the first-aid kit with the
// bandage, the dosage page, the trophies, the diary with the keeper's notes,
// the dialogs, the documents with the letter, the objectives; the bag again,
// then back to the game.
void DemoPlaythroughGlTest::menuBarPages()
{
    ASSERT_TRUE(player->click("inventoryButton"));
    ASSERT_TRUE(bar().isOpened());
    EXPECT_EQ(shownScore(), 40);
    struct Tab
    {
        const char* button;
        const char* page;
    };
    const Tab tabs[] = {{"firstAidKitButton", "firstAidKit"},   {"posologyButton", "Posology"},
                        {"trophiesButton", "TrophiesBrowser"},  {"diaryButton", "diary"},
                        {"dialogsButton", "DialogsBrowser"},    {"documentsButton", "documentBrowser"},
                        {"objectivesButton", "ObjectivesBrowser"}, {"inventoryButton", "inventory"}};
    for (const Tab& tab : tabs) {
        ASSERT_TRUE(player->click(bar().gui.buttonLayout(tab.button))) << tab.button;
        ASSERT_TRUE(game->shows(tab.page)) << tab.page;
        if (std::string(tab.page) == "TrophiesBrowser") {
            ASSERT_NO_FATAL_FAILURE(trophiesPage());
        }
    }
    EXPECT_EQ(bar().diary.pages.size(), 3u);
    EXPECT_EQ(bar().documentsBrowser.documents().size(), 1u);
    // The bag's page has no "Close" of its own that would leave the bar
    // empty; the Documents page closes by its button, back to the bar's
    // last page of its own.
    for (const char* name : {"exit", "quit", "quitButton"}) {
        KaButtonLayout* close = bag().gui.buttonLayout(name);
        EXPECT_FALSE(close && close->worldVisible()) << name;
    }
    ASSERT_TRUE(player->click(bar().gui.buttonLayout("documentsButton")));
    ASSERT_TRUE(game->shows("documentBrowser"));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().documentsBrowser.gui.buttonLayout("quitButton"))));
    ASSERT_TRUE(until([&] { return !game->shows("documentBrowser"); }));
    EXPECT_TRUE(bar().isOpened());
    EXPECT_TRUE(game->shows("inventory"));
    ASSERT_TRUE(player->click("quitButton"));
    ASSERT_FALSE(bar().isOpened());
    ASSERT_TRUE(until([&] { return warp().inGame; }));
}

// Down the trapdoor into the cellar: the crate bursts, glints run round the
// lantern, the barrel's smell makes the heroine sick and the kit's aspirin
// and water, mixed in its zone and tested, cure her; the bottle's wobble,
// swing and red fade pass; up the ladder.
void DemoPlaythroughGlTest::cellar()
{
    size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("trapdoor"));
    ASSERT_TRUE(player->clickObject("trapdoor"));
    ASSERT_TRUE(untilLogged("[Cellar] the cellar shows\n", before));
    ASSERT_TRUE(arrivedIn("3D/Cellar.wp"));
    // Each thing says its line, heard out before the next click.
    ASSERT_TRUE(player->clickObject("crate"));
    ASSERT_TRUE(lineHeard());
    ASSERT_TRUE(player->clickObject("lantern"));
    ASSERT_TRUE(lineHeard());
    ASSERT_TRUE(player->clickObject("barrel"));
    ASSERT_TRUE(lineHeard());
    expectLogged({"[Cellar] the crate bursts\n", "[Cellar] glints run round the lantern\n",
                  "[Cellar] the barrel smells: the heroine feels sick\n"},
                 before);
    FirstAidKit& kit = bar().firstAidKit;
    EXPECT_TRUE(kit.malaise);
    ASSERT_TRUE(player->click("inventoryButton"));
    ASSERT_TRUE(player->click(bar().gui.buttonLayout("firstAidKitButton")));
    ASSERT_TRUE(game->shows("firstAidKit"));
    EXPECT_EQ(kit.objectCount("aspirin"), 1);
    EXPECT_EQ(kit.objectCount("water"), 1);
    ASSERT_TRUE(player->drag(kit.stackSlot->layout, kit.gui.buttonLayout("combinationZone")));
    ASSERT_TRUE(player->drag(kit.stackSlot->layout, kit.combinationSlots[1]->layout));
    before = logSize();
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(kit.gui.buttonLayout("combinationTestFinished"))));
    expectLogged({"[FirstAidKit] mixture aspirin + water\n", "[FirstAidKit] the sickness is cured\n"}, before);
    EXPECT_FALSE(kit.malaise);
    ASSERT_TRUE(player->click("quitButton"));
    ASSERT_TRUE(until([&] { return warp().inGame; }));
    before = logSize();
    ASSERT_TRUE(player->clickObject("bottle"));
    ASSERT_TRUE(untilLogged("[Cellar] the head clears\n", before, 40000000));
    ASSERT_NO_FATAL_FAILURE(wheelDoor());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
}

// The cellar's stone taken, down the arch to the crypt: its stone taken,
// the plaque read (its stone drops into the door), the door opened; the two
// stones taken in hand one by one and pressed into the free sockets, the
// rings dragged round to the plaque's marks (3, 6 and 9 twelfths of a turn
// clockwise, outer to inner) light the left arrow, and "quit" goes through
// the left way to the chapel; back through the crypt to the cellar.
void DemoPlaythroughGlTest::wheelDoor()
{
    ASSERT_TRUE(player->clickObject("cellarStone"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_TRUE(player->clickObject("cryptStone"));
    size_t before = logSize();
    ASSERT_TRUE(player->clickObject("plaque"));
    expectLogged({"[Crypt] the plaque reads: left door, 3 6 9\n", "[Crypt] the plaque's stone drops into the door\n"},
                 before);
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(puzzleUp<PuzzlePorte>([&] { return game->shows("wheel0"); }, kAtOnce));
    EXPECT_TRUE(game->shows("stone0Sprite"));
    for (const char* socket : {"stone1", "stone2"}) {
        ASSERT_NO_FATAL_FAILURE(takeInHand("stone"));
        ASSERT_TRUE(player->click(socket));
        EXPECT_TRUE(game->shows(std::string(socket) + "Sprite")) << socket;
    }
    EXPECT_EQ(slotHolding("stone"), nullptr);
    ASSERT_NO_FATAL_FAILURE(turnDoorRings({3, 6, 9}));
    EXPECT_TRUE(game->shows("arrowLeftOn"));
    EXPECT_FALSE(game->shows("arrowLeftOff"));
    before = logSize();
    ASSERT_TRUE(player->click("quit"));
    ASSERT_TRUE(arrivedIn("3D/Chapel.wp"));
    expectLogged({"[Crypt] through the left door\n", "[Chapel] enter, visit 1\n"}, before);
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
}

// With the magnifier in hand, the lens shows the sheet half its frame's
// height above the pointer: the pointer goes that far below the spot, on
// the sheet, and clicks.
void DemoPlaythroughGlTest::examine(const char* what, float x, float y)
{
    KaLayout* sheet = game->layout("Front");
    KaLayout* lens = game->layout("loupeFront");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(lens, nullptr);
    KaVector2s32 at = player->pointIn(sheet, x, y);
    at.y += int(lens->size().y / 2.0f);
    const KaVector2s32 bottom = player->pointIn(sheet, x, 1.0f);
    ASSERT_LT(at.y, bottom.y) << what << ": the lens does not reach it with the pointer on the sheet";
    ASSERT_TRUE(player->clickAt(at)) << what;
}

// The reading room's manifest: the scalpel cuts the slide's four tapes and
// takes the slide off; the magnifier finds the five characters (the 5 under
// the slide) and the boat's name; the closing line wins.
void DemoPlaythroughGlTest::manifest()
{
    ASSERT_TRUE(player->clickObject("desk"));
    ASSERT_TRUE(
        puzzleUp<PuzzleBibliotheque>([&] { return game->shows("loupeFront") || game->shows("Loupe"); }, kAtOnce));
    size_t before = logSize();
    ASSERT_TRUE(player->click("Scalpel"));
    for (int tape = 0; tape < 4; ++tape)
        ASSERT_TRUE(player->click("scotch" + std::to_string(tape)));
    ASSERT_TRUE(player->click("diapo"));
    expectLogged({"[ReadingRoom] the slide is off\n"}, before);
    ASSERT_TRUE(player->click("Loupe"));
    // Where the sheet shows them, as shares of it from its top-left corner.
    struct Spot
    {
        const char* what;
        const char* mark;
        float x, y;
    };
    const Spot characters[] = {{"F", "lettreFFound", 0.182f, 0.232f},
                               {"I", "lettreIFound", 0.719f, 0.31f},
                               {"V", "lettreVFound", 0.302f, 0.628f},
                               {"0", "chiffre0Found", 0.781f, 0.734f},
                               {"5", "chiffre5Found", 0.5f, 0.457f}};
    for (const Spot& spot : characters) {
        ASSERT_NO_FATAL_FAILURE(examine(spot.what, spot.x, spot.y));
        EXPECT_TRUE(game->shows(spot.mark)) << spot.what;
    }
    expectLogged({"[ReadingRoom] the five characters are found\n"}, before);
    EXPECT_EQ(warp().score, 55u);
    ASSERT_NO_FATAL_FAILURE(examine("the boat's name", 0.25f, 0.81f));
    ASSERT_TRUE(untilLogged("[ReadingRoom] the manifest is read, tries 1\n", before, 30000000));
    ASSERT_TRUE(until([&] { return !game->shows("Loupe") && warp().inGame; }));
}

// The listening room's table: the three effects on, the knobs turned to
// the help texts' setting (filter 0, boost 1 and 1, cut 0 and 0) and play
// pressed clear the voice; a second after it ends the clue is said in the
// room.
void DemoPlaythroughGlTest::listeningTable()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ListeningRoom", "3D/ListeningRoom.wp"));
    ASSERT_TRUE(player->clickObject("console"));
    PuzzleTableEcoute& table = warp().puzzle<PuzzleTableEcoute>();
    ASSERT_TRUE(puzzleUp<PuzzleTableEcoute>([&] { return table.isRunning(); }, kAtOnce));
    const size_t before = logSize();
    for (const char* effect : {"effet0", "effet1", "effet2"})
        ASSERT_TRUE(player->click(effect));
    const uint32_t solution[6] = {0, 0, 1, 1, 0, 0};
    for (int k : {0, 2, 3, 4, 5}) {
        const std::string knob = "potard" + std::to_string(k);
        for (int turns = 0; turns < 3 && table.potardValues[k] != solution[k]; ++turns)
            ASSERT_TRUE(player->click(knob));
        ASSERT_EQ(table.potardValues[k], solution[k]) << knob;
    }
    ASSERT_TRUE(player->click("play"));
    ASSERT_TRUE(untilLogged("[ListeningRoom] the voice is clear, tries 1\n", before, 30000000));
    ASSERT_TRUE(until([&] { return !table.isRunning() && warp().inGame && !game->shows("dialog"); }));
}

// The dark corridor: the torch flickers and burns down, then the sprayer
// is in hand, as a line says; a spray on the front wall shows the sign
// painted there, and a line says so.
void DemoPlaythroughGlTest::corridor()
{
    size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Corridor", "3D/Corridor.wp", false));
    ASSERT_TRUE(untilLogged("[Corridor] the torch is out, run 1\n", before));
    ASSERT_TRUE(until([&] { return warp().inGame && !game->shows("dialog"); }));
    before = logSize();
    ASSERT_TRUE(player->clickObject("wall"));
    ASSERT_TRUE(untilLogged("[Corridor] a sign shows on the wall\n", before));
    ASSERT_TRUE(until([&] { return !game->shows("dialog"); }));
    KaVector3f32 sign;
    EXPECT_TRUE(player->objectPoint("sign", sign) || warp().globalWarp.animationStates().count("sign") == 1);
}

// The corridor's left door to the lift's landing: the generator's switch
// started, the machinery opened, its trap door to the control panel, whose
// six fuses dragged into the sockets of their numbers power the lift 2 s
// later; the levers set to the note's code (1 0 1 1 0 0) light the
// basement's lamp, and leaving the machinery takes the cage down. The
// basement's gate leads back up, and the landing's door to the corridor,
// whose torch burns down again.
void DemoPlaythroughGlTest::freightLift()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Lift", "3D/Lift.wp"));
    size_t before = logSize();
    ASSERT_TRUE(player->clickObject("generator"));
    ASSERT_TRUE(untilLogged("[Lift] the generator starts\n", before));
    ASSERT_TRUE(player->clickObject("machinery"));
    PuzzleMonteCharge& lift = warp().puzzle<PuzzleMonteCharge>();
    ASSERT_TRUE(puzzleUp<PuzzleMonteCharge>([&] { return lift.isRunning(); }, kAtOnce));
    ASSERT_TRUE(player->click(lift.gui.buttonLayout("trappe")));
    PuzzleMonteChargeCommande& panel = warp().puzzle<PuzzleMonteChargeCommande>();
    ASSERT_TRUE(puzzleUp<PuzzleMonteChargeCommande>([&] { return panel.isRunning(); }, kAtOnce));
    ASSERT_TRUE(game->shows("diodeInit"));
    before = logSize();
    for (unsigned int i = 0; i < panel.tiles.size(); ++i) {
        MonteChargeTile* fuse = panel.tiles[i];
        KaLayout* socket = dynamic_cast<KaLayout*>(panel.gui.layout(KaString().format("tile%d", fuse->id)));
        ASSERT_TRUE(player->drag(fuse, socket)) << i;
    }
    ASSERT_TRUE(untilLogged("[Lift] the panel is mended, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !panel.isRunning() && lift.isRunning(); }));
    before = logSize();
    for (const char* lever : {"lever0", "lever2", "lever3"}) {
        ASSERT_TRUE(player->click(lift.gui.buttonLayout(lever))) << lever;
        ASSERT_TRUE(wait(300000));
    }
    expectLogged({"[Lift] lamp 1 lights\n"}, before);
    ASSERT_TRUE(game->shows("diod0"));
    ASSERT_TRUE(player->click(lift.gui.buttonLayout("quit")));
    ASSERT_TRUE(arrivedIn("3D/Basement.wp"));
    expectLogged({"[Lift] the cage goes down to the basement, ride 1\n"}, before);
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Lift", "3D/Lift.wp"));
    before = logSize();
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Corridor", "3D/Corridor.wp", false));
    ASSERT_TRUE(untilLogged("[Corridor] the torch is out, run 2\n", before));
    ASSERT_TRUE(until([&] { return warp().inGame; }));
}

// The gallery's painting: the white line found by hand, the tear under the
// magnifier, the frame's four nails pulled with the scalpel and the frame
// taken off by a press on the painting; among the stretcher's rusty nails
// the bright new one, then the charcoal on the back wiped with the swab.
void DemoPlaythroughGlTest::painting()
{
    ASSERT_TRUE(player->clickObject("painting"));
    PuzzleTurner& turner = warp().puzzle<PuzzleTurner>();
    ASSERT_TRUE(puzzleUp<PuzzleTurner>([&] { return turner.isRunning(); }, kAtOnce));
    const auto found = [&](const char* id) {
        const Clue* clue = turner.findClue(id);
        return clue && clue->found;
    };
    ASSERT_TRUE(player->clickAt(onPainting(40, 95)));
    EXPECT_TRUE(found("1138"));
    ASSERT_TRUE(player->click("Loupe"));
    KaVector2s32 tear = onPainting(204, 42);
    tear.y += int(game->layout("loupeFront")->size().y / 2.0f);
    ASSERT_TRUE(player->clickAt(tear));
    EXPECT_TRUE(found("1139"));
    ASSERT_TRUE(player->click("Scalpel"));
    const float nails[4][2] = {{8, 8}, {248, 8}, {8, 184}, {248, 184}};
    for (const auto& nail : nails)
        ASSERT_TRUE(player->clickAt(onPainting(nail[0], nail[1])));
    size_t before = logSize();
    ASSERT_TRUE(player->clickAt(onPainting(128, 96)));
    expectLogged({"[Gallery] the frame is off\n"}, before);
    // The stretcher's nails: rusty and dark, but the newer one bright.
    ASSERT_TRUE(game->step());
    const auto brightness = [&](const KaVector2s32& at) {
        const uint32_t c = game->pixel(at.x, at.y);
        return int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF);
    };
    const int sky = brightness(onPainting(100, 30));
    for (const auto& rusty : {onPainting(64, 6), onPainting(192, 6), onPainting(248, 40)})
        EXPECT_LT(brightness(rusty), sky - 100);
    const KaVector2s32 newer = onPainting(128, 6);
    EXPECT_GT(brightness(newer), sky + 150);
    EXPECT_FALSE(found("1150"));
    ASSERT_TRUE(player->clickAt(newer));
    EXPECT_TRUE(found("1150"));
    ASSERT_TRUE(player->click("Retourner"));
    ASSERT_TRUE(player->click("Coton"));
    before = logSize();
    ASSERT_TRUE(player->clickAt(onPainting(190, 50)));
    EXPECT_TRUE(found("1152"));
    ASSERT_TRUE(untilLogged("[Gallery] the painting has told everything, tries 1\n", before, 30000000));
    ASSERT_TRUE(until([&] { return !turner.isRunning() && warp().inGame; }));
}

// Through the gallery's left door to the study: a click on the safe opens
// its lock over the room; each dial dragged up a whole dial at a time until
// it shows the letter the gallery's note gives, C A E. The latch slides,
// the safe stands open (its inside dark where its door was) and the hook
// and the wrench it held are in the bag.
void DemoPlaythroughGlTest::safe()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Study", "3D/Study.wp"));
    KaVector3f32 door;
    ASSERT_TRUE(player->objectPoint("safe", door));
    ASSERT_TRUE(player->lookAt(door));
    ASSERT_TRUE(game->step());
    const auto brightness = [&] {
        const KaVector2s32 at = player->projected(door);
        const uint32_t c = game->pixel(at.x, at.y);
        return int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF);
    };
    const int shut = brightness();
    ASSERT_TRUE(player->clickObject("safe"));
    ASSERT_TRUE(puzzleUp<PuzzleSerrureCoffre>([&] { return game->shows("bouton0"); }, kAtOnce));
    // The room stays in sight round the lock.
    EXPECT_TRUE(warp().inGame);
    const char* letters[3] = {"3", "1", "5"};
    const size_t before = logSize();
    for (int dial = 0; dial < 3; ++dial) {
        const std::string name = "bouton" + std::to_string(dial);
        const std::string picture =
            "Puzzles/PuzzleSerrureCoffre/Dial" + std::to_string(dial) + "/symbol" + letters[dial] + ".png";
        KaLayout* button = game->layout(name);
        ASSERT_NE(button, nullptr);
        for (int turn = 0; turn <= 6 && pictureOf(name + "SpriteMiddle") != picture; ++turn) {
            const KaVector2s32 from = game->centre(button);
            player->drag(from, KaVector2s32(from.x, from.y - int(button->size().y)));
        }
        ASSERT_EQ(pictureOf(name + "SpriteMiddle"), picture) << name;
    }
    ASSERT_TRUE(untilLogged("[Study] the safe holds a hook and a wrench\n", before));
    expectLogged({"[Study] the safe opens, tries 1\n"}, before);
    ASSERT_TRUE(until([&] { return !game->shows("bouton0") && warp().inGame; }));
    EXPECT_NE(slotHolding("hook"), nullptr);
    EXPECT_NE(slotHolding("wrench"), nullptr);
    EXPECT_NE(bagContents().find("hook wrench"), std::string::npos) << bagContents();
    ASSERT_TRUE(player->lookAt(door));
    ASSERT_TRUE(game->step());
    EXPECT_LT(brightness(), shut - 100);
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Gallery", "3D/Gallery.wp"));
}

// From the gallery through the study to the landing: a click on its door
// opens the lock. The note on the landing gives the pins, 4 2 5 1 3; for
// each, the hook is dragged until its tip stands under that pin and the
// wrench is pulled down. The door opens, leads up to the tower, and the
// way back leads down to the gallery.
void DemoPlaythroughGlTest::landingLock()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Study", "3D/Study.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Landing", "3D/Landing.wp"));
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(puzzleUp<PuzzleCrochetage>([&] { return game->shows("tenseur"); }));
    EXPECT_FALSE(warp().inGame);
    KaLayout* picture = game->layout("lockBack");
    KaLayout* hook = game->layout("hook");
    KaLayout* wrench = game->layout("tenseur");
    ASSERT_TRUE(picture && hook && wrench);
    const size_t before = logSize();
    for (int pin : {4, 2, 5, 1, 3}) {
        // The pins of the lock's 640-pixel-wide picture stand 16 pixels
        // apart from x 406; the hook's tip is at 496 of its 512.
        const int target = player->pointIn(picture, (406.0f + 16.0f * float(pin - 1)) / 640.0f, 0.4f).x;
        const int tip = player->pointIn(game->layout("hookSprite"), 496.0f / 512.0f, 0.5f).x;
        const KaVector2s32 from = game->centre(hook);
        player->drag(from, KaVector2s32(from.x + target - tip, from.y));
        player->drag(game->centre(wrench), player->pointIn(wrench, 0.5f, 0.85f));
        ASSERT_TRUE(wait(600000));
    }
    ASSERT_TRUE(untilLogged("[Landing] the door to the tower stands open\n", before));
    expectLogged({"[Landing] the lock gives, tries 1\n"}, before);
    ASSERT_TRUE(until([&] { return !game->shows("tenseur") && warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("door"));
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(arrivedIn("3D/Tower.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Landing", "3D/Landing.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Study", "3D/Study.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Gallery", "3D/Gallery.wp"));
}

// Down the garden's path to the river: the ferry paddled along the map's
// channels, each click once the boat is at rest again ("quit" usable), and
// off the map to the far bank; then back over to the garden.
void DemoPlaythroughGlTest::ferry()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\RiverBank", "3D/RiverBank.wp"));
    ASSERT_TRUE(player->clickObject("ferry"));
    ASSERT_TRUE(puzzleUp<PuzzlePasseur>([&] { return game->shows("paddleRight"); }));
    EXPECT_FALSE(warp().inGame);
    const size_t before = logSize();
    for (const char* paddle : {"paddleRight", "paddleRight", "paddleRight", "paddleDown", "paddleRight", "paddleUp",
                               "paddleRight", "paddleRight", "paddleRight"}) {
        ASSERT_TRUE(player->click(game->layout(paddle))) << paddle;
        ASSERT_TRUE(until([&] {
            KaButtonLayout* quit = warp().puzzle<PuzzlePasseur>().gui.buttonLayout("quit");
            return quit && quit->isEnabled();
        })) << paddle;
    }
    ASSERT_TRUE(player->click(game->layout("paddleRight")));
    ASSERT_TRUE(untilLogged("[RiverBank] across the river, tries 1\n", before));
    ASSERT_TRUE(arrivedIn("3D/FarBank.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\RiverBank", "3D/RiverBank.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
}

// Down the terrace's steps, the compass still up, to the boathouse: its
// machine opens the gear train. Two loose gears dragged between gears 0
// and 2 and the crank turned lower the boat; the second of them dragged
// back to the tray and the third between gears 1 and 3, each crank turns
// the boat a quarter, and down at 90 it opens the water gate, which the
// player then goes out through. Back up, the compass comes up again.
void DemoPlaythroughGlTest::gearTrain()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Boathouse", "3D/Boathouse.wp"));
    PuzzleEngrenage& train = warp().puzzle<PuzzleEngrenage>();
    ASSERT_TRUE(player->clickObject("machine"));
    ASSERT_TRUE(puzzleUp<PuzzleEngrenage>([&] { return train.isRunning(); }));
    EXPECT_FALSE(warp().inGame);
    auto widget = [&](const char* name) { return dynamic_cast<KaLayout*>(train.gui.layout(name)); };
    auto centreOf = [&](const char* name) { return game->centre(widget(name)); };
    auto between = [](const KaVector2s32& a, const KaVector2s32& b, float share) {
        return KaVector2s32(a.x + int(float(b.x - a.x) * share + 0.5f), a.y + int(float(b.y - a.y) * share + 0.5f));
    };
    // Small moves keep the pointer on the gear.
    auto dragGear = [&](const char* name, const KaVector2s32& to) {
        player->drag(centreOf(name), to, 24);
        return game->step();
    };
    // The crank turned once its last turn is over; then until the log has
    // the line.
    KaLuaGUI::RotationAnimation* crank = train.gui.rotationLinearAnimation("manivelleRotation");
    ASSERT_NE(crank, nullptr);
    auto crankUntil = [&](const std::string& line) {
        const size_t from = logSize();
        return until([&] { return crank->timer.stopped; }) && player->click(widget("manivelle")) &&
               untilLogged(line, from);
    };
    const size_t before = logSize();
    const KaVector2s32 top = centreOf("EngrenageFixe0");
    const KaVector2s32 bottom = centreOf("EngrenageFixe2");
    ASSERT_TRUE(dragGear("EngrenageMobile0", between(top, bottom, 1.0f / 3.0f)));
    ASSERT_TRUE(dragGear("EngrenageMobile1", between(top, bottom, 2.0f / 3.0f)));
    ASSERT_TRUE(crankUntil("[Boathouse] the boat goes DOWN\n"));
    ASSERT_TRUE(dragGear("EngrenageMobile1", player->pointIn(widget("bounds"), 0.325f, 0.95f)));
    ASSERT_TRUE(
        dragGear("EngrenageMobile2", between(centreOf("EngrenageFixe1"), centreOf("EngrenageFixe3"), 0.5f)));
    for (int angle : {270, 180, 90})
        ASSERT_TRUE(crankUntil("[Boathouse] the boat turns to " + std::to_string(angle) + "\n")) << angle;
    expectLogged({"[Boathouse] the boat goes DOWN\n", "[Boathouse] the boat turns to 270\n",
                  "[Boathouse] the boat turns to 180\n", "[Boathouse] the boat turns to 90\n",
                  "[Boathouse] the water gate opens\n"},
                 before);
    EXPECT_EQ(game->log().find("[Boathouse] the gear train is skipped\n", before), std::string::npos);
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(until([&] { return !train.isRunning() && warp().inGame; }));
    const PuzzleTimeHandler::PuzzleTimeData* record = warp().puzzleTimeHandler.findRecord("PuzzleEngrenage");
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->skipped);
    // The open gate is drawn where the shut one was, and leads out.
    ASSERT_TRUE(player->clickObject("gateOpen"));
    ASSERT_TRUE(untilLogged("[Boathouse] out through the water gate\n", before));
    // Its line read to its end.
    ASSERT_TRUE(until([&] { return !warp().dialog.isLockButtonVisible(); }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Terrace", "3D/Terrace.wp", false));
    ASSERT_TRUE(puzzleUp<PuzzleBoussole>([&] { return game->shows("boussole"); }));
}

// The terrace's compass lies over the view; its skip button slides in after
// a while. Its question is read at the sizes it is written in; a click
// anywhere on the slid-out tab asks it ("no" slides the tab back, a click on
// what shows of it brings it out again); "yes" puts the compass away.
void DemoPlaythroughGlTest::compassSkipped()
{
    ASSERT_TRUE(game->shows("boussole"));
    KaLuaGUI& overlay = warp().puzzleTimeHandler.gui;
    KaLayout* tab = dynamic_cast<KaLayout*>(overlay.layout("skip"));
    KaLayout* popup = dynamic_cast<KaLayout*>(overlay.layout("popup"));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(until([&] { return tab->worldVisible(); }, 25000000));
    ASSERT_TRUE(game->run(800000));
    for (float share : {0.1f, 0.5f, 0.9f}) {
        ASSERT_TRUE(player->clickIn(tab, share, 0.5f)) << share;
        ASSERT_TRUE(popup->worldVisible()) << share;
        EXPECT_EQ(textOf(overlay, "popupText"), "Skip this puzzle?");
        EXPECT_EQ(textOf(overlay, "yesLabel"), "Yes");
        EXPECT_EQ(textOf(overlay, "noLabel"), "No");
        // Written 20 and 18 pixels high for a 1024-pixel-wide window.
        const float scale = KaMainWindow::instance()->size().x / 1024.0f;
        EXPECT_GE(dynamic_cast<KaLayout*>(overlay.layout("popupText"))->size().y, 18.0f * scale);
        for (const char* label : {"yesLabel", "noLabel"})
            EXPECT_GE(dynamic_cast<KaLayout*>(overlay.layout(label))->size().y, 16.0f * scale) << label;
        ASSERT_TRUE(player->click(dynamic_cast<KaLayout*>(overlay.layout("no"))));
        EXPECT_FALSE(popup->worldVisible());
        ASSERT_TRUE(game->run(500000));
        // Retracted, only its left end shows at the window's edge.
        EXPECT_GT(game->centre(tab).x, int(KaMainWindow::instance()->size().x));
        ASSERT_TRUE(player->clickAt(player->pointIn(tab, 0.08f, 0.5f)));
        ASSERT_TRUE(game->run(500000));
    }
    const size_t before = logSize();
    ASSERT_TRUE(player->clickIn(tab, 0.5f, 0.5f));
    ASSERT_TRUE(player->click(dynamic_cast<KaLayout*>(overlay.layout("yes"))));
    expectLogged({"[Terrace] the compass is put away\n"}, before);
    ASSERT_TRUE(until([&] { return !game->shows("boussole"); }));
}

// The camera on its tripod: through its viewfinder the view turned to the
// lighthouse, north (in the middle of the right wall), and a shot taken.
void DemoPlaythroughGlTest::photo()
{
    const size_t before = logSize();
    ASSERT_TRUE(player->clickMarker("camera"));
    ASSERT_TRUE(puzzleUp<PuzzlePhoto>([&] { return game->shows("photo"); }, kAtOnce));
    ASSERT_TRUE(player->lookAt(KaVector3f32(500.0f, 109.0f, 0.0f), 0.02f));
    ASSERT_TRUE(player->click("photo"));
    ASSERT_TRUE(untilLogged("[Terrace] the lighthouse is in the picture\n", before));
    ASSERT_TRUE(until([&] { return !game->shows("photo") && warp().inGame; }));
    // The line that says so read to its end.
    ASSERT_TRUE(until([&] { return !warp().dialog.isLockButtonVisible(); }));
}

// The hall's side room: the wall telephone opened, the aunt called (she
// answers at once and talks in her clip), the list back after her line;
// the keeper called, who rings, picks up and talks; with both heard, the
// line that everyone was called; "quit", and back to the hall.
void DemoPlaythroughGlTest::telephone()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\PhoneRoom", "3D/PhoneRoom.wp"));
    PuzzleTelephone& phone = warp().puzzle<PuzzleTelephone>();
    const size_t before = logSize();
    ASSERT_TRUE(player->clickObject("phone"));
    ASSERT_TRUE(puzzleUp<PuzzleTelephone>([&] { return phone.visible() && game->shows("CadreList"); }));
    Correspondant* aunt = phone.findCorrespondantByKey("phone.aunt");
    ASSERT_NE(aunt, nullptr);
    ASSERT_TRUE(player->click(aunt));
    ASSERT_TRUE(untilLogged("[PhoneRoom] call phone.aunt 3\n", before));
    ASSERT_TRUE(until([&] { return game->shows("perso"); }));
    ASSERT_TRUE(untilLogged("[PhoneRoom] line phone.aunt.1 over\n", before));
    KaButtonLayout* quit = phone.gui.buttonLayout("quit");
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(until([&] { return quit->isEnabled() && !game->shows("fondPerso"); }, 5000000));
    Correspondant* keeper = phone.findCorrespondantByKey("phone.keeper");
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(player->click(keeper));
    ASSERT_TRUE(untilLogged("[PhoneRoom] line phone.keeper.2 over\n", before, 40000000));
    ASSERT_TRUE(untilLogged("[PhoneRoom] everyone called\n", before));
    Dialog2& dialog = warp().dialog;
    ASSERT_TRUE(until([&] {
        KaITextLayout* text = dialog.isLockButtonVisible() ? dialog.gui.textLayout("text") : nullptr;
        return text && katest::plainText(text->text().c_str()) ==
                           "Everyone who could answer has been called. The doctor's line stays busy.";
    }));
    ASSERT_TRUE(until([&] { return !dialog.isLockButtonVisible() && quit->isEnabled(); }, 30000000));
    ASSERT_TRUE(player->click(quit));
    ASSERT_TRUE(untilLogged("[PhoneRoom] telephone left\n", before));
    ASSERT_TRUE(until([&] { return !phone.visible(); }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Hall", "3D/Hall.wp"));
}

// From the garden back down by the freight lift: through the corridor,
// whose torch burns down again, to the landing, where the machinery's first
// lever thrown off and on again lights the basement's lamp and leaving it
// takes the cage down. The basement's left doorway leads to the fuse room,
// whose fuse box opens the circuit: six pieces turned light the five middle
// diodes, the ten tiles dragged from both stock columns onto their slots
// light the right diode, and 5 s later the room's lamp comes on. Back up by
// the gate, the landing and the corridor to the garden.
void DemoPlaythroughGlTest::fuseRoom()
{
    size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Corridor", "3D/Corridor.wp", false));
    ASSERT_TRUE(untilLogged("[Corridor] the torch is out, run ", before));
    ASSERT_TRUE(until([&] { return warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Lift", "3D/Lift.wp"));
    PuzzleMonteCharge& lift = warp().puzzle<PuzzleMonteCharge>();
    ASSERT_TRUE(player->clickObject("machinery"));
    ASSERT_TRUE(puzzleUp<PuzzleMonteCharge>([&] { return lift.isRunning(); }));
    before = logSize();
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(player->click(lift.gui.buttonLayout("lever0"))) << k;
        ASSERT_TRUE(wait(300000));
    }
    expectLogged({"[Lift] lamp 1 lights\n"}, before);
    ASSERT_TRUE(player->click(lift.gui.buttonLayout("quit")));
    ASSERT_TRUE(arrivedIn("3D/Basement.wp"));
    expectLogged({"[Lift] the cage goes down to the basement, ride 2\n"}, before);
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\FuseRoom", "3D/FuseRoom.wp"));

    PuzzleCircuit& circuit = warp().puzzle<PuzzleCircuit>();
    ASSERT_TRUE(player->clickObject("fusebox"));
    ASSERT_TRUE(puzzleUp<PuzzleCircuit>([&] { return circuit.isRunning(); }));
    EXPECT_FALSE(warp().inGame);
    auto widget = [&](const std::string& name) { return dynamic_cast<KaLayout*>(circuit.gui.layout(name.c_str())); };
    // The pieces turned, and how many quarter turns each.
    const int turns[6][3] = {{0, 1, 1}, {1, 0, 3}, {1, 1, 1}, {2, 1, 3}, {3, 0, 1}, {4, 2, 1}};
    for (const auto& t : turns)
        for (int k = 0; k < t[2]; ++k)
            ASSERT_TRUE(player->click(circuit.findPieceAt(t[0], t[1]))) << t[0] << "," << t[1];
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(game->shows("middleDiod" + std::to_string(i) + "On")) << i;
    // The board slot of each tile, by id; the second stock column after
    // the fifth.
    const int slots[10][2] = {{2, 1}, {0, 0}, {4, 0}, {1, 1}, {3, 0}, {0, 1}, {2, 0}, {4, 1}, {1, 0}, {3, 1}};
    before = logSize();
    for (int id = 0; id < 10; ++id) {
        if (id == 5) {
            ASSERT_TRUE(player->click(widget("rightArrow")));
        }
        KaLayout* slot = widget("tileRow" + std::to_string(slots[id][0]) + "Col" + std::to_string(slots[id][1]));
        ASSERT_NE(slot, nullptr);
        // Small moves: the tile keeps up with the pointer.
        player->drag(game->centre(circuit.findTileById(id)), game->centre(slot), 24);
        ASSERT_TRUE(game->step());
    }
    ASSERT_TRUE(game->shows("rightDiodOn"));
    ASSERT_TRUE(untilLogged("[FuseRoom] the circuit is closed, tries 1\n", before));
    expectLogged({"[FuseRoom] the lights come on\n"}, before);
    ASSERT_TRUE(until([&] { return !circuit.isRunning() && warp().inGame; }));
    EXPECT_EQ(warp().globalWarp.animationStates().count("lightsOn"), 1u);

    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Basement", "3D/Basement.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Lift", "3D/Lift.wp"));
    before = logSize();
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Corridor", "3D/Corridor.wp", false));
    ASSERT_TRUE(untilLogged("[Corridor] the torch is out, run ", before));
    ASSERT_TRUE(until([&] { return warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
}

// From the terrace through the garden and the gallery to the booth: the
// shadow theatre's loose dervish falls at its key and calls for repair, the
// pivot from the shelf fixes it, and the repaired machine is played by its
// keys: the rope cut, night by the dance at the boat's low end, the dragon
// taking the cutter down, day again by the balloon, the dwarf sending the
// bird to the boat, night again, the goblin lifted and dropped, and the
// dervish down the final rope; back to the terrace.
void DemoPlaythroughGlTest::shadowTheatre()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Gallery", "3D/Gallery.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Booth", "3D/Booth.wp"));
    const size_t before = logSize();
    PuzzleKaragoz& theatre = warp().puzzle<PuzzleKaragoz>();
    auto key = [&](int i) { return theatre.gui.buttonLayout(("cle" + std::to_string(i)).c_str()); };
    // The key clicked once its piece gave it back.
    auto press = [&](int i) {
        return until([&] { return key(i) && key(i)->isEnabled(); }, 30000000) &&
               player->click(static_cast<KaLayout*>(key(i))) && game->step();
    };
    auto shown = [&](const char* name) {
        KaILayout* layout = theatre.gui.layout(name);
        return layout && layout->visible();
    };
    auto boatLow = [&] { return theatre.angleOf("bateau") == 340; };

    ASSERT_TRUE(player->clickObject("theatre"));
    ASSERT_TRUE(puzzleUp<PuzzleKaragoz>([&] { return theatre.isRunning(); }));
    ASSERT_TRUE(press(5));
    ASSERT_TRUE(untilLogged("[Booth] the dervish has fallen off its pivot\n", before));
    ASSERT_TRUE(until([&] { return warp().inGame; }));
    // Each step says its line, heard out before the next click.
    auto lineHeard = [&] { return until([&] { return !warp().dialog.isLockButtonVisible(); }, 30000000); };
    ASSERT_TRUE(lineHeard());
    ASSERT_TRUE(player->clickObject("pivot"));
    ASSERT_TRUE(untilLogged("[Booth] took the pivot\n", before));
    ASSERT_NO_FATAL_FAILURE(takeInHand("pivot"));
    ASSERT_TRUE(player->clickObject("theatre"));
    ASSERT_TRUE(untilLogged("[Booth] the pivot holds the dervish\n", before));
    ASSERT_TRUE(until([&] { return warp().dialog.isLockButtonVisible(); }));
    ASSERT_TRUE(lineHeard());
    ASSERT_TRUE(player->clickObject("theatre"));
    ASSERT_TRUE(puzzleUp<PuzzleKaragoz>([&] { return theatre.isRunning(); }));
    ASSERT_TRUE(shown("cordeFinale"));

    ASSERT_TRUE(press(1));
    ASSERT_TRUE(until([&] { return shown("corde-cut"); }));
    ASSERT_TRUE(press(4));
    ASSERT_TRUE(until(boatLow));
    ASSERT_TRUE(press(5));
    ASSERT_TRUE(until([&] { return shown("lune"); }, 30000000));
    ASSERT_TRUE(until([&] { return theatre.gui.spriteLayout("nuit")->color().a == 255; }, 30000000));
    ASSERT_TRUE(press(3));
    ASSERT_TRUE(until([&] { return shown("dragon"); }));
    ASSERT_TRUE(until([&] { return !shown("coupeurCorde"); }));
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(until([&] { return shown("soleil"); }, 30000000));
    ASSERT_TRUE(press(2));
    ASSERT_TRUE(until([&] { return shown("oiseau"); }));
    ASSERT_TRUE(until([&] { return shown("oiseauLutin"); }));
    ASSERT_TRUE(until(boatLow));
    ASSERT_TRUE(press(5));
    ASSERT_TRUE(until([&] { return shown("lune"); }, 30000000));
    ASSERT_TRUE(press(4));
    ASSERT_TRUE(until([&] { return !shown("oiseauLutin"); }));
    ASSERT_TRUE(press(4));
    ASSERT_TRUE(untilLogged("[Booth] the repaired machine: won, tries 1\n", before, 30000000));
    ASSERT_TRUE(until([&] { return warp().inGame; }));

    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Gallery", "3D/Gallery.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Terrace", "3D/Terrace.wp", false));
}

// The garden's tree, once the player says the visit ends there: a last
// look round, which a click on the screen lets the player skip, then the
// closing film with its subtitles, also skipped; the score pop-up over the
// main menu, whose question is answered.
void DemoPlaythroughGlTest::ending()
{
    size_t before = logSize();
    ASSERT_TRUE(player->clickMarker("tree"));
    // It asks first; the first answer ends the visit.
    Question2& treeQuestion = warp().question;
    ASSERT_TRUE(
        until([&] { return treeQuestion.answers.size() == 2 && treeQuestion.isLockButtonVisible(); }, 30000000));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(treeQuestion.answers[0]->answerLayout())));
    VideoPlayer& video = app().videoPlayer();
    ASSERT_TRUE(until([&] { return video.visible(); }));
    ASSERT_NO_FATAL_FAILURE(skipFilm());
    ASSERT_TRUE(untilLogged("[Garden] the pan is skipped\n", before));
    ASSERT_TRUE(until([&] { return video.isPlaying(); }));
    EXPECT_EQ(std::string(video.currentVideo.c_str()), "Movies/Garden.ogv");
    // The game ends here: its score and bag go into the save.
    leftScore = int(warp().score);
    leftBag = bagContents();
    ASSERT_TRUE(game->run(600000));
    EXPECT_NE(textOf(video.gui, "subtitles").find("The garden goes quiet."), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(skipFilm());
    ASSERT_TRUE(untilLogged("[Garden] the film Movies/Garden.ogv is over\n", before));
    EndGamePopUp& end = app().endGamePopUp();
    ASSERT_TRUE(until([&] { return game->shows("endGamePopUp") && !video.visible(); }));
    // Saved at its end, facing the way the last look turned the view.
    const std::string save = game->saveFile("Profile1/save.xml");
    EXPECT_NE(save.find("<WarpName name=\"3D/Garden.wp\" />"), std::string::npos);
    ASSERT_EQ(std::sscanf(save.substr(save.find("<Orientation ")).c_str(), "<Orientation x=\"%f\" y=\"%f\"", &leftYaw,
                          &leftPitch),
              2);
    EXPECT_NEAR(leftYaw, warp().yaw, 0.5f);
    const std::string scoreLine = textOf(end.gui, "text");
    EXPECT_NE(scoreLine.find(std::to_string(leftScore)), std::string::npos) << scoreLine;
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(end.gui.buttonLayout("questionButton"))));
    EndGameQuestion& question = app().endGameQuestion();
    ASSERT_TRUE(until([&] { return question.gui.loaded && game->shows("yesButton"); }, 30000000));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(question.gui.buttonLayout("yesButton"))));
    ASSERT_TRUE(until(
        [&] { return !game->shows("EndGameQuestion") && !video.visible() && game->shows("newGameButton"); }, 30000000));
}

// Left in the hall with the view turned away from where the hall's script
// looks on a visit, and continued from the main menu: the view faces the
// way it was left and stays so.
void DemoPlaythroughGlTest::continuedInTheHall()
{
    player->drag(KaVector2s32(900, 360), KaVector2s32(500, 360));
    ASSERT_TRUE(wait(1000000));
    const float yaw = warp().yaw;
    player->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(until([&] { return game->shows("continueGameButton"); }));
    ASSERT_TRUE(player->click("continueGameButton"));
    ASSERT_TRUE(arrivedIn("3D/Hall.wp"));
    EXPECT_NEAR(warp().yaw, yaw, 1.0f);
    ASSERT_TRUE(wait(2000000));
    EXPECT_NEAR(warp().yaw, yaw, 1.0f);
}

// "Continue": the game saved at its end, in the garden, facing the same
// way, with its bag and its score.
void DemoPlaythroughGlTest::continued()
{
    ASSERT_TRUE(player->click("continueGameButton"));
    ASSERT_TRUE(arrivedIn("3D/Garden.wp"));
    EXPECT_NEAR(warp().yaw, leftYaw, 0.5f);
    EXPECT_NEAR(warp().pitch, leftPitch, 0.5f);
    EXPECT_EQ(bagContents(), leftBag);
    ASSERT_TRUE(player->click("inventoryButton"));
    EXPECT_EQ(shownScore(), leftScore);
    ASSERT_TRUE(player->click("quitButton"));
}

// From the hall down to the cellar and through its low
// door to the strong room: the medal taken from its ledge, the vault's lock
// opened (the plate's hint heard on a click), the medal taken in hand from
// the bag and pressed into its socket; a turn to the right and the lower
// left swap set the clock, and the vault opens 4 s later. The bas-relief's
// top wheel turned, the right swap and the right wheel turned make it
// whole 5 s later. Through the open vault and back.
void DemoPlaythroughGlTest::strongRoom()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("trapdoor"));
    ASSERT_TRUE(player->clickObject("trapdoor"));
    ASSERT_TRUE(untilLogged("[Cellar] the cellar shows\n", before));
    ASSERT_TRUE(arrivedIn("3D/Cellar.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\StrongRoom", "3D/StrongRoom.wp"));
    ASSERT_TRUE(player->clickObject("medal"));
    ASSERT_TRUE(until([&] { return bag().objectCount("medal") == 1; }));

    PuzzleChambreForte& room = warp().puzzle<PuzzleChambreForte>();
    ASSERT_TRUE(player->clickObject("vault"));
    ASSERT_TRUE(puzzleUp<PuzzleChambreForte>([&] { return room.isRunning() && game->shows("leftCenterButton"); }));
    auto roomWidget = [&](const char* name) { return dynamic_cast<KaLayout*>(room.gui.layout(name)); };
    const std::string init = room.tilesText().c_str();
    // Before the medal the ring does not move, and the plate speaks.
    ASSERT_TRUE(player->clickIn(roomWidget("PuzzleChambreForte"), 0.06f, 0.45f));
    EXPECT_TRUE(room.helpPlaying);
    ASSERT_TRUE(player->clickIn(roomWidget("rightCenterButton"), 0.8f, 0.5f));
    EXPECT_EQ(std::string(room.tilesText().c_str()), init);
    ASSERT_NO_FATAL_FAILURE(takeInHand("medal"));
    ASSERT_TRUE(player->click(roomWidget("medal")));
    ASSERT_TRUE(until([&] { return game->shows("medalSprite"); }));
    EXPECT_EQ(bag().objectCount("medal"), 0);
    before = logSize();
    ASSERT_TRUE(player->clickIn(roomWidget("rightCenterButton"), 0.8f, 0.5f));
    ASSERT_TRUE(player->click(roomWidget("bottomLeftButton")));
    EXPECT_EQ(std::string(room.tilesText().c_str()), "t12-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11");
    ASSERT_TRUE(untilLogged("[StrongRoom] the vault opens, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !room.isRunning() && warp().inGame; }));

    PuzzleBasRelief& relief = warp().puzzle<PuzzleBasRelief>();
    ASSERT_TRUE(player->clickObject("relief"));
    ASSERT_TRUE(puzzleUp<PuzzleBasRelief>([&] { return relief.isRunning() && game->shows("wheelButton0"); }));
    auto reliefWidget = [&](const char* name) { return dynamic_cast<KaLayout*>(relief.gui.layout(name)); };
    EXPECT_EQ(pictureOf("wheel0Part2"), "Puzzles/PuzzleBasRelief/Parts/part0009.png");
    before = logSize();
    ASSERT_TRUE(player->click(reliefWidget("wheelButton0")));
    ASSERT_TRUE(player->click(reliefWidget("rightButton")));
    ASSERT_TRUE(player->click(reliefWidget("wheelButton1")));
    EXPECT_EQ(pictureOf("wheel0Part2"), "Puzzles/PuzzleBasRelief/Parts/part0003.png");
    ASSERT_TRUE(untilLogged("[StrongRoom] the bas-relief is whole, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !relief.isRunning() && warp().inGame; }));

    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("vaultOpen"));
    ASSERT_TRUE(player->clickObject("vaultOpen"));
    ASSERT_TRUE(arrivedIn("3D/Vault.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\StrongRoom", "3D/StrongRoom.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
}

// From the cellar through the crypt's wheel door, still set to its left
// way, to the chapel and its storeroom: the right crate's lid clicked to
// its cross opens 2 s later; the slabs pressed in the walk chalked on the
// left wall open the left grid, and "quit" leaves the floor.
void DemoPlaythroughGlTest::storeroom()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(puzzleUp<PuzzlePorte>([&] { return game->shows("wheel0"); }));
    ASSERT_TRUE(player->click("quit"));
    ASSERT_TRUE(arrivedIn("3D/Chapel.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Storeroom", "3D/Storeroom.wp"));

    PuzzleCaisse& crate = warp().puzzle<PuzzleCaisse>();
    ASSERT_TRUE(player->clickObject("crate1"));
    ASSERT_TRUE(puzzleUp<PuzzleCaisse>([&] { return crate.isRunning() && game->shows("tile0"); }));
    size_t before = logSize();
    for (int n : {7, 11, 12, 13, 17})
        ASSERT_TRUE(player->click(static_cast<KaLayout*>(crate.tiles[n]))) << n;
    ASSERT_TRUE(untilLogged("[Storeroom] crate 1 opens, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !crate.isRunning() && warp().inGame; }));
    ASSERT_TRUE(lineHeard());

    PuzzleDalles& slabs = warp().puzzle<PuzzleDalles>();
    ASSERT_TRUE(player->clickObject("slabs"));
    ASSERT_TRUE(puzzleUp<PuzzleDalles>([&] { return slabs.isRunning() && game->shows("dalle1"); }));
    before = logSize();
    for (const char* slab : {"dalle7", "dalle4", "dalle1", "dalle2", "dalle3", "dalle6"})
        ASSERT_TRUE(player->click(slab)) << slab;
    ASSERT_TRUE(untilLogged("[Storeroom] the slabs open the left grid\n", before));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(slabs.gui.buttonLayout("quit"))));
    ASSERT_TRUE(until([&] { return !slabs.isRunning() && warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Chapel", "3D/Chapel.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
}

// From the cellar to the crypt, the wheel door's rings turned on from the
// left door's marks to the middle one's (the outer ring one mark, the
// middle two, the inner five) and through it up to the belvedere, then
// through its right-hand door to the workshop. The dervish, repaired in
// the booth before the game was saved and continued, lets the arm be
// played: its introduction heard, the sleeve painted red and yellow and
// the wrist blue, then the scalpel drawn once round the arm inside the
// band; a second after the closing line the workshop hears of no failed
// cut. Back through the belvedere and the crypt to the cellar.
void DemoPlaythroughGlTest::paintedArm()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(puzzleUp<PuzzlePorte>([&] { return game->shows("wheel0"); }));
    ASSERT_NO_FATAL_FAILURE(turnDoorRings({1, 2, 5}));
    EXPECT_TRUE(game->shows("arrowUpOn"));
    size_t before = logSize();
    ASSERT_TRUE(player->click("quit"));
    ASSERT_TRUE(arrivedIn("3D/Belvedere.wp"));
    expectLogged({"[Crypt] through the middle door\n", "[Belvedere] enter, visit 1\n"}, before);
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Workshop", "3D/Workshop.wp"));

    PuzzleBras& arm = warp().puzzle<PuzzleBras>();
    ASSERT_TRUE(player->clickObject("arm"));
    ASSERT_TRUE(puzzleUp<PuzzleBras>([&] { return arm.isRunning() && game->shows("pinceauUp"); }));
    auto armWidget = [&](const char* name) { return dynamic_cast<KaLayout*>(arm.gui.layout(name)); };
    auto subtitle = [&] { return textOf(arm.gui, "text"); };
    EXPECT_NE(subtitle().find("The dervish dances again"), std::string::npos) << subtitle();
    ASSERT_TRUE(until([&] { return subtitle().find("Mix the paints") != std::string::npos; }));
    ASSERT_TRUE(until([&] { return arm.gui.buttonLayout("pinceau")->isEnabled(); }));
    for (const char* name : {"pinceau", "red", "yellow", "mancheButton", "water", "blue", "poignetButton"})
        ASSERT_TRUE(player->click(armWidget(name))) << name;
    EXPECT_TRUE(game->shows("mancheCouleur4"));
    EXPECT_TRUE(game->shows("poignetCouleur2"));
    EXPECT_NE(subtitle().find("Take the scalpel"), std::string::npos) << subtitle();
    ASSERT_TRUE(player->click(armWidget("scalpel")));

    // Round the band's middle (a 256 x 192 canvas, the band 14 wide from
    // 40 to 240 across and 50 to 150 down), from its lower left corner and
    // a little past it, a few pixels at a time.
    KaLayout* canvas = armWidget("masque");
    ASSERT_NE(canvas, nullptr);
    const float left = 47.0f / 256.0f, right = 233.0f / 256.0f, top = 57.0f / 192.0f, bottom = 143.0f / 192.0f;
    const KaVector2s32 corners[] = {player->pointIn(canvas, left, bottom),  player->pointIn(canvas, left, top),
                                    player->pointIn(canvas, right, top),    player->pointIn(canvas, right, bottom),
                                    player->pointIn(canvas, left, bottom),  player->pointIn(canvas, left, bottom - 0.1f)};
    game->moveMouse(corners[0].x, corners[0].y);
    ASSERT_TRUE(game->step());
    game->pressMouse(corners[0].x, corners[0].y);
    ASSERT_TRUE(game->step());
    for (size_t i = 1; i < sizeof(corners) / sizeof(corners[0]); ++i) {
        const KaVector2s32 a = corners[i - 1], b = corners[i];
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 4 + 1;
        for (int s = 1; s <= steps; ++s)
            game->moveMouse(a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps);
        ASSERT_TRUE(game->step());
    }
    game->releaseMouse(corners[5].x, corners[5].y);
    EXPECT_TRUE(game->shows("brasCoupe"));
    before = logSize();
    ASSERT_TRUE(untilLogged("[Workshop] the arm is cut out, failed cuts 0\n", before));
    ASSERT_TRUE(until([&] { return !arm.isRunning() && warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Belvedere", "3D/Belvedere.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
}

// From the cellar down to the crypt: the wheel door's rings, at the middle
// way's marks since the workshop, dragged on to the right way's (6, 5 and 3
// twelfths of a turn clockwise, outer to inner) light the right arrow, and "quit" goes
// through to the cistern; down its low arch to the pump room. The pistons'
// seven pours set 4-4-0, the plates move and the grate opens; the pedestal
// table's outer ring dragged two notches clockwise and its inner ring
// four open the panel. Down to the sump and back, then up to the cellar.
void DemoPlaythroughGlTest::pumpRoom()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_TRUE(player->clickObject("door"));
    ASSERT_TRUE(puzzleUp<PuzzlePorte>([&] { return game->shows("wheel0"); }));
    ASSERT_NO_FATAL_FAILURE(turnDoorRings({6, 5, 3}));
    EXPECT_TRUE(game->shows("arrowRightOn"));
    size_t before = logSize();
    ASSERT_TRUE(player->click("quit"));
    ASSERT_TRUE(arrivedIn("3D/Cistern.wp"));
    expectLogged({"[Crypt] through the right door\n", "[Cistern] enter, visit 1\n"}, before);
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\PumpRoom", "3D/PumpRoom.wp"));

    PuzzlePistonsSang& pistons = warp().puzzle<PuzzlePistonsSang>();
    ASSERT_TRUE(player->clickObject("pistons"));
    ASSERT_TRUE(puzzleUp<PuzzlePistonsSang>([&] { return pistons.isRunning() && game->shows("button0Down"); }));
    // The panorama stays drawn round the machine.
    EXPECT_TRUE(warp().inGame);
    auto lever = [&](const char* name) { return dynamic_cast<KaLayout*>(pistons.gui.layout(name)); };
    const auto pouring = [&] {
        for (int i = 0; i < PuzzlePistonsSang::kContainers; ++i)
            if (!pistons.pistonAnimations[i].timer.stopped)
                return true;
        return false;
    };
    before = logSize();
    for (const char* name : {"button0Down", "button1Down", "button2Up", "button1Down", "button0Down", "button1Down",
                             "button2Up"}) {
        ASSERT_TRUE(until([&] { return pistons.gui.buttonLayout(name)->state() != KaButtonLayout::Disabled; }))
            << name;
        ASSERT_TRUE(player->click(lever(name))) << name;
        ASSERT_TRUE(until([&] { return !pouring(); })) << name;
    }
    ASSERT_TRUE(untilLogged("[PumpRoom] the plates have moved, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !pistons.isRunning(); }));

    PuzzleGueridon& table = warp().puzzle<PuzzleGueridon>();
    ASSERT_TRUE(player->clickObject("pedestal"));
    ASSERT_TRUE(puzzleUp<PuzzleGueridon>([&] { return table.isRunning() && game->shows("wheel2"); }));
    auto ring = [&](int i) { return dynamic_cast<KaLayout*>(table.gui.layout(("wheel" + std::to_string(i)).c_str())); };
    const KaVector2s32 tableCentre = game->centre(ring(0));
    const struct
    {
        int ring;
        double radius;
        int notches;
    } drags[] = {{0, (ring(0)->size().x + ring(1)->size().x) / 4.0, 2}, {2, ring(2)->size().x / 3.0, 4}};
    for (const auto& d : drags) {
        const auto at = [&](double degrees) {
            const double a = degrees * 3.14159265358979 / 180.0;
            return KaVector2s32(int(std::lround(tableCentre.x + d.radius * std::cos(a))),
                                int(std::lround(tableCentre.y + d.radius * std::sin(a))));
        };
        KaVector2s32 p = at(0.0);
        game->pressMouse(p.x, p.y);
        for (int step = 1; step <= d.notches * 4; ++step) {
            p = at(step * 5.0);
            game->moveMouse(p.x, p.y);
        }
        game->releaseMouse(p.x, p.y);
        ASSERT_TRUE(game->step());
    }
    ASSERT_TRUE(untilLogged("[PumpRoom] the rings are set, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !table.isRunning(); }));

    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("grateOpen"));
    ASSERT_TRUE(player->clickObject("grateOpen"));
    ASSERT_TRUE(arrivedIn("3D/Sump.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\PumpRoom", "3D/PumpRoom.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cistern", "3D/Cistern.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Crypt", "3D/Crypt.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
}

// From the cellar up to the library and through its archive door: the
// terminal's three lists dragged up to the ledger's ferryman, 1887 and
// river, "search" pressed; the record's line heard out finds it and opens
// the records room, which the player walks into once the terminal is left.
void DemoPlaythroughGlTest::archive()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("archive"));
    ASSERT_TRUE(player->clickObject("archive"));
    ASSERT_TRUE(arrivedIn("3D/Archive.wp"));
    PuzzleDataBase& terminal = warp().puzzle<PuzzleDataBase>();
    ASSERT_TRUE(player->clickObject("terminal"));
    ASSERT_TRUE(puzzleUp<PuzzleDataBase>([&] { return terminal.isRunning() && game->shows("search"); }));
    auto widget = [&](const char* name) { return dynamic_cast<KaLayout*>(terminal.gui.layout(name)); };
    // Each list starts on "(any)"; an entry is a fifth of its frame.
    const int entries[] = {3, 3, 1};
    for (int k = 0; k < 3; ++k) {
        KaLayout* frame = widget(KaString().format("select%d", k).c_str());
        ASSERT_NE(frame, nullptr);
        const KaVector2s32 from = player->pointIn(frame, 0.5f, 0.96f);
        player->drag(from, player->pointIn(frame, 0.5f, 0.96f - 0.2f * float(entries[k])));
    }
    const size_t before = logSize();
    ASSERT_TRUE(player->click(widget("search")));
    ASSERT_TRUE(untilLogged("[Archive] the record is found, tries 1\n", before, 30000000));
    EXPECT_TRUE(game->shows("pop-up"));
    ASSERT_TRUE(player->click(widget("back")));
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(until([&] { return !terminal.isRunning() && warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("records"));
    ASSERT_TRUE(player->clickObject("records"));
    ASSERT_TRUE(arrivedIn("3D/Records.wp"));
}

// From the records room back through the archive and the library to the
// reading room, whose keypad by the right doorway is looked at; in the
// projection room beyond it the slide viewer's slide, upside down and back
// to front, is flipped once each way, its red point's close-up heard to the
// keypad's line, and the viewer left the right way round, which solves it;
// then back to the records room.
void DemoPlaythroughGlTest::slideViewer()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Archive", "3D/Archive.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ReadingRoom", "3D/ReadingRoom.wp"));
    size_t before = logSize();
    ASSERT_TRUE(player->clickObject("digicode"));
    ASSERT_TRUE(untilLogged("[ReadingRoom] the keypad is looked at\n", before));
    ASSERT_TRUE(until([&] { return !game->shows("dialog"); }, 20000000));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ProjectionRoom", "3D/ProjectionRoom.wp"));
    PuzzleDiapo& viewer = warp().puzzle<PuzzleDiapo>();
    ASSERT_TRUE(player->clickObject("viewer"));
    ASSERT_TRUE(puzzleUp<PuzzleDiapo>([&] { return viewer.isRunning() && game->shows("boutonFlipVertical"); }));
    auto widget = [&](const char* name) { return dynamic_cast<KaLayout*>(viewer.gui.layout(name)); };
    EXPECT_TRUE(game->shows("redPoint2"));
    ASSERT_TRUE(player->click(widget("boutonFlipVertical")));
    ASSERT_TRUE(player->click(widget("boutonFlipHorizontal")));
    ASSERT_TRUE(game->shows("redPoint0"));
    ASSERT_TRUE(player->click(widget("redPointHitZone0")));
    ASSERT_TRUE(game->shows("zoom0"));
    // The first line holds the buttons; the keypad's line follows it.
    auto subtitle = [&] { return katest::plainText(viewer.gui.textLayout("text")->text().c_str()); };
    ASSERT_TRUE(until([&] { return subtitle().find("Forty-seven: the code of the keypad") == 0; }));
    ASSERT_TRUE(until([&] { return viewer.gui.buttonLayout("quit")->state() != KaButtonLayout::Disabled; }));
    ASSERT_TRUE(player->click(widget("quitZoom")));
    EXPECT_FALSE(game->shows("zoomLayout"));
    before = logSize();
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(untilLogged("[ProjectionRoom] the slide is read, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !viewer.isRunning() && warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ReadingRoom", "3D/ReadingRoom.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("archive"));
    ASSERT_TRUE(player->clickObject("archive"));
    ASSERT_TRUE(arrivedIn("3D/Archive.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("records"));
    ASSERT_TRUE(player->clickObject("records"));
    ASSERT_TRUE(arrivedIn("3D/Records.wp"));
}

// From the records room back to the hall and through its low right-hand
// door to the dark room, where the geiger counter comes out: switched on
// without a battery its line is heard out and it is put away; the crate's
// spare battery brings it back, its knob is clicked round to x1, it is
// switched on and the view dragged to the right wall, where the needle
// climbs to the top and, held there, the counter finds the passage. Then
// back to the records room.
void DemoPlaythroughGlTest::geigerCounter()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Archive", "3D/Archive.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Hall", "3D/Hall.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\DarkRoom", "3D/DarkRoom.wp"));
    PuzzleGeiger& counter = warp().puzzle<PuzzleGeiger>();
    ASSERT_TRUE(puzzleUp<PuzzleGeiger>([&] { return counter.isRunning(); }));
    auto widget = [&](const char* name) {
        return counter.gui.loaded ? dynamic_cast<KaLayout*>(counter.gui.layout(name)) : nullptr;
    };
    auto shown = [&](const char* name) {
        KaLayout* layout = widget(name);
        return layout && layout->worldVisible();
    };
    size_t before = logSize();
    ASSERT_TRUE(player->click(widget("onOff")));
    ASSERT_TRUE(untilLogged("[DarkRoom] the counter has no battery, put away 1 times\n", before, 20000000));
    ASSERT_TRUE(until([&] { return !counter.isRunning(); }));

    ASSERT_TRUE(player->clickObject("cell"));
    ASSERT_TRUE(puzzleUp<PuzzleGeiger>([&] { return counter.isRunning(); }));
    for (int turn = 0; turn < 3 && !shown("sensibility0"); ++turn)
        ASSERT_TRUE(player->click(widget("sensibility")));
    ASSERT_TRUE(shown("sensibility0"));
    before = logSize();
    ASSERT_TRUE(player->click(widget("onOff")));
    ASSERT_TRUE(shown("on"));
    ASSERT_TRUE(player->lookAt(KaVector3f32(500.0f, 0.0f, 0.0f), 0.05f));
    ASSERT_TRUE(untilLogged("[DarkRoom] the counter finds the passage\n", before));
    ASSERT_TRUE(until([&] { return !counter.isRunning(); }));
    KaMarker3* passage = warp().globalWarp.markerByName("passage");
    ASSERT_NE(passage, nullptr);
    EXPECT_TRUE(passage->button && passage->button->worldVisible());

    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Hall", "3D/Hall.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("archive"));
    ASSERT_TRUE(player->clickObject("archive"));
    ASSERT_TRUE(arrivedIn("3D/Archive.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("records"));
    ASSERT_TRUE(player->clickObject("records"));
    ASSERT_TRUE(arrivedIn("3D/Records.wp"));
}

// From the records room down to the cellar and through its small door to
// the oratory: the candle taken from its niche; on the pentacle air slid
// from the lower right point to the upper left one and fire from the top
// to the lower right, each dragged half-way along its line and let go; the
// candle taken in hand from the bag and set on the top point, the spirit's
// line heard out, and 2 s later the sanctum opens. Into the sanctum, then
// back the way the player came to the records room.
void DemoPlaythroughGlTest::pentacle()
{
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Archive", "3D/Archive.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("trapdoor"));
    ASSERT_TRUE(player->clickObject("trapdoor"));
    ASSERT_TRUE(untilLogged("[Cellar] the cellar shows\n", before));
    ASSERT_TRUE(arrivedIn("3D/Cellar.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Oratory", "3D/Oratory.wp"));
    ASSERT_TRUE(player->clickObject("candle"));
    ASSERT_TRUE(until([&] { return bag().objectCount("candle") == 1; }));
    ASSERT_TRUE(lineHeard());

    PuzzlePentacle& star = warp().puzzle<PuzzlePentacle>();
    before = logSize();
    ASSERT_TRUE(player->clickObject("pentacle"));
    // Its pieces answer once its rule is said.
    ASSERT_TRUE(puzzleUp<PuzzlePentacle>(
        [&] {
            return star.isRunning() && game->shows("background") &&
                   game->log().find("[Oratory] line pentacle.rule over\n", before) != std::string::npos;
        },
        30000000));
    const auto centre = [&](int n) {
        return player->pointIn(dynamic_cast<KaLayout*>(star.gui.layout(KaString().format("holder%d", n))), 0.5f,
                               0.5f);
    };
    // A piece dragged 40 % of the way from one point towards another.
    const auto slide = [&](int from, int to) {
        const KaVector2s32 a = centre(from);
        const KaVector2s32 b = centre(to);
        player->drag(a, KaVector2s32(a.x + (b.x - a.x) * 2 / 5, a.y + (b.y - a.y) * 2 / 5));
        return until([&] { return star.selectedPiece == nullptr; });
    };
    ASSERT_TRUE(slide(2, 4));
    before = logSize();
    ASSERT_TRUE(slide(0, 2));
    EXPECT_EQ(std::string(PuzzlePentacle::arrangementText(star.positions).c_str()), "-1:3:1:2:0");
    ASSERT_TRUE(untilLogged("[Oratory] line pentacle.step1 over\n", before, 30000000));
    ASSERT_NO_FATAL_FAILURE(takeInHand("candle"));
    before = logSize();
    ASSERT_TRUE(player->click(dynamic_cast<KaLayout*>(star.gui.layout("holder0"))));
    ASSERT_TRUE(until([&] { return game->shows("esprit"); }));
    EXPECT_EQ(bag().objectCount("candle"), 0);
    ASSERT_TRUE(untilLogged("[Oratory] line pentacle.victory over\n", before, 30000000));
    ASSERT_TRUE(untilLogged("[Oratory] the spirit has answered, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !star.isRunning() && warp().inGame; }));

    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("sanctum"));
    ASSERT_TRUE(player->clickObject("sanctum"));
    ASSERT_TRUE(arrivedIn("3D/Sanctum.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Oratory", "3D/Oratory.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("archive"));
    ASSERT_TRUE(player->clickObject("archive"));
    ASSERT_TRUE(arrivedIn("3D/Archive.wp"));
    ASSERT_NO_FATAL_FAILURE(katest::expectArrow("records"));
    ASSERT_TRUE(player->clickObject("records"));
    ASSERT_TRUE(arrivedIn("3D/Records.wp"));
}

// From the game to the main menu and its prologue (restarted when one was
// saved) in the attic, through its right door to the laboratory; the blood
// analysis board clicked on its wall, the top valves of the two outer
// channels opened (a half turn each brings the outer drops to their tubes
// upside down, as the tubes ask) and "play" pressed: the drops pass their
// squares, the tube fills and the cold room's door opens. Into the cold
// room and back.
void DemoPlaythroughGlTest::bloodAnalysis()
{
    player->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(until([&] { return game->shows("prologueButton"); }));
    ASSERT_TRUE(player->click("prologueButton"));
    ASSERT_TRUE(until([&] { return warp().currentWarpName() == "3D/Attic.wp" || game->shows("restartButton"); }));
    if (game->shows("restartButton")) {
        ASSERT_TRUE(player->click("restartButton"));
    }
    ASSERT_TRUE(arrivedIn("3D/Attic.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Laboratory", "3D/Laboratory.wp"));

    PuzzleSang& board = warp().puzzle<PuzzleSang>();
    ASSERT_TRUE(player->clickObject("board"));
    ASSERT_TRUE(puzzleUp<PuzzleSang>([&] { return board.isRunning() && game->shows("roundButton0"); }));
    auto boardWidget = [&](const char* name) { return dynamic_cast<KaLayout*>(board.gui.layout(name)); };
    ASSERT_TRUE(player->click(boardWidget("roundButton0")));
    ASSERT_TRUE(player->click(boardWidget("roundButton4")));
    const size_t before = logSize();
    ASSERT_TRUE(player->click(boardWidget("play")));
    ASSERT_TRUE(until([&] { return game->shows("becher"); }));
    for (int j = 0; j < 6; ++j)
        EXPECT_TRUE(game->shows("squareButtonWhite" + std::to_string(j))) << j;
    ASSERT_TRUE(untilLogged("[Laboratory] the blood is analysed, tries 1\n", before));
    ASSERT_TRUE(until([&] { return !board.isRunning() && warp().inGame; }));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ColdRoom", "3D/ColdRoom.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Laboratory", "3D/Laboratory.wp"));
}

// The first chapter: from the program's first start through the hall, the
// library, the cellar and the reading room, and a game continued in the
// hall.
TEST_F(DemoPlaythroughGlTest, TheHouseFromItsFirstStartWithAPlayersInputAlone)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    ASSERT_NO_FATAL_FAILURE(newGame());
    ASSERT_NO_FATAL_FAILURE(hallObjects());
    ASSERT_NO_FATAL_FAILURE(lightTheLamp());
    ASSERT_NO_FATAL_FAILURE(carryAndPutDown());
    ASSERT_NO_FATAL_FAILURE(padlock());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(keeper());
    ASSERT_NO_FATAL_FAILURE(clock());
    ASSERT_NO_FATAL_FAILURE(column());
    ASSERT_NO_FATAL_FAILURE(cellarDoor());
    ASSERT_NO_FATAL_FAILURE(menuBarPages());
    ASSERT_NO_FATAL_FAILURE(cellar());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ReadingRoom", "3D/ReadingRoom.wp"));
    ASSERT_NO_FATAL_FAILURE(manifest());
    ASSERT_NO_FATAL_FAILURE(listeningTable());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\ReadingRoom", "3D/ReadingRoom.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Hall", "3D/Hall.wp"));
    ASSERT_NO_FATAL_FAILURE(continuedInTheHall());
    keepSavesFor("chapter2");
    expectEveryCallAnswered();
}

// Back in the library from a game continued after the crypt, whose wheel
// door shares the cellar door's name: the stairs stand alone behind the
// opened door, and a click on them is one fall, with no locked door's line.
TEST_F(DemoPlaythroughGlTest, TheOpenedCellarDoorStaysOpenAfterTheCryptsDoor)
{
    ASSERT_NO_FATAL_FAILURE(continueChapter("chapter2", "3D/Hall.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Library", "3D/Library.wp"));
    EXPECT_EQ(warp().globalWarp.markerByName("door"), nullptr);
    const size_t before = logSize();
    ASSERT_TRUE(player->clickObject("stairs"));
    expectLogged({"[Library] a fall on the cellar stairs\n"}, before);
    ASSERT_TRUE(until([&] { return !game->shows("dialog"); }, 20000000));
    EXPECT_EQ(game->log().find("[Library] hit door\n", before), std::string::npos);
    EXPECT_EQ(game->log().find("[Library] the door is locked\n", before), std::string::npos);
}

// The second: from the hall out to the garden and its ways (the corridor
// and the lift, the gallery, the river, the terrace, the booth, the fuse
// room) to the demo's end, and the game continued in the garden.
TEST_F(DemoPlaythroughGlTest, TheGardenToTheDemosEndAndAGameContinuedThere)
{
    ASSERT_NO_FATAL_FAILURE(continueChapter("chapter2", "3D/Hall.wp"));
    const size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
    ASSERT_TRUE(untilLogged("[Garden] a bird sings\n", before));
    ASSERT_NO_FATAL_FAILURE(corridor());
    ASSERT_NO_FATAL_FAILURE(freightLift());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Gallery", "3D/Gallery.wp"));
    ASSERT_NO_FATAL_FAILURE(painting());
    ASSERT_NO_FATAL_FAILURE(safe());
    ASSERT_NO_FATAL_FAILURE(landingLock());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
    ASSERT_NO_FATAL_FAILURE(ferry());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Terrace", "3D/Terrace.wp", false));
    ASSERT_NO_FATAL_FAILURE(gearTrain());
    ASSERT_NO_FATAL_FAILURE(compassSkipped());
    ASSERT_NO_FATAL_FAILURE(photo());
    ASSERT_NO_FATAL_FAILURE(shadowTheatre());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Garden", "3D/Garden.wp"));
    ASSERT_NO_FATAL_FAILURE(fuseRoom());
    ASSERT_NO_FATAL_FAILURE(ending());
    ASSERT_NO_FATAL_FAILURE(continued());
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Hall", "3D/Hall.wp"));
    keepSavesFor("chapter3");
    expectEveryCallAnswered();
}

// The third: back from the garden to the hall, the telephone, then down
// through the cellar to the strong room, and through the crypt's wheel door
// to the chapel, the workshop and the pump room.
TEST_F(DemoPlaythroughGlTest, TheTelephoneAndTheWaysBelowTheCellar)
{
    // The game was last saved at the demo's end, in the garden.
    ASSERT_NO_FATAL_FAILURE(continueChapter("chapter3", "3D/Garden.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Hall", "3D/Hall.wp"));
    ASSERT_NO_FATAL_FAILURE(telephone());
    ASSERT_NO_FATAL_FAILURE(strongRoom());
    ASSERT_NO_FATAL_FAILURE(storeroom());
    ASSERT_NO_FATAL_FAILURE(paintedArm());
    ASSERT_NO_FATAL_FAILURE(pumpRoom());
    keepSavesFor("chapter4");
    expectEveryCallAnswered();
}

// The last: back in the cellar, up to the archive, the projection room,
// the dark room, the oratory, then the prologue's laboratory.
TEST_F(DemoPlaythroughGlTest, TheArchiveTheDarkRoomTheOratoryAndThePrologue)
{
    // Saved last on the way out of the crypt.
    ASSERT_NO_FATAL_FAILURE(continueChapter("chapter4", "3D/Crypt.wp"));
    ASSERT_NO_FATAL_FAILURE(walkTo("3D\\Cellar", "3D/Cellar.wp"));
    ASSERT_NO_FATAL_FAILURE(archive());
    ASSERT_NO_FATAL_FAILURE(slideViewer());
    ASSERT_NO_FATAL_FAILURE(geigerCounter());
    ASSERT_NO_FATAL_FAILURE(pentacle());
    ASSERT_NO_FATAL_FAILURE(bloodAnalysis());
    expectEveryCallAnswered();
}

} // namespace
