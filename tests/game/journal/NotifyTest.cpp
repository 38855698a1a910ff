// The corner notifications on the fixture data with a driven clock: one at
// a time, in push order, each faded in, held and faded out; their texts
// and icons by kind; the queue across loads.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "MenuPagesFixture.h"
#include "journal/Notify.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

class NotifyTest : public katest::MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        notify.menu = &menu;
        quietly([&] { notify.Load(); });
        notify.onQueueEmptied.add(this, &NotifyTest::onEmptied, 0.0f);
    }
    void TearDown() override
    {
        notify.onQueueEmptied.remove(this, &NotifyTest::onEmptied);
        notify.unload();
        MenuPagesTest::TearDown();
    }
    bool onEmptied()
    {
        ++emptied;
        return false;
    }

    // The area on screen and its text ("-" when none is).
    std::string shown()
    {
        for (const char* area : {"Left", "Right", "Score"}) {
            KaILayout* layout = notify.gui.layout(KaString("notify") + area);
            if (layout && layout->visible()) {
                KaITextLayout* text = notify.gui.textLayout(KaString("text") + area);
                return std::string(area) + " " + (text ? text->text().c_str() : "(none)");
            }
        }
        return "-";
    }
    std::string spriteOf(const char* name)
    {
        KaSpriteLayout* sprite = notify.gui.spriteLayout(name);
        return sprite ? sprite->surface->path().c_str() : "(none)";
    }
    // Frames of 10 ms until nothing shows; what showed, each once, in order.
    std::vector<std::string> playOut()
    {
        std::vector<std::string> seen;
        for (int i = 0; i < 500 && notify.isShowing(); ++i) {
            const std::string now = shown();
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
            time += 10000;
            clock.frame(time);
        }
        return seen;
    }

    katest::DrivenAnimationClock clock;
    int64_t time = 0;
    Notify notify{context};
    int emptied = 0;
};

TEST_F(NotifyTest, PushesAreShownOneAfterTheOtherWithOneEmptiedSignal)
{
    clock.frame(time);
    notify.push("first", "trophy");
    notify.push("", "diary");
    notify.push("-5", "score");
    EXPECT_TRUE(notify.isShowing());
    ASSERT_EQ(notify.queue.size(), 2u);
    EXPECT_EQ(spriteOf("objectSpriteLeft"), "TrophiesBrowser/Trophies/cup_success.png");
    EXPECT_EQ(spriteOf("spriteLeft"), "2D/trophy.png");
    // Each phase in turn: fade in (100 ms), hold (200 ms), fade out (100 ms).
    int phases = 0;
    KaLuaGUI::ColorAnimation* fades[] = {notify.gui.colorLinearAnimation("fadeIn"),
                                         notify.gui.colorLinearAnimation("visible"),
                                         notify.gui.colorLinearAnimation("fadeOut")};
    for (KaLuaGUI::ColorAnimation* fade : fades) {
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->target, notify.gui.spriteLayout("spriteLeft"));
        EXPECT_FALSE(fade->timer.stopped) << phases;
        while (!fade->timer.stopped) {
            time += 10000;
            clock.frame(time);
        }
        ++phases;
    }
    EXPECT_EQ(notify.queue.size(), 1u); // the diary entry shows now

    std::vector<std::string> seen = playOut();
    EXPECT_EQ(seen, (std::vector<std::string>{"Left {One}", "Score minus:-5"}));
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(notify.isShowing());
    EXPECT_EQ(shown(), "-");
    EXPECT_EQ(spriteOf("objectSpriteLeft"), "InventoryMenu/i_ongletcarnet10001.png");
}

TEST_F(NotifyTest, APushNeverInterruptsTheNotificationOnScreen)
{
    clock.frame(time);
    notify.push("first", "trophy");
    time += 150000;
    clock.frame(time);
    notify.push("0", "score");
    EXPECT_EQ(shown(), "Left {First}");
    EXPECT_EQ(playOut(), (std::vector<std::string>{"Left {First}", "Score plus:+0"}));
    EXPECT_EQ(emptied, 1);
}

