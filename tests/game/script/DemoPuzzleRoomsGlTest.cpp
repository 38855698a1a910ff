// Every demo room that holds a puzzle, visited as a player visits it: from
// the room next door through its door, a click on the puzzle's object or
// marker opens the puzzle through its start function, a line said over it
// reads whole, the puzzle's "quit" leaves it, and the room is given back:
// the panorama stepped and drawn where it was, and a drag of the view turns
// it. One game walks them all, in the harness's 4:3 window and again in a
// player's 16:9 one: each puzzle's main picture keeps its own shape in
// both, letterboxed if need be, and neither its large pictures nor the
// window's edges beside them let the room or its markers show through.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "ScreenReadable.h"
#include "codec/KaImage.h"
#include "codec/KaPng.h"
#include "ScreenRects.h"
#include "ui/KaSpriteLayout.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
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
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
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

// A puzzle of the game controller, by its class.
template <class P>
KaLayout* puzzle()
{
    return &Application::instance()->gameWarp().puzzle<P>();
}

class DemoPuzzleRoomsGlTest : public katest::DemoPlayerTest
{
protected:
    // The panorama up and nothing running over it that takes the player's
    // clicks: fade, a turn of the view, a line spoken.
    static bool settled()
    {
        return warp().inGame && warp().fadeColorAnim.timer.stopped && warp().lookAtYawAnimation.timer.stopped &&
               !warp().dialog.isLockButtonVisible();
    }
    bool arrivedIn(const std::string& name)
    {
        return game->until([&] { return warp().currentWarpName() == name.c_str() && settled(); }, 60000000);
    }
    std::string logTail()
    {
        const std::string log = game->log();
        return log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    }
    // A marker of that name, else the object itself.
    bool clickThing(const char* name) { return player->clickMarker(name) || player->clickObject(name); }

    static const PuzzleTable::Row* rowOf(const KaLayout* layout)
    {
        const KaArray<PuzzleTable::Row>& rows = warp().puzzleTable.rows();
        for (unsigned int i = 0; i < rows.size(); ++i)
            if (rows[i].layout == layout)
                return &rows[i];
        return nullptr;
    }
    // The shown button of that name inside the node; null without one.
    static KaButtonLayout* shownButton(KaI3DObject2* node, const char* name)
    {
        for (int i = 0; i < node->childCount(); ++i) {
            KaI3DObject2* child = node->child(i);
            if (!child)
                continue;
            KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(child);
            if (button && button->name() == name && button->worldVisible())
                return button;
            if (KaButtonLayout* found = shownButton(child, name))
                return found;
        }
        return nullptr;
    }
    // The player drags the view sideways, high on the window where no
    // marker lies; true when it turned.
    bool viewTurns()
    {
        const float yaw = warp().yaw;
        const KaVector3f32 size = KaMainWindow::instance()->size();
        const KaVector2s32 from(int(size.x * 0.3f), int(size.y * 0.15f));
        player->drag(from, KaVector2s32(from.x + int(size.x * 0.3f), from.y));
        return game->step() && warp().yaw != yaw;
    }

