// The storeroom off the chapel played on the demo as a player plays it: its
// right crate's lid clicked to the cross of pattern 1 opens 2 s later, the
// lid then catching clicks while "quit" still works; left in those 2 s the
// crate stays shut and wins as soon as it is opened again; skipped it opens
// all the same, and the start function without a number opens pattern 0.
// The tiles are kept in the saved game. The slab floor between the crates:
// five presses sink slabs, the sixth opens a grid and raises them all in
// the same click; the hinted walk whispers once per visit; the next start
// closes the grid with its sound; a quit forgets the presses, and a new
// game forgets the open grid. The floor says what to do above its slabs,
// and the grid it opened stands out on the left wall, framed in light
// where the shut ones are barred, a shallow niche whose back wall shows.
// The crates' patterns are chalked on the right wall. Each crate's lid
// says which crate it is and, under its tiles, what its lamps mean, in
// either shape of window, clear of every control. A crate opened, won or
// skipped, says which in the dialog box back in the room; each grid the
// slabs open is named in a corner notification over the floor, which
// takes the next walk meanwhile.
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "ScreenRects.h"
#include "ui/KaITextLayout.h"
#include "ui/KaButtonLayout.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleDalles.h"
#include "warp/KaWarp3.h"

namespace {

const char* const kCross = "0-0-0-0-0-0-0-1-0-0-0-1-1-1-0-0-0-1-0-0-0-0-0-0-0";
const char* const kSquare = "0-0-0-0-0-0-1-0-1-0-0-0-0-0-0-0-1-0-1-0-0-0-0-0-0";

class DemoStoreroomGlTest : public katest::DemoScriptTest
{
protected:
    static PuzzleCaisse& crate() { return warp().puzzle<PuzzleCaisse>(); }
    static PuzzleDalles& slabs() { return warp().puzzle<PuzzleDalles>(); }

