// The in-game controller without a window: the in-game screen it builds on
// the demo's data and takes down again, a screen that lacks a layout, the
// best scores, the layout dump, and the view's arithmetic (rooms, scripted
// looks, inertia, conversions without a panorama).
#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "ApplicationTest.h"
#include "DemoLinks.h"
#include "KaDrivenAnimationClock.h"
#include "PuzzleRowsFixture.h"
#include "core/KaLua.h"
#include "scene/KaAnimation.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTorche.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

// Exercises the in-game controller by loading and leaving games, scoring, dumping layouts and
// turning the view, with no player involved. The fixture gives each test a data folder filled from
// the demo; load() and unload() return what was logged meanwhile, and the outcome of a load waits
// in a member. Footprint counts what is registered outside the controller, so a count taken before
// a game can be compared with one taken after it. The score tests build on the same fixture: they
// write save files, play by loading, setting a score and unloading, then read the files back. The
// view tests write angles and rooms straight into the controller and, where time matters, step a
// driven clock in microseconds.
class GameWarpTest : public katest::ApplicationTest
{
protected:
    void SetUp() override
    {
        // A folder of its own: the test replaces files in it.
        std::filesystem::create_directories(folders.data + "/GUI");
        // The data must be in the folder before the base SetUp runs, so that whatever it reads at
        // start-up is already found there.
        katest::linkDemo(KA_DEMO_DIR, folders.data);
        ApplicationTest::SetUp();
    }

    GameWarp& warp() { return app->gameWarp(); }

    // Puts text in the place of a data file (the link goes, never the
    // demo's file).
    void replaceData(const std::string& relative, const std::string& text)
    {
        // Opening a link for writing would write through to the file it stands for, so the link is
        // removed first. A file that is not there is no error for remove(), so new names work as
        // well.
        std::filesystem::remove(folders.data + "/" + relative);
        folders.writeData(relative, text);
    }

    // The returned string is the log, so the success of the load goes into the member instead;
    // read it after the call, since the next load overwrites it.
    std::string load(bool prologue = false, bool afterPrologue = false)
    {
        return capturedStdout([&] { loaded = warp().loadInGameGui(prologue, afterPrologue); });
    }
    std::string unload()
    {
        // The deferred deletions run inside the capture, so what they log belongs to the returned
        // text, and a footprint taken afterwards no longer counts objects that were only waiting
        // to be deleted.
        return capturedStdout([&] {
            warp().unloadInGameGui();
            KaObject::deletePendingObjects();
        });
    }

    // The in-game screen's node of that name.
    KaLayout* node(const char* name) { return dynamic_cast<KaLayout*>(warp().inGameGui.layout(name)); }

    // Looks among the direct children only and gives -1 for a node that is not there. A greater
    // index means lying further on top. As -1 is below any index, an order check says little
    // unless the lower node is known to be present.
    int indexIn(KaI3DObject2& parent, KaI3DObject2* child)
    {
        for (int i = 0; i < parent.childCount(); ++i)
            if (parent.child(i) == child)
                return i;
        return -1;
    }

    bool loaded = false;
};

// What lives outside the controller and a game could leave behind.
struct Footprint
{
    int orientationChildren;
    int windowChildren;
    unsigned buttonUpCallbacks;
    unsigned buttonDownCallbacks;
    unsigned animations;
    unsigned timers;
    unsigned threads;

    // Lets a failed EXPECT_EQ print the counts, in the order of the fields, instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Footprint& f)
    {
        return out << f.orientationChildren << " " << f.windowChildren << " " << f.buttonUpCallbacks << " "
                   << f.buttonDownCallbacks << " " << f.animations << " " << f.timers << " " << f.threads;
    }
    // A field added to the struct must be added here too, or a difference in it goes unnoticed.
    bool operator==(const Footprint& o) const
    {
        return orientationChildren == o.orientationChildren && windowChildren == o.windowChildren &&
               buttonUpCallbacks == o.buttonUpCallbacks && buttonDownCallbacks == o.buttonDownCallbacks &&
               animations == o.animations && timers == o.timers && threads == o.threads;
    }
};

// The values fill the aggregate by position, so their order must follow the fields. Only counts
// are taken: one callback removed and another added in its place look the same.
Footprint footprint(Application& app)
{
    KaInputMgr* input = KaInputMgr::instance();
    return Footprint{app.orientationLayout().childCount(),
                     KaMainWindow::instance()->childCount(),
                     input->onButtonUpSignal().size(),
                     input->onButtonDownSignal().size(),
                     KaAnimation::runningAnimations().size(),
                     KaTimer::runningTimers().size(),
                     KaLuaThread::liveThreads().size()};
}

TEST_F(GameWarpTest, UnloadBeforeAnyLoadAndAControllerThatNeverPlayedDoNothing)
{
    // A profile and a score above 0 are set on purpose: had the unload taken this for a finished
    // game, it would have had something to save, and the profile folder checked at the end would
    // exist.
    app->setCurrentProfileIndex(0);
    warp().score = 20;
    // The comparison below also covers the second controller, which by then has been built and
    // destroyed without a game.
    const Footprint before = footprint(*app);
    EXPECT_EQ(unload(), "");
    // The demo ships its particle groups, which each set reads quietly.
    EXPECT_EQ(capturedStdout([this] { GameWarp idle(*app); }), "");
    EXPECT_FALSE(warp().inGame);
    EXPECT_EQ(footprint(*app), before);
    EXPECT_FALSE(std::filesystem::exists(folders.saveFolder() + "/Profile0"));
}

