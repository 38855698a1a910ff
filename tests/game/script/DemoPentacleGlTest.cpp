// The oratory's pentacle played on the demo as a player plays it, through
// the small door of the cellar's left wall: the candle taken from its
// niche, which says so in the dialog box, the star opened on "init" with
// its rule. A piece dragged within
// 10 pixels slides back; dragged towards a held point it bounces off it;
// dragged on past half its line it stops half-way and the release slides
// it in, everything disabled and the bag locked meanwhile. The solving
// slide plays the star's line and leaves "quit" and the top point with the
// bag at hand; the top point without the candle gives its hint, with it
// the candle leaves the bag, the spirit shows and its line plays through
// the dialog presenter; 2 s after its end the sanctum opens. (The
// presenter holds the whole game while a line plays, so the candle used
// during a line is the puzzle's own test.) A skip during a slide gives the
// bag back and keeps the arrangement from before the slide; "quit" keeps
// the arrangement and a new game starts from "init".
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "ScreenReadable.h"
#include "inventory/InventoryObject.h"
#include "journal/DialogsBrowser.h"
#include "inventory/InventorySlot.h"
#include "ui/KaButtonLayout.h"
#include "puzzles/PuzzlePentacle.h"

namespace {

const char* const kInit = "1:3:0:2:-1";
// Air slid from the lower right point to the upper left one.
const char* const kOneSlide = "1:3:-1:2:0";
const char* const kSolved = "-1:3:1:2:0";

class DemoPentacleGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzlePentacle& star() { return warp().puzzle<PuzzlePentacle>(); }

    // Into the cellar, then through the small door of its left wall.
    void toOratory()
    {
        ASSERT_TRUE(jumpTo("Cellar"));
        ASSERT_TRUE(walkInto("Oratory"));
    }
    // The candle taken, its line heard out; the new game's panels read
    // first, as they would stand over the line.
    void takeCandle()
    {
        ASSERT_TRUE(game->until([&] { return !game->shows("tutorialUp"); }, 30000000));
        ASSERT_NO_FATAL_FAILURE(pickUp("candle", "candle"));
        ASSERT_NO_FATAL_FAILURE(hearLine("The niche's candle is in the bag."));
    }
    void openStar()
    {
        ASSERT_NO_FATAL_FAILURE(openPuzzle(star(), Through::Marker, "pentacle", "background"));
        EXPECT_FALSE(warp().inGame);
        ASSERT_TRUE(game->run(1000000));
        ASSERT_NO_FATAL_FAILURE(waitForTheLesson());
    }
    // A line hides the new game's lesson, whose panels hold the pointer
    // while they slide: the player waits for them.
    void waitForTheLesson()
    {
        ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }));
    }
    static KaLayout* widget(const char* name) { return dynamic_cast<KaLayout*>(star().gui.layout(name)); }
    static KaLayout* point(int n) { return widget(KaString().format("holder%d", n).c_str()); }
    // The window point at that share of the line from point a to point b.
    KaVector2s32 along(int a, int b, float share)
    {
        const KaVector2s32 from = player->pointIn(point(a), 0.5f, 0.5f);
        const KaVector2s32 to = player->pointIn(point(b), 0.5f, 0.5f);
        return KaVector2s32(from.x + int(std::lround(float(to.x - from.x) * share)),
                            from.y + int(std::lround(float(to.y - from.y) * share)));
    }
    // The piece of point a pressed and moved towards point b through the
    // shares of the line given, then released where the pointer is (unless
    // held).
    void drag(int a, int b, std::initializer_list<float> shares, bool release = true)
    {
        const KaVector2s32 from = along(a, b, 0.0f);
        player->pointAt(from);
        game->pressMouse(from.x, from.y);
        KaVector2s32 at = from;
        for (float share : shares) {
            at = along(a, b, share);
            game->moveMouse(at.x, at.y);
        }
        if (release)
            game->releaseMouse(at.x, at.y);
    }
    // The slide run out.
    bool settled()
    {
        return game->until([] { return star().selectedPiece == nullptr; }, 10000000, 10000);
    }
    static std::string arrangement() { return PuzzlePentacle::arrangementText(star().positions).c_str(); }
    static bool up(const char* name)
    {
        KaButtonLayout* button = star().gui.buttonLayout(name);
        return button && button->state() != KaButtonLayout::Disabled;
    }
    // The buttons usable: pieces by point, the points, "quit", the bag.
    static std::string usable()
    {
        std::string shown;
        for (unsigned int i = 0; i < star().pieces.size(); ++i)
            shown += star().pieces[i]->isEnabled() ? "p" : "-";
        shown += " ";
        for (int i = 0; i < 5; ++i)
            shown += up(KaString().format("holder%d", i).c_str()) ? "h" : "-";
        shown += up("quit") ? " q" : " -";
        KaButtonLayout* bagButton = warp().inGameGui.buttonLayout("inventoryButton");
        shown += bagButton && bagButton->state() != KaButtonLayout::Disabled ? " b" : " -";
        return shown;
    }
    // The candle taken in hand from the bag, the bag closed again.
    void selectCandle()
    {
        ASSERT_NO_FATAL_FAILURE(waitForTheLesson());
        ASSERT_NO_FATAL_FAILURE(takeInHand("candle", Among::Last, LeaveBy::BarQuit));
    }
    size_t logSize() const { return game->log().size(); }
    bool queued(const std::string& line, size_t from) const
    {
        return game->log().find("[Dialog2] pushDialog - id: " + line + "\n", from) != std::string::npos;
    }
    bool heard(const std::string& line, size_t from) const
    {
        return game->log().find("[Oratory] line " + line + " over\n", from) != std::string::npos;
    }
    size_t count(const std::string& text, size_t from = 0) const
    {
        size_t n = 0;
        const std::string log = game->log();
        for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    const PuzzleTimeHandler::PuzzleTimeData* record() { return warp().puzzleTimeHandler.findRecord("PuzzlePentacle"); }
};

