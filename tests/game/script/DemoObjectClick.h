#pragma once
// A click on an object of the current panorama as a player makes it: the
// view turned through the given angles until a point of the screen picks
// the object, held still there (so the press drags nothing), then pressed
// and released. And what a marker promises a click: an arrow for a way
// through.
#include <initializer_list>
#include <string>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "app/Application.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"

namespace katest {

// False when no point at any of the angles picks the object, or the loop
// ended on the way.
inline bool clickWarpObject(GameHarness& game, const std::string& object, std::initializer_list<float> yaws,
                            std::initializer_list<float> pitches)
{
    GameWarp& warp = Application::instance()->gameWarp();
    const KaVector3f32 size = KaMainWindow::instance()->size();
    for (float pitch : pitches) {
        for (float yaw : yaws) {
            warp.setPitch(pitch);
            warp.setYaw(yaw);
            if (!game.step())
                return false;
            for (int y = 16; y < int(size.y); y += 32) {
                for (int x = 16; x < int(size.x); x += 32) {
                    game.moveMouse(x, y);
                    if (warp.globalWarp.pickedObjectName() != object.c_str())
                        continue;
                    if (!game.run(100000))
                        return false;
                    game.pressMouse(x, y);
                    game.releaseMouse(x, y);
                    return true;
                }
            }
        }
    }
    return false;
}

// A way through to another room shows the arrow marker, as the README says,
// whether the way is an exit or a door or opening of the room.
inline void expectArrow(const char* marker)
{
    KaMarker3* way = Application::instance()->gameWarp().globalWarp.markerByName(marker);
    ASSERT_NE(way, nullptr) << marker;
    EXPECT_EQ(std::string(way->visualPath().c_str()), "2D/Menus/InGame/Marker_1.anim") << marker;
}

} // namespace katest
