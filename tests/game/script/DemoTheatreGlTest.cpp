// The booth's shadow theatre played on the demo as a player plays it: from
// the hall through the garden and the gallery to the booth, a click on the
// machine opens it broken; its dervish's key makes the loose figure fall,
// which ends the visit by the repair call, storing no time and telling the
// painted arm. The pivot from the shelf, used on the machine, fixes the
// dervish; the next start opens the repaired machine, played by its keys
// to night, the bird's flight, the goblin's drop and the dervish's descent
// on the final rope, won 2 s later. Skipped or left, each machine calls its
// own functions. The save holds one element under the last machine's name,
// and a save written after a load, before any visit, reads back. The
// screen says under its stage what the keys move and what to aim for, under
// its title what a key does, and names on each key and above each piece
// their number and the piece, which show by night too; the fall, the
// repair and the pivot used before the fall each say a line.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenReadable.h"
#include "ScreenRects.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleKaragoz.h"

namespace {

const char* const kFellLine =
    "The dervish has come loose from its pivot and fallen off the boat. A brass pivot lies on the shelf to your "
    "left: use it on the machine.";
const char* const kRepairedLine =
    "The brass pivot holds the dervish fast: the machine is repaired and can play the whole show, in the order "
    "of the programme on the wall to your right.";

class DemoTheatreGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleKaragoz& theatre() { return warp().puzzle<PuzzleKaragoz>(); }

    // From the hall through the garden and the gallery to the booth.
    void walkToTheBooth()
    {
        ASSERT_TRUE(walkInto("Garden"));
        ASSERT_TRUE(walkInto("Gallery"));
        ASSERT_TRUE(walkInto("Booth"));
    }
    bool openMachine() { return player->clickObject("theatre") && game->step() && theatre().isRunning(); }

    KaButtonLayout* key(int i) { return theatre().gui.buttonLayout(("cle" + std::to_string(i)).c_str()); }
    bool keyEnabled(int i) { return key(i) && key(i)->isEnabled(); }
    // The pieces that move keep to the stage's paper: none reaches into the
    // title above it or the keys' board below. Looked at on every frame the
    // show is waited on; each piece seen off the stage is named once (the
    // balloon rose into the title, the final rope hung from it, the dervish
    // climbed above it, and the cutter fell over the board's line).
    std::string offStage;
    void watchTheStage()
    {
        KaLayout* paper = dynamic_cast<KaLayout*>(theatre().gui.layout("nuit"));
        if (!paper)
            return;
        const katest::ScreenRect stage = katest::screenRect(paper);
        // A piece's picture has a clear margin round its figure.
        const float slack = 0.02f * (stage.bottom - stage.top);
        for (const char* name : {"mongolfiere", "coupeurCorde", "cordeFinale", "derviche", "lutin", "oiseau",
                                 "oiseauLutin", "dragon", "serpent"}) {
            KaLayout* piece = dynamic_cast<KaLayout*>(theatre().gui.layout(name));
            if (!piece || !piece->worldVisible() || offStage.find(std::string(" ") + name + " ") != std::string::npos)
                continue;
            const katest::ScreenRect r = katest::screenRect(piece);
            if (r.top < stage.top - slack || r.bottom > stage.bottom + slack) {
                std::ostringstream seen;
                seen << " " << name << " " << r;
                offStage += seen.str();
            }
        }
    }
    bool showUntil(const std::function<bool()>& done, uint64_t timeout)
    {
        return game->until(
            [&] {
                watchTheStage();
                return done();
            },
            timeout);
    }
    // The key clicked once it is enabled.
    void press(int i)
    {
        ASSERT_TRUE(showUntil([&] { return keyEnabled(i); }, 20000000)) << "cle" << i;
        ASSERT_TRUE(player->click(static_cast<KaLayout*>(key(i)))) << "cle" << i;
        ASSERT_TRUE(game->step());
    }
    bool shows(const char* name)
    {
        KaILayout* layout = theatre().gui.layout(name);
        return layout && layout->visible();
    }
    bool moving(const char* name)
    {
        const KaLuaGUI::PositionAnimation* a = theatre().gui.layoutPositionLinearAnimation(name);
        return a && !a->timer.stopped;
    }
    int nightAlpha()
    {
        KaSpriteLayout* night = theatre().gui.spriteLayout("nuit");
        return night ? night->color().a : -1;
    }
    // The boat swung down to its low end by the goblin's key, then the
    // dervish's dance there: night falls.
    void danceIntoTheNight()
    {
        ASSERT_NO_FATAL_FAILURE(press(4));
        ASSERT_TRUE(game->until([] { return theatre().angleOf("bateau") == 340; }, 20000000));
        ASSERT_NO_FATAL_FAILURE(press(5));
        ASSERT_TRUE(game->until([] { return !theatre().day; }, 5000000));
    }