TEST_F(GameWarpTest, AGameBuildsTheInGameScreenAndLeavingTakesItAllDown)
{
    // Taken once, ahead of the loop, and compared after each of the three cycles, so a leftover of
    // a single callback or timer per game shows up in the first cycle and cannot hide as a new
    // normal.
    const Footprint before = footprint(*app);
    KaLayout& orientation = app->orientationLayout();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        load();
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(warp().inGame);
        EXPECT_TRUE(warp().warpScript.context() && warp().scriptContext.luaState());
        EXPECT_EQ(warp().illFadeImageName, "2D/InGame/illFade.png");

        // The menu bar lies over the game.
        const int game = indexIn(orientation, node("inGame"));
        // The node's own index is checked against 0 first, since a missing node would give -1 and
        // still count as being below the bar.
        const int bar = indexIn(orientation, &warp().inventoryMenu);
        EXPECT_GE(game, 0);
        EXPECT_LT(game, bar);
        EXPECT_EQ(warp().globalWarp.markerLayout().parent(), node("markersLayout"));
        KaLayout* dialogs = node("dialogLayout");
        EXPECT_EQ(indexIn(*dialogs, &warp().dialog), 0);
        EXPECT_EQ(indexIn(*dialogs, &warp().warpTutorial), 1);
        // The viewer starts a game outside the tree, unlike the dialog and the tutorial, which sit
        // in the dialog layout from the start.
        EXPECT_EQ(warp().documentsViewer.parent(), nullptr);
        EXPECT_TRUE(warp().inGameGui.buttonLayout("lockClicks")->clickPassThrough);
        EXPECT_TRUE(warp().inGameGui.buttonLayout("warpLayout")->clickPassThrough);
        EXPECT_FALSE(node("helpButton")->visible());
        EXPECT_FALSE(warp().inGameGui.spriteLayout("fadeCapture")->visible());

        // One looping sound and one random list are left playing, so the unload has something
        // running to end; with nothing playing, the empty lists below would prove little.
        warp().playSound("Sounds/Hall/ambience.ogg", -1, 0.5f);
        warp().addRandomSound("steps", "Sounds/Hall/tone1.ogg", 1.0f, 1.0f);
        warp().playRandomSound("steps");
        unload();
        EXPECT_FALSE(warp().inGame);
        EXPECT_FALSE(warp().scriptContext.luaState());
        EXPECT_FALSE(warp().inGameGui.loaded);
        EXPECT_EQ(warp().gameSounds.size(), 0u);
        EXPECT_TRUE(warp().randomSoundLists.empty());
        EXPECT_EQ(warp().globalWarp.markerLayout().parent(), nullptr);
        // Leaving brings the music back to its whole factor over 400 ms:
        // once that fade has run, nothing of the game is left.
        {
            // Timers count from the first frame after their start, so the frame at 0 starts the
            // fade's count and the one at 500000 microseconds lies past its 400 ms. The block ends
            // the clock before the footprint is taken.
            katest::DrivenAnimationClock clock;
            clock.frame(0);
            clock.frame(500000);
        }
        EXPECT_EQ(footprint(*app), before);
    }
    // A second leave finds nothing to do.
    EXPECT_EQ(unload(), "");
}

TEST_F(GameWarpTest, EveryPuzzleLiesInItsLayoutForAGameAndLeavesWithIt)
{
    size_t count = 0;
    const katest::PuzzleRow* rows = katest::puzzleRows(count);
    // An empty text means the table of rows and the catalogue agree. It is checked first because
    // the loops below only see puzzles that have a row.
    ASSERT_EQ(katest::puzzleRowsAgainstCatalogue(), "");
    // The second cycle shows that leaving detached the screens in a way that lets the next game
    // put them back in the same order.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        load();
        ASSERT_TRUE(loaded);
        // Within a layout, each lies above the puzzles before it: the
        // viewfinder under the puzzles, so that the compass stays usable
        // over it, the sprayer over them, then the ferry and the database
        // terminal on top; the wheel door, with the bag at hand, under the
        // strong room, the medal put in from the bag, then the column.
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(rows[i].className);
            KaLayout& screen = katest::screenOf(warp(), rows[i]);
            KaLayout* layout = node(rows[i].layout);
            ASSERT_NE(layout, nullptr);
            EXPECT_EQ(screen.parent(), layout);
            // Compares a screen with the earlier rows of the same layout, so the order of the
            // table is the expected stacking order, from bottom to top. Moving a row changes what
            // is demanded of the game.
            for (size_t before = 0; before < i; ++before) {
                if (rows[before].layout == rows[i].layout) {
                    EXPECT_LT(indexIn(*layout, &katest::screenOf(warp(), rows[before])), indexIn(*layout, &screen))
                        << rows[before].className;
                }
            }
        }
        // The pentacle, the spirit's object used from the bag, right above
        // the column.
        KaLayout* withBag = node("puzzleWithInventoryAccessLayout");
        // Index plus one means directly above, with nothing between; a plain "less than" would let
        // another screen slip in between the two.
        EXPECT_EQ(indexIn(*withBag, &warp().puzzle<PuzzleColonne>()) + 1,
                  indexIn(*withBag, &warp().puzzle<PuzzlePentacle>()));
        // The bag's button stays usable over the torch.
        KaLayout* game = node("inGame");
        EXPECT_EQ(indexIn(*game, &warp().puzzle<PuzzleTorche>()) + 1,
                  indexIn(*game, warp().inGameGui.buttonLayout("inventoryButton")));

        unload();
        // The screens outlive the game: they are still reached through the controller after the
        // unload, only without a parent.
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(katest::screenOf(warp(), rows[i]).parent(), nullptr) << rows[i].className;
    }
}