    // Into the chapel, then through its left door to the storeroom.
    bool enterStoreroom()
    {
        return jumpTo("Chapel", false) && walkInto("Storeroom", false);
    }
    // A click on the crate, the view turned to it; false when the lid does
    // not show.
    bool openCrate(int variant)
    {
        return katest::clickWarpObject(*game, variant == 0 ? "crate0" : "crate1", {0.0f, -20.0f, 20.0f},
                                       {-20.0f, -10.0f, -30.0f, 0.0f}) &&
               game->step() && crate().isRunning() && game->shows("tile0");
    }
    // The upper part of the crate, looked at: the dark of its open inside,
    // not the wood of its lid.
    bool insideShows(const char* name)
    {
        katest::PlayerGestures player(*game);
        KaVector3f32 middle;
        const KaWarp3::AnimPickCoords* area = player.objectArea(name);
        if (!area || area->vertices.size() < 2 || !player.objectPoint(name, middle))
            return false;
        // Most of the way to the middle of the two highest corners, and a
        // little towards one of them: clear of a strap down the middle.
        std::vector<KaVector3f32> corners(area->vertices.begin(), area->vertices.end());
        std::sort(corners.begin(), corners.end(),
                  [](const KaVector3f32& a, const KaVector3f32& b) { return a.y > b.y; });
        const KaVector3f32 top = (corners[0] + corners[1]) * 0.5f;
        const KaVector3f32 at = middle + (top - middle) * 0.6f + (corners[0] - top) * 0.3f;
        if (!player.lookAt(at) || !game->step())
            return false;
        const KaVector2s32 p = player.projected(at);
        const uint32_t c = game->pixel(p.x, p.y);
        const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
        return r < 70 && g < 60 && b < 50;
    }
    bool openSlabs()
    {
        return katest::clickWarpObject(*game, "slabs", {0.0f, 20.0f, -20.0f}, {-20.0f, -10.0f, -30.0f, 0.0f}) &&
               game->step() && slabs().isRunning() && game->shows("dalle1");
    }
    // The tile clicked where it is drawn.
    bool clickTile(int n)
    {
        return unsigned(n) < crate().tiles.size() && game->click(static_cast<KaLayout*>(crate().tiles[n]));
    }
    bool lay(const char* board)
    {
        const KaArray<KaString> t = KaString(board).split("-");
        for (unsigned int n = 0; n < t.size(); ++n)
            if (t[n] == "1" && !clickTile(int(n)))
                return false;
        return true;
    }
    // The slabs of that walk pressed where they are drawn.
    bool walk(const char* sequence)
    {
        const KaArray<KaString> ids = KaString(sequence).split("-");
        for (unsigned int i = 0; i < ids.size(); ++i)
            if (!game->click(std::string("dalle") + ids[i].c_str()))
                return false;
        return true;
    }
    std::string board() { return crate().boardText().c_str(); }
    int count(const std::string& text)
    {
        const std::string log = game->log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    const PuzzleTimeHandler::PuzzleTimeData* record()
    {
        return warp().puzzleTimeHandler.findRecord("PuzzleCaisse");
    }
    // The lines of the hint spoken and gone, so the floor hears the
    // player again.
    bool hintsOver()
    {
        Dialog2& dialog = warp().dialog;
        return game->until(
                   [&] {
                       return dialog.queue.isEmpty() && !dialog.isBoxUp() && !dialog.isSliding() &&
                              !dialog.isLockButtonVisible();
                   },
                   30000000) &&
               game->run(500000);
    }
    bool shown(const char* name) { return crate().gui.layout(name) && crate().gui.layout(name)->visible(); }
    bool slabUp(int i)
    {
        const std::string stem = "dalle" + std::to_string(i);
        KaButtonLayout* button = slabs().gui.buttonLayout(stem.c_str());
        return button && button->state() == KaButtonLayout::Up && game->shows(stem + "Up") &&
               !game->shows(stem + "Down");
    }
};

TEST_F(DemoStoreroomGlTest, TheCrossOpensTheRightCrateTwoSecondsLaterWithQuitStillThere)
{
    ASSERT_TRUE(enterStoreroom());
    EXPECT_EQ(savedElement("PuzzleCaisse"), "(none)");
    ASSERT_TRUE(openCrate(1));
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(false));
    EXPECT_TRUE(shown("indicators1"));
    EXPECT_FALSE(shown("indicators0"));
    ASSERT_TRUE(clickTile(0));
    ASSERT_TRUE(clickTile(0));
    EXPECT_EQ(board(), "0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0");
    ASSERT_TRUE(lay(kCross));
    EXPECT_EQ(board(), kCross);
    // Won: the straps drop, the lid takes no more clicks, "quit" stays.
    EXPECT_TRUE(game->shows("sanglesDown"));
    EXPECT_FALSE(game->shows("sanglesUp"));
    EXPECT_TRUE(game->shows("arrowsDown"));
    ASSERT_TRUE(clickTile(0));
    EXPECT_EQ(board(), kCross);
    EXPECT_TRUE(crate().gui.buttonLayout("quit")->isEnabled());
    ASSERT_TRUE(game->run(1800000));
    EXPECT_TRUE(crate().isRunning());
    EXPECT_FALSE(global("crate1Open"));
    ASSERT_TRUE(game->run(400000));
    EXPECT_FALSE(crate().isRunning());
    EXPECT_NE(game->log().find("[Storeroom] crate 1 opens, tries 1\n"), std::string::npos);
    EXPECT_TRUE(global("crate1Open"));
    EXPECT_FALSE(global("crate0Open"));
    EXPECT_TRUE(warp().inGame);
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    std::string tiles;
    for (const char* t : {"0", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "1", "1", "1", "0", "0", "0", "1",
                          "0", "0", "0", "0", "0", "0", "0"})
        tiles += std::string("\n    <Tile down=\"") + t + "\" />";
    EXPECT_EQ(savedElement("PuzzleCaisse"), "<PuzzleCaisse playedTime=\"" + std::to_string(record()->played) + "\">" +
                                                tiles + "\n</PuzzleCaisse>");
}

TEST_F(DemoStoreroomGlTest, LeftInTheDelayTheCrateStaysShutAndWinsAtTheNextOpening)
{
    ASSERT_TRUE(enterStoreroom());
    ASSERT_TRUE(openCrate(1));
    ASSERT_TRUE(lay(kCross));
    ASSERT_TRUE(game->run(1000000));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(crate().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->run(3000000));
    EXPECT_FALSE(crate().isRunning());
    EXPECT_EQ(count("[Storeroom] crate 1 stays shut, left 1 times\n"), 1);
    EXPECT_EQ(count("[Storeroom] crate 1 opens"), 0);
    EXPECT_FALSE(global("crate1Open"));
    EXPECT_FALSE(record()->won);

    // Saved and loaded, the lid comes back solved and opens by itself.
    warp().saveAs("0.xml");
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_TRUE(crate().downStates.isEmpty());
    ASSERT_TRUE(warp().load("0.xml"));
    ASSERT_TRUE(arrivedIn("3D/Storeroom.wp", false));
    EXPECT_EQ(crate().downStates.size(), 25u);
    ASSERT_TRUE(openCrate(1));
    EXPECT_EQ(board(), kCross);
    ASSERT_TRUE(game->run(2200000));
    EXPECT_FALSE(crate().isRunning());
    EXPECT_EQ(count("[Storeroom] crate 1 opens, tries 2\n"), 1);
}

TEST_F(DemoStoreroomGlTest, SkippedTheLeftCrateOpensAllTheSameAndAStartWithoutNumberIsPatternZero)
{
    app().options().difficulty = false;
    ASSERT_TRUE(enterStoreroom());
    ASSERT_TRUE(openCrate(0));
    EXPECT_TRUE(shown("indicators0"));
    ASSERT_TRUE(clickTile(6));
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(crate().isRunning());
    EXPECT_NE(game->log().find("[Storeroom] crate 0 is skipped\n"), std::string::npos);
    EXPECT_TRUE(global("crate0Open"));
    EXPECT_TRUE(record()->skipped);
    EXPECT_FALSE(record()->won);
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialUp"); }, 30000000));
    ASSERT_NO_FATAL_FAILURE(hearLine("The left crate's straps drop: it is open."));

    play("PuzzleCaisseStart()");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(crate().isRunning());
    EXPECT_FALSE(warp().inGame);
    EXPECT_TRUE(shown("indicators0"));
    // The tile of the skipped visit is still in; the square finishes it.
    EXPECT_TRUE(crate().tiles[6]->down);
    ASSERT_TRUE(clickTile(8));
    ASSERT_TRUE(clickTile(16));
    ASSERT_TRUE(clickTile(18));
    EXPECT_EQ(board(), kSquare);
    ASSERT_TRUE(game->run(2200000));
    EXPECT_NE(game->log().find("[Storeroom] crate 0 opens, tries 2\n"), std::string::npos);
    expectArgumentErrors({{"PuzzleCaisseStart('a')", "PuzzleCaisseStart", 1, "string", "number"}});
    EXPECT_FALSE(crate().isRunning());
}

TEST_F(DemoStoreroomGlTest, EachCrateOpenedSaysWhichInTheDialogBoxBackInTheRoom)
{
    ASSERT_TRUE(enterStoreroom());
    // The new game's panels read out: they would stand over the line.
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialUp"); }, 30000000));
    for (const char* name : {"crate0", "crate1"})
        EXPECT_FALSE(insideShows(name)) << name;
    const struct
    {
        int variant;
        const char* pattern;
        const char* line;
    } crates[] = {{0, kSquare, "The left crate's straps drop: it is open."},
                  {1, kCross, "The right crate's straps drop: it is open."}};
    for (const auto& c : crates) {
        SCOPED_TRACE(c.variant);
        ASSERT_TRUE(openCrate(c.variant));
        // The lids share their tiles: the last crate's pattern let out.
        for (unsigned int n = 0; n < crate().tiles.size(); ++n) {
            if (crate().tiles[n]->down) {
                ASSERT_TRUE(clickTile(int(n)));
            }
        }
        ASSERT_TRUE(lay(c.pattern));
        ASSERT_TRUE(game->until([] { return !crate().isRunning(); }, 5000000));
        EXPECT_TRUE(global(c.variant == 0 ? "crate0Open" : "crate1Open"));
        ASSERT_NO_FATAL_FAILURE(hearLine(c.line));
    }
    // Opened, each has nothing more to give: its marker goes and a click
    // on it opens no lid, then and on the next visit; its strap and lid
    // are gone, its dark inside shows.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit == 1) {
            ASSERT_TRUE(enterStoreroom());
        }
        for (const char* name : {"crate0", "crate1"}) {
            EXPECT_EQ(warp().globalWarp.markerByName(name), nullptr) << name;
            EXPECT_TRUE(insideShows(name)) << name;
        }
        for (int variant : {0, 1}) {
            EXPECT_FALSE(openCrate(variant)) << variant;
            EXPECT_FALSE(crate().isRunning());
        }
    }
}

