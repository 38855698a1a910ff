// The strong room played on the demo as a player plays it: through the low
// door of the cellar, the medal taken from its ledge, the vault's lock
// opened; the plate clicked twice speaks its hint once, the medal put in
// its socket from the bag frees the moves and arms the skip from then on,
// a turn and a swap set the clock and 4 s later the vault opens, once;
// skipped it opens all the same, left by "quit" it stays shut, and a game
// left in the 4 s never opens it. The bas-relief on the right wall the
// same: its wheels turned and swapped whole (5 s), skipped (its "Exit",
// then its "Skip") and left. Both keep their order through a saved game
// continued from the main menu.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "ScreenRects.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaMainWindow.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleChambreForte.h"

namespace {

const char* const kInit = "t11-t12-t1-t2-t3-t4-t5-t6-t8-t7-t9-t10";
const char* const kClock = "t12-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11";
const char* const kReliefInit = "2-3-9-5-6-7-8-1-10-11-12-13-14-15-16-4-17-18-19-20-21-22-23-24";
const char* const kReliefWhole = "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24";

class DemoStrongRoomGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleChambreForte& room() { return warp().puzzle<PuzzleChambreForte>(); }
    static PuzzleBasRelief& relief() { return warp().puzzle<PuzzleBasRelief>(); }

    // Into the cellar, then through its low door to the strong room.
    void toStrongRoom()
    {
        ASSERT_TRUE(jumpTo("Cellar", false));
        ASSERT_TRUE(walkInto("StrongRoom", false));
    }
    void takeMedal() { pickUp("medal", "medal"); }
    void openVault() { openPuzzle(room(), Through::Marker, "vault", "leftCenterButton"); }
    void openRelief() { openPuzzle(relief(), Through::Marker, "relief", "wheelButton0"); }
    static KaLayout* roomButton(const char* name) { return static_cast<KaLayout*>(room().gui.buttonLayout(name)); }
    static KaLayout* reliefButton(const char* name)
    {
        return static_cast<KaLayout*>(relief().gui.buttonLayout(name));
    }
    // The medal taken in hand from the bag, the bag closed again.
    void selectMedal() { takeInHand("medal", Among::Last, LeaveBy::BarQuit); }
    // The wall beside the ring: the board, off every button.
    bool clickBoard() { return player->clickIn(roomButton("PuzzleChambreForte"), 0.06f, 0.45f); }
    // A centre arrow clicked on its outer half, away from the medal.
    bool turnLeft() { return player->clickIn(roomButton("leftCenterButton"), 0.2f, 0.5f); }
    bool turnRight() { return player->clickIn(roomButton("rightCenterButton"), 0.8f, 0.5f); }
    // The clock set from "init": a turn to the right, the lower left swap.
    void setClock()
    {
        ASSERT_TRUE(turnRight());
        ASSERT_TRUE(player->click(roomButton("bottomLeftButton")));
        ASSERT_EQ(std::string(room().tilesText().c_str()), kClock);
    }
    // The wheels set from "init": the top wheel turned, the right swap, the
    // right wheel turned.
    void setWheels()
    {
        ASSERT_TRUE(player->click(reliefButton("wheelButton0")));
        ASSERT_TRUE(player->click(reliefButton("rightButton")));
        ASSERT_TRUE(player->click(reliefButton("wheelButton1")));
        ASSERT_EQ(std::string(relief().tilesText().c_str()), kReliefWhole);
    }
    // Out to the main menu by Escape and back into the saved game.
    void leaveAndContinue()
    {
        player->typeKey(SDLK_ESCAPE);
        ASSERT_TRUE(game->run(1100000));
        ASSERT_FALSE(warp().inGameGui.loaded);
        ASSERT_TRUE(game->click("continueGameButton"));
        ASSERT_TRUE(arrivedIn("3D/StrongRoom.wp", false));
    }
    static int hints()
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == "Sounds/Dialogs/strongroom.hint.ogg" ? 1 : 0;
        return n;
    }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (size_t at = game->log().find(line); at != std::string::npos; at = game->log().find(line, at + 1))
            ++n;
        return n;
    }
    const PuzzleTimeHandler::PuzzleTimeData* record(const char* name)
    {
        return warp().puzzleTimeHandler.findRecord(name);
    }

    struct Rgb
    {
        int r, g, b;
    };
    Rgb rgb(float x, float y) const
    {
        const uint32_t c = game->pixel(int(std::lround(x)), int(std::lround(y)));
        return Rgb{int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    }
    static bool near(const Rgb& a, const Rgb& b)
    {
        return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
    }
    static std::vector<std::string> tileList()
    {
        std::vector<std::string> tiles;
        std::stringstream in(room().tilesText().c_str());
        for (std::string t; std::getline(in, t, '-');)
            tiles.push_back(t);
        return tiles;
    }
    // The ring's square on screen: its centre and the side a tile's
    // 256-pixel picture is drawn over.
    struct Ring
    {
        float x, y, side;
    };
    static Ring ring()
    {
        const katest::ScreenRect r = katest::screenRect(dynamic_cast<KaLayout*>(room().gui.layout("ring")));
        return Ring{(r.left + r.right) / 2, (r.top + r.bottom) / 2, r.right - r.left};
    }
    // The window point of slot i's picture at u pixels right of its middle
    // and v down from its top, the slot turned clockwise 30 degrees an hour.
    static void slotPoint(const Ring& ring, int slot, float u, float v, float& x, float& y)
    {
        const float a = float(slot) * 30.0f * 3.1415927f / 180.0f, k = ring.side / 256.0f;
        const float lx = u * k, ly = (v - 128.0f) * k;
        x = ring.x + lx * std::cos(a) - ly * std::sin(a);
        y = ring.y + lx * std::sin(a) + ly * std::cos(a);
    }
};

