// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>

#include "displays/menu_graphics.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Each pass is held this long, so the stream is seen on a machine of any speed.
constexpr std::int64_t PASS_MICROS = 40000;

std::int16_t rounded(float value) {
    return static_cast<std::int16_t>(std::lround(value));
}

}  // namespace

void playStartAnimation(Console& console, MenuGraphicsState& state) {
    Pc& pc = console.pc();
    Screen& screen = pc.screen;
    for (int i = 0; i < ANIMATION_POINTS; ++i) {
        state.animationX[i] = rounded(400.0f + 90.0f * pc.random.next());
        state.animationY[i] = rounded(150.0f + 60.0f * pc.random.next());
        screen.setPoint(state.animationX[i], state.animationY[i], 12);
    }
    int w = 500;
    int h = 200;
    // The white points are set one pixel right and down of where the next pass clears, so they
    // stay and draw a stream narrowing towards (642, 248).
    while (w > 2) {
        for (int i = 0; i < ANIMATION_POINTS; ++i) {
            screen.setPoint(state.animationX[i], state.animationY[i], 0);
        }
        for (int i = 0; i < ANIMATION_POINTS; ++i) {
            state.animationX[i] =
                rounded(static_cast<float>(644 - w) + pc.random.next() * static_cast<float>(w) / 3);
            state.animationY[i] =
                rounded(static_cast<float>(250 - h) + pc.random.next() * static_cast<float>(h) / 3);
            screen.setPoint(state.animationX[i] + 1, state.animationY[i] + 1, 15);
        }
        w = static_cast<int>(std::lround(w / 1.27));
        h = static_cast<int>(std::lround(h / 1.25));
        pc.service();
        pc.clock.waitMicros(PASS_MICROS);
    }
}

}  // namespace trelvik