TEST_F(GameWarpTest, EveryGameStartsWithThreeToSixParticlesAndANewGameState)
{
    // Everything from here to the load is set to something other than its starting value, so that
    // a field which the load forgets to reset keeps its odd value and fails below.
    warp().particleEffect.minimumParticles = 10;
    warp().particleEffect.maximumParticles = 30;
    warp().score = 40;
    warp().currentTutorialId = "intro";
    warp().tutorialPlaying = true;
    PuzzleSerrureCoffre& safe = warp().puzzle<PuzzleSerrureCoffre>();
    safe.states[0] = 2;
    safe.states[2] = 0;
    safe.playedTime = 9;
    PuzzlePorte& door = warp().puzzle<PuzzlePorte>();
    door.stones = 2;
    door.wheelAngles[1] = 90;
    door.playedTime = 4;
    PuzzleMonteCharge& lift = warp().puzzle<PuzzleMonteCharge>();
    lift.power = true;
    lift.remarkPlayed = true;
    lift.levers[4] = 1;
    lift.playedTime = 5;
    PuzzleMonteChargeCommande& panel = warp().puzzle<PuzzleMonteChargeCommande>();
    panel.positions[2] = 3;
    panel.playedTime = 6;
    PuzzleTableEcoute& table = warp().puzzle<PuzzleTableEcoute>();
    table.potardValues[0] = 0;
    table.potardValues[1] = 0;
    table.playedTime = 7;
    PuzzleChambreForte& strongRoom = warp().puzzle<PuzzleChambreForte>();
    strongRoom.medalPlaced = true;
    strongRoom.tileStates = KaString("a-b-c-d-e-f-g-h-i-j-k-l").split("-");
    strongRoom.playedTime = 8;
    PuzzleBasRelief& relief = warp().puzzle<PuzzleBasRelief>();
    relief.pendingInit = false;
    relief.playedTime = 3;
    PuzzleCaisse& crate = warp().puzzle<PuzzleCaisse>();
    crate.downStates.pushBack(true);
    crate.playedTime = 6;
    crate.variant = 1;
    warp().puzzle<PuzzleDalles>().gridOpened = true;
    PuzzleGueridon& pedestal = warp().puzzle<PuzzleGueridon>();
    pedestal.wheelAngles[0] = 40;
    // Zero is a changed value here, because these wheels start at -1; a reset that merely cleared
    // them to 0 would be caught.
    pedestal.wheelAngles[2] = 0;
    pedestal.playedTime = 4;
    PuzzlePistonsSang& pistons = warp().puzzle<PuzzlePistonsSang>();
    pistons.playedTime = 5;
    PuzzleDiapo& slides = warp().puzzle<PuzzleDiapo>();
    slides.state = 0;
    slides.digicode = true;
    slides.first = false;
    slides.playedTime = 7;
    load();
    // The slides are checked between the two loads, so they show what a single load resets. The
    // pentacle is changed only after it, and the second load follows with no unload, so a load
    // over a running game has to reset as well.
    EXPECT_EQ(slides.state, 2);
    EXPECT_FALSE(slides.digicode);
    EXPECT_TRUE(slides.first);
    EXPECT_EQ(slides.playedTime, 0);
    PuzzlePentacle& pentacle = warp().puzzle<PuzzlePentacle>();
    for (int i = 0; i < PuzzlePentacle::kPoints; ++i)
        pentacle.savedPositions[i] = i;
    pentacle.voicePlaying = true;
    pentacle.playedTime = 9;
    load();
    // Each point starts at -99, so the positions 0 to 4 written above must not show through in the
    // joined text.
    EXPECT_EQ(std::string(PuzzlePentacle::arrangementText(pentacle.savedPositions).c_str()), "-99:-99:-99:-99:-99");
    EXPECT_FALSE(pentacle.voicePlaying);
    EXPECT_EQ(pentacle.playedTime, 0);
    EXPECT_TRUE(crate.downStates.isEmpty());
    EXPECT_EQ(crate.playedTime, 0);
    // The variant is the exception among the crate's fields: it carries over from one game to the
    // next, while the played time and the states are cleared.
    EXPECT_EQ(crate.variant, 1);
    // A grid of the last game is not heard closing in this one.
    EXPECT_FALSE(warp().puzzle<PuzzleDalles>().gridOpened);
    for (int i = 0; i < PuzzleGueridon::kWheels; ++i)
        EXPECT_EQ(pedestal.wheelAngles[i], -1) << i;
    EXPECT_EQ(pedestal.playedTime, 0);
    EXPECT_EQ(pistons.playedTime, 0);
    EXPECT_FALSE(strongRoom.medalPlaced);
    EXPECT_EQ(strongRoom.tileStates.size(), 0u);
    EXPECT_EQ(strongRoom.playedTime, 0);
    EXPECT_TRUE(relief.pendingInit);
    EXPECT_EQ(relief.playedTime, 0);
    // This text ends with a colon after the last value, unlike those of the lift and the panel
    // below, which put it only between values.
    EXPECT_EQ(std::string(table.potardsText().c_str()), "2:2:2:2:2:2:");
    EXPECT_EQ(table.playedTime, 0);
    EXPECT_EQ(door.stones, 0u);
    EXPECT_EQ(door.wheelAngles[1], 0);
    EXPECT_EQ(door.playedTime, 0);
    EXPECT_EQ(std::string(safe.statesText().c_str()), "4-4-4");
    EXPECT_EQ(safe.playedTime, 0);
    EXPECT_FALSE(lift.power);
    EXPECT_FALSE(lift.remarkPlayed);
    EXPECT_EQ(std::string(lift.leversText().c_str()), "-1:-1:-1:-1:-1:-1:-1:-1");
    EXPECT_EQ(lift.playedTime, 0);
    EXPECT_EQ(std::string(panel.positionsText().c_str()), "-1:-1:-1:-1:-1:-1");
    EXPECT_EQ(panel.playedTime, 0);
    EXPECT_EQ(warp().particleEffect.minimumParticles, 3);
    EXPECT_EQ(warp().particleEffect.maximumParticles, 6);
    EXPECT_EQ(warp().score, 0u);
    EXPECT_EQ(warp().currentTutorialId, "");
    EXPECT_FALSE(warp().tutorialPlaying);
    EXPECT_TRUE(warp().savesEnabled);

    // The limits are changed during a game this time, to below the starting range, and have to be
    // back at 3 and 6 after a proper leave and a new load.
    warp().particleEffect.minimumParticles = 1;
    warp().particleEffect.maximumParticles = 2;
    unload();
    load();
    EXPECT_EQ(warp().particleEffect.minimumParticles, 3);
    EXPECT_EQ(warp().particleEffect.maximumParticles, 6);
}

