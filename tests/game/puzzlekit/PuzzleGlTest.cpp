// The one puzzle base with the settings the padlock leaves unused, on a
// fixture puzzle: the in-game flag cleared while it is up and set again only
// when enter cleared it, a "quit" that stores the time and leaves without a
// script call, a victory delay counted from the end of an animation, a
// leave during the delay that no win follows, an enter while it is open,
// a GUI script without its root, and the skip delay read from the script.
#include <string>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "puzzlekit/Puzzle.h"

namespace {

using katest::quietly;

// One button "piece" that solves it.
class PuzzleFixture : public Puzzle
{
public:
    static Settings fixtureSettings()
    {
        Settings settings;
        settings.name = "PuzzleFixture";
        settings.layoutName = "puzzleFixture";
        settings.clearsInGame = true;
        settings.setsCursor = false;
        settings.victoryDelay = 1;
        settings.victoryAnimation = "opening";
        settings.quitWithoutScript = true;
        return settings;
    }

    PuzzleFixture(GameContext& context, PuzzleTimeHandler& timeHandler)
        : Puzzle(context, timeHandler, fixtureSettings())
    {
    }

    bool onPiece()
    {
        solved = true;
        testVictory();
        return false;
    }

    bool solved = false;
    int teardowns = 0;

protected:
    void bindWidgets() override
    {
        if (KaButtonLayout* piece = gui.buttonLayout("piece"))
            piece->onValidatedSignal.add(this, &PuzzleFixture::onPiece);
    }
    bool isSolved() const override { return solved; }
    KaArray<KaString> pieceButtons() const override
    {
        KaArray<KaString> names;
        names.pushBack("piece");
        return names;
    }
    void teardown() override { ++teardowns; }
    void resetState() override { solved = false; }
};

const char* const kFixtureScript =
    "KaLayout{name = 'PuzzleFixture', sizeType = Percent, size = {1, 1},\n"
    "  KaButtonLayout{name = 'piece', sizeType = Percent, size = {0.2, 0.2}},\n"
    "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}}}\n"
    "KaLayoutPositionLinearAnimation{name = 'opening', duration = 500, startValue = {0.5, 0.5},\n"
    "  endValue = {0.5, 0.4}, curve = {0, 1}}\n";

class PuzzleGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        katest::writeFile(work + "Puzzles/PuzzleFixture/PuzzleFixture.lua", kFixtureScript);
        puzzle.reset(new PuzzleFixture(context, timeHandler));
        puzzleLayout.addChild(puzzle.get());
        startScript();
    }
    void TearDown() override
    {
        if (puzzle) {
            quietly([&] { puzzle->leave(); });
            puzzleLayout.removeChild(puzzle.get());
        }
        puzzle.reset();
        PuzzleGlFixture::TearDown();
    }

    std::string enter()
    {
        return katest::capturedStdout([&] { puzzle->enter(); });
    }

    std::unique_ptr<PuzzleFixture> puzzle;
};

TEST_F(PuzzleGlTest, TheInGameFlagIsClearWhileThePuzzleIsUpAndSetAgainOnlyWhenEnterClearedIt)
{
    enter();
    ASSERT_TRUE(puzzle->isRunning());
    EXPECT_FALSE(context.inGameFlag);
    EXPECT_EQ(puzzle->name(), "puzzleFixture");
    // The puzzle's root, then the overlay above it.
    ASSERT_EQ(puzzle->children().size(), 2u);
    EXPECT_EQ(puzzle->children()[1], &timeHandler);
    quietly([&] { puzzle->leave(); });
    EXPECT_TRUE(context.inGameFlag);
    EXPECT_EQ(puzzle->teardowns, 1);

    // Entered while a full screen already held the flag clear: leave keeps
    // it clear.
    context.inGameFlag = false;
    enter();
    quietly([&] { puzzle->leave(); });
    EXPECT_FALSE(context.inGameFlag);
    // A second leave does nothing.
    quietly([&] { puzzle->leave(); });
    EXPECT_EQ(puzzle->teardowns, 2);
}

TEST_F(PuzzleGlTest, QuitStoresTheTimeAndLeavesWithoutCallingTheScript)
{
    enter();
    // The first frame after the start counts no time.
    run(3010);
    ASSERT_TRUE(click(puzzle->gui, "quit"));
    EXPECT_FALSE(puzzle->isRunning());
    EXPECT_EQ(puzzle->playedTime, 3);
    EXPECT_EQ(scriptCalls(), "");
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleFixture");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->played, 3);
    EXPECT_FALSE(record->won);
    EXPECT_FALSE(record->skipped);
}