    // A line said in the booth: its box comes up with the text, which reads
    // whole on the window; then it is heard out and the room answers again.
    void hearLine(const char* text)
    {
        ASSERT_TRUE(game->until([] { return warp().dialog.isLockButtonVisible() && warp().dialog.isBoxUp(); },
                                5000000))
            << text;
        KaLayout* box = dynamic_cast<KaLayout*>(warp().dialog.gui.layout("text"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(game->shows("dialog"));
        EXPECT_EQ(katest::plainText(dynamic_cast<KaITextLayout*>(box)->text().c_str()), text);
        EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); }, box));
        ASSERT_TRUE(game->until([] { return !warp().dialog.isLockButtonVisible(); }, 30000000)) << text;
    }

    // The broken machine opened and its dervish dropped: the repair call.
    void dropTheDervish()
    {
        ASSERT_TRUE(openMachine());
        EXPECT_FALSE(warp().inGame);
        EXPECT_FALSE(theatre().full);
        ASSERT_NO_FATAL_FAILURE(press(5));
        EXPECT_TRUE(moving("dervicheDown"));
        ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 10000000));
        EXPECT_NE(game->log().find("[Booth] the dervish has fallen off its pivot\n"), std::string::npos);
        ASSERT_TRUE(game->until([] { return warp().inGame; }, 1000000));
        ASSERT_NO_FATAL_FAILURE(hearLine(kFellLine));
    }
    // The pivot from the shelf, used on the machine.
    void repairWithThePivot()
    {
        ASSERT_TRUE(player->clickObject("pivot"));
        ASSERT_TRUE(game->until([&] { return game->log().find("[Booth] took the pivot\n") != std::string::npos; }));
        ASSERT_NO_FATAL_FAILURE(takeInHand("pivot"));
        ASSERT_TRUE(player->clickObject("theatre"));
        ASSERT_TRUE(game->step());
        EXPECT_NE(game->log().find("[Booth] the pivot holds the dervish\n"), std::string::npos);
        // Used, the pivot stays in the machine.
        EXPECT_EQ(bag().objectCount("pivot"), 0);
        EXPECT_EQ(bag().selectedObject(), "");
        EXPECT_NE(game->log().find("PuzzleKaragoz::repaired\n"), std::string::npos);
        EXPECT_FALSE(theatre().isRunning());
        EXPECT_FALSE(theatre().dervicheBroken);
        ASSERT_NO_FATAL_FAILURE(hearLine(kRepairedLine));
    }
    // The window pixels in a box of the layout (shares of its width and
    // height) darker than that sum of their channels: ink on a ground.
    int darkPixels(KaLayout* layout, float left, float top, float right, float bottom, int below)
    {
        const KaVector2s32 from = player->pointIn(layout, left, top), to = player->pointIn(layout, right, bottom);
        int n = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) {
                const uint32_t c = game->pixel(x, y);
                if (int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) < below)
                    ++n;
            }
        return n;
    }
    // The same in a box of the screen's 640 x 360 picture, in its pixels.
    int darkOnBack(float left, float top, float right, float bottom, int below)
    {
        KaLayout* back = dynamic_cast<KaLayout*>(theatre().gui.layout("back"));
        return back ? darkPixels(back, left / 640.0f, top / 360.0f, right / 640.0f, bottom / 360.0f, below) : -1;
    }
    // The darkest of the pixels in a box of the screen's picture, by the
    // sum of its channels.
    int darkestOnBack(float left, float top, float right, float bottom)
    {
        KaLayout* back = dynamic_cast<KaLayout*>(theatre().gui.layout("back"));
        const KaVector2s32 from = player->pointIn(back, left / 640.0f, top / 360.0f);
        const KaVector2s32 to = player->pointIn(back, right / 640.0f, bottom / 360.0f);
        int darkest = 3 * 255;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) {
                const uint32_t c = game->pixel(x, y);
                darkest = std::min(darkest, int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF));
            }
        return darkest;
    }
    // The line under the title, light on the curtain: it stands there,
    // clear of the keys and of the way out.
    void expectTheLineUnderTheTitle()
    {
        // Letters lighter than the curtain and its frame, which alone
        // stood there before.
        EXPECT_GT(darkOnBack(190.0f, 17.0f, 450.0f, 30.0f, 3 * 255) - darkOnBack(190.0f, 17.0f, 450.0f, 30.0f, 600),
                  150);
        KaLayout* back = dynamic_cast<KaLayout*>(theatre().gui.layout("back"));
        const KaVector2s32 from = player->pointIn(back, 190.0f / 640.0f, 17.0f / 360.0f);
        const KaVector2s32 to = player->pointIn(back, 450.0f / 640.0f, 30.0f / 360.0f);
        const katest::ScreenRect line{float(from.x), float(from.y), float(to.x), float(to.y)};
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(katest::screenRect(static_cast<KaLayout*>(key(i))).overlaps(line)) << i;
        EXPECT_FALSE(katest::screenRect(theatre().gui.buttonLayout("quit")).overlaps(line));
    }
    // Each key's piece named under its number: ink left of the middle,
    // where the number alone never reaches.
    void expectTheKeysNamed()
    {
        for (int i = 0; i < 6; ++i)
            EXPECT_GT(darkPixels(static_cast<KaLayout*>(key(i)), 0.15f, 0.6f, 0.33f, 0.82f, 220), 4) << i;
    }
    // Where each piece stands at the start, its name and its key's number
    // are inked on the stage above it.
    struct Label
    {
        const char* what;
        float left, top, right, bottom;
    };
    static const std::vector<Label>& labels()
    {
        static const std::vector<Label> all = {
            {"0 balloon", 75, 96, 117, 108},  {"1 cutter", 108, 192, 148, 204}, {"2 dwarf", 174, 220, 210, 232},
            {"3 drum", 317, 230, 349, 242},   {"4 goblin", 420, 158, 460, 170}, {"5 dervish", 478, 170, 522, 182},
        };
        return all;
    }
    void expectAllNamed()
    {
        ASSERT_NO_FATAL_FAILURE(expectTheLineUnderTheTitle());
        ASSERT_NO_FATAL_FAILURE(expectTheKeysNamed());
        for (const Label& l : labels())
            EXPECT_GT(darkOnBack(l.left, l.top, l.right, l.bottom, 400), 20) << l.what;
    }
    std::string outcome() { return warp().scriptContext.global("theatreOutcome").toString().c_str(); }
    const PuzzleTimeHandler::PuzzleTimeData* record(const char* name)
    {
        return warp().puzzleTimeHandler.findRecord(name);
    }
};

