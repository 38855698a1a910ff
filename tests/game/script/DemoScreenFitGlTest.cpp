// The demo's screens measured where a player looks at them: no label is
// covered by what the frame draws after it, no button sticks out of its
// pop-up, the end-of-game pop-up stands beside the menu's buttons and
// inside the page's frame, the pop-ups hide what lies under them, a film's
// own caption stays clear of its subtitles, the magnifier's lens stays on
// the sheet, a slot of stacked objects shows the top one alone, the corner
// notifications leave the tutorial's text and the menu bar's tabs free in
// both window shapes, and the dialog's way out carries its name.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "ScreenRects.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "puzzles/PuzzleSang.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

namespace {

using katest::ScreenRect;
using katest::drawnOver;
using katest::screenRect;
using katest::textRect;

class DemoScreenFitGlTest : public katest::DemoScriptTest
{
protected:
    static Inventory& bag() { return warp().inventoryMenu.inventory; }
    static KaLayout* node(KaLuaGUI& gui, const char* name) { return dynamic_cast<KaLayout*>(gui.layout(name)); }

    struct Rgb
    {
        int r, g, b;
    };
    Rgb rgb(int x, int y) const
    {
        const uint32_t c = game->pixel(x, y);
        return Rgb{int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    }
    // The pixels of the area for which the test holds.
    template <class Test>
    int count(const ScreenRect& area, Test test) const
    {
        int n = 0;
        for (int y = int(area.top); y < int(area.bottom); ++y)
            for (int x = int(area.left); x < int(area.right); ++x)
                if (test(rgb(x, y)))
                    ++n;
        return n;
    }
    // A pixel of a caption drawn in the bag pictures' pale yellow (250,
    // 240, 220), and not of a white or grey text.
    static bool caption(const Rgb& c) { return c.r >= 200 && c.g >= 170 && c.r - c.b >= 18; }

    // Every pixel of the row across the area is that colour.
    ::testing::AssertionResult rowIs(const ScreenRect& area, int y, const Rgb& colour) const
    {
        for (int x = int(area.left); x < int(area.right); ++x) {
            const Rgb c = rgb(x, y);
            if (std::abs(c.r - colour.r) > 3 || std::abs(c.g - colour.g) > 3 || std::abs(c.b - colour.b) > 3)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << c.r << ", " << c.g << ", " << c.b;
        }
        return ::testing::AssertionSuccess();
    }

    // The band along the top of an object's picture where its caption
    // runs, clear of a stack's count.
    static ScreenRect captionBand(InventoryObject& object) { return share(object, 0.15f, 0.02f, 0.85f, 0.16f); }
    // The part of an object's picture where the battery's blue body shows
    // and the key draws nothing.
    static ScreenRect batteryBody(InventoryObject& object) { return share(object, 0.49f, 0.61f, 0.67f, 0.72f); }
    static ScreenRect share(InventoryObject& object, float left, float top, float right, float bottom)
    {
        const ScreenRect r = screenRect(node(object.gui, "upLayout"));
        const float w = r.right - r.left, h = r.bottom - r.top;
        return ScreenRect{r.left + left * w, r.top + top * h, r.left + right * w, r.top + bottom * h};
    }
    static bool batteryBlue(const Rgb& c) { return c.b >= 130 && c.b - c.r >= 80 && c.g < 130; }

    // From the main menu's prologue in the attic through its right door to
    // the laboratory, where a click on the wall's board opens it.
    void openBloodBoard()
    {
        game->typeKey(SDLK_ESCAPE);
        ASSERT_TRUE(game->until([&] { return game->shows("prologueButton"); }));
        ASSERT_TRUE(game->click("prologueButton"));
        ASSERT_TRUE(arrivedIn("3D/Attic.wp", false));
        clickMarker("3D\\Laboratory");
        ASSERT_TRUE(arrivedIn("3D/Laboratory.wp", false));
        ASSERT_TRUE(katest::clickWarpObject(*game, "board", {0.0f, 20.0f, -20.0f}, {-20.0f, -10.0f, -30.0f, 0.0f}));
        ASSERT_TRUE(game->until([&] { return game->shows("roundButton0"); }));
    }
    static KaLayout* boardWidget(const char* name)
    {
        return node(warp().puzzle<PuzzleSang>().gui, name);
    }

    void checkTheCornerNotifications();
    void checkTheDialogBox();
    void checkTheSkipTab();
    void checkTheHeldObjectsCaption();
    void checkTheScoreOverTheManifest();
    // Through the library to the reading room's desk, the manifest up.
    void openTheManifest()
    {
        play("PlayTutorial(false)");
        warp().warpTutorial.hideTutorial();
        clickMarker("3D\\Library");
        ASSERT_TRUE(game->run(600000));
        clickMarker("3D\\ReadingRoom");
        ASSERT_TRUE(game->until(
            [&] { return warp().currentWarpName() == "3D/ReadingRoom.wp" && warp().fadeColorAnim.timer.stopped; }));
        ASSERT_TRUE(katest::clickWarpObject(*game, "desk", {0.0f, 20.0f, -20.0f}, {0.0f, -20.0f, -35.0f}));
        ASSERT_TRUE(game->shows("Front"));
    }

    // The skip button slid in on a click on the film, then validated.
    void skipFilm()
    {
        ASSERT_TRUE(game->click("videoBackgroundButton"));
        ASSERT_TRUE(game->run(400000));
        ASSERT_TRUE(game->shows("skipVideoButton"));
        ASSERT_TRUE(game->click("skipVideoButton"));
    }
};

TEST_F(DemoScreenFitGlTest, AStackOfObjectsShowsTheTopOneAloneWithItsOwnCaption)
{
    // The battery, then the key: both wait in the bag's stack slot, the key
    // on top.
    clickMarker("battery");
    ASSERT_TRUE(game->step());
    clickMarker("key");
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->run(200000));
    ASSERT_TRUE(bag().visible());
    KaLayout* stack = bag().stackSlot->layout;
    ASSERT_EQ(bag().stackSlot->objects.size(), 2u);
    // The last object drawn; the count follows it.
    InventoryObject* top = nullptr;
    for (int i = stack->childCount() - 1; i >= 0 && !top; --i)
        top = dynamic_cast<InventoryObject*>(stack->child(i));
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->id, "key");
    EXPECT_GT(count(captionBand(*top), caption), 10);
    EXPECT_EQ(count(batteryBody(*top), batteryBlue), 0) << "the battery shows under the key";

