// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/display/screen.h"
#include "testing/graphics_screen.h"

namespace trelvik {
namespace {

using test::graphicsScreen;

int countColour(const Screen& screen, int colour) {
    int n = 0;
    for (int y = 0; y < screen.pixelHeight(); ++y) {
        for (int x = 0; x < screen.pixelWidth(); ++x) n += screen.pixel(x, y) == colour;
    }
    return n;
}

std::vector<int> rowBits(const Screen& screen, int y, int x0, int count) {
    std::vector<int> out;
    for (int x = x0; x < x0 + count; ++x) out.push_back(screen.pixel(x, y) != 0);
    return out;
}

TEST(ScreenLine, StyleStartsWithBit15AtTheFirstPoint) {
    Screen screen = graphicsScreen();
    screen.line(10, 5, 29, 5, 15, 0xC00F);  // 1100 0000 0000 1111, then again
    const std::vector<int> expected = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(rowBits(screen, 5, 10, 20), expected);
    // The other way round the pattern starts at the right end.
    screen.line(29, 7, 10, 7, 15, 0xC00F);
    const std::vector<int> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(rowBits(screen, 7, 10, 20), reversed);
    EXPECT_EQ(screen.lastX(), 10);
    EXPECT_EQ(screen.lastY(), 7);
}

TEST(ScreenLine, ClippedLinesDrawOnlyTheirVisiblePartWithTheWholeLinesPattern) {
    Screen screen = graphicsScreen();
    // Starts 3 pixels left of the screen: steps 0, 16 and 32 are on, at x = -3, 13 and 29.
    screen.line(-3, 0, 40, 0, 14, 0x8000);
    EXPECT_EQ(countColour(screen, 14), 2);
    EXPECT_EQ(screen.pixel(13, 0), 14);
    EXPECT_EQ(screen.pixel(29, 0), 14);
    screen.clear();

    // Far outside in both directions: the visible column is complete, nothing hangs.
    screen.line(320, -1000000000, 320, 1000000000, 2);
    EXPECT_EQ(countColour(screen, 2), screen.pixelHeight());
    screen.line(INT_MIN / 2, 100, INT_MAX / 2, 100, 3);
    EXPECT_EQ(screen.pixel(0, 100), 3);
    EXPECT_EQ(screen.pixel(639, 100), 3);
    screen.clear();

    // The visible part of a diagonal is where the whole line puts it.
    Screen whole = graphicsScreen();
    whole.line(0, 0, 600, 300, 5);
    screen.line(-600, -300, 600, 300, 5);
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 350; ++y) ASSERT_EQ(screen.pixel(x, y), whole.pixel(x, y));
    }
    // Lines wholly off the screen draw nothing.
    screen.clear();
    screen.line(-50, -10, 700, -1, 6);
    screen.line(640, 0, 640, 349, 6);
    EXPECT_EQ(countColour(screen, 6), 0);
}

TEST(ScreenBox, CornersInEitherOrderAndClipping) {
    Screen screen = graphicsScreen();
    screen.filledBox(89, 28, 21, 25, 7);  // given right to left, bottom to top
    EXPECT_EQ(countColour(screen, 7), 69 * 4);
    screen.box(365, 335, 632, 350, 4);  // the bottom edge is off the screen
    EXPECT_EQ(screen.pixel(365, 349), 4);
    EXPECT_EQ(screen.pixel(400, 335), 4);
    EXPECT_EQ(screen.pixel(400, 349), 0);
    screen.filledBox(-100, -100, 1000, 1000, 1);
    EXPECT_EQ(countColour(screen, 1), 640 * 350);
    EXPECT_EQ(screen.lastX(), 1000);
}

