// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Drawing coordinates of the graphics screens: a computed position to the nearest pixel, as the
// PC's drawing statements round them.

#include <cmath>

namespace trelvik {

inline int nearestPixel(double value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace trelvik