TEST_F(DemoStoreroomGlTest, EachGridTheSlabsOpenIsNamedInACornerNotificationWhileTheFloorTakesTheNextWalk)
{
    ASSERT_TRUE(enterStoreroom());
    ASSERT_TRUE(openSlabs());
    const struct
    {
        const char* walk;
        const char* side;
        const char* text;
    } walks[] = {{"9-6-3-2-1-4", "right", "The slabs open the right grid."},
                 {"1-2-3-4-5-6", "center", "The slabs open the middle grid."},
                 {"7-4-1-2-3-6", "left", "The slabs open the left grid."}};
    for (const auto& w : walks) {
        SCOPED_TRACE(w.walk);
        ASSERT_TRUE(walk(w.walk));
        EXPECT_EQ(count(std::string("[Storeroom] the slabs open the ") + w.side + " grid\n"), 1);
        ASSERT_NO_FATAL_FAILURE(seeNotification(w.text));
        // Nothing holds the floor: a slab sinks at a click under the
        // notification.
        EXPECT_TRUE(slabs().isRunning());
        EXPECT_FALSE(warp().dialog.isLockButtonVisible());
        ASSERT_TRUE(game->click("dalle5"));
        EXPECT_TRUE(game->shows("dalle5Down"));
        EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); },
                                   slabs().gui.buttonLayout("PuzzleDalles")));
        ASSERT_TRUE(game->click(static_cast<KaLayout*>(slabs().gui.buttonLayout("quit"))));
        ASSERT_TRUE(game->until([&] { return notificationText() == "(none)"; }, 10000000));
        ASSERT_TRUE(openSlabs());
    }
}

