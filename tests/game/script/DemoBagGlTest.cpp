// The bag in the demo, as a player meets it with the test clock: the lamp
// and the battery taken in the hall arrive in the stack slot, "auto" sorts
// them, and the battery dropped on the lamp lights it; a double press
// closes the bar, and the bag comes back from the save after a restart.
// Filled by the player's clicks, the stack slot shows a pile and how many
// objects it holds, clear of the top object's name.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "DemoScriptFixture.h"
#include "ScreenRects.h"
#include "app/Application.h"
#include "base/ProgramObjects.h"
#include "core/KaVariant.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "ui/KaButtonLayout.h"

namespace {

using katest::GameHarness;

class DemoBagTest : public katest::DemoGameApiTest
{
protected:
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

    // Loop turns until that much test time has passed, the last one short.
    void wait(int64_t us)
    {
        for (; us > GameHarness::kFrame; us -= GameHarness::kFrame) {
            ASSERT_TRUE(game->step());
        }
        if (us > 0) {
            ASSERT_TRUE(game->step(us));
        }
    }
    // A press on the slot that much later than the press before it (each
    // press and release takes one loop turn).
    void pressAfter(int64_t us, InventorySlot* slot)
    {
        wait(us - 2 * GameHarness::kFrame);
        press(slot);
    }
    // The same press and whether the bar closed after "OnInventoryClosed".
    bool pressCloses(int64_t us, InventorySlot* slot)
    {
        const size_t before = game->log().size();
        pressAfter(us, slot);
        const bool heard = game->log().find("[Game] bag closed\n", before) != std::string::npos;
        EXPECT_EQ(heard, !warp().inventoryMenu.isOpened());
        return heard && !bag().visible();
    }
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

TEST_F(DemoBagTest, ADoublePressClosesTheBarAndTheBagComesBackFromTheSave)
{
    take("lamp");
    take("key");
    openBag();
    ASSERT_TRUE(game->click(bag().gui.buttonLayout("auto")));
    ASSERT_EQ(contents(), " | lamp | key |  |  | ");
    InventorySlot* lamp = bag().pages[0][0];
    InventorySlot* key = bag().pages[0][1];
    // A tutorial's highlights through the bar reach the objects they name.
    warp().inventoryMenu.showTutorialParticles("key");
    EXPECT_NE(bag().particles.runningEffect("objectPart1"), nullptr);
    EXPECT_EQ(bag().particles.runningEffect("objectPart0"), nullptr);

    // A second after the last press: with nothing selected, a press within
    // 0.3 s of the one before closes the bar whatever object it is on, and
    // the harness's loop turns are only a 60th of a second apart.
    EXPECT_FALSE(pressCloses(1000000, lamp));
    EXPECT_EQ(bag().selectedObject(), "lamp");
    // Another object 0.1 s later: selected, the measure starts again.
    EXPECT_FALSE(pressCloses(100000, key));
    EXPECT_EQ(bag().selectedObject(), "key");
    // Twice 0.2 s apart.
    EXPECT_FALSE(pressCloses(1000000, key));
    EXPECT_TRUE(pressCloses(200000, key));

    openBag();
    // 0.5 s, then 0.2 s.
    EXPECT_FALSE(pressCloses(1000000, lamp));
    EXPECT_FALSE(pressCloses(500000, lamp));
    EXPECT_TRUE(pressCloses(200000, lamp));

    // Saved on the way to the main menu, the program quit, the save played.
    take("battery");
    EXPECT_EQ(contents(), "battery | lamp | key |  |  | ");
    openBag();
    ASSERT_NO_FATAL_FAILURE(saveAndRestart());
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(warp().inGame);
    EXPECT_EQ(contents(), "battery | lamp | key |  |  | ");
    EXPECT_EQ(bag().selectedObject(), "");
}

} // namespace

namespace {

// The same bag filled by the player's own clicks in the hall.
class DemoBagPlayerTest : public katest::DemoPlayerTest
{
protected:
    static Inventory& bag() { return warp().inventoryMenu.inventory; }
};

// The light pixels of the window inside the rectangle: the object's name
// on its tile (the count, the frames and the shapes are darker or
// coloured); empty when there are none.
katest::ScreenRect lightPixels(katest::GameHarness& game, const katest::ScreenRect& area)
{
    katest::ScreenRect found{1e9f, 1e9f, -1e9f, -1e9f};
    for (int y = int(area.top) + 1; y < int(area.bottom) - 1; ++y)
        for (int x = int(area.left) + 1; x < int(area.right) - 1; ++x) {
            const uint32_t p = game.pixel(x, y);
            if ((p >> 24) > 200 && (p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) > 170) {
                found.left = std::min(found.left, float(x));
                found.top = std::min(found.top, float(y));
                found.right = std::max(found.right, float(x + 1));
                found.bottom = std::max(found.bottom, float(y + 1));
            }
        }
    return found;
}

TEST_F(DemoBagPlayerTest, TheStackSlotReadsAsAPileAndItsCountStandsClearOfTheTopObjectsName)
{
    ASSERT_TRUE(player->clickObject("lamp"));
    ASSERT_TRUE(player->clickObject("battery"));
    ASSERT_TRUE(player->clickObject("key"));
    player->typeKey(SDLK_i);
    ASSERT_TRUE(game->run(1000000, 100000));
    InventorySlot* stack = bag().stackSlot;
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->objects.size(), 3u);
    ASSERT_TRUE(game->shows("inventory"));
    const katest::ScreenRect slot = katest::screenRect(stack->layout);
    // The pointer off the slot, so that only the page is drawn there.
    player->pointAt(KaVector2s32(int(slot.left) - 40, int(slot.bottom) + 60));

    // The number of objects, worded as a pile: neither "x3" nor a bare "3"
    // under the top object's name, which both read as three keys.
    EXPECT_EQ(katest::plainText(stack->text.text().c_str()), "pile of 3");
    const katest::ScreenRect count = katest::screenRect(&stack->text);
    EXPECT_GE(count.bottom - count.top, 14.0f) << count;
    EXPECT_TRUE(slot.contains(count)) << count << " in " << slot;
    // The top object's name shows whole, and the count stands clear of it.
    const katest::ScreenRect name = lightPixels(*game, slot);
    ASSERT_FALSE(name.empty()) << "no name on the top object in " << slot;
    EXPECT_FALSE(name.overlaps(count)) << "name " << name << ", count " << count;
    // The slot is drawn as the front of a pile: cards stand out behind it
    // up and to the right.
    KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(stack->layout);
    ASSERT_NE(button, nullptr);
    const katest::ScreenRect pile = katest::screenRect(button->upLayout());
    EXPECT_GT(pile.right, slot.right + 2.0f) << pile << " behind " << slot;
    EXPECT_LT(pile.top, slot.top - 2.0f) << pile << " behind " << slot;
}

} // namespace
