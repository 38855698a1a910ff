// The bag in the demo, as a player meets it with the test clock: the lamp
// and the battery taken in the hall arrive in the stack slot, "auto" sorts
// them, and the battery dropped on the lamp lights it.
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "app/Application.h"
#include "base/ProgramObjects.h"
#include "core/KaVariant.h"
#include "inventory/InventoryObject.h"
#include "script/GameScriptApi.h"
#include "inventory/InventorySlot.h"
#include "ui/KaButtonLayout.h"

namespace {

using katest::GameHarness;

class DemoBagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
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
        Application::instance()->warpScript().execute("OnWarpObjectHit", KaVariant(KaString(name)));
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

TEST_F(DemoBagTest, TheLampAndTheBatteryLightUpInTheBag)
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
}

} // namespace
