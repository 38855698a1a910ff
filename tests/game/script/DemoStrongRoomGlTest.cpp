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
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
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
    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static Inventory& bag() { return bar().inventory; }

    bool arrived(const char* name)
    {
        return game->until(
            [&] { return warp().currentWarpName() == name && warp().fadeColorAnim.timer.stopped; }, 60000000);
    }
    // Into the cellar, then through its low door to the strong room.
    void toStrongRoom()
    {
        play("ChangeWarp('3D/Cellar.wp')");
        ASSERT_TRUE(arrived("3D/Cellar.wp"));
        ASSERT_TRUE(player->clickMarker("3D\\StrongRoom"));
        ASSERT_TRUE(arrived("3D/StrongRoom.wp"));
    }
    void takeMedal()
    {
        ASSERT_TRUE(player->clickMarker("medal"));
        ASSERT_TRUE(game->step());
        ASSERT_EQ(bag().objectCount("medal"), 1);
    }
    void openVault()
    {
        ASSERT_TRUE(player->clickMarker("vault"));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(room().isRunning());
        ASSERT_TRUE(game->shows("leftCenterButton"));
    }
    void openRelief()
    {
        ASSERT_TRUE(player->clickMarker("relief"));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(relief().isRunning());
        ASSERT_TRUE(game->shows("wheelButton0"));
    }
    static KaLayout* roomButton(const char* name) { return static_cast<KaLayout*>(room().gui.buttonLayout(name)); }
    static KaLayout* reliefButton(const char* name)
    {
        return static_cast<KaLayout*>(relief().gui.buttonLayout(name));
    }
    // The medal taken in hand from the bag, the bag closed again.
    void selectMedal()
    {
        ASSERT_TRUE(player->click("inventoryButton"));
        ASSERT_TRUE(bar().isOpened());
        if (!game->shows("inventory")) {
            ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().gui.buttonLayout("inventoryButton"))));
        }
        KaArray<InventorySlot*> slots = bag().pageSlots();
        if (bag().stackSlot)
            slots.pushBack(bag().stackSlot);
        KaLayout* slot = nullptr;
        for (unsigned int i = 0; i < slots.size(); ++i)
            for (unsigned int j = 0; j < slots[i]->objects.size(); ++j)
                if (slots[i]->objects[j]->effectiveId() == "medal")
                    slot = slots[i]->layout;
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(player->click(slot));
        ASSERT_EQ(bag().selectedObject(), "medal");
        ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().gui.buttonLayout("quitButton"))));
        ASSERT_FALSE(bar().isOpened());
    }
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
        ASSERT_TRUE(arrived("3D/StrongRoom.wp"));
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
    EXPECT_TRUE(arrived("3D/Vault.wp"));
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

} // namespace