TEST_F(DemoTheatreGlTest, TheLooseDervishFallsAndThePivotRepairsTheMachineWhichPlaysOnToTheFinalRope)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    EXPECT_FALSE(warp().puzzle<PuzzleBras>().derviche);
    ASSERT_TRUE(game->run(1000000));
    ASSERT_NO_FATAL_FAILURE(dropTheDervish());
    // The arm knows; the visit counts for nothing.
    EXPECT_TRUE(warp().puzzle<PuzzleBras>().derviche);
    ASSERT_NE(record("PuzzleKaragoz"), nullptr);
    EXPECT_EQ(record("PuzzleKaragoz")->played, 0);
    EXPECT_EQ(theatre().playedTime, 0);
    EXPECT_FALSE(record("PuzzleKaragoz")->won);
    EXPECT_FALSE(record("PuzzleKaragoz")->skipped);
    EXPECT_EQ(outcome(), "");
    EXPECT_EQ(savedElement("PuzzleKaragoz"), "<PuzzleKaragoz playedTime=\"0\" derviche=\"0\" />");

    ASSERT_NO_FATAL_FAILURE(repairWithThePivot());
    EXPECT_EQ(savedElement("PuzzleKaragoz"), "<PuzzleKaragoz playedTime=\"0\" derviche=\"1\" />");
    ASSERT_TRUE(openMachine());
    EXPECT_TRUE(theatre().full);
    EXPECT_TRUE(shows("cordeFinale"));

    // The rope cut; night by the dance at the boat's low end.
    ASSERT_NO_FATAL_FAILURE(press(1));
    ASSERT_TRUE(showUntil([&] { return shows("corde-cut"); }, 5000000));
    ASSERT_NO_FATAL_FAILURE(danceIntoTheNight());
    ASSERT_TRUE(showUntil([&] { return nightAlpha() == 255; }, 30000000));
    EXPECT_TRUE(shows("lune"));
    EXPECT_FALSE(shows("soleil"));
    // The dragon takes the cutter down; the balloon rises and brings day.
    ASSERT_NO_FATAL_FAILURE(press(3));
    ASSERT_TRUE(showUntil([&] { return shows("dragon"); }, 5000000));
    ASSERT_TRUE(showUntil([&] { return !shows("coupeurCorde"); }, 10000000));
    ASSERT_NO_FATAL_FAILURE(press(0));
    ASSERT_TRUE(showUntil([] { return theatre().day; }, 5000000));
    // The dwarf reaches the fallen cutter by day: the bird flies to the boat.
    ASSERT_NO_FATAL_FAILURE(press(2));
    EXPECT_TRUE(moving("nainWin"));
    ASSERT_TRUE(showUntil([] { return !theatre().birdFlight.timer.stopped; }, 5000000));
    EXPECT_TRUE(shows("oiseau"));
    ASSERT_TRUE(showUntil([] { return theatre().birdPerched; }, 10000000));
    EXPECT_TRUE(shows("oiseauLutin"));
    // Night again; the goblin lifted to the bird, then dropped.
    ASSERT_TRUE(showUntil([] { return theatre().angleOf("bateau") == 340; }, 10000000));
    ASSERT_NO_FATAL_FAILURE(press(5));
    ASSERT_TRUE(showUntil([] { return !theatre().day; }, 5000000));
    ASSERT_NO_FATAL_FAILURE(press(4));
    ASSERT_TRUE(showUntil([] { return theatre().lutinCarried; }, 5000000));
    ASSERT_NO_FATAL_FAILURE(press(4));
    // The dervish climbs the final rope and comes down: won 2 s later.
    ASSERT_TRUE(showUntil([&] { return moving("dervicheCorde"); }, 5000000));
    ASSERT_TRUE(showUntil([&] { return moving("dervicheCordeDown"); }, 5000000));
    ASSERT_TRUE(showUntil([&] { return !moving("dervicheCordeDown"); }, 5000000));
    EXPECT_EQ(offStage, "") << "stage " << katest::screenRect(dynamic_cast<KaLayout*>(theatre().gui.layout("nuit")));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(keyEnabled(i)) << i;
    ASSERT_TRUE(game->run(1800000));
    EXPECT_TRUE(theatre().isRunning());
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 400000));
    EXPECT_EQ(outcome(), "repaired won, tries 1");
    ASSERT_NE(record("PuzzleKaragozFull"), nullptr);
    EXPECT_TRUE(record("PuzzleKaragozFull")->won);
    EXPECT_GT(theatre().playedTime, 0);
    // Saved under the repaired machine's name, its dervish fixed.
    EXPECT_EQ(savedElement("PuzzleKaragozFull"),
              "<PuzzleKaragozFull playedTime=\"" + std::to_string(theatre().playedTime) + "\" derviche=\"1\" />");
    EXPECT_EQ(savedElement("PuzzleKaragoz"), "(none)");
}

