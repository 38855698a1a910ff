// The library document played on the demo: the reading room's desk opens
// it; the scalpel cuts the four tapes, the slide comes off, the magnifier
// finds the five characters through its lens above the pointer, then the
// boat's name, and the closing line wins; the room's script keeps what it
// was told in globals the save keeps, and the document's state is in the
// saved game. Skipped, it ends all the same; left with "quit", the script
// hears nothing and the state waits for the next visit. The library's
// marker leads to the reading room and its own back.
#include <string>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ScreenRects.h"
#include "puzzles/PuzzleBibliotheque.h"

namespace {

// The characters and the boat's name on the sheet, as shares of it from its
// top-left corner.
struct Spot
{
    const char* id;
    const char* mark;
    float x;
    float y;
};
const Spot kCharacters[] = {{"F", "lettreFFound", 0.182f, 0.232f},
                            {"I", "lettreIFound", 0.719f, 0.31f},
                            {"V", "lettreVFound", 0.302f, 0.628f},
                            {"0", "chiffre0Found", 0.781f, 0.734f},
                            {"5", "chiffre5Found", 0.5f, 0.457f}};
const Spot kBoatName = {"boat", "", 0.25f, 0.81f};

class DemoLibraryDocumentGlTest : public katest::DemoScriptTest
{
protected:
    bool enterReadingRoom()
    {
        return jumpTo("ReadingRoom", false);
    }

    // A click on the desk, the view turned to it first; false when no
    // point of the screen picks it or the document does not show.
    bool openDocument()
    {
        return katest::clickWarpObject(*game, "desk", {0.0f, 20.0f, -20.0f}, {0.0f, -20.0f, -35.0f}) &&
               game->shows("Front");
    }

    // The magnifier's examined point lies half the frame's height above
    // the pointer: the pointer goes that far below the spot, then clicks.
    void examine(const Spot& spot)
    {
        KaLayout* sheet = game->layout("Front");
        KaLayout* frame = game->layout("loupeFront");
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(frame, nullptr);
        const KaVector2s32 centre = game->centre(sheet);
        const KaVector3f32 size = sheet->size();
        const int x = int(float(centre.x) + (spot.x - 0.5f) * size.x);
        const int y = int(float(centre.y) + (spot.y - 0.5f) * size.y) + int(frame->size().y / 2.0f);
        game->moveMouse(x, y);
        ASSERT_TRUE(game->run(50000));
        game->pressMouse(x, y);
        game->releaseMouse(x, y);
        ASSERT_TRUE(game->step());
    }

    std::string savedDocument() { return savedElement("PuzzleBibliotheque"); }

