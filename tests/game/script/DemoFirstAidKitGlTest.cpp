// The first-aid kit in the demo, as a player meets it with the test clock:
// two medicines given by the game, the heroine hurt, both dragged into the
// kit's zone and tested; the health, the portrait, the scripts and the
// dosage page follow, the save keeps it all, and a test at full health
// only speaks the no-use line. A change of health is named in a corner
// notification, over the kit's page, which stays open; a continued game
// names none.
#include <string>
#include <gtest/gtest.h>

#include "DemoGameApiTest.h"
#include "KaTestText.h"
#include "ScreenReadable.h"
#include "app/Application.h"
#include "inventory/FirstAidKitObject.h"
#include "inventory/FirstAidKitSlot.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

namespace {

class DemoFirstAidKitTest : public katest::DemoGameApiTest
{
protected:
    static FirstAidKit& kit() { return warp().inventoryMenu.firstAidKit; }

    static std::string ids(const FirstAidKitSlot* slot)
    {
        if (slot->objects.isEmpty())
            return "_";
        std::string s;
        for (const FirstAidKitObject* object : slot->objects)
            s += (s.empty() ? "" : "+") + std::string(object->effectiveId().c_str());
        return s;
    }
    // The stack slot, the combination slots, the page slots, "|" apart.
    static std::string contents()
    {
        std::string s = ids(kit().stackSlot) + " |";
        for (const FirstAidKitSlot* slot : kit().combinationSlots)
            s += " " + ids(slot);
        s += " |";
        for (const FirstAidKitSlot* slot : kit().pageSlots())
            s += " " + ids(slot);
        return s;
    }