    // Sorted, the battery lies alone: it shows there, with its caption.
    ASSERT_TRUE(game->click(bag().gui.buttonLayout("auto")));
    ASSERT_TRUE(game->run(200000));
    bool sawBattery = false;
    for (InventoryObject* object : bag().bagObjects()) {
        if (object->id == "battery") {
            sawBattery = true;
            EXPECT_GT(count(batteryBody(*object), batteryBlue), 10);
            EXPECT_GT(count(captionBand(*object), caption), 10);
        }
    }
    EXPECT_TRUE(sawBattery);
}

TEST_F(DemoScreenFitGlTest, TheCombineLabelIsDrawnWholeOverTheRestingZone)
{
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->run(200000));
    ASSERT_TRUE(bag().visible());
    KaLayout* label = node(bag().gui, "combinationZoneLabel");
    const ScreenRect text = textRect(label);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(drawnOver(label, text), std::vector<std::string>());
    EXPECT_TRUE(screenRect(node(bag().gui, "combinationZone")).contains(text));
}

TEST_F(DemoScreenFitGlTest, TheClocksFilmKeepsItsCaptionClearOfTheSubtitles)
{
    // The film fills the player's window: its foot is where the subtitles
    // go.
    restartInPlayersWindow();
    clickMarker("3D\\Library");
    ASSERT_TRUE(game->run(600000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
    ASSERT_TRUE(katest::clickWarpObject(*game, "clock", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, 15.0f, -15.0f}));
    VideoPlayer& player = app().videoPlayer();
    KaITextLayout* subtitles = player.gui.textLayout("subtitles");
    ASSERT_NE(subtitles, nullptr);
    ASSERT_TRUE(game->until([&] { return subtitles->text().length() != 0; }, 2000000));
    ASSERT_TRUE(game->run(100000));
    const ScreenRect lines = textRect(dynamic_cast<KaLayout*>(subtitles));
    ASSERT_FALSE(lines.empty());
    // The caption's pale yellow, as the film's coding leaves it, against
    // the white subtitles, the dark ground and the red ball.
    const auto filmCaption = [](const Rgb& c) { return c.r >= 170 && c.g >= 150 && c.r - c.b >= 15; };
    EXPECT_EQ(count(lines, filmCaption), 0) << "the film's caption lies under its subtitles " << lines;
    // The caption is there all the same, at the top, above the clock.
    const KaVector3f32 window = KaMainWindow::instance()->size();
    EXPECT_GT(count(ScreenRect{0.0f, 0.0f, window.x, window.y * 0.1f}, filmCaption), 20);
}

TEST_F(DemoScreenFitGlTest, TheEndPopUpAndTheLastQuestionKeepTheirPartsInsideAndTheMenusButtonsFree)
{
    play("PlayTutorial(false)");
    warp().warpTutorial.hideTutorial();
    clickMarker("3D\\Garden");
    ASSERT_TRUE(game->run(1600000));
    ASSERT_EQ(warp().currentWarpName(), "3D/Garden.wp");
    clickMarker("tree");
    Question2& treeQuestion = warp().question;
    ASSERT_TRUE(game->until(
        [&] { return treeQuestion.answers.size() == 2 && treeQuestion.isLockButtonVisible(); }, 30000000));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(treeQuestion.answers[0]->answerLayout())));
    ASSERT_TRUE(game->step());
    skipFilm();
    ASSERT_TRUE(game->run(500000));
    skipFilm();
    ASSERT_TRUE(game->until([&] { return game->shows("endGamePopUp"); }, 5000000));
    ASSERT_TRUE(game->run(1500000));

    // Beside the menu's column of buttons, within the page's painted frame
    // (its inner line 36 pixels in from the edges of a 1024 x 768 page).
    KaLuaGUI& popUp = app().endGamePopUp().gui;
    const ScreenRect panel = screenRect(node(popUp, "endGamePanel"));
    const ScreenRect frame = screenRect(game->layout("menuBackground")).inset(36.0f / 1024.0f, 36.0f / 768.0f);
    EXPECT_TRUE(frame.contains(panel)) << panel << " out of " << frame;
    for (const char* button : {"newGameButton", "continueGameButton", "loadGameButton", "prologueButton",
                               "optionsButton", "helpButton", "quitButton"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(game->shows(button));
        EXPECT_FALSE(panel.overlaps(screenRect(game->layout(button)))) << panel;
    }
    for (const char* part : {"endGameTitle", "text"})
        EXPECT_TRUE(panel.contains(textRect(node(popUp, part)))) << part;
    for (const char* part : {"quit", "questionButton"})
        EXPECT_TRUE(panel.contains(screenRect(node(popUp, part)))) << part;

    // The last question: its text and both answers on its panel.
    ASSERT_TRUE(game->click("questionButton"));
    ASSERT_TRUE(game->until([&] { return game->shows("yesButton"); }, 5000000));
    ASSERT_TRUE(game->step());
    const ScreenRect question = screenRect(game->layout("questionPanel"));
    EXPECT_TRUE(question.contains(textRect(game->layout("questionText"))));
    for (const char* answer : {"yesButton", "noButton"})
        EXPECT_TRUE(question.contains(screenRect(game->layout(answer)))) << answer << " " << question;
}