    // The generated picture's width over its height; 0 when it cannot be
    // read.
    static float pictureShape(const std::string& path)
    {
        KaPng png;
        if (!png.loadFile(KaPath((std::string(KA_DEMO_DIR) + "/" + path).c_str())) || png.height() == 0)
            return 0.0f;
        return float(png.width()) / float(png.height());
    }
    // The sprite of that name under the puzzle is drawn with its picture's
    // shape (within 2 %).
    ::testing::AssertionResult keepsItsShape(KaLayout* puzzle, const char* name)
    {
        KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(katest::layoutUnder(puzzle, name));
        if (!sprite || !sprite->surface)
            return ::testing::AssertionFailure() << "no picture " << name;
        const float picture = pictureShape(sprite->surface->path().c_str());
        const katest::ScreenRect drawn = katest::screenRect(sprite);
        const float shape = (drawn.right - drawn.left) / (drawn.bottom - drawn.top);
        if (picture <= 0.0f || std::fabs(shape / picture - 1.0f) > 0.02f)
            return ::testing::AssertionFailure() << name << " is drawn " << drawn << ", a shape of " << shape
                                                 << " where its picture's is " << picture;
        return ::testing::AssertionSuccess();
    }
    // A picture of the puzzle whose ground the room shows through: the
    // alpha most of its pixels have is neither opaque nor clear (a round
    // picture's corners are clear, a ground is opaque).
    static bool seeThrough(const std::string& path)
    {
        KaPng png;
        if (!png.loadFile(KaPath((std::string(KA_DEMO_DIR) + "/" + path).c_str())) ||
            png.format() != int(KaImage::RGBA))
            return false;
        KaImage image;
        if (!image.create(KaImage::RGBA, png.width(), png.height(), png.width(), png.height()) ||
            !png.update(0, image))
            return false;
        uint32_t counts[256] = {};
        for (uint32_t y = 0; y < png.height(); ++y)
            for (uint32_t x = 0; x < png.width(); ++x)
                ++counts[image.pixelAddress(x, y)[3]];
        const int most = int(std::max_element(counts, counts + 256) - counts);
        return most != 0 && most != 255;
    }
    // The puzzle's large pictures (a tenth of the window and more) hide
    // the room behind them: nothing of its markers or walls shows through.
    // A see-through picture laid on an opaque one of the puzzle (water on
    // its river) lets that one through, not the room.
    static void collectSeeThrough(KaI3DObject2* node, float window, std::vector<katest::ScreenRect>& grounds,
                                  std::string& found)
    {
        for (int i = 0; node && i < node->childCount(); ++i) {
            KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(node->child(i));
            if (sprite && katest::drawsPixels(sprite)) {
                const katest::ScreenRect r = katest::screenRect(sprite);
                const std::string path = sprite->surface->path().c_str();
                if ((r.right - r.left) * (r.bottom - r.top) >= 0.1f * window) {
                    if (!seeThrough(path) && sprite->worldColor().a == 255)
                        grounds.push_back(r);
                    else if (std::none_of(grounds.begin(), grounds.end(),
                                          [&](const katest::ScreenRect& g) { return g.contains(r); }))
                        found += " " + std::string(sprite->name().c_str()) + " (" + path + ")";
                }
            }
            collectSeeThrough(node->child(i), window, grounds, found);
        }
    }
    ::testing::AssertionResult hidesTheRoom(KaLayout* puzzle)
    {
        const KaVector3f32 size = KaMainWindow::instance()->size();
        std::vector<katest::ScreenRect> grounds;
        std::string found;
        collectSeeThrough(puzzle, size.x * size.y, grounds, found);
        // Nor beside them, where a letterboxed screen leaves the window's
        // edges: a marker of the room seen there looks clickable and is not.
        const katest::ScreenRect window{0.0f, 0.0f, size.x, size.y};
        KaWarp3* room = warp().globalWarp.currentWarp();
        for (unsigned int i = 0; room && i < room->markers.size(); ++i) {
            KaMarker3* marker = room->markers[i];
            if (!marker || !marker->button || !marker->button->worldVisible())
                continue;
            const katest::ScreenRect r = katest::screenRect(static_cast<KaLayout*>(marker->button));
            if (window.overlaps(r) &&
                std::none_of(grounds.begin(), grounds.end(), [&](const katest::ScreenRect& g) { return g.contains(r); }))
                found += " the marker " + std::string(marker->name.c_str());
        }
        if (found.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the room shows through" << found;
    }

    // A line said over the puzzle: once its box is up, its text reads
    // whole on the window, nothing of the puzzle drawn over it. The line
    // is then heard out.
    ::testing::AssertionResult lineReadsOver()
    {
        play("DrawText('strongroom.hint', 'strongroom.hint.ogg')");
        if (!game->until([] { return warp().dialog.isLockButtonVisible() && warp().dialog.isBoxUp(); }, 5000000))
            return ::testing::AssertionFailure() << "the line's box never came up";
        const ::testing::AssertionResult reads = katest::readsAndClicks(
            [&](int x, int y) { return game->pixel(x, y); }, dynamic_cast<KaLayout*>(warp().dialog.gui.layout("text")));
        if (!game->until([] { return !warp().dialog.isLockButtonVisible(); }, 30000000))
            return ::testing::AssertionFailure() << reads.message() << "\n  the line never ended";
        return reads;
    }
    static bool tutorialShown()
    {
        KaILayout* lock = warp().warpTutorial.gui.layout("tutorialLockButton");
        return lock && lock->visible();
    }

    void walkEveryPuzzle();
};

void DemoPuzzleRoomsGlTest::walkEveryPuzzle()
{
    struct Visit
    {
        // The room next door, and the door clicked from there.
        const char* from;
        const char* door;
        const char* room;
        // The marker or object that opens the puzzle.
        const char* thing;
        KaLayout* (*puzzle)();
        // Its main picture, which keeps its shape on any window.
        const char* board;
        // The puzzle's button that leaves it; null for the arm, whose
        // dervish the story has not fixed yet: it says why and leaves.
        const char* leave = "quit";
    };
    const Visit visits[] = {
        {"3D/Library.wp", "3D\\Hall", "3D/Hall.wp", "chest", puzzle<PuzzleCadenas>, "padlockBody"},
        {"3D/Hall.wp", "3D\\PhoneRoom", "3D/PhoneRoom.wp", "phone", puzzle<PuzzleTelephone>, "telephoneBack"},
        {"3D/Hall.wp", "3D\\Library", "3D/Library.wp", "column", puzzle<PuzzleColonne>, "columnBackground"},
        {"3D/Library.wp", "archive", "3D/Archive.wp", "terminal", puzzle<PuzzleDataBase>, "screen"},
        {"3D/Library.wp", "3D\\ReadingRoom", "3D/ReadingRoom.wp", "desk", puzzle<PuzzleBibliotheque>, "paintingFrontBig"},
        {"3D/ReadingRoom.wp", "3D\\ListeningRoom", "3D/ListeningRoom.wp", "console",
         puzzle<PuzzleTableEcoute>, "tableBack"},
        {"3D/Garden.wp", "3D\\Gallery", "3D/Gallery.wp", "painting", puzzle<PuzzleTurner>, "paintingFront"},
        {"3D/Gallery.wp", "3D\\Study", "3D/Study.wp", "safe", puzzle<PuzzleSerrureCoffre>, "safeDoor"},
        {"3D/Study.wp", "3D\\Landing", "3D/Landing.wp", "door", puzzle<PuzzleCrochetage>, "lockBack"},
        {"3D/Gallery.wp", "3D\\Booth", "3D/Booth.wp", "theatre", puzzle<PuzzleKaragoz>, "back"},
        {"3D/Garden.wp", "3D\\Terrace", "3D/Terrace.wp", "camera", puzzle<PuzzlePhoto>, "viewfinder"},
        {"3D/Terrace.wp", "3D\\Boathouse", "3D/Boathouse.wp", "machine", puzzle<PuzzleEngrenage>, "background"},
        {"3D/Garden.wp", "3D\\RiverBank", "3D/RiverBank.wp", "ferry", puzzle<PuzzlePasseur>, "back"},
        {"3D/Corridor.wp", "3D\\Lift", "3D/Lift.wp", "machinery", puzzle<PuzzleMonteCharge>, "liftBackground"},
        {"3D/Basement.wp", "3D\\FuseRoom", "3D/FuseRoom.wp", "fusebox", puzzle<PuzzleCircuit>, "board"},
        {"3D/Cellar.wp", "3D\\Crypt", "3D/Crypt.wp", "door", puzzle<PuzzlePorte>, "wheel0Up"},
        {"3D/Cellar.wp", "3D\\StrongRoom", "3D/StrongRoom.wp", "vault", puzzle<PuzzleChambreForte>, "plate"},
        {"3D/Cellar.wp", "3D\\StrongRoom", "3D/StrongRoom.wp", "relief", puzzle<PuzzleBasRelief>, "slab"},
        {"3D/Attic.wp", "3D\\Laboratory", "3D/Laboratory.wp", "board", puzzle<PuzzleSang>, "background"},
        {"3D/Cistern.wp", "3D\\PumpRoom", "3D/PumpRoom.wp", "pistons", puzzle<PuzzlePistonsSang>, "panel"},
        {"3D/Cistern.wp", "3D\\PumpRoom", "3D/PumpRoom.wp", "pedestal", puzzle<PuzzleGueridon>, "top"},
        {"3D/Chapel.wp", "3D\\Storeroom", "3D/Storeroom.wp", "crate0", puzzle<PuzzleCaisse>, "background"},
        {"3D/Chapel.wp", "3D\\Storeroom", "3D/Storeroom.wp", "crate1", puzzle<PuzzleCaisse>, "background"},
        {"3D/Chapel.wp", "3D\\Storeroom", "3D/Storeroom.wp", "slabs", puzzle<PuzzleDalles>, "floor"},
        {"3D/Belvedere.wp", "3D\\Workshop", "3D/Workshop.wp", "arm", puzzle<PuzzleBras>, "fondInit", nullptr},
        {"3D/ReadingRoom.wp", "3D\\ProjectionRoom", "3D/ProjectionRoom.wp", "viewer", puzzle<PuzzleDiapo>, "screen"},
        {"3D/Cellar.wp", "3D\\Oratory", "3D/Oratory.wp", "pentacle", puzzle<PuzzlePentacle>, "background"},
    };
    // The new game's tutorial panels read out first: a line hides the
    // panel it comes over, and the script answers with the next one.
    ASSERT_TRUE(game->until([] { return !tutorialShown(); }, 60000000));
    for (const Visit& v : visits) {
        SCOPED_TRACE(std::string(v.room) + " " + v.thing);
        KaLayout* layout = v.puzzle();
        const PuzzleTable::Row* row = rowOf(layout);
        ASSERT_NE(row, nullptr);
        play(std::string("ChangeWarp('") + v.from + "')");
        ASSERT_TRUE(arrivedIn(v.from));
        ASSERT_TRUE(clickThing(v.door));
        ASSERT_TRUE(arrivedIn(v.room)) << logTail();
        ASSERT_FALSE(row->entry->isRunning(*layout));

        ASSERT_TRUE(clickThing(v.thing));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(row->entry->isRunning(*layout)) << logTail();
        // A puzzle may hold its "quit" while it sets itself up, or say
        // a line first (the lock, with no tool in the bag).
        const float yaw = warp().yaw;
        if (v.leave) {
            KaButtonLayout* quit = nullptr;
            ASSERT_TRUE(game->until(
                [&] {
                    quit = shownButton(layout, v.leave);
                    return quit && quit->state() != KaButtonLayout::Disabled && !warp().dialog.isLockButtonVisible();
                },
                20000000));
            EXPECT_TRUE(keepsItsShape(layout, v.board));
            EXPECT_TRUE(hidesTheRoom(layout));
            // Its texts read and its controls take clicks in either shape
            // of window, with the bag's button where it stays up.
            EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); }, layout));
            // $KA_SCREENSHOTS names a folder that gets each puzzle's
            // screen as the player first sees it, to be looked at.
            if (const char* shots = std::getenv("KA_SCREENSHOTS")) {
                std::string room = v.room;
                room = room.substr(3, room.size() - 6);
                const KaVector3f32 window = KaMainWindow::instance()->size();
                EXPECT_TRUE(game->saveFrame(std::string(shots) + "/" + room + "-" + v.thing + "-" +
                                            std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)) +
                                            ".png"));
            }
            EXPECT_TRUE(lineReadsOver());
            ASSERT_TRUE(player->click(static_cast<KaLayout*>(quit)));
        }
        ASSERT_TRUE(game->until([&] { return !row->entry->isRunning(*layout); }, 30000000)) << logTail();
        // The panorama stays where the puzzle left it.
        EXPECT_TRUE(warp().inGame);
        EXPECT_EQ(warp().yaw, yaw);
        EXPECT_TRUE(game->until([] { return settled(); }, 10000000));
        EXPECT_TRUE(viewTurns());
    }
}

TEST_F(DemoPuzzleRoomsGlTest, EachPuzzleOpensFromItsRoomAndGivesTheViewBackOnceLeft)
{
    walkEveryPuzzle();
}

TEST_F(DemoPuzzleRoomsGlTest, InAWideWindowEachPuzzleKeepsItsShape)
{
    restartInPlayersWindow();
    walkEveryPuzzle();
}

} // namespace
