// The crypt's wheel door played on the demo as a player plays it: down the
// cellar's arch with the cellar's stone and the crypt's, the plaque read
// (its own stone drops into the door), the door opened by a click; each
// stone taken in hand from the bag, through its button or its key while
// the door shows, and pressed into a socket leaves the bag; the rings
// dragged round to the plaque's marks light the left arrow with one
// rumble, and "quit" goes through the left way to the chapel. The saved
// element holds the stones and the rings, which that save loaded shows
// again. Quit without a lit way the player stays before the door; the skip
// gives the left way. The start function refuses an argument; the stone
// count stops at three; the get function answers nothing.
#include <cmath>
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "puzzles/PuzzlePorte.h"

namespace {

const double kPi = 3.14159265358979323846;

class DemoDoorGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzlePorte& door() { return warp().puzzle<PuzzlePorte>(); }

    // Into the cellar, its stone taken, down the arch to the crypt.
    void toTheCrypt()
    {
        ASSERT_TRUE(jumpTo("Cellar", false));
        ASSERT_NO_FATAL_FAILURE(pickUp("cellarStone", "stone"));
        ASSERT_TRUE(walkInto("Crypt", false));
    }
    void openDoor()
    {
        ASSERT_TRUE(player->clickMarker("door"));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(game->shows("wheel0"));
    }

    static KaLayout* doorButton(const char* name) { return static_cast<KaLayout*>(door().gui.buttonLayout(name)); }
    // A stone taken in hand from the bag, opened by its button or its key,
    // the bag closed again.
    void takeStone(bool byKey)
    {
        ASSERT_NO_FATAL_FAILURE(openBag(byKey));
        ASSERT_NO_FATAL_FAILURE(takeFromOpenBag("stone", Among::First, LeaveBy::BarQuit));
    }

    // The ring dragged round the centre by that many marks (twelfths of a
    // turn), clockwise on screen, through its own band.
    void turnRing(int ring, int marks)
    {
        KaButtonLayout* outer = door().gui.buttonLayout("wheel0");
        ASSERT_NE(outer, nullptr);
        const KaVector2s32 c = game->centre(outer);
        const float own = door().gui.layout(KaString().format("wheel%d", ring))->size().x * 0.5f;
        const float inner = door().gui.layout(KaString().format("wheel%d", ring + 1))->size().x * 0.5f;
        const double r = (own + inner) * 0.5;
        const auto at = [&](double degrees) {
            const double a = degrees * kPi / 180.0;
            return KaVector2s32(int(std::lround(c.x + r * std::cos(a))), int(std::lround(c.y + r * std::sin(a))));
        };
        const double from = -90.0;
        const double by = 30.0 * marks;
        KaVector2s32 p = at(from);
        game->pressMouse(p.x, p.y);
        const int steps = int(std::ceil(std::fabs(by) / 10.0));
        for (int i = 1; i <= steps; ++i) {
            p = at(from + by * i / steps);
            game->moveMouse(p.x, p.y);
        }
        game->releaseMouse(p.x, p.y);
    }
    // The sound effects of that file the sound manager holds now.
    static int playing(const char* path)
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == path ? 1 : 0;
        return n;
    }
    const PuzzleTimeHandler::PuzzleTimeData* record() { return warp().puzzleTimeHandler.findRecord("PuzzlePorte"); }
    bool heard(const std::string& line, size_t from) const { return game->log().find(line, from) != std::string::npos; }
};