// The window pixels of the opened grid's lit frame: yellow, which nothing
// else on the storeroom's walls is.
int litFramePixels(katest::GameHarness& game, int left, int right)
{
    const KaVector3f32 size = KaMainWindow::instance()->size();
    int n = 0;
    for (int y = 0; y < int(size.y); y += 2)
        for (int x = left; x < right; x += 2) {
            const uint32_t p = game.pixel(x, y);
            if ((p >> 24) > 200 && (p >> 16 & 0xff) > 160 && (p >> 8 & 0xff) < 130)
                ++n;
        }
    return n;
}

TEST_F(DemoStoreroomGlTest, TheFloorSaysWhatToDoAndTheGridItOpensStandsOutOnTheWall)
{
    ASSERT_TRUE(enterStoreroom());
    katest::PlayerGestures player(*game);
    const int width = int(KaMainWindow::instance()->size().x);
    // The left wall's middle grid, faced: none is open yet.
    const KaVector3f32 middleGrid(-500.0f, -190.0f, 0.0f);
    ASSERT_TRUE(player.lookAt(middleGrid));
    ASSERT_TRUE(game->run(300000));
    EXPECT_EQ(litFramePixels(*game, 0, width), 0);

    ASSERT_TRUE(openSlabs());
    KaLayout* rule = dynamic_cast<KaLayout*>(slabs().gui.layout("rule"));
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(game->shows("rule"));
    EXPECT_EQ(katest::plainText(dynamic_cast<KaITextLayout*>(rule)->text().c_str()),
              "Step on six slabs, one after another: a sunk slab stays down, and after the sixth one of the three "
              "grids on the left wall opens.");
    // Whole on the screen, clear of the slabs.
    const katest::ScreenRect text = katest::textRect(rule);
    EXPECT_TRUE(katest::screenRect(slabs().gui.buttonLayout("PuzzleDalles")).contains(text)) << text;
    for (int i = 1; i <= 9; ++i) {
        const std::string slab = "dalle" + std::to_string(i);
        EXPECT_FALSE(katest::screenRect(slabs().gui.buttonLayout(slab.c_str())).overlaps(text)) << slab << " " << text;
    }
    ASSERT_TRUE(walk("1-2-3-4-5-6"));
    ASSERT_EQ(count("[Storeroom] the slabs open the center grid\n"), 1);
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(slabs().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->run(300000));
    ASSERT_FALSE(slabs().isRunning());
    // Faced again: the middle grid framed in light, the two beside it not.
    ASSERT_TRUE(player.lookAt(middleGrid));
    ASSERT_TRUE(game->run(300000));
    const KaVector2s32 centre = player.projected(middleGrid);
    ASSERT_GE(centre.x, 0);
    EXPECT_GT(litFramePixels(*game, centre.x - width / 4, centre.x + width / 4), 500);
    EXPECT_EQ(litFramePixels(*game, 0, centre.x - width / 3), 0);
    EXPECT_EQ(litFramePixels(*game, centre.x + width / 3, width), 0);
    // Behind it the niche's pale back wall, low in its middle, where a
    // dark hole read as a way through.
    const KaVector2s32 back = player.projected(KaVector3f32(-500.0f, -232.0f, 0.0f));
    ASSERT_GE(back.x, 0);
    const uint32_t wall = game->pixel(back.x, back.y);
    EXPECT_TRUE((wall >> 24) > 120 && (wall >> 24) < 180 && (wall >> 16 & 0xff) > 110 && (wall >> 8 & 0xff) > 70)
        << std::hex << wall;
}