TEST_F(DemoScreenFitGlTest, TheQuitQuestionHidesTheMenuUnderIt)
{
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->run(1100000));
    ASSERT_TRUE(game->shows("menu"));
    const ScreenRect newGame = screenRect(game->layout("newGameButton"));
    auto brightness = [&](const ScreenRect& area) {
        long sum = 0;
        for (int y = int(area.top); y < int(area.bottom); ++y)
            for (int x = int(area.left); x < int(area.right); ++x) {
                const Rgb c = rgb(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    };
    std::vector<long> rows;
    for (int y = int(newGame.top); y < int(newGame.bottom); ++y)
        rows.push_back(brightness(ScreenRect{newGame.left, float(y), newGame.right, float(y + 1)}));
    ASSERT_TRUE(game->click("quitButton"));
    ASSERT_TRUE(game->run(100000));
    ASSERT_TRUE(game->shows("confirm"));
    // The new game button's top peeks above the panel: darkened, it reads
    // as behind the question.
    const int panelTop = int(screenRect(game->layout("confirmPanel")).top);
    ASSERT_GT(panelTop, int(newGame.top));
    long was = 0, is = 0;
    for (int y = int(newGame.top); y < panelTop; ++y) {
        was += rows[size_t(y - int(newGame.top))];
        is += brightness(ScreenRect{newGame.left, float(y), newGame.right, float(y + 1)});
    }
    ASSERT_GT(was, 0);
    EXPECT_LT(is * 2, was) << is << " of " << was;
    // The load button's label lies under the panel, between the question
    // and the answers: the panel's own colour across it.
    const ScreenRect label = textRect(game->layout("loadGameButtonLabel"));
    ASSERT_FALSE(label.empty());
    ASSERT_TRUE(screenRect(game->layout("confirmPanel")).contains(label));
    EXPECT_TRUE(rowIs(label, int((label.top + label.bottom) / 2.0f), Rgb{30, 36, 60}));
}

TEST_F(DemoScreenFitGlTest, TheSkipQuestionHidesThePuzzleUnderIt)
{
    // A player who chose to play casual: a puzzle may be skipped.
    app().options().difficulty = false;
    clickMarker("chest");
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->shows("skip"));
    ASSERT_TRUE(game->run(600000));
    ASSERT_TRUE(game->click("skip"));
    ASSERT_TRUE(game->run(100000));
    ASSERT_TRUE(game->shows("popup"));
    // Between the question and the answers, over the padlock's wheels.
    const ScreenRect popup = screenRect(game->layout("popup")).inset(0.2f, 0.0f);
    EXPECT_TRUE(rowIs(popup, int(popup.top + 0.58f * (popup.bottom - popup.top)), Rgb{24, 28, 44}));
}

TEST_F(DemoScreenFitGlTest, TheMagnifiersRingStaysOnTheSheetAtItsEdges)
{
    ASSERT_NO_FATAL_FAILURE(openTheManifest());
    ASSERT_TRUE(game->click("Loupe"));
    ASSERT_TRUE(game->shows("zoomLayoutFront"));

    // Where the pointer goes: near the sheet's top corners, the lens above
    // it; below its bottom corners, the lens's centre near the sheet's
    // foot. Each time the lens's window stands out of the sheet.
    const ScreenRect sheet = screenRect(game->layout("Front"));
    const float lift = game->layout("loupeFront")->size().y / 2.0f;
    const float width = sheet.right - sheet.left;
    const KaVector2s32 spots[] = {
        {int(sheet.left + 0.05f * width), int(sheet.top + 0.02f * (sheet.bottom - sheet.top))},
        {int(sheet.right - 0.05f * width), int(sheet.top + 0.02f * (sheet.bottom - sheet.top))},
        {int(sheet.left + 0.05f * width), int(sheet.bottom + 0.8f * lift)},
        {int(sheet.right - 0.05f * width), int(sheet.bottom + 0.8f * lift)}};
    const KaVector3f32 window = KaMainWindow::instance()->size();
    for (const KaVector2s32& spot : spots) {
        SCOPED_TRACE(std::to_string(spot.x) + ", " + std::to_string(spot.y));
        // The screen there without the magnifier, then with it.
        ASSERT_TRUE(game->click("Loupe"));
        ASSERT_FALSE(game->shows("zoomLayoutFront"));
        game->moveMouse(spot.x, spot.y);
        ASSERT_TRUE(game->run(50000));
        std::vector<Rgb> without;
        for (int y = 0; y < int(window.y); ++y)
            for (int x = 0; x < int(window.x); ++x)
                without.push_back(rgb(x, y));
        ASSERT_TRUE(game->click("Loupe"));
        game->moveMouse(spot.x, spot.y);
        ASSERT_TRUE(game->run(50000));
        ASSERT_TRUE(game->shows("zoomLayoutFront"));

        // The lens's window goes past the sheet; off the sheet nothing of
        // it is drawn, while its ring shows on the sheet.
        ScreenRect lens = screenRect(game->layout("zoomLayoutFront"));
        ASSERT_FALSE(sheet.contains(lens)) << lens;
        lens = ScreenRect{std::max(lens.left, 0.0f), std::max(lens.top, 0.0f), std::min(lens.right, window.x),
                          std::min(lens.bottom, window.y)};
        int changed = 0;
        for (int y = int(lens.top); y < int(lens.bottom); ++y)
            for (int x = int(lens.left); x < int(lens.right); ++x) {
                const bool onSheet = x >= sheet.left - 1.0f && x <= sheet.right + 1.0f && y >= sheet.top - 1.0f &&
                                     y <= sheet.bottom + 1.0f;
                const Rgb before = without[size_t(y) * size_t(window.x) + size_t(x)];
                const Rgb now = rgb(x, y);
                if (!onSheet && (std::abs(now.r - before.r) > 2 || std::abs(now.g - before.g) > 2 ||
                                 std::abs(now.b - before.b) > 2))
                    ++changed;
            }
        EXPECT_EQ(changed, 0) << lens << " " << sheet;
        EXPECT_GT(count(lens, [](const Rgb& c) { return c.r >= 50 && c.r <= 70 && c.b >= 32 && c.b <= 48; }), 20);
    }
}