TEST_F(DemoStrongRoomGlTest, TheMedalFreesTheRingAndTheClockOpensTheVaultFourSecondsLater)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    EXPECT_EQ(savedElement("PuzzleChambreForte"), "(none)");
    ASSERT_NO_FATAL_FAILURE(takeMedal());
    ASSERT_NO_FATAL_FAILURE(openVault());
    EXPECT_FALSE(warp().inGame);
    // The bag and Escape stay the player's.
    EXPECT_TRUE(warp().isScreenFree(true));
    EXPECT_EQ(std::string(room().tilesText().c_str()), kInit);
    EXPECT_EQ(room().gui.buttonLayout("leftCenterButton")->state(), KaButtonLayout::Disabled);
    EXPECT_FALSE(warp().puzzleTimeHandler.skipTimer.alarmArmed);
    // The plate speaks while the medal is missing, once at a time, its
    // words under the ring while it speaks.
    ASSERT_TRUE(clickBoard());
    ASSERT_TRUE(clickBoard());
    EXPECT_EQ(hints(), 1);
    EXPECT_TRUE(game->shows("helpText"));
    EXPECT_EQ(katest::plainText(room().gui.textLayout("helpText")->text().c_str()),
              "A clock without its heart will not keep time.");
    ASSERT_TRUE(game->until([&] { return !game->shows("helpText"); }, 5000000));
    EXPECT_EQ(hints(), 0);
    ASSERT_TRUE(turnLeft());
    EXPECT_EQ(std::string(room().tilesText().c_str()), kInit);

    ASSERT_NO_FATAL_FAILURE(selectMedal());
    ASSERT_TRUE(player->click(roomButton("medal")));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(room().medalPlaced);
    EXPECT_EQ(bag().objectCount("medal"), 0);
    EXPECT_TRUE(game->shows("medalSprite"));
    EXPECT_EQ(room().gui.buttonLayout("leftCenterButton")->state(), KaButtonLayout::Up);
    EXPECT_TRUE(warp().puzzleTimeHandler.skipTimer.alarmArmed);
    // A click on the medal opens its close-up, a click there closes it.
    ASSERT_TRUE(player->click(roomButton("medal")));
    EXPECT_TRUE(game->shows("medalZoom"));
    ASSERT_TRUE(player->click(roomButton("medalZoom")));
    EXPECT_FALSE(game->shows("medalZoom"));

    ASSERT_NO_FATAL_FAILURE(setClock());
    EXPECT_EQ(room().gui.buttonLayout("quit")->state(), KaButtonLayout::Disabled);
    ASSERT_TRUE(game->run(3800000));
    EXPECT_EQ(count("[StrongRoom] the vault opens"), 0u);
    ASSERT_TRUE(game->run(400000));
    EXPECT_EQ(count("[StrongRoom] the vault opens, tries 1\n"), 1u);
    EXPECT_FALSE(room().isRunning());
    EXPECT_TRUE(global("vaultSolved"));
    EXPECT_TRUE(global("vaultOpen"));
    ASSERT_NE(record("PuzzleChambreForte"), nullptr);
    EXPECT_TRUE(record("PuzzleChambreForte")->won);
    EXPECT_EQ(savedElement("PuzzleChambreForte"), "<PuzzleChambreForte playedTime=\"" +
                                                      std::to_string(record("PuzzleChambreForte")->played) +
                                                      "\" medal=\"1\" tiles=\"" + kClock + "\" />");
    ASSERT_TRUE(game->run(5000000));
    EXPECT_EQ(count("[StrongRoom] the vault opens"), 1u);
    // The round door stands open on the vault.
    ASSERT_TRUE(player->clickMarker("vaultOpen"));
    EXPECT_TRUE(arrivedIn("3D/Vault.wp", false));
}

