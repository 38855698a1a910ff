// The gallery's painting played on the demo: the painting on the wall opens
// it; the white line found by hand, the tear under the magnifier, the nails
// pulled with the scalpel, the frame taken off by a press on the painting,
// the new nail it shows, the charcoal on the back wiped with the swab; the
// closing line, then the win. Skipped, the painting is done all the same;
// left with "quit", nothing is called and its findings wait for the next
// look; nails pulled on an earlier look stay out under the scalpel, and the
// frame still comes off. The globals and the saved element keep what happened.
#include <string>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "ScreenRects.h"
#include "puzzles/PuzzleTurner.h"

namespace {

class DemoPaintingGlTest : public katest::DemoScriptTest
{
protected:
    bool enterGallery()
    {
        return jumpTo("Gallery", false);
    }
    bool openPainting()
    {
        return katest::clickWarpObject(*game, "painting", {0.0f, 90.0f, 180.0f, 270.0f}, {0.0f, 10.0f}) &&
               game->shows("Loupe");
    }
    bool found(const char* id)
    {
        const Clue* clue = painting().findClue(id);
        return clue && clue->found;
    }
    static PuzzleTurner& painting() { return warp().puzzle<PuzzleTurner>(); }
    std::string savedPainting()
    {
        warp().saveAs("0.xml");
        const std::string save = game->saveFile("Profile1/0.xml");
        const size_t at = save.find("<PuzzleTurner ");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find("</PuzzleTurner>", at) - at);
    }
};

TEST_F(DemoPaintingGlTest, EveryClueFoundWithItsToolTheFrameOffAndThePaintingWon)
{
    ASSERT_TRUE(enterGallery());
    ASSERT_TRUE(openPainting()) << game->log().substr(game->log().size() > 3000 ? game->log().size() - 3000 : 0);
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(false));
    ASSERT_EQ(painting().clues.size(), 5u);

    ASSERT_TRUE(game->click("ligneBlancheVerticale"));
    EXPECT_TRUE(found("1138"));
    EXPECT_TRUE(katest::GameHarness::soundStarted("Sounds/SFX/found.ogg"));

    // The tear is only seen under the magnifier.
    ASSERT_TRUE(game->click("dechirureL"));
    EXPECT_FALSE(found("1139"));
    ASSERT_TRUE(game->click("Loupe"));
    EXPECT_TRUE(game->shows("zoomLayoutFront"));
    ASSERT_TRUE(game->click("dechirureL"));
    EXPECT_TRUE(found("1139"));
    ASSERT_TRUE(game->click("Loupe"));
    EXPECT_FALSE(game->shows("zoomLayoutFront"));

    // The nails, then a press on the painting: the frame comes off.
    ASSERT_TRUE(game->click("Scalpel"));
    ASSERT_TRUE(game->click("Front"));
    EXPECT_FALSE(painting().frameOut);
    for (const char* nail : {"nail0", "nail1", "nail2", "nail3"})
        ASSERT_TRUE(game->click(nail)) << nail;
    EXPECT_FALSE(game->shows("nail0On"));
    ASSERT_TRUE(game->click("Front"));
    EXPECT_TRUE(painting().frameOut);
    EXPECT_TRUE(global("paintingFrameOut"));
    EXPECT_FALSE(game->shows("paintingFrontCadre"));
    ASSERT_TRUE(game->click("clouRecent"));
    EXPECT_TRUE(found("1150"));

    // The back, and the charcoal wiped off it.
    ASSERT_TRUE(game->click("Retourner"));
    EXPECT_TRUE(game->shows("Back"));
    ASSERT_TRUE(game->click("Coton"));
    ASSERT_TRUE(game->click("fusain"));
    EXPECT_TRUE(found("1152"));
    EXPECT_FALSE(game->shows("fusain"));
    EXPECT_EQ(painting().gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    EXPECT_FALSE(global("paintingSolved"));
    ASSERT_TRUE(game->until([&] { return global("paintingSolved"); }, 60000000));
    EXPECT_FALSE(painting().isRunning());
    EXPECT_TRUE(warp().inGame);
    EXPECT_NE(game->log().find("[Gallery] the painting has told everything, tries 1\n"), std::string::npos);
    ASSERT_NE(warp().puzzleTimeHandler.findRecord("PuzzleTurner"), nullptr);
    EXPECT_TRUE(warp().puzzleTimeHandler.findRecord("PuzzleTurner")->won);
    const std::string saved = savedPainting();
    EXPECT_NE(saved.find("<Clues value=\"1138:1139:1150:1152:\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<CadreOut value=\"1\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Front value=\"0\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Nails value=\"1:1:1:1:\" />"), std::string::npos) << saved;
    // Done: the painting opens no more.
    EXPECT_FALSE(openPainting());
}