TEST_F(DemoScreenFitGlTest, TheBloodBoardsLabelsStandClearOfTheButtonsInItsCorners)
{
    restartInPlayersWindow();
    openBloodBoard();
    ASSERT_TRUE(game->run(500000));
    // A pixel of the board's pale labels (200, 215, 210, greener than red)
    // or of their edges on the board's green; not of the valves' grey, the
    // racks' brown, the buttons' gold, red and white.
    const auto label = [](const Rgb& c) { return c.g > c.r + 4 && c.g >= c.b && c.r >= 100; };
    for (KaLayout* button : {boardWidget("quit"), game->layout("inventoryButton")}) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->name().c_str());
        // A label under the button would show round its edges.
        const ScreenRect r = screenRect(button);
        const ScreenRect around{r.left - 16.0f, r.top - 16.0f, r.right + 16.0f, r.bottom};
        EXPECT_EQ(count(around, label), 0) << around;
    }
}

TEST_F(DemoScreenFitGlTest, TheBloodBoardsTicksStandUprightOnEverySquare)
{
    restartInPlayersWindow();
    openBloodBoard();
    // The two top valves of the outer channels: every square is passed.
    for (const char* name : {"roundButton0", "roundButton4", "play"})
        ASSERT_TRUE(game->click(boardWidget(name))) << name;
    ASSERT_TRUE(game->until([&] { return game->shows("becher"); }, 15000000));
    ASSERT_TRUE(game->step());

    // How a tick's white shares out between the four quarters inside its
    // square's frame: upright, it lies mostly low and right.
    const auto quarters = [&](int j) {
        const ScreenRect r = screenRect(boardWidget(("squareButtonWhite" + std::to_string(j)).c_str()));
        const float w = r.right - r.left, h = r.bottom - r.top;
        const float x0 = r.left + 0.15f * w, y0 = r.top + 0.15f * h, xm = r.left + 0.5f * w, ym = r.top + 0.5f * h;
        const float x1 = r.right - 0.15f * w, y1 = r.bottom - 0.15f * h;
        const ScreenRect parts[4] = {{x0, y0, xm, ym}, {xm, y0, x1, ym}, {x0, ym, xm, y1}, {xm, ym, x1, y1}};
        const auto white = [](const Rgb& c) { return c.r >= 200 && c.g >= 200 && c.b >= 200; };
        std::vector<float> shares;
        int total = 0;
        for (const ScreenRect& part : parts) {
            shares.push_back(float(count(part, white)));
            total += int(shares.back());
        }
        for (float& share : shares)
            share /= float(std::max(total, 1));
        return shares;
    };
    // The square that asks 0 shows the tick as it is drawn.
    const PuzzleSang& board = warp().puzzle<PuzzleSang>();
    const int* upright = std::find(board.squareRotations, board.squareRotations + 6, 0);
    ASSERT_NE(upright, board.squareRotations + 6);
    const std::vector<float> reference = quarters(int(upright - board.squareRotations));
    ASSERT_LT(reference[0], 0.2f);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE("square " + std::to_string(j) + " at " + std::to_string(board.squareRotations[j]));
        const std::vector<float> shares = quarters(j);
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(shares[q], reference[q], 0.1f) << "quarter " << q;
    }
}

TEST_F(DemoScreenFitGlTest, AFullScreenPuzzleCoversTheBagsButton)
{
    restartInPlayersWindow();
    openBloodBoard();
    ASSERT_TRUE(game->step());
    KaLayout* bag = game->layout("inventoryButton");
    ASSERT_TRUE(bag->worldVisible());
    EXPECT_EQ(drawnOver(boardWidget("background"), screenRect(bag)), std::vector<std::string>());
}

TEST_F(DemoScreenFitGlTest, TheKeepersAnswersHideWhatLiesBehindThem)
{
    clickMarker("3D\\Library");
    ASSERT_TRUE(arrivedIn("3D/Library.wp"));
    ASSERT_TRUE(katest::clickWarpObject(*game, "keeper", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -10.0f, 10.0f}));
    Question2& question = warp().question;
    ASSERT_TRUE(game->until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); }, 20000000));
    // The pointer away from them, and their rise over.
    game->moveMouse(2, 2);
    ASSERT_TRUE(game->run(1000000));
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Above the answer's words, inside its frame: its own colour only,
        // wherever the keeper's head or the room lies behind.
        const ScreenRect answer = screenRect(static_cast<KaLayout*>(question.answers[i]->answerLayout())).inset(0.03f, 0.0f);
        EXPECT_TRUE(rowIs(answer, int(answer.top + 0.15f * (answer.bottom - answer.top)), Rgb{30, 36, 60}));
    }
}