TEST_F(NotifyTest, EachKindHasItsTextAndIcon)
{
    struct Case
    {
        const char* id;
        const char* kind;
        const char* area;
        const char* text;
        const char* icon; // the area's icon, null for the score
    };
    const Case cases[] = {
        {"0", "score", "Score", "plus:+0", nullptr},
        {"-5", "score", "Score", "minus:-5", nullptr},
        {"12", "score", "Score", "plus:+12", nullptr},
        {"", "diary", "Left", "{One}", "InventoryMenu/i_ongletcarnet10001.png"},
        {"NotifyAddObjective", "diary", "Left", "{New objective}", "InventoryMenu/i_ongletcarnet10001.png"},
        {"no.such.text", "diary", "Left", "{}", "InventoryMenu/i_ongletcarnet10001.png"},
        {"plain", "trophy", "Left", "{Plain}", "TrophiesBrowser/Trophies/_success.png"},
        {"lamp", "inventory", "Right", "{}", "Inventory/Objects/lamp.png"},
        // A medicine by the kit's own name for it, not its id.
        {"aspirin", "firstAidKit", "Right", "{Two aspirins}", "FirstAidKit/Objects/aspirin.png"},
        {"nothing", "firstAidKit", "Right", "{}", "FirstAidKit/Objects/nothing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.id);
        clock.frame(time);
        quietly([&] { notify.push(c.id, c.kind); });
        EXPECT_EQ(shown(), std::string(c.area) + " " + c.text);
        if (c.icon) {
            EXPECT_EQ(spriteOf(("objectSprite" + std::string(c.area)).c_str()), c.icon);
        }
        EXPECT_EQ(spriteOf(("sprite" + std::string(c.area)).c_str()), std::string("2D/") + c.kind + ".png");
        playOut();
    }
    // A trophy that the catalogue lacks: empty text, the icon as it was.
    clock.frame(time);
    notify.push("nobody", "trophy");
    EXPECT_EQ(shown(), "Left ");
    EXPECT_EQ(spriteOf("objectSpriteLeft"), "TrophiesBrowser/Trophies/_success.png");
    playOut();
}

TEST_F(NotifyTest, ADiaryTextIsShownAsItIsAndOnlyTheEmptyOneIsLookedUp)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // "t.one" is a text id of the table: given as a text it stays itself.
    const Case cases[] = {{"Found a key", "Left {Found a key}"}, {"t.one", "Left {t.one}"}, {"", "Left {One}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clock.frame(time);
        notify.pushDiaryText(c.text);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(spriteOf("objectSpriteLeft"), "InventoryMenu/i_ongletcarnet10001.png");
        EXPECT_EQ(spriteOf("spriteLeft"), "2D/diary.png");
        playOut();
    }
}

TEST_F(NotifyTest, LoadHidesTheAreasAndKeepsTheQueue)
{
    clock.frame(time);
    notify.push("first", "trophy");
    notify.push("plain", "trophy");
    quietly([&] { notify.Load(); });
    EXPECT_EQ(shown(), "-");
    EXPECT_FALSE(notify.isShowing());
    ASSERT_EQ(notify.queue.size(), 1u);
    // Without its GUI a push only queues; the next push after a load
    // shows the oldest.
    notify.unload();
    notify.push("-1", "score");
    EXPECT_EQ(notify.queue.size(), 2u);
    quietly([&] { notify.Load(); });
    EXPECT_EQ(shown(), "-");
    notify.push("first", "trophy");
    EXPECT_EQ(playOut(), (std::vector<std::string>{"Left {Plain}", "Score minus:-1", "Left {First}"}));
    EXPECT_EQ(emptied, 1);
}

TEST_F(NotifyTest, WhatTheGuiLacksIsLoggedAndSkipped)
{
    katest::writeFile("GUI/Notify.lua", "KaLayout{name = \"notifyLeft\", size = {10, 10}}\n"
                                         "KaColorLinearAnimation{name = \"fadeIn\", duration = 10, curve = {0, 1}}\n");
    const std::string log = capturedStdout([&] {
        notify.Load();
        notify.push("first", "trophy");
    });
    for (const char* missing : {"\"notifyRight\"", "\"visible\"", "\"textFormat\"", "\"textLeft\"", "\"spriteLeft\""})
        EXPECT_NE(log.find(missing), std::string::npos) << missing;
    EXPECT_EQ(shown(), "Left (none)");
    // The fade in ends; with no hold to follow, nothing shows any more.
    for (int i = 0; i < 3; ++i) {
        time += 20000;
        clock.frame(time);
    }
    EXPECT_FALSE(notify.isShowing());
}

} // namespace
