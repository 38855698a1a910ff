// Checked lookups of a screen's widgets and values: what the script has is
// found, what it lacks is named in the log once and skipped.
#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "base/GuiLookup.h"
#include "ui/KaInputMgr.h"

namespace {

// Loads a small page with a string, a number and one widget of each kind looked up below, so that
// both matches and mismatches of type can be tried.
class GuiLookupTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the page is written into its work folder.
        FreshUserTest::SetUp();
        katest::writeFile(work + "/page.lua",
                          "title = \"Hello\"\ncount = 3\n"
                          "KaLayout{name = \"root\", KaButtonLayout{name = \"ok\"},\n"
                          "  KaSpriteLayout{name = \"picture\"}, KaCheckboxLayout{name = \"box\"}, KaTextLayout{name = \"label\", text = \"\"}}\n");
        katest::quietly([this] { gui.load("page.lua"); });
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the page goes before the pending objects and the input
        // manager, and the base class comes last.
        gui.unload();
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        FreshUserTest::TearDown();
    }
    KaLuaGUI gui;
};

TEST_F(GuiLookupTest, FindsWhatTheScriptHas)
{
    const std::string log = katest::capturedStdout([this] {
        EXPECT_TRUE(guiNode(gui, "root"));
        EXPECT_TRUE(guiButton(gui, "ok"));
        EXPECT_TRUE(guiSprite(gui, "picture"));
        EXPECT_TRUE(guiCheckbox(gui, "box"));
        EXPECT_TRUE(guiText(gui, "label"));
        EXPECT_EQ(guiString(gui, "title"), "Hello");
        // The setters run inside the capture too, so the empty log covers them. Their effect is
        // then read from the page directly, not through the helpers under test.
        guiSetVisible(gui, "ok", false);
        guiSetState(gui, "ok", KaButtonLayout::Disabled);
    });
    EXPECT_EQ(log, "");
    EXPECT_FALSE(gui.buttonLayout("ok")->visible());
    EXPECT_EQ(gui.buttonLayout("ok")->state(), KaButtonLayout::Disabled);
}

TEST_F(GuiLookupTest, NamesWhatItLacksOnce)
{
    const std::string first = katest::capturedStdout([this] {
        EXPECT_FALSE(guiButton(gui, "cancel"));
        // "ok" exists but is a button: a lookup needs both the name and the type to match.
        EXPECT_FALSE(guiSprite(gui, "ok"));
        EXPECT_FALSE(guiCheckbox(gui, "picture"));
        // count holds the number 3, which is reported as missing text and not converted to "3".
        EXPECT_EQ(guiString(gui, "count"), "");
        EXPECT_EQ(guiString(gui, "missing"), "");
        // The missing button was already named by guiButton, so seven calls leave only five lines.
        guiSetVisible(gui, "cancel", true);
        guiSetState(gui, "cancel", KaButtonLayout::Up);
    });
    EXPECT_EQ(first,
              "[GUI] page.lua has no button \"cancel\"\n"
              "[GUI] page.lua has no sprite \"ok\"\n"
              "[GUI] page.lua has no check box \"picture\"\n"
              "[GUI] page.lua has no text value \"count\"\n"
              "[GUI] page.lua has no text value \"missing\"\n");
    // Repeating two failed lookups in a new capture shows that what was reported is remembered
    // between calls.
    const std::string again = katest::capturedStdout([this] {
        guiButton(gui, "cancel");
        guiString(gui, "count");
    });
    EXPECT_EQ(again, "");
}

} // namespace