TEST_F(GameWarpTest, TheDosageListIsKeptOnlyWhenTheGameGoesOnAfterThePrologue)
{
    struct Case
    {
        bool prologue;
        bool afterPrologue;
        bool kept;
    };
    // In these four rows the last column equals the second: the prologue flag alone, as in the
    // second row, does not keep the list, and together with the other flag it does not lose it.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prologue << c.afterPrologue);
        // The combination is added before the load, as if found in an earlier game, because it is
        // the load that decides whether the list is emptied.
        Combination found;
        found.names.pushBack("aspirin");
        found.posology = true;
        warp().inventoryMenu.posology.combinations.pushBack(found);
        load(c.prologue, c.afterPrologue);
        EXPECT_EQ(warp().inventoryMenu.posology.combinations.size() != 0, c.kept);
        EXPECT_EQ(warp().prologue, c.prologue);
        EXPECT_EQ(warp().afterPrologue, c.afterPrologue);
        unload();
        // The page's list outlives the game that found it.
        EXPECT_EQ(warp().inventoryMenu.posology.combinations.size() != 0, c.kept);
        // A kept combination would otherwise still be there for the next row, whose result could
        // then come from the wrong game.
        warp().inventoryMenu.posology.combinations.clear();
    }
}

TEST_F(GameWarpTest, AScreenThatLacksALayoutIsRefusedAndLeavesNothing)
{
    const std::string demo = katest::readFile(std::string(KA_DEMO_DIR) + "/GUI/InGame.lua");
    // Changes the first occurrence only and works on a copy, so each row differs from the demo's
    // script in one spot. If the script no longer holds the searched text, the expectation names
    // it, and the replace that follows throws for the position.
    auto replaced = [&](const std::string& what, const std::string& by) {
        std::string text = demo;
        const size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        text.replace(at, what.size(), by);
        return text;
    };
    struct Case
    {
        std::string script;
        std::string missing;
    };
    // The rows cover a renamed node, a sprite made local and so hidden from the controller, a node
    // of the wrong kind, a script that runs but builds nothing, and one that does not even parse
    // because its brace stays open. In the fourth row the global exists as a number, which counts
    // as lacking too.
    const Case cases[] = {
        {replaced("\"fadeCapture\"", "\"capture\""), "fadeCapture"},
        {replaced("illFadeSprite =", "local illFade ="), "illFadeSprite"},
        {replaced("\"dialogLayout\"", "\"dialogs\""), "dialogLayout"},
        // A plain layout where a button must be.
        {replaced("KaButtonLayout{name = \"warpLayout\"", "KaLayout{name = \"warpLayout\""), "warpLayout"},
        {"illFadeSprite = 3\n", "inGame, warpLayout, markersLayout, lockClicks, inventoryButton, helpButton, "
                                "puzzleLayout, puzzleWithInventoryAccessLayout, dialogLayout, fadeCapture, "
                                "inGameSprites, currentObjectSprite, documentViewerWithInventoryAccess, "
                                "documentViewerWithoutInventoryAccess, illFadeSprite"},
        {"KaLayout{name = \"inGame\"\n", "inGame, warpLayout"},
    };
    const Footprint before = footprint(*app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        replaceData("GUI/InGame.lua", c.script);
        const std::string log = load();
        EXPECT_FALSE(loaded);
        // The expected names are matched from the start of the list, not up to its end. That is
        // why the last row can give just the first two names.
        EXPECT_NE(log.find("[GameWarp] loadInGameGui - GUI/InGame.lua lacks: " + c.missing), std::string::npos)
            << log;
        EXPECT_FALSE(warp().inGame);
        EXPECT_FALSE(warp().inGameGui.loaded);
        EXPECT_FALSE(warp().warpScript.context());
        // After a refused load there is no game to leave, so the unload must stay silent and the
        // footprint must already be back without its help.
        EXPECT_EQ(unload(), "");
        EXPECT_EQ(footprint(*app), before);
    }
    // With the whole script back, the same controller must load: the six refusals may not have
    // left it in a state that blocks a later game.
    replaceData("GUI/InGame.lua", demo);
    load();
    EXPECT_TRUE(loaded);
}

// ------------------------------------------------------------ best scores

class GameWarpScoreTest : public GameWarpTest
{
protected:
    // A game of that kind left with that score.
    void play(bool prologue, uint32_t score)
    {
        // The score has to be set after the load, which resets it to 0, and before the unload,
        // which is where the best score is compared and written.
        load(prologue);
        warp().score = score;
        unload();
    }
};

TEST_F(GameWarpScoreTest, LeavingAGameKeepsOnlyAGreaterScore)
{
    struct Case
    {
        bool prologue;
        const char* stored; // null: no file
        uint32_t score;
        const char* after; // null: no file
    };
    // The extra spaces mark the file as untouched: a score written by the game has a single space,
    // a space before the slash and a line end, so even rewriting the same 5 would change the text.
    const char* const odd = "<BestScore   value=\"5\"/>";
    // A missing file counts as 0 and only a greater score is written. So 0 with no file creates
    // none, 5 against a stored 5 leaves the file alone, and 6 replaces it. The pairs with true
    // show the same rule for the prologue's own file.
    const Case cases[] = {
        {false, nullptr, 0, nullptr},
        {true, nullptr, 0, nullptr},
        {false, nullptr, 7, "<BestScore value=\"7\" />\n"},
        {true, nullptr, 12, "<BestScore value=\"12\" />\n"},
        {false, odd, 5, odd},
        {true, odd, 5, odd},
        {false, odd, 4, odd},
        {false, odd, 6, "<BestScore value=\"6\" />\n"},
        {true, odd, 999, "<BestScore value=\"999\" />\n"},
    };
    app->setCurrentProfileIndex(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prologue << " " << (c.stored ? c.stored : "-") << " " << c.score);
        const std::string name = c.prologue ? "Profile2/prologue_best_score.xml" : "Profile2/best_score.xml";
        const std::string other = c.prologue ? "Profile2/best_score.xml" : "Profile2/prologue_best_score.xml";
        // Clears what the previous row wrote, so a null in the table really means that no file is
        // there.
        std::filesystem::remove_all(folders.saveFolder());
        if (c.stored)
            folders.writeSave(name, c.stored);
        play(c.prologue, c.score);
        EXPECT_EQ(folders.hasSave(name), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(folders.readSave(name), c.after);
        }
        // The full game and the prologue must not write into each other's file.
        EXPECT_FALSE(folders.hasSave(other));
    }
}