TEST_F(DemoTheatreGlTest, UnderItsStageTheScreenSaysWhatTheKeysMoveAndWhatToAimFor)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(game->run(300000));
    KaLayout* rule = dynamic_cast<KaLayout*>(theatre().gui.layout("rule"));
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(game->shows("rule"));
    EXPECT_EQ(katest::plainText(dynamic_cast<KaITextLayout*>(rule)->text().c_str()),
              "Keys 0 to 5 move the balloon, the cutter, the dwarf, the drum, the goblin and the dervish. One move "
              "may set off another, and night changes some. Aim: the dervish rides the rope above the boat.");
    // Every text of the screen reads and every key clicks; the line lies
    // whole on the screen, clear of the keys and of the way out.
    KaLayout* screen = theatre().gui.buttonLayout("PuzzleKaragoz");
    EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); }, screen));
    const katest::ScreenRect text = katest::textRect(rule);
    EXPECT_TRUE(katest::screenRect(screen).contains(text)) << text;
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(katest::screenRect(static_cast<KaLayout*>(key(i))).overlaps(text)) << i << " " << text;
    EXPECT_FALSE(katest::screenRect(theatre().gui.buttonLayout("quit")).overlaps(text)) << text;
}

TEST_F(DemoTheatreGlTest, ThePieceEachKeyMovesIsNamedOnTheKeyAndOnTheStageAndShowsByNight)
{
    // By day, at the start, in the harness's 4:3 window.
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(game->run(300000));
    ASSERT_NO_FATAL_FAILURE(expectAllNamed());
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(theatre().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 2000000));

    // By night the stage darkens but its pieces and their names still
    // show on it; the line under the title is untouched.
    ASSERT_NO_FATAL_FAILURE(dropTheDervish());
    ASSERT_NO_FATAL_FAILURE(repairWithThePivot());
    ASSERT_TRUE(openMachine());
    ASSERT_NO_FATAL_FAILURE(danceIntoTheNight());
    ASSERT_TRUE(game->until([&] { return nightAlpha() == 255; }, 30000000));
    ASSERT_TRUE(game->run(100000));
    ASSERT_NO_FATAL_FAILURE(expectTheLineUnderTheTitle());
    // The stage's paper, dimmed, beside the balloon's label.
    const int paper = darkestOnBack(40.0f, 60.0f, 70.0f, 90.0f);
    for (const Label& l : labels())
        EXPECT_LT(darkestOnBack(l.left, l.top, l.right, l.bottom), paper - 150) << l.what;
    // The balloon's black disc, where it waits.
    EXPECT_LT(darkestOnBack(90.0f, 130.0f, 102.0f, 142.0f), paper - 150);

    // By day again in a player's 16:9 window.
    ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(game->run(300000));
    ASSERT_NO_FATAL_FAILURE(expectAllNamed());
}