TEST_F(DemoPentacleGlTest, TheCandleTakenFromItsNicheSaysSoInTheDialogBox)
{
    ASSERT_NO_FATAL_FAILURE(toOratory());
    KaVector3f32 niche;
    ASSERT_TRUE(player->objectPoint("candle", niche));
    ASSERT_NO_FATAL_FAILURE(takeCandle());
    EXPECT_NE(game->log().find("[Oratory] took the candle\n"), std::string::npos);
    // Said once: the niche is empty.
    EXPECT_FALSE(markerSeen("candle"));
    // And still there, dark in the pale wall (it went with its candle).
    ASSERT_TRUE(player->lookAt(niche));
    ASSERT_TRUE(game->step());
    const KaVector2s32 at = player->projected(niche);
    const uint32_t c = game->pixel(at.x, at.y);
    EXPECT_LT(int(c >> 24), 130) << std::hex << c;
}

TEST_F(DemoPentacleGlTest, SlidesSetTheStarAndTheCandleCallsTheSpiritWhoseAnswerOpensTheSanctum)
{
    ASSERT_NO_FATAL_FAILURE(toOratory());
    ASSERT_NO_FATAL_FAILURE(takeCandle());
    size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(openStar());
    EXPECT_EQ(arrangement(), kInit);
    EXPECT_TRUE(queued("pentacle.rule", before));
    EXPECT_EQ(usable(), "pppp hhhhh q b");
    ASSERT_TRUE(game->until([&] { return heard("pentacle.rule", before); }, 20000000));

    // Within 10 pixels: back home, nothing changed.
    before = logSize();
    const KaVector2s32 from = along(2, 4, 0.0f);
    player->drag(from, KaVector2s32(from.x + 4, from.y + 3), 2);
    ASSERT_TRUE(settled());
    EXPECT_NE(game->log().find("[PuzzlePentacle] onUpdateTimer - arrived at pos\n", before), std::string::npos);
    EXPECT_EQ(game->log().find("moving to pointe", before), std::string::npos);
    EXPECT_TRUE(game->soundStarted("Puzzles/PuzzlePentacle/atPos.ogg"));
    EXPECT_EQ(arrangement(), kInit);
    EXPECT_EQ(usable(), "pppp hhhhh q b");

    // Towards the held top point: it bounces off and comes home.
    before = logSize();
    drag(2, 0, {0.2f, 0.4f});
    EXPECT_NE(game->log().find("moving to pointe 0 (target is NOT empty)", before), std::string::npos);
    EXPECT_EQ(usable(), "---- ----- - -");
    ASSERT_TRUE(game->until([&] { return game->log().find("going back\n", before) != std::string::npos; }, 5000000,
                            10000));
    EXPECT_TRUE(game->soundStarted("Puzzles/PuzzlePentacle/strike.ogg"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(arrangement(), kInit);
    EXPECT_EQ(star().pieces[2]->parent(), point(2));
    EXPECT_EQ(usable(), "pppp hhhhh q b");

    // On past half its line, still held: the piece stops half-way.
    const KaVector2s32 start = along(2, 4, 0.0f);
    const KaVector2s32 end = along(2, 4, 1.0f);
    const float line = std::hypot(float(end.x - start.x), float(end.y - start.y));
    drag(2, 4, {0.15f, 0.3f, 0.45f, 0.6f, 0.8f, 0.95f}, false);
    ASSERT_NE(star().selectedPiece, nullptr);
    const KaVector2s32 held = game->centre(star().selectedPiece);
    const float travelled = std::hypot(float(held.x - start.x), float(held.y - start.y));
    EXPECT_LE(travelled, 0.5f * line + 2.0f);
    EXPECT_GE(travelled, 0.3f * line);
    const KaVector2s32 at = along(2, 4, 0.95f);
    game->releaseMouse(at.x, at.y);
    EXPECT_EQ(usable(), "---- ----- - -");
    EXPECT_TRUE(game->soundStarted("Puzzles/PuzzlePentacle/move.ogg"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(arrangement(), kOneSlide);
    EXPECT_EQ(usable(), "pppp hhhhh q b");
    EXPECT_EQ(game->centre(star().pieces[2]).x, game->centre(point(4)).x);

    // The solving slide: the star's line, "quit" and the top point, the bag.
    before = logSize();
    drag(0, 2, {0.2f, 0.4f});
    ASSERT_TRUE(settled());
    EXPECT_EQ(arrangement(), kSolved);
    EXPECT_TRUE(queued("pentacle.step1", before));
    EXPECT_EQ(usable(), "---- h---- q b");
    ASSERT_TRUE(game->until([&] { return heard("pentacle.step1", before); }, 20000000));

    // The top point without the candle: the hint.
    before = logSize();
    ASSERT_TRUE(player->click(point(0)));
    EXPECT_TRUE(queued("pentacle.top", before));
    EXPECT_FALSE(game->shows("esprit"));
    ASSERT_TRUE(game->until([&] { return heard("pentacle.top", before); }, 20000000));

    // With it: the spirit, its line, and 2 s after its end the sanctum.
    ASSERT_NO_FATAL_FAILURE(selectCandle());
    before = logSize();
    ASSERT_TRUE(player->click(point(0)));
    EXPECT_EQ(bag().objectCount("candle"), 0);
    EXPECT_TRUE(game->shows("esprit"));
    // Whole on the screen, over the top point.
    const katest::ScreenRect spirit = katest::screenRect(widget("esprit"));
    EXPECT_TRUE(katest::screenRect(widget("background")).contains(spirit)) << spirit;
    EXPECT_TRUE(spirit.contains(katest::screenRect(point(0)).inset(0.3f, 0.3f))) << spirit;
    EXPECT_TRUE(queued("pentacle.victory", before));
    EXPECT_EQ(usable(), "---- ----- - -");
    ASSERT_TRUE(game->until([&] { return heard("pentacle.victory", before); }, 20000000));
    const int64_t ended = game->time();
    ASSERT_TRUE(game->until([&] { return count("[Oratory] the spirit has answered, tries 1\n") == 1; }, 3000000));
    EXPECT_NEAR(double(game->time() - ended), 2000000.0, 3.0 * katest::GameHarness::kFrame);
    EXPECT_FALSE(star().isRunning());
    KaButtonLayout* bagButton = warp().inGameGui.buttonLayout("inventoryButton");
    ASSERT_NE(bagButton, nullptr);
    EXPECT_NE(bagButton->state(), KaButtonLayout::Disabled);
    EXPECT_TRUE(global("sanctumOpen"));
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
    EXPECT_EQ(savedElement("PuzzlePentacle"), "<PuzzlePentacle playedTime=\"" + std::to_string(record()->played) +
                                                  "\" positions=\"" + kSolved + "\" />");
    ASSERT_TRUE(player->clickMarker("sanctum"));
    ASSERT_TRUE(arrivedIn("3D/Sanctum.wp"));

    // The dialogs book gives the spirit's line to the spirit.
    ASSERT_TRUE(player->click("inventoryButton"));
    ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().gui.buttonLayout("dialogsButton"))));
    ASSERT_TRUE(game->step());
    DialogsBrowser& book = bar().dialogsBrowser;
    std::string all;
    for (const book::PrintedLayouts* side : {&book.leftLayouts, &book.rightLayouts})
        for (unsigned int i = 0; i < side->size(); ++i)
            all += std::string((*side)[i]->text().c_str()) + "\n";
    EXPECT_NE(all.find("Spirit : Who calls me with a flame?"), std::string::npos) << all;
}

// The screen's title, its line and the points' names are texts in the
// player's language, not words painted in one language on the star; each
// name stands beside its point, clear of the point's piece, and every text
// clear of the bag's button, which stays up over the star, in the
// harness's 4:3 window and in a wide one.
TEST_F(DemoPentacleGlTest, TheStarNamesItsPointsInThePlayersLanguage)
{
    const struct
    {
        const char* name;
        const char* text;
        int point; // the point it names, -1 none
    } texts[] = {{"title", "THE PENTACLE", -1},
                 {"line", "Slide each element along a line of the star.", -1},
                 {"spiritName", "SPIRIT", 0},
                 {"waterName", "WATER", 1},
                 {"fireName", "FIRE", 2},
                 {"earthName", "EARTH", 3},
                 {"airName", "AIR", 4}};
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        ASSERT_NO_FATAL_FAILURE(toOratory());
        ASSERT_NO_FATAL_FAILURE(openStar());
        KaLayout* screen = widget("PuzzlePentacle");
        KaLayout* bag = game->layout("inventoryButton");
        ASSERT_TRUE(bag && bag->worldVisible());
        const std::vector<KaLayout*> controls = {point(0), point(1), point(2), point(3), point(4), widget("quit"), bag};
        for (const auto& t : texts) {
            KaLayout* text = widget(t.name);
            EXPECT_TRUE(game->shows(t.name)) << t.name;
            EXPECT_TRUE(katest::saysWholeAndClear(screen, text, t.text, controls)) << t.name;
            if (text && t.point >= 0) {
                // Nearer its own point than any other.
                const KaVector2s32 at = player->pointIn(text, 0.5f, 0.5f);
                auto distance = [&](int n) {
                    const KaVector2s32 p = player->pointIn(point(n), 0.5f, 0.5f);
                    return (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
                };
                for (int n = 0; n < 5; ++n) {
                    if (n != t.point) {
                        EXPECT_LT(distance(t.point), distance(n)) << t.name << " nearer point " << n;
                    }
                }
            }
        }
        EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); }, screen));
    }
}