TEST_F(GameWarpScoreTest, EachProfileReadsItsOwnFilesAndABrokenOneCountsZero)
{
    folders.writeSave("Profile1/best_score.xml", "<BestScore value=\"31\"/>");
    folders.writeSave("Profile1/prologue_best_score.xml", "<BestScore value=\"17\"/>");
    // These two parse but hold no usable number: the element without a value gives 0, and "12pts"
    // gives 0 as well, not 12. Neither is reported as an error, unlike the two cut-off files of
    // the next profile.
    folders.writeSave("Profile3/best_score.xml", "<Other value=\"4\"/><BestScore/>");
    folders.writeSave("Profile3/prologue_best_score.xml", "<BestScore value=\"12pts\"/>");
    folders.writeSave("Profile4/best_score.xml", "<BestScore value=\"8\"");
    folders.writeSave("Profile4/prologue_best_score.xml", "<BestScore value=\"8\"><");
    // The element after the 70000 spaces is valid, so a result of 0 instead of 9 shows that the
    // size alone made the reader turn the file down.
    folders.writeSave("Profile0/best_score.xml", std::string(70000, ' ') + "<BestScore value=\"9\"/>");
    std::string log = capturedStdout([] {
        EXPECT_EQ(GameWarp::bestScore(1), 31);
        EXPECT_EQ(GameWarp::prologueBestScore(1), 17);
        EXPECT_EQ(GameWarp::bestScore(2), 0);
        EXPECT_EQ(GameWarp::prologueBestScore(2), 0);
        EXPECT_EQ(GameWarp::bestScore(3), 0);
        EXPECT_EQ(GameWarp::prologueBestScore(3), 0);
    });
    EXPECT_EQ(log.find("GameWarp::bestScore:"), std::string::npos) << log;

    const std::string profile4 = folders.saveFolder() + "/Profile4/";
    log = capturedStdout([] { EXPECT_EQ(GameWarp::bestScore(4), 0); });
    EXPECT_NE(log.find("GameWarp::bestScore: file :" + profile4 + "best_score.xml error : "), std::string::npos)
        << log;
    // The prologue's reader reports under the same bestScore prefix, so only the path in the
    // message tells which file was broken.
    log = capturedStdout([] { EXPECT_EQ(GameWarp::prologueBestScore(4), 0); });
    EXPECT_NE(log.find("GameWarp::bestScore: file :" + profile4 + "prologue_best_score.xml error : "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" ligne : "), std::string::npos) << log;

    // An oversized file is not read at all.
    log = capturedStdout([] { EXPECT_EQ(GameWarp::bestScore(0), 0); });
    EXPECT_NE(log.find("is too large"), std::string::npos) << log;

    // A broken file is replaced by the next score above 0.
    app->setCurrentProfileIndex(4);
    // The broken file counts as 0, so a score of 3 is enough to beat it.
    play(false, 3);
    EXPECT_EQ(folders.readSave("Profile4/best_score.xml"), "<BestScore value=\"3\" />\n");
}

TEST_F(GameWarpScoreTest, WithoutAProfileNoScoreIsKept)
{
    app->setCurrentProfileIndex(-1);
    play(false, 50);
    play(true, 50);
    // Searches the whole save folder, not one profile's, because with the index at -1 a stray file
    // could land under an unexpected name. The walk needs the save folder itself to exist.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.saveFolder()))
        EXPECT_EQ(entry.path().filename().string().find("best_score"), std::string::npos) << entry.path();
}

TEST_F(GameWarpScoreTest, TrophiesAndTheSavedScoreAreCountedFromAnyProfilesFiles)
{
    struct Case
    {
        const char* trophies; // null: no file
        int count;
        const char* save; // null: no file
        int score;
        const char* logged; // null: nothing
    };
    // Kept in a named variable because the table stores only a pointer to its characters, which
    // must stay valid until the loop is over.
    const std::string oversized = std::string(70000, ' ') + "<TrophiesBrowser><Trophy/></TrophiesBrowser>";
    // The first row counts 3: the direct trophies of the first browser, past a comment, text and
    // another element, but not the one in the second browser. Its score is 42, from the first
    // Score element. Trophies outside a browser count 0, and a negative score such as -4 is
    // returned as it stands.
    const Case cases[] = {
        {"<?xml version=\"1.0\" ?><GameVersion major=\"1\" minor=\"0\" /><TrophiesBrowser><Trophy id=\"a\"/>"
         "<!-- c --><Trophy id=\"b\"/>x<Other/><Trophy/></TrophiesBrowser><TrophiesBrowser><Trophy/></TrophiesBrowser>",
         3, "<WarpName name=\"3D/Hall.wp\"/><Score value=\"42\"/><Score value=\"7\"/>", 42, nullptr},
        {nullptr, 0, nullptr, 0, nullptr},
        {"<Trophy id=\"a\"/><Trophy id=\"b\"/>", 0, "<Score/>", 0, nullptr},
        {"<TrophiesBrowser/>", 0, "<Score value=\"-4\"/>", -4, nullptr},
        {"<TrophiesBrowser><Trophy", 0, "<Score value=\"9\"", 0, "Application::trophiesCount: - file :"},
        {oversized.c_str(), 0, "<Score value=\"x\"/>", 0,
         "is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.score);
        std::filesystem::remove_all(folders.saveFolder());
        if (c.trophies)
            folders.writeSave("Profile3/trophies.xml", c.trophies);
        if (c.save)
            folders.writeSave("Profile3/save.xml", c.save);
        const std::string log = capturedStdout([&] {
            // Both readers take the profile as an argument, so no current profile is chosen in
            // this test.
            EXPECT_EQ(Application::trophiesCount(3), c.count);
            EXPECT_EQ(Application::profileScore(3), c.score);
            // Another profile's files are not read.
            EXPECT_EQ(Application::trophiesCount(2), 0);
        });
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find(" error : "), std::string::npos) << log;
        }
    }
    // The saved score's reader has no message of its own.
    const std::string log = capturedStdout([] { EXPECT_EQ(Application::profileScore(3), 0); });
    EXPECT_EQ(log.find("profileScore"), std::string::npos) << log;
}

