// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/menu_graphics.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "displays/star_field.h"
#include "tests/ui/scripted_pc.h"

namespace trelvik {
namespace {

using shell_test::PcFixture;

using Pixels = std::set<std::pair<int, int>>;

// Draws the menu's graphics on a simulated PC and checks them by reading colours back from its
// screen. pixelsOf gathers the coordinates of one colour in a set, so two drawings can be compared
// as a whole and an empty set means the colour is nowhere on the screen. The tests draw through
// the fixture's console and read its pc.screen. A MenuGraphicsState goes into several of the
// drawing calls and keeps what they leave in it, which the title test relies on.
Pixels pixelsOf(const Screen& screen, int colour) {
    Pixels found;
    for (int y = 0; y < screen.pixelHeight(); ++y) {
        for (int x = 0; x < screen.pixelWidth(); ++x) {
            if (screen.pixel(x, y) == colour) found.insert({x, y});
        }
    }
    return found;
}

// The console, pc, clock and row used in the tests come from PcFixture. Google Test builds a new
// object for each test, so no drawing carries over from one to the next.
class MenuGraphicsTest : public ::testing::Test, public PcFixture {};

TEST_F(MenuGraphicsTest, TheTitleGrowsOnTheFirstDrawingOnlyAndLaterShowsAtFullSize) {
    MenuGraphicsState state;
    console.setGraphicsMode();
    // With the screen filled in colour 5, black found afterwards must come from the title drawing.
    pc.screen.filledBox(0, 0, 639, 349, 5);
    drawVectorTitle(console, state);
    EXPECT_EQ(state.titleScale, 4);
    Pixels grown = pixelsOf(pc.screen, 14);
    // Growing erases the smaller titles in black.
    EXPECT_FALSE(pixelsOf(pc.screen, 0).empty());

    // A second PC gives an untouched screen while the state is carried over. Its titleScale is
    // already 4, so the title must appear at once in full size and match the grown one pixel for
    // pixel.
    PcFixture second;
    second.console.setGraphicsMode();
    second.pc.screen.filledBox(0, 0, 639, 349, 5);
    drawVectorTitle(second.console, state);
    EXPECT_EQ(state.titleScale, 4);
    EXPECT_TRUE(pixelsOf(second.pc.screen, 0).empty()) << "drawn once, nothing erased";
    EXPECT_EQ(pixelsOf(second.pc.screen, 14), grown);

    // An empty set would pass the loop below without a single check.
    ASSERT_FALSE(grown.empty());
    for (auto [x, y] : grown) {
        ASSERT_GE(y, 305);
        ASSERT_LE(y, 340);
        ASSERT_GE(x, 80);
        ASSERT_LE(x, 440);
    }
}

TEST_F(MenuGraphicsTest, MenuButtonsStandOnDarkGreyWithTheirTexts) {
    MenuGraphicsState state;
    drawTitleScreen(console);
    // The menu goes over the title screen, and the checks below read the joint result.
    drawMainMenu(console, state);
    EXPECT_EQ(row(17, 16, 8), "Peak <P>");
    EXPECT_EQ(row(17, 25, 12), "Gradient <G>");
    EXPECT_EQ(row(17, 38, 9), "MS CW <M>");
    EXPECT_EQ(row(15, 17, 12), "Edit log <L>");
    EXPECT_EQ(row(19, 17, 9), "Skeds <S>");
    EXPECT_EQ(row(17, 49, 4), "V4.4");
    EXPECT_EQ(row(25, 1, 12), "Alt+X -> DOS");
    EXPECT_EQ(pc.screen.cursorRow(), 1);
    EXPECT_EQ(pc.screen.cursorColumn(), 1);
    const Screen& s = pc.screen;
    // Fill points and outlines are dark grey: the edge disappears into the fill.
    for (auto [x, y] : {std::pair{132, 228},
                        {110, 215},
                        {440, 246},
                        {125, 196},
                        {126, 252},
                        {381, 223},
                        {427, 238}}) {
        EXPECT_EQ(s.pixel(x, y), 8) << x << "," << y;
    }
    // At 14 pixels a row, text row 17 covers y 224 to 237, and columns 38 to 46 cover x 296 to
    // 367, where "MS CW <M>" stands. Counting colour 11 shows that the text is visible on its
    // button.
    int textPixels = 0;
    for (int y = 224; y < 238; ++y) {
        for (int x = 37 * 8; x < 46 * 8; ++x) textPixels += s.pixel(x, y) == 11 ? 1 : 0;
    }
    EXPECT_GT(textPixels, 40);
    int versionPixels = 0;
    for (int y = 224; y < 238; ++y) {
        for (int x = 48 * 8; x < 52 * 8; ++x) versionPixels += s.pixel(x, y) == 14 ? 1 : 0;
    }
    EXPECT_GT(versionPixels, 10);
    EXPECT_EQ(s.pixel(101, 46), 15) << "polar cap";
    EXPECT_EQ(s.pixel(480, 35), 2) << "planet";
    EXPECT_EQ(s.pixel(313, 211), 8) << "upper wing";
    EXPECT_EQ(s.pixel(313, 250), 8) << "lower wing";
    EXPECT_EQ(s.pixel(480, 230), 8) << "nose";
}

TEST_F(MenuGraphicsTest, StarFieldLiesInItsTwoBands) {
    console.setGraphicsMode();
    drawStarField(console);
    int lit = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            int colour = pc.screen.pixel(x, y);
            // Black is the background here, so the colour and band checks apply to stars alone.
            if (colour == 0) continue;
            ++lit;
            EXPECT_TRUE(colour == 9 || colour == 11 || colour == 15 || colour == 5) << colour;
            EXPECT_TRUE((y >= 17 && y <= 77) || (y >= 255 && y <= 335)) << y;
        }
    }
    EXPECT_LE(lit, 180);
    EXPECT_GT(lit, 160);  // only a few of 180 points can fall on one another
}

TEST_F(MenuGraphicsTest, StartAnimationLeavesAStreamTowardsTheLowerRight) {
    MenuGraphicsState state;
    console.setGraphicsMode();
    std::int64_t before = clock.steadyMicros();
    playStartAnimation(console, state);
    // The test asks for some passing of time and not for a set length, so the pace can change
    // without breaking it.
    EXPECT_GT(clock.steadyMicros(), before) << "each pass takes its time";
    EXPECT_TRUE(pixelsOf(pc.screen, 12).empty()) << "the red starting points are cleared";
    Pixels white = pixelsOf(pc.screen, 15);
    ASSERT_GT(white.size(), 100u);
    for (auto [x, y] : white) {
        ASSERT_GE(x, 145);
        ASSERT_GE(y, 51);
        ASSERT_LE(y, 251);
    }
    // The last pass is packed close to (642, 248).
    for (int i = 0; i < ANIMATION_POINTS; ++i) {
        // These end positions lie beyond the last column, 639, and could not be found on the
        // screen, so they are read from the state.
        EXPECT_GE(state.animationX[i], 641);
        EXPECT_GE(state.animationY[i], 246);
    }
}

}  // namespace
}  // namespace trelvik
