// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "displays/acknowledgement_tones.h"
#include "displays/double_box.h"
#include "tests/ui/scripted_pc.h"

namespace trelvik {
namespace {

using shell_test::PcFixture;

// The longitude is positive to the east. Eastern windows last six hours and western ones five, and
// some run over midnight, such as 23 to 4 at 40 degrees. The band edges are uneven: -10.0 still
// belongs to the middle band, while 10.0 is already in the next. From 90 degrees on, either way,
// there is no window.
TEST(AcknowledgementTones, MorningWindowsOfTheLongitudeBands) {
    struct Case {
        float longitudeDeg;
        std::vector<int> hours;  // the hours in the window
    };
    const Case cases[] = {
        {0.0f, {3, 4, 5, 6, 7, 8}},
        {-10.0f, {3, 4, 5, 6, 7, 8}},
        {9.9f, {3, 4, 5, 6, 7, 8}},
        {10.0f, {1, 2, 3, 4, 5, 6}},
        {40.0f, {23, 0, 1, 2, 3, 4}},
        {50.0f, {21, 22, 23, 0, 1, 2}},
        {89.0f, {19, 20, 21, 22, 23, 0}},
        {-10.5f, {6, 7, 8, 9, 10}},
        {-30.0f, {8, 9, 10, 11, 12}},
        {-29.0f, {6, 7, 8, 9, 10}},
        {-45.0f, {8, 9, 10, 11, 12}},
        {-60.0f, {10, 11, 12, 13, 14}},
        {-89.0f, {12, 13, 14, 15, 16}},
        {90.0f, {}},
        {95.0f, {}},
        {-90.0f, {}},
        {-120.0f, {}},
    };
    for (const Case& c : cases) {
        // All 24 hours are tried, so hours outside the window are checked as well as those inside.
        for (int hour = 0; hour < 24; ++hour) {
            bool expected = std::find(c.hours.begin(), c.hours.end(), hour) != c.hours.end();
            EXPECT_EQ(morningHour(c.longitudeDeg, hour), expected)
                << c.longitudeDeg << " at " << hour;
        }
    }
}

TEST(AcknowledgementTones, FortyDegreesEastSoundsGmAt23And0To4Only) {
    for (int hour = 0; hour < 24; ++hour) {
        // A new fixture for each hour starts with an empty tone list, so the count below belongs
        // to this hour alone.
        PcFixture f;
        f.clock.setTimeOfDay(hour, 30, 0);
        std::int64_t before = f.clock.steadyMicros();
        playAcknowledgementTones(f.console, 40.0f);
        int tones = 0;
        // GM in Morse is dash dash dot, dash dash, which makes five tones of 600 Hz.
        for (double hz : f.frontEnd.tones) tones += hz == 600.0 ? 1 : 0;
        bool morning = hour == 23 || hour <= 4;
        EXPECT_EQ(tones, morning ? 5 : 0) << hour;
        // The ticks add up to 22, and at 18.2 ticks a second that is about 1.21 seconds. The
        // tolerance of 20 ms is less than half a tick, so one tick too many or too few fails.
        if (morning) {
            // 3+3+1+3+1+1+3+3+1+3 ticks.
            EXPECT_NEAR(static_cast<double>(f.clock.steadyMicros() - before), 22 / 18.2 * 1e6, 2e4);
        }
    }
}

TEST(DoubleBox, FrameInTheCurrentColoursAndNothingInside) {
    PcFixture f;
    f.console.setColour(12, 1);
    // Printed before the box is drawn, to show that the inside is left as it was.
    f.console.printAt(3, 11, "keep");
    // The last two numbers are distances between the edges, not counts of cells. From row 2 and
    // column 10 the frame reaches row 2 + 3 = 5 and column 10 + 5 = 15.
    drawDoubleBox(f.console, 2, 10, 3, 5);
    auto at = [&](int r, int c) { return static_cast<int>(f.pc.screen.cell(r, c).character); };
    EXPECT_EQ(at(2, 10), 201);
    EXPECT_EQ(at(2, 15), 187);
    EXPECT_EQ(at(5, 10), 200);
    EXPECT_EQ(at(5, 15), 188);
    for (int c = 11; c <= 14; ++c) {
        EXPECT_EQ(at(2, c), 205);
        EXPECT_EQ(at(5, c), 205);
    }
    for (int r = 3; r <= 4; ++r) {
        EXPECT_EQ(at(r, 10), 186);
        EXPECT_EQ(at(r, 15), 186);
    }
    EXPECT_EQ(f.row(3, 11, 4), "keep");
    EXPECT_EQ(f.pc.screen.cell(2, 10).foreground, 12);
    EXPECT_EQ(f.pc.screen.cell(2, 10).background, 1);
    EXPECT_EQ(at(1, 10), ' ');
    EXPECT_EQ(at(6, 10), ' ');
}

// With width 1 the right edge is in column 21, next to the left one, and no cell is left between
// the corners. The blanks expected in column 22 would show up a horizontal character drawn there
// by mistake.
TEST(DoubleBox, WidthOneHasNoHorizontalEdgeCharacters) {
    PcFixture f;
    drawDoubleBox(f.console, 5, 20, 2, 1);
    EXPECT_EQ(f.row(5, 20, 2), "\xC9\xBB");
    EXPECT_EQ(f.row(6, 20, 2), "\xBA\xBA");
    EXPECT_EQ(f.row(7, 20, 2), "\xC8\xBC");
    EXPECT_EQ(f.row(5, 22, 1), " ");
    EXPECT_EQ(f.row(7, 22, 1), " ");
}

}  // namespace
}  // namespace trelvik