TEST_F(DemoStoreroomGlTest, EachCratesPatternIsChalkedOnTheRightWallBesideItsLetter)
{
    ASSERT_TRUE(enterStoreroom());
    katest::PlayerGestures player(*game);
    // Crate A (pattern 0) above, crate B (pattern 1) below; each cell of a
    // grid 64 wall units wide, rows counted from the top.
    const struct
    {
        const char* pattern;
        float top;
    } grids[] = {{kSquare, 280.0f}, {kCross, -120.0f}};
    for (const auto& grid : grids) {
        ASSERT_TRUE(player.lookAt(KaVector3f32(512.0f, grid.top - 128.0f, 0.0f)));
        ASSERT_TRUE(game->run(300000));
        std::string seen;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const KaVector2s32 at =
                    player.projected(KaVector3f32(512.0f, grid.top - 64.0f * float(r), -128.0f + 64.0f * float(c)));
                ASSERT_GE(at.x, 0) << r << " " << c;
                // Chalk is pale; the planks are brown.
                seen += std::string(seen.empty() ? "" : "-") + ((game->pixel(at.x, at.y) >> 8 & 0xff) > 150 ? "1" : "0");
            }
        EXPECT_EQ(seen, grid.pattern);
    }
}

TEST_F(DemoStoreroomGlTest, SixSlabsOpenAGridAndRaiseEverySlabInTheSameClick)
{
    ASSERT_TRUE(enterStoreroom());
    ASSERT_TRUE(openSlabs());
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(false));
    ASSERT_TRUE(walk("9-6-3-2-1"));
    EXPECT_EQ(count("[Storeroom] the slabs open"), 0);
    EXPECT_FALSE(game->soundStarted("Puzzles/PuzzleDalles/gridOpen.ogg"));
    EXPECT_FALSE(slabUp(9));
    EXPECT_TRUE(game->shows("dalle9Down"));
    EXPECT_TRUE(slabUp(4));
    ASSERT_TRUE(walk("4"));
    EXPECT_EQ(count("[Storeroom] the slabs open the right grid\n"), 1);
    EXPECT_TRUE(game->soundStarted("Puzzles/PuzzleDalles/gridOpen.ogg"));
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(slabUp(i)) << i;
    // Any other walk opens the middle one; the chalked ones the left.
    ASSERT_TRUE(walk("1-2-3-4-5-6"));
    ASSERT_TRUE(walk("7-4-1-2-3-6"));
    EXPECT_EQ(count("[Storeroom] the slabs open the center grid\n"), 1);
    EXPECT_EQ(count("[Storeroom] the slabs open the left grid\n"), 1);
    EXPECT_EQ(count("[Dialog2] pushDialog - id: slabs.hint"), 0);

    // Left: the grid it opened stays open in the room.
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(slabs().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(slabs().isRunning());
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(count("[Storeroom] the slabs are left\n"), 1);
}