TEST(ScreenCircle, ClippedCirclesKeepTheirVisiblePart) {
    Screen screen = graphicsScreen();
    screen.circle(320, -100, 150, 12, 0, 6.283185307179586, 1.0);
    EXPECT_EQ(screen.pixel(320, 50), 12);  // the bottom of the circle
    EXPECT_EQ(screen.pixel(320, 49), 0);
    EXPECT_EQ(screen.pixel(320, 51), 0);
    screen.circle(0, 0, 50, 11, 0, 6.283185307179586, 1.0);
    EXPECT_EQ(screen.pixel(50, 0), 11);
    EXPECT_EQ(screen.pixel(0, 50), 11);
    screen.circle(-5000, 9000, 32767, 10);  // huge and far: no crash, no hang
    screen.circle(100, 100, -5, 9);         // negative radius: nothing
    EXPECT_EQ(countColour(screen, 9), 0);
    EXPECT_EQ(screen.lastX(), 100);  // the centre becomes the last point
    EXPECT_EQ(screen.lastY(), 100);
}

TEST(ScreenCircle, DefaultAspectOfEachMode) {
    Screen ega = graphicsScreen();
    EXPECT_NEAR(ega.defaultAspect(), 0.7291667, 1e-6);
    ega.circle(320, 175, 82, 2);
    EXPECT_EQ(ega.pixel(320 + 82, 175), 2);
    EXPECT_EQ(ega.pixel(320, 175 - 60), 2);  // 82 * 0.729 = 59.8
    Screen cga = graphicsScreen(ScreenMode::GRAPHICS_640X200);
    EXPECT_NEAR(cga.defaultAspect(), 0.4166667, 1e-6);
}

TEST(ScreenPaint, FillsTheEnclosedAreaOnly) {
    Screen screen = graphicsScreen();
    screen.circle(100, 60, 22, 9);
    screen.paint(98, 60, 9, 9);
    const int disc = countColour(screen, 9);
    EXPECT_GT(disc, 1000);  // about pi * 22 * 16
    EXPECT_LT(disc, 1300);
    EXPECT_EQ(screen.pixel(100, 60 - 17), 0);  // just outside the top

    // Seed on the border or off the screen: nothing.
    screen.paint(100 + 22, 60, 4, 9);
    screen.paint(-1, 60, 4, 9);
    EXPECT_EQ(countColour(screen, 4), 0);

    // Pixels already in the fill colour are crossed, not a barrier.
    Screen other = graphicsScreen();
    other.box(0, 0, 50, 50, 2);
    other.line(1, 25, 49, 25, 8);
    other.paint(10, 10, 8, 2);
    EXPECT_EQ(other.pixel(10, 40), 8);
    EXPECT_EQ(other.lastX(), 10);
}

TEST(ScreenPaint, WithoutAClosedBorderTheWholeScreenFills) {
    Screen screen = graphicsScreen();
    screen.line(0, 100, 300, 100, 8);
    screen.paint(320, 319, 8, 8);
    EXPECT_EQ(countColour(screen, 8), 640 * 350);
}

TEST(ScreenGraphics, TwoColourModeDrawsEveryColourButZeroAsWhite) {
    Screen screen = graphicsScreen(ScreenMode::GRAPHICS_640X200);
    screen.line(0, 0, 10, 0, 8);
    screen.setPoint(20, 0, 3);
    screen.setPoint(21, 0, 0);
    EXPECT_EQ(screen.pixel(5, 0), 1);
    EXPECT_EQ(screen.pixel(20, 0), 1);
    EXPECT_EQ(screen.pixel(21, 0), 0);
    EXPECT_EQ(screen.pixel(0, 200), -1);
    // A box outline in colour 1 stops a fill with border colour 1.
    screen.box(100, 50, 200, 100, 1);
    screen.paint(150, 75, 1, 1);
    EXPECT_EQ(screen.pixel(150, 75), 1);
    EXPECT_EQ(screen.pixel(150, 120), 0);
}

TEST(ScreenGraphics, TextModeHasNoPixelPlane) {
    Screen screen;
    screen.setPoint(5, 5, 4);
    screen.line(0, 0, 100, 100, 4);
    screen.paint(1, 1, 4, 4);
    EXPECT_EQ(screen.pixel(5, 5), -1);
    EXPECT_EQ(screen.lastX(), 1);
}

}  // namespace
}  // namespace trelvik