    void openKit()
    {
        ASSERT_TRUE(game->click("inventoryButton"));
        ASSERT_TRUE(game->click("firstAidKitButton"));
        ASSERT_TRUE(kit().visible());
    }
    // The top medicine of the slot dragged onto the layout.
    void drag(FirstAidKitSlot* from, KaLayout* to)
    {
        const KaVector2s32 a = game->centre(from->layout);
        const KaVector2s32 b = game->centre(to);
        game->moveMouse(a.x, a.y);
        game->pressMouse(a.x, a.y);
        game->moveMouse((a.x + b.x) / 2, a.y + 30);
        game->moveMouse(b.x, b.y);
        game->releaseMouse(b.x, b.y);
    }
    // Both medicines from the stack slot into the zone: the top one onto
    // the empty zone, the other onto the second combination slot.
    void mix()
    {
        drag(kit().stackSlot, kit().gui.buttonLayout("combinationZone"));
        drag(kit().stackSlot, kit().combinationSlots[1]->layout);
    }
    // The left corner's notification on screen, as read; "(none)" without.
    static std::string notified()
    {
        const KaLuaGUI& gui = warp().notify.gui;
        KaILayout* area = gui.loaded ? gui.layout("notifyLeft") : nullptr;
        KaITextLayout* text = gui.loaded ? gui.textLayout("textLeft") : nullptr;
        return area && area->worldVisible() && text ? katest::plainText(text->text().c_str()) : "(none)";
    }
    // That notification comes after those queued before it, faded in, and
    // reads whole over what is on screen.
    void seeNotified(const std::string& text)
    {
        ASSERT_TRUE(game->until([&] { return notified() == text; }, 15000000)) << text << " / " << notified();
        ASSERT_TRUE(game->run(500000));
        EXPECT_TRUE(katest::readsAndClicks([&](int x, int y) { return game->pixel(x, y); },
                                           dynamic_cast<KaLayout*>(warp().notify.gui.layout("notifyLeft"))));
    }
    static size_t count(const std::string& text, const std::string& line)
    {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }
};

TEST_F(DemoFirstAidKitTest, TwoMedicinesHealTheHeroineAndTheSaveKeepsTheKit)
{
    // The kit's script ran once for the new game.
    EXPECT_EQ(count(game->log(), "[FirstAidKit] scripts ready\n"), 1u);
    warp().addToFirstAidKit("vitamin");
    warp().addToFirstAidKit("water");
    kit().setHealth(12, false);
    EXPECT_TRUE(kit().goodHealthCare);
    openKit();
    ASSERT_EQ(contents(), "vitamin+water | _ _ | _ _ _ _ _");
    // Their count over the stack, in the kit's own format.
    EXPECT_EQ(katest::plainText(kit().stackSlot->text.text().c_str()), "pile of 2");
    mix();
    EXPECT_STREQ(kit().stackSlot->text.text().c_str(), "");
    ASSERT_EQ(contents(), "_ | water vitamin | _ _ _ _ _");

    const size_t before = game->log().size();
    const Posology& dosage = warp().inventoryMenu.posology;
    const auto listed = [&dosage](const char* key) {
        for (const Combination& combination : dosage.combinations)
            if (FirstAidKit::combinationKey(combination.names) == KaString(key))
                return true;
        return false;
    };
    EXPECT_FALSE(listed("vita*min + water"));
    ASSERT_TRUE(game->click(kit().gui.buttonLayout("combinationTestFinished")));
    const std::string log = game->log().substr(before);
    EXPECT_NE(log.find("[FirstAidKit] testCombinationFinished - effect: 6\n"), std::string::npos);
    EXPECT_EQ(kit().health, 18);
    // The portrait and the gauge for 2 points of damage.
    EXPECT_NE(log.find("[InventoryMenu] updateAvatar - loading avatar 01 - jauge 03\n"), std::string::npos);
    EXPECT_LT(log.find("[FirstAidKit] health checked\n"), log.find("[FirstAidKit] mixture vita*min + water\n"));
    EXPECT_NE(log.find("[FirstAidKit] mixture vita*min + water\n"), std::string::npos);
    // A new line on the dosage page, and its button sparkles.
    EXPECT_TRUE(listed("vita*min + water"));
    EXPECT_NE(warp().inventoryMenu.particles.runningEffect("part0"), nullptr);
    // The used-up medicines go with the frame.
    ASSERT_TRUE(game->step());
    EXPECT_EQ(contents(), "_ | _ _ | _ _ _ _ _");
    EXPECT_EQ(kit().objectCount("vitamin"), 0);

    // Hurt below the good care, healed again, sick; two medicines, one set
    // aside. Saved on the way to the main menu, the program quit, the save
    // played.
    kit().setHealth(8, false);
    kit().setHealth(14, false);
    kit().malaise = true;
    warp().addToFirstAidKit("aspirin");
    warp().addToFirstAidKit("syrup");
    kit().stackSlot->objects[1]->setSlot(kit().pageSlots()[2]);
    ASSERT_EQ(contents(), "aspirin | _ _ | _ _ syrup _ _");
    ASSERT_NO_FATAL_FAILURE(saveAndRestart());
    const size_t restarted = game->log().size();
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(warp().inGame);
    EXPECT_EQ(kit().health, 14);
    EXPECT_FALSE(kit().goodHealthCare);
    EXPECT_TRUE(kit().malaise);
    EXPECT_EQ(contents(), "aspirin | _ _ | _ _ syrup _ _");
    EXPECT_EQ(count(game->log().substr(restarted), "[FirstAidKit] scripts ready\n"), 1u);
}

TEST_F(DemoFirstAidKitTest, AChangeOfHealthIsNamedInACornerNotificationOverTheOpenKit)
{
    warp().addToFirstAidKit("vitamin");
    warp().addToFirstAidKit("water");
    // Hurt, as by a fall.
    kit().setHealth(12, false);
    ASSERT_NO_FATAL_FAILURE(seeNotified("Nora is hurt: her health drops."));
    // Healed by a mixture: named over the kit, which stays open.
    openKit();
    mix();
    ASSERT_TRUE(game->click(kit().gui.buttonLayout("combinationTestFinished")));
    EXPECT_EQ(kit().health, 18);
    ASSERT_NO_FATAL_FAILURE(seeNotified("Nora feels better: her health rises."));
    EXPECT_TRUE(kit().visible());
    EXPECT_TRUE(bar().isOpened());
    // The same health again names nothing.
    ASSERT_TRUE(game->until([&] { return notified() == "(none)"; }, 10000000));
    kit().setHealth(18, false);
    ASSERT_TRUE(game->run(1000000));
    EXPECT_EQ(notified(), "(none)");

    // A continued game comes back with its health, and names nothing.
    ASSERT_NO_FATAL_FAILURE(saveAndRestart());
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(warp().inGame);
    EXPECT_EQ(kit().health, 18);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(game->run(100000));
        EXPECT_EQ(notified().find("health"), std::string::npos) << notified();
    }
}

TEST_F(DemoFirstAidKitTest, ATestAtFullHealthSpeaksTheNoUseLine)
{
    warp().addToFirstAidKit("aspirin");
    warp().addToFirstAidKit("water");
    openKit();
    mix();
    ASSERT_EQ(contents(), "_ | water aspirin | _ _ _ _ _");
    const size_t before = game->log().size();
    ASSERT_TRUE(game->click(kit().gui.buttonLayout("combinationTestFinished")));
    EXPECT_NE(game->log().find("[FirstAidKit] testCombinationFinished - effect: 4\n", before), std::string::npos);
    EXPECT_STREQ(kit().notify().current.sound.c_str(), "page.firstAidKit.noUse");
    // Its voice is in the demo.
    EXPECT_EQ(game->log().find("[PuzzleNotify] playNext - nothing playable", before), std::string::npos);
    EXPECT_EQ(kit().health, 20);
    ASSERT_TRUE(game->step());
    EXPECT_EQ(contents(), "_ | water aspirin | _ _ _ _ _");
}

} // namespace