TEST_F(DemoTheatreGlTest, ThePivotUsedBeforeTheDervishFellSaysSoAndLeavesTheMachineShut)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    ASSERT_TRUE(player->clickObject("pivot"));
    ASSERT_TRUE(game->until([&] { return game->log().find("[Booth] took the pivot\n") != std::string::npos; }));
    ASSERT_NO_FATAL_FAILURE(takeInHand("pivot"));
    ASSERT_TRUE(player->clickObject("theatre"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(theatre().isRunning());
    ASSERT_NO_FATAL_FAILURE(
        hearLine("Every piece of the machine still holds on its own: the pivot has nothing to fix yet."));
    EXPECT_FALSE(theatre().isRunning());
    EXPECT_TRUE(theatre().dervicheBroken);
    // With nothing in hand the machine opens, broken.
    ASSERT_TRUE(openMachine());
    EXPECT_FALSE(theatre().full);
}

TEST_F(DemoTheatreGlTest, EachMachineIsSkippedOrLeftUnderItsOwnFunctions)
{
    // The casual setting, which offers the skip.
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(theatre().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 2000000));
    EXPECT_EQ(outcome(), "broken left");
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 2000000));
    EXPECT_EQ(outcome(), "broken skipped");
    EXPECT_TRUE(record("PuzzleKaragoz")->skipped);

    ASSERT_NO_FATAL_FAILURE(dropTheDervish());
    ASSERT_NO_FATAL_FAILURE(repairWithThePivot());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(theatre().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 2000000));
    EXPECT_EQ(outcome(), "repaired left");
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 2000000));
    EXPECT_EQ(outcome(), "repaired skipped");
    ASSERT_NE(record("PuzzleKaragozFull"), nullptr);
    EXPECT_EQ(record("PuzzleKaragozFull")->tries, 2);
    EXPECT_TRUE(record("PuzzleKaragozFull")->skipped);
    EXPECT_EQ(record("PuzzleKaragoz")->tries, 3);
}