TEST_F(GameWarpScoreTest, APrologueVariableIsTrueOnlyForABooleanAboveZero)
{
    // The first element whose name attribute matches decides, whatever its kind. "count" is met as
    // a Number first, so the Boolean of the same name further on is not reached, and even the
    // warp's name can be asked for and is reported as not a bool.
    folders.writeSave("Profile1/prologue_save.xml",
                      "<?xml version=\"1.0\" ?><GameVersion major=\"1\" minor=\"0\"/>"
                      "<WarpName name=\"3D/Hall.wp\"/><Boolean name=\"one\" value=\"1\"/>"
                      "<Boolean name=\"zero\" value=\"0\"/><Boolean name=\"negative\" value=\"-1\"/>"
                      "<Boolean name=\"big\" value=\"7\"/><Boolean name=\"bare\"/>"
                      "<Boolean name=\"word\" value=\"yes\"/><Number name=\"count\" value=\"2\"/>"
                      "<Boolean name=\"count\" value=\"1\"/><String name=\"s\" value=\"1\"/>"
                      "<Boolean name=\"One\" value=\"0\"/><!-- <Boolean name=\"hidden\" value=\"1\"/> -->");
    struct Case
    {
        const char* name;
        bool value;
        bool notABool;
    };
    // Values above 0 are true, so 7 is and -1 is not; a Boolean with no value or with a word is
    // false without a message. Names are matched by case, "One" and "one" being two variables, and
    // one inside a comment is as good as missing.
    const Case cases[] = {{"one", true, false},      {"big", true, false},       {"zero", false, false},
                          {"negative", false, false}, {"bare", false, false},     {"word", false, false},
                          {"count", false, true},     {"s", false, true},         {"3D/Hall.wp", false, true},
                          {"One", false, false},      {"hidden", false, false},   {"missing", false, false}};
    app->setCurrentProfileIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = capturedStdout([&] { EXPECT_EQ(warp().GetPrologueSaveVariable(c.name), c.value); });
        const std::string line = std::string("GameWarp::GetPrologueSaveVariable: Variable ") + c.name + " is not a bool\n";
        // Compares presence with expectation, so the message is required for the rows marked as no
        // bool and forbidden for the others.
        EXPECT_EQ(log.find(line) != std::string::npos, c.notABool) << log;
    }

    // Another profile without the file; a broken file.
    app->setCurrentProfileIndex(2);
    // A missing file is ordinary and gives false in silence; the cut-off one written next also
    // gives false, but has to be reported with its path.
    std::string log = capturedStdout([&] { EXPECT_FALSE(warp().GetPrologueSaveVariable("one")); });
    EXPECT_EQ(log.find("GetPrologueSaveVariable"), std::string::npos) << log;
    folders.writeSave("Profile2/prologue_save.xml", "<Boolean name=\"one\" value=\"1\"");
    log = capturedStdout([&] { EXPECT_FALSE(warp().GetPrologueSaveVariable("one")); });
    const std::string path = folders.saveFolder() + "/Profile2/prologue_save.xml";
    EXPECT_NE(log.find("Failed to load file \"" + path + "\"\n[GameWarp::GetPrologueSaveVariable] file :" + path +
                       " error : "),
              std::string::npos)
        << log;
}

// ------------------------------------------------------------ layout dump

TEST_F(GameWarpTest, TheLayoutDumpLogsEachLayoutWithItsKindAndPositions)
{
    const std::string data = std::getenv("KA_TEST_DATA");
    KaLuaGUI gui;
    quietly([&] { gui.load((data + "/TreeLayout.lua").c_str()); });
    KaI3DObject2* root = gui.layout("root");
    ASSERT_TRUE(root);
    // The dumps are compared with stored files character by character, so a change to the dump's
    // wording or indentation needs those files changed along with it.
    EXPECT_EQ(capturedStdout([&] { warp().treeLayout(root, false, 0); }),
              katest::readFile(data + "/TreeLayout.log"));
    EXPECT_EQ(capturedStdout([&] { warp().treeLayout(root, true, 1); }),
              katest::readFile(data + "/TreeLayoutVisible.log"));
    EXPECT_EQ(capturedStdout([&] { warp().treeLayout(nullptr, false, 0); }), "");
}

// ------------------------------------------------------------------ view