TEST_F(DemoStoreroomGlTest, TheHintedWalkWhispersOncePerVisitAndTheNextStartClosesTheGrid)
{
    ASSERT_TRUE(enterStoreroom());
    ASSERT_TRUE(openSlabs());
    EXPECT_FALSE(game->soundStarted("Puzzles/PuzzleDalles/gridClose.ogg"));
    ASSERT_TRUE(walk("1-5-9-8-7-4"));
    ASSERT_TRUE(hintsOver());
    ASSERT_TRUE(walk("1-5-9-8-7-4"));
    EXPECT_EQ(count("[Storeroom] the slabs open the left grid\n"), 2);
    EXPECT_EQ(count("[Dialog2] pushDialog - id: slabs.hint1\n"), 1);
    EXPECT_EQ(count("[Dialog2] pushDialog - id: slabs.hint2\n"), 1);
    // A walk left halfway is forgotten.
    ASSERT_TRUE(walk("2-3"));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(slabs().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->run(3000000));

    ASSERT_TRUE(openSlabs());
    EXPECT_TRUE(game->soundStarted("Puzzles/PuzzleDalles/gridClose.ogg"));
    EXPECT_TRUE(slabUp(2));
    EXPECT_TRUE(slabUp(3));
    ASSERT_TRUE(walk("1-5-9-8-7"));
    EXPECT_EQ(count("[Storeroom] the slabs open"), 2);
    ASSERT_TRUE(walk("4"));
    EXPECT_EQ(count("[Dialog2] pushDialog - id: slabs.hint1\n"), 2);
    ASSERT_TRUE(hintsOver());
    EXPECT_EQ(count("[Storeroom] the slabs open the left grid\n"), 3);

    // A new game forgets the grid: its first start is silent.
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(slabs().gui.buttonLayout("quit"))));
    ASSERT_TRUE(game->run(3000000));
    EXPECT_TRUE(slabs().gridOpened);
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_FALSE(slabs().gridOpened);
}