TEST_F(DemoTheatreGlTest, ASaveWrittenAfterALoadAndBeforeAnyVisitReadsBack)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    ASSERT_NO_FATAL_FAILURE(dropTheDervish());
    ASSERT_NO_FATAL_FAILURE(repairWithThePivot());
    ASSERT_TRUE(openMachine());
    ASSERT_TRUE(game->run(2000000));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(theatre().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->until([] { return !theatre().isRunning(); }, 2000000));
    const std::string element = savedElement("PuzzleKaragozFull");
    ASSERT_NE(element, "(none)");
    EXPECT_NE(element.find("derviche=\"1\""), std::string::npos);

    // Left for the main menu and continued twice: each time the game is
    // read back from the save its leaving wrote, before any visit.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        player->typeKey(SDLK_ESCAPE);
        ASSERT_TRUE(game->until([&] { return game->shows("continueGameButton"); }, 20000000));
        ASSERT_TRUE(player->click("continueGameButton"));
        ASSERT_TRUE(arrivedIn("3D/Booth.wp"));
        EXPECT_FALSE(theatre().dervicheBroken);
        EXPECT_EQ(savedElement("PuzzleKaragozFull"), element);
        EXPECT_EQ(savedElement("PuzzleKaragoz"), "(none)");
    }
}

// The booth's right wall shows the show's programme, the keys in the order
// that plays it whole: its paper and its lines fill the view turned to it.
TEST_F(DemoTheatreGlTest, TheBoothsRightWallShowsTheShowsProgramme)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheBooth());
    // Turned to it, level, as a player looks round.
    KaVector3f32 centre;
    ASSERT_TRUE(player->objectPoint("programme", centre));
    ASSERT_TRUE(player->lookAt(KaVector3f32(centre.x, 0.0f, centre.z), 0.05f));
    ASSERT_TRUE(game->run(1500000));
    EXPECT_NEAR(warp().pitch, 0.0f, 3.0f);
    saveShot("programme");
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const int w = int(window.x), h = int(window.y);
    int paper = 0, ink = 0, all = 0;
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = w / 3; x < 2 * w / 3; ++x) {
            const uint32_t c = game->pixel(x, y);
            const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
            paper += r > 215 && g > 205 && b > 170 ? 1 : 0;
            ink += r < 80 && g < 70 && b < 70 ? 1 : 0;
            ++all;
        }
    EXPECT_GT(paper, all / 2);
    EXPECT_GT(ink, all / 50);
}

} // namespace