// The clues read as a list: each line starts at the same left edge, on the
// paper (in the player's window they stepped right 17 pixels a line).
TEST_F(DemoPaintingGlTest, TheCluesLinesStartAtOneLeftEdgeOnTheListsPaper)
{
    ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
    ASSERT_TRUE(enterGallery());
    ASSERT_TRUE(openPainting());
    KaLayout* content = dynamic_cast<KaLayout*>(painting().gui.layout("clueListContent"));
    KaLayout* paperLayout = dynamic_cast<KaLayout*>(painting().gui.layout("clueListPaper"));
    ASSERT_NE(content, nullptr);
    ASSERT_NE(paperLayout, nullptr);
    ASSERT_EQ(content->childCount(), 5);
    const katest::ScreenRect paper = katest::screenRect(paperLayout);
    const katest::ScreenRect first = katest::screenRect(dynamic_cast<KaLayout*>(content->child(0)));
    float top = first.top - 1.0f;
    for (int i = 0; i < content->childCount(); ++i) {
        SCOPED_TRACE(i);
        const katest::ScreenRect line = katest::screenRect(dynamic_cast<KaLayout*>(content->child(i)));
        EXPECT_NEAR(line.left, first.left, 1.0f);
        EXPECT_GT(line.top, top);
        top = line.top;
        EXPECT_TRUE(line.left >= paper.left && line.left < paper.right && line.top >= paper.top &&
                    line.bottom <= paper.bottom)
            << line << " on " << paper;
    }
}

TEST_F(DemoPaintingGlTest, SkippedThePaintingIsDone)
{
    app().options().difficulty = false;
    ASSERT_TRUE(enterGallery());
    ASSERT_TRUE(openPainting());
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(game->shows("Loupe"));
    EXPECT_TRUE(global("paintingSkipped"));
    EXPECT_FALSE(global("paintingSolved"));
    EXPECT_TRUE(warp().puzzleTimeHandler.findRecord("PuzzleTurner")->skipped);
    EXPECT_TRUE(warp().inGame);
}

TEST_F(DemoPaintingGlTest, QuitCallsNothingAndTheFindingsWaitForTheNextLook)
{
    ASSERT_TRUE(enterGallery());
    ASSERT_TRUE(openPainting());
    // The barrel is no clue of the demo's list: the sound and the sparks,
    // and nothing found.
    ASSERT_TRUE(game->click("tonneau"));
    EXPECT_NE(game->log().find("[PuzzleTurner] the clue list has no line \"1142\": nothing found"), std::string::npos);
    ASSERT_TRUE(game->click("ligneBlancheVerticale"));
    // Saved while open, twice: the line found is written once.
    savedPainting();
    EXPECT_NE(savedPainting().find("<Clues value=\"1138:\" />"), std::string::npos) << savedPainting();
    const size_t before = game->log().size();
    ASSERT_TRUE(game->click("quit"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(game->shows("Loupe"));
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(game->log().find("[Gallery] the painting", before), std::string::npos);
    EXPECT_FALSE(global("paintingDone"));
    EXPECT_NE(savedPainting().find("<Clues value=\"1138:\" />"), std::string::npos) << savedPainting();

    // The next look shows it found; the list still waits for the others.
    ASSERT_TRUE(openPainting());
    EXPECT_TRUE(found("1138"));
    EXPECT_FALSE(found("1139"));
    EXPECT_EQ(painting().gui.buttonLayout("quit")->state(), KaButtonLayout::Up);
}


TEST_F(DemoPaintingGlTest, NailsPulledOnAnEarlierLookStayOutAndTheFrameStillComesOff)
{
    ASSERT_TRUE(enterGallery());
    ASSERT_TRUE(openPainting());
    ASSERT_TRUE(game->click("Scalpel"));
    for (const char* nail : {"nail0", "nail1"})
        ASSERT_TRUE(game->click(nail)) << nail;
    ASSERT_TRUE(game->click("quit"));
    ASSERT_TRUE(game->run(500000));

    // Back at the painting: the two nails show out, and the scalpel on
    // them again leaves them out.
    ASSERT_TRUE(openPainting());
    EXPECT_TRUE(game->shows("nail0Off"));
    EXPECT_TRUE(game->shows("nail1Off"));
    ASSERT_TRUE(game->click("Scalpel"));
    for (const char* nail : {"nail0", "nail1", "nail2", "nail3"})
        ASSERT_TRUE(game->click(nail)) << nail;
    for (const char* nail : {"nail0On", "nail1On", "nail2On", "nail3On"})
        EXPECT_FALSE(game->shows(nail)) << nail;
    // The frame comes off and shows the newer nail.
    ASSERT_TRUE(game->click("Front"));
    EXPECT_TRUE(painting().frameOut);
    ASSERT_TRUE(game->click("clouRecent"));
    EXPECT_TRUE(found("1150"));
}

} // namespace