TEST_F(DemoDoorGlTest, ThreeStonesAndThePlaquesMarksOpenTheLeftWayToTheChapel)
{
    ASSERT_NO_FATAL_FAILURE(toTheCrypt());
    ASSERT_TRUE(player->clickMarker("cryptStone"));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(bag().objectCount("stone"), 2);
    size_t before = game->log().size();
    ASSERT_TRUE(player->clickMarker("plaque"));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(heard("[Crypt] the plaque's stone drops into the door\n", before));
    EXPECT_EQ(door().stones, 1u);
    // Said in a corner notification; the plaque's marker goes with its
    // stone, in this visit and the next.
    seeNotification("The plaque's stone comes loose and drops into the door's hub.");
    EXPECT_FALSE(markerSeen("plaque"));
    ASSERT_TRUE(walkInto("Cellar", false));
    ASSERT_TRUE(walkInto("Crypt", false));
    EXPECT_FALSE(markerSeen("plaque"));
    EXPECT_EQ(door().stones, 1u);
    EXPECT_EQ(savedElement("PuzzlePorte"), "(none)");

    ASSERT_NO_FATAL_FAILURE(openDoor());
    // The panorama stops behind it; the bag and Escape stay free.
    EXPECT_FALSE(warp().inGame);
    EXPECT_TRUE(warp().isScreenFree(true));
    EXPECT_TRUE(warp().isScreenFree(false));
    // The plaque's stone shows in the first socket; the hub is not lit.
    EXPECT_TRUE(game->shows("stone0Sprite"));
    EXPECT_FALSE(game->shows("stone1Sprite"));
    EXPECT_TRUE(game->shows("wheel3"));
    EXPECT_FALSE(game->shows("wheel3On"));

    // A press on a socket with nothing in hand sets nothing.
    ASSERT_TRUE(player->click(doorButton("stone1")));
    EXPECT_FALSE(game->shows("stone1Sprite"));
    // Each stone in hand, pressed into a socket, leaves the bag.
    ASSERT_NO_FATAL_FAILURE(takeStone(false));
    ASSERT_TRUE(player->click(doorButton("stone1")));
    EXPECT_TRUE(game->shows("stone1Sprite"));
    EXPECT_EQ(bag().objectCount("stone"), 1);
    EXPECT_EQ(bag().selectedObject(), "");
    EXPECT_EQ(door().gui.buttonLayout("stone1")->state(), KaButtonLayout::Disabled);
    ASSERT_NO_FATAL_FAILURE(takeStone(true));
    ASSERT_TRUE(player->click(doorButton("stone2")));
    EXPECT_TRUE(game->shows("stone2Sprite"));
    EXPECT_EQ(bag().objectCount("stone"), 0);
    EXPECT_EQ(door().stones, 3u);

    // The plaque's marks: outer 3, middle 6, inner 9. The arrow lights at
    // the last release, with one rumble.
    ASSERT_NO_FATAL_FAILURE(turnRing(0, 3));
    ASSERT_NO_FATAL_FAILURE(turnRing(1, 6));
    EXPECT_FALSE(game->shows("arrowLeftOn"));
    ASSERT_NO_FATAL_FAILURE(turnRing(2, 9));
    EXPECT_EQ(door().wheelAngles[0], 90);
    EXPECT_EQ(door().wheelAngles[1], 180);
    EXPECT_EQ(door().wheelAngles[2], 270);
    EXPECT_TRUE(game->shows("arrowLeftOn"));
    EXPECT_FALSE(game->shows("arrowLeftOff"));
    EXPECT_FALSE(game->shows("arrowUpOn"));
    EXPECT_EQ(playing("Sounds/Door/open.ogg"), 1);
    // A press and release on the hub tests again: no second rumble.
    const KaVector2s32 hub = game->centre(door().gui.buttonLayout("wheel0"));
    game->pressMouse(hub.x, hub.y);
    game->releaseMouse(hub.x, hub.y);
    EXPECT_EQ(playing("Sounds/Door/open.ogg"), 1);

    before = game->log().size();
    ASSERT_TRUE(player->click(doorButton("quit")));
    ASSERT_TRUE(arrivedIn("3D/Chapel.wp", false));
    EXPECT_TRUE(heard("[Crypt] through the left door\n", before));
    EXPECT_FALSE(door().isRunning());
    EXPECT_TRUE(warp().inGame);
    ASSERT_NE(record(), nullptr);
    EXPECT_FALSE(record()->won);
    EXPECT_FALSE(record()->skipped);
    const std::string element = "<PuzzlePorte playedTime=\"" + std::to_string(record()->played) +
                                "\" stones=\"3\" w0=\"90\" w1=\"180\" w2=\"270\" />";
    EXPECT_EQ(savedElement("PuzzlePorte"), element);

    // That save loaded: back in the crypt, the door shows its rings where
    // they were, the left way lit.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_EQ(door().stones, 0u);
    ASSERT_TRUE(warp().load("0.xml"));
    ASSERT_TRUE(arrivedIn("3D/Chapel.wp", false));
    EXPECT_EQ(door().stones, 3u);
    ASSERT_TRUE(walkInto("Crypt", false));
    ASSERT_NO_FATAL_FAILURE(openDoor());
    for (int ring = 0; ring < 3; ++ring)
        EXPECT_NEAR(door().wheelAngle(ring), 90.0f * (ring + 1), 1e-3f) << ring;
    EXPECT_TRUE(game->shows("arrowLeftOn"));
    EXPECT_TRUE(game->shows("wheel3On"));
    EXPECT_FALSE(game->shows("wheel3"));
    EXPECT_EQ(record()->tries, 2);
}

