// The cellar door of the demo's library, as a player meets it with the test
// clock: the key taken in the hall starts the bag's lesson, whose first
// visit locks the bag but for "auto" (Sort) and the bar's quit button,
// shows its text and makes "auto" sparkle a second later; the door stays
// shut while the key is only carried, opens while it is in hand and keeps
// it; the stairs behind cost health and give a bandage. Each of these
// says so on screen, in the dark or, with the lit lamp carried, by its
// light. The spare key of the chest is counted.
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "PlayerGestures.h"
#include "inventory/InventorySlot.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

namespace {

class DemoCellarDoorGlTest : public katest::DemoScriptTest
{
protected:
    void SetUp() override
    {
        DemoScriptTest::SetUp();
        if (HasFatalFailure())
            return;
        // The first warp's two panels read; the tutorials still play.
        warp().warpTutorial.hideTutorial();
        ASSERT_TRUE(game->until([] { return warp().warpTutorial.currentTutorial.id == "tutorial.bag"; }));
        warp().warpTutorial.hideTutorial();
        ASSERT_TRUE(game->until([this] { return !game->shows("tutorialLockButton"); }));
    }

    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static Inventory& bag() { return bar().inventory; }
    static FirstAidKit& kit() { return bar().firstAidKit; }

    // Loop turns until that much test time has passed, the last one short.
    void wait(int64_t us)
    {
        for (; us > katest::GameHarness::kFrame; us -= katest::GameHarness::kFrame) {
            ASSERT_TRUE(game->step());
        }
        if (us > 0) {
            ASSERT_TRUE(game->step(us));
        }
    }
    bool heard(const std::string& line, size_t from) const { return game->log().find(line, from) != std::string::npos; }
    // The room's line on screen, then gone: the game answers again.
    void lineRead(const std::string& text)
    {
        ASSERT_TRUE(game->until([&] { return dialogText() == text; }));
        ASSERT_TRUE(game->until([&] { return !game->shows("dialog"); }, 20000000));
    }
    // The button's state; -1 without the button.
    static int stateOf(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button ? int(button->state()) : -1;
    }
    static constexpr int kUp = int(KaButtonLayout::Up);
    static constexpr int kDisabled = int(KaButtonLayout::Disabled);

    // From the hall to the library through its door's marker.
    void toTheLibrary()
    {
        clickMarker("3D\\Library");
        ASSERT_TRUE(game->run(1100000));
        ASSERT_EQ(warp().currentWarpName(), "3D/Library.wp");
    }
};

TEST_F(DemoCellarDoorGlTest, TheKeyInHandOpensTheCellarDoorAndStaysInTheLock)
{
    // The key taken by a click on its marker: the bag's lesson waits for
    // the bag's first visit.
    clickMarker("key");
    ASSERT_TRUE(game->step());
    ASSERT_EQ(bag().objectCount("key"), 1);
    EXPECT_EQ(warp().currentTutorialId, "tutorial.inventory");
    toTheLibrary();

    // Carried but not in hand: the door stays shut.
    size_t before = game->log().size();
    clickMarker("door");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(heard("[Library] hit door\n", before));
    EXPECT_TRUE(heard("[Library] the door is locked\n", before));
    ASSERT_NO_FATAL_FAILURE(lineRead("The door to the cellar stairs is locked: its key must be in hand."));
    EXPECT_NE(warp().globalWarp.markerByName("door"), nullptr);
    EXPECT_EQ(warp().globalWarp.markerByName("stairs"), nullptr);
    EXPECT_EQ(bag().objectCount("key"), 1);

    // The bag's first visit: its page with the lesson's text, the page's
    // buttons locked but "auto", the bar's tabs and ways out answering,
    // "auto" sparkling a second after the visit's start.
    before = game->log().size();
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(bag().visible());
    EXPECT_TRUE(heard("[Game] tutorial Inventory-Enter\n", before));
    KaITextLayout* text = bag().gui.textLayout("text");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text->text().c_str()).find("Press Sort to put in order what you carry"), std::string::npos);
    EXPECT_EQ(stateOf(bag().gui, "auto"), kUp);
    EXPECT_EQ(stateOf(bar().gui, "quitButton"), kUp);
    EXPECT_EQ(stateOf(bar().gui, "mainMenuButton"), kUp);
    EXPECT_EQ(stateOf(bar().gui, "firstAidKitButton"), kUp);
    EXPECT_EQ(stateOf(bag().gui, "nextPage"), kDisabled);
    wait(1000000 - 2 * katest::GameHarness::kFrame);
    EXPECT_EQ(bag().particles.runningEffect("part0"), nullptr);
    wait(2 * katest::GameHarness::kFrame);
    EXPECT_NE(bag().particles.runningEffect("part0"), nullptr);

    // The key taken in hand; the cross ends the lesson.
    const KaVector2s32 at = game->centre(bag().stackSlot->layout);
    game->pressMouse(at.x, at.y);
    game->releaseMouse(at.x, at.y);
    ASSERT_EQ(bag().selectedObject(), "key");
    ASSERT_TRUE(game->click(bar().gui.buttonLayout("quitButton")));
    EXPECT_FALSE(bar().isOpened());
    EXPECT_EQ(warp().currentTutorialId, "");
    EXPECT_EQ(stateOf(bar().gui, "mainMenuButton"), kUp);

    // In hand, the key opens the door and leaves the bag; the stairs show.
    before = game->log().size();
    clickMarker("door");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(heard("[Library] the door opens, keys left 0\n", before));
    EXPECT_EQ(bag().objectCount("key"), 0);
    EXPECT_EQ(bag().selectedObject(), "");
    EXPECT_TRUE(bag().bagObjects().isEmpty());
    EXPECT_EQ(warp().globalWarp.markerByName("door"), nullptr);
    ASSERT_NE(warp().globalWarp.markerByName("stairs"), nullptr);

    // Down the stairs: a fall, the scripts' "CheckHealth", a bandage once,
    // each fall told.
    const struct
    {
        int health;
        const char* line;
    } falls[] = {{14, "A step gives way in the dark: a bad fall. A bandage lay at the bottom."},
                 {8, "Too dark on these stairs: another fall. The cellar must be reached some other way."}};
    for (const auto& fall : falls) {
        before = game->log().size();
        clickMarker("stairs");
        ASSERT_TRUE(game->step());
        EXPECT_TRUE(heard("[Library] a fall on the cellar stairs\n", before));
        EXPECT_TRUE(heard("[FirstAidKit] health checked\n", before));
        EXPECT_EQ(kit().health, fall.health);
        EXPECT_EQ(kit().objectCount("bandage"), 1);
        ASSERT_NO_FATAL_FAILURE(lineRead(fall.line));
    }
    EXPECT_FALSE(kit().goodHealthCare);
    EXPECT_EQ(std::string(bag().gui.spriteLayout("avatarSprite")->surface->path().c_str()),
              "Inventory/heroineHurt.png");
    EXPECT_EQ(game->log().find("KaLuaThread::_resume"), std::string::npos) << game->log();

    // The door stays open in a later visit.
    clickMarker("3D\\Hall");
    ASSERT_TRUE(game->run(1100000));
    toTheLibrary();
    EXPECT_EQ(warp().globalWarp.markerByName("door"), nullptr);
    EXPECT_NE(warp().globalWarp.markerByName("stairs"), nullptr);
}