TEST_F(DemoScreenFitGlTest, ThePaintingsGroundHidesTheRoomsMarkersUnderIt)
{
    clickMarker("3D\\Garden");
    ASSERT_TRUE(arrivedIn("3D/Garden.wp"));
    clickMarker("3D\\Gallery");
    ASSERT_TRUE(arrivedIn("3D/Gallery.wp"));
    ASSERT_TRUE(katest::clickWarpObject(*game, "painting", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -15.0f, 15.0f}));
    ASSERT_TRUE(game->until([&] { return game->shows("turnerBackground"); }));
    game->moveMouse(2, 2);
    ASSERT_TRUE(game->run(500000));

    // The tutorial's panel gone from over it.
    ASSERT_TRUE(game->until(
        [&] { return game->log().find("[WarpTutorial] onAnimationDownFinished") != std::string::npos; }, 60000000));

    // The rows of the markers still shown under the puzzle that none of
    // its widgets covers: the ground's colour alone there.
    KaLayout* ground = game->layout("turnerBackground");
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const ScreenRect screen{0.0f, 0.0f, window.x, window.y};
    KaLayout& markers = warp().globalWarp.markerLayout();
    int rows = 0;
    for (int i = 0; i < markers.childCount(); ++i) {
        KaLayout* marker = dynamic_cast<KaLayout*>(markers.child(i));
        if (!marker || !marker->worldVisible() || !screen.contains(screenRect(marker)))
            continue;
        const ScreenRect r = screenRect(marker);
        for (int y = int(r.top) + 1; y < int(r.bottom) - 1; y += 3) {
            if (!drawnOver(ground, ScreenRect{r.left, float(y), r.right, float(y + 1)}).empty())
                continue;
            ++rows;
            EXPECT_TRUE(rowIs(r, y, Rgb{40, 34, 30}));
        }
    }
    EXPECT_GT(rows, 4);
}

TEST_F(DemoScreenFitGlTest, TheLoadPagesWindowShowsItsSlotsWholeOrNotAtAll)
{
    // Four saves of the player's, then the load page from the main menu.
    for (const char* name : {"0.xml", "1.xml", "2.xml", "3.xml"})
        katest::writeFile(game->saveFolder() + "/Profile1/" + name,
                          "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n<WarpName "
                          "name=\"3D/Hall.wp\" />\n<PlayedTime value=\"100\" />\n");
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->until([&] { return game->shows("loadGameButton"); }));
    ASSERT_TRUE(game->click("loadGameButton"));
    LoadingMenu& page = app().loadingMenu();
    ASSERT_TRUE(game->until([&] { return page.gui.loaded && game->shows("rightButton"); }));
    ASSERT_TRUE(game->run(1500000));
    const ScreenRect window = screenRect(node(page.gui, "slotsWindow"));
    // At the first slot and after a move to the right: the focused slot in
    // the middle, its neighbours whole beside it, no other.
    for (int move = 0; move < 2; ++move) {
        SCOPED_TRACE(move);
        int whole = 0;
        for (int j = 0; j < 6; ++j) {
            const ScreenRect slot = screenRect(node(page.gui, ("slot" + std::to_string(j)).c_str()));
            EXPECT_TRUE(window.contains(slot) || !window.overlaps(slot)) << j << " " << slot << " in " << window;
            whole += window.contains(slot) ? 1 : 0;
        }
        EXPECT_EQ(whole, 2 + move);
        // The focused slot in the window's middle.
        const ScreenRect focus = screenRect(node(page.gui, ("slot" + std::to_string(page.currentIndex)).c_str()));
        EXPECT_NEAR((focus.left + focus.right) / 2.0f, (window.left + window.right) / 2.0f, 1.0f);
        ASSERT_TRUE(game->click("rightButton"));
        ASSERT_TRUE(game->run(500000));
    }
}

TEST_F(DemoScreenFitGlTest, TheDialogsBooksPageNumbersStandApartFromItsArrows)
{
    // The keeper's lines, the first answer and its reply; the letter he
    // gives closed by a double click.
    restartInPlayersWindow();
    clickMarker("3D\\Library");
    ASSERT_TRUE(arrivedIn("3D/Library.wp"));
    ASSERT_TRUE(katest::clickWarpObject(*game, "keeper", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -10.0f, 10.0f}));
    Question2& question = warp().question;
    ASSERT_TRUE(game->until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); }, 20000000));
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(question.answers[0]->answerLayout())));
    ASSERT_TRUE(game->until([&] { return warp().documentsViewer.hasDocument(); }, 20000000));
    ASSERT_TRUE(game->run(500000));
    for (int i = 0; i < 2; ++i) {
        game->pressMouse(20, 20);
        game->releaseMouse(20, 20);
    }
    ASSERT_TRUE(game->until([&] { return !warp().documentsViewer.hasDocument(); }));

    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->until([&] { return game->shows("dialogsButton"); }));
    ASSERT_TRUE(game->click("dialogsButton"));
    ASSERT_TRUE(game->until([&] { return game->shows("leftPageNumber"); }));
    ASSERT_TRUE(game->step());
    // Where each arrow shows once the book has other pages, and half a
    // line round it: no page number there.
    for (const auto& pair : {std::make_pair("leftPageNumber", "previousPage"), std::make_pair("rightPageNumber", "nextPage")}) {
        SCOPED_TRACE(pair.first);
        KaLuaGUI& book = warp().inventoryMenu.dialogsBrowser.gui;
        const ScreenRect number = textRect(node(book, pair.first));
        ASSERT_FALSE(number.empty());
        const ScreenRect arrow = screenRect(node(book, pair.second));
        const float margin = (number.bottom - number.top) / 2.0f;
        const ScreenRect around{arrow.left - margin, arrow.top - margin, arrow.right + margin, arrow.bottom + margin};
        EXPECT_FALSE(around.overlaps(number)) << number << " by " << arrow;
    }
}

