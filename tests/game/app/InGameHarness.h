#pragma once
// The demo run to its main menu with a profile chosen, then a game started
// on the in-game screen and the hall loaded through the global warp state,
// as the menus and the first warp change will: what the in-game tests
// start from.
#include <gtest/gtest.h>

#include "DemoHarnessTest.h"
#include "ui/KaMainWindow.h"
#include "warp/KaSceneWarp3.h"
#include "warp/KaWarp3.h"

namespace katest {

class InGameTest : public DemoHarnessTest
{
protected:
    void SetUp() override
    {
        DemoHarnessTest::SetUp();
        // A new game leaves the main menu with its background.
        ASSERT_TRUE(game->startAtMainMenu());
        app().mainMenu().leave();
        app().globalMenu().leave();
        ASSERT_TRUE(warp().loadInGameGui(false, false));
        warp().globalWarp.loadWarp("3D/Hall.wp");
        ASSERT_TRUE(warp().globalWarp.currentWarp());
        // What a warp change does next: the scene description, and the
        // field of view.
        KaSceneWarp3 scene;
        scene.Load("3D/Hall.xml", warp().globalWarp.currentWarp());
        warp().globalWarp.setFieldOfView(55.0f);
        ASSERT_TRUE(game->step());
        const KaVector3f32 size = KaMainWindow::instance()->size();
        width = int(size.x);
        height = int(size.y);
    }

    // A Lua chunk run in the warp script's state.
    static bool runLua(const char* chunk)
    {
        return luaL_dostring(warp().scriptContext.luaState(), chunk) == 0;
    }
    static double luaNumber(const char* global) { return warp().scriptContext.global(global).toDouble(); }

    int width = 0;
    int height = 0;
};

} // namespace katest
