#pragma once
// The menu bar with its eight pages, loaded on the fixture data folder
// data/MenuPages (copied into the test's working folder), over a recording
// context. startGame() gives the bar a game's script state running the
// recorder script: every callback lands in the context's calls, in one
// order with what the pages ask of the application.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "KaTestText.h"
#include "base/RecordingContext.h"
#include "core/KaLua.h"
#include "foundation/KaObject.h"
#include "journal/InventoryMenu.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"

namespace katest {

using Calls = std::vector<std::string>;

class MenuPagesTest : public FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        current() = this;
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        std::filesystem::copy(std::string(data) + "/MenuPages", work, std::filesystem::copy_options::recursive);
        quietly([&] {
            context.texts.load("Texts/en.xml");
            menu.Load();
        });
    }

    void TearDown() override
    {
        quietly([&] { menu.unload(); });
        game.close();
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        current() = nullptr;
        FreshUserTest::TearDown();
    }

    // The game's script state with the recorder script.
    void startGame()
    {
        game.create();
        game.registerCFunction("note", note);
        ASSERT_EQ(luaL_dofile(game.luaState(), "recorder.lua"), 0);
        context.script.attachToContext(&game);
    }

    // The calls that came in while f ran (f keeps its own output quiet).
    template <class F>
    Calls during(F&& f)
    {
        context.calls.clear();
        f();
        return context.calls;
    }

    // What a click on the page's (or the bar's) button ends in.
    void click(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        ASSERT_NE(button, nullptr) << name;
        quietly([&] { button->onValidatedSignal.call(); });
    }

    KaButtonLayout::State stateOf(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button ? button->state() : KaButtonLayout::State(-1);
    }

    // What a text layout shows of the markup: its text without the tags.
    static std::string plain(const std::string& markup) { return katest::plainText(markup); }

    // The text "text" shows (without its markup).
    std::string textOf(KaLuaGUI& gui)
    {
        KaITextLayout* text = gui.textLayout("text");
        return text ? text->text().c_str() : "(none)";
    }

    // The recorder's lines, and whether the bar was open at each.
    static int note(lua_State* state)
    {
        MenuPagesTest* test = current();
        std::string line = lua_tostring(state, 1);
        if (test->menu.isOpened())
            line += " (open)";
        test->context.calls.push_back(line);
        return 0;
    }

    static MenuPagesTest*& current()
    {
        static MenuPagesTest* test = nullptr;
        return test;
    }

    RecordingContext context;
    KaLuaContext game;
    InventoryMenu menu{context};
};

} // namespace katest
