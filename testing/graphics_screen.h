// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A screen in a graphics mode (640x350 unless told), as the drawing tests start from.

#include "platform/display/screen.h"

namespace trelvik::test {

inline Screen graphicsScreen(ScreenMode mode = ScreenMode::GRAPHICS_640X350) {
    Screen screen;
    screen.setMode(mode);
    return screen;
}

}  // namespace trelvik::test