    PuzzleBibliotheque& document() { return warp().puzzle<PuzzleBibliotheque>(); }
};

TEST_F(DemoLibraryDocumentGlTest, TapesSlideFiveCharactersAndTheBoatReadTheManifest)
{
    ASSERT_TRUE(enterReadingRoom());
    EXPECT_EQ(savedDocument(), "(none)");
    ASSERT_TRUE(openDocument()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(false));
    EXPECT_FALSE(document().gui.buttonLayout("Retourner")->isEnabled());
    // Never enabled here, it draws nothing that looks like a tool.
    ASSERT_TRUE(game->step());
    for (const char* look : {"RetournerUp", "RetournerOff"})
        EXPECT_FALSE(katest::drawsPixels(dynamic_cast<KaLayout*>(document().gui.layout(look)))) << look;

    // The slide holds while a tape does.
    ASSERT_TRUE(game->click("Scalpel"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(game->click("scotch" + std::to_string(i)));
    ASSERT_TRUE(game->click("diapo"));
    EXPECT_TRUE(document().slidePresent);
    ASSERT_TRUE(game->click("scotch3"));
    EXPECT_TRUE(katest::GameHarness::soundStarted("Sounds/SFX/library.found.ogg"));
    ASSERT_TRUE(game->click("diapo"));
    EXPECT_FALSE(document().slidePresent);
    EXPECT_FALSE(game->shows("diapoOn"));
    EXPECT_TRUE(global("slideOff"));
    EXPECT_EQ(savedDocument(), "<PuzzleBibliotheque playedTime=\"0\">\n    <Clues value=\"\" />\n"
                               "    <Diapo value=\"0\" />\n    <Scotch value=\"1:1:1:1:\" />\n"
                               "</PuzzleBibliotheque>");

    ASSERT_TRUE(game->click("Loupe"));
    EXPECT_TRUE(game->shows("LoupeOn"));
    std::string found;
    for (const Spot& spot : kCharacters) {
        ASSERT_NO_FATAL_FAILURE(examine(spot));
        found += std::string(spot.id) + ":";
        EXPECT_EQ(std::string(document().foundIdsText().c_str()), found) << spot.id;
        EXPECT_TRUE(game->shows(spot.mark)) << spot.mark;
    }
    EXPECT_TRUE(global("slideOff"));
    play("fiveDone = manifestCode == 'FIV05'");
    EXPECT_TRUE(global("fiveDone"));
    EXPECT_TRUE(document().isRunning());

    ASSERT_NO_FATAL_FAILURE(examine(kBoatName));
    EXPECT_TRUE(document().boatNameSeen);
    EXPECT_FALSE(document().gui.buttonLayout("quit")->isEnabled());
    EXPECT_FALSE(game->shows("zoomLayoutFront"));
    ASSERT_TRUE(game->until([&] { return !document().isRunning(); }, 60000000));
    EXPECT_TRUE(warp().inGame);
    EXPECT_TRUE(warp().isScreenFree(false));
    EXPECT_NE(game->log().find("[ReadingRoom] the manifest is read, tries 1\n"), std::string::npos);
    EXPECT_TRUE(global("manifestSolved"));
    const PuzzleTimeHandler::PuzzleTimeData* record = warp().puzzleTimeHandler.findRecord("PuzzleBibliotheque");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(savedDocument(), "<PuzzleBibliotheque playedTime=\"" + std::to_string(record->played) +
                                   "\">\n    <Clues value=\"F:I:V:0:5:\" />\n    <Diapo value=\"0\" />\n"
                                   "    <Scotch value=\"1:1:1:1:\" />\n</PuzzleBibliotheque>");
    // The desk is done with.
    EXPECT_FALSE(openDocument());
}

TEST_F(DemoLibraryDocumentGlTest, SkippedTheManifestIsReadAndItsTapesAreInTheSave)
{
    app().options().difficulty = false;
    ASSERT_TRUE(enterReadingRoom());
    ASSERT_TRUE(openDocument());
    ASSERT_TRUE(game->click("Scalpel"));
    ASSERT_TRUE(game->click("scotch1"));
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(document().isRunning());
    EXPECT_TRUE(warp().inGame);
    EXPECT_TRUE(global("manifestSkipped"));
    EXPECT_TRUE(global("manifestRead"));
    EXPECT_TRUE(warp().puzzleTimeHandler.findRecord("PuzzleBibliotheque")->skipped);
    const std::string saved = savedDocument();
    EXPECT_NE(saved.find("<Scotch value=\"0:1:0:0:\" />"), std::string::npos) << saved;

    // A new game forgets the tape; the save brings it back.
    ASSERT_TRUE(warp().loadInGameGui(false, false));
    EXPECT_FALSE(document().tapeCut[1]);
    ASSERT_TRUE(warp().load("0.xml"));
    EXPECT_TRUE(document().tapeCut[1]);
    EXPECT_TRUE(global("manifestSkipped"));
}

TEST_F(DemoLibraryDocumentGlTest, LeftWithQuitTheScriptHearsNothingAndTheFindingsWait)
{
    ASSERT_TRUE(enterReadingRoom());
    ASSERT_TRUE(openDocument());
    ASSERT_TRUE(game->click("Loupe"));
    ASSERT_NO_FATAL_FAILURE(examine(kCharacters[2]));
    // The slide still hides the 5.
    ASSERT_NO_FATAL_FAILURE(examine(kCharacters[4]));
    EXPECT_EQ(std::string(document().foundIdsText().c_str()), "V:");
    const size_t before = game->log().size();
    ASSERT_TRUE(game->click("quit"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(document().isRunning());
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(game->log().find("[ReadingRoom]", before), std::string::npos) << game->log().substr(before);
    EXPECT_FALSE(global("manifestRead"));
    EXPECT_NE(savedDocument().find("<Clues value=\"V:\" />"), std::string::npos);

    // Back at the desk: the mark is there, the zone takes the magnifier
    // again.
    ASSERT_TRUE(openDocument());
    EXPECT_TRUE(game->shows("lettreVFound"));
    ASSERT_TRUE(game->click("Loupe"));
    ASSERT_NO_FATAL_FAILURE(examine(kCharacters[0]));
    EXPECT_EQ(std::string(document().foundIdsText().c_str()), "V:F:");
    EXPECT_EQ(warp().puzzleTimeHandler.tries("PuzzleBibliotheque"), 2);
}

TEST_F(DemoLibraryDocumentGlTest, TheLibraryLeadsToTheReadingRoomAndBack)
{
    ASSERT_TRUE(jumpTo("Library", false));
    ASSERT_NO_FATAL_FAILURE(clickMarker("3D\\ReadingRoom"));
    ASSERT_TRUE(game->until([&] { return warp().currentWarpName() == "3D/ReadingRoom.wp"; }, 60000000));
    ASSERT_TRUE(game->until([&] { return warp().fadeColorAnim.timer.stopped; }, 60000000));
    ASSERT_NO_FATAL_FAILURE(clickMarker("3D\\Library"));
    ASSERT_TRUE(game->until([&] { return warp().currentWarpName() == "3D/Library.wp"; }, 60000000));
}

} // namespace
