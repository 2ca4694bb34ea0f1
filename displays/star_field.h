// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The star field of the graphic screens: single points in two bands, above and below the
// middle of the screen, the generator seeded from the timer.

namespace trelvik {

class Console;

// 35 points in colour 9, 10 in 11, 35 in 15 and 10 in 5, first in the band y 17..77, then in
// the band y 255..335, x across the whole width.
void drawStarField(Console& console);

}  // namespace trelvik
