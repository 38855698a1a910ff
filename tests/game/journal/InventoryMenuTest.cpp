// The menu bar's ways out: its quit button, which tells the warp script and
// closes the bar so that the game runs again, and its main-menu button,
// which leaves the game under the menus' cross-fade.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "base/RecordingContext.h"
#include "core/KaLua.h"
#include "journal/InventoryMenu.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;
using Calls = std::vector<std::string>;

katest::RecordingContext* g_context = nullptr;

// note(text): the script's calls join the context's, in one order.
int note(lua_State* state)
{
    g_context->calls.push_back(lua_tostring(state, 1));
    return 0;
}

class InventoryMenuTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        g_context = &context;
        katest::writeFile(work + "/InventoryMenu/InventoryMenu.lua",
                          "KaLayout{name = \"inventoryMenu\",\n"
                          "    KaButtonLayout{name = \"quitButton\"},\n"
                          "    KaButtonLayout{name = \"mainMenuButton\"},\n"
                          "}\n");
        quietly([&] { menu.Load(); });
    }

    void TearDown() override
    {
        quietly([&] { menu.unload(); });
        script.close();
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        g_context = nullptr;
        FreshUserTest::TearDown();
    }

    // The game's script state, as a running game has it.
    void startScript(const char* source)
    {
        script.create();
        script.registerCFunction("note", note);
        ASSERT_EQ(luaL_dostring(script.luaState(), source), 0);
        context.script.attachToContext(&script);
    }

    // What a click on the button ends in.
    void validate(const char* name)
    {
        KaButtonLayout* button = menu.gui.buttonLayout(name);
        ASSERT_NE(button, nullptr) << name;
        quietly([&] { button->onValidatedSignal.call(); });
    }

    katest::RecordingContext context;
    KaLuaContext script;
    InventoryMenu menu{context};
};

TEST_F(InventoryMenuTest, TheBarOpensClosedAndItsQuitButtonTellsTheScriptThenCloses)
{
    EXPECT_FALSE(menu.isOpened());
    context.calls.clear();
    menu.open();
    EXPECT_TRUE(menu.isOpened());
    EXPECT_EQ(context.calls, Calls{"setInGame 0"});

    struct Case
    {
        const char* name;
        // Lua run in the game's state; null: outside a game.
        const char* script;
        Calls calls;
    };
    const Case cases[] = {
        {"the script hears it first", "function OnInventoryClosed() note('OnInventoryClosed') end",
         {"OnInventoryClosed", "setInGame 1"}},
        {"a script without the function", "x = 1", {"setInGame 1"}},
        {"outside a game", nullptr, {"setInGame 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.close();
        if (c.script)
            startScript(c.script);
        menu.open();
        context.calls.clear();
        validate("quitButton");
        EXPECT_EQ(context.calls, c.calls);
        EXPECT_FALSE(menu.isOpened());
    }

    // Taking the bar down closes it too, and a closed bar closes quietly.
    menu.open();
    context.calls.clear();
    quietly([&] { menu.unload(); });
    EXPECT_FALSE(menu.isOpened());
    EXPECT_EQ(context.calls, Calls{"setInGame 1"});
    menu.close();
    EXPECT_EQ(context.calls, (Calls{"setInGame 1", "setInGame 1"}));
}

TEST_F(InventoryMenuTest, TheMainMenuButtonLeavesTheGameUnderTheCrossFade)
{
    menu.open();
    context.calls.clear();
    validate("mainMenuButton");
    // The picture is taken before anything changes and fades out over the
    // main menu.
    EXPECT_EQ(context.calls,
              (Calls{"captureScreen", "save", "unloadInGameGui", "showMainMenu", "finishTransition"}));
}

} // namespace