TEST_F(DemoStoreroomGlTest, EachLidSaysWhichCrateItIsAndWhatItsLampsMean)
{
    // Where the lids' pictures (1024 x 768) write: the title over the
    // column lamps, the two lines under the tiles.
    const katest::ScreenRect title{320.0f, 36.0f, 704.0f, 78.0f};
    const katest::ScreenRect instruction{140.0f, 596.0f, 884.0f, 664.0f};
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        // Casual play: the skip button comes to the top right corner.
        app().options().difficulty = false;
        ASSERT_TRUE(enterStoreroom());
        for (int variant : {0, 1}) {
            SCOPED_TRACE(variant);
            ASSERT_TRUE(openCrate(variant));
            ASSERT_TRUE(game->run(31000000, 100000));
            ASSERT_TRUE(game->shows("skip"));
            if (const char* shots = std::getenv("KA_SCREENSHOTS")) {
                const KaVector3f32 window = KaMainWindow::instance()->size();
                EXPECT_TRUE(game->saveFrame(std::string(shots) + "/Storeroom-lid" + std::to_string(variant) + "-" +
                                            std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)) +
                                            ".png"));
            }
            const katest::ScreenRect lid =
                katest::screenRect(dynamic_cast<KaLayout*>(crate().gui.layout("background")));
            const float sx = (lid.right - lid.left) / 1024.0f, sy = (lid.bottom - lid.top) / 768.0f;
            std::vector<KaLayout*> controls = {crate().gui.buttonLayout("quit"),
                                               warp().puzzleTimeHandler.gui.buttonLayout("skip")};
            for (const char* name : {"sanglesUp", "sanglesDown", "arrowsUp", "arrowsDown"})
                controls.push_back(dynamic_cast<KaLayout*>(crate().gui.layout(name)));
            for (unsigned int n = 0; n < crate().tiles.size(); ++n)
                controls.push_back(static_cast<KaLayout*>(crate().tiles[n]));
            for (const char* side : {"Up", "Side"})
                for (int k = 0; k < 5; ++k)
                    for (int m = 0; m < 5; ++m) {
                        const std::string name = "indic" + std::to_string(variant) + side + std::to_string(k) + "-" +
                                                 std::to_string(m);
                        if (KaLayout* lamp = dynamic_cast<KaLayout*>(crate().gui.layout(name.c_str())))
                            controls.push_back(lamp);
                    }
            for (const katest::ScreenRect& area : {title, instruction}) {
                const katest::ScreenRect drawn{lid.left + area.left * sx, lid.top + area.top * sy,
                                               lid.left + area.right * sx, lid.top + area.bottom * sy};
                // Dark letters on the pale wood.
                int letters = 0;
                for (int y = int(drawn.top); y < int(drawn.bottom); ++y)
                    for (int x = int(drawn.left); x < int(drawn.right); ++x) {
                        const uint32_t c = game->pixel(x, y);
                        if (int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) < 200)
                            ++letters;
                    }
                EXPECT_GT(letters, int(600.0f * sx * sy)) << drawn;
                for (KaLayout* control : controls) {
                    ASSERT_NE(control, nullptr);
                    EXPECT_FALSE(katest::screenRect(control).overlaps(drawn))
                        << control->name().c_str() << " " << katest::screenRect(control) << " over " << drawn;
                }
            }
            ASSERT_TRUE(game->click(static_cast<KaLayout*>(crate().gui.buttonLayout("quit"))));
            ASSERT_TRUE(game->until([&] { return !crate().isRunning(); }, 3000000));
        }
    }
}

TEST_F(DemoStoreroomGlTest, EveryLampOfTheLidShowsUnlitBeforeItsLineMatches)
{
    ASSERT_TRUE(enterStoreroom());
    ASSERT_TRUE(openCrate(1));
    ASSERT_TRUE(game->step());
    auto sum = [&](float x, float y) {
        const uint32_t c = game->pixel(int(x), int(y));
        return int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF);
    };
    int lamps = 0;
    for (const char* side : {"Up", "Side"})
        for (int k = 0; k < 5; ++k)
            for (int m = 0; m < 5; ++m) {
                const std::string name = "indic1" + std::string(side) + std::to_string(k) + "-" + std::to_string(m);
                KaLayout* lamp = dynamic_cast<KaLayout*>(crate().gui.layout(name.c_str()));
                if (!lamp)
                    continue;
                SCOPED_TRACE(name);
                ++lamps;
                EXPECT_FALSE(lamp->visible());
                // Its place stands out of the lid beside it (between two
                // columns, or between two rows).
                const katest::ScreenRect r = katest::screenRect(lamp);
                const float x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
                const float w = r.right - r.left, h = r.bottom - r.top;
                const int lid = std::string(side) == "Up" ? sum(x + 1.5f * w, y) : sum(x, y - 1.5f * h);
                EXPECT_LE(sum(x, y), lid - 90) << "at " << x << ", " << y;
            }
    EXPECT_EQ(lamps, 10);
}

} // namespace

