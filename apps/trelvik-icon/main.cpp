// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik-icon: the desktop icon, drawn by the program's own graphics: the globe of the title
// screen over its star field, cut from the 640x350 picture and shown with the square pixels of
// a 4:3 screen. A step of the build for the install; not installed itself.
// Usage: trelvik-icon FILE.png SIZE

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "displays/menu_graphics.h"
#include "platform/display/render.h"
#include "platform/frontend/headless.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "ui/console.h"

namespace {

using namespace trelvik;

// The globe's centre and the width cut around it, in pixels of the 640x350 plane.
constexpr int GLOBE_X = 100;
constexpr int GLOBE_Y = 60;
constexpr double CUT_WIDTH = 60.0;
// On a 4:3 screen a pixel of the 640x350 plane is 480/350 times as tall as it is wide.
constexpr double CUT_HEIGHT = CUT_WIDTH * 350.0 / 480.0;
// Samples a side of each icon pixel, averaged so the globe's edge is smooth at any size.
constexpr int SAMPLES = 4;

RgbImage cutIcon(const RgbImage& picture, int size) {
    RgbImage icon;
    icon.width = size;
    icon.height = size;
    icon.pixels.resize(static_cast<std::size_t>(size) * size);
    const double left = GLOBE_X - CUT_WIDTH / 2;
    const double top = GLOBE_Y - CUT_HEIGHT / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const double u = (x + (sx + 0.5) / SAMPLES) / size;
                    const double v = (y + (sy + 0.5) / SAMPLES) / size;
                    const int px =
                        std::clamp(static_cast<int>(left + u * CUT_WIDTH), 0, picture.width - 1);
                    const int py =
                        std::clamp(static_cast<int>(top + v * CUT_HEIGHT), 0, picture.height - 1);
                    const std::uint32_t rgb =
                        picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
                    sum[0] += (rgb >> 16) & 0xFF;
                    sum[1] += (rgb >> 8) & 0xFF;
                    sum[2] += rgb & 0xFF;
                }
            }
            constexpr unsigned COUNT = SAMPLES * SAMPLES;
            icon.pixels[static_cast<std::size_t>(y) * size + x] =
                ((sum[0] / COUNT) << 16) | ((sum[1] / COUNT) << 8) | (sum[2] / COUNT);
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 1024) {
        std::cerr << "Usage: trelvik-icon FILE.png SIZE (16 to 1024)\n";
        return 2;
    }
    // A fixed start on the simulated clock: the same star field, so the same icon, every build.
    SimulatedClock clock(0);
    HeadlessFrontEnd frontEnd({}, ".", &clock);
    Pc pc(clock, frontEnd);
    Console console(pc);
    drawTitleScreen(console);
    drawGlobeAndPlanet(console);
    if (!writePng(argv[1], cutIcon(renderScreen(pc.screen), size))) {
        std::cerr << "trelvik-icon: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