TEST_F(GameWarpTest, TheRoomsBoundEveryTurnAndFollowIt)
{
    // A room is how many degrees the angle may still turn that way. A move takes from the room
    // ahead and adds to the one behind: from 30 to 35 with rooms of 10 moves 5 and leaves 5 and
    // 15. The pitch is also held between -55 and 45 while its rooms count the full move: from 10
    // to -70 is 80, so the angle stops at -55 and the rooms become 180 and 20.
    struct Case
    {
        bool isYaw;
        float start;
        float increaseRoom;
        float decreaseRoom;
        float wanted;
        float angle;
        float increaseAfter;
        float decreaseAfter;
    };
    const Case cases[] = {
        // Rooms of 10 each way: +25 moves 10.
        {true, 0.0f, 10.0f, 10.0f, 25.0f, 10.0f, 0.0f, 20.0f},
        {true, 0.0f, 10.0f, 10.0f, -25.0f, -10.0f, 20.0f, 0.0f},
        {true, 30.0f, 10.0f, 10.0f, 35.0f, 35.0f, 5.0f, 15.0f},
        // The pitch stops at 45 but its rooms take the whole move.
        {false, 45.0f, 100.0f, 100.0f, 60.0f, 45.0f, 85.0f, 115.0f},
        {false, 0.0f, 45.0f, 55.0f, -80.0f, -55.0f, 100.0f, 0.0f},
        {false, 10.0f, 100.0f, 100.0f, -70.0f, -55.0f, 180.0f, 20.0f},
        // The yaw keeps within (-360, 360), truncating toward zero.
        {true, 350.0f, FLT_MAX, FLT_MAX, 370.0f, 10.0f, FLT_MAX, FLT_MAX},
        {true, -350.0f, FLT_MAX, FLT_MAX, -725.0f, -5.0f, FLT_MAX, FLT_MAX},
        {true, 0.0f, FLT_MAX, FLT_MAX, 720.0f, 0.0f, FLT_MAX, FLT_MAX},
    };
    GameWarp& w = warp();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.isYaw ? "yaw " : "pitch ") << c.start << " -> " << c.wanted);
        // References to the chosen axis let one body test both. The start values are written past
        // the setters, so the rooms do not bound them.
        float& angle = c.isYaw ? w.yaw : w.pitch;
        float& increase = c.isYaw ? w.yawIncreaseRoom : w.pitchIncreaseRoom;
        float& decrease = c.isYaw ? w.yawDecreaseRoom : w.pitchDecreaseRoom;
        angle = c.start;
        increase = c.increaseRoom;
        decrease = c.decreaseRoom;
        if (c.isYaw)
            w.setYaw(c.wanted);
        else
            w.setPitch(c.wanted);
        EXPECT_FLOAT_EQ(angle, c.angle);
        EXPECT_FLOAT_EQ(increase, c.increaseAfter);
        EXPECT_FLOAT_EQ(decrease, c.decreaseAfter);
    }

    w.pitch = 20.0f;
    w.yawIncreaseRoom = 3.0f;
    // The pitch rooms are measured from the current angle to its limits: at 20 there are 45 - 20 =
    // 25 degrees one way and 20 + 55 = 75 the other. The yaw has no limits after a reset, which
    // discards the room of 3 set above.
    w.resetViewLimits();
    EXPECT_EQ(w.yawIncreaseRoom, FLT_MAX);
    EXPECT_EQ(w.yawDecreaseRoom, FLT_MAX);
    EXPECT_FLOAT_EQ(w.pitchIncreaseRoom, 25.0f);
    EXPECT_FLOAT_EQ(w.pitchDecreaseRoom, 75.0f);
}

TEST_F(GameWarpTest, AScriptedLookTakesTheShortWayAndAZeroDurationTurnsAtOnce)
{
    katest::DrivenAnimationClock clock;
    GameWarp& w = warp();
    // Start or end is shifted by whole turns so that the path is 180 degrees at most. From 350 to
    // 10 the stored yaw jumps to -10 and climbs 20 degrees; from 100 to -100 the end becomes 260,
    // which is 160 up instead of 200 down. Whole turns in the target are dropped: 725 ends at 5.
    struct Case
    {
        float from;
        float to;
        float startStored; // the stored yaw once the turn starts
        float end;
    };
    const Case cases[] = {
        {350.0f, 10.0f, -10.0f, 10.0f},
        {10.0f, 350.0f, 10.0f, -10.0f},
        {-90.0f, 90.0f, 270.0f, 90.0f},
        {100.0f, -100.0f, 100.0f, 260.0f},
        {0.0f, 725.0f, 0.0f, 5.0f},
    };
    // The time runs on through the rows, since they share one clock and it should not step
    // backwards.
    int64_t now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        w.yaw = c.from;
        w.pitch = 0.0f;
        w.resetViewLimits();
        w.lookAt(c.to, 20.0f, 1000);
        EXPECT_FLOAT_EQ(w.yaw, c.startStored);
        // Timers count from the first frame after their start.
        clock.frame(now);
        // Half of the 1000 ms have passed, so yaw and pitch must be midway; for the first row that
        // is a yaw of 0, between -10 and 10, which also proves that the turn did not take the long
        // way.
        clock.frame(now += 500000);
        EXPECT_NEAR(w.yaw, (c.startStored + c.end) / 2.0f, 0.5f);
        EXPECT_NEAR(w.pitch, 10.0f, 0.5f);
        // An animation that ends in a frame's pass can leave the one after
        // it to the next frame.
        clock.frame(now += 600000);
        clock.frame(now += 16667);
        EXPECT_NEAR(w.yaw, c.end, 0.01f);
        EXPECT_NEAR(w.pitch, 20.0f, 0.01f);
        EXPECT_TRUE(w.lookAtYawAnimation.timer.stopped);
    }

    // At once, through the rooms, and no animation runs.
    w.yaw = 350.0f;
    w.pitch = 0.0f;
    w.resetViewLimits();
    // With 5 degrees of room a wanted pitch of 30 ends at 5, so the immediate turn obeys the same
    // bounds as the setters.
    w.pitchIncreaseRoom = 5.0f;
    w.lookAt(10.0f, 30.0f, 0);
    EXPECT_FLOAT_EQ(w.yaw, 10.0f);
    EXPECT_FLOAT_EQ(w.pitch, 5.0f);
    EXPECT_TRUE(w.lookAtYawAnimation.timer.stopped);
    EXPECT_TRUE(w.lookAtPitchAnimation.timer.stopped);

    // Angles that are no direction change nothing.
    w.lookAt(NAN, 0.0f, 0);
    w.lookAt(INFINITY, 0.0f, 500);
    w.lookAt(0.0f, -INFINITY, 500);
    EXPECT_FLOAT_EQ(w.yaw, 10.0f);
    EXPECT_FLOAT_EQ(w.pitch, 5.0f);
    EXPECT_TRUE(w.lookAtYawAnimation.timer.stopped);
}