// The medal taken in hand in the room, before the lock is opened: the
// click on the vault keeps it in hand, shown over the lock's screen beside
// the bag's button, and a click on the ring's heart sets it there.
TEST_F(DemoStrongRoomGlTest, TheMedalTakenInHandInTheRoomStaysInHandForTheLock)
{
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(takeMedal());
    ASSERT_NO_FATAL_FAILURE(selectMedal());
    ASSERT_NO_FATAL_FAILURE(openVault());
    EXPECT_EQ(std::string(bag().selectedObject().c_str()), "medal");
    KaLayout* inHand = dynamic_cast<KaLayout*>(warp().inGameGui.layout("currentObjectSprite"));
    ASSERT_NE(inHand, nullptr);
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(inHand->worldVisible());
    // Nothing of the lock's screen over it.
    for (const std::string& name : katest::drawnOver(inHand, katest::screenRect(inHand)))
        EXPECT_EQ(room().gui.layout(name.c_str()), nullptr) << name;
    ASSERT_TRUE(player->click(roomButton("medal")));
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(room().medalPlaced);
    EXPECT_EQ(bag().objectCount("medal"), 0);
}

TEST_F(DemoStrongRoomGlTest, SkippedTheVaultOpensAllTheSameAndQuitLeavesItShut)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(takeMedal());
    ASSERT_NO_FATAL_FAILURE(openVault());
    ASSERT_TRUE(player->click(roomButton("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(room().isRunning());
    EXPECT_EQ(count("[StrongRoom] the vault stays shut, left 1 times\n"), 1u);
    EXPECT_FALSE(global("vaultOpen"));
    EXPECT_EQ(savedElement("PuzzleChambreForte"), "<PuzzleChambreForte playedTime=\"" +
                                                      std::to_string(record("PuzzleChambreForte")->played) +
                                                      "\" medal=\"0\" tiles=\"" + kInit + "\" />");

    ASSERT_NO_FATAL_FAILURE(openVault());
    // No medal: no skip button, however long the player waits.
    ASSERT_TRUE(game->run(31000000, 100000));
    EXPECT_FALSE(game->shows("skip"));
    ASSERT_NO_FATAL_FAILURE(selectMedal());
    ASSERT_TRUE(player->click(roomButton("medal")));
    ASSERT_TRUE(turnLeft());
    ASSERT_TRUE(skipPuzzle());
    EXPECT_FALSE(room().isRunning());
    EXPECT_EQ(count("[StrongRoom] the vault's lock is skipped\n"), 1u);
    EXPECT_TRUE(global("vaultSkipped"));
    EXPECT_TRUE(global("vaultOpen"));
    EXPECT_FALSE(global("vaultSolved"));
    ASSERT_NE(record("PuzzleChambreForte"), nullptr);
    EXPECT_TRUE(record("PuzzleChambreForte")->skipped);
    EXPECT_FALSE(record("PuzzleChambreForte")->won);
    EXPECT_EQ(count("[StrongRoom] the vault opens"), 0u);
}

TEST_F(DemoStrongRoomGlTest, AGameLeftInTheFourSecondsNeverOpensTheVaultAndTheRingComesBackAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(takeMedal());
    ASSERT_NO_FATAL_FAILURE(openVault());
    ASSERT_NO_FATAL_FAILURE(selectMedal());
    ASSERT_TRUE(player->click(roomButton("medal")));
    ASSERT_NO_FATAL_FAILURE(setClock());
    ASSERT_TRUE(game->run(2000000));
    ASSERT_NO_FATAL_FAILURE(leaveAndContinue());
    EXPECT_TRUE(room().medalPlaced);
    EXPECT_EQ(std::string(room().tilesText().c_str()), kClock);
    ASSERT_TRUE(game->run(6000000));
    EXPECT_EQ(count("[StrongRoom] the vault opens"), 0u);
    EXPECT_FALSE(global("vaultOpen"));
    // Open again on the set clock: it waits for a move.
    ASSERT_NO_FATAL_FAILURE(openVault());
    EXPECT_EQ(room().gui.buttonLayout("leftCenterButton")->state(), KaButtonLayout::Up);
    ASSERT_TRUE(game->run(6000000));
    EXPECT_EQ(count("[StrongRoom] the vault opens"), 0u);
    ASSERT_TRUE(turnLeft());
    ASSERT_TRUE(turnRight());
    ASSERT_TRUE(game->run(4200000));
    EXPECT_EQ(count("[StrongRoom] the vault opens, tries 2\n"), 1u);
}

TEST_F(DemoStrongRoomGlTest, TheBasReliefIsWholeFiveSecondsAfterItsWheelsAreSet)
{
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(openRelief());
    EXPECT_FALSE(warp().inGame);
    EXPECT_FALSE(warp().isScreenFree(true));
    EXPECT_EQ(std::string(relief().tilesText().c_str()), kReliefInit);
    KaSpriteLayout* part = relief().gui.spriteLayout("wheel0Part2");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::string(part->surface->path().c_str()), "Puzzles/PuzzleBasRelief/Parts/part0009.png");
    ASSERT_NO_FATAL_FAILURE(setWheels());
    EXPECT_EQ(std::string(part->surface->path().c_str()), "Puzzles/PuzzleBasRelief/Parts/part0003.png");
    EXPECT_EQ(relief().gui.buttonLayout("wheelButton0")->state(), KaButtonLayout::Disabled);
    ASSERT_TRUE(game->run(4800000));
    EXPECT_EQ(count("[StrongRoom] the bas-relief is whole"), 0u);
    ASSERT_TRUE(game->run(400000));
    EXPECT_EQ(count("[StrongRoom] the bas-relief is whole, tries 1\n"), 1u);
    EXPECT_TRUE(global("reliefSolved"));
    EXPECT_TRUE(global("reliefWhole"));
    ASSERT_NE(record("PuzzleBasRelief"), nullptr);
    EXPECT_TRUE(record("PuzzleBasRelief")->won);
    EXPECT_EQ(savedElement("PuzzleBasRelief"), "<PuzzleBasRelief playedTime=\"" +
                                                   std::to_string(record("PuzzleBasRelief")->played) +
                                                   "\" tiles=\"" + kReliefWhole + "\" />");
    ASSERT_TRUE(game->run(6000000));
    EXPECT_EQ(count("[StrongRoom] the bas-relief is whole"), 1u);
}

TEST_F(DemoStrongRoomGlTest, TheBasReliefSkippedRunsItsExitThenItsSkipAndLeftKeepsItsWheels)
{
    app().options().difficulty = false;
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(openRelief());
    ASSERT_TRUE(player->click(reliefButton("wheelButton2")));
    ASSERT_TRUE(player->click(reliefButton("quit")));
    ASSERT_TRUE(game->step());
    EXPECT_EQ(count("[StrongRoom] the bas-relief is left, 1 times\n"), 1u);
    EXPECT_FALSE(global("reliefWhole"));
    const std::string turned = relief().tilesText().c_str();
    EXPECT_NE(turned, kReliefInit);

    // Continued from the main menu, the wheels are as they were left.
    ASSERT_NO_FATAL_FAILURE(leaveAndContinue());
    ASSERT_NO_FATAL_FAILURE(openRelief());
    EXPECT_EQ(std::string(relief().tilesText().c_str()), turned);
    const size_t before = game->log().size();
    ASSERT_TRUE(skipPuzzle());
    const std::string after = game->log().substr(before);
    const size_t exitAt = after.find("[StrongRoom] the bas-relief is left, 2 times\n");
    const size_t skipAt = after.find("[StrongRoom] the bas-relief is skipped\n");
    ASSERT_NE(exitAt, std::string::npos) << after;
    ASSERT_NE(skipAt, std::string::npos) << after;
    EXPECT_LT(exitAt, skipAt);
    EXPECT_TRUE(global("reliefSkipped"));
    EXPECT_TRUE(global("reliefWhole"));
    ASSERT_NE(record("PuzzleBasRelief"), nullptr);
    EXPECT_TRUE(record("PuzzleBasRelief")->skipped);
    EXPECT_EQ(count("[StrongRoom] the bas-relief is whole"), 0u);
}

TEST_F(DemoStrongRoomGlTest, EachSwapShowsTheTwoPlacesItExchangesAndSixAndNineReadApart)
{
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(takeMedal());
    ASSERT_NO_FATAL_FAILURE(openVault());
    ASSERT_NO_FATAL_FAILURE(selectMedal());
    ASSERT_TRUE(player->click(roomButton("medal")));
    // The medal's trophy note gone from over the top right corner.
    ASSERT_TRUE(game->run(8000000));
    const Ring r = ring();
    ASSERT_GT(r.side, 200.0f);
    const char* const buttons[] = {"upLeftButton", "upRightButton", "bottomLeftButton", "bottomRightButton"};
    // Each button's own colour, read at its middle between its arrows.
    std::vector<Rgb> colours;
    for (const char* name : buttons) {
        const katest::ScreenRect b = katest::screenRect(roomButton(name));
        colours.push_back(rgb((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    }
    // Colours, not greys: the wall and the ring are grey.
    for (size_t i = 0; i < colours.size(); ++i) {
        const Rgb& c = colours[i];
        EXPECT_GE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 60) << buttons[i];
    }
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_FALSE(near(colours[i], colours[j])) << buttons[i] << " and " << buttons[j] << " look alike";
    for (size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(buttons[n]);
        const std::vector<std::string> before = tileList();
        ASSERT_TRUE(player->click(roomButton(buttons[n])));
        ASSERT_TRUE(game->step());
        const std::vector<std::string> after = tileList();
        ASSERT_EQ(after.size(), 12u);
        // The places it exchanged carry its colour inside the ring; no
        // other place does.
        int moved = 0;
        for (int slot = 0; slot < 12; ++slot) {
            float x, y;
            slotPoint(r, slot, 0.0f, 128.0f - 56.0f, x, y);
            const bool swapped = before[size_t(slot)] != after[size_t(slot)];
            moved += swapped ? 1 : 0;
            EXPECT_EQ(near(rgb(x, y), colours[n]), swapped) << "place " << slot;
        }
        EXPECT_EQ(moved, 2);
        // Its name is written beside it in the same colour.
        const katest::ScreenRect b = katest::screenRect(roomButton(buttons[n]));
        const float h = b.bottom - b.top;
        int named = 0;
        for (float y = b.top; y < b.bottom; y += 1.0f)
            for (float x = b.left - 2 * h; x < b.right + 2 * h; x += 1.0f)
                if (x < b.left - 1 || x > b.right + 1)
                    named += near(rgb(x, y), colours[n]) ? 1 : 0;
        EXPECT_GT(named, 20);
        ASSERT_TRUE(player->click(roomButton(buttons[n])));
    }
    // The 6 and the 9, each at its place on the ring, carry a bar under the
    // digit and nothing over it, so that neither reads as the other upside
    // down.
    const std::vector<std::string> tiles = tileList();
    for (const char* digit : {"t6", "t9"}) {
        SCOPED_TRACE(digit);
        int slot = -1;
        for (int i = 0; i < 12; ++i)
            slot = tiles[size_t(i)] == digit ? i : slot;
        ASSERT_GE(slot, 0);
        // Dark points in a band of the tile's picture, u across, v down.
        auto dark = [&](float v0, float v1) {
            int n = 0, all = 0;
            for (float v = v0; v <= v1; v += 0.5f)
                for (float u = -6.0f; u <= 6.0f; u += 0.5f) {
                    float x, y;
                    slotPoint(r, slot, u, v, x, y);
                    const Rgb c = rgb(x, y);
                    n += c.r + c.g + c.b < 300 ? 1 : 0;
                    ++all;
                }
            return n * 100 / all;
        };
        EXPECT_GE(dark(42.5f, 45.5f), 60) << "under the digit";
        EXPECT_EQ(dark(9.0f, 15.0f), 0) << "over the digit";
    }
}

TEST_F(DemoStrongRoomGlTest, TheBasReliefsTitleAndRuleStandClearAboveTheSlab)
{
    ASSERT_NO_FATAL_FAILURE(toStrongRoom());
    ASSERT_NO_FATAL_FAILURE(openRelief());
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const katest::ScreenRect screen{0.0f, 0.0f, window.x, window.y};
    const katest::ScreenRect slab = katest::screenRect(dynamic_cast<KaLayout*>(relief().gui.layout("slab")));
    ASSERT_FALSE(slab.empty());
    for (const char* name : {"title", "rule"}) {
        SCOPED_TRACE(name);
        KaLayout* layout = dynamic_cast<KaLayout*>(relief().gui.layout(name));
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(game->shows(name));
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(layout);
        ASSERT_NE(text, nullptr);
        const katest::ScreenRect box = katest::screenRect(layout);
        const katest::ScreenRect shown = katest::textRect(layout);
        ASSERT_FALSE(shown.empty());
        // Whole, readable, on screen and under nothing.
        EXPECT_LE(float(text->textSize().y), box.bottom - box.top + 1.0f);
        EXPECT_GE(text->textSize().y, 14);
        EXPECT_TRUE(screen.contains(shown)) << shown;
        EXPECT_FALSE(shown.overlaps(slab)) << shown << " and the slab " << slab;
        EXPECT_TRUE(katest::drawnOver(layout, shown).empty());
    }
    // The rule names the number each wheel starts with at its top.
    const std::string rule =
        katest::plainText(relief().gui.textLayout("rule")->text().c_str());
    for (int w = 0; w < 3; ++w)
        EXPECT_NE(rule.find(std::to_string(relief().mSolution[w][0])), std::string::npos) << rule;
}

} // namespace
