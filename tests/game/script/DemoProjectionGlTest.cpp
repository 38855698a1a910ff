// The projection room's slide viewer played on the demo as a player plays
// it, through the reading room's right doorway: the slide starts upside
// down and back to front, its red point answering only where it is drawn;
// one flip of each kind turns it the right way, the red point's close-up
// then speaks the victory line, the buttons held until it ends, and the
// line for a keypad not seen, kept in the dialogs book; "quit" then solves
// the viewer. Looked at first, the keypad beside the doorway changes the
// second line, and given the code once the slide is read, it takes it.
// Left turned wrong, the viewer is only left and stays as it
// was; the skip solves it too. The saved game keeps the viewer's element.
// Over each of the reading room's three alike doors a sign names the room
// it leads to.
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "warp/KaMarker3.h"
#include "puzzles/PuzzleDiapo.h"

namespace {

class DemoProjectionGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleDiapo& viewer() { return warp().puzzle<PuzzleDiapo>(); }

    void writeProfileFiles() override { writeCasualOptions(); }

    // From the hall through the library to the reading room.
    void toReadingRoom()
    {
        ASSERT_TRUE(walkInto("Library"));
        ASSERT_TRUE(walkInto("ReadingRoom"));
    }
    void toProjectionRoom()
    {
        ASSERT_TRUE(walkInto("ProjectionRoom"));
    }
    void openViewer() { openPuzzle(viewer(), Through::Object, "viewer", "boutonFlipVertical"); }
    KaLayout* widget(const std::string& name) { return dynamic_cast<KaLayout*>(viewer().gui.layout(name.c_str())); }
    bool enabled(const char* name)
    {
        KaButtonLayout* button = viewer().gui.buttonLayout(name);
        return button && button->state() != KaButtonLayout::Disabled;
    }
    // The slide as it shows: the orientation whose picture is up, -1 for
    // none or several.
    int slideShown()
    {
        int shown = -1;
        for (int k = 0; k < 4; ++k) {
            if (!game->shows("redPoint" + std::to_string(k)))
                continue;
            if (shown >= 0)
                return -1;
            shown = k;
        }
        return shown;
    }
    std::string subtitle()
    {
        KaITextLayout* text = viewer().gui.textLayout("text");
        return text ? katest::plainText(text->text().c_str()) : "(none)";
    }
    int count(const std::string& text, size_t from = 0)
    {
        int n = 0;
        const std::string log = game->log();
        for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    // The red point's close-up and back, in the orientation shown.
    void zoom()
    {
        const int k = slideShown();
        ASSERT_GE(k, 0);
        ASSERT_TRUE(player->click(widget("redPointHitZone" + std::to_string(k))));
        ASSERT_TRUE(game->shows("zoomLayout"));
        ASSERT_TRUE(game->shows("zoom" + std::to_string(k)));
    }
    // Turned from upside down and back to front to the right way, the
    // close-up spoken to its end and put away, then left by "quit".
    void solve(const char* secondLine)
    {
        EXPECT_EQ(slideShown(), 2);
        ASSERT_TRUE(player->click(widget("boutonFlipVertical")));
        EXPECT_EQ(slideShown(), 3);
        ASSERT_TRUE(player->click(widget("boutonFlipHorizontal")));
        EXPECT_EQ(slideShown(), 0);
        ASSERT_NO_FATAL_FAILURE(zoom());
        EXPECT_EQ(subtitle(), "There: read the right way, the red point marks a number.");
        EXPECT_FALSE(enabled("quit"));
        EXPECT_FALSE(enabled("zoomLayout"));
        // The first line's end gives the buttons back; the second follows.
        ASSERT_TRUE(game->until([&] { return enabled("quit"); }, 10000000));
        EXPECT_EQ(subtitle(), secondLine);
        ASSERT_TRUE(game->until([&] { return subtitle().empty(); }, 10000000));
        ASSERT_TRUE(player->click(widget("zoomLayout")));
        EXPECT_FALSE(game->shows("zoomLayout"));
        ASSERT_TRUE(player->click(widget("quit")));
        ASSERT_TRUE(game->until([&] { return !viewer().isRunning() && warp().inGame; }));
    }
};

TEST_F(DemoProjectionGlTest, TurnedTheRightWayTheRedPointSpeaksAndQuitSolvesTheViewer)
{
    ASSERT_NO_FATAL_FAILURE(toReadingRoom());
    ASSERT_NO_FATAL_FAILURE(toProjectionRoom());
    ASSERT_NO_FATAL_FAILURE(openViewer());
    EXPECT_FALSE(warp().inGame);
    EXPECT_EQ(subtitle(), "Flip the slide until it reads the right way, then look closely at its red point.");
    // The flips show; the slide changers, which have no other slide to
    // show, do not.
    EXPECT_TRUE(game->shows("boutonFlipVertical") && game->shows("boutonFlipHorizontal"));
    EXPECT_FALSE(game->shows("boutonAvant"));
    EXPECT_FALSE(game->shows("boutonArriere"));
    // Turned wrong, the red point answers only where it is drawn, and its
    // close-up says nothing.
    EXPECT_EQ(slideShown(), 2);
    ASSERT_TRUE(player->click(widget("redPointHitZone0")));
    EXPECT_FALSE(game->shows("zoomLayout"));
    ASSERT_NO_FATAL_FAILURE(zoom());
    ASSERT_TRUE(game->run(3000000, 100000));
    EXPECT_EQ(subtitle(), "Flip the slide until it reads the right way, then look closely at its red point.");
    EXPECT_TRUE(enabled("quit"));
    ASSERT_TRUE(player->click(widget("quitZoom")));
    EXPECT_FALSE(game->shows("zoomLayout"));

    ASSERT_NO_FATAL_FAILURE(solve("Forty-seven... some keypad in the house must take it."));
    EXPECT_EQ(count("[ProjectionRoom] the slide is read, tries 1\n"), 1);
    EXPECT_TRUE(global("slideRead"));
    EXPECT_EQ(savedElement("PuzzleDiapo"), "<PuzzleDiapo playedTime=\"" + std::to_string(viewer().playedTime) +
                                               "\" state=\"0\" digicode=\"0\" first=\"0\" />");
    EXPECT_NE(savedElement("DialogsBrowser").find("slides.victoryNotVisited"), std::string::npos);
    EXPECT_EQ(savedElement("DialogsBrowser").find("slides.victoryVisited"), std::string::npos);

    // Opened again: still the right way, and the lines are said.
    ASSERT_NO_FATAL_FAILURE(openViewer());
    EXPECT_EQ(slideShown(), 0);
    ASSERT_NO_FATAL_FAILURE(zoom());
    EXPECT_TRUE(enabled("quit"));
    ASSERT_TRUE(game->run(1000000, 100000));
    EXPECT_EQ(subtitle(), "Flip the slide until it reads the right way, then look closely at its red point.");
    ASSERT_TRUE(player->click(widget("zoomLayout")));
    ASSERT_TRUE(player->click(widget("quit")));
    EXPECT_EQ(count("[ProjectionRoom] the slide is read, tries 2\n"), 1);
}

TEST_F(DemoProjectionGlTest, TheKeypadLookedAtFirstChangesTheSecondLine)
{
    ASSERT_NO_FATAL_FAILURE(toReadingRoom());
    ASSERT_TRUE(player->clickObject("digicode"));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(count("[ReadingRoom] the keypad is looked at\n"), 1);
    // It tells what it waits for, and that the door it locked is open (a
    // newcomer took the open door for a contradiction), then lets the
    // player go on.
    ASSERT_TRUE(game->until([&] { return dialogText().rfind("A keypad by the doorway, for a code of two digits", 0) == 0; }));
    EXPECT_NE(dialogText().find("the door stands open"), std::string::npos) << dialogText();
    ASSERT_TRUE(game->until([&] { return !game->shows("dialog"); }, 20000000));
    ASSERT_NO_FATAL_FAILURE(toProjectionRoom());
    ASSERT_NO_FATAL_FAILURE(openViewer());
    ASSERT_NO_FATAL_FAILURE(solve("Forty-seven: the code of the keypad by the reading room's door."));
    EXPECT_NE(savedElement("PuzzleDiapo").find("digicode=\"1\""), std::string::npos);
    EXPECT_NE(savedElement("DialogsBrowser").find("slides.victoryVisited"), std::string::npos);

    // Back at the keypad with its code: it says the code was right, scores
    // once, and its marker goes, for nothing more waits there.
    ASSERT_TRUE(walkInto("ReadingRoom"));
    ASSERT_TRUE(markerSeen("digicode"));
    const uint32_t score = warp().score;
    ASSERT_TRUE(player->clickObject("digicode"));
    ASSERT_TRUE(game->until([&] { return dialogText().rfind("Four, seven: the keypad beeps", 0) == 0; }));
    EXPECT_EQ(count("[ReadingRoom] the keypad takes forty-seven\n"), 1);
    EXPECT_EQ(warp().score, score + 5);
    ASSERT_TRUE(game->until([&] { return !game->shows("dialog"); }, 20000000));
    EXPECT_FALSE(markerSeen("digicode"));
}

TEST_F(DemoProjectionGlTest, ASignOverEachOfTheReadingRoomsDoorsNamesWhereItLeads)
{
    ASSERT_NO_FATAL_FAILURE(toReadingRoom());
    struct Door
    {
        const char* marker;
        // The middle of its sign, on its wall, above the door.
        KaVector3f32 sign;
    };
    const Door doors[] = {
        {"3D\\ProjectionRoom", KaVector3f32(500.0f, -35.0f, 0.0f)},
        {"3D\\ListeningRoom", KaVector3f32(-500.0f, -35.0f, 0.0f)},
        {"3D\\Library", KaVector3f32(0.0f, -35.0f, 500.0f)},
    };
    const KaVector3f32 window = KaMainWindow::instance()->size();
    for (const Door& door : doors) {
        SCOPED_TRACE(door.marker);
        ASSERT_TRUE(player->lookAt(door.sign));
        ASSERT_TRUE(game->run(200000));
        const KaVector2s32 at = player->projected(door.sign);
        ASSERT_GE(at.x, 0);
        // The sign's red-brown board and its cream letters round its
        // middle, where the bare wall stood before.
        int board = 0, letters = 0;
        const int dx = int(window.x) / 10, dy = int(window.y) / 30;
        for (int y = at.y - dy; y <= at.y + dy; ++y)
            for (int x = at.x - dx; x <= at.x + dx; ++x) {
                const uint32_t c = game->pixel(x, y);
                const int r = int(c >> 24), g = int((c >> 16) & 0xFF), b = int((c >> 8) & 0xFF);
                if (r > 80 && r < 130 && g < 60 && b < 50)
                    ++board;
                else if (r > 220 && g > 210 && b > 180)
                    ++letters;
            }
        EXPECT_GT(board, dx * dy) << at.x << " " << at.y;
        EXPECT_GT(letters, dx * dy / 40) << at.x << " " << at.y;
        // Over the door the marker stands on, clear of the marker.
        KaMarker3* marker = warp().globalWarp.markerByName(door.marker);
        ASSERT_TRUE(marker && marker->button && marker->button->worldVisible());
        const katest::ScreenRect r = katest::screenRect(static_cast<KaLayout*>(marker->button));
        EXPECT_GT(float(at.x), r.left) << r;
        EXPECT_LT(float(at.x), r.right) << r;
        EXPECT_LT(float(at.y + dy), r.top) << r;
    }
}

TEST_F(DemoProjectionGlTest, LeftTurnedWrongTheViewerIsOnlyLeftAndTheSkipSolvesIt)
{
    ASSERT_NO_FATAL_FAILURE(toReadingRoom());
    ASSERT_NO_FATAL_FAILURE(toProjectionRoom());
    ASSERT_NO_FATAL_FAILURE(openViewer());
    ASSERT_TRUE(player->click(widget("boutonFlipHorizontal")));
    EXPECT_EQ(slideShown(), 1);
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->until([&] { return !viewer().isRunning() && warp().inGame; }));
    EXPECT_EQ(count("[ProjectionRoom] the viewer is left\n"), 1);
    EXPECT_FALSE(global("slideRead"));
    EXPECT_NE(savedElement("PuzzleDiapo").find("state=\"1\" digicode=\"0\" first=\"1\""), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(openViewer());
    EXPECT_EQ(slideShown(), 1);
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([&] { return !viewer().isRunning() && warp().inGame; }));
    EXPECT_EQ(count("[ProjectionRoom] the slide is skipped\n"), 1);
    EXPECT_TRUE(global("slideRead"));
    ASSERT_TRUE(walkInto("ReadingRoom"));
}

} // namespace
