#pragma once
// The camera the main window sets up, for the camera tests.
#include <cstdint>

#include "scene/KaCamera.h"

namespace katest {

// Camera set up like the main window's for a window of the given size.
inline void setUpWindowCamera(KaCamera& camera, uint32_t width, uint32_t height)
{
    camera.projectionType = 4;
    camera.setViewport(width, height);
    camera.setOrthographicBounds(-float(width) / 2, float(width) / 2, float(height) / 2,
                                 -float(height) / 2);
    camera.nearPlane = -2048.0f;
    camera.farPlane = 2048.0f;
}

} // namespace katest