TEST_F(DemoDoorGlTest, QuitWithoutALitWayStaysBeforeTheDoorAndTheSkipGivesTheLeftWay)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toTheCrypt());
    ASSERT_NO_FATAL_FAILURE(openDoor());
    // The rings turn and rest without the stones; no arrow lights.
    ASSERT_NO_FATAL_FAILURE(turnRing(1, 2));
    EXPECT_EQ(door().wheelAngles[1], 60);
    EXPECT_FALSE(game->shows("arrowLeftOn"));
    size_t before = game->log().size();
    ASSERT_TRUE(player->click(doorButton("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(heard("[Crypt] the door stays shut, left 1 times\n", before));
    EXPECT_FALSE(game->shows("wheel0"));
    EXPECT_EQ(warp().currentWarpName(), "3D/Crypt.wp");
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(savedElement("PuzzlePorte"), "<PuzzlePorte playedTime=\"" + std::to_string(record()->played) +
                                               "\" stones=\"0\" w0=\"0\" w1=\"60\" w2=\"0\" />");

    ASSERT_NO_FATAL_FAILURE(openDoor());
    before = game->log().size();
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(arrivedIn("3D/Chapel.wp", false));
    EXPECT_TRUE(heard("[Crypt] the door is skipped: the left way opens\n", before));
    EXPECT_TRUE(global("doorSkipped"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_EQ(record()->tries, 2);
}

TEST_F(DemoDoorGlTest, TheScriptFunctionsTakeNoArgumentAndTheStonesStopAtThree)
{
    expectArgumentErrors({{"PuzzlePorteStart(1)", "PuzzlePorteStart", 1, "number", "(null)"},
                          {"PuzzlePorteAddStone(1)", "PuzzlePorteAddStone", 1, "number", "(null)"},
                          {"PuzzlePorteGetStone(1)", "PuzzlePorteGetStone", 1, "number", "(null)"}});
    EXPECT_FALSE(door().isRunning());
    EXPECT_EQ(door().stones, 0u);
    play("for i = 1, 4 do PuzzlePorteAddStone() end\n"
         "stoneAnswer = PuzzlePorteGetStone() == nil and select('#', PuzzlePorteGetStone()) == 0");
    EXPECT_EQ(door().stones, 3u);
    EXPECT_TRUE(global("stoneAnswer"));
    play("PuzzlePorteStart()");
    EXPECT_TRUE(door().isRunning());
    EXPECT_FALSE(warp().inGame);
}

// The rings stand on the door's face, above its sill, and clear of the
// arrows they light, in either shape of window.
TEST_F(DemoDoorGlTest, TheRingsStandOnTheFaceAboveItsSillClearOfTheArrowsInEitherWindow)
{
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        ASSERT_NO_FATAL_FAILURE(toTheCrypt());
        ASSERT_NO_FATAL_FAILURE(openDoor());
        const katest::ScreenRect face = katest::screenRect(door().gui.spriteLayout("doorFace"));
        const katest::ScreenRect rings = katest::screenRect(doorButton("wheel0"));
        ASSERT_FALSE(rings.empty());
        // The face's picture: 192 rows, its sill from row 150.
        const float sill = face.top + (face.bottom - face.top) * 150.0f / 192.0f;
        EXPECT_LE(rings.bottom, sill + 1.0f) << rings << " sill at " << sill;
        EXPECT_TRUE(face.contains(rings)) << rings;
        for (const char* arrow : {"arrowLeftOff", "arrowUpOff", "arrowRightOff"}) {
            const katest::ScreenRect drawn = katest::screenRect(door().gui.spriteLayout(arrow));
            EXPECT_FALSE(drawn.overlaps(rings)) << arrow << " " << drawn << " on " << rings;
        }
        ASSERT_TRUE(player->click(doorButton("quit")));
        ASSERT_TRUE(game->step());
    }
}

} // namespace
