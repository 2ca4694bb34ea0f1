// SPDX-License-Identifier: GPL-3.0-or-later
// Small drawings compared pixel for pixel with reviewed images in golden/.
// TRELVIK_UPDATE_GOLDEN=1 rewrites the images instead of comparing.

#include <gtest/gtest.h>

#include <string>

#include "platform/display/screen.h"
#include "testing/golden_image.h"
#include "testing/graphics_screen.h"

namespace trelvik {
namespace {

struct Crop {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

void expectGolden(const Screen& screen, const std::string& name, Crop crop) {
    test_support::expectGoldenImage(
        screen, std::string(TRELVIK_SOURCE_DIR) + "/tests/platform/golden/" + name, crop.x, crop.y,
        crop.width, crop.height);
}

using test::graphicsScreen;

TEST(ScreenGolden, StyledLines) {
    Screen screen = graphicsScreen();
    screen.line(4, 4, 155, 4, 15, 0xF0F0);
    screen.line(4, 8, 155, 8, 14, 0xCCCC);
    screen.line(4, 12, 155, 12, 13, 0x8888);
    screen.line(4, 16, 155, 16, 12, 0x00CF);
    screen.line(155, 20, 4, 20, 11, 0xFF00);  // drawn right to left: the pattern starts right
    screen.line(4, 26, 155, 95, 10, 0xEEEE);  // gentle slope
    screen.line(20, 95, 40, 26, 3, 0xF000);   // steep
    screen.line(60, 95, 60, 26, 7);           // solid vertical
    expectGolden(screen, "styled_lines.png", {0, 0, 160, 100});
}

TEST(ScreenGolden, CirclesWithAspect) {
    Screen screen = graphicsScreen();
    screen.circle(50, 50, 40, 15);  // default aspect: looks round on a 4:3 screen
    screen.circle(140, 50, 40, 14, 0, 6.283185307179586, 1.0);
    screen.circle(230, 50, 20, 7, 0, 6.283185307179586, 0.4285714);
    screen.circle(290, 50, 40, 12, 0, 6.283185307179586, 2.0);  // taller than wide
    screen.circle(340, 50, 3, 10);
    screen.circle(370, 50, 0, 10);
    expectGolden(screen, "circles_aspect.png", {0, 0, 380, 100});
}

TEST(ScreenGolden, ArcsWithRadiusLines) {
    Screen screen = graphicsScreen();
    screen.circle(60, 60, 50, 14, -0.5, -2.5);       // both radius lines
    screen.circle(180, 60, 50, 11, 5.0, 1.0);        // through angle 0
    screen.circle(300, 60, 50, 13, 0, -1.571);       // quarter with one radius line
    screen.circle(400, 60, 30, 8, 2.1, 6.27, 0.25);  // ring with a gap
    expectGolden(screen, "arcs_radius_lines.png", {0, 0, 440, 120});
}

TEST(ScreenGolden, FloodFillStopsAtItsBorder) {
    Screen screen = graphicsScreen();
    screen.box(10, 10, 150, 90, 2);
    screen.circle(80, 50, 30, 4);           // another colour inside: filled over
    screen.line(10, 50, 60, 90, 2);         // a diagonal border the fill cannot slip through
    screen.box(100, 20, 130, 40, 2);        // an island in the border colour stays unfilled
    screen.filledBox(160, 10, 200, 90, 5);  // outside: untouched
    screen.paint(80, 50, 9, 2);
    expectGolden(screen, "flood_fill.png", {0, 0, 210, 100});
}

TEST(ScreenGolden, TurtleStringWithRelativeMovesAndFill) {
    Screen screen = graphicsScreen();
    // The upper wing of the menu's spacecraft.
    screen.draw("C8");
    screen.draw("BM350,213");
    screen.draw("M-125, -21");
    screen.draw("M-100, -70");
    screen.draw("M-15, -3");
    screen.draw("M-7, +94");
    screen.draw("M+250, 0");
    screen.draw("BM-40,-2");
    screen.draw("P8,8");
    // A house in one string: scale, the N and B prefixes, absolute and relative moves.
    screen.draw("C14 S8 BM400,200 U10 E5 F5 D10 L10 BM+3,-2 C12 NU3 R2 U3 L2 BF1 P12,12");
    screen.draw("c10 s4 bm420,225 ta45 r20 ta0 nm+0,5 ta90 r8");
    expectGolden(screen, "turtle_wing.png", {100, 110, 350, 120});
}

}  // namespace
}  // namespace trelvik
