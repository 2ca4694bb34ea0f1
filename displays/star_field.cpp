// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/star_field.h"

#include <cmath>

#include "ui/console.h"

namespace trelvik {

namespace {

// Seeds the shared generator from the timer, then scatters single points band by band and, within
// a band, colour by colour. Each point takes two random numbers, x first.
struct Stars {
    int count;
    int colour;
};
constexpr Stars STAR_COLOURS[] = {{35, 9}, {10, 11}, {35, 15}, {10, 5}};

struct Band {
    float top;
    float height;
};
constexpr Band BANDS[] = {{17.0f, 60.0f}, {255.0f, 80.0f}};

}  // namespace

void drawStarField(Console& console) {
    Pc& pc = console.pc();
    pc.random.seed(static_cast<std::uint32_t>(console.timer() * 100.0f));
    for (const Band& band : BANDS) {
        for (const Stars& stars : STAR_COLOURS) {
            for (int i = 0; i < stars.count; ++i) {
                float x = pc.random.next() * 640.0f;
                // A random value of 0.5 in the lower band gives y = 0.5 * 80 + 255 = 295.
                float y = pc.random.next() * band.height + band.top;
                pc.screen.setPoint(static_cast<int>(std::lround(x)),
                                   static_cast<int>(std::lround(y)), stars.colour);
            }
        }
    }
}

}  // namespace trelvik