TEST_F(DemoScreenFitGlTest, TheTutorialsPanelLeavesTheAtticsChestInSight)
{
    // The prologue from the main menu, its tutorial's panel up.
    restartInPlayersWindow();
    game->typeKey(SDLK_ESCAPE);
    ASSERT_TRUE(game->until([&] { return game->shows("prologueButton"); }));
    ASSERT_TRUE(game->click("prologueButton"));
    ASSERT_TRUE(arrivedIn("3D/Attic.wp", false));
    KaLayout* panel = node(warp().warpTutorial.gui, "tutorial");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(game->until([&] { return panel->worldVisible() && panel->anchor().y >= 1.0f; }));
    ASSERT_TRUE(game->step());

    // Neither the chest's marker nor a point that picks the chest lies
    // under the panel or flush on its top edge, where its sparkles burst
    // (a quarter of its height above it).
    const ScreenRect edge = screenRect(panel);
    const ScreenRect covered{edge.left, edge.top - (edge.bottom - edge.top) / 4.0f, edge.right, edge.bottom};
    KaMarker3* marker = warp().globalWarp.markerByName("chest");
    ASSERT_TRUE(marker && marker->button && marker->button->worldVisible());
    EXPECT_FALSE(covered.overlaps(screenRect(marker->button))) << covered;
    int picked = 0;
    for (int y = int(covered.top) + 2; y < int(covered.bottom); y += 12)
        for (int x = int(covered.left) + 2; x < int(covered.right); x += 12) {
            game->moveMouse(x, y);
            if (warp().globalWarp.pickedObjectName() == "chest")
                ++picked;
        }
    EXPECT_EQ(picked, 0) << covered;
}

TEST_F(DemoScreenFitGlTest, ClicksReachTheGameWhileTheTutorialsPanelSlidesDown)
{
    // The new game's texts read, the panel starts down: over its slide the
    // lock button still covers the screen.
    ASSERT_TRUE(game->until([&] { return game->log().find("[WarpTutorial] hideTutorial") != std::string::npos; },
                            60000000));
    KaLayout* panel = node(warp().warpTutorial.gui, "tutorial");
    const auto sliding = [&] {
        return game->shows("tutorialLockButton") && panel->anchor().y > 0.0f && panel->anchor().y < 1.0f;
    };
    const size_t before = game->log().size();
    clickMarker("key");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(sliding());
    EXPECT_NE(game->log().find("[Hall] took the key\n", before), std::string::npos);
    ASSERT_TRUE(game->click("inventoryButton"));
    EXPECT_TRUE(sliding());
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(warp().inventoryMenu.isOpened());
}

// The key taken is announced, its points and its trophy after it, while
// the bag's lesson shows its panel; the bag opened at once shows the menu
// bar under them. No announcement covers the panel's text, a tab of the bar
// or its portrait.
void DemoScreenFitGlTest::checkTheCornerNotifications()
{
    KaLuaGUI& bar = warp().inventoryMenu.gui;
    KaLayout* lesson = node(warp().warpTutorial.gui, "text");
    ASSERT_NE(lesson, nullptr);
    std::vector<std::string> seen, covered;
    bool lessonSeen = false;
    const auto look = [&] {
        for (const char* name : {"notifyLeft", "notifyRight", "notifyScore"}) {
            KaLayout* notification = game->layout(name);
            if (!notification || !notification->worldVisible())
                continue;
            if (std::find(seen.begin(), seen.end(), name) == seen.end())
                seen.push_back(name);
            std::vector<std::pair<std::string, ScreenRect>> parts;
            if (lesson->worldVisible() && katest::drawsPixels(lesson)) {
                lessonSeen = true;
                parts.emplace_back("lesson", textRect(lesson));
            }
            if (warp().inventoryMenu.isOpened())
                for (const char* part : {"inventoryButton", "firstAidKitButton", "posologyButton", "trophiesButton",
                                         "diaryButton", "dialogsButton", "documentsButton", "objectivesButton",
                                         "avatar"})
                    parts.emplace_back(part, screenRect(node(bar, part)));
            for (const auto& part : parts)
                if (screenRect(notification).overlaps(part.second) &&
                    std::find(covered.begin(), covered.end(), part.first) == covered.end())
                    covered.push_back(part.first);
        }
    };
    clickMarker("key");
    // The first announcement over the lesson's panel.
    ASSERT_TRUE(game->until(
        [&] {
            look();
            return !seen.empty() && lessonSeen;
        },
        10000000));
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(game->until(
        [&] {
            look();
            return seen.size() == 3 && warp().inventoryMenu.isOpened();
        },
        15000000));
    EXPECT_EQ(covered, std::vector<std::string>());
}

TEST_F(DemoScreenFitGlTest, TheCornerNotificationsLeaveTheLessonTheMenuBarsTabsAndPortraitFree)
{
    checkTheCornerNotifications();
}