TEST_F(PuzzleGlTest, TheVictoryDelayCountsFromTheEndOfItsAnimation)
{
    enter();
    ASSERT_TRUE(click(puzzle->gui, "piece"));
    EXPECT_EQ(puzzle->gui.buttonLayout("piece")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(puzzle->gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    EXPECT_FALSE(puzzle->victoryTimer.alarmArmed);
    run(520);
    EXPECT_TRUE(puzzle->victoryTimer.alarmArmed);
    run(900);
    EXPECT_EQ(scriptCalls(), "");
    run(200);
    EXPECT_EQ(scriptCalls(), "PuzzleFixtureWin;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleFixture")->won);
    EXPECT_FALSE(puzzle->isRunning());
}

TEST_F(PuzzleGlTest, APuzzleLeftDuringItsVictoryDelayIsNotWonLater)
{
    enter();
    ASSERT_TRUE(click(puzzle->gui, "piece"));
    run(700);
    ASSERT_TRUE(puzzle->victoryTimer.alarmArmed);
    quietly([&] { puzzle->leave(); });
    EXPECT_FALSE(puzzle->victoryTimer.alarmArmed);
    EXPECT_TRUE(puzzle->victoryTimer.stopped);
    // Open again, unsolved: the old alarm does not end the new visit.
    puzzle->reset();
    enter();
    run(3000);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(puzzle->isRunning());
    EXPECT_FALSE(timeHandler.findRecord("PuzzleFixture")->won);
}

TEST_F(PuzzleGlTest, AnEnterWhileThePuzzleIsOpenIsLoggedAndCountsNoTry)
{
    enter();
    KaI3DObject2* root = puzzle->children()[0];
    const std::string log = enter();
    EXPECT_EQ(log, "[Puzzle] enter - PuzzleFixture is open already\n");
    EXPECT_EQ(timeHandler.tries("PuzzleFixture"), 1);
    ASSERT_EQ(puzzle->children().size(), 2u);
    EXPECT_EQ(puzzle->children()[0], root);
}

TEST_F(PuzzleGlTest, WithoutItsRootThePuzzleLogsUndoesItsStepsAndStaysClosed)
{
    katest::writeFile(work + "Puzzles/PuzzleFixture/PuzzleFixture.lua", "KaLayout{name = 'other'}\n");
    const std::string log = enter();
    EXPECT_NE(log.find("[Puzzle] enter - PuzzleFixture stays closed without its root layout\n"), std::string::npos)
        << log;
    EXPECT_FALSE(puzzle->isRunning());
    EXPECT_TRUE(context.inGameFlag);
    EXPECT_FALSE(timeHandler.overlayShown);
    EXPECT_EQ(timeHandler.tries("PuzzleFixture"), 0);
    EXPECT_EQ(puzzle->children().size(), 0u);
}

// A letterboxed screen is dark beyond its box on every visit, from one
// backdrop under its root and drawn first; a screen that is not letterboxed
// keeps the window's edges as they are.
TEST_F(PuzzleGlTest, ALetterboxedScreenIsDarkBeyondItsBoxOnEveryVisit)
{
    katest::writeFile(work + "2D/Dialogs/blackScreen.png",
                      katest::patternPng({4, 4, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false}));
    std::string boxed = kFixtureScript;
    boxed.replace(boxed.find("size = {1, 1},"), 14, "size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,");
    const auto backdrops = [&](KaLayout* root) {
        int count = 0;
        for (int i = 0; i < root->childCount(); ++i)
            count += root->child(i)->name() == "letterbox" ? 1 : 0;
        return count;
    };
    for (const bool letterboxed : {true, false}) {
        SCOPED_TRACE(letterboxed ? "letterboxed" : "plain");
        katest::writeFile(work + "Puzzles/PuzzleFixture/PuzzleFixture.lua", letterboxed ? boxed : kFixtureScript);
        KaLayout* before = nullptr;
        for (int visit = 0; visit < 2; ++visit) {
            const std::string log = enter();
            ASSERT_TRUE(puzzle->isRunning()) << log;
            KaLayout* root = dynamic_cast<KaLayout*>(puzzle->gui.layout("PuzzleFixture"));
            ASSERT_TRUE(root && root->childCount() > 0);
            if (letterboxed) {
                KaSpriteLayout* dark = dynamic_cast<KaSpriteLayout*>(root->child(0));
                ASSERT_TRUE(dark && dark->name() == "letterbox") << log;
                EXPECT_TRUE(dark->surface->hasFrames());
                EXPECT_GT(dark->size().x, 1.3f * root->size().x);
            }
            EXPECT_EQ(backdrops(root), letterboxed ? 1 : 0);
            // The last visit's root, whose deletion waits for a frame
            // that never runs here, holds it no more.
            if (before && before != root) {
                EXPECT_EQ(backdrops(before), 0);
            }
            before = root;
            quietly([&] { puzzle->leave(); });
        }
    }
}

TEST_F(PuzzleGlTest, TheSkipDelayIsTheScriptsWholeNumberAndFiveWithoutAText)
{
    struct Case
    {
        const char* line;
        int delay;
    };
    const Case cases[] = {{"", 5},
                          {"skipDelay = 12.5\n", 5},
                          {"skipDelay = ''\n", 5},
                          {"skipDelay = '0'\n", 0},
                          {"skipDelay = 'abc'\n", 0},
                          {"skipDelay = '12s'\n", 0},
                          {"skipDelay = '1 2'\n", 0},
                          {"skipDelay = ' 12 '\n", 12},
                          {"skipDelay = '12'\n", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        katest::writeFile(work + "Puzzles/PuzzleFixture/PuzzleFixture.lua", std::string(c.line) + kFixtureScript);
        enter();
        EXPECT_EQ(timeHandler.skipDelay, c.delay);
        EXPECT_EQ(timeHandler.skipTimer.alarmArmed, c.delay != 0);
        quietly([&] { puzzle->leave(); });
        KaObject::deletePendingObjects();
    }
}

} // namespace