TEST_F(GameWarpTest, InertiaSpeedsDecayAlongTheirCurveToRestAfter400Ms)
{
    katest::DrivenAnimationClock clock;
    GameWarp& w = warp();
    w.setYawSpeed(600.0f);
    w.setPitchSpeed(-300.0f);
    w.startInertia();
    // The curve's seven values, a sixth of 400 ms apart.
    const float shares[] = {1.0f, 0.65f, 0.32f, 0.15f, 0.07f, 0.03f, 0.0f};
    for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE(k);
        // Adding 0.5 before the cast rounds to the nearest microsecond: a sixth of the time is
        // 66667. At k = 2, for example, the speeds must be near 600 * 0.32 = 192 and -300 * 0.32 =
        // -96.
        clock.frame(int64_t(400000.0 * k / 6.0 + 0.5));
        // The last frame is given twice because an animation that ends in a pass can leave its
        // neighbour to the next one, and both speeds have to reach their end here.
        if (k == 6)
            clock.frame(400000);
        EXPECT_NEAR(w.yawSpeed, 600.0f * shares[k], 1.0f);
        EXPECT_NEAR(w.pitchSpeed, -300.0f * shares[k], 0.5f);
    }
    clock.frame(500000);
    EXPECT_EQ(w.yawSpeed, 0.0f);
    EXPECT_EQ(w.pitchSpeed, 0.0f);

    // A new press stops the decay where it is.
    w.setYawSpeed(600.0f);
    w.startInertia();
    // The new decay starts counting at this frame, so the speed is still above 0 when it is
    // stopped. The next frame comes 200 ms later, when a decay still running would have lowered
    // it.
    clock.frame(600000);
    w.stopInertia();
    const float held = w.yawSpeed;
    clock.frame(800000);
    EXPECT_EQ(w.yawSpeed, held);
    EXPECT_GT(held, 0.0f);
}

TEST_F(GameWarpTest, SpeedsAreClamped)
{
    // The limit of 10000 itself passes unchanged, smaller speeds keep their value and sign, and an
    // infinite speed is brought down to the limit as well.
    const float cases[][2] = {{20000.0f, 10000.0f}, {-20000.0f, -10000.0f}, {10000.0f, 10000.0f},
                              {-42.5f, -42.5f}, {INFINITY, 10000.0f}};
    for (const auto& c : cases) {
        warp().setYawSpeed(c[0]);
        warp().setPitchSpeed(c[0]);
        EXPECT_EQ(warp().yawSpeed, c[1]);
        EXPECT_EQ(warp().pitchSpeed, c[1]);
    }
}

TEST_F(GameWarpTest, WithoutAPanoramaTheAnglesAreNinetyAndTheScreenItsOrigin)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Both angles start at 0, so the 90 read back was written by the call and is not just what the
    // variables held before.
    warp().screenToAngles(400.0f, 300.0f, yaw, pitch);
    EXPECT_EQ(yaw, 90.0f);
    EXPECT_EQ(pitch, 90.0f);
    const KaVector3f32 s = warp().anglesToScreen(30.0f, 10.0f);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(s.z, 0.0f);
    const KaVector3f32 size = KaMainWindow::instance()->size();
    const KaVector3f32 centre = warp().screenCenter();
    EXPECT_EQ(centre.x, size.x * 0.5f);
    EXPECT_EQ(centre.y, size.y * 0.5f);
}

TEST_F(GameWarpTest, TheButtonsButTheLeftAreConsumedAndAReleaseTellsTheScriptWhere)
{
    load();
    lua_State* L = warp().scriptContext.luaState();
    // The function is defined after the load because the script state belongs to a game;
    // luaL_dostring gives 0 when the chunk ran.
    ASSERT_EQ(luaL_dostring(L, "clicks = 0\n"
                               "function GetClickAngles(h, v) clicks = clicks + 1; clickH = h; clickV = v end"),
              0);
    GameWarp& w = warp();
    // A result of true means the button is used up here. Buttons 1 and 2 are swallowed on press
    // and release without starting a drag or calling the script.
    EXPECT_TRUE(w.onMouseButtonDown(1));
    EXPECT_TRUE(w.onMouseButtonDown(2));
    EXPECT_FALSE(w.dragging);
    EXPECT_TRUE(w.onMouseButtonUp(1));
    EXPECT_EQ(warp().scriptContext.global("clicks").toDouble(), 0.0);

    // The left press is let through although it starts a drag; its release is consumed, ends the
    // drag and calls the script once.
    EXPECT_FALSE(w.onMouseButtonDown(0));
    EXPECT_TRUE(w.dragging);
    EXPECT_TRUE(w.onMouseButtonUp(0));
    EXPECT_FALSE(w.dragging);
    // No panorama yet: yaw and pitch 90, which the script hears in
    // LookAt's terms.
    EXPECT_EQ(warp().scriptContext.global("clicks").toDouble(), 1.0);
    // The horizontal angle is passed on as it is, while the vertical one changes sign, so 90 and
    // 90 arrive as 90 and -90.
    EXPECT_EQ(warp().scriptContext.global("clickH").toDouble(), 90.0);
    EXPECT_EQ(warp().scriptContext.global("clickV").toDouble(), -90.0);
}

} // namespace
