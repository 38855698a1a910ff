// The bag in the demo, as a player meets it with the test clock: the lamp
// and the battery taken in the hall arrive in the stack slot, "auto" sorts
// them, the battery dropped on the lamp lights it, a double press on an
// object closes the bar, and the bag comes back from the save.
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"
#include "base/ProgramObjects.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "ui/KaButtonLayout.h"

namespace {

using katest::GameHarness;

class DemoBagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.reset(new GameHarness(KA_DEMO_DIR, katest::freshDir(katest::testName())));
        ASSERT_TRUE(game->startNewGame());
        ASSERT_TRUE(warp().inGame);
    }

    void TearDown() override { game.reset(); }

    static GameWarp& warp() { return Application::instance()->gameWarp(); }
    static Inventory& bag() { return warp().inventoryMenu.inventory; }

    // What a click on the hall's object does.
    static void take(const char* name)
    {
        lastHitObjectName = name;
        const std::string chunk = std::string("OnWarpObjectHit('") + name + "')";
        lua_State* state = warp().scriptContext.luaState();
        ASSERT_EQ(luaL_dostring(state, chunk.c_str()), 0) << lua_tostring(state, -1);
    }

    static std::string ids(const InventorySlot* slot)
    {
        std::string s;
        for (unsigned int i = 0; i < slot->objects.size(); ++i)
            s += (s.empty() ? "" : " ") + std::string(slot->objects[i]->effectiveId().c_str());
        return s;
    }
    // The stack slot, then the slots of page 0, "|" apart.
    static std::string contents()
    {
        std::string s = ids(bag().stackSlot);
        for (unsigned int i = 0; i < bag().pages[0].size(); ++i)
            s += " | " + ids(bag().pages[0][i]);
        return s;
    }

    void openBag()
    {
        ASSERT_TRUE(game->click("inventoryButton"));
        ASSERT_TRUE(bag().visible());
    }
    // A press and a release on the top object of the slot.
    void press(InventorySlot* slot)
    {
        const KaVector2s32 at = game->centre(slot->layout);
        game->pressMouse(at.x, at.y);
        game->releaseMouse(at.x, at.y);
    }

    std::unique_ptr<GameHarness> game;
};

TEST_F(DemoBagTest, TheLampAndTheBatteryLightUpInTheBagThatTheSaveKeeps)
{
    take("lamp");
    take("battery");
    take("key");
    EXPECT_EQ(contents(), "lamp battery key |  |  |  |  | ");
    openBag();
    ASSERT_TRUE(game->click(bag().gui.buttonLayout("auto")));
    EXPECT_EQ(contents(), " | lamp | battery | key |  | ");

    // The battery dragged onto the lamp: both enter the zone and the recipe
    // completes; the lit lamp arrives in the stack slot.
    const size_t before = game->log().size();
    const KaVector2s32 from = game->centre(bag().pages[0][1]->layout);
    const KaVector2s32 to = game->centre(bag().pages[0][0]->layout);
    game->moveMouse(from.x, from.y);
    game->pressMouse(from.x, from.y);
    game->moveMouse((from.x + to.x) / 2, from.y + 30);
    game->moveMouse(to.x, to.y);
    game->releaseMouse(to.x, to.y);
    EXPECT_NE(game->log().find("[Inventory] combination LightTheLamp\n", before), std::string::npos);
    EXPECT_EQ(contents(), "litLamp |  |  | key |  | ");
    bool lit = false;
    EXPECT_TRUE(warp().scriptContext.getGlobalBool("lampLit", lit));
    EXPECT_TRUE(lit);
    ASSERT_TRUE(game->click(bag().gui.buttonLayout("auto")));
    EXPECT_EQ(contents(), " | litLamp |  | key |  | ");

    // Double presses, timed by the frames between them.
    InventorySlot* lamp = bag().pages[0][0];
    InventorySlot* key = bag().pages[0][2];
    const int64_t frame = GameHarness::kFrame;
    press(lamp);
    ASSERT_TRUE(game->run(100000 - 2 * frame));
    press(key);
    EXPECT_TRUE(bag().visible()) << "another object 0.1 s later";
    EXPECT_EQ(bag().selectedObject(), "key");
    ASSERT_TRUE(game->run(1000000));
    press(key);
    ASSERT_TRUE(game->run(500000 - 2 * frame));
    press(key);
    EXPECT_TRUE(bag().visible()) << "0.5 s";
    ASSERT_TRUE(game->run(200000 - 2 * frame));
    const size_t closing = game->log().size();
    press(key);
    EXPECT_FALSE(bag().visible()) << "then 0.2 s";
    EXPECT_FALSE(warp().inventoryMenu.isOpened());
    EXPECT_NE(game->log().find("[Game] bag closed\n", closing), std::string::npos);
    EXPECT_TRUE(warp().inGame);

    // Saved by the main-menu button, then continued: every object back in
    // its slot.
    openBag();
    ASSERT_TRUE(game->click(warp().inventoryMenu.gui.buttonLayout("mainMenuButton")));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_TRUE(game->hasSaveFile("Profile1/save.xml"));
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(warp().inGameGui.loaded);
    EXPECT_EQ(contents(), " | litLamp |  | key |  | ");
}

} // namespace