TEST_F(DemoCellarDoorGlTest, TheChestsSpareKeyIsCountedAndOneKeyStaysAfterTheDoor)
{
    // The padlock skipped: the chest's spare key joins the hall's.
    play("OnWarpObjectHit('key')");
    size_t before = game->log().size();
    play("PuzzleCadenasSkip()");
    EXPECT_TRUE(heard("[Hall] a spare key, keys held 2\n", before));
    ASSERT_EQ(bag().objectCount("key"), 2);
    // The lesson ended without a visit of the bag.
    play("StopTutorial()");
    toTheLibrary();

    bag().selectObject(bag().bagObjects()[0]);
    before = game->log().size();
    clickMarker("door");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(heard("[Library] the door opens, keys left 1\n", before));
    EXPECT_EQ(bag().objectCount("key"), 1);
}

TEST_F(DemoCellarDoorGlTest, WithTheLitLampCarriedTheFallsBlameTheRottenStepsNotTheDark)
{
    // The hall's lamp, battery and key taken where they are drawn; in the
    // library, in the bag, Sort ends its lesson and the lamp dropped on the
    // battery lights it; the key taken in hand opens the door, the lit lamp
    // carried.
    katest::PlayerGestures player(*game);
    for (const char* name : {"lamp", "battery", "key"})
        ASSERT_TRUE(player.clickObject(name)) << name;
    toTheLibrary();
    ASSERT_TRUE(player.click("inventoryButton"));
    ASSERT_TRUE(player.click("auto"));
    KaLayout* lamp = slotHolding("lamp");
    KaLayout* battery = slotHolding("battery");
    ASSERT_TRUE(lamp && battery);
    ASSERT_TRUE(player.drag(lamp, battery));
    ASSERT_TRUE(game->until([] { return bag().objectCount("litLamp") == 1; }));
    ASSERT_TRUE(player.click(slotHolding("key")));
    ASSERT_EQ(bag().selectedObject(), "key");
    ASSERT_TRUE(player.click(static_cast<KaLayout*>(bar().gui.buttonLayout("quitButton"))));
    ASSERT_FALSE(bar().isOpened());
    clickMarker("door");
    ASSERT_TRUE(game->step());
    ASSERT_NE(warp().globalWarp.markerByName("stairs"), nullptr);
    ASSERT_EQ(bag().objectCount("litLamp"), 1);
    // Both falls said with the lamp's light, neither in the dark.
    for (const char* line :
         {"A rotten step gives way, lamp or no lamp: a bad fall. A bandage lay at the bottom.",
          "The rotten steps give way again, even in the lamp's light: another fall. The cellar must be reached some "
          "other way."}) {
        const size_t before = game->log().size();
        clickMarker("stairs");
        ASSERT_TRUE(game->step());
        EXPECT_TRUE(heard("[Library] a fall on the cellar stairs\n", before));
        ASSERT_NO_FATAL_FAILURE(lineRead(line));
    }
    EXPECT_EQ(kit().objectCount("bandage"), 1);
}

} // namespace