TEST_F(DemoPentacleGlTest, ASkipDuringASlideGivesTheBagBackAndKeepsTheArrangementFromBefore)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toOratory());
    ASSERT_NO_FATAL_FAILURE(openStar());
    // The skip button out, for the 2 s it stays before it retracts.
    ASSERT_TRUE(game->until([&] { return game->shows("skip"); }, 40000000, 100000));
    ASSERT_TRUE(game->run(600000));
    // A slow slide: the last move before the release is a pixel.
    const KaVector2s32 from = along(2, 4, 0.0f);
    player->pointAt(from);
    game->pressMouse(from.x, from.y);
    const KaVector2s32 chosen = along(2, 4, 0.1f);
    game->moveMouse(chosen.x, chosen.y);
    game->moveMouse(chosen.x + 1, chosen.y);
    game->releaseMouse(chosen.x + 1, chosen.y);
    ASSERT_NE(star().selectedPiece, nullptr);
    EXPECT_EQ(usable(), "---- ----- - -");
    ASSERT_TRUE(game->click("skip"));
    ASSERT_TRUE(game->click("yes"));
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->until([&] { return !star().isRunning() && warp().inGame; }));
    EXPECT_EQ(count("[Oratory] the pentacle is skipped\n"), 1u);
    KaButtonLayout* bagButton = warp().inGameGui.buttonLayout("inventoryButton");
    ASSERT_NE(bagButton, nullptr);
    EXPECT_NE(bagButton->state(), KaButtonLayout::Disabled);
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_EQ(savedElement("PuzzlePentacle"), "<PuzzlePentacle playedTime=\"" + std::to_string(record()->played) +
                                                  "\" positions=\"" + kInit + "\" />");
    EXPECT_TRUE(global("sanctumOpen"));
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(game->log().find("[PuzzlePentacle] onUpdateTimer - arrived"), std::string::npos);
}

