// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/display/screen.h"
#include "testing/graphics_screen.h"

namespace trelvik {
namespace {

using test::graphicsScreen;

// Feeds command strings to Screen::draw and checks which pixels they light and where they leave
// the last point. litPixels lists the non-zero pixels row by row, so two screens match when the
// same positions are lit, whatever their colours. The table test draws a string on one fresh
// screen and its hand-written lines on another, then compares the two. Later tests send several
// strings to one screen, because colour, scale and pen position stay in the screen between calls.
std::vector<std::pair<int, int>> litPixels(const Screen& screen) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < screen.pixelHeight(); ++y) {
        for (int x = 0; x < screen.pixelWidth(); ++x) {
            if (screen.pixel(x, y) != 0) out.emplace_back(x, y);
        }
    }
    return out;
}

// Each string against the same picture drawn with lines.
TEST(ScreenDraw, CommandsMatchTheLinesTheyStandFor) {
    struct Case {
        const char* commands;
        std::vector<std::array<int, 4>> lines;  // x1, y1, x2, y2 in the pen colour
        int endX;
        int endY;
    };
    // S4 is one pixel per unit, so a distance is count * scale / 4. In the S8 R5 S2 D4 case, R5
    // covers 5 * 8 / 4 = 10 pixels, to x = 110, and D4 covers 4 * 2 / 4 = 2, to y = 102.
    const Case cases[] = {
        {"BM100,100 R10", {{100, 100, 110, 100}}, 110, 100},
        {"BM100,100 U5 L5 D5 R5",
         {{100, 100, 100, 95}, {100, 95, 95, 95}, {95, 95, 95, 100}, {95, 100, 100, 100}},
         100,
         100},
        {"BM50,50 E3 F3 G3 H3",
         {{50, 50, 53, 47}, {53, 47, 56, 50}, {56, 50, 53, 53}, {53, 53, 50, 50}},
         50,
         50},
        {"BM10,10 R", {{10, 10, 11, 10}}, 11, 10},  // no count: one unit
        {"BM100,100 NR10 D5", {{100, 100, 110, 100}, {100, 100, 100, 105}}, 100, 105},
        {"BM100,100 BR10 D5", {{110, 100, 110, 105}}, 110, 105},
        {"BM100,100 M120,90", {{100, 100, 120, 90}}, 120, 90},
        {"BM100,100 M+20,5", {{100, 100, 120, 105}}, 120, 105},  // y relative without a sign
        {"BM100,100 M-0,-8", {{100, 100, 100, 92}}, 100, 92},
        {"BM100,100 BM-40,+2 M+0, +5", {{60, 102, 60, 107}}, 60, 107},
        {"BM100,100 S8 R5 S2 D4", {{100, 100, 110, 100}, {110, 100, 110, 102}}, 110, 102},
        {"BM100,100 TA90 R10", {{100, 100, 100, 90}}, 100, 90},  // turns counter-clockwise
        {"BM100,100 A2 U10 A0", {{100, 100, 100, 110}}, 100, 110},
        {"bm100,100 bd3 br3 m+2,+2", {{103, 103, 105, 105}}, 105, 105},
        {"BM 100 , 100 ; R 4", {{100, 100, 104, 100}}, 104, 100},
        {"BM100,100 Q R4 XZ", {{100, 100, 104, 100}}, 104, 100},  // unknown letters skipped
    };
    for (const Case& c : cases) {
        Screen drawn = graphicsScreen();
        drawn.draw("C6");
        drawn.draw(c.commands);
        Screen expected = graphicsScreen();
        for (const auto& l : c.lines) expected.line(l[0], l[1], l[2], l[3], 6);
        EXPECT_EQ(litPixels(drawn), litPixels(expected)) << c.commands;
        // The pixels alone cannot show where the pen stopped: NR10 lights the pixels up to x = 110
        // but returns to 100, and a final B move lights nothing.
        EXPECT_EQ(drawn.lastX(), c.endX) << c.commands;
        EXPECT_EQ(drawn.lastY(), c.endY) << c.commands;
    }
}

TEST(ScreenDraw, PenColourScaleAndPositionCarryOverBetweenStrings) {
    Screen screen = graphicsScreen();
    screen.draw("C12 S8 BM10,10");
    screen.draw("R5");
    EXPECT_EQ(screen.pixel(20, 10), 12);
    EXPECT_EQ(screen.lastX(), 20);
    // A line moves the shared last point; the next string starts there.
    screen.line(0, 0, 200, 50, 3);
    // The pen starts at 200,50, the end of the line above, and S4 makes D10 ten pixels long. The
    // colour is still the 12 of the first string, not the 3 given to line.
    screen.draw("S4 D10");
    EXPECT_EQ(screen.pixel(200, 60), 12);
    EXPECT_EQ(screen.lastY(), 60);
}

TEST(ScreenDraw, QuarterScaleStepsAccumulateWithoutLosingFractions) {
    Screen screen = graphicsScreen();
    screen.draw("S1 BM100,100");
    // Each call moves less than a pixel, so the fraction has to survive from one string to the
    // next. If it were dropped each time, x would stay at 100.
    for (int i = 0; i < 8; ++i) screen.draw("BR1");  // eight quarter pixels
    EXPECT_EQ(screen.lastX(), 102);
    screen.draw("S2 R4");
    EXPECT_EQ(screen.lastX(), 104);
}

TEST(ScreenDraw, PaintFillsFromThePenWithoutMovingIt) {
    Screen screen = graphicsScreen();
    // The outline spans 100,100 to 120,110 and ends where it began, so BM+5,+5 puts the pen inside
    // it at 105,105. P then fills with 14 up to the border colour 8.
    screen.draw("C8 BM100,100 R20 D10 L20 U10 BM+5,+5 P14,8");
    EXPECT_EQ(screen.pixel(110, 105), 14);
    EXPECT_EQ(screen.pixel(100, 105), 8);
    // x = 125 lies beyond the right edge at 120, so a fill that leaked out would show here.
    EXPECT_EQ(screen.pixel(125, 105), 0);
    EXPECT_EQ(screen.lastX(), 105);
    EXPECT_EQ(screen.lastY(), 105);
}

TEST(ScreenDraw, IncompleteCommandsDrawNothingAndKeepThePen) {
    for (const char* bad :
         {"M", "M10", "M10,", "M,5", "P", "P1,", "C", "TA", "TA999", "A7", "", "\xFF\x01"}) {
        // A fresh screen for each string keeps one bad command from hiding or causing the failure
        // of the next.
        Screen screen = graphicsScreen();
        screen.draw("BM100,100");
        screen.draw(bad);
        EXPECT_TRUE(litPixels(screen).empty()) << bad;
        EXPECT_EQ(screen.lastX(), 100) << bad;
        EXPECT_EQ(screen.lastY(), 100) << bad;
    }
    Screen screen = graphicsScreen();
    screen.draw("BM100,100 S0 R5");  // a scale of 0 is refused: the old scale stays
    EXPECT_EQ(screen.lastX(), 105);
    screen.draw("BM-99999999,0 R99999999");  // huge distances stay bounded
    // The blank move puts the pen left of the screen and R draws back across the edge, so x = 0 is
    // lit in 15, a colour this test never sets. The line ends before it reaches the right edge.
    EXPECT_EQ(screen.pixel(0, 100), 15);
    EXPECT_EQ(screen.pixel(639, 100), 0);
}

}  // namespace
}  // namespace trelvik