TEST_F(DemoScreenFitGlTest, InAWideWindowTheCornerNotificationsLeaveTheLessonTheMenuBarsTabsAndPortraitFree)
{
    restartInPlayersWindow();
    checkTheCornerNotifications();
}

// The padlock's hint asked during a new game's first lesson: the line's box
// stands clear of the lesson's panel at the bottom and of the padlock's
// buttons, at the top edge.
TEST_F(DemoScreenFitGlTest, ALineOverThePadlockDuringTheFirstLessonLeavesTheLessonAndTheButtonsInSight)
{
    KaLayout* panel = node(warp().warpTutorial.gui, "tutorial");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(game->until([&] { return panel->worldVisible() && panel->anchor().y >= 1.0f; }));
    katest::PlayerGestures player(*game);
    ASSERT_TRUE(player.clickObject("chest"));
    ASSERT_TRUE(game->until([&] { return game->shows("chiffres"); }));
    ASSERT_TRUE(panel->worldVisible());
    ASSERT_TRUE(player.click("chiffres"));
    KaLayout* box = node(warp().dialog.gui, "dialog");
    ASSERT_TRUE(game->until([&] { return box->worldVisible() && warp().dialog.isBoxUp(); }));
    saveShot("padlock");
    const ScreenRect line = screenRect(box);
    EXPECT_FALSE(line.overlaps(screenRect(panel))) << line;
    for (const char* name : {"chiffres", "quit", "molette0", "molette1", "molette2", "molette3"}) {
        KaLayout* button = game->layout(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(line.overlaps(screenRect(button))) << name << " " << line;
    }
}

TEST_F(DemoScreenFitGlTest, TheDialogsWayOutCarriesItsName)
{
    play("PlayTutorial(false)");
    warp().warpTutorial.hideTutorial();
    clickMarker("3D\\Library");
    ASSERT_TRUE(game->run(600000));
    ASSERT_TRUE(katest::clickWarpObject(*game, "keeper", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -10.0f, 10.0f}));
    KaLuaGUI& dialog = warp().dialog.gui;
    KaLayout* quit = node(dialog, "quit");
    ASSERT_NE(quit, nullptr);
    // While the question's answers are up there is no way out but an
    // answer; the reply to one brings the way out back.
    Question2& question = warp().question;
    ASSERT_TRUE(game->until([&] { return question.answers.size() == 2 && question.isLockButtonVisible(); }, 20000000));
    EXPECT_FALSE(quit->worldVisible());
    ASSERT_TRUE(game->click(static_cast<KaLayout*>(question.answers[0]->answerLayout())));
    ASSERT_TRUE(game->until([&] { return quit->worldVisible(); }, 20000000));
    ASSERT_TRUE(game->step());
    KaLayout* label = node(dialog, "quitLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(katest::drawsPixels(label));
    EXPECT_EQ(std::string(dynamic_cast<KaITextLayout*>(label)->text().c_str()), "Close");
    EXPECT_TRUE(screenRect(quit).contains(textRect(label))) << textRect(label) << " out of " << screenRect(quit);
}

// The keeper's first line up: its words centred in the box, clear of the
// portrait on the left and of the way out's corner on the right; the box
// clear of the bag's button.
void DemoScreenFitGlTest::checkTheDialogBox()
{
    clickMarker("3D\\Library");
    ASSERT_TRUE(arrivedIn("3D/Library.wp"));
    ASSERT_TRUE(katest::clickWarpObject(*game, "keeper", {0.0f, 90.0f, 180.0f, -90.0f}, {0.0f, -10.0f, 10.0f}));
    KaLuaGUI& dialog = warp().dialog.gui;
    KaLayout* box = node(dialog, "dialog");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(game->until([&] { return box->worldVisible() && box->anchor().y >= 1.0f && dialogText() != ""; },
                            20000000));
    ASSERT_TRUE(game->step());
    const ScreenRect frame = screenRect(box);
    const ScreenRect words = textRect(node(dialog, "text"));
    ASSERT_FALSE(words.empty());
    EXPECT_NEAR((words.left + words.right) / 2.0f, (frame.left + frame.right) / 2.0f, 2.0f) << words << " in " << frame;
    EXPECT_TRUE(frame.contains(words)) << words << " out of " << frame;
    EXPECT_FALSE(words.overlaps(screenRect(node(dialog, "avatar")))) << words;
    EXPECT_FALSE(words.overlaps(screenRect(node(dialog, "quit")))) << words;
    EXPECT_FALSE(frame.overlaps(screenRect(game->layout("inventoryButton"))))
        << frame << " over " << screenRect(game->layout("inventoryButton"));
}

TEST_F(DemoScreenFitGlTest, TheDialogBoxCentresItsWordsAndLeavesTheBagsButtonFree)
{
    checkTheDialogBox();
}

TEST_F(DemoScreenFitGlTest, InAWideWindowTheDialogBoxCentresItsWordsAndLeavesTheBagsButtonFree)
{
    restartInPlayersWindow();
    checkTheDialogBox();
}

// The padlock's skip button out, then back to its tab at the right edge:
// the tab drawn whole, its frame closing it on the window's last column.
void DemoScreenFitGlTest::checkTheSkipTab()
{
    app().options().difficulty = false;
    clickMarker("chest");
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->run(31000000, 100000));
    ASSERT_TRUE(game->shows("skip"));
    // Out, a while, then back.
    ASSERT_TRUE(game->run(3500000));
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const ScreenRect skip = screenRect(game->layout("skip"));
    ASSERT_GT(skip.right, window.x) << skip;
    // The tab's "<" within the window.
    EXPECT_LT(skip.left + 0.22f * (skip.right - skip.left), window.x) << skip;
    // Down the tab's middle half, the last column shows the frame's gold.
    const int x = int(window.x) - 1;
    const float h = skip.bottom - skip.top;
    for (int y = int(skip.top + 0.25f * h); y < int(skip.bottom - 0.25f * h); ++y) {
        const Rgb c = rgb(x, y);
        EXPECT_TRUE(c.r >= 170 && c.g >= 140 && c.b <= 140 && c.r - c.b >= 60)
            << "(" << x << ", " << y << ") is " << c.r << ", " << c.g << ", " << c.b;
    }
}