TEST_F(DemoPentacleGlTest, QuitKeepsTheArrangementAndANewGameStartsFromInit)
{
    ASSERT_NO_FATAL_FAILURE(toOratory());
    ASSERT_NO_FATAL_FAILURE(openStar());
    drag(2, 4, {0.2f, 0.4f});
    ASSERT_TRUE(settled());
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(star().isRunning());
    EXPECT_EQ(count("[Oratory] the pentacle is left, 1 times\n"), 1u);
    EXPECT_FALSE(global("sanctumOpen"));
    ASSERT_NO_FATAL_FAILURE(openStar());
    EXPECT_EQ(arrangement(), kOneSlide);
    EXPECT_EQ(star().pieces[3]->parent(), point(4));
    ASSERT_TRUE(player->click(widget("quit")));
    EXPECT_NE(savedElement("PuzzlePentacle").find(std::string("positions=\"") + kOneSlide + "\""), std::string::npos);

    ASSERT_TRUE(game->startNewGame());
    ASSERT_NO_FATAL_FAILURE(toOratory());
    ASSERT_NO_FATAL_FAILURE(openStar());
    EXPECT_EQ(arrangement(), kInit);
}

// The star covers the panorama from its start to its end: the player's
// drag on its background turns nothing, after the rule's line has ended
// and after the menu bar has been opened and closed over it.
TEST_F(DemoPentacleGlTest, ThePanoramaStaysStillUnderTheStarThroughALineAndTheMenuBar)
{
    ASSERT_NO_FATAL_FAILURE(toOratory());
    ASSERT_NO_FATAL_FAILURE(takeCandle());
    const size_t before = logSize();
    ASSERT_NO_FATAL_FAILURE(openStar());
    ASSERT_TRUE(game->until([&] { return heard("pentacle.rule", before); }, 20000000));
    ASSERT_TRUE(game->until([&] { return !warp().dialog.isLockButtonVisible(); }, 5000000));

    // A drag across the star's left side, clear of its points.
    const KaVector3f32 size = KaMainWindow::instance()->size();
    const KaVector2s32 from(int(size.x * 0.05f), int(size.y * 0.5f));
    const KaVector2s32 to(int(size.x * 0.2f), int(size.y * 0.6f));
    struct Step
    {
        const char* after;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"the rule's line", [] {}},
        {"the menu bar opened and closed",
         [&] {
             ASSERT_NO_FATAL_FAILURE(waitForTheLesson());
             ASSERT_TRUE(player->click("inventoryButton"));
             ASSERT_TRUE(bar().isOpened());
             ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().gui.buttonLayout("quitButton"))));
             ASSERT_FALSE(bar().isOpened());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        ASSERT_NO_FATAL_FAILURE(step.act());
        ASSERT_TRUE(star().isRunning());
        const float yaw = warp().yaw, pitch = warp().pitch;
        player->drag(from, to);
        ASSERT_TRUE(game->run(1000000));
        EXPECT_EQ(warp().yaw, yaw);
        EXPECT_EQ(warp().pitch, pitch);
    }

    // Once the star is left the same drag turns the view.
    ASSERT_TRUE(player->click(widget("quit")));
    ASSERT_TRUE(game->step());
    ASSERT_FALSE(star().isRunning());
    const float yaw = warp().yaw;
    player->drag(from, to);
    ASSERT_TRUE(game->run(1000000));
    EXPECT_NE(warp().yaw, yaw);
}

} // namespace