TEST_F(DemoScreenFitGlTest, TheSkipButtonsTabIsDrawnWholeAtTheRightEdge)
{
    checkTheSkipTab();
}

TEST_F(DemoScreenFitGlTest, InAWideWindowTheSkipButtonsTabIsDrawnWholeAtTheRightEdge)
{
    restartInPlayersWindow();
    checkTheSkipTab();
}

// The key taken in hand: its picture beside the bag's button, clear of it,
// with a caption (16 pixels of the 128-pixel picture) at least 12 pixels
// high once the window is 720 pixels high, drawn pale on the dark tile.
void DemoScreenFitGlTest::checkTheHeldObjectsCaption()
{
    clickMarker("key");
    ASSERT_TRUE(game->step());
    ASSERT_EQ(bag().objectCount("key"), 1);
    bag().selectObject(bag().bagObjects()[0]);
    ASSERT_TRUE(game->run(200000));
    KaSpriteLayout* carried = warp().inGameGui.spriteLayout("currentObjectSprite");
    ASSERT_TRUE(carried && carried->surface && carried->surface->isLoaded());
    const ScreenRect picture = screenRect(carried);
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const float side = std::min(picture.right - picture.left, picture.bottom - picture.top);
    EXPECT_GE(16.0f / 128.0f * side * 720.0f / window.y, 12.0f) << picture;
    EXPECT_FALSE(picture.overlaps(screenRect(game->layout("inventoryButton")))) << picture;
    // The caption's band at the top of the picture, the tile square in it.
    const float middle = (picture.left + picture.right) / 2.0f, top = (picture.top + picture.bottom - side) / 2.0f;
    const ScreenRect band{middle - 0.35f * side, top + 0.02f * side, middle + 0.35f * side, top + 0.16f * side};
    EXPECT_GT(count(band, caption), 10) << band;
}

TEST_F(DemoScreenFitGlTest, TheHeldObjectsCaptionIsLargeEnoughToRead)
{
    checkTheHeldObjectsCaption();
}

TEST_F(DemoScreenFitGlTest, InAWideWindowTheHeldObjectsCaptionIsLargeEnoughToRead)
{
    restartInPlayersWindow();
    checkTheHeldObjectsCaption();
}

// Points won while the manifest is up, for its five characters found: the
// slide cut off with the scalpel, each character clicked with the lens
// over it. Their notice covers neither the sheet, its title at its top,
// nor a button of the desk (the hint, the tools, the quit) nor the line at
// its foot.
void DemoScreenFitGlTest::checkTheScoreOverTheManifest()
{
    ASSERT_NO_FATAL_FAILURE(openTheManifest());
    katest::PlayerGestures player(*game);
    ASSERT_TRUE(player.click("Scalpel"));
    for (const char* tape : {"scotch0", "scotch1", "scotch2", "scotch3", "diapo"})
        ASSERT_TRUE(player.click(tape)) << tape;
    ASSERT_TRUE(player.click("Loupe"));
    // Where the sheet shows them, as shares of it from its top-left corner;
    // the lens's centre stands half its height above the pointer.
    const float characters[][2] = {
        {0.182f, 0.232f}, {0.719f, 0.31f}, {0.302f, 0.628f}, {0.781f, 0.734f}, {0.5f, 0.457f}};
    const uint32_t score = warp().score;
    for (const auto& spot : characters) {
        KaVector2s32 at = player.pointIn(game->layout("Front"), spot[0], spot[1]);
        at.y += int(game->layout("loupeFront")->size().y / 2.0f);
        ASSERT_TRUE(player.clickAt(at)) << spot[0] << " " << spot[1];
    }
    ASSERT_EQ(warp().score, score + 5);
    ASSERT_TRUE(game->until([&] { return game->shows("notifyScore"); }, 2000000));
    ASSERT_TRUE(game->step());
    const ScreenRect notice = screenRect(game->layout("notifyScore"));
    const KaVector3f32 window = KaMainWindow::instance()->size();
    EXPECT_TRUE((ScreenRect{0.0f, 0.0f, window.x, window.y}.contains(notice))) << notice;
    for (const char* part : {"Front", "clueZone", "Loupe", "Scalpel", "Coton", "Retourner", "quit"}) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(game->shows(part));
        EXPECT_FALSE(notice.overlaps(screenRect(game->layout(part)))) << notice << " over " << screenRect(game->layout(part));
    }
    EXPECT_FALSE(notice.overlaps(screenRect(game->layout("text")))) << notice;
}

TEST_F(DemoScreenFitGlTest, PointsWonOverTheManifestLeaveItsSheetAndButtonsFree)
{
    checkTheScoreOverTheManifest();
}

TEST_F(DemoScreenFitGlTest, InAWideWindowPointsWonOverTheManifestLeaveItsSheetAndButtonsFree)
{
    restartInPlayersWindow();
    checkTheScoreOverTheManifest();
}

} // namespace
